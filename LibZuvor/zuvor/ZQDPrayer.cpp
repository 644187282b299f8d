/*
 * Keeps a prayer's links to its type, person and group together with its schedule, review and
 * prayer dates and counters, and copies, stores and dumps them. The links are plain ids with -1
 * for none, and END_OF_TIME marks a date that is not set. Constructors start from reset, and both
 * ways of copying then go through copy_members. One serialise method handles both file layouts,
 * choosing the keys by version.
 */
#include "zuvor/ZQDPrayer.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlObject.h"
#include "object/ZQSrlValue.h"
#include "object/ZQSrlValueVector.h"

namespace ZQTarvel {

namespace {
// Static initialisation runs this constructor, which makes both class names known for creating a
// ZQDPrayer.
struct RegisterPrayer {
    RegisterPrayer()
    {
        zq_register_class("Prayer", &ZQDPrayer::create);
        zq_register_class("ZQDPrayer", &ZQDPrayer::create);
    }
} g_registerPrayer;
} // namespace

ZQDPrayer::ZQDPrayer()
    : m_type(-1), m_person(-1), m_manualReview(false), m_manualSelected(0), m_prayerCount(0), m_contact(false),
      m_prayerGroup(-1)
{
    reset(false);
}

ZQDPrayer::ZQDPrayer(const ZQDPrayer& other)
    : ZQDEntry(other), m_type(-1), m_person(-1), m_manualReview(false), m_manualSelected(0), m_prayerCount(0),
      m_contact(false), m_prayerGroup(-1)
{
    // False keeps the ZQDEntry part that was just copied. The reset is also what registers the
    // class names for the copy.
    reset(false);
    copy_members(other);
}

ZQDPrayer& ZQDPrayer::operator=(const ZQDPrayer& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDPrayer::~ZQDPrayer() {}

// Covers only the fields of this class, so callers copy the ZQDEntry part first. A field added to
// the class belongs here, in reset, in serialise and in dump.
void ZQDPrayer::copy_members(const ZQDPrayer& other)
{
    m_type = other.m_type;
    m_person = other.m_person;
    m_schedule = other.m_schedule;
    m_email = other.m_email;
    m_lastDetails = other.m_lastDetails;
    m_lastReview = other.m_lastReview;
    m_lastPrayer = other.m_lastPrayer;
    m_manualReview = other.m_manualReview;
    m_manualSelected = other.m_manualSelected;
    m_prayerCount = other.m_prayerCount;
    m_focus = other.m_focus;
    m_contact = other.m_contact;
    m_prayerGroup = other.m_prayerGroup;
}

void ZQDPrayer::reset(bool base)
{
    // The constructors pass false because their base part is already set up; true also returns the
    // inherited fields to their initial state.
    if (base)
        ZQDEntry::reset(true);
    m_type = -1;
    m_person = -1;
    m_schedule.reset(true);
    m_email.clear();
    m_lastDetails = ZQDate::END_OF_TIME;
    m_lastReview = ZQDate::END_OF_TIME;
    m_lastPrayer = ZQDate::END_OF_TIME;
    m_manualReview = false;
    m_manualSelected = 0;
    m_prayerCount = 0;
    m_focus = ZQDate::END_OF_TIME;
    m_contact = false;
    m_prayerGroup = -1;
    register_class();
}

void ZQDPrayer::register_class()
{
    ZQObject::register_class("Prayer", &ZQDPrayer::create);
    ZQObject::register_class("ZQDPrayer", &ZQDPrayer::create);
}

int ZQDPrayer::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDPrayer>(out, source, "ZQDPrayer");
}

int ZQDPrayer::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    // The list holds pointers so that the members themselves are changed. As -1 marks an empty
    // link, an oldId of -1 would match every unset field. With links 4, 7 and -1, replacing 7 by 9
    // gives 4, 9 and -1.
    for (int* id : {&m_type, &m_person, &m_prayerGroup})
        if (*id == oldId)
            *id = newId;
    for (int& id : m_email)
        if (id == oldId)
            id = newId;
    // The ids replaced in this class are not stamped with mark_modified, in contrast to
    // ZQDPerson::replace_id.
    return ZQErrC_ok;
}

// Short keys from version 10; older files are read with the long ones. The
// embedded updates of older files are kept as read until the prayer module
// converts them.
int ZQDPrayer::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The file version arrives in flags and also goes on to the schedule and the base part, so all
    // of them use the same layout.
    const int version = flags;
    const bool v10 = version >= 10;
    const ZQDate& eot = ZQDate::END_OF_TIME;
    if (!v10) {
        // In the older layout the title and the text have keys of their own at this level, and
        // they go straight into the inherited fields.
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "summary", m_summary, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "details", m_text, true));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "t" : "type", ZQSrlValue<int>(m_type, -1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "p" : "person", ZQSrlValue<int>(m_person, -1)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "s" : "schedule",
                           ZQSrlObject<ZQDPrayerSchedule>(m_schedule, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "e" : "email", ZQSrlValueVector<int>(m_email)));
    if (!v10 && in) {
        // The older creation date is read into a local that is then dropped. The null output
        // stream keeps this step to reading, so the key is not written back.
        ZQDate created;
        ZQ_CHECK(zq_srl_value(*this, in, nullptr, prefix, "created", ZQSrlValue<ZQDate>(created)));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ld" : "lastDetails", ZQSrlValue<ZQDate>(m_lastDetails, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "lr" : "lastReview", ZQSrlValue<ZQDate>(m_lastReview, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "lp" : "lastPrayer", ZQSrlValue<ZQDate>(m_lastPrayer, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "mr" : "manualReview",
                          ZQSrlValue<bool>(m_manualReview, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ms" : "manualSelected",
                          ZQSrlValue<int>(m_manualSelected, 0)));
    // The older layout has no prayer count, so reading it leaves the member as it was, which is 0
    // in a new object.
    if (v10)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "pc", ZQSrlValue<int>(m_prayerCount, 0)));
    // This key and the next are the same in both layouts, so they need no choice by version.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "fc", ZQSrlValue<ZQDate>(m_focus, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "cn", ZQSrlValue<bool>(m_contact, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "g" : "prayerGroup", ZQSrlValue<int>(m_prayerGroup, -1)));
    // Both layouts store the base part through ZQDEntry and differ only in its key, whereas older
    // groups and persons store just their ZQDBObject part.
    ZQ_CHECK(ZQDEntry::serialise(in, out, v10 ? "D" : "ZQDBObject", flags));
    // The tag is changed only after reading an older file; writing the older layout leaves the
    // object's tag alone.
    if (!v10 && in)
        rename_container_tag("P", "y");
    return ZQErrC_ok;
}

std::ostream& ZQDPrayer::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Prayer", stream, indent);
    d.add_value("m_type", m_type);
    d.add_value("m_person", m_person);
    m_schedule.dump(d.section("m_schedule"), indent + 1);
    // The index is passed along so that each id in the dump can be told apart; an empty list adds
    // no line.
    for (size_t i = 0; i < m_email.size(); ++i)
        d.add_value("m_email", m_email[i], static_cast<int>(i));
    d.add("m_lastDetails", m_lastDetails.utc_text());
    d.add("m_lastReview", m_lastReview.utc_text());
    d.add("m_lastPrayer", m_lastPrayer.utc_text());
    d.add_value("m_manualReview", m_manualReview);
    d.add_value("m_manualSelected", m_manualSelected);
    d.add_value("m_prayerCount", m_prayerCount);
    d.add("m_focus", m_focus.utc_text());
    d.add_value("m_contact", m_contact);
    d.add_value("m_prayerGroup", m_prayerGroup);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
