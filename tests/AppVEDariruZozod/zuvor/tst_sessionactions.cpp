/*
 * Runs session, planning and command actions by name through the action manager and checks what
 * they leave behind: the entries' sessions, plans and executed commands, the calls handed to the
 * interface, the addresses opened and the undo labels. Each test builds its own data with fresh(),
 * while the clock and the URL recorder are installed once and shared by the whole run. Several
 * tests first write a "Setup" step, so that a later zuvor.undo_label() shows whether the action
 * wrote anything: it stays "Setup" if not.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"

#include "tests/support/ZQUrlRecorder.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Predictions of an hour at 09:00 on each of the June days.
void predict(ZuvorEntry* e, std::initializer_list<int> days)
{
    ZQDateSet set;
    for (int d : days)
        set.insert(ZQDateSlot(june(d, 9), june(d, 10), false), 1);
    e->get_plan().add_prediction(june(11, 9), june(11, 9), set, june(11, 9), -1, june(20), -1, ZQDuration());
}

// Sums up a plan as one line for comparison. Planned slots are spelled out, predicted ones only
// counted, so an entry with two predictions and no planned slot gives "planned 0:  / predicted 2",
// with two spaces where the slot text is empty. The title must name an existing entry, as the
// result of entry() is used unchecked.
QString plan_of(const ActionZuvor& z, const std::string& title)
{
    const EntryPlan& plan = z.entry(title)->get_plan();
    return QString("planned %1: %2 / predicted %3").arg(plan.get_planned().count()).arg(slots_text(plan.get_planned()))
        .arg(plan.get_predicted().count());
}

} // namespace

// QtTest calls the private slots by name: initTestCase and cleanupTestCase once around the run,
// init and cleanup around each test and each data row. A slot ending in _data supplies the rows
// for the test of the same name, so the two must be renamed together.
class TestSessionActions : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    ActionTestHome m_home;

    // The result can be null, which is why the tests check it with QVERIFY before using it.
    std::unique_ptr<ActionZuvor> fresh(const QStringList& titles) { return m_home.fresh(titles, false); }

private slots:
    void initTestCase()
    {
        // QVERIFY returns from the function on failure, so without the settings store neither the
        // clock nor the recorder is set up, and QtTest then skips the tests.
        QVERIFY(test_install_settings_store("tst_sessionactions"));
        // The clock stands at 10 June 12:00 for the tests; the expected session times and the
        // choice of 11 and 12 June for plans depend on it.
        m_clock.emplace(june(10, 12));
        ZQUrlOpener::install(&test_record_url);
    }
    void cleanupTestCase()
    {
        m_clock.reset();
        ZQUrlOpener::install(nullptr);
    }
    // Addresses are collected in one shared list, so it is emptied here to keep each data row from
    // seeing those of the row before.
    void init() { test_opened_urls().clear(); }
    void cleanup() { ZQError::instance()->clear(); }

    void one_session_runs_and_nothing_is_labelled()
    {
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        ZuvorActionParam param = z->select({"A"});
        // The user id is set once and stays in param for the later actions; only the selected
        // entry is replaced before the second start.
        param.m_userId = z->zuvor.get_resource(0)->id();
        QCOMPARE(z->mgr.execute("StartSession", &param, ""), 0);
        QCOMPARE(z->zuvor.get_session_entry(), z->entry("A"));
        QCOMPARE(z->mgr.undo_label(), std::string());

        // Moving the clock an hour gives A's session a length: starting B ends it, which leaves
        // 12:00-13:00 on A.
        m_clock->set(june(10, 13));
        param.m_selectedId = z->select({"B"}).m_selectedId;
        QCOMPARE(z->mgr.execute("StartSession", &param, ""), 0);
        QCOMPARE(z->zuvor.get_session_entry(), z->entry("B"));
        QVERIFY(!z->entry("A")->get_spent().is_running());
        QCOMPARE(slots_text(z->entry("A")->get_spent().get_sessions()), QString("10 12:00-13:00"));

        QCOMPARE(z->mgr.execute("StopSession", &param, ""), 0);
        QVERIFY(!z->zuvor.get_session_entry());
        // The two starts made no interface call; only the stop is recorded.
        QCOMPARE(z->calls(), QString("StopSession - last"));
        QCOMPARE(z->mgr.undo_label(), std::string());
        // Later tests share this clock, so it goes back to the hour set in initTestCase.
        m_clock->set(june(10, 12));
    }

    // A web page or a plain mail opens through the URL opener alone and is
    // marked run; anything else is asked about and, once agreed, goes to
    // the interface.
    void auto_start_commands_follow_a_start_data()
    {
        // Two numberings meet in these rows. "ran" and "after" hold positions in the command text
        // with the directives counted, so in "@AUTOSTART;a,...;b,..." the commands are 1 and 2.
        // The cmd= value in "calls" counts commands only, so the first of them is cmd=0. An empty
        // "after" means that the executed text stays equal to "ran".
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("after");
        QTest::newRow("two of a chain") << "@AUTOSTART;a,http://a;b,https://b;@AUTOSTART=0;c,http://c" << "" << false
                                        << "" << "" << "http://a, https://b" << "1;2;";
        QTest::newRow("after the ones that ran") << "@AUTOSTART;a,http://a;b,https://b" << "1;" << false << ""
                                                 << "" << "https://b" << "1;2;";
        // A command still pending before the directive holds the chain back: b is not opened until
        // a has run.
        QTest::newRow("a pending plain command first") << "a,http://a;@AUTOSTART;b,http://b" << "" << false << ""
                                                       << "" << "" << "";
        QTest::newRow("mail opens by itself") << "@AUTOSTART;m,mailto:ann@example.org" << "" << false << "" << ""
                                              << "mailto:ann@example.org" << "1;";
        // Declining ends the chain, so the web page after the file address is not opened either.
        QTest::newRow("a file address asks, declined") << "@AUTOSTART;x,file:///etc/passwd;y,http://y" << "" << false
                                                       << "" << "file:///etc/passwd" << "" << "";
        // Once agreed, x goes to the interface and the chain moves on to y. Only y at position 2
        // is marked, because the test manager merely records the call for x unless runCommands is
        // set.
        QTest::newRow("a file address asks, agreed")
            << "@AUTOSTART;x,file:///etc/passwd;y,http://y" << "" << true << "CommandRun S cmd=0 last"
            << "file:///etc/passwd" << "http://y" << "2;";
        QTest::newRow("a script asks") << "@AUTOSTART;m,macro:Cleanup" << "" << false << "" << "macro:Cleanup" << ""
                                       << "";
        QTest::newRow("no scheme asks") << "@AUTOSTART;n,notes.txt" << "" << false << "" << "notes.txt" << "" << "";
        // The scheme alone does not make a web page: with a single slash there is no host, so the
        // address is asked about like a plain command.
        QTest::newRow("https without a host asks") << "@AUTOSTART;x,https:/bin/sh" << "" << true
                                                   << "CommandRun S cmd=0 last" << "https:/bin/sh" << "" << "";
        QTest::newRow("http with words asks") << "@AUTOSTART;x,http:x -e /bin/sh" << "" << false << ""
                                              << "http:x -e /bin/sh" << "" << "";
        QTest::newRow("http up the tree asks") << "@AUTOSTART;x,http:../../bin/sh" << "" << false << ""
                                               << "http:../../bin/sh" << "" << "";
        QTest::newRow("mail with an attachment asks")
            << "@AUTOSTART;m,mailto:ann@example.org?attach=/etc/passwd" << "" << false << ""
            << "mailto:ann@example.org?attach=/etc/passwd" << "" << "";
        QTest::newRow("mail with another header asks")
            << "@AUTOSTART;m,mailto:ann@example.org?X-Priority=1" << "" << false << ""
            << "mailto:ann@example.org?X-Priority=1" << "" << "";
        // These four headers are accepted together; the rows above show that attach or X-Priority
        // is enough to make the same kind of address ask.
        QTest::newRow("mail with subject, body, cc, bcc opens")
            << "@AUTOSTART;m,mailto:ann@example.org?subject=Hi&body=B&cc=b@example.org&bcc=c@example.org" << ""
            << false << "" << ""
            << "mailto:ann@example.org?subject=Hi&body=B&cc=b@example.org&bcc=c@example.org" << "1;";
    }
    void auto_start_commands_follow_a_start()
    {
        QFETCH(QString, commands);
        QFETCH(QString, ran);
        QFETCH(bool, agree);
        QFETCH(QString, calls);
        QFETCH(QString, asked);
        QFETCH(QString, opened);
        QFETCH(QString, after);
        auto z = fresh({"S"});
        QVERIFY(z);
        give_commands(z->entry("S"), commands.toStdString(), ran.toStdString());
        z->mgr.agree = agree;
        QCOMPARE(z->run("StartSession", {"S"}), 0);
        QCOMPARE(z->calls(), calls);
        QCOMPARE(qs(ActionZuvor::join(z->mgr.asked)), asked);
        QCOMPARE(qs(ActionZuvor::join(test_opened_urls())), opened);
        // Rows where nothing gets marked leave "after" empty, and the text is then compared with
        // what had run before.
        QCOMPARE(qs(z->entry("S")->get_command().get_executed_text()), after.isEmpty() ? ran : after);
    }

    void an_address_nothing_took_is_not_marked_run()
    {
        auto z = fresh({"S"});
        QVERIFY(z);
        give_commands(z->entry("S"), "@AUTOSTART;a,http://a;b,http://b", "");
        // The opener is taken away only for this one start. The recorder must be put back right
        // after it, since initTestCase installs it just once for all tests.
        ZQUrlOpener::install(nullptr);
        QCOMPARE(z->run("StartSession", {"S"}), 0);
        ZQUrlOpener::install(&test_record_url);
        QCOMPARE(z->calls(), QString());
        QCOMPARE(z->entry("S")->get_command().get_executed_text(), std::string());
    }

    void running_a_command_continues_the_chain()
    {
        auto z = fresh({"S"});
        QVERIFY(z);
        // Positions are a 0, the directive 1, b 2 and c 3, hence "0;2;3;" below. On a mere start
        // the pending a would block the chain; here running a lets it continue.
        give_commands(z->entry("S"), "a,http://a;@AUTOSTART;b,http://b;c,http://c", "");
        // Makes the test manager carry the command through instead of only recording it, so
        // position 0 is marked as well.
        z->mgr.runCommands = true;
        ZuvorActionParam param = z->select({"S"});
        param.m_selectedCmd.add_id(0);
        QCOMPARE(z->mgr.execute("CommandRun", &param, ""), 0);
        // The user's command goes to the interface; the web pages after it open by themselves.
        QCOMPARE(z->calls(), QString("CommandRun S cmd=0 last"));
        QCOMPARE(qs(ActionZuvor::join(test_opened_urls())), QString("http://b, http://c"));
        QCOMPARE(z->entry("S")->get_command().get_executed_text(), std::string("0;2;3;"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Run Command"));
    }

    void complete_session_signs_off_the_running_entry()
    {
        auto z = fresh({"S", "Other"});
        QVERIFY(z);
        // Command b at position 1 has already run, so completing the entry has 0 and 2 left to
        // hand over.
        give_commands(z->entry("S"), "a,http://a;b,http://b;c,http://c", "1;");
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        // With no session running there is nothing to complete: the action still returns 0, but
        // the selected entry is left alone and nothing is written.
        QCOMPARE(z->run("CompleteSession", {"Other"}), 0);
        QCOMPARE(z->calls(), QString());
        QCOMPARE(z->mgr.undo_label(), std::string());
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));

        QCOMPARE(z->zuvor.start_session(z->id("S"), z->zuvor.get_resource(0)->id()), 0);
        // Other is selected while S is running; the action follows the session and ignores the
        // selection.
        QCOMPARE(z->run("CompleteSession", {"Other"}), 0);
        QVERIFY(!z->zuvor.get_session_entry());
        QVERIFY(z->complete("S"));
        QVERIFY(!z->complete("Other"));
        // The commands not run go to the interface, none as the last.
        QCOMPARE(z->calls(), QString("CommandRun S cmd=0, CommandRun S cmd=2"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Complete Running Task"));
    }

    void sessions_are_added_and_cleared_for_a_user()
    {
        auto z = fresh({"T"});
        QVERIFY(z);
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        ZuvorActionParam param = z->select({"T"});
        // A user name that gets no session does not fail the action: it returns 0 and the manager
        // takes its label, but the entry stays empty and the undo label of the data remains
        // "Setup".
        param.set_from_args("AddSession", "", "1:00", "Nobody", "");
        param.m_date = june(11, 10);
        QCOMPARE(z->mgr.execute("AddSession", &param, ""), 0);
        QCOMPARE(z->mgr.undo_label(), std::string("Add Session"));
        QCOMPARE(z->entry("T")->get_spent().get_sessions().count(), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));

        param.m_userName = z->zuvor.get_resource(0)->user_name();
        QCOMPARE(z->mgr.execute("AddSession", &param, ""), 0);
        // The start comes from m_date and the length from the "1:00" argument: 11 June 10:00 plus
        // one hour.
        QCOMPARE(slots_text(z->entry("T")->get_spent().get_sessions()), QString("11 10:00-11:00"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Add Session"));

        // The time need not fall inside the session: 18:00 on the same day still clears
        // 10:00-11:00.
        param.m_date = june(11, 18);
        QCOMPARE(z->mgr.execute("ClearSession", &param, ""), 0);
        QCOMPARE(z->entry("T")->get_spent().get_sessions().count(), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Clear Session"));
    }

    void plans_lock_and_unlock()
    {
        auto z = fresh({"P", "Q"});
        QVERIFY(z);
        // K goes under P, so that locking and unlocking P can be seen to reach it while Q stays as
        // it was.
        z->add("K", ZQKindTask, "P");
        predict(z->entry("P"), {11, 12});
        predict(z->entry("K"), {11, 12});
        predict(z->entry("Q"), {11, 12});
        QCOMPARE(z->zuvor.write_session("Setup"), 0);

        QCOMPARE(z->run("LockTaskAll", {"P"}), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Lock Task"));
        QCOMPARE(plan_of(*z, "P"), QString("planned 2: 11 09:00-10:00, 12 09:00-10:00 / predicted 0"));
        QCOMPARE(plan_of(*z, "K"), QString("planned 2: 11 09:00-10:00, 12 09:00-10:00 / predicted 0"));
        QCOMPARE(plan_of(*z, "Q"), QString("planned 0:  / predicted 2"));
        QCOMPARE(z->run("UnlockTaskAll", {"P"}), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Unlock Task"));
        QCOMPARE(z->entry("P")->get_plan().get_planned().count(), 0);
        QCOMPARE(z->entry("K")->get_plan().get_planned().count(), 0);

        ZuvorActionParam day;
        // Only the prediction on 12 June falls in this range, so Q's slot on the 11th does not
        // become planned.
        day.m_dayRange = ZQDateSlot::for_day(june(12));
        QCOMPARE(z->mgr.execute("LockDay", &day, ""), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Lock Day"));
        // Locking asks for a new plan, which drops the predictions.
        QCOMPARE(plan_of(*z, "Q"), QString("planned 1: 12 09:00-10:00 / predicted 0"));
        predict(z->entry("Q"), {11});

        // The selection names a single predicted session, here the one on 11 June. Locking it adds
        // to the slot already planned on the 12th.
        QCOMPARE(z->run("LockSession", {"Q#r0"}), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Lock Predicted Session"));
        QCOMPARE(plan_of(*z, "Q"), QString("planned 2: 11 09:00-10:00, 12 09:00-10:00 / predicted 0"));

        // The parameter still carries the range of 12 June, yet the planned slot on the 11th goes
        // too: the range does not limit this action.
        QCOMPARE(z->mgr.execute("UnlockAll", &day, ""), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("Unlock All"));
        QCOMPARE(z->entry("Q")->get_plan().get_planned().count(), 0);
    }

    // The tags are the items' positions in the command text: 0 and 2.
    void commands_are_skipped_and_cleared_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("label");
        // "command" is an index into the list without directives: 1 is b, whose tag is 2. With a
        // already run nothing is left pending, so @AUTOEND completes the entry.
        QTest::newRow("skip the last, auto-end") << "CommandSkip" << "0;" << 1 << "0;2;" << true << "Skip Command";
        QTest::newRow("skip one of two") << "CommandSkip" << "" << 0 << "0;" << false << "Skip Command";
        // Index 5 matches no command: the executed text is unchanged, but the manager's label is
        // still set.
        QTest::newRow("skip outside the list") << "CommandSkip" << "0;" << 5 << "0;" << false << "Skip Command";
        QTest::newRow("clear") << "CommandClear" << "0;2;" << 0 << "2;" << false << "Clear Command";
    }
    void commands_are_skipped_and_cleared()
    {
        QFETCH(QString, name);
        QFETCH(QString, ran);
        QFETCH(int, command);
        QFETCH(QString, after);
        QFETCH(bool, complete);
        QFETCH(QString, label);
        auto z = fresh({"T"});
        QVERIFY(z);
        give_commands(z->entry("T"), "a,http://a;@AUTOEND;b,http://b", ran.toStdString());
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        ZuvorActionParam param = z->select({"T"});
        param.m_selectedCmd.add_id(command);
        QCOMPARE(z->mgr.execute(name.toStdString(), &param, ""), 0);
        QCOMPARE(qs(z->entry("T")->get_command().get_executed_text()), after);
        QCOMPARE(z->complete("T"), complete);
        QCOMPARE(qs(z->mgr.undo_label()), label);
    }

    void run_all_labels_with_the_last_entry()
    {
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        give_commands(z->entry("A"), "a,http://a;b,http://b", "");
        give_commands(z->entry("B"), "a,http://a;b,http://b", "1;");
        QCOMPARE(z->run("CommandRunAll", {"A", "B"}), 0);
        // B's second command had already run, so its first is the final call, and only that one is
        // marked last.
        QCOMPARE(z->calls(), QString("CommandRun A cmd=0, CommandRun A cmd=1, CommandRun B cmd=0 last"));
        QCOMPARE(z->mgr.undo_label(), std::string("Run All Commands"));
        // Stopped with the first entry, the last is never reached.
        z->mgr.calls.clear();
        z->mgr.stopAt = 1;
        // The same commands of A come up again because the first run only recorded them and marked
        // none as run. The empty label shows that the one from the first run is not carried over.
        QCOMPARE(z->run("CommandRunAll", {"A", "B"}), 0);
        QCOMPARE(z->calls(), QString("CommandRun A cmd=0, CommandRun A cmd=1"));
        QCOMPARE(z->mgr.undo_label(), std::string());
    }
};

// The class is declared in a .cpp file, so the meta-object code that Q_OBJECT needs is generated
// into the .moc file, which has to be included after the class.
QTEST_MAIN(TestSessionActions)
#include "tst_sessionactions.moc"
