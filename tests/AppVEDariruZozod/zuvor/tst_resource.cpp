/*
 * Drives Resource and WorkDayList through Qt Test, with free time computed from a resource's own
 * calendar and a shared default one. initTestCase sets up the clock, one "Work" time type and the
 * default calendar that later tests read through compute(). Tests build their own Resource, so
 * only the clock, the database and that calendar carry over between them. Slots are compared as
 * short texts and worked days through day counts. The remaining tests cover the stored text in
 * several versions, copying, name order and the keys of the work day list.
 */
#include "tests/AppVEDariruZozod/zuvor/CalendarTestObjects.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

const int H = 3600;
const int Day = 86400;

// ZQDate counts month and day from zero, so at(3, 2) passes 2 and 1 for 2 March.
ZQDate at(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return ZQDate(2026, month - 1, day - 1, hour, minute, second, 0, 0);
}

// Turns each slot of the "Work" set into text such as "03-02 09:00-17:00". A missing set gives an
// empty list, so tests can compare with an empty list whether or not the set exists.
QStringList work_slots(const Resource& r)
{
    QStringList out;
    const ZQDateSet* set = r.get_date_set_group().find("Work");
    if (!set)
        return out;
    for (int i = 0; i < set->count(); ++i) {
        const std::string s = set->entry(i)->start().utc_text();
        const std::string e = set->entry(i)->end().utc_text();
        // From "2026-03-02 09:00", characters 5 to 15 give "03-02 09:00"; from the end only the
        // five characters of the time are taken. The end's date is dropped, so a slot running past
        // midnight would read as if it ended on the same day.
        out << qs(s.substr(5, 11) + "-" + e.substr(11, 5));
    }
    return out;
}

// Noon keeps the reading well away from both midnights, so the day is the one asked for.
ZQDateDetails details(int year, int month, int day)
{
    return ZQDateDetails(ZQDate(year, month - 1, day - 1, 12, 0, 0, 0, 0), ZONE_KEEP);
}

} // namespace

class TestResource : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    ZQDatabase m_db;
    ResourceCalendar m_zuvorCalendar;

    // A Resource without day types of its own gets its days from the shared calendar passed here.
    // Zero means success.
    [[nodiscard]] int compute(Resource& r, const ZQDate& from, const ZQDate& to)
    {
        return r.compute_free_time(from, to, &m_zuvorCalendar, &m_db);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_clock.emplace(June10Seconds);
        // The time type has to exist before create_defaults, which puts it into the standard work
        // day. Its id 1 is what the day counts below ask for.
        TimeType* work = add_time_type(m_db, 1, "Work");
        QCOMPARE(m_zuvorCalendar.create_defaults(CalendarDefaults::ZuvorCalendar, work), 0);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void new_resource()
    {
        Resource r;
        QCOMPARE(r.user_name(), std::string());
        // END_OF_TIME means "no limit" for the start as well as for the end, so a new resource is
        // not one that starts in the far future.
        QVERIFY(r.start_date().is_end_of_time());
        QVERIFY(r.end_date().is_end_of_time());
        QCOMPARE(r.get_calendar().day_type_count(), 0);
        QCOMPARE(r.get_date_set_group().count(), 0);
        QCOMPARE(r.work_days().day_count(), 0);
        QCOMPARE(r.kind_letter(), 'P');
        QVERIFY(!r.uses_specs());
        QVERIFY(!r.has_spec_children());
    }

    void free_time_clipped_to_working_dates_data()
    {
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("days");
        const ZQDate none = ZQDate::END_OF_TIME;
        // The window is Monday 2 March 00:00 to Friday 6 March 23:59:59.
        QTest::newRow("no limits") << none << none
                                   << QStringList{"03-02 09:00-17:00", "03-03 09:00-17:00", "03-04 09:00-17:00",
                                                  "03-05 09:00-17:00", "03-06 09:00-17:00"}
                                   << 5;
        // The end at noon on Wednesday cuts that day to 09:00-12:00 and drops Thursday and Friday,
        // which leaves three days.
        QTest::newRow("ends inside") << none << at(3, 4, 12)
                                     << QStringList{"03-02 09:00-17:00", "03-03 09:00-17:00", "03-04 09:00-12:00"}
                                     << 3;
        // Only the first day is cut, from 09:00 to 10:30; Friday keeps its full hours.
        QTest::newRow("starts inside") << at(3, 5, 10, 30) << none
                                       << QStringList{"03-05 10:30-17:00", "03-06 09:00-17:00"} << 2;
        QTest::newRow("both inside") << at(3, 3, 11) << at(3, 3, 15) << QStringList{"03-03 11:00-15:00"} << 1;
        QTest::newRow("limits outside") << at(1, 1) << at(12, 31)
                                        << QStringList{"03-02 09:00-17:00", "03-03 09:00-17:00", "03-04 09:00-17:00",
                                                       "03-05 09:00-17:00", "03-06 09:00-17:00"}
                                        << 5;
        // 9 March lies after the window's last second on 6 March, so neither slots nor worked days
        // remain.
        QTest::newRow("starts after the window") << at(3, 9) << none << QStringList{} << 0;
        QTest::newRow("ended before the window") << none << at(2, 27) << QStringList{} << 0;
    }
    void free_time_clipped_to_working_dates()
    {
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        QFETCH(QStringList, expected);
        QFETCH(int, days);
        Resource r;
        r.set_id(8, date_now(), true);
        // A previous computation over another span is replaced.
        QCOMPARE(compute(r, at(1, 5), at(1, 9, 23, 59, 59)), 0);
        QCOMPARE(work_slots(r).size(), 5);
        // The limits come after the first run, which therefore sees a full Monday to Friday week
        // in January. Anything left of that week would show up in the comparison below.
        r.set_start_date(start);
        r.set_end_date(end);
        QCOMPARE(compute(r, at(3, 2), at(3, 6, 23, 59, 59)), 0);
        QCOMPARE(work_slots(r), expected);
        QCOMPARE(r.work_days().day_count(), days);
        // With nothing left the group holds no set at all, so find("Work") has nothing to read an
        // entry from. Otherwise each slot's tag is expected to carry the resource's id, here 8.
        if (!expected.isEmpty())
            QCOMPARE(r.get_date_set_group().find("Work")->entry(0)->tag(), 8);
        else
            QCOMPARE(r.get_date_set_group().count(), 0);
    }

    void own_calendar_and_changes()
    {
        Resource r;
        r.set_id(3, date_now(), true);
        const std::int64_t stamp = r.last_update();
        // Reading through get_calendar() neither fills the calendar nor moves the update stamp;
        // edit_calendar() below moves it at once, before anything is changed through the
        // reference.
        QCOMPARE(r.get_calendar().day_type_count(), 0);
        QCOMPARE(r.last_update(), stamp);
        r.set_start_date(at(1, 1));
        r.set_end_date(at(12, 31));
        QCOMPARE(r.last_update(), stamp); // the caller stamps

        ResourceCalendar& own = r.edit_calendar();
        QVERIFY(r.last_update() > stamp);
        DayType* late = new DayType;
        late->set_name("Late");
        // Entry times are seconds after midnight: 13 * H is 46800, shown as 13:00.
        QCOMPARE(late->add_entry(new DayTypeEntry(13 * H, 21 * H, 1, std::string())), ZQErrC_ok);
        QCOMPARE(own.add_day_type(late), ZQErrC_ok);
        // The id is read after add_day_type because adding is what assigns it. Weekday 3 is
        // Wednesday, counting from Sunday as 0, so only 4 March gets the late hours and the other
        // days still come from the shared calendar.
        own.set_standard_day(3, late->id());

        QCOMPARE(compute(r, at(3, 3), at(3, 5, 23, 59, 59)), 0);
        QCOMPARE(work_slots(r), (QStringList{"03-03 09:00-17:00", "03-04 13:00-21:00", "03-05 09:00-17:00"}));
        // A computation after the calendar changed keeps nothing of the last.
        r.edit_calendar().set_standard_day(3, -1);
        // With -1 the own calendar has no say on Wednesday, and the shared 09:00-17:00 returns.
        QCOMPARE(compute(r, at(3, 3), at(3, 5, 23, 59, 59)), 0);
        QCOMPARE(work_slots(r), (QStringList{"03-03 09:00-17:00", "03-04 09:00-17:00", "03-05 09:00-17:00"}));
    }

    void leave_counted_over_two_weeks()
    {
        Resource r;
        r.set_id(4, date_now(), true);
        QCOMPARE(compute(r, at(3, 2), at(3, 15, 23, 59, 59)), 0);
        // The 14 days hold two weekends, 7, 8, 14 and 15 March. Passing -1 counts days with no
        // time of any type, passing 1 counts days without "Work", and type 6 occurs on no day, so
        // all 14 lack it.
        QCOMPARE(r.work_days().count_days_without(-1), 4);
        QCOMPARE(r.work_days().count_days_without(1), 4);
        QCOMPARE(r.work_days().count_days_without(6), 14);
    }

    void started_and_active_data()
    {
        QTest::addColumn<int>("endDaysAgo"); // -1: no end date
        QTest::addColumn<int>("offsetDays");
        QTest::addColumn<bool>("active");
        QTest::newRow("ended 27 days ago, 28 days offered") << 27 << 28 << true;
        QTest::newRow("ended 29 days ago, 28 days offered") << 29 << 28 << false;
        QTest::newRow("ended yesterday, no offset") << 1 << 0 << false;
        // A negative number puts the end in the future, here three days ahead. Since -1 is taken
        // for "no end date", an end one day ahead can't be written in this table.
        QTest::newRow("ends later") << -3 << 0 << true;
        QTest::newRow("no end date") << -1 << 0 << true;
    }
    void started_and_active()
    {
        QFETCH(int, endDaysAgo);
        QFETCH(int, offsetDays);
        QFETCH(bool, active);
        Resource r;
        if (endDaysAgo != -1)
            r.set_end_date(date_now() - ZQDuration(endDaysAgo * Day));
        // The one-argument ZQDuration above takes seconds, while this form takes days first. The
        // offset extends the active time past the end date: 27 days ago is within 28, 29 is not.
        QCOMPARE(r.is_active_at(date_now(), ZQDuration(offsetDays, 0, 0)), active);
        QVERIFY(r.is_started_at(date_now(), ZQDuration()));
    }

    void started()
    {
        Resource r;
        r.set_start_date(date_now() + ZQDuration(10 * Day));
        QVERIFY(!r.is_started_at(date_now(), ZQDuration(9 * Day)));
        // An offset equal to the gap is enough, so ten days reach a start ten days ahead while
        // nine do not.
        QVERIFY(r.is_started_at(date_now(), ZQDuration(10 * Day)));
        // Being active depends on the end date alone; a resource that has not started yet still
        // passes.
        QVERIFY(r.is_active_at(date_now(), ZQDuration()));
    }

    void stored_form_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("base");
        QTest::newRow("current") << 15 << "d";
        QTest::newRow("version 10") << 10 << "d";
        // Version 9 writes the prefix of the id field in upper case, versions 10 and 15 in lower
        // case.
        QTest::newRow("version 9") << 9 << "D";
    }
    void stored_form()
    {
        QFETCH(int, version);
        QFETCH(QString, base);
        Resource r;
        r.set_id(6, date_now(), true);
        r.set_user_name("Robin");
        r.set_summary("not stored");
        r.set_start_date(at(2, 1));
        QCOMPARE(r.edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), nullptr), ZQErrC_ok);
        QCOMPARE(compute(r, at(3, 2), at(3, 6)), 0);
        const std::string text = stored_text(r, version);
        // rfind with position 0 only matches at the very beginning, so this is a "starts with"
        // test.
        QVERIFY2(text.rfind("{Resource\n!start!", 0) == 0, text.c_str());
        const size_t end = text.find("\n!end!");
        const size_t calendar = text.find("\n@calendar\n{ResourceCalendar\n");
        const size_t name = text.find("\n!U+Name!Robin\n");
        const size_t id = text.find("\n!" + base.toStdString() + "+I!6\n");
        QVERIFY(end != std::string::npos && calendar != std::string::npos);
        QVERIFY(name != std::string::npos && id != std::string::npos);
        // The order of the fields is part of the form: start, end, calendar, name, then id.
        QVERIFY(end < calendar && calendar < name && name < id);
        // The summary and the computed free time stay out of the text, so after a read the date
        // set group is empty and has to be computed again.
        QVERIFY(text.find("not stored") == std::string::npos);
        QVERIFY(text.find("09:00") == std::string::npos);

        Resource back;
        QCOMPARE(zq_read_object_text(text, back, version), 0);
        QCOMPARE(back.id(), 6);
        QCOMPARE(back.user_name(), std::string("Robin"));
        QVERIFY(back.start_date() == at(2, 1));
        QVERIFY(back.end_date().is_end_of_time());
        QCOMPARE(back.get_calendar().day_type_count(), 4);
        QCOMPARE(back.get_date_set_group().count(), 0);
        // Writing the object that was read must give the same text in the same version.
        QCOMPARE(stored_text(back, version), text);
    }

    void older_container_tag_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("tag");
        // Reading version 9 turns the stored tag "R" into "r"; version 15 leaves it as it stands.
        QTest::newRow("version 9 renames") << 9 << "D" << "r";
        QTest::newRow("current keeps") << 15 << "d" << "R";
    }
    void older_container_tag()
    {
        QFETCH(int, version);
        QFETCH(QString, prefix);
        QFETCH(QString, tag);
        const std::string p = prefix.toStdString();
        // The text has no start field, so the date must stay at its initial END_OF_TIME after the
        // read.
        const std::string text = "{Resource\n!U+Name!Sam\n!" + p + "+I!12\n!" + p + "+C!R\n}\n";
        Resource back;
        QCOMPARE(zq_read_object_text(text, back, version), 0);
        QCOMPARE(back.id(), 12);
        QCOMPARE(back.user_name(), std::string("Sam"));
        QCOMPARE(back.container_tag(), tag.toStdString());
        QVERIFY(back.start_date().is_end_of_time());
    }

    void copies()
    {
        ZQErrorCapture capture;
        Resource r;
        r.set_id(9, date_now(), true);
        r.set_user_name("Kim");
        r.set_end_date(at(4, 1));
        QCOMPARE(r.edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), nullptr), ZQErrC_ok);
        QCOMPARE(compute(r, at(3, 2), at(3, 6, 23, 59, 59)), 0);
        Resource copy(r);
        QCOMPARE(copy.id(), 9);
        QCOMPARE(copy.user_name(), std::string("Kim"));
        QVERIFY(copy.end_date() == at(4, 1));
        QCOMPARE(copy.get_calendar().day_type_count(), 4);
        // Different addresses show that the copy has day types of its own.
        QVERIFY(copy.get_calendar().get_day_type(0) != r.get_calendar().get_day_type(0));
        QCOMPARE(work_slots(copy), work_slots(r));
        // The copy takes the computed slots but not the work day list, which stays empty until the
        // copy computes its own free time.
        QCOMPARE(copy.work_days().day_count(), 0);

        ZQObject* out = nullptr;
        QCOMPARE(Resource::create(&out, &r), 0);
        // create() hands a new object to the caller, so the unique_ptr has to take it over.
        std::unique_ptr<ZQObject> made(out);
        QVERIFY(dynamic_cast<Resource*>(made.get()));
        TimeType other;
        QCOMPARE(zq_caught_code([&] { Resource::create(&out, &other); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to Resource failed.") != std::string::npos);
    }

    void name_order()
    {
        ZQPtrArray<Resource> list;
        for (const char* name : {"bob", "Alice", "Bob", "alice"}) {
            Resource* r = new Resource;
            r->set_user_name(name);
            list.add(r);
        }
        QCOMPARE(list.sort(&resource_name_order), 0);
        QStringList sorted;
        for (const Resource* r : list)
            sorted << qs(r->user_name());
        // Names compare by character code, where capitals come before small letters, so "Bob"
        // precedes "alice".
        QCOMPARE(sorted, (QStringList{"Alice", "Bob", "alice", "bob"}));
    }

    void work_day_keys_and_dump()
    {
        WorkDayList list;
        // Marking 4, 2 and 4 again keeps the order of first marking and drops the repeat, giving
        // {4, 2}. Marking -1 makes the day known without adding a type.
        list.mark_day(details(2024, 12, 31), 4);
        list.mark_day(details(2024, 12, 31), 2);
        list.mark_day(details(2024, 12, 31), 4);
        list.mark_day(details(2025, 1, 1), -1);
        list.mark_day(details(2025, 12, 31), 7);
        // The key is year * 1000 plus the day of the year counted from zero. 2024 is a leap year,
        // so 31 December is 2024365; 1 January 2025 is 2025000 and 31 December 2025 is 2025364.
        QVERIFY(list.day_types(2024365));
        QVERIFY(list.day_types(2025000));
        QVERIFY(list.day_types(2025364));
        QCOMPARE(*list.day_types(2024365), (std::vector<int>{4, 2}));
        QVERIFY(list.day_types(2025000)->empty());
        // Of the three known days only the first has type 4, leaving two. Only 1 January has no
        // type at all, so -1 gives one.
        QCOMPARE(list.count_days_without(4), 2);
        QCOMPARE(list.count_days_without(-1), 1);
        QCOMPARE(WorkDayList().count_days_without(-1), 0);
        std::ostringstream dump;
        list.dump(dump, 0);
        QVERIFY2(dump.str().find("entry[0]: 2024365: 4 2 \n") != std::string::npos, dump.str().c_str());
        QVERIFY(dump.str().find("entry[1]: 2025000: \n") != std::string::npos);

        // Unknown days: Monday to Friday.
        QVERIFY(list.is_work_day(details(2025, 1, 2), 9));
        QVERIFY(!list.is_work_day(details(2025, 1, 4), -1));
        QVERIFY(!list.is_work_day(details(2025, 1, 1), -1)); // known, no time
        QVERIFY(list.is_work_day(details(2024, 12, 31), -1));
        // A known day answers from its own types: it has 4 and 2, so 3 is refused while -1, any
        // time at all, is accepted.
        QVERIFY(!list.is_work_day(details(2024, 12, 31), 3));
        list.clear();
        QCOMPARE(list.day_count(), 0);
        // After clear() the same Tuesday is unknown, so the weekday rule answers and type 3 is now
        // accepted.
        QVERIFY(list.is_work_day(details(2024, 12, 31), 3));
    }
};

QTEST_GUILESS_MAIN(TestResource)
#include "tst_resource.moc"
