/*
 * Holds a zuvor's settings, which come from two places: the stored file, through serialise, and
 * the per-user ZQParam store, through load_user_parameters. Some display and planning values are
 * in both, and the user's replace the file's at each refresh of the zuvor. The two recalculation
 * limits live in the store alone and are written back when the file is saved. An object given
 * fixed user values neither reads nor writes the store for them. Setters for values kept in the
 * file mark it modified, but only on a real change, while loading and copying mark nothing.
 */
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateExpEval.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/param/ZQParam.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <cstdlib>
#include <sstream>

namespace ZQTarvel {

namespace {

// Keys of the per-user store, separate from the short names serialise uses in the file. Renaming
// one loses touch with the value users have stored under it.
const char kReminderTime[] = "ReminderTime";
const char kPlanDays[] = "PlanDays";
const char kEditPasteAs[] = "EditPasteAs";
const char kDisplayAllSlots[] = "DisplayAllSlots";
const char kDisplayPlanTime[] = "DisplayPlanTime";
const char kFutureWarnings[] = "FutureWarnings";
const char kRecalcActivity[] = "RecalcActivity";
const char kRecalcIdle[] = "RecalcIdle";

// Used for a new object and whenever the store holds no text for the limit.
const int kDefaultRecalcActivity = 300;
const int kDefaultRecalcIdle = 1800;

std::string user_value(const char* key)
{
    return ZQParam::instance()->get_system(key, std::string());
}

// A per-user number: its leading digits, 0 when there are none.
int number_of(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Only an empty text takes the fallback: a stored "0", or a text without leading digits, gives 0.
int number_or(const std::string& text, int whenEmpty)
{
    return text.empty() ? whenEmpty : number_of(text);
}

// Written back only when the store holds something else: each write rewrites
// the configuration file.
// Writes value back unless another value was stored since it was read: one
// set meanwhile (the preferences dialog, before the window reloads) is newer
// than the one held here. An empty one is filled.
void store_number(const char* key, int value, std::optional<std::string>& read)
{
    const std::string text = std::to_string(value);
    ZQParam* store = ZQParam::instance();
    // Say "300" was read and the value is now 600. If the store still says "300" it becomes "600";
    // if it says "900" by now, that one stays.
    const std::string current = store->get_system(key, std::string());
    // Returning here keeps the old read text, so later saves hold back as well until the limits
    // are read again. A value never read has nothing to compare with and is written.
    if (read && !current.empty() && current != *read)
        return;
    if (current != text)
        (void)store->set_system(key, text); // The store shows its own failures; the setting is a convenience.
    // The text now in the store counts as the one read, so the next change made here can be
    // written in turn.
    read = text;
}

const char* bool_text(bool on)
{
    return on ? "true" : "false";
}

// A file that stores no features gets those of the program's variant.
std::uint32_t default_features()
{
    std::uint32_t features = ZuvorSettings::FeatureTasks | ZuvorSettings::FeatureJournal;
    if (Zuvor::application_variant() == 1)
        features |= ZuvorSettings::FeatureMultiplePeople;
    return features;
}

} // namespace

// The flag is set here because set_defaults leaves it alone: defaults can be restored without
// giving up fixed values.
ZuvorSettings::ZuvorSettings() : m_fixedUserValues(false)
{
    set_defaults();
}

// A copy does not inherit fixed user values. It reads the store until use_fixed_user_values is
// called on it too.
ZuvorSettings::ZuvorSettings(const ZuvorSettings& other) : ZQDBObjectChild<Zuvor>(other), m_fixedUserValues(false)
{
    set_defaults();
    copy_settings(other);
}

// The target keeps its own choice between fixed values and the store, and is not marked modified.
ZuvorSettings& ZuvorSettings::operator=(const ZuvorSettings& other)
{
    if (&other != this)
        copy_settings(other);
    return *this;
}

ZuvorSettings::~ZuvorSettings() {}

void ZuvorSettings::copy_settings(const ZuvorSettings& other)
{
    m_lookahead = other.m_lookahead;
    m_workHours = other.m_workHours;
    m_sortOrder = other.m_sortOrder;
    m_daySortOrder = other.m_daySortOrder;
    m_summarySortOrder = other.m_summarySortOrder;
    m_reminderTime = other.m_reminderTime;
    m_planDate = other.m_planDate;
    m_planDays = other.m_planDays;
    m_editPasteAs = other.m_editPasteAs;
    m_displaySlots = other.m_displaySlots;
    m_displayPlans = other.m_displayPlans;
    m_futureWarnings = other.m_futureWarnings;
    m_recalcActivity = other.m_recalcActivity;
    m_recalcIdle = other.m_recalcIdle;
    // The read texts go along with the limits, so that the copy judges a newer store value by the
    // same reading.
    m_recalcActivityRead = other.m_recalcActivityRead;
    m_recalcIdleRead = other.m_recalcIdleRead;
    m_isSetUp = other.m_isSetUp;
    m_features = other.m_features;
}

void ZuvorSettings::set_defaults()
{
    m_lookahead.clear();
    m_workHours = 24.0;
    m_sortOrder = 0;
    m_daySortOrder = 2;
    m_summarySortOrder = 0;
    m_reminderTime = 15;
    // Midnight at the start of the current week; plan_slot counts its days from there.
    m_planDate = date_start_of_day(date_start_of_week(date_now()));
    m_planDays = 7;
    m_editPasteAs = true;
    m_displaySlots = false;
    m_displayPlans = false;
    m_futureWarnings = false;
    m_recalcActivity = kDefaultRecalcActivity;
    m_recalcIdle = kDefaultRecalcIdle;
    m_isSetUp = false;
    // Zero means that no features were chosen yet. Reading a file or set_default_features then
    // fills in those of the variant.
    m_features = 0;
}

// Reads when in is given and writes when out is, with the same calls in the same order, so a new
// value needs one line for both directions. It needs the owning zuvor, through which the values
// pass, and stops at the first failure.
int ZuvorSettings::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    if (!m_object)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_object( ) != nullptr");
    ZQDBObject& o = *m_object;
    ZQ_CHECK(zq_srl_string(o, in, out, prefix, "LA", m_lookahead, false));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "WH", ZQSrlValue<double>(m_workHours)));
    // The locale is shared by the whole program, so a loaded file's hours must reach it just as
    // set_work_hours passes them on.
    if (in)
        ZQLocale::instance()->set_hours_per_day(m_workHours);
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "S", ZQSrlValue<int>(m_sortOrder)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "DS", ZQSrlValue<int>(m_daySortOrder)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "SS", ZQSrlValue<int>(m_summarySortOrder)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "PD", ZQSrlValue<ZQDate>(m_planDate)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "PY", ZQSrlValue<int>(m_planDays)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "EP", ZQSrlValue<bool>(m_editPasteAs)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "CS", ZQSrlValue<bool>(m_displaySlots)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "DP", ZQSrlValue<bool>(m_displayPlans)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "FW", ZQSrlValue<bool>(m_futureWarnings)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "SU", ZQSrlValue<bool>(m_isSetUp)));
    ZQ_CHECK(zq_srl_value(o, in, out, prefix, "FT", ZQSrlValue<std::uint32_t>(m_features)));
    if (in) {
        read_recalc_limits();
        // Assigned directly rather than through set_feature, so that merely opening a file does
        // not mark it modified.
        if (m_features == 0)
            m_features = default_features();
        // The loaded date takes the locale's default zone.
        m_planDate.set_zone(ZQLocale::instance()->default_zone());
    } else if (out) {
        write_recalc_limits();
    }
    return ZQErrC_ok;
}

// Keeps the raw texts beside the numbers: store_number needs them later to tell whether someone
// else has changed the store. Fixed values leave those texts untouched.
void ZuvorSettings::read_recalc_limits()
{
    if (m_fixedUserValues) {
        m_recalcActivity = m_userValues.recalcActivity;
        m_recalcIdle = m_userValues.recalcIdle;
        return;
    }
    m_recalcActivityRead = user_value(kRecalcActivity);
    m_recalcIdleRead = user_value(kRecalcIdle);
    m_recalcActivity = number_or(*m_recalcActivityRead, kDefaultRecalcActivity);
    m_recalcIdle = number_or(*m_recalcIdleRead, kDefaultRecalcIdle);
}

void ZuvorSettings::write_recalc_limits()
{
    // An object with fixed values must not push them over what the user has stored.
    if (m_fixedUserValues)
        return;
    store_number(kRecalcActivity, m_recalcActivity, m_recalcActivityRead);
    store_number(kRecalcIdle, m_recalcIdle, m_recalcIdleRead);
}

// Runs on every refresh of the zuvor, so a changed preference takes effect without reopening the
// file. An empty text reads as 0 or off here; only the two limits have a default of their own.
int ZuvorSettings::load_user_parameters()
{
    if (m_fixedUserValues) {
        apply_user_values(m_userValues);
        return ZQErrC_ok;
    }
    m_reminderTime = number_of(user_value(kReminderTime));
    m_planDays = number_of(user_value(kPlanDays));
    m_editPasteAs = number_of(user_value(kEditPasteAs)) != 0;
    m_displaySlots = number_of(user_value(kDisplayAllSlots)) != 0;
    m_displayPlans = number_of(user_value(kDisplayPlanTime)) != 0;
    m_futureWarnings = number_of(user_value(kFutureWarnings)) != 0;
    read_recalc_limits();
    return ZQErrC_ok;
}

// A snapshot of the per-user values in use, in the form use_fixed_user_values takes, so one
// object's values can be handed to another.
ZuvorSettings::UserValues ZuvorSettings::user_values() const
{
    UserValues v;
    v.reminderTime = m_reminderTime;
    v.planDays = m_planDays;
    v.editPasteAs = m_editPasteAs;
    v.displaySlots = m_displaySlots;
    v.displayPlans = m_displayPlans;
    v.futureWarnings = m_futureWarnings;
    v.recalcActivity = m_recalcActivity;
    v.recalcIdle = m_recalcIdle;
    return v;
}

// From here on, refreshes and file loads apply these values again instead of asking the store. The
// flag is not cleared again by copying or by set_defaults.
void ZuvorSettings::use_fixed_user_values(const UserValues& values)
{
    m_fixedUserValues = true;
    m_userValues = values;
    apply_user_values(values);
}

void ZuvorSettings::apply_user_values(const UserValues& values)
{
    m_reminderTime = values.reminderTime;
    m_planDays = values.planDays;
    m_editPasteAs = values.editPasteAs;
    m_displaySlots = values.displaySlots;
    m_displayPlans = values.displayPlans;
    m_futureWarnings = values.futureWarnings;
    m_recalcActivity = values.recalcActivity;
    m_recalcIdle = values.recalcIdle;
}

// Without fromNow the slot reaches equally far both ways: "2 weeks" runs from two weeks ago to two
// weeks ahead. With it the slot begins at the present moment. An empty setting counts as one year.
void ZuvorSettings::get_lookahead_slot(ZQDateSlot& slot, bool fromNow) const
{
    const std::string period = m_lookahead.empty() ? std::string("1 year") : m_lookahead;
    // Taken once, so that both ends are measured from the same moment.
    const ZQDate now = date_now();
    const ZQDate start = fromNow ? now : date_exp_evaluate_text("now +-" + period, nullptr, now);
    const ZQDate end = date_exp_evaluate_text("now +" + period, nullptr, now);
    slot.set(start, end, true);
}

ZQDateSlot ZuvorSettings::plan_slot() const
{
    // Whole days added to a midnight land on the midnight after the last planned day. The
    // subtraction steps back before it, as date_end_of_day would otherwise add a further day.
    const ZQDate last = m_planDate + ZQDuration(m_planDays, 0, 0) - ZQDuration(7200);
    return ZQDateSlot(m_planDate, date_end_of_day(last), true);
}

// Setters.

void ZuvorSettings::set_lookahead(const std::string& period)
{
    // The text is stored unchecked and evaluated anew each time a slot is asked for.
    if (period == m_lookahead)
        return;
    m_lookahead = period;
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_work_hours(double hours)
{
    if (hours == m_workHours)
        return;
    m_workHours = hours;
    // Must go with the member: durations elsewhere are converted by the locale's hours per day,
    // not by this setting.
    ZQLocale::instance()->set_hours_per_day(hours);
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_sort_order(int order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_day_sort_order(int order)
{
    if (order == m_daySortOrder)
        return;
    m_daySortOrder = order;
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_summary_sort_order(int order)
{
    if (order == m_summarySortOrder)
        return;
    m_summarySortOrder = order;
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_plan_date(const ZQDate& date)
{
    if (date == m_planDate)
        return;
    // Cut to the start of its day, which plan_slot relies on for its day count.
    m_planDate = date_start_of_day(date);
    mark_modified(ZQ_HERE);
}

void ZuvorSettings::set_is_set_up(bool on)
{
    if (on == m_isSetUp)
        return;
    m_isSetUp = on;
    mark_modified(ZQ_HERE);
}

// The features are stored with the file, so a change must be saved like any other.
void ZuvorSettings::set_default_features()
{
    // Features already chosen stay as they are, even when the variant would give others.
    if (m_features == 0)
        set_feature(default_features(), true);
}

void ZuvorSettings::set_feature(std::uint32_t mask, bool on)
{
    // The mask may name several features at once: with 3 stored, mask 6 gives 7 when switched on
    // and 1 when switched off. Bits that already stand as asked cause no change and no save.
    const std::uint32_t features = on ? (m_features | mask) : (m_features & ~mask);
    if (features == m_features)
        return;
    m_features = features;
    mark_modified(ZQ_HERE);
}

// Shows the values in use. Whether they are fixed, and the texts last read from the store, are not
// printed.
std::ostream& ZuvorSettings::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorSettings", stream, indent);
    d.add("m_lookahead", m_lookahead);
    d.add_value("m_workHours", m_workHours);
    d.add_value("m_sortOrder", m_sortOrder);
    d.add_value("m_daySortOrder", m_daySortOrder);
    d.add_value("m_summarySortOrder", m_summarySortOrder);
    d.add_value("m_reminderTime", m_reminderTime);
    std::ostringstream planDate;
    planDate << m_planDate;
    d.add("m_planDate", planDate.str());
    d.add_value("m_planDays", m_planDays);
    d.add("m_editPasteAs", bool_text(m_editPasteAs));
    d.add("m_displaySlots", bool_text(m_displaySlots));
    d.add("m_displayPlans", bool_text(m_displayPlans));
    d.add("m_futureWarnings", bool_text(m_futureWarnings));
    d.add_value("m_recalcActivity", m_recalcActivity);
    d.add_value("m_recalcIdle", m_recalcIdle);
    d.add("m_isSetUp", bool_text(m_isSetUp));
    d.add_value("m_features", m_features);
    return stream;
}

} // namespace ZQTarvel
