/*
 * Opens the dialog that plans work sessions for a list of tasks, works its fields and buttons, and
 * checks the sessions that end up in the tasks' plans. open_dialog() returns after the dialog has
 * closed, so a test first hands zq_when_modal_shown a lambda that plays the user, then calls
 * open(), and then compares what the lambda collected. PlanFixture supplies one person with chosen
 * working hours and the tasks to plan. The clock is fixed during each test, so a proposed time can
 * be compared to the minute.
 */
#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Seconds in an hour, for durations such as 60 * H.
constexpr int H = 3600;

// An hour of a day of June 2026; the clock stands at Monday 8 June 08:00.
ZQDate at(int day, int hour, int minute = 0)
{
    // The constructor counts months and days from zero, so June is 5, and at(9, 13) passes day 8
    // for 9 June, 13:00.
    return ZQDate(2026, 5, day - 1, hour, minute, 0, 0, 0);
}

QString typed(const ZQDate& date)
{
    // The form in which the tests type dates. What a field shows is compared in the "%C" form
    // instead.
    return QString::fromStdString(date.format("%D %T"));
}

// "D HH:MM-HH:MM" for each session, the June day first.
QString text_of(const ZQDateSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSlot slot = set.entry(i)->slot();
        // In a text such as 2026-06-09 09:00 the day stands at position 8 and the time at 11. The
        // end gives its time alone, so a session past midnight would not show its second day.
        const std::string a = slot.start().utc_text(), b = slot.end().utc_text();
        out << QString::fromStdString(a.substr(8, 2) + " " + a.substr(11, 5) + "-" + b.substr(11, 5));
    }
    return out.join(",");
}

// One person on 09:00-17:00 on the days given, and tasks of theirs.
struct PlanFixture {
    RecalcTestZuvor f;
    Resource* person = nullptr;
    // With hourly, half an hour free in each hour of the working day.
    bool set_up(const QList<int>& days, bool hourly = false)
    {
        // The fixture takes the person and the time type by index 0, so it insists on exactly one
        // of each and reports failure before it changes anything.
        if (!f.load() || f.zuvor.resource_count() != 1 || f.zuvor.time_type_count() != 1)
            return false;
        person = f.zuvor.get_resource(0);
        ZQDateSetGroup& group = person->get_date_set_group();
        group.clear();
        // The set of working hours goes by the name of the time type. The group has just been
        // cleared, so a slot without length is added to bring that set into being; find() then
        // gives it to be emptied for the days wanted.
        const std::string work = f.zuvor.get_time_type(0)->name();
        (void)group.add_slot(ZQDateSlot(at(1, 0), at(1, 0), false), person->id(), work, false);
        group.find(work)->clear();
        // Without hourly the step of 8 makes one pass, 09:00-17:00. With it eight passes give
        // 09:00-09:30 up to 16:00-16:30, four free hours a day.
        for (int day : days)
            for (int h = 9; h < 17; h += hourly ? 1 : 8)
                (void)group.add_slot(ZQDateSlot(at(day, h), hourly ? at(day, h, 30) : at(day, 17), false),
                                     person->id(), work, false);
        return true;
    }
    ZuvorEntry* task(const std::string& title, int hours)
    {
        ZuvorEntry* e = f.task(title, hours);
        // The calculated duration, person and time type are written directly, so that the dialog
        // finds them without a recalculation.
        e->duration_pair().calc = e->duration_pair().orig;
        e->person_pair().calc = person->id();
        e->time_type_pair().calc = f.zuvor.get_time_type(0)->id();
        return e;
    }
    void plan(ZuvorEntry* e, const ZQDate& start, const ZQDate& end)
    {
        // The session carries the person's id as its tag, the same tag that a session added by OK
        // is checked for.
        e->get_plan().edit_planned().insert(ZQDateSlot(start, end, false), person->id());
    }
    [[nodiscard]] int open(const QList<ZuvorEntry*>& tasks, const ZQDate& date = at(8, 8))
    {
        ZQIdList ids;
        // A null pointer puts the id 999999 in the list, for the test of ids that name no task.
        for (ZuvorEntry* e : tasks)
            ids.add_id(e ? e->id() : 999999);
        return PlanQt::open_dialog(&f.zuvor, ids, person->id(), date, nullptr);
    }
};

// A step that fails part way still closes the dialog, so the test goes on.
struct CloseAtEnd {
    // Declared first in the lambdas, so its destructor runs last. Once a button has closed the
    // dialog it is no longer visible, and the result stays as it was.
    PlanQt* d;
    ~CloseAtEnd()
    {
        if (d->isVisible())
            d->close_dialog(ZQErrC_okCancel);
    }
};

// A click on the box's indicator, which stands at the right of the box.
void tick(PlanQt* d, const char* name)
{
    QCheckBox* box = d->findChild<QCheckBox*>(name);
    // Half the height in from the right edge and half way down: in a box 200 wide and 20 high this
    // is (190, 10).
    const QPoint at(box->width() - box->height() / 2, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
}

QStringList rows(PlanQt* d)
{
    QStringList out;
    auto* list = d->findChild<QTreeWidget*>("freeTimeList");
    // Column 2 is the length of a free time. Column 0, which some tests read directly, is its
    // start.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(2);
    return out;
}

QString selected_row(PlanQt* d)
{
    auto* list = d->findChild<QTreeWidget*>("freeTimeList");
    const QList<QTreeWidgetItem*> picked = list->selectedItems();
    // The row number is given as text, so that an empty string can mean no selection and is not
    // mistaken for row 0.
    return picked.isEmpty() ? QString() : QString::number(list->indexOfTopLevelItem(picked.first()));
}

QString message(PlanQt* d)
{
    QLabel* label = d->findChild<QLabel*>("planLabel");
    // A hidden label may still hold an earlier text, so what the user can see decides.
    return label->isVisible() ? label->text() : QString();
}

QString fields(PlanQt* d)
{
    return field_text(d, "startField") + "|" + field_text(d, "endField") + "|" + field_text(d, "durationField");
}

} // namespace

class TestPlanQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_planqt"); }
    void init()
    {
        // The clock is fixed before the test builds anything with dates. reset_run() then drops
        // what the dialog keeps from one opening to the next; without it a tick on "Ignore Work
        // Hours" would reach later tests.
        m_clock.emplace(recalc_test_start());
        PlanQt::reset_run();
    }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    // Three hours unplanned and nothing planned: pieces of up to three hours,
    // the first at or after the date selected; OK adds it and closes.
    void proposes_free_time_and_ok_adds_it()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9, 10}));
        // Each of the two days has eight hours free in one stretch and offers one piece of the
        // three hours wanted, hence two rows.
        ZuvorEntry* task = p.task("Write", 3);
        // The values are copied out of the lambda and compared after open() returns, as a failed
        // check inside the lambda would return from the lambda alone and the test would go on.
        QStringList shown;
        QString picked, values, title, label, taskLabel, dump;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            shown = rows(d);
            picked = selected_row(d);
            values = fields(d);
            title = d->windowTitle();
            label = message(d);
            taskLabel = d->findChild<QLabel*>("planTaskLabel")->text();
            std::ostringstream out;
            d->dump(out, 0);
            dump = QString::fromStdString(out.str());
            save_screen(d, "plan_proposal");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(p.open({task}), int(ZQErrC_ok));
        QCOMPARE(title, QString("Time Session"));
        QVERIFY2(dump.startsWith("PlanQt") && dump.contains("ignoreWorkHours") && dump.contains("Base Class"),
                 qPrintable(dump));
        QCOMPARE(taskLabel, QString("Write"));
        QCOMPARE(shown, QStringList({"03:00:00", "03:00:00"}));
        QCOMPARE(picked, QString("0"));
        QCOMPARE(values.section('|', 2), QString("03:00:00"));
        QVERIFY(label.isEmpty());
        QCOMPARE(text_of(task->get_plan().get_planned()), QString("09 09:00-12:00"));
        QCOMPARE(task->get_plan().get_planned().entry(0)->tag(), p.person->id());
        // The time remembered after OK is the start of the session added, 09:00, and not its end.
        QVERIFY(PlanQt::most_recent_time() == at(9, 9));
    }

    // The selection starts at the date given; with two tasks OK moves on to
    // the second, whose list leaves out the session just added.
    void ok_moves_on_to_the_next_task()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* a = p.task("First", 2);
        ZuvorEntry* b = p.task("Second", 2);
        QString second, secondStart;
        int result = -1;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            connect(d, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            click_bar_button(d, "Ok");
            // Read between the two OKs: the first has added 09:00-11:00 and moved on, so the
            // second task is offered 11:00. The second OK finds no further task and closes the
            // dialog.
            second = d->findChild<QLabel*>("planTaskLabel")->text();
            secondStart = field_text(d, "startField");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(p.open({a, b}, at(9, 8)), int(ZQErrC_ok));
        QCOMPARE(second, QString("Second"));
        QCOMPARE(text_of(a->get_plan().get_planned()), QString("09 09:00-11:00"));
        QCOMPARE(text_of(b->get_plan().get_planned()), QString("09 11:00-13:00"));
        QCOMPARE(secondStart, QString::fromStdString(at(9, 11).format("%C")));
        QCOMPARE(result, int(ZQErrC_ok));
    }

    void never_more_than_fifty_rows()
    {
        PlanFixture p;
        QList<int> days;
        for (int d = 9; d <= 16; ++d)
            days << d;
        // Eight days of eight half hours make 64 free times, more than the list takes. A piece is
        // no longer than the free time it lies in, so a row says 30 minutes although three hours
        // are wanted.
        QVERIFY(p.set_up(days, true));
        ZuvorEntry* task = p.task("Long", 3);
        QStringList shown;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            shown = rows(d);
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}), int(ZQErrC_ok));
        QCOMPARE(shown.size(), 50);
        QCOMPARE(shown.first(), QString("00:30:00"));
    }

    // Fully planned: the message, and free times of the task's whole duration.
    void fully_planned_task()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9, 10}));
        ZuvorEntry* task = p.task("Done", 3);
        // The session leaves 12:00-17:00 free on 9 June, so the first row starts at 12:00. With
        // nothing left to plan, the rows offer the full three hours again.
        p.plan(task, at(9, 9), at(9, 12));
        QStringList shown;
        QString label, duration, first;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            shown = rows(d);
            first = d->findChild<QTreeWidget*>("freeTimeList")->topLevelItem(0)->text(0);
            label = message(d);
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}), int(ZQErrC_ok));
        QCOMPARE(label, QString("This task is fully planned!"));
        QCOMPARE(shown, QStringList({"03:00:00", "03:00:00"}));
        QCOMPARE(first, QString::fromStdString(at(9, 12).format("%C")));
    }

    // Two hours unplanned: what each typed field keeps and moves.
    void typed_fields_recompute_each_other_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QString>("slot");
        // The dialog opens with 09:00-11:00. A typed start takes the end along and a typed end
        // takes the start along, two hours apart: 13:00 gives 13:00-15:00 here and 11:00-13:00 in
        // the next row.
        QTest::newRow("start alone") << "startField" << typed(at(9, 13)) << "" << "" << "09 13:00-15:00";
        QTest::newRow("end alone") << "endField" << typed(at(9, 13)) << "" << "" << "09 11:00-13:00";
        // A typed duration counts from the end of the session that was typed: back from 13:00 to
        // 12:30 here, forward from 13:00 to 13:30 in the next row.
        QTest::newRow("end then duration keeps the end")
            << "endField" << typed(at(9, 13)) << "durationField" << "00:30:00" << "09 12:30-13:00";
        QTest::newRow("start then duration keeps the start")
            << "startField" << typed(at(9, 13)) << "durationField" << "00:30:00" << "09 13:00-13:30";
        QTest::newRow("unreadable start changes nothing") << "startField" << "zz!!" << "" << "" << "09 09:00-11:00";
        // A duration typed first becomes the length to keep, so 14:00 gives an end of 15:00 and
        // not 16:00.
        QTest::newRow("duration then start keeps the length")
            << "durationField" << "01:00:00" << "startField" << typed(at(9, 14)) << "09 14:00-15:00";
    }
    void typed_fields_recompute_each_other()
    {
        QFETCH(QString, first);
        QFETCH(QString, firstText);
        QFETCH(QString, second);
        QFETCH(QString, secondText);
        QFETCH(QString, slot);
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* task = p.task("Typed", 2);
        QString proposal, shownEnd;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            // The byte array from toLatin1() lives until the whole statement ends, so the pointer
            // into it stays good for the call.
            type_into(d, first.toLatin1().constData(), firstText);
            if (!second.isEmpty())
                type_into(d, second.toLatin1().constData(), secondText);
            // The proposal is put in a set of its own so that text_of() can write it in the form
            // of the slot column.
            ZQDateSet one;
            one.insert(d->proposal(), 0);
            proposal = text_of(one);
            // The end field is read when nothing was typed into it, since the check is for the end
            // that the dialog works out.
            if (first != "endField" && second != "endField")
                shownEnd = field_text(d, "endField");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(9, 8)), int(ZQErrC_ok));
        QCOMPARE(proposal, slot);
        if (!shownEnd.isEmpty()) {
            // From "09 13:00-15:00" the part after the dash is 15:00, which gives hour 15 and
            // minute 0 for the time the field must show.
            const QString end = slot.section('-', 1);
            QCOMPARE(shownEnd, QString::fromStdString(at(9, end.left(2).toInt(), end.mid(3).toInt()).format("%C")));
        }
        QVERIFY(task->get_plan().get_planned().count() == 0);
    }

    // OK adds only a session whose end lies after its start, and stays open.
    void ok_refuses_a_session_without_length()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* task = p.task("Backwards", 2);
        bool stillOpen = false;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            // Both ends are typed, and the start has to stay at 13:00 when the end becomes 10:00.
            // Were it moved back to keep the two hours, 08:00-10:00 would be a session that OK
            // accepts.
            type_into(d, "startField", typed(at(9, 13)));
            type_into(d, "endField", typed(at(9, 10)));
            click_bar_button(d, "Ok");
            stillOpen = d->isVisible();
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(9, 8)), int(ZQErrC_ok));
        QVERIFY(stillOpen);
        QCOMPARE(task->get_plan().get_planned().count(), 0);
    }

    void clashes_data()
    {
        QTest::addColumn<QString>("booked");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("slot");
        const QString clash = "That time clashes with something else!";
        // A start of 09:00 asks for 09:00-11:00. With 09:00-10:00 booked, 10:00-11:00 is left; in
        // the next row the ticked box keeps both hours, though the message still shows.
        QTest::newRow("cut to the free part") << "09-10" << 9 << false << clash << "09 10:00-11:00";
        QTest::newRow("allowed stays as typed") << "09-10" << 9 << true << clash << "09 09:00-11:00";
        // The booking covers all of 09:00-11:00, which leaves a session without length, the kind
        // that OK refuses.
        QTest::newRow("nothing free") << "09-12" << 9 << false << clash << "09 09:00-09:00";
        // 18:00-20:00 lies after the working day but meets no other session, so it is neither cut
        // nor reported.
        QTest::newRow("outside work hours alone") << "09-10" << 18 << false << "" << "09 18:00-20:00";
    }
    void clashes()
    {
        QFETCH(QString, booked);
        QFETCH(int, startHour);
        QFETCH(bool, allow);
        QFETCH(QString, message);
        QFETCH(QString, slot);
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* other = p.task("Other", 3);
        // "09-10" is read as two hours of the day, 09:00 and 10:00, and booked for the same
        // person, since both tasks are theirs.
        p.plan(other, at(9, booked.left(2).toInt()), at(9, booked.mid(3).toInt()));
        ZuvorEntry* task = p.task("Mine", 2);
        QString shown, proposal, afterNext;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            // Ticked before the start is typed, so that it is in force when that edit is checked.
            if (allow)
                tick(d, "clashCheckbox");
            type_into(d, "startField", typed(at(9, startHour)));
            // The local QString message hides the helper of that name, so the helper is called
            // with ::.
            shown = ::message(d);
            ZQDateSet one;
            one.insert(d->proposal(), 0);
            proposal = text_of(one);
            if (!message.isEmpty() && allow)
                save_screen(d, "plan_clash");
            // Shown once: the next edit that clashes with nothing hides it.
            type_into(d, "startField", typed(at(9, 20)));
            afterNext = ::message(d);
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(9, 8)), int(ZQErrC_ok));
        QCOMPARE(shown, message);
        QCOMPARE(proposal, slot);
        QCOMPARE(afterNext, QString());
    }

    // Automatic fills each task from the one start in what is left, then closes.
    void automatic_fills_every_task()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* a = p.task("A", 2);
        ZuvorEntry* b = p.task("B", 2);
        ZuvorEntry* c = p.task("C", 2);
        int result = -1;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            connect(d, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            // One click serves all three tasks: six of the eight free hours go out in the order of
            // the list, two to each, with no OK in between.
            click_bar_button(d, "Automatic");
        });
        QCOMPARE(p.open({a, b, c}, at(9, 8)), int(ZQErrC_ok));
        QCOMPARE(result, int(ZQErrC_ok));
        QCOMPARE(text_of(a->get_plan().get_planned()), QString("09 09:00-11:00"));
        QCOMPARE(text_of(b->get_plan().get_planned()), QString("09 11:00-13:00"));
        QCOMPARE(text_of(c->get_plan().get_planned()), QString("09 13:00-15:00"));
    }

    // The list needs only the first free times; Automatic still takes from
    // the whole window, past what the list was filled from.
    void automatic_takes_from_the_whole_window()
    {
        PlanFixture p;
        QList<int> days;
        for (int day = 8; day <= 30; ++day)
            days << day;
        // Half an hour free in each working hour: 8 a day, 184 in all.
        QVERIFY(p.set_up(days, true));
        // Sixty hours need 120 half hours. The 50 rows of the list hold 25 hours, so filling the
        // task from the rows alone would fall 35 hours short.
        ZuvorEntry* task = p.task("Long", 60);
        int shownRows = -1;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            shownRows = rows(d).size();
            click_bar_button(d, "Automatic");
        });
        QCOMPARE(p.open({task}, at(8, 8)), int(ZQErrC_ok));
        QCOMPARE(shownRows, 50);
        const ZQDateSet& planned = task->get_plan().get_planned();
        QCOMPARE(planned.total_duration(), ZQDuration(60 * H));
        // 120 half hours, 8 a day: the last one of 22 June, past the first two weeks.
        QCOMPARE(text_of(planned).section(',', -1), QString("22 16:00-16:30"));
    }

    // Two OKs that do not cover the task, then Cancel: both sessions stay.
    void cancel_keeps_sessions_added()
    {
        PlanFixture p;
        QVERIFY(p.set_up({8}));
        ZuvorEntry* task = p.task("Six", 6);
        int result = -1;
        QString secondStart;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            connect(d, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            type_into(d, "durationField", "01:00:00");
            click_bar_button(d, "Ok");
            secondStart = field_text(d, "startField");
            // One hour of six is planned, so the dialog stays on the task with five to go, and the
            // shorter length has to be typed again.
            type_into(d, "durationField", "01:00:00");
            click_bar_button(d, "Ok");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(8, 8)), int(ZQErrC_ok));
        // open_dialog() has returned ZQErrC_ok all the same; that the user left by Cancel is told
        // by the signal.
        QCOMPARE(result, int(ZQErrC_okCancel));
        QCOMPARE(secondStart, QString::fromStdString(at(8, 10).format("%C")));
        // 09:00-10:00 and 10:00-11:00 touch, and the plan gives them back as one session.
        QCOMPARE(text_of(task->get_plan().get_planned()), QString("08 09:00-11:00"));
    }

    // Ticked once, "Ignore Work Hours" lists the whole window and stays
    // ticked in the next dialog of the run.
    void ignore_work_hours_is_kept_for_the_run()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* task = p.task("Any", 2);
        QString firstBefore, firstAfter;
        bool tickedLater = false;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            auto* list = d->findChild<QTreeWidget*>("freeTimeList");
            firstBefore = list->topLevelItem(0)->text(0);
            // The list changes while the dialog is open: its first row goes from 9 June 09:00, the
            // first working hour, to 8 June 08:00, the date handed in. The row is fetched anew
            // afterwards, as its item may have been replaced.
            tick(d, "ignoreCheckbox");
            firstAfter = list->topLevelItem(0)->text(0);
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(8, 8)), int(ZQErrC_ok));
        QCOMPARE(firstBefore, QString::fromStdString(at(9, 9).format("%C")));
        QCOMPARE(firstAfter, QString::fromStdString(at(8, 8).format("%C")));
        // A second dialog in the same test, with no reset_run() in between, shows that the tick
        // outlives the first.
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
            tickedLater = d->findChild<QCheckBox*>("ignoreCheckbox")->isChecked();
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(p.open({task}, at(8, 8)), int(ZQErrC_ok));
        QVERIFY(tickedLater);
        QVERIFY(PlanQt::ignore_work_hours());
    }

    // An id that names no task is reported and skipped; with none left no dialog opens.
    void ids_that_name_no_task()
    {
        PlanFixture p;
        QVERIFY(p.set_up({9}));
        ZuvorEntry* task = p.task("Real", 2);
        {
            // Collects the reported errors so that the test can read them. The inner block ends
            // this capture before the second one begins.
            ZQErrorCapture capture;
            QString shownTask;
            zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            const CloseAtEnd closer{d};
                shownTask = d->findChild<QLabel*>("planTaskLabel")->text();
                click_bar_button(d, "Ok");
            });
            // The bad id comes first, so the dialog has to get past it to reach "Real". One OK
            // then plans that task and closes the dialog.
            QCOMPARE(p.open({nullptr, task}), int(ZQErrC_ok));
            QVERIFY(QString::fromStdString(capture.text()).contains("Assertion Failed: m_entry != nullptr"));
            QCOMPARE(shownTask, QString("Real"));
            QCOMPARE(task->get_plan().get_planned().count(), 1);
        }
        ZQErrorCapture capture;
        int shown = 0;
        QTimer watch;
        // Should a dialog open after all, open() would wait for it. The timer still fires in the
        // dialog's event loop, counts it and closes it, so the test fails and does not hang.
        connect(&watch, &QTimer::timeout, [&shown] {
            if (qobject_cast<PlanQt*>(QApplication::activeModalWidget())) {
                ++shown;
                QApplication::activeModalWidget()->close();
            }
        });
        watch.start(10);
        // With no task left the call still returns ZQErrC_ok; the bad id is seen in the captured
        // text alone.
        QCOMPARE(p.open({nullptr}), int(ZQErrC_ok));
        // Nothing to wait for: a while in which no dialog shows proves none does.
        QTest::qWait(50);
        QCOMPARE(shown, 0);
        QVERIFY(QString::fromStdString(capture.text()).contains("Assertion Failed: m_entry != nullptr"));
    }
};

QTEST_MAIN(TestPlanQt)
#include "tst_planqt.moc"
