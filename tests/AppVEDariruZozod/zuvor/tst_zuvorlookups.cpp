/*
 * Tests the questions a Zuvor answers about its entries, resources and time types: lookups by id,
 * position and name, calendars and work days, merging, and the lists offered to the user. Each
 * test builds its own PlannerTestZuvor and adds the few objects it needs, so no objects pass from
 * one test to the next. What they do share is the clock, fixed at kNow, and the process-wide error
 * object, which is cleared after each test. Tests that provoke a failure capture the error text
 * and also check that the objects involved are unchanged.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t kNow = 1781092800LL;

// Takes the month and day as people write them and turns them into the zero-based ones that ZQDate
// expects: utc(6, 10, 9) is built from month 5 and day 9 and means 10 June 2026, 09:00.
ZQDate utc(int month, int day, int hour = 0)
{
    return ZQDate(2026, month - 1, day - 1, hour, 0, 0, 0, 0);
}

} // namespace

class TestZuvorLookups : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorlookups"));
        m_clock.emplace(kNow);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Some tests report errors on purpose, and this keeps them from reaching the next test or data
    // row.
    void cleanup() { ZQError::instance()->clear(); }

    void lookups_by_id_and_position()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        TimeType* work = f.time_type("Work");
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(ann && work && task);
        QCOMPARE(f.zuvor.find_entry(task->id()), task);
        QCOMPARE(f.zuvor.find_resource(ann->id()), ann);
        QCOMPARE(f.zuvor.find_time_type(work->id()), work);
        // An object of another class is not found.
        QVERIFY(!f.zuvor.find_entry(ann->id()));
        QVERIFY(!f.zuvor.find_resource(work->id()));
        QVERIFY(!f.zuvor.find_time_type(task->id()));
        QVERIFY(!f.zuvor.find_entry(9999));
        QCOMPARE(f.zuvor.root_entry_count(), 1);
        QCOMPARE(f.zuvor.get_root_entry(0), task);
        QCOMPARE(f.zuvor.resource_count(), 1);
        QCOMPARE(f.zuvor.get_resource(0), ann);
        // One resource exists, so 0 is the only valid position; one below and one above give null
        // instead of failing.
        QVERIFY(!f.zuvor.get_resource(-1));
        QVERIFY(!f.zuvor.get_resource(1));
        QCOMPARE(f.zuvor.time_type_count(), 1);
        QCOMPARE(f.zuvor.get_time_type(0), work);
        QVERIFY(!f.zuvor.get_time_type(-1));
        QVERIFY(!f.zuvor.get_time_type(1));
        // The caller owns the returned array and must delete it, hence the unique_ptr. The
        // resources in it are the Zuvor's own objects, as the pointer comparison below shows.
        std::unique_ptr<ZQPtrArray<Resource>> list(f.zuvor.resource_list());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->get(0), ann);
    }

    void names_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("resourceFound");
        QTest::addColumn<bool>("timeTypeFound");
        QTest::newRow("exact") << "Default" << true << false;
        // Resource names are matched exactly while time type names ignore case, so "default" finds
        // nothing but "work" and "WORK" both find the time type. Neither lookup accepts part of a
        // name or an empty one.
        QTest::newRow("lower case") << "default" << false << false;
        QTest::newRow("time type exact") << "Work" << false << true;
        QTest::newRow("time type lower case") << "work" << false << true;
        QTest::newRow("time type upper case") << "WORK" << false << true;
        QTest::newRow("part of a name") << "Wor" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void names()
    {
        QFETCH(QString, asked);
        QFETCH(bool, resourceFound);
        QFETCH(bool, timeTypeFound);
        PlannerTestZuvor f;
        Resource* def = f.resource("Default");
        TimeType* work = f.time_type("Work");
        QVERIFY(def && work);
        QCOMPARE(f.zuvor.find_resource_by_name(asked.toStdString()), resourceFound ? def : nullptr);
        QCOMPARE(f.zuvor.find_time_type_by_name(asked.toStdString()), timeTypeFound ? work : nullptr);
    }

    void time_type_names()
    {
        PlannerTestZuvor f;
        TimeType* work = f.time_type("Work");
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(work && task);
        // The ids -4 and -5 belong to no stored object and have fixed names. Another negative id,
        // an unused id or the id of an object of another class gives an empty name, not an error.
        QCOMPARE(f.zuvor.time_type_name(-4), std::string("<Blocking>"));
        QCOMPARE(f.zuvor.time_type_name(-5), std::string("<Free>"));
        QCOMPARE(f.zuvor.time_type_name(work->id()), std::string("Work"));
        QCOMPARE(f.zuvor.time_type_name(task->id()), std::string());
        QCOMPARE(f.zuvor.time_type_name(-2), std::string());
        QCOMPARE(f.zuvor.time_type_name(9999), std::string());
    }

    void resource_dates_keep_the_latest()
    {
        PlannerTestZuvor f;
        // With no date recorded for the id the answer is false.
        QVERIFY(!f.zuvor.before_resource_date(5, utc(6, 1)));
        f.zuvor.record_resource_date(5, utc(6, 10));
        f.zuvor.record_resource_date(5, utc(6, 3));
        f.zuvor.record_resource_date(5, utc(6, 12));
        // The dates arrive as 10, 3 and 12 June and the latest is kept, so the later call with the
        // 3rd does not pull it back. The limit is inclusive: the 12th itself still counts as
        // before, the 13th does not.
        QVERIFY(f.zuvor.before_resource_date(5, utc(6, 12)));
        QVERIFY(f.zuvor.before_resource_date(5, utc(6, 11)));
        QVERIFY(!f.zuvor.before_resource_date(5, utc(6, 13)));
        // Dates are kept per resource id; what was recorded for 5 says nothing about 6.
        QVERIFY(!f.zuvor.before_resource_date(6, utc(6, 1)));
        // An invalid date is never before.
        QVERIFY(!f.zuvor.before_resource_date(5, ZQDate::END_OF_TIME));
        f.zuvor.clear_resource_dates();
        QVERIFY(!f.zuvor.before_resource_date(5, utc(6, 1)));
    }

    void an_entry_knows_its_zuvor()
    {
        PlannerTestZuvor f;
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(task);
        QCOMPARE(task->zuvor(), &f.zuvor);
        // An entry that was never added to a Zuvor has none to return, so callers have to expect
        // null.
        ZuvorEntry loose;
        QVERIFY(!loose.zuvor());
    }

    void a_changed_plan_asks_for_a_recalculation()
    {
        PlannerTestZuvor f;
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(task);
        RecalculateMgr& m = f.zuvor.get_recalculate_mgr();
        // The manager is reset and attached again so that the test starts from a known state,
        // whatever creating the task asked for.
        m.reset();
        QCOMPARE(m.initialise(f.zuvor), 0);
        // Freshly attached, the gate is open once.
        QVERIFY(m.take_calendar());
        // Once the open gate has been taken, resetting the plan with false asks for nothing; the
        // request below therefore comes from the new time slot alone.
        task->reset_plan(false);
        QVERIFY(!m.needs_calendar());
        task->get_time().set_time_slot(ZQDateSlot(utc(6, 10, 9), utc(6, 10, 11), true));
        QVERIFY(m.needs_calendar());
        QVERIFY(m.needs_availability());
        // The change only marks the work as needed; it asks neither for a foreground run nor for
        // an immediate one.
        QVERIFY(!m.is_foreground());
        QVERIFY(!m.is_immediate());
    }

    void calendar_names()
    {
        PlannerTestZuvor f;
        ZuvorEntry* task = f.entry("Task");
        TimeType* work = f.time_type("Work");
        TimeType* leisure = f.time_type("Leisure");
        QVERIFY(task && work && leisure);
        const ZQIdString names = task->calendar_names();
        QCOMPARE(names.count(), 3);
        QCOMPARE(names.name_at(0), std::string("<Default> (Own Work Time)"));
        // The default choice comes first and the time types follow by name, not by creation:
        // Leisure was made after Work but stands before it.
        QCOMPARE(names.name_at(1), std::string("Leisure"));
        QCOMPARE(names.id_at(1).m_id, leisure->id());
        QCOMPARE(names.name_at(2), std::string("Work"));
        QCOMPARE(names.id_at(2).m_id, work->id());
        // Without a Zuvor there are no time types to offer, which leaves a single choice.
        ZuvorEntry loose;
        QCOMPARE(loose.calendar_names().count(), 1);
    }

    void work_days_of_the_resource_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<bool>("withResource");
        QTest::addColumn<bool>("work");
        // 8 June 2026 is a Monday; the resource is off on Tuesday 9 June.
        QTest::newRow("monday, own time type") << 8 << "" << true << true;
        // The default work week would make this Tuesday a work day; the result is false only
        // because the resource's own calendar has it off.
        QTest::newRow("day off") << 9 << "" << true << false;
        QTest::newRow("saturday") << 13 << "" << true << false;
        QTest::newRow("named time type without slots") << 8 << "Leisure" << true << false;
        QTest::newRow("named time type in any case") << 8 << "work" << true << true;
        // The day is the resource's Tuesday off, so false shows that an unknown calendar name
        // leads back to the resource's calendar and not to a plain weekday rule.
        QTest::newRow("unknown name falls back") << 9 << "Garden" << true << false;
        // The same Tuesday counts as a work day once no resource is set, since the day off belongs
        // to Ann's calendar only.
        QTest::newRow("no resource: a weekday") << 9 << "" << false << true;
        QTest::newRow("no resource: saturday") << 13 << "" << false << false;
    }
    void work_days_of_the_resource()
    {
        QFETCH(int, day);
        QFETCH(QString, calendar);
        QFETCH(bool, withResource);
        QFETCH(bool, work);
        PlannerTestZuvor f;
        TimeType* workType = f.time_type("Work");
        QVERIFY(f.time_type("Leisure"));
        Resource* ann = f.resource("Ann");
        ZuvorEntry* task = f.entry("Task");
        QVERIFY(workType && ann && task);
        // The Zuvor's calendar is filled before the resource's, and both before the free time is
        // computed from them.
        QCOMPARE(f.zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, workType), 0);
        QCOMPARE(ann->edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), workType), 0);
        // Tuesday off.
        ResourceCalendar& own = ann->edit_calendar();
        const DayType* off = own.find_day_type_by_name("On Leave");
        QVERIFY(off);
        // Standard days are numbered by weekday, with 2 for Tuesday. This has to precede
        // compute_free_time, which covers 8 to 15 June and so the days asked about in the rows.
        own.set_standard_day(2, off->id());
        QCOMPARE(ann->compute_free_time(utc(6, 8), utc(6, 15), &f.zuvor.get_calendar(), &f.zuvor), 0);
        if (withResource)
            task->get_properties().set_resource_id(ann->id());
        task->get_properties().set_time_type_id(workType->id());
        // The calculated time type is set by hand next to the stored one, because this test runs
        // no recalculation that would derive it.
        task->time_type_pair().calc = workType->id();
        const ZQDateDetails details(utc(6, day, 12), ZONE_KEEP);
        QCOMPARE(task->is_work_day(details, calendar.toStdString()), work);
    }

    void merging_entries()
    {
        PlannerTestZuvor f;
        QVERIFY(f.open_file());
        ZuvorEntry* kept = f.entry("Kept");
        ZuvorEntry* merged = f.entry("Merged");
        ZuvorEntry* other = f.entry("Other");
        QVERIFY(kept && merged && other);
        kept->set_text("B");
        merged->set_text("A");
        // The two entries depend on each other, and merged also depends on other. After the merge
        // the links between the pair would make kept depend on itself, so they are dropped and
        // only the one to other is left.
        kept->get_depend().add_dependency(merged->id());
        merged->get_depend().add_dependency(kept->id());
        merged->get_depend().add_dependency(other->id());
        // The id is saved because the merged entry may no longer be usable after the call.
        const int mergedId = merged->id();
        QCOMPARE(f.zuvor.merge_objects(kept->id(), mergedId), 0);
        // The text of the merged entry is added after the kept one, separated by a line break.
        QCOMPARE(kept->text(), std::string("B\nA"));
        QCOMPARE(kept->get_depend().dependency_count(), 1);
        QCOMPARE(kept->get_depend().get_dependency_id(0), other->id());
        // The merged entry may be gone or still be found in the deleted state 'D'; in both cases
        // it no longer counts among the root entries, which fall from three to two.
        QVERIFY(!f.zuvor.find_entry(mergedId) || f.zuvor.find_entry(mergedId)->state() == 'D');
        QCOMPARE(f.zuvor.root_entry_count(), 2);
        QCOMPARE(f.zuvor.undo_label(), std::string("Merged object"));
    }

    void merging_with_an_empty_text_keeps_the_text()
    {
        PlannerTestZuvor f;
        QVERIFY(f.open_file());
        ZuvorEntry* kept = f.entry("Kept");
        ZuvorEntry* merged = f.entry("Merged");
        QVERIFY(kept && merged);
        kept->set_text("B");
        QCOMPARE(f.zuvor.merge_objects(kept->id(), merged->id()), 0);
        // An empty text adds no line break either, so "B" does not become "B" with a blank line
        // after it.
        QCOMPARE(kept->text(), std::string("B"));
    }

    void merging_needs_two_entries_data()
    {
        QTest::addColumn<bool>("keptIsEntry");
        QTest::addColumn<QString>("message");
        // The message tells which side was wrong: to is the object that is kept, from the one
        // merged into it. The returned code is the same for both rows.
        QTest::newRow("kept is a resource") << false << "Assertion Failed: to != nullptr";
        QTest::newRow("merged is a resource") << true << "Assertion Failed: from != nullptr";
    }
    void merging_needs_two_entries()
    {
        QFETCH(bool, keptIsEntry);
        QFETCH(QString, message);
        PlannerTestZuvor f;
        ZuvorEntry* entry = f.entry("Entry");
        entry->set_text("kept");
        Resource* ann = f.resource("Ann");
        QVERIFY(entry && ann);
        ZQErrorCapture capture;
        const int kept = keptIsEntry ? entry->id() : ann->id();
        const int merged = keptIsEntry ? ann->id() : entry->id();
        QCOMPARE(f.zuvor.merge_objects(kept, merged), ZQErrC_ObjectIdNotFound);
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        // A refused merge leaves both objects findable and the entry's text as it was.
        QCOMPARE(f.zuvor.find_resource(ann->id()), ann);
        QCOMPARE(f.zuvor.find_entry(entry->id()), entry);
        QCOMPARE(entry->text(), std::string("kept"));
    }

    void system_lists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("people") << "PEOPLE" << QStringList{"Ann", "Bob", "Cid"};
        QTest::newRow("resources") << "RESOURCES" << QStringList{"Ann", "Cid"};
        QTest::newRow("lower case") << "people" << QStringList{};
        QTest::newRow("other") << "TASKS" << QStringList{};
    }
    void system_lists()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        PlannerTestZuvor f;
        QVERIFY(f.resource("Ann"));
        ZuvorEntry* bob = f.entry("Bob");
        QVERIFY(bob);
        std::string record;
        QCOMPARE(zq_object_to_text(*bob, record, 15), 0);
        // Bob becomes a person by reading his own record back with kind P in place of O. He is
        // then listed under PEOPLE but not under RESOURCES, while the plain entry "Task" appears
        // in neither.
        record.replace(record.find("!et!O"), 5, "!et!P");
        QCOMPARE(zq_read_object_text(record, *bob, 15), 0);
        QVERIFY(f.entry("Task"));
        QVERIFY(f.resource("Cid"));
        std::vector<std::string> list{"kept"};
        // The list is added to, not replaced: "kept" stays in front and the results are read from
        // index 1. An unknown name, which includes "people" in lower case, adds nothing and still
        // returns 0.
        QCOMPARE(f.zuvor.system_list(name.toStdString(), list), 0);
        QStringList got;
        for (std::size_t i = 1; i < list.size(); ++i)
            got << qs(list[i]);
        QCOMPARE(list.front(), std::string("kept"));
        QCOMPARE(got, values);
    }

    void person_choices()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        Resource* gone = f.resource("Gone");
        Resource* recent = f.resource("Recent");
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* task = f.entry("Task", project);
        QVERIFY(ann && gone && recent && project && task);
        gone->set_end_date(utc(5, 12));   // 29 days ago
        recent->set_end_date(utc(5, 14)); // 27 days ago
        // With the feature for multiple people off there are no choices at all, not even the
        // unassigned one.
        QCOMPARE(f.zuvor.person_choices(*task).count(), 0);
        f.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        const auto texts = [](const ZQIdString& list) {
            QStringList out;
            for (int i = 0; i < list.count(); ++i)
                out << QString("%1 %2").arg(list.id_at(i).m_id).arg(qs(list.name_at(i)));
            return out;
        };
        const QString annLine = QString("%1 Ann").arg(ann->id());
        const QString recentLine = QString("%1 Recent").arg(recent->id());
        // The -2 line names what the parent would pass on. The project has no parent with a
        // resource, so it reads Unassigned. Gone is left out because her end date lies 29 days
        // back, while Recent, at 27 days, is still offered.
        QCOMPARE(texts(f.zuvor.person_choices(*project)),
                 (QStringList{"-3 <Unassigned>", "-2 <Parent>: Unassigned", annLine, recentLine}));
        project->get_properties().set_resource_id(ann->id());
        // Giving the project a resource changes the task's parent line to Ann, though the task
        // itself has none set.
        QCOMPARE(texts(f.zuvor.person_choices(*task)),
                 (QStringList{"-3 <Unassigned>", "-2 <Parent>: Ann", annLine, recentLine}));
        // The screens ask through the zuvor base; an entry of the zuvor
        // library is no planner entry and gets no choices.
        const ZQZuvor& base = f.zuvor;
        QCOMPARE(texts(base.resource_list(*task)), texts(f.zuvor.person_choices(*task)));
        ZQDEvent event;
        QCOMPARE(base.resource_list(event).count(), 0);
        // The library's own Zuvor gives no choices even for a planner entry, so the list comes
        // from the planner's Zuvor and is reached through the base reference by a virtual call.
        ZQZuvor plain(ZQZuvor::TypeName);
        QCOMPARE(plain.resource_list(*task).count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestZuvorLookups)
#include "tst_zuvorlookups.moc"
