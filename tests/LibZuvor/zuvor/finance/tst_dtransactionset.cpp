/*
 * Checks how a transaction set orders its transactions, splits their amounts into balance,
 * upcoming, cleared and window totals, and picks the ones a statement lists. The tests of totals
 * and selection fill a Ledger, which owns the transactions, and refresh a set that holds plain
 * pointers to them, so the ledger has to outlive the set. A refresh is clear, then add, then
 * compute_totals; select comes after that and can reorder the set itself. Today comes from a
 * shared test clock, which is put back before each test. The remaining tests cover the helpers
 * that turn range texts into spans and labels.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Friday 15 January 2027, 10:30 UTC.
const ZQDate Now(2027, 0, 14, 10, 30, 0, 0, 0);
// The owner whose side decides the sign. Tests that need another side use 4, or 7 and 8 for
// budgets.
const int Account = 3;

// Works on a copy, so the argument stays as it is. Negative seconds move back: -1 gives the last
// moment before a boundary.
ZQDate plus_seconds(const ZQDate& date, int seconds)
{
    ZQDate d = date;
    d.add(0, seconds, 0);
    return d;
}

// The transactions of one test, and the order of a list as their numbers.
struct Ledger {
    // Held through unique_ptr so that the transactions stay at their addresses when the vector
    // grows; sets and result lists keep raw pointers to them.
    std::vector<std::unique_ptr<ZQDTransaction>> owned;

    // An expense from the account (negative) or an income into it, with the
    // account side in a state.
    ZQDTransaction* add(double amount, const ZQDate& when, int state = 0)
    {
        // The sign is turned into a type and a side, and the stored amount is never negative: -30
        // becomes an 'E' of 30 from account 3, 100 an 'I' of 100 into it. Zero counts as an
        // income.
        owned.emplace_back(new ZQDTransaction(amount < 0 ? 'E' : 'I'));
        ZQDTransaction* t = owned.back().get();
        t->set_amount(amount < 0 ? -amount : amount);
        if (amount < 0)
            t->set_from_account(Account);
        else
            t->set_to_account(Account);
        t->set_time_slot(ZQDateSlot(when));
        // State 0 makes no call, so the account side has never been changed. The order by side
        // time depends on this, as such a transaction has to come last.
        if (state)
            t->set_side_state(Account, state, true);
        return t;
    }
    // Numbers are positions in owned, from zero, so the first transaction added is 0 whatever its
    // amount. Transactions are matched by address: a copy of one would not be found and would be
    // missing from the text, while one listed twice would show twice.
    QString order(const ZQPtrArray<ZQDTransaction>& list) const
    {
        QStringList o;
        for (ZQDTransaction* t : list)
            for (size_t i = 0; i < owned.size(); ++i)
                if (owned[i].get() == t)
                    o << QString::number(i);
        return o.join(',');
    }
    // A refresh: every transaction again, then the totals for the account.
    [[nodiscard]] int refresh(ZQDTransactionSet& set, const ZQDate& boundary,
                              const ZQDateSlot& window = ZQDateSlot()) const
    {
        // clear(false) keeps the stable part, yet the loop adds the stable transactions again with
        // the rest. The set has to recognise them: three locked transactions are still three after
        // a second refresh, not six.
        set.clear(false);
        for (const auto& t : owned)
            ZQ_EXPECT_OK(set.add(t.get()));
        return set.compute_totals(Account, boundary, window);
    }
};

// A moment on the local clock: the day of the date moved by months (the day
// of the month kept, or the first with first), at a time of day.
ZQDate local_moment(const ZQDate& date, int months, bool first, int h, int m, int s)
{
    // The date is split and put together again in the same zone mode, so the time of day set in
    // between is a local one.
    ZQDateDetails d(date, ZONE_KEEP);
    // Months count from zero, so one month back from January gives -1, and to_date has to carry
    // that into December of the year before.
    d.m_month += months;
    if (first)
        d.m_dayMonth = 0;
    d.m_hour = h;
    d.m_minute = m;
    d.m_second = s;
    d.m_micro = 0;
    return d.to_date(ZONE_KEEP);
}

// The boundary used for the totals. It reads the test clock, so it holds only after initTestCase
// has installed one, and it moves when a test sets the clock to another day.
ZQDate end_of_today()
{
    return date_end_of_day(date_now());
}

} // namespace

class TestDTransactionSet : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // Qt Test runs this once before the first test, so init can use the clock without checking
    // that it exists.
    void initTestCase() { m_clock.emplace(Now); }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs before each test and each data row. It undoes the clock changes of the statement test,
    // which would otherwise shift today for whatever runs next.
    void init() { m_clock->set(Now); }
    // The error object is shared by the whole process, so a report left by one test would still be
    // there in the next.
    void cleanup() { ZQError::instance()->clear(); }

    void a_new_set_is_empty()
    {
        ZQDTransactionSet set;
        QCOMPARE(set.owner_id(), -1);
        QCOMPARE(set.balance(), 0.0);
        QCOMPARE(set.transactions().count(), 0);
        QVERIFY(set.stable_date().is_end_of_time());
        QCOMPARE(set.compute_totals(Account, end_of_today(), ZQDateSlot()), ZQErrC_ok);
        QCOMPARE(set.transactions().count(), 0);
        // The owner is taken over from compute_totals, even when there is nothing to add up;
        // before that call it is -1.
        QCOMPARE(set.owner_id(), Account);
    }

    void signed_amounts_follow_the_side_naming_the_owner_data()
    {
        QTest::addColumn<int>("owner");
        QTest::addColumn<double>("signedAmount");
        // 10 moves from account 3 and budget 7 to account 4 and budget 8.
        QTest::newRow("to account") << 4 << 10.0;
        QTest::newRow("from account") << 3 << -10.0;
        QTest::newRow("to budget") << 8 << 10.0;
        QTest::newRow("from budget") << 7 << -10.0;
        QTest::newRow("no side") << 99 << 0.0;
    }
    void signed_amounts_follow_the_side_naming_the_owner()
    {
        QFETCH(int, owner);
        QFETCH(double, signedAmount);
        ZQDTransaction t('A');
        t.set_amount(10);
        t.set_from_account(3);
        t.set_to_account(4);
        t.set_from_budget(7);
        t.set_to_budget(8);
        // The four sides carry four different ids, so the owner's id alone tells which side is
        // meant. An id on none of them gives 0, not the plain amount.
        QCOMPARE(ZQDTransactionSet::signed_amount(t, owner), signedAmount);
    }

    // The module's own set names no side: incomes count up, expenses down and
    // transfers between its own accounts or budgets not at all.
    void the_whole_module_counts_incomes_less_expenses()
    {
        struct Row {
            int type;
            double amount;
        };
        const Row rows[] = {{'I', 100}, {'E', 40}, {'A', 25}, {'I', 60}, {'B', 7}, {'?', 3}};
        std::vector<std::unique_ptr<ZQDTransaction>> owned;
        int day = 1;
        for (const Row& r : rows) {
            owned.emplace_back(new ZQDTransaction(r.type));
            ZQDTransaction* t = owned.back().get();
            t->set_amount(r.amount);
            if (r.type == 'I' || r.type == '?')
                t->set_to_account(Account);
            else if (r.type == 'E')
                t->set_from_account(Account);
            else if (r.type == 'A') {
                t->set_from_account(Account);
                t->set_to_account(Account + 1);
            } else {
                t->set_from_budget(7);
                t->set_to_budget(8);
            }
            // The rows fall on 1 to 6 January 2027, before the boundary at the end of 15 January,
            // so they count in the balance and not as upcoming. Here months and days start at one,
            // unlike in the ZQDate constructor.
            t->set_time_slot(ZQDateSlot(at(2027, 1, day++, 9)));
        }
        // A refresh of the first n transactions.
        ZQDTransactionSet set;
        auto refresh = [&](size_t n) {
            set.clear(false);
            for (size_t i = 0; i < n; ++i)
                ZQ_EXPECT_OK(set.add(owned[i].get()));
            // Owner -1 stands for the module's own set, so the sign comes from the type letter and
            // not from a side.
            return set.compute_totals(-1, end_of_today(), ZQDateSlot());
        };
        QCOMPARE(refresh(4), ZQErrC_ok);
        // 100 - 40 + 60 = 120. The 'A' of 25 adds nothing although it leaves account 3.
        QCOMPARE(set.balance(), 120.0);
        QCOMPARE(refresh(owned.size()), ZQErrC_ok);
        // A budget transfer counts nothing; an unknown letter is an income.
        QCOMPARE(set.balance(), 123.0);
        QCOMPARE(ZQDTransactionSet::signed_amount(*owned[2], -1), 0.0);
        QCOMPARE(ZQDTransactionSet::signed_amount(*owned[1], -1), -40.0);
    }

    void totals_split_at_the_boundary_and_count_cleared_sides_whatever_the_date()
    {
        Ledger l;
        const ZQDate boundary = end_of_today();
        // The five entries differ in date and state so that each total takes a different subset of
        // them. The two around the boundary are one second apart.
        l.add(-30, plus_seconds(boundary, -1));
        l.add(-5, boundary);
        l.add(100, at(2026, 12, 1, 9), 10);
        l.add(-40, at(2028, 3, 1, 9), 10);
        l.add(7, at(2026, 12, 20, 9), 20);
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, boundary, ZQDateSlot(at(2026, 12, 1), at(2026, 12, 31, 23, 59, 59), false)),
                 ZQErrC_ok);
        // A second before the boundary is in the balance; the boundary itself is upcoming.
        QCOMPARE(set.balance(), -30.0 + 100.0 + 7.0);
        // The 40 of 2028 is upcoming although its side is cleared: the date alone splits balance
        // from upcoming.
        QCOMPARE(set.upcoming(), -5.0 - 40.0);
        // Cleared and locked sides, next year's included.
        QCOMPARE(set.cleared(), 100.0 - 40.0 + 7.0);
        // The window is December 2026, which holds the 100 of the 1st and the 7 of the 20th.
        QCOMPARE(set.span_total(), 107.0);

        // Without a valid window nothing is broken down.
        QCOMPARE(l.refresh(set, boundary), ZQErrC_ok);
        QCOMPARE(set.span_total(), 0.0);
        QCOMPARE(set.balance(), 77.0);
    }

    void an_empty_new_list_keeps_the_stable_part()
    {
        Ledger l;
        l.add(50, at(2026, 11, 1), 20);
        l.add(-20, at(2026, 11, 5), 20);
        l.add(-5, at(2026, 12, 1));
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        // The two locked November entries come before the first unlocked one, of 1 December, and
        // form the stable part: 50 - 20 = 30, and 25 with the unlocked -5.
        QCOMPARE(set.stable_count(), 2);
        QCOMPARE(set.balance(), 25.0);
        set.clear(false);
        // Nothing was added since the clear, so the unlocked -5 is gone while the stable 30 stays
        // in both balance and cleared.
        QCOMPARE(set.compute_totals(Account, end_of_today(), ZQDateSlot()), ZQErrC_ok);
        QCOMPARE(l.order(set.transactions()), QString("0,1"));
        QCOMPARE(set.balance(), 30.0);
        QCOMPARE(set.cleared(), 30.0);

        // A full clear forgets the stable part as well.
        set.clear(true);
        QCOMPARE(set.compute_totals(Account, end_of_today(), ZQDateSlot()), ZQErrC_ok);
        QCOMPARE(set.transactions().count(), 0);
        QCOMPARE(set.balance(), 0.0);
        // The ledger still owns the transactions, so a refresh after a full clear builds the same
        // stable part again.
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        QCOMPARE(set.stable_count(), 2);
        QCOMPARE(set.transactions().count(), 3);
    }

    void all_locked_transactions_are_stable_until_an_earlier_new_one_arrives()
    {
        Ledger l;
        l.add(10, at(2026, 11, 2, 9), 20);
        l.add(20, at(2026, 11, 9, 9), 20);
        l.add(30, at(2026, 11, 4, 9), 20);
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        // With no unlocked transaction to end it, the stable part reaches one second past the
        // latest locked start: 9 November 09:00 gives 09:00:01, so that the last one still lies
        // before the date.
        QCOMPARE(set.stable_date(), at(2026, 11, 9, 9, 0, 1));
        QCOMPARE(set.stable_count(), 3);
        QCOMPARE(set.transactions().count(), 3);
        // The next refresh keeps the stable part as it is.
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        QCOMPARE(set.stable_count(), 3);
        QCOMPARE(set.transactions().count(), 3);

        l.add(-5, at(2026, 10, 30, 9));
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        // The unlocked entry of 30 October starts before the locked ones, so the stable date falls
        // back to its start. No locked transaction lies before that, and the three go back to the
        // unstable part: 0 stable, 4 in total, 10 + 20 + 30 - 5 = 55.
        QCOMPARE(set.stable_date(), at(2026, 10, 30, 9));
        QCOMPARE(set.stable_count(), 0);
        QCOMPARE(set.transactions().count(), 4);
        QCOMPARE(set.balance(), 55.0);
    }

    void equal_starts_keep_the_order_they_were_added_in()
    {
        Ledger l;
        // Stable part: three locked, two of them at one start.
        l.add(1, at(2026, 11, 5), 20);
        l.add(2, at(2026, 11, 1), 20);
        l.add(3, at(2026, 11, 1), 20);
        // Unstable part, added out of order.
        l.add(4, at(2026, 12, 9));
        l.add(5, at(2026, 12, 2));
        l.add(6, at(2026, 12, 9), 10);
        l.add(7, at(2026, 12, 2), 5);
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        QCOMPARE(set.stable_count(), 3);
        ZQPtrArray<ZQDTransaction> out;
        (void)out.set_manage_deletion(false); // A new array: only a filled one refuses.
        // A selection that cannot take locked transactions leaves the stable part as added.
        QCOMPARE(set.select(0, 10, 0, 10, ZQDateSlot(), out, 0), ZQErrC_ok);
        // The stable part 0,1,2 is still as added, though 0 starts on 5 November and the others on
        // the 1st. The rest is sorted by start: 4 and 6 on 2 December, then 3 and 5 on the 9th,
        // equal starts as added.
        QCOMPARE(l.order(set.transactions()), QString("0,1,2,4,6,3,5"));
        QCOMPARE(l.order(out), QString("4,6,3,5"));
        // An upper state of 20 lets locked transactions in, so the stable part has to be sorted
        // now, inside the set as well as in the result.
        QCOMPARE(set.select(0, 20, 0, 20, ZQDateSlot(), out, 0), ZQErrC_ok);
        QCOMPARE(l.order(set.transactions()), QString("1,2,0,4,6,3,5"));
        QCOMPARE(l.order(out), QString("1,2,0,4,6,3,5"));
    }

    void select_refuses_an_owning_list()
    {
        Ledger l;
        l.add(1, at(2026, 12, 1));
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        ZQPtrArray<ZQDTransaction> owning;
        // An owning list deletes what it holds. Filled with the ledger's pointers it would delete
        // transactions the ledger deletes too, so select has to refuse it.
        owning.add(new ZQDTransaction());
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)set.select(0, 20, 0, 20, ZQDateSlot(), owning, 0);
        }); // the report it throws is what the test looks at
        // The caught code can carry more than the error number, so just its last five digits are
        // compared.
        QCOMPARE(code % 100000, ZQErrC_ArrayEmpty);
        QVERIFY(capture.text().find("Array is managed, should not be managed...") != std::string::npos);
        // The refusal comes before the list is touched: its own entry is still there and no ledger
        // transaction has joined it.
        QCOMPARE(owning.count(), 1);
        QVERIFY(owning.get(0) != l.owned[0].get());
    }

    void add_refuses_a_missing_transaction()
    {
        ZQDTransactionSet set;
        ZQErrorCapture capture;
        const int code =
            zq_caught_code([&] { (void)set.add(nullptr); }); // the report it throws is what the test looks at
        QCOMPARE(code % 100000, ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: nentry != nullptr") != std::string::npos);
        // The set stays usable after the refusal, and no null entry has found its way into the
        // list.
        QCOMPARE(set.compute_totals(Account, end_of_today(), ZQDateSlot()), ZQErrC_ok);
        QCOMPARE(set.transactions().count(), 0);
    }

    // What a statement lists: new, planned and cleared whatever the date,
    // locked only inside the span, nothing after the span's end.
    void statement_selection_and_side_time_order()
    {
        Ledger l;
        l.add(1, at(2025, 1, 1));
        l.add(2, at(2025, 2, 1), 5);
        l.add(3, at(2025, 3, 1), 10);
        l.add(4, at(2025, 4, 1), 20);
        l.add(5, at(2026, 12, 20), 20);
        l.add(6, at(2027, 2, 1));
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        ZQDateSlot span;
        int threshold = 0;
        ZQDateSlot earlier;
        // The span runs from 15 December 2026 to the end of 15 January 2027, and the threshold is
        // 10.
        ZQDTransactionSet::range_spans("+-1 Month", "@NoFuture", span, threshold, earlier);
        ZQPtrArray<ZQDTransaction> out;
        (void)out.set_manage_deletion(false); // A new array: only a filled one refuses.
        // States 0 to 10 are taken whatever their date, states from 10 to 20 inside the span. So
        // 3, locked in April 2025, is left out, 4, locked on 20 December, is in, and 5 starts
        // after the span's end.
        QCOMPARE(set.select(0, threshold, threshold, 20, span, out, 0), ZQErrC_ok);
        QCOMPARE(l.order(out), QString("0,1,2,4"));

        // In order of the time the account side last changed, unchanged ones last.
        m_clock->set(at(2027, 1, 10));
        // Setting the state a side already has still stamps the time anew. Entries 4 and 2 keep
        // their states here, and without new stamps they would sort by the time they were first
        // set, 15 January.
        l.owned[4]->set_side_state(Account, 20, true);
        m_clock->set(at(2027, 1, 12));
        l.owned[1]->set_side_state(Account, 10);
        m_clock->set(at(2027, 1, 11));
        l.owned[2]->set_side_state(Account, 10);
        // The last argument picks the order by side time: 10 January for 4, the 11th for 2, the
        // 12th for 1, and none for 0. No refresh is needed, as the set points at the changed
        // transactions.
        QCOMPARE(set.select(0, threshold, threshold, 20, span, out, 1), ZQErrC_ok);
        QCOMPARE(l.order(out), QString("4,2,1,0"));
        // The sort id is shared beyond this set, so it has to read -1 again after the sort and not
        // still name account 3.
        QCOMPARE(zq_transaction_sort_id(), -1);
    }

    void range_spans_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("future");
        QTest::addColumn<ZQDateSlot>("span");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<ZQDateSlot>("earlier");
        // A table is built before the rows' init.
        m_clock->set(Now);
        const ZQDate today = date_now();
        const ZQDate eod = date_end_of_day(today);
        // The end used when the future is open: 3650 days after the end of the current year.
        const ZQDate far = date_end_of_year(today) + ZQDuration(3650, 0, 0);
        const ZQDate monthBack = date_start_of_day(date_from_text("+-1 Month"));
        const ZQDate firstOfMonth = date_start_of_day(date_from_text("1st"));
        const ZQDate beginning = date_start_of_time();
        const ZQDateSlot none(ZQDate::EndOfTime);
        // On the local clock: 00:00 a month back, 23:59:59 today, 00:00 on the first.
        QCOMPARE(monthBack.to_time_t(), local_moment(today, -1, false, 0, 0, 0).to_time_t());
        QCOMPARE(eod.to_time_t(), local_moment(today, 0, false, 23, 59, 59).to_time_t());
        QCOMPARE(firstOfMonth.to_time_t(), local_moment(today, 0, true, 0, 0, 0).to_time_t());
        // The earlier slot ends one second before the span begins, so the two never overlap: 14
        // December 23:59:59 against 15 December 00:00.
        QTest::newRow("one month, no future")
            << "+-1 Month" << "@NoFuture" << ZQDateSlot(monthBack, eod, false) << 10
            << ZQDateSlot(beginning, plus_seconds(monthBack, -1), false);
        QTest::newRow("this month, next repeat")
            << "1st" << "" << ZQDateSlot(firstOfMonth, far, false) << 10
            << ZQDateSlot(beginning, plus_seconds(firstOfMonth, -1), false);
        QTest::newRow("all history") << "@All" << "" << none << 20 << ZQDateSlot(beginning, plus_seconds(beginning, 1), false);
        // The span starts at the end of time, so no locked transaction can lie inside it, while
        // its end still cuts off the future.
        QTest::newRow("new only, no future") << "" << "@NoFuture" << ZQDateSlot(ZQDate::END_OF_TIME, eod, false) << 10
                                             << none;
        QTest::newRow("new only, next repeat") << "" << "" << none << 10 << none;
    }
    void range_spans()
    {
        QFETCH(QString, history);
        QFETCH(QString, future);
        QFETCH(ZQDateSlot, span);
        QFETCH(int, threshold);
        QFETCH(ZQDateSlot, earlier);
        // The results start out with values that no row expects, so an output that range_spans
        // forgets to write makes the row fail.
        ZQDateSlot gotSpan(at(2000, 1, 1));
        ZQDateSlot gotEarlier(at(2000, 1, 1));
        int gotThreshold = -1;
        ZQDTransactionSet::range_spans(history.toStdString(), future.toStdString(), gotSpan, gotThreshold, gotEarlier);
        QCOMPARE(gotSpan, span);
        QCOMPARE(gotThreshold, threshold);
        QCOMPARE(gotEarlier, earlier);
    }

    void range_labels_and_values_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("all") << true << "@All" << "History: All";
        QTest::newRow("new only") << true << "" << "History: New Only";
        QTest::newRow("quarter") << true << "+-3 Month (1-Apr|1-Jul|1-Oct|+1 Year 1-Jan)" << "History: This Quarter";
        QTest::newRow("a typed expression") << true << "+-2 Week" << "+-2 Week";
        QTest::newRow("current only") << false << "@NoFuture" << "Future: Current Only";
        QTest::newRow("next repeat") << false << "" << "Future: Next Repeat";
        QTest::newRow("a custom future") << false << "+1 Month" << "+1 Month";
    }
    void range_labels_and_values()
    {
        QFETCH(bool, history);
        QFETCH(QString, value);
        QFETCH(QString, label);
        const std::string v = value.toStdString();
        const std::string l = label.toStdString();
        // Both directions are checked. A text that is not in the table, such as "+-2 Week", comes
        // back unchanged from either call, so it survives the way to a label and back.
        QCOMPARE(qs(history ? zq_history_range_label(v) : zq_future_range_label(v)), label);
        QCOMPARE(qs(history ? zq_history_range_value(l) : zq_future_range_value(l)), value);
    }

    void range_label_lists_offer_an_unknown_value_as_its_own_label()
    {
        const std::vector<std::string> history = {"History: New Only",  "History: 1 Month",    "History: This Month",
                                                  "History: 3 Months",  "History: This Quarter", "History: 1 Year",
                                                  "History: This Year", "History: All"};
        QCOMPARE(zq_history_range_labels("@All"), history);
        // A known value adds nothing to the fixed list; an unknown one is appended at the end, so
        // the current choice can still be shown.
        std::vector<std::string> typed = history;
        typed.push_back("+-2 Week");
        QCOMPARE(zq_history_range_labels("+-2 Week"), typed);
        QCOMPARE(zq_future_range_labels(""), std::vector<std::string>({"Future: Current Only", "Future: Next Repeat"}));
        QCOMPARE(zq_future_range_labels("+1 Month"),
                 std::vector<std::string>({"Future: Current Only", "Future: Next Repeat", "+1 Month"}));
        QCOMPARE(zq_history_range_list().size(), size_t(8));
        QCOMPARE(zq_history_range_list()[1].second, std::string("+-1 Month"));
    }

    void copies_share_the_transactions_and_the_dump_lists_them()
    {
        Ledger l;
        l.add(10, at(2026, 11, 2), 20);
        l.add(-4, at(2026, 12, 2));
        ZQDTransactionSet set;
        QCOMPARE(l.refresh(set, end_of_today()), ZQErrC_ok);
        ZQDTransactionSet copy(set);
        // The ledger matches by address, so "0,1" shows that the copy points at the same
        // transactions. The totals and the stable count are carried over without another
        // compute_totals.
        QCOMPARE(l.order(copy.transactions()), QString("0,1"));
        QCOMPARE(copy.balance(), 6.0);
        QCOMPARE(copy.stable_count(), 1);
        ZQDTransactionSet assigned;
        assigned = set;
        QCOMPARE(assigned.transactions().get(1), l.owned[1].get());
        std::ostringstream dump;
        set.dump(dump, 0);
        // 18 is the length of the class name with its line break.
        QCOMPARE(dump.str().substr(0, 18), std::string("ZQDTransactionSet\n"));
        QVERIFY(dump.str().find("transaction[1]") != std::string::npos);
    }
};

// Builds a main without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDTransactionSet)
#include "tst_dtransactionset.moc"
