// The engine's rows of named actions: one row each, and a row is all an
// action needs to be judged, run per entry and committed under its label.
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/support/ZQTestClock.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <set>

using namespace ZQTarvel;

namespace {

// The fixture's own action: not on a complete entry; it renames each
// selected entry, and an entry titled "Stop" ends the loop after itself.
bool archivable(const ZuvorActionCheck& check, std::string& reason)
{
    if (!check.entry->is_complete())
        return true;
    reason = "Already archived.";
    return false;
}

int archive(ZuvorActionCall& call)
{
    const std::string title = call.entry->summary();
    call.entry->set_summary("Archived " + title);
    call.entry->mark_modified(ZQ_HERE, true);
    call.stop = title == "Stop";
    return ZQErrC_ok;
}

const ZuvorActionRow ArchiveRow = {"Archive", ZuvorActionNeeds::Entry, archivable, ZuvorActionScope::PerEntry,
                                   archive,   "Archive Entry"};

} // namespace

class TestActionTable : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    ActionTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_actiontable"));
        m_clock.emplace(june(10, 12));
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    // A second row of a name would never be reached.
    void every_name_has_one_row()
    {
        std::set<std::string> names;
        QStringList twice;
        for (const ZuvorActionRow& row : zuvor_action_rows())
            if (!names.insert(row.name).second)
                twice << row.name;
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(", ")));
        QCOMPARE(int(names.size()), 92);
    }

    void one_row_makes_an_action()
    {
        auto z = m_home.fresh({"Task", "Stop", "After", "Done"});
        QVERIFY(z);
        QVERIFY(z->entry("Done")->mark_done(date_now()) == ZQErrC_ok);
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        z->mgr.add_row(ArchiveRow);

        std::string reason = "keep";
        ZuvorActionParam none;
        QVERIFY(!z->mgr.can_execute("Archive", ZQId(), &none, reason));
        QCOMPARE(reason, std::string("No item has been selected."));
        ZuvorActionParam done = z->select({"Done"});
        QVERIFY(!z->mgr.can_execute("Archive", ZQId(), &done, reason));
        QCOMPARE(reason, std::string("Already archived."));
        reason = "keep";
        ZuvorActionParam task = z->select({"Task"});
        QVERIFY(z->mgr.can_execute("Archive", ZQId(), &task, reason));
        QCOMPARE(reason, std::string("keep"));

        // Per entry in order, until a step stops the loop; one commit.
        QCOMPARE(z->run("Archive", {"Task", "Stop", "After"}), 0);
        QCOMPARE(z->entry("Task")->summary(), std::string("Archived Task"));
        QCOMPARE(z->entry("Stop")->summary(), std::string("Archived Stop"));
        QCOMPARE(z->entry("After")->summary(), std::string("After"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Archive Entry"));
        QVERIFY(z->mgr.calls.empty());
    }

    // An added row comes before the planner's own row of its name; without
    // a step a row goes to the interface's hook.
    void an_added_row_replaces_the_planners()
    {
        auto z = m_home.fresh({"Task"});
        QVERIFY(z);
        z->mgr.add_row(
            {ZuvorActionName::Complete, ZuvorActionNeeds::Nothing, nullptr, ZuvorActionScope::Once, nullptr, nullptr});
        std::string reason;
        ZuvorActionParam none;
        QVERIFY(z->mgr.can_execute("Complete", ZQId(), &none, reason));
        QCOMPARE(z->run("Complete", {"Task"}), 0);
        QVERIFY(!z->complete("Task"));
        QCOMPARE(z->calls(), QString("Complete - last"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));
    }
};

QTEST_MAIN(TestActionTable)
#include "tst_actiontable.moc"
