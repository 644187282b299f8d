// The finance manager's refresh: rolling repeats forward, removing duplicated
// copies, the balances over the breakdown period, expansion, paying bills and
// the reminders.
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"

#include <cmath>
#include <map>
#include <unordered_map>

namespace ZQTarvel {

namespace {

// How far ahead repeats are worked out, and how many occurrences at most.
const int RepeatDays = 3650;
const int MaxOccurrences = 10000;
// Each pass moves every due repeat by up to MaxOccurrences; a rule that keeps
// coming due after this many passes is left for the next refresh.
const int MaxRolloverPasses = 1000;
// How long cloud copies that are not in step hold back the rollover.
const int CloudSettleSeconds = 60;

// Reminder schemes.
const int PlannedScheme = 700;
const int PayScheme = 701;
const int AccountLimitScheme = 710;
const int AccountWarningScheme = 720;
const int BudgetAboveScheme = 730;
const int BudgetMayGoAboveScheme = 740;

ZQDateSlot ordered(const ZQDate& a, const ZQDate& b)
{
    return ZQDateSlot(a, b, true);
}

// A linked copy that may go; two of them with one link and one slot are the same.
bool duplicate_candidate(const ZQDTransaction& t)
{
    // can_delete() needs a string to write to; nothing here reads it, as the yes or no alone
    // decides.
    std::string message;
    return t.repeat_of() >= 0 && t.can_delete(message);
}

// Key for grouping linked copies in remove_duplicates(). Copies of one transaction at different
// times, or of different transactions at one time, get different keys and so never count as
// duplicates of each other.
struct DuplicateKey {
    int link;
    ZQDateSlot slot;
    bool operator<(const DuplicateKey& other) const
    {
        if (link != other.link)
            return link < other.link;
        // Equality is settled before the ordering. Two keys with the same link and equal slots
        // must both answer false here, or std::map would not put their copies into one group.
        if (slot == other.slot)
            return false;
        return slot < other.slot;
    }
};

} // namespace

// Level 2 asks for the rollover each time; at other levels it runs only until m_firstRollover is
// set. In both cases unsettled linked databases put it off, and since the flag then stays as it
// was, a later refresh tries again. The balances are brought up to date whether or not the
// rollover ran.
int ZQFinanceMgr::refresh(int level)
{
    ZQZuvor& db = zuvor();
    if ((level == 2 || !m_firstRollover) && db.linked_databases_settled(CloudSettleSeconds)) {
        // Set before the work starts, so ordinary refreshes go through this block once, whatever
        // the outcome.
        m_firstRollover = true;
        // The order matters: rollover() can create linked copies that match ones already present,
        // and remove_duplicates() then has both to compare.
        ZQ_CHECK(rollover());
        ZQ_CHECK(remove_duplicates());
    }
    ZQ_CHECK(update_balances());
    return ZQErrC_ok;
}

// The cheap entry point for callers that need current balances: it recomputes only when the
// database reports changes since the stamp that compute_balances() left, or when the manager's own
// set is empty. ZQFinanceQuery calls it before taking its list.
int ZQFinanceMgr::update_balances()
{
    // The empty test covers sets that were emptied without being filled again, as happens after a
    // deletion in remove_duplicates(). With no transactions at all, it means a recomputation on
    // each call.
    if (zuvor().report_changes(m_financeData->refresh_stamp()) || m_transaction.empty())
        ZQ_CHECK(compute_balances());
    return ZQErrC_ok;
}

// Turns the breakdown name into the span the totals are computed over. The "by" names take the
// calendar period that now falls in, while the "to today" names reach back from the end of today,
// so their start moves along each day.
ZQDateSlot ZQFinanceMgr::breakdown_span(const ZQDate& now, const ZQDate& endOfToday) const
{
    const std::string& name = m_financeData->budget_breakdown();
    if (name == "Yearly by year")
        return ZQDateSlot::for_year(now);
    if (name == "Yearly to today")
        return ordered(date_from_text("12:00AM +-1 Year"), endOfToday);
    if (name == "Monthly by month")
        return ZQDateSlot::for_month(now);
    if (name == "Monthly to today")
        return ordered(date_from_text("12:00AM +-1 Month"), endOfToday);
    if (name == "Weekly")
        return ZQDateSlot::for_week(now);
    if (name == "Daily")
        return ZQDateSlot::for_day(now);
    // "All time" ends up here, and so does a name that matches none of the above: the span then
    // covers the transactions themselves.
    return transaction_span();
}

// Rebuilds all sets from nothing in three steps: empty the accounts, the budgets and the manager's
// own set, hand every transaction to the sets it touches, then compute the totals. Totals come
// last because they are worked out from the filled sets.
int ZQFinanceMgr::compute_balances()
{
    const ZQDate now = date_now();
    const ZQDate endOfToday = date_end_of_day(now);
    const ZQDateSlot span = breakdown_span(now, endOfToday);
    // Accounts and budgets share one map from id to set, so a transaction's four sides can be
    // looked up in the same way. This relies on an account and a budget never having the same id.
    std::unordered_map<int, ZQDTransactionSet*> sets;
    for (int i = 0; i < account_count(); ++i)
        if (ZQDAccount* a = account_at(i)) {
            a->clear(false);
            sets[a->id()] = a;
        }
    for (int i = 0; i < budget_count(); ++i)
        if (ZQDBudget* b = budget_at(i)) {
            b->clear(false);
            sets[b->id()] = b;
        }
    clear(false);
    for (ZQDTransaction* t : all_transactions()) {
        // Deleted transactions enter no set, so they count in no balance.
        if (t->state() == 'D')
            continue;
        // A negative id means that side is not used. A plain expense from account 3 under budget 8
        // has sides 3, -1, 8, -1 and goes into two sets, plus the manager's.
        for (int side : {t->from_account(), t->to_account(), t->from_budget(), t->to_budget()}) {
            if (side < 0)
                continue;
            // An id without a set here is passed over without an error; the transaction still
            // reaches the manager's own set below.
            const auto found = sets.find(side);
            if (found != sets.end())
                ZQ_CHECK(found->second->add(t));
        }
        ZQ_CHECK(add(t));
    }
    for (int i = 0; i < account_count(); ++i)
        if (ZQDAccount* a = account_at(i))
            ZQ_CHECK(a->compute_totals(a->id(), endOfToday, span));
    for (int i = 0; i < budget_count(); ++i)
        if (ZQDBudget* b = budget_at(i)) {
            ZQ_CHECK(b->compute_totals(b->id(), endOfToday, span));
            ZQ_CHECK(b->update_interval(zuvor()));
        }
    // The manager is itself a set of transactions; -1 stands where an account or budget passes its
    // own id, giving the totals over everything.
    ZQ_CHECK(compute_totals(-1, endOfToday, span));
    // Taken last, so that changes made while computing, for instance in update_interval(), are
    // already covered by the stamp. An earlier stamp could make update_balances() see its own work
    // as a new change.
    m_financeData->set_refresh_stamp(zuvor().max_change_counter());
    return ZQErrC_ok;
}

// Of every group of linked copies with one link and one slot, the one with
// the smallest id stays. Deleting a copy only ever clears links to it, so a
// second look finds what the first one left. Each deletion relinks the
// database, which empties every transaction set.
int ZQFinanceMgr::remove_duplicates()
{
    for (bool again = true; again;) {
        again = false;
        std::map<DuplicateKey, std::vector<ZQDTransaction*>> groups;
        // Pointers into the map's values remain good while more groups are added, because std::map
        // does not move its elements. The vector keeps the groups in the order they were first
        // met, not in key order.
        std::vector<std::vector<ZQDTransaction*>*> order;
        for (ZQDTransaction* t : all_transactions()) {
            if (!duplicate_candidate(*t))
                continue;
            std::vector<ZQDTransaction*>& group = groups[DuplicateKey{t->repeat_of(), t->time_slot()}];
            if (group.empty())
                order.push_back(&group);
            group.push_back(t);
        }
        // Gathered as ids first: a deletion frees the object.
        std::vector<int> doomed;
        for (std::vector<ZQDTransaction*>* group : order) {
            if (group->size() < 2)
                continue;
            ZQDTransaction* keep = group->front();
            for (ZQDTransaction* t : *group)
                if (t->id() < keep->id())
                    keep = t;
            // With ids 12, 7 and 9 in one group, keep ends at 7, and 12 and 9 are listed for
            // deletion.
            for (ZQDTransaction* t : *group)
                if (t != keep)
                    doomed.push_back(t->id());
        }
        for (int id : doomed) {
            ZQDTransaction* t = find_transaction(id);
            // An earlier deletion may have taken this one along, so each id is looked up afresh.
            if (!t)
                continue;
            // The groups were formed before any deletion, so they may no longer hold. A copy goes
            // only if another one with the same link, an equal slot and a smaller id is there at
            // this moment; the last one of a group can therefore never be removed.
            const ZQDTransaction* survivor = nullptr;
            for (ZQDTransaction* other : all_transactions())
                if (other != t && other->repeat_of() == t->repeat_of() && other->id() < t->id() &&
                    other->time_slot() == t->time_slot() && duplicate_candidate(*other)) {
                    survivor = other;
                    break;
                }
            // A link cleared by an earlier deletion leaves it alone.
            if (!survivor || !duplicate_candidate(*t))
                continue;
            ZQ_CHECK(zuvor().delete_object(id, "Remove duplicate"));
            // Only a real deletion asks for another look. Each one leaves fewer transactions, so
            // the loop comes to an end.
            again = true;
        }
    }
    return ZQErrC_ok;
}

// Goes over the stored transactions in passes and moves each due repeat forward through
// rollover_transaction(). Another pass follows when one of them reported ZQErrC_okNotFinished,
// which it does whenever it moved something; a pass that moves nothing ends the loop.
int ZQFinanceMgr::rollover()
{
    const ZQDate now = date_now();
    const ZQDBContainer<ZQDTransaction>& all = m_financeData->transactions();
    bool again = true;
    for (int pass = 0; again && pass < MaxRolloverPasses; ++pass) {
        again = false;
        // Copies made in this pass wait for the next one.
        const int count = all.count();
        // The second bound keeps get() within the container should it become shorter during the
        // pass.
        for (int i = 0; i < count && i < all.count(); ++i) {
            ZQDTransaction* t = all.get(i);
            // Due means that the slot's start is not after now. Locked repeats are left where they
            // are, even when long overdue.
            if (!t || !t->repeat().is_repeating() || t->is_locked() || !(t->time_slot().start() <= now))
                continue;
            const int status = rollover_transaction(*t, false);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
            if (status == ZQErrC_okNotFinished)
                again = true;
        }
    }
    return ZQErrC_ok;
}

// Has the repeat step forward, then leaves one linked copy behind for each slot it passed. If it
// moves over 1-May and 1-June to 1-July, two new transactions hold the passed dates and the
// original stands at July. With markPaid the copies are set as paid.
int ZQFinanceMgr::rollover_transaction(ZQDTransaction& transaction, bool markPaid)
{
    std::vector<ZQDateSlot> passed;
    ZQ_CHECK(transaction.advance(passed));
    // Nothing passed means nothing was changed, and plain ok tells rollover() that this repeat
    // needs no further pass.
    if (passed.empty())
        return ZQErrC_ok;
    for (std::size_t k = 0; k < passed.size(); ++k) {
        ZQDTransaction* copy = nullptr;
        // The copy has the same transaction type as the original and is created in the database
        // first; only then is it filled in.
        ZQ_CHECK(new_transaction(transaction.trans_type(), copy));
        ZQ_CHECK(copy->copy_for_occurrence(transaction, passed[k],
                                           zq_flag_if(k != 0, ZQOccurrence::KeepCleared) | ZQOccurrence::Link));
        if (markPaid)
            copy->set_paid(true);
    }
    // Comes after the copies, which are taken from the transaction as it was before reopening.
    ZQ_CHECK(transaction.reopen());
    return ZQErrC_okNotFinished;
}

// Makes separate copies without the Link flag, so remove_duplicates() does not group them by this
// transaction. With UseRepeats on a repeating transaction, the rule decides the slots and count is
// ignored; otherwise the copies share the original's slot.
int ZQFinanceMgr::expand_repeat(ZQDTransaction& transaction, int count, ZQFlags<ZQSequence> sequence)
{
    const bool useRepeat = sequence.has(ZQSequence::UseRepeats);
    const bool numberCopies = sequence.has(ZQSequence::Number);
    const auto make_copy = [&](const ZQDateSlot& slot, int k) {
        ZQDTransaction* copy = nullptr;
        ZQ_CHECK(new_transaction(transaction.trans_type(), copy));
        ZQ_CHECK(copy->copy_for_occurrence(transaction, slot, zq_flag_if(k != 0, ZQOccurrence::KeepCleared)));
        if (numberCopies)
            ZQ_CHECK(copy->assign_auto_numbers(k));
        // The cast fixes the lambda's deduced return type as int, the type the methods here
        // return.
        return int(ZQErrC_ok);
    };
    if (transaction.repeat().is_repeating() && useRepeat) {
        const ZQDate start = transaction.time_slot().start();
        std::vector<ZQDateSlot> found;
        ZQ_CHECK(transaction.repeat().occurrences(ZQDateSlot(start),
                                                  ordered(start, date_now() + ZQDuration(RepeatDays, 0, 0)),
                                                  MaxOccurrences, &transaction, found));
        // Starts at 1 because found[0] is the original's own occurrence, which already exists.
        // Four occurrences found thus give three copies, numbered 1 to 3.
        for (std::size_t k = 1; k < found.size(); ++k)
            ZQ_CHECK(make_copy(found[k], int(k)));
        transaction.repeat().set_fixed(false);
        // The rule is stored: its end is a change like any other.
        transaction.mark_modified(ZQ_HERE, true);
        return ZQErrC_ok;
    }
    // The original counts as one of count: 4 makes three copies, while 1, 0 or a negative number
    // makes none.
    for (int k = 1; k < count; ++k)
        ZQ_CHECK(make_copy(transaction.time_slot(), k));
    return ZQErrC_ok;
}

// Works as a switch: a paid transaction only becomes unpaid, and copies left by an earlier payment
// stay. Paying a repeating one puts the payment on the copies that rollover_transaction() makes.
int ZQFinanceMgr::mark_paid(ZQDTransaction& transaction)
{
    if (transaction.is_paid()) {
        transaction.set_paid(false);
        return ZQErrC_ok;
    }
    transaction.set_paid(true);
    if (transaction.repeat().is_repeating()) {
        ZQ_CHECK(rollover_transaction(transaction, true));
        // The transaction now stands for the next occurrence, which has yet to be paid; the copies
        // carry the paid mark.
        transaction.set_paid(false);
    }
    return ZQErrC_ok;
}

// Adds to the list the base class returns, so its reminders come first. One transaction can give
// two items, a planned one and a pay one, which differ by scheme.
ZQPtrArray<ZQNotifyItem>* ZQFinanceMgr::reminders()
{
    ZQPtrArray<ZQNotifyItem>* list = ZQZuvorMgr::reminders();
    const ZQDate endOfToday = date_end_of_day(date_now());
    for (const ZQDTransaction* t : all_transactions()) {
        const ZQId id(t->id(), -1, -1);
        const ZQDateSlot& slot = t->time_slot();
        if (slot.is_valid() && slot.start() <= endOfToday && t->side_state(-1) == ZQDTransaction::StatePlanned)
            list->add(new ZQNotifyItem("Planned transaction " + t->summary() + " scheduled today.", id,
                                       PlannedScheme, 50.0));
        if (!t->is_paid()) {
            // A bill of a later day waits for that morning.
            const ZQDate schedule = !slot.is_valid() || slot.start() < endOfToday ? ZQDate(ZQDate::END_OF_TIME)
                                                                                  : date_start_of_day(slot.start());
            list->add(new ZQNotifyItem("Pay " + t->summary() + " today.", id, PayScheme, 200.0, schedule));
        }
    }
    // The three tests go from worst to mildest and exclude each other, so an account gives at most
    // one item. An account under both its limit and its warning level is reported for the limit
    // only.
    for (int i = 0; i < account_count(); ++i) {
        const ZQDAccount* a = account_at(i);
        if (!a)
            continue;
        const ZQId id(a->id(), -1, -1);
        const std::string name = "Account " + a->name();
        if (a->is_below_limit())
            list->add(new ZQNotifyItem(name + " is below " + finance_money(a->limit()), id, AccountLimitScheme,
                                       100.0));
        else if (a->is_below_warning())
            list->add(new ZQNotifyItem(name + " is below " + finance_money(a->warning()), id, AccountWarningScheme,
                                       40.0));
        else if (a->will_be_below_limit())
            list->add(new ZQNotifyItem(name + " will be below " + finance_money(a->limit()), id,
                                       AccountWarningScheme, 10.0));
    }
    for (int i = 0; i < budget_count(); ++i) {
        const ZQDBudget* b = budget_at(i);
        if (!b)
            continue;
        const ZQId id(b->id(), -1, -1);
        const std::string name = "Budget " + b->name();
        // The limit is shown without its sign, so a budget limit held as -200 reads as 200.
        const std::string limit = finance_money(std::fabs(b->limit()));
        // A state of 100 or more is reported as over the limit, 1 to 99 as a possible overrun, and
        // 0 or less gives no item.
        if (b->state() >= 100)
            list->add(new ZQNotifyItem(name + " is above " + limit, id, BudgetAboveScheme, 40.0));
        else if (b->state() > 0)
            list->add(new ZQNotifyItem(name + " may go above " + limit, id, BudgetMayGoAboveScheme, 5.0));
    }
    return list;
}

} // namespace ZQTarvel
