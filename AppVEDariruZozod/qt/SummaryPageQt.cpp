/*
 * Fills the summary tab from one call to build_summary, which yields the entry set, the score and
 * the sentence together. update_page passes the set to the task list and the other two to
 * show_score. In the other direction, the list's signals arrive at this page's slots, which send
 * them on as the page's own signals. setup has to run before update_page does anything.
 */
#include "AppVEDariruZozod/qt/SummaryPageQt.h"

#include "ui_SummaryPageQt.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"

#include <QColor>
#include <string>

namespace ZQTarvel {

SummaryPageQt::SummaryPageQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::SummaryPageQt)
{
    m_ui->setupUi(this);
}

// Ui::SummaryPageQt is complete only in this source file, and the unique_ptr needs that to delete
// it.
SummaryPageQt::~SummaryPageQt() {}

std::ostream& SummaryPageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("SummaryPageQt", stream, indent);
    return stream;
}

TaskListQt* SummaryPageQt::task_list() const
{
    return m_ui->todayTaskList;
}

QLabel* SummaryPageQt::percent_label() const
{
    return m_ui->percentLabel;
}

QLabel* SummaryPageQt::status_label() const
{
    return m_ui->statusLabel;
}

QFrame* SummaryPageQt::percent_frame() const
{
    return m_ui->percentFrame;
}

int SummaryPageQt::setup(Zuvor* db, ZQCalendarMgrQt* calendar)
{
    m_db = db;
    m_calendar = calendar;
    TaskListQt* list = m_ui->todayTaskList;
    list->set_title("Zuvor");
    // Ties the list's signals to the slots at the end of this file; without it selections, edits
    // and menus would stop at the list.
    list->connect_page(this);
    return ZQErrC_ok;
}

QColor SummaryPageQt::score_colour(double score)
{
    // Also a score that is not a number reads as 0.
    const double bounded = score >= 100.0 ? 100.0 : (score > 0.0 ? score : 0.0);
    // A score of 75 gives 0.75 * 120 = hue 90, between yellow and green; 33 gives 39.6, cut to 39.
    return QColor::fromHsv(static_cast<int>(bounded / 100.0 * 120.0), 255, 255, 255);
}

int SummaryPageQt::update_page(Zuvor& db, const ZuvorDisplay& display, const ZuvorQtData& data,
                               const ZQCalendar& calendar)
{
    // The stored pointers serve here as the sign that setup has run; the summary itself is built
    // from the arguments.
    if (!m_db || !m_calendar)
        return ZQErrC_ok;
    EntrySet set;
    double score = 0.0;
    std::string message;
    // Results go into locals first, so a failure returns before any widget has changed.
    const int status = m_summary.build_summary(db, display, data.user(), calendar, set, score, message, false);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    TaskListQt* list = m_ui->todayTaskList;
    list->set_title("Zuvor");
    ZQ_CHECK(list->show_set(db, data, set, ZQDateSlot(), data.user(), false));
    // Comes after the list has succeeded. An empty set hides the list, but its score and sentence
    // are still shown.
    show_score(score, message);
    return ZQErrC_ok;
}

void SummaryPageQt::show_score(double score, const std::string& message)
{
    // The text is rounded but not bounded, unlike the colour: 74.6 reads "75%", and 130 would read
    // "130%" on the green of 100.
    m_ui->percentLabel->setText(QString::asprintf("%.0f%%", score));
    m_ui->statusLabel->setText(QString::fromStdString(message));
    m_ui->percentFrame->setStyleSheet("QFrame { background-color: " + score_colour(score).name() + "; }");
}

void SummaryPageQt::set_selection(const ZQIdList& list)
{
    m_ui->todayTaskList->set_selection(list);
}

void SummaryPageQt::list_selection(ZQIdList selectedItems)
{
    emit selected(selectedItems);
}

void SummaryPageQt::context_requested(int id, QPoint pos, QWidget* widget)
{
    emit context_menu(id, pos, widget);
}

void SummaryPageQt::edit_item(int id)
{
    emit edit(id);
}

void SummaryPageQt::do_refresh()
{
    emit refresh();
}

} // namespace ZQTarvel
