/*
 * Shows a finance summary in one or two browsers above a graph of running account totals.
 * set_zuvor() stores the data source and fixes the layout from the page's width at that moment,
 * while do_update_display() redraws the graph first and then fills the browsers that the layout
 * left visible. Until a zuvor is set, a refresh does no more than hide the button bars of a page
 * without a host.
 */
#include "LibZuvor/qt/finance/ZQDFinOverviewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDFinOverviewQt.h"

namespace ZQTarvel {

const char* const ZQDFinOverviewQt::TotalLabel = "TOTAL";

ZQDFinOverviewQt::ZQDFinOverviewQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDFinOverviewQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQDFinOverviewQt::close_pressed, "Close this window.");
}

ZQDFinOverviewQt::~ZQDFinOverviewQt() {}

std::ostream& ZQDFinOverviewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("OverviewQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

void ZQDFinOverviewQt::close_pressed()
{
    emit widget_closed(ZQErrC_ok);
}

int ZQDFinOverviewQt::set_zuvor(ZQZuvor* zuvor)
{
    m_zuvor = zuvor;
    // The test is strict: a page 800 wide hides the second browser and one 801 wide shows it.
    // Resizing the page later does not repeat the test here.
    m_ui->browser2->setVisible(width() > NarrowWidth);
    return ZQErrC_ok;
}

int ZQDFinOverviewQt::do_update_display()
{
    // Embedded beside the account list the page has no bars of its own.
    if (!host()) {
        m_ui->buttonBox->hide();
        m_ui->mButtonBox->hide();
    }
    if (!m_zuvor)
        return ZQErrC_ok;
    ZQ_CHECK(update_graph());
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    std::string html;
    // isVisibleTo(this) asks whether the browser would show once the page does, so a refresh made
    // while the page itself is still hidden picks the right layout.
    if (m_ui->browser2->isVisibleTo(this)) {
        zq_browser_set_text(m_ui->browser1, mgr.summary_page(html, ZQSummary::Monthly));
        html.clear();
        zq_browser_set_text(m_ui->browser2, mgr.summary_page(html, ZQSummary::Yearly));
    } else {
        zq_browser_set_text(m_ui->browser1, mgr.summary_page(html, ZQSummary::Yearly | ZQSummary::Monthly));
    }
    return ZQErrC_ok;
}

int ZQDFinOverviewQt::update_graph()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    ZQQueryResult result;
    // Every account's running total, and their sum in the last row.
    ZQ_CHECK(mgr.report_table(true, -1, "AccountTotal", mgr.default_breakdown(), result));
    ZQ_CHECK(result.summarise(ZQQueryResult::RunningTotals, 0, "$$$$"));
    ZQ_CHECK(result.add_row({TotalLabel}, "$$$$", ZQTotalsRow::Add, m_zuvor->id()));
    ZQIdList rows;
    // The sum was appended last, so with three account rows row_count() is 4 and the graph is
    // given row 3. Adding another row after the sum would shift this index.
    rows.append(ZQId(result.row_count() - 1, -1, -1));
    ZQ_CHECK(m_ui->graph->show_rows(result, rows));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
