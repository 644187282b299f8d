/*
 * Holds one movement of money between up to four sides, a from and a to account and a from and a
 * to budget, each with its own state and the time that state was set. The type decides which two
 * sides matter: primary_side and secondary_side pick them, and the clearing and planning methods
 * pass the picked ids to set_side_state. copy_for_occurrence and advance serve repeating
 * transactions, one filling in an occurrence and the other moving the date past those already gone
 * by. Sorting by side time takes its id from a per-thread variable, which must be set before the
 * sort starts.
 */
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include "LibDatabase/db/ZQDBSetField.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/finance/ZQFinanceSrl.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
struct RegisterTransaction {
    RegisterTransaction()
    {
        zq_register_class("Transaction", &ZQDTransaction::create);
        zq_register_class("ZQDTransaction", &ZQDTransaction::create);
    }
} g_registerTransaction;

// The comparators receive only two transactions, so the id for sorting by side time is passed
// through this variable. Each thread has its own, so sorts on different threads do not disturb one
// another.
thread_local int t_sortId = -1;

// The time of a side's state for the sort's id, unset when no side names it.
ZQDate side_time(const ZQDTransaction& t, int id)
{
    // The first side that names the id wins: from account, from budget, to account, to budget.
    if (t.from_account() == id)
        return t.from_time();
    if (t.from_budget() == id)
        return t.from_budget_time();
    if (t.to_account() == id)
        return t.to_time();
    if (t.to_budget() == id)
        return t.to_budget_time();
    return ZQDate();
}
} // namespace

ZQDTransaction::ZQDTransaction(int type)
{
    // The base part has just been constructed, so only this class's members are reset. This must
    // come before set_trans_type, as reset puts the type back to Income.
    reset(false);
    set_trans_type(type);
}

ZQDTransaction::ZQDTransaction(const ZQDTransaction& other) : ZQDEntry(other)
{
    // Registers the class and gives the members defined values before they are overwritten from
    // the other transaction.
    reset(false);
    copy_members(other);
}

ZQDTransaction& ZQDTransaction::operator=(const ZQDTransaction& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDTransaction::~ZQDTransaction() {}

// Assigns the fields directly, without the setters, so copying does not stamp a modification here.
// A new member needs a line here, in reset, in dump and, if stored, in serialise.
void ZQDTransaction::copy_members(const ZQDTransaction& other)
{
    m_organisation = other.m_organisation;
    m_amount = other.m_amount;
    m_fromAccount = other.m_fromAccount;
    m_toAccount = other.m_toAccount;
    m_fromState = other.m_fromState;
    m_toState = other.m_toState;
    m_fromTime = other.m_fromTime;
    m_toTime = other.m_toTime;
    m_fromBudget = other.m_fromBudget;
    m_toBudget = other.m_toBudget;
    m_fromBState = other.m_fromBState;
    m_toBState = other.m_toBState;
    m_fromBTime = other.m_fromBTime;
    m_toBTime = other.m_toBTime;
    m_paid = other.m_paid;
    m_transType = other.m_transType;
    m_repeat = other.m_repeat;
    // The copy was prepared for an owner of this same kind.
    (void)m_repeat.set_config(this);
    m_linkedRepeat = other.m_linkedRepeat;
}

// With base false the ZQDEntry part is left alone, which is what the constructors want. An id of
// -1 means that the side is not set, and END_OF_TIME that its state has no time yet.
void ZQDTransaction::reset(bool base)
{
    if (base)
        ZQDEntry::reset(true);
    m_organisation.clear();
    m_amount = 0.0;
    m_fromAccount = -1;
    m_toAccount = -1;
    m_fromState = StateNew;
    m_toState = StateNew;
    m_fromTime = ZQDate::END_OF_TIME;
    m_toTime = ZQDate::END_OF_TIME;
    m_fromBudget = -1;
    m_toBudget = -1;
    m_fromBState = StateNew;
    m_toBState = StateNew;
    m_fromBTime = ZQDate::END_OF_TIME;
    m_toBTime = ZQDate::END_OF_TIME;
    m_paid = true;
    m_transType = Income;
    m_repeat.clear();
    m_linkedRepeat = -1;
    register_class();
    // A cleared rule always prepares.
    (void)m_repeat.set_config(this);
}

void ZQDTransaction::register_class()
{
    ZQObject::register_class("Transaction", &ZQDTransaction::create);
    ZQObject::register_class("ZQDTransaction", &ZQDTransaction::create);
}

int ZQDTransaction::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDTransaction>(out, source, "ZQDTransaction");
}

// Follows a renumbered record through the four sides and the linked rule, so references to it stay
// intact. Several fields may hold the old id, for instance a transfer within one account; all are
// changed, but the transaction is stamped once.
int ZQDTransaction::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    bool changed = false;
    for (int* side : {&m_fromAccount, &m_toAccount, &m_fromBudget, &m_toBudget, &m_linkedRepeat})
        if (*side == oldId) {
            *side = newId;
            changed = true;
        }
    if (changed)
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Stored form.

int ZQDTransaction::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    // The three helpers return true on failure, so calls can be joined with || and stop at the
    // first member that fails.
    const auto text = [&](const char* key, std::string& member, bool skipEmpty) {
        return zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, key, member, skipEmpty));
    };
    const auto whole = [&](const char* key, int& member, int def) {
        return zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, key, ZQSrlValue<int>(member, def)));
    };
    // END_OF_TIME is the default for a side's time, so a side whose state was never set reads back
    // as unset.
    const auto when = [&](const char* key, ZQDate& member) {
        return zq_finance_member_failed(
            zq_srl_value(*this, in, out, prefix, key, ZQSrlValue<ZQDate>(member, ZQDate::END_OF_TIME)));
    };
    // Files before version 10 kept the date, the description and the note
    // under keys of the transaction's own.
    if (in && version < 10) {
        ZQDate date;
        const int status = zq_srl_value(*this, in, out, prefix, "tm", ZQSrlValue<ZQDate>(date));
        if (zq_finance_member_failed(status))
            return error_add_context(ZQ_HERE);
        // A status can be neither a failure nor ok. The date is taken over only on ok, so
        // otherwise the transaction keeps the one it had.
        if (status == ZQErrC_ok)
            m_time.set_both(ZQDateSlot(date));
        if (text("de", m_summary, false) || text("note", m_text, false))
            return error_add_context(ZQ_HERE);
    }
    // The amount goes as text with two decimals; a record without one keeps
    // the amount it had, rounded alike.
    std::string amountText = text_format("%.2f", m_amount);
    // amountText already holds the present amount, so if reading leaves it untouched the old value
    // comes back, with 12.346 turned into 12.35.
    if (text("or", m_organisation, true) || text("am", amountText, false))
        return error_add_context(ZQ_HERE);
    if (in)
        m_amount = text_to_double(amountText, m_amount);
    // Each side is stored as an id, a state and a time under separate keys. Unset ids default to
    // -1, the same value reset gives them.
    if (whole("fa", m_fromAccount, -1) || whole("ta", m_toAccount, -1) || whole("fs", m_fromState, 0) ||
        whole("ts", m_toState, 0) || when("fromTime", m_fromTime) || when("toTime", m_toTime) ||
        whole("fb", m_fromBudget, -1) || whole("tb", m_toBudget, -1) || whole("fc", m_fromBState, 0) ||
        whole("tc", m_toBState, 0) || when("fromBTime", m_fromBTime) || when("toBTime", m_toBTime))
        return error_add_context(ZQ_HERE);
    // The type is always written; the paid flag only for a bill still to pay.
    if (zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "ty", ZQSrlValue<int>(m_transType))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "pd", ZQSrlValue<bool>(m_paid, true))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "rp",
                                              ZQSrlValue<ZQDateRepeat>(m_repeat, ZQDateRepeat::default_rule()))) ||
        whole("lr", m_linkedRepeat, -1))
        return error_add_context(ZQ_HERE);
    // The base part goes last, under its own prefix "D", which keeps its keys apart from the ones
    // above.
    if (zq_finance_member_failed(ZQDEntry::serialise(in, out, "D", flags)))
        return error_add_context(ZQ_HERE);
    if (in) {
        // A stored expression that does not compile is reported and kept as stored; the rest loads.
        (void)m_repeat.set_config(this);
        if (version < 10)
            rename_container_tag("T", "n");
    }
    return ZQErrC_ok;
}

// Reading.

int ZQDTransaction::side_type() const
{
    // A type other than these three counts as Income, so the callers need to handle four cases
    // only. The stored type itself is not changed.
    switch (m_transType) {
    case Expense:
    case AccountTransfer:
    case BudgetTransfer:
        return m_transType;
    default:
        return Income;
    }
}

// The account for an income or an expense, and the giving side for a transfer. An expense from
// account 4 charged to budget 9 gives 4 here and 9 from secondary_side. The result is -1 when that
// side is not set.
int ZQDTransaction::primary_side() const
{
    switch (side_type()) {
    case Expense:
    case AccountTransfer:
        return m_fromAccount;
    case BudgetTransfer:
        return m_fromBudget;
    default:
        return m_toAccount;
    }
}

// The budget for an income or an expense, and the receiving side for a transfer.
int ZQDTransaction::secondary_side() const
{
    switch (side_type()) {
    case Expense:
        return m_fromBudget;
    case AccountTransfer:
        return m_toAccount;
    default:
        return m_toBudget;
    }
}

int ZQDTransaction::side_state(int id) const
{
    // A negative id asks for the highest state of the whole transaction. The to account and both
    // budgets count only when set, while the from account's state is the starting value in any
    // case.
    if (id < 0) {
        int highest = m_fromState;
        if (m_toAccount >= 0)
            highest = std::max(highest, m_toState);
        if (m_fromBudget >= 0)
            highest = std::max(highest, m_fromBState);
        if (m_toBudget >= 0)
            highest = std::max(highest, m_toBState);
        return highest;
    }
    if (m_fromAccount == id)
        return m_fromState;
    if (m_toAccount == id)
        return m_toState;
    if (m_fromBudget == id)
        return m_fromBState;
    if (m_toBudget == id)
        return m_toBState;
    // No side names the id, so the answer is the same as for an untouched side.
    return StateNew;
}

namespace {
// Whether one of two sides names the id and is open (clearing) or cleared.
bool side_can_change(int id, int firstId, int firstState, int secondId, int secondState, bool clearing)
{
    // Clearing accepts every state below cleared. Unclearing accepts exactly cleared, so a locked
    // side cannot be uncleared this way.
    const auto fits = [clearing](int state) {
        return clearing ? state < ZQDTransaction::StateCleared : state == ZQDTransaction::StateCleared;
    };
    // Unset sides hold -1, so without the test for a negative id, an id of -1 would match them.
    return id >= 0 && ((id == firstId && fits(firstState)) || (id == secondId && fits(secondState)));
}
} // namespace

// Compares the id with the two accounts only, so a budget's id gives false. set_side_state does
// not make this check itself; it skips just the locked sides.
bool ZQDTransaction::can_clear_account_side(int id) const
{
    return side_can_change(id, m_fromAccount, m_fromState, m_toAccount, m_toState, true);
}

bool ZQDTransaction::can_clear_budget_side(int id) const
{
    return side_can_change(id, m_fromBudget, m_fromBState, m_toBudget, m_toBState, true);
}

bool ZQDTransaction::can_unclear_account_side(int id) const
{
    return side_can_change(id, m_fromAccount, m_fromState, m_toAccount, m_toState, false);
}

bool ZQDTransaction::can_unclear_budget_side(int id) const
{
    return side_can_change(id, m_fromBudget, m_fromBState, m_toBudget, m_toBState, false);
}

bool ZQDTransaction::all_sides_open() const
{
    return from_account_open() && to_account_open() && from_budget_open() && to_budget_open();
}

// Only the two account states decide; a cleared budget side does not block deletion. The message
// is emptied first, so after a true result it holds no text from an earlier call.
bool ZQDTransaction::can_delete(std::string& message) const
{
    message.clear();
    if (m_fromState < StateCleared && m_toState < StateCleared)
        return true;
    message = "You cannot delete a transaction that is cleared.";
    return false;
}

std::string ZQDTransaction::description() const
{
    if (m_organisation.empty())
        return summary();
    return summary() + " - " + m_organisation;
}

// Only planned or unpaid transactions can be due. The comparison is with the end of today, so an
// unpaid bill dated this evening is due already this morning, while one dated tomorrow is not.
bool ZQDTransaction::is_due() const
{
    if (side_state(-1) != StatePlanned && m_paid)
        return false;
    return time_slot().start() < date_end_of_day(date_now());
}

// Besides a summary, a valid date and an amount other than zero, the type must have both of its
// sides set. These are the same two that primary_side and secondary_side return.
bool ZQDTransaction::is_incomplete() const
{
    if (summary().empty() || !time_slot().is_valid() || m_amount == 0.0)
        return true;
    // Unknown types have become Income here, so they are checked for a to account and a to budget.
    const int type = side_type();
    if ((type == AccountTransfer || type == Income) && m_toAccount < 0)
        return true;
    if ((type == AccountTransfer || type == Expense) && m_fromAccount < 0)
        return true;
    if ((type == Income || type == BudgetTransfer) && m_toBudget < 0)
        return true;
    if ((type == Expense || type == BudgetTransfer) && m_fromBudget < 0)
        return true;
    return false;
}

// Two ranges of states are tested. The first matches however old the transaction is; the second
// also needs the start inside the window. With open states as the first range and cleared ones as
// the second, an old open transaction passes while an equally old cleared one does not.
bool ZQDTransaction::matches_window(int id, int low1, int high1, int low2, int high2,
                                    const ZQDateSlot& window) const
{
    const ZQDate& start = time_slot().start();
    // Applies to both ranges: nothing that starts after a valid window end gets through.
    if (window.end().is_valid() && start > window.end())
        return false;
    // An id that none of the four sides names passes without a state test.
    if (id >= 0 && m_fromAccount != id && m_toAccount != id && m_fromBudget != id && m_toBudget != id)
        return true;
    const int s = side_state(id);
    if (low1 <= s && s <= high1)
        return true;
    // Without a valid window the second range cannot match.
    if (!window.is_valid())
        return false;
    return low2 <= s && s <= high2 && window.contains(start);
}

std::string ZQDTransaction::state_word(int code)
{
    switch (code) {
    case StateNew:
        return "New";
    case StatePlanned:
        return "Planned";
    case StateCleared:
        return "Cleared";
    case StateLocked:
        return "Locked";
    default:
        return std::string();
    }
}

// Changing.

// The plain setters: a change is stamped (a NaN amount always differs), and
// a pending stamp suppression ends either way.

void ZQDTransaction::set_amount(double amount)
{
    zq_set_field_unsuppressed(*this, m_amount, amount, ZQ_HERE);
}

void ZQDTransaction::set_amount_text(const std::string& text)
{
    set_amount(ZQLocale::instance()->parse_double(text));
}

void ZQDTransaction::set_organisation(const std::string& organisation)
{
    zq_set_field_unsuppressed(*this, m_organisation, organisation, ZQ_HERE);
}

void ZQDTransaction::set_from_account(int id)
{
    zq_set_field_unsuppressed(*this, m_fromAccount, id, ZQ_HERE);
}

void ZQDTransaction::set_to_account(int id)
{
    zq_set_field_unsuppressed(*this, m_toAccount, id, ZQ_HERE);
}

void ZQDTransaction::set_from_budget(int id)
{
    zq_set_field_unsuppressed(*this, m_fromBudget, id, ZQ_HERE);
}

void ZQDTransaction::set_to_budget(int id)
{
    zq_set_field_unsuppressed(*this, m_toBudget, id, ZQ_HERE);
}

// Changes the type alone. The sides and their states stay as they are, though primary_side and
// secondary_side may now pick different ones.
void ZQDTransaction::set_trans_type(int letter)
{
    zq_set_field_unsuppressed(*this, m_transType, letter, ZQ_HERE);
}

void ZQDTransaction::set_paid(bool paid)
{
    // Paying dates the bill now; the suppression ends last, as in the other setters.
    if (paid != m_paid) {
        m_paid = paid;
        mark_modified(ZQ_HERE, true);
    }
    // Stands outside the change test, so calling this with true on a paid bill dates it to now
    // again. Marking a bill unpaid leaves its date alone.
    if (paid)
        set_time_slot(ZQDateSlot(date_now()));
    set_suppress_mark(false);
}

void ZQDTransaction::set_side_state(int id, int state, bool force)
{
    int* states[] = {&m_fromState, &m_toState, &m_fromBState, &m_toBState};
    // A negative id addresses the whole transaction and is accepted for planning only. Sides still
    // new become planned, while cleared and locked ones keep their state, and no side times are
    // set.
    if (id < 0) {
        if (state != StatePlanned)
            return;
        for (int* s : states)
            if (*s == StateNew)
                *s = StatePlanned;
        mark_modified(ZQ_HERE, true);
        return;
    }
    // The ids, states and times are parallel arrays in the order from account, to account, from
    // budget, to budget, which has to stay the same in all three.
    const int ids[] = {m_fromAccount, m_toAccount, m_fromBudget, m_toBudget};
    ZQDate* times[] = {&m_fromTime, &m_toTime, &m_fromBTime, &m_toBTime};
    // Every side that names the id is changed, so a transfer within one account changes both ends.
    // Locked sides are passed over unless force is set. The time becomes now for any new state,
    // including a return to new.
    for (int i = 0; i < 4; ++i) {
        if (ids[i] != id || (*states[i] == StateLocked && !force))
            continue;
        *times[i] = date_now();
        *states[i] = state;
    }
    // Clearing or locking any side ends every estimate.
    if (state >= StateCleared)
        for (int* s : states)
            if (*s == StatePlanned)
                *s = StateNew;
    // An expense planned on account 4 and budget 9 and then cleared for 4 arrives here with the
    // account cleared and the budget back to new.
    mark_modified(ZQ_HERE, true);
}

// Acts on the primary side, which for a budget transfer is a budget. If that side is unset its id
// is -1, and set_side_state then returns without a change.
void ZQDTransaction::set_account_cleared(bool cleared)
{
    set_side_state(primary_side(), cleared ? StateCleared : StateNew, false);
}

void ZQDTransaction::set_budget_cleared(bool cleared)
{
    set_side_state(secondary_side(), cleared ? StateCleared : StateNew, false);
}

void ZQDTransaction::set_planned(bool planned)
{
    // One cleared or locked side is enough to leave the whole transaction as it is, since
    // estimates end once a side is cleared.
    for (int s : {m_fromState, m_toState, m_fromBState, m_toBState})
        if (s >= StateCleared)
            return;
    const int state = planned ? StatePlanned : StateNew;
    // An unset side passes -1 on: when planning, that marks every side still new as planned, and
    // when ending a plan it does nothing.
    set_side_state(primary_side(), state, false);
    set_side_state(secondary_side(), state, false);
}

// Planned sides stay planned, but all four times are cleared. Unlike set_side_state it does not
// stamp the change, so that is left to the caller.
int ZQDTransaction::reopen()
{
    for (int* s : {&m_fromState, &m_toState, &m_fromBState, &m_toBState})
        if (*s >= StateCleared)
            *s = StateNew;
    for (ZQDate* t : {&m_fromTime, &m_toTime, &m_fromBTime, &m_toBTime})
        *t = ZQDate::END_OF_TIME;
    return ZQErrC_ok;
}

// Fills this transaction from the source and gives it the occurrence's slot. The type, the repeat
// rule and the side times are not assigned here.
int ZQDTransaction::copy_for_occurrence(const ZQDTransaction& source, const ZQDateSlot& slot,
                                        ZQFlags<ZQOccurrence> copy)
{
    const bool keepCleared = copy.has(ZQOccurrence::KeepCleared);
    const bool link = copy.has(ZQOccurrence::Link);
    ZQ_CHECK(copy_fields(source));
    m_organisation = source.m_organisation;
    m_amount = source.m_amount;
    m_fromAccount = source.m_fromAccount;
    m_toAccount = source.m_toAccount;
    m_fromBudget = source.m_fromBudget;
    m_toBudget = source.m_toBudget;
    const int* from[] = {&source.m_fromState, &source.m_toState, &source.m_fromBState, &source.m_toBState};
    int* to[] = {&m_fromState, &m_toState, &m_fromBState, &m_toBState};
    // With KeepCleared set, a cleared or locked state of the source is not copied and this
    // transaction keeps its own for that side. If the source's account is cleared and its budget
    // planned, only the planned state comes across. Without the flag all four are copied.
    for (int i = 0; i < 4; ++i)
        if (!keepCleared || *from[i] < StateCleared)
            *to[i] = *from[i];
    m_time.set_both(slot);
    m_paid = source.m_paid;
    // Records which transaction the occurrence came from; replace_id keeps this reference up to
    // date.
    if (link)
        m_linkedRepeat = source.id();
    return ZQErrC_ok;
}

// Moves a repeating transaction to its first occurrence after now and appends the ones gone by to
// passed, which is not emptied first. A transaction without a repeating rule is left alone.
int ZQDTransaction::advance(std::vector<ZQDateSlot>& passed)
{
    if (!m_repeat.is_repeating())
        return ZQErrC_ok;
    const ZQDate now = date_now();
    const ZQDate start = time_slot().start();
    std::vector<ZQDateSlot> found;
    // The search reaches well beyond now so that it can also find the next occurrence, not just
    // the missed ones. If nothing is found, the date stays as it is.
    ZQ_CHECK(m_repeat.occurrences(ZQDateSlot(start), ZQDateSlot(start, now + ZQDuration(3650, 0, 0), false),
                                  10000, this, found));
    // If found holds 1 January, 1 February, 1 March and 1 April and now is 10 March, the first
    // three go into passed and the date ends on 1 April. The last one found is never added to
    // passed, so the transaction rests on it even when it is over.
    for (const ZQDateSlot& o : found) {
        set_time_slot(o);
        if (!(o.start() <= now) || o == found.back())
            break;
        passed.push_back(o);
    }
    return ZQErrC_ok;
}

// Comparators.

int zq_transaction_by_amount(ZQDTransaction* a, ZQDTransaction* b)
{
    // Like the other two comparators, this is a less-than test that returns 1 or 0, not a
    // three-way result. Equal amounts give 0 both ways. The pointers must not be null.
    return b->amount() > a->amount();
}

int zq_transaction_by_time(ZQDTransaction* a, ZQDTransaction* b)
{
    return a->time_slot().start() < b->time_slot().start();
}

// Needs zq_transaction_set_sort_id to be called first on the same thread, and the id must not
// change while the sort runs.
int zq_transaction_by_side_time(ZQDTransaction* a, ZQDTransaction* b)
{
    return side_time(*a, t_sortId) < side_time(*b, t_sortId);
}

void zq_transaction_set_sort_id(int id)
{
    t_sortId = id;
}

int zq_transaction_sort_id()
{
    return t_sortId;
}

// Dump.

std::ostream& ZQDTransaction::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Transaction", stream, indent);
    d.add("m_organisation", m_organisation);
    d.add("m_time", zq_dump_object(m_time));
    d.add_value("m_amount", m_amount);
    d.add_value("m_fromAccount", m_fromAccount);
    d.add_value("m_toAccount", m_toAccount);
    d.add_value("m_fromState", m_fromState);
    d.add_value("m_toState", m_toState);
    // The side times are written in UTC, so a dump does not depend on the local time zone.
    d.add("m_fromTime", m_fromTime.utc_text());
    d.add("m_toTime", m_toTime.utc_text());
    d.add_value("m_fromBudget", m_fromBudget);
    d.add_value("m_toBudget", m_toBudget);
    d.add_value("m_fromBState", m_fromBState);
    d.add_value("m_toBState", m_toBState);
    d.add("m_fromBTime", m_fromBTime.utc_text());
    d.add("m_toBTime", m_toBTime.utc_text());
    d.add_value("m_paid", m_paid);
    d.add_value("m_transType", m_transType);
    d.add("m_repeat", zq_dump_object(m_repeat));
    d.add_value("m_linkedRepeat", m_linkedRepeat);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
