// Questions and changes of an entry that walk its subtree: kinds, time types
// and resources in use, and what a deleted resource or time type leaves.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

namespace ZQTarvel {

// Each walk here is depth first, takes the entry before its children and passes over null child
// slots. The questions stop at the first match, while the replacing walks go on through the
// subtree after one. The lookups at the end give the recalculation its root container and resolve
// the ids in dependency lists.
bool ZuvorEntry::has_kind_in_subtree(char kind) const
{
    if (kind_letter() == kind)
        return true;
    for (int i = 0; i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        if (child && child->has_kind_in_subtree(kind))
            return true;
    }
    return false;
}

bool ZuvorEntry::uses_time_type(int id, std::string* message) const
{
    // Compares the entry's own setting, not the one inherited from its parent, so the message
    // names the entry where the time type was set.
    if (get_properties().get_time_type_id_orig() == id) {
        if (message)
            *message = " is used by the entry \"" + summary() + "\"";
        return true;
    }
    for (int i = 0; i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        if (child && child->uses_time_type(id, message))
            return true;
    }
    return false;
}

bool ZuvorEntry::uses_resource(int id) const
{
    // Unlike the time type question, this reads the effective id, so an entry that merely inherits
    // the resource counts as using it.
    if (get_properties().get_resource_id() == id)
        return true;
    const ZQDateSet& sessions = get_spent().get_sessions();
    for (int i = 0; i < sessions.count(); ++i)
        if (sessions.entry(i)->tag() == id)
            return true;
    for (int i = 0; i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        if (child && child->uses_resource(id))
            return true;
    }
    return false;
}

int ZuvorEntry::replace_resource(int oldId, int newId)
{
    EntryProperties& props = get_properties();
    // Inherited ids are left alone: recalculation passes the parent's id down again. With oldId 7
    // and newId -5, an own id of 7 becomes -2, but a session tagged 7 becomes -1.
    if (props.get_resource_id_orig() == oldId)
        props.set_resource_id(newId < 0 ? -2 : newId);
    ZQDateSet& sessions = get_spent().edit_sessions();
    bool retagged = false;
    for (int i = 0; i < sessions.count(); ++i) {
        ZQDateSetEntry* session = sessions.entry(i);
        if (session->tag() == oldId) {
            session->set_tag(newId < 0 ? -1 : newId);
            retagged = true;
        }
    }
    if (retagged)
        mark_modified(ZQ_HERE, true);
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->replace_resource(oldId, newId));
    return ZQErrC_ok;
}

int ZuvorEntry::clear_time_type(int id)
{
    EntryProperties& props = get_properties();
    if (props.get_time_type_id_orig() == id)
        props.set_time_type_id(-2);
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->clear_time_type(id));
    return ZQErrC_ok;
}

ZQDBContainer<ZuvorEntry>* zuvor_root_entries(const ZQDatabase& database)
{
    // Null if the container is absent or of another type; recalculation then returns ok without
    // doing anything.
    return dynamic_cast<ZQDBContainer<ZuvorEntry>*>(database.container(ZuvorEntryTag));
}

ZuvorEntry* zuvor_held_entry(const ZQDatabase& database, int id)
{
    ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(database.find_object(id));
    // An entry in state 'D' counts as not found, so dependency walks skip it like an unknown id.
    if (!entry || entry->state() == 'D')
        return nullptr;
    return entry;
}

} // namespace ZQTarvel
