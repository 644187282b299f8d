#pragma once
// The people and groups that hang directly under the zuvor, and the
// zuvor-wide contact link template. The containers only index objects the
// database owns; the zuvor fills them when it links its objects.
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQPersonData
{
public:
    ZQPersonData();
    ZQPersonData(const ZQPersonData&) = delete;
    // The template only: the containers follow the database.
    ZQPersonData& operator=(const ZQPersonData& other);
    virtual ~ZQPersonData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // "contactURL" inside the zuvor's own block, written also when empty.
    [[nodiscard]] virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                                        int version);
    virtual void reset(bool all);

    ZQDBContainer<ZQDPerson>& people() { return m_people; }
    const ZQDBContainer<ZQDPerson>& people() const { return m_people; }
    ZQDBContainer<ZQDGroup>& groups() { return m_groups; }
    const ZQDBContainer<ZQDGroup>& groups() const { return m_groups; }
    const std::string& contact_url() const { return m_contactURL; }
    void set_contact_url(const std::string& url) { m_contactURL = url; }

private:
    ZQDBContainer<ZQDPerson> m_people;
    ZQDBContainer<ZQDGroup> m_groups;
    std::string m_contactURL;
};

} // namespace ZQTarvel
