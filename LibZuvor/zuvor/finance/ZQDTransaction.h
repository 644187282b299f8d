#pragma once
// A finance transaction: an amount that moves from its from sides to its to
// sides (an account and a budget each), with a reconciliation state per side,
// a paid flag, a type letter and a repeat rule. The entry part gives it its
// description (the summary), its note (the details) and its date (the start
// of the time slot).
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// How an occurrence copies its repeating source: keeping the sides' cleared
// states, and linked back to the source.
enum class ZQOccurrence { KeepCleared = 1, Link = 2 };
ZQ_FLAGS(ZQOccurrence)

class ZQDTransaction : public ZQDEntry
{
public:
    // Side states; a side is open below Cleared.
    enum State { StateNew = 0, StatePlanned = 5, StateCleared = 10, StateLocked = 20 };
    // Type letters.
    enum Type { Expense = 'E', Income = 'I', AccountTransfer = 'A', BudgetTransfer = 'B' };

    explicit ZQDTransaction(int type = Income);
    ZQDTransaction(const ZQDTransaction& other);
    ZQDTransaction& operator=(const ZQDTransaction& other);
    ~ZQDTransaction() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    // The side ids and the link follow a renumbering without a stamp of their own.
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    bool uses_specs() const override { return false; }
    char kind_letter() const override { return ZQKindTransaction; }
    const ZQDateRepeat& repeat() const override { return m_repeat; }
    ZQDateRepeat& repeat() override { return m_repeat; }
    // Work mode 1: an occurrence is a single instant.
    int capabilities() const override { return 1; }

    static int create(ZQObject** out, const ZQObject* source);
    // Every transaction field to its default; with base, the entry part first.
    void reset(bool base);

    // Reading.
    double amount() const { return m_amount; }
    const std::string& organisation() const { return m_organisation; }
    int from_account() const { return m_fromAccount; }
    int to_account() const { return m_toAccount; }
    int from_budget() const { return m_fromBudget; }
    int to_budget() const { return m_toBudget; }
    int from_state() const { return m_fromState; }
    int to_state() const { return m_toState; }
    int from_budget_state() const { return m_fromBState; }
    int to_budget_state() const { return m_toBState; }
    const ZQDate& from_time() const { return m_fromTime; }
    const ZQDate& to_time() const { return m_toTime; }
    const ZQDate& from_budget_time() const { return m_fromBTime; }
    const ZQDate& to_budget_time() const { return m_toBTime; }
    int repeat_of() const { return m_linkedRepeat; }
    bool is_paid() const { return m_paid; }
    int trans_type() const { return m_transType; }
    // The id of the type's primary and secondary side.
    int primary_side() const;
    int secondary_side() const;

    // Below 0: the highest state of the sides in use (the from-account side
    // always counts). Otherwise the state of the first side naming the id.
    int side_state(int id) const;
    bool can_clear_account_side(int id) const;
    bool can_clear_budget_side(int id) const;
    bool can_unclear_account_side(int id) const;
    bool can_unclear_budget_side(int id) const;
    bool from_account_open() const { return m_fromState < StateCleared; }
    bool to_account_open() const { return m_toState < StateCleared; }
    bool from_budget_open() const { return m_fromBState < StateCleared; }
    bool to_budget_open() const { return m_toBState < StateCleared; }
    bool all_sides_open() const;
    bool is_uncleared() const { return side_state(-1) < StateCleared; }
    // Only the account sides keep a transaction from being deleted.
    bool can_delete(std::string& message) const;
    std::string description() const;
    bool is_due() const;
    bool is_incomplete() const;
    bool matches_window(int id, int low1, int high1, int low2, int high2, const ZQDateSlot& window) const;
    static std::string state_word(int code);

    // Changing. The plain setters stamp only a change.
    void set_amount(double amount);
    void set_amount_text(const std::string& text);
    void set_organisation(const std::string& organisation);
    void set_from_account(int id);
    void set_to_account(int id);
    void set_from_budget(int id);
    void set_to_budget(int id);
    void set_trans_type(int letter);
    // Paying dates the transaction now, also when it was paid already.
    void set_paid(bool paid);
    void set_side_state(int id, int state, bool force = false);
    void set_account_cleared(bool cleared);
    void set_budget_cleared(bool cleared);
    void set_planned(bool planned);
    int reopen();
    [[nodiscard]] int copy_for_occurrence(const ZQDTransaction& source, const ZQDateSlot& slot,
                                          ZQFlags<ZQOccurrence> copy);
    // Moves a repeating transaction to its first occurrence still to come and
    // appends the ones that have passed.
    [[nodiscard]] int advance(std::vector<ZQDateSlot>& passed);

private:
    void copy_members(const ZQDTransaction& other);
    // The type as the sides are chosen: an unknown letter is an income.
    int side_type() const;

    std::string m_organisation;
    double m_amount;
    int m_fromAccount;
    int m_toAccount;
    int m_fromState;
    int m_toState;
    ZQDate m_fromTime;
    ZQDate m_toTime;
    int m_fromBudget;
    int m_toBudget;
    int m_fromBState;
    int m_toBState;
    ZQDate m_fromBTime;
    ZQDate m_toBTime;
    bool m_paid;
    int m_transType;
    ZQDateRepeat m_repeat;
    int m_linkedRepeat;
};

// Comparators for ZQPtrArray<ZQDTransaction>::sort: non-zero when a goes after b.
// The larger amount first.
int zq_transaction_by_amount(ZQDTransaction* a, ZQDTransaction* b);
// By start; the sort then reversed gives a stable ascending order.
int zq_transaction_by_time(ZQDTransaction* a, ZQDTransaction* b);
// By the state time of the side that names the sort's account or budget.
int zq_transaction_by_side_time(ZQDTransaction* a, ZQDTransaction* b);
// The account or budget that zq_transaction_by_side_time looks for; the
// caller of the sort sets it on its own thread.
void zq_transaction_set_sort_id(int id);
int zq_transaction_sort_id();

} // namespace ZQTarvel
