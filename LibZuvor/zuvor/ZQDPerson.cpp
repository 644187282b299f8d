/*
 * Keeps a person's names, contact details, group ids and contact reminder, and stores them in a
 * short-key or an older long-key layout. The repeat rule m_encouragement drives the reminder:
 * recording a contact moves it to the rule's next occurrence, and update_reminder fills it in or
 * removes it as the rule demands. END_OF_TIME stands for no date in both date fields. The rule is
 * prepared for its owner with set_config, so this is repeated after each reset, copy or read.
 * Contact links are built from a template with encoded values and checked for their scheme last.
 */
#include "LibZuvor/zuvor/ZQDPerson.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cctype>

namespace ZQTarvel {

namespace {
// Both names lead to the same create function, so a block stored under either one becomes a
// ZQDPerson.
struct RegisterPerson {
    RegisterPerson()
    {
        zq_register_class("PrayerPerson", &ZQDPerson::create);
        zq_register_class("ZQDPerson", &ZQDPerson::create);
    }
} g_registerPerson;

std::string clean_name(const std::string& name)
{
    return text_clean_whitespace(name, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing);
}
} // namespace

ZQDPerson::ZQDPerson() : m_contact(true)
{
    // The argument false leaves the freshly constructed ZQDEntry part alone and sets only the
    // fields of this class.
    reset(false);
}

ZQDPerson::ZQDPerson(const ZQDPerson& other) : ZQDEntry(other), m_contact(true)
{
    // The base part has already been copied, and reset(true) would wipe it. The reset also
    // registers the class, which copy_members does not do.
    reset(false);
    copy_members(other);
}

ZQDPerson& ZQDPerson::operator=(const ZQDPerson& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDPerson::~ZQDPerson() {}

void ZQDPerson::copy_members(const ZQDPerson& other)
{
    m_firstName = other.m_firstName;
    m_surname = other.m_surname;
    m_email = other.m_email;
    m_contactURL = other.m_contactURL;
    m_group = other.m_group;
    m_contact = other.m_contact;
    m_encouragement = other.m_encouragement;
    // The copy was prepared for an owner of this same kind.
    (void)m_encouragement.set_config(this);
    m_reminder = other.m_reminder;
    m_lastContact = other.m_lastContact;
}

void ZQDPerson::reset(bool base)
{
    if (base)
        ZQDEntry::reset(true);
    m_firstName.clear();
    m_surname.clear();
    m_email.clear();
    m_contactURL.clear();
    m_group.clear();
    m_contact = true;
    m_encouragement.clear();
    m_reminder = ZQDate::END_OF_TIME;
    m_lastContact = ZQDate::END_OF_TIME;
    register_class();
    // A cleared rule always prepares.
    (void)m_encouragement.set_config(this);
}

void ZQDPerson::register_class()
{
    // The newer name comes last, in the same order as in ZQDJournal, where the last name
    // registered is the entry's own.
    ZQObject::register_class("PrayerPerson", &ZQDPerson::create);
    ZQObject::register_class("ZQDPerson", &ZQDPerson::create);
}

int ZQDPerson::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDPerson>(out, source, "ZQDPerson");
}

int ZQDPerson::capabilities() const
{
    return 2;
}

int ZQDPerson::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    // The search comes first so that a person who is not in the old group gets no modification
    // stamp from this step.
    if (std::find(m_group.begin(), m_group.end(), oldId) != m_group.end()) {
        std::replace(m_group.begin(), m_group.end(), oldId, newId);
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

int ZQDPerson::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags argument carries the file version, and the same calls read or write depending on
    // which stream is given. The older layout has no key for m_contact or m_lastContact, so
    // reading it leaves both as they were, which is true and END_OF_TIME in a new object.
    const int version = flags;
    const ZQDate& eot = ZQDate::END_OF_TIME;
    const ZQDateRepeat none;
    if (version >= 10) {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "n", m_firstName, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "s", m_surname, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "e", m_email, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "cu", m_contactURL, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "g", ZQSrlValueVector<int>(m_group)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "cn", ZQSrlValue<bool>(m_contact, true)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "en", ZQSrlValue<ZQDateRepeat>(m_encouragement, none)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "rm", ZQSrlValue<ZQDate>(m_reminder, eot)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "lc", ZQSrlValue<ZQDate>(m_lastContact, eot)));
        ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
    } else {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_firstName, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "surname", m_surname, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "email", m_email, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "cURL", m_contactURL, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "group", ZQSrlValueVector<int>(m_group)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "enc", ZQSrlValue<ZQDateRepeat>(m_encouragement, none)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "rem", ZQSrlValue<ZQDate>(m_reminder, eot)));
        // The older layout ends with the ZQDBObject part alone; from version 10 on the full
        // ZQDEntry part is stored under "D".
        ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
        if (in)
            rename_container_tag("R", "p");
    }
    // The rule has just been replaced by the stored one and must be prepared again for this owner.
    // Here the result is checked, since a stored rule, unlike a cleared one, may fail to prepare.
    if (in)
        ZQ_CHECK(m_encouragement.set_config(this));
    return ZQErrC_ok;
}

std::string ZQDPerson::contact_url_help()
{
    return "A URL that can be opened to contact a person, including these substitutes.\n"
           "$<FirstName> The person's first name.\n"
           "$<LastName>  The person's last name.\n"
           "$<FullName>  The person's full name.\n"
           "$<Email>     The person's email address.\n"
           "$<Details>   Additional details including an event name.\n";
}

// Setters.

void ZQDPerson::set_first_name(const std::string& name)
{
    // Cleaning before comparing means that a name differing only in the white space removed here
    // causes no change and no stamp.
    const std::string clean = clean_name(name);
    if (clean != m_firstName) {
        m_firstName = clean;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDPerson::set_surname(const std::string& name)
{
    const std::string clean = clean_name(name);
    if (clean != m_surname) {
        m_surname = clean;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDPerson::set_email(const std::string& email)
{
    if (email != m_email) {
        m_email = email;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDPerson::set_contact_url(const std::string& url)
{
    if (url != m_contactURL) {
        m_contactURL = url;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDPerson::set_contact(bool on)
{
    if (on != m_contact) {
        m_contact = on;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDPerson::set_groups(const std::vector<int>& groups)
{
    // Replaces the list without calling mark_modified; add_group and set_reminder do not stamp
    // either.
    if (groups != m_group)
        m_group = groups;
}

void ZQDPerson::add_group(int id)
{
    // Keeps an id from being listed twice when it is added again.
    if (!in_group(id))
        m_group.push_back(id);
}

void ZQDPerson::set_reminder(const ZQDate& date)
{
    m_reminder = date.is_valid() ? date_start_of_day(date) : ZQDate::END_OF_TIME;
}

// Queries.

std::string ZQDPerson::full_name() const
{
    // The space is added only between two names, so a person with just a surname gets no leading
    // blank. With both names empty the result is empty.
    if (m_firstName.empty())
        return m_surname;
    if (m_surname.empty())
        return m_firstName;
    return m_firstName + " " + m_surname;
}

bool ZQDPerson::in_group(int id) const
{
    return std::find(m_group.begin(), m_group.end(), id) != m_group.end();
}

bool ZQDPerson::reminder_due() const
{
    // The comparison is strict: a reminder set to the start of 5 March is not yet due at that
    // exact moment but is due right after it. Switching m_contact off silences the reminder
    // without removing it.
    return m_reminder.is_valid() && m_contact && date_now() > m_reminder;
}

bool ZQDPerson::contacted_today() const
{
    // Compares with the start of the current day, not with a span of 24 hours: a contact at 23:59
    // yesterday does not count at 00:01, while one at 00:00 today does.
    return m_lastContact.is_valid() && !(m_lastContact < date_start_of_day(date_now()));
}

// Contact link.

std::string zq_percent_encode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be negative for bytes above 127, which isalnum does not accept and
        // which would give a wrong index into the digit table.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            // The high four bits give the first digit and the low four the second: '@' is 0x40, so
            // 4 and 0 give "%40".
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

bool zq_contact_scheme_allowed(const std::string& url)
{
    // Only the text before the first colon counts, compared in lower case, so "MailTo:x" passes. A
    // text without a colon, or with a space before the scheme, is refused.
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "mailto" || scheme == "http" || scheme == "https" || scheme == "tel";
}

// The values go in percent-encoded, so a name or an address can add no
// recipients, parameters or placeholders and cannot change the scheme. A
// template of another scheme gives no link at all.
std::string ZQDPerson::build_contact_url(const std::string& zuvorTemplate, const std::string& details) const
{
    std::string url = m_contactURL.empty() ? zuvorTemplate : m_contactURL;
    url = text_replace_all(url, "$<FirstName>", zq_percent_encode(m_firstName));
    url = text_replace_all(url, "$<LastName>", zq_percent_encode(m_surname));
    url = text_replace_all(url, "$<FullName>", zq_percent_encode(full_name()));
    url = text_replace_all(url, "$<Email>", zq_percent_encode(m_email));
    url = text_replace_all(url, "$<Details>", zq_percent_encode(details));
    if (!zq_contact_scheme_allowed(url))
        return std::string();
    return url;
}

// Contact bookkeeping.

void ZQDPerson::record_contact()
{
    // One reading of the clock serves both the next reminder and the contact time, so the two
    // cannot disagree around midnight.
    const ZQDate now = date_now();
    if (m_encouragement.is_repeating())
        m_reminder = m_encouragement.next_occurrence(now, this);
    else
        m_reminder = ZQDate::END_OF_TIME;
    m_lastContact = now;
    mark_modified(ZQ_HERE, true);
}

void ZQDPerson::set_reminder_today()
{
    const ZQDate today = date_start_of_day(date_now());
    // A second call on the same day finds the reminder already in place and leaves the stamp
    // alone.
    if (today != m_reminder) {
        m_reminder = today;
        // Advancing the stamp by a tick keeps a daily pass from looking like a user change.
        mark_modified(ZQ_HERE, false);
    }
}

void ZQDPerson::update_reminder()
{
    // With a repeating rule a valid reminder is kept, even one in the past, so an overdue reminder
    // stays until a contact is recorded. Only a missing one is set to today, and only while
    // m_contact is on.
    if (m_encouragement.is_repeating()) {
        if (m_reminder.is_valid() || !m_contact)
            return;
        set_reminder_today();
        return;
    }
    // Without a repeating rule there is nothing to remind of. Leaving early when the reminder is
    // already gone avoids a new stamp on every call.
    if (m_reminder.is_end_of_time())
        return;
    m_reminder = ZQDate::END_OF_TIME;
    mark_modified(ZQ_HERE, true);
}

void ZQDPerson::remind_today()
{
    if (!m_contact)
        return;
    // Unlike update_reminder this needs no repeating rule and also replaces a reminder set for
    // another day.
    set_reminder_today();
}

std::ostream& ZQDPerson::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerPerson", stream, indent);
    d.add("m_firstName", m_firstName);
    d.add("m_surname", m_surname);
    d.add("m_email", m_email);
    d.add("m_contactURL", m_contactURL);
    for (size_t i = 0; i < m_group.size(); ++i)
        d.add_value("m_group", m_group[i], static_cast<int>(i));
    d.add_value("m_contact", m_contact);
    m_encouragement.dump(d.section("m_encouragement"), indent + 1);
    d.add("m_reminder", m_reminder.utc_text());
    d.add("m_lastContact", m_lastContact.utc_text());
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
