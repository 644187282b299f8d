/*
 * Drives the Adjust Completion dialog as a user would and checks what it shows, what it stores in
 * the task, and what result its receiver gets. Each test builds a TaskFixture, a one-task zuvor in
 * a temporary home, and registers a step for the dialog before calling open(). The step runs while
 * open() is still busy with the modal dialog, so it copies what it sees into locals and ends the
 * dialog itself. The checks after open() then compare those locals, the stored task, the undo
 * label and the recorded results. A clock pinned to 10 June at 12 is set up before each test and
 * dropped after it.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/qt/AdjustCompleteQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include <QTimer>
#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Seconds in an hour, since ZQDuration is built from whole seconds: 3 * H is 10800.
constexpr int H = 3600;

// The dialog's result as its receiver gets it.
class ResultRecorder : public QObject
{
    Q_OBJECT
public:
    // A list rather than the last value, so a test can tell no result at all from one result, and
    // one from two.
    QList<int> results;
public Q_SLOTS:
    void done(int result) { results << result; }
};

// The four fields as "spent|remaining|total|percent".
QString fields(QWidget* d)
{
    // A field that was typed into keeps the text as typed, while a computed one is written with
    // two-digit hours, so "3:00:00" and "03:00:00" in one expected string show which field the
    // user filled.
    return QStringList{field_text(d, "timeSpentField"), field_text(d, "timeRemainingField"),
                       field_text(d, "totalDurationField"), field_text(d, "percentageField")}
        .join("|");
}

// A task of the hours with the minutes recorded on 9 June, committed as "Setup".
struct TaskFixture
{
    // A failed QVERIFY returns from the constructor early, which leaves ok false for the test to
    // check.
    TaskFixture(double hours, int minutesRecorded)
    {
        z = home.fresh({"Task"}, false);
        QVERIFY(z);
        ZuvorEntry* e = z->entry("Task");
        e->duration_pair().orig.set_duration(ZQDuration(static_cast<int>(hours * H)));
        // With 0 minutes no session is inserted, not even an empty one. With 30 the slot runs from
        // 9:00 to 9:30.
        if (minutesRecorded > 0)
            e->get_spent().edit_sessions().insert(
                ZQDateSlot(june(9, 9), june(9, 9) + ZQDuration(minutesRecorded * 60), false), 1);
        // The "Setup" label lets a test tell whether the dialog committed a session: the undo
        // label is still "Setup" if it did not.
        ok = z->zuvor.write_session("Setup") == 0;
    }
    ZuvorEntry* task() const { return z->entry("Task"); }
    // The returned status only says how opening went. The user's answer arrives at the recorder,
    // so a cancelled dialog still returns ZQErrC_ok here and records ZQErrC_okCancel.
    [[nodiscard]] int open(bool quiet = false)
    {
        // The leading 1 is the code Qt's SLOT macro puts before a slot's signature. The text is
        // matched at run time, so it must change together with ResultRecorder::done.
        return AdjustCompleteQt::open_dialog(&z->zuvor, task(), quiet, ZQSlotQt(&recorder, "1done(int)"), nullptr);
    }
    // Declared before the zuvor so that it is destroyed after it: the data file's home outlives
    // the zuvor that uses it.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    ResultRecorder recorder;
    bool ok = false;
};

// Closes and counts every modal widget that comes up while it lives.
struct ModalWatch
{
    // With boxes allowed, a message box is left to the test's own answer,
    // which may come after the watch's tick.
    explicit ModalWatch(bool boxesAllowed)
    {
        // The lambda holds this, which is sound because the timer is a member: the connection ends
        // with the watch. The timer also fires inside a modal dialog's own event loop, so a dialog
        // that blocks the test is still closed.
        QObject::connect(&timer, &QTimer::timeout, [this, boxesAllowed] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && !(boxesAllowed && qobject_cast<ZQMessageBoxQt*>(w))) {
                ++seen;
                w->close();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    int seen = 0;
};

} // namespace

class TestAdjustCompleteQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_adjustcompleteqt"); }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(june(10, 12)); }
    // Runs after a failed test too. The test's fixture is a local and already gone by now, so the
    // outer clock is the last to be released. The error object is shared by the tests, so it is
    // emptied between them.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void opens_with_the_four_values()
    {
        TaskFixture f(2, 30);
        QVERIFY(f.ok);
        QString shown, title, focus;
        // Both start as the opposite of what is expected, so the checks fail if the step never
        // ran.
        bool spentEnabled = true, totalEnabled = false;
        QStringList buttons;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            shown = fields(d);
            title = d->windowTitle();
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            spentEnabled = d->findChild<QWidget*>("timeSpentField")->isEnabled();
            totalEnabled = d->findChild<QWidget*>("totalDurationField")->isEnabled();
            buttons = zq_button_texts(d);
            QVERIFY(!d->windowIcon().pixmap(32, 32).isNull());
            std::ostringstream dump;
            d->dump(dump, 0);
            QVERIFY(qs(dump.str()).startsWith("AdjustCompleteQt"));
            save_screen(d, "adjustcomplete");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open(), ZQErrC_ok);
        QCOMPARE(title, QString("Adjust Completion"));
        // 30 minutes of 2 hours are spent: 1:30 remains and 30 / 120 gives 25 percent.
        QCOMPARE(shown, QString("00:30:00|01:30:00|02:00:00|25"));
        QCOMPARE(focus, QString("timeRemainingField"));
        QVERIFY(!spentEnabled);
        QVERIFY(totalEnabled);
        QCOMPARE(buttons, (QStringList{"Adjust Total", "Cancel", "Ok"}));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
    }

    void typed_values_drive_the_others_data()
    {
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("remainingFirst");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("storedSeconds");
        QTest::addColumn<double>("storedPercent");
        // A remaining time above the 2 hour total raises the total to match. The percentage is
        // (total - remaining) / total, here 0, although 30 minutes are spent.
        QTest::newRow("remaining above the total") << "3:00:00" << "" << true << "00:30:00|3:00:00|03:00:00|0"
                                                   << 3 * H << 0.0;
        // Until a remaining time is typed, a new total recomputes it as total less spent: 4:00 -
        // 0:30 = 3:30, and 0:30 / 4:00 is 12.5 percent.
        QTest::newRow("total before any remaining") << "" << "4:00:00" << false << "00:30:00|03:30:00|4:00:00|12.5"
                                                    << 4 * H << 12.5;
        // A remaining time already typed is kept when the total changes, so the percentage is (4 -
        // 1) / 4 = 75 and no longer follows the spent time.
        QTest::newRow("total after a remaining") << "1:00:00" << "4:00:00" << true << "00:30:00|01:00:00|4:00:00|75"
                                                 << 4 * H << 75.0;
    }
    void typed_values_drive_the_others()
    {
        QFETCH(QString, remaining);
        QFETCH(QString, total);
        QFETCH(bool, remainingFirst);
        QFETCH(QString, shown);
        QFETCH(int, storedSeconds);
        QFETCH(double, storedPercent);
        TaskFixture f(2, 30);
        QString seen;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            if (remainingFirst)
                type_into(d, "timeRemainingField", remaining);
            if (!total.isEmpty())
                type_into(d, "totalDurationField", total);
            seen = fields(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(seen, shown);
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(storedSeconds));
        QCOMPARE(f.task()->get_due().get_progress(), storedPercent);
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Adjust Completion"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_ok});
    }

    void a_typed_percentage_sets_the_remaining_time_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<double>("stored");
        // The percentage applies to the total, not to the spent time: half of 2 hours leaves 1:00.
        QTest::newRow("half") << "50" << "01:00:00" << 50.0;
        // Kept within 0 to 100: no negative remaining time, no negative progress.
        QTest::newRow("above 100") << "150" << "00:00:00" << 100.0;
        // Unclamped, -20 would leave 120 percent of 2 hours, 2:24:00. It counts as 0 and leaves
        // the full 2:00:00.
        QTest::newRow("below 0") << "-20" << "02:00:00" << 0.0;
        // Text that is no number counts as 0 and does not keep the 25 the dialog opened with.
        QTest::newRow("no number") << "lots" << "02:00:00" << 0.0;
    }
    void a_typed_percentage_sets_the_remaining_time()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remaining);
        QFETCH(double, stored);
        TaskFixture f(2, 30);
        QString seen;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            type_into(d, "percentageField", typed);
            seen = field_text(d, "timeRemainingField");
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(seen, remaining);
        QCOMPARE(f.task()->is_complete(), stored >= 100.0);
        // At 100 the task is completed, which is_complete() above covers, so the stored progress
        // is compared only below that.
        if (stored < 100.0)
            QCOMPARE(f.task()->get_due().get_progress(), stored);
        // A typed percentage moves the remaining time only; the total stays at 2 hours.
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(2 * H));
    }

    // With neither duration nor spent time a percentage would be 0 / 0. The dialog shows a total
    // of one second and 100 percent instead, and Ok stores that second as the duration.
    void nothing_to_do_opens_complete_and_ok_completes()
    {
        TaskFixture f(0, 0);
        QString shown;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            shown = fields(d);
            click_bar_button(d, "Ok");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(shown, QString("00:00:00|00:00:00|00:00:01|100"));
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(1));
        QVERIFY(f.task()->is_complete());
    }

    void adjust_total_adds_the_remaining_to_the_spent()
    {
        TaskFixture f(2, 30);
        QString shortcut;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            type_into(d, "timeRemainingField", "1:00:00");
            QPushButton* adjust = zq_bar_button(d, "Adjust Total");
            shortcut = adjust ? adjust->shortcut().toString() : QString();
            // The button ends the dialog with ZQErrC_ok by itself, so no click on Ok follows.
            click_bar_button(d, "Adjust Total");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(shortcut, QString("Ctrl+T"));
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(H + 30 * 60));
        // 0:30 spent of the new 1:30 total is a third, which has no exact binary value, hence the
        // tolerance.
        QVERIFY(qAbs(f.task()->get_due().get_progress() - 100.0 / 3) < 1e-9);
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Adjust Completion"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_ok});
    }

    void a_repeating_task_counts_the_time_since_its_start_after()
    {
        TaskFixture f(2, 0);
        ZuvorEntry* e = f.task();
        // These two hours lie before the calculated start of 8 June set below, so they must not
        // count; only the 45 minutes of 9 June do.
        e->get_spent().edit_sessions().insert(ZQDateSlot(june(2, 9), june(2, 11), false), 1);
        e->get_spent().edit_sessions().insert(ZQDateSlot(june(9, 9), june(9, 9) + ZQDuration(45 * 60), false), 1);
        e->get_repeat_rule().set_type(ZQDateRepeat::Days);
        e->start_pair().calc = june(8, 0);
        QString spent;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            spent = field_text(d, "timeSpentField");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(spent, QString("00:45:00"));
    }

    void a_derived_duration_cannot_be_typed()
    {
        TaskFixture f(2, 30);
        QVERIFY(f.task()->add_variable(
                    new ZQVariable(ZQVarSpec("Duration", "", ZQVarKind::Derived), "2 Hours", true)) == 0);
        QVERIFY(f.task()->find_variable("Duration") && f.task()->find_variable("Duration")->is_derived());
        bool enabled = true;
        QString total;
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            enabled = d->findChild<QWidget*>("totalDurationField")->isEnabled();
            // The total is closed to typing but still follows the remaining time: 3:00 is above
            // 2:00 and raises it.
            type_into(d, "timeRemainingField", "3:00:00");
            total = field_text(d, "totalDurationField");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open());
        QVERIFY(!enabled);
        QCOMPARE(total, QString("03:00:00"));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The message is compared whole, so the run of three spaces and the trailing one matter.
        const QString autoText = "Progress is recorded automatically for this task.   To change this value, you "
                                 "will need to switch to manual recording of progress. ";
        const QString childText = "The completion time depends on the children of this task";
        QTest::newRow("automatic progress") << true << false << "Record Progress" << autoText;
        QTest::newRow("children") << false << false << "Adjust Completion" << childText;
        QTest::newRow("automatic progress, quiet") << true << true << "" << "";
        QTest::newRow("children, quiet") << false << true << "" << "";
    }
    // A refusal returns ZQErrC_ok, sends the receiver nothing and leaves no dialog alive. Unless
    // quiet, it explains itself in a message box.
    void refusals()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, quiet);
        QFETCH(QString, title);
        QFETCH(QString, message);
        TaskFixture f(2, 30);
        if (automatic)
            f.task()->get_due().set_auto_progress(1);
        else
            QVERIFY(f.z->add("Part", ZQKindTask, "Task"));
        BoxSeen box;
        int status = -1;
        {
            // Watches only while open() runs. In the quiet rows a message box counts as well, so
            // seen == 0 proves that nothing modal was found at a tick.
            ModalWatch watch(!quiet);
            if (!quiet)
                answer_box<AdjustCompleteQt>(box);
            status = f.open(quiet);
            QCOMPARE(watch.seen, 0);
        }
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(box.title, title);
        QCOMPARE(box.message, message);
        QCOMPARE(zq_alive<AdjustCompleteQt>(), 0);
        QCOMPARE(f.recorder.results, QList<int>());
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(2 * H));
    }

    void cancel_restores_the_entry_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancel_restores_the_entry()
    {
        QFETCH(bool, escape);
        TaskFixture f(2, 30);
        zq_when_modal_shown<AdjustCompleteQt>([&](AdjustCompleteQt* d) {
            type_into(d, "totalDurationField", "9:00:00");
            type_into(d, "percentageField", "80");
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open());
        QCOMPARE(f.task()->get_due().get_duration(), ZQDuration(2 * H));
        // The stored progress was 0 all along; the 25 shown on opening is computed from the spent
        // time and not saved by Cancel.
        QCOMPARE(f.task()->get_due().get_progress(), 0.0);
        QCOMPARE(f.z->zuvor.undo_label(), std::string("Setup"));
        QCOMPARE(f.recorder.results, QList<int>{ZQErrC_okCancel});
        // Unlocked again: a new edit may start.
        QCOMPARE(f.z->zuvor.begin_edit(f.task()->id(), false, -1), ZQErrC_ok);
        // Ends the edit begun just above, so the entry is not left locked when the fixture goes.
        QCOMPARE(f.z->zuvor.cancel_edit(f.task()->id()), ZQErrC_ok);
    }
};

// The moc output is included below because this source file itself declares Q_OBJECT classes,
// ResultRecorder and the test class, which must be defined before it.
QTEST_MAIN(TestAdjustCompleteQt)
#include "tst_adjustcompleteqt.moc"
