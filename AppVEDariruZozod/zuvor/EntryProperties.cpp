/*
 * Keeps an entry's report flag, gives access to its person and time type, and derives its alert
 * state and notifications. The two pairs live in the entry: the setters write the entered half
 * (orig), while the inherit methods work out the effective half (calc) from it and the value
 * handed down, so a parent has to come before its children. update_alerts runs the other way,
 * since it takes in the children's alert states, and it reads the plan, the sessions and the
 * calculated priority as they stand when it is called.
 */
#include "AppVEDariruZozod/zuvor/EntryProperties.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZQTarvel {

namespace {

// A calculated priority from which an entry is at the top alert level, and the next.
const double TopAlertPriority = 400.0;
const double HighAlertPriority = 300.0;
// Running over by less than this is no warning yet.
const int OverSpendTolerance = 10;

// The settings that steer alerts: the owning zuvor's, or their defaults outside one.
void alert_settings(const Zuvor* zuvor, int& reminderMinutes, bool& futureWarnings)
{
    reminderMinutes = 15;
    futureWarnings = false;
    if (zuvor) {
        reminderMinutes = zuvor->get_settings().reminder_time();
        futureWarnings = zuvor->get_settings().future_warnings();
    }
}

// One alert as update_alerts finds it, its message in pieces: the message is
// made only when the entry does not hold the same notification already.
struct Alert {
    const char* prefix = "";
    // Points at a string held elsewhere, such as the entry's summary. That string has to stay
    // alive and unchanged until set_alerts has compared or built the message.
    const std::string* text = nullptr;
    std::string suffix;
    int scheme = 0;
    double priority = 0;
};

// An entry raises at most one of each group: overdue, urgent or delayed; the
// reminder; should start; the clash; over spent or may over spend.
struct Alerts {
    // One place for each of the five groups. add does not check the bound, so a new group needs a
    // larger array.
    Alert alert[5];
    int count = 0;
    void add(const char* prefix, const std::string& text, int scheme, double priority, std::string suffix = {})
    {
        Alert& a = alert[count++];
        a.prefix = prefix;
        a.text = &text;
        a.suffix = std::move(suffix);
        a.scheme = scheme;
        a.priority = priority;
    }
};

// Compares the held message with the three pieces in place, without joining them. The total length
// is checked first, so the pieces cover the whole message: "Urgent: " with the text "Call" and no
// suffix needs 12 characters, compared from 0, 8 and 12.
bool holds_alike(const ZQNotifyItem& held, const Alert& a, const ZQId& id)
{
    if (held.scheme() != a.scheme || held.priority() != a.priority || held.object_id() != id ||
        !(held.schedule() == ZQDate::END_OF_TIME))
        return false;
    const std::string& m = held.message();
    const std::size_t prefix = std::char_traits<char>::length(a.prefix);
    const std::size_t text = a.text->size();
    return m.size() == prefix + text + a.suffix.size() && m.compare(0, prefix, a.prefix) == 0 &&
           m.compare(prefix, text, *a.text) == 0 && m.compare(prefix + text, a.suffix.size(), a.suffix) == 0;
}

// The entry's notifications become the alerts, unless it holds them already.
void set_alerts(ZuvorEntry& entry, const Alerts& alerts)
{
    const ZQId id(entry.id(), -1, -1);
    // Alerts are matched by position, so the same ones in another order count as a change and
    // replace the list.
    bool same = entry.notify_count() == alerts.count;
    for (int i = 0; same && i < alerts.count; ++i) {
        const ZQNotifyItem* held = entry.notify_at(i);
        same = held && holds_alike(*held, alerts.alert[i], id);
    }
    if (same)
        return;
    std::vector<ZQNotifyItem> items;
    items.reserve(static_cast<std::size_t>(alerts.count));
    for (int i = 0; i < alerts.count; ++i) {
        const Alert& a = alerts.alert[i];
        items.emplace_back(a.prefix + *a.text + a.suffix, id, a.scheme, a.priority, ZQDate::END_OF_TIME);
    }
    entry.set_notify_items(std::move(items));
}

} // namespace

EntryProperties::EntryProperties() : m_report(false) {}

EntryProperties::~EntryProperties() {}

EntryProperties& EntryProperties::operator=(const EntryProperties& other)
{
    // The pairs travel with the dated-entry base.
    m_report = other.m_report;
    return *this;
}

void EntryProperties::clear()
{
    m_report = false;
}

int EntryProperties::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // The old values are read into locals and dropped; with no output stream passed, they are not
    // written back.
    if (in && version < 10) {
        // Stamps and a text the first files kept here: the stored-object part has its own now.
        ZQDate created = ZQDate::UNSET;
        ZQDate modified = ZQDate::UNSET;
        std::string text;
        ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "c", ZQSrlValue<ZQDate>(created, ZQDate::UNSET)));
        ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "m", ZQSrlValue<ZQDate>(modified, ZQDate::UNSET)));
        ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "sr", text, true));
    }
    // Version 10 itself skips the stamps above but still has both pairs here. From version 11 on,
    // this method handles just the report flag.
    if (version <= 10) {
        ZQ_CHECK(entry->person_pair().serialise(*entry, in, out, prefix, "re", -2, true));
        ZQ_CHECK(entry->time_type_pair().serialise(*entry, in, out, prefix, "tt", -2, true));
    }
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "rz", ZQSrlValue<bool>(m_report, false)));
    return ZQErrC_ok;
}

std::ostream& EntryProperties::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryProperties", stream, indent);
    d.add_value("m_report", m_report ? 1 : 0);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

void EntryProperties::set_report(bool on)
{
    if (on == m_report)
        return;
    m_report = on;
    mark_modified(ZQ_HERE);
}

int EntryProperties::get_resource_id() const
{
    // An entry's effective value can be -2 as well, when it inherits and nothing above it sets
    // one, so -2 does not prove that the parent is missing.
    return get_parent() ? get_parent()->person_pair().calc : -2;
}

int EntryProperties::get_resource_id_orig() const
{
    return get_parent() ? get_parent()->person_pair().orig : -2;
}

int EntryProperties::get_time_type_id() const
{
    return get_parent() ? get_parent()->time_type_pair().calc : -2;
}

int EntryProperties::get_time_type_id_orig() const
{
    return get_parent() ? get_parent()->time_type_pair().orig : -2;
}

// Setting -2 means inherit, and the effective value is then taken from the parent at once: under a
// parent whose calc is 7, -2 gives orig -2 and calc 7, while 3 makes both 3. Entries below that
// inherit get the new value through inherit_resource_id.
void EntryProperties::set_resource_id(int id)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || id == entry->person_pair().orig)
        return;
    entry->person_pair().orig = id;
    if (id == -2) {
        ZuvorEntry* parent = entry->parent_entry();
        entry->person_pair().calc = parent ? parent->person_pair().calc : -2;
    } else {
        entry->person_pair().calc = id;
    }
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

// Only orig is written here, so get_time_type_id and get_time_type_id_orig may differ until
// inherit_time_type_id has run.
void EntryProperties::set_time_type_id(int id)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || id == entry->time_type_pair().orig)
        return;
    // The inherited value waits for the next recalculation.
    entry->time_type_pair().orig = id;
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

// Returns the value to hand on to the children. With 5 from above, an entry whose orig is -2 takes
// and returns 5, while one with orig 8 keeps 8 and its children are offered 8. Without an entry,
// the value passes through unchanged.
int EntryProperties::inherit_resource_id(int fromAbove)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return fromAbove;
    ZQCalcPair<int>& pair = entry->person_pair();
    pair.calc = pair.orig == -2 ? fromAbove : pair.orig;
    return pair.calc;
}

int EntryProperties::inherit_time_type_id(int fromAbove)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return fromAbove;
    // The kind rule has to come first because it may rewrite orig, from which calc is taken below.
    // An event with orig -2 becomes -4 here and so no longer inherits. A second run finds -4 and
    // stamps nothing.
    if (apply_kind_rule(entry->kind_letter()))
        mark_modified(ZQ_HERE);
    ZQCalcPair<int>& pair = entry->time_type_pair();
    pair.calc = pair.orig == -2 ? fromAbove : pair.orig;
    return pair.calc;
}

// Changes orig alone: unlike inherit_time_type_id, it neither marks the entry modified nor works
// out calc, and it does not tell the caller whether anything changed.
void EntryProperties::adjust_time_type_for_kind(char kind)
{
    apply_kind_rule(kind);
}

bool EntryProperties::apply_kind_rule(char kind)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return false;
    // A reference, so the assignments below write into the entry. Events may not hold -1, -2 or
    // -3, and other kinds may not hold -4 or -5; other values pass untouched. The way back is not
    // exact: an event with -5 that becomes another kind gets -2, and if it turns into an event
    // again it gets -4.
    int& type = entry->time_type_pair().orig;
    if (kind == ZQKindEvent && (type == -1 || type == -2 || type == -3)) {
        type = -4;
        return true;
    }
    if (kind != ZQKindEvent && (type == -4 || type == -5)) {
        type = -2;
        return true;
    }
    return false;
}

// True from the very moment the first planned slot begins, as long as the current session has a
// negative tag and no valid start. Later slots are not looked at, and an entry without planned
// slots gives false.
bool EntryProperties::should_start(const ZuvorEntry& entry, const ZQDate& now)
{
    const ZQDateSet& planned = entry.get_plan().get_planned();
    if (planned.count() == 0)
        return false;
    const ZQDate& first = planned.entry(0)->slot().start();
    const ZQDateSetEntry& current = entry.get_spent().get_current_session();
    return first.is_valid() && now >= first && current.tag() < 0 && !current.slot().start().is_valid();
}

int EntryProperties::update_alerts()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    entry->set_alert_state(0, false);
    // Set as a whole at the end: the same notifications as before are no change to post.
    Alerts items;

    const ZQDate now = date_now();
    const EntrySpent& spentAspect = entry->get_spent();
    const EntryPlan& plan = entry->get_plan();
    const bool running = spentAspect.is_running();
    const bool complete = entry->is_complete();
    const bool leaf = entry->child_count() == 0;
    const bool appointment = entry->kind_letter() == ZQKindEvent;
    const double priority = entry->priority_pair().calc;
    const std::string& summary = entry->summary();
    // The cast to the zuvor is the quick one (its most derived class); a
    // plain database is found by the general cast only when there is no zuvor.
    const Zuvor* zuvor = entry->zuvor();
    const ZQDatabase* database = zuvor ? zuvor : dynamic_cast<const ZQDatabase*>(entry->database());
    int reminderMinutes = 15;
    bool futureWarnings = false;
    alert_settings(zuvor, reminderMinutes, futureWarnings);

    bool overSpent = false;
    bool mayOverSpend = false;
    if (running) {
        ZQDuration spent = spentAspect.get_time_spent();
        const ZQDate& startAfter = entry->start_pair().calc;
        // A repeating entry counts only the time of its current occurrence.
        if (entry->get_repeat_rule().is_repeating() && startAfter.is_valid())
            spent = spentAspect.get_sessions().time_within(ZQDateSlot(startAfter, now, true), -1);
        const ZQDateSlot& current = spentAspect.get_current_session().slot();
        // A session without a valid end is measured up to now.
        const ZQDate sessionEnd = current.end().is_valid() ? current.end() : now;
        const ZQDuration session = sessionEnd - current.start();
        const ZQDuration total = entry->duration_pair().calc.duration();
        const ZQDuration remaining = entry->duration_pair().calc.remaining();
        // The second test adds the time spent before this session to the remaining estimate. With
        // a total of 3600 seconds, 1500 spent, 800 of them in this session, and 3000 remaining,
        // 700 + 3000 = 3700 exceeds 3610 and warns; with 2910 remaining the sum is exactly 3610
        // and does not.
        if (spent > total)
            overSpent = true;
        else if ((spent - session) + remaining > total + ZQDuration(OverSpendTolerance))
            mayOverSpend = true;
    }

    const bool finding = database && database->checker().has_items_for(entry->id());
    int state = 0;
    // The first match wins, so the tests must stay ordered from the highest level down. A priority
    // of 350 gives 3, but 4 when the checker has items for the entry. A likely overdue entry that
    // is running does not reach 2 for that reason, though it may through mayOverSpend.
    if (priority >= TopAlertPriority || finding)
        state = 4;
    else if (priority >= HighAlertPriority || overSpent)
        state = 3;
    else if ((plan.is_likely_overdue() && !running) || mayOverSpend)
        state = 2;
    else if (!plan.get_problem_dates().empty() && futureWarnings)
        state = 1;

    const bool shouldStart = should_start(*entry, now);
    const ZQDate& slotStart = entry->time_pair().calc.start();
    if (!complete) {
        // The entry's own due date is used, not the calculated one. It is tested first and also
        // applies while the entry is running, unlike the other branches of this chain, of which at
        // most one adds an alert.
        const ZQDate& due = entry->due_pair().orig;
        const ZQDate& mustStart = plan.get_must_start();
        if (!due.is_end_of_time() && now >= due)
            items.add("OVERDUE: ", summary, SchemeOverdue, priority);
        else if (appointment && slotStart.is_valid() && slotStart < now && !running)
            items.add("OVERDUE: ", summary, SchemeOverdue, priority);
        else if (!mustStart.is_end_of_time() && now >= mustStart && !plan.is_planned() && !running && leaf)
            items.add("Urgent: ", summary, SchemeUrgent, priority);
        else if (plan.is_likely_overdue() && !running && leaf && !shouldStart)
            items.add("Delayed: ", summary, SchemeDelayed, priority);

        // The setting is in minutes and the duration in seconds. Both ends are exclusive: with 15
        // minutes, an event at 10:15 has no reminder at exactly 10:00, has one from just after
        // that, and loses it at 10:15. The reminder is a separate test, so it can stand beside an
        // alert from the chain above.
        const ZQDate reminderEnd = now + ZQDuration(reminderMinutes * 60);
        if (appointment && slotStart.is_valid() && slotStart > now && slotStart < reminderEnd && !running)
            items.add("Reminder: ", summary, SchemeReminder, priority, " at " + slotStart.format("%t"));
    }
    if (shouldStart)
        items.add("Should start: ", summary, SchemeShouldStart, priority);
    // However many clashes there are, the first alone is named, with a fixed priority in place of
    // the entry's own.
    if (!plan.get_clashes().empty())
        items.add("Time Clash with: ", plan.get_clashes().front(), SchemeClash, 300.0);
    if (overSpent)
        items.add("Over Spent: ", summary, SchemeOverSpent, 100.0);
    else if (mayOverSpend)
        items.add("May Over Spend: ", summary, SchemeMayOverSpend, 50.0);

    // Raises the state to the highest among the direct children: an own state of 1 with children
    // at 0 and 3 gives 3. Deeper levels count only through the children's stored states, so the
    // children must be updated before their parent. Their notifications are not taken over.
    for (int i = 0; i < entry->child_count(); ++i)
        if (const ZuvorEntry* child = entry->get_child(i))
            state = std::max(state, child->alert_state());
    entry->set_alert_state(state, false);
    set_alerts(*entry, items);
    return ZQErrC_ok;
}

// Appends the entry's own id first, then its parents' up to the top level. The list is not
// cleared, so ids already in it stay in front.
void EntryProperties::get_ancestor_ids(const ZuvorEntry& entry, std::vector<int>& ids)
{
    // Bounded by the tree's depth; a store never links an entry under itself.
    for (const ZuvorEntry* e = &entry; e; e = e->parent_entry())
        ids.push_back(e->id());
}

} // namespace ZQTarvel
