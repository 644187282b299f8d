#pragma once
// The manager of people and groups: creates people from a typed name, finds
// and lists people and groups, builds contact links, and deletes a person
// or a group only while nothing uses it.
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include <string>

namespace ZQTarvel {

class ZQDGroup;
class ZQDPerson;
class ZQPersonData;
class ZQPrayerData;

class ZQPersonMgr : public ZQZuvorMgr
{
public:
    ZQPersonMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData);
    ~ZQPersonMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // The contact link template only.
    int copy_settings(const ZQZuvor& other) override;

    ZQDPerson* find_person(int id) const;
    ZQDGroup* find_group(int id) const;
    ZQDPerson* find_person_by_name(const std::string& name) const;
    std::string person_name(int id) const;
    std::string group_name(int id) const;
    std::string contact_url(const ZQDPerson& person, const std::string& details) const;

    // The last word of the name is the surname, the words before it the
    // first name. On success person points at the added person, which the
    // database owns; on failure it is null.
    [[nodiscard]] int add_person(ZQDPerson*& person, const std::string& name);
    [[nodiscard]] int delete_person(const ZQDPerson& person);
    [[nodiscard]] int delete_group(int id);

    // Sorted by name.
    ZQIdString people_list(const std::string& filter) const;
    ZQIdString group_list(bool withNone) const;
    ZQIdString group_members(int groupId) const;
    int group_member_count(int groupId) const;
    int prayer_count(int personId) const;

    ZQPersonData& person_data() const { return *m_personData; }

private:
    ZQPersonData* m_personData;
    ZQPrayerData* m_prayerData;
};

} // namespace ZQTarvel
