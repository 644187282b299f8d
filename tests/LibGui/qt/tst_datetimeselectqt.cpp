/*
 * Tests the date and time picker: what it opens on, how its twelve-button pad, AM/PM, today and
 * now buttons change it, and what it delivers on Ok, blank or Cancel. Most tests use a Picker,
 * which pins the locale, shows the dialog without a modal loop and records its signals in a
 * Delivered, so results can be read straight after a click. The later tests call the static
 * opening functions with an Asker as receiver, and check when its slots run relative to the
 * closing of the picker. The calendar holds the day and the time field holds the clock reading; Ok
 * joins the two. Expected values for "now" rest on the test clock started in initTestCase.
 */
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Must agree with the day of the test clock, because it is compared with what the calendar selects
// for "now".
const QDate Today(2026, 3, 10);

// The locale's clock and first day, with day-first dates written "10-Mar-2026".
struct PinnedLocale {
    LocaleScope scope{"en_GB"};
    // The first day counts from 0 for Sunday to 6 for Saturday. These settings have to be made
    // before a picker is built, so that it is built with them.
    PinnedLocale(bool clock24, int firstDay)
    {
        ZQLocale* locale = ZQLocale::instance();
        locale->set_date_style(3);
        locale->set_24_hour_clock(clock24);
        locale->set_first_day(firstDay);
    }
};

// What a picker delivered, in the order it came.
struct Delivered {
    QStringList texts;
    QList<ZQDate> dates;
    QList<int> closings;

    // The lambdas hold a pointer to this record, so it must stay at the same address as long as
    // the picker can emit.
    void watch(ZQDateTimeSelectQt* picker)
    {
        QObject::connect(picker, &ZQDateTimeSelectQt::datestr_selected,
                         [this](const std::string& text) { texts << qs(text); });
        QObject::connect(picker, &ZQDateTimeSelectQt::date_selected, [this](ZQDate date) { dates << date; });
        QObject::connect(picker, &ZQDialogQt::finished_closing, [this](int result) { closings << result; });
    }
};

// A picker built and shown as opening it would, without its modal loop.
// Whether the picker edits the time too, and whether its locale keeps a 12-hour clock.
enum class PickerShown { EditTime = 1, Clock12 = 2 };
// The values 1 and 2 are separate bits and can be combined. An empty set means a date-only picker
// under a 24-hour clock.
ZQ_FLAGS(PickerShown)

struct Picker {
    // Declared before the dialog, so the locale is pinned before the dialog is built and released
    // after it is destroyed.
    PinnedLocale locale;
    std::unique_ptr<ZQDateTimeSelectQt> dialog;
    Delivered got;

    Picker(const ZQDate& date, ZQFlags<PickerShown> shown, int firstDay = 1)
        : locale(!shown.has(PickerShown::Clock12), firstDay)
    {
        dialog.reset(new ZQDateTimeSelectQt(date, shown.has(PickerShown::EditTime), nullptr));
        // Connected before the dialog is shown, so that no delivery can be missed.
        got.watch(dialog.get());
        dialog->set_restore_geometry(false);
        ZQ_EXPECT_OK(dialog->do_update_display());
        dialog->show();
    }
    // Positions count from 0 and widget names from 1: position 3 is "button4".
    QPushButton* pad(int position) const
    {
        return dialog->findChild<QPushButton*>(QString("button%1").arg(position + 1));
    }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    QStringList pad_labels() const
    {
        QStringList out;
        for (int i = 0; i < ZQDateTimeSelectQt::PadButtons; ++i)
            out << pad(i)->text();
        return out;
    }
    QString title() const { return dialog->findChild<QGroupBox*>("timeGroup")->title(); }
    // Reads the time field alone. Its date may differ from the day selected in the calendar, which
    // go_to_today_moves_only_the_calendar relies on.
    ZQDateDetails time() const { return ZQDateDetails(dialog->time_edit()->date(), ZONE_KEEP); }
    QString hms() const
    {
        const ZQDateDetails d = time();
        return QString::asprintf("%02d:%02d:%02d", d.m_hour, d.m_minute, d.m_second);
    }
    // Finds a button by its text, such as "Ok", or by a tip such as "Go to today."
    void press(const QString& textOrTip) const { QTest::mouseClick(zq_picker_button(dialog.get(), textOrTip), Qt::LeftButton); }
    void click(QPushButton* b) const { QTest::mouseClick(b, Qt::LeftButton); }
};

// An asking screen with the members the opening functions connect to.
class Asker : public QWidget
{
    Q_OBJECT
public:
    QList<ZQDate> dates;
    QStringList texts;
    // Whether the picker was still open when the member ran.
    QList<bool> pickerOpen;

public Q_SLOTS:
    void date_chosen(ZQDate date)
    {
        dates << date;
        // True when the slot runs inside the picker's modal loop, false once the picker has
        // closed. This is how the tests tell the two opening functions apart.
        pickerOpen << (qobject_cast<ZQDateTimeSelectQt*>(QApplication::activeModalWidget()) != nullptr);
    }
    void text_chosen(const std::string& text)
    {
        texts << qs(text);
        pickerOpen << (qobject_cast<ZQDateTimeSelectQt*>(QApplication::activeModalWidget()) != nullptr);
    }
};

} // namespace

class TestDateTimeSelectQt : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    TestHome m_home;

private Q_SLOTS:
    void initTestCase() { QVERIFY(zq_test_start_date_inputs("tst_datetimeselectqt", m_clock)); }
    // Ends the clock before m_home is destroyed; member order alone would do it the other way
    // round.
    void cleanupTestCase() { m_clock.reset(); }

    void form_and_bar()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 0), PickerShown::EditTime);
        QCOMPARE(p.dialog->windowTitle(), QString("Select Date/Time"));
        // The box named mButtonBox must be hidden, although Ok and Cancel are still found below.
        // isHidden() tests the widget's own state, whereas isVisible() would also depend on its
        // parents.
        QVERIFY(p.dialog->findChild<ZQButtonBoxQt*>("mButtonBox")->isHidden());
        QVERIFY(p.dialog->calendar()->isGridVisible());
        QPushButton* blank = zq_picker_button(p.dialog.get(), "Use a blank date.");
        QPushButton* today = zq_picker_button(p.dialog.get(), "Go to today.");
        QVERIFY(blank && today);
        QCOMPARE(blank->shortcut(), QKeySequence("Ctrl+B"));
        QCOMPARE(today->shortcut(), QKeySequence("Ctrl+T"));
        QVERIFY(!blank->icon().isNull());
        QVERIFY(!today->icon().isNull());
        QVERIFY(zq_picker_button(p.dialog.get(), "Ok")->isDefault());
        QVERIFY(zq_picker_button(p.dialog.get(), "Cancel"));
        // 9 o'clock is in the morning half. The locale here keeps a 24-hour clock, so the AM/PM
        // choice is used there too.
        QVERIFY(p.button("amButton")->isChecked());
        std::ostringstream dump;
        p.dialog->dump(dump, 0);
        for (const char* part : {"ZQDateTimeSelectQt", "editTime", "ZQDialogQt"})
            QVERIFY2(dump.str().find(part) != std::string::npos, part);
    }

    void opens_on_the_given_day_and_time()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        QCOMPARE(p.dialog->calendar()->selectedDate(), QDate(2026, 3, 20));
        QCOMPARE(p.hms(), QString("09:05:30"));
        // The picker's time field shows its seconds.
        QCOMPARE(p.dialog->time_edit()->findChild<ZQLineEditQt*>("secondsField")->text(), QString("30"));
        QVERIFY(p.dialog->time_edit()->isVisible());
        QVERIFY(p.dialog->findChild<QGroupBox*>("timeGroup")->isVisible());
        QCOMPARE(p.title(), QString("Hour"));
        zq_save_screen(p.dialog.get(), "datetimeselect-hour");
    }

    void no_date_opens_on_now_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<bool>("editTime");
        QTest::newRow("unset, with time") << ZQDate() << true;
        QTest::newRow("end of time, with time") << ZQDate(ZQDate::EndOfTime) << true;
        QTest::newRow("unset, date alone") << ZQDate() << false;
        QTest::newRow("end of time, date alone") << ZQDate(ZQDate::EndOfTime) << false;
    }
    void no_date_opens_on_now()
    {
        QFETCH(ZQDate, date);
        QFETCH(bool, editTime);
        Picker p(date, zq_flag_if(editTime, PickerShown::EditTime));
        // An exact comparison: the test clock has to give the same moment now as when the picker
        // was built.
        QCOMPARE(p.dialog->start_date(), date_now());
        QCOMPARE(p.dialog->calendar()->selectedDate(), Today);
        if (editTime) {
            QCOMPARE(p.hms(), QString("14:42:07"));
            // Past noon: the pad offers the afternoon hours.
            QVERIFY(p.button("pmButton")->isChecked());
        }
    }

    void date_alone_hides_the_time_and_delivers_midnight()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), ZQFlags<PickerShown>());
        QVERIFY(p.dialog->time_edit()->isHidden());
        QVERIFY(p.dialog->findChild<QGroupBox*>("timeGroup")->isHidden());
        // The now button stays available even though the time field and its pad are hidden.
        QVERIFY(p.button("nowButton")->isVisible());
        zq_save_screen(p.dialog.get(), "datetimeselect-date");
        p.dialog->calendar()->setSelectedDate(QDate(2026, 4, 2));
        p.press("Ok");
        // The 09:05:30 passed in is dropped. The text still carries a time part, written as
        // midnight.
        QCOMPARE(p.got.texts, QStringList({"02-Apr-2026 00:00:00"}));
        QCOMPARE(p.got.dates.size(), 1);
        QCOMPARE(p.got.dates[0], zq_tokyo(2026, 4, 2, 0, 0, 0));
        QCOMPARE(p.got.closings, QList<int>({ZQErrC_ok}));
        QVERIFY(p.dialog->isHidden());
    }

    void ok_delivers_the_day_with_the_time()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        p.dialog->calendar()->setSelectedDate(QDate(2026, 3, 24));
        // The first tap picks an hour: 3 in the morning half gives 03:00:00 and switches the pad
        // to minutes. The second tap, position 4, then means 4 * 5 = 20 minutes, giving 03:20:00.
        p.click(p.pad(3));
        p.click(p.pad(4));
        p.press("Ok");
        QCOMPARE(p.got.dates, QList<ZQDate>({zq_tokyo(2026, 3, 24, 3, 20, 0)}));
        QCOMPARE(p.got.texts, QStringList({"24-Mar-2026 03:20:00"}));
        // Ok also stores the joined result as the picker's start date.
        QCOMPARE(p.dialog->start_date(), zq_tokyo(2026, 3, 24, 3, 20, 0));
        QCOMPARE(p.got.closings, QList<int>({ZQErrC_ok}));
    }

    void ctrl_return_is_ok()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        QApplication::setActiveWindow(p.dialog.get());
        // The key press is sent once the window is active, as shortcuts depend on activation.
        QVERIFY(QTest::qWaitForWindowActive(p.dialog.get()));
        QTest::keyClick(p.dialog.get(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(p.got.dates, QList<ZQDate>({zq_tokyo(2026, 3, 20, 9, 5, 30)}));
        QCOMPARE(p.got.closings, QList<int>({ZQErrC_ok}));
    }

    void ok_with_the_time_emptied_is_a_date_alone()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        ZQLineEditQt* hours = p.dialog->time_edit()->findChild<ZQLineEditQt*>("hoursField");
        zq_empty_field(hours);
        // Emptying the hours is enough to make the whole time field read as no date. Ok then falls
        // back to the calendar's day at midnight instead of delivering no date.
        QVERIFY(p.dialog->time_edit()->date().is_end_of_time());
        p.press("Ok");
        QCOMPARE(p.got.dates, QList<ZQDate>({zq_tokyo(2026, 3, 20, 0, 0, 0)}));
        // The midnight must carry the zone code of the current moment, although the time field has
        // no date left to supply one.
        QCOMPARE(p.got.dates[0].zone_code(), date_now().zone_code());
        QCOMPARE(p.got.texts, QStringList({"20-Mar-2026 00:00:00"}));
    }

    void blank_date_delivers_no_date()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        QApplication::setActiveWindow(p.dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(p.dialog.get()));
        // A button's shortcut animates a click, which lands a moment later.
        QSignalSpy clicked(zq_picker_button(p.dialog.get(), "Use a blank date."), &QPushButton::clicked);
        QTest::keyClick(p.dialog.get(), Qt::Key_B, Qt::ControlModifier);
        // The count is tested first because wait() looks for a further signal: if the click had
        // already landed, waiting would run into the timeout and fail.
        QVERIFY(clicked.count() == 1 || clicked.wait());
        // A blank pick is a real answer: it delivers an empty text and the end of time, and closes
        // with the ok code. Cancel delivers neither and closes with another code.
        QCOMPARE(p.got.texts, QStringList({""}));
        QCOMPARE(p.got.dates.size(), 1);
        QVERIFY(p.got.dates[0].is_end_of_time());
        QCOMPARE(p.got.closings, QList<int>({ZQErrC_ok}));
    }

    void cancel_delivers_nothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancel_delivers_nothing()
    {
        QFETCH(bool, escape);
        Picker p(zq_tokyo(2026, 3, 20, 9, 5, 30), PickerShown::EditTime);
        // Changes the time first, so the test shows that an edit made before cancelling is not
        // delivered.
        p.click(p.pad(5));
        if (escape) {
            QApplication::setActiveWindow(p.dialog.get());
            QVERIFY(QTest::qWaitForWindowActive(p.dialog.get()));
            // Sent to the calendar, not the dialog, so the test covers Escape pressed while a
            // child widget has the keys.
            QTest::keyClick(p.dialog->calendar(), Qt::Key_Escape);
        } else {
            p.press("Cancel");
        }
        QVERIFY(p.got.texts.isEmpty());
        QVERIFY(p.got.dates.isEmpty());
        QCOMPARE(p.got.closings, QList<int>({ZQErrC_okCancel}));
        QVERIFY(p.dialog->isHidden());
    }

    void hour_tap_data()
    {
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<bool>("pm");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("time");
        // The hour is the position, plus 12 in the afternoon half: position 3 with PM gives 15.
        // Position 0 is labelled 12 on a 12-hour clock and gives 12 with PM but 0 with AM.
        QTest::newRow("12-hour, PM, 12") << false << true << 0 << "12:00:00";
        QTest::newRow("12-hour, AM, 12") << false << false << 0 << "00:00:00";
        QTest::newRow("12-hour, PM, 3") << false << true << 3 << "15:00:00";
        QTest::newRow("12-hour, AM, 11") << false << false << 11 << "11:00:00";
        // The same sum holds on a 24-hour clock: 11 + 12 = 23. The clock setting changes the
        // labels, not the hour chosen.
        QTest::newRow("24-hour, PM, 23") << true << true << 11 << "23:00:00";
        QTest::newRow("24-hour, AM, 0") << true << false << 0 << "00:00:00";
    }
    void hour_tap()
    {
        QFETCH(bool, clock24);
        QFETCH(bool, pm);
        QFETCH(int, position);
        QFETCH(QString, time);
        Picker p(zq_tokyo(2026, 3, 20, 9, 35, 30), PickerShown::EditTime | zq_flag_if(!clock24, PickerShown::Clock12));
        // The half is chosen before the tap because the tap takes it into account, and because AM
        // and PM are hidden once the pad shows minutes.
        p.click(p.button(pm ? "pmButton" : "amButton"));
        p.click(p.pad(position));
        // An hour resets the minutes and seconds, and the pad moves on to minutes.
        QCOMPARE(p.hms(), time);
        QVERIFY(p.dialog->in_minute_entry());
        QCOMPARE(p.title(), QString("Minute"));
        // Days count from 0, so 19 is still the 20th: no change of hour may carry into another
        // day.
        QCOMPARE(p.time().m_dayMonth, 19);
    }

    void minute_tap_keeps_the_hour_and_seconds()
    {
        Picker p(zq_tokyo(2026, 3, 20, 9, 35, 30), PickerShown::EditTime);
        p.click(p.pad(9));
        QCOMPARE(p.hms(), QString("09:00:00"));
        // The hour tap has cleared minutes and seconds, so they are put back to have something to
        // keep. Setting the time from code leaves the pad in minute entry, as the next tap shows.
        QCOMPARE(p.dialog->time_edit()->set_date(zq_tokyo(2026, 3, 20, 9, 35, 30)), ZQErrC_ok);
        // Position 11 means 11 * 5 = 55 minutes. Unlike an hour tap, it leaves the 30 seconds
        // alone.
        p.click(p.pad(11));
        QCOMPARE(p.hms(), QString("09:55:30"));
        // Minutes may be tapped again.
        p.click(p.pad(1));
        QCOMPARE(p.hms(), QString("09:05:30"));
        QVERIFY(p.dialog->in_minute_entry());
    }

    void am_pm_moves_the_hour()
    {
        Picker p(zq_tokyo(2026, 3, 20, 15, 10, 0), PickerShown::EditTime | PickerShown::Clock12);
        QVERIFY(p.button("pmButton")->isChecked());
        // Pressing the half that is already chosen must change nothing: 12 hours are not added a
        // second time.
        p.click(p.button("pmButton"));
        QCOMPARE(p.hms(), QString("15:10:00"));
        // Moves by 12 hours and keeps the minutes: 15:10 becomes 03:10, and PM brings it back.
        p.click(p.button("amButton"));
        QCOMPARE(p.hms(), QString("03:10:00"));
        QVERIFY(p.button("amButton")->isChecked());
        p.click(p.button("pmButton"));
        QCOMPARE(p.hms(), QString("15:10:00"));
    }

    void pad_labels_data()
    {
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("minutes");
        QTest::addColumn<QStringList>("labels");
        // On a 12-hour clock both halves share these labels, with 12 in place of 0.
        const QStringList twelve = {"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
        QTest::newRow("12-hour morning") << false << 9 << false << twelve;
        QTest::newRow("12-hour afternoon") << false << 15 << false << twelve;
        QTest::newRow("24-hour AM") << true << 9 << false
                                    << QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
        QTest::newRow("24-hour PM")
            << true << 15 << false
            << QStringList({"12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"});
        QTest::newRow("minutes")
            << true << 15 << true
            << QStringList({"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"});
    }
    void pad_labels()
    {
        QFETCH(bool, clock24);
        QFETCH(int, hour);
        QFETCH(bool, minutes);
        QFETCH(QStringList, labels);
        Picker p(zq_tokyo(2026, 3, 20, hour, 0, 0), PickerShown::EditTime | zq_flag_if(!clock24, PickerShown::Clock12));
        if (minutes)
            p.click(p.pad(hour % 12));
        QCOMPARE(p.pad_labels(), labels);
        // AM and PM belong to hour entry, the back button to minute entry.
        QCOMPARE(p.button("amButton")->isVisible(), !minutes);
        QCOMPARE(p.button("pmButton")->isVisible(), !minutes);
        QCOMPARE(p.button("backButton")->isVisible(), minutes);
        if (minutes) {
            zq_save_screen(p.dialog.get(), "datetimeselect-minute");
            p.click(p.button("backButton"));
            QVERIFY(!p.dialog->in_minute_entry());
            QCOMPARE(p.title(), QString("Hour"));
            // The row with minutes is at 15:00 on a 24-hour clock, so going back shows the
            // afternoon hours, which begin at 12.
            QCOMPARE(p.pad(0)->text(), QString("12"));
            QVERIFY(p.button("backButton")->isHidden());
        }
    }

    void first_day_of_the_week_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("calendarDay");
        // Qt numbers Monday to Saturday 1 to 6 as the locale does, but Sunday is 7, so the
        // locale's 0 is the value that needs converting.
        QTest::newRow("0: Sunday") << 0 << int(Qt::Sunday);
        QTest::newRow("1: Monday") << 1 << int(Qt::Monday);
        QTest::newRow("6: Saturday") << 6 << int(Qt::Saturday);
    }
    void first_day_of_the_week()
    {
        QFETCH(int, firstDay);
        QFETCH(int, calendarDay);
        Picker p(zq_tokyo(2026, 3, 20, 9, 0, 0), ZQFlags<PickerShown>(), firstDay);
        QCOMPARE(int(p.dialog->calendar()->firstDayOfWeek()), calendarDay);
        // The first column's heading is that day.
        QTableView* grid = p.dialog->calendar()->findChild<QTableView*>();
        QVERIFY(grid);
        // Row 0 of the calendar's grid holds the headings and column 0 the week numbers, so the
        // first day of the week stands in column 1.
        const QString heading = grid->model()->index(0, 1).data().toString();
        QCOMPARE(heading, QLocale().dayName(calendarDay, QLocale::ShortFormat));
    }

    void go_to_today_moves_only_the_calendar()
    {
        Picker p(zq_tokyo(2025, 12, 1, 8, 15, 0), PickerShown::EditTime);
        p.press("Go to today.");
        QCOMPARE(p.dialog->calendar()->selectedDate(), Today);
        QCOMPARE(p.hms(), QString("08:15:00"));
        // The time field keeps its own date in 2025; just the calendar's selection has moved.
        QCOMPARE(p.time().m_year, 2025);
        QVERIFY(p.got.dates.isEmpty());
    }

    void now_moves_the_calendar_and_the_time()
    {
        Picker p(zq_tokyo(2025, 12, 1, 8, 15, 0), PickerShown::EditTime);
        // Puts the pad into minute entry and changes the time to 02:00:00, so that the now button
        // has both a pad state to preserve and a time to replace.
        p.click(p.pad(2));
        p.click(p.button("nowButton"));
        QCOMPARE(p.dialog->calendar()->selectedDate(), Today);
        QCOMPARE(p.dialog->time_edit()->date(), date_now());
        QCOMPARE(p.dialog->start_date(), date_now());
        // The pad stays where it was.
        QVERIFY(p.dialog->in_minute_entry());
        p.press("Ok");
        // Ok delivers the current moment with its seconds, not just the current day.
        QCOMPARE(p.got.dates, QList<ZQDate>({date_now()}));
    }

    void select_date_delivers_inside_the_ok_handler()
    {
        // The opening function builds the picker itself, so the locale is pinned here directly and
        // must be set before the call.
        PinnedLocale locale(true, 1);
        Asker asker;
        bool opened = false;
        // Has to be prepared before select_date, which does not return until the modal picker has
        // closed.
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            opened = picker->calendar()->selectedDate() == Today && picker->edits_time();
            QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(ZQDateTimeSelectQt::select_date(&asker, &Asker::date_chosen, true, ZQDate(), &asker), ZQErrC_ok);
        QVERIFY(opened);
        QCOMPARE(asker.dates, QList<ZQDate>({date_now()}));
        // The slot runs while the picker is still the active modal widget. A receiver of
        // select_date must therefore expect an open picker above it.
        QCOMPARE(asker.pickerOpen, QList<bool>({true}));
    }

    void select_date_string_delivers_after_closing()
    {
        PinnedLocale locale(true, 1);
        Asker asker;
        // Becomes null by itself when the picker is deleted, which lets the test check that
        // closing also frees it.
        QPointer<ZQDateTimeSelectQt> seen;
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            seen = picker;
            picker->calendar()->setSelectedDate(QDate(2026, 3, 12));
            QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(ZQDateTimeSelectQt::select_date_string(&asker, &Asker::text_chosen, false,
                                                        zq_tokyo(2026, 3, 20, 9, 0, 0), &asker),
                 ZQErrC_ok);
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are not handled by the plain call above when no event loop is
        // running; they have to be asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
        QCOMPARE(asker.texts, QStringList({"12-Mar-2026 00:00:00"}));
        // In contrast to select_date, the text arrives when the picker is no longer the active
        // modal widget, so the receiver can open a dialog of its own.
        QCOMPARE(asker.pickerOpen, QList<bool>({false}));
        // The text reads back as the day it names.
        QCOMPARE(ZQDate(asker.texts[0].toStdString()), zq_tokyo(2026, 3, 12, 0, 0, 0));
    }

    void opened_date_alone_picker_delivers_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QList<ZQDate>>("dates");
        QTest::newRow("Ok: today at midnight") << "Ok" << QList<ZQDate>({zq_tokyo(2026, 3, 10, 0)});
        QTest::newRow("blank date: end of time") << "Use a blank date." << QList<ZQDate>({ZQDate(ZQDate::EndOfTime)});
        // Cancelling is not an error for the caller: select_date still returns ok, and the
        // receiver's slot is simply not called.
        QTest::newRow("Cancel: nothing") << "Cancel" << QList<ZQDate>();
    }
    void opened_date_alone_picker_delivers()
    {
        QFETCH(QString, press);
        QFETCH(QList<ZQDate>, dates);
        PinnedLocale locale(true, 1);
        Asker asker;
        // The button's name is captured by value, so the step holds its own copy however late it
        // runs.
        zq_when_modal_shown<ZQDateTimeSelectQt>([press](ZQDateTimeSelectQt* picker) {
            QTest::mouseClick(zq_picker_button(picker, press), Qt::LeftButton);
        });
        QCOMPARE(ZQDateTimeSelectQt::select_date(&asker, &Asker::date_chosen, false, ZQDate(), &asker), ZQErrC_ok);
        QCOMPARE(asker.dates, dates);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

// Both TestDateTimeSelectQt and Asker use Q_OBJECT inside a .cpp, so the moc output included below
// must stay: it supplies their signal and slot tables.
QTEST_MAIN(TestDateTimeSelectQt)
#include "tst_datetimeselectqt.moc"
