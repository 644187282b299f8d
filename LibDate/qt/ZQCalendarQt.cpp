/*
 * Joins a window with day, week and month tabs to the ZQCalendarMgrQt it owns. The constructor
 * registers the three views with the manager. After that, each move action runs one manager call
 * through zq_show_failure, and the manager changes the date and redraws. Two signals tie the tabs
 * to it: dateSelected brings the day tab forward, and a change of tab asks the manager to redraw.
 * The window keeps no date of its own.
 */
#include "LibDate/qt/ZQCalendarQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "ui_ZQCalendarQt.h"

#include <QKeySequence>

namespace ZQTarvel {

ZQCalendarQt::ZQCalendarQt(QWidget* parent)
    : ZQMainWindowQt(parent), m_ui(new Ui::ZQCalendarQt), m_calendar(new ZQCalendarMgrQt)
{
    // This has to come first, since it creates every widget and action used below. It also
    // connects slots by name: on_actionNextDay_triggered is joined to actionNextDay's triggered
    // signal, so renaming either one silently breaks the pair. Only actionClose is connected by
    // hand, because close_pressed does not follow that pattern.
    m_ui->setupUi(this);
    const QIcon back = ZQIconQt::icon(QString(":/LibGui/images/32/Back.png"));
    const QIcon forward = ZQIconQt::icon(QString(":/LibGui/images/32/Forward.png"));
    m_ui->actionPrevDay->setIcon(back);
    m_ui->actionNextDay->setIcon(forward);
    m_ui->actionToday->setIcon(QIcon::fromTheme("go-jump", QIcon(":/images/32/CalGoToday.png")));
    m_ui->actionGoToDate->setIcon(ZQIconQt::icon(QString(":/LibGui/images/32/Find.png")));
    m_ui->actionPrevDay->setShortcut(QKeySequence(Qt::ALT + Qt::Key_Left));
    m_ui->actionNextDay->setShortcut(QKeySequence(Qt::ALT + Qt::Key_Right));
    m_ui->actionPrevWeek->setShortcut(QKeySequence(Qt::ALT + Qt::Key_Up));
    m_ui->actionNextWeek->setShortcut(QKeySequence(Qt::ALT + Qt::Key_Down));
    // The standard keys follow the platform's own binding for moving by a page.
    m_ui->actionPrevMonth->setShortcut(QKeySequence(QKeySequence::MoveToPreviousPage));
    m_ui->actionNextMonth->setShortcut(QKeySequence(QKeySequence::MoveToNextPage));
    m_ui->actionPrevYear->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageUp));
    m_ui->actionNextYear->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageDown));
    m_ui->actionToday->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_T));
    m_ui->actionGoToDate->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_G));
    m_ui->actionClose->setShortcut(QKeySequence(QKeySequence::Close));
    connect(m_ui->actionClose, &QAction::triggered, this, &ZQCalendarQt::close_pressed);

    // A view that is not a calendar view is refused by an assertion, which throws.
    (void)m_calendar->add_view(m_ui->dayView);
    (void)m_calendar->add_view(m_ui->weekView);
    (void)m_calendar->add_view(m_ui->monthView);
    connect(m_calendar.get(), &ZQCalendarMgrQt::dateSelected, this, &ZQCalendarQt::date_selected);
    // Only a shown kind of view has its query re-run, so a tab coming
    // into view is drawn afresh.
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, m_calendar.get(), &ZQCalendarMgrQt::redraw);
}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members. The manager goes first, then m_ui, and the child widgets last, in the QWidget base.
ZQCalendarQt::~ZQCalendarQt() {}

std::ostream& ZQCalendarQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarQt", stream, indent);
    ZQMainWindowQt::dump(d.section("Base Class"), d.indent() + 1);
    m_calendar->dump(d.section("m_calendar"), d.indent() + 1);
    return stream;
}

int ZQCalendarQt::do_update_display()
{
    ZQ_CHECK(m_calendar->refresh_views());
    return ZQErrC_ok;
}

ZQCalendarMgrQt& ZQCalendarQt::manager()
{
    return *m_calendar;
}

// The lambda runs at once, inside the call. The severity it answers is dropped here and in the
// slots below because nothing follows that could depend on it.
void ZQCalendarQt::on_actionNextDay_triggered()
{
    zq_show_failure([this] { return m_calendar->next_day(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionPrevDay_triggered()
{
    zq_show_failure([this] { return m_calendar->prev_day(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionNextWeek_triggered()
{
    zq_show_failure([this] { return m_calendar->next_week(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionPrevWeek_triggered()
{
    zq_show_failure([this] { return m_calendar->prev_week(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionNextMonth_triggered()
{
    zq_show_failure([this] { return m_calendar->next_month(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionPrevMonth_triggered()
{
    zq_show_failure([this] { return m_calendar->prev_month(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionNextYear_triggered()
{
    zq_show_failure([this] { return m_calendar->next_year(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionPrevYear_triggered()
{
    zq_show_failure([this] { return m_calendar->prev_year(); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionGoToDate_triggered()
{
    zq_show_failure([this] { return m_calendar->choose_date(this); }, ZQ_HERE);
}

void ZQCalendarQt::on_actionToday_triggered()
{
    zq_show_failure([this] { return m_calendar->go_today(); }, ZQ_HERE);
}

// Leaving the week or month tab makes tabWidget emit currentChanged, which runs the manager's
// redraw. If the day tab is already current, no such signal comes.
void ZQCalendarQt::date_selected(ZQDate)
{
    m_ui->tabWidget->setCurrentWidget(m_ui->dayTab);
}

void ZQCalendarQt::close_pressed()
{
    close();
}

} // namespace ZQTarvel
