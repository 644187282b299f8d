// ZQDatabase: object transactions: add, edit, delete, move, replace, renumber and merge.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZQTarvel {

// Object transactions.

namespace {
const char* const EditTrigger = "edit";
const char* const CancelCreationName = "Cancel object creation";
const char* const MergedName = "Merged object";
// Deeper than any real tree: parent ids that form a ring in a damaged file
// end here instead of exhausting the stack.
const int MaxTreeDepth = 1000;

[[nodiscard]] int check_loaded(const ZQDatabase& db)
{
    if (!db.is_loaded())
        return refuse_not_loaded(ZQ_HERE, db.file_name());
    return ZQErrC_ok;
}

[[nodiscard]] int commit(ZQDatabase& db, const std::string& operation)
{
    if (!operation.empty())
        ZQ_CHECK(db.write_session(operation));
    return ZQErrC_ok;
}

// A stored-object clone of the object, or null.
std::unique_ptr<ZQDBObject> clone_stored(const ZQDBObject& object)
{
    std::unique_ptr<ZQObject> copy(object.clone());
    ZQDBObject* stored = dynamic_cast<ZQDBObject*>(copy.get());
    if (!stored)
        return nullptr;
    copy.release();
    return std::unique_ptr<ZQDBObject>(stored);
}

struct DepthCount {
    int& depth;
    explicit DepthCount(int& d) : depth(d) { ++depth; }
    ~DepthCount() { --depth; }
};

[[nodiscard]] int check_depth(int depth, int id)
{
    if (depth > MaxTreeDepth)
        return error_report_internal(ZQErrC_InvalidState, ZQ_HERE, "The objects above ID %d form more than %d levels.",
                                     id, MaxTreeDepth);
    return ZQErrC_ok;
}

// Gives back the edit lock and the backup copy that a deletion took, unless
// the deletion ran to its end: a failed deletion must not leave the object
// locked for the rest of the run.
class EditRelease
{
public:
    explicit EditRelease(ZQDBObject& object) : m_object(&object) {}
    EditRelease(const EditRelease&) = delete;
    EditRelease& operator=(const EditRelease&) = delete;
    ~EditRelease()
    {
        if (!m_object || !m_object->is_locked())
            return;
        try {
            (void)m_object->restore_backup(); // A destructor passes nothing on.
        } catch (...) {
        }
    }
    void dismiss() { m_object = nullptr; }

private:
    ZQDBObject* m_object;
};

// An object refused after a container took it must not stay in a container
// once the caller gets it back: relinking rebuilds them from the object list.
class ContainerUndo
{
public:
    explicit ContainerUndo(ZQDatabase& db) : m_db(db) {}
    ContainerUndo(const ContainerUndo&) = delete;
    ContainerUndo& operator=(const ContainerUndo&) = delete;
    ~ContainerUndo()
    {
        if (!m_armed)
            return;
        try {
            (void)m_db.relink(); // A destructor passes nothing on.
        } catch (...) {
        }
    }
    void arm() { m_armed = true; }
    void dismiss() { m_armed = false; }

private:
    ZQDatabase& m_db;
    bool m_armed = false;
};
} // namespace

int ZQDatabase::add_object(std::unique_ptr<ZQDBObject>& object, ZQDBObject* parent, const std::string& containerTag,
                           const std::string& memberTag, int specId, const std::string& operation, int id)
{
    Impl& d = *impl;
    if (!object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    ZQDBObject* o = object.get();
    if (parent) {
        if (containerTag.empty())
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE,
                                         "The container tag must be set if a parent is assigned.");
        if (parent->id() < 0)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE,
                                         "The parent object of %d does not have a valid ID set (%d).", o->id(),
                                         parent->id());
    }

    if (id < 0)
        id = next_unique_id();
    if (o->id() != id)
        o->set_id(id, date_now(), true);

    if (parent) {
        ZQ_CHECK(attach_added(o, parent, containerTag, memberTag));
    } else {
        mark_modified(ZQ_HERE, true);
        stamp_structure_change(*this);
    }

    ZQ_CHECK(enter_object(o));
    object.release();
    ZQ_CHECK(o->on_added());

    ZQ_CHECK(add_carried_children(o));

    // The object stays added when its spec fails; only a severe failure ends the add.
    if (o->uses_specs() && specId > 0 && specId != o->spec_id()) {
        const int status = apply_spec(o, specId, true);
        if (error_is_severe(status))
            return error_add_context(ZQ_HERE);
    }
    if (ZQDBNote* note = first_active_note(d.m_note))
        o->apply_note(*note);
    if (o->runs_trigger_scripts())
        ZQ_CHECK(o->run_trigger_script(CreateTrigger));
    ZQ_CHECK(commit(*this, operation));
    return ZQErrC_ok;
}

int ZQDatabase::attach_added(ZQDBObject* o, ZQDBObject* parent, const std::string& containerTag,
                             const std::string& memberTag)
{
    std::string member = memberTag;
    if (member.empty()) {
        const ZQObjectSpec* spec = find_spec(parent->spec_id());
        if (spec && spec->child_count() > 0 && spec->child_at(0))
            member = spec->child_at(0)->member_tag();
    }
    o->attach(parent, containerTag, member, this);
    ZQDBContainerBase* own = parent->container(containerTag);
    if (!own)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The parent container tag %s could not be located.",
                                     containerTag.c_str());
    ContainerUndo undo(*this);
    ZQ_CHECK(own->add(o));
    undo.arm();
    if (ZQDBContainerBase* all = container(DBPrefix + containerTag))
        ZQ_CHECK(all->add(o));
    if (ZQDBContainerBase* any = parent->container(std::string()))
        ZQ_CHECK(any->add(o));
    undo.dismiss();
    parent->mark_modified(ZQ_HERE, true);
    stamp_structure_change(*parent);
    return ZQErrC_ok;
}

int ZQDatabase::add_carried_children(ZQDBObject* o)
{
    Impl& d = *impl;
    // Carried children get fresh ids depth first, in their list order.
    DepthCount depth(d.m_treeDepth);
    ZQ_CHECK(check_depth(d.m_treeDepth, o->id()));
    for (;;) {
        std::unique_ptr<ZQDBObject> child(o->pop_front_child());
        if (!child)
            break;
        const std::string childContainer = child->container_tag();
        const std::string childMember = child->member_tag();
        const int childSpec = child->spec_id();
        int status = ZQErrC_ok;
        try {
            status = add_object(child, o, childContainer, childMember, childSpec, std::string(), -1);
        } catch (...) {
            // A refused child goes back to the list rather than being lost.
            if (child)
                (void)o->push_front_child(child.release()); // Already failing: the caught report is rethrown.
            throw;
        }
        if (error_is_failure(status)) {
            if (child)
                (void)o->push_front_child(child.release()); // Already failing: the add's failure is the one returned.
            return error_add_context(ZQ_HERE);
        }
    }
    return ZQErrC_ok;
}

int ZQDatabase::begin_edit(int id, bool creating, int holder)
{
    ZQ_CHECK(check_loaded(*this));
    ZQDBObject* o = find_object(id);
    if (!o)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not edit - Object ID %d not found.", id);
    ZQ_CHECK(o->begin_edit(holder, creating));
    Impl::EditPlace& place = impl->m_editPlaces[id];
    place.parentId = o->parent_id();
    place.container = o->container_tag();
    place.member = o->member_tag();
    place.state = o->state();
    return ZQErrC_ok;
}

int ZQDatabase::finish_edit(int id, const std::string& operation)
{
    ZQ_CHECK(check_loaded(*this));
    ZQDBObject* o = find_object(id);
    if (!o)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not edit - Object ID %d not found.", id);
    ZQ_CHECK(recalculate_variables(id, true));
    const bool script = o->runs_trigger_scripts() && o->find_script(std::string("on_") + EditTrigger);
    if (o->runs_trigger_scripts())
        ZQ_CHECK(o->run_trigger_script(EditTrigger));
    ZQ_CHECK(o->commit_edit());
    ZQ_CHECK(commit(*this, operation));
    // Rebuilding every container costs as much as the database is large: an
    // edit of an object's values leaves the links as they were. The object
    // is where its edit began, whatever moved another stamped the structure,
    // and a script may have done anything.
    const auto began = impl->m_editPlaces.find(id);
    const ZQDBObject* parent = o->parent_id() < 0 ? nullptr : find_object(o->parent_id());
    bool moved = script || impl->m_lastStructureChange != impl->m_linkedStructure || o->state() == 'D' ||
                 !parent || o->parent() != parent || began == impl->m_editPlaces.end();
    if (began != impl->m_editPlaces.end()) {
        const Impl::EditPlace& place = began->second;
        moved = moved || place.parentId != o->parent_id() || place.container != o->container_tag() ||
                place.member != o->member_tag() || place.state != o->state();
        impl->m_editPlaces.erase(began);
    }
    ZQ_CHECK(close_active_note(moved));
    return ZQErrC_ok;
}

int ZQDatabase::cancel_edit(int id)
{
    ZQ_CHECK(check_loaded(*this));
    ZQDBObject* o = find_object(id);
    if (!o)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not edit - Object ID %d not found.", id);
    impl->m_editPlaces.erase(id);
    ZQ_CHECK(o->restore_backup());
    if (o->is_creating())
        ZQ_CHECK(delete_object(id, CancelCreationName));
    deactivate_notes(impl->m_note);
    return ZQErrC_ok;
}

int ZQDatabase::delete_object(int id, const std::string& operation)
{
    ZQ_CHECK(check_loaded(*this));
    std::unique_ptr<ZQDBObject> copy;
    ZQ_CHECK(delete_tree(id, copy, false));
    ZQ_CHECK(relink());
    copy.reset();
    ZQ_CHECK(replace_id_everywhere(id, -1));
    ZQ_CHECK(replace_id(id, -1));
    ZQ_CHECK(commit(*this, operation));
    return ZQErrC_ok;
}

int ZQDatabase::delete_tree(int id, std::unique_ptr<ZQDBObject>& copy, bool relinkAfter)
{
    Impl& d = *impl;
    copy.reset();
    ZQ_CHECK(check_loaded(*this));
    ZQDBObject* o = d.m_object.lookup(id);
    if (!o)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not delete - Object ID %d not found.",
                                     id);
    DepthCount depth(d.m_treeDepth);
    ZQ_CHECK(check_depth(d.m_treeDepth, id));
    ZQ_CHECK(o->begin_edit(-1, false));
    EditRelease release(*o);

    std::unique_ptr<ZQDBObject> own = clone_stored(*o);
    if (!own)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: objectCopy != nullptr");
    own->bind(nullptr, nullptr);

    // Last to first, each copy to the front: the copies keep the list order.
    for (int i = d.m_object.count() - 1; i >= 0; --i) {
        ZQDBObject* child = d.m_object.get(i);
        if (!child || child == o || child->parent_id() != id || child->state() == 'D')
            continue;
        std::unique_ptr<ZQDBObject> childCopy;
        ZQ_CHECK(delete_tree(child->id(), childCopy, false));
        if (!childCopy)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not extract child object.");
        ZQ_CHECK(own->push_front_child(childCopy.release()));
    }

    ZQDBObject* parent = find_object(o->parent_id());
    if (!parent)
        parent = this;
    parent->mark_modified(ZQ_HERE, true);
    stamp_structure_change(*parent);
    ZQ_CHECK(o->on_delete());
    o->set_state('D');
    ZQ_CHECK(o->commit_edit());
    release.dismiss();
    copy = std::move(own);

    if (relinkAfter) {
        ZQ_CHECK(relink());
        ZQ_CHECK(recalculate_variables(-1, true));
    }
    return ZQErrC_ok;
}

int ZQDatabase::extract_tree(int id, std::unique_ptr<ZQDBObject>& copy) const
{
    Impl& d = *impl;
    copy.reset();
    ZQ_CHECK(check_loaded(*this));
    ZQDBObject* o = d.m_object.lookup(id);
    if (!o)
        return ZQErrC_ok;
    DepthCount depth(d.m_treeDepth);
    ZQ_CHECK(check_depth(d.m_treeDepth, id));
    std::unique_ptr<ZQDBObject> own = clone_stored(*o);
    if (!own)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to ZQDBObject.");
    for (int i = d.m_object.count() - 1; i >= 0; --i) {
        ZQDBObject* child = d.m_object.get(i);
        if (!child || child == o || child->parent_id() != id || child->state() == 'D')
            continue;
        std::unique_ptr<ZQDBObject> childCopy;
        ZQ_CHECK(extract_tree(child->id(), childCopy));
        if (!childCopy)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not extract child object.");
        ZQ_CHECK(own->push_front_child(childCopy.release()));
    }
    copy = std::move(own);
    return ZQErrC_ok;
}

int ZQDatabase::reparent_object(ZQDBObject* object, ZQDBObject* newParent, const std::string& memberTag)
{
    ZQ_CHECK(attach_elsewhere(object, newParent, memberTag));
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

int ZQDatabase::attach_elsewhere(ZQDBObject* object, ZQDBObject* newParent, const std::string& memberTag)
{
    if (!object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    // Below itself the object would leave the tree with its whole subtree.
    if (newParent && (newParent == object || is_descendant(newParent->id(), object->id())))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Cannot move object %d below itself.", object->id());
    const std::string member = memberTag.empty() ? object->member_tag() : memberTag;
    const std::string containerTag = object->container_tag();
    // The parent it leaves holds one child fewer, as after a deletion: what
    // it sums of its children is due again. Stamped before the object,
    // whose stamp dates the shape's change.
    ZQDBObject* left = object->parent_id() >= 0 ? find_object(object->parent_id()) : nullptr;
    const int to = newParent ? newParent->id() : -1;
    if (left && left != this && left->id() != to)
        left->mark_modified(ZQ_HERE, true);
    ++impl->m_movesPending;
    object->attach(newParent, containerTag, member, this);
    return ZQErrC_ok;
}

int ZQDatabase::replace_object(int id, std::unique_ptr<ZQDBObject>& newObject, const std::string& containerTag,
                               const std::string& memberTag, int specId, const std::string& operation)
{
    Impl& d = *impl;
    ZQDBObject* present = d.m_object.lookup(id);
    if (!present)
        return error_report_serious(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: obj != nullptr");
    if (!newObject)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    ZQDBObject* parent = find_object(present->parent_id());
    // Taken out now, destroyed only once nothing points at it any more, and
    // put back when the new object is refused.
    std::unique_ptr<ZQDBObject> old(d.m_object.take_key(id));
    d.m_unlikeFiles = true;
    ZQDBObject* added = newObject.get();
    int status = ZQErrC_ok;
    try {
        status = add_object(newObject, parent, containerTag, memberTag, specId, operation, id);
    } catch (...) {
        if (newObject) {
            (void)enter_object(old.release()); // Already failing: the caught report is rethrown.
            (void)relink();                    // Already failing: the caught report is rethrown.
        }
        throw;
    }
    if (error_is_failure(status) && newObject) {
        ZQ_CHECK(enter_object(old.release()));
        ZQ_CHECK(relink());
        return error_add_context(ZQ_HERE);
    }
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (o && o->parent() == old.get())
            o->bind(added, this);
    }
    ZQ_CHECK(relink());
    old.reset();
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQDatabase::renumber_object(ZQDBObject* object, int newId)
{
    Impl& d = *impl;
    ZQDBObject* extObj = object ? d.m_object.take_key(object->id()) : nullptr;
    if (!extObj)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: extObj != nullptr");
    const int oldId = extObj->id();
    d.m_unlikeFiles = true;
    extObj->set_id(newId, extObj->create_time(), false);
    ZQ_CHECK(enter_object(extObj));
    // The new id is never handed out again.
    if (d.m_uniqueId <= newId)
        d.m_uniqueId = newId + 1;
    ZQ_CHECK(replace_id_everywhere(oldId, newId));
    // The database's own references too (a planner's import templates).
    ZQ_CHECK(replace_id(oldId, newId));
    // The containers index by id.
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

int ZQDatabase::merge_objects(int survivorId, int mergedId)
{
    ZQDBObject* to = find_object(survivorId);
    ZQDBObject* from = find_object(mergedId);
    if (!to) {
        (void)error_report_serious(ZQErrC_Assert, ZQ_HERE,
                                   "Assertion Failed: to != nullptr"); // The status returned below says the same.
        return ZQErrC_ObjectIdNotFound;
    }
    if (!from) {
        (void)error_report_serious(ZQErrC_Assert, ZQ_HERE,
                                   "Assertion Failed: from != nullptr"); // The status returned below says the same.
        return ZQErrC_ObjectIdNotFound;
    }
    if (to == from)
        return ZQErrC_ok;
    // Tested before anything changes: the database's own object cannot go,
    // and its references would otherwise all move to the survivor first.
    if (from == this)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not delete - Object ID %d not found.",
                                     mergedId);
    if (is_descendant(survivorId, mergedId))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Cannot merge object %d into object %d below it.",
                                 mergedId, survivorId);
    ZQ_CHECK(to->copy_variables_from(*from, ZQFlags<ZQVarCopy>()));
    ZQ_CHECK(replace_id_everywhere(mergedId, survivorId));
    ZQ_CHECK(replace_id(mergedId, survivorId));
    ZQ_CHECK(delete_object(mergedId, MergedName));
    return ZQErrC_ok;
}

int ZQDatabase::insert_object_copy(const ZQDBObject& object, int idFloor)
{
    Impl& d = *impl;
    const int id = object.id();
    if (d.m_uniqueId <= id)
        d.m_uniqueId = id + 1;
    if (idFloor >= 0 && idFloor > d.m_uniqueId)
        d.m_uniqueId = idFloor;
    if (ZQDBObject* local = d.m_object.lookup(id))
        ZQ_CHECK(renumber_object(local, next_unique_id()));
    std::unique_ptr<ZQDBObject> copy = clone_stored(object);
    if (!copy)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Failed to create new object.");
    // Nothing of the copy may point into the other database.
    ZQDBObject* parent = find_object(copy->parent_id());
    copy->bind(parent ? parent : this, this);
    ZQDBObject* added = copy.get();
    ZQ_CHECK(enter_object(copy.release()));
    ZQ_CHECK(added->update_derived_variables());
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

int ZQDatabase::update(int mode)
{
    if (mode == 2)
        ZQ_CHECK(recalculate_variables(-1, true));
    return ZQErrC_ok;
}

namespace {

// What system values of the objects that read only themselves read of the
// locale: its forms and settings as dates, a number and a duration come out
// in them. Empty when dates are shown relative to the present day: then the
// values follow the clock and none may be kept.
std::string locale_forms()
{
    const ZQLocale& locale = *ZQLocale::instance();
    const std::string& dates = locale.date_time_format();
    for (std::size_t at = dates.find('%'); at != std::string::npos && at + 1 < dates.size();
         at = dates.find('%', at + 2))
        if (std::strchr("FCtcO", dates[at + 1]))
            return std::string();
    ZQDate winter;
    ZQDate summer;
    winter.set_from_time_t(1767268800, ZONE_DEFAULT);
    summer.set_from_time_t(1783000800, ZONE_DEFAULT);
    std::string forms = dates;
    for (const std::string& part :
         {locale.date_format(false), locale.date_format(true), locale.time_format(false), locale.time_format(true),
          std::to_string(locale.default_zone()), std::to_string(locale.local_zone()), winter.format(std::string()),
          summer.format(std::string()), locale.format_integer(1234567, std::string()),
          locale.format_number(-1234.5, "%g%%"), locale.format_number(1234.5, "%0.0f"),
          ZQDuration(3, 3723, 0).to_hms_text(false)}) {
        forms += '\n';
        forms += part;
    }
    return forms;
}

// The objects in the order of the object list.
void in_list_order(const ZQPtrArrayIndex<ZQDBObject>& all, std::vector<ZQDBObject*>& objects)
{
    if (objects.size() <= 1)
        return;
    std::vector<std::pair<int, ZQDBObject*>> placed;
    placed.reserve(objects.size());
    if (objects.size() <= 4) {
        for (ZQDBObject* o : objects)
            placed.emplace_back(all.find(o), o);
    } else {
        std::unordered_set<const ZQDBObject*> wanted(objects.begin(), objects.end());
        for (int i = 0; i < all.count() && !wanted.empty(); ++i) {
            ZQDBObject* o = all.get(i);
            if (wanted.erase(o))
                placed.emplace_back(i, o);
        }
    }
    std::sort(placed.begin(), placed.end());
    objects.clear();
    for (const auto& p : placed)
        objects.push_back(p.second);
}

} // namespace

int ZQDatabase::recalculate_variables(int id, bool notify)
{
    Impl& d = *impl;
    // Two objects of one id: the index reaches only one of them.
    const bool indexed = d.m_object.keys().size() == static_cast<std::size_t>(d.m_object.count());
    if (id < 0 || !indexed) {
        // Every object (below the one); what holds variables is known
        // exactly afterwards.
        std::unique_ptr<Impl::WholeRefresh> whole;
        if (id < 0) {
            d.m_variableIds.clear();
            whole.reset(new Impl::WholeRefresh(d));
        }
        for (int i = 0; i < d.m_object.count(); ++i)
            if (ZQDBObject* o = d.m_object.get(i)) {
                // In a load, its window gives way now and then.
                if (i % 256 == 255)
                    d.progress.pulse();
                if (id >= 0 && !is_descendant(o->id(), id))
                    continue;
                ZQ_CHECK(o->update_derived_variables());
                if (o->variable_count(false) > 0) {
                    d.m_variableIds.insert(o->id());
                    if (id < 0)
                        d.classify_values(*o);
                }
            }
        if (whole)
            whole->done();
    } else {
        ZQ_CHECK(update_listed_variables(id));
        // Its change may not be stamped before its edit ends.
        d.note_values(id);
    }
    if (notify)
        ZQ_CHECK(after_recalculate(2));
    return ZQErrC_ok;
}

void ZQDatabase::set_value_slice(int objects)
{
    impl->m_valueSlice = objects > 0 ? objects : 0;
}

bool ZQDatabase::values_under_way() const
{
    return impl->m_valuesRun != nullptr;
}

int ZQDatabase::refresh_every_variable(bool start)
{
    Impl& d = *impl;
    const bool indexed = d.m_object.keys().size() == static_cast<std::size_t>(d.m_object.count());
    if (!d.m_valuesRun) {
        if (!start)
            return ZQErrC_ok;
        if (d.m_valueSlice <= 0 || !indexed || d.m_object.count() <= d.m_valueSlice) {
            ZQ_CHECK(recalculate_variables(-1, true));
            return ZQErrC_ok;
        }
        if (!d.m_valuesKnown) {
            // Nothing kept from the last refresh: from here on what changes
            // is noted, and until the run has gone through an edit
            // refreshes every listed object, as it would now.
            d.begin_values();
            d.m_valuesOpen.insert(d.m_variableIds.begin(), d.m_variableIds.end());
        }
        d.m_valuesRun.reset(new Impl::ValuesRun);
        d.m_valuesReread = false;
        d.m_valuesRun->count = d.m_object.count();
        d.m_valuesRun->epoch = d.m_valuesEpoch;
        d.m_valuesRun->forms = locale_forms();
    }
    Impl::ValuesRun& run = *d.m_valuesRun;
    // The forms are those just read where the run begins. Objects come or
    // gone, the values forgotten or a refresh of every listed object begun
    // meanwhile, or the forms changed: what the run has done counts for
    // nothing. Where objects came or went or every object was read again (a
    // paste, a rebuild, which held the window long already) it starts over
    // in slices, once; otherwise, or disturbed again, it ends at once.
    const bool counted = d.m_object.count() != run.count;
    if (!indexed || counted || d.m_valuesEpoch != run.epoch || (run.next > 0 && locale_forms() != run.forms)) {
        const bool again = indexed && !run.restarted && (d.m_valuesReread || counted);
        d.m_valuesRun.reset();
        if (!again) {
            ZQ_CHECK(recalculate_variables(-1, true));
            return ZQErrC_ok;
        }
        ZQ_CHECK(refresh_every_variable(true));
        if (d.m_valuesRun)
            d.m_valuesRun->restarted = true;
        return ZQErrC_ok;
    }
    // Object by object in the order of the whole refresh; until the run
    // has gone through, the edits between its slices refresh what the last
    // one found open. The refresh of the open and noted objects that ends
    // it goes over every planner entry: a slice of its own.
    const bool ending = run.next >= run.count;
    const int end = std::min(run.count, run.next + d.m_valueSlice);
    for (int i = run.next; i < end; ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (!o)
            continue;
        const int status = o->update_derived_variables();
        if (error_is_failure(status)) {
            d.m_valuesRun.reset();
            d.forget_values();
            return error_add_context(ZQ_HERE);
        }
        if (o->variable_count(false) == 0)
            continue;
        d.m_variableIds.insert(o->id());
        if (!o->values_follow_self())
            run.open.push_back(o->id());
        else if (!o->values_settled())
            d.note_values(o->id());
    }
    run.next = end;
    if (!ending)
        return ZQErrC_ok;
    // Mostly the objects open before: then the set stands as it is.
    std::sort(run.open.begin(), run.open.end());
    run.open.erase(std::unique(run.open.begin(), run.open.end()), run.open.end());
    if (!std::equal(run.open.begin(), run.open.end(), d.m_valuesOpen.begin(), d.m_valuesOpen.end()))
        d.m_valuesOpen = std::set<int>(run.open.begin(), run.open.end());
    const std::string forms = std::move(run.forms);
    d.m_valuesRun.reset();
    d.keep_values(forms);
    ZQ_CHECK(after_recalculate(2));
    return ZQErrC_ok;
}

int ZQDatabase::update_listed_variables(int below)
{
    Impl& d = *impl;
    // An object with no variables that asked for no update has nothing to
    // recompute: only the listed objects are visited, in list order.
    std::vector<ZQDBObject*> listed;
    std::vector<int> gone;
    for (int id : d.m_variableIds) {
        ZQDBObject* o = d.m_object.lookup(id);
        if (!o || o->id() != id)
            gone.push_back(id);
        else if (below < 0 || is_descendant(id, below))
            listed.push_back(o);
    }
    for (int id : gone)
        d.m_variableIds.erase(id);
    std::unique_ptr<Impl::WholeRefresh> whole;
    if (below < 0)
        whole.reset(new Impl::WholeRefresh(d));
    in_list_order(d.m_object, listed);
    ZQ_CHECK(d.refresh_objects(listed));
    if (whole)
        whole->done();
    return ZQErrC_ok;
}

int ZQDatabase::Impl::refresh_objects(const std::vector<ZQDBObject*>& objects, const std::vector<char>* open)
{
    const int epoch = m_valuesEpoch;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Bound by memory over many objects: asked for ahead.
        if (i + 8 < objects.size())
            __builtin_prefetch(objects[i + 8]);
        if (i + 4 < objects.size())
            objects[i + 4]->prefetch_data();
        ZQDBObject* o = objects[i];
        ZQ_CHECK(o->update_derived_variables());
        const int id = o->id();
        if (o->variable_count(false) == 0) {
            m_variableIds.erase(id);
            m_valuesOpen.erase(id);
        } else {
            // Unless the set was emptied meanwhile (values forgotten).
            classify_values(*o, open && (*open)[i] && m_valuesEpoch == epoch);
        }
    }
    return ZQErrC_ok;
}

void ZQDatabase::Impl::classify_values(const ZQDBObject& o, bool open)
{
    const int id = o.id();
    if (!o.values_follow_self()) {
        if (!open)
            m_valuesOpen.insert(id);
        return;
    }
    m_valuesOpen.erase(id);
    // Not yet where a further update would leave it: again next time.
    if (!o.values_settled())
        note_values(id);
}

ZQDatabase::Impl::WholeRefresh::WholeRefresh(Impl& d) : m_d(d)
{
    m_d.begin_values();
}

ZQDatabase::Impl::WholeRefresh::~WholeRefresh()
{
    if (!m_done)
        m_d.forget_values();
}

void ZQDatabase::Impl::WholeRefresh::done()
{
    m_done = true;
    if (m_d.m_object.keys().size() == static_cast<std::size_t>(m_d.m_object.count()))
        m_d.keep_values(locale_forms());
    else
        m_d.forget_values();
}

int ZQDatabase::Impl::update_noted_variables(bool& done)
{
    done = false;
    if (!m_valuesKnown || m_fullValueRefreshes ||
        m_object.keys().size() != static_cast<std::size_t>(m_object.count()) || locale_forms() != m_valuesLocale)
        return ZQErrC_ok;
    // Whatever changes from here on is noted for the next time.
    std::vector<int> noted;
    noted.swap(m_valuesNoted);
    std::vector<ZQDBObject*> objects;
    const auto take = [&](int id) {
        // Gone, perhaps a spec: every dated entry's "Spec" reads the names
        // of the specs.
        ZQDBObject* o = m_object.lookup(id);
        if (!o || o->id() != id || dynamic_cast<const ZQObjectSpec*>(o))
            return false;
        if (m_variableIds.count(id))
            objects.push_back(o);
        return true;
    };
    for (int id : noted)
        if (!take(id)) {
            forget_values();
            return ZQErrC_ok;
        }
    // Every planner entry may be open: then they are found in one walk of
    // the list instead of a search for each.
    std::vector<char> open;
    const int placed = m_valuesOpen.size() * 8 < m_variableIds.size() ? -1 : open_in_list_order(objects, open);
    if (placed == 0) {
        forget_values();
        return ZQErrC_ok;
    }
    if (placed < 0) {
        for (int id : m_valuesOpen)
            if (!take(id)) {
                forget_values();
                return ZQErrC_ok;
            }
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        in_list_order(m_object, objects);
    }
    done = true;
    const int status = refresh_objects(objects, open.empty() ? nullptr : &open);
    if (error_is_failure(status)) {
        forget_values();
        return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

int ZQDatabase::Impl::open_in_list_order(std::vector<ZQDBObject*>& objects, std::vector<char>& open) const
{
    // Marks by id, then one walk of the list: each object is read once, in
    // the order it is refreshed in. Noted ones are listed (take checked).
    enum : char { Noted = 1, Open = 2, Listed = 4 };
    int top = m_valuesOpen.empty() ? 0 : *m_valuesOpen.rbegin();
    for (const ZQDBObject* o : objects)
        top = std::max(top, o->id());
    if (top < 0 || (!m_valuesOpen.empty() && *m_valuesOpen.begin() < 0) ||
        static_cast<std::size_t>(top) > 16 * static_cast<std::size_t>(m_object.count()) + 4096)
        return -1;
    std::vector<char> mark(static_cast<std::size_t>(top) + 1, 0);
    for (const ZQDBObject* o : objects)
        mark[static_cast<std::size_t>(o->id())] |= Noted;
    // The object the index holds under each open id, found beside the open
    // ids in one walk of the index (both in id order), not by a search each.
    std::vector<const ZQDBObject*> held(m_valuesOpen.empty() ? 0 : mark.size(), nullptr);
    auto listed = m_variableIds.begin();
    auto key = m_object.keys().begin();
    for (int id : m_valuesOpen) {
        while (listed != m_variableIds.end() && *listed < id)
            ++listed;
        mark[static_cast<std::size_t>(id)] |= listed != m_variableIds.end() && *listed == id ? Open | Listed : Open;
        while (key != m_object.keys().end() && key->first < id)
            ++key;
        if (key != m_object.keys().end() && key->first == id)
            held[static_cast<std::size_t>(id)] = key->second;
    }
    // A search of the class tree for each object costs more than the rest
    // of the walk: a class once found to be no spec is told by its type.
    const std::type_info* plain = nullptr;
    const auto is_spec = [&plain](const ZQDBObject& o) {
        const std::type_info& kind = typeid(o);
        if (plain && kind == *plain)
            return false;
        if (dynamic_cast<const ZQObjectSpec*>(&o))
            return true;
        plain = &kind;
        return false;
    };
    objects.clear();
    std::size_t found = 0;
    const int count = m_object.count();
    for (int i = 0; i < count; ++i) {
        prefetch_data_ahead(i, count);
        ZQDBObject* o = m_object.get(i);
        const int id = o ? o->id() : -1;
        const char m = id >= 0 && id <= top ? mark[static_cast<std::size_t>(id)] : 0;
        if (!m)
            continue;
        if (m & Open) {
            // Gone, perhaps a spec, as take tells it.
            if (held[static_cast<std::size_t>(id)] != o || is_spec(*o))
                return 0;
            ++found;
        }
        if (m & (Noted | Listed)) {
            objects.push_back(o);
            open.push_back((m & Open) ? 1 : 0);
        }
        mark[static_cast<std::size_t>(id)] = 0;
    }
    return found == m_valuesOpen.size() ? 1 : 0;
}

void ZQDatabase::Impl::begin_values()
{
    ++m_valuesEpoch;
    m_valuesNoted.clear();
    m_valuesOpen.clear();
    m_valuesKnown = true;
}

void ZQDatabase::Impl::keep_values(const std::string& localeForms)
{
    if (!m_valuesKnown)
        return;
    m_valuesLocale = localeForms;
    if (localeForms.empty())
        forget_values();
}

void ZQDatabase::set_full_value_refreshes(bool on)
{
    impl->m_fullValueRefreshes = on;
}

int ZQDatabase::after_recalculate(int kind)
{
    if (kind == 2) {
        if (impl->m_object.keys().size() != static_cast<std::size_t>(impl->m_object.count())) {
            ZQ_CHECK(recalculate_variables(-1, false));
        } else {
            // Only what changed since the last refresh, and what reads more
            // than itself, where that can be told.
            bool done = false;
            ZQ_CHECK(impl->update_noted_variables(done));
            if (!done)
                ZQ_CHECK(update_listed_variables(-1));
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
