/*
 * Runs the finance manager against database files made for the purpose and compares its totals,
 * lookups and repairs with figures worked out by hand. init() opens a new file for each run of a
 * test, and cleanup() drops the database and clears the error list. Tests build accounts, budgets
 * and transactions through the fixture, then question the manager of that same database. The
 * settings store is shared by the whole run, so a user setting changed in one test is still there
 * in the next.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

// The finance holder's view settings, the manager's repair after a load, its
// finders and setters, and its totals, searches and checks.
class TestFinanceMgr : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    // The database files lie under this home, so it has to exist before init() asks it for a path.
    std::unique_ptr<TestHome> m_home;
    // Used here without being deleted; tests write user settings through it to see whether they or
    // the file win.
    ZQParam* m_store = nullptr;
    FinanceFixture m_z;

    // Looked up on each call because init() replaces the database; a reference kept from one test
    // would dangle in the next.
    ZQFinanceMgr& mgr() { return m_z.db->finance_mgr(); }

    // fromA and toA are account ids, fromB and toB budget ids, and -1 leaves a side empty. The
    // amount is given without a sign: the side an owner stands on decides whether it gains or
    // loses.
    ZQDTransaction* add(int type, double amount, const ZQDate& when, int fromA, int toA, int fromB = -1,
                        int toB = -1, const std::string& summary = std::string())
    {
        return m_z.transaction(type, amount, when, fromA, toA, fromB, toB, summary);
    }
    ZQDAccount* account(const std::string& name) { return m_z.account(name); }
    ZQDBudget* budget(const std::string& name) { return m_z.budget(name); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        m_store = test_install_settings_store("tst_financemgr", ".zqd");
        QVERIFY(m_store);
        // Repair gives undated transactions the current time, and the test reads date_now() again
        // afterwards; the two agree only while the time is pinned.
        m_clock.emplace(at(2027, 5, 2, 12));
    }
    void cleanupTestCase() { m_clock.reset(); }
    void init()
    {
        // Static, so the count goes on over the tests: f1.zqd, f2.zqd and so on. No test then
        // meets the data of an earlier one.
        static int file = 0;
        QVERIFY(m_z.open(m_home->path(QString("f%1.zqd").arg(++file)).toStdString()));
    }
    void cleanup()
    {
        // The database goes first, so that anything reported while it closes is cleared as well
        // and can't leak into the next test.
        m_z.db.reset();
        ZQError::instance()->clear();
    }

    void view_settings_start_from_the_user_settings_and_the_file_keeps_its_own()
    {
        QCOMPARE(mgr().narrow_view(), false);
        QCOMPARE(mgr().account_tree(), false);
        QCOMPARE(mgr().budget_tree(), false);
        QCOMPARE(mgr().breakdown_label(), std::string("All time"));

        const std::string path = m_home->path("tree.zqd").toStdString();
        // Must be set before the next zuvor is constructed: that one shows the setting at once,
        // before it has any file.
        QCOMPARE(m_store->set_system("AccountTree", "1"), ZQErrC_ok);
        {
            ZQZuvor z(ZQZuvor::TypeName);
            QVERIFY(z.finance_mgr().account_tree());
            QCOMPARE(z.create_file(path, false), ZQErrC_ok);
            // The opposite of the user setting, so that the value read back later can only have
            // come from the file.
            z.finance_mgr().set_account_tree(false);
            z.finance_mgr().set_breakdown_label("Weekly");
            QCOMPARE(z.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(z.close(), ZQErrC_ok);
        }
        {
            // The first zuvor is closed and destroyed by now, so the same path can be opened
            // again. The user setting is still "1", yet the stored false has to win.
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            QVERIFY(!back.finance_mgr().account_tree());
            QCOMPARE(back.finance_mgr().breakdown_label(), std::string("Weekly"));
            QCOMPARE(back.close(), ZQErrC_ok);
        }
        // A record without the tags keeps the user settings.
        ZQZuvor older(ZQZuvor::TypeName);
        ZQFinanceData& data = older.finance_data();
        // An empty stream plays the record without tags. The user setting is still "1" here, so a
        // load that reset absent values to false would fail the check below.
        std::istringstream none;
        QCOMPARE(data.serialise(older, &none, nullptr, std::string(), 15), ZQErrC_ok);
        QVERIFY(data.account_tree());

        // A copy carries the four settings and no refresh stamp.
        ZQFinanceData copy;
        data.set_refresh_stamp(7);
        data.set_narrow_view(true);
        data.set_budget_breakdown("Daily");
        // Turns the user setting against the source, so the copy starts at false and only the
        // assignment can make it true. It also leaves "0" behind, which the next test relies on
        // when it sets account_tree to false as a non-change.
        QCOMPARE(m_store->set_system("AccountTree", "0"), ZQErrC_ok);
        copy.load_view_settings();
        QVERIFY(!copy.account_tree());
        copy = data;
        QVERIFY(copy.narrow_view());
        QVERIFY(copy.account_tree());
        QCOMPARE(copy.budget_breakdown(), std::string("Daily"));
        QCOMPARE(copy.refresh_stamp(), std::int64_t(-1));
    }

    void setters_mark_the_zuvor_only_on_a_change()
    {
        // Written before the stamp is read, so that whatever the session record does to
        // last_update is already in the base value.
        QCOMPARE(m_z.db->write_session("Start"), ZQErrC_ok);
        const std::int64_t stamp = m_z.db->last_update();
        // Both calls pass the value already held, false and "All time", so last_update must stay
        // exactly as it was.
        mgr().set_account_tree(false);
        mgr().set_breakdown_label("All time");
        QCOMPARE(m_z.db->last_update(), stamp);
        mgr().set_budget_tree(true);
        QVERIFY(m_z.db->last_update() > stamp);
        QVERIFY(mgr().budget_tree());
    }

    void repair_recreates_missing_accounts_and_budgets()
    {
        ZQDAccount* bank = account("Bank");
        QVERIFY(bank);
        // Ids 12 and 40 stand for objects that don't exist in this new file. Two transactions name
        // account 12, and one names budget 40 on both sides, so repair has to make one object per
        // missing id and not one per reference.
        ZQDTransaction* a = add('A', 10, at(2027, 4, 1), bank->id(), 12);
        ZQDTransaction* b = add('A', 20, at(2027, 4, 2), -1, 12);
        // Account 0 and account -1 both count as nothing to repair: the 0 is still there after the
        // pass and no account is made for it.
        ZQDTransaction* c = add('B', 30, at(2027, 4, 3), 0, -1, 40, 40);
        ZQDTransaction* unset = add('E', 5, ZQDate(), bank->id(), -1);
        QVERIFY(a && b && c && unset);
        QVERIFY(!unset->time_slot().is_valid());
        // Counted before the repair, so the test asks for a growth of exactly one without assuming
        // how many accounts a new file has.
        const int accounts = mgr().account_count();
        QCOMPARE(mgr().repair(), ZQErrC_ok);
        QCOMPARE(mgr().account_count(), accounts + 1);
        ZQDAccount* made = mgr().account_by_name("Account ID 12");
        QVERIFY(made);
        // The replacement gets an id of its own, which is why the transactions have to be pointed
        // at it; the old number survives only in the name.
        QVERIFY(made->id() != 12);
        QCOMPARE(a->to_account(), made->id());
        QCOMPARE(b->to_account(), made->id());
        QCOMPARE(a->from_account(), bank->id());
        QCOMPARE(c->from_account(), 0);
        QCOMPARE(mgr().budget_count(), 1);
        ZQDBudget* food = mgr().budget_by_name("Budget ID 40");
        QVERIFY(food);
        QCOMPARE(c->from_budget(), food->id());
        QCOMPARE(c->to_budget(), food->id());
        // The undated transaction gets the current time as both start and end.
        QCOMPARE(stored_text(unset->time_slot().start()), stored_text(date_now()));
        QCOMPARE(stored_text(unset->time_slot().end()), stored_text(date_now()));
        // A second pass finds nothing missing.
        QCOMPARE(mgr().repair(), ZQErrC_ok);
        QCOMPARE(mgr().account_count(), accounts + 1);
    }

    void finders_and_has_data()
    {
        ZQDAccount* first = account("Cash");
        ZQDAccount* second = account("Cash");
        ZQDBudget* food = budget("Food");
        QVERIFY(first && second && food);
        // Two accounts and a budget alone don't count as data; the first transaction does.
        QVERIFY(!mgr().has_data());
        // With a duplicate name the account made first is returned. The comparison is case
        // sensitive, as "cash" finds nothing.
        QCOMPARE(mgr().account_by_name("Cash"), first);
        QVERIFY(!mgr().account_by_name("cash"));
        // The finders check the kind of object too: a budget's id gives no account name, and an
        // account's id finds no budget.
        QCOMPARE(mgr().account_name(food->id()), std::string());
        QCOMPARE(mgr().budget_name(food->id()), std::string("Food"));
        QVERIFY(!mgr().find_budget(first->id()));
        QCOMPARE(mgr().account_at(1), second);
        QVERIFY(add('E', 1, at(2027, 4, 1), first->id(), -1));
        QVERIFY(mgr().has_data());
        // A deleted object stays in the index for undo, but is found no more.
        const int id = second->id();
        QCOMPARE(m_z.db->delete_object(id, "Delete Account"), ZQErrC_ok);
        // So a plain find_object() is not enough to tell whether an account still exists;
        // find_account() leaves the deleted one out.
        QVERIFY(m_z.db->find_object(id));
        QVERIFY(!mgr().find_account(id));
        QCOMPARE(mgr().account_name(id), std::string());
    }

    void totals_count_sides_by_account_budget_state_and_span()
    {
        ZQDAccount* one = account("One");
        ZQDAccount* two = account("Two");
        ZQDBudget* food = budget("Food");
        ZQDTransaction* transfer = add('A', 100, at(2027, 3, 31, 12), one->id(), two->id());
        QVERIFY(transfer);
        // The from side loses and the to side gains, so one transfer of 100 reads -100 for One and
        // 100 for Two. With -1 for both ids the result is 0.
        QCOMPARE(mgr().net_total(one->id(), -1, 0, 0, ZQDateSlot()), -100.0);
        QCOMPARE(mgr().net_total(two->id(), -1, 0, 0, ZQDateSlot()), 100.0);
        QCOMPARE(mgr().net_total(-1, -1, 0, 0, ZQDateSlot()), 0.0);
        // The type is 'E' but Food is on the to side, and its total is +7: the side sets the sign,
        // not the type.
        ZQDTransaction* later = add('E', 7, at(2027, 4, 1), one->id(), -1, -1, food->id());
        QCOMPARE(mgr().net_total(-1, food->id(), 0, 0, ZQDateSlot()), 7.0);
        // Only Cleared and Locked sides at a lowest state of 10.
        QCOMPARE(mgr().net_total(one->id(), -1, 10, 0, ZQDateSlot()), 0.0);
        // Clears the 7 on One's side only. The transfer of 100 is still at state 0, below the
        // lowest state of 10, so the total is -7 and not -107.
        later->set_side_state(one->id(), ZQDTransaction::StateCleared);
        QCOMPARE(mgr().net_total(one->id(), -1, 10, 0, ZQDateSlot()), -7.0);
        // The transfer at noon on 31 March falls inside and the 7 of 1 April outside, hence -100
        // where the open span would give -107.
        const ZQDateSlot march(at(2027, 3, 1), at(2027, 3, 31, 23, 59, 59), true);
        QCOMPARE(mgr().net_total(one->id(), -1, 0, 0, march), -100.0);
    }

    void search_finds_text_and_amounts_latest_first()
    {
        ZQDAccount* bank = account("Bank");
        // Its amount is 3, so it can be found only through the "12.50" in its summary. The next
        // two match by amount, and the last, with 12, must not match at all.
        ZQDTransaction* text = add('E', 3, at(2027, 4, 1), bank->id(), -1, -1, -1, "Fee 12.50");
        ZQDTransaction* amount = add('E', 12.5, at(2027, 4, 3), bank->id(), -1, -1, -1, "Lunch");
        ZQDTransaction* other = add('E', 12.5, at(2027, 4, 2), -1, -1, -1, -1, "Elsewhere");
        ZQDTransaction* none = add('E', 12, at(2027, 4, 4), bank->id(), -1, -1, -1, "Bus");
        QVERIFY(text && amount && other && none);
        ZQIdList found = mgr().search("12.5", bank->id(), ZQFinSearch::Locked);
        QCOMPARE(found.ids(), std::vector<int>({amount->id(), text->id()}));
        // Without an account the one that has no account joins in, and the order by date is 3, 2,
        // 1 April.
        QCOMPARE(mgr().search("12.5", -1, ZQFinSearch::Locked).ids(),
                 std::vector<int>({amount->id(), other->id(), text->id()}));
        QCOMPARE(mgr().search("lunch", -1, ZQFinSearch::Locked | ZQFinSearch::MatchCase).size(), 0);
        QCOMPARE(mgr().search("lunch", -1, ZQFinSearch::Locked | ZQFinSearch::WholeText).size(), 1);
        // An empty search finds nothing, although finance_text_matches() accepts an empty part in
        // any text, as its last row shows.
        QCOMPARE(mgr().search("", -1, ZQFinSearch::Locked).size(), 0);
        // Without the Locked flag a match on a locked side is left out, so only the text match
        // remains.
        amount->set_side_state(bank->id(), ZQDTransaction::StateLocked);
        QCOMPARE(mgr().search("12.5", bank->id(), ZQFlags<ZQFinSearch>()).ids(), std::vector<int>({text->id()}));
    }

    void text_matches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matches");
        QTest::newRow("whole exact") << "Rent" << "Rent" << true << true << true;
        QTest::newRow("whole case differs") << "rent" << "Rent" << true << true << false;
        QTest::newRow("whole nocase") << "rent" << "Rent" << false << true << true;
        // Whole compares the full text, so a mere beginning fails even when case is ignored.
        QTest::newRow("whole is not part") << "Ren" << "Rent" << false << true << false;
        QTest::newRow("part exact") << "en" << "Rent" << true << false << true;
        QTest::newRow("part case differs") << "EN" << "Rent" << true << false << false;
        QTest::newRow("part nocase") << "EN" << "Rent" << false << false << true;
        QTest::newRow("empty part") << "" << "Rent" << true << false << true;
    }
    void text_matches()
    {
        QFETCH(QString, search);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, whole);
        QFETCH(bool, matches);
        QCOMPARE(finance_text_matches(search.toStdString(), text.toStdString(), matchCase, whole), matches);
    }

    void close_checks_lock_and_span()
    {
        QVERIFY(!mgr().transaction_span().start().is_valid());
        QVERIFY(!mgr().transaction_span().end().is_valid());
        ZQDAccount* bank = account("Bank");
        ZQDAccount* tiny = account("Tiny");
        ZQDBudget* food = budget("Food");
        // An amount close to zero, to probe the balance check: Tiny may close with 0.0000005 left
        // once its side is locked, while Bank with -0.01 may not.
        ZQDTransaction* in = add('I', 0.0000005, at(2027, 4, 1), -1, tiny->id(), -1, food->id());
        ZQDTransaction* out = add('E', 0.01, at(2027, 4, 5), bank->id(), -1, food->id(), -1);
        QVERIFY(in && out);
        // The balance is already as good as zero here; what holds the account open is its side,
        // which is not locked yet.
        QVERIFY(!mgr().account_can_close(tiny->id()));
        QVERIFY(!mgr().account_has_cleared(tiny->id()));
        in->set_side_state(tiny->id(), ZQDTransaction::StateCleared);
        QVERIFY(mgr().account_has_cleared(tiny->id()));
        QCOMPARE(mgr().lock_account_cleared(tiny->id()), ZQErrC_ok);
        QCOMPARE(in->side_state(tiny->id()), int(ZQDTransaction::StateLocked));
        QVERIFY(mgr().account_can_close(tiny->id()));
        out->set_side_state(bank->id(), ZQDTransaction::StateLocked);
        // Bank's only side is locked, so the remaining 0.01 alone keeps it from closing.
        QVERIFY(!mgr().account_can_close(bank->id()));
        QVERIFY(!mgr().budget_can_close(food->id()));
        // Each side of a transaction has its own state, chosen by the owner's id, so Food's sides
        // are still open after the two account sides were locked. The check inside the loop passes
        // after the first round: one cleared side is enough.
        for (ZQDTransaction* t : {in, out}) {
            t->set_side_state(food->id(), ZQDTransaction::StateCleared);
            QVERIFY(mgr().budget_has_cleared(food->id()));
        }
        QCOMPARE(mgr().lock_budget_cleared(food->id()), ZQErrC_ok);
        // The budget still holds 0.0000005 - 0.01 = -0.0099995, yet it may close: a budget needs
        // its sides locked but not a zero balance, unlike an account.
        QVERIFY(mgr().budget_can_close(food->id()));
        QVERIFY(!mgr().account_unused(bank->id()));
        QVERIFY(mgr().budget_unused(food->id() + 100));
        const ZQDateSlot span = mgr().transaction_span();
        QCOMPARE(stored_text(span.start()), stored_text(at(2027, 4, 1)));
        QCOMPARE(stored_text(span.end()), stored_text(at(2027, 4, 5)));
    }

    void fill_from_similar_takes_the_latest_and_no_closed_account()
    {
        ZQDAccount* bank = account("Bank");
        ZQDAccount* old = account("Old");
        ZQDBudget* food = budget("Food");
        ZQDTransaction* early = add('E', 20, at(2027, 4, 1), bank->id(), -1, food->id(), -1, "Shop");
        ZQDTransaction* late = add('E', 25, at(2027, 4, 9), old->id(), -1, food->id(), -1, "Shop");
        QVERIFY(early && late);
        // Closed only after the latest "Shop" transaction was booked on it. The fill takes that
        // one's amount and budget but leaves the account empty, and doesn't fall back to Bank from
        // the earlier one.
        old->set_closed(true);
        ZQDTransaction* fresh = add('E', 0, at(2027, 5, 2), -1, -1, -1, -1, "Shop");
        QCOMPARE(mgr().fill_from_similar(*fresh), ZQErrC_ok);
        QCOMPARE(fresh->amount(), 25.0);
        QCOMPARE(fresh->from_account(), -1);
        QCOMPARE(fresh->from_budget(), food->id());
        // Without a match of the summary the amount stays.
        ZQDTransaction* other = add('E', 0, at(2027, 5, 2), -1, -1, -1, -1, "Market");
        QCOMPARE(mgr().fill_from_similar(*other), ZQErrC_ok);
        QCOMPARE(other->amount(), 0.0);
        // The budget is filled in even though no summary matched; only the amount needs a match.
        QCOMPARE(other->from_budget(), food->id());
    }

    void an_owning_output_array_is_refused()
    {
        // The manager hands out pointers to transactions that the database keeps, so an array that
        // deletes its items must not receive them.
        ZQPtrArray<ZQDTransaction> owning;
        (void)owning.set_manage_deletion(true); // A new array: only a filled one refuses.
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)mgr().transactions(-1, 0, 100, 0, 100, ZQDateSlot(), owning, 0);
        }); // the report it throws is what the test looks at
        // Only the last five digits are compared; a code of 1200345, say, would count as 345.
        QCOMPARE(code % 100000, ZQErrC_ArrayEmpty);
        QVERIFY(capture.text().find("Array is managed, should not be managed...") != std::string::npos);
    }
};

// Nothing here needs a window, so the run gets by without a display. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFinanceMgr)
#include "tst_financemgr.moc"
