/*
 * Checks that accounts, budgets and transactions keep their class and their values when a data
 * file is saved, closed and opened again. One test writes the objects through the program's own
 * calls and compares their stored records over two reopenings. The other appends plain records to
 * a saved file by hand and expects them to load as accounts and budgets, and to be saved as such.
 * Both work below a shared test home under a fixed clock, and each file is closed before the next
 * reader opens it.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/PlainRecord.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

// Accounts and transactions in a data file: they come back from a save and
// a reopen as objects of their own classes with the same stored records.
class TestFinanceFile : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    // Held for the whole run, since the tests build their file paths from it.
    std::unique_ptr<TestHome> m_home;

private slots:
    // The home is set up before the settings store. When a check fails here, Qt Test skips the
    // tests, so none of them runs without its home.
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_financefile", ".zqd"));
        m_clock.emplace(ZQDate(2027, 0, 14, 10, 30, 0, 0, 0));
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void accounts_and_transactions_survive_save_and_reopen()
    {
        const std::string path = m_home->path("f1/money.zqd").toStdString();
        std::string accountRecord, transactionRecord;
        int accountId = -1;
        {
            // The block ends the life of the writing object before the file is opened again, so
            // the values checked later can come from the file alone.
            ZQZuvor zuvor(ZQZuvor::TypeName);
            QCOMPARE(zuvor.create_file(path, false), ZQErrC_ok);
            std::unique_ptr<ZQDBObject> account(new ZQDAccount());
            // A second pointer of the real class. add_object takes the unique_ptr by reference,
            // and the test goes on using the object through bank afterwards.
            ZQDAccount* bank = static_cast<ZQDAccount*>(account.get());
            bank->set_name("Bank");
            bank->set_limit(-200);
            QCOMPARE(zuvor.add_object(account, &zuvor, "c", "c", -1, "Add account"), ZQErrC_ok);
            // Read after the add, and needed below: the transaction names its account by this id.
            accountId = bank->id();
            std::unique_ptr<ZQDBObject> transaction(new ZQDTransaction('E'));
            ZQDTransaction* rent = static_cast<ZQDTransaction*>(transaction.get());
            rent->set_summary("Rent");
            rent->set_amount(850.5);
            rent->set_from_account(accountId);
            rent->set_time_slot(ZQDateSlot(at(2027, 1, 1, 9)));
            QCOMPARE(zuvor.add_object(transaction, &zuvor, "n", "n", -1, "Add transaction"), ZQErrC_ok);
            // The state is changed once the transaction has been added, so the file has to hold a
            // later change as well as the new object.
            rent->set_side_state(accountId, ZQDTransaction::StateCleared);
            QCOMPARE(zuvor.write_session("Clear transaction"), ZQErrC_ok);
            QCOMPARE(zuvor.finance_data().accounts().count(), 1);
            QCOMPARE(zuvor.finance_data().transactions().count(), 1);
            zuvor.mark_modified(ZQ_HERE, true);
            QCOMPARE(zuvor.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            // Taken after the save, so that they include whatever the save changed in the objects,
            // and before the close, while bank and rent are still in use.
            accountRecord = record(*bank, ZQZuvor::DataVersion);
            transactionRecord = record(*rent, ZQZuvor::DataVersion);
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        // The account takes the default object spec on loading; the
        // transaction uses none and reads as it was written.
        for (int round = 0; round < 2; ++round) {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            QCOMPARE(back.finance_data().accounts().count(), 1);
            QCOMPARE(back.finance_data().transactions().count(), 1);
            const ZQDAccount* bank = back.finance_data().accounts().get(0);
            const ZQDTransaction* rent = back.finance_data().transactions().get(0);
            QCOMPARE(bank->name(), std::string("Bank"));
            QCOMPARE(bank->limit(), -200.0);
            QCOMPARE(rent->summary(), std::string("Rent"));
            QCOMPARE(rent->amount(), 850.5);
            QCOMPARE(rent->from_account(), accountId);
            QCOMPARE(rent->side_state(accountId), int(ZQDTransaction::StateCleared));
            QCOMPARE(rent->retained_entries().count(), 0);
            QCOMPARE(qs(record(*rent, ZQZuvor::DataVersion)), qs(transactionRecord));
            // The account record gains the default spec when loaded, so the one taken before the
            // save no longer fits. Round 0 takes the loaded record as the new measure, and round 1
            // has to match it after another save.
            if (round == 0)
                accountRecord = record(*bank, ZQZuvor::DataVersion);
            QCOMPARE(qs(record(*bank, ZQZuvor::DataVersion)), qs(accountRecord));
            QVERIFY(back.has_user_data());
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
        }
    }

    // The previous build kept accounts and budgets as plain stored objects
    // under "c" and "b"; such a file loads them as their classes.
    void plain_accounts_and_budgets_load_into_their_classes()
    {
        const std::string path = m_home->path("f2/plain.zqd").toStdString();
        const int zuvorId = plain_saved_zuvor(path);
        QVERIFY(zuvorId >= 0);
        // The ids 900 and 901 are chosen here so that the loaded objects can be looked up by them;
        // the parent is the saved zuvor.
        const std::string bank = plain_record(900, zuvorId, "c", "!Name!Bank\n!limit!-200\n!order!0\n");
        const std::string food = plain_record(901, zuvorId, "b", "!Name!Food\n!interval!13\n!limit!300\n");
        // Tests the setup itself: the first 12 characters have to name the plain class, or loading
        // would have nothing to convert.
        QVERIFY2(bank.compare(0, 12, "{ZQDBObject\n") == 0, bank.c_str());
        plain_append(path, {bank, food});

        std::string firstSave;
        {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            const ZQDAccount* account = back.finance_data().accounts().lookup(900);
            QVERIFY(account);
            QCOMPARE(account->name(), std::string("Bank"));
            QCOMPARE(account->limit(), -200.0);
            QCOMPARE(account->retained_entries().count(), 0);
            const ZQDBudget* budget = back.finance_data().budgets().lookup(901);
            QVERIFY(budget);
            QCOMPARE(budget->name(), std::string("Food"));
            QCOMPARE(budget->interval(), 13);
            QCOMPARE(budget->limit(), 300.0);
            QCOMPARE(budget->parent_id(), zuvorId);
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
            // Read after the close, when the save is complete on disk.
            firstSave = read_whole(path);
        }
        // No record of the plain class is left, so both objects were written under their own
        // classes. The reopening below shows that this new form loads too, with the same ids.
        QVERIFY(firstSave.find("{ZQDBObject") == std::string::npos);
        ZQZuvor again(ZQZuvor::TypeName);
        QCOMPARE(again.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QVERIFY(again.finance_data().accounts().lookup(900));
        QVERIFY(again.finance_data().budgets().lookup(901));
        QCOMPARE(again.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestFinanceFile)
#include "tst_financefile.moc"
