#include "qt/TimesheetQt.h"

#include "date/ZQDuration.h"
#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "qt/ZQMessageBoxQt.h"
#include "qt/ZuvorQtData.h"
#include "zuvor/Zuvor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ZQTarvel {

const char* const TimesheetQt::QuestionTitle = "Submit Timesheet";
const char* const TimesheetQt::ChangedText = "The timesheet has been changed. Do you want to:";
const char* const TimesheetQt::SubmitOption = "Submit";
const char* const TimesheetQt::DiscardOption = "Discard";
const char* const TimesheetQt::CancelOption = "Cancel#Escape";

namespace {
QString duration_text(const ZQDuration& d)
{
    return d > ZQDuration() ? QString::fromStdString(d.to_hms_text(true)) : QString();
}
} // namespace

TimesheetQt::TimesheetQt(Zuvor* zuvor, ZuvorQtData* data, QWidget* parent)
    : ZQDialogQt(parent), m_zuvor(zuvor), m_data(data)
{
    setObjectName("TimesheetQt");
    setWindowTitle("User Timesheet");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(this);
    bar->setObjectName("buttonBox");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch(1);
    m_closeButton = new QPushButton(bar);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setFlat(true);
    m_closeButton->setIcon(QIcon(":/LibGui/images/32/Close.png"));
    m_closeButton->setToolTip("Close this dialog.");
    barLayout->addWidget(m_closeButton);
    layout->addWidget(bar);
    m_table = new QTableWidget(this);
    m_table->setObjectName("table");
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);
    connect(m_closeButton, &QPushButton::clicked, this, &TimesheetQt::close_pressed);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &TimesheetQt::selection_changed);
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

int TimesheetQt::do_update_display()
{
    ZQ_CHECK(refresh());
    return ZQErrC_ok;
}

void TimesheetQt::reset_week()
{
    m_timesheet.set_current_week();
}

int TimesheetQt::refresh()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    if (m_timesheet.m_user < 0 && m_data)
        m_timesheet.set_user(m_data->user());
    ZQ_CHECK(m_timesheet.fill(*m_zuvor));
    const QSignalBlocker blocker(m_table);
    const int days = m_timesheet.day_count();
    const int rows = m_timesheet.row_count();
    m_table->clear();
    m_table->setColumnCount(days);
    m_table->setRowCount(rows);
    for (int d = 0; d < days; ++d)
        m_table->setHorizontalHeaderItem(
            d, new QTableWidgetItem(QString::fromStdString(m_timesheet.day(d)->start().format("%D"))));
    for (int r = 0; r < rows; ++r) {
        const TimesheetRow* row = m_timesheet.row(r);
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(row->m_title)));
        for (int d = 0; d < days && d < static_cast<int>(row->m_updated.size()); ++d)
            m_table->setItem(r, d, new QTableWidgetItem(duration_text(row->m_updated[static_cast<size_t>(d)])));
    }
    m_table->verticalHeader()->setMaximumWidth(width() / 2);
    return ZQErrC_ok;
}

int TimesheetQt::confirm_close()
{
    if (!m_timesheet.has_changes())
        return ZQErrC_ok;
    ZQMessageBoxQt::ask_question(this, &TimesheetQt::confirm_submit, QuestionTitle, ChangedText, SubmitOption,
                                 DiscardOption, CancelOption, this);
    return ZQErrC_okCancel;
}

void TimesheetQt::confirm_submit(string option, ZQId)
{
    int status = ZQErrC_ok;
    if (option == SubmitOption && m_zuvor)
        status = m_timesheet.submit(*m_zuvor);
    else if (option == DiscardOption)
        status = m_timesheet.discard_changes();
    else
        return;
    if (error_show(status, 2) >= 2)
        return;
    error_show(refresh(), 2);
}

void TimesheetQt::close_pressed()
{
    const int status = confirm_close();
    if (error_show(status, 2) >= 2 || status != ZQErrC_ok)
        return;
    emit closed();
}

void TimesheetQt::selection_changed()
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty())
        return;
    const int r = items.first()->row();
    if (const TimesheetRow* row = m_timesheet.row(r))
        emit idSelected(row->m_id);
}

} // namespace ZQTarvel
