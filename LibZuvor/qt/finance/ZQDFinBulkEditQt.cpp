/*
 * Changes one property of several transactions at once. On opening, analyse() finds the values
 * they share and counts the sides that are still open, and those counts decide which entries the
 * change combo offers. Each choice in that combo runs do_update_display, which shows the old
 * value, the input for the new one and a note on locked transactions. Ok checks the input and asks
 * for confirmation; confirm_apply checks again, and apply() then writes to the transactions. The
 * chosen entry is identified throughout by its displayed text.
 */
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDFinBulkEditQt.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cctype>

namespace ZQTarvel {

// confirm_apply compares the answer with this same string, so the button offered and the answer
// tested cannot drift apart.
const char* const ZQDFinBulkEditQt::OkAnswer = "Ok#Default";
const char* const ZQDFinBulkEditQt::CancelAnswer = "Cancel#Escape";

namespace {

// Serves both as the first combo entry and as the mark that nothing is chosen yet: other methods
// compare entry() with it.
const char* const BulkPleaseSelect = "<Please Select>";
const char* const BulkTitle = "Bulk Change";

// Keeps the order in which ids are first seen: 4, 7, 4 gives 4, 7. The search is linear.
void bulk_add_once(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

bool bulk_has_digit(const std::string& text)
{
    // The cast matters: isdigit is undefined for negative values, which a plain char may have for
    // non-ASCII text. "12.50" passes, while "abc" and an empty text do not.
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string bulk_quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// These names must match the texts in fill_change_combo letter for letter, as must the comparisons
// in the other methods. A renamed entry would still be offered but would no longer be recognised.
bool bulk_is_account_entry(const std::string& e)
{
    return e == "Account" || e == "To Account" || e == "From Account";
}

bool bulk_is_budget_entry(const std::string& e)
{
    return e == "Budget" || e == "To Budget" || e == "From Budget";
}

} // namespace

// Takes over the list of pointers, not the transactions themselves. The order in the body matters:
// analyse() must run before fill_change_combo(), which reads its counts, and the combo is
// connected last, so filling it does not yet trigger an update.
ZQDFinBulkEditQt::ZQDFinBulkEditQt(ZQZuvor* zuvor, std::vector<ZQDTransaction*> transactions, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDFinBulkEditQt), m_zuvor(zuvor), m_transactions(std::move(transactions))
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDFinBulkEditQt::ok_pressed, this, &ZQDFinBulkEditQt::cancel_pressed);
    bar->set_help(this, "fin_data.html", "Make bulk changes to a group of transactions.");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDFinBulkEditQt::cancel_pressed);
    analyse();
    fill_change_combo();
    connect(m_ui->changeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZQDFinBulkEditQt::combo_changed);
}

ZQDFinBulkEditQt::~ZQDFinBulkEditQt() {}

std::ostream& ZQDFinBulkEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("BulkChangeQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// The number of ids decides the path: none is a quiet ok, even with a null zuvor; one opens the
// ordinary editor for a single entry; two or more build this dialog.
int ZQDFinBulkEditQt::open_dialog(ZQZuvor* zuvor, const ZQIdList& ids, ZQSlotQt slot, QWidget* parent)
{
    if (ids.size() == 0)
        return ZQErrC_ok;
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    if (ids.size() == 1) {
        ZQ_CHECK(ZQDEntryEditQt::open_dialog(zuvor, ids.first_id(), false, slot, parent));
        return ZQErrC_ok;
    }
    std::vector<ZQDTransaction*> list;
    list.reserve(static_cast<size_t>(ids.size()));
    const ZQFinanceMgr& mgr = zuvor->finance_mgr();
    for (const ZQId& id : ids) {
        ZQDTransaction* t = mgr.find_transaction(id.m_id);
        // A single transaction that is missing or in state 'D' turns down the whole list, before
        // any dialog exists.
        if (!t || t->state() == 'D')
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
        list.push_back(t);
    }
    ZQDFinBulkEditQt* dialog = new ZQDFinBulkEditQt(zuvor, std::move(list), parent);
    // The caller's slot is connected before the dialog opens, so it cannot miss the closing
    // signal. If connecting fails, the dialog has not been opened yet and is deleted here.
    if (!slot.is_empty() && error_is_failure(slot.connect(dialog, SIGNAL(finished_closing(int))))) {
        const int failed = error_add_context(ZQ_HERE);
        delete dialog;
        return failed;
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

// Starts from the first transaction's values and resets a value as soon as another transaction
// differs. The reset values are an empty text, end of time, 0.0 and -1. Amounts of 5, 5 and 7 thus
// end as 0.0, which do_update_display takes as no common amount.
void ZQDFinBulkEditQt::analyse()
{
    if (m_transactions.empty())
        return;
    const ZQDTransaction& first = *m_transactions.front();
    m_summary = first.summary();
    m_organisation = first.organisation();
    m_date = first.time_slot().start();
    m_amount = first.amount();
    m_toAccount = first.to_account();
    m_fromAccount = first.from_account();
    m_toBudget = first.to_budget();
    m_fromBudget = first.from_budget();
    for (size_t i = 0; i < m_transactions.size(); ++i) {
        const ZQDTransaction& t = *m_transactions[i];
        if (i > 0) {
            if (t.summary() != m_summary)
                m_summary.clear();
            if (t.organisation() != m_organisation)
                m_organisation.clear();
            // Compares the whole slot with one made from the common date alone, so an equal start
            // is not enough if the slots differ otherwise. Once the date is end of time, no
            // further comparison is made.
            if (!m_date.is_end_of_time() && !(t.time_slot() == ZQDateSlot(m_date)))
                m_date = ZQDate(ZQDate::EndOfTime);
            if (t.amount() != m_amount)
                m_amount = 0.0;
            if (t.to_account() != m_toAccount)
                m_toAccount = -1;
            if (t.from_account() != m_fromAccount)
                m_fromAccount = -1;
            if (t.to_budget() != m_toBudget)
                m_toBudget = -1;
            if (t.from_budget() != m_fromBudget)
                m_fromBudget = -1;
        }
        // Each side in use: open ones count and name their account or budget.
        bool allOpen = true;
        // An id below 0 means that the side is not used; it neither counts nor locks the
        // transaction. A used side is open while its state is below StateCleared. With
        // from-account 3 open and the other sides unused, m_openFromAccount rises by one, 3 joins
        // m_accounts and allOpen stays true.
        const auto look = [&allOpen](int id, int state, int& count, std::vector<int>& ids) {
            if (id < 0)
                return;
            if (state < ZQDTransaction::StateCleared) {
                ++count;
                bulk_add_once(ids, id);
            } else {
                allOpen = false;
            }
        };
        look(t.to_account(), t.to_state(), m_openToAccount, m_accounts);
        look(t.from_account(), t.from_state(), m_openFromAccount, m_accounts);
        look(t.to_budget(), t.to_budget_state(), m_openToBudget, m_budgets);
        look(t.from_budget(), t.from_budget_state(), m_openFromBudget, m_budgets);
        // One locked side is enough to keep a transaction out of m_openCount, though its open
        // sides have been counted above. A transaction that uses no side at all counts as open.
        if (allOpen)
            ++m_openCount;
    }
}

void ZQDFinBulkEditQt::fill_change_combo()
{
    // Description and Organisation can be changed even on locked transactions, so they are offered
    // without a condition. Date and Amount need at least one transaction with no locked side, and
    // the account and budget entries need an open side of their kind. If every side in use is
    // locked and each transaction uses one, just the first three entries remain.
    const struct {
        const char* text;
        bool offered;
    } entries[] = {
        {BulkPleaseSelect, true},
        {"Description", true},
        {"Organisation", true},
        {"Date", m_openCount > 0},
        {"Amount", m_openCount > 0},
        {"Account", m_openToAccount + m_openFromAccount > 0},
        {"To Account", m_openToAccount > 0},
        {"From Account", m_openFromAccount > 0},
        {"Budget", m_openToBudget + m_openFromBudget > 0},
        {"To Budget", m_openToBudget > 0},
        {"From Budget", m_openFromBudget > 0},
    };
    const QSignalBlocker blocker(m_ui->changeCombo);
    m_ui->changeCombo->clear();
    // Each entry gets the same id, so only its text tells it from the others.
    for (const auto& e : entries)
        if (e.offered)
            m_ui->changeCombo->add_item(ZQId(0, 0, 0), e.text);
    // Index 0 is the placeholder, which is offered unconditionally and comes first in the table.
    m_ui->changeCombo->setCurrentIndex(0);
}

std::string ZQDFinBulkEditQt::entry() const
{
    return m_ui->changeCombo->current_text();
}

// Tells how many transactions the chosen entry can change. Date and Amount need all sides open,
// and a single side has its own count. The rest, "Account" and "Budget" included, give the full
// number; for those two question() counts the matches itself.
int ZQDFinBulkEditQt::reach() const
{
    const std::string e = entry();
    const int all = static_cast<int>(m_transactions.size());
    if (e == "Date" || e == "Amount")
        return m_openCount;
    if (e == "To Account")
        return m_openToAccount;
    if (e == "From Account")
        return m_openFromAccount;
    if (e == "To Budget")
        return m_openToBudget;
    if (e == "From Budget")
        return m_openFromBudget;
    return all;
}

// Rebuilds the lower part of the dialog for the chosen entry: first the old value, then the input
// for the new one, then the note on locked transactions. An old value is shown only if there is
// one to show; without a common text, date or positive amount its label and field are hidden.
int ZQDFinBulkEditQt::do_update_display()
{
    const std::string e = entry();
    Ui::ZQDFinBulkEditQt& ui = *m_ui;
    const bool selecting = e == BulkPleaseSelect || e.empty();
    bool fromField = false, fromCombo = false;
    std::string fromText;
    if (e == "Description") {
        fromText = m_summary;
        fromField = !fromText.empty();
    } else if (e == "Organisation") {
        fromText = m_organisation;
        fromField = !fromText.empty();
    } else if (e == "Date") {
        fromField = m_date.is_valid() && !m_date.is_end_of_time();
        if (fromField)
            fromText = m_date.format("%C");
    } else if (e == "Amount") {
        fromField = m_amount > 0.0;
        if (fromField)
            fromText = ZQLocale::instance()->format_money(m_amount, std::string(), std::string());
    } else if (e == "Account" || e == "Budget") {
        const bool accounts = e == "Account";
        // "Account" and "Budget" replace one particular id, so the user picks the old one from a
        // list. The list holds the ids that analyse() found on open sides, and its first entry is
        // preselected.
        const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
        ZQIdString names;
        for (int id : accounts ? m_accounts : m_budgets)
            names.add(ZQId(id, -1, -1), accounts ? mgr.account_name(id) : mgr.budget_name(id));
        const QSignalBlocker blocker(ui.fromCombo);
        ui.fromCombo->clear();
        ZQ_CHECK(ui.fromCombo->fill(names, ZQId()));
        ui.fromCombo->setCurrentIndex(0);
        fromCombo = ui.fromCombo->count() > 0;
    }
    zq_line_edit_set_text(ui.fromField, fromText, ZQLineSet::BlockSignals);
    ui.fromLabel->setVisible(fromField || fromCombo);
    ui.fromField->setVisible(fromField);
    ui.fromCombo->setVisible(fromCombo);

    const bool sides = bulk_is_account_entry(e) || bulk_is_budget_entry(e);
    if (sides && !m_transactions.empty()) {
        const ZQDTransaction& first = *m_transactions.front();
        // A choice in toCombo is kept only while the entry stays the same. Going from "To Account"
        // to "To Budget" would otherwise take an account id for a budget id. Without a kept choice
        // the first transaction decides, to-side before from-side: with to-account -1 and
        // from-account 4, account 4 is suggested. Ids count from 0, hence the tests for >= 0.
        const int picked = e == m_sidesEntry ? ui.toCombo->current_id().m_id : -1;
        if (bulk_is_account_entry(e))
            ZQ_CHECK(ZQDTransEditQt::fill_account_combo(
                m_zuvor, ui.toCombo, true,
                picked >= 0 ? picked : first.to_account() >= 0 ? first.to_account() : first.from_account()));
        else
            ZQ_CHECK(ZQDTransEditQt::fill_budget_combo(
                m_zuvor, ui.toCombo, true,
                picked >= 0 ? picked : first.to_budget() >= 0 ? first.to_budget() : first.from_budget()));
    }
    // Set only after the refill above, which compares the new entry with the previous one.
    m_sidesEntry = sides ? e : std::string();
    ui.toLabel->setVisible(!selecting);
    ui.toField->setVisible(!selecting && !sides);
    ui.toCombo->setVisible(!selecting && sides);

    const int count = selecting ? static_cast<int>(m_transactions.size()) : reach();
    const int all = static_cast<int>(m_transactions.size());
    // With five transactions of which three have all sides open, choosing "Date" gives count 3 and
    // all 5, so the note reads "Only 3 out of 5". With the placeholder chosen the two numbers are
    // equal and the note is hidden.
    const bool warn = count < all;
    ui.warningIcon->setVisible(warn);
    ui.warningText->setVisible(warn);
    if (warn)
        ui.warningText->setText(QString::fromStdString("Only " + std::to_string(count) + " out of " +
                                                       std::to_string(all) + " will be changed (the rest are locked)."));
    return ZQErrC_ok;
}

void ZQDFinBulkEditQt::combo_changed(int)
{
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Builds the confirmation text from the current state of the form, or returns an empty text if no
// entry is chosen.
std::string ZQDFinBulkEditQt::question() const
{
    const std::string e = entry();
    if (e.empty() || e == BulkPleaseSelect)
        return std::string();
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    const std::string typed = zq_line_edit_text(m_ui->toField);
    const int newId = m_ui->toCombo->current_id().m_id;
    const int oldId = m_ui->fromCombo->current_id().m_id;
    const auto name = [&](int id) { return bulk_is_account_entry(e) ? mgr.account_name(id) : mgr.budget_name(id); };
    std::string opening, value;
    int n = reach();
    if (e == "Description" || e == "Organisation") {
        opening = e == "Description" ? "Are you sure you want to change description to "
                                     : "Are you sure you want to change organisation to ";
        value = bulk_quoted(typed);
    } else if (e == "Date") {
        opening = "Are you sure you want to change date to ";
        // Shows the date as it was parsed, not as it was typed, so the user can see how the text
        // was understood. The amount below is treated likewise.
        value = bulk_quoted(date_from_text(typed).format("%D %T"));
    } else if (e == "Amount") {
        opening = "Are you sure you want to change amount to ";
        const ZQLocale& locale = *ZQLocale::instance();
        value = bulk_quoted(locale.format_money(locale.parse_double(typed), std::string(), std::string()));
    } else if (e == "Account" || e == "Budget") {
        opening = e == "Account" ? "Are you sure you want to change account from "
                                 : "Are you sure you want to change budget from ";
        value = bulk_quoted(name(oldId)) + " to " + bulk_quoted(name(newId));
        const bool accounts = e == "Account";
        // Counts transactions, not sides: one with the old id on both its to-side and its
        // from-side adds one.
        n = static_cast<int>(std::count_if(m_transactions.begin(), m_transactions.end(), [&](const ZQDTransaction* t) {
            return accounts ? (t->to_account() == oldId || t->from_account() == oldId)
                            : (t->to_budget() == oldId || t->from_budget() == oldId);
        }));
    } else {
        // Reached by the four single-side entries, whose own names fit into the sentence, as in
        // "change To Account to".
        opening = "Are you sure you want to change " + e + " to ";
        value = bulk_quoted(name(newId));
    }
    return opening + value + " for " + std::to_string(n) + " transactions?";
}

// Shows a message and returns false if the new value cannot be used for the chosen entry.
// Description and Organisation have no condition, so an empty text is accepted and clears that
// property in the transactions.
bool ZQDFinBulkEditQt::value_acceptable()
{
    const std::string e = entry();
    const std::string typed = text_clean_whitespace(
        zq_line_edit_text(m_ui->toField), ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing);
    const char* refusal = nullptr;
    // A text that is no date would take the time from many transactions; one
    // without a number would set them all to 0.
    if (e == "Date" && !date_from_text(typed).is_valid())
        refusal = "You will need to fill in the transaction date.";
    else if (e == "Amount" && !bulk_has_digit(typed))
        refusal = "You will need to fill in the transaction amount.";
    else if ((bulk_is_account_entry(e) || bulk_is_budget_entry(e)) && m_ui->toCombo->current_id().m_id < 0)
        refusal = "You will need to select account/budget.";
    if (!refusal)
        return true;
    ZQMessageBoxQt::show_message(BulkTitle, refusal, this);
    return false;
}

// Changes nothing itself; the question's answer arrives in confirm_apply, which does the work.
void ZQDFinBulkEditQt::ok_pressed()
{
    if (m_closing || entry() == BulkPleaseSelect || !value_acceptable())
        return;
    ZQMessageBoxQt::ask_question(this, &ZQDFinBulkEditQt::confirm_apply, BulkTitle, question(), OkAnswer,
                                 CancelAnswer, this);
}

void ZQDFinBulkEditQt::cancel_pressed()
{
    if (!m_closing)
        close_dialog(ZQErrC_okCancel);
}

void ZQDFinBulkEditQt::confirm_apply(const std::string& option, const ZQId&)
{
    // The answer comes through a callback, so the conditions from ok_pressed are tested again on
    // the form as it is now.
    if (option != OkAnswer || m_closing || entry() == BulkPleaseSelect || !value_acceptable())
        return;
    // A result of severity ZQSevSerious or above leaves the dialog open; with anything milder it
    // closes as ok.
    if (zq_show_failure([this] { return apply(); }, ZQ_HERE) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

// Writes the new value into each listed transaction that the entry applies to. The input is read
// once, before the loop, in each form an entry may need: text, id, date and amount. The result is
// ok even if no transaction was changed.
int ZQDFinBulkEditQt::apply()
{
    const std::string e = entry();
    const std::string typed = zq_line_edit_text(m_ui->toField);
    const int newId = m_ui->toCombo->current_id().m_id;
    const int oldId = m_ui->fromCombo->current_id().m_id;
    const ZQDate date = date_from_text(typed);
    const double amount = ZQLocale::instance()->parse_double(typed);
    const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
    for (ZQDTransaction* listed : m_transactions) {
        // Looked up again: the selection may have changed under the dialog.
        ZQDTransaction* t = mgr.find_transaction(listed->id());
        // Here a transaction that is gone or in state 'D' is passed over and the others are still
        // changed, whereas open_dialog refuses the whole list.
        if (!t || t->state() == 'D')
            continue;
        // With "Date" or "Amount" and a locked side, the matching branch fails and no later one
        // fits, so the transaction stays as it is.
        if (e == "Description")
            t->set_summary(typed);
        else if (e == "Organisation")
            t->set_organisation(typed);
        else if (e == "Date" && t->all_sides_open())
            t->set_time_slot(ZQDateSlot(date));
        else if (e == "Amount" && t->all_sides_open())
            t->set_amount(amount);
        // Only a side in use changes: an expense gets no to-account.
        else if (bulk_is_account_entry(e)) {
            // The two sides are tested independently, so both can change. "To Account" replaces
            // whatever account is there, while "Account" replaces only the old id. With old 3 and
            // new 8, a transfer from 3 to 5 becomes one from 8 to 5, provided the from-side is
            // open.
            if (t->to_account() >= 0 && t->to_account_open() &&
                (e == "To Account" || (e == "Account" && t->to_account() == oldId)))
                t->set_to_account(newId);
            if (t->from_account() >= 0 && t->from_account_open() &&
                (e == "From Account" || (e == "Account" && t->from_account() == oldId)))
                t->set_from_account(newId);
        } else if (bulk_is_budget_entry(e)) {
            // Budgets follow the same rules as accounts: the side must be in use and open, and
            // "Budget" also requires the old id to match.
            if (t->to_budget() >= 0 && t->to_budget_open() &&
                (e == "To Budget" || (e == "Budget" && t->to_budget() == oldId)))
                t->set_to_budget(newId);
            if (t->from_budget() >= 0 && t->from_budget_open() &&
                (e == "From Budget" || (e == "Budget" && t->from_budget() == oldId)))
                t->set_from_budget(newId);
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
