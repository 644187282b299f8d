/*
 * Tests moving a planned session earlier or later within a day, and the free time that
 * available_time reports. Times are written as short texts: slots_of turns them into slots of one
 * fixed day, and text_of turns the resulting sets back for comparison. MoveFixture builds the
 * tasks, their sessions and the free time of the single resource; its set_up must succeed before
 * the other methods are used, since they need the resource. In the rows, direction 1 means earlier
 * and 0 means later.
 */
#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Tuesday 9 June 2026, the day after the test clock's Monday.
ZQDate at(int hour, int minute = 0)
{
    // Month and day both count from zero here: 5 is June and 8 is the ninth.
    return ZQDate(2026, 5, 8, hour, minute, 0, 0, 0);
}

// "HH:MM-HH:MM" slots separated by commas.
std::vector<ZQDateSlot> slots_of(const QString& text)
{
    std::vector<ZQDateSlot> out;
    // Skipping empty parts makes an empty text give no slots, which the rows use for "no free
    // time" and "no sessions". A part that is present needs its dash and both colons, as the
    // pieces are indexed without a check.
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.split('-');
        const QStringList a = ends[0].split(':');
        const QStringList b = ends[1].split(':');
        out.emplace_back(at(a[0].toInt(), a[1].toInt()), at(b[0].toInt(), b[1].toInt()), false);
    }
    return out;
}

QString text_of(const ZQDateSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSlot slot = set.entry(i)->slot();
        // Characters 11 to 15 follow the ten characters of the date and a separator, so
        // "2026-06-09 09:30" gives "09:30".
        out << QString::fromStdString(slot.start().utc_text().substr(11, 5) + "-" + slot.end().utc_text().substr(11, 5));
    }
    return out.join(",");
}

// Two tasks of the one resource and its "Work" free time, set by hand.
struct MoveFixture {
    RecalcTestZuvor f;
    Resource* resource = nullptr;
    bool set_up()
    {
        // With exactly one resource and one time type, index 0 names the only candidate in the
        // methods below.
        if (!f.load() || f.zuvor.resource_count() != 1 || f.zuvor.time_type_count() != 1)
            return false;
        resource = f.zuvor.get_resource(0);
        return true;
    }
    ZuvorEntry* task(const std::string& title, const QString& sessions)
    {
        ZuvorEntry* e = f.task(title, 1);
        // The resource and the time type are written straight into the calculated side of the
        // pairs, so a test needs no recalculation to assign them.
        e->person_pair().calc = resource->id();
        e->time_type_pair().calc = f.zuvor.get_time_type(0)->id();
        for (const ZQDateSlot& slot : slots_of(sessions))
            e->get_plan().edit_planned().insert(slot, resource->id());
        return e;
    }
    // Replaces the free time as a whole. Sessions are not subtracted from it, so a text may
    // overlap them, as in the available time test.
    void set_free(const QString& text)
    {
        ZQDateSetGroup& group = resource->get_date_set_group();
        group.clear();
        const std::string work = f.zuvor.get_time_type(0)->name();
        // An empty set of the right name, so the entry's own set is found.
        (void)group.add_slot(ZQDateSlot(at(0), at(0), false), resource->id(), work, false);
        group.find(work)->clear();
        for (const ZQDateSlot& slot : slots_of(text))
            (void)group.add_slot(slot, resource->id(), work, false);
    }
    // The day view's calendar of the day: every task's sessions.
    [[nodiscard]] int move(ZuvorEntry* e, int index, int direction)
    {
        ZQCalendar day;
        const ZQDateSlot window(at(0), at(23, 59), false);
        for (int i = 0; i < f.zuvor.root_entry_count(); ++i)
            ZQ_EXPECT_OK(f.zuvor.get_root_entry(i)->get_plan().add_to_calendar(window, day, resource->id()));
        // The index counts the task's planned sessions from zero; combined with 'p' it becomes the
        // sub-item id that names the session.
        return f.zuvor.move_planned_session(e->id(), zuvor_sub_item_id(index, 'p'), direction, day);
    }
};

} // namespace

class TestMovePlan : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_moveplan")); }
    // The clock is replaced before each row, so it is already in place when the test body builds
    // its fixture.
    void init() { m_clock.emplace(recalc_test_start()); }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void moving_a_session_data()
    {
        QTest::addColumn<QString>("free");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("mineAfter");
        QTest::addColumn<QString>("otherAfter");
        // The free hour ends where the session starts, so the session moves fully into it.
        QTest::newRow("earlier into touching free time")
            << "09:00-10:00" << "10:00-11:00" << "" << 0 << 1 << "09:00-10:00" << "";
        // In a slot that touches the session the move goes to the far end: the hour lands at
        // 11:00-12:00, not at 10:00-11:00.
        QTest::newRow("later to the end of touching free time")
            << "10:00-12:00" << "09:00-10:00" << "" << 0 << 0 << "11:00-12:00" << "";
        // The half hour at 11:00 is too short for a one-hour session. The next slot does not touch
        // the session, so its start is used.
        QTest::newRow("later to the first slot long enough")
            << "11:00-11:30,13:00-15:00" << "09:00-10:00" << "" << 0 << 0 << "13:00-14:00" << "";
        // The free place ends at 14:00, before the other session ends at 17:00, so this is a plain
        // move and the other task keeps its time.
        QTest::newRow("later, ending before the next session ends")
            << "11:00-11:30,13:00-15:00" << "09:00-10:00" << "15:00-17:00" << 0 << 0 << "13:00-14:00"
            << "15:00-17:00";
        // The free place would end at 14:00, after the other session's end at 12:30, so the two
        // sessions change places instead.
        QTest::newRow("later, past the next session: swapped")
            << "11:00-11:30,13:00-15:00" << "09:00-10:00" << "11:30-12:30" << 0 << 0 << "11:30-12:30"
            << "09:00-10:00";
        // Going earlier, 10:00-10:30 is too short, and the last hour of 08:00-09:30 is taken
        // because it lies nearest.
        QTest::newRow("earlier, the nearest slot long enough")
            << "08:00-09:30,10:00-10:30" << "13:00-14:00" << "" << 0 << 1 << "08:30-09:30" << "";
        // Only the shorter length changes hands. The other task gets the first hour, 09:00-10:00,
        // and this one keeps 10:00-12:00 and gains 13:00-14:00, so both totals stay at three hours
        // and one.
        QTest::newRow("three hours swapped later with one")
            << "" << "09:00-12:00" << "13:00-14:00" << 0 << 0 << "10:00-12:00,13:00-14:00" << "09:00-10:00";
        // The moved hour takes the last hour of the longer session, the end furthest in the
        // direction of the move; the other task keeps 11:00-13:00 and gains 09:00-10:00.
        QTest::newRow("one hour swapped later with three")
            << "" << "09:00-10:00" << "11:00-14:00" << 0 << 0 << "13:00-14:00" << "09:00-10:00,11:00-13:00";
        // The mirror of the later swap: the long session gives up its last hour and gains the
        // early one.
        QTest::newRow("three hours swapped earlier with one")
            << "" << "11:00-14:00" << "09:00-10:00" << 0 << 1 << "09:00-10:00,11:00-13:00" << "13:00-14:00";
        QTest::newRow("one hour swapped earlier with three")
            << "" << "13:00-14:00" << "09:00-12:00" << 0 << 1 << "09:00-10:00" << "10:00-12:00,13:00-14:00";
        QTest::newRow("equal lengths swapped earlier")
            << "" << "13:00-14:00" << "10:00-11:00" << 0 << 1 << "10:00-11:00" << "13:00-14:00";
        QTest::newRow("nowhere to go") << "" << "09:00-10:00" << "" << 0 << 0 << "09:00-10:00" << "";
        // The next session belongs to the same task, so a swap would leave the plan as it was. The
        // later session goes to the free hour, and the chosen one stays.
        QTest::newRow("the task's own neighbour moves instead")
            << "12:00-13:00" << "09:00-10:00,11:00-12:00" << "" << 0 << 0 << "09:00-10:00,12:00-13:00" << "";
    }
    void moving_a_session()
    {
        QFETCH(QString, free);
        QFETCH(QString, mine);
        QFETCH(QString, other);
        QFETCH(int, index);
        QFETCH(int, direction);
        QFETCH(QString, mineAfter);
        QFETCH(QString, otherAfter);
        MoveFixture m;
        QVERIFY(m.set_up());
        ZuvorEntry* x = m.task("Mine", mine);
        // The second task exists in all rows; with an empty text it has no sessions, and its plan
        // must still be empty afterwards.
        ZuvorEntry* y = m.task("Other", other);
        m.set_free(free);
        QCOMPARE(m.move(x, index, direction), 0);
        QCOMPARE(text_of(x->get_plan().get_planned()), mineAfter);
        QCOMPARE(text_of(y->get_plan().get_planned()), otherAfter);
    }

    // Only planned sessions move; other ids and missing sessions change nothing.
    void other_ids_do_nothing_data()
    {
        QTest::addColumn<int>("subItem");
        QTest::newRow("recorded session") << zuvor_sub_item_id(0, 's');
        QTest::newRow("predicted session") << zuvor_sub_item_id(0, 'r');
        QTest::newRow("the entry itself") << 0;
        QTest::newRow("no such planned session") << zuvor_sub_item_id(5, 'p');
    }
    void other_ids_do_nothing()
    {
        QFETCH(int, subItem);
        MoveFixture m;
        QVERIFY(m.set_up());
        ZuvorEntry* x = m.task("Mine", "10:00-11:00");
        // The free hour just before the session would take it if it were moved earlier, so an
        // unchanged plan shows that the id was turned down.
        m.set_free("09:00-10:00");
        ZQCalendar day;
        QCOMPARE(m.f.zuvor.move_planned_session(x->id(), subItem, 1, day), 0);
        QCOMPARE(text_of(x->get_plan().get_planned()), QString("10:00-11:00"));
        // Here the sub-item id is a valid one and the entry id is not; this too returns 0.
        QCOMPARE(m.f.zuvor.move_planned_session(-5, zuvor_sub_item_id(0, 'p'), 1, day), 0);
    }

    void available_time_of_an_entry_and_of_no_entry()
    {
        MoveFixture m;
        QVERIFY(m.set_up());
        ZuvorEntry* x = m.task("Mine", "10:00-11:00");
        m.task("Other", "14:00-15:00");
        m.set_free("09:00-12:00,13:00-17:00");
        const ZQDateSlot span(at(9, 30), at(16), false);
        ZQDateSet free;
        QCOMPARE(m.f.zuvor.available_time(free, span, x->id(), false, ZQDuration()), 0);
        // The free time is clipped to 09:30-16:00 and loses both sessions, the other task's
        // 14:00-15:00 too, since they share the resource. The gap from 12:00 to 13:00 stays
        // closed.
        QCOMPARE(text_of(free), QString("09:30-10:00,11:00-12:00,13:00-14:00,15:00-16:00"));
        // No entry: the whole span less what every resource booked.
        ZQDateSet all;
        QCOMPARE(m.f.zuvor.available_time(all, span, -7, false, ZQDuration()), 0);
        // The hour from 12:00 to 13:00 is open now, because the resource's free time plays no part
        // without an entry.
        QCOMPARE(text_of(all), QString("09:30-10:00,11:00-14:00,15:00-16:00"));
        // A longest piece cuts every slot to its start.
        ZQDateSet cut;
        QCOMPARE(m.f.zuvor.available_time(cut, ZQDateSlot(at(13), at(17), false), -7, false, ZQDuration(3600)), 0);
        // The booked hour leaves 13:00-14:00 and 15:00-17:00; the limit of 3600 seconds shortens
        // the second to 15:00-16:00 and does not split it into two pieces.
        QCOMPARE(text_of(cut), QString("13:00-14:00,15:00-16:00"));
    }
};

QTEST_GUILESS_MAIN(TestMovePlan)
#include "tst_moveplan.moc"
