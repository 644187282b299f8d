/*
 * Tests how ResourceCalendar keeps day types, a standard week and dated exceptions, and how it
 * turns them into free time. The helpers build day types and exceptions that are then handed to a
 * calendar, and fill() walks a span of days into a ZQDateSetGroup and a WorkDayList. For a given
 * day an exception goes before the standard week, and days the calendar can't settle itself go to
 * the fallback calendar if there is one. The database with its two time types is filled once in
 * initTestCase and shared by the tests. Further tests cover default creation, ids, removal, links
 * between day types, the stored text and the conversion to calendar items.
 */
#include "tests/AppVEDariruZozod/zuvor/CalendarTestObjects.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

const int H = 3600;

// A wall-clock reading of 2026 in UTC; month and day counted from 1.
ZQDate at(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return ZQDate(2026, month - 1, day - 1, hour, minute, second, 0, 0);
}

// Leaving out the start gives a day type without entries, which stands for a day with no time.
// Otherwise it gets one entry in seconds after midnight, by default of time type 1, which is
// "Work" in the test database. The id is left to add_day_type.
DayType* day_type(const std::string& name, int start = -1, int end = -1, int timeType = 1)
{
    DayType* d = new DayType;
    d->set_name(name);
    if (start >= 0)
        ZQ_EXPECT_OK(d->add_entry(new DayTypeEntry(start, end, timeType, std::string())));
    return d;
}

// The entry applies on all weekdays until set_applies_on narrows it. The day type id is not
// checked here, which lets a test use one that does not exist.
ResourceCalEntry* exception(const ZQDate& from, const ZQDate& to, int dayType, const std::string& comment = "")
{
    ResourceCalEntry* e = new ResourceCalEntry;
    e->set_date(ZQDateSlot(from, to, false));
    e->set_day_type(dayType);
    e->set_comment(comment);
    return e;
}

// Lists the names in the calendar's own order, so comparisons also check the sorting.
std::vector<std::string> names(const ResourceCalendar& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.day_type_count(); ++i)
        out.push_back(c.get_day_type(i)->name());
    return out;
}

} // namespace

class TestResourceCalendar : public QObject
{
    Q_OBJECT

    ZQDatabase m_db;
    // Set in initTestCase and handed to create_defaults as the time type of the standard work day.
    TimeType* m_work = nullptr;

    // A calendar with the default set-up of a one-person zuvor.
    void defaults(ResourceCalendar& c) { QCOMPARE(c.create_defaults(CalendarDefaults::ZuvorCalendar, m_work), 0); }

    // The 5 is the tag put on the slots. Without a fallback the calendar has to settle each day
    // alone, and a day it can't settle gets no slot.
    [[nodiscard]] int fill(const ResourceCalendar& c, const ZQDate& from, const ZQDate& to, ZQDateSetGroup& group,
                           WorkDayList& list, const ResourceCalendar* fallback = nullptr)
    {
        return c.fill_free_time(from, to, 5, &group, &list, fallback, &m_db);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = add_time_type(m_db, 1, "Work");
        // "Study" exists so that tests can ask for a time type that the default calendar does not
        // use.
        add_time_type(m_db, 2, "Study");
    }

    void new_calendar_is_empty()
    {
        ResourceCalendar c;
        QCOMPARE(c.day_type_count(), 0);
        QCOMPARE(c.entry_count(), 0);
        QVERIFY(!c.default_created());
        // The loop goes one step past both ends of the week, 0 to 6. Weekdays out of range give -1
        // and null, just like weekdays that are not set.
        for (int weekday = -1; weekday <= 7; ++weekday) {
            QCOMPARE(c.standard_day(weekday), -1);
            QVERIFY(c.standard_day_type(weekday) == nullptr);
        }
        ResourceCalEntry e;
        // A new exception has no real date yet and sits at END_OF_TIME.
        QVERIFY(e.date() == ZQDateSlot::END_OF_TIME);
        QCOMPARE(e.day_type(), -1);
        for (int weekday = -1; weekday <= 8; ++weekday)
            QVERIFY(e.applies_on(weekday));
    }

    void defaults_of_one_person()
    {
        ResourceCalendar c;
        // By default a failed QCOMPARE only leaves the function it stands in, so a failure inside
        // defaults() is recorded but does not stop the calling test.
        defaults(c);
        QVERIFY(c.default_created());
        QCOMPARE(names(c), (std::vector<std::string>{"On Leave", "Public Holiday", "Standard Work Day", "Weekend"}));
        // The list is sorted by name, while the ids tell the order of creation: standard day 0,
        // weekend 1, public holiday 2, leave 3. An index therefore can't be used as an id.
        QCOMPARE(c.get_day_type(0)->id(), 3);
        QCOMPARE(c.get_day_type(1)->id(), 2);
        QCOMPARE(c.get_day_type(2)->id(), 0);
        QCOMPARE(c.get_day_type(3)->id(), 1);
        const DayType* standard = c.find_day_type_by_name("Standard Work Day");
        QCOMPARE(standard->entry_count(), 1);
        QCOMPARE(standard->get_entry(0)->start(), 9 * H);
        QCOMPARE(standard->get_entry(0)->end(), 17 * H);
        QCOMPARE(standard->get_entry(0)->time_type(), 1);
        QCOMPARE(standard->get_entry(0)->comment(), std::string("Work Hours"));
        for (const char* empty : {"On Leave", "Public Holiday", "Weekend"})
            QCOMPARE(c.find_day_type_by_name(empty)->entry_count(), 0);
        // Weekdays 1 to 5 are Monday to Friday; 0 is Sunday and 6 is Saturday.
        for (int weekday = 1; weekday <= 5; ++weekday)
            QVERIFY(c.standard_day_type(weekday) == standard);
        QCOMPARE(c.standard_day_type(0)->name(), std::string("Weekend"));
        QCOMPARE(c.standard_day_type(6)->name(), std::string("Weekend"));
        QVERIFY(c.find_day_type_by_name("weekend") == nullptr); // exact match only

        // A second run adds nothing and keeps what the user set.
        c.set_standard_day(3, 2);
        c.find_day_type_by_name("Standard Work Day")->get_entry(0)->set_end(16 * H);
        QCOMPARE(c.create_defaults(CalendarDefaults::ZuvorCalendar, m_work), 0);
        // Wednesday still has id 2, the public holiday, and the work day still ends at 16:00.
        // Setting the defaults afresh would have brought back id 0 and 17:00.
        QCOMPARE(c.day_type_count(), 4);
        QCOMPARE(c.standard_day(3), 2);
        QCOMPARE(c.find_day_type_by_name("Standard Work Day")->get_entry(0)->end(), 16 * H);
    }

    void defaults_with_several_people()
    {
        ResourceCalendar zuvor;
        // With several people the zuvor calendar has no "On Leave"; that day type goes to the
        // calendar of each resource instead, as the next block shows.
        QCOMPARE(zuvor.create_defaults(CalendarDefaults::ZuvorCalendar | CalendarDefaults::SeveralPeople, m_work), 0);
        QCOMPARE(names(zuvor), (std::vector<std::string>{"Public Holiday", "Standard Work Day", "Weekend"}));
        QCOMPARE(zuvor.standard_day_type(2)->name(), std::string("Standard Work Day"));

        ResourceCalendar own;
        QCOMPARE(own.create_defaults(CalendarDefaults::SeveralPeople, m_work), 0);
        QVERIFY(own.default_created());
        QCOMPARE(names(own), std::vector<std::string>{"On Leave"});
        // The own calendar leaves its whole week unset, so that each day is looked up in the
        // fallback.
        for (int weekday = 0; weekday < 7; ++weekday)
            QCOMPARE(own.standard_day(weekday), -1);

        // Its days come from the zuvor calendar.
        ZQDateSetGroup group;
        WorkDayList list;
        // 2 to 8 March is a full Monday to Sunday week. Five days give slots, but all seven are
        // listed, since a weekend day is known to have no time.
        QCOMPARE(fill(own, at(3, 2), at(3, 8, 23, 59, 59), group, list, &zuvor), 0);
        QCOMPARE(slot_texts(group, "Work").size(), 5);
        QCOMPARE(list.day_count(), 7);

        // A resource calendar of a one-person zuvor gets the full set.
        ResourceCalendar single;
        QCOMPARE(single.create_defaults(ZQFlags<CalendarDefaults>(), m_work), 0);
        QCOMPARE(single.day_type_count(), 4);
    }

    void day_type_ids_and_removal()
    {
        ZQErrorCapture capture;
        ResourceCalendar c;
        QCOMPARE(c.add_day_type(day_type("Zeta")), 0);
        QCOMPARE(c.add_day_type(day_type("Alpha")), 0);
        DayType* reused = day_type("Mid");
        // The id brought along counts towards the highest in use and is then replaced by the next
        // one: the highest is 7, so "Mid" gets 8 and "Beta" after it gets 9.
        reused->set_id(7); // an id of its own counts too
        QCOMPARE(c.add_day_type(reused), 0);
        QCOMPARE(c.add_day_type(day_type("Beta")), 0);
        QCOMPARE(names(c), (std::vector<std::string>{"Alpha", "Beta", "Mid", "Zeta"}));
        QCOMPARE(c.find_day_type_by_name("Zeta")->id(), 0);
        QCOMPARE(c.find_day_type_by_name("Alpha")->id(), 1);
        QCOMPARE(c.find_day_type_by_name("Mid")->id(), 8);
        QCOMPARE(c.find_day_type_by_name("Beta")->id(), 9);
        QCOMPARE(c.find_day_type(9)->name(), std::string("Beta"));
        QVERIFY(c.find_day_type(2) == nullptr);

        QCOMPARE(zq_caught_code([&] { (void)c.add_day_type(nullptr); }),
                 300000 + ZQErrC_Assert);  // the report it throws is what the test looks at
        // The argument is an index, not an id. With four day types the valid range is 0 to 3, and
        // both 4 and -1 return 0 without removing anything.
        QCOMPARE(c.remove_day_type(4), 0); // ignored
        QCOMPARE(c.remove_day_type(-1), 0);
        QCOMPARE(c.day_type_count(), 4);
        // Index 0 is "Alpha", first by name, although its id is 1; "Zeta", which has id 0, stays.
        QCOMPARE(c.remove_day_type(0), 0);
        QCOMPARE(names(c), (std::vector<std::string>{"Beta", "Mid", "Zeta"}));
        QVERIFY(c.get_day_type(3) == nullptr);
    }

    void exceptions_sorted_and_bounds_checked()
    {
        ZQErrorCapture capture;
        ResourceCalendar c;
        // Added as May, January, March and kept by start date, so "New Year" moves to index 0.
        QCOMPARE(c.add_entry(exception(at(5, 1), at(5, 2), 0, "May")), 0);
        QCOMPARE(c.add_entry(exception(at(1, 1), at(1, 2), 0, "New Year")), 0);
        QCOMPARE(c.add_entry(exception(at(3, 1), at(3, 2), 0, "March")), 0);
        QCOMPARE(c.get_entry(0)->comment(), std::string("New Year"));
        QCOMPARE(c.get_entry(2)->comment(), std::string("May"));
        // Unlike remove_day_type, which ignores a bad index, remove_entry raises an error for one
        // and leaves the three entries in place.
        QCOMPARE(zq_caught_code([&] { (void)c.remove_entry(3); }),
                 300000 + ZQErrC_ArrayBounds); // the report it throws is what the test looks at
        QVERIFY2(capture.text().find("Element 3 out of bounds (3 items)") != std::string::npos, capture.text().c_str());
        QCOMPARE(c.entry_count(), 3);
        // Index 1 is "March" in sorted order, so "May" moves up into its place.
        QCOMPARE(c.remove_entry(1), 0);
        QCOMPARE(c.get_entry(1)->comment(), std::string("May"));
        QVERIFY(c.get_entry(2) == nullptr);
    }

    void in_use_queries()
    {
        ResourceCalendar c;
        defaults(c);
        DayType* linked = day_type("Linked");
        QCOMPARE(c.add_day_type(linked), ZQErrC_ok); // id 4
        DayType* extra = day_type("Extra", 18 * H, 20 * H, 2);
        QCOMPARE(c.add_day_type(extra), ZQErrC_ok); // id 5
        const DayType* leave = c.find_day_type_by_name("On Leave");
        const DayType* holiday = c.find_day_type_by_name("Public Holiday");
        // A day type counts as used if the standard week, an exception or another day type's link
        // refers to it. The steps below add the last two one at a time.
        QVERIFY(c.is_day_type_used(*c.find_day_type_by_name("Weekend")));
        QVERIFY(!c.is_day_type_used(*leave));
        QVERIFY(!c.is_day_type_used(*holiday));
        QCOMPARE(c.add_entry(exception(at(12, 25), at(12, 25, 23, 59, 59), holiday->id())), ZQErrC_ok);
        QVERIFY(c.is_day_type_used(*holiday));
        // The link alone makes "On Leave" used, even though "Linked" itself is in neither the week
        // nor an exception.
        linked->set_link(2, leave->id());
        QVERIFY(c.is_day_type_used(*leave));
        // Being in the list is not a use: nothing refers to "Extra".
        QVERIFY(!c.is_day_type_used(*extra));

        std::string name = "unchanged";
        // On success the name of a day type that has an entry of this time type is put into the
        // argument; if none is found the argument keeps its old text.
        QVERIFY(c.find_time_type_use(1, name));
        QCOMPARE(name, std::string("Standard Work Day"));
        QVERIFY(c.find_time_type_use(2, name));
        QCOMPARE(name, std::string("Extra"));
        name = "unchanged";
        QVERIFY(!c.find_time_type_use(3, name));
        QCOMPARE(name, std::string("unchanged"));
    }

    void standard_weeks_over_two_weeks()
    {
        ResourceCalendar c;
        defaults(c);
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(fill(c, at(3, 2), at(3, 15, 23, 59, 59), group, list), 0);
        const QStringList work = slot_texts(group, "Work");
        // Two weeks of Monday to Friday give ten slots, the last on Friday 13 March.
        QCOMPARE(work.size(), 10);
        QCOMPARE(work.first(), QString("03-02 09:00-17:00"));
        QCOMPARE(work.last(), QString("03-13 09:00-17:00"));
        QCOMPARE(group.find("Work")->entry(0)->tag(), 5);
        QCOMPARE(list.day_count(), 14);
        // The four weekend days have no time at all. They lack type 1 as well, and since type 2
        // occurs nowhere, all 14 days lack it.
        QCOMPARE(list.count_days_without(-1), 4);
        QCOMPARE(list.count_days_without(1), 4);
        QCOMPARE(list.count_days_without(2), 14);
        const ZQDateDetails saturday(at(3, 7, 12), ZONE_KEEP);
        // Saturday 7 March is inside the span and known to be empty, so both the question for
        // "Work" and the one for any time get a no.
        QVERIFY(!list.is_work_day(saturday, 1));
        QVERIFY(!list.is_work_day(saturday, -1));
        const ZQDateDetails monday(at(3, 2, 12), ZONE_KEEP);
        QVERIFY(list.is_work_day(monday, 1));
        QVERIFY(!list.is_work_day(monday, 2));
        // Outside the span: Monday to Friday.
        QVERIFY(list.is_work_day(ZQDateDetails(at(4, 1), ZONE_KEEP), 2));
        // 4 April is a Saturday and 1 April a Wednesday. For such unknown days the time type asked
        // for plays no part.
        QVERIFY(!list.is_work_day(ZQDateDetails(at(4, 4), ZONE_KEEP), 2));
    }

    void exception_on_chosen_weekdays()
    {
        ResourceCalendar c;
        defaults(c);
        ResourceCalEntry* holiday =
            exception(at(3, 1), at(3, 10, 23, 59, 59), c.find_day_type_by_name("Public Holiday")->id());
        // Only Monday stays switched on, so of the ten days covered the exception takes just 2 and
        // 9 March.
        for (int weekday = 0; weekday < 7; ++weekday)
            holiday->set_applies_on(weekday, weekday == 1);
        QCOMPARE(c.add_entry(holiday), ZQErrC_ok);
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(fill(c, at(3, 1), at(3, 14, 23, 59, 59), group, list), 0);
        const QStringList work = slot_texts(group, "Work");
        QVERIFY(!work.contains("03-02 09:00-17:00"));
        QVERIFY(!work.contains("03-09 09:00-17:00"));
        QVERIFY(work.contains("03-03 09:00-17:00"));
        QVERIFY(work.contains("03-10 09:00-17:00"));
        // The span holds ten working days, 2 to 6 and 9 to 13 March; less the two Mondays that
        // makes eight.
        QCOMPARE(work.size(), 8);
    }

    void latest_starting_exception_decides()
    {
        ResourceCalendar c;
        defaults(c);
        QCOMPARE(c.add_day_type(day_type("A", 10 * H, 11 * H)), ZQErrC_ok); // id 4
        QCOMPARE(c.add_day_type(day_type("B", 12 * H, 13 * H)), ZQErrC_ok); // id 5
        QCOMPARE(c.add_day_type(day_type("C", 14 * H, 15 * H)), ZQErrC_ok); // id 6
        // A covers the whole week; B starts on Wednesday; C and A start together on Friday.
        QCOMPARE(c.add_entry(exception(at(3, 2), at(3, 8, 23, 59, 59), 4)), ZQErrC_ok);
        // On Wednesday and Thursday both A and B apply, and B wins because it starts later, 4
        // March against 2 March.
        QCOMPARE(c.add_entry(exception(at(3, 4), at(3, 5, 23, 59, 59), 5)), ZQErrC_ok);
        QCOMPARE(c.add_entry(exception(at(3, 6), at(3, 6, 23, 59, 59), 6)), ZQErrC_ok);
        QCOMPARE(c.add_entry(exception(at(3, 6), at(3, 6, 23, 59, 59), 4)), ZQErrC_ok);
        // The sort leaves equal starts reversed: find which is first now.
        const int firstAtFriday = c.get_entry(2)->day_type();
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(fill(c, at(3, 2), at(3, 6, 23, 59, 59), group, list), 0);
        const QString friday = firstAtFriday == 6 ? "03-06 14:00-15:00" : "03-06 10:00-11:00";
        QCOMPARE(slot_texts(group, "Work"), (QStringList{"03-02 10:00-11:00", "03-03 10:00-11:00", "03-04 12:00-13:00",
                                                         "03-05 12:00-13:00", friday}));
    }

    void exception_boundaries()
    {
        ResourceCalendar c;
        defaults(c);
        const int holiday = c.find_day_type_by_name("Public Holiday")->id();
        // Ends exactly at the start of Wednesday: Tuesday only.
        QCOMPARE(c.add_entry(exception(at(3, 3), at(3, 4), holiday)), ZQErrC_ok);
        // Starts at 23:00 on Thursday: Friday on.
        QCOMPARE(c.add_entry(exception(at(3, 5, 23), at(3, 6, 23, 59, 59), holiday)), ZQErrC_ok);
        ZQDateSetGroup group;
        WorkDayList list;
        // The outcome follows from each day's 00:00, with the start of an exception included and
        // its end excluded. Wednesday 00:00 is the end of the first one and so is free of it;
        // Thursday 00:00 comes before the 23:00 start, so Thursday keeps its hours and only Friday
        // is taken.
        QCOMPARE(fill(c, at(3, 2), at(3, 6, 23, 59, 59), group, list), 0);
        QCOMPARE(slot_texts(group, "Work"),
                 (QStringList{"03-02 09:00-17:00", "03-04 09:00-17:00", "03-05 09:00-17:00"}));
    }

    void unknown_day_type_falls_through_data()
    {
        QTest::addColumn<bool>("defaultException");
        QTest::addColumn<QString>("slot");
        QTest::newRow("to the default calendar's exception") << true << "03-04 12:00-13:00";
        QTest::newRow("to the standard week") << false << "03-04 09:00-17:00";
    }
    void unknown_day_type_falls_through()
    {
        // The case decides whether the fallback has an exception of its own; the calendar under
        // test is the same in both.
        QFETCH(bool, defaultException);
        QFETCH(QString, slot);
        ResourceCalendar fallback;
        defaults(fallback);
        QCOMPARE(fallback.add_day_type(day_type("B", 12 * H, 13 * H)), ZQErrC_ok); // id 4 there
        if (defaultException)
            QCOMPARE(fallback.add_entry(exception(at(3, 1), at(3, 31), 4)), ZQErrC_ok);

        ResourceCalendar own;
        QCOMPARE(own.add_day_type(day_type("A", 10 * H, 11 * H)), ZQErrC_ok);   // id 0 here
        QCOMPARE(own.add_entry(exception(at(3, 1), at(3, 31), 0)), ZQErrC_ok);  // valid, but starts earlier
        // Only the latest starting exception is looked at. As its day type 42 does not exist, the
        // search moves on to the fallback calendar and does not go back to A, so 10:00-11:00 must
        // not appear.
        QCOMPARE(own.add_entry(exception(at(3, 2), at(3, 31), 42)), ZQErrC_ok); // latest start, no such day type
        ZQDateSetGroup group;
        WorkDayList list;
        // Wednesday 4 March is covered by the exceptions of both calendars, and the fallback's
        // standard week would give 09:00-17:00.
        QCOMPARE(fill(own, at(3, 4), at(3, 4, 23, 59, 59), group, list, &fallback), 0);
        QCOMPARE(slot_texts(group, "Work"), QStringList{slot});
    }

    void own_standard_week_before_default()
    {
        ResourceCalendar fallback;
        defaults(fallback);
        ResourceCalendar own;
        QCOMPARE(own.add_day_type(day_type("Late", 13 * H, 21 * H)), ZQErrC_ok); // id 0
        // Ids belong to one calendar: 0 is "Late" here but the standard work day in the fallback.
        // Tuesday is not set at all and Thursday names an unknown id; both end up with the
        // fallback's 09:00-17:00.
        own.set_standard_day(3, 0);
        own.set_standard_day(4, 7); // no such day type here: the default calendar's
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(fill(own, at(3, 3), at(3, 5, 23, 59, 59), group, list, &fallback), 0);
        QCOMPARE(slot_texts(group, "Work"),
                 (QStringList{"03-03 09:00-17:00", "03-04 13:00-21:00", "03-05 09:00-17:00"}));
    }

    void links_are_followed_data()
    {
        QTest::addColumn<QString>("link"); // what Wednesday's link points to
        QTest::addColumn<QStringList>("wednesday");
        QTest::newRow("plain target") << "plain" << QStringList{"03-04 12:00-13:00"};
        QTest::newRow("linked target followed") << "chain" << QStringList{"03-04 16:00-17:00"};
        // A has a link for Tuesday only. Once a day type has a link, a weekday without one gives
        // no time, and its own 10:00-11:00 is not used instead.
        QTest::newRow("no link") << "none" << QStringList{};
        QTest::newRow("unknown id") << "unknown" << QStringList{};
        // A, B, A, B, A, B: five replacements end on B, used with its own slots.
        QTest::newRow("cycle") << "cycle" << QStringList{"03-04 14:00-15:00"};
    }
    void links_are_followed()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, wednesday);
        ResourceCalendar c;
        DayType* a = day_type("A", 10 * H, 11 * H);
        DayType* plain = day_type("Plain", 12 * H, 13 * H);
        DayType* b = day_type("B", 14 * H, 15 * H);
        DayType* end = day_type("End", 16 * H, 17 * H);
        QCOMPARE(c.add_day_type(a), ZQErrC_ok);     // 0
        QCOMPARE(c.add_day_type(plain), ZQErrC_ok); // 1
        QCOMPARE(c.add_day_type(b), ZQErrC_ok);     // 2
        QCOMPARE(c.add_day_type(end), ZQErrC_ok);   // 3
        // Wednesday is the only weekday set, and the span below is that one day, so the result
        // depends on A and its links alone.
        c.set_standard_day(3, a->id());
        if (link == "plain")
            a->set_link(3, plain->id());
        else if (link == "chain") {
            // A leads to B and B to End. End has no links, so its own slot 16:00-17:00 is used and
            // B's is passed over.
            a->set_link(3, b->id());
            b->set_link(3, end->id());
        } else if (link == "none")
            a->set_link(2, plain->id());
        else if (link == "unknown")
            a->set_link(3, 99);
        else {
            // The two links lead back to each other, so only the limit on replacements ends the
            // search.
            a->set_link(3, b->id());
            b->set_link(3, a->id());
        }
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(fill(c, at(3, 4), at(3, 4, 23, 59, 59), group, list), 0);
        QCOMPARE(slot_texts(group, "Work"), wednesday);
        // A day whose links lead nowhere is not entered in the list at all, which differs from a
        // weekend day, listed as known and empty.
        QCOMPARE(list.day_count(), wednesday.isEmpty() ? 0 : 1);
    }

    void first_and_last_days_trimmed()
    {
        ResourceCalendar c;
        defaults(c);
        ZQDateSetGroup group;
        WorkDayList list;
        // The span's start cuts Monday to 10:00 and its end cuts Wednesday to 15:00, while Tuesday
        // in between keeps its full hours.
        QCOMPARE(fill(c, at(3, 2, 10), at(3, 4, 15), group, list), 0);
        QCOMPARE(slot_texts(group, "Work"),
                 (QStringList{"03-02 10:00-17:00", "03-03 09:00-17:00", "03-04 09:00-15:00"}));
        QCOMPARE(list.day_count(), 3);

        // One day only.
        QCOMPARE(fill(c, at(3, 5, 11), at(3, 5, 12, 30), group, list), 0);
        // With one day both cuts fall on the same slot. The group and the list are reused from the
        // first run, and one day instead of four shows that a run empties them first.
        QCOMPARE(slot_texts(group, "Work"), QStringList{"03-05 11:00-12:30"});
        QCOMPARE(list.day_count(), 1);
    }

    void nothing_to_walk()
    {
        ResourceCalendar empty;
        ResourceCalendar alsoEmpty;
        ZQDateSetGroup group;
        WorkDayList list;
        // This old slot has to disappear even though neither calendar has a day type, so clearing
        // does not depend on there being days to walk.
        group.add_slot(ZQDateSlot(at(1, 1), at(1, 2), false), 1, "Old", false);
        QCOMPARE(fill(empty, at(3, 2), at(3, 15), group, list, &alsoEmpty), 0);
        QCOMPARE(group.count(), 0);
        QCOMPARE(list.day_count(), 0);
        // A null fallback is allowed and also returns 0.
        QCOMPARE(fill(empty, at(3, 2), at(3, 15), group, list, nullptr), 0);
        QCOMPARE(group.count(), 0);
    }

    void stored_form()
    {
        ResourceCalendar c;
        defaults(c);
        DayType* linked = day_type("Linked");
        QCOMPARE(c.add_day_type(linked), ZQErrC_ok);
        // Links Monday to id 0, the standard work day; the link is checked again after the read.
        linked->set_link(1, 0);
        ResourceCalEntry* e = exception(at(8, 3), at(8, 14, 23, 59, 59), 3, "Summer");
        e->set_applies_on(6, false);
        QCOMPARE(c.add_entry(e), ZQErrC_ok);
        const std::string text = stored_text(c);
        // The week is stored from Sunday on, so the weekend's id 1 comes before Monday's 0.
        QVERIFY(text.rfind("{ResourceCalendar\n!standardDay!1\n!standardDay!0\n", 0) == 0);
        const size_t day = text.find("@dayType\n{DayType\n");
        const size_t exc = text.find("@nonstandard\n{ResourceCalEntry\n!date!");
        const size_t flag = text.find("\n!defaultCreated!1\n}\n");
        QVERIFY(day != std::string::npos && exc != std::string::npos && flag != std::string::npos);
        // Day types come before the exceptions, and the flag for created defaults closes the
        // block.
        QVERIFY(day < exc && exc < flag);
        // Seven flags from Sunday to Saturday; only the last is 0, because weekday 6 was switched
        // off above.
        QVERIFY(text.find("!dayApplic!1\n!dayApplic!1\n!dayApplic!1\n!dayApplic!1\n!dayApplic!1\n!dayApplic!1\n"
                          "!dayApplic!0\n!comment!Summer\n") != std::string::npos);

        ResourceCalendar back;
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        QCOMPARE(names(back), names(c));
        QCOMPARE(back.standard_day(1), 0);
        QVERIFY(back.default_created());
        QCOMPARE(back.entry_count(), 1);
        QVERIFY(back.get_entry(0)->date() == e->date());
        QVERIFY(!back.get_entry(0)->applies_on(6));
        QVERIFY(back.get_entry(0)->applies_on(5));
        QCOMPARE(back.find_day_type_by_name("Linked")->link_for(1), 0);
        // Writing the calendar that was read must give the same text again, which also covers
        // fields not compared one by one.
        QCOMPARE(stored_text(back), text);

        // Copies are deep.
        ResourceCalendar copy;
        copy = c;
        QVERIFY(copy.get_day_type(0) != c.get_day_type(0));
        QVERIFY(copy.get_entry(0) != c.get_entry(0));
        QCOMPARE(stored_text(copy), text);
        // Emptying the copy must leave the source with its five day types, the four defaults and
        // "Linked".
        copy.reset(false);
        QCOMPARE(copy.day_type_count(), 0);
        QVERIFY(!copy.default_created());
        QCOMPARE(c.day_type_count(), 5);
    }

    void block_of_another_class_fails_the_read_data()
    {
        QTest::addColumn<QString>("text");
        // Both texts are well formed; only the class inside the tag is wrong, so the failure comes
        // from the type check and not from the parsing.
        QTest::newRow("day type") << "{ResourceCalendar\n@dayType\n{DayTypeEntry\n!start!0\n}\n}\n";
        QTest::newRow("exception") << "{ResourceCalendar\n@nonstandard\n{DayType\n!id!0\n}\n}\n";
    }
    void block_of_another_class_fails_the_read()
    {
        QFETCH(QString, text);
        ZQErrorCapture capture;
        ResourceCalendar back;
        // The error is raised as a throw and also reported, and the block of the wrong class must
        // not end up in either list.
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text(text.toStdString(), back, 15); }),
                 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Object read failed.") != std::string::npos);
        QCOMPARE(back.day_type_count() + back.entry_count(), 0);
    }

    void exceptions_as_calendar_items()
    {
        ResourceCalendar c;
        QCOMPARE(c.add_entry(exception(at(8, 3, 10), at(8, 14, 12), 0, "Summer")), ZQErrC_ok);
        QCOMPARE(c.add_entry(new ResourceCalEntry), ZQErrC_ok); // still at end of time: not shown
        ZQCalendar calendar;
        // Only the dated exception becomes an item; the one still at END_OF_TIME stays in the
        // calendar but is left out here.
        QCOMPARE(c.add_to_calendar(&calendar), 0);
        QCOMPARE(calendar.count(), 1);
        const ZQCalendarEntry* item = calendar.entry(0);
        QCOMPARE(item->summary(), std::string("Summer"));
        // Items cover whole days: the start at 10:00 moves back to 00:00 and the end at 12:00
        // moves on to 23:59:59 of the same day.
        QVERIFY(item->time().start() == at(8, 3));
        QVERIFY(item->time().end() == at(8, 14, 23, 59, 59));
        QCOMPARE(item->id().m_id, -1);
        QCOMPARE(item->id().m_seq, 0);
        QCOMPARE(item->id().m_group, -1);
        QCOMPARE(item->data_type(), -1);
        QCOMPARE(item->grouping(), -1);
        QCOMPARE(item->image(), std::string(":/LibGui/images/16/Calendar.png"));
        QCOMPARE(item->details(), std::string());
        QCOMPARE(item->group(), std::string("Calendar"));
        QCOMPARE(item->view_type(), 3);
        QCOMPARE(item->priority(), 45);
        QVERIFY(!item->highlighted());
    }
};

QTEST_GUILESS_MAIN(TestResourceCalendar)
#include "tst_resourcecalendar.moc"
