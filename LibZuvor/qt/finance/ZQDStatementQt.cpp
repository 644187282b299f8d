/*
 * Runs the page on which an account or budget is balanced: one list of transactions still open,
 * one of those cleared, a summary text, and a toolbar that follows the selection. Button slots go
 * through do_action or new_transaction, which act on the finance data and then call
 * do_update_display. That call gives both lists their ids and opening balances, sets the buttons
 * and the summary, and redraws the lists last. The two lists share one selection mode, and in
 * single mode a row chosen in one cancels the choice in the other. Balancing is split in two:
 * do_action asks the question and confirm_balance does the work when the answer arrives.
 */
#include "LibZuvor/qt/finance/ZQDStatementQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDStatementQt.h"

#include <QAbstractTextDocumentLayout>
#include <QKeySequence>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace ZQTarvel {

const char* const ZQDStatementQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDStatementQt::NoAnswer = "No#Escape#Shortcut:n";

namespace {

// A QPointer turns null by itself when the page is destroyed, so current() does not hand out a
// pointer to a deleted page.
QPointer<ZQDStatementQt> g_current;
// Travels in the same int as the ZQFinanceData actions. can_do and do_action test for it first, so
// it must differ from each of those values, or that action would be taken for a balance.
const int ActionBalance = 6;

// Keeps the order of the ids but only their m_id part, which is the form set_transactions is
// given.
std::vector<int> statement_ids(const ZQIdList& ids)
{
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(ids.size()));
    for (const ZQId& id : ids)
        out.push_back(id.m_id);
    return out;
}

} // namespace

ZQDStatementQt::ZQDStatementQt(ZQZuvor* zuvor, int id, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDStatementQt), m_zuvor(zuvor), m_id(id)
{
    // The widgets exist only after this call, and init_dialog uses them at once.
    m_ui->setupUi(this);
    init_dialog();
}

ZQDStatementQt::~ZQDStatementQt()
{
    // A newer page may have taken over g_current by now. Without the comparison, destroying the
    // older page would make current() forget the newer one.
    if (g_current == this)
        g_current = nullptr;
}

std::ostream& ZQDStatementQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("StatementQt", stream, indent);
    d.add("m_id", std::to_string(m_id));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Returns once the page is open, not when the user is done with it. On failure the page is deleted
// here and the error code goes back to the caller.
int ZQDStatementQt::open_dialog(ZQZuvor* zuvor, int id, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    QPointer<ZQDStatementQt> dialog(new ZQDStatementQt(zuvor, id, parent));
    // Set before opening, so current() already names this page while open_as_page runs. If opening
    // fails, the delete below clears it again.
    g_current = dialog;
    const int status = ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>());
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        // If the page was already destroyed during the failed opening, the QPointer yields null
        // and the delete does nothing.
        delete dialog.data();
        return failed;
    }
    return ZQErrC_ok;
}

ZQDStatementQt* ZQDStatementQt::current()
{
    return g_current.data();
}

ZQDTransListQt* ZQDStatementQt::uncleared_list() const
{
    return m_ui->unClearList;
}

ZQDTransListQt* ZQDStatementQt::cleared_list() const
{
    return m_ui->clearList;
}

// Looked up anew on each call, as m_id itself does not tell an account from a budget. Most callers
// treat an id that is no account as a budget; set_lists also checks that such a budget exists.
bool ZQDStatementQt::is_account() const
{
    return m_zuvor->finance_mgr().find_account(m_id) != nullptr;
}

void ZQDStatementQt::init_dialog()
{
    // The button pointers are kept because update_toolbar shows, hides and enables them later. It
    // uses them without a null test, so each must be set here.
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    (void)m_ui->unClearList->add_select_buttons(*bar);
    m_closeButton = bar->add_close_button(this, &ZQDStatementQt::close_pressed, "Close this window.");
    m_transactionButton = bar->add_button(":/LibGui/images/32/Forward.png", "Display transaction details.", ZQButton::AtStart,
                                          this, &ZQDStatementQt::transaction_pressed);
    m_balanceButton = bar->add_button(":/ZQZuvorImages/images/32/Balance.png", "Balance the account/budget.", ZQButton::AtStart, this, &ZQDStatementQt::balance_pressed, "Y");
    m_unclearButton = bar->add_button(":/ZQZuvorImages/images/32/Unclear.png", "Un-Clear a transaction.", ZQButton::AtStart,
                                      this, &ZQDStatementQt::unclear_pressed, "U");
    m_clearButton = bar->add_button(":/ZQZuvorImages/images/32/Clear.png", "Clear a transaction.", ZQButton::AtStart, this,
                                    &ZQDStatementQt::clear_pressed, "C");
    // The second box sits inside the main bar and holds the four buttons that start a new
    // transaction.
    bar->add_widget_box(m_ui->auxButtonBox, ZQButton::AtStart);
    ZQButtonBoxQt* aux = m_ui->auxButtonBox;
    m_budgetButton = aux->add_button(":/ZQZuvorImages/images/32/Budget.png", "Add a budget to budget transfer.", ZQButton::AtStart, this, &ZQDStatementQt::budget_pressed);
    m_accountButton = aux->add_button(":/ZQZuvorImages/images/32/Account.png", "Add an account to account transfer.",
                                      ZQButton::AtStart, this, &ZQDStatementQt::account_pressed);
    m_incomeButton = aux->add_button(":/ZQZuvorImages/images/32/Income.png", "Add an income transaction.", ZQButton::AtStart,
                                     this, &ZQDStatementQt::income_pressed);
    m_expenseButton = aux->add_button(":/ZQZuvorImages/images/32/Expense.png", "Add an expense transaction.", ZQButton::AtStart, this, &ZQDStatementQt::expense_pressed);
    m_deleteButton = bar->add_button(":/LibGui/images/32/Delete.png", "Delete this transaction.", ZQButton::AtStart, this,
                                     &ZQDStatementQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit this transaction.", ZQButton::AtStart, this,
                                   &ZQDStatementQt::edit_pressed, "Ctrl+E");
    bar->set_help(this, "fin_balance.html", "Statement mode lets you balance your account against a bank statement.");

    for (ZQDTransListQt* list : {m_ui->unClearList, m_ui->clearList}) {
        connect(list, &ZQDTransListQt::selection_changed, this, &ZQDStatementQt::list_selected);
        // Queued, so the toolbar is updated from the event loop after the list has finished its
        // own handling, not in the middle of it.
        connect(list, &ZQDTransListQt::do_update_toolbar, this, &ZQDStatementQt::toolbar_update_needed,
                Qt::QueuedConnection);
        connect(list, &ZQDTransListQt::update_display_wanted, this, &ZQDStatementQt::update_needed);
    }
    // Each list has its own slot for a mode change, since follow_mode must know which of the two
    // changed and which has to follow.
    connect(m_ui->unClearList, &ZQDTransListQt::mode_changed, this, &ZQDStatementQt::multi_mode);
    connect(m_ui->clearList, &ZQDTransListQt::mode_changed, this, &ZQDStatementQt::multi_mode_c);
    connect(this, &ZQDialogQt::finish_opening, this, &ZQDStatementQt::form_opened);
    // A rejected dialog takes the same way out as the Close button, so the window gets its old
    // geometry back in both cases.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDStatementQt::close_pressed);
}

ZQIdList ZQDStatementQt::selected_ids() const
{
    // Ids from the uncleared list come first, so when both lists have a selection, first_id() in
    // do_action picks an uncleared row.
    ZQIdList ids = m_ui->unClearList->selected_ids();
    ids.add_all(m_ui->clearList->selected_ids());
    return ids;
}

// Does the list part of do_update_display and leaves the summary text and the toolbar as they are.
int ZQDStatementQt::fill_lists()
{
    ZQ_CHECK(set_lists());
    ZQ_CHECK(m_ui->unClearList->do_update_display());
    ZQ_CHECK(m_ui->clearList->do_update_display());
    return ZQErrC_ok;
}

int ZQDStatementQt::set_lists()
{
    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    const bool account = is_account();
    const bool budget = !account && mgr.find_budget(m_id) != nullptr;
    // Exactly one of the two is set for a known id, the other being -1: account 12 gives 12 and
    // -1, budget 12 gives -1 and 12. An id that is neither gives -1 twice.
    const int accountId = account ? m_id : -1;
    const int budgetId = budget ? m_id : -1;
    const ZQDateSlot anyDate(ZQDate::EndOfTime);
    const ZQDateSlot allTime;
    using T = ZQDTransaction;

    // An account starts from its cleared and locked sides, a budget from its locked ones.
    const double openBalance = mgr.net_total(accountId, budgetId, T::StateCleared, T::StateLocked, allTime);
    // States from StateNew to StatePlanned, so a transaction that is cleared or locked on the side
    // in question belongs elsewhere.
    const ZQIdList open =
        mgr.transaction_ids(m_id, T::StateNew, T::StatePlanned, T::StateNew, T::StatePlanned, anyDate, 0);
    ZQ_CHECK(m_ui->unClearList->set_transactions(m_zuvor, m_id, statement_ids(open), openBalance,
                                                 ZQTransList::Balance | ZQTransList::KeepDetailsClosed, std::string()));

    // Only the locked total, because the cleared rows add themselves to it in the running balance.
    // For an account with 1000 locked and -200 cleared, the cleared list starts at 1000 and ends
    // at 800, which is where the uncleared list starts.
    const double lockedBalance = mgr.net_total(accountId, budgetId, T::StateLocked, T::StateLocked, allTime);
    const ZQIdList cleared =
        mgr.transaction_ids(m_id, T::StateCleared, T::StateCleared, T::StateCleared, T::StateCleared, anyDate, 1);
    ZQ_CHECK(m_ui->clearList->set_transactions(m_zuvor, m_id, statement_ids(cleared), lockedBalance,
                                               ZQTransList::Balance | ZQTransList::KeepDetailsClosed, std::string()));
    return ZQErrC_ok;
}

// Balancing depends on the account or budget alone and needs no selection. The other kinds are
// decided by describe_action from the selected ids; the tip text it fills in is not used here.
bool ZQDStatementQt::can_do(int kind) const
{
    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    if (kind == ActionBalance) {
        // A negative id names neither an account nor a budget, so there is nothing to balance.
        if (m_id < 0)
            return false;
        return is_account() ? mgr.account_has_cleared(m_id) : mgr.budget_has_cleared(m_id);
    }
    const ZQDTransListQt* a = m_ui->unClearList;
    const ZQDTransListQt* b = m_ui->clearList;
    // In single mode an empty selection ends the matter here. In multi mode the question still
    // goes to describe_action, even with no ids.
    if (!a->is_multi_select() && !b->is_multi_select() && !a->has_selection() && !b->has_selection())
        return false;
    std::string tip;
    return ZQFinanceData::describe_action(kind, tip, *m_zuvor, selected_ids(), m_id);
}

// Multi mode swaps the buttons: those for new transactions and for balancing give way to Edit and
// Delete, which single mode hides.
int ZQDStatementQt::update_toolbar()
{
    const bool multi = m_ui->unClearList->is_multi_select();
    const bool clearedSelected = m_ui->clearList->selected_ids().size() > 0;
    for (ZQButtonQt* b : {m_incomeButton, m_expenseButton, m_accountButton, m_budgetButton, m_balanceButton})
        b->setVisible(!multi);
    // In single mode exactly one of this pair is visible: a selected cleared row brings Un-Clear,
    // while an uncleared row or no selection at all brings Clear. Multi mode shows both and leaves
    // it to can_do which are enabled.
    m_clearButton->setVisible(multi || !clearedSelected);
    m_unclearButton->setVisible(multi || clearedSelected);
    m_editButton->setVisible(multi);
    m_deleteButton->setVisible(multi);
    m_editButton->setEnabled(can_do(ZQFinanceData::ActionEdit));
    m_deleteButton->setEnabled(can_do(ZQFinanceData::ActionDelete));
    m_clearButton->setEnabled(can_do(ZQFinanceData::ActionClear));
    m_unclearButton->setEnabled(can_do(ZQFinanceData::ActionUnclear));
    m_balanceButton->setEnabled(can_do(ActionBalance));
    m_transactionButton->setVisible(true);
    m_transactionButton->setEnabled(true);
    // While details are open in either list, Escape is taken away from the Close button, as it
    // would otherwise shut the whole page. The empty key sequence removes the shortcut.
    const bool details = m_ui->unClearList->details_shown() || m_ui->clearList->details_shown();
    m_closeButton->setShortcut(details ? QKeySequence() : QKeySequence(Qt::Key_Escape));
    return ZQErrC_ok;
}

int ZQDStatementQt::do_update_display()
{
    // The lists refill once, at the end.
    ZQ_CHECK(set_lists());
    ZQ_CHECK(update_toolbar());
    const bool narrow = width() <= NarrowWidth;
    const std::string html = is_account() ? ZQFinanceData::account_summary(*m_zuvor, m_id, narrow)
                                          : ZQFinanceData::budget_summary(*m_zuvor, m_id, narrow);
    zq_browser_set_text(m_ui->balanceField, html);
    // Measured at the width the field gets (its own may not have followed a
    // resize yet), the browser's own wrapping width put back after.
    QTextDocument* doc = m_ui->balanceField->document();
    const qreal ownWidth = doc->textWidth();
    const int frame = m_ui->balanceField->width() - m_ui->balanceField->viewport()->width();
    // With a page width of 600 and a frame of 4 the text is laid out at 596. The lower bound of 1
    // matters because QTextDocument takes a negative width to mean no wrapping, which would make
    // the text measure too low.
    doc->setTextWidth(std::max(1, width() - frame));
    const int wanted = static_cast<int>(doc->documentLayout()->documentSize().height()) + 10;
    doc->setTextWidth(ownWidth);
    // As tall as its text within the limits: the lists take the rest.
    const int fieldHeight = std::min({wanted, height() / 3, MaxBalanceHeight});
    // Equal maximum and minimum fix the height. Text of 190 wants 200: a page 900 high allows
    // min(200, 300, 300) = 200, one 450 high only min(200, 150, 300) = 150.
    m_ui->balanceField->setMaximumHeight(fieldHeight);
    m_ui->balanceField->setMinimumHeight(fieldHeight);
    ZQ_CHECK(m_ui->clearList->do_update_display());
    ZQ_CHECK(m_ui->unClearList->do_update_display());
    return ZQErrC_ok;
}

int ZQDStatementQt::do_action(int kind)
{
    // This only puts the question, so the action has not happened yet when the function returns.
    // The lock is made in confirm_balance.
    if (kind == ActionBalance) {
        if (m_id < 0)
            return ZQErrC_ok;
        const std::string word = is_account() ? "account" : "budget";
        ZQMessageBoxQt::ask_question(this, &ZQDStatementQt::confirm_balance, "Balance " + word,
                                     "Are you sure you want to balance this " + word + "?", YesAnswer, NoAnswer, this);
        return ZQErrC_ok;
    }
    ZQDTransListQt* uncleared = m_ui->unClearList;
    // Ids and mode are read before anything changes, because the steps below cancel the selection
    // and leave multi mode.
    const ZQIdList ids = selected_ids();
    bool scroll = false;
    const bool multi = uncleared->is_multi_select();
    switch (kind) {
    case ZQFinanceData::ActionClear:
    case ZQFinanceData::ActionUnclear:
        // With a negative id nothing is applied, but the page is still redrawn below.
        if (m_id >= 0) {
            ZQ_CHECK(ZQDFinSearchQt::apply_side_action(*m_zuvor, kind, ids, m_id));
            scroll = true;
            if (!multi) {
                // A row that was just cleared moves to the other list on the refill, so its
                // selection and open details are dropped first.
                uncleared->cancel_selection();
                uncleared->hide_details();
            }
        }
        break;
    case ZQFinanceData::ActionDelete:
        // The ids can come from either list; the cleared list merely puts the request.
        ZQ_CHECK(m_ui->clearList->ask_delete(ids));
        break;
    case ZQFinanceData::ActionEdit:
        // Multi mode edits all the ids together. Single mode opens the editor for the first id and
        // does nothing without a selection. The "1" before the slot name is what Qt's SLOT macro
        // puts there, and since the name is a string, the compiler will not notice if
        // update_needed is renamed.
        if (multi)
            ZQ_CHECK(ZQDFinBulkEditQt::open_dialog(m_zuvor, ids, ZQSlotQt(this, "1update_needed()"), this));
        else if (ids.size() > 0)
            ZQ_CHECK(ZQDEntryEditQt::open_dialog(m_zuvor, ids.first_id(), false, ZQSlotQt(this, "1update_needed()"),
                                                 zq_top_page(this)));
        break;
    default:
        break;
    }
    // An action ends multi mode. The cleared list follows by way of mode_changed and follow_mode.
    if (multi)
        uncleared->set_single_select();
    ZQ_CHECK(do_update_display());
    // Comes after the redraw, since the end of the list is only known once the new rows are in.
    if (scroll)
        m_ui->clearList->scroll_to_end();
    return ZQErrC_ok;
}

void ZQDStatementQt::confirm_balance(const std::string& option, const ZQId&)
{
    // The answer is compared as the whole string, markers included, so it must be the same
    // constant that was given to ask_question. Any other answer changes nothing and leaves the
    // page open.
    if (option != YesAnswer)
        return;
    const int status = zq_show_failure(
        [this] {
            ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
            const bool account = is_account();
            // Lock first, then write the session, so that what is written already contains the
            // locked sides.
            ZQ_CHECK(account ? mgr.lock_account_cleared(m_id) : mgr.lock_budget_cleared(m_id));
            ZQ_CHECK(m_zuvor->write_session(account ? "Balance Account" : "Balance Budget"));
            // The cast gives this return the same type as the others; a lambda without a declared
            // return type allows only one.
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
    // After a serious failure the page stays open. A lesser status still closes it.
    if (status >= ZQSevSerious)
        return;
    restore_and_close();
}

void ZQDStatementQt::restore_and_close()
{
    // A default QRect is not valid, so a page closed before form_opened has run leaves the window
    // as it is.
    if (m_openGeometry.isValid())
        window()->setGeometry(m_openGeometry);
    close_dialog(ZQErrC_ok);
    if (g_current == this)
        g_current = nullptr;
}

void ZQDStatementQt::close_pressed()
{
    restore_and_close();
}

void ZQDStatementQt::new_transaction(char type)
{
    const int status = zq_show_failure(
        [this, type] {
            // An id of -1 asks for a new transaction of the given type, started from this account
            // or budget. The editor reports later changes through update_needed.
            return ZQDEntryEditQt::open_transaction(m_zuvor, -1, type, m_id, false, nullptr,
                                                    ZQSlotQt(this, "1update_needed()"), zq_top_page(this));
        },
        ZQ_HERE);
    if (status >= ZQSevSerious)
        return;
    (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDStatementQt::income_pressed()
{
    new_transaction(ZQDTransaction::Income);
}

void ZQDStatementQt::expense_pressed()
{
    new_transaction(ZQDTransaction::Expense);
}

void ZQDStatementQt::account_pressed()
{
    new_transaction(ZQDTransaction::AccountTransfer);
}

void ZQDStatementQt::budget_pressed()
{
    new_transaction(ZQDTransaction::BudgetTransfer);
}

// The cleared list is asked first. The toolbar is updated even when nothing was selected, because
// open details decide whether Close keeps Escape.
void ZQDStatementQt::transaction_pressed()
{
    if (m_ui->clearList->selected_ids().size() > 0)
        (void)m_ui->clearList->display_details();
    else if (m_ui->unClearList->selected_ids().size() > 0)
        (void)m_ui->unClearList->display_details();
    error_show(update_toolbar(), ZQSevSerious);
}

void ZQDStatementQt::edit_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionEdit); }, ZQ_HERE);
}

void ZQDStatementQt::delete_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionDelete); }, ZQ_HERE);
}

void ZQDStatementQt::clear_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionClear); }, ZQ_HERE);
}

void ZQDStatementQt::unclear_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionUnclear); }, ZQ_HERE);
}

void ZQDStatementQt::balance_pressed()
{
    (void)zq_show_failure([this] { return do_action(ActionBalance); }, ZQ_HERE);
}

void ZQDStatementQt::update_needed()
{
    // Scrolls to the newest end of the cleared list only if the refill went through without a
    // serious failure.
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        m_ui->clearList->scroll_to_end();
}

void ZQDStatementQt::toolbar_update_needed()
{
    error_show(update_toolbar(), ZQSevSerious);
}

void ZQDStatementQt::list_selected()
{
    // sender() is only set while a signal is being delivered. Called directly, this would take the
    // uncleared list for the other one and cancel its selection.
    ZQDTransListQt* other = sender() == m_ui->unClearList ? m_ui->clearList : m_ui->unClearList;
    // Only a row choice clears the other list; the mode is the lists' shared one.
    if (!other->is_multi_select())
        other->cancel_selection();
}

void ZQDStatementQt::follow_mode(ZQDTransListQt* changed, ZQDTransListQt* other)
{
    m_ui->unClearList->hide_details();
    m_ui->clearList->hide_details();
    // The mode is set only where it differs. When the second list then reports its own change,
    // both agree and the exchange stops instead of going round.
    if (changed->is_multi_select() && !other->is_multi_select())
        other->set_multi_select();
    else if (!changed->is_multi_select() && other->is_multi_select())
        other->set_single_select();
}

void ZQDStatementQt::multi_mode()
{
    follow_mode(m_ui->unClearList, m_ui->clearList);
}

void ZQDStatementQt::multi_mode_c()
{
    follow_mode(m_ui->clearList, m_ui->unClearList);
}

void ZQDStatementQt::form_opened()
{
    QWidget* top = window();
    // Stored before the narrow view changes the width and also when it does not, so
    // restore_and_close can put the window back either way.
    m_openGeometry = top->geometry();
    if (!m_zuvor->finance_mgr().narrow_view())
        return;
    const int wanted =
        std::max({m_ui->unClearList->columns_width(), m_ui->clearList->columns_width(), MinNarrowWindowWidth});
    // The widest need wins, and the window may grow as well as shrink: columns of 420 and 560 give
    // the minimum of 610, columns of 420 and 700 give 700. Position and height stay.
    QRect g = top->geometry();
    g.setWidth(wanted);
    top->setGeometry(g);
}

} // namespace ZQTarvel
