#pragma once
// The finance window: a data-file window on a zuvor that lists the accounts
// and budgets beside the page of the selected one (the account page, the
// budget page, or the totals overview when neither is selected), embedded
// in a wide window and on the page stack in a narrow one. Its commands
// create, close and reopen accounts and budgets, start transactions, act on
// the shown page or an open statement, and open the statement, summary,
// search, notes and preferences. It takes its zuvor from its opener; every
// change it makes is committed at once.
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQAppPageItem.h"
#include "LibObject/object/ZQId.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;

namespace Ui {
class ZQFinanceMainQt;
}

namespace ZQTarvel {

class ZQDAccountQt;
class ZQDBudgetQt;
class ZQDFinOverviewQt;
class ZQDFinOwnerPageQt;
class ZQFinanceMgr;
class ZQTreeWidgetQt;
class ZQZuvor;

class ZQFinanceMainQt : public ZQDBManagerQt
{
    Q_OBJECT
public:
    // From this width the selected page shows beside the list.
    static constexpr int WideWidth = 1100;
    static constexpr int MaxListPanelWidth = 100000;
    static const char* const ContainerTitle;        // "Overview"
    static const char* const BufferName;            // "ZQTarvelFinanceBuffer"
    static const char* const CloseAccountOperation; // "Close Account", also the question's title
    static const char* const CloseBudgetOperation;  // "Close Budget"
    static const char* const NoSelectionTip;        // "Edit the selected object: There are no selected accounts, ..."
    static const char* const ExportMessage;         // "Export from ZQTarvel Finance complete.\n..."
    static const char* const ImportMessage;         // "Database import complete"

    explicit ZQFinanceMainQt(ZQZuvor* zuvor, QWidget* parent = nullptr);
    ~ZQFinanceMainQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The opener's last step: the window shows, redraws and starts its
    // timers on the zuvor as it is (which its opener has loaded).
    int show_window();

    [[nodiscard]] int do_update_display() override;
    // Undo and redo at once; what the views kept is looked up again.
    [[nodiscard]] int step_history(bool back) override;

    ZQZuvor* zuvor() const { return m_zuvor; }
    ZQFinanceMgr& mgr() const;
    Ui::ZQFinanceMainQt& form() const { return *m_ui; }
    ZQTreeWidgetQt* account_list() const;
    ZQDAccountQt* account_page() const;
    ZQDBudgetQt* budget_page() const;
    ZQDFinOverviewQt* overview_page() const;
    QLineEdit* search_field() const { return m_searchField; }
    QMenu* file_menu() const { return m_fileMenu; }
    int search_index() const { return m_searchIndex; }
    // The first selected id of the list, -1 for none.
    int selection() const;
    bool is_wide() const;
    // The page the page actions go to: the stack's in a narrow window, else the embedded one; none when
    // neither an account nor a budget is selected.
    ZQDFinOwnerPageQt* action_page() const;
    // The last page a narrow window put on the stack, while it is open.
    QWidget* stack_page() const { return m_stackPage; }
    // The application page's entries, in order.
    std::vector<ZQAppPageItem> app_page_items();
    // The list refilled from the accounts and budgets as stored now.
    [[nodiscard]] int fill_list();

public Q_SLOTS:
    // Files, the buffer and the application.
    void quit_selected();
    void preferences_selected();
    void new_selected();
    void open_selected();
    void recent_seleted();
    void import_selected();
    void on_actionImportBuffer_triggered();
    void save_selected();
    void saveas_selected();
    void export_selected();
    void on_actionExportBuffer_triggered();
    void appButton_pressed();
    void undo_selected();
    void redo_selected();

    // Finance commands.
    void on_actionEdit_triggered();
    void on_actionDelete_triggered();
    void on_actionClear_triggered();
    void on_actionUnClear_triggered();
    void on_actionBalance_triggered();
    void on_actionFind_triggered();
    void search_enter();
    void search_string_changed(QString text);
    void on_actionAccountCreate_triggered();
    void on_actionAccountClose_triggered();
    void confirm_close_account(const std::string& option, const ZQTarvel::ZQId& id);
    void on_actionBudgetCreate_triggered();
    void on_actionBudgetClose_triggered();
    void confirm_close_budget(const std::string& option, const ZQTarvel::ZQId& id);
    void on_actionTransactionExpense_triggered();
    void on_actionTransactionIncome_triggered();
    void on_actionTransactionAccount_triggered();
    void on_actionTransactionBudget_triggered();
    void on_actionStatement_triggered();
    void on_actionSummary_triggered();
    void on_actionNewFeatures_triggered();
    void account_edited(int id);
    void list_edit_requested();
    void go_note(int id);
    void note_transaction();

    // The selection's display and the actions' enabling.
    void account_selected();
    void account_display();
    void do_refresh();
    void layout_changed();
    void widgetmgr_enabled(bool enabled, bool enableMenus);
    void update_display_needed();
    void update_toolbar_needed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // error_show at quit level 2; true while the slot may go on.
    static bool go_on(int status);
    // The slot's status shown, then the window's redraw when it may go on.
    void refresh_after(int status);
    [[nodiscard]] int show_selection();
    [[nodiscard]] int update_actions();
    [[nodiscard]] int do_page_action(int kind);
    [[nodiscard]] int new_transaction(char type);
    [[nodiscard]] int create_owner(bool account);
    int ask_close(bool account);
    [[nodiscard]] int close_answered(bool account, const std::string& option, const ZQId& id);
    // The narrow window's page for the selection, in its container on the stack.
    [[nodiscard]] int show_on_stack(ZQDFinOwnerPageQt* page, QWidget* plain);
    void connect_page(ZQDFinOwnerPageQt* page);
    [[nodiscard]] int history_step(bool back);
    void build_menus();
    bool any_page_shown() const;
    void hide_embedded();

    std::unique_ptr<Ui::ZQFinanceMainQt> m_ui;
    ZQZuvor* m_zuvor = nullptr;
    QLineEdit* m_searchField = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QPointer<QWidget> m_stackPage;
    int m_searchIndex = -1;
};

} // namespace ZQTarvel
