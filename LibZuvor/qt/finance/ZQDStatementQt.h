#pragma once
// Reconciles one account or budget against a bank statement: a balance
// summary over the transactions not yet cleared and those cleared. The user
// clears and un-clears until the cleared list matches, then balances, which
// locks the cleared sides. At most one statement is open at a time.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QRect>

#include <memory>
#include <string>

namespace Ui {
class ZQDStatementQt;
}

namespace ZQTarvel {

class ZQButtonQt;
class ZQDTransListQt;
class ZQZuvor;

class ZQDStatementQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const YesAnswer; // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;  // "No#Escape#Shortcut:n"
    // A dialog this wide or narrower shows the narrow balance table.
    static constexpr int NarrowWidth = 500;
    static constexpr int MaxBalanceHeight = 300;
    static constexpr int MinNarrowWindowWidth = 610;

    ~ZQDStatementQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, QWidget* parent);
    static ZQDStatementQt* current();

    [[nodiscard]] int do_action(int kind);
    bool can_do(int kind) const;
    ZQIdList selected_ids() const;
    // Both lists refilled from the finance model and redrawn.
    [[nodiscard]] int fill_lists();
    int update_toolbar();
    [[nodiscard]] int do_update_display() override;

    ZQDTransListQt* uncleared_list() const;
    ZQDTransListQt* cleared_list() const;
    bool is_account() const;

public Q_SLOTS:
    void close_pressed();
    void transaction_pressed();
    void edit_pressed();
    void delete_pressed();
    void expense_pressed();
    void income_pressed();
    void account_pressed();
    void budget_pressed();
    void balance_pressed();
    void confirm_balance(const std::string& option, const ZQTarvel::ZQId& id);
    void clear_pressed();
    void unclear_pressed();
    void update_needed();
    void toolbar_update_needed();
    void list_selected();
    void multi_mode();
    void multi_mode_c();
    void form_opened();

private:
    ZQDStatementQt(ZQZuvor* zuvor, int id, QWidget* parent);
    void init_dialog();
    // The lists' new ids and opening balances, without their refill.
    [[nodiscard]] int set_lists();
    void new_transaction(char type);
    // Both lists follow the one that changed mode.
    void follow_mode(ZQDTransListQt* changed, ZQDTransListQt* other);
    void restore_and_close();

    std::unique_ptr<Ui::ZQDStatementQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_id;
    ZQButtonQt* m_transactionButton = nullptr;
    ZQButtonQt* m_balanceButton = nullptr;
    ZQButtonQt* m_clearButton = nullptr;
    ZQButtonQt* m_unclearButton = nullptr;
    ZQButtonQt* m_incomeButton = nullptr;
    ZQButtonQt* m_expenseButton = nullptr;
    ZQButtonQt* m_accountButton = nullptr;
    ZQButtonQt* m_budgetButton = nullptr;
    ZQButtonQt* m_editButton = nullptr;
    ZQButtonQt* m_deleteButton = nullptr;
    ZQButtonQt* m_closeButton = nullptr;
    QRect m_openGeometry;
};

} // namespace ZQTarvel
