/*
 * Checks how a set gathers entry lines and nested sets, adds up their durations and picks colours
 * by comparing the total with a limit. Entries are made by task_with, which fills in calculated
 * values by hand, and set_of wraps one of them as a set to nest. Lines are tested first without a
 * period, then inside one, where plans and cached occurrences decide the date, time and colour.
 * The pinned clock, noon on June 10, decides what can start and which occurrences are past.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"

#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

const int H = 3600;
const int M = 60;

// Wednesday 2026-06-10 12:00 UTC.
ZQDate june(int day, int hour = 0, int minute = 0)
{
    // Month and day are counted from zero: june(10, 12) passes 5 and 9 and means June 10 at 12:00.
    return ZQDate(2026, 5, day - 1, hour, minute, 0, 0, 0);
}

QString colour_text(const ZQColour& c)
{
    return QString("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.opacity());
}

// The parts are red, green, blue and opacity, as colour_text writes them. White is what stays when
// no band applies.
const QString White = "100,100,100,100";
// The yellow of a single line. The three colours below belong to whole sets.
const QString OverLine = "100,100,70,100";
const QString Over = "100,50,50,100";
const QString Under = "30,80,30,100";
const QString Near = "80,80,100,100";

// Given as the period, this means that there is none.
const ZQDateSlot NoPeriod{ZQDate::EndOfTime};

// A task whose calculated remaining time is the given length.
ZuvorEntry* task_with(EntryDb& db, const std::string& title, int remaining, char kind = ZQKindTask)
{
    ZuvorEntry* e = db.add(title, nullptr, false, kind);
    // A failed add returns null to the caller instead of being used here.
    if (e) {
        e->set_calc_entry_type(kind);
        e->get_due().set_duration(ZQDuration(remaining));
        // No calculation runs in these tests, so the calculated duration is copied by hand, after
        // the original has been set. Lines read the calculated value.
        e->duration_pair().calc = e->duration_pair().orig;
    }
    return e;
}

// A set whose total is the given length, kept.
EntrySet set_of(EntryDb& db, int seconds)
{
    EntrySet set;
    // The negative limit switches the colour check off, so a set built here starts out white. The
    // line refers to the entry in db rather than to a copy, so db has to outlive the set.
    set.add_line(*task_with(db, "part", seconds), NoPeriod, ZQDuration(-1), true);
    return set;
}

// A daily rule whose occurrences run 09:00-10:00, cached from June 8 on.
void repeat_daily(ZuvorEntry& e)
{
    ZQDateRepeat& rule = e.get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
    rule.set_times({ZQDuration(9 * H)});
    rule.set_offset_duration(ZQDuration(H));
    // The first occurrence lies two days before the pinned now, so the cache also holds
    // occurrences that are already past.
    const ZQDateSlot first(june(8, 9), june(8, 10), false);
    // The macro returns only from this helper when it fails; the calling test goes on, though it
    // is marked as failed.
    QCOMPARE(rule.build_slots(true, first, &e, ZQDateSlot(june(8), june(20), false), 20), 0);
    QVERIFY(rule.cached_slots().size() > 5);
    QCOMPARE(rule.cached_slots().front(), first);
}

} // namespace

class TestEntrySet : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init() { m_clock.emplace(june(10, 12)); }
    void cleanup() { m_clock.reset(); }

    // With no period a line keeps what the entry says of itself.
    void lines_without_a_period_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("alert");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("colour");
        QTest::newRow("task, no alert") << "T" << 0 << false << White;
        QTest::newRow("task, level 1") << "T" << 1 << false << "100,100,90,100";
        QTest::newRow("task, level 2") << "T" << 2 << true << "100,100,70,100";
        QTest::newRow("journal, level 3") << "J" << 3 << false << "100,75,40,100";
        QTest::newRow("appointment, level 4") << "A" << 4 << false << "100,50,50,100";
        // Level 7 has no colour of its own and falls back to white, just as level 0 does.
        QTest::newRow("appointment, unknown level") << "A" << 7 << true << White;
    }
    void lines_without_a_period()
    {
        QFETCH(QString, kind);
        QFETCH(int, alert);
        QFETCH(bool, waits);
        QFETCH(QString, colour);
        EntryDb db;
        ZuvorEntry* e = task_with(db, "Entry", 5 * H, kind.toLatin1().at(0));
        e->due_pair().calc = june(12, 17);
        // The entry gets both a due date and a slot, so the line's choice can be seen: an
        // appointment shows its start, June 11 at 09:00, the other kinds their due date, June 12
        // at 17:00.
        e->time_pair().calc = ZQDateSlot(june(11, 9), june(11, 10), false);
        if (waits)
            e->start_pair().calc = june(11, 8);
        e->set_alert_state(alert, false);
        EntrySet set;
        // The limit of ten hours is above the entry's five, so the total's colour stays white and
        // only the alert level colours the line.
        set.add_line(*e, NoPeriod, ZQDuration(10 * H), true);
        QCOMPARE(set.line_count(), 1);
        const EntrySetLine& line = set.m_entry[0];
        QCOMPARE(&line.entry(), e);
        QCOMPARE(line.m_duration, ZQDuration(5 * H));
        QCOMPARE(line.m_date, kind == "A" ? june(11, 9) : june(12, 17));
        // Without a period only the start-after date counts: June 11 at 08:00 is later than now
        // and blocks the line, while an appointment slot in the future does not.
        QCOMPARE(line.m_canStart, !waits);
        QCOMPARE(colour_text(line.m_statusColour), colour);
        QCOMPARE(colour_text(line.m_totalColour), White);
        QCOMPARE(set.m_duration, ZQDuration(5 * H));
    }

    void running_total_against_a_four_hour_limit()
    {
        EntryDb db;
        EntrySet set;
        for (int hours : {3, 2, 1})
            set.add_line(*task_with(db, "T" + std::to_string(hours), hours * H), NoPeriod, ZQDuration(4 * H), true);
        QCOMPARE(set.m_duration, ZQDuration(6 * H));
        QStringList colours;
        for (const EntrySetLine& line : set.m_entry)
            colours << colour_text(line.m_totalColour);
        // Each line is coloured by the total including itself: 3 hours are within the limit of 4,
        // then 5 and 6 are over it.
        QCOMPARE(colours, QStringList() << White << OverLine << OverLine);
        // Lines leave the set's own colour alone.
        QCOMPARE(colour_text(set.m_durColour), White);
    }

    void a_set_without_a_total()
    {
        EntryDb db;
        EntrySet set;
        set.add_line(*task_with(db, "A", 3 * H), NoPeriod, ZQDuration(H), false);
        // A total of -1 means that none is kept. The limit then has nothing to be compared with,
        // so even 3 hours against a limit of 1 stay white.
        QCOMPARE(set.m_duration, ZQDuration(-1));
        set.add_line(*task_with(db, "B", 2 * H), NoPeriod, ZQDuration(H), false);
        QCOMPARE(set.m_duration, ZQDuration(-1));
        QCOMPARE(colour_text(set.m_entry[0].m_totalColour), White);
        QCOMPARE(colour_text(set.m_entry[1].m_totalColour), White);
    }

    void nested_set_bands_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("copyColour");
        // For a limit of an hour, 54 minutes is still under and 55 is near. The near band includes
        // the limit itself; a single second more is over, and only then is the nested set marked
        // as well.
        QTest::newRow("55 minutes of an hour is near") << H << 55 * M << true << Near << White;
        QTest::newRow("54 minutes is well under") << H << 54 * M << true << Under << White;
        QTest::newRow("the limit itself is near") << H << H << true << Near << White;
        QTest::newRow("a second over") << H << H + 1 << true << Over << Over;
        // The two hours are still added to the total; only the colouring is skipped.
        QTest::newRow("negative limit changes nothing") << -1 << 2 * H << true << White << White;
        // The outer total stays at 0, and that is what is compared with the limit, not the two
        // hours inside the nested set.
        QTest::newRow("a total not kept counts nothing") << H << 2 * H << false << Under << White;
    }
    void nested_set_bands()
    {
        QFETCH(int, limit);
        QFETCH(int, total);
        QFETCH(bool, keep);
        QFETCH(QString, colour);
        QFETCH(QString, copyColour);
        EntryDb db;
        EntrySet outer;
        outer.add_sub_set(set_of(db, total), ZQDuration(limit), keep);
        QCOMPARE(outer.sub_set_count(), 1);
        // Unlike a line that is not kept, which leaves -1, a nested set that is not kept leaves 0.
        QCOMPARE(outer.m_duration, ZQDuration(keep ? total : 0));
        QCOMPARE(colour_text(outer.m_durColour), colour);
        QCOMPARE(colour_text(outer.get_sub_set(0).m_durColour), copyColour);
        QCOMPARE(outer.get_sub_set(0).m_duration, ZQDuration(total));
    }

    void totals_add_up_over_nested_sets()
    {
        EntryDb db;
        EntrySet outer;
        outer.add_sub_set(set_of(db, 30 * M), ZQDuration(H), true);
        QCOMPARE(colour_text(outer.m_durColour), Under);
        // The colour is chosen anew after each addition: 30 minutes is under, 55 near and 65 over.
        outer.add_sub_set(set_of(db, 25 * M), ZQDuration(H), true);
        QCOMPARE(colour_text(outer.m_durColour), Near);
        outer.add_sub_set(set_of(db, 10 * M), ZQDuration(H), true);
        QCOMPARE(outer.m_duration, ZQDuration(65 * M));
        QCOMPARE(colour_text(outer.m_durColour), Over);
        // Only the set added last is marked.
        QCOMPARE(colour_text(outer.get_sub_set(1).m_durColour), White);
        QCOMPARE(colour_text(outer.get_sub_set(2).m_durColour), Over);
    }

    void clearing_copying_and_self_assignment()
    {
        EntryDb db;
        EntrySet inner = set_of(db, H);
        inner.m_title = "Inner";
        EntrySet set;
        set.m_title = "Tomorrow";
        set.add_line(*task_with(db, "A", 2 * H), NoPeriod, ZQDuration(H), true);
        set.add_sub_set(inner, ZQDuration(H), true);
        // Two hours from the line and one from the nested set make 3, over the limit of 1.
        QCOMPARE(colour_text(set.m_durColour), Over);

        EntrySet copy(set);
        EntrySet& same = set;
        // Assigning through a reference makes this a real self-assignment. It must not empty the
        // set before reading from it.
        set = same;
        QCOMPARE(set.line_count(), 1);
        QCOMPARE(set.sub_set_count(), 1);
        QCOMPARE(qs(set.m_title), QString("Tomorrow"));

        set.clear();
        QCOMPARE(qs(set.m_title), QString());
        QCOMPARE(set.line_count(), 0);
        QCOMPARE(colour_text(set.m_durColour), White);
        // Clearing resets the title, lines and colour but leaves the nested sets and the total of
        // 3 hours.
        QCOMPARE(set.sub_set_count(), 1);
        QCOMPARE(set.m_duration, ZQDuration(3 * H));

        // The copy holds its own lines and nested sets.
        QCOMPARE(copy.line_count(), 1);
        QCOMPARE(qs(copy.get_sub_set(0).m_title), QString("Inner"));
        QCOMPARE(colour_text(copy.m_durColour), Over);
        // The nested set was copied when it was added, so later changes to inner do not reach it.
        inner.m_title = "Changed";
        QCOMPARE(qs(copy.get_sub_set(0).m_title), QString("Inner"));

        std::ostringstream dump;
        // The dump goes down into lines and nested sets, which is why Inner is expected in the
        // text.
        copy.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("EntrySet"));
        QVERIFY(text.contains("Tomorrow"));
        QVERIFY(text.contains("EntrySetLine"));
        QVERIFY(text.contains("Inner"));
        QVERIFY(text.contains("duration: "));
    }

    // Inside a period a line shows the time needed there; a repeating task
    // shows the occurrence that falls in the period, and turns yellow when
    // less is planned from today on than the occurrences passed over owe.
    void lines_of_a_period_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<int>("periodDay");
        QTest::addColumn<int>("plannedHours");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("canStart");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("hours");
        QTest::newRow("plain task due in the period") << "T" << false << 12 << 0 << "12 17:00" << true << White << 5;
        // Occurrences last one hour and start on June 8. By June 11 three planned hours fall short
        // and turn the line yellow, while four are enough. The line's duration is the time planned
        // in the period.
        QTest::newRow("repeat, too little planned") << "T" << true << 11 << 3 << "11 09:00" << false << OverLine << 3;
        QTest::newRow("repeat, owed work planned") << "T" << true << 11 << 4 << "11 09:00" << false << White << 4;
        // The period lies before the first occurrence, so the line falls back to the entry's own
        // due date and needs no time there.
        QTest::newRow("repeat in a past period") << "T" << true << 1 << 0 << "08 10:00" << true << White << 0;
        // An appointment's time in the period is its occurrences there.
        QTest::newRow("repeating appointment") << "A" << true << 11 << 0 << "11 09:00" << false << White << 2;
    }
    void lines_of_a_period()
    {
        QFETCH(QString, kind);
        QFETCH(bool, repeats);
        QFETCH(int, periodDay);
        QFETCH(int, plannedHours);
        QFETCH(QString, date);
        QFETCH(bool, canStart);
        QFETCH(QString, colour);
        QFETCH(int, hours);
        EntryDb db;
        // A repeating entry needs one hour, the length of one occurrence; the plain task needs
        // five.
        ZuvorEntry* e = task_with(db, "Entry", repeats ? H : 5 * H, kind.toLatin1().at(0));
        e->person_pair().calc = 1;
        // A new plan drops the cached occurrences: plan first.
        if (plannedHours > 0)
            e->get_plan().edit_planned().insert(
                ZQDateSlot(june(periodDay, 9), june(periodDay, 9 + plannedHours), false), 1);
        if (repeats) {
            repeat_daily(*e);
            // The entry's own dates are those of the first occurrence on June 8, so a later date
            // on the line can only come from the cache.
            e->due_pair().calc = june(8, 10);
            e->time_pair().calc = ZQDateSlot(june(8, 9), june(8, 10), false);
        } else {
            e->due_pair().calc = june(12, 17);
        }
        EntrySet set;
        // The period covers two days, up to 23:59 on the second. From June 11 it holds the
        // occurrences of the 11th and 12th, hence 2 hours for the appointment.
        set.add_line(*e, ZQDateSlot(june(periodDay), june(periodDay + 1, 23, 59), false), ZQDuration(-1), true);
        const EntrySetLine& line = set.m_entry[0];
        const std::string t = line.m_date.utc_text();
        // Cuts day, hour and minute out of the text: positions 8-9 and 11-15 give, for example,
        // "12 17:00".
        QCOMPARE(qs(t.substr(8, 2) + " " + t.substr(11, 5)), date);
        QCOMPARE(line.m_canStart, canStart);
        QCOMPARE(colour_text(line.m_statusColour), colour);
        QCOMPARE(line.m_duration, ZQDuration(hours * H));
    }
};

QTEST_GUILESS_MAIN(TestEntrySet)
#include "tst_entryset.moc"
