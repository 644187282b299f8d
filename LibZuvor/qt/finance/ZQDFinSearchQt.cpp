/*
 * Searches the transactions and lets the user act on the ones found. The search button, the three
 * check boxes and the account combo set m_searchWanted and call do_update_display, which asks the
 * finance manager for matches, hands their ids to the embedded list and then drops the flag. A
 * refresh without the flag redraws the list but does not search again. The action buttons go
 * through act, which works on the list's multi-selection and then returns the list to single
 * selection. m_id is the account or budget searched within, -1 for all of them.
 */
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDFinSearchQt.h"

#include <QIcon>
#include <QPointer>
#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQDFinSearchQt::AnyText = "<Any Account/Budget>";
const char* const ZQDFinSearchQt::CollapseIcon = ":/LibGui/images/32/Collapse.png";
const char* const ZQDFinSearchQt::GrowIcon = ":/LibGui/images/32/Grow.png";

namespace {

// Works for accounts and budgets alike, as both offer id, state, name and is_closed. Null entries
// and objects in state 'D' are left out. A closed one named "Savings" is listed as "Savings X",
// and the suffix is part of the text that gets sorted.
template <class T, class At>
ZQIdString search_names(int count, At at)
{
    ZQIdString names;
    for (int i = 0; i < count; ++i)
        if (const T* o = at(i))
            if (o->state() != 'D')
                names.add(ZQId(o->id(), -1, -1), o->name() + (o->is_closed() ? " X" : ""));
    names.sort();
    return names;
}

} // namespace

ZQDFinSearchQt::ZQDFinSearchQt(ZQZuvor* zuvor, const std::string& text, int id, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDFinSearchQt), m_zuvor(zuvor), m_id(id)
{
    // Has to come first: it creates the widgets that the rest of the constructor reaches through
    // m_ui.
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    (void)m_ui->transactionList->add_select_buttons(*bar);
    bar->add_close_button(this, &ZQDFinSearchQt::close_pressed, "Close this window.");
    m_unclearButton = bar->add_button(":/ZQZuvorImages/images/32/Unclear.png", "Un-Clear the transaction.", ZQButton::AtStart,
                                      this, &ZQDFinSearchQt::unclear_pressed, "Alt+U");
    m_clearButton = bar->add_button(":/ZQZuvorImages/images/32/Clear.png", "Clear the transaction.", ZQButton::AtStart, this,
                                    &ZQDFinSearchQt::clear_pressed, "Alt+C");
    m_deleteButton = bar->add_button(":/LibGui/images/32/Delete.png", "Delete this transaction.", ZQButton::AtStart, this,
                                     &ZQDFinSearchQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit this transaction.", ZQButton::AtStart, this,
                                   &ZQDFinSearchQt::edit_pressed, "Ctrl+E");
    m_expandButton =
        bar->add_button(CollapseIcon, "Show the search controls.", ZQButton::AtStart, this, &ZQDFinSearchQt::expand_pressed);
    m_searchButton = bar->add_button(":/LibGui/images/32/Find.png", "Search for transactions.", ZQButton::AtStart, this,
                                     &ZQDFinSearchQt::search_pressed);
    // The field starts with the caller's text, and m_searchWanted starts true, so the first
    // display already searches for it. SLOT passes the slot by name as a string that is looked up
    // at run time, so renaming search_pressed would break this without a compile error.
    m_searchField = bar->add_line_edit("Search for transactions", ZQButton::AtStart, text, std::string(),
                                       SLOT(search_pressed()), this);
    m_searchField->add_clear_button();
    m_searchField->setFocusPolicy(Qt::StrongFocus);
    bar->set_help(this, "fin_search.html", "Allows you to search your transactions.");

    // Filled before idSelected is connected further down, so setting up the combo cannot start a
    // search in a half-built dialog.
    error_show(fill_account_combo(), ZQSevSerious);
    ZQDTransListQt* list = m_ui->transactionList;
    connect(list, &ZQDTransListQt::update_display_wanted, this, &ZQDFinSearchQt::update_needed);
    connect(list, &ZQDTransListQt::do_update_toolbar, this, &ZQDFinSearchQt::toolbar_update_needed);
    connect(list, &ZQDTransListQt::mode_changed, this, &ZQDFinSearchQt::toolbar_update_needed);
    connect(this, &ZQDialogQt::finish_opening, this, &ZQDFinSearchQt::search_opened);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDFinSearchQt::close_pressed);
    connect(m_ui->accountCombo, &ZQComboBoxQt::idSelected, this, &ZQDFinSearchQt::account_selected);
    // QCheckBox emits clicked when the user operates the box but not on setChecked, so setting a
    // box from code would not start a search.
    for (QCheckBox* box : {m_ui->lockCheckbox, m_ui->caseCheckBox, m_ui->lineCheckBox})
        connect(box, &QCheckBox::clicked, this, &ZQDFinSearchQt::search_pressed);
}

// Defined here rather than in the header because the unique_ptr needs the complete Ui class to
// delete it, and the header only declares that class.
ZQDFinSearchQt::~ZQDFinSearchQt() {}

std::ostream& ZQDFinSearchQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("SearchQt", stream, indent);
    d.add("m_id", std::to_string(m_id));
    d.add("found", std::to_string(m_found.size()));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDFinSearchQt::open_dialog(ZQZuvor* zuvor, const std::string& text, int id, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    // The QPointer turns null if the dialog is destroyed while it is being opened. The delete on
    // the failure path then acts on null, which does nothing, instead of deleting it twice.
    QPointer<ZQDFinSearchQt> dialog(new ZQDFinSearchQt(zuvor, text, id, parent));
    const int status = ZQWidgetMgrQt::open_as_page(dialog, ZQPage::FullWidth);
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete dialog.data();
        return failed;
    }
    return ZQErrC_ok;
}

ZQDTransListQt* ZQDFinSearchQt::list() const
{
    return m_ui->transactionList;
}

// Accounts and budgets are sorted separately and appended after the entry for everything. Accounts
// "Savings" and "Bank" with a budget "Auto" give AnyText, Bank, Savings, Auto. AnyText carries id
// -1, the same value m_id has when the search is not limited.
int ZQDFinSearchQt::fill_account_combo()
{
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    ZQIdString names;
    names.add(ZQId(-1, -1, -1), AnyText);
    names.append(search_names<ZQDAccount>(mgr.account_count(), [&mgr](int i) { return mgr.account_at(i); }));
    names.append(search_names<ZQDBudget>(mgr.budget_count(), [&mgr](int i) { return mgr.budget_at(i); }));
    // The combo is also refilled under a blocker so that choosing the current entry does not reach
    // account_selected.
    const QSignalBlocker blocker(m_ui->accountCombo);
    ZQ_CHECK(m_ui->accountCombo->fill(names, ZQId(m_id, -1, -1)));
    return ZQErrC_ok;
}

// Static, so it can be used without an open dialog. The action is applied first, then the
// transactions are marked modified, and one write_session commits them all together. The commit's
// name is ClearOperation for ActionClear and UnclearOperation for anything else, so the function
// is meant for those two actions.
int ZQDFinSearchQt::apply_side_action(ZQZuvor& zuvor, int action, const ZQIdList& ids, int contextId)
{
    ZQ_CHECK(ZQFinanceData::apply_action(zuvor, action, ids, contextId));
    // An id that no longer leads to a transaction is skipped.
    for (const ZQId& id : ids)
        if (ZQDTransaction* changed = zuvor.finance_mgr().find_transaction(id.m_id))
            changed->mark_modified(ZQ_HERE, true);
    ZQ_CHECK(zuvor.write_session(action == ZQFinanceData::ActionClear ? ZQDTransViewQt::ClearOperation
                                                                      : ZQDTransViewQt::UnclearOperation));
    return ZQErrC_ok;
}

// Swaps two groups of controls by the list's mode: the actions show in multi-select mode, the
// search controls otherwise.
int ZQDFinSearchQt::update_toolbar()
{
    ZQDTransListQt* list = m_ui->transactionList;
    const bool multi = list->is_multi_select();
    // The casts give the braced list a single element type; a mix of pointer types could not be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(m_editButton), static_cast<QWidget*>(m_deleteButton),
                       static_cast<QWidget*>(m_clearButton), static_cast<QWidget*>(m_unclearButton)})
        w->setVisible(multi);
    for (QWidget* w : {static_cast<QWidget*>(m_expandButton), static_cast<QWidget*>(m_searchButton),
                       static_cast<QWidget*>(m_searchField)})
        w->setVisible(!multi);
    const ZQIdList selected = multi ? list->selected_ids() : ZQIdList();
    const struct {
        ZQButtonQt* button;
        int action;
    } actions[] = {{m_editButton, ZQFinanceData::ActionEdit},
                   {m_deleteButton, ZQFinanceData::ActionDelete},
                   {m_clearButton, ZQFinanceData::ActionClear},
                   {m_unclearButton, ZQFinanceData::ActionUnclear}};
    // One call gives both whether the action may run on the selection and the tool tip. Outside
    // multi-select mode the selection is empty and the buttons stay disabled whatever the answer.
    for (const auto& a : actions) {
        std::string tip;
        const bool allowed = ZQFinanceData::describe_action(a.action, tip, *m_zuvor, selected, m_id);
        a.button->setEnabled(multi && allowed);
        a.button->setToolTip(QString::fromStdString(tip));
    }
    return ZQErrC_ok;
}

int ZQDFinSearchQt::do_update_display()
{
    ZQ_CHECK(update_toolbar());
    ZQDTransListQt* list = m_ui->transactionList;
    if (m_searchWanted) {
        // Text and check boxes are read at the time of the search, so typing alone changes nothing
        // until a search is asked for.
        const ZQIdList ids =
            m_zuvor->finance_mgr().search(m_searchField->text().toStdString(), m_id,
                                          zq_flag_if(m_ui->lockCheckbox->isChecked(), ZQFinSearch::Locked) |
                                              zq_flag_if(m_ui->caseCheckBox->isChecked(), ZQFinSearch::MatchCase) |
                                              zq_flag_if(m_ui->lineCheckBox->isChecked(), ZQFinSearch::WholeText));
        std::vector<int> found;
        found.reserve(static_cast<std::size_t>(ids.size()));
        for (const ZQId& id : ids)
            found.push_back(id.m_id);
        ZQ_CHECK(list->set_transactions(m_zuvor, m_id, found, 0.0, ZQTransList::Account, std::string()));
        // Moved only after the list has been given the ids, since moving empties the local vector.
        // The flag is cleared last, once the results are in place.
        m_found = std::move(found);
        m_searchWanted = false;
    }
    ZQ_CHECK(list->do_update_display());
    return ZQErrC_ok;
}

void ZQDFinSearchQt::search_pressed()
{
    m_searchWanted = true;
    error_show(do_update_display(), ZQSevSerious);
}

void ZQDFinSearchQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

// Redraws after a change to the data without searching again, so m_found keeps the ids of the last
// search even if an edited transaction would no longer match.
void ZQDFinSearchQt::update_needed()
{
    error_show(do_update_display(), ZQSevSerious);
}

void ZQDFinSearchQt::toolbar_update_needed()
{
    error_show(update_toolbar(), ZQSevSerious);
}

// Choosing AnyText arrives here as -1 and widens the search to everything.
void ZQDFinSearchQt::account_selected(ZQId accountID)
{
    m_id = accountID.m_id;
    m_searchWanted = true;
    error_show(do_update_display(), ZQSevSerious);
}

void ZQDFinSearchQt::expand_pressed()
{
    // isVisibleTo tells whether the frame would show if the dialog did, so the toggle is right
    // even while the dialog itself is hidden.
    const bool hide = m_ui->searchFrame->isVisibleTo(this);
    m_ui->searchFrame->setVisible(!hide);
    m_expandButton->setIcon(QIcon(hide ? GrowIcon : CollapseIcon));
}

// Does nothing outside multi-select mode. The ids are taken before the list returns to single
// selection, because that step ends the selection they come from.
int ZQDFinSearchQt::act(int action)
{
    ZQDTransListQt* list = m_ui->transactionList;
    if (!list->is_multi_select())
        return ZQErrC_ok;
    const ZQIdList ids = list->selected_ids();
    switch (action) {
    case ZQFinanceData::ActionEdit:
        // The leading 1 is what Qt's SLOT macro puts before a slot's signature. The bulk edit gets
        // update_needed as its slot, so this dialog can be refreshed from there.
        ZQ_CHECK(ZQDFinBulkEditQt::open_dialog(m_zuvor, ids, ZQSlotQt(this, "1update_needed()"), this));
        break;
    case ZQFinanceData::ActionDelete:
        ZQ_CHECK(list->ask_delete(ids));
        break;
    default:
        // Clear and un-clear arrive here, the remaining two of the four actions the slots below
        // pass in.
        ZQ_CHECK(apply_side_action(*m_zuvor, action, ids, m_id));
        break;
    }
    list->set_single_select();
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

// A slot has no caller to return a status to, so the result of act goes to zq_show_failure; the
// three slots below do the same.
void ZQDFinSearchQt::edit_pressed()
{
    (void)zq_show_failure([this] { return act(ZQFinanceData::ActionEdit); }, ZQ_HERE);
}

void ZQDFinSearchQt::delete_pressed()
{
    (void)zq_show_failure([this] { return act(ZQFinanceData::ActionDelete); }, ZQ_HERE);
}

void ZQDFinSearchQt::clear_pressed()
{
    (void)zq_show_failure([this] { return act(ZQFinanceData::ActionClear); }, ZQ_HERE);
}

void ZQDFinSearchQt::unclear_pressed()
{
    (void)zq_show_failure([this] { return act(ZQFinanceData::ActionUnclear); }, ZQ_HERE);
}

// Connected to finish_opening, so the user can type a new search as soon as the dialog is up.
void ZQDFinSearchQt::search_opened()
{
    m_searchField->setFocus();
}

} // namespace ZQTarvel
