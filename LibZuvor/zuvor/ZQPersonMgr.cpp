/*
 * Looks up, lists, adds and deletes people and groups for the zuvor. Lookups by id go through the
 * zuvor's objects, while lists and counts walk the containers of the person and prayer data,
 * skipping empty slots. Deleting depends on those counts: prayers refer to a person by id, and
 * people carry their group membership, so an object still referred to is refused.
 */
#include "LibZuvor/zuvor/ZQPersonMgr.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <memory>

namespace ZQTarvel {

ZQPersonMgr::ZQPersonMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData)
    : ZQZuvorMgr(zuvor), m_personData(&personData), m_prayerData(&prayerData)
{
}

ZQPersonMgr::~ZQPersonMgr() {}

// Takes over the contact link template only; people and groups stay with their own zuvor. Nothing
// is done when both zuvors share the same data.
int ZQPersonMgr::copy_settings(const ZQZuvor& other)
{
    const ZQPersonData& theirs = other.person_data();
    if (&theirs != m_personData)
        m_personData->set_contact_url(theirs.contact_url());
    return ZQErrC_ok;
}

ZQDPerson* ZQPersonMgr::find_person(int id) const
{
    // The cast turns the id of another kind of object into null, so a group's id never yields a
    // person.
    return dynamic_cast<ZQDPerson*>(m_zuvor->find_object(id));
}

ZQDGroup* ZQPersonMgr::find_group(int id) const
{
    return dynamic_cast<ZQDGroup*>(m_zuvor->find_object(id));
}

// Only the stored name is trimmed, so the name passed in must already be free of outer blanks. The
// comparison is case-sensitive, and the first of several equal names wins.
ZQDPerson* ZQPersonMgr::find_person_by_name(const std::string& name) const
{
    const ZQDBContainer<ZQDPerson>& people = m_personData->people();
    for (int i = 0; i < people.count(); ++i) {
        ZQDPerson* p = people.get(i);
        if (p && text_clean_whitespace(p->full_name(),
                                       ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing) == name)
            return p;
    }
    return nullptr;
}

std::string ZQPersonMgr::person_name(int id) const
{
    // An unknown id gives an empty name and no error.
    const ZQDPerson* p = find_person(id);
    return p ? p->full_name() : std::string();
}

std::string ZQPersonMgr::group_name(int id) const
{
    const ZQDGroup* g = find_group(id);
    return g ? g->summary() : std::string();
}

std::string ZQPersonMgr::contact_url(const ZQDPerson& person, const std::string& details) const
{
    return person.build_contact_url(m_personData->contact_url(), details);
}

int ZQPersonMgr::add_person(ZQDPerson*& person, const std::string& name)
{
    person = nullptr;
    std::vector<std::string> parts;
    // Runs of spaces produce empty parts, which are dropped so that they cannot end up inside a
    // name.
    for (const std::string& part : text_split(name, ' '))
        if (!part.empty())
            parts.push_back(part);
    std::string first;
    std::string last;
    if (parts.size() == 1) {
        first = parts[0];
    } else if (parts.size() >= 2) {
        // The last word becomes the surname and the rest the first name: "One Two Three" gives
        // "One Two" and "Three". A single word is a first name only, and a blank name leaves both
        // empty.
        last = parts.back();
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            first += (i == 0 ? "" : " ") + parts[i];
    }
    std::unique_ptr<ZQDPerson> created(new ZQDPerson());
    created->set_first_name(first);
    created->set_surname(last);
    // Kept because ownership moves to a base class pointer that is handed to the database.
    ZQDPerson* added = created.get();
    std::unique_ptr<ZQDBObject> object(created.release());
    const int specId = m_zuvor->spec_id_for_name("DefaultPerson");
    // The tag "p" is the one the people container is set up with.
    ZQ_CHECK(m_zuvor->add_object(object, m_zuvor, "p", "p", specId, std::string()));
    // Set only after the add succeeded, so on a failure the caller keeps the null from the top.
    person = added;
    return ZQErrC_ok;
}

int ZQPersonMgr::delete_person(const ZQDPerson& person)
{
    const int id = person.id();
    // Prayers store the person's id, so deleting a person they name would leave them referring to
    // nobody. The prayers have to be moved or deleted first.
    if (prayer_count(id) > 0)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Person is in use.");
    ZQ_CHECK(m_zuvor->delete_object(id, "Delete Person"));
    return ZQErrC_ok;
}

int ZQPersonMgr::delete_group(int id)
{
    // Every member must leave the group first, since a person's membership would otherwise name a
    // group that is gone.
    if (group_member_count(id) > 0)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Group is in use.");
    ZQ_CHECK(m_zuvor->delete_object(id, "Delete Group"));
    return ZQErrC_ok;
}

ZQIdString ZQPersonMgr::people_list(const std::string& filter) const
{
    ZQIdString list;
    const ZQDBContainer<ZQDPerson>& people = m_personData->people();
    for (int i = 0; i < people.count(); ++i) {
        const ZQDPerson* p = people.get(i);
        if (!p)
            continue;
        const std::string name = p->full_name();
        // An empty filter lists everyone.
        if (filter.empty() || text_contains_nocase(filter, name) >= 0)
            list.add(ZQId(p->id()), name);
    }
    list.sort();
    return list;
}

ZQIdString ZQPersonMgr::group_list(bool withNone) const
{
    ZQIdString list;
    const ZQDBContainer<ZQDGroup>& groups = m_personData->groups();
    for (int i = 0; i < groups.count(); ++i)
        if (const ZQDGroup* g = groups.get(i))
            list.add(ZQId(g->id()), g->summary());
    // Added after the groups and never sorted in, so the "---" choice with id -1 is always the
    // last item.
    if (withNone)
        list.add(ZQId(-1, -1, -1), "---");
    return list;
}

ZQIdString ZQPersonMgr::group_members(int groupId) const
{
    ZQIdString list;
    const ZQDBContainer<ZQDPerson>& people = m_personData->people();
    const ZQDBContainer<ZQDPrayer>& prayers = m_prayerData->prayers();
    for (int i = 0; i < people.count(); ++i) {
        const ZQDPerson* p = people.get(i);
        if (!p || !p->in_group(groupId))
            continue;
        int chosen = 0;
        for (int j = 0; j < prayers.count(); ++j) {
            const ZQDPrayer* prayer = prayers.get(j);
            // Both ids must match: a member's prayers for another group do not count here.
            if (prayer && prayer->person_id() == p->id() && prayer->prayer_group() == groupId)
                ++chosen;
        }
        std::string name = p->full_name();
        // A member with two matching prayers is listed with " (2)" after the name; without any,
        // the name stands alone. The text is for display and is not the plain full name.
        if (chosen > 0)
            name += " (" + std::to_string(chosen) + ")";
        list.add(ZQId(p->id()), name);
    }
    return list;
}

// Looks at the people in the container only and counts each person once, however many prayers they
// have.
int ZQPersonMgr::group_member_count(int groupId) const
{
    int n = 0;
    const ZQDBContainer<ZQDPerson>& people = m_personData->people();
    for (int i = 0; i < people.count(); ++i) {
        const ZQDPerson* p = people.get(i);
        if (p && p->in_group(groupId))
            ++n;
    }
    return n;
}

// Counts the person's prayers whatever their group, unlike the number shown by group_members. This
// is the figure delete_person relies on.
int ZQPersonMgr::prayer_count(int personId) const
{
    int n = 0;
    const ZQDBContainer<ZQDPrayer>& prayers = m_prayerData->prayers();
    for (int i = 0; i < prayers.count(); ++i) {
        const ZQDPrayer* prayer = prayers.get(i);
        if (prayer && prayer->person_id() == personId)
            ++n;
    }
    return n;
}

std::ostream& ZQPersonMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPersonMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
