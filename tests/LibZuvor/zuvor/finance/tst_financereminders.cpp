/*
 * Checks the exact text, order and ids of the reminders the finance manager gives for a run begun
 * at noon on 2 May 2027. QtTest calls init() and cleanup() around each data row, so a row works on
 * what open_next() has just opened. A test books its transactions, calls refresh() where totals
 * matter, and compares reminders(), which turns the manager's list into one string per item
 * through text_of(). A changed scheme number, priority or message wording therefore shows up as a
 * text difference.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Sunday 2 May 2027, 12:00 UTC.
const ZQDate Now = at(2027, 5, 2, 12);

// Uses the locale's own formatter, so the expected messages follow the currency sign and
// separators in force instead of fixing them here.
QString money(double amount)
{
    return qs(ZQLocale::instance()->format_money(amount, std::string(), std::string()));
}

// One reminder as "scheme priority message @schedule", "end" for one shown at once.
QString text_of(const ZQNotifyItem& item)
{
    // The end of time is written as a plain word, so a row can tell "shown at once" from a real
    // date without spelling out a far-off one.
    const QString when = item.schedule().is_end_of_time() ? "end" : qs(stored_text(item.schedule()));
    return QString("%1 %2 %3 @%4").arg(item.scheme()).arg(item.priority()).arg(qs(item.message())).arg(when);
}

} // namespace

// The finance manager's reminders: planned transactions due, bills to pay,
// accounts short of money and budgets over their limit.
class TestFinanceReminders : public QObject
{
    Q_OBJECT
    FinanceTestRun m_run;
    // Bound to a part of m_run, and members are initialised in the order of declaration, so m_run
    // has to stay above it.
    FinanceFixture& m_f = m_run.f;

    ZQFinanceMgr& mgr() { return m_f.mgr(); }

    // Lists what the manager reminds of at this moment; with ids given, it also appends each
    // item's object id, so ids[i] belongs to the text at i.
    QStringList reminders(std::vector<int>* ids = nullptr)
    {
        // The caller has to delete the list, and the items go with it, so texts and ids are copied
        // out before this returns.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(mgr().reminders());
        QStringList texts;
        // A null list reads as no reminders, so rows that expect nothing accept either a null or
        // an empty list.
        if (!list)
            return texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << text_of(*list->get(i));
            if (ids)
                ids->push_back(list->get(i)->object_id().m_id);
        }
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.begin("tst_financereminders", Now)); }
    void cleanupTestCase() { m_run.end(); }
    // Runs before each data row, not once per test function, so rows cannot see each other's
    // transactions.
    void init() { QVERIFY(m_run.open_next()); }
    void cleanup() { m_run.close(); }

    // A transaction "Rent" with its date, whether it is planned, whether its
    // account side is cleared and whether it is paid.
    void transaction_reminders_data()
    {
        // The columns are filled by position in the rows below and fetched by name and type in
        // transaction_reminders(), so a new column has to be added in all three places.
        QTest::addColumn<ZQDate>("when");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QStringList>("expected");
        // The planned rows are marked as paid, which keeps the bill reminder 701 out of their
        // result.
        QTest::newRow("planned yesterday")
            << at(2027, 5, 1, 9) << true << false << true
            << QStringList{"700 50 Planned transaction Rent scheduled today. @end"};
        // The last second of 2 May still counts as today, while the next row, on 3 May, gives
        // nothing: the limit is the end of the day, not Now.
        QTest::newRow("planned late today")
            << at(2027, 5, 2, 23, 59, 59) << true << false << true
            << QStringList{"700 50 Planned transaction Rent scheduled today. @end"};
        QTest::newRow("planned tomorrow") << at(2027, 5, 3) << true << false << true << QStringList{};
        QTest::newRow("planned, one side cleared") << at(2027, 5, 1, 9) << true << true << true << QStringList{};
        // A plan without a date is never due, whereas a bill without a date, further down, is
        // shown at once.
        QTest::newRow("planned without a date") << ZQDate() << true << false << true << QStringList{};
        // The bill of 9 May, 15:00, is scheduled for 9 May without the hour.
        QTest::newRow("a bill of next week")
            << at(2027, 5, 9, 15) << false << false << false
            << QStringList{"701 200 Pay Rent today. @" + qs(stored_text(at(2027, 5, 9)))};
        QTest::newRow("a bill of today")
            << at(2027, 5, 2, 15) << false << false << false << QStringList{"701 200 Pay Rent today. @end"};
        QTest::newRow("a bill of last week")
            << at(2027, 4, 25) << false << false << false << QStringList{"701 200 Pay Rent today. @end"};
        QTest::newRow("a bill without a date")
            << ZQDate() << false << false << false << QStringList{"701 200 Pay Rent today. @end"};
        // The two conditions are independent: one transaction can give two reminders, the planned
        // one first.
        QTest::newRow("a planned bill gives both")
            << at(2027, 5, 1) << true << false << false
            << QStringList{"700 50 Planned transaction Rent scheduled today. @end", "701 200 Pay Rent today. @end"};
        QTest::newRow("paid and not planned") << at(2027, 5, 1) << false << false << true << QStringList{};
    }
    void transaction_reminders()
    {
        QFETCH(ZQDate, when);
        QFETCH(bool, planned);
        QFETCH(bool, cleared);
        QFETCH(bool, paid);
        QFETCH(QStringList, expected);
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* home = m_f.budget("Home");
        ZQDTransaction* t = m_f.transaction('E', 800, when, bank->id(), -1, home->id(), -1, "Rent");
        QVERIFY(t);
        // Has to come before the time slot is set below; the other way round, paid rows would lose
        // the date they are meant to test.
        t->set_paid(paid);
        // Paying dates the transaction now.
        if (when.is_valid())
            t->set_time_slot(ZQDateSlot(when));
        else
            t->set_time_slot(ZQDateSlot());
        if (planned)
            t->set_planned(true);
        // Cleared sides end an estimate; the budget side stays planned.
        if (cleared) {
            // One cleared side is enough to stop the planned reminder, even with the other side
            // still planned and the date past.
            t->set_side_state(bank->id(), ZQDTransaction::StateCleared);
            t->set_side_state(home->id(), ZQDTransaction::StatePlanned);
        }
        std::vector<int> ids;
        // Both reminders of a planned bill have to carry the id of the same transaction.
        QCOMPARE(reminders(&ids), expected);
        for (int id : ids)
            QCOMPARE(id, t->id());
    }

    // Accounts "A" with a limit, a warning, a balance (income or expense of
    // yesterday) and a bill of next week.
    void account_reminders_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("warning");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("upcoming");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("expected");
        // 50 is under the warning of 100 but not under the limit of 0, so the message names the
        // warning.
        QTest::newRow("below the warning, not the limit")
            << 0.0 << 100.0 << 50.0 << 0.0 << false << QStringList{"720 40 Account A is below " + money(100) + " @end"};
        // -5 is under both bounds, yet one reminder comes, the more urgent one, and it names the
        // limit.
        QTest::newRow("below the limit takes the warning's place")
            << 0.0 << 100.0 << -5.0 << 0.0 << false << QStringList{"710 100 Account A is below " + money(0) + " @end"};
        // 20 now is enough, but 20 - 30 = -10 is below 0, which gives the weaker "will be"
        // message.
        QTest::newRow("will be below")
            << 0.0 << 0.0 << 20.0 << -30.0 << false
            << QStringList{"720 10 Account A will be below " + money(0) + " @end"};
        QTest::newRow("enough now and later") << 0.0 << 0.0 << 20.0 << -10.0 << false << QStringList{};
        // The balance is below the limit here too; closing the account is what silences it.
        QTest::newRow("closed") << 0.0 << 100.0 << -5.0 << -30.0 << true << QStringList{};
    }
    void account_reminders()
    {
        QFETCH(double, limit);
        QFETCH(double, warning);
        QFETCH(double, balance);
        QFETCH(double, upcoming);
        QFETCH(bool, closed);
        QFETCH(QStringList, expected);
        ZQDAccount* a = m_f.account("A");
        a->set_limit(limit);
        a->set_warning(warning);
        // Amounts are passed as positive numbers and the kind carries the sign: -5 becomes an
        // expense of 5 on the from side.
        if (balance >= 0)
            QVERIFY(m_f.transaction('I', balance, at(2027, 5, 1), -1, a->id()));
        else
            QVERIFY(m_f.transaction('E', -balance, at(2027, 5, 1), a->id(), -1));
        if (upcoming != 0.0)
            QVERIFY(m_f.transaction('E', -upcoming, at(2027, 5, 9), a->id(), -1));
        a->set_closed(closed);
        // Balances are read after a refresh, and comparing them before the reminders separates a
        // wrong total from a wrong message.
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(a->balance(), balance);
        QCOMPARE(a->upcoming(), upcoming);
        QCOMPARE(reminders(), expected);
    }

    // A monthly budget "B" from 1 May, and what it took in May: done by
    // today, and booked for the 20th. An expense budget has a positive limit
    // and is charged on its from side; an income budget a negative limit and
    // is credited on its to side.
    void budget_reminders_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("spent");
        QTest::addColumn<double>("booked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("expenses over the limit")
            << 13 << 400.0 << 550.0 << 0.0 << 100 << QStringList{"730 40 Budget B is above " + money(400) + " @end"};
        // Nothing is spent yet, but 251 booked for the 20th passes the limit of 250 by one, so the
        // budget only "may go" above.
        QTest::newRow("expenses may go over")
            << 13 << 250.0 << 0.0 << 251.0 << 30 << QStringList{"740 5 Budget B may go above " + money(250) + " @end"};
        QTest::newRow("expenses within the limit") << 13 << 400.0 << 10.0 << 0.0 << 0 << QStringList{};
        // The limit is stored as -500 but shown as 500.
        QTest::newRow("incomes over the limit")
            << 13 << -500.0 << 600.0 << 0.0 << 100 << QStringList{"730 40 Budget B is above " + money(500) + " @end"};
        QTest::newRow("incomes within the limit") << 13 << -500.0 << 10.0 << 0.0 << 0 << QStringList{};
        // 300 would exceed 250, but without an interval the state is -1 and no reminder comes.
        QTest::newRow("no interval") << 0 << 250.0 << 300.0 << 0.0 << -1 << QStringList{};
    }
    void budget_reminders()
    {
        QFETCH(int, interval);
        QFETCH(double, limit);
        QFETCH(double, spent);
        QFETCH(double, booked);
        QFETCH(int, state);
        QFETCH(QStringList, expected);
        ZQDBudget* b = m_f.budget("B");
        b->set_interval(interval);
        b->set_start(at(2027, 5, 1));
        b->set_limit(limit);
        const bool income = limit < 0;
        auto book = [&](double amount, const ZQDate& when) {
            return income ? m_f.transaction('I', amount, when, -1, -1, -1, b->id())
                          : m_f.transaction('E', amount, when, -1, -1, b->id(), -1);
        };
        if (spent > 0)
            QVERIFY(book(spent, at(2027, 5, 2, 9)));
        if (booked > 0)
            QVERIFY(book(booked, at(2027, 5, 20)));
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(b->state(), state);
        // Balances take the sign of the limit: 600 of income gives -600. The row without an
        // interval skips this check.
        if (interval)
            QCOMPARE(b->this_balance(), income ? -(spent + booked) : spent + booked);
        QCOMPARE(reminders(), expected);
    }

    // One unpaid expense of 20 sets off all three kinds: the bill itself, the account at -20, and
    // the budget with 20 against a limit of 10.
    void reminders_come_as_transactions_then_accounts_then_budgets()
    {
        ZQDBudget* b = m_f.budget("B");
        b->set_interval(13);
        b->set_start(at(2027, 5, 1));
        b->set_limit(10);
        ZQDAccount* a = m_f.account("A");
        ZQDTransaction* t = m_f.transaction('E', 20, at(2027, 5, 1), a->id(), -1, b->id(), -1, "");
        t->set_paid(false);
        QCOMPARE(mgr().refresh(0), ZQErrC_ok);
        std::vector<int> ids;
        // An empty summary leaves the literals' blanks side by side.
        QCOMPARE(reminders(&ids), QStringList({"701 200 Pay  today. @end",
                                               "710 100 Account A is below " + money(0) + " @end",
                                               "730 40 Budget B is above " + money(10) + " @end"}));
        // The ids follow the same order, each naming the object its reminder is about.
        QCOMPARE(ids, std::vector<int>({t->id(), a->id(), b->id()}));
        // The list owns its items.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(mgr().reminders());
        QVERIFY(list->manage_deletion());
    }
};

// Supplies a main() without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFinanceReminders)
#include "tst_financereminders.moc"
