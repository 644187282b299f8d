/*
 * Checks what a Zuvor sets up for itself when a file is new, and what happens to the users of a
 * resource or time type that is asked about or deleted. Most slots start from a PlannerTestZuvor
 * on a path of its own, whose status must be 0 before anything else counts, and add named
 * resources, time types and entries to it. The tests then go through entry properties, recorded
 * sessions and calendars to see where an id is still in use or what replaced it. The clock, the
 * locale and the error object are process-wide, so what one slot changes there can reach the next.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Month and day count from zero, so 5 and 7 stand for June 8. That is two days before the time the
// test clock is set to, so sessions built on it lie in the past.
const ZQDate kMonday(2026, 5, 7, 9, 0, 0, 0, 0); // 8 June 2026

} // namespace

class TestZuvorDefaults : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvordefaults"));
        m_clock.emplace(1781092800LL); // 2026-06-10 12:00 UTC
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs after each slot and each data row, so that a report raised on purpose in one case does
    // not show up in another.
    void cleanup() { ZQError::instance()->clear(); }

    void a_new_file_gets_its_defaults()
    {
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        QCOMPARE(f.zuvor.resource_count(), 1);
        QCOMPARE(f.zuvor.get_resource(0)->user_name(), std::string("Default"));
        QCOMPARE(f.zuvor.time_type_count(), 1);
        const TimeType* work = f.zuvor.get_time_type(0);
        QCOMPARE(work->name(), std::string("Work"));
        QVERIFY(f.zuvor.get_calendar().default_created());
        QVERIFY(f.zuvor.get_resource(0)->get_calendar().default_created());
        std::string dayType;
        // A default calendar without the Work time type in one of its day types would be of no
        // use; the search must find it there by id. The string only receives the place where it
        // was found.
        QVERIFY(f.zuvor.get_calendar().find_time_type_use(work->id(), dayType));
        QVERIFY(!f.zuvor.get_recalculate_mgr().is_initialising());
        QCOMPARE(f.zuvor.undo_label(), std::string("Create Time Type"));
        // A second after-load step adds nothing.
        QCOMPARE(f.zuvor.after_load(true), 0);
        QCOMPARE(f.zuvor.resource_count(), 1);
        QCOMPARE(f.zuvor.time_type_count(), 1);
    }

    void work_hours_reach_the_locale()
    {
        const QString path = m_home.next_path();
        {
            // The inner scope ends the life of the first Zuvor, so the file is saved and let go
            // before a second one opens it.
            PlannerTestZuvor f(path);
            QCOMPARE(f.status, 0);
            f.zuvor.get_settings().set_work_hours(7.5);
            QCOMPARE(f.zuvor.save(ZQSave::Stamp), 0);
        }
        // The locale is shared by the whole process and may already hold 7.5 from the settings
        // above. Setting it to 24 first means that the 7.5 found after opening was put there by
        // the load.
        ZQLocale::instance()->set_hours_per_day(24.0);
        Zuvor back;
        QCOMPARE(back.open(path.toStdString(), ZQOpen::CleanLeftovers, ""), 0);
        QCOMPARE(ZQLocale::instance()->hours_per_day(), 7.5);
        QCOMPARE(back.close(), 0);
        ZQLocale::instance()->set_hours_per_day(24.0);
    }

    void an_existing_work_time_type_is_reused()
    {
        Zuvor zuvor;
        std::unique_ptr<ZQDBObject> object(new TimeType);
        // The plain pointer is taken before add_object gets the owning one, so that the test can
        // still ask the time type for its id afterwards.
        TimeType* upper = static_cast<TimeType*>(object.get());
        upper->set_name("WORK");
        QCOMPARE(zuvor.add_object(object, &zuvor, "h", "", -1, ""), 0);
        QCOMPARE(zuvor.ensure_defaults(), 0);
        // "WORK" must count as the default "Work" although the case differs: the count stays at
        // one, and the default calendar refers to the id of the existing time type.
        QCOMPARE(zuvor.time_type_count(), 1);
        std::string dayType;
        QVERIFY(zuvor.get_calendar().find_time_type_use(upper->id(), dayType));
    }

    void a_failed_step_still_clears_the_initialising_mark()
    {
        // An object spec that does not resolve stops a strict after-load step.
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        Zuvor& zuvor = f.zuvor;
        ZQErrorCapture capture;
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec("Broken"));
        spec->set_definition_text("$<A> = ${NoSuchSpec}[];\n");
        // Adding the spec must itself go through without a report, even though it names a spec
        // that does not exist. Otherwise the failure tested below would not come from the
        // after-load step.
        QCOMPARE(zq_caught_code([&] { QCOMPARE(zuvor.add_spec(spec), 0); }), 0);
        QVERIFY2(capture.text().empty(), capture.text().c_str());
        int status = 0;
        const int code = zq_caught_code([&] { status = zuvor.after_load(false); });
        QVERIFY(code != 0 || error_is_failure(status));
        // The mark has to be cleared on the failing path as well; a manager still marked as
        // initialising would look as if loading had never ended.
        QVERIFY(!zuvor.get_recalculate_mgr().is_initialising());
    }

    void deleting_a_resource_data()
    {
        QTest::addColumn<bool>("namesake");
        QTest::newRow("to the namesake") << true;
        QTest::newRow("without namesake") << false;
    }
    void deleting_a_resource()
    {
        QFETCH(bool, namesake);
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        Resource* ann = f.resource("ann", "Ann", "Lee");
        // In the first row both resources are called Ann Lee, and what belongs to the deleted one
        // passes to the other. "Anne" in the second row is close but not equal, so no successor is
        // found.
        Resource* other = f.resource("ann2", namesake ? "Ann" : "Anne", "Lee");
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* task = f.entry("Task", project);
        QVERIFY(ann && other && project && task);
        task->get_properties().set_resource_id(ann->id());
        task->get_spent().edit_sessions().insert(ZQDateSlot(kMonday, kMonday + ZQDuration(3600), true), ann->id());
        QVERIFY(f.zuvor.resource_in_use(ann->id()));
        // The id is copied before the deletion, since the object behind the pointer need not
        // outlive it.
        const int annId = ann->id();
        QCOMPARE(f.zuvor.delete_resource(annId), 0);
        QVERIFY(!f.zuvor.find_resource(annId) || f.zuvor.find_resource(annId)->state() == 'D');
        // What remains is the "Default" resource of a new file and the second one added above.
        QCOMPARE(f.zuvor.resource_count(), 2);
        QCOMPARE(f.zuvor.undo_label(), std::string("Delete Resource"));
        const int successor = namesake ? other->id() : -1;
        // The two places use different values for "nobody". Without a namesake the entry's
        // property becomes -2, while the recorded session keeps its time and gets the tag -1. With
        // a namesake both take the id of the second resource.
        QCOMPARE(task->get_properties().get_resource_id_orig(), namesake ? successor : -2);
        QCOMPARE(task->get_spent().get_sessions().entry(0)->tag(), successor);
        QVERIFY(!f.zuvor.resource_in_use(annId));
    }

    void deleting_what_is_no_resource_changes_nothing()
    {
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(task);
        // The id is valid but belongs to an entry. The call reports success and leaves the entry
        // alone, so callers cannot tell from the result whether anything was deleted.
        QCOMPARE(f.zuvor.delete_resource(task->id()), 0);
        QCOMPARE(f.zuvor.find_entry(task->id()), task);
    }

    void deleting_a_time_type()
    {
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        TimeType* garden = f.time_type("Garden");
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* task = f.entry("Task", project);
        ZuvorEntry* other = f.entry("Other");
        QVERIFY(garden && project && task && other);
        task->get_properties().set_time_type_id(garden->id());
        // This entry uses the Work type and serves as the control: its id must still be the same
        // after Garden is gone, while the task's becomes -2.
        other->get_properties().set_time_type_id(f.zuvor.get_time_type(0)->id());
        const int id = garden->id();
        QCOMPARE(f.zuvor.delete_time_type(id), 0);
        QVERIFY(!f.zuvor.find_time_type(id) || f.zuvor.find_time_type(id)->state() == 'D');
        QCOMPARE(f.zuvor.time_type_count(), 1);
        QCOMPARE(task->get_properties().get_time_type_id_orig(), -2);
        QCOMPARE(other->get_properties().get_time_type_id_orig(), f.zuvor.get_time_type(0)->id());
        QCOMPARE(f.zuvor.undo_label(), std::string("Delete Time Type"));
    }

    void deleting_what_is_no_time_type_changes_nothing()
    {
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        ZuvorEntry* task = f.entry("Task");
        Resource* ann = f.resource("ann", "Ann", "Lee");
        QVERIFY(task && ann);
        const std::string label = f.zuvor.undo_label();
        QCOMPARE(f.zuvor.delete_time_type(task->id()), 0);
        QCOMPARE(f.zuvor.delete_time_type(ann->id()), 0);
        QCOMPARE(f.zuvor.find_entry(task->id()), task);
        QCOMPARE(f.zuvor.find_resource(ann->id()), ann);
        // An unchanged label shows that the two calls with foreign ids did not name an undo step
        // either.
        QCOMPARE(f.zuvor.undo_label(), label);
    }

    void time_type_in_use_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("default calendar") << "calendar"
                                          << "The Garden time type is used by the default calendar/Standard Work Day day type.";
        QTest::newRow("resource calendar") << "resource" << "The Garden time type is used by ann/Standard Work Day day type.";
        QTest::newRow("grandchild entry") << "entry" << "The Garden is used by the entry \"X\"";
        QTest::newRow("nobody") << "" << "";
    }
    void time_type_in_use()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        TimeType* garden = f.time_type("Garden");
        Resource* ann = f.resource("ann", "Ann", "Lee");
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* child = f.entry("Child", project);
        ZuvorEntry* x = f.entry("X", child);
        QVERIFY(garden && ann && project && child && x);
        // Gives ann's calendar day types of its own; the row for the resource calendar looks up
        // "Standard Work Day" there and would find nothing to add the slot to otherwise.
        QCOMPARE(ann->edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), f.zuvor.get_time_type(0)), 0);
        const auto add_slot = [&](ResourceCalendar& c) {
            DayType* standard = c.find_day_type_by_name("Standard Work Day");
            // QVERIFY leaves the lambda on a null pointer, so the line below is not reached
            // without a day type.
            QVERIFY(standard);
            QCOMPARE(standard->add_entry(new DayTypeEntry(61200, 64800, garden->id(), "Garden")), 0);
        };
        if (user == "calendar")
            add_slot(f.zuvor.edit_calendar());
        else if (user == "resource")
            add_slot(ann->edit_calendar());
        else if (user == "entry")
            x->get_properties().set_time_type_id(garden->id());
        // The marker text shows whether the call wrote a message. For a time type nobody uses, the
        // caller's string must stay as it was.
        std::string text = "untouched";
        const bool used = f.zuvor.time_type_in_use(garden->id(), &text);
        QCOMPARE(used, !user.isEmpty());
        QCOMPARE(qs(text), user.isEmpty() ? QString("untouched") : message);
        // Without a message the answer is the same.
        QCOMPARE(f.zuvor.time_type_in_use(garden->id(), nullptr), used);
        // An id of no time type is never in use.
        text = "untouched";
        // In the "entry" row x does use Garden, but its own id is that of an entry and so cannot
        // be in use as a time type.
        QVERIFY(!f.zuvor.time_type_in_use(x->id(), &text));
        QCOMPARE(text, std::string("untouched"));
    }

    void resource_in_use_through_recorded_time_only()
    {
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        Resource* bob = f.resource("bob", "Bob", "Ray");
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* task = f.entry("Task", project);
        QVERIFY(bob && project && task);
        QVERIFY(!f.zuvor.resource_in_use(bob->id()));
        task->get_spent().edit_sessions().insert(ZQDateSlot(kMonday, kMonday + ZQDuration(1800), true), bob->id());
        // The task is finished and bob is assigned to nothing; the half hour recorded for him is
        // the one remaining link, and it must be enough to count him as in use.
        task->duration_pair().orig.set_percent(100.0);
        QVERIFY(f.zuvor.resource_in_use(bob->id()));
    }
};

// Supplies a main without a GUI application; the generated .moc is included because the test class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestZuvorDefaults)
#include "tst_zuvordefaults.moc"
