/*
 * Checks the budgets in a real data file: how an interval is packed into one number, how
 * update_interval() finds the interval that holds the current time, and which state results from
 * the sums booked in it. The tests with transactions create a budget through the manager, book
 * spending on its id and then call update_interval(), which fills the start, interval, balance and
 * state they compare. Before each run the clock goes back to noon on 2 May 2027 and a new file is
 * opened, so dates and sums do not depend on the order of the tests.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace ZQTarvel;

// Budgets: the interval encoding, the walk to the current interval and the
// monitoring state against the limit.
class TestDBudget : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    // Declared before m_z, so it is destroyed after it and the directory outlasts the database
    // opened in it.
    std::unique_ptr<TestHome> m_home;
    ZuvorTestDb m_z;

    // Usable from init() to cleanup(), the span in which a database is open.
    ZQFinanceMgr& mgr() { return m_z.db->finance_mgr(); }

    // Gives null when the manager cannot create the budget, so callers check the pointer before
    // using it.
    ZQDBudget* add_budget(int interval, const ZQDate& start, double limit)
    {
        ZQDBudget* b = nullptr;
        if (error_is_failure(mgr().new_budget(b)))
            return nullptr;
        b->set_interval(interval);
        b->set_start(start);
        b->set_limit(limit);
        return b;
    }

    // Books a positive amount on the from side of the budget, which raises its balance. A failed
    // QCOMPARE in here leaves this helper but not the calling test, which runs on with the failure
    // recorded.
    void add_spending(int budget, double amount, const ZQDate& when)
    {
        ZQDTransaction* t = nullptr;
        QCOMPARE(mgr().new_transaction(ZQDTransaction::Expense, t), ZQErrC_ok);
        t->set_amount(amount);
        t->set_from_budget(budget);
        t->set_time_slot(ZQDateSlot(when));
    }

private slots:
    void initTestCase()
    {
        // The home and the settings store are set up before the first database is opened in
        // init(). If a check here fails, Qt Test skips the test functions.
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbudget", ".zqd"));
        m_clock.emplace(at(2027, 5, 2, 12));
    }
    void cleanupTestCase() { m_clock.reset(); }
    void init()
    {
        m_clock->set(at(2027, 5, 2, 12));
        // Counts on across tests and data rows, so no run opens a file that an earlier one has
        // filled.
        static int file = 0;
        QVERIFY(m_z.open(m_home->path(QString("b%1.zqd").arg(++file)).toStdString()));
    }
    void cleanup()
    {
        // The database goes first, so errors raised while it closes are cleared as well.
        m_z.db.reset();
        ZQError::instance()->clear();
    }

    // The last digit is the unit and the digits before it the count: 31 is 3 of unit 1, and 124 is
    // 12 of unit 4. In 45 the unit 5 is out of range and decodes as 0 while the count 4 is kept; a
    // negative value gives 0 for both.
    void intervals_encode_and_decode_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one month") << 13 << 3 << 1 << true;
        QTest::newRow("three days") << 31 << 1 << 3 << true;
        QTest::newRow("two weeks") << 22 << 2 << 2 << true;
        QTest::newRow("twelve years") << 124 << 4 << 12 << true;
        QTest::newRow("none") << 0 << 0 << 0 << false;
        QTest::newRow("unit out of range") << 45 << 0 << 4 << false;
        QTest::newRow("negative") << -31 << 0 << 0 << false;
    }
    void intervals_encode_and_decode()
    {
        QFETCH(int, value);
        QFETCH(int, unit);
        QFETCH(int, count);
        QFETCH(bool, valid);
        // Neither number is a possible result in the table, so an output that decode_interval()
        // left unwritten would show, also for invalid values.
        int u = -9, c = -9;
        ZQDBudget::decode_interval(value, u, c);
        QCOMPARE(u, unit);
        QCOMPARE(c, count);
        ZQDBudget b;
        b.set_interval(value);
        QCOMPARE(b.has_interval(), valid);
        // Invalid values do not survive the way back: 45 decodes to unit 0 and count 4, from which
        // 45 cannot be rebuilt.
        if (valid)
            QCOMPARE(ZQDBudget::encode_interval(unit, count), value);
    }

    // The count is checked but the unit is not: 2 of unit 7 still encodes as 27. The position of a
    // name matches the unit digit, so 3 stands for months in both.
    void encoding_a_count_below_one_gives_none()
    {
        QCOMPARE(ZQDBudget::encode_interval(3, 0), 0);
        QCOMPARE(ZQDBudget::encode_interval(3, -2), 0);
        QCOMPARE(ZQDBudget::encode_interval(3, 1), 13);
        QCOMPARE(ZQDBudget::encode_interval(7, 2), 27);
        QCOMPARE(ZQDBudget::interval_names().name_at(3), std::string("Months"));
    }

    // Spending past the limit gives 100. Otherwise spending is projected over the whole interval:
    // 30 after 0.2 of it becomes 150, half over 100, and gives 50, while 60 becomes 300 and is
    // capped at 70. Booked sums are taken as they stand, so 150 booked gives 50 although 10 after
    // 0.9 projects to about 11.
    void states_against_the_limit_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("spent");
        QTest::addColumn<double>("booked");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<int>("state");
        QTest::newRow("over") << 100.0 << 120.0 << 120.0 << 0.5 << 100;
        QTest::newRow("early projection floored") << 100.0 << 10.0 << 40.0 << 0.1 << 0;
        QTest::newRow("projected over") << 100.0 << 30.0 << 30.0 << 0.2 << 50;
        QTest::newRow("overshoot capped") << 100.0 << 60.0 << 60.0 << 0.2 << 70;
        QTest::newRow("booked over") << 100.0 << 10.0 << 150.0 << 0.9 << 50;
        // With a negative limit the size counts: -600 is past -500, while -400 after 0.9 projects
        // to about -444 and stays within it.
        QTest::newRow("income over") << -500.0 << -600.0 << -600.0 << 0.5 << 100;
        QTest::newRow("income on track") << -500.0 << -400.0 << -400.0 << 0.9 << 0;
        QTest::newRow("zero limit is one") << 0.0 << 1.5 << 1.5 << 0.5 << 100;
        QTest::newRow("zero limit under one") << 0.0 << 0.5 << 0.5 << 1.0 << 0;
    }
    void states_against_the_limit()
    {
        QFETCH(double, limit);
        QFETCH(double, spent);
        QFETCH(double, booked);
        QFETCH(double, elapsed);
        QFETCH(int, state);
        QCOMPARE(ZQDBudget::monitor_state(limit, spent, booked, elapsed), state);
    }

    // From 15 March the monthly steps lead to 15 April, the last start not after 2 May. The
    // interval then ends on 15 May, so the 30 and the 50 count and the 500 of 14 April does not.
    void a_monthly_budget_moves_to_the_interval_holding_now()
    {
        ZQDBudget* b = add_budget(13, at(2027, 3, 15), 100.0);
        QVERIFY(b);
        add_spending(b->id(), 30.0, at(2027, 4, 20));  // spent so far
        add_spending(b->id(), 50.0, at(2027, 5, 10));  // booked, still to come
        add_spending(b->id(), 500.0, at(2027, 4, 14)); // before the interval
        QCOMPARE(b->update_interval(*m_z.db), ZQErrC_ok);
        QCOMPARE(stored_text(b->start()), stored_text(at(2027, 4, 15)));
        QCOMPARE(stored_text(b->this_interval().start()), stored_text(at(2027, 4, 15)));
        QCOMPARE(stored_text(b->this_interval().end()), stored_text(at(2027, 5, 15)));
        QCOMPARE(b->this_balance(), 80.0);
        // 30 after 17.5 of 30 days projects to about 51, booked 80: on track.
        QCOMPARE(b->state(), 0);
    }

    // Weekly steps back from 21 May pass 14 May and 7 May and stop at 30 April, the first start
    // not after now. The time of day, 8:00, is kept on the way.
    void a_weekly_budget_with_a_future_start_walks_back()
    {
        // Sunday 2 May 2027 at noon; the start a Friday three weeks ahead.
        ZQDBudget* b = add_budget(12, at(2027, 5, 21, 8), 50.0);
        QVERIFY(b);
        QCOMPARE(b->update_interval(*m_z.db), ZQErrC_ok);
        QCOMPARE(stored_text(b->start()), stored_text(at(2027, 4, 30, 8)));
        QCOMPARE(stored_text(b->this_interval().end()), stored_text(at(2027, 5, 7, 8)));
        QCOMPARE(b->state(), 0);
    }

    void a_budget_without_interval_keeps_its_start()
    {
        ZQDBudget* b = add_budget(0, at(2027, 1, 1), 10.0);
        QVERIFY(b);
        add_spending(b->id(), 500.0, at(2027, 4, 20));
        // The second round shows that updating again changes nothing. The 500 is far over the
        // limit of 10, yet without an interval the state stays at -1.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(b->update_interval(*m_z.db), ZQErrC_ok);
            QCOMPARE(b->state(), -1);
            QCOMPARE(stored_text(b->start()), stored_text(at(2027, 1, 1)));
        }
    }

    // The end of time is no date to step back from, so the start of today takes its place. With an
    // interval of one day, the result runs from 2 May to 3 May and holds the clock's noon.
    void an_end_of_time_start_walks_from_today()
    {
        ZQDBudget* b = add_budget(11, ZQDate(ZQDate::EndOfTime), 10.0);
        QVERIFY(b);
        QCOMPARE(b->update_interval(*m_z.db), ZQErrC_ok);
        QVERIFY(b->this_interval().contains(date_now()));
        QCOMPARE(stored_text(b->start()), stored_text(at(2027, 5, 2)));
        QCOMPARE(stored_text(b->this_interval().end()), stored_text(at(2027, 5, 3)));
    }

    void records_keep_every_setting_and_version_nine_moves_the_tag()
    {
        ZQDBudget b;
        b.set_name("Food");
        b.set_interval(13);
        b.set_start(at(2027, 3, 15));
        b.set_limit(250.0);
        b.set_id(4, date_now(), true);
        const std::string text = record(b, ZQZuvor::DataVersion);
        QVERIFY2(text.compare(0, 11, "{ZQDBudget\n") == 0, text.c_str());
        for (const char* line :
             {"!Name!Food", "!isClosed!0", "!interval!13", "!limit!250", "!order!1", "!lockRange!", "!futureRange!"})
            QVERIFY2(has_line(text, line), line);
        QVERIFY(has_tag(text, "start"));
        std::unique_ptr<ZQDBudget> back = read_record<ZQDBudget>(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        QCOMPARE(back->interval(), 13);
        QCOMPARE(stored_text(back->start()), stored_text(at(2027, 3, 15)));
        QCOMPARE(record(*back, ZQZuvor::DataVersion), text);

        // The same text is read as two versions: 9 turns the stored tag B into b, and 10 keeps it.
        const std::string old = "{Budget\n!Name!Food\n!D+I!6\n!D+C!B\n}\n";
        std::unique_ptr<ZQDBudget> nine = read_record<ZQDBudget>(old, 9);
        QVERIFY(nine);
        QCOMPARE(qs(nine->container_tag()), QString("b"));
        QCOMPARE(nine->name(), std::string("Food"));
        std::unique_ptr<ZQDBudget> ten = read_record<ZQDBudget>(old, 10);
        QVERIFY(ten);
        QCOMPARE(qs(ten->container_tag()), QString("B"));
    }

    void setters_stamp_only_changes_but_name_and_closed_always()
    {
        ZQDBudget b;
        b.set_id(5, date_now(), true);
        b.set_interval(13);
        b.set_start(at(2027, 3, 15));
        b.set_limit(100.0);
        std::int64_t stamp = b.last_update();
        b.set_interval(13);
        // A newly built date equal to the stored one counts as unchanged, because dates are
        // compared by value.
        b.set_start(at(2027, 3, 15));
        b.set_limit(100.0);
        b.set_order(true);
        b.set_lock_range("");
        QCOMPARE(b.last_update(), stamp);
        b.set_name("");
        QVERIFY(b.last_update() > stamp);
        stamp = b.last_update();
        b.set_limit(std::nan(""));
        QVERIFY(b.last_update() > stamp);
    }

    // The 120 falls between 15 April and 15 May and exceeds the limit of 100, so the state is 100.
    // The copy must bring along state, balance and interval, since update_interval() is not called
    // on it.
    void copies_carry_the_computed_members_and_others_are_refused()
    {
        ZQDBudget* b = add_budget(13, at(2027, 3, 15), 100.0);
        QVERIFY(b);
        b->set_name("Rent");
        add_spending(b->id(), 120.0, at(2027, 4, 20));
        QCOMPARE(b->update_interval(*m_z.db), ZQErrC_ok);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDBudget::create(&made, static_cast<ZQDBObject*>(b)), ZQErrC_ok);
        std::unique_ptr<ZQObject> owned(made);
        ZQDBudget* copy = dynamic_cast<ZQDBudget*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->name(), std::string("Rent"));
        QCOMPARE(copy->state(), 100);
        QCOMPARE(copy->this_balance(), 120.0);
        QVERIFY(copy->this_interval() == b->this_interval());

        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDBudget::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDBudget failed.") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDBudget)
#include "tst_dbudget.moc"
