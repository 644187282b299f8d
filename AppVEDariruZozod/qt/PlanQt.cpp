/*
 * Plans work sessions by hand for a queue of tasks, one task at a time. The three fields and the
 * list of free times all edit one proposed session, m_slot; check_clash trims it against booked
 * time and do_update_display writes it back into the fields not being typed in. OK stores the
 * session in the current task's plan and moves on once that task is done, while Automatic fills
 * the remaining tasks from m_freeTime. The last position, its date and the work-hours choice are
 * static, so they carry over from one dialog to the next.
 */
#include "AppVEDariruZozod/qt/PlanQt.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_PlanQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QSignalBlocker>
#include <QTreeWidgetItem>

namespace ZQTarvel {

namespace {

// Limits the rows shown, and is also the number of complete free times at which refresh_free_time
// stops widening its search.
constexpr int MaxRows = 50;
constexpr int FirstStretchDays = 14;
const char* const DateForm = "%C";

} // namespace

// The start of the last session planned, shared by all dialogs of this type. The list of free
// times preselects the first one that starts no earlier than this.
ZQDate PlanQt::m_mostRecentTime;
ZQDate PlanQt::m_mostRecentRange;
bool PlanQt::m_ignoreWorkHours = false;

PlanQt::PlanQt(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::PlanQt), m_db(db), m_ids(ids), m_entryIds(ids), m_userId(user),
      m_planDate(date), m_slot(ZQDate::EndOfTime)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &PlanQt::ok_pressed, this, &PlanQt::cancel_pressed);
    bar->add_button("Automatic", "Automatically fill in gaps from here until the task is completely planned.",
                    ZQFlags<ZQButton>(), this, &PlanQt::automatic_pressed, "Ctrl+T");
    bar->set_help(this, "zuvor_manualplanning.html",
                  "This dialog lets you set manual plans for a task, and override the automatic planning.");
    connect(this, &ZQDialogQt::accept_dialog, this, &PlanQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &PlanQt::cancel_pressed);
    m_ui->startField->set_select_on_focus(true);
    m_ui->endField->set_select_on_focus(true);
    m_ui->durationField->set_select_on_focus(true);
    m_ui->planLabel->hide();

    (void)next_entry();
    // Opening the dialog for the same date again goes on from where the last one stopped; another
    // date starts over at that date.
    if (m_planDate != m_mostRecentRange) {
        m_mostRecentRange = m_planDate;
        m_mostRecentTime = m_planDate;
    }
}

PlanQt::~PlanQt() {}

void PlanQt::reset_run()
{
    m_mostRecentTime = ZQDate();
    m_mostRecentRange = ZQDate();
    m_ignoreWorkHours = false;
}

std::ostream& PlanQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PlanQt", stream, indent);
    m_slot.dump(d.section("m_slot"), indent + 1);
    d.add("m_duration", m_duration.to_hms_text(true));
    m_freeTime.dump(d.section("m_freeTime"), indent + 1);
    d.add("m_mostRecentTime", m_mostRecentTime.format("%D %T"));
    d.add("m_mostRecentRange", m_mostRecentRange.format("%D %T"));
    d.add("m_ignoreWorkHours", m_ignoreWorkHours ? "true" : "false");
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int PlanQt::open_dialog(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent)
{
    PlanQt* dialog = new PlanQt(db, ids, user, date, parent);
    // Every id named no task: there is nothing to plan.
    if (!dialog->m_entry) {
        delete dialog;
        return ZQErrC_ok;
    }
    dialog->m_ui->startField->setFocus();
    const int status = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Takes ids off the front of the queue until one names a task, and sets m_duration to the time
// still to be planned for it. ZQErrC_okFinished means that the queue ran out and m_entry is null,
// so callers must check the answer before using m_entry again.
int PlanQt::next_entry()
{
    m_entry = nullptr;
    while (m_entryIds.size() > 0) {
        const int id = m_entryIds.take_first().m_id;
        m_entry = m_db ? m_db->find_entry(id) : nullptr;
        if (m_entry) {
            m_duration = m_entry->get_plan().unplanned_time_for_day(m_planDate);
            // More time may be planned than the task needs; the negative rest counts as nothing
            // left to plan.
            if (m_duration < ZQDuration::ZERO)
                m_duration = ZQDuration::ZERO;
            return ZQErrC_ok;
        }
        // Reported, then the next id: the dialog never works on a missing task.
        error_show(error_report_serious(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: m_entry != nullptr"), ZQSevInternal);
    }
    return ZQErrC_okFinished;
}

std::string PlanQt::hms(const ZQDuration& d)
{
    const int s = d.total_seconds();
    // For 3725 seconds this gives 01:02:05. Hours do not wrap at a day: 90000 seconds give
    // 25:00:00.
    return text_format("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

ZQDuration PlanQt::slot_length() const
{
    // A slot with a missing end, or with its ends reversed, has no length, so the callers never
    // get a negative one.
    if (!m_slot.start().is_valid() || !m_slot.end().is_valid() || m_slot.end() < m_slot.start())
        return ZQDuration::ZERO;
    return m_slot.end() - m_slot.start();
}

// Works out the free times and fills the list with them. With select set, the search may stop at a
// first part of the window and a row is chosen; without it the whole window is searched and no row
// is selected, which leaves m_slot alone.
int PlanQt::refresh_free_time(bool select)
{
    ZQDateSlot window;
    m_db->get_settings().get_lookahead_slot(window, true);
    ZQDuration wanted = m_duration;
    // A fully planned task has no time left to place, so its full duration is used and the search
    // still has a length to work with.
    if (wanted == ZQDuration::ZERO && m_entry)
        wanted = m_entry->get_due().get_duration();
    // Ignoring work hours is expressed by passing -1 in place of the entry's id.
    const int entryId = m_ignoreWorkHours || !m_entry ? -1 : m_entry->id();
    // The list shows the first free times only: a first stretch of the window
    // serves them once that many end inside it, which spares working out a
    // year of repeats. The automatic planning takes from the whole window.
    ZQDuration stretch(FirstStretchDays * 24 * 3600);
    while (true) {
        // True once the stretch reaches the window's end, which also guarantees that the loop
        // finishes.
        const bool whole = !select || !(window.start() + stretch < window.end());
        const ZQDateSlot span(window.start(), whole ? window.end() : window.start() + stretch, true);
        m_freeTime.clear();
        const int status = m_db->available_time(m_freeTime, span, entryId, false, wanted);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        // Remembered for automatic_pressed, which must search again if only a part was covered.
        m_freeTimeWhole = whole;
        if (whole)
            break;
        // Only the last one can run into the stretch's end, and may be longer.
        int inside = 0;
        // A free time that ends exactly at the end of the span may have been cut off there, so it
        // is not counted as complete.
        for (int i = 0; i < m_freeTime.count() && inside < MaxRows; ++i)
            if (m_freeTime.entry(i)->end() < span.end())
                ++inside;
        if (inside >= MaxRows)
            break;
        // The stretch doubles from 14 days to 28, then 56, and so on, and each round searches
        // again from the window's start.
        stretch += stretch;
    }

    ZQTreeWidgetQt* list = m_ui->freeTimeList;
    {
        // Clearing the list would otherwise report a selection change in the middle of the refill.
        const QSignalBlocker blocker(list);
        list->clear();
        for (int i = 0; i < m_freeTime.count() && i < MaxRows; ++i) {
            const ZQDateSlot slot = m_freeTime.entry(i)->slot();
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, QString::fromStdString(slot.start().format(DateForm)));
            item->setText(1, QString::fromStdString(slot.end().format("%t")));
            item->setText(2, QString::fromStdString(hms(slot.end() - slot.start())));
            // The row keeps its index into m_freeTime, so the list has to be refilled whenever
            // m_freeTime is.
            item->setData(0, Qt::UserRole, i);
        }
        list->resizeColumnToContents(0);
        list->resizeColumnToContents(1);
    }
    if (!select)
        return ZQErrC_ok;
    // Done after the blocker has ended on purpose: the selection has to reach
    // on_freeTimeList_itemSelectionChanged, which puts the chosen time into m_slot. If no listed
    // time starts at or after m_mostRecentTime, no row is selected and m_slot stays unchanged.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const int index = item->data(0, Qt::UserRole).toInt();
        if (m_freeTime.entry(index)->slot().start() >= m_mostRecentTime) {
            list->setCurrentItem(item);
            item->setSelected(true);
            break;
        }
    }
    return ZQErrC_ok;
}

// Finds clashes by subtraction: the slot goes into a set of its own, booked time for the task's
// resource is removed from that set, and whatever is missing afterwards was taken.
int PlanQt::check_clash()
{
    // A slot without two ends in order is no session, so nothing it could clash with;
    // it stays as typed (OK refuses it).
    if (!m_entry || !m_slot.start().is_valid() || !m_slot.end().is_valid() || !(m_slot.start() < m_slot.end()))
        return ZQErrC_ok;
    const int resourceId = m_entry->get_properties().get_resource_id();
    ZQDateSet left;
    left.insert(m_slot, resourceId);
    ZQDateSlot window;
    m_db->get_settings().get_lookahead_slot(window, true);
    // The window is widened to hold the whole slot, so that a session outside the lookahead period
    // is compared with the bookings there too.
    if (m_slot.end() > window.end())
        window.set_end(m_slot.end());
    if (m_slot.start() < window.start())
        window.set_start(m_slot.start());
    const int status = m_db->remove_booked_time(left, window, resourceId, false);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    const bool allow = m_ui->clashCheckbox->isChecked();
    // Nothing is left, so the slot is booked from end to end. Unless clashes are allowed it
    // shrinks to zero length at its start, which ok_pressed does not accept.
    if (left.count() == 0) {
        m_clash = true;
        if (!allow)
            m_slot.set_end(m_slot.start());
        return ZQErrC_ok;
    }
    // Only the first free piece is kept. For a slot from 9:00 to 12:00 with a booking from 10:00
    // to 11:00, the pieces are 9:00 to 10:00 and 11:00 to 12:00; m_clash is set and, unless
    // clashes are allowed, m_slot becomes 9:00 to 10:00.
    const ZQDateSlot first = left.entry(0)->slot();
    m_clash = first.start() != m_slot.start() || first.end() != m_slot.end();
    if (!allow)
        m_slot = ZQDateSlot(first.start(), first.end(), true);
    return ZQErrC_ok;
}

// Keeps the last two different fields typed in. Further keystrokes in the same field change
// nothing, so m_prevField still tells which other value the user set before and wants kept.
void PlanQt::note_field(Field field)
{
    if (field == m_lastField)
        return;
    m_prevField = m_lastField;
    m_lastField = field;
}

// Leaves out untouched when the text is not a date, so a half-typed date does not disturb m_slot.
bool PlanQt::read_date(const QString& text, ZQDate& out) const
{
    ZQDate date;
    date.parse(text.toStdString());
    if (date.is_unset())
        return false;
    out = date;
    return true;
}

int PlanQt::after_edit(bool check)
{
    // A failed clash check is shown, but the fields are still redrawn.
    if (check)
        error_show(check_clash(), ZQSevSerious);
    return do_update_display();
}

void PlanQt::on_startField_textEdited(QString text)
{
    note_field(StartField);
    ZQDate start;
    if (!read_date(text, start))
        return;
    // An end-of-time start clears the session as a whole, and there is nothing to check for
    // clashes.
    if (start.is_end_of_time()) {
        m_slot.set_end_of_time();
        error_show(after_edit(false), ZQSevSerious);
        return;
    }
    // Read before m_slot changes, since the length depends on both of its ends.
    const ZQDuration oldLength = slot_length();
    // When this is the first field typed in, the session takes all the time still unplanned: with
    // two hours left, a start of 9:00 gives an end of 11:00. After the duration field, the length
    // is kept and the end moves; otherwise the end stays and the length changes.
    if (m_prevField == NoField && m_duration != ZQDuration::ZERO)
        m_slot = ZQDateSlot(start, start + m_duration, false);
    else if (m_prevField == DurationField)
        m_slot = ZQDateSlot(start, start + oldLength, false);
    else
        m_slot.set_start(start);
    error_show(after_edit(true), ZQSevSerious);
}

void PlanQt::on_endField_textEdited(QString text)
{
    note_field(EndField);
    ZQDate end;
    if (!read_date(text, end))
        return;
    if (end.is_end_of_time()) {
        m_slot.set_end_of_time();
        error_show(after_edit(false), ZQSevSerious);
        return;
    }
    const ZQDuration oldLength = slot_length();
    // The mirror of the start field, counting backwards: with 90 minutes unplanned, an end of
    // 17:00 gives a start of 15:30.
    if (m_prevField == NoField && m_duration != ZQDuration::ZERO)
        m_slot = ZQDateSlot(end - m_duration, end, false);
    else if (m_prevField == DurationField)
        m_slot = ZQDateSlot(end - oldLength, end, false);
    else
        m_slot.set_end(end);
    error_show(after_edit(true), ZQSevSerious);
}

void PlanQt::on_durationField_textEdited(QString text)
{
    note_field(DurationField);
    ZQDuration length;
    // Text that is no duration counts as zero, which leaves an empty slot that OK will not store.
    if (!length.parse(text.toStdString()))
        length = ZQDuration::ZERO;
    // An end typed just before stays fixed and the start moves; in the other cases the start is
    // fixed and the end moves.
    if (m_prevField == EndField) {
        if (!m_slot.end().is_valid())
            return;
        m_slot.set_start(m_slot.end() - length);
    } else {
        if (!m_slot.start().is_valid())
            return;
        m_slot.set_end(m_slot.start() + length);
    }
    error_show(after_edit(true), ZQSevSerious);
}

void PlanQt::on_ignoreCheckbox_clicked(bool state)
{
    m_ignoreWorkHours = state;
    // The empty list is what makes do_update_display search for free times again, now under the
    // new setting.
    m_ui->freeTimeList->clear();
    error_show(do_update_display(), ZQSevSerious);
}

void PlanQt::on_freeTimeList_itemSelectionChanged()
{
    // A time taken from the list begins a new round of editing, so the next field typed in counts
    // as the first one and uses m_duration.
    m_lastField = NoField;
    m_prevField = NoField;
    m_clash = false;
    const QList<QTreeWidgetItem*> picked = m_ui->freeTimeList->selectedItems();
    if (!picked.isEmpty()) {
        const int index = picked.first()->data(0, Qt::UserRole).toInt();
        if (index >= 0 && index < m_freeTime.count())
            m_slot = m_freeTime.entry(index)->slot();
    }
    error_show(do_update_display(), ZQSevSerious);
}

int PlanQt::do_update_display()
{
    if (m_closed || !m_entry)
        return ZQErrC_ok;
    m_ui->planTaskLabel->setText(QString::fromStdString(m_entry->summary()));
    // The field being typed in is not rewritten, since that would replace the user's text with the
    // formatted date after each keystroke.
    if (m_lastField != StartField) {
        zq_line_edit_set_text(m_ui->startField, m_slot.start().format(DateForm), ZQLineSet::BlockSignals);
        m_ui->startField->selectAll();
    }
    if (m_lastField != EndField)
        zq_line_edit_set_text(m_ui->endField, m_slot.end().format(DateForm), ZQLineSet::BlockSignals);
    if (m_lastField != DurationField) {
        std::string text;
        // While there is no real session, the field shows the time still to be planned, or stays
        // empty if there is none.
        if (m_slot.start().is_end_of_time() || m_slot.end().is_end_of_time()) {
            if (m_duration != ZQDuration::ZERO)
                text = hms(m_duration);
        } else {
            text = hms(slot_length());
        }
        zq_line_edit_set_text(m_ui->durationField, text, ZQLineSet::BlockSignals);
    }
    // An empty list stands for free times that are out of date; callers clear it to request a new
    // search. Selecting a row inside that search calls this method again, but the list has rows by
    // then, so the search is not repeated.
    if (m_ui->freeTimeList->topLevelItemCount() == 0) {
        {
            const QSignalBlocker blocker(m_ui->ignoreCheckbox);
            m_ui->ignoreCheckbox->setChecked(m_ignoreWorkHours);
        }
        ZQ_CHECK(refresh_free_time(true));
        m_ui->startField->selectAll();
    }
    if (m_clash) {
        m_ui->planLabel->setText("That time clashes with something else!");
        m_ui->planLabel->show();
        // The warning lasts for one display: the next redraw drops it unless check_clash has found
        // a clash again.
        m_clash = false;
    } else if (m_duration == ZQDuration::ZERO) {
        m_ui->planLabel->setText("This task is fully planned!");
        m_ui->planLabel->show();
    } else {
        m_ui->planLabel->hide();
    }
    update();
    return ZQErrC_ok;
}

bool PlanQt::close_if_done()
{
    if (m_entryIds.size() > 0)
        return false;
    // Set before closing, so that slots or redraws set off by the closing return at once.
    m_closed = true;
    close_dialog(ZQErrC_ok);
    return true;
}

void PlanQt::ok_pressed()
{
    if (m_closed || !m_entry)
        return;
    // Only a session with two real ends in order is a session.
    if (!m_slot.start().is_valid() || !m_slot.end().is_valid() || !(m_slot.start() < m_slot.end()))
        return;
    // The next search preselects a free time from this point on, so repeated OK presses move
    // forward through the calendar.
    m_mostRecentTime = m_slot.start();
    m_entry->get_plan().edit_planned().insert(m_slot, m_userId);
    const ZQDuration left = m_entry->get_plan().unplanned_time_for_day(m_mostRecentRange);
    // With three hours to plan and a session of two, one hour is left and the dialog stays on this
    // task. A session that starts after the end of the planned day also finishes the task, because
    // it does not reduce that day's rest.
    const bool done = !(ZQDuration::ZERO < left) || m_slot.start() > date_end_of_day(m_mostRecentRange);
    if (done) {
        if (close_if_done())
            return;
        if (next_entry() != ZQErrC_ok) {
            // Only ids that named no task were left.
            m_closed = true;
            close_dialog(ZQErrC_ok);
            return;
        }
    }
    m_lastField = NoField;
    m_prevField = NoField;
    error_show(do_update_display(), ZQSevSerious);
    m_lastField = StartField;
    m_ui->startField->setFocus();
    // The stored session has used up some of the free time, so the list is emptied to have it
    // worked out again by the display below.
    m_ui->freeTimeList->clear();
    // Must be set before the redraw, because refresh_free_time searches for this length.
    m_duration = m_entry->get_plan().unplanned_time_for_day(m_mostRecentRange);
    if (m_duration < ZQDuration::ZERO)
        m_duration = ZQDuration::ZERO;
    error_show(do_update_display(), ZQSevSerious);
}

void PlanQt::automatic_pressed()
{
    if (m_closed || !m_entry)
        return;
    // The list may have been served by the first stretch of the window only, while the automatic
    // planning needs all of it.
    if (!m_freeTimeWhole) {
        const int status = refresh_free_time(false);
        if (error_is_failure(status)) {
            error_show(status, ZQSevSerious);
            return;
        }
    }
    while (true) {
        if (m_freeTime.count() > 0)
            m_mostRecentTime = m_freeTime.entry(0)->slot().start();
        const ZQDuration wanted = m_entry->get_plan().unplanned_time_for_day(m_mostRecentRange);
        // A task with nothing left to plan, or with no free time to use, is passed over and the
        // loop goes on to the next id.
        if (ZQDuration::ZERO < wanted && m_freeTime.count() > 0) {
            ZQDateSet& planned = m_entry->get_plan().edit_planned();
            ZQDateSet moved;
            const ZQDate last = m_freeTime.last_end();
            // Filling begins at the proposed session's start when there is one, so the user can
            // choose where the planning sets in; otherwise it begins at the first free time.
            if (m_slot.start().is_valid())
                m_freeTime.take(moved, wanted, m_slot.start(), last, false);
            else
                m_freeTime.take(moved, wanted, m_freeTime.first_start(), last, true);
            // Each piece becomes a session of its own, so a task can be spread over several gaps.
            for (int i = 0; i < moved.count(); ++i)
                planned.insert(moved.entry(i)->slot(), m_userId);
        }
        if (close_if_done())
            return;
        if (next_entry() != ZQErrC_ok) {
            m_closed = true;
            close_dialog(ZQErrC_ok);
            return;
        }
        // Searched again for the next task, because the sessions just stored are no longer free
        // and the wanted length differs.
        const int status = refresh_free_time(false);
        if (error_is_failure(status)) {
            error_show(status, ZQSevSerious);
            return;
        }
    }
}

void PlanQt::cancel_pressed()
{
    if (m_closed)
        return;
    // Drops only the proposed session; sessions stored by earlier OK presses are not taken back
    // here.
    m_closed = true;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
