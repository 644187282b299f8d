/*
 * Edits one transaction on a form that writes into it as the user types. Field signals lead to
 * save_changes(false), which copies the form into the transaction, and do_update_display copies
 * the transaction back with signals blocked, so the two directions do not set each other off. A
 * table maps each transaction type to its two sides, and the same two combos serve for any mix of
 * accounts and budgets. Most slots do nothing unless editing() holds. OK checks the fields and
 * saves, then leaves it to the host to end the edit, as does Cancel.
 */
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDTransEditQt.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace ZQTarvel {

// The day is always shown: the short form of today is the time alone.
const char* const ZQDTransEditQt::DatePattern = "%D %i";
const char* const ZQDTransEditQt::EditOperation = "Edit Transaction";

namespace {

// One side of a transaction as the form edits it.
struct TransEditSide {
    const char* label;
    // Chooses whether the side's combo is filled with budgets or with accounts.
    bool budget;
    // Member function pointers let the display and save code handle a side without knowing whether
    // it is an account or a budget, a source or a target.
    int (ZQDTransaction::*id)() const;
    int (ZQDTransaction::*state)() const;
    void (ZQDTransaction::*set)(int);
};

// The two sides that each type moves money between; none for another letter.
struct TransEditType {
    int type;
    TransEditSide first;
    TransEditSide second;
};

// Returns null for a type without a row, and callers then leave both combos alone. The table is
// static, so the returned pointer stays valid.
const TransEditType* trans_edit_type(int type)
{
    // The first side goes to the account combo and the second to the budget combo, whatever they
    // hold. An account transfer therefore shows its To Account in budgetCombo, and a budget
    // transfer its From Budget in accountCombo.
    static const TransEditType table[] = {
        {ZQDTransaction::Expense,
         {"From Account", false, &ZQDTransaction::from_account, &ZQDTransaction::from_state,
          &ZQDTransaction::set_from_account},
         {"From Budget", true, &ZQDTransaction::from_budget, &ZQDTransaction::from_budget_state,
          &ZQDTransaction::set_from_budget}},
        {ZQDTransaction::Income,
         {"To Account", false, &ZQDTransaction::to_account, &ZQDTransaction::to_state,
          &ZQDTransaction::set_to_account},
         {"To Budget", true, &ZQDTransaction::to_budget, &ZQDTransaction::to_budget_state,
          &ZQDTransaction::set_to_budget}},
        {ZQDTransaction::AccountTransfer,
         {"From Account", false, &ZQDTransaction::from_account, &ZQDTransaction::from_state,
          &ZQDTransaction::set_from_account},
         {"To Account", false, &ZQDTransaction::to_account, &ZQDTransaction::to_state,
          &ZQDTransaction::set_to_account}},
        {ZQDTransaction::BudgetTransfer,
         {"From Budget", true, &ZQDTransaction::from_budget, &ZQDTransaction::from_budget_state,
          &ZQDTransaction::set_from_budget},
         {"To Budget", true, &ZQDTransaction::to_budget, &ZQDTransaction::to_budget_state,
          &ZQDTransaction::set_to_budget}},
    };
    for (const TransEditType& t : table)
        if (t.type == type)
            return &t;
    return nullptr;
}

// Blanks at both ends go, tabs and line ends inside become blanks.
std::string trans_edit_clean(const QLineEdit* field)
{
    // For example, a tab between two words and a blank at each end, as in " new\ttyres ", comes
    // out as "new tyres".
    return text_clean_whitespace(zq_line_edit_text(field),
                                 ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing);
}

bool trans_edit_has_digit(const std::string& text)
{
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // have for bytes outside ASCII.
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The date a typed text names; unset when it names none.
ZQDate trans_edit_date(const QLineEdit* field, const ZQDTransaction* transaction)
{
    const std::string text = text_clean_whitespace(zq_line_edit_text(field), ZQTrim::Tabs | ZQTrim::LineEnds |
                                                                                 ZQTrim::Leading | ZQTrim::Trailing);
    ZQDate date;
    // Empty and unreadable text give the same unset date, so callers need only test is_valid(). A
    // fresh ZQDate is returned so that nothing left over from a failed parse gets out.
    if (text.empty() || !date.parse(text, transaction))
        return ZQDate();
    return date;
}

struct TransEditEntry {
    std::string name;
    int id;
};

// The entries in byte order of their names, a blank one first for no selection.
[[nodiscard]] int trans_edit_fill(ZQComboBoxQt* combo, std::vector<TransEditEntry>& entries, int selectedId)
{
    if (!combo)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: combo != nullptr");
    // Byte order puts capitals before small letters, so "Zoo" comes before "apple". The stable
    // sort keeps entries of equal name in the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TransEditEntry& a, const TransEditEntry& b) { return a.name < b.name; });
    ZQIdString names;
    // The blank entry exists only while nothing is selected. Once an account or budget has been
    // chosen, the next refill leaves it out and the choice can be changed but not emptied.
    if (selectedId == -1)
        names.add(ZQId(-1, -1, -1), std::string());
    for (const TransEditEntry& e : entries)
        names.add(ZQId(e.id, -1, -1), e.name);
    // Clearing and filling move the current index. Unblocked, that would run formChanged halfway
    // through and save a selection the user did not make.
    const QSignalBlocker blocker(combo);
    combo->clear();
    ZQ_CHECK(combo->fill(names, ZQId(selectedId, -1, -1)));
    return ZQErrC_ok;
}

} // namespace

ZQDTransEditQt::ZQDTransEditQt(ZQZuvor* database, ZQDTransaction* transaction, bool isNew, QWidget* parent)
    : ZQDEntryEditPageQt(database, transaction, isNew, parent), m_zuvor(database), m_transaction(transaction),
      m_ui(new Ui::ZQDTransEditQt)
{
    m_ui->setupUi(this);
    setObjectName("ZQDTransEditQt");
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
    for (ZQLineEditQt* f : {m_ui->detailsField, m_ui->organisationField, m_ui->dateField, m_ui->amountField})
        f->set_select_on_focus(true);
    ZQLineEditQt::add_browse_button(m_ui->dateField, this, &ZQDTransEditQt::date_browse);

    // The suggestions scan every transaction: read when first needed.
    if (m_zuvor) {
        // The two lambdas keep this bare pointer for as long as the fields can ask for choices, so
        // the manager has to outlive the page.
        ZQFinanceMgr* mgr = &m_zuvor->finance_mgr();
        m_ui->detailsField->completer_list().set_choice_source([mgr] {
            std::vector<std::string> list;
            mgr->summary_suggestions(list, std::string());
            return list;
        });
        m_ui->organisationField->completer_list().set_choice_source([mgr] {
            std::vector<std::string> list;
            // The null and the empty text ask for organisations in general: no best match and no
            // details to go by.
            mgr->organisation_suggestions(list, nullptr, std::string());
            return list;
        });
    }

    // The page can be without a button box, in which case OK, Cancel and help are not added.
    if (ZQButtonBoxQt* bar = button_box()) {
        bar->add_ok_cancel(this, &ZQDTransEditQt::ok_pressed, this, &ZQDTransEditQt::cancel_pressed);
        bar->set_help(this, "fin_transactions.html", "Lets you edit the details of a transaction.");
    }

    for (ZQLineEditQt* f : {m_ui->detailsField, m_ui->organisationField, m_ui->dateField, m_ui->amountField})
        connect(f, &QLineEdit::textChanged, this, &ZQDTransEditQt::formChanged);
    // The notes too, so that the transaction always holds what the form shows.
    connect(m_ui->notesField, &QTextEdit::textChanged, this, &ZQDTransEditQt::formChanged);
    for (ZQComboBoxQt* c : {m_ui->accountCombo, m_ui->budgetCombo}) {
        // The order of these two connections matters, since Qt calls slots in the order they were
        // connected. formChanged first stores the new choice in the transaction; update_form then
        // refills the combos from it. The other way round, the refill would put the old choice
        // back.
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZQDTransEditQt::formChanged);
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZQDTransEditQt::update_form);
    }
    connect(m_ui->organisationField, &ZQLineEditQt::completer_was_chosen, this, &ZQDTransEditQt::completer_selected);
    // toggled is also emitted when code calls setChecked, so do_update_display must block these
    // buttons while it sets them. The pay button uses clicked, which setChecked does not emit.
    connect(m_ui->estimateButton, &QPushButton::toggled, this, &ZQDTransEditQt::estimate_pressed);
    connect(m_ui->accountClear, &QPushButton::toggled, this, &ZQDTransEditQt::account_cleared);
    connect(m_ui->budgetClear, &QPushButton::toggled, this, &ZQDTransEditQt::budget_cleared);
    connect(m_ui->todoButton, &QPushButton::clicked, this, &ZQDTransEditQt::paid_pressed);
}

ZQDTransEditQt::~ZQDTransEditQt() {}

std::ostream& ZQDTransEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TransactionQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Whether it is paid counts only for a side that is not planned, cleared or locked; those three
// have a picture of their own either way.
const char* ZQDTransEditQt::state_icon_path(int state, bool paid)
{
    switch (state) {
    case ZQDTransaction::StatePlanned:
        return ":/ZQZuvorImages/finance/Planned.png";
    case ZQDTransaction::StateCleared:
        return ":/ZQZuvorImages/finance/Cleared.png";
    case ZQDTransaction::StateLocked:
        return ":/ZQZuvorImages/finance/Locked.png";
    default:
        return paid ? ":/ZQZuvorImages/finance/Paid.png" : ":/ZQZuvorImages/finance/NotPaid.png";
    }
}

QIcon ZQDTransEditQt::state_icon(int state, bool paid)
{
    // Made once, on the GUI thread, when a screen first needs them.
    static const QIcon planned(state_icon_path(ZQDTransaction::StatePlanned, false));
    // The cases here match those of state_icon_path. A state with its own picture has to be added
    // in both, or this function falls through to the paid pair.
    static const QIcon cleared(state_icon_path(ZQDTransaction::StateCleared, false));
    static const QIcon locked(state_icon_path(ZQDTransaction::StateLocked, false));
    static const QIcon paidIcon(state_icon_path(ZQDTransaction::StateNew, true));
    static const QIcon notPaid(state_icon_path(ZQDTransaction::StateNew, false));
    switch (state) {
    case ZQDTransaction::StatePlanned:
        return planned;
    case ZQDTransaction::StateCleared:
        return cleared;
    case ZQDTransaction::StateLocked:
        return locked;
    default:
        return paid ? paidIcon : notPaid;
    }
}

QIcon ZQDTransEditQt::pay_icon()
{
    static const QIcon pay(":/ZQZuvorImages/finance/Pay.png");
    return pay;
}

// The condition under which slots may touch the transaction. is_locked() has to be true here, so
// it is something other than a side's StateLocked, which closes that side to changes. ok_pressed
// also uses this afterwards to see whether the edit has ended.
bool ZQDTransEditQt::editing() const
{
    return m_transaction && m_transaction->state() != 'D' && m_transaction->is_locked();
}

namespace {

// The accounts or budgets of the manager that the combo lists.
template <class T>
[[nodiscard]] int trans_edit_fill_from(ZQComboBoxQt* combo, int count, const std::function<const T*(int)>& at,
                                       bool openOnly, int selectedId)
{
    // Missing entries and those in state 'D' are left out. With openOnly, closed ones go too,
    // except the selected one: a transaction on closed account 7 still lists 7, which would
    // otherwise have no entry to show.
    std::vector<TransEditEntry> entries;
    for (int i = 0; i < count; ++i)
        if (const T* o = at(i))
            if (o->state() != 'D' && (!openOnly || !o->is_closed() || o->id() == selectedId))
                entries.push_back({o->name(), o->id()});
    ZQ_CHECK(trans_edit_fill(combo, entries, selectedId));
    return ZQErrC_ok;
}

} // namespace

int ZQDTransEditQt::fill_account_combo(ZQZuvor* zuvor, ZQComboBoxQt* combo, bool openOnly, int selectedId)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    const ZQFinanceMgr& mgr = zuvor->finance_mgr();
    // The type is spelled out because the compiler cannot deduce T from a lambda passed as a
    // std::function.
    return trans_edit_fill_from<ZQDAccount>(
        combo, mgr.account_count(), [&mgr](int i) { return mgr.account_at(i); }, openOnly, selectedId);
}

int ZQDTransEditQt::fill_budget_combo(ZQZuvor* zuvor, ZQComboBoxQt* combo, bool openOnly, int selectedId)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    const ZQFinanceMgr& mgr = zuvor->finance_mgr();
    return trans_edit_fill_from<ZQDBudget>(
        combo, mgr.budget_count(), [&mgr](int i) { return mgr.budget_at(i); }, openOnly, selectedId);
}

// Overwrites the form with the transaction, so anything not yet saved from the fields is lost.
// Callers therefore save first, or run after formChanged has done so.
int ZQDTransEditQt::do_update_display()
{
    if (!m_transaction)
        return ZQErrC_ok;
    const ZQDTransaction& t = *m_transaction;
    // Date and amount belong to both sides, so they can be changed only while both are open.
    // save_changes makes the same test before it writes them.
    const bool open = t.all_sides_open();
    zq_line_edit_set_text(m_ui->detailsField, t.summary(), ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->organisationField, t.organisation(), ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->dateField, t.time_slot().is_valid() ? t.time_slot().format(DatePattern) : std::string(),
                          ZQLineSet::BlockSignals);
    m_ui->dateField->setEnabled(open);
    // An amount of zero is shown as an empty field, which ok_pressed then refuses because it
    // contains no digit.
    zq_line_edit_set_text(m_ui->amountField,
                          t.amount() == 0.0
                              ? std::string()
                              : ZQLocale::instance()->format_money(t.amount(), std::string(), std::string()),
                          ZQLineSet::BlockSignals);
    m_ui->amountField->setEnabled(open);
    const QString notes = QString::fromStdString(t.text());
    // setPlainText moves the cursor to the start and drops the undo history, so the notes are
    // replaced only when they really differ.
    if (m_ui->notesField->toPlainText() != notes) {
        const QSignalBlocker blocker(m_ui->notesField);
        m_ui->notesField->setPlainText(notes);
    }

    // Both stay 0 when the type has no row in the table, and the icon steps below pass over a
    // state of 0.
    int s1 = 0, s2 = 0;
    if (const TransEditType* type = trans_edit_type(t.trans_type())) {
        m_ui->accountLabel->setText(type->first.label);
        m_ui->budgetLabel->setText(type->second.label);
        const auto fill = [this](const TransEditSide& side, ZQComboBoxQt* combo, int id) {
            return side.budget ? fill_budget_combo(m_zuvor, combo, true, id)
                               : fill_account_combo(m_zuvor, combo, true, id);
        };
        ZQ_CHECK(fill(type->first, m_ui->accountCombo, (t.*type->first.id)()));
        ZQ_CHECK(fill(type->second, m_ui->budgetCombo, (t.*type->second.id)()));
        s1 = (t.*type->first.state)();
        s2 = (t.*type->second.state)();
        // Relies on the numeric order of the states: cleared and locked are not below
        // StateCleared, so such a side can no longer be moved to another account or budget.
        // save_changes uses the same comparison and must stay in step.
        m_ui->accountCombo->setEnabled(s1 < ZQDTransaction::StateCleared);
        m_ui->budgetCombo->setEnabled(s2 < ZQDTransaction::StateCleared);
    }
    // The icon goes on the selected entry only, and an index of -1 means that there is none.
    if (s1 != 0 && m_ui->accountCombo->currentIndex() >= 0)
        m_ui->accountCombo->setItemIcon(m_ui->accountCombo->currentIndex(), state_icon(s1, t.is_paid()));
    if (s2 != 0 && m_ui->budgetCombo->currentIndex() >= 0)
        m_ui->budgetCombo->setItemIcon(m_ui->budgetCombo->currentIndex(), state_icon(s2, t.is_paid()));

    const auto mark = [](QPushButton* button, int state) {
        // Without the blocker, setChecked would emit toggled, which runs change_and_refill and
        // ends up here again.
        const QSignalBlocker blocker(button);
        button->setVisible(state != ZQDTransaction::StateLocked);
        button->setChecked(state == ZQDTransaction::StateCleared);
    };
    mark(m_ui->accountClear, s1);
    mark(m_ui->budgetClear, s2);
    {
        const QSignalBlocker blocker(m_ui->estimateButton);
        // One locked side hides the button, one cleared side disables it, and it is checked only
        // when both sides are planned. With one side planned and the other cleared it is visible,
        // disabled and unchecked.
        m_ui->estimateButton->setVisible(s1 != ZQDTransaction::StateLocked && s2 != ZQDTransaction::StateLocked);
        m_ui->estimateButton->setEnabled(s1 != ZQDTransaction::StateCleared && s2 != ZQDTransaction::StateCleared);
        m_ui->estimateButton->setChecked(s1 == ZQDTransaction::StatePlanned && s2 == ZQDTransaction::StatePlanned);
    }
    m_ui->todoButton->setVisible(open);
    if (open)
        m_ui->todoButton->setIcon(t.is_paid() ? state_icon(ZQDTransaction::StateNew, false) : pay_icon());
    return ZQErrC_ok;
}

// Copies the form into the transaction. The slots in this class pass false, so typing changes only
// the transaction object; with closing set, the edit is also finished under EditOperation and the
// rest refreshed.
int ZQDTransEditQt::save_changes(bool closing)
{
    if (!m_transaction)
        return ZQErrC_ok;
    ZQDTransaction& t = *m_transaction;
    t.set_summary(trans_edit_clean(m_ui->detailsField));
    t.set_organisation(trans_edit_clean(m_ui->organisationField));
    // The counterpart of the disabled fields: once a side is cleared or locked, the date and
    // amount shown are not written back.
    if (t.all_sides_open()) {
        // A text that names no date (one being typed, say) keeps the time.
        const ZQDate when = trans_edit_date(m_ui->dateField, m_transaction);
        if (when.is_valid())
            t.set_time_slot(ZQDateSlot(when));
        t.set_amount_text(zq_line_edit_text(m_ui->amountField));
    }
    t.set_text(m_ui->notesField->toPlainText().toStdString());
    if (const TransEditType* type = trans_edit_type(t.trans_type())) {
        // Each side is judged by its own state, so one cleared side does not stop a change to the
        // other. The blank entry stores -1, meaning no choice.
        if ((t.*type->first.state)() < ZQDTransaction::StateCleared)
            (t.*type->first.set)(m_ui->accountCombo->current_id().m_id);
        if ((t.*type->second.state)() < ZQDTransaction::StateCleared)
            (t.*type->second.set)(m_ui->budgetCombo->current_id().m_id);
    }
    if (!closing)
        return ZQErrC_ok;
    // The edit is finished before the refresh, so that what gets redrawn is the finished
    // transaction.
    ZQ_CHECK(m_zuvor->finish_edit(t.id(), EditOperation));
    ZQ_CHECK(m_zuvor->refresh(2));
    return ZQErrC_ok;
}

int ZQDTransEditQt::focus_first()
{
    m_ui->detailsField->setFocus(Qt::OtherFocusReason);
    return ZQErrC_ok;
}

// Leaving either field runs a handler that saves and refills the form, and for the date also emits
// do_initialise_repeat. Blocking silences textChanged as well, so formChanged does not hear of
// changes in these fields meanwhile.
void ZQDTransEditQt::set_field_signals_blocked(bool blocked)
{
    m_ui->organisationField->blockSignals(blocked);
    m_ui->dateField->blockSignals(blocked);
}

// Saves the form, applies the change to the transaction, then redraws. The save has to come first,
// since the redraw would otherwise wipe out what was typed. A serious failure in one step skips
// the rest, and an empty function means just save and redraw.
void ZQDTransEditQt::change_and_refill(const std::function<int()>& change)
{
    if (!editing())
        return;
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (change && zq_show_failure(change, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Runs on each keystroke and does not redraw, because that would reformat the text under the
// user's cursor.
void ZQDTransEditQt::formChanged()
{
    if (editing())
        zq_show_failure([this] { return save_changes(false); }, ZQ_HERE);
}

// Does not save by itself: it depends on formChanged having run just before for the same signal.
void ZQDTransEditQt::update_form()
{
    if (editing())
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// The name follows Qt's on_object_signal pattern, by which setupUi connects slots. Renaming the
// field or the method would quietly break the link.
void ZQDTransEditQt::on_detailsField_editingFinished()
{
    if (!editing())
        return;
    std::vector<std::string> organisations;
    std::string best;
    m_zuvor->finance_mgr().organisation_suggestions(organisations, &best, trans_edit_clean(m_ui->detailsField));
    // The best match is filled in only when there is no organisation yet, so one the user entered
    // is kept.
    if (m_transaction->organisation().empty() && !best.empty()) {
        m_transaction->set_organisation(best);
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    }
    // Set even when the organisation is already filled in, so the choices offered always fit the
    // details just entered.
    m_ui->organisationField->completer_list().set_choices(organisations);
}

void ZQDTransEditQt::on_organisationField_editingFinished()
{
    // fill_from_similar works on the transaction, not on the form, so the typed values must be
    // saved before it and the result shown after it.
    change_and_refill([this] { return m_zuvor->finance_mgr().fill_from_similar(*m_transaction); });
}

void ZQDTransEditQt::on_dateField_editingFinished()
{
    // Written out instead of using change_and_refill, because the signal has to go out between the
    // two steps: listeners then find the new date already in the transaction.
    if (!editing() || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    emit do_initialise_repeat();
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDTransEditQt::completer_selected()
{
    // Picking a suggestion counts as finishing the field, so the similar values are filled in at
    // once, before the focus moves on to the date.
    on_organisationField_editingFinished();
    m_ui->dateField->setFocus(Qt::OtherFocusReason);
}

// The checks run from top to bottom and stop at the first that fails, so the user sees one message
// at a time and nothing is saved by this call until all have passed.
void ZQDTransEditQt::ok_pressed()
{
    if (!editing())
        return;
    const auto refuse = [this](const char* text) {
        ZQMessageBoxQt::show_message("Transaction Details", text, this);
    };
    if (trans_edit_clean(m_ui->detailsField).empty())
        return refuse("You will need to fill in the transaction details.");
    // A text that names no date would leave the transaction without its time.
    if (!trans_edit_date(m_ui->dateField, m_transaction).is_valid())
        return refuse("You will need to fill in the transaction date.");
    // Asks only for a digit somewhere in the text: "0" and "12.50" pass, while an empty field or
    // "abc" is refused.
    if (!trans_edit_has_digit(zq_line_edit_text(m_ui->amountField)))
        return refuse("You will need to fill in the transaction amount.");
    // The blank entry has the id -1. Both combos are tested for each type, so a transfer also
    // needs its two sides.
    if (m_ui->accountCombo->current_id().m_id < 0 || m_ui->budgetCombo->current_id().m_id < 0)
        return refuse("You will need to select account/budget.");
    // Leaving these fields while the editor closes must not fill or reload anything.
    set_field_signals_blocked(true);
    // Saved without closing, since ending the edit is the host's part. Without a host, or after a
    // serious failure, the edit goes on and the signals are released below.
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) < ZQSevSerious && m_host)
        m_host->ok_pressed();
    // An OK that did not end the edit leaves the page working as before.
    if (editing())
        set_field_signals_blocked(false);
}

void ZQDTransEditQt::cancel_pressed()
{
    // By this time formChanged has already put the user's input into the transaction, so taking it
    // back is left to the host.
    if (m_host)
        m_host->cancel_pressed();
}

void ZQDTransEditQt::paid_pressed()
{
    change_and_refill([this] { return m_zuvor->finance_mgr().mark_paid(*m_transaction); });
}

void ZQDTransEditQt::date_browse()
{
    if (!editing())
        return;
    // The selector opens on the date now in the field, or on an unset one if the text names none.
    // The choice comes back later through date_set.
    const ZQDate date = trans_edit_date(m_ui->dateField, m_transaction);
    zq_show_failure([this, &date] { return ZQDateTimeSelectQt::select_date(this, &ZQDTransEditQt::date_set, true, date, window()); },
                    ZQ_HERE);
}

void ZQDTransEditQt::date_set(ZQDate date)
{
    // Signals are left on here, unlike in do_update_display, so that formChanged stores the chosen
    // date. An invalid date empties the field, and save_changes then keeps the old time.
    zq_line_edit_set_text(m_ui->dateField, date.is_valid() ? date.format(DatePattern) : std::string());
}

void ZQDTransEditQt::estimate_pressed(bool estimated)
{
    // The redraw that follows sets the button again from the two states, so it shows what the
    // transaction took on rather than merely what was pressed.
    change_and_refill([this, estimated] {
        m_transaction->set_planned(estimated);
        return ZQErrC_ok;
    });
}

void ZQDTransEditQt::account_cleared(bool cleared)
{
    // If the side becomes cleared, the redraw disables its combo along with the date, the amount
    // and the estimate button; undoing it opens them again as far as the other side allows.
    change_and_refill([this, cleared] {
        m_transaction->set_account_cleared(cleared);
        return ZQErrC_ok;
    });
}

void ZQDTransEditQt::budget_cleared(bool cleared)
{
    change_and_refill([this, cleared] {
        m_transaction->set_budget_cleared(cleared);
        return ZQErrC_ok;
    });
}

} // namespace ZQTarvel
