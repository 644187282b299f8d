/*
 * Works on the prayers, prayer types and shortcuts of one zuvor: finds them by id, creates and
 * deletes them, picks the prayers of the day and builds their reminders and texts. refresh repairs
 * the default type, refreshes the prayers and then lets select_type set the automatic picks type
 * by type. Automatic picks and choices made by hand both end in request_contact, which may remind
 * the prayer's person. The manager holds plain pointers to the zuvor and its data, so these must
 * outlive it.
 */
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"

#include <algorithm>
#include <cstdio>

namespace ZQTarvel {

namespace {

// The two schemes set prayer type reminders apart from contact reminders in the one list that
// reminders() returns.
const int ReminderScheme = 2000;
const int ContactScheme = 2001;
const char* const FocusExpression = "Now +6 Hours +%d Days 23:59";

// Takes the days after the first, because the first day counts as one: a focus of 1 day passes 0
// and gives "Now +6 Hours +0 Days 23:59". The buffer has room for any 32-bit number.
ZQDate focus_date(int daysMinusOne)
{
    char text[64];
    std::snprintf(text, sizeof text, FocusExpression, daysMinusOne);
    return date_from_text(text);
}

// Works on its own copy and swaps each newline for a space, so that a text of several lines stays
// within one "- " entry of the plain text form.
std::string one_line(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void add_paragraph(ZQMarkupPage& page, const std::string& text, int level)
{
    page.add_element(new ZQMarkupParagraph(text, level, 0));
}

} // namespace

ZQPrayerMgr::ZQPrayerMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData)
    : ZQZuvorMgr(zuvor), m_personData(&personData), m_prayerData(&prayerData)
{
}

ZQPrayerMgr::~ZQPrayerMgr() {}

// The zuvor finds objects of every class by id, so the cast gives null both for an unknown id and
// for an id that belongs to something other than a prayer. The two finders below work the same
// way.
ZQDPrayer* ZQPrayerMgr::find_prayer(int id) const { return dynamic_cast<ZQDPrayer*>(m_zuvor->find_object(id)); }

ZQDPrayerType* ZQPrayerMgr::find_prayer_type(int id) const
{
    return dynamic_cast<ZQDPrayerType*>(m_zuvor->find_object(id));
}

ZQDPrayerShortcut* ZQPrayerMgr::find_shortcut(int id) const
{
    return dynamic_cast<ZQDPrayerShortcut*>(m_zuvor->find_object(id));
}

int ZQPrayerMgr::prayer_count() const { return m_prayerData->prayers().count(); }
ZQDPrayer* ZQPrayerMgr::prayer_at(int index) const { return m_prayerData->prayers().get(index); }
int ZQPrayerMgr::prayer_type_count() const { return m_prayerData->types().count(); }

int ZQPrayerMgr::type_prayer_count(int typeId) const
{
    int n = 0;
    for (int i = 0; i < prayer_count(); ++i)
        if (prayer_at(i)->type_id() == typeId)
            ++n;
    return n;
}

// A negative typeId collects the prayers of all types. The list only borrows the prayers, so it
// must not be used after one of them is deleted.
int ZQPrayerMgr::collect_prayers(int typeId, ZQPtrArray<ZQDPrayer>& list) const
{
    // Emptied first, since an array that still has entries would refuse the change of its deletion
    // mode.
    list.clear();
    (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < prayer_count(); ++i) {
        ZQDPrayer* p = prayer_at(i);
        if (typeId < 0 || p->type_id() == typeId)
            list.add(p);
    }
    return ZQErrC_ok;
}

// Returns ids rather than pointers, in the order that prayer_compare_score gives. Only
// needs_review() counts here, while type_needs_review also accepts a manual review or the type's
// own review date, so that method can say yes when this list is empty.
ZQIdList ZQPrayerMgr::prayers_to_review(int typeId) const
{
    ZQPtrArray<ZQDPrayer> list;
    (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < prayer_count(); ++i) {
        ZQDPrayer* p = prayer_at(i);
        if (p->type_id() == typeId && p->needs_review())
            list.add(p);
    }
    (void)list.sort(&prayer_compare_score); // The whole array: no bound to fail on.
    ZQIdList ids;
    for (int i = 0; i < list.count(); ++i)
        ids.add_id(list.get(i)->id(), -1, -1);
    return ids;
}

bool ZQPrayerMgr::type_needs_review(int typeId) const
{
    const ZQDPrayerType* type = find_prayer_type(typeId);
    if (!type)
        return false;
    if (type->review_due())
        return true;
    for (int i = 0; i < prayer_count(); ++i) {
        const ZQDPrayer* p = prayer_at(i);
        if (p->type_id() == typeId && (p->needs_review() || p->manual_review()))
            return true;
    }
    return false;
}

// A negative typeId asks for the default type. The prayer is handed out only once it has been
// created; on an earlier failure the caller's pointer is null.
int ZQPrayerMgr::new_prayer(ZQDPrayer*& prayer, int typeId)
{
    prayer = nullptr;
    // The type is checked first so that no prayer without one reaches the file.
    if (typeId < 0) {
        if (prayer_type_count() == 0)
            return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "There are no prayer types.");
        typeId = m_prayerData->default_type();
        // A default not named yet (the first type was made after the last
        // refresh) is the first type, as the refresh would make it.
        if (!find_prayer_type(typeId))
            typeId = m_prayerData->types().get(0)->id();
    }
    // Also catches a typeId given by the caller that names no prayer type, before anything is
    // created.
    const ZQDPrayerType* type = find_prayer_type(typeId);
    if (!type)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: pType != nullptr");
    ZQDPrayer* made = nullptr;
    if (error_is_failure(create_object<ZQDPrayer>(m_zuvor, "y", "DefaultPrayer", made, nullptr)))
        return error_add_context(ZQ_HERE);
    prayer = made;
    made->set_type(*type);
    made->init_new();
    // The active group has the last word: its schedule replaces the one the prayer has so far, and
    // its prayer type replaces even a type the caller asked for. Group 0 means no group is active,
    // and a negative prayer type means the group does not set one. A group type that cannot be
    // found leaves the prayer's type alone.
    const int group = prayer_active_group();
    if (group != 0) {
        if (const ZQDGroup* g = m_zuvor->person_mgr().find_group(group)) {
            if (g->use_schedule())
                made->schedule_for_edit() = g->schedule();
            if (g->prayer_type() >= 0)
                if (const ZQDPrayerType* groupType = find_prayer_type(g->prayer_type()))
                    made->set_type(*groupType);
        }
    }
    return ZQErrC_ok;
}

namespace {

// Creates an object of the given class and files it under the zuvor with its container tag. The
// holder owns it until add_object takes it, so a failure before that frees it. The plain pointer
// is kept because the holder may be empty after the call, and out is set only on success.
template <class T>
[[nodiscard]] int add_under_zuvor(ZQZuvor& zuvor, const char* tag, T*& out)
{
    out = nullptr;
    T* made = new T;
    std::unique_ptr<ZQDBObject> holder(made);
    if (error_is_failure(zuvor.add_object(holder, &zuvor, tag, std::string(), -1, std::string(), -1)))
        return error_add_context(ZQ_HERE);
    out = made;
    return ZQErrC_ok;
}

} // namespace

int ZQPrayerMgr::new_prayer_type(ZQDPrayerType*& type) { return add_under_zuvor(*m_zuvor, "z", type); }

int ZQPrayerMgr::new_shortcut(ZQDPrayerShortcut*& shortcut) { return add_under_zuvor(*m_zuvor, "s", shortcut); }

int ZQPrayerMgr::delete_prayer(const ZQDPrayer& prayer)
{
    ZQ_CHECK(m_zuvor->delete_object(prayer.id(), "Delete Prayer"));
    return ZQErrC_ok;
}

// Takes the shortcut off one type and deletes the object only when no type lists it any more. With
// shortcut 7 on types 1 and 2, the call for type 1 only shortens that type's list, and the later
// call for type 2 deletes the shortcut. A typeId that names no type skips the first step but not
// the check.
int ZQPrayerMgr::delete_shortcut(int shortcutId, int typeId)
{
    if (ZQDPrayerType* type = find_prayer_type(typeId))
        type->remove_shortcut(shortcutId);
    ZQDBContainer<ZQDPrayerType>& types = m_prayerData->types();
    for (int i = 0; i < types.count(); ++i) {
        const std::vector<int>& ids = types.get(i)->shortcuts();
        if (std::find(ids.begin(), ids.end(), shortcutId) != ids.end())
            return ZQErrC_ok;
    }
    ZQ_CHECK(m_zuvor->delete_object(shortcutId, "Delete Shortcut"));
    return ZQErrC_ok;
}

int ZQPrayerMgr::refresh(int)
{
    if (!find_prayer_type(m_prayerData->default_type())) {
        m_prayerData->set_default_type(0);
        // The file is marked as modified only when a real type becomes the default; with no types
        // the default falls to 0 without asking for a save.
        if (prayer_type_count() > 0 && m_prayerData->types().get(0)->id() != 0) {
            m_prayerData->set_default_type(m_prayerData->types().get(0)->id());
            m_zuvor->mark_modified(ZQ_HERE, true);
        }
    }
    for (int i = 0; i < prayer_count(); ++i) {
        ZQDPrayer* p = prayer_at(i);
        // The type is looked up by id and may be null here, when the prayer's type no longer
        // exists.
        if (error_is_failure(p->refresh(find_prayer_type(p->type_id()))))
            return error_add_context(ZQ_HERE);
    }
    // A linked copy not read yet: its prayers may still change today's picks.
    if (m_zuvor->linked_state() == 0)
        return ZQErrC_ok;
    ZQ_CHECK(select_daily());
    return ZQErrC_ok;
}

int ZQPrayerMgr::select_daily()
{
    ZQDBContainer<ZQDPrayerType>& types = m_prayerData->types();
    for (int i = 0; i < types.count(); ++i)
        select_type(*types.get(i));
    return ZQErrC_ok;
}

// Sets today's automatic prayer and review flags for one type. The order of the passes matters:
// each day starts with start_day, then due prayers are flagged, then the remaining places are
// filled by score, and last the reviews, which count the flags set by the passes before.
void ZQPrayerMgr::select_type(ZQDPrayerType& type)
{
    const double maxScore = type.max_score();
    ZQPtrArray<ZQDPrayer> list;
    collect_prayers(type.id(), list);
    (void)list.sort(&prayer_compare_score); // The whole array: no bound to fail on.
    for (int i = 0; i < list.count(); ++i) {
        ZQDPrayer* p = list.get(i);
        p->start_day();
        if (p->score() >= maxScore && p->is_focused())
            p->set_urgent(true);
    }
    // Due prayers are flagged whatever the targets are; a count of 0 turns prayer or review off
    // for the type. A choice made by hand is left alone, as only Automatic prayers are selected
    // here.
    int due = 0;
    for (int i = 0; i < list.count(); ++i) {
        ZQDPrayer* p = list.get(i);
        if (!p->is_due(true))
            continue;
        ++due;
        if (type.review_count() != 0 && !p->reviewed_today())
            p->set_auto_review(true);
        if (type.prayer_count() != 0 && !p->prayed_today() && p->manual_selection() == ZQDPrayer::Automatic)
            auto_select(true, *p);
    }
    // Each prayer adds the share of a day that its interval calls for. Ten prayers with an
    // interval of 4 days give 2.5, cut to 2 and raised to 3, so about three a day are needed to
    // keep up.
    double rate = 0.0;
    for (int i = 0; i < list.count(); ++i)
        rate += 1.0 / list.get(i)->schedule().interval_days(maxScore);
    const int fromRate = static_cast<int>(rate) + 1;
    // The type's count is a minimum that the rate can raise: a count of 2 with a rate result of 3
    // makes the target 3. A negative count passes the tests for due prayers above but gives no
    // target to fill, so only due prayers are picked.
    int reviewTarget = type.review_count() > 0 ? std::max(type.review_count(), fromRate) : 0;
    const int prayerTarget = type.prayer_count() > 0 ? std::max(type.prayer_count(), fromRate) : type.prayer_count();
    if (prayerTarget > 0) {
        // Prayers already prayed today or chosen by hand for today take up places, so they are
        // counted before new ones are picked.
        int counted = 0;
        for (int i = 0; i < list.count(); ++i) {
            ZQDPrayer* p = list.get(i);
            if (!p->prayed_today() && p->manual_selection() != ZQDPrayer::PrayToday)
                continue;
            ++counted;
            if (!p->reviewed_today() && reviewTarget > 0)
                p->set_auto_review(true);
        }
        // Due prayers use up the target first. Target 8 with 3 due and 2 counted leaves 8 - 3 - 2
        // = 3 to pick. When the due prayers fill the target, a small extra remains: target 8 with
        // 12 due gives 18 / 10 = 1, and target 25 with 30 due gives 35 / 10 = 3, each less the
        // counted ones. The result can be negative.
        int wanted = (prayerTarget - due > 0 ? prayerTarget - due : (prayerTarget + 10) / 10) - counted;
        for (int i = 0; i < list.count(); ++i) {
            ZQDPrayer* p = list.get(i);
            // Running out of places does not end the loop by itself: prayers at or above the
            // type's maximum score are still picked. Stopping at the first lower score relies on
            // the list having the highest scores first.
            if (wanted <= 0 && p->score() < maxScore)
                break;
            // Repeating prayers never fill a free place; in this method they are selected only by
            // being due.
            if (p->manual_selection() != ZQDPrayer::Automatic || p->has_repeat() || p->prayed_today())
                continue;
            auto_select(true, *p);
            --wanted;
            if (!p->reviewed_today() && reviewTarget > 0)
                p->set_auto_review(true);
        }
    }
    (void)list.sort(&prayer_compare_review_score); // The whole array: no bound to fail on.
    // Reviews done today and those flagged by the passes above use up the target before the loop
    // below adds more, so the target may already be 0 or less there.
    if (reviewTarget > 0) {
        for (int i = 0; i < list.count(); ++i)
            if (list.get(i)->reviewed_today() || list.get(i)->auto_review())
                --reviewTarget;
        for (int i = 0; i < list.count(); ++i) {
            ZQDPrayer* p = list.get(i);
            // The higher of the two scores decides, so a prayer with a low review score but a
            // prayer score at the maximum is still flagged after the target is met.
            const double m = std::max(p->review_score(), p->score());
            if (reviewTarget <= 0 && m < maxScore)
                break;
            if (!p->reviewed_today() && !p->has_repeat() && !p->auto_review()) {
                p->set_auto_review(true);
                --reviewTarget;
            }
        }
    }
}

// An event that is soon counts only while the event contact setting is on; the prayer's own mark
// counts regardless.
bool ZQPrayerMgr::asks_for_contact(const ZQDPrayer& prayer) const
{
    return prayer.contact() || (prayer.has_event_soon() && m_prayerData->event_contact());
}

// Does nothing for a prayer whose type cannot be found, since the focus flag and the prayers per
// day come from the type. The contact request follows the selection because it asks whether the
// prayer is selected.
void ZQPrayerMgr::auto_select(bool selected, ZQDPrayer& prayer)
{
    const ZQDPrayerType* type = find_prayer_type(prayer.type_id());
    if (!type)
        return;
    prayer.set_auto_selected(zq_flag_if(selected, ZQAutoPick::Selected) | zq_flag_if(type->focus(), ZQAutoPick::Focus),
                             type->pray_per_day());
    request_contact(prayer, false);
}

void ZQPrayerMgr::set_pray_today(int choice, ZQDPrayer& prayer)
{
    const ZQDPrayerType* type = find_prayer_type(prayer.type_id());
    if (!type)
        return;
    // The same choice is applied again when the prayer's group is not the active one; only a
    // repeat within the same group is skipped.
    if (choice == prayer.manual_selection() && prayer.prayer_group() == prayer_active_group())
        return;
    prayer.set_manual_selection(choice, type->pray_per_day(), type->focus());
    request_contact(prayer, false);
}

// force skips two tests, that the prayer is selected and that the person was not contacted today.
// It does not skip asks_for_contact, so a prayer that asks for no contact never leads to a
// reminder here.
void ZQPrayerMgr::request_contact(ZQDPrayer& prayer, bool force)
{
    if (!asks_for_contact(prayer) || !(prayer.is_selected(ZQPrayerPick::Force | ZQPrayerPick::More) || force))
        return;
    ZQDPerson* person = m_zuvor->person_mgr().find_person(prayer.person_id());
    if (person && (force || !person->contacted_today()))
        person->remind_today();
}

void ZQPrayerMgr::set_contact(bool on, ZQDPrayer& prayer)
{
    if (on == prayer.contact())
        return;
    // The mark must be set before the request, which reads it through asks_for_contact. Switching
    // it on forces the request, so the person is reminded even if the prayer is not selected
    // today.
    prayer.set_contact(on);
    request_contact(prayer, on);
}

// Runs while the header still holds the version the file was written with.
int ZQPrayerMgr::upgrade_step()
{
    const int version = m_zuvor->app_file_version();
    // Version 9 still runs the step, version 10 does not.
    if (version >= 10)
        return ZQErrC_ok;
    for (int i = 0; i < prayer_count(); ++i)
        if (error_is_failure(prayer_at(i)->upgrade_updates(version, *m_zuvor)))
            return error_add_context(ZQ_HERE);
    if (error_is_failure(m_zuvor->write_entry_type_scripts()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Copies all prayer settings but the initial update, which keeps its value, unlike in
// assign_settings. The default type is copied as an id; if this zuvor has no such type, the next
// refresh replaces it with the first one.
int ZQPrayerMgr::copy_settings(const ZQZuvor& other)
{
    const ZQPrayerData& from = other.prayer_data();
    m_prayerData->set_delay(from.delay());
    m_prayerData->set_default_type(from.default_type());
    m_prayerData->set_focus_days(from.focus_days());
    m_prayerData->set_show_prayer(from.show_prayer());
    m_prayerData->set_combine_focus(from.combine_focus());
    m_prayerData->set_event_contact(from.event_contact());
    return ZQErrC_ok;
}

// The steps build on each other: the type is changed first because set_pray_today takes the
// prayers per day and the focus flag from the type the prayer has by then. A shortcut's negative
// type, or one that cannot be found, leaves the type as it is.
int ZQPrayerMgr::apply_shortcut(ZQDPrayer& prayer, const ZQDPrayerShortcut& shortcut)
{
    if (shortcut.new_type() >= 0)
        if (const ZQDPrayerType* type = find_prayer_type(shortcut.new_type()))
            prayer.set_type(*type);
    // The urgency of the shortcut's own schedule serves as the amount to add or subtract;
    // SetUrgency takes the whole schedule instead.
    const double amount = shortcut.schedule().urgency();
    switch (shortcut.mod_function()) {
    case ZQDPrayerShortcut::SetUrgency:
        prayer.schedule_for_edit() = shortcut.schedule();
        break;
    case ZQDPrayerShortcut::AddUrgency:
    case ZQDPrayerShortcut::SubtractUrgency: {
        const double sign = shortcut.mod_function() == ZQDPrayerShortcut::AddUrgency ? 1.0 : -1.0;
        ZQDPrayerSchedule& s = prayer.schedule_for_edit();
        if (s.repeat().is_repeating()) {
            // A repeating schedule changes its interval in place of its urgency. The cast drops
            // the fraction towards zero, so an amount of 2.7 changes it by 2 and an amount below 1
            // by nothing.
            s.repeat().change_interval(static_cast<int>(sign * amount));
        } else {
            // Urgency never falls below 1: urgency 3 less 5 would be -2 and is set to 1. There is
            // no upper limit here.
            const double urgency = s.urgency() + sign * amount;
            s.set_urgency(urgency < 1.0 ? 1.0 : urgency);
        }
        break;
    }
    default:
        break;
    }
    if (shortcut.manual_prayer() != 0)
        set_pray_today(shortcut.manual_prayer(), prayer);
    if (shortcut.prayer_count() > 0)
        prayer.set_prayer_count(shortcut.prayer_count());
    if (shortcut.focus()) {
        // Kept between 1 and 365 days: 0 becomes 1 and ends on the first day, 400 becomes 365 and
        // passes 364.
        const int days = std::min(365, std::max(1, shortcut.focus_days()));
        prayer.set_focus(focus_date(days - 1), false);
    }
    // Marking for contact always asks the person, selected or not.
    auto mark_contact = [&] {
        prayer.set_contact(true);
        if (ZQDPerson* person = m_zuvor->person_mgr().find_person(prayer.person_id()))
            person->remind_today();
    };
    if (shortcut.contact()) {
        if (!prayer.contact())
            mark_contact();
    } else if (shortcut.contact_once()) {
        if (!prayer.contact())
            mark_contact();
        // Contact once is not meant to last: the mark that was raised to remind the person is
        // taken off again. The request after that can still remind the person because of an event
        // that is soon.
        if (prayer.contact()) {
            prayer.set_contact(false);
            request_contact(prayer, false);
        }
    }
    return ZQErrC_ok;
}

// Puts into words what apply_shortcut does and must be kept in step with it. Editing the details,
// adding an update and going to the next prayer are listed too, though apply_shortcut does not act
// on them.
void ZQPrayerMgr::describe_shortcut(std::string& text, const ZQDPrayerShortcut& s) const
{
    text = s.name() + " will:\n";
    if (s.new_type() >= 0)
        text += "- Set prayer type to " + prayer_type_name(s.new_type()) + ".\n";
    char line[128];
    switch (s.mod_function()) {
    case ZQDPrayerShortcut::AddUrgency:
        std::snprintf(line, sizeof line, "- Add %g to urgency.\n", s.schedule().urgency());
        text += line;
        break;
    case ZQDPrayerShortcut::SubtractUrgency:
        std::snprintf(line, sizeof line, "- Subtract %g from urgency.\n", s.schedule().urgency());
        text += line;
        break;
    case ZQDPrayerShortcut::SetUrgency:
        // The SetUrgency case covers both kinds of schedule, so the wording depends on whether the
        // schedule repeats.
        text += (s.schedule().repeat().is_repeating() ? "- Set schedule to " : "- Set urgency to ") +
                s.schedule().describe() + ".\n";
        break;
    default:
        break;
    }
    if (s.manual_prayer() != 0) {
        const ZQIdString& choices = ZQDPrayerShortcut::manual_choices();
        std::string name;
        for (int i = 0; i < choices.count(); ++i)
            if (choices.id_at(i).m_id == s.manual_prayer())
                name = choices.name_at(i);
        text += "- " + name + ".\n";
    }
    if (s.edit_details())
        text += "- Edit the prayer details.\n";
    if (s.add_update())
        text += "- Add an update to the prayer.\n";
    if (s.go_next())
        text += "- Go to the next prayer.\n";
    if (s.prayer_count() > 0)
        text += "- Set the prayer count to " + std::to_string(s.prayer_count()) + ".\n";
    if (s.focus())
        text += "- Set as a focus prayer for " + std::to_string(s.focus_days()) + " days.\n";
    if (s.contact())
        text += "- Mark the prayer to contact the person ongoing.\n";
    else if (s.contact_once())
        text += "- Mark the prayer to contact the person once.\n";
    if (!s.description().empty())
        text += "\"" + s.description() + "\"\n";
}

// The setting counts the first day as well, hence the 1 taken off: a setting of 7 passes 6.
void ZQPrayerMgr::focus_end(ZQDate& date) const { date = focus_date(m_prayerData->focus_days() - 1); }

int ZQPrayerMgr::delay() const { return m_prayerData->delay(); }
bool ZQPrayerMgr::initial_update() const { return m_prayerData->initial_update(); }

// Adds to the list of the base class. A type with a reminder time gets an entry for tomorrow in
// every case and one for today only while there is something to review or pray.
ZQPtrArray<ZQNotifyItem>* ZQPrayerMgr::reminders()
{
    ZQPtrArray<ZQNotifyItem>* list = ZQZuvorMgr::reminders();
    const ZQDate now = date_now();
    ZQDBContainer<ZQDPrayerType>& types = m_prayerData->types();
    for (int i = 0; i < types.count(); ++i) {
        const ZQDPrayerType* t = types.get(i);
        const ZQDuration& at = t->reminder();
        // The time must lie within one day, counted from midnight; a duration with days or a
        // negative one means the type has no reminder.
        if (at.days() != 0 || at.seconds() < 0)
            continue;
        const std::string message = "Reminder: " + t->name();
        const ZQId id(t->id(), -1, -1);
        bool wanted = type_needs_review(t->id());
        // Looks for a selected prayer only if no review is needed, and stops at the first one
        // found.
        for (int j = 0; !wanted && j < prayer_count(); ++j)
            wanted = prayer_at(j)->type_id() == t->id() && prayer_at(j)->is_selected(ZQFlags<ZQPrayerPick>());
        if (wanted) {
            const ZQDate current = date_now();
            ZQDate due = date_start_of_day(current);
            due.add(0, at.seconds(), 0);
            // A time already past today is replaced by END_OF_TIME. With a reminder at 27000
            // seconds, which is 07:30, a call at 09:00 gives today's entry END_OF_TIME and the
            // next entry 07:30 tomorrow.
            list->add(new ZQNotifyItem(message, id, ReminderScheme, 250.0, due < current ? ZQDate::END_OF_TIME : due));
        }
        ZQDate tomorrow = date_now();
        tomorrow.add(0, 86400, 0);
        // Going back to midnight before adding the reminder time is needed because the date still
        // carries the current time of day.
        tomorrow = date_start_of_day(tomorrow);
        tomorrow.add(0, at.seconds(), 0);
        list->add(new ZQNotifyItem(message, id, ReminderScheme, 250.0, tomorrow));
    }
    const ZQDBContainer<ZQDPerson>& people = m_personData->people();
    for (int i = 0; i < people.count(); ++i) {
        const ZQDPerson* p = people.get(i);
        if (!p->reminder().is_valid())
            continue;
        // An overdue contact reminder stays in the list with END_OF_TIME as its date, as today's
        // type reminders do.
        list->add(new ZQNotifyItem("Contact: " + p->full_name(), ZQId(p->id(), -1, -1), ContactScheme, 150.0,
                                   p->reminder() < now ? ZQDate::END_OF_TIME : p->reminder()));
    }
    return list;
}

// Both forms give the type, person and summary, then the events, then the updates. The plain form
// folds each body into one line and leaves out the details section when the prayer has no text;
// the HTML form hands the texts to the page with their line breaks.
std::string ZQPrayerMgr::prayer_text(const ZQDPrayer& prayer, bool html) const
{
    const std::string type = prayer_type_name(prayer.type_id());
    const std::string person = m_zuvor->person_mgr().person_name(prayer.person_id());
    ZQPtrArray<ZQDEvent> events;
    prayer.events(events, false);
    ZQPtrArray<ZQDJournal> updates;
    prayer.updates(updates);
    if (!html) {
        std::string text = type + ": " + person + ": " + prayer.summary() + "\n\n";
        if (!prayer.text().empty())
            text += "Original Prayer Details:\n- " + one_line(prayer.text()) + "\n\n";
        for (int i = 0; i < events.count(); ++i) {
            const ZQDEvent* e = events.get(i);
            text += "Upcoming event on " + e->time_slot().format("%C") + ": " + e->summary() + "\n- " +
                    one_line(e->text()) + "\n\n";
        }
        for (int i = 0; i < updates.count(); ++i) {
            const ZQDJournal* u = updates.get(i);
            // An update without text of its own shows its display text instead, and its summary is
            // left out; the HTML branch does the same.
            if (!u->text().empty())
                text += "Update on " + u->time_slot().format("%C") + ": " + u->summary() + "\n- " +
                        one_line(u->text()) + "\n\n";
            else
                text += "Update on " + u->time_slot().format("%C") + "\n- " + one_line(u->display_text()) + "\n\n";
        }
        return text;
    }
    ZQMarkupPage page;
    add_paragraph(page, prayer.summary(), 2);
    add_paragraph(page, type + ": " + person, 3);
    page.add_text(prayer.text());
    for (int i = 0; i < events.count(); ++i) {
        const ZQDEvent* e = events.get(i);
        add_paragraph(page, e->time_slot().format("%N%O") + ": " + e->summary(), 4);
        page.add_text(e->text());
    }
    for (int i = 0; i < updates.count(); ++i) {
        const ZQDJournal* u = updates.get(i);
        if (!u->text().empty()) {
            add_paragraph(page, u->time_slot().format("%N%O") + ": " + u->summary(), 4);
            page.add_text(u->text());
        } else {
            add_paragraph(page, u->time_slot().format("%N%O"), 4);
            page.add_text(u->display_text());
        }
    }
    return zq_render_html(page);
}

// The id -1 stands for all types together and is named "Prayers"; another id without a type gives
// an empty name.
std::string ZQPrayerMgr::prayer_type_name(int typeId) const
{
    if (typeId == -1)
        return "Prayers";
    const ZQDPrayerType* type = find_prayer_type(typeId);
    return type ? type->name() : std::string();
}

ZQIdString ZQPrayerMgr::prayer_type_choices(const std::string& extra) const
{
    ZQIdString list;
    ZQDBContainer<ZQDPrayerType>& types = m_prayerData->types();
    for (int i = 0; i < types.count(); ++i)
        list.add(ZQId(types.get(i)->id(), -1, -1), types.get(i)->name());
    // The extra entry comes last and carries -1, an id that collect_prayers takes as all types.
    if (!extra.empty())
        list.add(ZQId(-1, -1, -1), extra);
    return list;
}

// A negative typeId lists every shortcut in container order, while a type lists its own in the
// order it keeps them. An unknown type gives an empty list. An id whose shortcut cannot be found
// is still listed, with an empty name.
ZQIdString ZQPrayerMgr::type_shortcut_choices(int typeId) const
{
    ZQIdString list;
    if (typeId < 0) {
        ZQDBContainer<ZQDPrayerShortcut>& all = m_prayerData->shortcuts();
        for (int i = 0; i < all.count(); ++i)
            list.add(ZQId(all.get(i)->id(), -1, -1), all.get(i)->name());
        return list;
    }
    const ZQDPrayerType* type = find_prayer_type(typeId);
    if (!type)
        return list;
    for (int id : type->shortcuts()) {
        const ZQDPrayerShortcut* s = find_shortcut(id);
        list.add(ZQId(id, -1, -1), s ? s->name() : std::string());
    }
    return list;
}

ZQIdString ZQPrayerMgr::prayer_shortcut_choices(int prayerId) const
{
    const ZQDPrayer* prayer = find_prayer(prayerId);
    // The type is checked here because a negative type id passed on would list every shortcut
    // instead of none.
    if (!prayer || !find_prayer_type(prayer->type_id()))
        return ZQIdString();
    return type_shortcut_choices(prayer->type_id());
}

std::ostream& ZQPrayerMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPrayerMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Has the shape of a callback: the first argument is ignored, and a null prayer is skipped.
void prayer_mark_prayed_callback(void*, double maxScore, ZQDPrayer* prayer)
{
    if (prayer)
        prayer->mark_prayed(maxScore);
}

} // namespace ZQTarvel
