#include "ActionTestZuvor.h"
#include "zuvor/EntryDepend.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

bool depends(const ActionZuvor& z, const std::string& title, const std::string& on)
{
    const EntryDepend& d = z.entry(title)->get_depend();
    for (int i = 0; i < d.dependency_count(); ++i)
        if (d.get_dependency_id(i) == z.id(on))
            return true;
    return false;
}

// An entry whose completion fails, as a refusing trigger would make it.
class RefusingEntry : public ZuvorEntry
{
public:
    int mark_done(const ZQDate&) override { return error_report_user(ZQErrC_Error, ZQ_HERE, "Cannot complete"); }
};

void add_refusing(ActionZuvor& z, const std::string& title)
{
    std::unique_ptr<ZQDBObject> object(new RefusingEntry);
    ZuvorEntry* e = static_cast<ZuvorEntry*>(object.get());
    QCOMPARE(zq_read_object_text("{ZuvorEntry\n!et!T\n}\n", *e, 15), 0);
    e->set_summary(title);
    QCOMPARE(z.zuvor.add_object(object, &z.zuvor, ZuvorEntryTag, "", -1, "", -1), 0);
    z.ids[title] = e->id();
}

} // namespace

class TestActionExecute : public QObject
{
    Q_OBJECT

    ActionTestHome m_home;

    std::unique_ptr<ActionZuvor> fresh(const QStringList& titles)
    {
        std::unique_ptr<ActionZuvor> z(new ActionZuvor(m_home.next_path()));
        if (z->status != 0)
            return nullptr;
        for (const QString& t : titles)
            z->add(t.toStdString());
        if (z->zuvor.write_session("Setup") != 0)
            return nullptr;
        return z;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_actionexecute"));
        set_clock(june(10, 12));
    }
    void cleanupTestCase() { date_set_clock(nullptr); }
    void cleanup() { ZQError::instance()->clear(); }

    void complete_over_three_entries_commits_once()
    {
        auto z = fresh({"A", "B", "C", "D"});
        QVERIFY(z);
        QCOMPARE(z->run("Complete", {"A", "B", "C"}), 0);
        QVERIFY(z->complete("A") && z->complete("B") && z->complete("C"));
        QVERIFY(!z->complete("D"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Complete Task"));
        QCOMPARE(z->mgr.undo_label(), std::string("Complete Task"));
        // One step back takes all three back.
        QCOMPARE(z->zuvor.undo(), 0);
        QVERIFY(!z->complete("A") && !z->complete("B") && !z->complete("C"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));
    }

    void an_outer_label_leaves_the_commit_to_the_caller()
    {
        auto z = fresh({"A"});
        QVERIFY(z);
        QCOMPARE(z->run("Complete", {"A"}, "My Script"), 0);
        QVERIFY(z->complete("A"));
        // Pending, not committed: the journal still ends with the setup.
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
        QCOMPARE(z->zuvor.write_session("My Script"), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("My Script"));
    }

    void hook_actions_call_the_interface_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("label");
        QTest::newRow("cut") << "Cut" << QStringList{"A", "B"} << "Cut - last" << "Cut Entry";
        QTest::newRow("edit an id") << "EditID" << QStringList{"B"} << "EditID B last" << "Edit Entry";
        QTest::newRow("edit per entry") << "Edit" << QStringList{"A", "B"} << "Edit A, Edit B last" << "Edit Entry";
        QTest::newRow("find") << "Find" << QStringList{} << "Find - last" << "";
        QTest::newRow("a view") << "JournalView" << QStringList{} << "JournalView - last" << "";
        QTest::newRow("create") << "AddTask" << QStringList{} << "AddTask - last" << "Create Entry";
        QTest::newRow("child") << "CreateChild" << QStringList{"A"} << "CreateChild A last" << "Create Child";
        QTest::newRow("sibling at the top") << "CreateSibling" << QStringList{"A"} << "" << "";
        QTest::newRow("sibling below") << "CreateSibling" << QStringList{"Kid"} << "CreateSibling A last"
                                       << "Create Sibling";
        QTest::newRow("link mode") << "Link" << QStringList{"A"} << "Link - last" << "";
        QTest::newRow("plan a session") << "Plan" << QStringList{"A#p1"} << QString("Plan A#%1 last").arg(11200001)
                                        << "Plan Time";
        QTest::newRow("unknown name") << "Frobnicate" << QStringList{"A"} << "" << "";
    }
    void hook_actions_call_the_interface()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, selection);
        QFETCH(QString, calls);
        QFETCH(QString, label);
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        z->add("Kid", 'T', "A");
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->run(name.toStdString(), selection), 0);
        QCOMPARE(z->calls(), calls);
        QCOMPARE(qs(z->mgr.undo_label()), label);
        // Hooks of the base change nothing, so nothing reaches the journal.
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));
    }

    void a_hook_stop_ends_the_loop()
    {
        auto z = fresh({"A", "B", "C", "D"});
        QVERIFY(z);
        z->mgr.stopAt = 2;
        QCOMPARE(z->run("Plan", {"A", "B", "C", "D"}), 0);
        QCOMPARE(z->calls(), QString("Plan A, Plan B"));
    }

    void link_makes_a_chain_and_skips_loops()
    {
        auto z = fresh({"A", "B", "C", "X", "Y"});
        QVERIFY(z);
        z->entry("C")->get_depend().add_dependency(z->id("B"));
        z->entry("X")->get_depend().add_dependency(z->id("Y"));
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->run("Link", {"A", "B", "C"}), 0);
        QVERIFY(depends(*z, "B", "A"));
        QVERIFY(depends(*z, "C", "B"));
        QCOMPARE(z->entry("C")->get_depend().dependency_count(), 1);
        QCOMPARE(z->zuvor.undo_label(), std::string("Link Tasks"));
        // Y depending on X would close the loop X -> Y -> X.
        QCOMPARE(z->run("Link", {"X", "Y"}), 0);
        QCOMPARE(z->entry("Y")->get_depend().dependency_count(), 0);
    }

    void a_note_is_stored_or_handed_over()
    {
        auto z = fresh({"A"});
        QVERIFY(z);
        ZuvorActionParam param;
        param.m_note = "Call back";
        QCOMPARE(z->mgr.execute("Note", &param, ""), 0);
        QCOMPARE(z->zuvor.note_count(), 1);
        QVERIFY(z->mgr.calls.empty());
        param.m_action = true;
        QCOMPARE(z->mgr.execute("Note", &param, ""), 0);
        QCOMPARE(z->zuvor.note_count(), 1);
        QCOMPARE(z->calls(), QString("Note - last"));
    }

    void run_by_name_fills_stores_and_adds_the_id()
    {
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        z->mgr.current.m_selectedId.add_id(z->id("A"));
        QCOMPARE(z->mgr.run_by_name("Script", z->id("B"), "Complete", "", "", "", ""), 0);
        QCOMPARE(z->mgr.filled, 1);
        QVERIFY(z->complete("A") && z->complete("B"));
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
        // An id already selected is not added twice; the texts land in the parameter.
        z->mgr.current.m_selectedId.clear();
        z->mgr.current.m_selectedId.add_id(z->id("A"));
        QCOMPARE(z->mgr.run_by_name("", z->id("A"), "Edit", "", "", "", ""), 0);
        QCOMPARE(z->calls(), QString("Edit A last"));
        QCOMPARE(z->mgr.run_by_name("", -1, "GoID", std::to_string(z->id("B")), "", "", ""), 0);
        QCOMPARE(z->calls(), QString("Edit A last, GoID - last"));
    }

    void a_failure_takes_back_what_the_action_changed()
    {
        {
            ActionZuvor z(m_home.next_path());
            QCOMPARE(z.status, 0);
            for (const char* t : {"A", "B", "C"}) {
                z.add(t)->get_command().set_commands("one,http://one;two,http://two");
                z.entry(t)->get_command().parse();
            }
            QCOMPARE(z.zuvor.write_session("Setup"), 0);
            z.add("Pending"); // not yet committed: the action must not take it back
            z.mgr.runCommands = true;
            z.mgr.failTitle = "B";
            {
                ZQErrorCapture capture;
                QVERIFY(error_is_failure(z.run("CommandRunAll", {"A", "B"})));
            }
            QCOMPARE(z.calls(), QString("CommandRun A cmd=0, CommandRun A cmd=1, CommandRun B cmd=0 last"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
            QVERIFY(z.entry("Pending"));
            QCOMPARE(z.zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
            // The next action's commit carries only its own change.
            z.mgr.failTitle.clear();
            QCOMPARE(z.run("Complete", {"C"}), 0);
            QCOMPARE(z.zuvor.undo_label(), std::string("Complete Task"));
            // What the journal holds: A's run commands never reached it.
            QCOMPARE(z.zuvor.reload_from_journal(), 0);
            QVERIFY(z.complete("C"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
            QCOMPARE(z.zuvor.undo(), 0);
            QVERIFY(!z.complete("C"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
        }
    }

    void a_failed_completion_is_passed_up_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("complete") << "Complete";
        QTest::newRow("complete the session") << "CompleteSession";
    }
    void a_failed_completion_is_passed_up()
    {
        QFETCH(QString, name);
        auto z = fresh({"A"});
        QVERIFY(z);
        add_refusing(*z, "Refuses");
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->zuvor.start_session(z->id("Refuses"), z->zuvor.get_resource(0)->id()), 0);
        int status = 0;
        {
            ZQErrorCapture capture;
            status = z->run(name.toStdString(), {"A", "Refuses"});
        }
        QVERIFY(error_is_failure(status));
        QVERIFY(!z->complete("A") && !z->complete("Refuses"));
        QVERIFY(z->mgr.calls.empty());
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
    }
};

QTEST_MAIN(TestActionExecute)
#include "tst_actionexecute.moc"
