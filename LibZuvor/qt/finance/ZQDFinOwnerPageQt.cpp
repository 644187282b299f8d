/*
 * Runs the page of a single account or budget: a summary, a transaction list, a graph and three
 * button bars. The Kind given to the constructor chooses between the two sorts of owner, and
 * setup_buttons() must run before the other work because the refresh code uses the form's widgets
 * and the buttons without testing them for null. set_owner() then names the owner, and
 * do_update_display() rebuilds the page from the owner's stored settings. Edit, delete, clear,
 * unclear and balance go through do_action(), which decides whether they concern selected
 * transactions or the owner. Slots that change stored data write a session and then refresh the
 * page.
 */
#include "LibZuvor/qt/finance/ZQDFinOwnerPageQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibObject/object/ZQIdList.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QAbstractTextDocumentLayout>
#include <QIcon>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace ZQTarvel {

// The whole text, including the parts after '#', is what confirm_balance() and confirm_delete()
// compare the answer with, so the question and the test have to use this same constant.
const char* const ZQDFinOwnerPageQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDFinOwnerPageQt::NoAnswer = "No#Escape#Shortcut:n";
const char* const ZQDFinOwnerPageQt::OldestFirstIcon = ":/ZQZuvorImages/images/32/SortRTime.png";
const char* const ZQDFinOwnerPageQt::NewestFirstIcon = ":/ZQZuvorImages/images/32/SortTime.png";
const char* const ZQDFinOwnerPageQt::OrderOperation = "Change Order";
const char* const ZQDFinOwnerPageQt::RangeOperation = "Change Range";

namespace {

// The account or budget with the id that is not deleted, or null.
template <class T>
T* live_owner(T* object)
{
    // A null pointer passes straight through, so the result of a failed lookup can be handed in
    // directly. An object in state 'D' is treated as if it had not been found.
    return object && object->state() != 'D' ? object : nullptr;
}

} // namespace

ZQDFinOwnerPageQt::ZQDFinOwnerPageQt(const Kind& kind, QWidget* parent) : ZQWidgetQt(parent), m_kind(kind) {}

ZQDFinOwnerPageQt::~ZQDFinOwnerPageQt() {}

std::ostream& ZQDFinOwnerPageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d(m_kind.dumpName, stream, indent);
    d.add_value("m_ownerId", m_ownerId);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Stores the form, builds the three bars and makes the connections. The form's list, graph and
// bars must already exist, since they are used here at once. Calling this twice would add a second
// set of buttons and connections.
void ZQDFinOwnerPageQt::setup_buttons(const Form& form, bool swipe)
{
    if (swipe)
        grab_swipe();
    m_form = form;
    ZQDTransListQt* list = form.list;
    connect(list, &ZQDTransListQt::update_display_wanted, this, &ZQDFinOwnerPageQt::update_needed);
    // The list's signal is passed on first and then handled by this page, as Qt calls directly
    // connected receivers in the order they were connected.
    connect(list, &ZQDTransListQt::do_update_toolbar, this, &ZQDFinOwnerPageQt::do_update_toolbar);
    connect(list, &ZQDTransListQt::do_update_toolbar, this, &ZQDFinOwnerPageQt::toolbar_update_needed);

    const std::string word = m_kind.ownerWord;
    ZQButtonBoxQt* bar = form.bar;
    (void)list->add_select_buttons(*bar);
    // The pointer is kept because do_update_display() changes this button's shortcut and
    // update_toolbar() hides it on a page without a host.
    m_closeButton = bar->add_close_button(this, &ZQDFinOwnerPageQt::close_pressed, "Close this window.");
    // Added at the start, so from right to left.
    m_detailsButton = bar->add_button(":/LibGui/images/32/Forward.png", "Display transaction details.",
                                      ZQButton::AtStart, this, &ZQDFinOwnerPageQt::transaction_pressed);
    m_balanceButton = bar->add_button(":/ZQZuvorImages/images/32/Balance.png", "Balance the " + word + ".",
                                      ZQButton::AtStart | zq_flag_if(m_kind.balanceApart, ZQButton::Separate), this,
                                      &ZQDFinOwnerPageQt::balance_pressed);
    m_statementButton = bar->add_button(":/ZQZuvorImages/images/32/Statement.png", "Open the statement screen.",
                                        ZQButton::AtStart, this, &ZQDFinOwnerPageQt::statement_pressed);
    m_unclearButton = bar->add_button(":/ZQZuvorImages/images/32/Unclear.png", "Un-Clear the transaction.",
                                      ZQButton::AtStart, this, &ZQDFinOwnerPageQt::unclear_pressed);
    m_clearButton = bar->add_button(":/ZQZuvorImages/images/32/Clear.png", "Clear the transaction.", ZQButton::AtStart,
                                    this, &ZQDFinOwnerPageQt::clear_pressed);
    m_deleteButton = bar->add_button(":/LibGui/images/32/Delete.png", "Delete this transaction.", ZQButton::AtStart,
                                     this, &ZQDFinOwnerPageQt::delete_pressed, "Del");
    m_settingsButton = bar->add_button(":/LibGui/images/32/Settings.png", "Edit the " + word + " settings.",
                                       ZQButton::AtStart, this, &ZQDFinOwnerPageQt::settings_pressed);
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit this transaction.", ZQButton::AtStart, this,
                                   &ZQDFinOwnerPageQt::edit_pressed, "Ctrl+E");
    m_expandButton = bar->add_button(":/LibGui/images/32/Grow.png", "Show the search toolbar.", ZQButton::AtStart, this,
                                     &ZQDFinOwnerPageQt::expand_pressed);
    m_addButton = bar->add_button(":/LibGui/images/32/Add.png", "Add a new transaction", ZQButton::AtStart, this,
                                  &ZQDFinOwnerPageQt::add_pressed, "Ctrl+I");
    bar->set_help(this, m_kind.helpPage, m_kind.intro);

    ZQButtonBoxQt* add = form.addBar;
    m_closeAddButton = add->add_button(":/LibGui/images/32/Close.png", "Close this toolbar.", ZQFlags<ZQButton>(), this,
                                       &ZQDFinOwnerPageQt::close_add_pressed);
    m_budgetButton = add->add_button(":/ZQZuvorImages/images/32/Budget.png", "Add a new budget transfer.",
                                     ZQButton::AtStart, this, &ZQDFinOwnerPageQt::budget_pressed);
    m_accountButton = add->add_button(":/ZQZuvorImages/images/32/Account.png", "Add a new account transfer.",
                                      ZQButton::AtStart, this, &ZQDFinOwnerPageQt::account_pressed);
    m_expenseButton = add->add_button(":/ZQZuvorImages/images/32/Expense.png", "Add a new expense.", ZQButton::AtStart,
                                      this, &ZQDFinOwnerPageQt::expense_pressed);
    m_incomeButton = add->add_button(":/ZQZuvorImages/images/32/Income.png", "Add a new income.", ZQButton::AtStart,
                                     this, &ZQDFinOwnerPageQt::income_pressed);

    ZQButtonBoxQt* search = form.searchBar;
    m_closeSearchButton = search->add_button(":/LibGui/images/32/Close.png", "Close this toolbar.", ZQFlags<ZQButton>(),
                                             this, &ZQDFinOwnerPageQt::close_search_pressed);
    m_searchButton = search->add_button(":/LibGui/images/32/Find.png", "Search for transactions.", ZQButton::AtStart,
                                        this, &ZQDFinOwnerPageQt::search_pressed, m_kind.searchKey);
    // The slot is named by text and looked up at run time, so renaming filter_modified() or
    // changing its QString parameter would still compile but break the filter.
    m_filterField = search->add_line_edit("Filter the transactions", ZQButton::AtStart, std::string(),
                                          SLOT(filter_modified(QString)), std::string(), this);
    m_filterField->setObjectName("filterField");
    m_filterField->add_clear_button();
    m_filterField->setMinimumWidth(100);
    m_filterField->setMaximumWidth(200);
    m_orderButton = search->add_button(NewestFirstIcon, "Swap between oldest first and newest first.",
                                       ZQButton::AtStart, this, &ZQDFinOwnerPageQt::order_pressed);
    m_futureCombo = new ZQComboBoxQt(this);
    m_futureCombo->setObjectName("futureCombo");
    search->add_widget(m_futureCombo, "Choose how many future transactions to show", ZQButton::AtStart);
    m_historyCombo = new ZQComboBoxQt(this);
    m_historyCombo->setObjectName("historyCombo");
    search->add_widget(m_historyCombo, "Choose how many locked transactions to show", ZQButton::AtStart);
    // Both combos share one slot, which reads the two of them together. Code that refills them
    // must block their signals, as refill_combos() does.
    for (ZQComboBoxQt* combo : {m_historyCombo, m_futureCombo})
        connect(combo, &QComboBox::currentTextChanged, this, &ZQDFinOwnerPageQt::combo_changed);

    // Names for the tests, which find the buttons by them.
    const std::pair<ZQButtonQt*, const char*> names[] = {{m_addButton, "addButton"},
                                                         {m_expandButton, "expandButton"},
                                                         {m_editButton, "editButton"},
                                                         {m_settingsButton, "settingsButton"},
                                                         {m_deleteButton, "deleteButton"},
                                                         {m_clearButton, "clearButton"},
                                                         {m_unclearButton, "unclearButton"},
                                                         {m_statementButton, "statementButton"},
                                                         {m_balanceButton, "balanceButton"},
                                                         {m_detailsButton, "detailsButton"},
                                                         {m_closeButton, "closeButton"},
                                                         {m_incomeButton, "incomeButton"},
                                                         {m_expenseButton, "expenseButton"},
                                                         {m_accountButton, "accountTransferButton"},
                                                         {m_budgetButton, "budgetTransferButton"},
                                                         {m_closeAddButton, "closeAddButton"},
                                                         {m_searchButton, "searchButton"},
                                                         {m_orderButton, "orderButton"},
                                                         {m_closeSearchButton, "closeSearchButton"}};
    for (const auto& n : names)
        n.first->setObjectName(n.second);

    // Kinds with this flag show a toolbar before a zuvor is set. The call has to follow the
    // creation of the buttons, because update_toolbar() sets the state of nearly all of them.
    if (m_kind.toolbarAtSetup)
        (void)update_toolbar();
    // Comes after update_toolbar(), which can show the add bar on a hosted page, so setup ends
    // with both extra bars closed.
    form.addBar->hide();
    form.searchBar->hide();
    // The list and graph stay hidden until do_update_display() first runs with a zuvor and shows
    // them again.
    if (m_kind.hideUntilZuvor) {
        form.list->hide();
        form.graph->hide();
    }
}

// Stores the pair and redraws the graph alone. The summary, list and toolbar keep their old
// contents until do_update_display() runs. A null zuvor or a negative id is accepted and leaves
// the graph as it is.
int ZQDFinOwnerPageQt::set_owner(ZQZuvor* zuvor, int id)
{
    m_zuvor = zuvor;
    m_ownerId = id;
    ZQ_CHECK(update_graph());
    return ZQErrC_ok;
}

// Callers rely on a true result to use find_account() or find_budget() again without a null test,
// so it has to cover both the missing zuvor and the deleted owner.
bool ZQDFinOwnerPageQt::owner_live() const
{
    if (!m_zuvor)
        return false;
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    return m_kind.account ? live_owner(mgr.find_account(m_ownerId)) != nullptr
                          : live_owner(mgr.find_budget(m_ownerId)) != nullptr;
}

// Copies the order and the two range strings from the live owner. On false the arguments are left
// untouched, so the caller's starting values stay in force.
bool ZQDFinOwnerPageQt::owner_settings(bool& order, std::string& lockRange, std::string& futureRange) const
{
    if (!m_zuvor)
        return false;
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    // A generic lambda, because accounts and budgets are separate types that offer the same three
    // accessors. Its captures are references, which is how the values reach the caller.
    const auto take = [&](const auto* o) {
        if (!o)
            return false;
        order = o->order();
        lockRange = o->lock_range();
        futureRange = o->future_range();
        return true;
    };
    return m_kind.account ? take(live_owner(mgr.find_account(m_ownerId)))
                          : take(live_owner(mgr.find_budget(m_ownerId)));
}

// Tells whether the owner is unused and may go. It sets the state of the delete button outside
// multi-select and is asked again by do_action() before the question appears.
bool ZQDFinOwnerPageQt::can_delete_owner() const
{
    if (!m_zuvor || m_ownerId < 0)
        return false;
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    return m_kind.account ? mgr.account_unused(m_ownerId) : mgr.budget_unused(m_ownerId);
}

// True when the finance manager reports cleared transactions for the owner, which are what
// confirm_balance() locks. With no zuvor or a negative id there is nothing to balance.
bool ZQDFinOwnerPageQt::can_balance_owner() const
{
    if (!m_zuvor || m_ownerId < 0)
        return false;
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    return m_kind.account ? mgr.account_has_cleared(m_ownerId) : mgr.budget_has_cleared(m_ownerId);
}

// Rebuilds the page in a fixed order: toolbar, summary and list contents, height of the summary,
// then the list's own display and the graph. The order flag and ranges are read afresh from the
// owner on each pass, so slots that change them need to do no more than store them and call this.
int ZQDFinOwnerPageQt::do_update_display()
{
    // Kinds with a toolbar at setup refresh it even without a zuvor, and the others wait until one
    // is known. The two tests exclude each other, so a pass updates the toolbar once at most.
    if (m_kind.toolbarAtSetup)
        ZQ_CHECK(update_toolbar());
    if (!m_zuvor)
        return ZQErrC_ok;
    if (!m_kind.toolbarAtSetup)
        ZQ_CHECK(update_toolbar());
    ZQDTransListQt* list = m_form.list;
    // isHidden() is true for a widget hidden by itself, not for one that is out of sight because
    // its parent is. The details are therefore not closed again on each refresh of a page that is
    // not showing.
    if (list->isHidden()) {
        list->hide_details();
        list->show();
        m_form.graph->show();
    }
    // Esc closes the page while transaction details are shown. Otherwise the empty sequence
    // removes the shortcut, so that Esc is free for other uses.
    m_closeButton->setShortcut(list->details_shown() ? QKeySequence(Qt::Key_Escape) : QKeySequence());

    bool order = true;
    std::string lockRange, futureRange;
    const bool found = owner_settings(order, lockRange, futureRange);
    std::string html;
    if (found) {
        ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
        const bool narrow = width() <= NarrowWidth;
        html = m_kind.account ? ZQFinanceData::account_summary(*m_zuvor, m_ownerId, narrow)
                              : ZQFinanceData::budget_summary(*m_zuvor, m_ownerId, narrow);
        // span selects the transactions to list, while earlier selects the locked ones that are
        // only summed into the carried amount. range_spans() must therefore run before both
        // queries below.
        ZQDateSlot span, earlier;
        int limit = ZQDTransaction::StateCleared;
        ZQDTransactionSet::range_spans(lockRange, futureRange, span, limit, earlier);
        // The array rather than an id list: an id list refuses duplicates
        // one by one, a cost that grows with the square of the count.
        ZQPtrArray<ZQDTransaction> shown;
        (void)shown.set_manage_deletion(false);
        ZQ_CHECK(mgr.transactions(m_ownerId, ZQDTransaction::StateNew, limit, limit, ZQDTransaction::StateLocked, span,
                                  shown, 0));
        std::vector<int> ids;
        ids.reserve(static_cast<std::size_t>(shown.count()));
        for (int i = 0; i < shown.count(); ++i)
            if (const ZQDTransaction* t = shown.get(i))
                ids.push_back(t->id());
        // net_total() takes an account and a budget together, and -1 stands in for the sort this
        // page does not show. Account 7 gives the pair 7 and -1, and budget 7 gives -1 and 7.
        const int account = m_kind.account ? m_ownerId : -1;
        const int budget = m_kind.account ? -1 : m_ownerId;
        const double carried =
            mgr.net_total(account, budget, ZQDTransaction::StateLocked, ZQDTransaction::StateLocked, earlier);
        // The list holds just the transactions of the shown range, so the carried sum of earlier
        // locked ones is passed along with them. The filter text is read from its field here,
        // which is why a change to the filter needs no more than a refresh.
        ZQ_CHECK(list->set_transactions(m_zuvor, m_ownerId, ids, carried,
                                        zq_flag_if(!order, ZQTransList::NewestFirst) | ZQTransList::Balance,
                                        m_filterField->text().toStdString()));
        // The icon shows the order now in use, not the one that a press would bring.
        m_orderButton->setIcon(QIcon(order ? OldestFirstIcon : NewestFirstIcon));
        refill_combos(lockRange, futureRange);
    }
    // Without a live owner html is still empty, so this clears the summary rather than leaving the
    // figures of an owner that is gone.
    zq_browser_set_text(m_form.details, html);
    fit_details();
    // A page whose account is gone keeps what its list and graph showed.
    if (!found && m_kind.account)
        return ZQErrC_ok;
    ZQ_CHECK(list->do_update_display());
    ZQ_CHECK(update_graph());
    return ZQErrC_ok;
}

// Limits the summary to the smallest of three heights: its text plus 10, a third of the page, and
// MaxDetailsHeight. With a page 600 high and text 250 high, the first two are 260 and 200, so the
// limit is 200 unless MaxDetailsHeight is smaller. It must follow the setting of the text, which
// it measures.
void ZQDFinOwnerPageQt::fit_details()
{
    QTextBrowser* field = m_form.details;
    // Measured at the width the field gets (its own may not have followed a
    // resize yet), the browser's own wrapping width put back after.
    QTextDocument* doc = field->document();
    const qreal ownWidth = doc->textWidth();
    // The width the browser spends outside its viewport, such as borders and a visible scroll bar,
    // which the text cannot use.
    const int frame = field->width() - field->viewport()->width();
    const int inner = m_form.details->parentWidget() ? m_form.details->parentWidget()->width() : width();
    // With a page 460 wide, a parent 450 wide and a frame of 20, the text is measured at 430. The
    // lower bound of 1 keeps a very narrow page from giving a negative width, since QTextDocument
    // takes -1 to mean no wrapping.
    doc->setTextWidth(std::max(1, std::min(width(), inner) - frame));
    const int wanted = static_cast<int>(doc->documentLayout()->documentSize().height()) + 10;
    doc->setTextWidth(ownWidth);
    field->setMaximumHeight(std::min({wanted, height() / 3, MaxDetailsHeight}));
}

// Offers the labels for both ranges and selects the ones that match the stored values. Signals are
// blocked meanwhile: otherwise a changed text would reach combo_changed(), which writes a session
// and calls do_update_display(), which leads back here.
void ZQDFinOwnerPageQt::refill_combos(const std::string& lockRange, const std::string& futureRange)
{
    {
        const QSignalBlocker blocker(m_historyCombo);
        (void)m_historyCombo->fill_texts(zq_history_range_labels(lockRange), zq_history_range_label(lockRange));
    }
    const QSignalBlocker blocker(m_futureCombo);
    (void)m_futureCombo->fill_texts(zq_future_range_labels(futureRange), zq_future_range_label(futureRange));
}

// Sets which buttons show, which are enabled and what their tips say, from the selection, the
// owner and the host. It changes no finance data, and it has to work without a zuvor because
// setup_buttons() may call it that early.
int ZQDFinOwnerPageQt::update_toolbar()
{
    ZQDTransListQt* list = m_form.list;
    const bool multi = list->is_multi_select();
    // Counts a missing zuvor only for kinds that show their toolbar at setup. For these the add
    // button stays while statement, settings and the four transaction buttons are hidden. Other
    // kinds are laid out by the selection mode alone.
    const bool noZuvor = !m_zuvor && m_kind.toolbarAtSetup;
    m_addButton->setVisible(noZuvor || !multi);
    m_statementButton->setVisible(!noZuvor && !multi);
    m_settingsButton->setVisible(!noZuvor && !multi);
    // In multi-select these four take the place of add, statement and settings, and outside it
    // they are hidden.
    for (ZQButtonQt* b : {m_editButton, m_deleteButton, m_clearButton, m_unclearButton})
        b->setVisible(!noZuvor && multi);

    const std::string word = m_kind.ownerWord;
    std::string tip;
    if (multi) {
        const ZQIdList ids = list->selected_ids();
        // The zuvor is tested first because the call dereferences it. The tip written by the call
        // is not used for this button, which has a fixed text.
        const bool editable =
            m_zuvor && ZQFinanceData::describe_action(ZQFinanceData::ActionEdit, tip, *m_zuvor, ids, m_ownerId);
        zq_set_enabled_tip(m_editButton, editable, "Edit the transaction.");
        // One string serves several queries in turn, so it is emptied before each use to keep the
        // last button's text from appearing on the next.
        tip.clear();
        const bool deletable =
            m_zuvor && ZQFinanceData::describe_action(ZQFinanceData::ActionDelete, tip, *m_zuvor, ids, m_ownerId);
        zq_set_enabled_tip(m_deleteButton, deletable, tip.empty() ? "Delete the transaction." : tip);
    } else {
        zq_set_enabled_tip(m_editButton, true,
                           list->has_selection() ? "Edit the transaction details." : "Edit the " + word + " details.");
        zq_set_enabled_tip(m_deleteButton, can_delete_owner(), "Delete the " + word + ".");
    }
    tip.clear();
    // When there is no zuvor or no selection, action_allowed() returns false without writing a
    // tip, so the button is disabled with an empty one.
    const bool clearable = action_allowed(ZQFinanceData::ActionClear, tip);
    zq_set_enabled_tip(m_clearButton, clearable, tip);
    tip.clear();
    const bool unclearable = action_allowed(ZQFinanceData::ActionUnclear, tip);
    zq_set_enabled_tip(m_unclearButton, unclearable, tip);
    tip.clear();
    // Balance is hidden rather than disabled when it is not possible, so the tip is asked for but
    // not used.
    m_balanceButton->setVisible(action_allowed(ActionBalance, tip));

    const bool hosted = host() != nullptr;
    m_closeButton->setVisible(hosted);
    // Offered only where it would do something: the page has a host, a transaction is selected and
    // its details are not yet open. transaction_pressed() refreshes the page afterwards so that
    // this test runs again.
    m_detailsButton->setVisible(hosted && list->has_selection() && !list->details_shown());
    if (hosted && m_kind.addBarWhenHosted)
        m_form.addBar->show();
    return ZQErrC_ok;
}

// Answers whether an action is possible now and writes the tip for its button. In multi-select
// ZQFinanceData judges the selected transactions. Outside it, edit and delete are judged for the
// owner, while clear and unclear still need a selection.
bool ZQDFinOwnerPageQt::action_allowed(int kind, std::string& tip)
{
    const std::string word = m_kind.ownerWord;
    // Handled before the selection is looked at, because balancing concerns the whole owner and
    // gives the same answer in both selection modes.
    if (kind == ActionBalance) {
        tip = "Balance this " + word + ".";
        return can_balance_owner();
    }
    ZQDTransListQt* list = m_form.list;
    if (list->is_multi_select())
        return m_zuvor && ZQFinanceData::describe_action(kind, tip, *m_zuvor, list->selected_ids(), m_ownerId);
    switch (kind) {
    case ZQFinanceData::ActionEdit:
        tip = list->has_selection() ? "Edit the transaction details." : "Edit the " + word + " details.";
        return true;
    case ZQFinanceData::ActionDelete:
        tip = "Delete the " + word + ".";
        return can_delete_owner();
    case ZQFinanceData::ActionClear:
    case ZQFinanceData::ActionUnclear:
        if (!m_zuvor || !list->has_selection())
            return false;
        return ZQFinanceData::describe_action(kind, tip, *m_zuvor, list->selected_ids(), m_ownerId);
    default:
        return false;
    }
}

// Routes an action by the first case that fits: balancing the owner, the multi-selection, the
// list's own entry, and last the owner itself. The order matters, since an edit with details open
// must reach the transaction and not open the owner's settings.
int ZQDFinOwnerPageQt::do_action(int kind)
{
    if (!m_zuvor)
        return ZQErrC_ok;
    ZQDTransListQt* list = m_form.list;
    if (kind == ActionBalance && m_ownerId >= 0) {
        const std::string word = m_kind.ownerWord;
        // Nothing is locked here. The question hands the chosen answer to confirm_balance(), which
        // does the work, so there is nothing to refresh yet.
        ZQMessageBoxQt::ask_question(this, &ZQDFinOwnerPageQt::confirm_balance,
                                     std::string("Balance ") + m_kind.ownerTitle,
                                     "Are you sure you want to balance this " + word + "?", YesAnswer, NoAnswer, this);
        return ZQErrC_ok;
    }
    if (list->is_multi_select()) {
        // The ids are taken before the list goes back to single selection at the end of this
        // branch.
        const ZQIdList ids = list->selected_ids();
        switch (kind) {
        case ZQFinanceData::ActionClear:
        case ZQFinanceData::ActionUnclear:
            if (m_ownerId >= 0)
                ZQ_CHECK(ZQDFinSearchQt::apply_side_action(*m_zuvor, kind, ids, m_ownerId));
            break;
        case ZQFinanceData::ActionDelete:
            ZQ_CHECK(list->ask_delete(ids));
            break;
        case ZQFinanceData::ActionEdit:
            // The leading 1 in the slot's text is the code that Qt's SLOT() macro puts before a
            // slot's signature. The name is matched at run time, so update_needed() must remain a
            // slot without parameters.
            ZQ_CHECK(
                ZQDFinBulkEditQt::open_dialog(m_zuvor, ids, ZQSlotQt(this, "1update_needed()"), zq_top_page(this)));
            break;
        default:
            break;
        }
        list->set_single_select();
        return ZQErrC_ok;
    }
    // Without an owner, or with a transaction's details open, the action belongs to the list's
    // entry rather than to the account or budget.
    if (m_ownerId < 0 || list->details_shown()) {
        ZQ_CHECK(list->do_entry_action(kind));
        return ZQErrC_ok;
    }
    switch (kind) {
    case ZQFinanceData::ActionEdit:
        ZQ_CHECK(open_settings());
        emit update_display_wanted();
        break;
    case ZQFinanceData::ActionDelete:
        // The test is made here again rather than left to the button's state. A refused delete
        // goes on to the refresh below, while an accepted one returns at once, as nothing changes
        // before the answer.
        if (can_delete_owner()) {
            const std::string word = m_kind.ownerWord;
            ZQMessageBoxQt::ask_question(
                this, &ZQDFinOwnerPageQt::confirm_delete, std::string("Delete ") + m_kind.ownerTitle,
                "Are you sure you want to delete this " + word + "?", YesAnswer, NoAnswer, this);
            return ZQErrC_ok;
        }
        break;
    case ZQFinanceData::ActionClear:
    case ZQFinanceData::ActionUnclear:
        ZQ_CHECK(ZQDFinSearchQt::apply_side_action(*m_zuvor, kind, list->selected_ids(), m_ownerId));
        // The selection is dropped before the refresh below, so update_toolbar() already sees the
        // list without it.
        list->cancel_selection();
        break;
    default:
        break;
    }
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

// Opens the account or budget editor for the current owner and names edit_completed(int) as the
// slot for its result. Both callers make sure of the zuvor first, as it is not tested here.
int ZQDFinOwnerPageQt::open_settings()
{
    const ZQSlotQt slot(this, "1edit_completed(int)");
    if (m_kind.account)
        ZQ_CHECK(ZQDAccountEditQt::open_dialog(m_zuvor, m_ownerId, false, slot, zq_top_page(this)));
    else
        ZQ_CHECK(ZQDBudgetEditQt::open_dialog(m_zuvor, m_ownerId, false, slot, zq_top_page(this)));
    return ZQErrC_ok;
}

void ZQDFinOwnerPageQt::close_pressed()
{
    emit widget_closed(ZQErrC_ok);
}

// Failures of these four are shown like every other slot's: dropped, no
// dialog would say what went wrong and the report would wait to come out
// under some later failure.
void ZQDFinOwnerPageQt::edit_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionEdit); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::delete_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionDelete); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::clear_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionClear); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::unclear_pressed()
{
    (void)zq_show_failure([this] { return do_action(ZQFinanceData::ActionUnclear); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::balance_pressed()
{
    (void)zq_show_failure([this] { return do_action(ActionBalance); }, ZQ_HERE);
}

// Locks the cleared transactions, writes the session, runs the feedback prompt and then refreshes
// the page. A serious failure in the locking or the prompt ends the sequence there, so the display
// is not rebuilt after it.
void ZQDFinOwnerPageQt::confirm_balance(const std::string& option, const ZQId&)
{
    if (option != YesAnswer || !m_zuvor)
        return;
    const int locked = zq_show_failure(
        [this] {
            ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
            // The change is made in the manager first and written afterwards, under an operation
            // name built from the owner's title, such as "Balance " followed by that title.
            ZQ_CHECK(m_kind.account ? mgr.lock_account_cleared(m_ownerId) : mgr.lock_budget_cleared(m_ownerId));
            ZQ_CHECK(m_zuvor->write_session(std::string("Balance ") + m_kind.ownerTitle));
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
    if (locked >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return ZQFeedbackQt::check_feedback_prompt(this, false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::confirm_delete(const std::string& option, const ZQId&)
{
    // The answer arrives in a later call than the question, so the zuvor is tested again instead
    // of relying on the test in do_action().
    if (option != YesAnswer || !m_zuvor)
        return;
    (void)zq_show_failure(
        [this] { return m_zuvor->delete_object(m_ownerId, std::string("Delete ") + m_kind.ownerTitle); }, ZQ_HERE);
}

// Opens the same editor as an edit in do_action(), but whatever the selection is.
// update_display_wanted tells listeners outside, while this page refreshes itself in
// edit_completed().
void ZQDFinOwnerPageQt::settings_pressed()
{
    if (!m_zuvor || m_ownerId < 0)
        return;
    if (zq_show_failure([this] { return open_settings(); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

void ZQDFinOwnerPageQt::edit_completed(int result)
{
    // A deleted owner leaves a hosted page with nothing to show, so it closes. A page without a
    // host cannot close that way and refreshes instead, which clears its summary.
    if (result == ZQErrC_okDelete && host()) {
        emit widget_closed(ZQErrC_ok);
        return;
    }
    (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// The budget page shows these before it has a zuvor: they wait for one.
void ZQDFinOwnerPageQt::statement_pressed()
{
    if (!m_zuvor)
        return;
    (void)zq_show_failure([this] { return ZQDStatementQt::open_dialog(m_zuvor, m_ownerId, host_window()); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::transaction_pressed()
{
    // Details now show: the button goes and Close answers to Esc.
    if (m_form.list->display_details())
        (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Tells outside listeners first and then refreshes this page. The list's signal and the
// new-transaction slots lead here, and the editors opened by do_action() and new_transaction() are
// given it by name.
void ZQDFinOwnerPageQt::update_needed()
{
    emit update_display_wanted();
    (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Follows changes in the list's selection state. Kinds with running totals also check their graph,
// which costs little when nothing has changed because update_graph() returns before its query.
void ZQDFinOwnerPageQt::toolbar_update_needed()
{
    if (zq_show_failure([this] { return update_toolbar(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (m_kind.runningTotals)
        (void)zq_show_failure([this] { return update_graph(); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::add_pressed()
{
    // isHidden() looks at the bar's own flag, so the toggle gives the right result even while the
    // page around it is not visible.
    m_form.addBar->setVisible(m_form.addBar->isHidden());
}

void ZQDFinOwnerPageQt::close_add_pressed()
{
    m_form.addBar->hide();
}

// Opens the editor for a transaction of the given type with this page's owner. Without a zuvor it
// opens nothing yet reports success, so the four slots that call it still go on to
// update_needed().
int ZQDFinOwnerPageQt::new_transaction(char type)
{
    if (!m_zuvor)
        return ZQErrC_ok;
    return ZQDEntryEditQt::open_transaction(m_zuvor, -1, type, m_ownerId, false, nullptr,
                                            ZQSlotQt(this, "1update_needed()"), zq_top_page(this));
}

// The refresh here follows the successful opening of the editor. The editor also holds
// update_needed() as its slot, through which a later change can reach the page. The next three
// slots work the same way with their own types.
void ZQDFinOwnerPageQt::income_pressed()
{
    if (zq_show_failure([this] { return new_transaction(ZQDTransaction::Income); }, ZQ_HERE) < ZQSevSerious)
        update_needed();
}

void ZQDFinOwnerPageQt::expense_pressed()
{
    if (zq_show_failure([this] { return new_transaction(ZQDTransaction::Expense); }, ZQ_HERE) < ZQSevSerious)
        update_needed();
}

void ZQDFinOwnerPageQt::account_pressed()
{
    if (zq_show_failure([this] { return new_transaction(ZQDTransaction::AccountTransfer); }, ZQ_HERE) < ZQSevSerious)
        update_needed();
}

void ZQDFinOwnerPageQt::budget_pressed()
{
    if (zq_show_failure([this] { return new_transaction(ZQDTransaction::BudgetTransfer); }, ZQ_HERE) < ZQSevSerious)
        update_needed();
}

void ZQDFinOwnerPageQt::expand_pressed()
{
    m_form.searchBar->setVisible(m_form.searchBar->isHidden());
}

// Starts the search dialog with the text now in the filter field, so a filter typed on the page
// need not be entered twice.
void ZQDFinOwnerPageQt::search_pressed()
{
    if (!m_zuvor)
        return;
    (void)zq_show_failure(
        [this] {
            return ZQDFinSearchQt::open_dialog(m_zuvor, m_filterField->text().toStdString(), m_ownerId, host_window());
        },
        ZQ_HERE);
}

void ZQDFinOwnerPageQt::order_pressed()
{
    // This test is what allows the pointers found below to be used without a null check.
    if (!owner_live())
        return;
    const int status = zq_show_failure(
        [this] {
            ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
            if (m_kind.account) {
                ZQDAccount* a = mgr.find_account(m_ownerId);
                // Flips the stored flag. The new order reaches the list and the button's icon only
                // through do_update_display(), which reads the flag back from the owner.
                a->set_order(!a->order());
            } else {
                ZQDBudget* b = mgr.find_budget(m_ownerId);
                b->set_order(!b->order());
            }
            ZQ_CHECK(m_zuvor->write_session(OrderOperation));
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
    // A failed write skips the refresh, so the page keeps the order it was showing.
    if (status < ZQSevSerious)
        (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Stores the ranges chosen in the combos. Either combo leads here and both values are written, so
// the one that was not touched is stored again from its current text.
void ZQDFinOwnerPageQt::combo_changed()
{
    if (!owner_live())
        return;
    // The combos hold labels for the reader, while the owner stores range values. These calls turn
    // the labels back, the reverse of what refill_combos() does.
    const std::string history = zq_history_range_value(m_historyCombo->currentText().toStdString());
    const std::string future = zq_future_range_value(m_futureCombo->currentText().toStdString());
    const int status = zq_show_failure(
        [&] {
            ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
            if (m_kind.account) {
                ZQDAccount* a = mgr.find_account(m_ownerId);
                a->set_lock_range(history);
                a->set_future_range(future);
            } else {
                ZQDBudget* b = mgr.find_budget(m_ownerId);
                b->set_lock_range(history);
                b->set_future_range(future);
            }
            ZQ_CHECK(m_zuvor->write_session(RangeOperation));
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
    if (status < ZQSevSerious)
        (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDFinOwnerPageQt::close_search_pressed()
{
    // Hiding the bar does not lift the filter, because do_update_display() reads the field whether
    // or not it can be seen. The field is therefore cleared as well.
    m_form.searchBar->hide();
    // With its signals live: the refresh follows from filter_modified.
    m_filterField->clear();
}

// The new text passed in is not needed, as the refresh reads the field itself.
void ZQDFinOwnerPageQt::filter_modified(const QString&)
{
    (void)zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Draws the owner's graph, but skips the query and the drawing when the zuvor, owner, change
// counter, day and panel size all equal those of the last drawing. This lets the refresh, the
// toolbar and set_owner() call it freely. Anything new that affects the drawing must join this
// comparison.
int ZQDFinOwnerPageQt::update_graph()
{
    if (!m_zuvor || m_ownerId < 0)
        return ZQErrC_ok;
    const std::int64_t change = m_zuvor->max_change_counter();
    // The start of the day is used instead of the time, so the value stays the same from morning
    // to evening and the graph is drawn again after midnight.
    const std::int64_t day = static_cast<std::int64_t>(date_start_of_day(date_now()).to_time_t());
    // The drawing is made for the panel's size: a panel shown or resized since draws again.
    const QSize size = m_form.graph->isVisible() ? m_form.graph->size() : QSize();
    // A hidden panel is recorded with an invalid QSize, which equals no real size. A graph first
    // prepared while hidden is thus drawn again once it is visible.
    if (m_graphZuvor == m_zuvor && m_graphOwner == m_ownerId && m_graphChange == change && m_graphDay == day &&
        m_graphSize == size)
        return ZQErrC_ok;
    ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    ZQQueryResult result;
    ZQIdList rows;
    // The report is asked for one owner, so its first row is the one to draw.
    rows.append(ZQId(0, -1, -1));
    ++m_graphQueries;
    ZQ_CHECK(mgr.report_table(m_kind.account, m_ownerId, m_kind.account ? "AccountTotal" : "BudgetTotal",
                              mgr.default_breakdown(), result));
    if (m_kind.runningTotals)
        ZQ_CHECK(result.summarise(ZQQueryResult::RunningTotals, 0, "$$$$"));
    ZQ_CHECK(m_form.graph->show_rows(result, rows));
    // The five values are stored after show_rows(), so they describe a graph that was really
    // drawn. Storing them earlier would let a failed drawing pass for a current one and keep the
    // next call from trying again.
    m_graphZuvor = m_zuvor;
    m_graphOwner = m_ownerId;
    m_graphChange = change;
    m_graphDay = day;
    m_graphSize = size;
    return ZQErrC_ok;
}

} // namespace ZQTarvel
