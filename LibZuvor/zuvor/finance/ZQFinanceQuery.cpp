/*
 * Answers the account and budget columns of a query from a date-ordered list of transactions
 * borrowed from the finance manager. For a cell, set_parameters() fixes the date range and
 * lookup_value() refreshes the list, lets the base query try first and then passes the name to
 * finance_value(). The sums come from net_total(), which reads totals kept per range, so many rows
 * over one column cost a single walk through the list. Change counters decide when the list and
 * the totals are stale. The database must outlive the use of the list, since the query owns none
 * of the transactions.
 */
#include "LibZuvor/zuvor/finance/ZQFinanceQuery.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
// The constructor of the one static object registers the factory at program start, so a query can
// be created by its class name before any other code has made one.
struct RegisterFinanceQuery {
    RegisterFinanceQuery() { zq_register_class("ZQFinanceQuery", &ZQFinanceQuery::create); }
} g_registerFinanceQuery;

// The values this class adds to the base query. lookup_value() uses the list to tell a known name
// from a mistyped one when a cell has no object; a new value must be added here and in
// finance_value().
const char* const FinanceValues[] = {"AccountName", "AccountTotal", "AccountExpense", "AccountIncome",
                                     "BudgetName",  "BudgetTotal",  "BudgetExpense",  "BudgetIncome"};

bool is_finance_value(const std::string& name)
{
    for (const char* n : FinanceValues)
        if (name == n)
            return true;
    return false;
}

// The two parts of a net amount.
double outflow(double net)
{
    return net < 0.0 ? -net : 0.0;
}

// A net amount is one or the other: -40 gives an outflow of 40 and an inflow of 0, while 25 gives
// an inflow of 25 and an outflow of 0.
double inflow(double net)
{
    return net > 0.0 ? net : 0.0;
}

} // namespace

ZQFinanceQuery::ZQFinanceQuery()
{
    (void)m_transaction.set_manage_deletion(false); // A new array: only a filled one refuses.
    ZQFinanceQuery::register_class();
}

// Copies the query itself but not the list or the totals; the new object takes its own from the
// data on its first lookup.
ZQFinanceQuery::ZQFinanceQuery(const ZQFinanceQuery& other) : ZQQuery(other)
{
    (void)m_transaction.set_manage_deletion(false); // A new array: only a filled one refuses.
    ZQFinanceQuery::register_class();
}

ZQFinanceQuery& ZQFinanceQuery::operator=(const ZQFinanceQuery& other)
{
    // Everything worked out for the old query is dropped, because its ranges belong to other
    // texts. The check for self-assignment avoids throwing away a list that is still good.
    if (&other != this) {
        ZQQuery::operator=(other);
        forget_transactions();
        m_ranges.clear();
        m_valueRange = date_range();
    }
    return *this;
}

ZQFinanceQuery::~ZQFinanceQuery()
{
    // Empties the list without deleting the transactions, as it does not manage their deletion.
    m_transaction.clear();
}

void ZQFinanceQuery::register_class()
{
    ZQObject::register_class("ZQFinanceQuery", &ZQFinanceQuery::create);
}

int ZQFinanceQuery::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQFinanceQuery>(out, source, "ZQFinanceQuery");
}

// Nothing of this class is stored: the list is taken again from the data.
int ZQFinanceQuery::serialise(std::istream* in, std::ostream* out, const std::string& /*prefix*/, int flags)
{
    ZQ_CHECK(ZQQuery::serialise(in, out, "ZQQuery", flags));
    return ZQErrC_ok;
}

std::ostream& ZQFinanceQuery::dump(std::ostream& stream, int indent) const
{
    ZQDump d("FinanceQuery", stream, indent);
    ZQQuery::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Puts the list back to the state of not having been taken. With m_zuvor null no database matches,
// so the next take_transactions() must load again whatever the counters say.
void ZQFinanceQuery::forget_transactions()
{
    m_zuvor = nullptr;
    m_transaction.clear();
    m_listStamp = -1;
    m_seenCounter = -1;
    m_rangeTotals.clear();
}

// Makes sure the list fits the given database, in three stages of rising cost: nothing changed
// anywhere, something changed but not in this database, or a full reload.
int ZQFinanceQuery::take_transactions(const ZQZuvor& zuvor)
{
    // The process-wide counter is cheap to read; the zuvor's own counter walks
    // every object, so it is asked only once something somewhere changed.
    const std::int64_t counter = zq_change_counter(false);
    if (m_zuvor == &zuvor && counter == m_seenCounter)
        return ZQErrC_ok;
    if (m_zuvor == &zuvor && zuvor.max_change_counter() == m_listStamp) {
        // The change was elsewhere. Noting the counter lets the next cell stop at the first test
        // again.
        m_seenCounter = counter;
        return ZQErrC_ok;
    }
    // Done before the steps that can fail: if one does, m_zuvor is still null and the next call
    // starts over instead of using half a list.
    forget_transactions();
    (void)m_transaction.set_manage_deletion(false); // A new array: only a filled one refuses.
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    // The manager's set drops deleted transactions and takes new ones only
    // when its balances are computed again.
    ZQ_CHECK(mgr.update_balances());
    ZQ_CHECK(mgr.transactions(-1, 0, ZQDTransaction::StateLocked, 0, ZQDTransaction::StateLocked,
                              ZQDateSlot(ZQDate::EndOfTime), m_transaction, 0));
    m_zuvor = &zuvor;
    // Both counters are read after the reload, since computing the balances may itself raise them.
    // Read earlier, they could cause a needless reload for the next cell.
    m_listStamp = zuvor.max_change_counter();
    m_seenCounter = zq_change_counter(false);
    return ZQErrC_ok;
}

// The base query goes first, so its own values win over those here. A failure is passed on, ok is
// final, and any other status means the base had no answer and the finance values get their turn.
int ZQFinanceQuery::lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects,
                                 const ZQQueryCond& cond, std::string& value)
{
    const ZQZuvor* zuvor = dynamic_cast<const ZQZuvor*>(&db);
    if (!zuvor)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a ZQZuvor.");
    ZQ_CHECK(take_transactions(*zuvor));
    const int status = ZQQuery::lookup_value(db, objects, cond, value);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status == ZQErrC_ok)
        return ZQErrC_ok;
    const ZQDBObject* first = objects.empty() ? nullptr : objects.front();
    const std::string& name = cond.field();
    // No object, no kind to decide by: the cell stays empty.
    if (!first && is_finance_value(name))
        return status;
    if (first && finance_value(*zuvor, first, name, value) == ZQErrC_ok)
        return ZQErrC_ok;
    return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "Unknown value %s", name.c_str());
}

// Sets the date range for the cells that follow. The same few pairs of start and end texts come
// back for every row, so each pair is worked out once and kept.
int ZQFinanceQuery::set_parameters(const ZQQueryCond& cond)
{
    const ZQDate now = date_now();
    // Texts such as "now 23:59:59" mean another date once time moves on, so the kept ranges hold
    // only for the moment they were worked out.
    if (now != m_rangesAt) {
        m_ranges.clear();
        m_rangesAt = now;
    }
    std::pair<std::string, std::string> texts(cond.qualifier_value("Start"), cond.qualifier_value("End"));
    const auto found = m_ranges.find(texts);
    // A hit skips the base class's step, and with it any change of format. The kept range is
    // therefore used only when the format in force is already the one asked for.
    if (found != m_ranges.end() && format() == cond.qualifier_value("Format")) {
        m_valueRange = found->second;
        return ZQErrC_ok;
    }
    ZQ_CHECK(ZQQuery::set_parameters(cond));
    m_valueRange = date_range();
    // The texts are moved into the map here and must not be read afterwards. If only the format
    // differed, the pair is already there and its entry stays.
    m_ranges.emplace(std::move(texts), m_valueRange);
    return ZQErrC_ok;
}

// ZQErrC_ok with the value set, or ZQErrC_okFailed when the row's kind has no such value.
int ZQFinanceQuery::finance_value(const ZQZuvor& zuvor, const ZQDBObject* first, const std::string& name,
                                  std::string& value)
{
    // The object's kind decides which names are valid: a budget answers Budget names, an account
    // answers Account names, and any other object stands for the whole database.
    const ZQDateSlot& range = m_valueRange;
    if (const ZQDBudget* budget = dynamic_cast<const ZQDBudget*>(first)) {
        const int id = budget->id();
        if (name == "BudgetName")
            value = budget->name();
        else if (name == "BudgetTotal")
            value = finance_money(net_total(-1, id, range));
        else if (name == "BudgetExpense")
            value = finance_money(outflow(zuvor.finance_mgr().net_total(-1, id, 0, 0, range)));
        else if (name == "BudgetIncome")
            value = finance_money(inflow(net_total(-1, id, range)));
        else
            return ZQErrC_okFailed;
        return ZQErrC_ok;
    }
    if (const ZQDAccount* account = dynamic_cast<const ZQDAccount*>(first)) {
        if (name == "AccountName") {
            value = account->name();
            return ZQErrC_ok;
        }
        const double v = net_total(account->id(), -1, range);
        if (name == "AccountTotal")
            value = finance_money(v);
        else if (name == "AccountExpense")
            value = finance_money(outflow(v));
        else if (name == "AccountIncome")
            value = finance_money(inflow(v));
        else
            return ZQErrC_okFailed;
        return ZQErrC_ok;
    }
    // On the row for the whole database both kinds of name mean the same, as no single account or
    // budget is picked.
    if (name == "AccountName" || name == "BudgetName")
        value = "TOTAL";
    else if (name == "AccountTotal" || name == "BudgetTotal")
        value = finance_money(net_total(-1, -1, range));
    else
        return ZQErrC_okFailed;
    return ZQErrC_ok;
}

// Calls visit for each listed transaction whose start lies in the range, in list order. The skip
// at the front and the early end both depend on the list being in ascending order; with an
// unsorted list, amounts would go missing without any error.
template <class Visit>
void ZQFinanceQuery::visit_range(const ZQDateSlot& range, Visit&& visit) const
{
    // A range whose start and end are the same moment is taken as no limit, and every transaction
    // is visited.
    const bool open = range.end() - range.start() == ZQDuration();
    const int n = m_transaction.count();
    int first = 0;
    // The list is in ascending order: whole blocks before the range go unread.
    if (!open)
        while (first + SkipBlock < n && m_transaction.get(first + SkipBlock)->time_slot().start() < range.start())
            first += SkipBlock;
    const ZQDateSlot rangeEnd(range.end());
    // The block skip stops at or before the range, never past it, so up to a block of earlier
    // transactions may still come by here and is passed over one by one.
    for (int i = first; i < n; ++i) {
        const ZQDTransaction* t = m_transaction.get(i);
        if (!open && !range.contains(t->time_slot().start())) {
            // Before the range the walk goes on; once a slot lies after its end, all later ones do
            // too and the walk can stop.
            if (t->time_slot() > rangeEnd)
                break;
            continue;
        }
        visit(*t);
    }
}

// Walks the list once per range and sums for all accounts and budgets together. The reference
// points into the kept totals and holds only until they are cleared, so net_total() reads from it
// at once.
const ZQFinanceQuery::RangeTotals& ZQFinanceQuery::range_totals(const ZQDateSlot& range) const
{
    const ZQDate& s = range.start();
    const ZQDate& e = range.end();
    // The key has every part of both dates down to the microsecond and the zone, so two ranges
    // share totals only when they are exactly alike.
    const std::array<std::int32_t, 10> key{s.year(), s.day_of_year(), s.seconds(), s.micro(), s.zone_code(),
                                           e.year(), e.day_of_year(), e.seconds(), e.micro(), e.zone_code()};
    // Any change anywhere may have moved an amount the totals hold.
    const std::int64_t counter = zq_change_counter(false);
    if (counter != m_totalsCounter) {
        m_rangeTotals.clear();
        m_totalsCounter = counter;
    }
    const auto found = m_rangeTotals.find(key);
    if (found != m_rangeTotals.end())
        return found->second;
    RangeTotals& totals = m_rangeTotals[key];
    // Each sum takes its amounts in the order the one-by-one loop would.
    visit_range(range, [&totals](const ZQDTransaction& t) {
        // An expense of 30 from account 1 under budget 5 takes 30 from account 1, from budget 5
        // and from the overall sum. A move of 30 from account 1 to account 2 without budgets
        // changes the two accounts and leaves the overall sum alone.
        const double amount = t.amount();
        if (t.from_account() >= 0)
            totals.accounts[t.from_account()] -= amount;
        if (t.from_budget() >= 0)
            totals.budgets[t.from_budget()] -= amount;
        // A side counts in the overall sum only when it names both an account and a budget.
        if (t.from_account() >= 0 && t.from_budget() >= 0)
            totals.all -= amount;
        if (t.to_account() >= 0)
            totals.accounts[t.to_account()] += amount;
        if (t.to_budget() >= 0)
            totals.budgets[t.to_budget()] += amount;
        if (t.to_account() >= 0 && t.to_budget() >= 0)
            totals.all += amount;
    });
    return totals;
}

// A negative account or budget means any. With at least one of them open, the answer is read from
// the kept totals; a pair of both is not kept there and needs its own walk.
double ZQFinanceQuery::net_total(int account, int budget, const ZQDateSlot& range) const
{
    if (account < 0 || budget < 0) {
        const RangeTotals& totals = range_totals(range);
        if (account < 0 && budget < 0)
            return totals.all;
        const std::unordered_map<int, double>& sums = account >= 0 ? totals.accounts : totals.budgets;
        // An id without an entry had no transaction in the range, so its total is 0.
        const auto found = sums.find(account >= 0 ? account : budget);
        return found == sums.end() ? 0.0 : found->second;
    }
    double sum = 0.0;
    visit_range(range, [&](const ZQDTransaction& t) {
        // Both sides are tested on their own, so a transaction that leaves and enters the same
        // account and budget adds up to 0.
        if (account == t.from_account() && budget == t.from_budget())
            sum -= t.amount();
        if (account == t.to_account() && budget == t.to_budget())
            sum += t.amount();
    });
    return sum;
}

} // namespace ZQTarvel
