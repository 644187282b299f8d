/*
 * Builds a table of money per account or budget and period, with a total row, and graphs the
 * selected rows. build_summary reads the controls and rebuilds everything in a fixed order: report
 * rows, running totals, total row, group rows, sorting, selection, table, graph. A display update
 * refreshes the zuvor's data first and then calls it, while a changed control calls it directly.
 * Selecting a row redraws the graph alone.
 */
#include "LibZuvor/qt/finance/ZQDFinSummaryQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDFinSummaryQt.h"

#include <QIcon>
#include <QPointer>
#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQDFinSummaryQt::TotalLabel = "TOTAL";
const char* const ZQDFinSummaryQt::CollapseIcon = ":/LibGui/images/32/Collapse.png";
const char* const ZQDFinSummaryQt::GrowIcon = ":/LibGui/images/32/Grow.png";

namespace {
// Both the combo's entry and the text the choice is compared with, so the two cannot drift apart.
const char* const ShowBudgets = "Budgets";
const char* const MoneyPattern = "$$$$";
} // namespace

ZQDFinSummaryQt::ZQDFinSummaryQt(ZQZuvor* zuvor, int selectId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDFinSummaryQt), m_zuvor(zuvor), m_selectId(selectId)
{
    m_ui->setupUi(this);
    init_dialog();
}

ZQDFinSummaryQt::~ZQDFinSummaryQt() {}

std::ostream& ZQDFinSummaryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("SummaryQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDFinSummaryQt::open_dialog(ZQZuvor* zuvor, int selectId, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    // Turns null if the dialog is destroyed during opening, which keeps the delete below from
    // running on a dead object.
    QPointer<ZQDFinSummaryQt> dialog(new ZQDFinSummaryQt(zuvor, selectId, parent));
    const int status = ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>());
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete dialog.data();
        return failed;
    }
    return ZQErrC_ok;
}

// A negative id means no selection and is not looked up. An account's id finds no budget and gives
// false, so the dialog opens on accounts.
bool ZQDFinSummaryQt::selects_budget() const
{
    return m_selectId >= 0 && m_zuvor->finance_mgr().find_budget(m_selectId) != nullptr;
}

void ZQDFinSummaryQt::init_dialog()
{
    m_ui->summaryControls->set_item_width(200);
    (void)m_ui->graph->show_rows(*m_ui->queryResult, ZQIdList());

    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->add_close_button(this, &ZQDFinSummaryQt::close_pressed, "Close this window.");
    bar->add_button(":/LibGui/images/32/Export.png", "Export the table to CSV.", ZQButton::AtStart, this,
                    &ZQDFinSummaryQt::export_pressed);
    m_controlsButton = bar->add_button(CollapseIcon, "Show/hide the summary controls.", ZQButton::AtStart, this,
                                       &ZQDFinSummaryQt::controls_pressed);
    bar->set_help(this, "fin_report.html", "Shows a breakdown of spending over time for accounts and budgets.");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDFinSummaryQt::close_pressed);

    // Decides two starting values: a budget opens on budgets with plain period amounts, anything
    // else on accounts with running totals.
    const bool budget = selects_budget();
    {
        // This and the following blockers keep the signals quiet while the controls get their
        // first values, so no summary is built from half-set controls.
        const QSignalBlocker blocker(m_ui->breakdownCombo);
        const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
        (void)m_ui->breakdownCombo->fill_texts(ZQFinanceMgr::breakdown_names(false), mgr.default_breakdown());
    }
    {
        const QSignalBlocker blocker(m_ui->reportCombo);
        (void)m_ui->reportCombo->fill_texts({"Total", "Expenses Only", "Income Only"}, "Total");
    }
    {
        const QSignalBlocker blocker(m_ui->showCombo);
        (void)m_ui->showCombo->fill_texts({"Accounts", ShowBudgets}, budget ? ShowBudgets : "Accounts");
    }
    {
        const QSignalBlocker blocker(m_ui->cumulativeCheckBox);
        m_ui->cumulativeCheckBox->setChecked(!budget);
    }

    ZQTableWidgetQt* table = m_ui->queryResult->table();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    m_ui->queryResult->setFocusPolicy(Qt::NoFocus);
    // A click on a header must not reorder the table, as that could move the total row away from
    // the end; sort_rows decides the order.
    table->setSortingEnabled(false);
    // The graph draws whole rows.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row number travels in a ZQId only to fit the slot's parameter; summary_clicked ignores
    // it and reads the whole selection.
    connect(m_ui->queryResult, &ZQQueryResultQt::rowSelected, this,
            [this](int row) { summary_clicked(ZQId(row, -1, -1)); });
    for (ZQComboBoxQt* box : {m_ui->breakdownCombo, m_ui->reportCombo, m_ui->showCombo})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZQDFinSummaryQt::summary_updated);
    // toggled also fires when code calls setChecked, which is why summary_updated blocks the box
    // before changing it.
    for (QCheckBox* box : {m_ui->cumulativeCheckBox, m_ui->aggregateCheckbox})
        connect(box, &QCheckBox::toggled, this, &ZQDFinSummaryQt::summary_updated);
}

int ZQDFinSummaryQt::do_update_display()
{
    ZQ_CHECK(m_zuvor->refresh(0));
    ZQ_CHECK(build_summary());
    return ZQErrC_ok;
}

// Sorts by the row headers (column -1) when the result uses them, otherwise by column 0, then
// moves the total row back to the end. The total is recognised by the zuvor's own id, not by its
// label, so an account named "TOTAL" is not mistaken for it. The loop stops before the last row,
// where a total is already in place.
int ZQDFinSummaryQt::sort_rows()
{
    ZQQueryResultQt& result = *m_ui->queryResult;
    ZQ_CHECK(result.sort_rows(result.use_row_headers() ? -1 : 0));
    result.renumber_rows();
    // Sorting put the total among the names; it goes back to the end.
    for (int r = 0; r + 1 < result.row_id_count(); ++r) {
        const ZQQueryId* ids = result.row_ids(r);
        if (!ids || ids->count() == 0 || !(ids->id_at(0) == ZQId(m_zuvor->id(), -1, -1)))
            continue;
        // Neighbour swaps keep the other rows in order. With A, TOTAL, C, D the total is at row 1;
        // swapping 1 with 2 and then 2 with 3 gives A, C, D, TOTAL.
        for (int next = r + 1; next < result.row_count(); ++next)
            ZQ_CHECK(result.swap_rows(next - 1, next));
        result.renumber_rows();
        break;
    }
    return ZQErrC_ok;
}

int ZQDFinSummaryQt::build_summary()
{
    if (!m_ui->queryResult)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: m_ui.queryResult != nullptr");
    ZQQueryResultQt& result = *m_ui->queryResult;
    const std::string breakdown = m_ui->breakdownCombo->current_text();
    const std::string report = m_ui->reportCombo->current_text();
    const bool cumulative = m_ui->cumulativeCheckBox->isChecked();
    const bool aggregate = m_ui->aggregateCheckbox->isChecked();
    const bool accounts = m_ui->showCombo->current_text() != ShowBudgets;
    // The rows the user chose stay chosen through a rebuild, by their objects.
    ZQIdList selected = result.selected_object_ids();
    // The row asked for at opening replaces the user's selection for one build. m_selectId is set
    // to -1 below, so later rebuilds keep what the user chose.
    if (m_selectId >= 0) {
        selected = ZQIdList();
        selected.append(ZQId(m_selectId, -1, -1));
    }

    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    ZQ_CHECK(mgr.report_table(accounts, -1, report, breakdown, result));
    // Done before the total row is added, so the total sums the running figures. Rows of 10, 20
    // and 5, 5 become 10, 30 and 5, 10, and the total reads 15, 40.
    if (cumulative)
        ZQ_CHECK(result.summarise(ZQQueryResult::RunningTotals, 0, MoneyPattern));
    ZQ_CHECK(result.add_row({TotalLabel}, MoneyPattern, ZQTotalsRow::Add, m_zuvor->id()));
    // Group rows come after the total row has been added, so their sums are not counted in it a
    // second time.
    if (aggregate)
        ZQ_CHECK(result.summarise(ZQQueryResult::GroupTotals, 0, MoneyPattern));
    ZQ_CHECK(sort_rows());

    // Selected by object id after sorting, because row positions from before the rebuild no longer
    // apply. The graph at the end depends on this selection.
    result.select_ids(selected);
    m_selectId = -1;
    ZQTableWidgetQt* table = result.table();
    // With sorting on, a QTableWidget may move rows while its cells are being filled, so it is
    // switched off before the refresh.
    table->setSortingEnabled(false);
    ZQ_CHECK(result.refresh_table());
    {
        // One repaint for all cells rather than a change signal for each.
        const QSignalBlocker quiet(table->model());
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (QTableWidgetItem* item = table->item(r, c))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The blocked model told the view nothing about the new alignment, so the repaint has to be
    // asked for.
    table->viewport()->update();
    ZQ_CHECK(m_ui->graph->show_rows(result, result.selected_row_ids()));
    return ZQErrC_ok;
}

void ZQDFinSummaryQt::close_pressed()
{
    // Read before closing, so that nothing after close_dialog touches this dialog's members.
    QWidget* window = parentWidget();
    close_dialog(ZQErrC_ok);
    error_show(ZQFeedbackQt::check_feedback_prompt(window, false), ZQSevSerious);
}

// Draws from the result already built, without a new report.
void ZQDFinSummaryQt::summary_clicked(ZQId)
{
    error_show(m_ui->graph->show_rows(*m_ui->queryResult, m_ui->queryResult->selected_row_ids()), ZQSevSerious);
}

void ZQDFinSummaryQt::controls_pressed()
{
    const bool collapse = m_ui->summaryControls->isVisibleTo(this);
    m_ui->summaryControls->setVisible(!collapse);
    m_controlsButton->setIcon(QIcon(collapse ? GrowIcon : CollapseIcon));
}

void ZQDFinSummaryQt::summary_updated()
{
    // Switching between accounts and budgets resets the running totals to that view's default, on
    // for accounts and off for budgets, even if the user had set the box otherwise. The blocker
    // prevents a second build through toggled. sender() is null when the slot is called directly,
    // and the box is then left alone.
    if (sender() == m_ui->showCombo) {
        const QSignalBlocker blocker(m_ui->cumulativeCheckBox);
        m_ui->cumulativeCheckBox->setChecked(m_ui->showCombo->current_text() != ShowBudgets);
    }
    error_show(build_summary(), ZQSevSerious);
}

void ZQDFinSummaryQt::export_pressed()
{
    // Exports the same result that build_summary filled, so it follows the current controls.
    error_show(m_ui->queryResult->export_csv(std::string()), ZQSevSerious);
}

} // namespace ZQTarvel
