/*
 * Checks events from the single object up to the manager that works on a whole database: storage,
 * acknowledgement windows, completion, creation, reminders and sequences. Every test gets a fresh
 * clock at noon on 10 March 2024, the day before the Monday event most fixtures are built around,
 * and moves it as needed. Tests that use the manager open a database in a file of their own below
 * a test home made once for the class. Events added there belong to the database, and the tests
 * hold plain pointers to them.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// The owner is the event whose repeat() receives the result. It is configured before the text is
// parsed, and each caller passes the same event that it then assigns to.
ZQDateRepeat rule(const std::string& text, const ZQRepeatConfig& owner)
{
    ZQDateRepeat r;
    // An empty rule always prepares.
    (void)r.set_config(&owner);
    // The tests' rule texts all read.
    (void)r.parse(text);
    return r;
}

// Monday 11 March 2024, 09:00 to 10:00 UTC.
const ZQDate kStart = at(2024, 3, 11, 9);
const ZQDate kEnd = at(2024, 3, 11, 10);
// Every Monday at 09:00.
const char* const kWeekly = "T=3@N=1@D=1@A=32400;";

} // namespace

class TestEvent : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    // Created once in initTestCase and kept for the whole class, because the database files of all
    // the tests are placed below it.
    std::unique_ptr<TestHome> m_home;
    int m_file = 0;

    // The counter rises before use, giving events1.zqd, then events2.zqd and so on. Each test, and
    // each data row, thus opens a file that no earlier one has written.
    std::string next_path() { return m_home->path(QString("events%1.zqd").arg(++m_file)).toStdString(); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        // A failed check in initTestCase makes Qt Test skip the test functions, so none of them
        // runs without its home or settings store.
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_event"));
    }
    // Runs before every test and every data row, so tests here may leave the clock wherever they
    // moved it.
    void init() { m_clock.emplace(at(2024, 3, 10, 12)); }
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void stored_form()
    {
        ZQDEvent e;
        QCOMPARE(e.kind_letter(), 'A');
        QCOMPARE(e.capabilities(), 2);
        QCOMPARE(e.repeat().capabilities(), 2);
        QVERIFY(!e.repeat().is_repeating());
        // An event with nothing set writes no keys at all, so reading the bare braces must give
        // the same state as a new event.
        QCOMPARE(record(e, 15), std::string("{ZQDEvent\n}\n"));

        e.set_id(8, kStart, true);
        e.set_summary("Dentist");
        e.set_time_slot(ZQDateSlot(kStart, kEnd, false));
        std::string text = record(e, 15);
        // A rule that does not repeat is not written. The rp key appears further down, once the
        // weekly rule is assigned.
        QVERIFY2(!has_line(text, "!rp!"), text.c_str());
        QVERIFY2(has_line(text, "!E+s!Dentist"), text.c_str());
        QVERIFY2(has_line(text, "!E+T!"), text.c_str());
        QVERIFY2(has_line(text, "!d+I!8"), text.c_str());

        e.repeat() = rule(kWeekly, e);
        text = record(e, 15);
        QVERIFY2(has_line(text, "!rp!"), text.c_str());

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 15), 0);
        // The reader creates the object and the caller has to delete it; the cast pointer below is
        // only a view of the same object.
        std::unique_ptr<ZQObject> owned(read);
        ZQDEvent* back = dynamic_cast<ZQDEvent*>(read);
        QVERIFY(back);
        QCOMPARE(back->id(), 8);
        QCOMPARE(back->summary(), std::string("Dentist"));
        QVERIFY(back->time_slot() == ZQDateSlot(kStart, kEnd, false));
        QVERIFY(back->repeat().is_repeating());
        QVERIFY(back->repeat() == e.repeat());
        // The rule read from text must report the same capabilities as the one inside a new event,
        // so reading must not replace them with some other default.
        QCOMPARE(back->repeat().capabilities(), 2);
        QCOMPARE(record(*back, 15), text);

        // A copy carries the rule; the dump names it.
        ZQDEvent copy(*back);
        QVERIFY(copy.repeat() == e.repeat());
        std::ostringstream dump;
        copy.dump(dump, 0);
        QVERIFY(dump.str().find("ZQDEvent") != std::string::npos);
        QVERIFY(dump.str().find(" repeat") != std::string::npos);
        QVERIFY(dump.str().find("ZQDEntry") != std::string::npos);
    }

    void a_rule_that_does_not_read_keeps_the_entry()
    {
        ZQErrorCapture capture;
        // The bad rule comes before the summary on purpose: Dentist can be read only if the reader
        // goes on after the failed line.
        const std::string text = "{ZQDEvent\n!rp!T=99@Q;\n!E+s!Dentist\n}\n";
        ZQDEvent back;
        // The rule that does not compile is the point: the rest must still read.
        (void)zq_read_object_text(text, back, 15);
        QCOMPARE(back.summary(), std::string("Dentist"));
        QVERIFY(!back.repeat().is_repeating());
    }

    void factory_refuses_another_class()
    {
        ZQErrorCapture capture;
        // The dump of an event also names ZQDEntry, yet a plain entry is not accepted as a source
        // for an event. The output pointer stays null.
        ZQDEntry other;
        ZQObject* out = nullptr;
        const int code = zq_caught_code([&] { ZQDEvent::create(&out, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDEvent failed.") != std::string::npos);
        QVERIFY(!out);
    }

    // Tomorrow at 09:00, seen from today: each threshold wants its own acknowledgement.
    void reminder_windows()
    {
        const ZQDate start = at(2024, 3, 11, 9);
        ZQDEvent e;
        // The four windows open at 00:00 on the 10th, 00:00 on the 11th, 08:00 and 09:00. An
        // acknowledgement lasts until the next one opens: given at 10:00 on the 10th, it still
        // holds at 23:59 and has lapsed a minute later.
        e.set_time_slot(ZQDateSlot(start, at(2024, 3, 11, 10), false));

        m_clock->set(at(2024, 3, 9, 23, 59));
        // Before the first window opens nothing is wanted from the user, so the event counts as
        // acknowledged although acknowledge was never called.
        QVERIFY(e.is_acknowledged());
        m_clock->set(at(2024, 3, 10, 0, 0));
        QVERIFY(!e.is_acknowledged()); // window 1: from today 00:00
        m_clock->set(at(2024, 3, 10, 10));
        e.acknowledge();
        QVERIFY(e.is_acknowledged());
        m_clock->set(at(2024, 3, 10, 23, 59));
        QVERIFY(e.is_acknowledged());
        m_clock->set(at(2024, 3, 11, 0, 0));
        QVERIFY(!e.is_acknowledged()); // window 2: the day itself
        e.acknowledge();
        QVERIFY(e.is_acknowledged());
        m_clock->set(at(2024, 3, 11, 8, 0));
        QVERIFY(!e.is_acknowledged()); // window 3: an hour before
        e.acknowledge();
        m_clock->set(at(2024, 3, 11, 8, 59));
        QVERIFY(e.is_acknowledged());
        m_clock->set(at(2024, 3, 11, 9, 0));
        QVERIFY(!e.is_acknowledged()); // window 4: the start
        e.acknowledge();
        m_clock->set(at(2024, 3, 11, 9, 30));
        QVERIFY(e.is_acknowledged());
        // Having started does not make an event past; with a valid end, the end decides.
        QVERIFY(!e.is_past());
        // Over: never acknowledged again.
        m_clock->set(at(2024, 3, 11, 10, 0));
        e.acknowledge();
        QVERIFY(!e.is_acknowledged());
        m_clock->set(at(2024, 3, 11, 10, 1));
        QVERIFY(e.is_past());
    }

    void edges_of_acknowledgement()
    {
        // No valid start: always acknowledged, and always past.
        ZQDEvent none;
        QVERIFY(none.is_acknowledged());
        QVERIFY(none.is_past());

        // Started, acknowledged, but without an end: wanted again.
        ZQDEvent open;
        // The clock stands at noon, three hours after this start. An end at END_OF_TIME closes no
        // window, so the acknowledgement does not hold.
        open.set_time_slot(ZQDateSlot(at(2024, 3, 10, 9), ZQDate::END_OF_TIME, false));
        open.acknowledge();
        QVERIFY(!open.is_acknowledged());
        QVERIFY(open.is_past()); // no end: its start counts
    }

    void completing_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<ZQDate>("nextStart");
        QTest::addColumn<double>("percent");
        // A single event ends up complete at its old time. A weekly one moves from the 11th to the
        // 18th and starts again at zero percent, so is_complete is false right after mark_done.
        QTest::newRow("single") << QString() << kStart << 100.0;
        QTest::newRow("weekly") << QString(kWeekly) << at(2024, 3, 18, 9) << 0.0;
    }
    void completing()
    {
        QFETCH(QString, rule);
        QFETCH(ZQDate, nextStart);
        QFETCH(double, percent);
        ZQDEvent e;
        e.set_id(3, kStart, true);
        e.set_time_slot(ZQDateSlot(kStart, kEnd, false));
        // Starting from 40 makes both outcomes visible: 100 for the single event and 0 for the
        // repeating one each require a write.
        e.duration_pair().orig.set_percent(40.0);
        if (!rule.isEmpty())
            e.repeat() = ::rule(rule.toStdString(), e);
        const std::int64_t stamp = e.last_update();
        QCOMPARE(e.mark_done(at(2024, 3, 11, 10, 30)), 0);
        QCOMPARE(e.duration().percent(), percent);
        QCOMPARE(e.is_complete(), percent >= 100.0);
        QVERIFY(e.time_slot().start() == nextStart);
        // Completing a single event sets its percentage without raising last_update; the stamp
        // rises only when the time slot moves.
        QCOMPARE(e.last_update() > stamp, !rule.isEmpty()); // the move is a change
        if (!rule.isEmpty()) {
            // The end must move along with the start. The old end, 10:00 on the 11th, would lie
            // before the new start on the 18th.
            QVERIFY(e.time_slot().end() > nextStart);
            QVERIFY(e.repeat().is_repeating());
        }
    }

    // Completed before it began, an event moves on past itself; completed
    // late, it moves to the first occurrence after the completion.
    void completing_a_repeat_at_another_time_data()
    {
        QTest::addColumn<ZQDate>("completion");
        QTest::addColumn<ZQDate>("nextStart");
        // The new start is the first occurrence after the later of the event's own start and the
        // completion. Completed at 08:00 on the 11th, the start at 09:00 is the later one, which
        // gives the 18th. Completed at 09:30 on the 18th, that day's 09:00 has gone by, which
        // gives the 25th.
        QTest::newRow("before it began") << at(2024, 3, 11, 8) << at(2024, 3, 18, 9);
        QTest::newRow("a week late, before that day's") << at(2024, 3, 18, 8) << at(2024, 3, 18, 9);
        QTest::newRow("a week late, after that day's") << at(2024, 3, 18, 9, 30) << at(2024, 3, 25, 9);
    }
    void completing_a_repeat_at_another_time()
    {
        QFETCH(ZQDate, completion);
        QFETCH(ZQDate, nextStart);
        ZQDEvent e;
        e.set_id(3, kStart, true);
        e.set_time_slot(ZQDateSlot(kStart, kEnd, false));
        e.repeat() = ::rule(kWeekly, e);
        QCOMPARE(e.mark_done(completion), 0);
        // Comparing the texts instead of the dates makes a failure print both times.
        QCOMPARE(e.time_slot().start().utc_text(), nextStart.utc_text());
        QCOMPARE(e.duration().percent(), 0.0);
    }

    void manager_creates_and_finds_events()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        // The specification has to be in the database under this name before the event is created,
        // as the new event takes its spec id from it.
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec);
        spec->set_name("DefaultEvent");
        QCOMPARE(s.db->add_spec(spec), 0);
        const int specId = s.db->spec_id_for_name("DefaultEvent");
        QVERIFY(specId > 0);

        ZQDEvent* e = nullptr;
        QCOMPARE(s.events().create_event(s.db.get(), e), 0);
        QVERIFY(e);
        // The database finds the very object that was handed out, not a copy. The test therefore
        // must not delete it.
        QVERIFY(s.db->find_object(e->id()) == e);
        QCOMPARE(e->container_tag(), std::string("a"));
        QCOMPARE(e->member_tag(), std::string("a"));
        QCOMPARE(e->spec_id(), specId);
        // A new event is entered in both lists, so code that adds or removes events has to keep
        // the two in step.
        QCOMPARE(s.db->event_data().m_events.count(), 1);
        QCOMPARE(s.db->event_data().m_allEvents.count(), 1);
        QVERIFY(s.events().find_event(e->id()) == e);
        QVERIFY(!s.events().find_event(e->id() + 100));
        QVERIFY(!s.events().find_event(0)); // the database object is no event

        std::ostringstream dump;
        s.events().dump(dump, 0);
        QVERIFY(dump.str().find("ZQEventMgr") != std::string::npos);
        QVERIFY(dump.str().find("ZQZuvorMgr") != std::string::npos);
    }

    // A refused add is a failure, and nothing half-made is left in the database.
    void create_event_reports_a_refused_add()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        ZQErrorCapture capture;
        const int before = s.db->object_count();
        ZQDBObject orphan; // not in the database, no id
        // The pointer starts with a value that is not null and is never followed. Only this way
        // does the null check below prove that create_event cleared it before failing.
        ZQDEvent* e = reinterpret_cast<ZQDEvent*>(1);
        QCOMPARE(zq_caught_code([&] { (void)s.events().create_event(&orphan, e); }) % 100000,
                 ZQErrC_NullPointer); // the report it throws is what the test looks at
        QVERIFY(!e);
        // The object count from before the call must be unchanged, which shows that the event was
        // not left behind when its parent was refused.
        QCOMPARE(s.db->object_count(), before);

        // A parent without the events' container.
        ZQDatabase bare("Test");
        e = reinterpret_cast<ZQDEvent*>(1);
        const int code = zq_caught_code(
            [&] { (void)s.events().create_event(&bare, e); }); // the report it throws is what the test looks at
        QCOMPARE(code % 100000, ZQErrC_NullPointer);
        QVERIFY(capture.text().find("The parent container tag a could not be located.") != std::string::npos);
        QVERIFY(!e);
        // The one remaining object is the database itself, which counts among its own objects.
        QCOMPARE(bare.object_count(), 1);
    }

    // The database offers its active note to each new event.
    void new_events_take_a_template_note()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        QCOMPARE(s.db->add_note("Bring the card\nArrive early"), 0);
        const int noteId = s.db->note_at(0)->id();

        // The note is first made active for the letter J. The event's kind letter is A, so the new
        // event gets no text from it.
        s.db->activate_note(noteId, true, 'J');
        ZQDEvent* other = s.add_event(ZQDateSlot(kStart, kEnd, false), "Dentist");
        QVERIFY(other);
        QCOMPARE(other->text(), std::string());

        s.db->activate_note(noteId, true, 'A');
        ZQDEvent* e = s.add_event(ZQDateSlot(kStart, kEnd, false), "Dentist");
        QVERIFY(e);
        // The note text arrives with a line break after its last line, although it was added
        // without one.
        QCOMPARE(e->text(), std::string("Bring the card\nArrive early\n"));
    }

    void events_needing_attention()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        m_clock->set(at(2024, 3, 10, 12));
        ZQDEvent* tomorrow = s.add_event(ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false), "Tomorrow");
        // Ten days ahead, its first window has not opened, so it counts as acknowledged and stays
        // out of the lists. The undated event stays out as well, since it has no start.
        ZQDEvent* quiet = s.add_event(ZQDateSlot(at(2024, 3, 20, 9), at(2024, 3, 20, 10), false), "Later");
        ZQDEvent* done = s.add_event(ZQDateSlot(at(2024, 3, 10, 9), at(2024, 3, 10, 10), false), "Done");
        ZQDEvent* undated = s.add_event(ZQDateSlot::END_OF_TIME, "Undated");
        QVERIFY(tomorrow && quiet && done && undated);
        QCOMPARE(done->mark_done(date_now()), 0);

        auto names = [](const std::vector<ZQDEvent*>& list) {
            QStringList n;
            for (ZQDEvent* e : list)
                n << qs(e->summary());
            return n;
        };
        // An invalid range takes every event; only unacknowledged, incomplete ones count.
        QCOMPARE(names(s.events().events_needing_attention(ZQDateSlot(ZQDate::Unset))), QStringList({"Tomorrow"}));
        // A range that ends before tomorrow leaves it out.
        QCOMPARE(names(s.events().events_needing_attention(ZQDateSlot(at(2024, 3, 1), at(2024, 3, 10, 23), false))),
                 QStringList());
        // The range begins at the very moment the event starts, and the event is still included.
        QCOMPARE(names(s.events().events_needing_attention(ZQDateSlot(at(2024, 3, 11, 9), ZQDate::END_OF_TIME, false))),
                 QStringList({"Tomorrow"}));
        // Only the event itself is changed here; the next query must work out its answer anew from
        // the event's state.
        tomorrow->acknowledge();
        QCOMPARE(names(s.events().events_needing_attention(ZQDateSlot(ZQDate::Unset))), QStringList());
    }

    void reminders()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        m_clock->set(at(2024, 3, 10, 12));
        ZQDEvent* later = s.add_event(ZQDateSlot(at(2024, 3, 10, 18), at(2024, 3, 10, 19), false), "Concert");
        // At noon on 10 March this start lies 14 days and 3 hours back and is still reported. The
        // next one, a day older, is not, so the limit falls between the two.
        ZQDEvent* recent = s.add_event(ZQDateSlot(at(2024, 2, 25, 9), ZQDate::END_OF_TIME, false), "Ongoing");
        s.add_event(ZQDateSlot(at(2024, 2, 24, 9), ZQDate::END_OF_TIME, false), "Too old");
        s.add_event(ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false), "Tomorrow");
        ZQDEvent* completed = s.add_event(ZQDateSlot(at(2024, 3, 9, 9), ZQDate::END_OF_TIME, false), "Completed");
        QVERIFY(later && recent && completed);
        // Completion has to be set before the reminders are collected. This event started only a
        // day ago and has no end, so nothing else would keep it out of the list.
        ZQ_EXPECT_OK(completed->mark_done(date_now()));

        // The list is made for the caller, who has to delete it.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(s.events().reminders());
        QVERIFY(list->manage_deletion());
        QCOMPARE(list->count(), 2);
        // The checks go by position: the event still to come today is first, the one already
        // running second. They differ in wording, scheme and priority, 3000 and 50 against 3001
        // and 200. Tomorrow's event gives no item, although it does need attention at this time.
        const ZQNotifyItem* today = list->get(0);
        QCOMPARE(today->message(), std::string("Event Today: Concert"));
        QCOMPARE(today->scheme(), 3000);
        QCOMPARE(today->priority(), 50.0);
        QVERIFY(today->object_id() == ZQId(later->id(), -1, -1));
        QVERIFY(today->schedule().is_end_of_time());
        const ZQNotifyItem* now = list->get(1);
        QCOMPARE(now->message(), std::string("Event Now: Ongoing"));
        QCOMPARE(now->scheme(), 3001);
        QCOMPARE(now->priority(), 200.0);
        QVERIFY(now->object_id() == ZQId(recent->id(), -1, -1));
    }

    void sequences_data()
    {
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<bool>("useRepeat");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("made");
        QTest::addColumn<bool>("stillRepeats");
        // The count includes the event itself, so 3 makes two copies and 1 makes none. Using the
        // rule ends the repetition of the original even when no copy is made; otherwise the rule
        // would go on producing the dates the sequence already covers.
        QTest::newRow("one, by the rule") << true << true << 1 << 0 << false;
        QTest::newRow("three, by the rule") << true << true << 3 << 2 << false;
        // With the rule not used, the original keeps repeating and the copies share its start
        // time.
        QTest::newRow("three, rule not used") << true << false << 3 << 2 << true;
        QTest::newRow("three, single event") << false << true << 3 << 2 << false;
        QTest::newRow("none") << false << false << 0 << 0 << false;
    }
    void sequences()
    {
        QFETCH(bool, weekly);
        QFETCH(bool, useRepeat);
        QFETCH(int, count);
        QFETCH(int, made);
        QFETCH(bool, stillRepeats);
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        ZQDEvent* e = s.add_event(ZQDateSlot(kStart, kEnd, false), "Lesson");
        QVERIFY(e);
        e->set_text("Bring the book");
        if (weekly)
            e->repeat() = rule(kWeekly, *e);
        QCOMPARE(s.events().make_sequence(*e, count, zq_flag_if(useRepeat, ZQSequence::UseRepeats)), 0);
        QCOMPARE(s.db->event_data().m_allEvents.count(), 1 + made);
        QCOMPARE(e->repeat().is_repeating(), stillRepeats);
        QVERIFY(e->time_slot() == ZQDateSlot(kStart, kEnd, false));
        // Index 0 is the original event, so the copies begin at 1.
        for (int i = 1; i <= made; ++i) {
            const ZQDEvent* copy = s.db->event_data().m_allEvents.get(i);
            QCOMPARE(copy->summary(), std::string("Lesson"));
            QCOMPARE(copy->text(), std::string("Bring the book"));
            // No copy repeats, whether or not the original still does; each stands for one date.
            QVERIFY(!copy->repeat().is_repeating());
            QVERIFY(copy->parent() == e->parent());
            // The expected start is worked out from the original for each copy: by the weekly
            // rule, copy 1 falls on the 18th and copy 2 on the 25th. In the other cases it stays
            // at kStart.
            ZQDate start = kStart;
            if (weekly && useRepeat)
                start.add(7 * i, 0, 0);
            QVERIFY2(copy->time_slot().start() == start, copy->time_slot().start().utc_text().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestEvent)
#include "tst_event.moc"
