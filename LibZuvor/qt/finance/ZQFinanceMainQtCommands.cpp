// The finance window's commands: the file menu in the finance module's
// words, the exchange buffer, the application page and the preferences,
// undo and redo, the accounts' and budgets' creation and closing, new
// transactions, the page actions and the openers of the finance screens.
#include "LibZuvor/qt/finance/ZQFinanceMainQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/ZQModuleFilesQt.h"
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQDFinNoteQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDFinSummaryQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/qt/finance/ZQFinSettingsQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQFinanceMainQt.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace ZQTarvel {

// The export and import slots below both pass this name to exchange_buffer, so a change here moves
// both directions together.
const char* const ZQFinanceMainQt::BufferName = "ZQTarvelFinanceBuffer";
// Serves twice: as the title of the question box and as the operation name under which the answer
// is committed. A reopening is committed under it too, because close_answered does not tell the
// two directions apart.
const char* const ZQFinanceMainQt::CloseAccountOperation = "Close Account";
const char* const ZQFinanceMainQt::CloseBudgetOperation = "Close Budget";
const char* const ZQFinanceMainQt::ExportMessage =
    "Export from ZQTarvel Finance complete.\nYou can now load this data into other apps";
const char* const ZQFinanceMainQt::ImportMessage = "Database import complete";

namespace {

const ZQModuleFilesQt::Words FinanceFileWords = {"New Finance Database", "Open Finance Database",
                                                 "Finance Database to import", "Finance"};
// The text form of a Qt slot, as the SLOT() macro builds it: the leading 1 marks a slot, the rest
// is its signature. The compiler does not check it, so renaming the slot or changing its
// parameters means changing this string as well.
const char* const UpdateSlot = "1update_display_needed()";
const char* const JotIcon = ":/LibGui/images/32/Jot.png";

} // namespace

// The form's own actions are only placed in menus here and not connected; their slots bear the
// on_ActionName_triggered names that Qt's connectSlotsByName looks for. Renaming such an action or
// slot alone breaks that match without a compile error. Actions created here are connected by the
// addAction call itself.
void ZQFinanceMainQt::build_menus()
{
    Ui::ZQFinanceMainQt& f = *m_ui;
    m_fileMenu = ZQModuleFilesQt::build_file_menu(*this, {f.actionExportBuffer, f.actionImportBuffer}, {});

    QMenu* edit = f.menuBar->addMenu("&Edit");
    edit->setObjectName("editMenu");
    // Undo and redo are the only actions of these menus whose pointers are kept in members, since
    // they do not exist in the form and could not be reached through it later.
    m_undoAction = edit->addAction("&Undo", this, &ZQFinanceMainQt::undo_selected, QKeySequence::Undo);
    m_undoAction->setObjectName("actionUndo");
    m_redoAction = edit->addAction("&Redo", this, &ZQFinanceMainQt::redo_selected, QKeySequence::Redo);
    m_redoAction->setObjectName("actionRedo");
    edit->addSeparator();
    for (QAction* a : {f.actionEdit, f.actionDelete, f.actionClear, f.actionUnClear, f.actionBalance})
        edit->addAction(a);
    edit->addSeparator();
    edit->addAction(f.actionFind);

    QMenu* finance = f.menuBar->addMenu("Fina&nce");
    finance->setObjectName("financeMenu");
    for (QAction* a : {f.actionAccountCreate, f.actionAccountClose, f.actionBudgetCreate, f.actionBudgetClose})
        finance->addAction(a);
    finance->addSeparator();
    for (QAction* a :
         {f.actionTransactionExpense, f.actionTransactionIncome, f.actionTransactionAccount, f.actionTransactionBudget})
        finance->addAction(a);
    finance->addSeparator();
    for (QAction* a : {f.actionStatement, f.actionSummary, f.actionDisplay})
        finance->addAction(a);
    QAction* note = finance->addAction("&Quick Note...", this, &ZQFinanceMainQt::quick_note);
    note->setObjectName("actionQuickNote");
    note->setShortcut(QKeySequence("Ctrl+J"));

    QMenu* help = f.menuBar->addMenu("&Help");
    help->setObjectName("helpMenu");
    QAction* about = help->addAction("&About...", this, &ZQFinanceMainQt::about_selected);
    about->setObjectName("actionAbout");
    add_help_actions(this, help);
}

// Files and the buffer.

void ZQFinanceMainQt::quit_selected()
{
    refresh_after(quit_all(this, false));
}

void ZQFinanceMainQt::new_selected()
{
    ZQModuleFilesQt::new_file(*this, FinanceFileWords);
}

void ZQFinanceMainQt::open_selected()
{
    ZQModuleFilesQt::open_file(*this, FinanceFileWords);
}

void ZQFinanceMainQt::recent_seleted()
{
    // sender() tells which action was picked, and Qt gives it only while a slot runs in answer to
    // a signal. A plain call of this function would pass null.
    ZQModuleFilesQt::recent_file(*this, sender());
}

void ZQFinanceMainQt::import_selected()
{
    ZQModuleFilesQt::import_file(*this, FinanceFileWords);
}

void ZQFinanceMainQt::save_selected()
{
    // The result of go_on is dropped on purpose: the status is shown, and nothing follows that
    // would depend on it.
    go_on(file_save());
}

void ZQFinanceMainQt::saveas_selected()
{
    go_on(select_saveas_file());
}

void ZQFinanceMainQt::export_selected()
{
    ZQModuleFilesQt::export_file(*this);
}

void ZQFinanceMainQt::on_actionExportBuffer_triggered()
{
    // The flag gives the direction: true sends the data out, false in the import slot brings it
    // in.
    ZQModuleFilesQt::exchange_buffer(*this, true, BufferName, ExportMessage);
}

void ZQFinanceMainQt::on_actionImportBuffer_triggered()
{
    ZQModuleFilesQt::exchange_buffer(*this, false, BufferName, ImportMessage);
}

void ZQFinanceMainQt::on_actionNewFeatures_triggered()
{
    features_selected();
}

// The application page and the preferences.

std::vector<ZQAppPageItem> ZQFinanceMainQt::app_page_items()
{
    // The slots are named as text with Qt's leading 1, so a renamed slot has to be followed here
    // by hand.
    return {ZQAppPageItem("Create Account", std::string(), this, "1on_actionAccountCreate_triggered()"),
            ZQAppPageItem("Create Budget", std::string(), this, "1on_actionBudgetCreate_triggered()"),
            ZQAppPageItem("Summary", std::string(), this, "1on_actionSummary_triggered()"), ZQAppPageItem(),
            ZQAppPageItem("Quick Note", JotIcon, this, "1quick_note()")};
}

void ZQFinanceMainQt::appButton_pressed()
{
    go_on(ZQAppPageQt::show_app_page("1preferences_selected()", app_page_items(), this, this));
}

void ZQFinanceMainQt::preferences_selected()
{
    // Filled in by make_preferences through its last argument. It is used only after go_on has
    // accepted the status, hence the early return.
    ZQSettingsQt* dialog = nullptr;
    if (!go_on(ZQModuleFilesQt::make_preferences(
            *this, m_zuvor, [this](ZQSettingsQt*) { return new ZQFinSettingsQt(m_zuvor, this); },
            ":/ZQZuvorImages/images/32/ZQTarvelFinance.png", "Finance settings", "fin_settings.html", dialog)))
        return;
    dialog->setObjectName("financePreferences");
    // The tab's changes shown once the dialog has applied them.
    connect(dialog, &ZQDialogQt::finished_closing, this, &ZQFinanceMainQt::update_display_needed);
    // Opened last, so that the name and the finished_closing connection are in place before the
    // dialog can close.
    go_on(ZQModuleFilesQt::open_preferences(dialog));
}

// Undo and redo: at once, without the question of the data-file window.

void ZQFinanceMainQt::undo_selected()
{
    // True steps back, false in redo_selected steps forward. The refresh comes after the step, so
    // the redraw reads the objects as they stand after it.
    refresh_after(history_step(true));
}

void ZQFinanceMainQt::redo_selected()
{
    refresh_after(history_step(false));
}

int ZQFinanceMainQt::history_step(bool back)
{
    ZQ_CHECK(step_history_held(back));
    // After the refresh that follows in this event.
    drop_replaced_later();
    return ZQErrC_ok;
}

int ZQFinanceMainQt::step_history(bool back)
{
    // The base step has to come first, since it replaces the stored objects. Everything below only
    // renews what the widgets hold, in the order details, pages, stack, so the stack is refreshed
    // when its pages already point at the new objects.
    ZQ_CHECK(ZQDBManagerQt::step_history(back));
    // Every stored object was rebuilt: the details views let go of what
    // they showed, and the pages look their account or budget up again.
    for (ZQDTransListQt* list : findChildren<ZQDTransListQt*>()) {
        // Either view may be null. The id with -1 in all three parts names no entry, so the view
        // is opened on nothing instead of keeping the entry it showed.
        for (ZQDEntryViewQt* view : {list->details_below(), list->details_beside()})
            if (view)
                ZQ_CHECK(ZQDEntryViewQt::open_entry(view, m_zuvor, ZQId(-1, -1, -1), false));
        list->hide_details();
    }
    // findChildren searches the whole widget tree below this window, so it reaches the embedded
    // page and any others parented under it. The page's owner id is a plain number and outlives
    // the rebuild, which a pointer to the account would not.
    for (ZQDAccountQt* page : findChildren<ZQDAccountQt*>())
        ZQ_CHECK(page->set_account(m_zuvor, page->owner_id()));
    for (ZQDBudgetQt* page : findChildren<ZQDBudgetQt*>())
        ZQ_CHECK(page->set_budget(m_zuvor, page->owner_id()));
    if (ZQWidgetMgrQt* stack = widget_mgr())
        ZQ_CHECK(stack->refresh_pages());
    return ZQErrC_ok;
}

// Accounts and budgets.

int ZQFinanceMainQt::create_owner(bool account)
{
    // The same update slot is given to either dialog, while the callers also pass the returned
    // status to refresh_after.
    const ZQSlotQt slot(this, UpdateSlot);
    // The dialog is modal: it has closed when this returns.
    if (account)
        ZQ_CHECK(ZQDAccountEditQt::create_account(m_zuvor, slot, this));
    else
        ZQ_CHECK(ZQDBudgetEditQt::create_budget(m_zuvor, slot, this));
    // The dialog's Ok commits the new one under its creation name; whatever
    // else it left is committed with it.
    ZQ_CHECK(m_zuvor->write_session(account ? ZQDAccountEditQt::CreateOperation : ZQDBudgetEditQt::CreateOperation));
    return ZQErrC_ok;
}

void ZQFinanceMainQt::on_actionAccountCreate_triggered()
{
    refresh_after(create_owner(true));
}

void ZQFinanceMainQt::on_actionBudgetCreate_triggered()
{
    refresh_after(create_owner(false));
}

// Only asks; the change itself is made in close_answered, reached through the confirm slot. An
// open account or budget must first pass its can_close test, a closed one may be reopened without
// a test.
int ZQFinanceMainQt::ask_close(bool account)
{
    // The selection is one id for accounts and budgets alike. With a budget selected, Close
    // Account looks that id up among the accounts, and when nothing is found the command ends
    // quietly with ok.
    const int id = selection();
    const ZQFinanceMgr& finance = mgr();
    // The casts give both branches the common base type, which the conditional expression needs.
    const ZQDBObject* object = account ? static_cast<const ZQDBObject*>(finance.find_account(id))
                                       : static_cast<const ZQDBObject*>(finance.find_budget(id));
    if (!object)
        return ZQErrC_ok;
    // The lookup is repeated because the base pointer does not offer the closed state by type. It
    // cannot give null here, as the same lookup has just succeeded.
    const bool closed = account ? finance.find_account(id)->is_closed() : finance.find_budget(id)->is_closed();
    const std::string word = account ? "account" : "budget";
    const char* title = account ? CloseAccountOperation : CloseBudgetOperation;
    // Left empty, this means refusal. For an open account that fails account_can_close neither
    // branch sets it, so the conditions are shown and no question follows; a closed budget gets
    // "Are you sure you want to reopen this budget?".
    std::string question;
    if (closed)
        question = "Are you sure you want to reopen this " + word + "?";
    else if (account ? finance.account_can_close(id) : finance.budget_can_close(id))
        question = "Are you sure you want to close this " + word + "?";
    if (question.empty()) {
        ZQMessageBoxQt::show_message(title,
                                     account ? "To close and account, you need:\n- Zero balance\n- All transactions "
                                               "cleared\n"
                                             : "To close and budget, you need:\n- All transactions cleared\n",
                                     this);
        return ZQErrC_ok;
    }
    // The box carries the id of the object asked about and hands it to the confirm slot, so the
    // answer applies to that object even if the list's selection has moved since. The two calls
    // differ only in the slot.
    if (account)
        ZQMessageBoxQt::show_question_box(object->make_id(-1), this, &ZQFinanceMainQt::confirm_close_account, title,
                                          question, std::string(), YesOption, NoOption, std::string(), std::string(),
                                          ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    else
        ZQMessageBoxQt::show_question_box(object->make_id(-1), this, &ZQFinanceMainQt::confirm_close_budget, title,
                                          question, std::string(), YesOption, NoOption, std::string(), std::string(),
                                          ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    return ZQErrC_ok;
}

void ZQFinanceMainQt::on_actionAccountClose_triggered()
{
    go_on(ask_close(true));
}

void ZQFinanceMainQt::on_actionBudgetClose_triggered()
{
    go_on(ask_close(false));
}

// Flips the closed state, so one path serves both closing and reopening. The object is looked up
// again by id, because the question keeps no pointer to it. Any option other than Yes returns
// okCancel before anything is touched.
int ZQFinanceMainQt::close_answered(bool account, const std::string& option, const ZQId& id)
{
    if (option != YesOption)
        return ZQErrC_okCancel;
    ZQFinanceMgr& finance = mgr();
    if (account) {
        if (ZQDAccount* a = finance.find_account(id.m_id))
            a->set_closed(!a->is_closed());
    } else if (ZQDBudget* b = finance.find_budget(id.m_id)) {
        b->set_closed(!b->is_closed());
    }
    ZQ_CHECK(m_zuvor->write_session(account ? CloseAccountOperation : CloseBudgetOperation));
    return ZQErrC_ok;
}

void ZQFinanceMainQt::confirm_close_account(const std::string& option, const ZQId& id)
{
    const int status = close_answered(true, option, id);
    // A declined question changed nothing, so neither a message nor a redraw is due.
    if (status != ZQErrC_okCancel)
        refresh_after(status);
}

void ZQFinanceMainQt::confirm_close_budget(const std::string& option, const ZQId& id)
{
    const int status = close_answered(false, option, id);
    if (status != ZQErrC_okCancel)
        refresh_after(status);
}

// Accounts are tried before budgets, so the id alone decides which dialog opens. An id found in
// neither opens none, and the window is merely refreshed.
void ZQFinanceMainQt::account_edited(int id)
{
    const ZQSlotQt slot(this, UpdateSlot);
    int status = ZQErrC_ok;
    if (mgr().find_account(id))
        status = ZQDAccountEditQt::open_dialog(m_zuvor, id, false, slot, this);
    else if (mgr().find_budget(id))
        status = ZQDBudgetEditQt::open_dialog(m_zuvor, id, false, slot, this);
    refresh_after(status);
}

void ZQFinanceMainQt::list_edit_requested()
{
    account_edited(selection());
}

// Transactions and the page actions.

int ZQFinanceMainQt::new_transaction(char type)
{
    // The selected account or budget goes along as the owner, and the null argument means no
    // template; note_transaction makes the same call with one.
    ZQ_CHECK(ZQDEntryEditQt::open_transaction(m_zuvor, -1, type, selection(), false, nullptr,
                                              ZQSlotQt(this, UpdateSlot), this));
    // There may be no page stack, hence the test. When there is one, its pages are refreshed in
    // addition to the update slot passed above.
    if (ZQWidgetMgrQt* stack = widget_mgr())
        ZQ_CHECK(stack->refresh_pages());
    return ZQErrC_ok;
}

void ZQFinanceMainQt::on_actionTransactionExpense_triggered()
{
    // The letter is the transaction type handed on to the entry dialog; the four slots here differ
    // in nothing else.
    go_on(new_transaction('E'));
}

void ZQFinanceMainQt::on_actionTransactionIncome_triggered()
{
    go_on(new_transaction('I'));
}

void ZQFinanceMainQt::on_actionTransactionAccount_triggered()
{
    go_on(new_transaction('A'));
}

void ZQFinanceMainQt::on_actionTransactionBudget_triggered()
{
    go_on(new_transaction('B'));
}

// A current statement takes precedence over the window's page: with a statement open and an
// account selected, Delete goes to the statement. With neither a statement nor a page the action
// does nothing, and the status is ok.
int ZQFinanceMainQt::do_page_action(int kind)
{
    if (ZQDStatementQt* statement = ZQDStatementQt::current()) {
        ZQ_CHECK(statement->do_action(kind));
    } else if (ZQDFinOwnerPageQt* page = action_page()) {
        // The page that shows the selection: on the stack in a narrow window.
        ZQ_CHECK(page->do_action(kind));
    }
    if (ZQWidgetMgrQt* stack = widget_mgr())
        ZQ_CHECK(stack->refresh_pages());
    return ZQErrC_ok;
}

void ZQFinanceMainQt::on_actionEdit_triggered()
{
    go_on(do_page_action(ZQFinanceData::ActionEdit));
}

void ZQFinanceMainQt::on_actionDelete_triggered()
{
    // Deleting is the one page action that redraws the whole window afterwards; the other four
    // only have their status shown.
    refresh_after(do_page_action(ZQFinanceData::ActionDelete));
}

void ZQFinanceMainQt::on_actionClear_triggered()
{
    go_on(do_page_action(ZQFinanceData::ActionClear));
}

void ZQFinanceMainQt::on_actionUnClear_triggered()
{
    go_on(do_page_action(ZQFinanceData::ActionUnclear));
}

void ZQFinanceMainQt::on_actionBalance_triggered()
{
    // This kind comes from the page class, while the other four come from ZQFinanceData. All
    // travel as one plain int through do_page_action, so the values of the two sets must stay
    // distinct.
    go_on(do_page_action(ZQDFinOwnerPageQt::ActionBalance));
}

// The finance screens.

void ZQFinanceMainQt::on_actionFind_triggered()
{
    go_on(ZQDFinSearchQt::open_dialog(m_zuvor, std::string(), -1, this));
}

void ZQFinanceMainQt::search_enter()
{
    on_actionFind_triggered();
}

void ZQFinanceMainQt::search_string_changed(QString)
{
    // Back to the initial value -1, so that no index from the previous text is kept once the text
    // changes.
    m_searchIndex = -1;
}

void ZQFinanceMainQt::on_actionStatement_triggered()
{
    // With nothing selected the dialog receives -1, as does the summary below.
    go_on(ZQDStatementQt::open_dialog(m_zuvor, selection(), this));
}

void ZQFinanceMainQt::on_actionSummary_triggered()
{
    go_on(ZQDFinSummaryQt::open_dialog(m_zuvor, selection(), this));
}

// The note dialog is given note_transaction as its slot, and that slot takes over when a
// transaction is to be made from the note.
void ZQFinanceMainQt::go_note(int id)
{
    go_on(ZQDFinNoteQt::open_dialog(m_zuvor, id, ZQSlotQt(this, "1note_transaction()"), this));
}

void ZQFinanceMainQt::note_transaction()
{
    // The template is not passed by the signal but fetched here. Its type sets the kind of the new
    // transaction, while the owner is the list's selection at this moment, not the id go_note was
    // called with.
    const ZQDTransaction& templ = finance_note_transaction();
    go_on(ZQDEntryEditQt::open_transaction(m_zuvor, -1, templ.trans_type(), selection(), false, &templ,
                                           ZQSlotQt(this, UpdateSlot), this));
}

} // namespace ZQTarvel
