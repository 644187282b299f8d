/*
 * Checks time types, the time slots of a day type and the way a day type turns into dated work
 * time. Times of day are plain seconds from midnight, and a day type holds its slots sorted by
 * start together with one link per weekday. The tests write objects to their stored text and read
 * them back, copy and import them, and compare the codes of errors that are thrown. The last tests
 * lay a day type over a real date, which fills a ZQDateSetGroup with slots and a WorkDayList with
 * the time types used that day. One test clock, set up before the first test, serves the whole
 * run.
 */
#include "tests/AppVEDariruZozod/zuvor/CalendarTestObjects.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Gives the start seconds in the order in which the day type holds its slots, so the result shows
// both the sorting and which slots are present.
std::vector<int> starts(const DayType& d)
{
    std::vector<int> out;
    for (int i = 0; i < d.entry_count(); ++i)
        out.push_back(d.get_entry(i)->start());
    return out;
}

// Seconds in an hour, so 9 * H is 09:00 as a time of day and also nine hours as a length.
const int H = 3600;

} // namespace

// The optional lets initTestCase install the clock and cleanupTestCase remove it, instead of tying
// it to the lifetime of the test object. Tests that call date_now or parse a time of day run
// between those two.
class TestDayType : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { m_clock.emplace(June10Seconds); }
    void cleanupTestCase() { m_clock.reset(); }

    // The letter before the id tag depends on the version written: upper case at 9, lower case
    // from 10 on. Rows 9 and 10 hold the two sides of that change.
    void time_type_stored_form_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("idLine");
        QTest::newRow("current") << 15 << "!d+I!7";
        QTest::newRow("version 10") << 10 << "!d+I!7";
        QTest::newRow("version 9") << 9 << "!D+I!7";
    }
    void time_type_stored_form()
    {
        QFETCH(int, version);
        QFETCH(QString, idLine);
        TimeType t;
        t.set_id(7, date_now(), true);
        t.set_name("Study");
        const std::string text = stored_text(t, version);
        QVERIFY2(has_stored_line(text, "!name!Study"), text.c_str());
        QVERIFY2(has_stored_line(text, idLine.toStdString()), text.c_str());
        // The name has to be written before the id. The two checks above matter here, as a missing
        // id tag would give npos and let this comparison pass.
        QVERIFY(text.find("name") < text.find("+I!"));

        TimeType back;
        QCOMPARE(zq_read_object_text(text, back, version), 0);
        QCOMPARE(back.id(), 7);
        QCOMPARE(back.name(), std::string("Study"));
        // Writing the object that was read gives the same text again, so nothing stored is lost or
        // changed on the way at this version.
        QCOMPARE(stored_text(back, version), text);
        QVERIFY(!back.uses_specs());
        QVERIFY(!back.has_spec_children());
    }

    // Older files kept time types in the container "T".
    void time_type_older_container_tag_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("tag");
        QTest::newRow("version 9 renames") << 9 << "D" << "h";
        QTest::newRow("current keeps") << 15 << "d" << "T";
    }
    // Reading at version 9 turns the container tag "T" into "h"; reading the same tag at version
    // 15 leaves it alone. The prefix letter has to suit the version, as in the stored form above.
    void time_type_older_container_tag()
    {
        QFETCH(int, version);
        QFETCH(QString, prefix);
        QFETCH(QString, tag);
        const std::string p = prefix.toStdString();
        // The stored form by hand: the class name after the opening brace, then one "!key!value"
        // line per field, up to the closing brace.
        const std::string text = "{TimeType\n!name!Work\n!" + p + "+I!3\n!" + p + "+C!T\n}\n";
        TimeType back;
        QCOMPARE(zq_read_object_text(text, back, version), 0);
        QCOMPARE(back.id(), 3);
        QCOMPARE(back.name(), std::string("Work"));
        QCOMPARE(back.container_tag(), tag.toStdString());
    }

    // Setting the same name again must leave the time of the last update alone. A real change has
    // to give a strictly later stamp, although the test itself does not move the clock.
    void time_type_set_name_stamps_only_on_change()
    {
        TimeType t;
        t.set_id(2, date_now(), true);
        t.set_name("Work");
        const std::int64_t stamp = t.last_update();
        t.set_name("Work");
        QCOMPARE(t.last_update(), stamp);
        t.set_name("Home");
        QVERIFY(t.last_update() > stamp);
    }

    // Each create function copies an object of its own class through a base pointer and throws for
    // any other class tried here. The output pointer is checked after the three refusals and must
    // still be null.
    void create_functions_refuse_other_classes()
    {
        ZQErrorCapture capture;
        DayType day;
        ZQObject* out = nullptr;
        QCOMPARE(zq_caught_code([&] { TimeType::create(&out, &day); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to TimeType failed.") != std::string::npos);
        TimeType plain;
        QCOMPARE(zq_caught_code([&] { DayType::create(&out, &plain); }), 300000 + ZQErrC_DynamicCast);
        QCOMPARE(zq_caught_code([&] { DayTypeEntry::create(&out, &day); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to DayTypeEntry failed.") != std::string::npos);
        QVERIFY(out == nullptr);

        DayTypeEntry slot(9 * H, 17 * H, 4, "Office");
        QCOMPARE(DayTypeEntry::create(&out, &slot), 0);
        // The new object belongs to the caller, so it goes straight into a unique_ptr before the
        // checks that could leave the function early.
        std::unique_ptr<ZQObject> copy(out);
        DayTypeEntry* typed = dynamic_cast<DayTypeEntry*>(copy.get());
        QVERIFY(typed);
        QCOMPARE(typed->comment(), std::string("Office"));
        QCOMPARE(typed->time_type(), 4);
    }

    // Seconds appear only when they are not zero: 3661 is one hour, one minute and one second and
    // gives "01:01:01". The end of the day stays "24:00" and does not wrap round to "00:00".
    void time_text_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("09:00") << 32400 << "09:00";
        QTest::newRow("midnight") << 0 << "00:00";
        QTest::newRow("end of day") << 86400 << "24:00";
        QTest::newRow("seconds shown") << 3661 << "01:01:01";
        QTest::newRow("17:30") << 63000 << "17:30";
    }
    void time_text()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(qs(DayTypeEntry::time_text(seconds)), text);
    }

    // The result is a time of day in seconds, or -1 for text that cannot be read. 9:30 gives 9 *
    // 3600 + 30 * 60 = 34200. A time yesterday comes out as 0, while one tomorrow keeps its time
    // of day, 36000 for 10:00. As 0 is also midnight, only -1 marks a failure.
    void parse_time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("today's time") << "9:30" << 34200;
        QTest::newRow("pm") << "5 PM" << 61200;
        QTest::newRow("12AM") << "12AM" << 0;
        QTest::newRow("yesterday") << "yes 10:00" << 0;
        QTest::newRow("tomorrow") << "tom 10:00" << 36000;
        QTest::newRow("unreadable") << "TOMO" << -1;
        QTest::newRow("nonsense") << "half past" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void parse_time()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        ZQErrorCapture capture;
        QCOMPARE(DayTypeEntry::parse_time(text.toStdString()), seconds);
    }

    // A slot whose end lies before its start counts as zero and not as a negative length: 17:00 to
    // 09:00 gives 0, not minus eight hours.
    void entry_duration_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("seconds");
        QTest::newRow("working day") << 9 * H << 17 * H << 8 * H;
        QTest::newRow("whole day") << 0 << 86400 << 86400;
        QTest::newRow("empty") << 10 * H << 10 * H << 0;
        QTest::newRow("reversed counts zero") << 17 * H << 9 * H << 0;
    }
    void entry_duration()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, seconds);
        DayTypeEntry e(start, end, 1, std::string());
        QCOMPARE(e.duration().total_seconds(), seconds);
    }

    // Slots that only touch, 12:00 to 12:00, do not overlap, while 09:00 to 12:30 and 12:00 to
    // 17:00 do. In the row added out of order the sorted slots are 6 to 8, 9 to 15 and 14 to 18,
    // so the message names 2 and 3, counted from one.
    void slots_kept_sorted_and_overlaps_reported_data()
    {
        QTest::addColumn<QVector<int>>("bounds"); // start, end pairs, in the order added
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("touching") << QVector<int>{9 * H, 12 * H, 12 * H, 17 * H} << true << "";
        QTest::newRow("overlapping") << QVector<int>{9 * H, 12 * H + 1800, 12 * H, 17 * H} << false
                                     << "Time slot 1 overlaps time slot 2.";
        // Numbers are the sorted positions, not the order of adding.
        QTest::newRow("added out of order")
            << QVector<int>{14 * H, 18 * H, 6 * H, 8 * H, 9 * H, 15 * H} << false
            << "Time slot 2 overlaps time slot 3.";
        QTest::newRow("single") << QVector<int>{9 * H, 17 * H} << true << "";
        QTest::newRow("none") << QVector<int>{} << true << "";
    }
    void slots_kept_sorted_and_overlaps_reported()
    {
        QFETCH(QVector<int>, bounds);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        DayType d;
        // Takes two values at a time; the test on i + 1 keeps a start without an end from being
        // read past the vector.
        for (int i = 0; i + 1 < bounds.size(); i += 2)
            QCOMPARE(d.add_entry(new DayTypeEntry(bounds[i], bounds[i + 1], 1, std::string())), 0);
        std::vector<int> sorted = starts(d);
        QVERIFY(std::is_sorted(sorted.begin(), sorted.end()));
        std::string text;
        QCOMPARE(d.check_overlaps(text), ok);
        QCOMPARE(qs(text), message);
    }

    // Bad input to add_entry and remove_entry is thrown as an error and leaves the count as it
    // was. Reading with get_entry is milder: an index below zero or past the end simply returns
    // null.
    void add_null_and_remove_out_of_range()
    {
        ZQErrorCapture capture;
        DayType d;
        QCOMPARE(zq_caught_code([&] { (void)d.add_entry(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Assertion Failed: nentry != nullptr") != std::string::npos);
        QCOMPARE(d.entry_count(), 0);
        QCOMPARE(d.add_entry(new DayTypeEntry(9 * H, 17 * H, 1, std::string())), 0);
        QCOMPARE(zq_caught_code([&] { (void)d.remove_entry(1); }),
                 300000 + ZQErrC_ArrayBounds); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Index 1 is out of range.") != std::string::npos);
        QCOMPARE(zq_caught_code([&] { (void)d.remove_entry(-1); }),
                 300000 + ZQErrC_ArrayBounds); // the report it throws is what the test looks at
        QCOMPARE(d.entry_count(), 1);
        QVERIFY(d.get_entry(1) == nullptr);
        QVERIFY(d.get_entry(-1) == nullptr);
        QCOMPARE(d.remove_entry(0), 0);
        QCOMPARE(d.entry_count(), 0);
    }

    // Slots of one time type add up: 3 hours and 4 hours give 7, and the reversed slot of the same
    // type adds nothing. A type without slots gives zero and no error.
    void total_time_per_time_type()
    {
        DayType d;
        QCOMPARE(d.add_entry(new DayTypeEntry(9 * H, 12 * H, 1, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(13 * H, 17 * H, 1, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(18 * H, 20 * H, 2, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(22 * H, 21 * H, 1, std::string())), ZQErrC_ok); // reversed: zero
        QCOMPARE(d.total_time(1).total_seconds(), 7 * H);
        QCOMPARE(d.total_time(2).total_seconds(), 2 * H);
        QCOMPARE(d.total_time(3).total_seconds(), 0);
    }

    // There are seven links, one per weekday, and -1 stands for none. Writing outside 0 to 6
    // changes nothing, and reading there returns -1 like a day without a link.
    void links()
    {
        DayType d;
        d.set_id(4);
        QVERIFY(!d.is_linked());
        QCOMPARE(d.link_for(3), -1);
        d.set_link(3, 9);
        QVERIFY(d.is_linked());
        QCOMPARE(d.links(), (std::vector<int>{-1, -1, -1, 9, -1, -1, -1}));
        d.set_link(7, 5); // outside the week: nothing stored
        d.set_link(-1, 5);
        QCOMPARE(d.links(), (std::vector<int>{-1, -1, -1, 9, -1, -1, -1}));
        QCOMPARE(d.link_for(3), 9);
        QCOMPARE(d.link_for(7), -1);

        DayType target;
        target.set_id(9);
        DayType other;
        other.set_id(5);
        // The link is compared with the other day type's id: d holds a 9, which is target's id. It
        // works in one direction only, since target has no links of its own.
        QVERIFY(d.links_to(target));
        QVERIFY(!d.links_to(other));
        QVERIFY(!target.links_to(d));

        ResourceCalendar calendar;
        auto* work = new DayType;
        work->set_name("Work");
        auto* weekend = new DayType;
        weekend->set_name("Weekend");
        QCOMPARE(calendar.add_day_type(work), ZQErrC_ok);    // id 0
        QCOMPARE(calendar.add_day_type(weekend), ZQErrC_ok); // id 1
        calendar.set_standard_day(0, 1);
        calendar.set_standard_day(1, 0);
        calendar.set_standard_day(3, 0);
        calendar.set_standard_day(6, 1);
        calendar.set_standard_day(4, 42); // no such day type
        // Linking to the week replaces what was there, so the 9 on day 3 becomes 0. Days 2 and 5
        // have no standard day and get -1, and so does day 4, because 42 is not a day type in the
        // calendar. Passing false clears every link.
        d.link_to_week(true, calendar);
        QCOMPARE(d.links(), (std::vector<int>{1, 0, -1, 0, -1, -1, 1}));
        d.link_to_week(false, calendar);
        QVERIFY(!d.is_linked());
    }

    // A copy owns slots of its own: moving the end in the copy to 14:00 leaves 13:00 in the
    // original. Different slot pointers show the same for assignment and import.
    void copies_and_imports_are_deep()
    {
        DayType d;
        d.set_id(3);
        d.set_name("Short");
        QCOMPARE(d.add_entry(new DayTypeEntry(9 * H, 13 * H, 1, "Morning")), ZQErrC_ok);
        d.set_link(1, 2);
        DayType copy(d);
        QCOMPARE(copy.id(), 3);
        QCOMPARE(copy.name(), std::string("Short"));
        QCOMPARE(copy.entry_count(), 1);
        QVERIFY(copy.get_entry(0) != d.get_entry(0));
        copy.get_entry(0)->set_end(14 * H);
        QCOMPARE(d.get_entry(0)->end(), 13 * H);
        QCOMPARE(copy.links(), d.links());

        DayType assigned;
        assigned = d;
        QCOMPARE(assigned.get_entry(0)->comment(), std::string("Morning"));
        QVERIFY(assigned.get_entry(0) != d.get_entry(0));

        DayType importer;
        importer.set_id(8);
        importer.set_name("Mine");
        QCOMPARE(importer.add_entry(new DayTypeEntry(1 * H, 2 * H, 1, std::string())), ZQErrC_ok);
        QCOMPARE(importer.add_entry(new DayTypeEntry(3 * H, 4 * H, 1, std::string())), ZQErrC_ok);
        // Import replaces slots and links but keeps the importer's id and name. The slots at 1:00
        // and 3:00 are gone afterwards, and only the one at 9:00 is left.
        importer.import_entries(d);
        QCOMPARE(importer.id(), 8);
        QCOMPARE(importer.name(), std::string("Mine"));
        QCOMPARE(starts(importer), std::vector<int>{9 * H});
        QVERIFY(importer.get_entry(0) != d.get_entry(0));
        QCOMPARE(importer.links(), d.links());
    }

    void day_type_stored_form()
    {
        DayType d;
        d.set_id(2);
        d.set_name("Long Day");
        QCOMPARE(d.add_entry(new DayTypeEntry(13 * H, 20 * H, 5, "Afternoon")), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(8 * H, 12 * H, 4, std::string())), ZQErrC_ok);
        d.set_link(0, 1);
        const std::string text = stored_text(d, 15);
        // The morning slot comes first although it was added second, because slots are written in
        // sorted order: 28800 is 8:00 and 46800 is 13:00. An empty comment still gets its line,
        // and the seven links are written even where they are -1. The whole text is compared, so
        // the order of the fields counts too.
        const std::string expected = "{DayType\n!id!2\n!name!Long Day\n"
                                     "@entry\n{DayTypeEntry\n!start!28800\n!end!43200\n!timeType!4\n!comment!\n}\n"
                                     "@entry\n{DayTypeEntry\n!start!46800\n!end!72000\n!timeType!5\n"
                                     "!comment!Afternoon\n}\n"
                                     "!ref!1\n!ref!-1\n!ref!-1\n!ref!-1\n!ref!-1\n!ref!-1\n!ref!-1\n}\n";
        QCOMPARE(qs(text), qs(expected));
        DayType back;
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        QCOMPARE(back.id(), 2);
        QCOMPARE(back.name(), std::string("Long Day"));
        QCOMPARE(starts(back), (std::vector<int>{8 * H, 13 * H}));
        QCOMPARE(back.get_entry(1)->comment(), std::string("Afternoon"));
        QCOMPARE(back.get_entry(1)->time_type(), 5);
        QCOMPARE(back.links(), d.links());
        QCOMPARE(stored_text(back, 15), text);
    }

    // An entry block may only hold a DayTypeEntry. With a TimeType in its place the read fails
    // with the cast error, and no slot may be left in the day type.
    void slot_block_of_another_class_fails_the_read()
    {
        ZQErrorCapture capture;
        const std::string text = "{DayType\n!id!1\n!name!X\n@entry\n{TimeType\n!name!Work\n}\n}\n";
        DayType back;
        const int code = zq_caught_code([&] { (void)zq_read_object_text(text, back, 15); });
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
        QVERIFY2(capture.text().find("Object read failed.") != std::string::npos, capture.text().c_str());
        QCOMPARE(back.entry_count(), 0);
    }

    // Slots are grouped by the name of their time type, not by its id, so types 10 and 12 share
    // the set "Work". The slots with type -1, the type in state 'D', the unknown id 99 and the
    // blocking type add neither a set nor a day type.
    void add_day_time_fills_group_and_list()
    {
        ZQDatabase db;
        add_time_type(db, 10, "Work");
        add_time_type(db, 11, "Study");
        add_time_type(db, 12, "Work"); // same name: same set
        TimeType* gone = add_time_type(db, 13, "Gone");
        gone->set_state('D');

        DayType d;
        QCOMPARE(d.add_entry(new DayTypeEntry(9 * H, 12 * H, 10, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(13 * H, 15 * H, 12, std::string())), ZQErrC_ok);
        // Unlike the duration, which counts a reversed slot as zero, laying it over a date swaps
        // the ends: the checks below expect 18:00 to 19:00.
        QCOMPARE(d.add_entry(new DayTypeEntry(19 * H, 18 * H, 11, std::string())), ZQErrC_ok); // reversed ends
        QCOMPARE(d.add_entry(new DayTypeEntry(20 * H, 21 * H, -1, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(21 * H, 22 * H, 13, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(22 * H, 23 * H, 99, std::string())), ZQErrC_ok);
        QCOMPARE(d.add_entry(new DayTypeEntry(23 * H, 24 * H, TimeTypeBlocking, std::string())), ZQErrC_ok);

        const ZQDate dayStart(2026, 5, 10, 0, 0, 0, 0, 0); // 11 June 2026
        // The details have to describe the same day as dayStart, since they supply the key under
        // which the list records the day.
        const ZQDateDetails details(dayStart, ZONE_KEEP);
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(d.add_day_time(&db, dayStart, details, 77, group, list), 0);
        // The slots are added in bulk, so the group is committed before its sets are looked up.
        QCOMPARE(group.commit_bulk(), 0);
        QCOMPARE(group.count(), 2);
        const ZQDateSet* work = group.find("Work");
        QVERIFY(work);
        QCOMPARE(work->count(), 2);
        QVERIFY(work->entry(0)->start() == dayStart + ZQDuration(9 * H));
        QVERIFY(work->entry(0)->end() == dayStart + ZQDuration(12 * H));
        // The tag given to add_day_time is carried over to the slots it creates.
        QCOMPARE(work->entry(0)->tag(), 77);
        QVERIFY(work->entry(1)->start() == dayStart + ZQDuration(13 * H));
        const ZQDateSet* study = group.find("Study");
        QVERIFY(study);
        QCOMPARE(study->count(), 1);
        QVERIFY(study->entry(0)->start() == dayStart + ZQDuration(18 * H));
        QVERIFY(study->entry(0)->end() == dayStart + ZQDuration(19 * H));

        // Ids follow the sorted slots, so 10 and 12 come before 11. Both ids named "Work" are kept
        // here, although they share one set in the group.
        QCOMPARE(*list.day_types(WorkDayList::day_key(details)), (std::vector<int>{10, 12, 11}));
        QVERIFY(list.is_work_day(details, 10));
        QVERIFY(!list.is_work_day(details, 13));
        // Here -1 asks whether the day has work of any type; it does not refer to the slot that
        // was given -1, which was left out.
        QVERIFY(list.is_work_day(details, -1));
    }

    // A day type without slots still records its day, with an empty list of types. That sets a
    // free day apart from one that was never added, and count_days_without can include it.
    void day_without_slots_is_still_recorded()
    {
        ZQDatabase db;
        DayType weekend;
        const ZQDate saturday(2026, 5, 13, 0, 0, 0, 0, 0);
        const ZQDateDetails details(saturday, ZONE_KEEP);
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(weekend.add_day_time(&db, saturday, details, 1, group, list), 0);
        QCOMPARE(group.count(), 0);
        QCOMPARE(list.day_count(), 1);
        QVERIFY(list.day_types(WorkDayList::day_key(details))->empty());
        QVERIFY(!list.is_work_day(details, -1));
        QCOMPARE(list.count_days_without(-1), 1);
    }
};

// Needs no window system, and the moc output is included here because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDayType)
#include "tst_daytype.moc"
