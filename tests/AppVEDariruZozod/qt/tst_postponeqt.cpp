/*
 * Drives the Postpone dialog with simulated clicks and typing, then checks the dates that reach
 * the tasks. A typical test builds a fixture, sets dates, commits them as "Setup", registers a
 * lambda for the modal dialog and only then opens it, because opening blocks until the dialog
 * closes. The lambda stores what it saw in local variables, which are compared afterwards with the
 * stored dates, the undo label and the reported result. The clock stands at 14:37 on 10 June 2026
 * in UTC, so that results that depend on the current time can be written as constants.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "AppVEDariruZozod/qt/ZQDPostponeQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include <QCheckBox>
#include <QScreen>
#include <QTimer>
#include <cerrno>
#include <QtTest/QtTest>
#include <optional>
#include <ctime>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Keeps a list and not just the last value, so comparing it with a one-element list also proves
// that the dialog reported its result exactly once.
class ResultRecorder : public QObject
{
    Q_OBJECT
public:
    QList<int> results;
public Q_SLOTS:
    void done(int result) { results << result; }
};

// Takes month and day counted from 1 and passes them on counted from 0, as this ZQDate constructor
// is used here: utc(2026, 6, 12, 9) calls ZQDate(2026, 5, 11, 9, 0, 0, 0, 0). Seconds and smaller
// parts are zero, so expected texts end in ":00".
ZQDate utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return ZQDate(year, month - 1, day - 1, hour, minute, 0, 0, 0);
}

// Gives the two special dates a word of their own, so an expected text can tell a date at the end
// of time ("none") from one that is unset ("unset"). Other dates come out as UTC text, such as
// "2026-06-20 17:00:00".
QString stored(const ZQDate& d)
{
    return d.is_end_of_time() ? QString("none") : d.is_unset() ? QString("unset") : qs(d.utc_text());
}

// Tasks of the titles, their dates given before the "Setup" commit.
struct PostponeFixture
{
    // Builds a fresh set of tasks with the given titles. Nothing is committed yet: a test sets its
    // dates first and then calls commit(), so that "Setup" is the latest undo step when the dialog
    // opens.
    explicit PostponeFixture(const QStringList& titles)
    {
        z = home.fresh(titles, false);
        QVERIFY(z);
    }
    ZuvorEntry* task(const std::string& title) const { return z->entry(title); }
    // Changes the entry in memory only; commit() must follow before the dialog is opened.
    // ZQDate::END_OF_TIME stands for a date the task does not have, which of() later shows as
    // "none".
    void dates(const std::string& title, const ZQDate& after, const ZQDate& due)
    {
        task(title)->get_due().set_start_after(after);
        task(title)->get_due().set_due(due);
    }
    // Turns the zero that means success into true. The name "Setup" matters: tests that expect no
    // change check that undo_label() still returns it.
    bool commit() { return z->zuvor.write_session("Setup") == 0; }
    // Joins start-after and due into one text, such as "none / 2026-06-20 17:00:00", so one
    // comparison covers both dates and a failure prints both.
    QString of(const std::string& title) const
    {
        return stored(task(title)->get_due().get_start_after_orig()) + " / " +
               stored(task(title)->get_due().get_due_orig());
    }
    // Blocks until the dialog is closed, so the lambda that presses its buttons must be registered
    // before this call. The return value is ZQErrC_ok even when the user cancels; the recorder is
    // what tells OK from Cancel. The leading "1" in the slot text is the code that Qt's SLOT()
    // macro puts before a slot's signature.
    [[nodiscard]] int open(const QStringList& titles)
    {
        return ZQDPostponeQt::open_dialog(&z->zuvor, z->select(titles).m_selectedId, ZQSlotQt(&recorder, "1done(int)"),
                                          nullptr);
    }
    ActionTestHome home;
    // Declared after home and therefore destroyed before it, so the tasks go away while their home
    // still exists.
    std::unique_ptr<ActionZuvor> z;
    ResultRecorder recorder;
};

// Finds the button by object name and clicks it with the mouse. A wrong name is recorded as a
// failure with that name in the message, and no click is made.
void press(QWidget* d, const char* button)
{
    QPushButton* b = d->findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Shows the two boxes as two characters, start first: "SE" when both are ticked, "-E" when only
// the end is, "S-" when only the start is.
QString checks(QWidget* d)
{
    return QString("%1%2")
        .arg(d->findChild<QCheckBox*>("startCheckbox")->isChecked() ? "S" : "-")
        .arg(d->findChild<QCheckBox*>("endCheckbox")->isChecked() ? "E" : "-");
}

// Joins the texts of both fields with a bar. Spaces are kept, and tests rely on that: "|" means
// two empty fields, while " | " means that each holds one space.
QString both(QWidget* d)
{
    return field_text(d, "startField") + "|" + field_text(d, "endField");
}

// Builds the text both() should return when the fields hold these two dates, using the "%C" format
// in which the dialog shows the dates of one task.
QString shown(const ZQDate& a, const ZQDate& b)
{
    return qs(a.format("%C")) + "|" + qs(b.format("%C"));
}

} // namespace

// Qt Test runs the private slots in turn, with init() before and cleanup() after each run. A slot
// whose name ends in _data fills the table for the slot of the same name, which then runs once per
// row and reads its columns with QFETCH.
class TestPostponeQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // tzset() reads TZ from the environment, so the variable has to be set first. With UTC as
        // local time, the expected texts do not depend on the machine's time zone.
        qputenv("TZ", "UTC");
        tzset();
        start_calendar_dialog_tests("tst_postponeqt");
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(june(10, 14, 37)); }
    // Ends the fixed clock and empties the shared ZQError instance, so an error raised on purpose
    // in one test is not still there in the next.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    // Builds the dialog directly, without opening it, and with an empty id list, which is enough
    // to check names, icons, shortcuts and the group look. Looking up each button by name also
    // guards the names that press() uses in the other tests.
    void form_has_the_named_parts()
    {
        PostponeFixture f({"A"});
        ZQDPostponeQt dialog(&f.z->zuvor, ZQIdList(), nullptr);
        QCOMPARE(dialog.objectName(), QString("PostponeQt"));
        QCOMPARE(dialog.windowTitle(), QString("Postpone"));
        QVERIFY(!dialog.windowIcon().pixmap(32, 32).isNull());
        const char* buttons[] = {"nowStartButton", "nowEndButton", "startCurrentButton", "startEndCurrentButton",
                                 "endCurrentButton", "clearButton", "hourButton", "hourRButton", "dayButton",
                                 "dayRButton", "weekButton", "weekRButton", "monthButton", "monthRButton",
                                 "yearButton", "yearRButton"};
        for (const char* name : buttons) {
            QPushButton* b = dialog.findChild<QPushButton*>(name);
            QVERIFY2(b && !b->icon().pixmap(24, 24).isNull(), name);
            QVERIFY2(!b->shortcut().isEmpty(), name);
        }
        QCOMPARE(dialog.findChild<QPushButton*>("monthRButton")->shortcut(), QKeySequence("Shift+M"));
        QCOMPARE(dialog.findChild<QPushButton*>("yearRButton")->toolTip(), QString("Bring forward 1 yearr (Shift-Y)"));
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        // A group: both boxes checked, both fields empty.
        dialog.do_update_display();
        QCOMPARE(checks(&dialog), QString("SE"));
        QCOMPARE(both(&dialog), QString("|"));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("PostponeQt"));
    }

    // The rows fix how a calendar step treats days that do not exist. A month keeps the day or
    // falls back to the month's last one: 31 January becomes 28 February, or 29 in 2028. A year
    // from 29 February goes forward to 1 March 2029 instead, where it meets the due that moved
    // there from 1 March 2028. Each date steps on its own: 31 March gives 30 April, while 2 April
    // gives 2 May.
    void quick_steps_on_one_task_data()
    {
        QTest::addColumn<ZQDate>("after");
        QTest::addColumn<ZQDate>("due");
        QTest::addColumn<QString>("button");
        QTest::addColumn<ZQDate>("newAfter");
        QTest::addColumn<ZQDate>("newDue");
        QTest::newRow("31 January plus a month") << utc(2026, 1, 31, 10) << utc(2026, 1, 31, 17) << "monthButton"
                                                 << utc(2026, 2, 28, 10) << utc(2026, 2, 28, 17);
        QTest::newRow("in a leap year") << utc(2028, 1, 31, 10) << utc(2028, 1, 31, 17) << "monthButton"
                                        << utc(2028, 2, 29, 10) << utc(2028, 2, 29, 17);
        QTest::newRow("31 March") << utc(2026, 3, 31, 9) << utc(2026, 4, 2, 9) << "monthButton" << utc(2026, 4, 30, 9)
                                  << utc(2026, 5, 2, 9);
        QTest::newRow("15 May") << utc(2026, 5, 15, 9) << utc(2026, 5, 20, 9) << "monthButton" << utc(2026, 6, 15, 9)
                                << utc(2026, 6, 20, 9);
        QTest::newRow("29 February plus a year") << utc(2028, 2, 29, 9) << utc(2028, 3, 1, 9) << "yearButton"
                                                 << utc(2029, 3, 1, 9) << utc(2029, 3, 1, 9);
        QTest::newRow("a day back") << utc(2026, 6, 12, 9) << utc(2026, 6, 13, 9) << "dayRButton"
                                    << utc(2026, 6, 11, 9) << utc(2026, 6, 12, 9);
    }
    void quick_steps_on_one_task()
    {
        QFETCH(ZQDate, after);
        QFETCH(ZQDate, due);
        QFETCH(QString, button);
        QFETCH(ZQDate, newAfter);
        QFETCH(ZQDate, newDue);
        PostponeFixture f({"A"});
        f.dates("A", after, due);
        QVERIFY(f.commit());
        // Filled in the lambda and compared after open() returns. A failing QCOMPARE returns from
        // the function it stands in, so inside the lambda it would skip the click that closes the
        // dialog.
        QString boxes, fields, labels;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            boxes = checks(d);
            labels = d->findChild<QCheckBox*>("startCheckbox")->text() + "|" +
                     d->findChild<QCheckBox*>("endCheckbox")->text();
            press(d, qPrintable(button));
            fields = both(d);
            save_screen(d, "postpone");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open({"A"}), ZQErrC_ok);
        QCOMPARE(boxes, QString("SE"));
        QCOMPARE(labels, QString("After|Due"));
        QCOMPARE(fields, shown(newAfter, newDue));
        QCOMPARE(f.of("A"), stored(newAfter) + " / " + stored(newDue));
        // The label has changed from "Setup" to "Postpone", which shows that OK committed a
        // session of its own that can be undone.
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Postpone"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_ok});
    }

    // Without a start-after, the dialog opens with the After box unticked and its field empty. The
    // key D does the work of the day button: the due goes from 19 to 20 June and the start-after
    // stays "none".
    void a_task_with_a_due_only_moves_its_due()
    {
        PostponeFixture f({"A"});
        f.dates("A", ZQDate::END_OF_TIME, utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QString boxes, fields;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            boxes = checks(d);
            QTest::keyClick(d, Qt::Key_D);
            fields = both(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(boxes, QString("-E"));
        QCOMPARE(fields, "|" + qs(utc(2026, 6, 20, 17).format("%C")));
        QCOMPARE(f.of("A"), QString("none / 2026-06-20 17:00:00"));
    }

    // A task without a start-after, its After box ticked: the steps move the
    // due and leave the After field empty; OK keeps the start-after unset.
    void a_ticked_empty_side_of_one_task_is_not_stepped()
    {
        PostponeFixture f({"A"});
        f.dates("A", ZQDate::END_OF_TIME, utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QString boxes, fields;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            QTest::mouseClick(d->findChild<QCheckBox*>("startCheckbox"), Qt::LeftButton);
            boxes = checks(d);
            press(d, "dayButton");
            press(d, "dayButton");
            fields = both(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(boxes, QString("SE"));
        QCOMPARE(fields, "|" + qs(utc(2026, 6, 21, 17).format("%C")));
        QCOMPARE(f.of("A"), QString("none / 2026-06-21 17:00:00"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_ok});
    }

    // One task and a typed step for a date it does not have: the user is
    // told, the dialog stays, and nothing changes.
    void a_step_for_a_missing_date_of_one_task_is_refused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("after") << "startField" << "+2 Days" << "After";
        QTest::newRow("due") << "endField" << "+1 Week" << "Due";
    }
    void a_step_for_a_missing_date_of_one_task_is_refused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        PostponeFixture f({"A"});
        // Picks the side that has no date; the other side gets a real one, so the task is never
        // without dates. The explicit ZQDate(...) gives both branches of each conditional the same
        // type.
        const bool onAfter = field == "startField";
        f.dates("A", onAfter ? ZQDate(ZQDate::END_OF_TIME) : utc(2026, 6, 12, 9),
                onAfter ? utc(2026, 6, 19, 17) : ZQDate(ZQDate::END_OF_TIME));
        QVERIFY(f.commit());
        const QString before = f.of("A");
        BoxSeen box;
        bool stayed = false;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            type_into(d, field.toLatin1().constData(), typed);
            // Has to be arranged before OK is clicked, since that click brings up the message box.
            // The inner lambda runs on the dialog that is still there afterwards, and its Cancel
            // is what ends open() and yields the one recorded ZQErrC_okCancel.
            answer_box<ZQDPostponeQt>(box, [&](ZQDPostponeQt* d2) {
                stayed = d2->isVisible();
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(box.title, QString("Postpone"));
        // The message must name the missing date and quote the typed step, for example the words
        // "no After date" together with "+2 Days" in quotes.
        QVERIFY2(box.message.contains("no " + name + " date") && box.message.contains("\"" + typed + "\""),
                 qPrintable(box.message));
        QVERIFY(stayed);
        QCOMPARE(f.of("A"), before);
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Setup"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
    }

    // A group has no common date to show, so each press adds the text " +1 Day" to both fields,
    // and OK applies the steps to each task. Two presses take A from 12 and 19 June to 14 and 21
    // June, and B from 15 to 17 June. B has no due and keeps none; unlike a step typed for a
    // single task, this is not refused.
    void a_group_steps_each_task_from_its_own_dates()
    {
        PostponeFixture f({"A", "B"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        f.dates("B", utc(2026, 6, 15, 8), ZQDate::END_OF_TIME);
        QVERIFY(f.commit());
        QString before, after;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            before = both(d);
            press(d, "dayButton");
            press(d, "dayButton");
            after = both(d);
            save_screen(d, "postpone_group");
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A", "B"}));
        QCOMPARE(before, QString("|"));
        QCOMPARE(after, QString(" +1 Day +1 Day| +1 Day +1 Day"));
        QCOMPARE(f.of("A"), QString("2026-06-14 09:00:00 / 2026-06-21 17:00:00"));
        QCOMPARE(f.of("B"), QString("2026-06-17 08:00:00 / none"));
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Postpone"));
    }

    // Both fields show their whole text: a date, or a group's run of steps.
    void fields_show_their_text_whole_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("one task's dates") << QStringList{"A"} << QStringList{};
        QTest::newRow("one task moved a month") << QStringList{"A"} << QStringList{"monthButton"};
        QTest::newRow("a group, two days") << QStringList{"A", "B"} << QStringList{"dayButton", "dayButton"};
        QTest::newRow("a group, day week month")
            << QStringList{"A", "B"} << QStringList{"dayButton", "weekButton", "monthButton"};
    }
    void fields_show_their_text_whole()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, presses);
        PostponeFixture f({"A", "B"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QStringList cut;
        int steps = 0;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            for (const QString& b : presses)
                press(d, b.toUtf8().constData());
            // Lets pending layout and resize events run, so the widths measured below are those
            // the dialog has after the presses.
            QCoreApplication::processEvents();
            for (const char* name : {"startField", "endField"}) {
                auto* field = d->findChild<ZQLineEditQt*>(name);
                const QMargins pad = field->textMargins();
                // The width left for text: the field's contents without its text margins and right
                // padding, less 4 pixels more. Text wider than this counts as cut off.
                const int room = field->contentsRect().width() - pad.left() - pad.right() - field->right_padding() - 4;
                const int text = field->fontMetrics().horizontalAdvance(field->text());
                steps += field->text().count('+');
                // Problems are collected and not asserted here, so one run reports both fields and
                // the screen check, and the Cancel click below is still reached.
                if (text > room)
                    cut << QString("%1: %2 > %3 \"%4\"").arg(name).arg(text).arg(room).arg(field->text());
            }
            if (!d->screen()->availableGeometry().contains(d->frameGeometry()))
                cut << "the dialog is off the screen";
            if (titles.size() > 1 && presses.size() == 3)
                save_screen(d, "postpone_group_three_steps");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open(titles));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        // Steps on a group are texts; on a task they move its dates.
        QCOMPARE(steps, titles.size() > 1 ? 2 * presses.size() : 0);
    }

    // Clear leaves a single space in each field, unlike the empty fields of an untouched group.
    // The week step that follows adds no text to it, and OK then removes both dates from both
    // tasks, including the due of B, which had no start-after.
    void clear_empties_both_and_steps_add_nothing()
    {
        PostponeFixture f({"A", "B"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        f.dates("B", ZQDate::END_OF_TIME, utc(2026, 6, 20, 17));
        QVERIFY(f.commit());
        QString fields;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, "clearButton");
            press(d, "weekButton");
            fields = both(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A", "B"}));
        QCOMPARE(fields, QString(" | "));
        QCOMPARE(f.of("A"), QString("none / none"));
        QCOMPARE(f.of("B"), QString("none / none"));
    }

    // With the clock at 10 June 14:37, today runs from 00:00 to 23:59. The buttons for one side
    // also remove the other date: both boxes stay ticked, so "start today" on a task due 19 June
    // leaves it with no due.
    void today_buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::newRow("start today") << "startCurrentButton" << "2026-06-10 00:00:00 / none";
        QTest::newRow("end today") << "endCurrentButton" << "none / 2026-06-10 23:59:00";
        QTest::newRow("start and end today") << "startEndCurrentButton"
                                             << "2026-06-10 00:00:00 / 2026-06-10 23:59:00";
    }
    void today_buttons()
    {
        QFETCH(QString, button);
        QFETCH(QString, result);
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QString boxes;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, qPrintable(button));
            boxes = checks(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(boxes, QString("SE"));
        QCOMPARE(f.of("A"), result);
    }

    // The button takes the current time down to the full hour, 14:37 to 14:00, and the hour step
    // makes it 15:00. It also unticks the end box, which is why neither the step nor OK touches
    // the due of 19 June.
    void now_for_the_start_takes_the_hour_and_leaves_the_end()
    {
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QString boxes;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, "nowStartButton");
            boxes = checks(d);
            press(d, "hourButton");
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(boxes, QString("S-"));
        QCOMPARE(f.of("A"), QString("2026-06-10 15:00:00 / 2026-06-19 17:00:00"));
    }

    // The ids pick session 0 of task A: "#r" a predicted one, "#p" a planned one, "#s" a recorded
    // one. Each result lists the task's dates, its planned sessions and its recorded sessions,
    // split by bars. A step of one day on "A#p0" changes only the planned part, from 11 to 12
    // June; on "A#s0" only the recorded part.
    void sessions_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("result");
        // A predicted session moves its whole entry.
        QTest::newRow("predicted") << "A#r0" << "2026-06-13 09:00:00 / 2026-06-20 17:00:00|11 09:00-10:00|11 08:00-08:30";
        QTest::newRow("planned") << "A#p0" << "2026-06-12 09:00:00 / 2026-06-19 17:00:00|12 09:00-10:00|11 08:00-08:30";
        QTest::newRow("recorded") << "A#s0" << "2026-06-12 09:00:00 / 2026-06-19 17:00:00|11 09:00-10:00|12 08:00-08:30";
    }
    void sessions()
    {
        QFETCH(QString, which);
        QFETCH(QString, result);
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        ZuvorEntry* a = f.task("A");
        // Gives A one session of each kind on 11 June. The predicted and the planned one share the
        // hours 9 to 10, so the result also shows that moving one does not drag the other along.
        ZQDateSet predicted;
        predicted.insert(june_hours(11, 9, 10), 1);
        a->get_plan().add_prediction(june(11, 9), june(11, 9), predicted, june(11, 9), -1, june(20), -1, ZQDuration());
        a->get_plan().edit_planned().insert(june_hours(11, 9, 10), 1);
        a->get_spent().edit_sessions().insert(ZQDateSlot(june(11, 8), june(11, 8, 30), false), 1);
        QVERIFY(f.commit());
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, "dayButton");
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({which}));
        QCOMPARE(f.of("A") + "|" + slots_text(f.task("A")->get_plan().get_planned()) + "|" +
                     slots_text(f.task("A")->get_spent().get_sessions()),
                 result);
    }

    // The presses, a week forward, a day back and then clear, change only what the dialog shows.
    // After Escape the stored dates and the "Setup" label are as before, and the recorder holds
    // one ZQErrC_okCancel.
    void cancel_after_steps_changes_nothing()
    {
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, "weekButton");
            press(d, "dayRButton");
            press(d, "clearButton");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(f.of("A"), QString("2026-06-12 09:00:00 / 2026-06-19 17:00:00"));
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Setup"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
    }

    // In the second row the step "+1 Day" could be read by itself, but the text before it cannot,
    // so the whole text is refused and quoted.
    void an_unreadable_text_is_refused_before_any_change_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("unreadable");
        QTest::newRow("typed start") << "whenever" << "" << "whenever";
        QTest::newRow("step after a typed end") << "" << "later +1 Day" << "later +1 Day";
    }
    void an_unreadable_text_is_refused_before_any_change()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, unreadable);
        PostponeFixture f({"A", "B"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        f.dates("B", utc(2026, 6, 15, 8), utc(2026, 6, 16, 8));
        QVERIFY(f.commit());
        BoxSeen box;
        QString kept;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            // Only the field under test is typed into; the other keeps the empty text the group
            // dialog gave it, which the later check of kept expects.
            if (!start.isEmpty())
                type_into(d, "startField", start);
            if (!end.isEmpty())
                type_into(d, "endField", end);
            answer_box<ZQDPostponeQt>(box, [&](ZQDPostponeQt* d2) {
                kept = both(d2);
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A", "B"}));
        QCOMPARE(box.title, QString("Postpone"));
        QVERIFY2(box.message.contains("\"" + unreadable + "\""), qPrintable(box.message));
        QCOMPARE(kept, start + "|" + end);
        // Both tasks are checked, because a refusal that came only after A had been moved would
        // leave the group half changed.
        QCOMPARE(f.of("A"), QString("2026-06-12 09:00:00 / 2026-06-19 17:00:00"));
        QCOMPARE(f.of("B"), QString("2026-06-15 08:00:00 / 2026-06-16 08:00:00"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
    }
    // The file's windows redraw at every update step, also while the user types.
    void a_redraw_keeps_what_was_typed()
    {
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        QString kept;
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            type_into(d, "startField", "whenever");
            type_into(d, "endField", "+2 Days");
            // Calls the redraw by hand after both fields have been typed into. Neither text is a
            // plain date, so a redraw that filled the fields from the task again would show up in
            // kept. The int() is there because QCOMPARE wants both sides to have the same type.
            QCOMPARE(d->update_display(true), int(ZQErrC_ok));
            kept = both(d);
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        QCOMPARE(kept, QString("whenever|+2 Days"));
        QCOMPARE(f.of("A"), QString("2026-06-12 09:00:00 / 2026-06-19 17:00:00"));
    }
    void a_failing_commit_keeps_the_dialog_open()
    {
        PostponeFixture f({"A"});
        f.dates("A", utc(2026, 6, 12, 9), utc(2026, 6, 19, 17));
        QVERIFY(f.commit());
        int others = 0;
        bool reopened = false;
        // Polls for modal windows while open() blocks. The cast leaves the Postpone dialog itself
        // alone, and anything else is counted and closed, since it would otherwise hold up the
        // test.
        QTimer watch;
        // The error report's own window, if one comes up, is closed.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<ZQDPostponeQt*>(modal)) {
                ++others;
                modal->close();
            }
        });
        zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d) {
            press(d, "dayButton");
            // Armed only now, after the "Setup" commit and the opening of the dialog, so the EIO
            // error meets the write that OK starts. The watch and the inner lambda must also be in
            // place before that click.
            file_fault_arm(1, EIO);
            watch.start(20);
            zq_when_modal_shown<ZQDPostponeQt>([&](ZQDPostponeQt* d2) {
                reopened = true;
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open({"A"}));
        // Disarms the fault before the checks, because a failing check returns at once and would
        // leave it armed for later tests.
        file_fault_arm(0, 0);
        QVERIFY(reopened);
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
        // One separate error window or none is accepted; what matters is that the dialog came up
        // again and that its Cancel gave the only recorded result.
        QVERIFY(others <= 1);
        // The move that was not stored is gone from memory too.
        QCOMPARE(f.of("A"), QString("2026-06-12 09:00:00 / 2026-06-19 17:00:00"));
    }
};

// Supplies main(), which creates the application object and runs the test class. The .moc file is
// included below because the classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(TestPostponeQt)
#include "tst_postponeqt.moc"
