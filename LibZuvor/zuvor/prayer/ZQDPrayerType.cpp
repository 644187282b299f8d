/*
 * Keeps the settings shared by the prayers of one type: the default schedule, the daily counts,
 * the top score, the reminder time and an ordered list of shortcut ids. Construction goes through
 * reset and copying through copy_members, while serialise_members reads and writes the same fields
 * under keys chosen by the file version. Changes stamp the record, and the shortcut list is
 * stamped only when its content changes. mark_reviewed and review_due work as a pair on the last
 * review date, which decides whether a review is still open today.
 */
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibDatabase/db/ZQDBSetField.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
// These defaults serve the constructors, reset and the serialiser alike. Changing one also changes
// the default used when reading existing files.
const int DefaultPrayerCount = 5;
const double DefaultMaxScore = 20.0;
// Stands for no reminder: a day has 86400 seconds, so 100000 cannot coincide with a real time of
// day.
const int NoReminderSeconds = 100000;

// Registers both names at program load, before the first prayer type has to be read from a file.
struct RegisterPrayerType {
    RegisterPrayerType()
    {
        zq_register_class("PrayerType", &ZQDPrayerType::create);
        zq_register_class("ZQDPrayerType", &ZQDPrayerType::create);
    }
} g_registerPrayerType;
} // namespace

// The last review date is missing from the list because reset sets it, together with the name,
// schedule and shortcuts.
ZQDPrayerType::ZQDPrayerType()
    : m_reviewCount(0), m_prayerCount(DefaultPrayerCount), m_maxScore(DefaultMaxScore), m_prayPerDay(1),
      m_focus(false), m_reminder(NoReminderSeconds)
{
    reset(false);
}

ZQDPrayerType::ZQDPrayerType(const ZQDPrayerType& other)
    : ZQDBObject(other), m_reviewCount(0), m_prayerCount(DefaultPrayerCount), m_maxScore(DefaultMaxScore),
      m_prayPerDay(1), m_focus(false), m_reminder(NoReminderSeconds)
{
    // Only the members are reset, since the base already holds the copied data; copy_members then
    // overwrites the defaults.
    reset(false);
    copy_members(other);
}

ZQDPrayerType& ZQDPrayerType::operator=(const ZQDPrayerType& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDPrayerType::~ZQDPrayerType() {}

// Shared by the copy constructor and the assignment, so a field forgotten here is lost in both.
// The shortcut ids are copied, not the shortcuts they refer to.
void ZQDPrayerType::copy_members(const ZQDPrayerType& other)
{
    m_name = other.m_name;
    m_schedule = other.m_schedule;
    m_reviewCount = other.m_reviewCount;
    m_lastReview = other.m_lastReview;
    m_prayerCount = other.m_prayerCount;
    m_maxScore = other.m_maxScore;
    m_prayPerDay = other.m_prayPerDay;
    m_focus = other.m_focus;
    m_shortcut = other.m_shortcut;
    m_reminder = other.m_reminder;
}

void ZQDPrayerType::reset(bool alsoBase)
{
    if (alsoBase)
        ZQDBObject::reset();
    m_name.clear();
    (void)m_schedule.reset(true); // A cleared rule has no exclusions to prune, so it cannot fail.
    m_reviewCount = 0;
    // No review has taken place yet; mark_reviewed replaces this with the current time.
    m_lastReview = ZQDate::END_OF_TIME;
    m_prayerCount = DefaultPrayerCount;
    m_maxScore = DefaultMaxScore;
    m_prayPerDay = 1;
    m_focus = false;
    m_shortcut.clear();
    m_reminder = ZQDuration(NoReminderSeconds);
    register_class();
}

void ZQDPrayerType::register_class()
{
    ZQObject::register_class("PrayerType", &ZQDPrayerType::create);
    ZQObject::register_class("ZQDPrayerType", &ZQDPrayerType::create);
}

int ZQDPrayerType::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDPrayerType>(out, source, "ZQDPrayerType");
}

int ZQDPrayerType::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    // The search comes first so that a type without this id is not stamped. The replacement
    // happens in place, so the shortcut keeps its position: replacing 7 by 12 turns 4, 7, 9 into
    // 4, 12, 9.
    if (std::find(m_shortcut.begin(), m_shortcut.end(), oldId) != m_shortcut.end()) {
        std::replace(m_shortcut.begin(), m_shortcut.end(), oldId, newId);
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

// Short keys from version 10; older files are read with the long ones, which
// have no selection count and no focus.
int ZQDPrayerType::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version)
{
    const bool v10 = version >= 10;
    const ZQDate& eot = ZQDate::END_OF_TIME;
    // The name and schedule have no default in their calls below, so they are cleared here to keep
    // values of an earlier record from surviving.
    if (in) {
        m_name.clear();
        ZQ_CHECK(m_schedule.reset(true)); // a record without one gives the default
    }
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, v10 ? "n" : "Name", m_name, false));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "s" : "schedule",
                           ZQSrlObject<ZQDPrayerSchedule>(m_schedule, version)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "rc" : "reviewCount", ZQSrlValue<int>(m_reviewCount, 0)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "lr" : "lastReview", ZQSrlValue<ZQDate>(m_lastReview, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "pc" : "prayerCount",
                          ZQSrlValue<int>(m_prayerCount, DefaultPrayerCount)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ms" : "maxScore",
                          ZQSrlValue<double>(m_maxScore, DefaultMaxScore)));
    if (v10) {
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "pp", ZQSrlValue<int>(m_prayPerDay, 1)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "fc", ZQSrlValue<bool>(m_focus, false)));
    } else if (in) {
        // Older records say nothing about these two fields, so they get the same values as in
        // reset instead of keeping what the object held.
        m_prayPerDay = 1;
        m_focus = false;
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "sc" : "shortcut", ZQSrlValueVector<int>(m_shortcut)));
    // The default has to be the same no-reminder value as in reset, or a record without a reminder
    // would read as having one.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "rm" : "reminder",
                          ZQSrlValue<ZQDuration>(m_reminder, ZQDuration(NoReminderSeconds))));
    return ZQErrC_ok;
}

// The version arrives in flags. The members come first and the base part second, in both
// directions, so reading and writing stay in step.
int ZQDPrayerType::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    const bool v10 = version >= 10;
    ZQ_CHECK(serialise_members(in, out, prefix, version));
    ZQ_CHECK(ZQDBObject::serialise(in, out, v10 ? "D" : "ZQDBObject", flags));
    // Applies to reading only: a type from an older file has its container tag "T" changed to "z"
    // after the base part is in.
    if (!v10 && in)
        rename_container_tag("T", "z");
    return ZQErrC_ok;
}

// Setters.

void ZQDPrayerType::set_name(const std::string& name) { zq_set_field(*this, m_name, name, ZQ_HERE); }
// No range is checked here, and a count of 0 has a meaning of its own: it turns reviews off in
// review_due.
void ZQDPrayerType::set_review_count(int count) { zq_set_field<std::int32_t>(*this, m_reviewCount, count, ZQ_HERE); }
void ZQDPrayerType::set_prayer_count(int count) { zq_set_field<std::int32_t>(*this, m_prayerCount, count, ZQ_HERE); }
void ZQDPrayerType::set_max_score(double score) { zq_set_field(*this, m_maxScore, score, ZQ_HERE); }
void ZQDPrayerType::set_pray_per_day(int count) { zq_set_field<std::int32_t>(*this, m_prayPerDay, count, ZQ_HERE); }
void ZQDPrayerType::set_focus(bool on) { zq_set_field(*this, m_focus, on, ZQ_HERE); }
void ZQDPrayerType::set_reminder(const ZQDuration& timeOfDay) { zq_set_field(*this, m_reminder, timeOfDay, ZQ_HERE); }

// The stamp is set before the edit and whether or not one follows. Finish the edit before saving,
// because later changes through the reference set no new stamp.
ZQDPrayerSchedule& ZQDPrayerType::schedule_for_edit()
{
    mark_modified(ZQ_HERE, true);
    return m_schedule;
}

// An id already in the list is ignored without a stamp, so adding twice is harmless. New ids go to
// the end, which keeps the existing order.
void ZQDPrayerType::add_shortcut(int id)
{
    if (std::find(m_shortcut.begin(), m_shortcut.end(), id) != m_shortcut.end())
        return;
    m_shortcut.push_back(id);
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayerType::remove_shortcut(int id)
{
    // std::remove moves the kept ids forward in their order and returns the new end; the erase
    // below cuts off the rest. If that end has not moved, the id was not in the list and nothing
    // is stamped. Removing 7 from 4, 7, 9 leaves 4, 9.
    const auto kept = std::remove(m_shortcut.begin(), m_shortcut.end(), id);
    if (kept == m_shortcut.end())
        return;
    m_shortcut.erase(kept, m_shortcut.end());
    mark_modified(ZQ_HERE, true);
}

// Stores the full current time, which makes review_due return false for the rest of the day.
void ZQDPrayerType::mark_reviewed()
{
    zq_set_field(*this, m_lastReview, date_now(), ZQ_HERE);
}

bool ZQDPrayerType::review_due() const
{
    if (m_reviewCount == 0)
        return false;
    // Compares with the start of today rather than 24 hours back: a review at 23:50 is due again
    // at 00:10, while one at exactly 00:00 counts for today. A last review that is no valid date
    // counts as none, so the review is due.
    return !(m_lastReview.is_valid() && m_lastReview >= date_start_of_day(date_now()));
}

std::ostream& ZQDPrayerType::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerType", stream, indent);
    d.add("m_name", m_name);
    m_schedule.dump(d.section("m_schedule"), indent + 1);
    d.add_value("m_reviewCount", m_reviewCount);
    d.add_value("m_lastReview", m_lastReview);
    d.add_value("m_prayerCount", m_prayerCount);
    d.add_value("m_maxScore", m_maxScore);
    d.add_value("m_prayPerDay", m_prayPerDay);
    d.add_value("m_focus", m_focus);
    // The position is printed with each id because the order of the list is part of the setting.
    for (size_t i = 0; i < m_shortcut.size(); ++i)
        d.add_value("m_shortcut", m_shortcut[i], static_cast<int>(i));
    m_reminder.dump(d.section("m_reminder"), indent + 1);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
