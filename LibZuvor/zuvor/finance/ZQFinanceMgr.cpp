/*
 * Looks up, creates, mends and totals the accounts, budgets and transactions that ZQFinanceData
 * stores. Lookups by id go through the zuvor's object index and pass over deleted objects, while
 * totals, searches and checks walk the containers themselves. New objects go through add_new into
 * the database. Selections are answered from transaction sets, the manager's own or that of one
 * account or budget; rebuild_sets empties these, and a refresh has to fill them before they can
 * answer again.
 */
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace ZQTarvel {

namespace {

// The name lookups return references, so the empty answer needs an object that outlives the call.
const std::string& empty_name()
{
    static const std::string none;
    return none;
}

// A span whose ends coincide (both unset among them) takes every date.
bool takes_date(const ZQDateSlot& span, const ZQDate& date)
{
    if (span.start() == span.end())
        return true;
    // Valid ends that agree in seconds and microseconds also count as a span without length, even
    // when the comparison above found them different.
    if (span.start().is_valid() && span.end().is_valid() && span.start().to_time_t() == span.end().to_time_t() &&
        span.start().micro() == span.end().micro())
        return true;
    return span.contains(date);
}

// Latest start first; of equal starts the later in container order.
void sort_latest_first(std::vector<std::pair<int, ZQDTransaction*>>& found)
{
    // std::sort does not keep the order of equal elements, so the index settles ties. With starts
    // Monday, Tuesday, Tuesday at 0, 1, 2 the result is 2, 1, 0.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const ZQDate& sa = a.second->time_slot().start();
        const ZQDate& sb = b.second->time_slot().start();
        if (sa != sb)
            return sa > sb;
        return a.first > b.first;
    });
}

// Zero and negative ids are dropped, so an unset side never enters the list.
void add_once(std::vector<int>& ids, int id)
{
    if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

} // namespace

// With regard to case an empty search text is part of every text, which is why search turns it
// away beforehand.
bool finance_text_matches(const std::string& search, const std::string& text, bool matchCase, bool wholeText)
{
    if (wholeText)
        return matchCase ? search == text : text_equal_nocase(search, text);
    if (matchCase)
        return text.find(search) != std::string::npos;
    // The result is a position, so 0 is a match at the very start and must count.
    return text_contains_nocase(search, text) >= 0;
}

std::string finance_money(double amount)
{
    return ZQLocale::instance()->format_money(amount, std::string(), std::string());
}

ZQDTransaction& finance_note_transaction()
{
    // Made at the first call and shared by all later ones, so it still holds what the previous use
    // set.
    static ZQDTransaction transaction(ZQDTransaction::Income);
    return transaction;
}

ZQFinanceMgr::ZQFinanceMgr(ZQZuvor& zuvor, ZQFinanceData& financeData)
    : ZQZuvorMgr(zuvor), m_financeData(&financeData), m_firstRollover(false)
{
}

// The set's lists never own their transactions.
ZQFinanceMgr::~ZQFinanceMgr()
{
    m_newTransaction.clear();
    m_transaction.clear();
}

// Gives a separate list of pointers without the container's empty entries. It owns nothing, and
// after an empty entry its positions differ from the container's, though the order is the same.
std::vector<ZQDTransaction*> ZQFinanceMgr::all_transactions() const
{
    std::vector<ZQDTransaction*> list;
    const ZQDBContainer<ZQDTransaction>& c = m_financeData->transactions();
    for (int i = 0; i < c.count(); ++i)
        if (ZQDTransaction* t = c.get(i))
            list.push_back(t);
    return list;
}

bool ZQFinanceMgr::has_data() const
{
    return m_financeData->transactions().count() > 0;
}

// The holder comes by reference so that the database can take the object out of it. On failure
// this place is added to the error, which goes up to the caller.
int ZQFinanceMgr::add_new(std::unique_ptr<ZQDBObject>& object, const char* tag)
{
    ZQZuvor& db = zuvor();
    // Whatever the database did not take goes with the holder.
    if (error_is_failure(db.add_object(object, &db, tag, std::string(), -1, std::string())))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQFinanceMgr::new_account(ZQDAccount*& out)
{
    out = nullptr;
    // The typed pointer is kept beside the holder, which knows only the base class and may be
    // empty once the database has taken the object.
    ZQDAccount* made = new ZQDAccount();
    std::unique_ptr<ZQDBObject> holder(made);
    ZQ_CHECK(add_new(holder, "c"));
    out = made;
    return ZQErrC_ok;
}

int ZQFinanceMgr::new_budget(ZQDBudget*& out)
{
    out = nullptr;
    ZQDBudget* made = new ZQDBudget();
    std::unique_ptr<ZQDBObject> holder(made);
    ZQ_CHECK(add_new(holder, "b"));
    out = made;
    return ZQErrC_ok;
}

int ZQFinanceMgr::new_transaction(int type, ZQDTransaction*& out)
{
    out = nullptr;
    ZQDTransaction* made = new ZQDTransaction(type);
    std::unique_ptr<ZQDBObject> holder(made);
    // As in new_account, out is set only after this has succeeded, so a caller never receives an
    // object that the holder is about to delete.
    ZQ_CHECK(add_new(holder, "n"));
    out = made;
    return ZQErrC_ok;
}

int ZQFinanceMgr::repair()
{
    ZQDateNowScope nowScope;
    std::vector<int> accounts, budgets;
    const std::vector<ZQDTransaction*> list = all_transactions();
    for (ZQDTransaction* t : list) {
        if (!t->time_slot().is_valid())
            t->set_time_slot(ZQDateSlot(date_now()));
        // The ids are gathered once each before anything is made, so a missing account that thirty
        // transactions name gets one replacement, not thirty.
        add_once(accounts, t->from_account());
        add_once(accounts, t->to_account());
        add_once(budgets, t->from_budget());
        add_once(budgets, t->to_budget());
    }
    for (int missing : accounts) {
        // A deleted account counts as missing too, since find_account does not return it.
        if (find_account(missing))
            continue;
        ZQDAccount* made = nullptr;
        ZQ_CHECK(new_account(made));
        made->set_name("Account ID " + std::to_string(missing));
        // The new account has an id of its own, so the transactions are moved to it. If 7 is
        // missing and the new one is 52, it is named Account ID 7 and each side holding 7 now
        // holds 52. Both sides are tested, because one transaction may name the same account
        // twice.
        for (ZQDTransaction* t : list) {
            if (t->from_account() == missing)
                t->set_from_account(made->id());
            if (t->to_account() == missing)
                t->set_to_account(made->id());
        }
    }
    for (int missing : budgets) {
        if (find_budget(missing))
            continue;
        ZQDBudget* made = nullptr;
        ZQ_CHECK(new_budget(made));
        made->set_name("Budget ID " + std::to_string(missing));
        for (ZQDTransaction* t : list) {
            if (t->from_budget() == missing)
                t->set_from_budget(made->id());
            if (t->to_budget() == missing)
                t->set_to_budget(made->id());
        }
    }
    return ZQErrC_ok;
}

// Only the sets are emptied; they do not own their transactions, which stay in the container.
int ZQFinanceMgr::rebuild_sets()
{
    for (int i = 0; i < account_count(); ++i)
        if (ZQDAccount* a = account_at(i))
            a->clear(true);
    for (int i = 0; i < budget_count(); ++i)
        if (ZQDBudget* b = budget_at(i))
            b->clear(true);
    clear(true);
    return ZQErrC_ok;
}

namespace {

// A deleted object stays in the index for undo; it is no longer there to find.
template <class T>
T* find_live(const ZQZuvor& zuvor, int id)
{
    // The cast also sorts out ids of another type: the id of a budget asked for as an account
    // gives null.
    T* object = dynamic_cast<T*>(zuvor.find_object(id));
    return object && object->state() != 'D' ? object : nullptr;
}

} // namespace

ZQDAccount* ZQFinanceMgr::find_account(int id) const
{
    return find_live<ZQDAccount>(zuvor(), id);
}

ZQDBudget* ZQFinanceMgr::find_budget(int id) const
{
    return find_live<ZQDBudget>(zuvor(), id);
}

ZQDTransaction* ZQFinanceMgr::find_transaction(int id) const
{
    return find_live<ZQDTransaction>(zuvor(), id);
}

// The reference points into the account itself, so it must not be kept beyond the account's life
// or a change of its name.
const std::string& ZQFinanceMgr::account_name(int id) const
{
    const ZQDAccount* a = find_account(id);
    return a ? a->name() : empty_name();
}

const std::string& ZQFinanceMgr::budget_name(int id) const
{
    const ZQDBudget* b = find_budget(id);
    return b ? b->name() : empty_name();
}

ZQDAccount* ZQFinanceMgr::account_by_name(const std::string& name) const
{
    for (int i = 0; i < account_count(); ++i)
        if (ZQDAccount* a = account_at(i))
            if (a->name() == name)
                return a;
    return nullptr;
}

ZQDBudget* ZQFinanceMgr::budget_by_name(const std::string& name) const
{
    for (int i = 0; i < budget_count(); ++i)
        if (ZQDBudget* b = budget_at(i))
            if (b->name() == name)
                return b;
    return nullptr;
}

int ZQFinanceMgr::account_count() const
{
    return m_financeData->accounts().count();
}

int ZQFinanceMgr::budget_count() const
{
    return m_financeData->budgets().count();
}

// Callers must test the result: the loops here treat an entry as possibly null.
ZQDAccount* ZQFinanceMgr::account_at(int index) const
{
    return m_financeData->accounts().get(index);
}

ZQDBudget* ZQFinanceMgr::budget_at(int index) const
{
    return m_financeData->budgets().get(index);
}

bool ZQFinanceMgr::narrow_view() const
{
    return m_financeData->narrow_view();
}

bool ZQFinanceMgr::account_tree() const
{
    return m_financeData->account_tree();
}

bool ZQFinanceMgr::budget_tree() const
{
    return m_financeData->budget_tree();
}

const std::string& ZQFinanceMgr::breakdown_label() const
{
    return m_financeData->budget_breakdown();
}

void ZQFinanceMgr::set_narrow_view(bool on)
{
    // The setter of the data tells whether the value changed, so setting the same value again does
    // not mark the zuvor modified.
    if (m_financeData->set_narrow_view(on))
        zuvor().mark_modified(ZQ_HERE, true);
}

void ZQFinanceMgr::set_account_tree(bool on)
{
    if (m_financeData->set_account_tree(on))
        zuvor().mark_modified(ZQ_HERE, true);
}

void ZQFinanceMgr::set_budget_tree(bool on)
{
    if (m_financeData->set_budget_tree(on))
        zuvor().mark_modified(ZQ_HERE, true);
}

void ZQFinanceMgr::set_breakdown_label(const std::string& label)
{
    if (m_financeData->set_budget_breakdown(label))
        zuvor().mark_modified(ZQ_HERE, true);
}

// Takes each transaction's two sides separately, the from side as minus and the to side as plus.
// For one account, 100 coming in and 30 going out give 70. A transaction whose two sides both
// count cancels itself out.
double ZQFinanceMgr::net_total(int account, int budget, int accountState, int budgetState,
                               const ZQDateSlot& span) const
{
    double total = 0.0;
    for (const ZQDTransaction* t : all_transactions()) {
        if (!takes_date(span, t->time_slot().start()))
            continue;
        auto counts = [&](int sideAccount, int sideBudget) {
            // The given state is a lower bound, so sides in higher states count as well. When both
            // an account and a budget are asked for, the same side must name both.
            if (account >= 0 && !(sideAccount == account && t->side_state(account) >= accountState))
                return false;
            if (budget >= 0 && !(sideBudget == budget && t->side_state(budget) >= budgetState))
                return false;
            // With neither asked for, a side counts only if it has both an account and a budget. A
            // transfer between two accounts without budgets therefore leaves the total alone.
            return account >= 0 || budget >= 0 || (sideAccount >= 0 && sideBudget >= 0);
        };
        if (counts(t->from_account(), t->from_budget()))
            total -= t->amount();
        if (counts(t->to_account(), t->to_budget()))
            total += t->amount();
    }
    return total;
}

int ZQFinanceMgr::transactions(int id, int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                               ZQPtrArray<ZQDTransaction>& out, int sortFlag)
{
    // An owning array would delete the stored transactions when it is cleared or destroyed, so it
    // is refused before the clear below.
    if (out.manage_deletion())
        return error_report_internal(ZQErrC_ArrayEmpty, ZQ_HERE, "Array is managed, should not be managed...");
    out.clear();
    ZQDTransactionSet* set = nullptr;
    // A negative id means the manager's own set. An id that is neither account nor budget is no
    // error: the output is simply left empty.
    if (id < 0)
        set = this;
    else if (ZQDAccount* a = find_account(id))
        set = a;
    else if (ZQDBudget* b = find_budget(id))
        set = b;
    if (!set)
        return ZQErrC_ok;
    if (error_is_failure(set->select(low1, high1, low2, high2, window, out, sortFlag)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// A failed selection is not reported to the caller; the list then holds the ids of whatever was
// selected, possibly none.
ZQIdList ZQFinanceMgr::transaction_ids(int id, int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                                       int sortFlag)
{
    ZQPtrArray<ZQDTransaction> selected;
    (void)selected.set_manage_deletion(false); // A new array: only a filled one refuses.
    ZQIdList ids;
    (void)transactions(id, low1, high1, low2, high2, window, selected, sortFlag);
    // Each id once, as add_id keeps them, without its search of the list
    // for each (a statement lists thousands).
    std::unordered_set<int> seen;
    seen.reserve(static_cast<std::size_t>(selected.count()));
    for (int i = 0; i < selected.count(); ++i)
        if (const ZQDTransaction* t = selected.get(i))
            if (seen.insert(t->id()).second)
                ids.append(ZQId(t->id(), -1, -1));
    return ids;
}

ZQIdList ZQFinanceMgr::search(const std::string& text, int id, ZQFlags<ZQFinSearch> how) const
{
    const bool includeLocked = how.has(ZQFinSearch::Locked);
    const bool matchCase = how.has(ZQFinSearch::MatchCase);
    const bool wholeText = how.has(ZQFinSearch::WholeText);
    ZQIdList ids;
    if (text.empty())
        return ids;
    // The text is tried as an amount too, so 25.5 also finds transactions of exactly that amount.
    // Zero turns this test off, so a search for 0 does not bring up zero amounts.
    const double number = text_to_double(text);
    std::vector<std::pair<int, ZQDTransaction*>> found;
    const std::vector<ZQDTransaction*> list = all_transactions();
    for (int i = 0; i < int(list.size()); ++i) {
        ZQDTransaction* t = list[i];
        // A negative id searches everything; otherwise one of the four sides must name the id, be
        // it an account or a budget.
        if (id >= 0 && t->from_account() != id && t->to_account() != id && t->from_budget() != id &&
            t->to_budget() != id)
            continue;
        if (!includeLocked && t->side_state(id) >= ZQDTransaction::StateLocked)
            continue;
        if (finance_text_matches(text, t->summary(), matchCase, wholeText) ||
            finance_text_matches(text, t->organisation(), matchCase, wholeText) ||
            (number != 0.0 && t->amount() == number))
            found.emplace_back(i, t);
    }
    // The index stored with each match is its place in the list, which the sort needs for equal
    // starts. The ids are added afterwards, so they keep this order.
    sort_latest_first(found);
    for (const auto& f : found)
        ids.add_id(f.second->id());
    return ids;
}

// Both ends are taken from starts: if the latest transaction runs from 3 to 9 May, the span ends
// on 3 May. With a single dated transaction the ends coincide, which takes_date reads as every
// date.
ZQDateSlot ZQFinanceMgr::transaction_span() const
{
    ZQDateSlot span;
    for (const ZQDTransaction* t : all_transactions()) {
        const ZQDateSlot& slot = t->time_slot();
        // A start at the start of time is no real date and would stretch the span back to it.
        if (!slot.is_valid() || slot.start().is_start_of_time())
            continue;
        // Two separate tests, not an else, because the first dated transaction has to set both
        // ends.
        if (!span.start().is_valid() || slot < ZQDateSlot(span.start()))
            span.set_start(slot.start());
        if (!span.end().is_valid() || slot > ZQDateSlot(span.end()))
            span.set_end(slot.start());
    }
    return span;
}

// Moves the sides of this id from cleared to locked; sides in other states stay as they are. The
// state is read afresh for the to side, so a transaction naming the id on both sides is not set
// again if the first step already locked it.
int ZQFinanceMgr::lock_cleared(int id, bool budgetSides)
{
    for (ZQDTransaction* t : all_transactions()) {
        const int from = budgetSides ? t->from_budget() : t->from_account();
        if (from == id && t->side_state(id) == ZQDTransaction::StateCleared)
            t->set_side_state(id, ZQDTransaction::StateLocked);
        const int to = budgetSides ? t->to_budget() : t->to_account();
        if (to == id && t->side_state(id) == ZQDTransaction::StateCleared)
            t->set_side_state(id, ZQDTransaction::StateLocked);
    }
    return ZQErrC_ok;
}

int ZQFinanceMgr::lock_account_cleared(int account)
{
    return lock_cleared(account, false);
}

int ZQFinanceMgr::lock_budget_cleared(int budget)
{
    return lock_cleared(budget, true);
}

namespace {

// Compares the id with the sides of one kind only, as the caller chooses; the state of the side
// plays no part.
bool names_on(const ZQDTransaction& t, int id, bool budgetSides)
{
    return budgetSides ? (t.from_budget() == id || t.to_budget() == id)
                       : (t.from_account() == id || t.to_account() == id);
}

} // namespace

bool ZQFinanceMgr::account_has_cleared(int account) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, account, false) && t->side_state(account) == ZQDTransaction::StateCleared)
            return true;
    return false;
}

bool ZQFinanceMgr::budget_has_cleared(int budget) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, budget, true) && t->side_state(budget) == ZQDTransaction::StateCleared)
            return true;
    return false;
}

// An account can close when its transactions are all locked on its side and the money is gone. One
// without transactions passes both tests.
bool ZQFinanceMgr::account_can_close(int account) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, account, false) && t->side_state(account) != ZQDTransaction::StateLocked)
            return false;
    // Sums of doubles rarely meet zero exactly: 0.1 + 0.2 - 0.3 leaves a tiny rest. The unset span
    // takes in every date.
    return std::fabs(net_total(account, -1, 0, 0, ZQDateSlot())) <= 0.000001;
}

// Unlike an account, a budget may close with money left, so no total is asked for.
bool ZQFinanceMgr::budget_can_close(int budget) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, budget, true) && t->side_state(budget) != ZQDTransaction::StateLocked)
            return false;
    return true;
}

// Stricter than account_can_close: a single transaction naming the account is enough to refuse,
// even a locked one.
bool ZQFinanceMgr::account_unused(int account) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, account, false))
            return false;
    return true;
}

bool ZQFinanceMgr::budget_unused(int budget) const
{
    for (const ZQDTransaction* t : all_transactions())
        if (names_on(*t, budget, true))
            return false;
    return true;
}

int ZQFinanceMgr::fill_from_similar(ZQDTransaction& transaction)
{
    // Read before the amount is filled in below, so the answer is about the transaction as it was
    // passed in.
    const bool complete = !transaction.is_incomplete();
    const std::vector<ZQDTransaction*> list = all_transactions();
    // Finds the latest other transaction of the same organisation and type, on request with the
    // same summary too. The transaction itself is told apart by its address, so a separate copy
    // being edited can still match its stored original.
    auto like = [&](bool sameSummary) {
        std::vector<std::pair<int, ZQDTransaction*>> found;
        for (int i = 0; i < int(list.size()); ++i) {
            ZQDTransaction* t = list[i];
            if (t == &transaction || t->organisation() != transaction.organisation() ||
                t->trans_type() != transaction.trans_type())
                continue;
            if (sameSummary && t->summary() != transaction.summary())
                continue;
            found.emplace_back(i, t);
        }
        sort_latest_first(found);
        return found.empty() ? nullptr : found.front().second;
    };
    // The closer match is tried first and the wider one only when that fails. The flag remembers
    // which one was found, because the amount depends on it.
    bool sameSummary = true;
    const ZQDTransaction* match = like(true);
    if (!match) {
        sameSummary = false;
        match = like(false);
    }
    if (!match)
        return ZQErrC_ok;
    // An amount is taken over only from the same summary. After an earlier Rent of 800, a new Rent
    // gets 800, while a new Repairs at the same organisation gets accounts and budgets but no
    // amount.
    if (transaction.amount() == 0.0 && sameSummary)
        transaction.set_amount(match->amount());
    if (complete)
        return ZQErrC_ok;
    // Closed and deleted accounts are not suggested again, however recent the match.
    auto open_account = [this](int id) {
        const ZQDAccount* a = find_account(id);
        return a && !a->is_closed();
    };
    auto open_budget = [this](int id) {
        const ZQDBudget* b = find_budget(id);
        return b && !b->is_closed();
    };
    // Each side is filled by itself and only while it is -1, so what the user has already chosen
    // stays. A side whose suggestion is closed or gone remains unset.
    if (transaction.from_account() == -1 && open_account(match->from_account()))
        transaction.set_from_account(match->from_account());
    if (transaction.to_account() == -1 && open_account(match->to_account()))
        transaction.set_to_account(match->to_account());
    if (transaction.from_budget() == -1 && open_budget(match->from_budget()))
        transaction.set_from_budget(match->from_budget());
    if (transaction.to_budget() == -1 && open_budget(match->to_budget()))
        transaction.set_to_budget(match->to_budget());
    return ZQErrC_ok;
}

std::ostream& ZQFinanceMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinanceMgr", stream, indent);
    d.add_value("m_firstRollover", m_firstRollover ? 1 : 0);
    // Called with the class name, since a plain call to dump would be virtual and come back here.
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
