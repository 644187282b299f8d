/*
 * Lets the user correct a task's remaining time, total or percentage and stores the result in the
 * entry. open_dialog turns away entries with automatic progress or children, begins the database
 * edit and shows the dialog; the button slots end that edit. A typed change sets m_lastField and
 * runs update_fields, which takes that field as given and recomputes the others. m_totalEdited and
 * m_remainingEdited remember earlier typing for later recomputations. Both storing buttons go
 * through store_and_finish, and the dialog stays open when a serious failure was shown.
 */
#include "AppVEDariruZozod/qt/AdjustCompleteQt.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_AdjustCompleteQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>

namespace ZQTarvel {

AdjustCompleteQt::AdjustCompleteQt(Zuvor* db, ZuvorEntry* entry, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::AdjustCompleteQt), m_db(db), m_entry(entry)
{
    // setupUi also connects the on_..._textEdited slots by name, so renaming a slot or its field
    // on one side alone breaks the link without a compile error.
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &AdjustCompleteQt::ok_pressed, this, &AdjustCompleteQt::cancel_pressed);
    // The bar's standard width is too narrow for this label.
    const int standardWidth = bar->text_button_width();
    // With a standard width of 75 and a label 90 wide the button gets 114. The standard width is
    // put back below, so that the change stays with this one button.
    bar->set_text_button_width(std::max(standardWidth, fontMetrics().horizontalAdvance("Adjust Total") + 24));
    bar->add_button("Adjust Total", "Set the total time to be spent + remaining", ZQFlags<ZQButton>(), this,
                    &AdjustCompleteQt::adjust_total_pressed, "Ctrl+T");
    bar->set_text_button_width(standardWidth);
    bar->set_help(this, "",
                  "This dialog lets you adjust how much time you have left on a task, or what percentage complete "
                  "you are.");
    connect(this, &ZQDialogQt::accept_dialog, this, &AdjustCompleteQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &AdjustCompleteQt::cancel_pressed);
    // Remaining time counts as the last field until something is typed, so Ok on an untouched
    // dialog works the percentage out from it.
    m_lastField = m_ui->timeRemainingField;
    m_ui->timeRemainingField->set_select_on_focus(true);
    m_ui->totalDurationField->set_select_on_focus(true);
    m_ui->percentageField->set_select_on_focus(true);

    // A derived duration is no value to type.
    if (const ZQVariable* duration = m_entry ? m_entry->find_variable("Duration") : nullptr)
        m_totalEditable = !duration->is_derived();
}

AdjustCompleteQt::~AdjustCompleteQt() {}

std::ostream& AdjustCompleteQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("AdjustCompleteQt", stream, indent);
    d.add("m_totalEditable", m_totalEditable ? "true" : "false");
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int AdjustCompleteQt::open_dialog(Zuvor* db, ZuvorEntry* entry, bool quiet, const ZQSlotQt& receiver,
                                  QWidget* window)
{
    if (!db || !entry)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No entry to adjust.");
    // A refusal returns ok too, without finished_closing ever being sent, so the status alone does
    // not tell the caller that a dialog opened.
    if (entry->get_due().get_auto_progress() != 0) {
        if (!quiet)
            ZQMessageBoxQt::show_message("Record Progress",
                                         "Progress is recorded automatically for this task.   To change this "
                                         "value, you will need to switch to manual recording of progress. ",
                                         window);
        return ZQErrC_ok;
    }
    if (entry->child_count() > 0) {
        if (!quiet)
            ZQMessageBoxQt::show_message("Adjust Completion", "The completion time depends on the children of this task",
                                         window);
        return ZQErrC_ok;
    }
    // The edit begins before the dialog exists. The button slots end it later; if connecting or
    // filling the dialog fails, it is cancelled below.
    ZQ_CHECK(db->begin_edit(entry->id(), false, -1));
    AdjustCompleteQt* dialog = new AdjustCompleteQt(db, entry, window);
    int status = receiver.connect(dialog, SIGNAL(finished_closing(int)));
    if (!error_is_failure(status))
        status = dialog->update_fields(true);
    if (error_is_failure(status)) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        (void)db->cancel_edit(entry->id()); // Already failing: the first failure is the one returned.
        delete dialog;
        return status;
    }
    dialog->m_ui->timeRemainingField->setFocus();
    dialog->m_ui->timeRemainingField->selectAll();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

// A repeating task with 2 hours recorded before its start-after date and 1 hour since answers 1
// hour. Without a valid date it falls back to the whole recorded time.
ZQDuration AdjustCompleteQt::time_spent() const
{
    const ZQDateSet& sessions = m_entry->get_spent().get_sessions();
    const ZQDate startAfter = m_entry->get_due().get_start_after();
    if (m_entry->get_repeat_rule().is_repeating() && startAfter.is_valid())
        return sessions.time_within(ZQDateSlot(startAfter, date_now(), true), -1);
    return sessions.total_duration();
}

ZQDuration AdjustCompleteQt::read_duration(const ZQLineEditQt* field)
{
    ZQDuration d;
    d.parse(field->text().toStdString());
    return d;
}

// strtod takes the leading number, so "45%" reads as 45, while "abc", where nothing is consumed,
// gives 0. NaN is the one value that differs from itself, and it gives 0 as well.
double AdjustCompleteQt::read_percent(const ZQLineEditQt* field)
{
    const std::string text = field->text().trimmed().toStdString();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || value != value)
        return 0;
    return std::min(100.0, std::max(0.0, value));
}

// The total counts as at least one second, which keeps the division defined. 4 hours with 1 hour
// remaining give (14400 - 3600) / 14400, or 75; two zero durations give 100. A remaining time
// above the total would come out negative, so the callers see to it that the total covers it.
double AdjustCompleteQt::percent_done(const ZQDuration& total, const ZQDuration& remaining)
{
    const int t = std::max(1, total.total_seconds());
    return double(t - remaining.total_seconds()) / double(t) * 100.0;
}

// At opening, a total of 8 hours with 2 hours recorded shows 6 hours remaining and 25 percent.
// Later calls start from the same stored values and replace them with what the fields hold.
int AdjustCompleteQt::update_fields(bool opening)
{
    ZQLineEditQt* spentField = m_ui->timeSpentField;
    ZQLineEditQt* remainingField = m_ui->timeRemainingField;
    ZQLineEditQt* totalField = m_ui->totalDurationField;
    ZQLineEditQt* percentField = m_ui->percentageField;
    // The blockers hold back the fields' own signals until the function returns, so refilling them
    // sets off nothing else.
    const QSignalBlocker b1(spentField), b2(remainingField), b3(totalField), b4(percentField);

    const ZQDuration spent = time_spent();
    ZQDuration total = m_entry->get_due().get_duration();
    ZQDuration remaining = spent < total ? total - spent : ZQDuration();
    double percent = m_entry->get_due().get_progress();
    const bool byPercent = m_lastField == percentField;
    if (!opening) {
        if (byPercent)
            percent = read_percent(percentField);
        else
            remaining = read_duration(remainingField);
        if (m_totalEdited)
            total = read_duration(totalField);
    }
    // The total has to cover the remaining time: with a stored total of 8 hours, typing 10 hours
    // remaining makes the total 10 and the percentage 0.
    if (total < remaining)
        total = remaining;
    if (total == 0)
        total = ZQDuration(1);
    if (byPercent) {
        // Typing 25 with a total of 8 hours leaves 75 percent of it, 6 hours, whatever time has
        // been recorded.
        remaining = total * ((100.0 - percent) / 100.0);
    } else {
        // A total below the time spent leaves nothing to do, never less.
        if (m_lastField == totalField && !m_remainingEdited)
            remaining = spent < total ? total - spent : ZQDuration();
        // With 2 hours spent, a typed total of 10 hours leaves 8 and shows 20 percent. Had 3 hours
        // remaining been typed before, they would be kept and it would show 70.
        percent = percent_done(total, remaining);
    }

    zq_line_edit_set_text(spentField, spent.to_hms_text(true));
    spentField->setEnabled(false);
    // The field being typed in is not rewritten, because that would replace a half-typed text
    // under the user's cursor.
    if (opening || m_lastField != remainingField)
        zq_line_edit_set_text(remainingField, remaining.to_hms_text(true));
    if (opening || m_lastField != totalField || !m_totalEditable)
        zq_line_edit_set_text(totalField, total.to_hms_text(true));
    totalField->setEnabled(m_totalEditable);
    if (opening || !byPercent)
        zq_line_edit_set_text(percentField, text_format("%g", percent));
    return ZQErrC_ok;
}

// The spent time comes from the sessions and update_fields keeps its field disabled, so there is
// no typed value to take over.
void AdjustCompleteQt::on_timeSpentField_textEdited(QString) {}

void AdjustCompleteQt::on_timeRemainingField_textEdited(QString)
{
    m_lastField = m_ui->timeRemainingField;
    // From here on a change of the total keeps the typed remaining time instead of deriving it
    // from the time spent.
    m_remainingEdited = true;
    error_show(update_fields(false), ZQSevSerious);
}

void AdjustCompleteQt::on_totalDurationField_textEdited(QString)
{
    m_lastField = m_ui->totalDurationField;
    // From here on the total is read from its field and no longer from the entry's stored
    // duration.
    m_totalEdited = true;
    error_show(update_fields(false), ZQSevSerious);
}

void AdjustCompleteQt::on_percentageField_textEdited(QString)
{
    m_lastField = m_ui->percentageField;
    error_show(update_fields(false), ZQSevSerious);
}

// Progress and duration are both set before finish_edit, so they end up in the same step. A thrown
// report is returned as a status, which lets the slots show it and keep the dialog open.
int AdjustCompleteQt::store_and_finish(double percent, const ZQDuration& total)
{
    try {
        ZQ_CHECK(m_entry->set_progress(percent, false));
        m_entry->get_due().set_duration(total);
        ZQ_CHECK(m_db->finish_edit(m_entry->id(), "Adjust Completion"));
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        return caught.full_code();
    }
    return ZQErrC_ok;
}

void AdjustCompleteQt::ok_pressed()
{
    if (m_closing)
        return;
    ZQDuration total = m_entry->get_due().get_duration();
    if (!m_ui->totalDurationField->text().isEmpty())
        total = read_duration(m_ui->totalDurationField);
    double percent;
    if (m_lastField == m_ui->percentageField) {
        percent = read_percent(m_ui->percentageField);
    } else {
        const ZQDuration remaining = read_duration(m_ui->timeRemainingField);
        // The total is not rewritten while it is being typed, so its field can still show less
        // than the remaining time; the raise is repeated here for the stored value.
        if (remaining > total)
            total = remaining;
        // Worked out from the durations and not read back, since the percentage field shows six
        // significant digits at most.
        percent = percent_done(total, remaining);
    }
    if (error_show(store_and_finish(percent, total), ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

// Keeps the remaining time and makes the total fit it: 3 hours recorded and 2 remaining store a
// total of 5 hours and 60 percent. The total and percentage fields are not read.
void AdjustCompleteQt::adjust_total_pressed()
{
    if (m_closing)
        return;
    const ZQDuration remaining = read_duration(m_ui->timeRemainingField);
    const ZQDuration total = time_spent() + remaining;
    if (error_show(store_and_finish(percent_done(total, remaining), total), ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

void AdjustCompleteQt::cancel_pressed()
{
    if (m_closing)
        return;
    int status = ZQErrC_ok;
    try {
        status = m_db->cancel_edit(m_entry->id());
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        status = caught.full_code();
    }
    // If the entry cannot be given back, the dialog stays open and the user can try again.
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
