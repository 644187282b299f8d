/*
 * Shows one account by configuring the shared ZQDFinOwnerPageQt: account_kind() fills in the
 * wording and switches for the base constructor, and the form's widgets follow once they exist.
 */
#include "LibZuvor/qt/finance/ZQDAccountQt.h"

#include "ui_ZQDAccountQt.h"

namespace ZQTarvel {

namespace {

ZQDFinOwnerPageQt::Kind account_kind()
{
    ZQDFinOwnerPageQt::Kind k;
    k.account = true;
    k.dumpName = "AccountQt";
    k.helpPage = "fin_accounts.html";
    k.intro = "This page shows the transactions and details of an account.";
    k.ownerWord = "account";
    k.ownerTitle = "Account";
    k.searchKey = "";
    k.balanceApart = false;
    k.toolbarAtSetup = true;
    k.hideUntilZuvor = true;
    k.addBarWhenHosted = true;
    k.runningTotals = true;
    return k;
}

} // namespace

ZQDAccountQt::ZQDAccountQt(QWidget* parent) : ZQDFinOwnerPageQt(account_kind(), parent), m_ui(new Ui::ZQDAccountQt)
{
    m_ui->setupUi(this);
    // These pointers are set by setupUi, so the call cannot move above it.
    setup_buttons({m_ui->buttonBox, m_ui->addButtonBox, m_ui->searchButtonBox, m_ui->accountDetails,
                   m_ui->transactionList, m_ui->graph},
                  false);
}

ZQDAccountQt::~ZQDAccountQt() {}

} // namespace ZQTarvel
