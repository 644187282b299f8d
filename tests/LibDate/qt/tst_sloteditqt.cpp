/*
 * Runs the modal slot editor with real key presses and clicks and checks what it hands back. A
 * step is armed first and runs inside the dialog once it is shown; it types, copies out the field
 * texts and presses a button, which ends the modal call. The answer reaches a receiver widget
 * through its slots, and the tests compare it after the call has returned. Comparisons stay out of
 * the steps, because a failing QtTest macro returns from the function it is in and would leave the
 * dialog open.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDate/qt/ZQSlotEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QLabel>
#include <QtTest/QtTest>

#include <functional>
#include <optional>

using namespace ZQTarvel;

// The opener: keeps every answer in the order the signals came.
class SlotReceiver : public QWidget
{
    Q_OBJECT
public:
    QStringList order;
    // Starts at a value that no test expects, so an unset slot after Cancel proves that the signal
    // really came.
    ZQDateSlot slot{ZQDate::EndOfTime};
    ZQId id;
public Q_SLOTS:
    void completed(ZQDateSlot s)
    {
        order << "complete";
        slot = s;
    }
    void completed_id(ZQDateSlot s, ZQId i)
    {
        order << "complete_id";
        slot = s;
        id = i;
    }
};

namespace {

// One typing step: a field name and the text typed over its contents.
using Steps = QStringList;

void type_steps(ZQSlotEditQt* dialog, const Steps& steps)
{
    for (const QString& step : steps) {
        // Cuts at the first equals sign: "start=9:00" types "9:00" into the widget named
        // startField. The steps run in order, since the dialog's result depends on which field was
        // edited before which.
        const QString field = step.section('=', 0, 0);
        test_type_over(dialog->findChild<ZQLineEditQt*>(field + "Field"), step.section('=', 1));
    }
}

// Opens the editor on the slot, runs the step inside it.
[[nodiscard]] int run_editor(SlotReceiver& receiver, const ZQDateSlot& slot, const ZQDuration& length, const ZQId& id,
                             std::function<void(ZQSlotEditQt*)> step)
{
    // Armed before the dialog opens, because the call below returns only after the dialog has
    // closed.
    zq_when_modal_shown<ZQSlotEditQt>(step);
    // The leading 1 is what Qt's SLOT macro puts before a slot's signature. The text is matched at
    // run time, so the compiler does not notice when the slot is renamed.
    return ZQSlotEditQt::edit_slot_id(slot, length, id, ZQSlotQt(&receiver, "1completed_id( ZQDateSlot, ZQId )"),
                                      &receiver);
}

QString shown(const ZQDate& date)
{
    // Built by ZQDate itself, so a comparison shows which date a field holds and does not fix how
    // dates are written.
    return qs(date.format(std::string()));
}

} // namespace

class TestSlotEditQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, as a failure in initTestCase makes QtTest skip the test functions.
        QVERIFY(zq_start_dialog_tests("tst_sloteditqt"));
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void fields_follow_each_other_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<QString>("duration");
        const ZQDate today = test_day(2026, 12, 16);
        // Hours are counted in seconds from the 16th: at(9) adds 32400. The steps type times
        // without a day, so the expected dates also show that such a time falls on the pinned day.
        const auto at = [today](int h) { return today + ZQDuration(h * 3600); };
        // The editor opens with an unset slot and a length of 3600 seconds, so a start of 9:00
        // puts the end at 10:00.
        QTest::newRow("start first takes the default length") << Steps{"start=9:00"} << at(9) << at(10) << "01:00:00";
        QTest::newRow("end first takes the default length") << Steps{"end=9:00"} << at(8) << at(9) << "01:00:00";
        // The end was typed before the duration and stays fixed, so the start becomes 12:00 less 3
        // hours.
        QTest::newRow("duration after the end moves the start")
            << Steps{"end=12:00", "duration=3h"} << at(9) << at(12) << "3h";
        QTest::newRow("duration after the start moves the end")
            << Steps{"start=9:00", "duration=3h"} << at(9) << at(12) << "3h";
        // The new start and the duration typed before it are kept, and the end gives way: 10:00
        // plus 2 hours is 12:00.
        QTest::newRow("start after the duration keeps the length")
            << Steps{"start=9:00", "duration=2h", "start=10:00"} << at(10) << at(12) << "02:00:00";
        // Here the end was typed before the second start, so it stays at 11:00 and the duration
        // shrinks from two hours to one.
        QTest::newRow("start, end, start keeps the end")
            << Steps{"start=9:00", "end=11:00", "start=10:00"} << at(10) << at(11) << "01:00:00";
        QTest::newRow("a text that is no date changes nothing")
            << Steps{"start=9:00", "end=??"} << at(9) << at(10) << "01:00:00";
    }
    void fields_follow_each_other()
    {
        QFETCH(Steps, steps);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        QFETCH(QString, duration);
        SlotReceiver receiver;
        QString startText, endText, durationText;
        const int status = run_editor(receiver, ZQDateSlot(ZQDate::Unset), ZQDuration(3600), ZQId(4, -1, -1),
                                      [&](ZQSlotEditQt* dialog) {
                                          type_steps(dialog, steps);
                                          // The texts are copied while the dialog is open, since
                                          // its fields are gone once the editor returns.
                                          startText = dialog->findChild<QLineEdit*>("startField")->text();
                                          endText = dialog->findChild<QLineEdit*>("endField")->text();
                                          durationText = dialog->findChild<QLineEdit*>("durationField")->text();
                                          QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
                                      });
        QCOMPARE(status, int(ZQErrC_ok));
        QCOMPARE(receiver.slot.start(), start);
        QCOMPARE(receiver.slot.end(), end);
        QCOMPARE(receiver.id, ZQId(4, -1, -1));
        // The field typed in last keeps the user's text; the others follow.
        const QString last = steps.last().section('=', 0, 0);
        QCOMPARE(startText, last == "start" ? steps.last().section('=', 1) : shown(start));
        if (last != "end")
            QCOMPARE(endText, shown(end));
        // Rows that type the duration last expect their own "3h" back; the others expect the
        // computed form, such as 01:00:00.
        QCOMPARE(durationText, duration);
    }

    void a_long_session_shows_total_hours()
    {
        SlotReceiver receiver;
        QString durationText, startText;
        // From 9:00 on the 16th to 11:00 on the 17th is 24 + 2 hours. The field must show
        // 26:00:00, with no separate count of days.
        const ZQDateSlot slot(test_day(2026, 12, 16, 9), test_day(2026, 12, 17, 11), true);
        ZQ_EXPECT_OK(run_editor(receiver, slot, ZQDuration(), ZQId(), [&](ZQSlotEditQt* dialog) {
            startText = dialog->findChild<QLineEdit*>("startField")->text();
            durationText = dialog->findChild<QLineEdit*>("durationField")->text();
            // Lets pending paint and layout events run before the picture is taken.
            QCoreApplication::processEvents();
            zq_save_screen(dialog, "slotedit_session");
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        }));
        QCOMPARE(durationText, QString("26:00:00"));
        QCOMPARE(startText, shown(test_day(2026, 12, 16, 9)));
        QCOMPARE(receiver.slot, slot);
    }

    void an_unset_slot_without_length_shows_no_duration()
    {
        SlotReceiver receiver;
        // Starts with a text, so the empty result below proves that the field was read.
        QString durationText = "-";
        ZQ_EXPECT_OK(run_editor(receiver, ZQDateSlot(ZQDate::Unset), ZQDuration(), ZQId(), [&](ZQSlotEditQt* dialog) {
            durationText = dialog->findChild<QLineEdit*>("durationField")->text();
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        }));
        QCOMPARE(durationText, QString());
    }

    void cancel_hands_back_an_unset_slot()
    {
        SlotReceiver receiver;
        int result = -1;
        const ZQDateSlot slot(test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10), true);
        // The call itself reports ok even when the user cancels; the cancel shows in the dialog's
        // own result, caught below.
        ZQ_EXPECT_OK(run_editor(receiver, slot, ZQDuration(3600), ZQId(2, -1, -1), [&](ZQSlotEditQt* dialog) {
            QObject::connect(dialog, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            // Changes a field first, so that Cancel has something to discard.
            type_steps(dialog, {"start=8:00"});
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        }));
        QCOMPARE(result, int(ZQErrC_okCancel));
        QVERIFY(receiver.slot.start().is_unset());
        QVERIFY(receiver.slot.end().is_unset());
        // The id still comes back, so the opener can tell which request was cancelled.
        QCOMPARE(receiver.id, ZQId(2, -1, -1));
        QCOMPARE(zq_alive<ZQSlotEditQt>(), 0);
    }

    void both_signals_come_complete_first()
    {
        SlotReceiver receiver;
        int result = -1;
        zq_when_modal_shown<ZQSlotEditQt>([&](ZQSlotEditQt* dialog) {
            QObject::connect(dialog, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            // Both signals are connected here by hand, because edit_slot is given an empty
            // ZQSlotQt below. They are different signals, so the recorded order is the order in
            // which the dialog emits them.
            QObject::connect(dialog, &ZQSlotEditQt::sig_complete, &receiver, &SlotReceiver::completed);
            QObject::connect(dialog, &ZQSlotEditQt::sig_complete_id, &receiver, &SlotReceiver::completed_id);
            // Control and Return together act as Ok.
            QTest::keyClick(dialog, Qt::Key_Return, Qt::ControlModifier);
        });
        const ZQDateSlot slot(test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10), true);
        QCOMPARE(ZQSlotEditQt::edit_slot(slot, ZQDuration(), ZQSlotQt(), &receiver), int(ZQErrC_ok));
        QCOMPARE(result, int(ZQErrC_ok));
        QCOMPARE(receiver.order, QStringList({"complete", "complete_id"}));
        QCOMPARE(receiver.id, ZQId());
    }

    void ok_refuses_an_end_before_the_start()
    {
        SlotReceiver receiver;
        QString message;
        bool stayedOpen = false;
        const ZQDateSlot slot(test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10), true);
        ZQ_EXPECT_OK(run_editor(receiver, slot, ZQDuration(), ZQId(1, -1, -1), [&](ZQSlotEditQt* dialog) {
            type_steps(dialog, {"end=8:00"});
            // Armed before Ok is clicked: the click opens the message box and comes back only when
            // the box has closed.
            zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                message = box->findChild<QLabel*>("messageField")->text();
                box->close();
            });
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
            // Kept in a flag and checked after the dialog has ended. The refused Ok must leave the
            // editor visible and send no signal.
            stayedOpen = dialog->isVisible() && receiver.order.isEmpty();
            type_steps(dialog, {"end=11:00"});
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        }));
        QCOMPARE(message, QString("The end time is before the start time."));
        QVERIFY(stayedOpen);
        // A single entry means that just the second Ok, with the end at 11:00, gave an answer.
        QCOMPARE(receiver.order, QStringList({"complete_id"}));
        QCOMPARE(receiver.slot, ZQDateSlot(test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 11), true));
    }
};

QTEST_MAIN(TestSlotEditQt)
#include "tst_sloteditqt.moc"
