#pragma once
// The ordered transactions of one account, one budget or the whole module,
// with the balance before a boundary date, the total from it on, the total
// inside a breakdown window and the total of the cleared sides. The list
// keeps a stable part in front: what starts before the earliest transaction
// not yet locked for the owner stays in place and in order from refresh to
// refresh, and only the rest is rebuilt and sorted.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDTransaction;

class ZQDTransactionSet
{
public:
    ZQDTransactionSet();
    ZQDTransactionSet(const ZQDTransactionSet& other);
    ZQDTransactionSet& operator=(const ZQDTransactionSet& other);
    virtual ~ZQDTransactionSet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // A transaction for the next merge; the set never owns it.
    [[nodiscard]] int add(ZQDTransaction* transaction);
    // Empties the new list and keeps the stable part; with all, forgets the
    // stable part too, so that the next merge rebuilds it.
    void clear(bool all);
    [[nodiscard]] int compute_totals(int ownerId, const ZQDate& boundary, const ZQDateSlot& window);
    // The transactions that pass matches_window for the owner, in list order;
    // with sortFlag 1 in order of the owner's side time instead. The output
    // must not own its elements.
    [[nodiscard]] int select(int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                             ZQPtrArray<ZQDTransaction>& out, int sortFlag);

    double balance() const { return m_balance; }
    double span_total() const { return m_breakdown; }
    double cleared() const { return m_cleared; }
    double upcoming() const { return m_upcoming; }
    int owner_id() const { return m_id; }
    const ZQPtrArray<ZQDTransaction>& transactions() const { return m_transaction; }
    int stable_count() const { return m_stableCount; }
    const ZQDate& stable_date() const { return m_stableDate; }

    // A transaction's amount signed for the owner: into it plus, out of it
    // minus; for the whole module (-1) incomes plus, expenses minus and
    // transfers nothing.
    static double signed_amount(const ZQDTransaction& transaction, int ownerId);
    // The statement span, state threshold and earlier span of a history and
    // a future range text.
    static void range_spans(const std::string& history, const std::string& future, ZQDateSlot& span,
                            int& threshold, ZQDateSlot& earlier);

protected:
    int m_id;
    ZQPtrArray<ZQDTransaction> m_newTransaction;
    ZQPtrArray<ZQDTransaction> m_transaction;
    double m_balance;
    double m_breakdown;
    double m_cleared;
    double m_upcoming;
    ZQDate m_stableDate;
    int m_stableCount;
    bool m_stableSorted;
    bool m_unstableSorted;

private:
    int merge();
    void drop_unstable();
};

// The history and the future range lists: a label to show and the value
// stored, in the order the screens offer them.
typedef std::vector<std::pair<std::string, std::string>> ZQRangeList;
const ZQRangeList& zq_history_range_list();
const ZQRangeList& zq_future_range_list();

// The labels in order, and the current value as a label of its own when it
// is none of the values.
std::vector<std::string> zq_history_range_labels(const std::string& current);
std::vector<std::string> zq_future_range_labels(const std::string& current);
// The label of a value and the value of a label; a text that is none of them
// stands for itself.
std::string zq_history_range_label(const std::string& value);
std::string zq_future_range_label(const std::string& value);
std::string zq_history_range_value(const std::string& label);
std::string zq_future_range_value(const std::string& label);

} // namespace ZQTarvel
