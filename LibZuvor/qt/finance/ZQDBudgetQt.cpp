/*
 * Shows one budget on the same ZQDFinOwnerPageQt base as the account page, set apart by the values
 * in budget_kind() and by its own form.
 */
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"

#include "ui_ZQDBudgetQt.h"

namespace ZQTarvel {

namespace {

// Returned by value and passed to the base constructor, so the settings are complete before this
// page's form exists.
ZQDFinOwnerPageQt::Kind budget_kind()
{
    ZQDFinOwnerPageQt::Kind k;
    k.account = false;
    k.dumpName = "BudgetQt";
    k.helpPage = "fin_budgets.html";
    k.intro = "This page shows the transactions and details of a budget.";
    k.ownerWord = "budget";
    k.ownerTitle = "Budget";
    k.searchKey = "Ctrl+F";
    k.balanceApart = true;
    // Every main-bar button shows until the first refresh with a zuvor.
    k.toolbarAtSetup = false;
    k.hideUntilZuvor = false;
    k.addBarWhenHosted = false;
    k.runningTotals = false;
    return k;
}

} // namespace

ZQDBudgetQt::ZQDBudgetQt(QWidget* parent) : ZQDFinOwnerPageQt(budget_kind(), parent), m_ui(new Ui::ZQDBudgetQt)
{
    m_ui->setupUi(this);
    // Must follow setupUi, which creates the widgets listed here.
    setup_buttons({m_ui->buttonBox, m_ui->addButtonBox, m_ui->searchButtonBox, m_ui->budgetDetails,
                   m_ui->transactionList, m_ui->graph},
                  false);
}

ZQDBudgetQt::~ZQDBudgetQt() {}

} // namespace ZQTarvel
