/*
 * Checks an account object on its own, with no database open: its stored text, change stamps,
 * low-balance answers, sort order, copies and dump. Qt Test calls the private slots; a slot whose
 * name ends in _data fills the table for the slot of the same name, which then runs once per row.
 * The test clock is set back to one fixed moment before each run, because stamps and the split
 * between balance and upcoming depend on the current time. Balances are not set directly: Totals
 * adds real transactions and lets the account sum them.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Friday 15 January 2027, 10:30 UTC.
const ZQDate Now(2027, 0, 14, 10, 30, 0, 0, 0);

// Reads the text as a file of the given data version, so a test can replay an older format.
// Callers check the result for null before they use it.
std::unique_ptr<ZQDAccount> read_account(const std::string& text, int version)
{
    return read_record<ZQDAccount>(text, version);
}

// The account's totals from one transaction before today's end and one after it.
struct Totals {
    // These are members and not locals of apply(), so they still exist when a test looks at the
    // account's transactions after the call.
    ZQDTransaction before{'A'};
    ZQDTransaction after{'A'};

    // Gives the account a balance and an upcoming sum by letting it add them up itself. With 40
    // and -15, the 40 is dated before the boundary and shows up in balance(), the -15 after it and
    // shows up in upcoming(). Both are booked on the to side, so a negative amount lowers the
    // account. The account needs its id before this call, because the transactions refer to it by
    // id.
    [[nodiscard]] int apply(ZQDAccount& account, double balance, double upcoming)
    {
        const ZQDate boundary = date_end_of_day(date_now());
        ZQDTransaction* parts[] = {&before, &after};
        const double amounts[] = {balance, upcoming};
        for (int i = 0; i < 2; ++i) {
            ZQDTransaction& t = *parts[i];
            t.set_amount(amounts[i]);
            t.set_to_account(account.id());
            ZQDate when = boundary;
            // Steps off the boundary in both directions, so the result does not hang on how a time
            // equal to the boundary is counted.
            when.add(i == 0 ? -1 : 1, 0, 0);
            t.set_time_slot(ZQDateSlot(when));
            ZQ_EXPECT_OK(account.add(&t));
        }
        // The boundary that placed the two transactions must also split them; a different one
        // could put both on the same side.
        return account.compute_totals(account.id(), boundary, ZQDateSlot());
    }
};

} // namespace

class TestDAccount : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void initTestCase() { m_clock.emplace(Now); }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs before each test and each data row, so time that one test moved on does not reach the
    // next.
    void init() { m_clock->set(Now); }
    // The error object is shared by the whole program, so errors left by one test would otherwise
    // show up in the next.
    void cleanup() { ZQError::instance()->clear(); }

    void a_default_account_writes_all_seven_keys_and_its_stored_part()
    {
        ZQDAccount a;
        QVERIFY(a.name().empty());
        QVERIFY(!a.is_closed());
        QCOMPARE(a.limit(), 0.0);
        QCOMPARE(a.warning(), 0.0);
        QVERIFY(a.order());
        QVERIFY(a.lock_range().empty());
        QVERIFY(a.future_range().empty());
        QCOMPARE(a.balance(), 0.0);
        QCOMPARE(a.cleared(), 0.0);
        QCOMPARE(a.upcoming(), 0.0);
        a.set_id(3, Now, true);
        const std::string text = record(a, ZQZuvor::DataVersion);
        // 12 is the length of the opening line including its line end, so a longer type name would
        // not match.
        QVERIFY2(text.compare(0, 12, "{ZQDAccount\n") == 0, text.c_str());
        for (const char* line : {"!Name!", "!isClosed!0", "!limit!0", "!warning!0", "!order!1", "!lockRange!",
                                 "!futureRange!", "!D+I!3"})
            QVERIFY2(has_line(text, std::string(line) + "\n"), line);
        // With defaults throughout, a key that is written but not read back would go unnoticed
        // here; the round trip with changed values covers that case.
        std::unique_ptr<ZQDAccount> back = read_account(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        QCOMPARE(back->id(), 3);
        QCOMPARE(back->retained_entries().count(), 0);
        QCOMPARE(record(*back, ZQZuvor::DataVersion), text);
    }

    // All seven settings get a value other than their default, so one that is lost on writing or
    // reading comes back as the default and fails its comparison.
    void every_setting_survives_a_round_trip()
    {
        ZQDAccount a;
        a.set_id(4, Now, true);
        a.set_name("Current account");
        a.set_closed(true);
        a.set_limit(-500.5);
        a.set_warning(100.25);
        a.set_order(false);
        a.set_lock_range("+-3 Month");
        a.set_future_range("@NoFuture");
        const std::string text = record(a, ZQZuvor::DataVersion);
        std::unique_ptr<ZQDAccount> back = read_account(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Current account"));
        QVERIFY(back->is_closed());
        QCOMPARE(back->limit(), -500.5);
        QCOMPARE(back->warning(), 100.25);
        QVERIFY(!back->order());
        QCOMPARE(back->lock_range(), std::string("+-3 Month"));
        QCOMPARE(back->future_range(), std::string("@NoFuture"));
        QCOMPARE(record(*back, ZQZuvor::DataVersion), text);

        // A missing member keeps the fresh account's value.
        std::unique_ptr<ZQDAccount> sparse = read_account("{Account\n!Name!Cash\n}\n", ZQZuvor::DataVersion);
        QVERIFY(sparse);
        QCOMPARE(sparse->name(), std::string("Cash"));
        QVERIFY(sparse->order());
        // The short opening name Account is accepted on reading, but writing puts the full
        // ZQDAccount back.
        QVERIFY(record(*sparse, ZQZuvor::DataVersion).compare(0, 12, "{ZQDAccount\n") == 0);
    }

    // The rows read the same text, in which the stored tag is A. The version passed along decides
    // the outcome: 9 turns the tag into c, while 10 and the current version leave it as A.
    void older_files_keep_accounts_under_a_container_of_their_own_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("tag");
        QTest::newRow("version 9") << 9 << "c";
        QTest::newRow("version 10") << 10 << "A";
        QTest::newRow("current") << int(ZQZuvor::DataVersion) << "A";
    }
    void older_files_keep_accounts_under_a_container_of_their_own()
    {
        QFETCH(int, version);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDAccount> a = read_account("{Account\n!Name!Bank\n!D+I!6\n!D+C!A\n}\n", version);
        QVERIFY(a);
        QCOMPARE(a->name(), std::string("Bank"));
        QCOMPARE(a->id(), 6);
        QCOMPARE(qs(a->container_tag()), tag);
    }

    // The test does not move the clock between setters and still compares with >, so a new stamp
    // has to be larger than the last one even when both fall in the same moment.
    void setters_stamp_as_each_one_says()
    {
        ZQDAccount a;
        a.set_id(5, Now, true);
        a.set_name("Bank");
        a.set_limit(10);
        a.set_warning(20);
        a.set_lock_range("1st");
        std::int64_t stamp = a.last_update();
        // Unchanged values of the compared settings stamp nothing.
        a.set_limit(10);
        a.set_warning(20);
        a.set_order(true);
        a.set_lock_range("1st");
        a.set_future_range("");
        QCOMPARE(a.last_update(), stamp);
        // The name and the closed flag stamp even when unchanged.
        a.set_name("Bank");
        QVERIFY(a.last_update() > stamp);
        stamp = a.last_update();
        a.set_closed(false);
        QVERIFY(a.last_update() > stamp);
        stamp = a.last_update();
        // A NaN is never equal.
        a.set_warning(std::nan(""));
        QVERIFY(a.last_update() > stamp);
        stamp = a.last_update();
        // Replaces one NaN with another. The setter compares by value, so this counts as a change
        // again and stamps a second time.
        a.set_warning(std::nan(""));
        QVERIFY(a.last_update() > stamp);
    }

    // A suppression mark makes the next stamp be skipped and is used up by it. The order and range
    // setters clear the mark even when the value stays the same, so a mark set for them cannot
    // linger and swallow a later change.
    void view_settings_end_a_pending_suppression()
    {
        ZQDAccount a;
        a.set_id(5, Now, true);
        const std::int64_t stamp = a.last_update();
        a.set_suppress_mark(true);
        a.set_order(true);
        QVERIFY(!a.suppress_mark());
        a.set_suppress_mark(true);
        a.set_lock_range("");
        QVERIFY(!a.suppress_mark());
        a.set_suppress_mark(true);
        a.set_future_range("");
        QVERIFY(!a.suppress_mark());
        QCOMPARE(a.last_update(), stamp);

        // The other setters leave it to the next stamp, which it skips.
        a.set_suppress_mark(true);
        a.set_limit(0);
        QVERIFY(a.suppress_mark());
        // The name setter goes for a stamp whatever the value, so it uses up the mark: the name
        // changes while last_update() stays.
        a.set_name("Cash");
        QVERIFY(!a.suppress_mark());
        QCOMPARE(a.name(), std::string("Cash"));
        QCOMPARE(a.last_update(), stamp);
        // A changed view setting under a suppression is not stamped either.
        a.set_suppress_mark(true);
        a.set_order(false);
        QVERIFY(!a.order());
        QCOMPARE(a.last_update(), stamp);
        // The previous set_order() used up the mark, so this change is stamped as usual.
        a.set_order(true);
        QVERIFY(a.last_update() > stamp);
    }

    // The three answers are balance < limit, balance < warning and balance + upcoming < limit, all
    // strict. 100 with -150 upcoming ends at -50, under the limit of 0, although the balance
    // itself is still above it. A balance of -100 on a limit of -100 does not break the limit but
    // is under the warning of 0. Comparisons with a NaN limit are false, so just the warning
    // answer remains true.
    void low_balance_predicates_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("upcoming");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("warning");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("belowLimit");
        QTest::addColumn<bool>("belowWarning");
        QTest::addColumn<bool>("willBeBelow");
        QTest::newRow("-50 is below the default limit") << -50.0 << 0.0 << 0.0 << 0.0 << false << true << true << true;
        QTest::newRow("a closed account is never low") << -50.0 << -10.0 << 0.0 << 0.0 << true << false << false
                                                      << false;
        QTest::newRow("100 with -150 upcoming will be below")
            << 100.0 << -150.0 << 0.0 << 0.0 << false << false << false << true;
        QTest::newRow("a balance equal to the warning is not below")
            << 20.0 << 0.0 << 0.0 << 20.0 << false << false << false << false;
        QTest::newRow("under the warning, over the limit")
            << 10.0 << 0.0 << 0.0 << 20.0 << false << false << true << false;
        QTest::newRow("a balance equal to the limit is not below")
            << -100.0 << 0.0 << -100.0 << 0.0 << false << false << true << false;
        QTest::newRow("a NaN limit never counts")
            << -50.0 << -10.0 << std::nan("") << 0.0 << false << false << true << false;
    }
    void low_balance_predicates()
    {
        QFETCH(double, balance);
        QFETCH(double, upcoming);
        QFETCH(double, limit);
        QFETCH(double, warning);
        QFETCH(bool, closed);
        QFETCH(bool, belowLimit);
        QFETCH(bool, belowWarning);
        QFETCH(bool, willBeBelow);
        ZQDAccount a;
        a.set_id(3, Now, true);
        Totals totals;
        QCOMPARE(totals.apply(a, balance, upcoming), ZQErrC_ok);
        // Confirms that the transactions produced the sums of this row before the answers built on
        // them are judged.
        QCOMPARE(a.balance(), balance);
        QCOMPARE(a.upcoming(), upcoming);
        a.set_limit(limit);
        a.set_warning(warning);
        a.set_closed(closed);
        QCOMPARE(a.is_below_limit(), belowLimit);
        QCOMPARE(a.is_below_warning(), belowWarning);
        QCOMPARE(a.will_be_below_limit(), willBeBelow);
    }

    // Upper case sorts before lower case, since B is 66, C is 67 and c is 99. A name that another
    // one begins with comes first, so Bank precedes Bank 2.
    void accounts_sort_by_name_byte_by_byte()
    {
        // Keeps the accounts alive while the list of plain pointers is sorted; the accounts
        // themselves do not move.
        std::vector<std::unique_ptr<ZQDAccount>> owned;
        std::vector<ZQDAccount*> list;
        for (const char* name : {"card", "Bank", "Card", "Bank 2"}) {
            owned.emplace_back(new ZQDAccount());
            owned.back()->set_name(name);
            list.push_back(owned.back().get());
        }
        std::sort(list.begin(), list.end(),
                  [](const ZQDAccount* x, const ZQDAccount* y) { return ZQDAccount::name_less(*x, *y); });
        QStringList names;
        for (const ZQDAccount* x : list)
            names << qs(x->name());
        QCOMPARE(names, QStringList({"Bank", "Bank 2", "Card", "card"}));
    }

    // The computed totals travel with a copy: nothing recomputes them on it, yet it reports 40,
    // -15 and two transactions.
    void copies_carry_the_settings_and_the_totals_and_others_are_refused()
    {
        ZQDAccount a;
        a.set_id(3, Now, true);
        a.set_name("Bank");
        a.set_lock_range("@All");
        Totals totals;
        QCOMPARE(totals.apply(a, 40, -15), ZQErrC_ok);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDAccount::create(&made, static_cast<ZQDBObject*>(&a)), ZQErrC_ok);
        // Takes ownership at once, so the copy is freed even if a check below returns early.
        std::unique_ptr<ZQObject> owned(made);
        ZQDAccount* copy = dynamic_cast<ZQDAccount*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->id(), 3);
        QCOMPARE(copy->name(), std::string("Bank"));
        QCOMPARE(copy->lock_range(), std::string("@All"));
        QCOMPARE(copy->balance(), 40.0);
        QCOMPARE(copy->upcoming(), -15.0);
        QCOMPARE(copy->transactions().count(), 2);

        ZQDAccount assigned;
        assigned = a;
        QCOMPARE(assigned.name(), std::string("Bank"));
        QCOMPARE(assigned.balance(), 40.0);

        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        // A source of another type makes create() throw, so the code is caught here and not
        // returned. The remainder keeps its last five digits for the comparison, and the output
        // pointer must stay null.
        const int code = zq_caught_code([&] { ZQDAccount::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDAccount failed.") != std::string::npos);
    }

    void the_dump_covers_both_parts_without_the_closed_flag()
    {
        ZQDAccount a;
        a.set_name("Bank");
        std::ostringstream dump;
        a.dump(dump, 0);
        const std::string text = dump.str();
        QCOMPARE(text.substr(0, 8), std::string("Account\n"));
        QVERIFY(text.find("Bank") != std::string::npos);
        QVERIFY(text.find("upcoming") != std::string::npos);
        QVERIFY(text.find("Base Class") != std::string::npos);
        QVERIFY(text.find("isClosed") == std::string::npos);
        // Through the transaction-set part the same dump answers.
        std::ostringstream viaSet;
        // The call goes through the other base of the account and still has to reach the account's
        // own dump(), so code that knows just the transaction set gets the complete output.
        static_cast<const ZQDTransactionSet&>(a).dump(viaSet, 0);
        QCOMPARE(viaSet.str(), text);
    }
};

// The test needs no GUI, so a core application is enough. The class with Q_OBJECT is defined in
// this source file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(TestDAccount)
#include "tst_daccount.moc"
