/*
 * Collects the transactions of one owner, sums them, and turns the range texts of the screens into
 * date spans. Pointers wait in m_newTransaction after add until merge, which compute_totals and
 * select both run, moves them to m_transaction. There the first m_stableCount entries can outlive
 * a refresh, while the rest is dropped and filled again. compute_totals sets the owner id that
 * merge and select work with, so it comes before select. The range functions at the end share no
 * state with the set.
 */
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

namespace ZQTarvel {

namespace {

// Works on a copy, so the caller's date stays as it is. The seconds may be negative: range_spans
// steps back by one.
ZQDate plus_seconds(const ZQDate& date, int seconds)
{
    ZQDate d = date;
    d.add(0, seconds, 0);
    return d;
}

// Sorts [first, count) by start, keeping equal starts in their order.
[[nodiscard]] int sort_by_start(ZQPtrArray<ZQDTransaction>& list, int first)
{
    if (list.count() - first < 2)
        return ZQErrC_ok;
    // The two steps belong together: the sort alone leaves the latest start in front, and the
    // reversal turns that round. Both begin at first, so the entries before it do not move.
    ZQ_CHECK(list.sort(&zq_transaction_by_time, first, -1));
    ZQ_CHECK(list.reverse(first, -1));
    return ZQErrC_ok;
}

// Sets the side-time comparator's id for the length of one sort.
class SortIdScope
{
public:
    // The comparator is a plain function and reads its id from outside, so the old id is kept and
    // put back on every way out of the block, an early return included.
    explicit SortIdScope(int id) : m_old(zq_transaction_sort_id()) { zq_transaction_set_sort_id(id); }
    ~SortIdScope() { zq_transaction_set_sort_id(m_old); }
    SortIdScope(const SortIdScope&) = delete;
    SortIdScope& operator=(const SortIdScope&) = delete;

private:
    int m_old;
};

std::vector<std::string> labels_of(const ZQRangeList& list, const std::string& current)
{
    std::vector<std::string> labels;
    bool known = false;
    for (const auto& entry : list) {
        labels.push_back(entry.first);
        known = known || entry.second == current;
    }
    // A current value that no entry has, such as "+-2 Month" in the history list, becomes a label
    // itself: the 8 labels grow to 9 and the choice can still be shown.
    if (!known)
        labels.push_back(current);
    return labels;
}

// For "+-1 Year" the history list gives "History: 1 Year". A value without an entry comes back
// unchanged, and value_of does the same with such a label, so a range text of the user's own
// survives the way to the screen and back.
std::string label_of(const ZQRangeList& list, const std::string& value)
{
    for (const auto& entry : list)
        if (entry.second == value)
            return entry.first;
    return value;
}

std::string value_of(const ZQRangeList& list, const std::string& label)
{
    for (const auto& entry : list)
        if (entry.first == label)
            return entry.second;
    return label;
}

} // namespace

ZQDTransactionSet::ZQDTransactionSet()
    : m_id(-1), m_balance(0.0), m_breakdown(0.0), m_cleared(0.0), m_upcoming(0.0),
      m_stableDate(ZQDate::END_OF_TIME), m_stableCount(0), m_stableSorted(false), m_unstableSorted(false)
{
    (void)m_newTransaction.set_manage_deletion(false); // It cannot fail.
    (void)m_transaction.set_manage_deletion(false);    // It cannot fail.
}

// The default constructor runs first, so both arrays are already non-owning when the assignment
// fills them.
ZQDTransactionSet::ZQDTransactionSet(const ZQDTransactionSet& other) : ZQDTransactionSet()
{
    *this = other;
}

ZQDTransactionSet& ZQDTransactionSet::operator=(const ZQDTransactionSet& other)
{
    if (&other == this)
        return *this;
    m_id = other.m_id;
    m_newTransaction = other.m_newTransaction;
    m_transaction = other.m_transaction;
    m_balance = other.m_balance;
    m_breakdown = other.m_breakdown;
    m_cleared = other.m_cleared;
    m_upcoming = other.m_upcoming;
    // The date, the count and the flags describe m_transaction and must travel with it; with a
    // stale count the next merge or select would take the wrong entries for stable ones.
    m_stableDate = other.m_stableDate;
    m_stableCount = other.m_stableCount;
    m_stableSorted = other.m_stableSorted;
    m_unstableSorted = other.m_unstableSorted;
    return *this;
}

ZQDTransactionSet::~ZQDTransactionSet() {}

int ZQDTransactionSet::add(ZQDTransaction* transaction)
{
    if (!transaction)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_newTransaction.add(transaction);
    return ZQErrC_ok;
}

void ZQDTransactionSet::drop_unstable()
{
    // Taking from the end leaves the stable entries in their places. After a full clear the count
    // can exceed the array's size, and the loop then does nothing.
    while (m_transaction.count() > m_stableCount)
        m_transaction.take_at(m_transaction.count() - 1);
}

// The totals keep their values until the next compute_totals. The partial form leaves
// m_stableSorted alone, because the stable entries keep the order they had.
void ZQDTransactionSet::clear(bool all)
{
    m_newTransaction.clear();
    m_unstableSorted = false;
    if (all) {
        m_stableDate = ZQDate::END_OF_TIME;
        m_transaction.clear();
        m_stableSorted = false;
    } else {
        drop_unstable();
    }
}

int ZQDTransactionSet::merge()
{
    // With nothing waiting the list stays as it is, so select can call this straight after
    // compute_totals without rebuilding anything.
    if (m_newTransaction.empty())
        return ZQErrC_ok;
    ZQDate earliestOpen = ZQDate::END_OF_TIME;
    ZQDate latestLocked = ZQDate::END_OF_TIME;
    // In both dates END_OF_TIME means that none was found yet, hence the validity test before each
    // comparison.
    for (ZQDTransaction* t : m_newTransaction) {
        const ZQDate& start = t->time_slot().start();
        if (t->side_state(m_id) < ZQDTransaction::StateLocked) {
            if (!earliestOpen.is_valid() || start < earliestOpen)
                earliestOpen = start;
        } else if (!latestLocked.is_valid() || start > latestLocked) {
            latestLocked = start;
        }
    }
    // A special date plus a second would be a real date in year 9999.
    ZQDate candidate = ZQDate::END_OF_TIME;
    // With locked starts on 1, 5 and 12 March and an open one on 10 March the date is 10 March: 1
    // and 5 March become stable, 10 and 12 March do not. If all are locked, the second added to
    // the latest start puts that transaction before the date too.
    if (earliestOpen.is_valid())
        candidate = earliestOpen;
    else if (latestLocked.is_valid())
        candidate = plus_seconds(latestLocked, 1);
    // A full clear leaves the count of the stable part it emptied.
    const bool rebuild = candidate != m_stableDate || m_stableCount > m_transaction.count();
    if (rebuild) {
        m_stableSorted = false;
        m_transaction.clear();
        m_stableDate = candidate;
    } else {
        drop_unstable();
    }
    m_unstableSorted = false;
    const ZQDateSlot stablePoint(m_stableDate);
    std::vector<ZQDTransaction*> later;
    // On an unchanged date the entries before it are skipped, because the stable part already
    // stands for them and adding them again would count them twice.
    for (ZQDTransaction* t : m_newTransaction) {
        if (t->time_slot() < stablePoint) {
            if (rebuild)
                m_transaction.add(t);
        } else {
            later.push_back(t);
        }
    }
    // Counted before the later entries are added, so that it marks where the unstable part begins.
    if (rebuild)
        m_stableCount = m_transaction.count();
    for (ZQDTransaction* t : later)
        m_transaction.add(t);
    m_newTransaction.clear();
    return ZQErrC_ok;
}

// An account transfer of 40 from account 7 to account 9 gives -40 for owner 7, +40 for owner 9 and
// 0 for owner -1. An owner on none of the four sides gets 0.
double ZQDTransactionSet::signed_amount(const ZQDTransaction& t, int ownerId)
{
    // The whole module: money coming in counts up, money going out down, and
    // a transfer between its own accounts or budgets changes nothing. The
    // side rules below would match the unused sides (-1) instead.
    if (ownerId < 0) {
        switch (t.trans_type()) {
        case ZQDTransaction::Expense:
            return -t.amount();
        case ZQDTransaction::AccountTransfer:
        case ZQDTransaction::BudgetTransfer:
            return 0.0;
        default:
            return t.amount();
        }
    }
    // The id is compared with account and budget sides alike, so an account and a budget must not
    // share an id.
    if (ownerId == t.to_account())
        return t.amount();
    if (ownerId == t.from_account())
        return -t.amount();
    if (ownerId == t.to_budget())
        return t.amount();
    if (ownerId == t.from_budget())
        return -t.amount();
    return 0.0;
}

int ZQDTransactionSet::compute_totals(int ownerId, const ZQDate& boundary, const ZQDateSlot& window)
{
    // Set before the merge, which asks each new transaction for its state on this owner's side.
    m_id = ownerId;
    ZQ_CHECK(merge());
    m_balance = 0.0;
    m_breakdown = 0.0;
    m_cleared = 0.0;
    m_upcoming = 0.0;
    const bool inWindow = window.is_valid();
    for (ZQDTransaction* t : m_transaction) {
        const double v = signed_amount(*t, m_id);
        const ZQDate& start = t->time_slot().start();
        // Balance and upcoming divide the whole sum between them, and a start equal to the
        // boundary is upcoming. With the boundary at 10 May 00:00, +100 on 9 May and -30 on 10 May
        // give a balance of 100 and -30 upcoming. Breakdown and cleared are separate cuts through
        // the same amounts.
        if (start < boundary)
            m_balance += v;
        else
            m_upcoming += v;
        if (inWindow && window.contains(start))
            m_breakdown += v;
        if (t->side_state(m_id) >= ZQDTransaction::StateCleared)
            m_cleared += v;
    }
    return ZQErrC_ok;
}

int ZQDTransactionSet::select(int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                              ZQPtrArray<ZQDTransaction>& out, int sortFlag)
{
    // Tested before the clear, so a refused array keeps its contents.
    if (out.manage_deletion())
        return error_report_internal(ZQErrC_ArrayEmpty, ZQ_HERE, "Array is managed, should not be managed...");
    out.clear();
    ZQ_CHECK(merge());
    // Only a selection that can take locked transactions needs the stable part in order.
    const int highest = window.is_valid() ? high2 : high1;
    if (highest >= ZQDTransaction::StateLocked && !m_stableSorted) {
        // Sorting everything at once does not mix the two parts: stable entries start before
        // m_stableDate and the others do not, so the first m_stableCount places still hold the
        // stable ones.
        ZQ_CHECK(sort_by_start(m_transaction, 0));
        m_stableSorted = true;
        m_unstableSorted = true;
    } else if (!m_unstableSorted) {
        ZQ_CHECK(sort_by_start(m_transaction, m_stableCount));
        m_unstableSorted = true;
    }
    for (ZQDTransaction* t : m_transaction)
        if (t->matches_window(m_id, low1, high1, low2, high2, window))
            out.add(t);
    // Runs on the output only; m_transaction stays in start order, as its sorted flags claim.
    if (sortFlag == 1 && out.count() > 1) {
        SortIdScope scope(m_id);
        ZQ_CHECK(out.sort(&zq_transaction_by_side_time));
        ZQ_CHECK(out.reverse());
    }
    return ZQErrC_ok;
}

void ZQDTransactionSet::range_spans(const std::string& history, const std::string& future, ZQDateSlot& span,
                                    int& threshold, ZQDateSlot& earlier)
{
    const ZQDate now = date_now();
    const ZQDate endOfToday = date_end_of_day(now);
    ZQDate far = date_end_of_year(now) + ZQDuration(3650, 0, 0);
    span.set_end_of_time();
    earlier.set_end_of_time();
    threshold = ZQDTransaction::StateCleared;
    // Both the span and far are set, because a dated history below replaces the span and takes its
    // end from far.
    if (future == "@NoFuture") {
        span = ZQDateSlot(ZQDate::END_OF_TIME, endOfToday, false);
        far = endOfToday;
    }
    if (history.empty())
        return;
    const ZQDate beginning = date_start_of_time();
    // The span keeps what the future text gave it. The threshold rises to locked, and the earlier
    // span shrinks to the first second of time.
    if (history == "@All") {
        threshold = ZQDTransaction::StateLocked;
        earlier = ZQDateSlot(beginning, plus_seconds(beginning, 1), true);
        return;
    }
    // If the text resolves to 1 January 2024, the span starts that day at 00:00:00 and the earlier
    // one ends on 31 December 2023 at 23:59:59, so the two neither overlap nor leave a second out.
    const ZQDate from = date_start_of_day(date_from_text(history));
    span = ZQDateSlot(from, far, true);
    earlier = ZQDateSlot(beginning, plus_seconds(from, -1), true);
}

std::ostream& ZQDTransactionSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDTransactionSet", stream, indent);
    d.add_value("m_id", m_id);
    // Entries show up here only between an add and the next merge or clear.
    for (int i = 0; i < m_newTransaction.count(); ++i)
        d.add("m_newTransaction", zq_dump_object(*m_newTransaction.get(i)), i);
    for (int i = 0; i < m_transaction.count(); ++i)
        d.add("m_transaction", zq_dump_object(*m_transaction.get(i)), i);
    d.add_value("m_balance", m_balance);
    d.add_value("m_breakdown", m_breakdown);
    d.add_value("m_cleared", m_cleared);
    d.add_value("m_upcoming", m_upcoming);
    d.add("m_stableDate", m_stableDate.utc_text());
    d.add_value("m_stableCount", m_stableCount);
    d.add_value("m_stableSorted", m_stableSorted);
    d.add_value("m_unstableSorted", m_unstableSorted);
    return stream;
}

// Range lists.

const ZQRangeList& zq_history_range_list()
{
    // range_spans compares "@All" here and "@NoFuture" in the future list literally, so a change
    // to either must be made in both places. The other texts that are not empty go to
    // date_from_text.
    static const ZQRangeList list = {
        {"History: New Only", ""},
        {"History: 1 Month", "+-1 Month"},
        {"History: This Month", "1st"},
        {"History: 3 Months", "+-3 Month"},
        {"History: This Quarter", "+-3 Month (1-Apr|1-Jul|1-Oct|+1 Year 1-Jan)"},
        {"History: 1 Year", "+-1 Year"},
        {"History: This Year", "1-Jan"},
        {"History: All", "@All"},
    };
    return list;
}

const ZQRangeList& zq_future_range_list()
{
    static const ZQRangeList list = {
        {"Future: Current Only", "@NoFuture"},
        {"Future: Next Repeat", ""},
    };
    return list;
}

std::vector<std::string> zq_history_range_labels(const std::string& current)
{
    return labels_of(zq_history_range_list(), current);
}

std::vector<std::string> zq_future_range_labels(const std::string& current)
{
    return labels_of(zq_future_range_list(), current);
}

std::string zq_history_range_label(const std::string& value)
{
    return label_of(zq_history_range_list(), value);
}

std::string zq_future_range_label(const std::string& value)
{
    return label_of(zq_future_range_list(), value);
}

std::string zq_history_range_value(const std::string& label)
{
    return value_of(zq_history_range_list(), label);
}

std::string zq_future_range_value(const std::string& label)
{
    return value_of(zq_future_range_list(), label);
}

} // namespace ZQTarvel
