/*
 * Checks what the finance manager does to stored transactions as time passes, with a clock the
 * tests set themselves. A test makes transactions, gives some a repeat, calls refresh, rollover,
 * expand_repeat or mark_paid, and then reads the copies, the balances and the original transaction
 * back. Dates are chosen around noon on 2 May 2027, so whether an occurrence is due follows from
 * its date alone unless a test moves the clock. Accounts and budgets get their figures from
 * refresh, so they are read only after it.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Sunday 2 May 2027, 12:00 UTC; the application starts then.
const ZQDate Start = at(2027, 5, 2, 12);

ZQDate after_start(int seconds)
{
    // Works on a copy, as Start is shared by all tests. The middle argument of add counts seconds.
    ZQDate d = Start;
    d.add(0, seconds, 0);
    return d;
}

QList<ZQDate> starts_of(const std::vector<ZQDTransaction*>& list)
{
    // Keeps the order of the list, so comparing the result checks the order of the transactions as
    // well as their dates.
    QList<ZQDate> starts;
    for (const ZQDTransaction* t : list)
        starts << t->time_slot().start();
    return starts;
}

} // namespace

// The finance manager's refresh: the rollover of due repeats, the removal of
// duplicated copies and the balances; expanding repeats and paying bills.
class TestFinanceRefresh : public QObject
{
    Q_OBJECT
    FinanceTestRun m_run;
    FinanceFixture& m_f = m_run.f;

    ZQFinanceMgr& mgr() { return m_f.mgr(); }

private slots:
    void initTestCase() { QVERIFY(m_run.begin("tst_financerefresh", Start)); }
    void cleanupTestCase() { m_run.end(); }
    // Tests move the clock and do not put it back themselves, while later ones compare with Start
    // again. Each test therefore has to begin at noon on 2 May.
    void init() { QVERIFY(m_run.open_next()); }
    void cleanup() { m_run.close(); }

    void rollover_leaves_linked_copies_and_reopens_the_transaction()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* rent = m_f.transaction('E', 500, at(2027, 3, 1, 12), bank->id(), -1, -1, -1, "Rent");
        QVERIFY(rent);
        // The day is counted from 0 and the time is in seconds: 0 and 43200 mean the 1st of the
        // month at 12:00, as the copies below show.
        rent->repeat() = monthly_on(*rent, 0, 43200);
        rent->set_side_state(bank->id(), ZQDTransaction::StateCleared);

        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        const std::vector<ZQDTransaction*> copies = m_f.copies_of(rent->id());
        // 1 March, 1 April and 1 May are due by 2 May, which makes three copies. This comparison
        // also fixes their order, on which the indexes below depend.
        QCOMPARE(starts_of(copies), QList<ZQDate>({at(2027, 3, 1, 12), at(2027, 4, 1, 12), at(2027, 5, 1, 12)}));
        // The state belongs to the occurrence it was set on. The first copy, dated as the
        // transaction was, keeps it; the later copies and the transaction moved on to June start
        // as new.
        QCOMPARE(copies[0]->from_state(), int(ZQDTransaction::StateCleared));
        for (const ZQDTransaction* later : {copies[1], copies[2]})
            QCOMPARE(later->from_state(), int(ZQDTransaction::StateNew));
        for (const ZQDTransaction* c : copies) {
            QCOMPARE(c->summary(), std::string("Rent"));
            QCOMPARE(c->amount(), 500.0);
            QVERIFY(!c->repeat().is_repeating());
        }
        QCOMPARE(rent->time_slot().start(), at(2027, 6, 1, 12));
        QCOMPARE(rent->from_state(), int(ZQDTransaction::StateNew));
        QVERIFY(rent->from_time().is_end_of_time());
        QVERIFY(rent->repeat().is_repeating());
        // The balance takes the copies that are due, not the transaction ahead.
        QCOMPARE(bank->balance(), -1500.0);
        // Three copies of 500 are due, and the transaction itself, now on 1 June, is the 500 still
        // to come.
        QCOMPARE(bank->upcoming(), -500.0);
    }

    void a_repeat_held_by_an_editor_is_left_alone()
    {
        ZQDTransaction* rent = m_f.transaction('E', 500, at(2027, 3, 1, 12), -1, -1);
        rent->repeat() = monthly_on(*rent, 0, 43200);
        // A lock makes the rollover skip the transaction without an error. Nothing is lost by
        // that: once it is unlocked, the next rollover makes all three copies that are due.
        QCOMPARE(rent->lock(7), ZQErrC_ok);
        QCOMPARE(mgr().rollover(), ZQErrC_ok);
        QVERIFY(m_f.copies_of(rent->id()).empty());
        QCOMPARE(rent->unlock(), ZQErrC_ok);
        QCOMPARE(mgr().rollover(), ZQErrC_ok);
        QCOMPARE(int(m_f.copies_of(rent->id()).size()), 3);
    }

    // Two copies linked to one transaction, first on different days, then,
    // after a refresh filled the sets, on one day; the states of their account
    // sides and of both budget sides; which of them is left.
    void duplicates_data()
    {
        QTest::addColumn<int>("firstState");
        QTest::addColumn<int>("secondState");
        QTest::addColumn<int>("budgetState");
        QTest::addColumn<bool>("sameSlot");
        QTest::addColumn<bool>("bothLeft");
        QTest::newRow("both open") << 0 << 0 << 0 << true << false;
        // In the state columns 0 leaves a side as it is, 10 is cleared and 20 is locked. One such
        // account side on either copy is enough to keep both.
        QTest::newRow("the smaller id cleared") << 10 << 0 << 0 << true << true;
        QTest::newRow("the larger id locked") << 0 << 20 << 0 << true << true;
        QTest::newRow("locked budget sides do not keep them") << 0 << 0 << 20 << true << false;
        QTest::newRow("another slot") << 0 << 0 << 0 << false << true;
    }
    void duplicates()
    {
        QFETCH(int, firstState);
        QFETCH(int, secondState);
        QFETCH(int, budgetState);
        QFETCH(bool, sameSlot);
        QFETCH(bool, bothLeft);
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* food = m_f.budget("Food");
        // Dated in June and without a repeat, so it is never due here. It only gives the two
        // copies a common transaction to be linked to.
        ZQDTransaction* master = m_f.transaction('E', 9, at(2027, 6, 1), bank->id(), -1, food->id(), -1);
        ZQDTransaction* first = m_f.transaction('E', 9, at(2027, 4, 1), bank->id(), -1, food->id(), -1);
        ZQDTransaction* second = m_f.transaction('E', 9, at(2027, 4, 2), bank->id(), -1, food->id(), -1);
        QVERIFY(master && first && second);
        // Ids are taken now because the refresh may remove second, after which only its id can be
        // used to ask about it. The order is checked since the smaller id is the one expected to
        // stay.
        const int firstId = first->id();
        const int secondId = second->id();
        QVERIFY(firstId < secondId);
        // Copies as a rollover leaves them, linked to the master.
        for (ZQDTransaction* t : {first, second}) {
            // The slot is passed as a separate copy, so the argument is not part of the
            // transaction being rewritten. States are set only after this call, so that it cannot
            // affect them.
            QCOMPARE(t->copy_for_occurrence(*master, ZQDateSlot(t->time_slot()), ZQOccurrence::Link), ZQErrC_ok);
            if (budgetState)
                t->set_side_state(food->id(), budgetState);
        }
        if (firstState)
            first->set_side_state(bank->id(), firstState);
        if (secondState)
            second->set_side_state(bank->id(), secondState);
        // Fills the sets while the copies are still on different days, so neither is a duplicate
        // yet. The removal later has to take one out of sets that already hold it.
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(food->transactions().count(), 3);
        if (sameSlot)
            second->set_time_slot(first->time_slot());
        QCOMPARE(mgr().refresh(2), ZQErrC_ok);
        QVERIFY(mgr().find_transaction(firstId));
        QCOMPARE(mgr().find_transaction(secondId) != nullptr, bothLeft);
        // The removal is recorded as a step of its own, under this undo label.
        if (!bothLeft)
            QCOMPARE(m_f.db->undo_label(), std::string("Remove duplicate"));
        const int left = bothLeft ? 3 : 2;
        QCOMPARE(int(m_f.transactions().size()), left);
        QCOMPARE(food->transactions().count(), left);
        // The June transaction is ahead and not in the balance, hence left - 1: two copies give
        // -18, one gives -9.
        QCOMPARE(food->balance(), -9.0 * (left - 1));
        // The manager is itself a transaction set, and the cast reads its list through that base.
        // The removed copy has to be gone from there as well as from the budget.
        QCOMPARE(static_cast<ZQDTransactionSet&>(mgr()).transactions().count(), left);
    }

    void duplicates_go_in_groups_and_keep_the_smallest_id()
    {
        ZQDTransaction* master = m_f.transaction('E', 9, at(2027, 6, 1), -1, -1);
        std::vector<int> ids;
        for (int i = 0; i < 5; ++i) {
            // i % 2 alternates the days: copies 0, 2 and 4 fall on 1 April, copies 1 and 3 on 2
            // April. Each day is a group of its own and keeps its first copy, so ids[0] and ids[1]
            // are left.
            ZQDTransaction* t = m_f.transaction('E', 9, at(2027, 4, 1 + i % 2), -1, -1);
            QCOMPARE(t->copy_for_occurrence(*master, ZQDateSlot(t->time_slot()), ZQOccurrence::Link), ZQErrC_ok);
            ids.push_back(t->id());
        }
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(starts_of(m_f.copies_of(master->id())), QList<ZQDate>({at(2027, 4, 1), at(2027, 4, 2)}));
        QCOMPARE(m_f.copies_of(master->id())[0]->id(), ids[0]);
        QCOMPARE(m_f.copies_of(master->id())[1]->id(), ids[1]);
    }

    void reason_0_rolls_over_once_and_reason_2_every_time_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("copies");
        QTest::newRow("reason 0") << 0 << 1;
        QTest::newRow("reason 2") << 2 << 2;
        QTest::newRow("another reason is 0") << 1 << 1;
    }
    void reason_0_rolls_over_once_and_reason_2_every_time()
    {
        QFETCH(int, reason);
        QFETCH(int, copies);
        ZQDTransaction* rent = m_f.transaction('E', 500, at(2027, 5, 1, 12), -1, -1);
        rent->repeat() = monthly_on(*rent, 0, 43200);
        QCOMPARE(mgr().refresh(reason), ZQErrC_ok);
        QCOMPARE(int(m_f.copies_of(rent->id()).size()), 1);
        // On 2 June the occurrence of 1 June is due too. Reason 2 makes a second copy of it, while
        // reasons 0 and 1 have already had their rollover and leave the count at 1.
        m_run.clock->set(at(2027, 6, 2, 12));
        QCOMPARE(mgr().refresh(reason), ZQErrC_ok);
        QCOMPARE(int(m_f.copies_of(rent->id()).size()), copies);
    }

    // A cloud copy not in step holds the rollover back for the first minute
    // after the start; the balances are worked out all the same.
    void cloud_copies_not_in_step_hold_back_the_rollover_data()
    {
        QTest::addColumn<int>("cloudState");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("rolled");
        QTest::newRow("uploading, first minute") << 3 << 30 << false;
        // The boundary: exactly 60 seconds after the start no longer counts as the first minute.
        QTest::newRow("uploading, a minute passed") << 3 << 60 << true;
        QTest::newRow("in step") << 4 << 30 << true;
    }
    void cloud_copies_not_in_step_hold_back_the_rollover()
    {
        QFETCH(int, cloudState);
        QFETCH(int, seconds);
        QFETCH(bool, rolled);
        QCOMPARE(m_f.db->adopt_external(new FixedCloudCopy(cloudState)), ZQErrC_ok);
        m_run.clock->set(after_start(seconds));
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* rent = m_f.transaction('E', 500, at(2027, 4, 1, 12), bank->id(), -1);
        rent->repeat() = monthly_on(*rent, 0, 43200);
        QVERIFY(m_f.transaction('I', 80, at(2027, 4, 3), -1, bank->id()));
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(int(m_f.copies_of(rent->id()).size()), rolled ? 2 : 0);
        // Rolled over, the copies of 1 April and 1 May give -1000 + 80 = -920. Held back, the
        // transaction itself still stands on 1 April and is counted once: -500 + 80 = -420.
        QCOMPARE(bank->balance(), rolled ? -920.0 : -420.0);
        // Held back, the first rollover still waits for a later refresh.
        m_run.clock->set(after_start(61));
        // For the rows that rolled over before, nothing new is due, so the count stays at 2.
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(int(m_f.copies_of(rent->id()).size()), 2);
    }

    void balances_follow_a_change_or_a_rebuild()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* pay = m_f.transaction('I', 100, at(2027, 5, 3, 9), -1, bank->id());
        QVERIFY(pay);
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(bank->balance(), 0.0);
        QCOMPARE(bank->upcoming(), 100.0);
        // The day of the payment comes, and nothing changed: the figures stand.
        m_run.clock->set(at(2027, 5, 3, 12));
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(bank->balance(), 0.0);
        // Moving the clock alone does not make refresh work the figures out again. Rebuilding the
        // sets does, and the payment passes from upcoming to the balance.
        QCOMPARE(mgr().rebuild_sets(), ZQErrC_ok);
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(bank->balance(), 100.0);
        QCOMPARE(bank->upcoming(), 0.0);
        // An edit anywhere.
        m_run.clock->set(at(2027, 5, 2, 12));
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(bank->balance(), 100.0);
        // The limit has no part in the sums, but any edit makes the next refresh recompute. With
        // the clock back on 2 May, the payment of 3 May is ahead again.
        bank->set_limit(5);
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(bank->balance(), 0.0);
    }

    // Seen on Monday 15 March 2027 at noon, transactions on 14 March 2026
    // (0.5), 15 March 2026 01:00 (0.25), 14 February 23:59:59 (1), 15
    // February 00:00 (2), 15 March 23:00 (4) and 16 March (8): the breakdown
    // total of each span.
    void breakdown_spans_data()
    {
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<double>("total");
        // Runs from 15 February 00:00 to the end of 15 March: 2 + 4 = 6. The transaction one
        // second before the start is left out, and the one at 23:00 counts although it is only
        // noon.
        QTest::newRow("monthly to today") << "Monthly to today" << 6.0;
        // The whole calendar month, days ahead included: 4 + 8 = 12.
        QTest::newRow("monthly by month") << "Monthly by month" << 12.0;
        QTest::newRow("yearly by year") << "Yearly by year" << 15.0;
        // Starts on 15 March of the year before, at midnight: 0.25 + 1 + 2 + 4 = 7.25.
        QTest::newRow("yearly to today") << "Yearly to today" << 7.25;
        QTest::newRow("daily") << "Daily" << 4.0;
        QTest::newRow("all time") << "All time" << 15.75;
        QTest::newRow("unknown text is all time") << "Fortnightly" << 15.75;
    }
    void breakdown_spans()
    {
        QFETCH(QString, breakdown);
        QFETCH(double, total);
        m_run.clock->set(at(2027, 3, 15, 12));
        ZQDBudget* food = m_f.budget("Food");
        const ZQDate dates[] = {at(2026, 3, 14),     at(2026, 3, 15, 1),  at(2027, 2, 14, 23, 59, 59),
                                at(2027, 2, 15),     at(2027, 3, 15, 23), at(2027, 3, 16)};
        // Each amount is twice the one before, so a total can come from one set of transactions
        // only and tells which ones were counted. All of them are exact in a double.
        const double amounts[] = {0.5, 0.25, 1, 2, 4, 8};
        for (int i = 0; i < 6; ++i)
            QVERIFY(m_f.transaction('I', amounts[i], dates[i], -1, -1, -1, food->id()));
        // Set before the refresh, which works out the span total.
        mgr().set_breakdown_label(breakdown.toStdString());
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        // The balance does not depend on the breakdown. It goes to the end of today: 0.5 + 0.25 +
        // 1 + 2 + 4 = 7.75, with only the 8 of 16 March upcoming.
        QCOMPARE(food->balance(), 7.75);
        QCOMPARE(food->upcoming(), 8.0);
        QCOMPARE(food->span_total(), total);
    }

    void expansion_by_the_repeat_makes_copies_at_the_occurrences()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* rent = m_f.transaction('E', 500, at(2027, 5, 1, 12), bank->id(), -1, -1, -1, "Rent");
        rent->repeat() = monthly_on(*rent, 0, 43200);
        rent->repeat().set_end(at(2027, 8, 1, 12), false);
        rent->set_side_state(bank->id(), ZQDTransaction::StateCleared);
        // Through the zuvor's sequence operation, which hands transactions on.
        QCOMPARE(m_f.db->advance_repeat(*rent, 2, ZQSequence::UseRepeats | ZQSequence::Number), ZQErrC_ok);
        std::vector<ZQDTransaction*> all = m_f.transactions();
        QCOMPARE(int(all.size()), 4);
        // Drops the original, which comes first in the list, and leaves the three copies.
        all.erase(all.begin());
        QCOMPARE(starts_of(all), QList<ZQDate>({at(2027, 6, 1, 12), at(2027, 7, 1, 12), at(2027, 8, 1, 12)}));
        for (const ZQDTransaction* c : all) {
            QCOMPARE(c->summary(), std::string("Rent"));
            // Unlike the copies a rollover leaves, these are not linked to the original. They
            // stand alone, and the original stops repeating but keeps its date and state.
            QCOMPARE(c->repeat_of(), -1);
            QCOMPARE(c->from_state(), int(ZQDTransaction::StateNew));
            QCOMPARE(c->trans_type(), int('E'));
        }
        QVERIFY(!rent->repeat().is_repeating());
        QCOMPARE(rent->time_slot().start(), at(2027, 5, 1, 12));
        QCOMPARE(rent->from_state(), int(ZQDTransaction::StateCleared));
    }

    void expansion_without_the_repeat_makes_count_less_one_copies_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<int>("copies");
        // The count includes the original, so 3 means two more. A count of 0 gives no copies
        // either, rather than a negative number.
        QTest::newRow("count 3") << 3 << false << 2;
        QTest::newRow("count 1") << 1 << false << 0;
        QTest::newRow("count 0") << 0 << false << 0;
        QTest::newRow("a repeating one, option off") << 3 << true << 2;
    }
    void expansion_without_the_repeat_makes_count_less_one_copies()
    {
        QFETCH(int, count);
        QFETCH(bool, repeating);
        QFETCH(int, copies);
        ZQDTransaction* t = m_f.transaction('B', 20, at(2027, 4, 9), -1, -1, 3, 4, "Move");
        if (repeating)
            t->repeat() = monthly_on(*t, 8, 0);
        // Without UseRepeats a repeat is ignored and kept: the copies all take the original's
        // slot, and the original goes on repeating.
        QCOMPARE(mgr().expand_repeat(*t, count, ZQSequence::Number), ZQErrC_ok);
        std::vector<ZQDTransaction*> all = m_f.transactions();
        QCOMPARE(int(all.size()), copies + 1);
        for (std::size_t i = 1; i < all.size(); ++i) {
            QCOMPARE(all[i]->time_slot(), t->time_slot());
            QCOMPARE(all[i]->trans_type(), int('B'));
            QCOMPARE(all[i]->to_budget(), 4);
        }
        QCOMPARE(t->repeat().is_repeating(), repeating);
    }

    void mark_paid_on_a_paid_transaction_only_clears_the_flag()
    {
        ZQDTransaction* t = m_f.transaction('E', 30, at(2027, 4, 9), -1, -1);
        t->repeat() = monthly_on(*t, 8, 0);
        // The transaction was not marked unpaid first, so this call takes the flag away. No copy
        // is made and the date stays, even though it repeats.
        QCOMPARE(mgr().mark_paid(*t), ZQErrC_ok);
        QVERIFY(!t->is_paid());
        QCOMPARE(t->time_slot().start(), at(2027, 4, 9));
        QCOMPARE(int(m_f.transactions().size()), 1);
    }

    void mark_paid_on_a_monthly_bill_leaves_a_paid_copy_and_moves_it_on()
    {
        ZQDTransaction* bill = m_f.transaction('E', 30, at(2027, 5, 9, 12), -1, -1, -1, -1, "Phone");
        // Day 1 counted from 0 is the 2nd, at noon, while the bill itself stands on the 9th. The
        // repeat decides where it goes next, so it lands on 2 June and not on 9 June.
        bill->repeat() = monthly_on(*bill, 1, 43200);
        bill->set_paid(false);
        QCOMPARE(mgr().mark_paid(*bill), ZQErrC_ok);
        const std::vector<ZQDTransaction*> copies = m_f.copies_of(bill->id());
        QCOMPARE(int(copies.size()), 1);
        QVERIFY(copies[0]->is_paid());
        // The paid copy carries the moment of payment, not the date the bill was due. The bill
        // itself stays unpaid for its next turn.
        QCOMPARE(copies[0]->time_slot().start(), Start);
        QCOMPARE(copies[0]->summary(), std::string("Phone"));
        QVERIFY(!bill->is_paid());
        QCOMPARE(bill->time_slot().start(), at(2027, 6, 2, 12));
    }

    void mark_paid_on_a_bill_that_does_not_repeat_keeps_it_paid()
    {
        ZQDTransaction* bill = m_f.transaction('E', 30, at(2027, 5, 9, 12), -1, -1);
        bill->set_paid(false);
        QCOMPARE(mgr().mark_paid(*bill), ZQErrC_ok);
        QVERIFY(bill->is_paid());
        // With no later occurrence to move to, the bill itself becomes the paid record: it takes
        // the moment of payment as its date and no copy is made.
        QCOMPARE(bill->time_slot().start(), Start);
        QCOMPARE(int(m_f.transactions().size()), 1);
    }
};

QTEST_GUILESS_MAIN(TestFinanceRefresh)
#include "tst_financerefresh.moc"
