/*
 * Runs the finance window: a list of accounts and budgets, and a page for whatever is selected in
 * it, or the overview. do_update_display() refills the list, show_selection() chooses and loads
 * the page, and update_actions() then sets the actions to match. The width decides where a page
 * appears: a wide window shows one of three embedded pages, while a narrow one hides them and puts
 * a newly made page on the container's stack. Slots cannot return a status, so they pass it to
 * go_on(), which reports it.
 */
#include "LibZuvor/qt/finance/ZQFinanceMainQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQDFinOverviewQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQFinanceMainQt.h"

#include <QAction>
#include <QBrush>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include <map>

namespace ZQTarvel {

const char* const ZQFinanceMainQt::ContainerTitle = "Overview";
const char* const ZQFinanceMainQt::NoSelectionTip =
    "Edit the selected object: There are no selected accounts, budgets, or transactions.";

namespace {

// Names that share their first word sit under a row of that word when the
// list is a tree; a lone name stays a row of its own.
std::string group_word(const std::string& name)
{
    // "Savings Home" gives "Savings", and so does a plain "Savings", so the two share a group.
    const std::size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

std::string money(double amount)
{
    return ZQLocale::instance()->format_money(amount, std::string(), std::string());
}

// The rows of one kind, grouped or flat; group rows carry ids that name no
// object, so selecting one shows the overview.
template <class T>
void add_rows(ZQTreeWidgetQt& list, const std::vector<const T*>& objects, bool tree, int& groupId)
{
    // Counted in a pass of its own, because whether a row is grouped depends on names further
    // down. With "Car Fuel", "Car Tax" and "Rent", "Car" counts 2 and gets a group row, while
    // "Rent" counts 1 and stays at the top level.
    std::map<std::string, int> counts;
    if (tree)
        for (const T* o : objects)
            ++counts[group_word(o->name())];
    std::map<std::string, QTreeWidgetItem*> groups;
    // A group row shows what its rows hold together.
    std::map<QTreeWidgetItem*, double> totals;
    const QBrush closed(Qt::gray);
    for (const T* o : objects) {
        const std::string word = group_word(o->name());
        QTreeWidgetItem* parent = nullptr;
        if (tree && counts[word] > 1) {
            // A reference into the map: the first row of a word finds null and stores the new
            // group there, and the later rows reuse it.
            QTreeWidgetItem*& group = groups[word];
            if (!group)
                group = list.add_item(ZQId(groupId--, -1, -1), word);
            parent = group;
        }
        const ZQId id = o->make_id(-1);
        QTreeWidgetItem* row = parent ? list.add_child_item(parent, id, o->name(), money(o->balance()))
                                      : list.add_item(id, o->name(), money(o->balance()));
        if (o->is_closed())
            for (int c = 0; c < 2; ++c)
                row->setForeground(c, closed);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (parent)
            totals[parent] += o->balance();
    }
    // The sums are complete only after the last row, so the group rows get their amounts here:
    // rows of 120 and -20 show 100. Closed objects count in the sum too.
    for (const auto& group : totals) {
        group.first->setText(1, QString::fromStdString(money(group.second)));
        group.first->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Null and state 'D' both count as absent, so the result of a find call can be passed straight in.
// The list, the pages and the actions share this test and so agree on what exists.
template <class T>
bool live(const T* object)
{
    return object && object->state() != 'D';
}

// The texts of the close action of an account or of a budget.
struct CloseWords {
    const char* none;
    const char* reopen;
    const char* close;
    const char* cannot;
};
const CloseWords AccountClose{"No account selected", "Re-open the account.", "Close the account.",
                              "To close, all transactions must be cleared and the account balance must be zero."};
const CloseWords BudgetClose{"No budget selected", "Re-open the budget.", "Close the budget.",
                             "To close, all transactions must be cleared."};

// The close action reads "Reopen" for a closed owner, else "Close", enabled
// when the owner can close; with no owner it is off.
template <class T>
void set_close_action(QAction* action, const T* owner, bool canClose, const CloseWords& words)
{
    if (!live(owner)) {
        // The text is not touched, so with no owner the action keeps whichever word it had last.
        ZQWindowQt::disable_action(action, words.none);
    } else if (owner->is_closed()) {
        action->setText("Reopen");
        zq_set_action_state(action, true, words.reopen);
    } else {
        action->setText("Close");
        // enable_action() is given no text, so the tips are set beforehand; a refusal passes its
        // own reason instead.
        action->setToolTip(words.close);
        action->setStatusTip(words.close);
        if (canClose)
            ZQWindowQt::enable_action(action);
        else
            ZQWindowQt::disable_action(action, words.cannot);
    }
}

} // namespace

ZQFinanceMainQt::ZQFinanceMainQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQDBManagerQt(zuvor, parent), m_ui(new Ui::ZQFinanceMainQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    Ui::ZQFinanceMainQt& f = *m_ui;
    f.mButtonBox->hide();

    ZQButtonBoxQt* bar = f.buttonBox;
    ZQButtonQt* app = bar->add_button(":/ZQZuvorImages/images/original/ZQTarvelFinance.png", "The finance menu.",
                                      ZQButton::AtStart, this, &ZQFinanceMainQt::appButton_pressed);
    app->setObjectName("appButton");
    for (QAction* a : {f.actionAccountCreate, f.actionBudgetCreate, f.actionTransactionExpense,
                       f.actionTransactionIncome, f.actionStatement})
        bar->add_action_button(a, ZQButton::IconOnly);
    bar->add_action_button(f.actionDisplay, ZQButton::HideDisabled);
    bar->add_spacer(false);
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName("searchField");
    m_searchField->setPlaceholderText("Search transactions");
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(m_searchField->fontMetrics().horizontalAdvance("M") * 16);
    bar->add_widget(m_searchField, "Find transactions by their details (Return searches).", ZQFlags<ZQButton>());
    connect(m_searchField, &QLineEdit::textChanged, this, &ZQFinanceMainQt::search_string_changed);
    connect(m_searchField, &QLineEdit::returnPressed, this, &ZQFinanceMainQt::search_enter);

    error_show(set_notes_toolbar(f.notesBar), ZQSevSerious);
    connect(f.notesBar, &ZQNotesToolbarQt::do_go_note, this, &ZQFinanceMainQt::go_note);

    ZQTreeWidgetQt* list = f.accountList;
    const int em = list->fontMetrics().horizontalAdvance("M");
    list->m_colSpec.set_mode(1);
    list->m_colSpec.add_column(ZQColumn::Resize, 10 * em, 30 * em);
    list->m_colSpec.add_column(ZQColumn::Resize, 6 * em, 12 * em);
    list->set_row_menu(ZQRowMenu::Edit);
    // Selecting and opening are kept apart: account_selected() brings up a page only in a wide
    // window, while a display request or an activation goes to account_display(), which does so at
    // any width.
    connect(list, &ZQTreeWidgetQt::idSelected, this, &ZQFinanceMainQt::account_selected);
    connect(list, &ZQTreeWidgetQt::displaySelected, this, &ZQFinanceMainQt::account_display);
    connect(list, &ZQTreeWidgetQt::idActivated, this, &ZQFinanceMainQt::account_display);
    connect(list, &ZQTreeWidgetQt::edit_item, this, &ZQFinanceMainQt::list_edit_requested);
    connect(f.actionDisplay, &QAction::triggered, this, &ZQFinanceMainQt::account_display);
    connect(f.pageStack, &ZQWidgetMgrQt::widgetmgr_enabled, this, &ZQFinanceMainQt::widgetmgr_enabled);
    connect_page(f.accountPage);
    connect_page(f.budgetPage);
    connect(f.overviewPage, &ZQDFinOverviewQt::widget_closed, this, &ZQFinanceMainQt::do_refresh);
    // The overview is what shows while nothing is selected, so the other two pages start hidden.
    f.accountPage->hide();
    f.budgetPage->hide();
    error_show(f.overviewPage->set_zuvor(zuvor), ZQSevSerious);
    build_menus();
}

ZQFinanceMainQt::~ZQFinanceMainQt() {}

std::ostream& ZQFinanceMainQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinanceMainQt", stream, indent);
    d.add_value("m_searchIndex", m_searchIndex);
    d.add_value("selection", selection());
    ZQDBManagerQt::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Needs a non-null m_zuvor; do_update_display(), show_selection() and update_actions() test it
// before they come here.
ZQFinanceMgr& ZQFinanceMainQt::mgr() const
{
    return m_zuvor->finance_mgr();
}

ZQTreeWidgetQt* ZQFinanceMainQt::account_list() const
{
    return m_ui->accountList;
}

ZQDAccountQt* ZQFinanceMainQt::account_page() const
{
    return m_ui->accountPage;
}

ZQDBudgetQt* ZQFinanceMainQt::budget_page() const
{
    return m_ui->budgetPage;
}

ZQDFinOverviewQt* ZQFinanceMainQt::overview_page() const
{
    return m_ui->overviewPage;
}

// Reports the status and tells whether to carry on: true for anything milder than ZQSevSerious.
bool ZQFinanceMainQt::go_on(int status)
{
    return error_show(status, ZQSevSerious) < ZQSevSerious;
}

// Redraws only if the finished operation did not fail seriously; a failure of the redraw is
// reported in the same way.
void ZQFinanceMainQt::refresh_after(int status)
{
    if (go_on(status))
        go_on(do_update_display());
}

int ZQFinanceMainQt::show_window()
{
    db_loaded(std::string());
    return ZQErrC_ok;
}

// This can be the id of a group row, such as -10, so callers look it up as an account or a budget
// before relying on it.
int ZQFinanceMainQt::selection() const
{
    return m_ui->accountList->m_selected.first_id();
}

bool ZQFinanceMainQt::is_wide() const
{
    return width() >= WideWidth;
}

// isVisibleTo() tells whether a page would show if this window did, so the answer holds before the
// window is first shown; isVisible() would be false for every page then.
bool ZQFinanceMainQt::any_page_shown() const
{
    const Ui::ZQFinanceMainQt& f = *m_ui;
    return f.accountPage->isVisibleTo(this) || f.budgetPage->isVisibleTo(this) || f.overviewPage->isVisibleTo(this);
}

// Embedded pages are connected once in the constructor and stack pages as they are made, so both
// kinds drive the same refresh. Connecting a page twice would run each slot twice per signal.
void ZQFinanceMainQt::connect_page(ZQDFinOwnerPageQt* page)
{
    connect(page, &ZQDFinOwnerPageQt::update_display_wanted, this, &ZQFinanceMainQt::update_display_needed);
    connect(page, &ZQDFinOwnerPageQt::do_update_toolbar, this, &ZQFinanceMainQt::update_toolbar_needed);
}

void ZQFinanceMainQt::resizeEvent(QResizeEvent* event)
{
    ZQDBManagerQt::resizeEvent(event);
    // A negative old width means there is no earlier size to compare. Otherwise only crossing
    // WideWidth matters: growing from one pixel below it to exactly WideWidth brings the pages up,
    // and a resize that stays on one side changes nothing here.
    if (event->oldSize().width() < 0 || (event->oldSize().width() >= WideWidth) == is_wide())
        return;
    if (is_wide())
        go_on(show_selection());
    else
        hide_embedded();
}

void ZQFinanceMainQt::hide_embedded()
{
    const Ui::ZQFinanceMainQt& f = *m_ui;
    for (QWidget* page : {static_cast<QWidget*>(f.accountPage), static_cast<QWidget*>(f.budgetPage),
                          static_cast<QWidget*>(f.overviewPage)})
        page->hide();
    // Called after the pages are hidden, because it sizes the list by whether a page shows.
    layout_changed();
}

// The list.

int ZQFinanceMainQt::fill_list()
{
    const ZQFinanceMgr& finance = mgr();
    std::vector<const ZQDAccount*> accounts;
    for (int i = 0; i < finance.account_count(); ++i)
        if (const ZQDAccount* a = finance.account_at(i); live(a))
            accounts.push_back(a);
    std::vector<const ZQDBudget*> budgets;
    for (int i = 0; i < finance.budget_count(); ++i)
        if (const ZQDBudget* b = finance.budget_at(i); live(b))
            budgets.push_back(b);
    ZQTreeWidgetQt* list = m_ui->accountList;
    ZQ_CHECK(list->begin_refill());
    // Passed by reference through both calls and lowered for each group: if the accounts use -10
    // and -11, the first budget group gets -12, so no two groups share an id. It starts below -1,
    // which show_selection() uses for no account.
    int groupId = -10;
    add_rows(*list, accounts, finance.account_tree(), groupId);
    add_rows(*list, budgets, finance.budget_tree(), groupId);
    // Accounts and budgets share one list, so the expanders appear if either kind is a tree.
    list->setRootIsDecorated(finance.account_tree() || finance.budget_tree());
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

// What the selection shows.

ZQDFinOwnerPageQt* ZQFinanceMainQt::action_page() const
{
    const int id = selection();
    const ZQFinanceMgr& finance = mgr();
    const bool account = live(finance.find_account(id));
    // An id that names neither, such as that of a group row, has no page and leads to null.
    if (!account && !live(finance.find_budget(id)))
        return nullptr;
    // A narrow window shows the selection on the stack; the embedded page is
    // hidden and its list has nothing selected.
    if (!is_wide()) {
        // m_stackPage may be null, an overview or a page opened for an earlier selection, so its
        // owner's id and kind must both match. If they do not, the hidden embedded page is
        // returned and update_actions() loads it.
        ZQDFinOwnerPageQt* shown = qobject_cast<ZQDFinOwnerPageQt*>(m_stackPage.data());
        if (shown && shown->owner_id() == id && shown->is_account() == account)
            return shown;
    }
    return account ? static_cast<ZQDFinOwnerPageQt*>(m_ui->accountPage) : m_ui->budgetPage;
}

// Takes either an account or budget page, or the overview as the plain widget, with the other
// argument null. Recording the overview as well makes action_page() forget the page shown before.
int ZQFinanceMainQt::show_on_stack(ZQDFinOwnerPageQt* page, QWidget* plain)
{
    QWidget* shown = page ? static_cast<QWidget*>(page) : plain;
    if (page)
        connect_page(page);
    m_stackPage = shown;
    // The cast from QWidget is unchecked, so the plain widget has to be a ZQWidgetQt.
    ZQ_CHECK(ZQWidgetContainerQt::show_page(ContainerTitle, static_cast<ZQWidgetQt*>(shown),
                                            ZQShowPage::Stack | ZQShowPage::FullWidth | ZQShowPage::HideBars));
    return ZQErrC_ok;
}

int ZQFinanceMainQt::show_selection()
{
    if (!m_zuvor || !m_zuvor->is_loaded())
        return ZQErrC_ok;
    Ui::ZQFinanceMainQt& f = *m_ui;
    // Done before the selection is looked at, so that moving to a budget or the overview does not
    // leave the last account in the hidden page.
    ZQ_CHECK(f.accountPage->set_account(m_zuvor, -1));
    const int id = selection();
    const ZQFinanceMgr& finance = mgr();
    const bool wide = is_wide();
    if (live(finance.find_account(id))) {
        f.budgetPage->hide();
        f.overviewPage->hide();
        ZQ_CHECK(f.accountPage->set_account(m_zuvor, id));
        // The embedded page is loaded at either width but shown only in a wide window; a narrow
        // one gets a page of its own for the stack.
        f.accountPage->setVisible(wide);
        if (!wide) {
            ZQDAccountQt* page = new ZQDAccountQt(this);
            if (error_is_failure(page->set_account(m_zuvor, id))) {
                // The page has not reached the stack yet, so it is deleted here; otherwise each
                // failed attempt would leave a child hanging on this window. The budget and
                // overview branches do the same.
                delete page;
                return error_add_context(ZQ_HERE);
            }
            ZQ_CHECK(show_on_stack(page, nullptr));
        }
    } else if (live(finance.find_budget(id))) {
        f.overviewPage->hide();
        f.accountPage->hide();
        ZQ_CHECK(f.budgetPage->set_budget(m_zuvor, id));
        f.budgetPage->setVisible(wide);
        if (!wide) {
            ZQDBudgetQt* page = new ZQDBudgetQt(this);
            if (error_is_failure(page->set_budget(m_zuvor, id))) {
                delete page;
                return error_add_context(ZQ_HERE);
            }
            ZQ_CHECK(show_on_stack(page, nullptr));
        }
    } else {
        // No selection, a group row and an object in state 'D' all end here, with the overview.
        f.budgetPage->hide();
        f.accountPage->hide();
        f.overviewPage->setVisible(wide);
        if (wide) {
            ZQ_CHECK(f.overviewPage->set_zuvor(m_zuvor));
        } else {
            ZQDFinOverviewQt* page = new ZQDFinOverviewQt(this);
            if (error_is_failure(page->set_zuvor(m_zuvor))) {
                delete page;
                return error_add_context(ZQ_HERE);
            }
            ZQ_CHECK(show_on_stack(nullptr, page));
        }
    }
    // Which pages show is settled by now, and the three steps from here on read it: the list's
    // size, the redraw and the Display action. In a narrow window all embedded pages are hidden,
    // so the loop redraws none.
    layout_changed();
    for (ZQWidgetQt* page : std::initializer_list<ZQWidgetQt*>{f.overviewPage, f.accountPage, f.budgetPage})
        if (page->isVisibleTo(this))
            ZQ_CHECK(page->do_update_display());
    ZQ_CHECK(update_actions());
    return ZQErrC_ok;
}

void ZQFinanceMainQt::account_selected()
{
    // In a narrow window a page would take the full width, so moving through the list only updates
    // the actions.
    if (is_wide())
        go_on(show_selection());
    else
        go_on(update_actions());
}

void ZQFinanceMainQt::account_display()
{
    go_on(show_selection());
}

void ZQFinanceMainQt::do_refresh()
{
    go_on(do_update_display());
}

void ZQFinanceMainQt::layout_changed()
{
    ZQTreeWidgetQt* list = m_ui->accountList;
    list->setMinimumHeight(0);
    if (any_page_shown()) {
        list->m_colSpec.set_size_rules(ZQSizeRule::ResizeWidth | ZQSizeRule::ForceWidth | ZQSizeRule::ForceHeight, 300,
                                       10000, 30, 10000);
        go_on(list->update_size());
        // Read after update_size(), so that the panel follows the list's new limit and leaves the
        // remaining width to the page.
        m_ui->listPanel->setMaximumWidth(list->maximumWidth());
    } else {
        list->m_colSpec.set_size_rules(ZQSizeRule::ResizeWidth, 300, 10000, 30, 10000);
        go_on(list->update_size());
        // Lifts a limit that an earlier layout beside a page may have left on the list; the
        // panel's own maximum then bounds the width.
        list->setMaximumWidth(QWIDGETSIZE_MAX);
        m_ui->listPanel->setMaximumWidth(MaxListPanelWidth);
    }
}

void ZQFinanceMainQt::widgetmgr_enabled(bool, bool enableMenus)
{
    m_ui->menuBar->setEnabled(enableMenus);
    // The selection or the pages may have changed while the menus were off, so the actions are
    // worked out again when they return.
    if (enableMenus)
        go_on(update_actions());
}

void ZQFinanceMainQt::update_display_needed()
{
    go_on(update_now());
}

void ZQFinanceMainQt::update_toolbar_needed()
{
    go_on(update_actions());
}

int ZQFinanceMainQt::do_update_display()
{
    ZQ_CHECK(ZQDBManagerQt::do_update_display());
    if (!m_zuvor || !m_zuvor->is_loaded())
        return ZQErrC_ok;
    // Comes first, because the page and the actions both follow the selection that the list holds.
    ZQ_CHECK(fill_list());
    // A narrow window's stack page is redrawn with the stack.
    if (is_wide()) {
        ZQ_CHECK(show_selection());
        return ZQErrC_ok;
    }
    // show_selection() is not used here, since in a narrow window it would put another new page on
    // the stack at each refresh.
    hide_embedded();
    ZQ_CHECK(update_actions());
    return ZQErrC_ok;
}

// The actions' enabling.

int ZQFinanceMainQt::update_actions()
{
    if (!m_zuvor || !m_zuvor->is_loaded())
        return ZQErrC_ok;
    Ui::ZQFinanceMainQt& f = *m_ui;
    const ZQFinanceMgr& finance = mgr();
    const bool statement = ZQDStatementQt::current() != nullptr;
    ZQDFinOwnerPageQt* page = action_page();
    // A hidden page has to show the selection before it can judge for it.
    if (page && page->owner_id() != selection()) {
        if (ZQDAccountQt* a = qobject_cast<ZQDAccountQt*>(page))
            ZQ_CHECK(a->set_account(m_zuvor, selection()));
        else if (ZQDBudgetQt* b = qobject_cast<ZQDBudgetQt*>(page))
            ZQ_CHECK(b->set_budget(m_zuvor, selection()));
    }
    const std::pair<QAction*, int> rows[] = {{f.actionEdit, ZQFinanceData::ActionEdit},
                                             {f.actionClear, ZQFinanceData::ActionClear},
                                             {f.actionUnClear, ZQFinanceData::ActionUnclear},
                                             {f.actionDelete, ZQFinanceData::ActionDelete},
                                             {f.actionBalance, ZQDFinOwnerPageQt::ActionBalance}};
    for (const auto& row : rows) {
        // Each action's own reason: a check that has nothing to say leaves it empty.
        std::string tip;
        bool enabled = false;
        // While a statement is current, all five actions are off with an empty tip, whatever is
        // selected.
        if (statement)
            enabled = false;
        else if (page)
            enabled = page->action_allowed(row.second, tip);
        else
            tip = NoSelectionTip;
        zq_set_action_state(row.first, enabled, tip);
    }
    // Off while an embedded page shows, as the selection is then already on screen.
    zq_set_action_state(f.actionDisplay, !any_page_shown(), std::string());

    const int id = selection();
    const ZQDAccount* account = finance.find_account(id);
    const ZQDBudget* budget = finance.find_budget(id);
    // The order of the tests matters: live() guards against null before is_closed() is called. For
    // a closed account the result is false, which does no harm, because set_close_action() enables
    // "Reopen" without looking at it.
    set_close_action(f.actionAccountClose, account,
                     live(account) && !account->is_closed() && finance.account_can_close(id), AccountClose);
    set_close_action(f.actionBudgetClose, budget, live(budget) && !budget->is_closed() && finance.budget_can_close(id),
                     BudgetClose);
    f.actionStatement->setEnabled(live(account) || live(budget));
    // Comes after the actions are set, since the bar holds Display with HideDisabled and its
    // layout depends on that state.
    ZQ_CHECK(f.buttonBox->update_layout());
    ZQ_CHECK(f.mButtonBox->update_layout());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
