/*
 * Moves figures between a Timesheet model and an editable table. do_update_display fills the model
 * from the zuvor and fill_table writes it into cells; after an edit, read_table parses the cells
 * back into each row's m_updated and fill_table redoes the totals. Closing, changing the week and
 * changing the person first pass check_changes, which goes on only when nothing is left
 * unsubmitted. Code that rewrites the table or the combo blocks that widget's signals, because the
 * slots here would otherwise answer its own changes. m_tableRows separates entry rows from the
 * totals row.
 */
#include "AppVEDariruZozod/qt/TimesheetQt.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_TimesheetQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

namespace ZQTarvel {

const char* const TimesheetQt::QuestionTitle = "Submit Timesheet";
const char* const TimesheetQt::ChangedText = "The timesheet has been changed. Do you want to:";
const char* const TimesheetQt::SubmitText = "Are you sure you want to submit this timesheet?";
const char* const TimesheetQt::SubmitOption = "Submit";
const char* const TimesheetQt::DiscardOption = "Discard";
const char* const TimesheetQt::CancelOption = "Cancel#Escape";
const char* const TimesheetQt::OkOption = "Ok#Default";
const char* const TimesheetQt::BadFigureTitle = "Timesheet";

namespace {

// Zero gives an empty text, and read_table takes an empty cell as zero, so a blank day survives
// the round trip.
QString duration_text(const ZQDuration& d)
{
    return d > ZQDuration() ? QString::fromStdString(d.to_hms_text(true)) : QString();
}

// A typed figure names its length with at least one number; a text without
// one ("none", "-") is no duration, and reading it as zero would wipe the day.
bool holds_duration(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Without item flags a total can be neither edited nor selected. The caller hands the new item to
// the table, which then owns it.
QTableWidgetItem* total_item(const ZQDuration& d)
{
    QTableWidgetItem* item = new QTableWidgetItem(duration_text(d));
    item->setFlags(Qt::NoItemFlags);
    item->setBackground(QColor(240, 240, 150));
    item->setForeground(QColor(50, 50, 255));
    return item;
}

} // namespace

TimesheetQt::TimesheetQt(Zuvor* zuvor, ZuvorQtData* data, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::TimesheetQt), m_zuvor(zuvor), m_data(data)
{
    // setupUi also connects the slots named on_userCombo_... and on_table_... by their names, so
    // renaming a slot or its widget breaks the link without a compile error. The buttons are
    // connected by hand below.
    m_ui->setupUi(this);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &TimesheetQt::close_pressed);
    connect(m_ui->nextWeekButton, &QPushButton::clicked, this, &TimesheetQt::next_week_pressed);
    connect(m_ui->lastWeekButton, &QPushButton::clicked, this, &TimesheetQt::last_week_pressed);
    connect(m_ui->submitButton, &QPushButton::clicked, this, &TimesheetQt::submit_pressed);
    m_ui->submitButton->setEnabled(false);
    m_timesheet.set_current_week();
}

TimesheetQt::~TimesheetQt() {}

std::ostream& TimesheetQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimesheetQt", stream, indent);
    m_timesheet.dump(d.section("impl->m_timesheet"), indent + 1);
    ZQDialogQt::dump(d.section("Base Class"), indent + 1);
    return stream;
}

QTableWidget* TimesheetQt::table() const
{
    return m_ui->table;
}

void TimesheetQt::reset_week()
{
    m_timesheet.set_current_week();
}

int TimesheetQt::fill_user_combo(const ZQDate& windowStart, const ZQDate& windowEnd)
{
    QComboBox* combo = m_ui->userCombo;
    // Clearing and adding items changes the current index; unblocked, that would run the
    // person-changed slot, which redisplays and ends up here again.
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (m_timesheet.m_user == -1 && m_data)
        m_timesheet.set_user(m_data->user());
    for (int i = 0; i < m_zuvor->resource_count(); ++i) {
        const Resource* r = m_zuvor->get_resource(i);
        if (!r || !r->is_started_at(windowEnd, ZQDuration()) || !r->is_active_at(windowStart, ZQDuration()))
            continue;
        combo->addItem(QString::fromStdString(r->user_name()), r->id());
    }
    // Selecting before sorting works because the combo keeps its current item as a persistent
    // index, which moves along with its row.
    select_shown_user();
    combo->model()->sort(0);
    return ZQErrC_ok;
}

// Shows the model's person in the combo without telling the slot. It has a blocker of its own
// because it is also called alone, after a refused change of person; inside fill_user_combo the
// blockers nest, and the inner one restores the blocked state it found.
void TimesheetQt::select_shown_user()
{
    QComboBox* combo = m_ui->userCombo;
    const QSignalBlocker blocker(combo);
    const int at = combo->findData(m_timesheet.m_user, Qt::UserRole, Qt::MatchExactly);
    if (at >= 0)
        combo->setCurrentIndex(at);
}

int TimesheetQt::do_update_display()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    // The window runs from 2:00 AM of the first day, so a change of summer
    // time on that night still counts the day in.
    ZQDateDetails first(m_timesheet.m_startDate, ZONE_KEEP);
    first.m_hour = 2;
    first.m_minute = 0;
    first.m_second = 0;
    first.m_micro = 0;
    const ZQDate windowStart = first.to_date(ZONE_KEEP);
    const ZQDate windowEnd = windowStart + ZQDuration(m_timesheet.day_count(), 0, 0);
    // Comes before the model is filled, since it may be what sets the person whose time is loaded.
    ZQ_CHECK(fill_user_combo(windowStart, windowEnd));

    QTableWidget* table = m_ui->table;
    {
        const QSignalBlocker blocker(table);
        table->clear();
        // The cells are gone, so no row counts as shown until fill_table rebuilds them; read_table
        // would now read nothing.
        m_tableRows = 0;
        const int days = m_timesheet.day_count();
        table->setColumnCount(days + 1);
        for (int d = 0; d < days; ++d)
            table->setHorizontalHeaderItem(
                d, new QTableWidgetItem(QString::fromStdString(m_timesheet.day(d)->start().format("%D"))));
        table->setHorizontalHeaderItem(days, new QTableWidgetItem("Total"));
        // Wide enough for the day's date and a week's total, measured once
        // from the header and a figure rather than from every row.
        const int margin = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 8;
        const int figure = table->fontMetrics().horizontalAdvance("000:00:00") + margin;
        for (int c = 0; c <= days; ++c)
            table->setColumnWidth(c, std::max(table->horizontalHeader()->sectionSizeHint(c), figure));
    }
    ZQ_CHECK(m_timesheet.fill(*m_zuvor));
    return fill_table(true);
}

// Chooses the least work that is right: a full display the first time, a redraw from the model
// alone while there are changes, otherwise a reload. The reload is left out for a changed
// timesheet so that unsubmitted figures stay.
int TimesheetQt::refresh()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    // The first showing picks the person and builds the headers.
    if (m_timesheet.m_user < 0 || m_ui->table->columnCount() == 0)
        return do_update_display();
    if (m_timesheet.has_changes())
        return fill_table(false);
    ZQ_CHECK(m_timesheet.fill(*m_zuvor));
    return fill_table(true);
}

// Writes the model into the table and sums as it goes. Three entries over seven days give four
// rows and eight columns: row 3 holds the day totals, column 7 the row totals, and their crossing
// the corner. Without a rebuild the row count stays as it was.
int TimesheetQt::fill_table(bool rebuild)
{
    QTableWidget* table = m_ui->table;
    const QSignalBlocker blocker(table);
    const int rows = m_timesheet.row_count();
    const int days = m_timesheet.day_count();
    if (rebuild) {
        table->setRowCount(rows + 1);
        m_tableRows = rows;
    }
    // The smaller count keeps both the model's rows and the table's rows in range, should they
    // differ when nothing is rebuilt.
    const int shown = std::min(rows, m_tableRows);
    const QBrush grey(QColor(240, 240, 240));
    const QBrush white(QColor(255, 255, 255));
    std::vector<ZQDuration> dayTotal(static_cast<size_t>(days));
    ZQDuration corner;
    for (int r = 0; r < shown; ++r) {
        const TimesheetRow* row = m_timesheet.row(r);
        if (rebuild)
            table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(row->m_title)));
        ZQDuration rowTotal;
        for (int d = 0; d < days; ++d) {
            // Each figure is added twice, to its day and to its row. Entries of 1:30 and 0:45 on
            // one day give that day 2:15; the corner adds up the row totals.
            const ZQDuration& value = row->m_updated[static_cast<size_t>(d)];
            dayTotal[static_cast<size_t>(d)] += value;
            rowTotal += value;
            QTableWidgetItem* item = table->item(r, d);
            // The current cell keeps its item and only gets its background, so a typed 90m is not
            // rewritten under the cursor. Other cells get a new item, and setItem deletes the old
            // one, so no item pointer may be kept across this call.
            const bool typing = !rebuild && item && r == table->currentRow() && d == table->currentColumn();
            if (!typing) {
                item = new QTableWidgetItem(duration_text(value));
                table->setItem(r, d, item);
            }
            item->setBackground(m_timesheet.available(d) > ZQDuration() ? white : grey);
        }
        table->setItem(r, days, total_item(rowTotal));
        corner += rowTotal;
    }
    table->verticalHeader()->setMaximumWidth(width() / 2);
    if (rebuild)
        table->setVerticalHeaderItem(shown, new QTableWidgetItem("Total"));
    for (int d = 0; d < days; ++d)
        table->setItem(shown, d, total_item(dayTotal[static_cast<size_t>(d)]));
    table->setItem(shown, days, total_item(corner));
    m_ui->submitButton->setEnabled(m_timesheet.has_changes());
    return ZQErrC_ok;
}

// Copies every readable cell into the model, also when another cell is bad; an empty cell stores
// zero. A cell such as "-" is skipped, so m_updated keeps its former figure, and the first such
// text is quoted in the message. ZQErrC_okCancel then tells the caller to stop.
int TimesheetQt::read_table()
{
    QTableWidget* table = m_ui->table;
    // Leaves out the totals row, which must not be read back as an entry.
    const int shown = std::min(m_timesheet.row_count(), m_tableRows);
    QString bad;
    for (int r = 0; r < shown; ++r) {
        TimesheetRow* row = m_timesheet.row(r);
        for (int d = 0; d < m_timesheet.day_count(); ++d) {
            const QTableWidgetItem* item = table->item(r, d);
            if (!item)
                continue;
            const QString text = item->text().trimmed();
            ZQDuration value;
            if (!text.isEmpty()) {
                if (!holds_duration(text)) {
                    if (bad.isEmpty())
                        bad = text;
                    continue;
                }
                value.parse(text.toStdString());
            }
            row->m_updated[static_cast<size_t>(d)] = value;
        }
    }
    if (bad.isEmpty())
        return ZQErrC_ok;
    // The cell shows its figure again, which is what the model still holds.
    ZQ_CHECK(fill_table(true));
    // Shown after the redraw, so another read of the table no longer meets the bad text and does
    // not report it twice.
    ZQMessageBoxQt::show_message(BadFigureTitle,
                                 text_format("\"%s\" is not a length of time, so the day keeps its figure. Type "
                                             "a time such as 1:30 or 90m, or clear the cell for none.",
                                             bad.toStdString().c_str()),
                                 this);
    return ZQErrC_okCancel;
}

int TimesheetQt::check_changes()
{
    // The cells are read first, so that a figure not yet in the model counts as a change too.
    const int read = read_table();
    if (read != ZQErrC_ok)
        return read;
    if (!m_timesheet.has_changes())
        return ZQErrC_ok;
    // Forgets the answer to an earlier question. If the box closes without one, m_answer stays
    // empty and the step is refused below.
    m_answer.clear();
    m_answerStatus = ZQErrC_ok;
    ZQMessageBoxQt::ask_question(this, &TimesheetQt::confirm_submit, QuestionTitle, ChangedText, SubmitOption,
                                 DiscardOption, CancelOption, this);
    // The box has closed and its answer waits in the queue: carried out
    // here, so the step that asked goes on only after Submit or Discard.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // A submit or redisplay that failed has been shown already, and the
    // figures it left must not go with the step.
    if ((m_answer == SubmitOption || m_answer == DiscardOption) && !error_is_failure(m_answerStatus))
        return ZQErrC_ok;
    return ZQErrC_okCancel;
}

// Receives the answers to both questions: Submit, Discard or Cancel from check_changes, Ok or
// Cancel from submit_pressed. Options are compared as whole constants, including the part after
// the #. The outcome goes into members because check_changes cannot get a return value from a
// queued slot.
void TimesheetQt::confirm_submit(string option, ZQId)
{
    m_answer = option;
    int status = ZQErrC_ok;
    if ((option == SubmitOption || option == OkOption) && m_zuvor)
        status = caught_status([this] { return m_timesheet.submit(*m_zuvor); });
    else if (option == DiscardOption)
        status = m_timesheet.discard_changes();
    else
        return;
    // Stored before the early return, so check_changes learns of a failed submit; the redisplay
    // below replaces it with its own result.
    m_answerStatus = status;
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    m_answerStatus = caught_status([this] { return do_update_display(); });
    error_show(m_answerStatus, ZQSevSerious);
}

void TimesheetQt::close_pressed()
{
    const int status = check_changes();
    // Cancelling is no serious error, so the second test is what stops the step for
    // ZQErrC_okCancel.
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok)
        return;
    emit closed();
}

void TimesheetQt::step_week(int days)
{
    const int status = check_changes();
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok)
        return;
    ZQDateDetails start(m_timesheet.m_startDate, ZONE_KEEP);
    // Counting in calendar days keeps the time of day over a change of summer time. The day may
    // leave its month, as in 3 - 7 = -4 or 28 + 7 = 35; to_date is left to carry it over.
    start.m_dayMonth += days;
    m_timesheet.set_period(start.to_date(ZONE_KEEP), 7);
    error_show(caught_status([this] { return do_update_display(); }), ZQSevSerious);
}

void TimesheetQt::last_week_pressed()
{
    step_week(-7);
}

void TimesheetQt::next_week_pressed()
{
    step_week(7);
}

void TimesheetQt::on_userCombo_currentIndexChanged(int index)
{
    // The combo already shows the new person here, while the model still holds the old one, whose
    // figures are checked.
    const int status = check_changes();
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok) {
        // The figures stay, and so does the person they belong to.
        select_shown_user();
        return;
    }
    m_timesheet.set_user(m_ui->userCombo->itemData(index, Qt::UserRole).toInt());
    error_show(caught_status([this] { return do_update_display(); }), ZQSevSerious);
}

void TimesheetQt::submit_pressed()
{
    // Takes in what the cells hold before asking. The answer arrives in confirm_submit, and
    // nothing here waits for it.
    const int status = read_table();
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok)
        return;
    ZQMessageBoxQt::ask_question(this, &TimesheetQt::confirm_submit, QuestionTitle, SubmitText, OkOption,
                                 CancelOption, this);
}

void TimesheetQt::on_table_cellChanged(int, int)
{
    const int status = read_table();
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok)
        return;
    // No rebuild, so the cell being edited stays as typed while the totals and the submit button
    // follow it.
    error_show(fill_table(false), ZQSevSerious);
}

void TimesheetQt::on_table_currentCellChanged(int, int, int, int)
{
    const int status = read_table();
    if (error_show(status, ZQSevSerious) >= ZQSevSerious || status != ZQErrC_ok)
        return;
    // The cursor has left the edited cell, so a rebuild may now write its figure in the standard
    // form.
    error_show(fill_table(true), ZQSevSerious);
}

void TimesheetQt::on_table_itemSelectionChanged()
{
    const QList<QTableWidgetItem*> items = m_ui->table->selectedItems();
    if (items.isEmpty())
        return;
    const int r = items.first()->row();
    // The totals row has no entry behind it and so no id to announce.
    if (r >= m_tableRows)
        return;
    if (const TimesheetRow* row = m_timesheet.row(r))
        emit idSelected(row->m_id);
}

} // namespace ZQTarvel
