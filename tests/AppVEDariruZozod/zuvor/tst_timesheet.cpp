/*
 * Checks a timesheet from the layout of its days to the writing back of edited figures. A test
 * sets the user and the period, then calls fill, which turns the stored entries into rows; each
 * row holds the recorded time per day in m_value and an editable copy in m_updated. Submit writes
 * the days where the two differ into the entries' sessions, and another fill is needed before the
 * sheet shows the result. Dates are built as London wall-clock readings, mostly in a week whose
 * Sunday has 25 hours, so code that counts days as 24 hours fails here. The time zone and locale
 * are set once for the process, before the first test.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Timesheet.h"

#include <QtTest/QtTest>
#include <csignal>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

const int H = 3600;

// A wall-clock reading of 2026 in London; month and day from 1.
ZQDate local(int month, int day, int hour = 0, int minute = 0)
{
    // The constructor counts month and day from 0, so 19 October goes in as 9 and 18. Callers also
    // pass days past the end of a month and rely on the carry: local(3, 32) has to mean 1 April.
    return ZQDate(2026, month - 1, day - 1, hour, minute, 0, 0, ZONE_LOCAL);
}

// "MM-DD HH:MM" in UTC.
QString utc(const ZQDate& date)
{
    // Skips the five characters of the year and its dash and keeps eleven: month, day, hour and
    // minute, without the seconds.
    return qs(date.utc_text().substr(5, 11));
}

// The week of 19 October 2026: summer time ends on its Sunday.
const int kMonth = 10;
// A Monday, so day 5 is the Saturday and day 6 is Sunday 25 October, when the clocks go back.
const int kFirstDay = 19;

// "day:minutes/tag" per recorded session, days counted from the period's first.
QString sessions_text(const ZQDateSet& set)
{
    // The day is a count of whole 24-hour steps from local midnight of the 19th. That matches the
    // calendar for the days 0 to 2 compared through this text. It no longer does at the end of the
    // long Sunday: 23:30 on the 25th is 168.5 hours on and would count as day 7.
    QStringList out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        const int day = static_cast<int>((e->start() - local(kMonth, kFirstDay)).total_seconds() / 86400);
        out << QString("%1:%2/%3").arg(day).arg((e->end() - e->start()).total_seconds() / 60).arg(e->tag());
    }
    return out.join(" ");
}

// A planner with two people, so that a test can tell the sheet user's time from somebody else's on
// the same entry.
struct SheetZuvor : PlannerTestZuvor {
    Resource* ann = nullptr;
    Resource* bob = nullptr;

    SheetZuvor()
    {
        ann = resource("ann");
        bob = resource("bob");
    }
    ZuvorEntry* item(const std::string& title, char kind = ZQKindTask, Resource* owner = nullptr,
                     ZuvorEntry* parent = nullptr)
    {
        // A failed creation is passed on as null, which is why callers check the result before
        // they use it. Without an owner the entry goes to ann, the user of the sheets filled
        // below.
        ZuvorEntry* e = entry_of_kind(title, kind, parent);
        if (e)
            e->person_pair().calc = (owner ? owner : ann)->id();
        return e;
    }
    // Time recorded on the entry on a day of the period, from the hour.
    static void record(ZuvorEntry& e, int day, int hour, int minutes, Resource* who)
    {
        // The start is a wall-clock hour and the length is elapsed time. A day of -1 or 7 lands
        // just outside a seven-day period. The session is tagged with the person's id, the one
        // thing that separates two people's time on an entry.
        const ZQDate from = local(kMonth, kFirstDay + day, hour);
        e.get_spent().edit_sessions().insert(ZQDateSlot(from, from + ZQDuration(minutes * 60), false), who->id());
    }
};

// Titles in row order, so a comparison checks both which entries are listed and how they are
// sorted.
QStringList titles(const Timesheet& sheet)
{
    QStringList out;
    for (int i = 0; i < sheet.row_count(); ++i)
        out << qs(sheet.row(i)->m_title);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase before the others and cleanup after each
// one. A slot whose name ends in _data supplies the table for the test of the same name, which
// then runs once per row.
class TestTimesheet : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    // Serves as the configuration directory of the process, so settings of the person running the
    // tests cannot change the results. It is deleted together with the test object.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        // London is one hour ahead of UTC in summer and level with it in winter; the UTC texts
        // expected below depend on that. Changing the variable alone is not enough, tzset makes
        // the C library read it again.
        qputenv("TZ", "Europe/London");
        tzset();
        // The locale reads the local zone when it is made, so TZ is pinned first.
        QVERIFY(!ZQLocale::has_instance());
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
    }
    // Runs after a failed test too, so a clock pinned by one test does not reach the next.
    void cleanup() { m_clock.reset(); }

    void days_are_calendar_days_data()
    {
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The 15:00 is dropped: day 0 starts at local midnight, which is 23:00 UTC on the day
        // before. Ends read 22:59 or 23:59 because a day stops short of the next midnight.
        QTest::newRow("summer Monday, started at 15:00") << local(10, 19, 15) << 0 << "10-18 23:00" << "10-19 22:59";
        // Six steps of 24 hours from 23:00 UTC on the 19th would give 23:00 UTC on the 25th. The
        // calendar day starts an hour later, as the Sunday between has 25 hours.
        QTest::newRow("winter day after the change") << local(10, 20) << 6 << "10-26 00:00" << "10-26 23:59";
        // The opposite case: 24 March starts at 00:00 UTC, and after the 23-hour Sunday, 29 March,
        // the Monday starts at 23:00 UTC.
        QTest::newRow("first summer day") << local(3, 24) << 6 << "03-29 23:00" << "03-30 22:59";
    }
    void days_are_calendar_days()
    {
        QFETCH(ZQDate, start);
        QFETCH(int, index);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Timesheet sheet;
        sheet.set_period(start, 7);
        QCOMPARE(sheet.day_count(), 7);
        QVERIFY(sheet.day(index));
        QCOMPARE(utc(sheet.day(index)->start()), from);
        QCOMPARE(utc(sheet.day(index)->end()), to);
    }

    void weeks_over_a_change_of_summer_time_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first");
        QTest::newRow("summer time ends") << 10 << 19;
        QTest::newRow("summer time starts") << 3 << 23;
    }
    void weeks_over_a_change_of_summer_time()
    {
        QFETCH(int, month);
        QFETCH(int, first);
        Timesheet sheet;
        // Ten days from a Monday reach past the Sunday of the change on both dates, so days
        // before, on and after it are checked. The second period runs from 23 March to 1 April.
        sheet.set_period(local(month, first, 12), 10);
        QCOMPARE(sheet.day_count(), 10);
        for (int i = 0; i < sheet.day_count(); ++i) {
            const ZQDateSlot& day = *sheet.day(i);
            // Each day holds the noon of its calendar date and is the store's
            // own day of that date, so a submit records at a day's start.
            QVERIFY(day.contains(local(month, first + i, 12)));
            QCOMPARE(utc(day.start()), utc(ZQDateSlot::for_day(local(month, first + i, 12)).start()));
            QCOMPARE(utc(day.end()), utc(ZQDateSlot::for_day(local(month, first + i, 12)).end()));
        }
    }

    void current_week_starts_on_the_locales_first_day()
    {
        // Wednesday 28 October 2026, noon.
        m_clock.emplace(local(10, 28, 12).to_time_t());
        // The clock must be pinned before the sheet is asked for the current week, or the result
        // would depend on the day the test runs.
        Timesheet sheet;
        // A length other than seven shows that the current week always spans seven days and leaves
        // the stored length alone, as the check of m_days at the end confirms.
        sheet.m_days = 3;
        sheet.set_current_week();
        QCOMPARE(sheet.day_count(), 7);
        // Days to go back from Wednesday, weekday 3, to the first day of the week. With Monday as
        // 1 that is 2, so the week runs from 26 October to 1 November. With Saturday as 6 the
        // remainder is -3, since % keeps the sign in C++; adding 7 makes it 4, which leads to the
        // 24th.
        const int back = ((3 - ZQLocale::instance()->first_day()) % 7 + 7) % 7;
        QCOMPARE(sheet.day(0)->start(), local(10, 28 - back));
        QCOMPARE(sheet.day(6)->start(), local(10, 28 - back + 6));
        QCOMPARE(sheet.m_days, 3);
        QCOMPARE(sheet.m_user, -1);
    }

    // Each rule gets a row on either side of its limit, and the later rows show which facts
    // override it. The last column tells whether the entry is listed.
    void rows_follow_the_completion_and_date_rules_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<bool>("complete");
        // Where the entry's time slot ends, in days from the period's start; 99: no slot.
        QTest::addColumn<int>("slotEnd");
        QTest::addColumn<bool>("predicted");
        // Start-after in days after the period's last day; 0: none.
        QTest::addColumn<int>("startsLater");
        // The repeat's first date: "" no repeat, "unset", or days from the period's start.
        QTest::addColumn<QString>("repeatBegin");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("bobs");
        QTest::addColumn<bool>("row");
        QTest::newRow("open task") << QChar('T') << false << 99 << false << 0 << "" << false << false << true;
        // Completed entries stay for a while after their time slot. The limit lies between this
        // row and the next, 13 and 15 days before the period.
        QTest::newRow("done 13 days before") << QChar('T') << true << -13 << false << 0 << "" << false << false << true;
        QTest::newRow("done 15 days before") << QChar('T') << true << -15 << false << 0 << "" << false << false << false;
        QTest::newRow("done long ago, predicted") << QChar('T') << true << -15 << true << 0 << "" << false << false
                                                  << true;
        QTest::newRow("done, no slot") << QChar('T') << true << 99 << false << 0 << "" << false << false << false;
        // Time the user recorded inside the period brings back an entry that another rule leaves
        // out. The same holds below for a late start, a journal entry and another person's task.
        QTest::newRow("done long ago, time in period")
            << QChar('T') << true << -15 << false << 0 << "" << true << false << true;
        QTest::newRow("starts 20 days after") << QChar('T') << false << 99 << false << 20 << "" << false << false
                                              << true;
        QTest::newRow("starts 30 days after") << QChar('T') << false << 99 << false << 30 << "" << false << false
                                              << false;
        // A repeat can bring an entry with a late start into the period. A first date that is
        // unset or inside the period does so; one on day 10, after the seven days, does not.
        QTest::newRow("starts later, repeats from unset")
            << QChar('T') << false << 99 << false << 30 << "unset" << false << false << true;
        QTest::newRow("starts later, repeats from inside")
            << QChar('T') << false << 99 << false << 30 << "3" << false << false << true;
        QTest::newRow("starts later, repeats from after")
            << QChar('T') << false << 99 << false << 30 << "10" << false << false << false;
        QTest::newRow("starts later, time in period")
            << QChar('T') << false << 99 << false << 30 << "" << true << false << true;
        // For appointments the end of the slot decides: 35 days after the period's start is still
        // listed, 36 is not.
        QTest::newRow("appointment in 30 days") << QChar('A') << false << 35 << false << 0 << "" << false << false
                                                << true;
        QTest::newRow("appointment in 36 days") << QChar('A') << false << 36 << false << 0 << "" << false << false
                                                << false;
        QTest::newRow("journal entry") << QChar('J') << false << 2 << false << 0 << "" << false << false << false;
        QTest::newRow("journal entry, time in period")
            << QChar('J') << false << 2 << false << 0 << "" << true << false << true;
        QTest::newRow("another person's task") << QChar('T') << false << 99 << false << 0 << "" << false << true
                                               << false;
        QTest::newRow("another person's task, own time in period")
            << QChar('T') << false << 99 << false << 0 << "" << true << true << true;
    }
    void rows_follow_the_completion_and_date_rules()
    {
        QFETCH(QChar, kind);
        QFETCH(bool, complete);
        QFETCH(int, slotEnd);
        QFETCH(bool, predicted);
        QFETCH(int, startsLater);
        QFETCH(QString, repeatBegin);
        QFETCH(bool, recorded);
        QFETCH(bool, bobs);
        QFETCH(bool, row);
        SheetZuvor z;
        ZuvorEntry* e = z.item("Entry", kind.toLatin1(), bobs ? z.bob : z.ann);
        QVERIFY(e);
        const ZQDate start = local(kMonth, kFirstDay);
        if (slotEnd != 99) {
            // The slot is the hour that ends at the given offset; a negative offset puts it before
            // the period.
            const ZQDate end = start + ZQDuration(slotEnd, 0, 0);
            e->get_time().set_time_slot(ZQDateSlot(end - ZQDuration(H), end, false));
        }
        if (complete)
            PlannerTestZuvor::complete(*e);
        if (predicted) {
            ZQDateSet sessions;
            // The predicted session is the first hour of the period, so it falls inside whatever
            // the completion date says.
            sessions.insert(ZQDateSlot(start, start + ZQDuration(H), false), z.ann->id());
            e->get_plan().add_prediction(start, ZQDate(), sessions, start, -1, ZQDate(), -1, ZQDuration());
        }
        // Counted from the start of the period's last day, the 25th, and not from its first.
        if (startsLater)
            e->start_pair().calc = local(kMonth, kFirstDay + 6) + ZQDuration(startsLater, 0, 0);
        if (!repeatBegin.isEmpty()) {
            e->get_repeat_rule().set_type(ZQDateRepeat::Days);
            // For "unset" just the type is set, so the rule repeats but has no first date.
            if (repeatBegin != "unset")
                e->get_repeat_rule().set_begin(start + ZQDuration(repeatBegin.toInt(), 0, 0), false);
        }
        if (recorded)
            SheetZuvor::record(*e, 1, 10, 90, z.ann);

        Timesheet sheet;
        sheet.set_user(z.ann->id());
        sheet.set_period(start, 7);
        // Fill works on the user and period set before it, so those two calls come first.
        QCOMPARE(sheet.fill(z.zuvor), 0);
        QCOMPARE(sheet.row_count(), row ? 1 : 0);
        if (row) {
            QCOMPARE(sheet.row(0)->m_id, e->make_id(-1));
            // The figures are indexed by day of the period, and the recorded 90 minutes lie on day
            // 1. After a fill the editable copy equals them, which is what counts as unchanged.
            QCOMPARE(sheet.row(0)->m_value[1], ZQDuration(recorded ? 90 * 60 : 0));
            QCOMPARE(sheet.row(0)->m_updated, sheet.row(0)->m_value);
        }
    }

    void rows_are_leaves_in_byte_order_with_the_users_time()
    {
        SheetZuvor z;
        for (const char* t : {"beta", "Zulu", "alpha", "Alpha"})
            QVERIFY(z.item(t));
        ZuvorEntry* parent = z.item("Parent");
        ZuvorEntry* child = z.item("child", ZQKindTask, nullptr, parent);
        QVERIFY(child);
        // Day 0 adds up ann's two sessions, 60 + 30 = 90 minutes; bob's 45 on the same entry and
        // day must not be counted.
        SheetZuvor::record(*child, 0, 9, 60, z.ann);
        SheetZuvor::record(*child, 0, 11, 30, z.ann);
        SheetZuvor::record(*child, 0, 13, 45, z.bob);
        // A last day of 24 hours would end at 23:00 GMT and lose this half hour. The next two
        // records touch the period from outside and must not show up in it.
        SheetZuvor::record(*child, 6, 23, 30, z.ann);   // 23:00 GMT on the day summer time ends
        SheetZuvor::record(*child, 7, 0, 120, z.ann);   // the day after the period
        SheetZuvor::record(*child, -1, 22, 30, z.ann);  // the evening before it
        z.ann->get_date_set_group().add_slot(ZQDateSlot(local(10, 20, 9), local(10, 20, 17), false), z.ann->id(),
                                             "Work", false);
        z.ann->get_date_set_group().add_slot(ZQDateSlot(local(10, 20, 18), local(10, 20, 19), false), z.ann->id(),
                                             "Errands", false);
        z.ann->get_date_set_group().add_slot(ZQDateSlot(local(10, 25, 0), local(10, 26, 0), false), z.ann->id(),
                                             "Work", false);

        Timesheet sheet;
        sheet.set_user(z.ann->id());
        sheet.set_period(local(kMonth, kFirstDay), 7);
        QCOMPARE(sheet.fill(z.zuvor), 0);
        // Capitals sort before small letters, so "Zulu" comes before "alpha". "Parent" is absent
        // because it has a child.
        QCOMPARE(titles(sheet), QStringList({"Alpha", "Zulu", "alpha", "beta", "child"}));
        const TimesheetRow& row = *sheet.row(4);
        QCOMPARE(row.m_value[0], ZQDuration(90 * 60));
        QCOMPARE(row.m_value[6], ZQDuration(30 * 60));
        for (int d : {1, 2, 3, 4, 5})
            QCOMPARE(row.m_value[d], ZQDuration(0));
        QVERIFY(!sheet.has_changes());

        // Free time over every time type, within the day.
        QCOMPARE(sheet.available(1), ZQDuration(9 * H));
        QCOMPARE(sheet.available(6), sheet.day(6)->end() - sheet.day(6)->start());
        QCOMPARE(sheet.available(0), ZQDuration(0));
        // A day outside the period has no free time, and asking for such a day or row yields null
        // instead of reading past the end.
        QCOMPARE(sheet.available(7), ZQDuration(0));
        QCOMPARE(sheet.available(-1), ZQDuration(0));
        QVERIFY(!sheet.day(7));
        QVERIFY(!sheet.day(-1));
        QVERIFY(!sheet.row(5));
        QVERIFY(!sheet.row(-1));

        // Who is not a resource has no free time and no rows of their own.
        sheet.set_user(9999);
        // Changing the user empties the sheet at once, so rows of the previous user are not shown
        // under the new one before the next fill.
        QCOMPARE(sheet.row_count(), 0);
        QCOMPARE(sheet.fill(z.zuvor), 0);
        QCOMPARE(sheet.row_count(), 0);
        QCOMPARE(sheet.available(1), ZQDuration(0));
    }

    void submit_rewrites_the_changed_days()
    {
        TestHome home;
        SheetZuvor z;
        QVERIFY(z.open_file());
        ZuvorEntry* e = z.item("Report");
        QVERIFY(e);
        SheetZuvor::record(*e, 0, 2, 120, z.ann);
        SheetZuvor::record(*e, 0, 9, 60, z.bob);
        SheetZuvor::record(*e, 1, 14, 60, z.ann);
        // The recorded time is written as a session of its own, so the submit below starts from
        // saved data.
        QCOMPARE(z.zuvor.write_session("Record"), 0);

        Timesheet sheet;
        sheet.set_user(z.ann->id());
        sheet.set_period(local(kMonth, kFirstDay), 7);
        QCOMPARE(sheet.fill(z.zuvor), 0);
        QCOMPARE(sheet.row_count(), 1);
        // Discarding and submitting keep the rows, so this reference is used across both. After
        // the next fill the row is fetched anew.
        TimesheetRow& row = *sheet.row(0);
        QVERIFY(!sheet.has_changes());
        QVERIFY(row.m_updated[0].parse("00:00"));
        QVERIFY(row.m_updated[2].parse("01:30"));
        QVERIFY(sheet.has_changes());
        // Discarding copies the recorded figures back over the edits: day 0 returns to two hours.
        QCOMPARE(sheet.discard_changes(), 0);
        QVERIFY(!sheet.has_changes());
        QCOMPARE(row.m_updated[0], ZQDuration(2 * H));

        QVERIFY(row.m_updated[0].parse("00:00"));
        QVERIFY(row.m_updated[2].parse("01:30"));
        QCOMPARE(sheet.submit(z.zuvor), 0);
        // The day set to zero lost only ann's time; the new day starts at its start.
        e = z.zuvor.find_entry(e->id());
        // Day 0 keeps bob's hour and loses ann's two, day 1 was not edited and stays, and day 2
        // gains ann's 90 minutes.
        QCOMPARE(sessions_text(e->get_spent().get_sessions()), QString("0:60/%1 1:60/%2 2:90/%2")
                                                                    .arg(z.bob->id())
                                                                    .arg(z.ann->id()));
        QCOMPARE(qs(z.zuvor.undo_label()), QString("Submit Timesheet"));
        // The values shown stay until the sheet is filled again.
        QCOMPARE(row.m_value[0], ZQDuration(2 * H));
        QCOMPARE(sheet.fill(z.zuvor), 0);
        QCOMPARE(sheet.row(0)->m_value[0], ZQDuration(0));
        QCOMPARE(sheet.row(0)->m_value[2], ZQDuration(90 * 60));
        QVERIFY(!sheet.has_changes());
    }

    // A day's figure goes into the person's working hours (09:00-17:00 on
    // weekdays), around what is booked there; only what does not fit goes
    // from the day's start.
    void submit_lays_time_into_working_hours_data()
    {
        QTest::addColumn<int>("day"); // 1 is a Tuesday, 5 a Saturday
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("bookedHour");   // another entry's hour of ann's time, -1 for none
        QTest::addColumn<QString>("recorded"); // "HH:MM+minutes" in local time
        QTest::newRow("two hours on a Tuesday") << 1 << 120 << -1 << "09:00+120";
        // The booked hour from 09:00 to 10:00 is taken, so the two hours move on as one block.
        QTest::newRow("around another entry's hour") << 1 << 120 << 9 << "10:00+120";
        // One hour fits before the booking at 10:00 and the other follows it at 11:00.
        QTest::newRow("split by another entry's hour") << 1 << 120 << 10 << "09:00+60 11:00+60";
        // 480 of the 600 minutes fill 09:00-17:00 and the other 120 go in from midnight. Sessions
        // are listed by time, so that remainder comes first.
        QTest::newRow("more than the working day") << 1 << 600 << -1 << "00:00+120 09:00+480";
        QTest::newRow("no working hours on a Saturday") << 5 << 120 << -1 << "00:00+120";
    }
    void submit_lays_time_into_working_hours()
    {
        QFETCH(int, day);
        QFETCH(int, minutes);
        QFETCH(int, bookedHour);
        QFETCH(QString, recorded);
        TestHome home;
        SheetZuvor z;
        QVERIFY(z.open_file());
        // The test adds no free time for ann itself; the expected working hours rest on these
        // defaults.
        QCOMPARE(z.zuvor.ensure_defaults(), 0);
        ZuvorEntry* e = z.item("Report");
        ZuvorEntry* other = z.item("Other");
        QVERIFY(e && other);
        if (bookedHour >= 0)
            SheetZuvor::record(*other, day, bookedHour, 60, z.ann);
        QCOMPARE(z.zuvor.write_session("Record"), 0);

        Timesheet sheet;
        sheet.set_user(z.ann->id());
        sheet.set_period(local(kMonth, kFirstDay), 7);
        QCOMPARE(sheet.fill(z.zuvor), 0);
        // The row is found by title, so the test does not depend on how the two entries are
        // sorted.
        const int row = qs(sheet.row(0)->m_title) == "Report" ? 0 : 1;
        QVERIFY(sheet.row(row) && qs(sheet.row(row)->m_title) == "Report");
        sheet.row(row)->m_updated[static_cast<std::size_t>(day)] = ZQDuration(minutes * 60);
        QCOMPARE(sheet.submit(z.zuvor), 0);

        e = z.zuvor.find_entry(e->id());
        QVERIFY(e);
        const ZQDateSet& sessions = e->get_spent().get_sessions();
        QStringList got;
        for (int i = 0; i < sessions.count(); ++i) {
            const ZQDateSetEntry* s = sessions.entry(i);
            QCOMPARE(s->tag(), z.ann->id());
            // Minutes since local midnight of the tested day: 540 becomes "09:00". Neither tested
            // day has a clock change.
            const long long from = (s->start() - local(kMonth, kFirstDay + day)).total_seconds() / 60;
            got << QString("%1:%2+%3")
                       .arg(from / 60, 2, 10, QChar('0'))
                       .arg(from % 60, 2, 10, QChar('0'))
                       .arg((s->end() - s->start()).total_seconds() / 60);
        }
        QCOMPARE(got.join(" "), recorded);
    }

    void a_failed_submit_keeps_the_recorded_time()
    {
        TestHome home;
        SheetZuvor z;
        QVERIFY(z.open_file());
        ZuvorEntry* e = z.item("Report");
        QVERIFY(e);
        const int id = e->id();
        SheetZuvor::record(*e, 0, 9, 120, z.ann);
        SheetZuvor::record(*e, 1, 9, 60, z.ann);
        QCOMPARE(z.zuvor.write_session("Record"), 0);
        // Taken as text before the submit, so the later comparison does not read sessions that the
        // submit may have altered.
        const QString before = sessions_text(e->get_spent().get_sessions());

        Timesheet sheet;
        sheet.set_user(z.ann->id());
        sheet.set_period(local(kMonth, kFirstDay), 7);
        QCOMPARE(sheet.fill(z.zuvor), 0);
        // One day is cleared and the other grows from one hour to three, so a submit that stopped
        // halfway would show in either.
        sheet.row(0)->m_updated[0] = ZQDuration(0);
        sheet.row(0)->m_updated[1] = ZQDuration(3 * H);

        // A full disk: the session file cannot grow, so the commit fails.
        struct stat file;
        QCOMPARE(::stat(z.zuvor.session_file().c_str(), &file), 0);
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit full = old;
        // The limit is the present size of the file, so any write beyond its end fails. Just the
        // soft limit is lowered, which lets the process raise it again afterwards.
        full.rlim_cur = static_cast<rlim_t>(file.st_size);
        // By default this signal ends the process when a write passes the limit. Once it is
        // ignored, the write returns an error that the submit can report.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        int status = 0;
        // A failure may arrive as a return value or as an exception; both end up in status.
        // Catching it here also makes sure the limit is restored.
        try {
            status = sheet.submit(z.zuvor);
        } catch (const ZQErrDetails& report) {
            status = report.full_code();
        }
        // Restored before the next check, because a failing check returns from the test at once
        // and the limit would stay on the whole process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        QVERIFY(error_is_failure(status));
        e = z.zuvor.find_entry(id);
        QVERIFY(e);
        QCOMPARE(sessions_text(e->get_spent().get_sessions()), before);
    }

    void dumps_name_the_members()
    {
        Timesheet sheet;
        sheet.set_period(local(kMonth, kFirstDay), 1);
        // A hand-made row is enough for the dump, so no entries and no fill are needed. Its title
        // is set so that the last check can look for it.
        TimesheetRow* row = new TimesheetRow(ZQId(5, -1, 0), 1);
        row->m_title = "Hidden title";
        sheet.m_row.add(row);
        std::ostringstream out;
        sheet.dump(out, 0);
        const std::string text = out.str();
        for (const char* name : {"Timesheet", "user:", "startDate:", "days:", "day[0]:", "row[0]:", "TimesheetRow",
                                 "id:", "value[0]:", "updated[0]:", "Base Class"})
            QVERIFY2(text.find(name) != std::string::npos, name);
        // The dump names members and figures but must not contain what the user wrote as a title.
        QVERIFY(text.find("Hidden title") == std::string::npos);
    }
};

// The guiless main needs no display. The include after it brings in the generated meta-object
// code, which a class with Q_OBJECT declared in a source file needs.
QTEST_GUILESS_MAIN(TestTimesheet)
#include "tst_timesheet.moc"
