/*
 * Tests that a zuvor runs its stages over its module managers in a fixed order, stops at the first
 * failure and combines what the managers answer. StagedZuvor overrides managers() to supply six
 * RecordingMgr objects, which append "stage:module" to one shared log. run_stage starts a stage
 * through the zuvor, and calls() turns the log back into a list of module names to compare.
 * Several tests clear the log just before the call they examine, so that set-up work is not
 * counted. The first and last tests use the zuvor's real managers instead.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The position in this list ties a name to its manager: StagedZuvor creates its managers in this
// order, and mgr() and the init_defaults test find them again by the same index.
const char* const Modules[] = {"person", "journal", "event", "prayer", "finance", "calorie"};

// A module manager that writes each stage it takes part in to a shared log
// ("stage:module") and fails, reports data or answers a level when told.
class RecordingMgr : public ZQZuvorMgr
{
public:
    // The log is kept by address, not copied, so it must outlive the manager.
    RecordingMgr(ZQZuvor& zuvor, const std::string& name, std::vector<std::string>& log)
        : ZQZuvorMgr(zuvor), m_name(name), m_log(&log)
    {
    }

    // Only stages that go through step() can fail this way. init_defaults, has_data, remap_id and
    // reminders never look at it.
    std::string failStage;   // the stage that fails
    int failSeverity = ZQSevSerious; // 3: the report is thrown
    int level = 0;           // init_defaults answers this when set
    // A separate flag is needed because 0 and negative numbers are levels too, so no value of
    // level could mean "not set". Without the flag the given level is passed back, as the base
    // class does.
    bool levelSet = false;
    bool data = false;
    std::vector<std::string> reminderTexts;

    [[nodiscard]] int repair() override { return step("repair"); }
    [[nodiscard]] int refresh(int) override { return step("refresh"); }
    [[nodiscard]] int after_link() override { return step("after_link"); }
    [[nodiscard]] int upgrade_step() override { return step("upgrade_step"); }
    [[nodiscard]] int copy_settings(const ZQZuvor&) override { return step("copy_settings"); }
    [[nodiscard]] int rebuild() override { return step("rebuild"); }
    int init_defaults(int given) override
    {
        log("init_defaults");
        return levelSet ? level : given;
    }
    bool has_data() const override
    {
        log("has_data");
        return data;
    }
    void remap_id(int, int) override { log("remap_id"); }
    ZQPtrArray<ZQNotifyItem>* reminders() override
    {
        log("reminders");
        // The base class supplies an empty list that deletes its items, so the items added here
        // belong to the list and go with it.
        ZQPtrArray<ZQNotifyItem>* list = ZQZuvorMgr::reminders();
        for (const std::string& text : reminderTexts)
            list->add(new ZQNotifyItem(text, ZQId(-1, -1, -1), 1, 1.0, ZQDate::END_OF_TIME));
        return list;
    }

private:
    void log(const std::string& stage) const { m_log->push_back(stage + ":" + m_name); }
    // The call is logged before the outcome is decided, so a failing manager still shows up as the
    // last one called.
    [[nodiscard]] int step(const std::string& stage)
    {
        log(stage);
        if (stage != failStage)
            return ZQErrC_ok;
        // An internal report leaves by exception and a serious one comes back as a status. The
        // zuvor has to handle both, so the tests can choose either.
        if (failSeverity >= ZQSevInternal)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "%s of %s failed", stage.c_str(), m_name.c_str());
        return error_report_serious(ZQErrC_Assert, ZQ_HERE, "%s of %s failed", stage.c_str(), m_name.c_str());
    }

    std::string m_name;
    // As a pointer it lets const methods such as has_data add to the log.
    std::vector<std::string>* m_log;
};

// A zuvor whose stages run over recording managers in place of its own.
class StagedZuvor : public ZQZuvor
{
public:
    // Virtual calls made while ZQZuvor is being constructed do not reach this class, so managers()
    // below cannot be asked before the list is filled here.
    StagedZuvor() : ZQZuvor(ZQZuvor::TypeName)
    {
        for (const char* name : Modules)
            m_mgrs.emplace_back(new RecordingMgr(*this, name, log));
    }

    RecordingMgr& mgr(const std::string& name)
    {
        for (std::size_t i = 0; i < m_mgrs.size(); ++i)
            if (name == Modules[i])
                return *m_mgrs[i];
        // A name that is not in Modules answers the person manager.
        return *m_mgrs.front();
    }
    // The modules that took part in the stage, in the order they were called.
    QStringList calls(const std::string& stage) const
    {
        QStringList list;
        // The colon is part of the comparison, so a stage does not match a longer one that begins
        // with the same letters. For "repair", the entry "repair:finance" matches on 7 characters
        // and substr(7) leaves "finance".
        for (const std::string& line : log)
            if (line.compare(0, stage.size() + 1, stage + ":") == 0)
                list << qs(line.substr(stage.size() + 1));
        return list;
    }

    // Declared before m_mgrs and therefore destroyed after it, so the managers' pointer to the log
    // stays valid for as long as they exist.
    std::vector<std::string> log;

protected:
    // The pointers are only lent; m_mgrs keeps ownership. The order of this list is the module
    // order that the tests expect to see in the log.
    std::vector<ZQZuvorMgr*> managers() const override
    {
        std::vector<ZQZuvorMgr*> list;
        for (const auto& m : m_mgrs)
            list.push_back(m.get());
        return list;
    }

private:
    std::vector<std::unique_ptr<RecordingMgr>> m_mgrs;
};

// Runs the stage over the zuvor; a thrown report answers its code.
int run_stage(StagedZuvor& zuvor, const std::string& stage, std::string* location = nullptr)
{
    try {
        // A stage name that matches no branch runs nothing and returns ok, so callers should also
        // check the call list. The repair stage has no call of its own here and is reached through
        // after_load.
        int status = ZQErrC_ok;
        if (stage == "upgrade_step")
            status = zuvor.upgrade_step();
        else if (stage == "repair")
            status = zuvor.after_load(true);
        else if (stage == "rebuild")
            status = zuvor.rebuild();
        else if (stage == "copy_settings") {
            // The source has to be a zuvor: with a plain ZQDatabase no manager is called, as a
            // later test shows.
            ZQZuvor other(ZQZuvor::TypeName);
            status = zuvor.copy_settings(other);
        } else if (stage == "refresh")
            status = zuvor.refresh(0);
        else if (stage == "after_link")
            status = zuvor.after_link();
        // A returned failure leaves its report on top of ZQError, while a thrown one carries the
        // location itself. With no report at all the caller's string is left unchanged.
        if (location && ZQError::instance()->top())
            *location = ZQError::instance()->top()->location();
        return status;
    } catch (const ZQErrDetails& report) {
        if (location)
            *location = report.location();
        return report.full_code();
    }
}

const QStringList ModuleOrder = {"person", "journal", "event", "prayer", "finance", "calorie"};
// Used for refresh and after_link, where prayers go ahead of people. The other five modules keep
// their relative order.
const QStringList PrayerFirst = {"prayer", "person", "journal", "event", "finance", "calorie"};

} // namespace

class TestZuvorStages : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    std::string fresh_path() { return m_home->path(QString("st%1/plan.zqd").arg(++m_fileNo)).toStdString(); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_zuvorstages", ".zqd"));
        m_clock.emplace(ZuvorTestSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void the_real_managers_run_in_module_order()
    {
        // The zuvor's own managers: the journal and event managers between people and prayers.
        ZQZuvor zuvor(ZQZuvor::TypeName);
        // The order is read from the dump text, in which each manager's holder is labelled, with
        // the base class last.
        std::ostringstream dump;
        zuvor.dump(dump, 0);
        const std::string text = dump.str();
        const std::vector<std::string> holders = {"( *m_personData )", "( *m_journalData )", "( *m_eventData )",
                                                  "( *m_prayerData )", "( *m_financeData )", "( *m_calData )",
                                                  "Base Class"};
        std::size_t last = 0;
        for (const std::string& h : holders) {
            const std::size_t at = text.find(h);
            // Each search starts at the beginning of the text and gives the first occurrence, so a
            // holder dumped out of turn has a smaller position than the one before it and fails.
            QVERIFY2(at != std::string::npos && at >= last, h.c_str());
            last = at;
        }
        // Addresses are compared, not contents: manager and zuvor must share one data object, and
        // a copy would not pass.
        QVERIFY(&zuvor.journal_mgr().data() == &zuvor.journal_data());
        QVERIFY(&zuvor.event_mgr().data() == &zuvor.event_data());
        QVERIFY(&zuvor.journal_mgr().zuvor() == &zuvor);
        QVERIFY(&zuvor.event_mgr().zuvor() == &zuvor);
    }

    void stages_run_in_module_order_data()
    {
        // The name serves twice: run_stage picks the call by it, and calls() filters the log by
        // it.
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("upgrade") << "upgrade_step" << ModuleOrder;
        QTest::newRow("repair after load") << "repair" << ModuleOrder;
        QTest::newRow("rebuild") << "rebuild" << ModuleOrder;
        QTest::newRow("copy settings") << "copy_settings" << ModuleOrder;
        QTest::newRow("refresh") << "refresh" << PrayerFirst;
        QTest::newRow("after link") << "after_link" << PrayerFirst;
    }
    void stages_run_in_module_order()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, order);
        StagedZuvor zuvor;
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        // From here on the log holds only the pass under test, whatever create_file caused to be
        // logged.
        zuvor.log.clear();
        QCOMPARE(run_stage(zuvor, stage.toStdString()), ZQErrC_ok);
        QCOMPARE(zuvor.calls(stage.toStdString()), order);
    }

    // The database window's update pass is the zuvor's refresh pass.
    void update_pass_is_the_refresh_pass()
    {
        StagedZuvor zuvor;
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        zuvor.log.clear();
        // Going through the base class shows that code which knows only ZQDatabase still reaches
        // the module managers.
        ZQDatabase& db = zuvor;
        QCOMPARE(db.update(1), ZQErrC_ok);
        QCOMPARE(zuvor.calls("refresh"), PrayerFirst);
    }

    // The failing manager is the last one called; its status comes back with
    // the zuvor's location added, returned or thrown on as it was made.
    void a_stage_stops_at_the_first_failure_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("failing");
        // With 2 the manager returns its failure, with 3 it throws it. The same number is expected
        // back as the severity of the status.
        QTest::addColumn<int>("severity");
        QTest::addColumn<QStringList>("called");
        QTest::newRow("upgrade at the event manager") << "upgrade_step" << "event" << 2
                                                      << QStringList{"person", "journal", "event"};
        QTest::newRow("repair at the finance manager")
            << "repair" << "finance" << 2 << QStringList{"person", "journal", "event", "prayer", "finance"};
        QTest::newRow("repair at the first manager, thrown") << "repair" << "person" << 3 << QStringList{"person"};
        // The last manager fails, so the call list is the same as for a pass that succeeds and the
        // status has to show the difference.
        QTest::newRow("rebuild at the calorie manager") << "rebuild" << "calorie" << 2 << ModuleOrder;
        QTest::newRow("copy settings at the journal manager")
            << "copy_settings" << "journal" << 2 << QStringList{"person", "journal"};
        QTest::newRow("refresh at the prayer manager, which goes first") << "refresh" << "prayer" << 2
                                                                         << QStringList{"prayer"};
        QTest::newRow("after link at the person manager, thrown")
            << "after_link" << "person" << 3 << QStringList{"prayer", "person"};
    }
    void a_stage_stops_at_the_first_failure()
    {
        QFETCH(QString, stage);
        QFETCH(QString, failing);
        QFETCH(int, severity);
        QFETCH(QStringList, called);
        StagedZuvor zuvor;
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        zuvor.log.clear();
        RecordingMgr& bad = zuvor.mgr(failing.toStdString());
        bad.failStage = stage.toStdString();
        bad.failSeverity = severity;

        ZQErrorCapture capture;
        std::string location;
        const int status = run_stage(zuvor, stage.toStdString(), &location);
        QCOMPARE(error_severity(status), severity);
        // The status holds the severity along with the error number; the remainder by 100000 is
        // the number alone.
        QCOMPARE(status % 100000, ZQErrC_Assert);
        QCOMPARE(zuvor.calls(stage.toStdString()), called);
        // The report is made in RecordingMgr, in this test file. Finding ZQZuvor.cpp in its
        // location shows that the zuvor added its own place as the failure went through.
        QVERIFY2(location.find("ZQZuvor.cpp") != std::string::npos, location.c_str());
    }

    void a_load_reports_a_failing_repair()
    {
        const std::string path = fresh_path();
        {
            // An ordinary zuvor makes the file and closes it before the block ends, so nothing of
            // this is in the recording log and the file is free to be opened again.
            ZQZuvor zuvor(ZQZuvor::TypeName);
            QCOMPARE(zuvor.create_file(path, false), ZQErrC_ok);
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        StagedZuvor zuvor;
        // Set before open, because loading runs the repair stage by itself.
        zuvor.mgr("finance").failStage = "repair";
        ZQErrorCapture capture;
        const int status = zuvor.open(path, ZQOpen::CleanLeftovers, std::string());
        QVERIFY(error_is_failure(status));
        // The upgrade stage reached all six managers before repair began. Repair then stopped at
        // finance, the fifth, so calorie was not called.
        QCOMPARE(zuvor.calls("upgrade_step"), ModuleOrder);
        QCOMPARE(zuvor.calls("repair"), QStringList({"person", "journal", "event", "prayer", "finance"}));
        QVERIFY2(capture.text().find("repair of finance failed") != std::string::npos, capture.text().c_str());
    }

    void copy_settings_from_a_plain_database_calls_no_manager()
    {
        StagedZuvor zuvor;
        ZQDatabase plain("Other");
        zuvor.log.clear();
        // A source that is not a zuvor is no error: the status is still ok.
        QCOMPARE(zuvor.copy_settings(plain), ZQErrC_ok);
        QVERIFY(zuvor.log.empty());
    }

    // The file's level and the answers of the six managers, in module order.
    void init_defaults_keeps_the_largest_level_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("expected");
        // The expected value is the maximum of the level and the six answers, here the maximum of
        // 3 and 5.
        QTest::newRow("one manager higher") << 3 << QList<int>{3, 3, 3, 3, 3, 5} << 5;
        QTest::newRow("the first manager higher") << 3 << QList<int>{9, 3, 3, 3, 3, 3} << 9;
        QTest::newRow("all lower: the level never goes down") << 3 << QList<int>{1, 1, 1, 1, 1, 1} << 3;
        // The highest answer is -5, below the level of -4, so -4 stays. A maximum that started
        // from 0 would wrongly give 0 here.
        QTest::newRow("signed") << -4 << QList<int>{-6, -5, -9, -7, -8, -10} << -4;
        // The 7 comes third, and the later 4, 0 and 6 must not replace it.
        QTest::newRow("largest in the middle") << 0 << QList<int>{2, -1, 7, 4, 0, 6} << 7;
    }
    void init_defaults_keeps_the_largest_level()
    {
        QFETCH(int, level);
        QFETCH(QList<int>, answers);
        QFETCH(int, expected);
        StagedZuvor zuvor;
        for (int i = 0; i < answers.size(); ++i) {
            zuvor.mgr(Modules[i]).level = answers[i];
            zuvor.mgr(Modules[i]).levelSet = true;
        }
        zuvor.log.clear();
        QCOMPARE(zuvor.init_defaults(level), expected);
        // Every manager is asked, with the file's level.
        QCOMPARE(zuvor.calls("init_defaults"), ModuleOrder);
    }

    void has_user_data_asks_in_order_until_one_answers()
    {
        StagedZuvor zuvor;
        QVERIFY(!zuvor.has_user_data());
        // "No" is only certain once the last manager has been asked, so all six appear.
        QCOMPARE(zuvor.calls("has_data"), ModuleOrder);
        zuvor.log.clear();
        // The event manager is third, so its yes spares prayer, finance and calorie the question.
        zuvor.mgr("event").data = true;
        QVERIFY(zuvor.has_user_data());
        QCOMPARE(zuvor.calls("has_data"), QStringList({"person", "journal", "event"}));
    }

    void reminders_are_gathered_in_module_order()
    {
        StagedZuvor zuvor;
        // Prayers are set up before events on purpose: the result must follow module order, not
        // the order of these lines.
        zuvor.mgr("prayer").reminderTexts = {"Pray 1", "Pray 2"};
        zuvor.mgr("event").reminderTexts = {"Event 1", "Event 2"};
        // The gathered list belongs to the caller, and its items are deleted with it.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> all(zuvor.gather_reminders());
        QVERIFY(all);
        QVERIFY(all->manage_deletion());
        QStringList texts;
        for (int i = 0; i < all->count(); ++i)
            texts << qs(all->get(i)->message());
        QCOMPARE(texts, QStringList({"Event 1", "Event 2", "Pray 1", "Pray 2"}));
        QCOMPARE(zuvor.calls("reminders"), ModuleOrder);
    }

    void remap_reaches_every_manager()
    {
        StagedZuvor zuvor;
        zuvor.log.clear();
        // The call gives no status back, so there is nothing that could end the round early.
        zuvor.remap_id(5, 9);
        QCOMPARE(zuvor.calls("remap_id"), ModuleOrder);
    }

    // Events and transactions make their repeat copies through their managers;
    // other kinds do nothing.
    void advance_repeat_by_kind()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(fresh_path()));
        ZQDEvent* e = s.add_event(ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false), "Lesson");
        QVERIFY(e);
        // The number includes the original: 3 turns the one event into three in all, and 4 below
        // turns the one transaction into four.
        QCOMPARE(s.db->advance_repeat(*e, 3, ZQFlags<ZQSequence>()), ZQErrC_ok);
        QCOMPARE(s.db->event_data().m_allEvents.count(), 3);
        ZQDTransaction* t = nullptr;
        QCOMPARE(s.db->finance_mgr().new_transaction(ZQDTransaction::Expense, t), ZQErrC_ok);
        QCOMPARE(s.db->advance_repeat(*t, 4, ZQFlags<ZQSequence>()), ZQErrC_ok);
        QCOMPARE(s.db->finance_data().transactions().count(), 4);

        ZQDJournal* j = nullptr;
        QCOMPARE(s.journals().create_journal(s.db.get(), j), ZQErrC_ok);
        ZQDPerson* p = nullptr;
        QCOMPARE(s.people().add_person(p, "Ann Smith"), ZQErrC_ok);
        // Counted after the journal and the person were added, so a copy made of either one would
        // raise the total.
        const int count = s.db->object_count();
        // Flags are passed here, unlike above, to show that even with them a journal entry is not
        // repeated, nor a person in the next call.
        QCOMPARE(s.db->advance_repeat(*j, 3, ZQSequence::UseRepeats | ZQSequence::Depend | ZQSequence::Number),
                 ZQErrC_ok);
        QCOMPARE(s.db->advance_repeat(*p, 3, ZQSequence::UseRepeats | ZQSequence::Depend | ZQSequence::Number),
                 ZQErrC_ok);
        QCOMPARE(s.db->object_count(), count);
    }
};

QTEST_GUILESS_MAIN(TestZuvorStages)
#include "tst_zuvorstages.moc"
