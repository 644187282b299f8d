/*
 * Carries four finance view settings between the finance manager and a form: do_update_display()
 * fills the widgets and apply_settings() writes them back. No copy is kept in between, and both do
 * nothing without a ZQZuvor.
 */
#include "LibZuvor/qt/finance/ZQFinSettingsQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQFinSettingsQt.h"

#include <string>

namespace ZQTarvel {

const char* const ZQFinSettingsQt::Operation = "Finance Settings";

ZQFinSettingsQt::ZQFinSettingsQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQSettingsFormQt(parent), m_ui(new Ui::ZQFinSettingsQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
}

ZQFinSettingsQt::~ZQFinSettingsQt() {}

std::ostream& ZQFinSettingsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinSettingsQt", stream, indent);
    ZQSettingsFormQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQFinSettingsQt::do_update_display()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    m_ui->narrowCheckbox->setChecked(mgr.narrow_view());
    m_ui->accountTreeCheckbox->setChecked(mgr.account_tree());
    m_ui->budgetTreeCheckbox->setChecked(mgr.budget_tree());
    // A stored name that is no period shows the first, "All time".
    ZQ_CHECK(m_ui->breakdownCombo->fill_texts(ZQFinanceMgr::breakdown_names(true), mgr.breakdown_label()));
    return ZQErrC_ok;
}

int ZQFinSettingsQt::apply_settings()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    const bool narrow = m_ui->narrowCheckbox->isChecked();
    const bool accounts = m_ui->accountTreeCheckbox->isChecked();
    const bool budgets = m_ui->budgetTreeCheckbox->isChecked();
    // When the stored name is no period, the combo shows the first one instead, so applying an
    // untouched form then counts as a change and stores that name.
    const std::string breakdown = m_ui->breakdownCombo->current_text();
    // Compared with the manager's values at this moment, so ticking a box and unticking it again
    // writes nothing.
    const bool changed = narrow != mgr.narrow_view() || accounts != mgr.account_tree() ||
                         budgets != mgr.budget_tree() || breakdown != mgr.breakdown_label();
    if (!changed)
        return ZQErrC_ok;
    mgr.set_narrow_view(narrow);
    mgr.set_account_tree(accounts);
    mgr.set_budget_tree(budgets);
    mgr.set_breakdown_label(breakdown);
    // Written once, after all four setters, so that one commit holds the whole change.
    ZQ_CHECK(m_zuvor->write_session(Operation));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
