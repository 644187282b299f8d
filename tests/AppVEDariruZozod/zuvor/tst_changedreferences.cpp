// Deleting, merging and renumbering change the references other objects hold
// (dependencies, the person, the time type, import templates). Those changes
// must reach the session file like any other: the objects rebuilt from the
// base and session files (what undo and crash recovery do) hold them too.
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include <QtTest/QtTest>
#include <map>
#include <optional>

using namespace ZQTarvel;

namespace {

// The operations that change references. The test table carries them as int and casts back, so a
// new one needs a case in run() and a row of expected values.
enum Step { DeleteTarget, MergeTarget, RenumberTarget, DeleteResource, DeleteTimeType };

// A task "Uses" that depends on "Target", assigned to "ann" with the time
// type "Meeting", and an import template that puts tasks under "Target".
struct References {
    PlannerTestZuvor db;
    // Ids are kept instead of pointers, because the objects are built anew when the planner
    // reloads from its files. -1 means not made yet.
    int target = -1, other = -1, uses = -1, ann = -1, bob = -1, meeting = -1, travel = -1;

    // Builds the objects first, then the references between them, and writes the session last. The
    // files therefore hold the old references before a step runs, and a changed one after the
    // reload can only come from what the step wrote.
    bool make()
    {
        if (!db.open_file())
            return false;
        Resource* a = db.resource("ann", "", "", "Add ann");
        Resource* b = db.resource("bob", "", "", "Add bob");
        TimeType* m = db.time_type("Meeting", "Add Meeting");
        TimeType* t = db.time_type("Travel", "Add Travel");
        ZuvorEntry* tgt = db.entry_of_kind("Target", ZQKindTask);
        ZuvorEntry* oth = db.entry_of_kind("Other", ZQKindTask);
        ZuvorEntry* use = db.entry_of_kind("Uses", ZQKindTask);
        if (!a || !b || !m || !t || !tgt || !oth || !use)
            return false;
        ann = a->id(), bob = b->id(), meeting = m->id(), travel = t->id();
        target = tgt->id(), other = oth->id(), uses = use->id();
        use->get_depend().add_dependency(target);
        use->set_person(ann);
        use->time_type_pair().orig = meeting;
        ImportTasks definition;
        definition.set_name("Weekly");
        definition.set_entry(target);
        // Position -1 adds the template to the list. It is the first one there, so import_target()
        // reads it at 0.
        if (db.zuvor.get_zuvor_import().set_at(definition, -1) != ZQErrC_ok)
            return false;
        db.zuvor.mark_modified("test", true);
        return db.zuvor.write_session("Set up") == ZQErrC_ok;
    }

    ZuvorEntry* entry(int id) const { return db.zuvor.find_entry(id); }

    // Renumbering is followed by a write_session of its own here; deleting and merging are not, so
    // their changes have to be in the files when the calls return. In the merge, "Other" is the
    // entry that stays and "Target" the one that goes.
    [[nodiscard]] int run(Step step)
    {
        Zuvor& z = db.zuvor;
        switch (step) {
        case DeleteTarget:
            return z.delete_object(target, "Delete");
        case MergeTarget:
            return z.merge_objects(other, target);
        case RenumberTarget: {
            ZQ_CHECK(z.renumber_object(entry(target), 900));
            return z.write_session("Renumber");
        }
        case DeleteResource:
            return z.delete_object(ann, "Delete Resource");
        case DeleteTimeType:
            return z.delete_object(meeting, "Delete Time Type");
        }
        return ZQErrC_okFailed;
    }

    // Tells two outcomes apart: "-1" is a template that is still there but has no entry, "none" a
    // template that is gone. A deleted target must give the first.
    std::string import_target() const
    {
        const ImportTasks* t = db.zuvor.get_zuvor_import().get(0);
        return t ? std::to_string(t->entry()) : std::string("none");
    }
};

} // namespace

class TestChangedReferences : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    PlannerTestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_changedreferences"));
        // The clock is optional so that it can start after the home folder is set up and end in
        // cleanupTestCase, before the test object itself goes.
        m_clock.emplace(1709280000);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void rebuilt_objects_keep_the_changed_references_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("depends");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("timeType");
        QTest::addColumn<QString>("importTarget");
        // Expected values name the fixture's objects; "-1" is no object.
        QTest::newRow("delete the dependency") << int(DeleteTarget) << "-1" << "ann" << "meeting" << "-1";
        // After a merge the dependency and the template follow to the entry that stays. After a
        // deletion they hold no object.
        QTest::newRow("merge the dependency") << int(MergeTarget) << "other" << "ann" << "meeting" << "other";
        QTest::newRow("renumber the dependency") << int(RenumberTarget) << "900" << "ann" << "meeting" << "900";
        QTest::newRow("delete the person") << int(DeleteResource) << "target" << "-1" << "meeting" << "target";
        QTest::newRow("delete the time type") << int(DeleteTimeType) << "target" << "ann" << "-1" << "target";
    }
    void rebuilt_objects_keep_the_changed_references()
    {
        QFETCH(int, step);
        QFETCH(QString, depends);
        QFETCH(QString, person);
        QFETCH(QString, timeType);
        QFETCH(QString, importTarget);
        References r;
        QVERIFY(r.make());
        // Names are looked up among the fixture's ids and anything else is read as a number: "900"
        // gives 900 and "-1" gives -1. A misspelt name would give 0.
        const auto id_of = [&](const QString& name) {
            const std::map<QString, int> ids{{"target", r.target}, {"other", r.other}, {"ann", r.ann},
                                             {"bob", r.bob}, {"meeting", r.meeting}, {"travel", r.travel}};
            const auto it = ids.find(name);
            return it != ids.end() ? it->second : name.toInt();
        };
        QCOMPARE(r.run(static_cast<Step>(step)), ZQErrC_ok);

        // Looks "Uses" up again on each call, since a pointer from before the reload would point
        // to an object that has been replaced. A failed check leaves this lambda, not the test.
        const auto check = [&](const char* when) {
            ZuvorEntry* uses = r.entry(r.uses);
            QVERIFY2(uses, when);
            const EntryDepend& d = uses->get_depend();
            // The dependency stays in the list when its target is deleted; its id becomes -1, so
            // the count is 1 after every step.
            QVERIFY2(d.dependency_count() == 1, when);
            QCOMPARE(d.get_dependency_id(0), id_of(depends));
            QCOMPARE(uses->person(), id_of(person));
            QCOMPARE(uses->time_type(), id_of(timeType));
            QCOMPARE(r.import_target(), std::to_string(id_of(importTarget)));
        };
        // Checked before the reload too, so a failure shows whether the step missed the reference
        // or the files did.
        check("in memory");

        // What undo of a later step and crash recovery rebuild from.
        QCOMPARE(r.db.zuvor.reload_from_journal(), ZQErrC_ok);
        check("rebuilt from the files");
    }
};

QTEST_MAIN(TestChangedReferences)
#include "tst_changedreferences.moc"
