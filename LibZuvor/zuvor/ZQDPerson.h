#pragma once
// A person of the zuvor: names, e-mail address, an own contact link, the
// groups the person belongs to, and a small contact schedule.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDPerson : public ZQDEntry
{
public:
    ZQDPerson();
    ZQDPerson(const ZQDPerson& other);
    ZQDPerson& operator=(const ZQDPerson& other);
    ~ZQDPerson() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    char kind_letter() const override { return ZQKindPerson; }
    int capabilities() const override;

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool base);

    std::string first_name() const { return m_firstName; }
    const std::string& surname() const { return m_surname; }
    const std::string& email() const { return m_email; }
    const std::string& contact_url() const { return m_contactURL; }
    const std::vector<int>& groups() const { return m_group; }
    bool contact() const { return m_contact; }
    const ZQDateRepeat& encouragement() const { return m_encouragement; }
    ZQDateRepeat& encouragement() { return m_encouragement; }
    const ZQDate& reminder() const { return m_reminder; }
    const ZQDate& last_contact() const { return m_lastContact; }
    static std::string contact_url_help();

    // Names are cleaned of surrounding and inner control white space first.
    void set_first_name(const std::string& name);
    void set_surname(const std::string& name);
    void set_email(const std::string& email);
    void set_contact_url(const std::string& url);
    void set_contact(bool on);
    void set_groups(const std::vector<int>& groups);
    void add_group(int id);
    // The start of the date's day; any date that is not valid gives end of time.
    void set_reminder(const ZQDate& date);

    std::string full_name() const;
    bool in_group(int id) const;
    bool reminder_due() const;
    bool contacted_today() const;
    // The person's own template, else the zuvor-wide one, with the
    // placeholders filled in percent-encoded; empty when the result is not a
    // link of a scheme a contact may open.
    std::string build_contact_url(const std::string& zuvorTemplate, const std::string& details) const;

    void record_contact();
    void update_reminder();
    void remind_today();

private:
    void copy_members(const ZQDPerson& other);
    // Moves the reminder to today's start, stamping only on a change.
    void set_reminder_today();

    std::string m_firstName;
    std::string m_surname;
    std::string m_email;
    std::string m_contactURL;
    std::vector<int> m_group;
    bool m_contact;
    ZQDateRepeat m_encouragement;
    ZQDate m_reminder;
    ZQDate m_lastContact;
};

// The schemes a contact link may open.
bool zq_contact_scheme_allowed(const std::string& url);
// Every byte outside the unreserved set as %XX.
std::string zq_percent_encode(const std::string& text);

} // namespace ZQTarvel
