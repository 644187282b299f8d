// The zuvor's lookups of entries, resources and time types, and the store
// operations it replaces because they touch planner entries.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

namespace ZQTarvel {

const char* const ZuvorUnassignedName = "<Unassigned>";
const char* const ZuvorParentName = "<Parent>";

// Lookups.

ZuvorEntry* Zuvor::find_entry(int id) const
{
    // Entries, resources and time types are found through the same id lookup. The cast gives null
    // when the id belongs to an object of another type, so callers must test the result even for
    // an id that exists.
    return dynamic_cast<ZuvorEntry*>(find_object(id));
}

Resource* Zuvor::find_resource(int id) const
{
    return dynamic_cast<Resource*>(find_object(id));
}

TimeType* Zuvor::find_time_type(int id) const
{
    return dynamic_cast<TimeType*>(find_object(id));
}

ZuvorEntry* Zuvor::get_root_entry(int index) const
{
    return root_entries().get(index);
}

int Zuvor::root_entry_count() const
{
    return root_entries().count();
}

Resource* Zuvor::get_resource(int index) const
{
    return index >= 0 && index < resource_count() ? resources().get(index) : nullptr;
}

int Zuvor::resource_count() const
{
    return resources().count();
}

TimeType* Zuvor::get_time_type(int index) const
{
    return index >= 0 && index < time_type_count() ? time_types().get(index) : nullptr;
}

int Zuvor::time_type_count() const
{
    return time_types().count();
}

Resource* Zuvor::find_resource_by_name(const std::string& name) const
{
    for (int i = 0; i < resource_count(); ++i) {
        Resource* r = resources().get(i);
        // Case counts here, unlike in the search for time types: "anna" does not find "Anna". With
        // equal names the first in list order wins.
        if (r && r->user_name() == name)
            return r;
    }
    return nullptr;
}

TimeType* Zuvor::find_time_type_by_name(const std::string& name) const
{
    for (int i = 0; i < time_type_count(); ++i) {
        TimeType* t = time_types().get(i);
        if (t && text_equal_nocase(t->name(), name))
            return t;
    }
    return nullptr;
}

std::string Zuvor::time_type_name(int id) const
{
    // The two fixed ids are answered from constants before the store is asked. Another negative id
    // gives an empty name without a lookup, and so does an id for which no time type is found.
    if (id == TimeTypeBlocking)
        return TimeTypeBlockingName;
    if (id == TimeTypeFree)
        return TimeTypeFreeName;
    const TimeType* t = id >= 0 ? find_time_type(id) : nullptr;
    return t ? t->name() : std::string();
}

// The caller owns the returned array and must delete it, but the array does not own the resources
// in it, so deleting it leaves them alone. Empty slots are skipped, so positions may differ from
// those of get_resource.
ZQPtrArray<Resource>* Zuvor::resource_list() const
{
    ZQPtrArray<Resource>* list = new ZQPtrArray<Resource>();
    (void)list->set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < resource_count(); ++i)
        if (Resource* r = resources().get(i))
            list->add(r);
    return list;
}

bool Zuvor::is_project_variant()
{
    return application_variant() == 1;
}

// Store operations.

int Zuvor::merge_objects(int survivorId, int mergedId)
{
    // Both entries are looked up before anything is changed, so an unknown id leaves the other
    // entry as it was.
    ZuvorEntry* kept = find_entry(survivorId);
    if (!kept) {
        (void)error_report_serious(ZQErrC_Assert, ZQ_HERE,
                                   "Assertion Failed: to != nullptr"); // The status returned below says the same.
        return ZQErrC_ObjectIdNotFound;
    }
    ZuvorEntry* merged = find_entry(mergedId);
    if (!merged) {
        (void)error_report_serious(ZQErrC_Assert, ZQ_HERE,
                                   "Assertion Failed: from != nullptr"); // The status returned below says the same.
        return ZQErrC_ObjectIdNotFound;
    }
    if (!merged->text().empty())
        kept->set_text(kept->text() + "\n" + merged->text());
    EntryDepend& depend = kept->get_depend();
    const EntryDepend& from = merged->get_depend();
    // The survivor must not come to wait for itself. If 8 is merged into 5 and depends on 5 and 7,
    // only 7 is taken over, and a dependency of 5 on 8 is removed after the loop.
    for (int i = 0; i < from.dependency_count(); ++i) {
        const int id = from.get_dependency_id(i);
        if (id != survivorId)
            depend.add_dependency(id);
    }
    depend.remove_dependency(mergedId);
    // Comes last because the text and dependencies above are read from the merged entry, which is
    // not used after this call.
    ZQ_CHECK(ZQZuvor::merge_objects(survivorId, mergedId));
    return ZQErrC_ok;
}

// Appends to the list without clearing it or dropping duplicates, so a name that is both a
// resource and a person entry appears twice under PEOPLE. RESOURCES gives resources only, and
// another list name adds nothing and still returns ok.
int Zuvor::system_list(const std::string& listName, std::vector<std::string>& list)
{
    const bool people = listName == "PEOPLE";
    if (!people && listName != "RESOURCES")
        return ZQErrC_ok;
    for (int i = 0; i < object_count(); ++i) {
        ZQDBObject* object = object_at(i);
        if (const Resource* r = dynamic_cast<const Resource*>(object))
            list.push_back(r->user_name());
        else if (const ZuvorEntry* e = people ? dynamic_cast<const ZuvorEntry*>(object) : nullptr)
            if (e->kind_letter() == ZQKindPerson)
                list.push_back(e->summary());
    }
    return ZQErrC_ok;
}

// Empty unless the settings allow several people. Otherwise two fixed choices come first, -3 for
// unassigned and -2 for the parent's resource, followed by the resources under their own ids.
ZQIdString Zuvor::person_choices(const ZuvorEntry& entry) const
{
    ZQIdString choices;
    if (!get_settings().has_multiple_people())
        return choices;
    choices.add(ZQId(-3, -1, -1), ZuvorUnassignedName);
    const ZuvorEntry* parent = entry.parent_entry();
    // Only the direct parent is asked. Without a parent, or when its id leads to no resource, the
    // parent choice reads "Unassigned"; with resource Anna it ends in ": Anna".
    const Resource* parentResource = parent ? find_resource(parent->get_properties().get_resource_id()) : nullptr;
    choices.add(ZQId(-2, -1, -1), std::string(ZuvorParentName) + ": " +
                                      (parentResource ? parentResource->user_name() : std::string("Unassigned")));
    // A resource that left more than four weeks ago is no longer offered.
    const ZQDate now = date_now();
    const ZQDuration fourWeeks(28, 0, 0);
    // The entry's present resource gets no special treatment: once it is past the grace period it
    // is missing here, even if the entry is still assigned to it.
    for (int i = 0; i < resource_count(); ++i) {
        const Resource* r = resources().get(i);
        if (r && r->is_active_at(now, fourWeeks))
            choices.add(ZQId(r->id(), -1, -1), r->user_name());
    }
    return choices;
}

// Takes the general entry type and gives an empty list for one that is not a planner entry.
ZQIdString Zuvor::resource_list(const ZQDEntry& entry) const
{
    const ZuvorEntry* planned = dynamic_cast<const ZuvorEntry*>(&entry);
    return planned ? person_choices(*planned) : ZQIdString();
}

} // namespace ZQTarvel
