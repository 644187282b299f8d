#pragma once
// What the account page and the budget page share: the details of one
// account or budget, its transactions with the balance carried over from
// older locked ones and a running balance, and its graph. The main bar acts
// on the account or budget, or on the selected transactions; the add bar
// starts new transactions on it; the search bar filters, searches, swaps the
// order and chooses how much history and future the list shows.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQId.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <string>

class QTextBrowser;

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQButtonQt;
class ZQComboBoxQt;
class ZQDFinGraphQt;
class ZQDTransListQt;
class ZQLineEditQt;
class ZQZuvor;

class ZQDFinOwnerPageQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The finance action kinds past the transaction actions of ZQFinanceData.
    static constexpr int ActionBalance = 6;
    static const char* const YesAnswer;       // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;        // "No#Escape#Shortcut:n"
    static const char* const OldestFirstIcon; // ":/ZQZuvorImages/images/32/SortRTime.png"
    static const char* const NewestFirstIcon; // ":/ZQZuvorImages/images/32/SortTime.png"
    static const char* const OrderOperation;  // "Change Order"
    static const char* const RangeOperation;  // "Change Range"
    // A page this wide or narrower shows the narrow details table.
    static constexpr int NarrowWidth = 500;
    static constexpr int MaxDetailsHeight = 300;

    ~ZQDFinOwnerPageQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] int do_update_display() override;
    // Whether the action kind can run now, with the tool tip that says so
    // (left empty where the check has nothing to say).
    bool action_allowed(int kind, std::string& tip);
    [[nodiscard]] int do_action(int kind);
    int update_toolbar();
    // The query runs again only when the data, the day, the object or the
    // panel's size changed since it last ran: a selection alone changes
    // nothing the graph draws.
    [[nodiscard]] int update_graph();

    ZQZuvor* zuvor() const { return m_zuvor; }
    int owner_id() const { return m_ownerId; }
    bool is_account() const { return m_kind.account; }
    ZQDTransListQt* list() const { return m_form.list; }
    QTextBrowser* details_browser() const { return m_form.details; }
    ZQDFinGraphQt* graph() const { return m_form.graph; }
    // How often the graph's query has run; for the checks that a refresh
    // without a change leaves it alone.
    int graph_queries() const { return m_graphQueries; }

Q_SIGNALS:
    // The page changed stored data: the host refreshes what shows it.
    void update_display_wanted();
    // The list's selection or mode changed.
    void do_update_toolbar();

public Q_SLOTS:
    void close_pressed();
    void edit_pressed();
    void edit_completed(int result);
    void settings_pressed();
    void delete_pressed();
    void confirm_delete(const std::string& option, const ZQTarvel::ZQId& id);
    void clear_pressed();
    void unclear_pressed();
    void transaction_pressed();
    void balance_pressed();
    void confirm_balance(const std::string& option, const ZQTarvel::ZQId& id);
    void statement_pressed();
    void update_needed();
    void toolbar_update_needed();
    void add_pressed();
    void income_pressed();
    void expense_pressed();
    void account_pressed();
    void budget_pressed();
    void close_add_pressed();
    void expand_pressed();
    void search_pressed();
    void order_pressed();
    void combo_changed();
    void close_search_pressed();
    void filter_modified(const QString& filter);

public:
    // The words and the ways of one kind of page.
    struct Kind {
        bool account;
        const char* dumpName; // "AccountQt"
        const char* helpPage; // "fin_accounts.html"
        const char* intro;
        const char* ownerWord;  // "account"
        const char* ownerTitle; // "Account"
        const char* searchKey;  // the Search button's key; empty for none
        bool balanceApart;      // an expanding space between Balance and Details
        // The buttons sorted at once (without a zuvor only Add shows) rather
        // than at the first refresh with a zuvor.
        bool toolbarAtSetup;
        bool hideUntilZuvor;   // the list and the graph hidden until a zuvor is set
        bool addBarWhenHosted; // hosted alone, every tool-bar update shows the add bar
        bool runningTotals;    // the graph accumulates the period totals
    };
    // The designer form's parts.
    struct Form {
        ZQButtonBoxQt* bar;
        ZQButtonBoxQt* addBar;
        ZQButtonBoxQt* searchBar;
        QTextBrowser* details;
        ZQDTransListQt* list;
        ZQDFinGraphQt* graph;
    };

protected:
    ZQDFinOwnerPageQt(const Kind& kind, QWidget* parent);
    // Once the form is built: the bars, their buttons and the list's signals.
    void setup_buttons(const Form& form, bool swipe);
    [[nodiscard]] int set_owner(ZQZuvor* zuvor, int id);

private:
    // The shown account or budget's order and ranges; false when it is gone.
    bool owner_settings(bool& order, std::string& lockRange, std::string& futureRange) const;
    bool owner_live() const;
    bool can_delete_owner() const;
    bool can_balance_owner() const;
    [[nodiscard]] int open_settings();
    [[nodiscard]] int new_transaction(char type);
    // The details browser as tall as its text within the limits.
    void fit_details();
    void refill_combos(const std::string& lockRange, const std::string& futureRange);

    Kind m_kind;
    Form m_form{};
    ZQZuvor* m_zuvor = nullptr;
    int m_ownerId = -1;
    // What the graph last drew: the object, the data's change counter and the day.
    int m_graphOwner = -1;
    std::int64_t m_graphChange = -1;
    std::int64_t m_graphDay = -1;
    ZQZuvor* m_graphZuvor = nullptr;
    QSize m_graphSize;
    int m_graphQueries = 0;

    ZQButtonQt* m_addButton = nullptr;
    ZQButtonQt* m_expandButton = nullptr;
    ZQButtonQt* m_editButton = nullptr;
    ZQButtonQt* m_settingsButton = nullptr;
    ZQButtonQt* m_deleteButton = nullptr;
    ZQButtonQt* m_clearButton = nullptr;
    ZQButtonQt* m_unclearButton = nullptr;
    ZQButtonQt* m_statementButton = nullptr;
    ZQButtonQt* m_balanceButton = nullptr;
    ZQButtonQt* m_detailsButton = nullptr;
    ZQButtonQt* m_closeButton = nullptr;
    ZQButtonQt* m_incomeButton = nullptr;
    ZQButtonQt* m_expenseButton = nullptr;
    ZQButtonQt* m_accountButton = nullptr;
    ZQButtonQt* m_budgetButton = nullptr;
    ZQButtonQt* m_closeAddButton = nullptr;
    ZQButtonQt* m_searchButton = nullptr;
    ZQButtonQt* m_orderButton = nullptr;
    ZQButtonQt* m_closeSearchButton = nullptr;
    ZQComboBoxQt* m_historyCombo = nullptr;
    ZQComboBoxQt* m_futureCombo = nullptr;
    ZQLineEditQt* m_filterField = nullptr;
};

} // namespace ZQTarvel
