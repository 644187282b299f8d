#include "LibDatabase/db/ZQDBClipboard.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <memory>

namespace ZQTarvel {

namespace {
// Deleted objects stay in memory for a while; for the clipboard they are gone.
ZQDBObject* live_object(const ZQDatabase& db, int id)
{
    ZQDBObject* object = db.find_object(id);
    return object && object->state() != 'D' ? object : nullptr;
}
} // namespace

const char* const ZQDBClipboard::PasteOperation = "Paste objects";

ZQDBClipboard::ZQDBClipboard(ZQDatabase* database) : m_database(database) {}

ZQDBClipboard::~ZQDBClipboard() {}

std::ostream& ZQDBClipboard::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBClipboard", stream, indent);
    o.add_value("m_wereCopied", m_wereCopied ? 1 : 0);
    m_id.dump(o.section("m_id"), indent + 1);
    return stream;
}

bool ZQDBClipboard::is_cut(int id)
{
    return zq_cut_list().contains_id(id);
}

int ZQDBClipboard::check_target(const ZQDBObject* target) const
{
    if (!m_database || !target)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    // Objects of this database never go under an object of another one.
    if (m_database->find_object(target->id()) != target)
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "The paste target %d is not in the database.",
                                     target->id());
    return ZQErrC_ok;
}

int ZQDBClipboard::paste_one(ZQDBObject& object, ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted,
                             const std::string& memberTag, int specId)
{
    if (!m_wereCopied) {
        // The paste relinks once after the last move.
        ZQ_CHECK(m_database->attach_elsewhere(&object, target, memberTag));
        pasted.add(&object);
        return ZQErrC_ok;
    }
    std::unique_ptr<ZQDBObject> copy;
    ZQ_CHECK(m_database->extract_tree(object.id(), copy));
    if (!copy)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not copy object %d.", object.id());
    ZQDBObject* added = copy.get();
    const std::string containerTag = copy->container_tag();
    // No operation name: the add belongs to the paste's one transaction.
    ZQ_CHECK(m_database->add_object(copy, target, containerTag, memberTag, specId, std::string(), -1));
    pasted.add(added);
    return ZQErrC_ok;
}

int ZQDBClipboard::settle_paste(ZQDBObject* target)
{
    zq_cut_list().clear();
    // A cut moves the objects once; a copy can be pasted again and again.
    if (!m_wereCopied)
        m_id.clear();
    target->mark_modified(ZQ_HERE, true);
    // What the paste added and the target were stamped: the specs go over those.
    ZQ_CHECK(m_database->settle_specs_changed({target->id()}, m_valuesDue));
    return ZQErrC_ok;
}

int ZQDBClipboard::finish_paste()
{
    if (m_valuesDue) {
        m_valuesDue = false;
        ZQ_CHECK(m_database->after_recalculate(2));
    }
    ZQ_CHECK(m_database->write_session(PasteOperation));
    return ZQErrC_ok;
}

int ZQDBClipboard::paste(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag)
{
    ZQ_CHECK(paste_objects(target, pasted, memberTag));
    ZQ_CHECK(finish_paste());
    return ZQErrC_ok;
}

int ZQDBClipboard::paste_objects(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag)
{
    pasted.clear();
    ZQ_CHECK(pasted.set_manage_deletion(false));
    ZQ_CHECK(check_target(target));
    // The ids are read from a copy: a failure half-way keeps the clipboard as it was.
    const std::vector<int> ids = m_id.ids();
    int status = ZQErrC_ok;
    // Moved objects leave their parents' containers and join the target's:
    // only those are built again, when the rest stand as a relink leaves them.
    const bool linked = m_database->links_whole();
    std::vector<int> parents{target->id()};
    try {
        for (int id : ids) {
            ZQDBObject* object = live_object(*m_database, id);
            if (id == target->id() || m_database->is_descendant(target->id(), id) || !object)
                continue;
            if (memberTag.empty() || !m_database->find_spec(object->spec_id())) {
                status = error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Missing spec or member tag.");
                break;
            }
            parents.push_back(object->parent_id());
            status = paste_one(*object, target, pasted, memberTag, object->spec_id());
            if (error_is_failure(status))
                break;
        }
    } catch (...) {
        // The moves made so far stand in the containers as they do in the objects.
        if (!m_wereCopied)
            (void)m_database->relink(); // What was thrown is the failure reported.
        throw;
    }
    // Moved objects join their new parent's containers once, after the last.
    if (!m_wereCopied) {
        const int relinked = linked ? m_database->relink_parents(parents, {}) : m_database->relink();
        if (!error_is_failure(status))
            status = relinked;
    }
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    ZQ_CHECK(settle_paste(target));
    return ZQErrC_ok;
}

int ZQDBClipboard::paste_as_spec(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag,
                                 const std::string& specName)
{
    pasted.clear();
    ZQ_CHECK(pasted.set_manage_deletion(false));
    if (m_id.size() == 0)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No object on the clipboard.");
    ZQ_CHECK(check_target(target));
    const ZQObjectSpec* spec = specName.empty() ? nullptr : m_database->find_spec_by_name(specName);
    if (!memberTag.empty() && spec) {
        const std::vector<int> ids = m_id.ids();
        for (int id : ids) {
            ZQDBObject* object = live_object(*m_database, id);
            if (!object)
                continue;
            // A copy may go below its own original; a moved object may not.
            if (!m_wereCopied && (id == target->id() || m_database->is_descendant(target->id(), id)))
                continue;
            if (!m_wereCopied && object->uses_specs()) {
                const int applied = m_database->apply_spec(object, spec->id(), true);
                if (error_is_severe(applied))
                    return error_add_context(ZQ_HERE);
                if (error_is_failure(applied))
                    (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
            }
            ZQ_CHECK(paste_one(*object, target, pasted, memberTag, spec->id()));
            // The next object's spec is applied in a linked tree.
            if (!m_wereCopied)
                ZQ_CHECK(m_database->relink());
        }
    }
    ZQ_CHECK(settle_paste(target));
    ZQ_CHECK(finish_paste());
    m_wereCopied = true;
    return ZQErrC_ok;
}

std::vector<ZQDBChildChoice> ZQDBClipboard::paste_choices(const ZQDBObject* target) const
{
    std::vector<ZQDBChildChoice> choices;
    const ZQObjectSpec* targetSpec = m_database && target ? m_database->find_spec(target->spec_id()) : nullptr;
    if (m_id.size() == 0 || !targetSpec)
        return choices;
    // The names that every object on the clipboard answers to.
    std::vector<std::string> common;
    bool first = true;
    for (int id : m_id.ids()) {
        const ZQDBObject* object = live_object(*m_database, id);
        if (!object)
            continue;
        const ZQObjectSpec* spec = m_database->find_spec(object->spec_id());
        if (!spec)
            return choices;
        const std::vector<std::string> names = spec->inherit_names(true);
        if (first) {
            common = names;
            first = false;
            continue;
        }
        common.erase(std::remove_if(common.begin(), common.end(),
                                    [&names](const std::string& n) {
                                        return std::find(names.begin(), names.end(), n) == names.end();
                                    }),
                     common.end());
    }
    if (first)
        return choices;
    for (int i = 0; i < targetSpec->child_count(); ++i) {
        const ZQObjectSpecChild* child = targetSpec->child_at(i);
        if (!child || !child->is_array())
            continue;
        if (std::find(common.begin(), common.end(), child->spec_name()) != common.end())
            choices.emplace_back(child->spec_name(), child->member_tag(), child->member_tag());
    }
    zq_label_choices(choices);
    return choices;
}

std::vector<ZQDBChildChoice> zq_child_choices(const ZQDatabase& database, const ZQDBObject* object)
{
    std::vector<ZQDBChildChoice> choices;
    const ZQObjectSpec* spec = object ? database.find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return choices;
    for (int i = 0; i < spec->child_count(); ++i) {
        const ZQObjectSpecChild* child = spec->child_at(i);
        if (!child || !child->is_array())
            continue;
        const ZQObjectSpec* slotSpec = database.find_spec_by_name(child->spec_name());
        if (!slotSpec)
            continue;
        // The slot's default spec is among these names when it may fill the slot at all.
        for (const std::string& name : database.specs_based_on(slotSpec, ZQFlags<ZQSpecsBased>()))
            choices.emplace_back(name, child->member_tag(), child->member_tag());
    }
    zq_label_choices(choices);
    return choices;
}

bool zq_choice_before(const ZQDBChildChoice& a, const ZQDBChildChoice& b)
{
    if (a.m_memberTag != b.m_memberTag)
        return a.m_memberTag > b.m_memberTag;
    return a.m_specName > b.m_specName;
}

void zq_label_choices(std::vector<ZQDBChildChoice>& choices)
{
    std::stable_sort(choices.begin(), choices.end(), zq_choice_before);
    bool oneSpec = true;
    bool oneTag = true;
    for (const ZQDBChildChoice& c : choices) {
        oneSpec = oneSpec && c.m_specName == choices.front().m_specName;
        oneTag = oneTag && c.m_memberTag == choices.front().m_memberTag;
    }
    for (ZQDBChildChoice& c : choices) {
        if (oneSpec)
            c.m_label = c.m_memberTag;
        else if (!oneTag)
            c.m_label = c.m_memberTag + " (" + c.m_specName + ")";
        else
            c.m_label = c.m_specName;
    }
}

} // namespace ZQTarvel
