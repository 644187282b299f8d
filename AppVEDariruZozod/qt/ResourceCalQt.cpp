/*
 * Shows a working calendar on three tabs and turns button presses, row activations and combo
 * choices into edits of it. The calendar is looked up from m_resourceId at each use: calendar()
 * for reading, edit_calendar() for changing. Changes to events and day types run inside
 * caught_status and hand their status to finish_change, while a weekday choice commits by itself
 * through set_weekday_day_type. do_update_display rebuilds the widgets with their signals held
 * back where a refill could look like a user's choice. List rows are identified by position in the
 * calendar, so they hold good only until the next sort or removal and must be refilled after it.
 */
#include "AppVEDariruZozod/qt/ResourceCalQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/qt/DayTypeQt.h"
#include "AppVEDariruZozod/qt/ResourceCalEntryQt.h"
#include "AppVEDariruZozod/qt/TimeTypeMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ResourceCalQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QSignalBlocker>
#include <memory>

namespace ZQTarvel {

namespace {

// This whole text is also the answer: the confirm_delete slots compare the option they get with
// CalendarYesSpec, so the question box and the slots must use the same constant.
const char* const CalendarYesSpec = "Yes#Default#Shortcut:y";
const char* const CalendarNoSpec = "No#Escape#Shortcut:n";
// Days of the span handed to is_active_at when the person list is filled.
constexpr int ActiveDays = 28;

// Maps an opener's id to the form kept in m_resourceId: 7 and -7 both give 7, 0 stays 0, and
// DefaultCalendar gives -1.
int resolved_id(int resourceId)
{
    // This test has to come first: DefaultCalendar is INT_MIN, and negating that overflows an int.
    if (resourceId == ResourceCalQt::DefaultCalendar)
        return -1;
    // The result here is never negative, so a negative m_resourceId is left to mean the default
    // calendar.
    return resourceId < 0 ? -resourceId : resourceId;
}

} // namespace

const char* const ResourceCalQt::EditOperation = "Edit Calendar";

// Only sets up the widgets and their connections; the calendar's contents come in with
// do_update_display.
ResourceCalQt::ResourceCalQt(Zuvor* zuvor, int resourceId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ResourceCalQt), m_zuvor(zuvor), m_resourceId(resolved_id(resourceId))
{
    m_ui->setupUi(this);
    // The first tab is chosen here whatever page the form was saved with, and before setup_buttons
    // connects the handlers.
    m_ui->tabWidget->setCurrentIndex(0);
    setup_buttons();
}

// Defined here, where ui_ResourceCalQt.h is included, because the unique_ptr needs the complete Ui
// type to delete it; the header only declares that type.
ResourceCalQt::~ResourceCalQt() {}

std::ostream& ResourceCalQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ResourceCalQt", stream, indent);
    d.add("m_resourceId", std::to_string(m_resourceId));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Wires the button bar, the lists and the person combo. The weekday combos are missing here on
// purpose of their slot names: setupUi connects slots of the form on_<object>_<signal> by itself.
void ResourceCalQt::setup_buttons()
{
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_button("Close", "Close this dialog.", ZQFlags<ZQButton>(), this, &ResourceCalQt::close_pressed, "Esc");
    bar->add_button(":/LibGui/images/32/Clock.png", "Edit the time types.", ZQButton::AtStart | ZQButton::Separate,
                    this, &ResourceCalQt::timetypes_pressed, "Ctrl+T");
    bar->add_button(":/LibGui/images/32/Refresh.png", "Refresh all repeating tasks.",
                    ZQButton::AtStart | ZQButton::Separate, this, &ResourceCalQt::refresh_repeat, "Ctrl+R");
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected entry.", ZQButton::AtStart, this,
                    &ResourceCalQt::delete_pressed, "Del");
    bar->add_button(":/images/32/Copy.png", "Clone the selected entry.", ZQButton::AtStart | ZQButton::Separate, this,
                    &ResourceCalQt::clone_pressed, "Ctrl+C");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected day type or event.", ZQButton::AtStart, this,
                    &ResourceCalQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add an event on the Events tab, a day type on the Days tab.",
                    ZQButton::AtStart, this, &ResourceCalQt::add_pressed, "Ctrl+I");
    bar->add_button(":/LibGui/images/32/Jot.png", "Add a quick note.", ZQButton::AtStart, this,
                    &ResourceCalQt::quick_note, "J");
    bar->add_help_button(this, &ResourceCalQt::show_help);
    // Closing by way of the dialog's reject signal takes the same path as the Close button, so
    // both meet the m_closing test.
    connect(this, &ZQDialogQt::reject_dialog, this, &ResourceCalQt::close_pressed);

    m_ui->eventList->m_colSpec.set_mode(1);
    m_ui->dayTypeList->m_colSpec.set_mode(1);
    // The combo's ids are already plain resource ids or -1, so they go to resource_changed without
    // resolved_id.
    connect(m_ui->resourceCombo, &ZQComboBoxQt::idSelected, this, [this](ZQId id) { resource_changed(id.m_id); });
    connect(m_ui->eventList, &ZQTreeWidgetQt::idActivated, this, [this](ZQId id) { event_activated(id.m_id); });
    // The full id is passed on, unlike for events, because a day type row has children and the
    // second part tells which one was activated.
    connect(m_ui->dayTypeList, &ZQTreeWidgetQt::idActivated, this, &ResourceCalQt::daytype_activated);
}

// Refuses a null zuvor up front, since the other methods use m_zuvor without testing it.
int ResourceCalQt::open_dialog(Zuvor* zuvor, int resourceId, const ZQSlotQt& receiver, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the calendar.");
    // The unique_ptr owns the dialog until the receiver is connected, so a failed connection
    // destroys it; release() then hands it to the base class to run.
    std::unique_ptr<ResourceCalQt> dialog(new ResourceCalQt(zuvor, resourceId, parent));
    ZQ_CHECK(receiver.connect(dialog.get(), SIGNAL(trigger_recalc())));
    return ZQDialogQt::open_dialog(dialog.release());
}

// An id that no longer finds a resource counts as default too, which keeps this answer in step
// with the fallback in calendar() and edit_calendar().
bool ResourceCalQt::is_default_calendar() const
{
    return m_resourceId < 0 || !m_zuvor->find_resource(m_resourceId);
}

// For reading only: it leaves the owner unstamped, so display code and checks before a question
// should use this and not edit_calendar().
const ResourceCalendar& ResourceCalQt::calendar() const
{
    if (m_resourceId >= 0)
        if (const Resource* r = m_zuvor->find_resource(m_resourceId))
            return r->get_calendar();
    return m_zuvor->get_calendar();
}

// Chooses by the same rule as calendar(). The two must stay alike, or the dialog would show one
// calendar and change another.
ResourceCalendar& ResourceCalQt::edit_calendar()
{
    if (m_resourceId >= 0)
        if (Resource* r = m_zuvor->find_resource(m_resourceId))
            return r->edit_calendar();
    return m_zuvor->edit_calendar();
}

// Rebuilds everything from the calendar: person combo, day types, standard week, events. Null
// slots are skipped without renumbering, so with an empty slot 1 the rows carry 0 and 2, which
// still are the positions get_day_type and get_entry expect.
int ResourceCalQt::do_update_display()
{
    // Taken once, so that the person list and the greying of past events measure against the same
    // moment.
    const ZQDate now = date_now();
    const ResourceCalendar& cal = calendar();

    ZQComboBoxQt* combo = m_ui->resourceCombo;
    const bool several = m_zuvor->get_settings().has_multiple_people();
    {
        // Without the blocker, clearing and selecting could emit idSelected, which leads to
        // resource_changed and from there back into this method.
        const QSignalBlocker blocker(combo);
        combo->clear();
        // The id -1 equals m_resourceId while the default calendar shows, so select_id below finds
        // this item.
        if (several)
            combo->add_item(ZQId(-1, -1, -1), "<Default Calendar>");
        // The list is owned here and freed at the end of the block.
        std::unique_ptr<ZQPtrArray<Resource>> people(m_zuvor->resource_list());
        for (int i = 0; i < people->count(); ++i) {
            const Resource* r = people->get(i);
            // Somebody for whom is_active_at says no, given now and 28 days, is left out of the
            // combo; their calendar can still be shown if the opener passed their id.
            if (r && r->is_active_at(now, ZQDuration(ActiveDays, 0, 0)))
                combo->add_item(ZQId(r->id(), -1, -1), r->user_name());
        }
        combo->select_id(ZQId(m_resourceId, -1, -1));
        // Sorting after the selection is fine, because a Qt combo box follows its current item
        // when the model reorders its rows.
        combo->model()->sort(0);
    }
    combo->setVisible(several);

    ZQTreeWidgetQt* days = m_ui->dayTypeList;
    ZQ_CHECK(days->begin_refill());
    for (int i = 0; i < cal.day_type_count(); ++i) {
        const DayType* t = cal.get_day_type(i);
        if (!t)
            continue;
        days->set_expanded(ZQId(i, -1, -1), true);
        // The row carries the position in the calendar, not the day type's own id; the weekday
        // combos use t->id() instead. Mixing the two would edit or delete the wrong day type.
        QTreeWidgetItem* row = days->add_item(ZQId(i, -1, -1), t->name());
        for (int s = 0; s < t->entry_count(); ++s) {
            const DayTypeEntry* e = t->get_entry(s);
            if (!e)
                continue;
            // Builds the start, a dash, the end, a space, the time type's name and the comment in
            // brackets; a time type that is not found or an empty comment is simply left out.
            std::string text = DayTypeEntry::time_text(e->start()) + "-" + DayTypeEntry::time_text(e->end()) + " ";
            if (const TimeType* type = m_zuvor->find_time_type(e->time_type()))
                text += type->name();
            if (!e->comment().empty())
                text += " (" + e->comment() + ")";
            // The first part repeats the parent's position, so Edit, Clone and Delete with an
            // entry selected act on the day type that holds it.
            days->add_child_item(row, ZQId(i, s, -1), text);
        }
    }
    ZQ_CHECK(days->end_refill());

    // Weekdays count from Sunday as 0 to Saturday as 6. The on_...Combo slots pass the same
    // numbers, and both places must agree.
    ZQ_CHECK(fill_weekday_combo(m_ui->mondayCombo, 1));
    ZQ_CHECK(fill_weekday_combo(m_ui->tuesdayCombo, 2));
    ZQ_CHECK(fill_weekday_combo(m_ui->wednesdayCombo, 3));
    ZQ_CHECK(fill_weekday_combo(m_ui->thursdayCombo, 4));
    ZQ_CHECK(fill_weekday_combo(m_ui->fridayCombo, 5));
    ZQ_CHECK(fill_weekday_combo(m_ui->saturdayCombo, 6));
    ZQ_CHECK(fill_weekday_combo(m_ui->sundayCombo, 0));

    ZQTreeWidgetQt* events = m_ui->eventList;
    ZQ_CHECK(events->begin_refill());
    const QBrush past(QColor(220, 220, 220));
    for (int i = 0; i < cal.entry_count(); ++i) {
        const ResourceCalEntry* e = cal.get_entry(i);
        if (!e)
            continue;
        // An event refers to its day type by reference value, not position; if it finds none, the
        // column stays empty.
        const DayType* type = cal.find_day_type(e->day_type());
        QTreeWidgetItem* row = events->add_item(ZQId(i, -1, -1), e->date().start().format("%D"),
                                                e->date().end().format("%D"), type ? type->name() : std::string(),
                                                e->comment());
        // Only events that ended before now turn grey: one that ends exactly now, or began earlier
        // and is still running, keeps the normal background.
        if (e->date().end() < now)
            for (int c = 0; c < events->columnCount(); ++c)
                row->setBackground(c, past);
    }
    ZQ_CHECK(events->end_refill());
    return ZQErrC_ok;
}

// Fills one weekday's choices and selects the day type the calendar gives that day. Item ids are
// day type ids, as set_weekday_day_type stores them.
int ResourceCalQt::fill_weekday_combo(ZQComboBoxQt* combo, int weekday)
{
    // Refilling changes the current index; unblocked, that would reach the on_...Combo slot and
    // commit a change the user never made.
    const QSignalBlocker blocker(combo);
    const ResourceCalendar& cal = calendar();
    combo->clear();
    // Only a person's calendar can defer to the default one. The item's id is -1, and its text
    // names what the default calendar uses that day, such as "Default (Office)" for a day type
    // named Office.
    if (!is_default_calendar()) {
        std::string text = "Default";
        if (const DayType* standard = m_zuvor->get_calendar().standard_day_type(weekday))
            text += " (" + standard->name() + ")";
        combo->add_item(ZQId(-1, -1, -1), text);
    }
    for (int i = 0; i < cal.day_type_count(); ++i)
        if (const DayType* t = cal.get_day_type(i))
            combo->add_item(ZQId(t->id(), -1, -1), t->name());
    if (const DayType* standard = cal.standard_day_type(weekday))
        combo->select_id(ZQId(standard->id(), -1, -1));
    else
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    return ZQErrC_ok;
}

int ResourceCalQt::commit()
{
    // A zuvor that is not loaded has nothing written, and that counts as success, so the redraw
    // and the signal still follow.
    if (!m_zuvor->is_loaded())
        return ZQErrC_ok;
    return m_zuvor->write_session(EditOperation);
}

// Each step runs only if the one before stayed below ZQSevSerious. The commit comes before the
// signal so that receivers plan from a calendar already written. An ok status runs all the steps,
// also when the dialog was closed without confirming.
void ResourceCalQt::finish_change(int status)
{
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(caught_status([this] { return commit(); }), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(caught_status([this] { return do_update_display(); }), ZQSevSerious) >= ZQSevSerious)
        return;
    emit trigger_recalc();
}

// Changes are committed as they are made, so there is nothing to save or drop here and the status
// is plain ok.
void ResourceCalQt::close_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

// The tab in front decides what is added, and on the week tab nothing happens. The -1 passed as
// index or id asks the opened dialog for a new item.
void ResourceCalQt::add_pressed()
{
    QWidget* tab = m_ui->tabWidget->currentWidget();
    if (tab == m_ui->eventTab) {
        finish_change(caught_status([this] {
            return ResourceCalEntryQt::open_dialog(m_zuvor, &edit_calendar(), -1, this);
        }));
    } else if (tab == m_ui->daysTab) {
        finish_change(caught_status([this] {
            return DayTypeQt::open_dialog(m_zuvor, &edit_calendar(), ZQId(-1, -1, -1), this);
        }));
    }
}

// Opens the selected row's dialog, then sorts. Sorting may move an item, say from position 3 to 1,
// so the list's ids are stale until finish_change redraws.
void ResourceCalQt::edit_pressed()
{
    QWidget* tab = m_ui->tabWidget->currentWidget();
    finish_change(caught_status([this, tab] {
        ResourceCalendar& cal = edit_calendar();
        if (tab == m_ui->daysTab) {
            const int index = m_ui->dayTypeList->m_selected.first_id();
            if (index >= 0) {
                ZQ_CHECK(DayTypeQt::open_dialog(m_zuvor, &cal, ZQId(index, -1, -1), this));
                // The calendar is fetched anew after the modal dialog, which runs an event loop of
                // its own, instead of relying on the reference taken before it.
                ZQ_CHECK(edit_calendar().sort_day_types());
            }
        } else if (tab == m_ui->eventTab) {
            const int index = m_ui->eventList->m_selected.first_id();
            if (index >= 0) {
                ZQ_CHECK(ResourceCalEntryQt::open_dialog(m_zuvor, &cal, index, this));
                ZQ_CHECK(edit_calendar().sort_entries());
            }
        }
        // The lambda has no declared return type, so its returns must agree on one; the cast makes
        // this one an int.
        return int(ZQErrC_ok);
    }));
}

// Adds a renamed copy first and then opens its dialog, so the dialog edits an item already in the
// calendar.
void ResourceCalQt::clone_pressed()
{
    QWidget* tab = m_ui->tabWidget->currentWidget();
    finish_change(caught_status([this, tab] {
        ResourceCalendar& cal = edit_calendar();
        if (tab == m_ui->daysTab) {
            const DayType* source = cal.get_day_type(m_ui->dayTypeList->m_selected.first_id());
            if (source) {
                DayType* copy = new DayType(*source);
                copy->set_name(source->name() + " Copy");
                ZQ_CHECK(cal.add_day_type(copy));
                // The dialog wants a position, and adding does not report one, so the copy is
                // found by its pointer.
                int index = -1;
                for (int i = 0; i < cal.day_type_count() && index < 0; ++i)
                    if (cal.get_day_type(i) == copy)
                        index = i;
                // The copy stays whatever its dialog answers.
                ZQ_CHECK(DayTypeQt::open_dialog(m_zuvor, &cal, ZQId(index, -1, -1), this));
                ZQ_CHECK(edit_calendar().sort_day_types());
            }
        } else if (tab == m_ui->eventTab) {
            const ResourceCalEntry* source = cal.get_entry(m_ui->eventList->m_selected.first_id());
            if (source) {
                ResourceCalEntry* copy = new ResourceCalEntry(*source);
                copy->set_comment(source->comment() + " Copy");
                ZQ_CHECK(cal.add_entry(copy));
                int index = -1;
                for (int i = 0; i < cal.entry_count() && index < 0; ++i)
                    if (cal.get_entry(i) == copy)
                        index = i;
                // As with day types, the copied event is already in the calendar and stays there
                // if this dialog is cancelled.
                ZQ_CHECK(ResourceCalEntryQt::open_dialog(m_zuvor, &cal, index, this));
                ZQ_CHECK(edit_calendar().sort_entries());
            }
        }
        return int(ZQErrC_ok);
    }));
}

// Only checks and asks; the removal happens in the confirm slots. The position travels in the
// question's id, so the answer does not depend on what is selected by then.
void ResourceCalQt::delete_pressed()
{
    QWidget* tab = m_ui->tabWidget->currentWidget();
    if (tab == m_ui->eventTab) {
        const int index = m_ui->eventList->m_selected.first_id();
        if (index < 0 || !calendar().get_entry(index))
            return;
        ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ResourceCalQt::confirm_delete_event,
                                          "Delete Event", "Are you sure you want to delete this event",
                                          std::string(), CalendarYesSpec, CalendarNoSpec, std::string(), std::string(),
                                          ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    } else if (tab == m_ui->daysTab) {
        const int index = m_ui->dayTypeList->m_selected.first_id();
        const DayType* type = index >= 0 ? calendar().get_day_type(index) : nullptr;
        if (!type)
            return;
        // A day type in use is refused before any question is asked.
        if (calendar().is_day_type_used(*type)) {
            ZQMessageBoxQt::show_message("Delete Day Type", "That day type is currently in use.", this);
            return;
        }
        ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ResourceCalQt::confirm_delete_day,
                                          "Delete Day Type", "Are you sure you want to delete this day type",
                                          std::string(), CalendarYesSpec, CalendarNoSpec, std::string(), std::string(),
                                          ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    }
}

// Any answer but Yes leaves the calendar alone, without a commit or a redraw.
void ResourceCalQt::confirm_delete_event(string option, ZQId id)
{
    if (option != CalendarYesSpec)
        return;
    finish_change(caught_status([this, id] { return edit_calendar().remove_entry(id.m_id); }));
}

void ResourceCalQt::confirm_delete_day(string option, ZQId id)
{
    if (option != CalendarYesSpec)
        return;
    finish_change(caught_status([this, id] { return edit_calendar().remove_day_type(id.m_id); }));
}

// Goes around finish_change: this dialog's calendar is not edited here, so only errors are shown.
void ResourceCalQt::timetypes_pressed()
{
    error_show(caught_status([this] { return TimeTypeMgrQt::open_dialog(m_zuvor, this); }), ZQSevSerious);
}

void ResourceCalQt::refresh_repeat()
{
    error_show(caught_status([this] { return m_zuvor->refresh_repeats(); }), ZQSevSerious);
}

// An activated child passes its entry along: ZQId(2, 3, -1) stands for the fourth entry of the
// third day type, where edit_pressed names just the day type.
void ResourceCalQt::daytype_activated(ZQId id)
{
    finish_change(caught_status([this, id] {
        ResourceCalendar& cal = edit_calendar();
        if (id.m_id >= 0) {
            ZQ_CHECK(DayTypeQt::open_dialog(m_zuvor, &cal, id, this));
            ZQ_CHECK(edit_calendar().sort_day_types());
        }
        return int(ZQErrC_ok);
    }));
}

void ResourceCalQt::event_activated(int index)
{
    finish_change(caught_status([this, index] {
        ResourceCalendar& cal = edit_calendar();
        if (index >= 0) {
            ZQ_CHECK(ResourceCalEntryQt::open_dialog(m_zuvor, &cal, index, this));
            ZQ_CHECK(edit_calendar().sort_entries());
        }
        return int(ZQErrC_ok);
    }));
}

// Switches to another calendar. Nothing is pending for the old one, so a redraw is enough, with no
// commit and no trigger_recalc.
void ResourceCalQt::resource_changed(int id)
{
    m_resourceId = id;
    error_show(caught_status([this] { return do_update_display(); }), ZQSevSerious);
}

// Stores and commits one weekday's choice. The id is -1 for the "Default" item. No redraw follows,
// since the combo already shows the new choice.
void ResourceCalQt::set_weekday_day_type(ZQComboBoxQt* combo, int weekday)
{
    if (error_show(caught_status([this, combo, weekday] {
                       edit_calendar().set_standard_day(weekday, combo->current_id().m_id);
                       return commit();
                   }),
                   ZQSevSerious) >= ZQSevSerious)
        return;
    emit trigger_recalc();
}

// Qt connects this slot by its name, so renaming it or the combo in the form breaks the link. The
// index is ignored because the helper reads the id of the combo's current item.
void ResourceCalQt::on_mondayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->mondayCombo, 1);
}

void ResourceCalQt::on_tuesdayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->tuesdayCombo, 2);
}

void ResourceCalQt::on_wednesdayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->wednesdayCombo, 3);
}

void ResourceCalQt::on_thursdayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->thursdayCombo, 4);
}

void ResourceCalQt::on_fridayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->fridayCombo, 5);
}

void ResourceCalQt::on_saturdayCombo_currentIndexChanged(int)
{
    set_weekday_day_type(m_ui->saturdayCombo, 6);
}

void ResourceCalQt::on_sundayCombo_currentIndexChanged(int)
{
    // Sunday is 0 here, not 7, to match fill_weekday_combo.
    set_weekday_day_type(m_ui->sundayCombo, 0);
}

void ResourceCalQt::show_help()
{
    static const char* const topics[] = {
        "This tab shows a list of all calendar events that change the way time is allocated for tasks.",
        "This tab lets you set which type of day to use for each day in a standard week.",
        "This tab lets manage the list of different types of days that you use to manage your time.",
    };
    QWidget* tab = m_ui->tabWidget->currentWidget();
    // The topics are ordered events, week, days; whatever is neither the week nor the days tab
    // gets the first.
    const int which = tab == m_ui->weekTab ? 1 : tab == m_ui->daysTab ? 2 : 0;
    set_help("zuvor_workhours.html", topics[which]);
    m_ui->buttonBox->show_intro();
}

void ResourceCalQt::quick_note()
{
    ZQDBManagerQt* window = ZQDBManagerQt::find_db_manager(m_zuvor);
    // Does nothing if there is no manager window for this zuvor or it has no notes toolbar.
    if (ZQNotesToolbarQt* bar = window ? window->get_notes_toolbar() : nullptr)
        error_show(caught_status([this, bar] { return bar->add_note(zq_top_page(this)); }), ZQSevSerious);
}

} // namespace ZQTarvel
