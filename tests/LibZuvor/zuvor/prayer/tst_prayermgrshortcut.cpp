/*
 * Checks what a shortcut does to a prayer and how the manager describes shortcuts, builds
 * reminders and choice lists, and writes out a prayer as text. A typical test opens a fixture,
 * adds a type, a prayer and a shortcut, sets the shortcut's actions, and passes prayer and
 * shortcut to apply_shortcut. The tests with many cases take their rows from a function whose name
 * ends in _data. Dates are fixed around the fixture's day, 20 March 2027, so reminder times and
 * weekday names can be written out in the expected values.
 */
#include "tests/LibZuvor/zuvor/prayer/PrayerMgrFixture.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateText.h"
#include "LibZuvor/zuvor/ZQDPerson.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Gives null on failure, which callers check with QVERIFY. The helper cannot use that macro
// itself, since it leaves the function without returning a value.
ZQDPrayerShortcut* add_shortcut(PrayerMgrFixture& f, const std::string& name)
{
    ZQDPrayerShortcut* s = nullptr;
    if (error_is_failure(f.mgr().new_shortcut(s)))
        return nullptr;
    s->set_name(name);
    return s;
}

// Whole schedules of a reminder list: "end" for one shown at once.
QStringList schedules(const ZQPtrArray<ZQNotifyItem>& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        const ZQDate& d = list.get(i)->schedule();
        // Dates become text so that a whole list can be compared in one step, and a mismatch shows
        // readable values.
        out << (d.is_end_of_time() ? QString("end") : QString::fromStdString(stored_text(d)));
    }
    return out;
}

} // namespace

// QtTest runs the private slots as tests, except cleanup, which it calls after each test, and the
// _data functions, which it calls first to fill the table of rows.
class TestPrayerMgrShortcut : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        prayer_set_active_group(-1);
        ZQError::instance()->clear();
    }

    void urgency_changes_data()
    {
        // The function is given as its stored number: 10 adds, 20 subtracts, 30 sets and 0 leaves
        // the schedule alone. The expected interval is 0 for a prayer without a repeat.
        QTest::addColumn<int>("function");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("repeatEvery"); // 0: a plain urgency
        QTest::addColumn<double>("urgency");
        QTest::addColumn<int>("interval");
        // The prayer starts with an urgency of 1.0, so adding 2.5 gives 3.5.
        QTest::newRow("add to the urgency") << 10 << 2.5 << 0 << 3.5 << 0;
        // Subtracting 5.0 from 1.0 would give -4.0, but the urgency does not fall below 1.0.
        QTest::newRow("subtract stops at one") << 20 << 5.0 << 0 << 1.0 << 0;
        QTest::newRow("set copies the schedule") << 30 << 7.0 << 0 << 7.0 << 0;
        QTest::newRow("no change") << 0 << 7.0 << 0 << 1.0 << 0;
        // On a repeating prayer the change goes to the interval and the urgency stays at 1.0. The
        // amount counts in whole days, so 2.5 acts as 2: five days become 7 here and 3 in the next
        // row.
        QTest::newRow("add lengthens a repeat") << 10 << 2.5 << 5 << 1.0 << 7;
        QTest::newRow("subtract shortens a repeat") << 20 << 2.5 << 5 << 1.0 << 3;
        // One day less two would be negative, so the interval stops at 1.
        QTest::newRow("a repeat keeps one day") << 20 << 2.5 << 1 << 1.0 << 1;
    }
    void urgency_changes()
    {
        QFETCH(int, function);
        QFETCH(double, amount);
        QFETCH(int, repeatEvery);
        QFETCH(double, urgency);
        QFETCH(int, interval);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        QVERIFY(type);
        // For example, 5 gives the rule "T=2@N=5;", while 0 gives an empty rule and so a prayer
        // with a plain urgency.
        const std::string rule = repeatEvery ? QString("T=2@N=%1;").arg(repeatEvery).toStdString() : std::string();
        ZQDPrayer* p = f.add_prayer(*type, 3, ZQDPrayer::Automatic, rule);
        ZQDPrayerShortcut* s = add_shortcut(f, "Change");
        QVERIFY(p && s);
        s->set_mod_function(function);
        // The shortcut keeps its amount as the urgency of its own schedule, which serves as an
        // operand for adding and subtracting and as the new value for setting.
        s->schedule_for_edit().set_urgency(amount);
        QCOMPARE(f.mgr().apply_shortcut(*p, *s), ZQErrC_ok);
        QCOMPARE(p->schedule().urgency(), urgency);
        QCOMPARE(p->schedule().repeat().interval(), interval);
    }

    void type_choice_and_count_are_applied()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* family = f.add_type("Family", 1);
        ZQDPrayerType* church = f.add_type("Church", 1);
        QVERIFY(family && church);
        // The urgency of 6.0 marks this type's schedule, so the check below can show that moving a
        // prayer to another type also gives it that type's schedule.
        church->schedule_for_edit().set_urgency(6.0);
        ZQDPrayer* p = f.add_prayer(*family, 3);
        ZQDPrayerShortcut* s = add_shortcut(f, "Move");
        QVERIFY(p && s);
        s->set_new_type(church->id());
        s->set_manual_prayer(ZQDPrayerShortcut::PrayToday);
        s->set_prayer_count(4);
        QCOMPARE(f.mgr().apply_shortcut(*p, *s), ZQErrC_ok);
        QCOMPARE(p->type_id(), church->id());
        QCOMPARE(p->schedule().urgency(), 6.0);
        QCOMPARE(p->manual_selection(), int(ZQDPrayer::PrayToday));
        QCOMPARE(p->prayer_count(), 4);
    }

    void focus_days_are_kept_within_a_year_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("inExpression");
        // Today counts as the first focus day, so the expression adds one day less than the count:
        // 3 days add 2. A count of 0 is treated as one day and adds 0, and 400 is cut to 365 and
        // adds 364.
        QTest::newRow("none is one day") << 0 << 0;
        QTest::newRow("three days") << 3 << 2;
        QTest::newRow("beyond a year") << 400 << 364;
    }
    void focus_days_are_kept_within_a_year()
    {
        QFETCH(int, days);
        QFETCH(int, inExpression);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        QVERIFY(type);
        ZQDPrayer* p = f.add_prayer(*type, 3);
        ZQDPrayerShortcut* s = add_shortcut(f, "Focus");
        QVERIFY(p && s);
        s->set_focus(true);
        s->set_focus_days(days);
        QCOMPARE(f.mgr().apply_shortcut(*p, *s), ZQErrC_ok);
        // For the row with three days this reads "Now +6 Hours +2 Days 23:59", so the focus ends
        // late on its last day.
        const std::string expression = "Now +6 Hours +" + std::to_string(inExpression) + " Days 23:59";
        QCOMPARE(p->focus(), date_from_text(expression));
        QVERIFY(p->focus().is_valid());
        std::string text;
        f.mgr().describe_shortcut(text, *s);
        // The description repeats the number as it was entered, so it says 400 days even though
        // applying the shortcut stops at a year.
        QCOMPARE(text, "Focus will:\n- Set as a focus prayer for " + std::to_string(days) + " days.\n");

        // focus_end works from the general setting and not from the shortcut. One day more is set
        // here so that the expression adds exactly the row's number. The limit of a year does not
        // apply: 401 days add 400.
        f.data().set_focus_days(days + 1);
        ZQDate end;
        f.mgr().focus_end(end);
        QCOMPARE(end, date_from_text("Now +6 Hours +" + std::to_string(days) + " Days 23:59"));
    }

    // The prayer is not selected today, so only a forced request reaches the person.
    void contact_marks_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("ongoing");
        QTest::addColumn<bool>("once");
        QTest::addColumn<bool>("markedAfter");
        QTest::addColumn<bool>("requested");
        // The first two rows differ only in the mark the prayer already has. A new mark sends a
        // request to the person, while a prayer that is already marked stays so without asking
        // again.
        QTest::newRow("ongoing asks the person") << false << true << false << true << true;
        QTest::newRow("ongoing on a marked prayer") << true << true << false << true << false;
        // A single contact leaves no mark behind. It sends the request if the prayer was unmarked;
        // in the next row it just removes the existing mark.
        QTest::newRow("once asks and clears") << false << false << true << false << true;
        QTest::newRow("once clears an ongoing mark") << true << false << true << false << false;
        QTest::newRow("neither") << true << false << false << true << false;
    }
    void contact_marks()
    {
        QFETCH(bool, marked);
        QFETCH(bool, ongoing);
        QFETCH(bool, once);
        QFETCH(bool, markedAfter);
        QFETCH(bool, requested);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        f.data().set_event_contact(false);
        ZQDPerson* ann = nullptr;
        QCOMPARE(f.t.people().add_person(ann, "Ann Smith"), ZQErrC_ok);
        ann->set_contact(true);
        // A reminder at the end of time cannot be mistaken for a request, which sets the reminder
        // to the start of today.
        ann->set_reminder(ZQDate::END_OF_TIME);
        ZQDPrayerType* type = f.add_type("Family", 1);
        QVERIFY(type);
        ZQDPrayer* p = f.add_prayer(*type, 3);
        ZQDPrayerShortcut* s = add_shortcut(f, "Contact");
        QVERIFY(p && s);
        p->set_person(ann->id());
        p->set_contact(marked);
        QVERIFY(!p->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More));
        s->set_contact(ongoing);
        s->set_contact_once(once);
        QCOMPARE(f.mgr().apply_shortcut(*p, *s), ZQErrC_ok);
        QCOMPARE(p->contact(), markedAfter);
        // The comparison yields a bool, so rows without a request pass as long as the reminder is
        // not the start of today.
        QCOMPARE(ann->reminder() == date_start_of_day(date_now()), requested);
    }

    void shortcuts_are_described_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QString>("text");
        // A shortcut without actions still gets its heading.
        QTest::newRow("no actions") << false << "Quiet will:\n";
        // The expected text also fixes the order of the actions, with the description in quotes at
        // the end.
        QTest::newRow("every action")
            << true
            << "Quiet will:\n- Set prayer type to Family.\n- Subtract 2.5 from urgency.\n- Don't Pray Today.\n"
               "- Edit the prayer details.\n- Add an update to the prayer.\n- Go to the next prayer.\n"
               "- Set the prayer count to 3.\n- Set as a focus prayer for 400 days.\n"
               "- Mark the prayer to contact the person ongoing.\n\"Say little\"\n";
    }
    void shortcuts_are_described()
    {
        QFETCH(bool, everything);
        QFETCH(QString, text);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        ZQDPrayerShortcut* s = add_shortcut(f, "Quiet");
        QVERIFY(type && s);
        if (everything) {
            s->set_new_type(type->id());
            s->set_mod_function(ZQDPrayerShortcut::SubtractUrgency);
            s->schedule_for_edit().set_urgency(2.5);
            s->set_manual_prayer(ZQDPrayerShortcut::DontPrayToday);
            s->set_edit_details(true);
            s->set_add_update(true);
            s->set_go_next(true);
            s->set_prayer_count(3);
            s->set_focus(true);
            s->set_focus_days(400);
            s->set_contact(true);
            // Both contact marks are set on purpose: the text then mentions just the ongoing one.
            s->set_contact_once(true);
            s->set_description("Say little");
        }
        // The text left in the string must be gone afterwards, which shows that describe_shortcut
        // replaces its output and does not append to it.
        std::string out = "left over";
        f.mgr().describe_shortcut(out, *s);
        QCOMPARE(QString::fromStdString(out), text);
    }

    void type_reminders_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("expected");
        const QString today = QString::fromStdString(stored_text(at(2027, 3, 20, 8)));
        const QString tomorrow = QString::fromStdString(stored_text(at(2027, 3, 21, 8)));
        // The reminder is set for eight o'clock. At nine today's has passed, so it is shown at
        // once, while at seven it still keeps its time. In both cases tomorrow's follows as a
        // second item.
        QTest::newRow("after the time: shown at once") << 9 << true << QStringList{"end", tomorrow};
        QTest::newRow("before the time: today") << 7 << true << QStringList{today, tomorrow};
        // With no prayer selected today's reminder is dropped, but tomorrow's remains.
        QTest::newRow("nothing to pray") << 9 << false << QStringList{tomorrow};
    }
    void type_reminders()
    {
        QFETCH(int, hour);
        QFETCH(bool, selected);
        QFETCH(QStringList, expected);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        // This type has a prayer for today but no reminder time. The list must hold nothing from
        // it, which the loop over the messages confirms.
        ZQDPrayerType* silent = f.add_type("Church", 1);
        QVERIFY(type && silent);
        // 28800 seconds are 8 hours, counted from the start of the day.
        type->set_reminder(ZQDuration(28800));
        // The daily selection is not run here, so an automatic prayer stays unselected and the
        // type has nothing to pray.
        ZQDPrayer* p = f.add_prayer(*type, 3, selected ? ZQDPrayer::PrayToday : ZQDPrayer::Automatic);
        QVERIFY(p && f.add_prayer(*silent, 3, ZQDPrayer::PrayToday));
        f.clock->set(prayer_today(hour));
        // The caller takes over the returned list, and the list in turn deletes its items.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(f.mgr().reminders());
        QVERIFY(list->manage_deletion());
        QCOMPARE(schedules(*list), expected);
        for (int i = 0; i < list->count(); ++i) {
            const ZQNotifyItem* item = list->get(i);
            QCOMPARE(item->message(), std::string("Reminder: Family"));
            QCOMPARE(item->object_id().m_id, type->id());
            // Reminders for types carry scheme 2000 and those for contacts 2001, with priorities
            // of 250 and 150.
            QCOMPARE(item->scheme(), 2000);
            QCOMPARE(item->priority(), 250.0);
        }
    }

    void contact_reminders()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPerson* ann = nullptr;
        ZQDPerson* bob = nullptr;
        ZQDPerson* cy = nullptr;
        QCOMPARE(f.t.people().add_person(ann, "Ann Smith"), ZQErrC_ok);
        QCOMPARE(f.t.people().add_person(bob, "Bob Jones"), ZQErrC_ok);
        QCOMPARE(f.t.people().add_person(cy, "Cy Young"), ZQErrC_ok);
        // The three people cover the three cases: a date before today, a date that was not filled
        // in, and a date still to come. Bob gets no item, so two remain.
        ann->set_reminder(at(2027, 3, 19));
        bob->set_reminder(ZQDate());
        cy->set_reminder(at(2027, 3, 25, 9));
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(f.mgr().reminders());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->get(0)->message(), std::string("Contact: Ann Smith"));
        // Ann's date has passed, so her reminder is shown at once and not with its old date.
        QVERIFY(list->get(0)->schedule().is_end_of_time());
        QCOMPARE(list->get(1)->message(), std::string("Contact: Cy Young"));
        // The reminder was set for nine o'clock, but the item keeps the day without that time.
        QCOMPARE(list->get(1)->schedule(), at(2027, 3, 25));
        QCOMPARE(list->get(1)->object_id().m_id, cy->id());
        QCOMPARE(list->get(1)->scheme(), 2001);
        QCOMPARE(list->get(1)->priority(), 150.0);
    }

    void names_and_choices()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        ZQDPrayerShortcut* a = add_shortcut(f, "Later");
        ZQDPrayerShortcut* b = add_shortcut(f, "Sooner");
        QVERIFY(type && a && b);
        // An id of -1 gives the general heading, and the id of an object that is not a type gives
        // an empty name.
        QCOMPARE(f.mgr().prayer_type_name(-1), std::string("Prayers"));
        QCOMPARE(f.mgr().prayer_type_name(type->id()), std::string("Family"));
        QCOMPARE(f.mgr().prayer_type_name(a->id()), std::string());
        // The extra choice comes last with the id -1. When its text is empty it is left out, as
        // the count of 1 below shows.
        const ZQIdString types = f.mgr().prayer_type_choices("<None>");
        QCOMPARE(types.count(), 2);
        QCOMPARE(types.name_at(0), std::string("Family"));
        QCOMPARE(types.id_at(1).m_id, -1);
        QCOMPARE(types.name_at(1), std::string("<None>"));
        QCOMPARE(f.mgr().prayer_type_choices(std::string()).count(), 1);
        // Without a type the list offers both shortcuts, whether or not a type lists them.
        QCOMPARE(f.mgr().type_shortcut_choices(-1).count(), 2);
        type->add_shortcut(b->id());
        // No shortcut has this id. The entry still appears in the choices, with its id and an
        // empty name, so callers have to expect nameless entries.
        type->add_shortcut(9999);
        const ZQIdString listed = f.mgr().type_shortcut_choices(type->id());
        QCOMPARE(listed.count(), 2);
        QCOMPARE(listed.name_at(0), std::string("Sooner"));
        QCOMPARE(listed.id_at(1).m_id, 9999);
        QCOMPARE(listed.name_at(1), std::string());
        ZQDPrayer* p = f.add_prayer(*type, 2);
        QVERIFY(p);
        QCOMPARE(f.mgr().prayer_shortcut_choices(p->id()).count(), 2);
        // A type's id names no prayer, so the list is empty.
        QCOMPARE(f.mgr().prayer_shortcut_choices(type->id()).count(), 0);
        // The score is read before the callback, because marking the prayer as prayed today has to
        // lower it.
        const double before = p->score();
        prayer_mark_prayed_callback(nullptr, 20.0, p);
        QVERIFY(p->prayed_today());
        QVERIFY(p->score() < before);
    }

    void prayer_texts()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPerson* ann = nullptr;
        QCOMPARE(f.t.people().add_person(ann, "Ann Smith"), ZQErrC_ok);
        ZQDPrayerType* type = f.add_type("Family", 1);
        QVERIFY(type);
        ZQDPrayer* p = f.add_prayer(*type, 2);
        QVERIFY(p);
        // The markup in the summary tells the two forms apart: the plain text keeps it as typed,
        // while the HTML has to escape it.
        p->set_summary("Healing for <b>Ann</b>");
        // The line break checks how several lines are laid out: the plain text joins them with a
        // space after one dash, and the HTML makes a paragraph of each.
        p->set_text("Rest\nand calm");
        p->set_person(ann->id());
        ZQDEvent* visit = nullptr;
        ZQDEvent* done = nullptr;
        QCOMPARE(f.t.events().create_event(p, visit), ZQErrC_ok);
        QCOMPARE(f.t.events().create_event(p, done), ZQErrC_ok);
        visit->set_summary("Visit");
        visit->set_text("Bring\nsoup");
        visit->set_time_slot(ZQDateSlot(at(2027, 3, 21, 9), at(2027, 3, 21, 10), true));
        done->set_summary("Old visit");
        done->set_time_slot(ZQDateSlot(at(2027, 3, 1, 9), at(2027, 3, 1, 10), true));
        // A completed event must be missing from both texts, which show the coming visit alone.
        QCOMPARE(done->mark_done(at(2027, 3, 1, 10)), ZQErrC_ok);
        QVERIFY(done->is_complete());
        ZQDJournal* older = nullptr;
        ZQDJournal* newer = nullptr;
        // The older entry is created first, yet both texts list the newer one before it.
        QCOMPARE(f.t.journals().create_journal(p, older), ZQErrC_ok);
        QCOMPARE(f.t.journals().create_journal(p, newer), ZQErrC_ok);
        older->set_summary("Doctor");
        older->set_text("Tests\nfine");
        older->set_time_slot(ZQDateSlot(at(2027, 3, 5, 9), at(2027, 3, 5, 9), true));
        // This entry has a summary and no text. The summary then moves from the heading into the
        // body, so the plain text has "- Home again" below the date, whereas "Doctor" stays in its
        // heading.
        newer->set_summary("Home again");
        newer->set_time_slot(ZQDateSlot(at(2027, 3, 15, 9), at(2027, 3, 15, 9), true));

        const std::string plain = f.mgr().prayer_text(*p, false);
        // On Saturday 20 March the visit is one day away and the newer update five days old, so a
        // weekday is enough for them. The older update lies 15 days back and gets its date as
        // well, as "Fri 05-Mar".
        QCOMPARE(QString::fromStdString(plain),
                 QString("Family: Ann Smith: Healing for <b>Ann</b>\n\n"
                         "Original Prayer Details:\n- Rest and calm\n\n"
                         "Upcoming event on Sun  09:00 to 10:00: Visit\n- Bring soup\n\n"
                         "Update on Mon  09:00\n- Home again\n\n"
                         "Update on Fri 05-Mar 09:00: Doctor\n- Tests fine\n\n"));
        // The HTML follows the same order but is not a mere conversion: the summary becomes the
        // main heading with type and person below it, the details have no heading of their own,
        // and the older update shows its date without weekday or time.
        const std::string html = f.mgr().prayer_text(*p, true);
        // The title's markup is shown as text.
        QCOMPARE(QString::fromStdString(html),
                 QString("<html lang=\"en\">\n<head>\n<title></title>\n</head>\n<body>\n"
                         "<h2>Healing for &lt;b&gt;Ann&lt;/b&gt;</h2>\n<h3>Family: Ann Smith</h3>\n"
                         "<p>Rest</p>\n<p>and calm</p>\n"
                         "<h4>Sun 09:00 to 10:00: Visit</h4>\n<p>Bring</p>\n<p>soup</p>\n"
                         "<h4>Mon 09:00</h4>\n<p>Home again</p>\n"
                         "<h4>05-Mar: Doctor</h4>\n<p>Tests</p>\n<p>fine</p>\n</body>\n</html>\n"));
    }
};

QTEST_GUILESS_MAIN(TestPrayerMgrShortcut)
#include "tst_prayermgrshortcut.moc"
