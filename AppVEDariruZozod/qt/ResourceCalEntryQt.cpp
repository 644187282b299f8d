/*
 * Edits one event of a resource calendar through a working copy, m_event. do_update_display fills
 * the fields from the copy, and save_changes reads them back into it; only a closing save goes on
 * to change the calendar. The browse buttons save the fields first, then open a date picker whose
 * answer arrives in start_browsed or end_browsed, and these save again. Fields and copy must be
 * kept in step this way, since a redraw overwrites the fields.
 */
#include "AppVEDariruZozod/qt/ResourceCalEntryQt.h"

#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ResourceCalEntryQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"

namespace ZQTarvel {

ResourceCalEntryQt::ResourceCalEntryQt(Zuvor* zuvor, ResourceCalendar* calendar, int index, QWidget* parent)
    : OkCancelDialogQt(parent), m_ui(new Ui::ResourceCalEntryQt), m_zuvor(zuvor), m_calendar(calendar), m_index(index)
{
    m_ui->setupUi(this);
    setup_ok_cancel(m_ui->buttonBox, m_ui->mButtonBox);
    m_ui->buttonBox->set_help(this, "zuvor_workhours.html",
                              "This dialog lets you edit a specific event in your calendar.");
    m_ui->startField->set_select_on_focus(true);
    m_ui->endField->set_select_on_focus(true);
    m_ui->commentField->set_select_on_focus(true);
    ZQLineEditQt::add_browse_button(m_ui->startField, this, &ResourceCalEntryQt::browse_start);
    ZQLineEditQt::add_browse_button(m_ui->endField, this, &ResourceCalEntryQt::browse_end);

    ZQTreeWidgetQt* list = m_ui->applicableList;
    // Two columns: do_update_display gives the first an empty text and puts the weekday name in
    // the second, which takes up the remaining width.
    list->m_colSpec.reset();
    list->m_colSpec.add_column(ZQColumn::Resize, 50, 50);
    list->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
    list->set_mode(2, 0);

    // Copying the event keeps the calendar unchanged until a closing save succeeds. Without a
    // calendar, or with an index outside it, m_index becomes -1, which save_changes takes as a new
    // event to add.
    if (m_calendar && m_index >= 0 && m_index < m_calendar->entry_count())
        m_event = *m_calendar->get_entry(m_index);
    else
        m_index = -1;
}

ResourceCalEntryQt::~ResourceCalEntryQt() {}

std::ostream& ResourceCalEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ResourceCalEntryQt", stream, indent);
    d.add("m_index", std::to_string(m_index));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ResourceCalEntryQt::open_dialog(Zuvor* zuvor, ResourceCalendar* calendar, int index, QWidget* parent)
{
    ResourceCalEntryQt* dialog = new ResourceCalEntryQt(zuvor, calendar, index, parent);
    dialog->m_ui->commentField->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ResourceCalEntryQt::do_update_display()
{
    zq_line_edit_set_text(m_ui->startField, m_event.date().start().format("%D"));
    zq_line_edit_set_text(m_ui->endField, m_event.date().end().format("%D"));
    zq_line_edit_set_text(m_ui->commentField, m_event.comment());

    ZQComboBoxQt* combo = m_ui->dayTypeCombo;
    // Emptied first, as each redraw adds the day types again. The selection comes after the
    // filling because the event's id has to be in the list to be found.
    combo->clear();
    for (int i = 0; m_calendar && i < m_calendar->day_type_count(); ++i)
        if (const DayType* t = m_calendar->get_day_type(i))
            combo->add_item(ZQId(t->id(), -1, -1), t->name());
    combo->select_id(ZQId(m_event.day_type(), -1, -1));

    ZQTreeWidgetQt* list = m_ui->applicableList;
    ZQ_CHECK(list->begin_refill());
    // Ticks and list items both use the weekday number as id, from 0 to kWeekDays - 1;
    // save_changes relies on this when it looks up each day in m_ticked.
    list->m_ticked.clear();
    const ZQLocale* locale = ZQLocale::instance();
    for (int weekday = 0; weekday < kWeekDays; ++weekday) {
        if (m_event.applies_on(weekday))
            list->m_ticked.add_id(weekday);
        list->add_item(ZQId(weekday, -1, -1), std::string(), locale->weekday_name(weekday, false));
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

// The date is unset first, so no earlier value of the caller's variable can pass for the result.
// Text that parses but gives no valid date also counts as unread.
bool ResourceCalEntryQt::read_date(const std::string& text, ZQDate& date)
{
    date.set_unset();
    return date.parse(text) && date.is_valid();
}

// With closing false this only brings m_event up to date and accepts unreadable dates, so that the
// user can go on editing. With closing true it also checks the dates and stores the event in the
// calendar.
int ResourceCalEntryQt::save_changes(bool closing)
{
    const std::string startText = m_ui->startField->text().toStdString();
    std::string endText = m_ui->endField->text().toStdString();
    // An end left empty means the start's text, so typing only a start makes both dates the same.
    if (endText.empty())
        endText = startText;
    ZQDate start, end;
    const bool startRead = read_date(startText, start);
    const bool endRead = read_date(endText, end);
    m_event.set_date(ZQDateSlot(start, end, true));
    // An empty combo (no day types yet) keeps "none": 0 would name the first day type made later.
    if (m_ui->dayTypeCombo->count() > 0)
        m_event.set_day_type(m_ui->dayTypeCombo->current_id().m_id);
    else
        m_event.set_day_type(-1);
    m_event.set_comment(m_ui->commentField->text().toStdString());
    const ZQIdList& ticked = m_ui->applicableList->m_ticked;
    // Set for each weekday, ticked or not, so that removing a tick also reaches the event.
    for (int weekday = 0; weekday < kWeekDays; ++weekday)
        m_event.set_applies_on(weekday, ticked.contains_id(weekday));
    if (!closing)
        return ZQErrC_ok;

    // A date that does not read would be stored unset: refused instead.
    if (!startRead || !endRead) {
        // One problem is reported at a time, the start first. With both fields empty the end has
        // taken over the empty start text, and the message asks for a start date.
        const bool startBad = !startRead;
        const std::string& bad = startBad ? startText : endText;
        const char* which = startBad ? "start" : "end";
        const std::string message = bad.empty()
                                        ? text_format("The event needs a %s date.", which)
                                        : text_format("The %s date \"%s\" is not a date.", which, bad.c_str());
        ZQMessageBoxQt::show_message("Invalid Date", message, this);
        // The calendar is untouched at this point, though m_event already holds the new field
        // values.
        return ZQErrC_okCancel;
    }
    if (!m_calendar)
        return ZQErrC_ok;
    // A new event goes in as a heap copy, an existing one is overwritten in place. The index dates
    // from the constructor, so the calendar's entries must keep their positions while the dialog
    // is open.
    if (m_index < 0)
        ZQ_CHECK(m_calendar->add_entry(new ResourceCalEntry(m_event)));
    else
        *m_calendar->get_entry(m_index) = m_event;
    return ZQErrC_ok;
}

void ResourceCalEntryQt::browse(const std::string& text, int (ResourceCalEntryQt::*answer)(ZQDate))
{
    const ZQDate date = date_from_text(text);
    // Saving before the picker opens keeps what was typed and puts the typed start into m_event,
    // where start_browsed looks for the old start. If saving fails seriously, no picker is shown.
    if (error_show(save_changes(false), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(ZQDateTimeSelectQt::select_date(this, answer, false, date, this), ZQSevSerious);
}

void ResourceCalEntryQt::browse_start()
{
    browse(m_ui->startField->text().toStdString(), &ResourceCalEntryQt::start_browsed);
}

void ResourceCalEntryQt::browse_end()
{
    browse(m_ui->endField->text().toStdString(), &ResourceCalEntryQt::end_browsed);
}

// Moves the end along with the start. For 3 to 5 May and a picked 10 May the length is two days,
// so the end becomes 12 May. For 3 to 3 May the length is zero: picking 10 May pulls the end to 10
// May, while picking 1 May leaves it at 3 May.
int ResourceCalEntryQt::start_browsed(ZQDate picked)
{
    zq_line_edit_set_text(m_ui->startField, picked.format("%D %T"));
    // The field already shows the new start, but m_event keeps the old one until save_changes runs
    // below; reading it after that would lose the length.
    const ZQDate oldStart = m_event.date().start();
    ZQDate end;
    if (read_date(m_ui->endField->text().toStdString(), end)) {
        // The event keeps its length; an end that was not after the old start
        // only keeps from lying before the new one.
        const ZQDuration length = oldStart.is_valid() ? end - oldStart : ZQDuration();
        if (length > 0)
            end = picked + length;
        else if (end < picked)
            end = picked;
        zq_line_edit_set_text(m_ui->endField, end.format("%D"));
    } else {
        // An empty or unreadable end takes the picked day.
        zq_line_edit_set_text(m_ui->endField, picked.format("%D"));
    }
    return error_show(save_changes(false), ZQSevSerious);
}

// Unlike start_browsed, this leaves the other date alone: the start stays and the length changes.
int ResourceCalEntryQt::end_browsed(ZQDate picked)
{
    zq_line_edit_set_text(m_ui->endField, picked.format("%D %T"));
    return error_show(save_changes(false), ZQSevSerious);
}

} // namespace ZQTarvel
