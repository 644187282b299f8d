// ZQDatabase: object specs and stored queries.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQDBParser.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZQTarvel {

// Object specs and stored queries.

namespace {
// Looks up object specs and stored queries, and keeps the objects of a database in line with their
// specs. apply_spec does the work for one object and recurses into its children; reapply_specs
// runs it over the whole database and then recalculates the variables. After a small change,
// settle_specs_changed tries the shorter settle_specs and falls back to reapply_specs when that
// declines. The two share m_specsSettled, the change count up to which objects are known to be
// settled, and m_adoptSpecs, which switches how apply_spec hands a spec to an object.
const char* const TopLevelSpecName = "TopLevel";
// Deeper than any real tree: a spec whose required child requires itself, or
// a corrupt file whose parents form a ring, ends here instead of in a crash.
const int MaxApplySpecDepth = 200;

// The live children that hang directly under the object with the member tag.
// A database's "DB:" containers also collect objects further down the tree,
// which are not its children.
void direct_children(const ZQDBObject& object, const std::string& memberTag, ZQPtrArray<ZQDBObject>& list)
{
    ZQPtrArray<ZQDBObject> found;
    (void)found.set_manage_deletion(false); // The array is still empty.
    (void)object.children_with_tag(memberTag, found); // A new list: never full.
    (void)list.set_manage_deletion(false); // A caller's list that holds entries keeps its rule.
    // A child is in several of the object's containers; those taken are
    // looked for in a table of their own, open addressing, sized once for all
    // found: a database's 20,000 top-level entries made a search of the list
    // for each, then a node for each in a hash set, the load's longest step.
    const std::size_t wanted = 2 * (static_cast<std::size_t>(list.count()) + static_cast<std::size_t>(found.count()));
    // The table has at least twice as many places as there can be entries, so a probe reaches an
    // empty place and ends. With 20 found and an empty list, wanted is 40, bits stops at 6 and
    // room is 64. Starting at 4 also keeps the shift by 64 - bits below the full width, which
    // would be undefined.
    int bits = 4;
    while ((std::size_t(1) << bits) < wanted)
        ++bits;
    const std::size_t room = std::size_t(1) << bits;
    std::vector<const ZQDBObject*> taken(room, nullptr);
    // The product's top bits: its low ones follow the address's low ones alone.
    const auto take = [&taken, room, bits](const ZQDBObject* o) {
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(o);
        std::size_t at = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        // Steps on from the hashed place, wrapping at the end, until it meets the same pointer,
        // which is refused, or an empty place, which is filled.
        for (; taken[at]; at = (at + 1) % room)
            if (taken[at] == o)
                return false;
        taken[at] = o;
        return true;
    };
    // Entries the caller already had are taken first, so that a child among them is not added a
    // second time.
    for (const ZQDBObject* o : list)
        if (o)
            take(o);
    const int id = object.id();
    for (ZQDBObject* child : found)
        if (child && child->parent_id() == id && child->state() != 'D' && take(child))
            list.add(child);
}

// Returns the first live child in container order, or nullptr when there is none. The local list
// does not own its entries, so the pointer stays good after the list is gone.
ZQDBObject* first_direct_child(const ZQDBObject& object, const std::string& memberTag)
{
    ZQPtrArray<ZQDBObject> list;
    direct_children(object, memberTag, list);
    return list.empty() ? nullptr : list.get(0);
}

// Holds the depth by reference and lowers it in the destructor, so that the early returns of
// ZQ_CHECK in apply_spec restore the count as well.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

// An id that belongs to another type of object gives nullptr, just as an unknown one does;
// delete_spec relies on this to refuse such ids.
ZQObjectSpec* ZQDatabase::find_spec(int id) const
{
    return dynamic_cast<ZQObjectSpec*>(find_object(id));
}

ZQObjectSpec* ZQDatabase::find_spec_by_name(const std::string& name) const
{
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (s && s->name() == name)
            return s;
    }
    return nullptr;
}

ZQQuery* ZQDatabase::find_query_by_name(const std::string& name) const
{
    for (int i = 0; i < impl->m_query.count(); ++i) {
        ZQQuery* q = impl->m_query.get(i);
        if (q && q->name() == name)
            return q;
    }
    return nullptr;
}

int ZQDatabase::default_spec_id() const
{
    ZQObjectSpec* s = find_spec_by_name(DefaultSpecName);
    return s ? s->id() : -1;
}

// Returns the first other spec whose definition text is equal. The answer -1 stands both for an
// unknown specId and for a text no other spec shares.
int ZQDatabase::find_spec_with_same_text(int specId) const
{
    ZQObjectSpec* spec = find_spec(specId);
    if (!spec)
        return -1;
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (s && s != spec && s->definition_text() == spec->definition_text())
            return s->id();
    }
    return -1;
}

// The state is not looked at, so an object in state 'D' still counts as a user of the spec while
// it is in the list.
bool ZQDatabase::spec_in_use(int specId) const
{
    for (int i = 0; i < object_count(); ++i) {
        ZQDBObject* o = object_at(i);
        if (o && o->spec_id() == specId)
            return true;
    }
    return false;
}

// Appends the names to the text, separated by ", ". The named spec itself is left out, so a spec
// that refers only to itself adds nothing.
bool ZQDatabase::specs_referring_to(const std::string& specName, std::string& text) const
{
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (!s || s->name() == specName || !s->refers_to(specName))
            continue;
        if (!text.empty())
            text += ", ";
        text += s->name();
    }
    return !text.empty();
}

// An unknown name falls back to the default spec, and the result is -1 only if that is not there
// either.
int ZQDatabase::spec_id_for_name(const std::string& name) const
{
    if (ZQObjectSpec* s = find_spec_by_name(name))
        return s->id();
    return default_spec_id();
}

int ZQDatabase::spec_count() const
{
    return impl->m_objectSpec.count();
}

ZQObjectSpec* ZQDatabase::spec_at(int index) const
{
    return impl->m_objectSpec.get(index);
}

int ZQDatabase::query_count() const
{
    return impl->m_query.count();
}

ZQQuery* ZQDatabase::query_at(int index) const
{
    return impl->m_query.get(index);
}

ZQQuery* ZQDatabase::find_query(int id) const
{
    return dynamic_cast<ZQQuery*>(find_object(id));
}

// The base comes first in the arguments. Equal ids pass before any lookup, even if no such spec
// exists. Otherwise only the names in the spec's own inherit list are compared; the lists of its
// bases are not followed from here.
bool ZQDatabase::spec_inherits(int baseSpecId, int specId) const
{
    if (baseSpecId == specId)
        return true;
    const ZQObjectSpec* base = find_spec(baseSpecId);
    const ZQObjectSpec* spec = find_spec(specId);
    if (!base || !spec)
        return false;
    for (int i = 0; i < spec->inherit_count(); ++i)
        if (spec->inherit_at(i) == base->name())
            return true;
    return false;
}

// The spec itself leads the list unless it is base-only and those were not asked for. A null spec
// gives an empty list, which child_spec_choices relies on when a slot names a spec that cannot be
// found.
std::vector<std::string> ZQDatabase::specs_based_on(const ZQObjectSpec* spec, ZQFlags<ZQSpecsBased> which) const
{
    const bool includeBaseOnly = which.has(ZQSpecsBased::BaseOnly);
    const bool includeDefunct = which.has(ZQSpecsBased::Defunct);
    std::vector<std::string> names;
    if (!spec)
        return names;
    if (includeBaseOnly || !spec->is_base_only())
        names.push_back(spec->name());
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        const ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (!s || (!includeBaseOnly && s->is_base_only()) || (!includeDefunct && s->is_defunct()))
            continue;
        bool inherits = false;
        for (int k = 0; k < s->inherit_count() && !inherits; ++k)
            inherits = s->inherit_at(k) == spec->name();
        if (inherits && std::find(names.begin(), names.end(), s->name()) == names.end())
            names.push_back(s->name());
    }
    return names;
}

// The slot an object sits in outranks the object's own spec: the parent's spec is asked which spec
// belongs to the member tag. The own spec answers when there is no tag, no parent spec or no such
// slot.
ZQObjectSpec* ZQDatabase::effective_spec(const ZQDBObject* object) const
{
    if (!object)
        return nullptr;
    ZQObjectSpec* own = find_spec(object->spec_id());
    if (object->member_tag().empty())
        return own;
    // The parent is taken from the stored object with this id, not from the one passed in. An
    // object not stored yet, or one whose parent cannot be found, is treated as standing at the
    // top level.
    const ZQDBObject* known = find_object(object->id());
    const ZQDBObject* parent = known ? find_object(known->parent_id()) : nullptr;
    const ZQObjectSpec* parentSpec =
        known && parent ? find_spec(parent->spec_id()) : find_spec_by_name(TopLevelSpecName);
    if (!parentSpec)
        return own;
    const ZQObjectSpecChild* definition = parentSpec->find_child_def(object->member_tag());
    if (!definition)
        return own;
    // A slot whose spec name is unknown gives nullptr here, not the object's own spec.
    return find_spec_by_name(definition->spec_name());
}

bool ZQDatabase::is_required_child(int id, bool ignoreCount) const
{
    const ZQDBObject* object = find_object(id);
    const ZQDBObject* parent = object ? find_object(object->parent_id()) : nullptr;
    const ZQObjectSpec* parentSpec = parent ? find_spec(parent->spec_id()) : nullptr;
    if (!parentSpec)
        return false;
    const ZQObjectSpecChild* definition = parentSpec->find_child_def(object->member_tag());
    if (!definition || !definition->is_mandatory())
        return false;
    if (ignoreCount)
        return true;
    ZQPtrArray<ZQDBObject> siblings;
    direct_children(*parent, object->member_tag(), siblings);
    // The object is normally one of the siblings counted. With two live children under a mandatory
    // tag neither is required, as one can go and leave the other; with one left, it is. With
    // ignoreCount the mandatory slot alone decides.
    return siblings.count() <= 1;
}

ZQIdString ZQDatabase::child_spec_choices(int id, bool includeNone) const
{
    ZQIdString choices;
    if (includeNone)
        choices.add(ZQId(-1, -1, -1), "<None>");
    const ZQDBObject* object = find_object(id);
    const ZQObjectSpec* spec = object ? find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return choices;
    for (int i = 0; i < spec->child_count(); ++i) {
        const ZQObjectSpecChild* definition = spec->child_at(i);
        if (!definition || !definition->is_array())
            continue;
        const ZQObjectSpec* slotSpec = find_spec_by_name(definition->spec_name());
        // Empty flags leave out base-only and defunct specs. Two array slots can lead to the same
        // spec, so a name is added only if its id is not among the choices yet.
        for (const std::string& name : specs_based_on(slotSpec, ZQFlags<ZQSpecsBased>())) {
            const ZQObjectSpec* s = find_spec_by_name(name);
            if (s && choices.index_of(ZQId(s->id(), -1, -1)) < 0)
                choices.add(ZQId(s->id(), -1, -1), name);
        }
    }
    return choices;
}

// Gives the object its spec, then corrects and, where asked for, creates its children. Objects
// that use no specs and deleted ones are passed over with success. Since it calls itself for
// children, one call can change a whole subtree.
int ZQDatabase::apply_spec(ZQDBObject* object, int specId, bool create)
{
    if (!object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    if (!object->uses_specs() || object->state() == 'D')
        return ZQErrC_ok;
    // Tested before the guard counts this call, so a refused call leaves the depth alone. The
    // outermost call sees 0, and the 201st nested one sees 200 and is refused.
    if (impl->m_applySpecDepth >= MaxApplySpecDepth)
        return error_report_internal(ZQErrC_InvalidState, ZQ_HERE,
                                     "Object specs nest deeper than %d levels at object ID %d.", MaxApplySpecDepth,
                                     object->id());
    DepthGuard guard(impl->m_applySpecDepth);

    ZQObjectSpec* spec = find_spec(specId);
    if (!spec) {
        // An unknown specId falls back to the object's own spec, and to the default only if the
        // object has none. With specId -1, an object on spec 7 keeps 7 and one on -1 gets the
        // default. An object whose own id leads to no spec ends in the error below.
        if (object->spec_id() < 0)
            spec = spec_count() > 0 ? find_spec_by_name(DefaultSpecName) : nullptr;
        else
            spec = find_spec(object->spec_id());
    }
    if (!spec)
        return error_report_internal(ZQErrC_Error, ZQ_HERE, "Could not find the object spec for ID %d",
                                     object->id());
    if (impl->m_adoptSpecs)
        ZQ_CHECK(object->adopt_spec(*spec));
    else
        ZQ_CHECK(object->apply_spec(*spec));

    // Children that do not follow their slot's spec are given it.
    for (int i = 0; i < spec->child_count(); ++i) {
        const ZQObjectSpecChild* definition = spec->child_at(i);
        if (!definition || definition->member_tag().empty())
            continue;
        ZQPtrArray<ZQDBObject> children;
        direct_children(*object, definition->member_tag(), children);
        // A child on a spec that inherits the slot's keeps its more special spec. Any other is
        // moved to the slot's spec with create off, so that optional children are not made on the
        // way.
        for (ZQDBObject* child : children)
            if (!spec_inherits(definition->spec_id(), child->spec_id()))
                ZQ_CHECK(apply_spec(child, definition->spec_id(), false));
    }

    if (!object->has_spec_children())
        return ZQErrC_ok;
    for (int i = 0; i < spec->child_count(); ++i) {
        const ZQObjectSpecChild* definition = spec->child_at(i);
        if (!definition || definition->member_tag().empty() || definition->spec_id() < 0)
            continue;
        // Mandatory slots are filled on every call, but slots marked add_create only when the
        // caller passes create. The passes over the whole database pass false, so they do not
        // bring back optional children that a user removed.
        if (!definition->is_mandatory() && (!definition->add_create() || !create))
            continue;
        ZQDBObject* child = first_direct_child(*object, definition->member_tag());
        if (!child)
            ZQ_CHECK(create_default_child(object, definition->member_tag(), definition->default_spec_id(), nullptr));
        else if (!spec_inherits(definition->spec_id(), child->spec_id()))
            ZQ_CHECK(apply_spec(child, definition->spec_id(), create));
    }
    return ZQErrC_ok;
}

// Expects a text such as "${Pump} $<Size>" and collects the sorted, distinct values of that
// variable over the objects of the spec and those inheriting it. A malformed text or unknown spec
// still returns ZQErrC_ok, with the message as the only entry in the list.
int ZQDatabase::reference_values(const std::string& referenceText, std::vector<std::string>& values)
{
    values.clear();
    ZQDBParser parser;
    ZQ_CHECK(parser.tokenise(referenceText));
    std::string specName;
    std::string variable;
    bool wellFormed = parser.expect("${");
    if (wellFormed) {
        specName = parser.next();
        wellFormed = parser.expect("}") && parser.expect("$<");
    }
    if (wellFormed) {
        variable = parser.next();
        wellFormed = parser.expect(">");
    }
    if (!wellFormed) {
        values.push_back("ERROR: REFERENCE should be followed by \"${SPEC} $<VARIABLE>\"");
        return ZQErrC_ok;
    }
    if (specName == SystemWord) {
        ZQ_CHECK(system_list(variable, values));
        std::sort(values.begin(), values.end());
        return ZQErrC_ok;
    }
    const ZQObjectSpec* spec = find_spec_by_name(specName);
    if (!spec) {
        values.push_back("Cannot find spec " + specName);
        return ZQErrC_ok;
    }
    for (int i = 0; i < object_count(); ++i) {
        const ZQDBObject* o = object_at(i);
        // Deleted objects stay in memory for a while; their values are no choices.
        if (!o || o->state() == 'D' || !spec_inherits(spec->id(), o->spec_id()))
            continue;
        std::string value;
        if (!o->variable_value(variable, value))
            continue;
        // Trimmed before the test for duplicates: " b", "a" and "b " give "a" and "b". Values that
        // are blank throughout drop out.
        ZQ_CHECK(text_trim(value, ZQTrim::Leading | ZQTrim::Trailing));
        if (!value.empty() && std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    std::sort(values.begin(), values.end());
    return ZQErrC_ok;
}

namespace {
// Gives an object that the database refused back to the caller's pointer.
template <class T>
struct HandBack {
    // Both members are references to the caller's pointers, so an instance must be declared after
    // the pointer it watches: it is then destroyed first, while that pointer still holds the
    // refused object.
    std::unique_ptr<ZQDBObject>& held;
    std::unique_ptr<T>& owner;
    ~HandBack()
    {
        // After a successful add the pointer is empty and nothing happens. The cast is sound
        // because the held object was released from a pointer to T just before.
        if (held)
            owner.reset(static_cast<T*>(held.release()));
    }
};

const char* const DefaultSpecText = "# Default objects can also have default objects as children\n"
                                    "$[Object] = ${Default}[];\n";
const char* const TopLevelSpecText = "# Allow Default objects at the top level of the database\n"
                                     "$[Object] = ${Default}[];\n";
} // namespace

// On success the database owns the spec and the caller's pointer is empty; if add_object refuses
// it, the caller has it back. An empty pointer is accepted and does nothing.
int ZQDatabase::add_spec(std::unique_ptr<ZQObjectSpec>& spec)
{
    if (!spec)
        return ZQErrC_ok;
    // Kept as a plain pointer because the owning one is emptied below, while spec_added still
    // needs the object.
    ZQObjectSpec* added = spec.get();
    {
        std::unique_ptr<ZQDBObject> object(spec.release());
        HandBack<ZQObjectSpec> back{object, spec};
        ZQ_CHECK(add_object(object, this, "OS", std::string(), -1, "Add objectspec", -1));
    }
    ZQ_CHECK(spec_added(added));
    return ZQErrC_ok;
}

int ZQDatabase::add_query(std::unique_ptr<ZQQuery>& query)
{
    if (!query)
        return ZQErrC_ok;
    std::unique_ptr<ZQDBObject> object(query.release());
    HandBack<ZQQuery> back{object, query};
    ZQ_CHECK(add_object(object, this, "QU", std::string(), -1, "Add query", -1));
    return ZQErrC_ok;
}

int ZQDatabase::delete_spec(int id)
{
    // Only a spec: any other object would go under the wrong name.
    if (!find_spec(id))
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "The object %d is not an object spec.", id);
    ZQ_CHECK(delete_object(id, "Delete objectspec"));
    ZQ_CHECK(reapply_specs());
    return ZQErrC_ok;
}

int ZQDatabase::delete_query(int id)
{
    if (!find_query(id))
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "The object %d is not a query.", id);
    ZQ_CHECK(delete_object(id, "Delete query"));
    return ZQErrC_ok;
}

// Creates whichever of the two basic specs is missing and leaves existing ones untouched. The
// default comes first because the top-level text refers to ${Default}, which has to be there when
// that spec is resolved.
int ZQDatabase::ensure_default_specs()
{
    if (!find_spec_by_name(DefaultSpecName)) {
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(DefaultSpecName));
        spec->set_definition_text(DefaultSpecText);
        ZQObjectSpec* added = spec.get();
        ZQ_CHECK(add_spec(spec));
        ZQ_CHECK(resolve_spec(added, nullptr));
    }
    if (find_spec_by_name(TopLevelSpecName))
        return ZQErrC_ok;
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(TopLevelSpecName));
    spec->set_definition_text(TopLevelSpecText);
    ZQObjectSpec* added = spec.get();
    ZQ_CHECK(add_spec(spec));
    ZQ_CHECK(resolve_spec(added, nullptr));
    // The qualified name picks the base class's function, which applies a spec to the database
    // object itself; the one declared in ZQDatabase takes an object and an id. It runs only when
    // the top-level spec was just made.
    ZQ_CHECK(ZQDBObject::apply_spec(*added));
    return ZQErrC_ok;
}

// Tells whether one pass over the values is enough. A single derived variable, mandatory child or
// object that does not keep its given values makes the answer false, and so does
// set_full_spec_passes(true).
bool ZQDatabase::specs_only_refresh() const
{
    const Impl& d = *impl;
    if (d.m_fullSpecPasses)
        return false;
    for (int i = 0; i < d.m_objectSpec.count(); ++i) {
        const ZQObjectSpec* spec = d.m_objectSpec.get(i);
        if (!spec)
            continue;
        for (int k = 0; k < spec->var_spec_count(); ++k)
            if (const ZQVarSpec* definition = spec->var_spec_at(k))
                if (definition->is_derived())
                    return false;
        for (int k = 0; k < spec->child_count(); ++k)
            if (const ZQObjectSpecChild* definition = spec->child_at(k))
                if (definition->is_mandatory())
                    return false;
    }
    for (int i = 0; i < d.m_object.count(); ++i)
        if (const ZQDBObject* o = d.m_object.get(i))
            if (!o->keeps_given_values())
                return false;
    return true;
}

void ZQDatabase::set_full_spec_passes(bool on)
{
    impl->m_fullSpecPasses = on;
}

bool ZQDatabase::specs_took_one_pass() const
{
    return impl->m_onePassSpecs;
}

// After a pass over everything this is the object count; after the shorter way it is the number of
// objects that were settled.
int ZQDatabase::specs_reached() const
{
    return impl->m_specsReached;
}

int ZQDatabase::reapply_specs()
{
    Impl& d = *impl;
    d.m_checker.reset_timing();
    // Must come before specs_only_refresh, whose answer depends on all the specs, including any
    // added here.
    ZQ_CHECK(ensure_default_specs());
    // With nothing to derive, creating no children, every pass computes
    // the same system values from the same objects: one pass after all
    // specs are in place gives what three give.
    const bool once = specs_only_refresh();
    d.m_onePassSpecs = once;
    // The database itself is in no pass of the recalculation: it takes its
    // values here, first, as ever.
    ZQ_CHECK(apply_spec(this, spec_id(), false));
    // Raised only after the database has had its own spec applied in the ordinary way, so adopting
    // concerns just the objects in the loop.
    d.m_adoptSpecs = once;
    struct Restore {
        bool& flag;
        // Lowers the flag when ZQ_CHECK leaves the loop early; otherwise later calls of apply_spec
        // would go on adopting.
        ~Restore() { flag = false; }
    } restore{d.m_adoptSpecs};
    // The count is read at every step: applying a spec may create children.
    const bool told = d.progress.running();
    for (int i = 1; i < object_count(); ++i) {
        if (ZQDBObject* o = object_at(i))
            ZQ_CHECK(apply_spec(o, o->spec_id(), false));
        // Reports at each 256th index: with 1000 objects, at 256, 512 and 768.
        if (told && i % 256 == 0)
            d.progress.within(ZQDBDataFile::ProgressLinked, ZQDBDataFile::ProgressApplied, i, object_count());
    }
    d.m_adoptSpecs = false;
    d.progress.at(ZQDBDataFile::ProgressApplied);
    ZQ_CHECK(recalculate_variables(-1, !once));
    stamp_structure_change(*this);
    // Taken after the recalculation and the structure stamp, so that changes made by this pass
    // count as settled. An earlier mark would make settle_specs take up those objects again.
    d.m_specsSettled = zq_change_counter(false);
    d.m_specsReached = object_count();
    return ZQErrC_ok;
}

int ZQDatabase::reapply_specs_changed(std::vector<int> ids)
{
    bool valuesDue = false;
    ZQ_CHECK(settle_specs_changed(std::move(ids), valuesDue));
    if (valuesDue)
        ZQ_CHECK(after_recalculate(2));
    return ZQErrC_ok;
}

// Leaves valuesDue true only when the shorter way was taken and needed more than one pass;
// reapply_specs_changed then calls after_recalculate. After the fallback to reapply_specs it stays
// false.
int ZQDatabase::settle_specs_changed(std::vector<int> ids, bool& valuesDue)
{
    Impl& d = *impl;
    valuesDue = false;
    ZQ_CHECK(ensure_default_specs());
    // settle_specs searches the ids with binary_search, which needs them sorted. {7, 3, 7} becomes
    // {3, 7}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    bool done = false;
    ZQ_CHECK(d.settle_specs(*this, ids, done));
    if (!done) {
        ZQ_CHECK(reapply_specs());
        return ZQErrC_ok;
    }
    // As after the pass over every object: values taken in more than one
    // pass are told.
    valuesDue = !d.m_onePassSpecs;
    return ZQErrC_ok;
}

// Settles only the objects changed since the last pass. Returning ZQErrC_ok with done still false
// means that it declined and changed nothing, so the caller can run the full pass instead.
int ZQDatabase::Impl::settle_specs(ZQDatabase& db, const std::vector<int>& reread, bool& done)
{
    done = false;
    const std::int64_t settled = m_specsSettled;
    if (settled < 0 || m_fullSpecPasses || m_object.keys().size() != static_cast<std::size_t>(m_object.count()) ||
        !db.values_stay_within(reread))
        return ZQErrC_ok;
    // A value that reads other objects, a child made on demand, or a kind
    // changed since: a pass over every object tells.
    for (int i = 0; i < m_objectSpec.count(); ++i) {
        const ZQObjectSpec* spec = m_objectSpec.get(i);
        if (!spec)
            continue;
        // A spec that changed, or was itself read again, can affect every object of its kind,
        // including those whose own stamp is old.
        if (spec->last_update() > settled || std::binary_search(reread.begin(), reread.end(), spec->id()))
            return ZQErrC_ok;
        for (int k = 0; k < spec->var_spec_count(); ++k)
            if (const ZQVarSpec* definition = spec->var_spec_at(k))
                if (definition->is_derived())
                    return ZQErrC_ok;
        for (int k = 0; k < spec->child_count(); ++k)
            if (const ZQObjectSpecChild* definition = spec->child_at(k))
                if (definition->is_mandatory())
                    return ZQErrC_ok;
    }
    if (!db.find_spec_by_name(DefaultSpecName) || !db.find_spec_by_name(TopLevelSpecName))
        return ZQErrC_ok;
    // The rest stand as the last pass left them: its specs are the same, and
    // no value of theirs reads what changed.
    // The objects read again by their ids: the walk reads no object's id.
    std::unordered_set<const ZQDBObject*> read;
    read.reserve(reread.size());
    // Ids that no longer lead to an object are passed over.
    for (int id : reread)
        if (const ZQDBObject* o = m_object.lookup(id))
            read.insert(o);
    std::vector<ZQDBObject*> settle;
    bool once = true;
    for (int i = 0; i < m_object.count(); ++i) {
        ZQDBObject* o = m_object.get(i);
        if (!o)
            continue;
        // Asked of every object, not just those to be settled, so the flag describes the whole
        // database as it does after reapply_specs.
        if (once && !o->keeps_given_values())
            once = false;
        // With the mark at 500, an object stamped 500 is left alone and one stamped 501 is taken.
        // An object read again is taken whatever its stamp.
        if (o->last_update() > settled || read.count(o))
            settle.push_back(o);
    }
    // Set before the first change: from here on a failure is returned as an error and no longer
    // leads to the full pass.
    done = true;
    m_checker.reset_timing();
    m_onePassSpecs = once;
    ZQ_CHECK(db.apply_spec(&db, db.spec_id(), false));
    m_adoptSpecs = once;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{m_adoptSpecs};
    for (ZQDBObject* o : settle)
        ZQ_CHECK(db.apply_spec(o, o->spec_id(), false));
    m_adoptSpecs = false;
    // A second loop, so that all the collected objects have their specs before any variable is
    // updated. It also keeps m_variableIds in step, as an object may have gained its first
    // variable or lost its last.
    for (ZQDBObject* o : settle) {
        if (o->state() == 'D')
            continue;
        ZQ_CHECK(o->update_derived_variables());
        if (o->variable_count(false) > 0)
            m_variableIds.insert(o->id());
        else
            m_variableIds.erase(o->id());
    }
    // No spec here makes a child: the database's own stamp dates the change
    // only when it is the latest (a change of the whole is no part of it).
    if (db.last_update() > m_lastStructureChange) {
        m_lastStructureChange = db.last_update();
        m_lastShapeChange = m_lastStructureChange;
    }
    m_specsSettled = zq_change_counter(false);
    m_specsReached = static_cast<int>(settle.size());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
