/*
 * Draws one finance transaction as text above a row of action buttons and runs the chosen action
 * on it. A button press goes to do_entry_action(), which lets run_action() do the work, redraws
 * the view and signals the host. Both the buttons' state and the actions themselves depend on
 * m_accountID, so the context id has to be set before the view is drawn. Deletion comes in two
 * steps: the action only asks, and confirm_delete() acts when the answer arrives.
 */
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDTransViewQt.h"

#include <QScrollBar>

namespace ZQTarvel {

const char* const ZQDTransViewQt::DeleteTitle = "Delete Transaction";
const char* const ZQDTransViewQt::DeleteOperation = "Delete transaction";
const char* const ZQDTransViewQt::ClearOperation = "Clear Transaction";
const char* const ZQDTransViewQt::UnclearOperation = "Un-Clear Transaction";
const char* const ZQDTransViewQt::EstimateOperation = "Close Estimate";
const char* const ZQDTransViewQt::PaidOperation = "Mark Paid";

ZQDTransViewQt::ZQDTransViewQt(QWidget* parent) : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDTransViewQt)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // Each goes to the start of the bar, so they read from the left: edit,
    // delete, close estimate, mark paid, clear, un-clear.
    m_unclearButton = bar->add_button(":/ZQZuvorImages/images/32/Unclear.png", "Un-Clear the transaction.",
                                      ZQButton::AtStart | ZQButton::Separate, this, &ZQDTransViewQt::unclear_pressed);
    m_clearButton = bar->add_button(":/ZQZuvorImages/images/32/Clear.png", "Clear the transaction.", ZQButton::AtStart,
                                    this, &ZQDTransViewQt::clear_pressed);
    m_paidButton = bar->add_button(":/ZQZuvorImages/images/32/TodoComplete.png", "Mark as paid.", ZQButton::AtStart,
                                   this, &ZQDTransViewQt::paid_pressed, "P");
    m_estimateButton = bar->add_button(":/ZQZuvorImages/images/32/CloseEstimate.png", "Mark as not an estimate.",
                                       ZQButton::AtStart, this, &ZQDTransViewQt::estimate_pressed, "E");
    m_deleteButton = bar->add_button(":/LibGui/images/32/Delete.png", "Delete this transaction.", ZQButton::AtStart,
                                     this, &ZQDTransViewQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit this transaction.", ZQButton::AtStart, this,
                                   &ZQDTransViewQt::edit_pressed, "Ctrl+E");
    bar->set_help(this, "fin_transactions.html", "Lets you view the details of a transaction.");
    follow_links(m_ui->detailsField);
}

// Defined here, where ui_ZQDTransViewQt.h makes the Ui class complete: the unique_ptr needs the
// full type to delete it, and the header only declares it.
ZQDTransViewQt::~ZQDTransViewQt() {}

std::ostream& ZQDTransViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TransDetailsQt", stream, indent);
    d.add_value("m_accountID", m_accountID);
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Handles the holder itself apart from the rest, since findChildren() returns only objects below
// the one it is called on. The views are not redrawn, so their buttons keep the old side's state
// until the next do_update_display(). A null holder is ignored.
void ZQDTransViewQt::set_context_id(QWidget* holder, int id)
{
    if (!holder)
        return;
    if (ZQDTransViewQt* self = qobject_cast<ZQDTransViewQt*>(holder))
        self->set_context_id(id);
    for (ZQDTransViewQt* view : holder->findChildren<ZQDTransViewQt*>())
        view->set_context_id(id);
}

// The cast is made anew at each call; it gives null for no entry as well as for an entry of
// another type, so callers have to test the result.
ZQDTransaction* ZQDTransViewQt::transaction() const
{
    return dynamic_cast<ZQDTransaction*>(entry());
}

bool ZQDTransViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDTransaction*>(&entry) != nullptr;
}

int ZQDTransViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(set_entry(db, dynamic_cast<ZQDTransaction*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDTransViewQt::set_entry(ZQZuvor* db, ZQDTransaction* transaction, int position, int count,
                              ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(setup_navigation(db, transaction, position, count, viewer, m_ui->buttonBox));
    return ZQErrC_ok;
}

// Asks about a list that holds just the shown transaction, on the side of m_accountID. The string
// only fills a parameter; its text is not used here.
bool ZQDTransViewQt::action_allowed(int action) const
{
    const ZQDTransaction* shown = transaction();
    if (!shown || !database())
        return false;
    ZQIdList ids;
    ids.add_id(shown->id(), -1, -1);
    std::string unused;
    return ZQFinanceData::describe_action(action, unused, *database(), ids, m_accountID);
}

int ZQDTransViewQt::do_update_display()
{
    // Edit and Delete keep their place and go grey when refused, while the other four disappear.
    // With no transaction action_allowed() is false for all six, so this part needs no check of
    // its own.
    m_editButton->setEnabled(action_allowed(ZQFinanceData::ActionEdit));
    m_deleteButton->setEnabled(action_allowed(ZQFinanceData::ActionDelete));
    m_clearButton->setVisible(action_allowed(ZQFinanceData::ActionClear));
    m_estimateButton->setVisible(action_allowed(ZQFinanceData::ActionNotEstimate));
    m_unclearButton->setVisible(action_allowed(ZQFinanceData::ActionUnclear));
    m_paidButton->setVisible(action_allowed(ZQFinanceData::ActionPaid));
    const ZQDTransaction* shown = transaction();
    if (!shown || !database()) {
        m_ui->detailsField->clear();
        return ZQErrC_ok;
    }
    // The reader keeps their place when the view is drawn again.
    QScrollBar* bar = m_ui->detailsField->verticalScrollBar();
    const int at = bar->value();
    m_ui->detailsField->setHtml(
        QString::fromStdString(ZQFinanceData::transaction_details(*database(), shown->id())));
    // QScrollBar clamps the value to its range, so an offset past the end of a shorter text lands
    // at that end.
    bar->setValue(at);
    return ZQErrC_ok;
}

// Does one action without redrawing; do_entry_action() adds the redraw and the signal. With no
// database or no transaction, or for an action not listed, it changes nothing and reports success.
int ZQDTransViewQt::run_action(int action)
{
    ZQZuvor* db = database();
    ZQDTransaction* shown = transaction();
    if (!db || !shown)
        return ZQErrC_ok;
    // After apply_action() and refresh() the transaction is looked up again by this id, so no
    // later step relies on the pointer taken before them.
    const int id = shown->id();
    ZQIdList ids;
    ids.add_id(id, -1, -1);
    switch (action) {
    case ZQFinanceData::ActionEdit:
        // The view closes once the editor has.
        ZQ_CHECK(ZQDEntryEditQt::open_dialog(db, id, false, ZQSlotQt(this, "1close_pressed()"), zq_top_page(this)));
        break;
    case ZQFinanceData::ActionDelete:
        // The ids travel with the question and come back to confirm_delete() with the answer, so
        // the deletion does not depend on what the view shows by then.
        ZQMessageBoxQt::ask_question_ids(ids, this, &ZQDTransViewQt::confirm_delete, DeleteTitle,
                                         "Are you sure you want to delete?", YesAnswer, NoAnswer, window());
        break;
    case ZQFinanceData::ActionClear:
    case ZQFinanceData::ActionUnclear:
    case ZQFinanceData::ActionNotEstimate:
    case ZQFinanceData::ActionPaid: {
        // Indexed by the action's distance from ActionClear, so the four constants must be
        // consecutive and in this order: ActionClear gives index 0, "Clear Transaction". A new
        // action put between them would shift the names.
        static const char* const operations[] = {ClearOperation, UnclearOperation, EstimateOperation,
                                                 PaidOperation};
        ZQ_CHECK(ZQFinanceData::apply_action(*db, action, ids, m_accountID));
        // A paid repeating transaction gets its next occurrence.
        if (action == ZQFinanceData::ActionPaid)
            ZQ_CHECK(db->refresh(2));
        // If the transaction can no longer be found, the marking is skipped and the session is
        // still written.
        if (ZQDTransaction* changed = db->finance_mgr().find_transaction(id))
            changed->mark_modified(ZQ_HERE, true);
        ZQ_CHECK(db->write_session(operations[action - ZQFinanceData::ActionClear]));
        break;
    }
    default:
        break;
    }
    return ZQErrC_ok;
}

// For Delete this can run while the question is still open, so the redraw shows the transaction
// unchanged; delete_transactions() sends the signal again once something may have gone.
int ZQDTransViewQt::do_entry_action(int action)
{
    ZQ_CHECK(run_action(action));
    ZQ_CHECK(do_update_display());
    emit update_display_wanted();
    return ZQErrC_ok;
}

void ZQDTransViewQt::edit_pressed()
{
    zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionEdit); }, ZQ_HERE);
}

void ZQDTransViewQt::delete_pressed()
{
    // The view closes once the question is answered: closing it first
    // could take the question's window along before the answer arrives.
    zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionDelete); }, ZQ_HERE);
}

// Any answer but YesAnswer leaves the data alone. The view closes either way, even after a failed
// deletion, which zq_show_failure has reported by then.
void ZQDTransViewQt::confirm_delete(std::string option, ZQIdList ids)
{
    if (option == YesAnswer)
        zq_show_failure([this, ids] { return delete_transactions(ids); }, ZQ_HERE);
    emit widget_closed(ZQErrC_ok);
}

// Works through the ids one at a time and passes over those not found or already in state 'D'. A
// refusal shows its reason and the loop goes on: if the second of three may not be deleted, the
// first and third still are.
int ZQDTransViewQt::delete_transactions(const ZQIdList& ids)
{
    ZQZuvor* db = database();
    if (!db)
        return ZQErrC_ok;
    for (const ZQId& id : ids) {
        const ZQDTransaction* t = db->finance_mgr().find_transaction(id.m_id);
        if (!t || t->state() == 'D')
            continue;
        std::string reason;
        if (!t->can_delete(reason)) {
            ZQMessageBoxQt::show_message(DeleteOperation, reason, window());
            continue;
        }
        const int failed = db->delete_object(id.m_id, DeleteOperation);
        // A milder status does not stop the loop. A serious one returns at once, so earlier
        // deletions stand and the signal below is not sent.
        if (error_severity(failed) >= ZQSevSerious)
            return failed;
    }
    emit update_display_wanted();
    return ZQErrC_ok;
}

// Closes the view only when nothing serious went wrong; otherwise it stays open on the same
// transaction. unclear_pressed() follows the same rule.
void ZQDTransViewQt::clear_pressed()
{
    if (zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionClear); }, ZQ_HERE) < ZQSevSerious)
        emit widget_closed(ZQErrC_ok);
}

void ZQDTransViewQt::unclear_pressed()
{
    if (zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionUnclear); }, ZQ_HERE) < ZQSevSerious)
        emit widget_closed(ZQErrC_ok);
}

void ZQDTransViewQt::estimate_pressed()
{
    // The view stays open here and after Mark Paid, so the redraw in do_entry_action() shows the
    // result.
    zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionNotEstimate); }, ZQ_HERE);
}

void ZQDTransViewQt::paid_pressed()
{
    zq_show_failure([this] { return do_entry_action(ZQFinanceData::ActionPaid); }, ZQ_HERE);
}

} // namespace ZQTarvel
