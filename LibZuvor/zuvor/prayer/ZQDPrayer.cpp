/*
 * Keeps one prayer record: its type, person and schedule, whether it is picked for today, how many
 * prayers are still to come, and when it was last prayed or reviewed. The selection calls store a
 * choice and a count, is_selected() weighs them against the last prayer date, and mark_prayed()
 * uses them up while it moves the schedule's urgency. start_day() lets the choices of the day
 * before lapse, and refresh() works out the next repeat from the same dates. Reading and writing
 * share one routine with two sets of keys, split at version 10, and upgrade_updates() turns
 * embedded updates of older records into child journals.
 */
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibDatabase/db/ZQDBSetField.h"

#include <cmath>
#include <limits>
#include <memory>

namespace ZQTarvel {

namespace {
// The constructor of a namespace-scope object runs during static initialisation, so both class
// names are known before any prayer has been built. reset() registers them again through
// register_class().
struct RegisterPrayer {
    RegisterPrayer()
    {
        zq_register_class("Prayer", &ZQDPrayer::create);
        zq_register_class("ZQDPrayer", &ZQDPrayer::create);
    }
} g_registerPrayer;

// Shared by every prayer in the process and not stored with a record. init_new() and
// set_manual_selection() copy it into m_prayerGroup; -1 means no group is active.
int g_activeGroup = -1;

// Stands in for days plus urgency when there is no valid last date. It is a fixed value and not an
// upper limit: 98 days and an urgency of 5 give 103, which is higher.
const double NeverScore = 100.0;

ZQDate start_of_today() { return date_start_of_day(date_now()); }

// A date later than today passes as well, since there is no upper bound. The validity test comes
// first, so a record without a date does not count as done today.
bool on_or_after_today(const ZQDate& date) { return date.is_valid() && date >= start_of_today(); }

// How many prayers a negative count asks for: the urgency divided by the
// count, or by its last four digits plus the thousands above them.
int converted_count(int count, double urgency)
{
    // Widened before the sign is turned, because the lowest int has no positive counterpart. With
    // an urgency of 20, a count of -5 gives 20 / 5 = 4 prayers.
    const long long n = -static_cast<long long>(count);
    double times = 0.0;
    if (count < -10000) {
        const long long q = n / 10000;
        const long long r = n % 10000;
        // For -20005 and an urgency of 20, q is 2 and r is 5, so the result is 20 / 5 + 2 = 6. A
        // remainder of zero, as in -20000, would divide by zero and gives 1 instead.
        times = r == 0 ? 1.0 : urgency / double(r) + double(q);
    } else {
        times = urgency / double(n);
    }
    // An urgency read from a file may be anything: keep the count an int.
    if (!(times >= 1.0))
        return 1;
    // Converting a double beyond the int range is undefined in C++, so the limit is tested before
    // the cast. The negated test above also catches a NaN, which fails every comparison.
    if (times >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // The cast drops the fraction: 4.9 becomes 4 prayers.
    return static_cast<int>(times);
}
} // namespace

int prayer_active_group() { return g_activeGroup; }
void prayer_set_active_group(int group) { g_activeGroup = group; }

// Gives 1 when a has the lower score and 0 otherwise, so two equal scores give 0 whichever way
// round they are passed.
int prayer_compare_score(ZQDPrayer* a, ZQDPrayer* b) { return a->score() < b->score(); }
int prayer_compare_review_score(ZQDPrayer* a, ZQDPrayer* b) { return a->review_score() < b->review_score(); }

ZQDPrayer::ZQDPrayer()
    : m_journals("j"), m_events("a"), m_type(-1), m_person(-1), m_autoReview(false), m_manualReview(false),
      m_autoSelected(false), m_manualSelected(0), m_prayerCount(0), m_urgent(false), m_contact(false),
      m_prayerGroup(-1)
{
    (void)m_upd.set_manage_deletion(true); // A new array: only a filled one refuses.
    // The base has just been constructed, so only this class's members are set. This call also
    // adds the two child containers, which every constructor needs; the copy constructor gets them
    // by delegating to this one.
    reset(false);
}

ZQDPrayer::ZQDPrayer(const ZQDPrayer& other) : ZQDPrayer()
{
    ZQDEntry::operator=(other);
    copy_members(other);
}

ZQDPrayer& ZQDPrayer::operator=(const ZQDPrayer& other)
{
    // Without this test a self-assignment would lose the updates, because copy_members() clears
    // m_upd before it reads the other record's array.
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDPrayer::~ZQDPrayer() {}

void ZQDPrayer::copy_members(const ZQDPrayer& other)
{
    // An array that owns its entries gets new copies, so the two records do not delete the same
    // journal; null entries are left out. The child containers m_journals and m_events are not
    // copied by this routine.
    m_upd.clear();
    for (ZQDJournal* j : other.m_upd)
        if (j)
            m_upd.add(m_upd.manage_deletion() ? new ZQDJournal(*j) : j);
    m_type = other.m_type;
    m_person = other.m_person;
    m_schedule = other.m_schedule;
    m_email = other.m_email;
    m_lastDetails = other.m_lastDetails;
    m_lastReview = other.m_lastReview;
    m_lastPrayer = other.m_lastPrayer;
    m_autoReview = other.m_autoReview;
    m_manualReview = other.m_manualReview;
    m_autoSelected = other.m_autoSelected;
    m_manualSelected = other.m_manualSelected;
    m_prayerCount = other.m_prayerCount;
    m_focus = other.m_focus;
    m_urgent = other.m_urgent;
    m_contact = other.m_contact;
    m_prayerGroup = other.m_prayerGroup;
}

void ZQDPrayer::reset(bool alsoBase)
{
    if (alsoBase)
        ZQDEntry::reset(true);
    register_class();
    m_upd.clear();
    m_type = -1;
    m_person = -1;
    (void)m_schedule.reset(true); // A cleared rule has no exclusions to prune, so it cannot fail.
    m_email.clear();
    m_lastDetails = ZQDate::END_OF_TIME;
    m_lastReview = ZQDate::END_OF_TIME;
    m_lastPrayer = ZQDate::END_OF_TIME;
    m_autoReview = false;
    m_manualReview = false;
    m_autoSelected = false;
    m_manualSelected = 0;
    m_prayerCount = 0;
    m_focus = ZQDate::END_OF_TIME;
    m_urgent = false;
    m_contact = false;
    m_prayerGroup = -1;
    // Once each: a second entry would count every child twice.
    if (container(m_journals.tag()) != &m_journals)
        (void)add_container(&m_journals); // A member's address: never null.
    if (container(m_events.tag()) != &m_events)
        (void)add_container(&m_events); // A member's address: never null.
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

// The e-mail recipients and the prayer group are ids too: a merge that
// renumbers a person or a group keeps them pointing at the same objects.
int ZQDPrayer::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    bool changed = false;
    // Each id is compared with oldId once, so a member that has just received newId is not
    // replaced again.
    for (int* id : {&m_type, &m_person, &m_prayerGroup})
        if (*id == oldId) {
            *id = newId;
            changed = true;
        }
    for (int& id : m_email)
        if (id == oldId) {
            id = newId;
            changed = true;
        }
    // One mark covers all the replacements, and a record that did not hold the old id is not
    // marked here.
    if (changed)
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Short keys from version 10; older files are read with the long ones.
int ZQDPrayer::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version)
{
    const bool v10 = version >= 10;
    const ZQDate& eot = ZQDate::END_OF_TIME;
    if (in)
        ZQ_CHECK(m_schedule.reset(true)); // a record without one gives the default
    // Older records hold the summary and the text here under keys of their own, so they go
    // straight into m_summary and m_text.
    if (!v10) {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "summary", m_summary, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "details", m_text, true));
    }
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "u" : "update", ZQSrlObjectArray<ZQDJournal>(m_upd, version)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "t" : "type", ZQSrlValue<int>(m_type, -1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "p" : "person", ZQSrlValue<int>(m_person, -1)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "s" : "schedule",
                           ZQSrlObject<ZQDPrayerSchedule>(m_schedule, version)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "e" : "email", ZQSrlValueVector<int>(m_email)));
    // The old creation date is read into a local and dropped; no member of this class takes it.
    // Nothing is written for it.
    if (!v10 && in) {
        ZQDate created;
        ZQ_CHECK(zq_srl_value(*this, in, nullptr, prefix, "created", ZQSrlValue<ZQDate>(created)));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ld" : "lastDetails", ZQSrlValue<ZQDate>(m_lastDetails, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "lr" : "lastReview", ZQSrlValue<ZQDate>(m_lastReview, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "lp" : "lastPrayer", ZQSrlValue<ZQDate>(m_lastPrayer, eot)));
    // Only the manual flags are stored. m_autoReview, m_autoSelected and m_urgent are not handled
    // here, so code that sets them cannot rely on this routine to bring them back.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "mr" : "manualReview",
                          ZQSrlValue<bool>(m_manualReview, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "ms" : "manualSelected",
                          ZQSrlValue<int>(m_manualSelected, 0)));
    // The key exists only from version 10; reading an older record leaves m_prayerCount as it was.
    if (v10)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "pc", ZQSrlValue<int>(m_prayerCount, 0)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "fc", ZQSrlValue<ZQDate>(m_focus, eot)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "cn", ZQSrlValue<bool>(m_contact, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "g" : "prayerGroup", ZQSrlValue<int>(m_prayerGroup, -1)));
    return ZQErrC_ok;
}

int ZQDPrayer::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags argument is the file version as a plain number. It selects the keys here and is
    // passed on unchanged to the base.
    const int version = flags;
    const bool v10 = version >= 10;
    ZQ_CHECK(serialise_members(in, out, prefix, version));
    ZQ_CHECK(ZQDEntry::serialise(in, out, v10 ? "D" : "ZQDBObject", flags));
    if (!v10 && in)
        rename_container_tag("P", "y");
    return ZQErrC_ok;
}

// Setters.

ZQDPrayerSchedule& ZQDPrayer::schedule_for_edit()
{
    // Marked before the reference is handed out, since changes made through it are not seen here.
    // Code that only reads should not come this way, or the record counts as modified.
    mark_modified(ZQ_HERE, true);
    return m_schedule;
}

void ZQDPrayer::set_contact(bool on)
{
    zq_set_field(*this, m_contact, on, ZQ_HERE);
    set_suppress_mark(false);
}

void ZQDPrayer::set_person(int id)
{
    zq_set_field(*this, m_person, id, ZQ_HERE);
    set_suppress_mark(false);
}

void ZQDPrayer::set_prayer_count(int count)
{
    zq_set_field(*this, m_prayerCount, count, ZQ_HERE);
    set_suppress_mark(false);
}

void ZQDPrayer::set_email_ids(const std::vector<int>& ids)
{
    // Marks the record even when the new list equals the old one; there is no comparison as in
    // set_type() or set_focus().
    mark_modified(ZQ_HERE, true);
    m_email = ids;
}

void ZQDPrayer::set_type(const ZQDPrayerType& type)
{
    // Setting the same type again must leave the schedule alone: mark_prayed() may have lowered
    // its urgency since, and the copy below would put the type's own values back.
    if (m_type == type.id())
        return;
    m_type = type.id();
    m_schedule = type.schedule();
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayer::set_focus(const ZQDate& date, bool quiet)
{
    if (date == m_focus)
        return;
    m_focus = date;
    mark_modified(ZQ_HERE, !quiet);
}

// Queries of the day.

bool ZQDPrayer::prayed_today() const { return on_or_after_today(m_lastPrayer); }
bool ZQDPrayer::reviewed_today() const { return on_or_after_today(m_lastReview); }
// A focus runs up to its end but not including it. end_focus() relies on this and ends one by
// moving the date just behind the present moment.
bool ZQDPrayer::is_focused() const { return m_focus.is_valid() && date_now() < m_focus; }
bool ZQDPrayer::has_repeat() const { return m_schedule.repeat().is_repeating(); }

bool ZQDPrayer::needs_review() const
{
    // A manual request stands even if the prayer was reviewed today, until mark_reviewed() clears
    // it. The automatic flag gives way as soon as today's review is recorded.
    if (m_manualReview)
        return true;
    if (!m_autoReview)
        return false;
    return !reviewed_today();
}

bool ZQDPrayer::is_due(bool checkEvents) const
{
    if (has_repeat() && m_schedule.next_repeat() < date_now())
        return true;
    return checkEvents && has_event_soon();
}

bool ZQDPrayer::is_selected(ZQFlags<ZQPrayerPick> pick) const
{
    const bool force = pick.has(ZQPrayerPick::Force);
    const bool more = pick.has(ZQPrayerPick::More);
    // Tested ahead of the manual choice, so an overdue repeat is selected even under
    // DontPrayToday.
    if (has_repeat() && m_schedule.next_repeat() < date_now())
        return true;
    if (m_manualSelected == DontPrayToday)
        return false;
    const bool open = !m_lastPrayer.is_valid() || !prayed_today();
    // Prayers left over count only when the caller asks for More. An automatically selected prayer
    // already prayed this morning with a count of 2 is false without More and true with it.
    const bool again = m_prayerCount > 0 && more;
    // Force acts only on a manual PrayToday; it does not bring in an automatic selection that was
    // already prayed today.
    if (m_manualSelected == PrayToday && (force || open || again))
        return true;
    if (!m_autoSelected)
        return false;
    return open || again;
}

bool ZQDPrayer::has_event_soon() const
{
    const ZQDate now = date_now();
    const ZQDateSlot soon(start_of_today(), date_end_of_day(now + ZQDuration(86400)), false);
    // Complete events count here too, unlike in refresh(). The first overlapping one settles the
    // answer.
    for (int i = 0; i < m_events.count(); ++i)
        if (const ZQDEvent* e = m_events.get(i))
            if (e->time_slot().overlaps(soon))
                return true;
    return false;
}

double ZQDPrayer::score() const
{
    if (!m_lastPrayer.is_valid())
        return NeverScore;
    const ZQDate today = start_of_today();
    // Once prayed today, only the urgency counts. Otherwise days are measured to the start of
    // today: a last prayer exactly two days before that, with an urgency of 3, scores 5.
    if (m_lastPrayer >= today)
        return m_schedule.urgency();
    return (today - m_lastPrayer).in_days() + m_schedule.urgency();
}

double ZQDPrayer::review_score() const
{
    if (!m_lastReview.is_valid())
        return NeverScore;
    // Measured to the present moment and not to the start of the day, and a review made today gets
    // no branch of its own.
    return (date_now() - m_lastReview).in_days() + m_schedule.urgency();
}

std::string ZQDPrayer::status_text() const
{
    // The order decides: a choice or selection still in force hides "Already Prayed". After the
    // first of two prayers a manual choice therefore still reads "Will pray". Each text ends in a
    // blank.
    if (m_manualSelected == DontPrayToday)
        return "Will NOT pray today ";
    if (m_manualSelected == PrayToday)
        return "Will pray ";
    if (m_autoSelected)
        return "Auto-selected, pray ";
    if (prayed_today())
        return "Already Prayed ";
    return "Not selected ";
}

namespace {
// By start, then by end.
bool slot_before(const ZQDateSlot& x, const ZQDateSlot& y)
{
    if (x.start() != y.start())
        return x.start() < y.start();
    return x.end() < y.end();
}

// Passes its arguments to slot_before() the other way round from journal_after(), so the same sort
// puts events and journals in opposite directions of time.
int event_after(ZQDEvent* a, ZQDEvent* b) { return slot_before(b->time_slot(), a->time_slot()); }
int journal_after(ZQDJournal* a, ZQDJournal* b) { return slot_before(a->time_slot(), b->time_slot()); }
} // namespace

void ZQDPrayer::events(ZQPtrArray<ZQDEvent>& list, bool includeComplete) const
{
    list.clear();
    (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < m_events.count(); ++i) {
        // The list only borrows these pointers. The events stay with m_events, which is why the
        // list was told not to delete its entries.
        ZQDEvent* e = m_events.get(i);
        if (e && (includeComplete || !e->is_complete()))
            list.add(e);
    }
    (void)list.sort(&event_after); // The whole array: no bound to fail on.
}

void ZQDPrayer::updates(ZQPtrArray<ZQDJournal>& list) const
{
    list.clear();
    (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < m_journals.count(); ++i)
        if (ZQDJournal* j = m_journals.get(i))
            list.add(j);
    (void)list.sort(&journal_after); // The whole array: no bound to fail on.
}

// Actions.

void ZQDPrayer::init_new()
{
    // With a valid creation time, score() and review_score() count from that moment instead of
    // giving NeverScore to a new prayer.
    m_lastReview = create_time();
    m_lastPrayer = create_time();
    m_manualSelected = PrayToday;
    m_prayerGroup = g_activeGroup;
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayer::mark_prayed(double maxScore)
{
    const ZQDate now = date_now();
    if (m_lastPrayer != now) {
        // Worked out before m_lastPrayer is overwritten. Only the first prayer of a day moves the
        // schedule; later ones the same day change just the date and the count.
        const bool first = !m_lastPrayer.is_valid() || m_lastPrayer < date_start_of_day(now);
        m_lastPrayer = now;
        mark_modified(ZQ_HERE, true);
        if (first) {
            if (has_repeat()) {
                // A repeating prayer uses the decrement as a change to its interval, cut to whole
                // numbers, and its urgency stays as it is.
                m_schedule.repeat().change_interval(static_cast<int>(m_schedule.decrement()));
            } else {
                const double u = m_schedule.urgency() - m_schedule.decrement();
                m_schedule.set_urgency(u);
                // At either limit the decrement is zeroed so that the urgency rests there. Urgency
                // 1.2 less 0.5 is 0.7 and becomes 1.0. A negative decrement raises it: 9 less -2
                // is 11, held to 10 when maxScore is 10. A maxScore of 1 or less sets no ceiling.
                if (u <= 1.0) {
                    m_schedule.set_urgency(1.0);
                    m_schedule.set_decrement(0.0);
                } else if (maxScore > 1.0 && u > maxScore) {
                    m_schedule.set_urgency(maxScore);
                    m_schedule.set_decrement(0.0);
                }
            }
        }
    }
    if (m_prayerCount > 0) {
        // A count stored in the file: a second prayer in the same moment changes nothing else.
        --m_prayerCount;
        mark_modified(ZQ_HERE, true);
        // With prayers left the selection stays: a count of 3 becomes 2 and returns here. A count
        // of 1 becomes 0 and goes on to clear both the manual and the automatic selection.
        if (m_prayerCount > 0)
            return;
    }
    if (m_manualSelected != Automatic) {
        m_manualSelected = Automatic;
        mark_modified(ZQ_HERE, true);
    }
    m_autoSelected = false;
}

void ZQDPrayer::mark_reviewed()
{
    zq_set_field(*this, m_lastReview, date_now(), ZQ_HERE);
    set_suppress_mark(false);
    m_autoReview = false;
    m_manualReview = false;
}

void ZQDPrayer::request_review()
{
    m_manualReview = true;
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayer::set_manual_selection(int choice, int count, bool focus)
{
    const int group = g_activeGroup;
    if (choice == m_manualSelected) {
        // Choosing PrayToday again while another group is active moves the prayer to that group
        // and keeps a count already above 1.
        if (choice == PrayToday && group != m_prayerGroup) {
            m_prayerGroup = group;
            if (m_prayerCount < 1)
                m_prayerCount = 1;
        }
        return;
    }
    m_manualSelected = choice;
    if (choice == PrayToday) {
        m_prayerGroup = group;
        if (m_prayerCount < 1)
            m_prayerCount = 1;
        // An active group sets the count to exactly 1, even if 4 were left. Without a group the
        // count can only rise: 4 stays 4 for a request of 3 and becomes 6 for a request of 6.
        if (group >= 0)
            m_prayerCount = 1;
        else
            raise_prayer_count(count, focus);
    } else if (choice == DontPrayToday) {
        m_prayerGroup = -1;
        m_prayerCount = 0;
    }
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayer::set_auto_selected(ZQFlags<ZQAutoPick> pick, int count)
{
    const bool selected = pick.has(ZQAutoPick::Selected);
    const bool focus = pick.has(ZQAutoPick::Focus);
    m_autoSelected = selected;
    // Taking the selection away leaves the count as it is, and start_day() looks at that count
    // later.
    if (!selected)
        return;
    if (m_prayerCount < 1)
        m_prayerCount = 1;
    raise_prayer_count(count, focus);
}

void ZQDPrayer::raise_prayer_count(int count, bool focus)
{
    if (count == 0)
        count = 1;
    else if (count < 0 && !has_repeat())
        count = converted_count(count, m_schedule.urgency());
    // The count is never lowered here. A negative count on a repeating prayer is not converted, so
    // it cannot exceed the count of at least 1 that both callers set first.
    if (count > m_prayerCount) {
        m_prayerCount = count;
        set_suppress_mark(false);
    }
    // A focus still running keeps its end; asking again does not extend it.
    if (focus && !is_focused()) {
        const ZQDate end = date_from_text("Now +6Hours 23:59");
        set_focus(end, true);
    }
}

void ZQDPrayer::end_focus()
{
    if (!is_focused())
        return;
    m_focus = date_now() - ZQDuration(1);
    mark_modified(ZQ_HERE, true);
}

void ZQDPrayer::start_day()
{
    // An automatic selection with prayers left carries over into the new day; one without is
    // dropped.
    if (m_prayerCount <= 0)
        m_autoSelected = false;
    m_autoReview = false;
    m_urgent = false;
    const bool reviewed = reviewed_today();
    // DontPrayToday and the group lapse unless the prayer was already reviewed today, so a later
    // call on the same day does not undo a choice made after that review. PrayToday is not
    // touched.
    if (m_manualSelected == DontPrayToday && !reviewed)
        m_manualSelected = Automatic;
    if (m_prayerGroup >= 0 && !reviewed)
        m_prayerGroup = -1;
}

int ZQDPrayer::refresh(const ZQDPrayerType* type)
{
    ZQDate base = m_lastPrayer;
    // For a type that asks for reviews but no prayers, the repeat is counted from the last review,
    // since the last prayer date would not move along with its use.
    if (type && type->prayer_count() == 0 && type->review_count() != 0)
        base = m_lastReview;
    if (error_is_failure(m_schedule.compute_next_repeat(base)))
        return error_add_context(ZQ_HERE);
    if (type) {
        const ZQDate now = date_now();
        const ZQDEvent* first = nullptr;
        for (int i = 0; i < m_events.count(); ++i) {
            const ZQDEvent* e = m_events.get(i);
            if (!e || e->is_complete() || !(e->time_slot().end() > now))
                continue;
            const ZQDate& end = e->time_slot().end();
            // Picks the unfinished event that ends soonest. One without a valid end is kept only
            // until an event with a valid end turns up; on equal ends the earlier entry stays.
            if (!first || (end.is_valid() && (!first->time_slot().end().is_valid() || end < first->time_slot().end())))
                first = e;
        }
        if (first && error_is_failure(m_schedule.plan_for_event(first->time_slot().end(), type->max_score())))
            return error_add_context(ZQ_HERE);
    }
    // The children's person follows the prayer's own, so a change made by set_person() reaches
    // them at the next refresh. A failure above returns before this step.
    for (int i = 0; i < m_events.count(); ++i)
        if (ZQDEvent* e = m_events.get(i))
            e->set_person(m_person);
    for (int i = 0; i < m_journals.count(); ++i)
        if (ZQDJournal* j = m_journals.get(i))
            j->set_person(m_person);
    return ZQErrC_ok;
}

int ZQDPrayer::details_to_update(ZQZuvor& zuvor)
{
    ZQDJournal* update = nullptr;
    if (error_is_failure(zuvor.journal_mgr().create_journal(this, update)))
        return error_add_context(ZQ_HERE);
    update->set_summary(m_summary);
    update->set_text(m_text);
    // The start of the current hour is the last resort: the date of the last details comes first,
    // then the creation time.
    ZQDate when = date_start_of_hour(date_now());
    if (m_lastDetails.is_valid())
        when = m_lastDetails;
    else if (create_time().is_valid())
        when = create_time();
    update->set_time_slot(ZQDateSlot(when));
    // Cleared only after the journal has taken the text; if creating the journal fails, the prayer
    // keeps it. The summary is copied and stays here as well.
    m_text.clear();
    return ZQErrC_ok;
}

// Each update leaves the record only once the database holds it, so a
// failing add keeps it, with those after it, for the next load.
int ZQDPrayer::upgrade_updates(int version, ZQDatabase& database)
{
    if (version >= 10)
        return ZQErrC_ok;
    while (m_upd.count() > 0) {
        ZQDJournal* update = m_upd.get(0);
        if (!update) {
            (void)m_upd.remove_at(0); // The position is in range.
            continue;
        }
        std::unique_ptr<ZQDBObject> child(new ZQDJournal(*update));
        ZQDJournal* journal = static_cast<ZQDJournal*>(child.get());
        // The old summary holds the words of the update, so it becomes the journal's text, and a
        // fixed summary takes its place. The child is a copy, which leaves the entry in m_upd
        // unchanged if the add fails.
        journal->set_text(update->summary());
        journal->set_summary("Update");
        const int status = database.add_object(child, this, "j", "j", -1, std::string());
        // A child still held here was not taken by the database, so its entry stays. If the add
        // failed after taking it, the entry is removed first and the failure reported afterwards;
        // otherwise the next load would add the same update twice.
        if (error_is_failure(status) && child)
            return error_add_context(ZQ_HERE);
        (void)m_upd.remove_at(0); // The position is in range.
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayer::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Prayer", stream, indent);
    // Lists the embedded updates still waiting for upgrade_updates(); the child journals and
    // events are not written by this class's part of the dump.
    for (int i = 0; i < m_upd.count(); ++i)
        if (const ZQDJournal* j = m_upd.get(i))
            j->dump(d.section("m_upd", i), indent + 1);
    d.add_value("m_type", m_type);
    d.add_value("m_person", m_person);
    m_schedule.dump(d.section("m_schedule"), indent + 1);
    for (size_t i = 0; i < m_email.size(); ++i)
        d.add_value("m_email", m_email[i], static_cast<int>(i));
    d.add_value("m_lastDetails", m_lastDetails);
    m_lastReview.dump(d.section("m_lastReview"), indent + 1);
    m_lastPrayer.dump(d.section("m_lastPrayer"), indent + 1);
    d.add_value("m_autoReview", m_autoReview);
    d.add_value("m_manualReview", m_manualReview);
    d.add_value("m_autoSelected", m_autoSelected);
    d.add_value("m_manualSelected", m_manualSelected);
    d.add_value("m_prayerCount", m_prayerCount);
    d.add_value("m_focus", m_focus);
    d.add_value("m_urgent", m_urgent);
    d.add_value("m_contact", m_contact);
    d.add_value("m_prayerGroup", m_prayerGroup);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
