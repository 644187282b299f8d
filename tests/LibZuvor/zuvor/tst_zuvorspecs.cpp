/*
 * Tests how a zuvor sets up its object specs: the forty variables each spec begins with, the
 * default entry type specs, and which objects take those specs on. Each test works on a new file
 * below one test home, under a test clock that lasts for the whole run. Two tests write a database
 * by hand with file_text and open it, once as version 9, which is upgraded on opening, and once as
 * version 15, which is not. The others create an empty file and, where default specs matter, call
 * write_entry_type_scripts directly.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QFile>
#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// The order counts: check_built_ins compares entry i with the variable at index i of a spec. The
// length, 40, is written out there and in the first test, so adding a name here means changing
// those numbers as well.
const char* const BuiltIns[] = {"Id",
                                "Spec",
                                "Title",
                                "Details",
                                "Children",
                                "EntryType",
                                "Start_Time",
                                "End_Time",
                                "Start_After",
                                "Due_Date",
                                "Repeating",
                                "Repeat_Start",
                                "Repeat_Due",
                                "Begin_Repeating",
                                "Finish_Repeating",
                                "Exclude_Repeating",
                                "Duration",
                                "TotalDuration",
                                "Remaining",
                                "TotalRemaining",
                                "Spent",
                                "Complete",
                                "IsComplete",
                                "IsActive",
                                "AutoProgress",
                                "Priority",
                                "Depend_Title",
                                "Prevent_Other_Depend",
                                "Prevent_Depend",
                                "Resource",
                                "TimeType",
                                "Baseline_Duration",
                                "Baseline_Start",
                                "Baseline_End",
                                "Baseline_Progress",
                                "Bookmark",
                                "Preserve",
                                "Report",
                                "Command",
                                "ExecCommand"};

// Compared character by character with a spec's definition text, once alone after an upgrade and
// once following a user's own lines, so spaces and line ends matter.
const std::string DefaultPersonText = "$<EntryType> = eval(\"Person\");\n"
                                      "$[j] = ${DefaultJournal}[];\n"
                                      "$[a] = ${DefaultEvent}[];\n";

// A data file of the given version holding a person directly under the
// zuvor that is filed under the generic member tag, and a group with a
// person of its own under the same tag.
std::string file_text(int version)
{
    // The spelling of the keys follows the version. Database keys gain the D+ prefix from 12 on;
    // object keys change from ZQDBObject+ to d+ from 10 on, and a person's name key from name to
    // n. Version 9 thus writes the old form throughout and version 15 the new one.
    const std::string db = version >= 12 ? "D+" : "";
    const std::string o = version >= 10 ? "d+" : "ZQDBObject+";
    const std::string firstName = version >= 10 ? "n" : "name";
    const std::string groupName = version >= 10 ? "!D+s!Home\n" : "!Name!Home\n";
    // The tests look the objects up by these numbers: Ann is 5 and the group is 6, both with
    // parent 0, and Bob is 7 with parent 6. Ann and Bob carry the same Object tag, so only the
    // parent sets them apart for adoption.
    return "ZQDatabase:7685\n!Version!0\n"
           "@O:\n{ZQZuvor\n!contactURL!\n!" + db + "UnID!20\n!" + db + "AppType!VEDariruZozod\n!" + db + "AFV!" +
           std::to_string(version) + "\n!" + db + "I!0\n}\n"
           "@O:\n{ZQDPerson\n!" + firstName + "!Ann\n!" + o + "I!5\n!" + o + "P!0\n!" + o + "C!p\n!" + o +
           "M!Object\n}\n"
           "@O:\n{ZQDGroup\n" + groupName + "!" + o + "I!6\n!" + o + "P!0\n!" + o + "C!g\n!" + o + "M!g\n}\n"
           "@O:\n{ZQDPerson\n!" + firstName + "!Bob\n!" + o + "I!7\n!" + o + "P!6\n!" + o + "C!p\n!" + o +
           "M!Object\n}\n";
}

} // namespace

class TestZuvorSpecs : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    // The counter gives each call a folder of its own, s1/plan.zqd and then s2/plan.zqd, so no
    // test meets a file or a version copy left by another.
    std::string fresh_path() { return m_home->path(QString("s%1/plan.zqd").arg(++m_fileNo)).toStdString(); }

    // A failed check in here returns from this helper only. The calling test is marked as failed
    // but runs on, so its loop still looks at the remaining specs.
    static void check_built_ins(const ZQObjectSpec& spec)
    {
        // At least forty, not exactly forty, because a spec's own variables follow the built-in
        // ones. Checking the count first keeps the indexes used in the loop within range.
        QVERIFY2(spec.var_spec_count() >= 40, spec.name().c_str());
        for (int i = 0; i < 40; ++i) {
            const ZQVarSpec* v = spec.var_spec_at(i);
            QVERIFY(v);
            QCOMPARE(v->tag(), std::string(BuiltIns[i]));
            QVERIFY(v->is_sys_value());
            QVERIFY(!v->is_derived());
            QVERIFY(!v->is_prompt());
            QCOMPARE(v->spec(), std::string());
        }
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(test_install_settings_store("tst_zuvorspecs", ".zqd"));
        m_clock.emplace(ZuvorTestSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs after each test function, so that a report left by one test is not found by the next.
    void cleanup() { ZQError::instance()->clear(); }

    void every_spec_starts_with_the_built_in_variables()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        QCOMPARE(zuvor.reapply_specs(), ZQErrC_ok);
        std::unique_ptr<ZQObjectSpec> empty(new ZQObjectSpec("Empty"));
        // The plain pointer is taken first because add_spec is handed the unique_ptr itself and
        // can take the spec out of it.
        ZQObjectSpec* added = empty.get();
        QCOMPARE(zuvor.add_spec(empty), ZQErrC_ok);
        QCOMPARE(zuvor.resolve_spec(added, nullptr), ZQErrC_ok);
        // The added spec alone would not do: at least two others must be there for the loop to
        // cover.
        QVERIFY(zuvor.spec_count() >= 3);
        for (int i = 0; i < zuvor.spec_count(); ++i)
            check_built_ins(*zuvor.spec_at(i));
        // This spec has no definition text, so it shows the built-in variables with nothing after
        // them.
        QCOMPARE(added->var_spec_count(), 40);

        const ZQObjectSpec& spec = *added;
        // Constraints are single character codes returned as int, hence the casts. Priority also
        // has a parameter, a printf-style format with one decimal.
        QCOMPARE(spec.find_var_spec("Id")->constraint(), int('n'));
        QCOMPARE(spec.find_var_spec("Start_Time")->constraint(), int('d'));
        QCOMPARE(spec.find_var_spec("Repeating")->constraint(), int('b'));
        QCOMPARE(spec.find_var_spec("Duration")->constraint(), int('u'));
        QCOMPARE(spec.find_var_spec("Remaining")->constraint(), int('n'));
        QCOMPARE(spec.find_var_spec("Baseline_Duration")->constraint(), int('n'));
        QCOMPARE(spec.find_var_spec("Baseline_Progress")->constraint(), int('b'));
        QCOMPARE(spec.find_var_spec("Priority")->constraint(), int('f'));
        QCOMPARE(spec.find_var_spec("Priority")->constraint_param(), std::string("%.1f"));
        QCOMPARE(spec.find_var_spec("Title")->constraint_param(), std::string());
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    void default_specs_are_installed_and_an_edited_text_keeps_its_lines()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        // The user's text is in place before the default specs are written, so DefaultPerson is
        // found with a different text and has to be extended instead of created.
        const std::string edited = "$<Nickname> = init(\"none\");\n";
        std::unique_ptr<ZQObjectSpec> own(new ZQObjectSpec("DefaultPerson"));
        own->set_definition_text(edited);
        QCOMPARE(zuvor.add_spec(own), ZQErrC_ok);
        QCOMPARE(zuvor.write_entry_type_scripts(), ZQErrC_ok);
        for (const char* name :
             {"DefaultJournal", "DefaultEvent", "DefaultPerson", "DefaultGroup", "DefaultPrayer", "TopLevel"})
            QVERIFY2(zuvor.find_spec_by_name(name), name);
        const ZQObjectSpec* person = zuvor.find_spec_by_name("DefaultPerson");
        // The user's lines come first. They already end in a line break, so the extra one leaves
        // an empty line before the default text.
        QCOMPARE(person->definition_text(), edited + "\n" + DefaultPersonText);
        // Nickname comes from the user's line and the children j and a from the default lines, so
        // both halves were parsed and not merely stored.
        QVERIFY(person->find_var_spec("Nickname"));
        QVERIFY(person->find_child_def("j"));
        QVERIFY(person->find_child_def("a"));
        QCOMPARE(zuvor.find_spec_by_name("DefaultJournal")->definition_text(),
                 std::string("$<EntryType> = eval(\"Journal\");\n"));
        QVERIFY(zuvor.find_spec_by_name("DefaultGroup")->find_child_def("p"));
        QVERIFY(zuvor.find_spec_by_name("TopLevel")->find_child_def("g"));

        // A second pass finds the default texts in place and leaves them alone.
        const int specs = zuvor.spec_count();
        QCOMPARE(zuvor.write_entry_type_scripts(), ZQErrC_ok);
        // The same count rules out a second set of specs, and the full text of DefaultGroup below
        // rules out a default text appended twice.
        QCOMPARE(zuvor.spec_count(), specs);
        QCOMPARE(zuvor.find_spec_by_name("DefaultGroup")->definition_text(),
                 std::string("$<EntryType> = eval(\"Person\");\n$[j] = ${DefaultJournal}[];\n"
                             "$[a] = ${DefaultEvent}[];\n$[p] = ${DefaultPerson}[];\n"));
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    void upgrading_a_version_9_file_installs_and_adopts_the_default_specs()
    {
        const std::string path = fresh_path();
        QVERIFY(test_write_file(QString::fromStdString(path), QByteArray::fromStdString(file_text(9))));
        ZQZuvor zuvor(ZQZuvor::TypeName);
        // Opening the file is what runs the upgrade; the test makes no call to
        // write_entry_type_scripts.
        QCOMPARE(zuvor.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        // The file said 9 and the open zuvor says 15. A file with the old number in its name must
        // now stand beside the original.
        QCOMPARE(zuvor.app_file_version(), 15);
        QVERIFY(QFile::exists(QString::fromStdString(path + ".Ver9")));
        const ZQObjectSpec* spec = zuvor.find_spec_by_name("DefaultPerson");
        QVERIFY(spec);
        QCOMPARE(spec->definition_text(), DefaultPersonText);

        ZQDPerson* ann = dynamic_cast<ZQDPerson*>(zuvor.find_object(5));
        QVERIFY(ann);
        QCOMPARE(ann->first_name(), std::string("Ann"));
        // Adoption changes two things for Ann: her tag goes from Object, as written in the file,
        // to p, and her spec becomes DefaultPerson.
        QCOMPARE(ann->member_tag(), std::string("p"));
        QCOMPARE(ann->spec_id(), spec->id());
        // The group was already filed under g, so here only the spec is of interest.
        QCOMPARE(zuvor.find_object(6)->spec_id(), zuvor.find_spec_by_name("DefaultGroup")->id());
        // Below a group: not one of the zuvor's own people, so left where it hangs.
        ZQDPerson* bob = dynamic_cast<ZQDPerson*>(zuvor.find_object(7));
        QVERIFY(bob);
        QCOMPARE(bob->parent_id(), 6);
        QCOMPARE(bob->member_tag(), std::string("Object"));
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    void a_spec_of_the_users_own_stays()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        QCOMPARE(zuvor.reapply_specs(), ZQErrC_ok);
        std::unique_ptr<ZQObjectSpec> mine(new ZQObjectSpec("Mine"));
        ZQObjectSpec* own = mine.get();
        QCOMPARE(zuvor.add_spec(mine), ZQErrC_ok);
        QCOMPARE(zuvor.resolve_spec(own, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQDBObject> p(new ZQDPerson());
        ZQDPerson* person = static_cast<ZQDPerson*>(p.get());
        QCOMPARE(zuvor.add_object(p, &zuvor, "p", "p", own->id(), "Add person"), ZQErrC_ok);
        // Checked before and after the pass: the first check shows that add_object set the spec,
        // the second that the pass did not swap it for DefaultPerson.
        QCOMPARE(person->spec_id(), own->id());
        QCOMPARE(zuvor.write_entry_type_scripts(), ZQErrC_ok);
        QCOMPARE(person->spec_id(), own->id());
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    // Journal entries and events directly under the zuvor are adopted too,
    // after prayers, groups and people.
    void journals_and_events_adopt_their_default_specs()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.create_file(fresh_path(), false), ZQErrC_ok);
        QCOMPARE(zuvor.reapply_specs(), ZQErrC_ok);
        std::unique_ptr<ZQDBObject> j(new ZQDJournal());
        ZQDBObject* journal = j.get();
        // The journal goes in under the generic tag Object with -1 in place of a spec id. The pass
        // has to correct both, giving the tag j and the id of DefaultJournal.
        QCOMPARE(zuvor.add_object(j, &zuvor, "j", "Object", -1, "Add journal"), ZQErrC_ok);
        std::unique_ptr<ZQDBObject> e(new ZQDEvent());
        ZQDBObject* event = e.get();
        QCOMPARE(zuvor.add_object(e, &zuvor, "a", "", -1, "Add event"), ZQErrC_ok);
        QCOMPARE(zuvor.write_entry_type_scripts(), ZQErrC_ok);
        QCOMPARE(journal->member_tag(), std::string("j"));
        QCOMPARE(journal->spec_id(), zuvor.find_spec_by_name("DefaultJournal")->id());
        QCOMPARE(event->member_tag(), std::string("a"));
        QCOMPARE(event->spec_id(), zuvor.find_spec_by_name("DefaultEvent")->id());
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    void a_current_file_keeps_its_specs()
    {
        const std::string path = fresh_path();
        // Apart from the version and the key spelling this is the content of the upgrade test, so
        // what differs afterwards is due to the version.
        QVERIFY(test_write_file(QString::fromStdString(path), QByteArray::fromStdString(file_text(15))));
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QVERIFY(!zuvor.find_spec_by_name("DefaultPerson"));
        QVERIFY(!QFile::exists(QString::fromStdString(path + ".Ver15")));
        ZQDPerson* ann = dynamic_cast<ZQDPerson*>(zuvor.find_object(5));
        QVERIFY(ann);
        QCOMPARE(ann->first_name(), std::string("Ann"));
        // In the version 9 file this tag became p. Here no adoption runs, so it stays as written.
        QCOMPARE(ann->member_tag(), std::string("Object"));
        // The file holds two persons, Ann and Bob, but this list counts one.
        QCOMPARE(zuvor.person_data().people().count(), 1);
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestZuvorSpecs)
#include "tst_zuvorspecs.moc"
