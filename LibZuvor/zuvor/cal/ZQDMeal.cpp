/*
 * Implements a slot of the day: its time, its reminder and what it is for. The kind is a single
 * number, either one of the slot constants or the id of a target to be measured, which
 * slot_kind_name turns into text and replace_id keeps current. Construction goes through reset,
 * which gives every member its starting value before copying or reading fills it. Older stored
 * forms lack the kind, so serialise derives it from the eating flag once the keys are read.
 */
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibDatabase/db/ZQDBSetField.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

namespace ZQTarvel {

namespace {
// Makes both names known during static initialisation, so a stored meal can be created before any
// other meal exists.
struct RegisterMeal {
    RegisterMeal()
    {
        zq_register_class("Meal", &ZQDMeal::create);
        zq_register_class("ZQDMeal", &ZQDMeal::create);
    }
} g_registerMeal;

// More than a day: the reminders take only times of day, so no reminder.
const int NoReminder = 100000;
// A slot this far ahead of now or more lies in the future.
const int FutureMargin = 4 * 3600;
} // namespace

ZQDMeal::ZQDMeal()
{
    reset(false);
}

ZQDMeal::ZQDMeal(const ZQDMeal& other) : ZQDBObject(other)
{
    // Sets the starting values and registers the class. It must pass false, as a full reset would
    // also reset the base part just copied from other.
    reset(false);
    copy_members(other);
}

ZQDMeal& ZQDMeal::operator=(const ZQDMeal& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDMeal::~ZQDMeal() {}

// Covers only this class's own members; the callers copy the base part. A new member has to be
// added here as well as in reset, serialise and dump.
void ZQDMeal::copy_members(const ZQDMeal& other)
{
    m_name = other.m_name;
    m_time = other.m_time;
    m_reminder = other.m_reminder;
    m_meal = other.m_meal;
    m_measurement = other.m_measurement;
    m_check = other.m_check;
    m_timeNow = other.m_timeNow;
    m_category = other.m_category;
    m_lastUpdate = other.m_lastUpdate;
}

void ZQDMeal::reset(bool full)
{
    if (full)
        ZQDBObject::reset();
    m_name.clear();
    m_time = ZQDuration();
    m_reminder = ZQDuration(NoReminder);
    m_meal = true;
    // Has to be Unresolved before reading: serialise fills in the kind from m_meal only while this
    // value stands, so a kind left from earlier use would survive an old file.
    m_measurement = Unresolved;
    m_check = false;
    m_timeNow = false;
    m_category.clear();
    m_lastUpdate = ZQDate::END_OF_TIME;
    register_class();
}

void ZQDMeal::register_class()
{
    ZQObject::register_class("Meal", &ZQDMeal::create);
    ZQObject::register_class("ZQDMeal", &ZQDMeal::create);
}

int ZQDMeal::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDMeal>(out, source, "ZQDMeal");
}

int ZQDMeal::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    // A renumbered target stays measured here; a deleted one (new id -1) keeps
    // its id, so that the slot stays a measurement slot.
    if (m_measurement >= 0 && m_measurement == oldId && newId >= 0) {
        // With a kind of 7, replacing 7 by 12 stores 12 and stamps the meal, while replacing 7 by
        // -1 leaves 7 in place without a stamp from here.
        m_measurement = newId;
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

// Stored form.

int ZQDMeal::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags carry the format version, which selects the key set and is passed on unchanged to
    // the base class.
    const int version = flags;
    const ZQDuration zero;
    // This form has no keys for the kind, the time-now flag, the category or the last update, so
    // reading it leaves those members as they were. The reminder's key "r" is the same in both
    // forms.
    if (version < 1) {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Name", m_name, false));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Time", ZQSrlValue<ZQDuration>(m_time, zero)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "r", ZQSrlValue<ZQDuration>(m_reminder, zero)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Meal", ZQSrlValue<bool>(m_meal)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Check", ZQSrlValue<bool>(m_check)));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
    } else {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "n", m_name, false));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "t", ZQSrlValue<ZQDuration>(m_time, zero)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "r", ZQSrlValue<ZQDuration>(m_reminder, zero)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "m", ZQSrlValue<bool>(m_meal)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<int>(m_measurement)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "c", ZQSrlValue<bool>(m_check)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "w", ZQSrlValue<bool>(m_timeNow)));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "a", m_category, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "l",
                              ZQSrlValue<ZQDate>(m_lastUpdate, ZQDate::END_OF_TIME)));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "D", flags));
    }
    // Files before the kind value had only the eating flag.
    if (m_measurement == Unresolved)
        m_measurement = m_meal ? MealSlot : ExerciseSlot;
    // Applies to reading only: an object from version 9 has its container tag "M" renamed to "m",
    // while one from version 10 is left alone.
    if (in && version < 10)
        rename_container_tag("M", "m");
    return ZQErrC_ok;
}

// Setters.

void ZQDMeal::set_name(const std::string& name) { zq_set_field_unsuppressed(*this, m_name, name, ZQ_HERE); }
void ZQDMeal::set_time(const ZQDuration& time) { zq_set_field_unsuppressed(*this, m_time, time, ZQ_HERE); }
void ZQDMeal::set_reminder(const ZQDuration& time) { zq_set_field_unsuppressed(*this, m_reminder, time, ZQ_HERE); }
// Leaves m_meal untouched. Once a kind is set here, serialise no longer derives one from that
// flag.
void ZQDMeal::set_measurement_id(int kind) { zq_set_field_unsuppressed(*this, m_measurement, kind, ZQ_HERE); }
void ZQDMeal::set_check(bool on) { zq_set_field_unsuppressed(*this, m_check, on, ZQ_HERE); }
void ZQDMeal::set_time_now(bool on) { zq_set_field_unsuppressed(*this, m_timeNow, on, ZQ_HERE); }
void ZQDMeal::set_category(const std::string& category) { zq_set_field_unsuppressed(*this, m_category, category, ZQ_HERE); }
void ZQDMeal::set_last_update(const ZQDate& when) { zq_set_field_unsuppressed(*this, m_lastUpdate, when, ZQ_HERE); }

void ZQDMeal::advance_last_update(const ZQDate& when)
{
    // The date only moves forward: with 10:00 recorded, 9:00 or another 10:00 returns without a
    // stamp, and 11:00 is taken. An invalid recorded date gives nothing to compare with, so it
    // accepts whatever comes. set_last_update has no such check and can move the date back.
    if (m_lastUpdate.is_valid() && !(when > m_lastUpdate))
        return;
    m_lastUpdate = when;
    mark_modified(ZQ_HERE, true);
}

bool ZQDMeal::is_in_future(const ZQDate& day) const
{
    // Any time of day in the argument is dropped before the slot's time is added. If it is 12:00
    // now, today's 16:00 slot counts as future and the 15:59 one does not.
    return date_start_of_day(day) + m_time >= date_now() + ZQDuration(FutureMargin);
}

std::string ZQDMeal::slot_kind_name(ZQZuvor& zuvor, int kind)
{
    // The slot constants are tested before the sign and before the lookup, so they are never taken
    // for target ids.
    if (kind == MealSlot)
        return "Meal";
    if (kind == ExerciseSlot)
        return "Exercise";
    if (kind < 0)
        return std::string();
    const ZQDCalTarget* target = zuvor.cal_mgr().find_target(kind);
    // A slot keeps the id of a deleted target, so the lookup can come back empty; callers must
    // expect an empty name.
    return target ? target->name() : std::string();
}

int ZQDMeal::time_after(ZQDMeal* a, ZQDMeal* b)
{
    // A sorting test, not a three-way comparison: equal times answer 0 in both directions, so
    // neither slot goes after the other.
    return a->m_time > b->m_time ? 1 : 0;
}

std::ostream& ZQDMeal::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Meal", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_time", m_time);
    d.add_value("m_reminder", m_reminder);
    d.add_value("m_meal", m_meal);
    d.add_value("m_measurement", m_measurement);
    d.add_value("m_check", m_check);
    d.add_value("m_timeNow", m_timeNow);
    d.add("m_category", m_category);
    d.add_value("m_lastUpdate", m_lastUpdate);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
