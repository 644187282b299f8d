/*
 * Stores a preset bundle of changes to a prayer and carries it through copying, editing and files;
 * applying the changes is left to the caller. Construction runs through reset, and copying through
 * copy_members, so a new field has to be added to both as well as to serialise_members and dump.
 * Edits go through setters that stamp the record, or through schedule_for_edit for the embedded
 * schedule. A record is read and written by the same code, members first and the database base
 * part after them, with the version number choosing the keys.
 */
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibDatabase/db/ZQDBSetField.h"

namespace ZQTarvel {

namespace {
// Makes both class names known to the object factory at program load, ahead of the registration
// that reset repeats for each constructed shortcut.
struct RegisterPrayerShortcut {
    RegisterPrayerShortcut()
    {
        zq_register_class("PrayerShortcut", &ZQDPrayerShortcut::create);
        zq_register_class("ZQDPrayerShortcut", &ZQDPrayerShortcut::create);
    }
} g_registerPrayerShortcut;

// Builds a lookup from enum value to display text. The enum value becomes the first part of the
// ZQId and the other two parts are fixed at -1, so a lookup needs an id built the same way.
ZQIdString id_table(std::initializer_list<std::pair<int, const char*>> rows)
{
    ZQIdString table;
    for (const auto& row : rows)
        table.add(ZQId(row.first, -1, -1), row.second);
    return table;
}
} // namespace

// The initialiser list and reset hold the same defaults, and reset runs last, so its values are
// the ones that count. Keep the two in step.
ZQDPrayerShortcut::ZQDPrayerShortcut()
    : m_newType(-1), m_modFunction(NoChange), m_manualPrayer(LeaveAutomatic), m_editDetails(false),
      m_addUpdate(false), m_goNext(false), m_prayerCount(0), m_focus(false), m_focusDays(1), m_contact(false),
      m_contactOnce(false)
{
    reset(false);
}

ZQDPrayerShortcut::ZQDPrayerShortcut(const ZQDPrayerShortcut& other)
    : ZQDBObject(other), m_newType(-1), m_modFunction(NoChange), m_manualPrayer(LeaveAutomatic),
      m_editDetails(false), m_addUpdate(false), m_goNext(false), m_prayerCount(0), m_focus(false), m_focusDays(1),
      m_contact(false), m_contactOnce(false)
{
    // Has to be false: the base was copied in the initialiser list, and reset(true) would wipe
    // that copy again.
    reset(false);
    copy_members(other);
}

ZQDPrayerShortcut& ZQDPrayerShortcut::operator=(const ZQDPrayerShortcut& other)
{
    // Self-assignment is skipped entirely, so the base part is not assigned to itself.
    if (&other != this) {
        ZQDBObject::assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDPrayerShortcut::~ZQDPrayerShortcut() {}

void ZQDPrayerShortcut::copy_members(const ZQDPrayerShortcut& other)
{
    m_name = other.m_name;
    m_newType = other.m_newType;
    m_modFunction = other.m_modFunction;
    // Uses the schedule's own assignment, which binds the repeat rule to this shortcut's schedule
    // and leaves its next occurrence as it was.
    m_schedule = other.m_schedule;
    m_manualPrayer = other.m_manualPrayer;
    m_editDetails = other.m_editDetails;
    m_addUpdate = other.m_addUpdate;
    m_goNext = other.m_goNext;
    m_prayerCount = other.m_prayerCount;
    m_focus = other.m_focus;
    m_focusDays = other.m_focusDays;
    m_contact = other.m_contact;
    m_contactOnce = other.m_contactOnce;
    m_description = other.m_description;
}

// alsoBase also resets the database part, which the constructors must leave alone. The class is
// registered again at the end, on each reset.
void ZQDPrayerShortcut::reset(bool alsoBase)
{
    if (alsoBase)
        ZQDBObject::reset();
    m_name.clear();
    m_newType = -1;
    m_modFunction = NoChange;
    (void)m_schedule.reset(true); // A cleared rule has no exclusions to prune, so it cannot fail.
    m_manualPrayer = LeaveAutomatic;
    m_editDetails = false;
    m_addUpdate = false;
    m_goNext = false;
    m_prayerCount = 0;
    m_focus = false;
    m_focusDays = 1;
    m_contact = false;
    m_contactOnce = false;
    m_description.clear();
    register_class();
}

void ZQDPrayerShortcut::register_class()
{
    ZQObject::register_class("PrayerShortcut", &ZQDPrayerShortcut::create);
    ZQObject::register_class("ZQDPrayerShortcut", &ZQDPrayerShortcut::create);
}

int ZQDPrayerShortcut::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDPrayerShortcut>(out, source, "ZQDPrayerShortcut");
}

int ZQDPrayerShortcut::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    // The new type is the one reference to another record kept in these members. The shortcut is
    // stamped only if that reference really changed, so replacing an unrelated id does not mark it
    // for saving.
    if (m_newType == oldId) {
        m_newType = newId;
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

const ZQIdString& ZQDPrayerShortcut::urgency_functions()
{
    // Built on the first call and shared by later callers through the reference. The keys are the
    // enum values 0, 10, 20 and 30, not row positions, so a stored function has to be looked up by
    // value.
    static const ZQIdString table = id_table({{NoChange, "No change"},
                                              {AddUrgency, "Add urgency"},
                                              {SubtractUrgency, "Subtract urgency"},
                                              {SetUrgency, "Set urgency"}});
    return table;
}

const ZQIdString& ZQDPrayerShortcut::manual_choices()
{
    // The values 0, 1 and 2 agree with ZQDPrayer::Choice, so the two enums have to change together
    // if a choice is added or renumbered.
    static const ZQIdString table =
        id_table({{LeaveAutomatic, "Leave Automatic"}, {PrayToday, "Pray Today"}, {DontPrayToday, "Don't Pray Today"}});
    return table;
}

// Short keys from version 10; older files are read with the long ones, which
// have no prayer count.
int ZQDPrayerShortcut::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix,
                                         int version)
{
    const bool v10 = version >= 10;
    // The numbers and flags below carry their default in the call itself. The two strings and the
    // schedule do not, so they are emptied first; otherwise a reused object could keep text from
    // the record it held before.
    if (in) {
        m_name.clear();
        m_description.clear();
        ZQ_CHECK(m_schedule.reset(true)); // a record without one gives the default
    }
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, v10 ? "n" : "name", m_name, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "t" : "newType", ZQSrlValue<int>(m_newType, -1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "f" : "function",
                          ZQSrlValue<int>(m_modFunction, NoChange)));
    // The version travels down with the schedule, which picks its own short or long keys by the
    // same limit of 10.
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "s" : "schedule",
                           ZQSrlObject<ZQDPrayerSchedule>(m_schedule, version)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "mp" : "manualPrayer",
                          ZQSrlValue<int>(m_manualPrayer, LeaveAutomatic)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ed" : "editDetails", ZQSrlValue<bool>(m_editDetails, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "au" : "addUpdate", ZQSrlValue<bool>(m_addUpdate, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "gn" : "goNext", ZQSrlValue<bool>(m_goNext, false)));
    // Writing in an older version leaves the count out. Reading one sets it to 0, so that no
    // earlier value survives in a reused object.
    if (v10)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "pc", ZQSrlValue<int>(m_prayerCount, 0)));
    else if (in)
        m_prayerCount = 0;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "fo" : "focus", ZQSrlValue<bool>(m_focus, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "fd" : "focusDays", ZQSrlValue<int>(m_focusDays, 1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "c" : "contact", ZQSrlValue<bool>(m_contact, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "co" : "contactOnce", ZQSrlValue<bool>(m_contactOnce, false)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, v10 ? "d" : "description", m_description, false));
    return ZQErrC_ok;
}

// The flags argument is the file version and is passed on unchanged to the base. The member part
// stands alone in serialise_members so that it can also be read without the base part.
int ZQDPrayerShortcut::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    const bool v10 = version >= 10;
    ZQ_CHECK(serialise_members(in, out, prefix, version));
    // In older files the base part of a shortcut is named "ZQObject", whereas that of a prayer
    // type is named "ZQDBObject". The two names cannot be swapped without losing access to old
    // records.
    ZQ_CHECK(ZQDBObject::serialise(in, out, v10 ? "D" : "ZQObject", flags));
    // Only a record read from an older file needs its container tag changed from "S" to "s", and
    // this waits until the base part has been read.
    if (!v10 && in)
        rename_container_tag("S", "s");
    return ZQErrC_ok;
}

// Setters.

void ZQDPrayerShortcut::set_name(const std::string& name) { zq_set_field(*this, m_name, name, ZQ_HERE); }
// The template argument names the field's type outright, so the call does not depend on int and
// std::int32_t being the same type. The other integer setters do the same.
void ZQDPrayerShortcut::set_new_type(int id) { zq_set_field<std::int32_t>(*this, m_newType, id, ZQ_HERE); }
void ZQDPrayerShortcut::set_mod_function(int function)
{
    zq_set_field<std::int32_t>(*this, m_modFunction, function, ZQ_HERE);
}
void ZQDPrayerShortcut::set_manual_prayer(int choice)
{
    zq_set_field<std::int32_t>(*this, m_manualPrayer, choice, ZQ_HERE);
}
void ZQDPrayerShortcut::set_edit_details(bool on) { zq_set_field(*this, m_editDetails, on, ZQ_HERE); }
void ZQDPrayerShortcut::set_add_update(bool on) { zq_set_field(*this, m_addUpdate, on, ZQ_HERE); }
void ZQDPrayerShortcut::set_go_next(bool on) { zq_set_field(*this, m_goNext, on, ZQ_HERE); }
void ZQDPrayerShortcut::set_prayer_count(int count)
{
    zq_set_field<std::int32_t>(*this, m_prayerCount, count, ZQ_HERE);
}
void ZQDPrayerShortcut::set_focus(bool on) { zq_set_field(*this, m_focus, on, ZQ_HERE); }
// The days are stored even while the focus flag is off; neither setter touches the other's field.
void ZQDPrayerShortcut::set_focus_days(int days) { zq_set_field<std::int32_t>(*this, m_focusDays, days, ZQ_HERE); }
void ZQDPrayerShortcut::set_contact(bool on) { zq_set_field(*this, m_contact, on, ZQ_HERE); }
void ZQDPrayerShortcut::set_contact_once(bool on) { zq_set_field(*this, m_contactOnce, on, ZQ_HERE); }
void ZQDPrayerShortcut::set_description(const std::string& text) { zq_set_field(*this, m_description, text, ZQ_HERE); }

// Stamps the shortcut even if the caller then changes nothing, so use schedule() for reading. An
// edit made later through a kept reference is not stamped again.
ZQDPrayerSchedule& ZQDPrayerShortcut::schedule_for_edit()
{
    mark_modified(ZQ_HERE, true);
    return m_schedule;
}

std::ostream& ZQDPrayerShortcut::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerShortcut", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_newType", m_newType);
    d.add_value("m_modFunction", m_modFunction);
    // Nested objects print one level deeper in a section of their own, here and for the base class
    // below.
    m_schedule.dump(d.section("m_schedule"), indent + 1);
    d.add_value("m_manualPrayer", m_manualPrayer);
    d.add_value("m_editDetails", m_editDetails);
    d.add_value("m_addUpdate", m_addUpdate);
    d.add_value("m_goNext", m_goNext);
    d.add_value("m_prayerCount", m_prayerCount);
    d.add_value("m_focus", m_focus);
    d.add_value("m_focusDays", m_focusDays);
    d.add_value("m_contact", m_contact);
    d.add_value("m_contactOnce", m_contactOnce);
    d.add("m_description", m_description);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
