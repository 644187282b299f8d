/*
 * Checks how a time-select widget turns a date, a duration or typed digits into shown text, and
 * how it turns edits back into a date. The tests work through TimeField, which sets the locale and
 * clock, builds the field in a shown window and finds its parts by object name. A test first gives
 * the field a known value, then types, chooses or switches something, and compares the text, date,
 * duration, visibility or focus. Where the change signal matters, a spy is made before the step
 * under test. The test clock held in m_clock is shared from initTestCase() to cleanupTestCase().
 */
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// The field's clock (24-hour or 12-hour) and whether it shows seconds.
enum class TimeShown { Clock24 = 1, Seconds = 2 };
// The two values are separate bits, so one set can hold either, both or neither. The empty set
// means the 12-hour clock without seconds.
ZQ_FLAGS(TimeShown)

// A time field in a shown, active window, on the clock asked for.
struct TimeField {
    // Declared before the window, so it is constructed first and destroyed last: the field lives
    // its whole life under this locale.
    LocaleScope locale{"en_GB"};
    QWidget window;
    // Not owned here. The layout makes the field a child of window, which deletes it.
    ZQTimeSelectQt* field = nullptr;

    explicit TimeField(ZQFlags<TimeShown> shown)
    {
        // Comes before the field is created, so the clock is already chosen when the widget's
        // constructor runs.
        ZQLocale::instance()->set_24_hour_clock(shown.has(TimeShown::Clock24));
        field = new ZQTimeSelectQt;
        field->set_show_seconds(shown.has(TimeShown::Seconds));
        // A second widget that can take the focus, so that a test can move it away from the time
        // field first.
        QLineEdit* other = new QLineEdit;
        other->setObjectName("other");
        QVBoxLayout* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // isVisible() is true only when the parents are shown too, so the visibility checks depend
        // on this call.
        window.show();
        // Activation may still be under way when this returns, which is why the focus tests also
        // wait for the window to become active.
        QApplication::setActiveWindow(&window);
    }
    // Gives null when no line edit has that name. text() dereferences the result at once, so pass
    // it names of existing line edits; "ampmCombo" is not one, since it is a combo box.
    ZQLineEditQt* edit(const char* name) const { return field->findChild<ZQLineEditQt*>(name); }
    ZQComboBoxQt* combo() const { return field->findChild<ZQComboBoxQt*>("ampmCombo"); }
    QString text(const char* name) const { return edit(name)->text(); }
    void type(const char* name, const QString& keys) const { zq_type_into(edit(name), keys); }
    void empty(const char* name) const { zq_empty_field(edit(name)); }
    // Worked out afresh from the field's date at each call, so a check made after typing sees the
    // typed value.
    ZQDateDetails details() const { return ZQDateDetails(field->date(), ZONE_KEEP); }
};

ZQDate tokyo_day(int hour, int minute, int second)
{
    return zq_tokyo(2026, 3, 10, hour, minute, second);
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table once, and
// the test of the same name then runs once for each row, here with a new TimeField each time.
class TestTimeSelectQt : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    TestHome m_home;

private Q_SLOTS:
    // Runs once, before the first test. If it fails, QtTest runs none of the tests.
    void initTestCase() { QVERIFY(zq_test_start_date_inputs("tst_timeselectqt", m_clock)); }
    void cleanupTestCase() { m_clock.reset(); }

    void starts_on_now_with_empty_fields()
    {
        TimeField f(TimeShown::Clock24);
        // The value and the text differ on purpose here: the date is already the current time
        // while the hours field still shows nothing but its placeholder.
        QCOMPARE(f.field->date(), date_now());
        QCOMPARE(f.text("hoursField"), QString());
        QCOMPARE(f.edit("hoursField")->placeholderText(), QString("HH"));
        QCOMPARE(f.edit("minutesField")->placeholderText(), QString("MM"));
        QCOMPARE(f.edit("secondsField")->placeholderText(), QString("SS"));
        QCOMPARE(f.combo()->count(), 2);
        std::ostringstream dump;
        f.field->dump(dump, 0);
        QVERIFY(dump.str().find("ZQTimeSelectQt") != std::string::npos);
    }

    void set_date_shows_the_clock_data()
    {
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("ampm");
        QTest::addColumn<bool>("comboShown");
        QTest::addColumn<bool>("secondsShown");
        // The values follow the order of the addColumn() calls, and their types must match the
        // columns for QFETCH to read them.
        QTest::newRow("24-hour afternoon") << true << false << 15 << "15" << "07" << "" << false << false;
        QTest::newRow("24-hour with seconds") << true << true << 9 << "09" << "07" << "" << false << true;
        // Hour 15 is shown as 15 - 12 = 3, padded to "03", with PM beside it.
        QTest::newRow("12-hour afternoon") << false << false << 15 << "03" << "07" << "PM" << true << false;
        // Hour 0 has no number of its own on a 12-hour clock and is shown as 12 AM, just as noon
        // is shown as 12 PM.
        QTest::newRow("12-hour midnight") << false << true << 0 << "12" << "07" << "AM" << true << true;
        QTest::newRow("12-hour noon") << false << false << 12 << "12" << "07" << "PM" << true << false;
    }
    void set_date_shows_the_clock()
    {
        QFETCH(bool, clock24);
        QFETCH(bool, seconds);
        QFETCH(int, hour);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, ampm);
        QFETCH(bool, comboShown);
        QFETCH(bool, secondsShown);
        TimeField f(zq_flag_if(clock24, TimeShown::Clock24) | zq_flag_if(seconds, TimeShown::Seconds));
        // Made before set_date(), so that a signal sent by that call would be counted.
        QSignalSpy changed(f.field, &ZQTimeSelectQt::value_changed);
        QCOMPARE(f.field->set_date(tokyo_day(hour, 7, 45)), int(ZQErrC_ok));
        QCOMPARE(f.text("hoursField"), hours);
        QCOMPARE(f.text("minutesField"), minutes);
        QCOMPARE(f.combo()->isVisible(), comboShown);
        QCOMPARE(f.edit("secondsField")->isVisible(), secondsShown);
        // The separator before the seconds must come and go with the seconds field, or a lone
        // separator would be left after the minutes.
        QCOMPARE(f.field->findChild<QLabel*>("minutesSeparator")->isVisible(), secondsShown);
        if (secondsShown)
            QCOMPARE(f.text("secondsField"), QString("45"));
        if (comboShown)
            QCOMPARE(f.combo()->currentText(), ampm);
        // The seconds count even in the rows that hide them: 15:07:45 gives 54000 + 420 + 45 =
        // 54465, although the field shows just "15" and "07".
        QCOMPARE(f.field->duration(), ZQDuration(hour * 3600 + 7 * 60 + 45));
        // Values set by the program are not edits.
        QCOMPARE(changed.count(), 0);
        // Laid out anew after the fields shown and hidden, as the event loop would.
        QCoreApplication::sendPostedEvents();
        // The name depends on the clock alone, so rows with the same clock use the same name.
        zq_save_screen(&f.window, clock24 ? "timeselect-24hour" : "timeselect-12hour");
    }

    void emptied_hour_means_no_time()
    {
        TimeField f(TimeShown::Clock24);
        QCOMPARE(f.field->set_date(tokyo_day(9, 30, 0)), ZQErrC_ok);
        // Made after the first set_date(), so the counts below start from the emptying of the
        // hour.
        QSignalSpy changed(f.field, &ZQTimeSelectQt::value_changed);
        f.empty("hoursField");
        QVERIFY(f.field->date().is_end_of_time());
        // 90000 seconds is 25 hours. A day has 86400, so this duration cannot be mistaken for a
        // time of day.
        QCOMPARE(f.field->duration(), ZQDuration(90000));
        QCOMPARE(changed.count(), 1);
        // The signal's first argument reads as empty text when there is no time.
        QCOMPARE(changed.at(0).at(0).toString(), QString());
        // The no-time duration reads back as no time: the fields empty again.
        QCOMPARE(f.field->set_date(tokyo_day(9, 30, 0)), ZQErrC_ok);
        QCOMPARE(f.text("hoursField"), QString("09"));
        QCOMPARE(f.field->set_duration(ZQDuration(90000)), int(ZQErrC_ok));
        QVERIFY(f.field->date().is_end_of_time());
        QCOMPARE(f.text("hoursField"), QString());
        QCOMPARE(f.text("minutesField"), QString());
        // Still the one signal from emptying the hour: neither set_date() nor set_duration() has
        // added another, although the second one cleared the fields.
        QCOMPARE(changed.count(), 1);
    }

    void set_duration_data()
    {
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("ampm");
        QTest::addColumn<bool>("noTime");
        QTest::newRow("zero, 24-hour") << true << 0 << "00" << "00" << "" << false;
        QTest::newRow("zero, 12-hour") << false << 0 << "12" << "00" << "AM" << false;
        QTest::newRow("13:05, 12-hour") << false << 13 * 3600 + 5 * 60 << "01" << "05" << "PM" << false;
        // 86400 is the upper end of the accepted range. The field shows 00:00 as for zero, but the
        // date is the start of today plus 86400 seconds, so it falls on the next day.
        QTest::newRow("a whole day: next midnight") << true << 86400 << "00" << "00" << "" << false;
        // This row and the next lie outside 0 to 86400. Both give no time and empty fields, yet
        // set_duration() still returns ok.
        QTest::newRow("negative") << true << -60 << "" << "" << "" << true;
        QTest::newRow("beyond a day") << true << 86401 << "" << "" << "" << true;
    }
    void set_duration()
    {
        QFETCH(bool, clock24);
        QFETCH(int, seconds);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, ampm);
        QFETCH(bool, noTime);
        TimeField f(zq_flag_if(clock24, TimeShown::Clock24));
        QSignalSpy changed(f.field, &ZQTimeSelectQt::value_changed);
        QCOMPARE(f.field->set_duration(ZQDuration(seconds)), int(ZQErrC_ok));
        QCOMPARE(f.text("hoursField"), hours);
        QCOMPARE(f.text("minutesField"), minutes);
        if (!clock24)
            QCOMPARE(f.combo()->currentText(), ampm);
        QCOMPARE(f.field->date().is_end_of_time(), noTime);
        // Checks the day as well as the time, which tells 0 from 86400 even though both show "00"
        // and "00".
        if (!noTime)
            QCOMPARE(f.field->date(), date_start_of_day(date_now()) + ZQDuration(seconds));
        QCOMPARE(changed.count(), 0);
    }

    void twelve_hour_typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ampm");
        QTest::addColumn<int>("hour");
        QTest::newRow("12 AM is midnight") << "12" << "AM" << 0;
        QTest::newRow("12 PM is noon") << "12" << "PM" << 12;
        QTest::newRow("1 PM") << "1" << "PM" << 13;
        QTest::newRow("11 AM") << "11" << "AM" << 11;
        // 13 is already an afternoon hour, so PM adds nothing to it; adding 12 would give 25.
        QTest::newRow("13 stays 13 under PM") << "13" << "PM" << 13;
    }
    void twelve_hour_typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, ampm);
        QFETCH(int, hour);
        TimeField f{ZQFlags<TimeShown>()};
        // Starts in the other half of the day, at 14 for a morning result and at 3 for an
        // afternoon one, so the AM/PM choice below is a real change in each row.
        QCOMPARE(f.field->set_date(tokyo_day(hour < 12 ? 14 : 3, 20, 0)), ZQErrC_ok);
        f.combo()->setCurrentText(ampm);
        f.type("hoursField", typed);
        f.type("minutesField", "00");
        QCOMPARE(f.details().m_hour, hour);
        // The start had 20 minutes, so a zero here comes from the typed "00".
        QCOMPARE(f.details().m_minute, 0);
        // The day and zone stay.
        QCOMPARE(f.details().m_dayMonth, 9);
        // The time given to tokyo_day() does not matter here, as only its zone is compared.
        QCOMPARE(f.field->date().zone_code(), tokyo_day(0, 0, 0).zone_code());
    }

    void am_pm_choice_is_an_edit()
    {
        TimeField f{ZQFlags<TimeShown>()};
        QCOMPARE(f.field->set_date(tokyo_day(9, 15, 0)), ZQErrC_ok);
        QSignalSpy changed(f.field, &ZQTimeSelectQt::value_changed);
        // Moves 9:15 to 21:15 by adding 12 hours and keeping the minutes, and counts as one edit,
        // unlike the values set by set_date().
        f.combo()->setCurrentText("PM");
        QCOMPARE(f.details().m_hour, 21);
        QCOMPARE(f.details().m_minute, 15);
        QCOMPARE(changed.count(), 1);
    }

    void out_of_range_values_count_as_zero_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        // An hour of 24 becomes 0 while the minute and second keep their 20 and 30: a bad part is
        // replaced alone and does not turn the whole value into no time. The rows with 23 and 59
        // hold the last accepted values.
        QTest::newRow("hour 24") << "hoursField" << "24" << 0 << 20 << 30;
        QTest::newRow("minute 60") << "minutesField" << "60" << 8 << 0 << 30;
        QTest::newRow("second 60") << "secondsField" << "60" << 8 << 20 << 0;
        QTest::newRow("hour 23 is kept") << "hoursField" << "23" << 23 << 20 << 30;
        QTest::newRow("minute 59 is kept") << "minutesField" << "59" << 8 << 59 << 30;
    }
    void out_of_range_values_count_as_zero()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        TimeField f(TimeShown::Clock24 | TimeShown::Seconds);
        QCOMPARE(f.field->set_date(tokyo_day(8, 20, 30)), ZQErrC_ok);
        // The byte array is a temporary that lives until the end of this statement, so the pointer
        // is good for the call but must not be stored.
        f.type(field.toLatin1().constData(), typed);
        QCOMPARE(f.details().m_hour, hour);
        QCOMPARE(f.details().m_minute, minute);
        QCOMPARE(f.details().m_second, second);
    }

    void focus_moves_on_when_a_field_is_full_data()
    {
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        // No two-digit hour up to 23 begins with 3, so the entry is complete after one key. A 2
        // may still become 20 to 23, so the next row waits. Minutes and seconds divide in the same
        // way between 5 and 6.
        QTest::newRow("hour 3 moves at once") << true << false << "hoursField" << "3" << "minutesField";
        QTest::newRow("hour 2 waits") << true << false << "hoursField" << "2" << "hoursField";
        QTest::newRow("hour 21 moves") << true << false << "hoursField" << "21" << "minutesField";
        QTest::newRow("minute 6 to seconds") << true << true << "minutesField" << "6" << "secondsField";
        QTest::newRow("minute 5 waits") << true << true << "minutesField" << "5" << "minutesField";
        // After the last number the focus goes to the AM/PM box, but just on the 12-hour clock.
        // With 24 hours that box is hidden, so the focus stays where it is.
        QTest::newRow("minute 45, 12-hour, to AM/PM") << false << false << "minutesField" << "45" << "ampmCombo";
        QTest::newRow("minute 45, 24-hour, stays") << true << false << "minutesField" << "45" << "minutesField";
        QTest::newRow("second 7, 12-hour, to AM/PM") << false << true << "secondsField" << "7" << "ampmCombo";
        QTest::newRow("second 45, 24-hour, stays") << true << true << "secondsField" << "45" << "secondsField";
    }
    void focus_moves_on_when_a_field_is_full()
    {
        QFETCH(bool, clock24);
        QFETCH(bool, seconds);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        TimeField f(zq_flag_if(clock24, TimeShown::Clock24) | zq_flag_if(seconds, TimeShown::Seconds));
        // Gives the fields two digits each, so the selection check below compares real text and
        // not two empty strings.
        QCOMPARE(f.field->set_date(tokyo_day(10, 10, 10)), ZQErrC_ok);
        // A widget gets the keyboard focus only in an active window, so the typing must wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type(field.toLatin1().constData(), typed);
        QCOMPARE(zq_focused_name(), focus);
        // The field it moved to has its text selected, ready to be typed over.
        if (focus != field && focus != "ampmCombo")
            QCOMPARE(f.edit(focus.toLatin1().constData())->selectedText(), f.text(focus.toLatin1().constData()));
    }

    void focus_hours_selects_the_hour()
    {
        TimeField f(TimeShown::Clock24);
        QCOMPARE(f.field->set_date(tokyo_day(10, 10, 10)), ZQErrC_ok);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Takes the focus out of the time field first, so that focus_hours() has to bring it back.
        f.window.findChild<QLineEdit*>("other")->setFocus();
        f.field->focus_hours();
        QCOMPARE(zq_focused_name(), QString("hoursField"));
        QCOMPARE(f.edit("hoursField")->selectedText(), QString("10"));
    }

    void a_time_typed_after_no_time_lands_today()
    {
        // Starting from no time, the typed time is on today in the default
        // zone, not on the first day of year 9999 in zone 0.
        TimeField f(TimeShown::Clock24);
        QCOMPARE(f.field->set_date(ZQDate(ZQDate::EndOfTime)), ZQErrC_ok);
        f.type("hoursField", "09");
        f.type("minutesField", "30");
        const ZQDate today = date_start_of_day(date_now());
        // The field had no day to keep, so the day comes from the clock: the start of today plus
        // 34200 seconds is 9:30.
        QCOMPARE(f.field->date(), today + ZQDuration(9 * 3600 + 30 * 60));
        QCOMPARE(f.field->date().zone_code(), date_now().zone_code());
        QCOMPARE(f.field->duration(), ZQDuration(9 * 3600 + 30 * 60));
    }

    void display_only_shows_one_text()
    {
        TimeField f(TimeShown::Clock24 | TimeShown::Seconds);
        QCOMPARE(f.field->set_date(tokyo_day(15, 7, 0)), ZQErrC_ok);
        QCOMPARE(f.field->set_display_only(true), int(ZQErrC_ok));
        // The hours field carries the whole time as one text while the other parts are hidden.
        QCOMPARE(f.text("hoursField"), QString::fromStdString(tokyo_day(15, 7, 0).format("%t")));
        QVERIFY(f.edit("hoursField")->isReadOnly());
        // isHidden() tells whether the widget itself was hidden, whatever the state of its window.
        for (const char* name : {"minutesField", "secondsField", "ampmCombo", "hoursSeparator", "minutesSeparator"})
            QVERIFY2(f.field->findChild<QWidget*>(name)->isHidden(), name);
        QCOMPARE(f.field->set_display_only(false), ZQErrC_ok);
        QVERIFY(!f.edit("hoursField")->isReadOnly());
        // Leaving the mode must split the text again: the hours field goes back from the whole
        // time to "15" and can be edited.
        QCOMPARE(f.text("hoursField"), QString("15"));
        QVERIFY(f.edit("minutesField")->isVisible());
        QVERIFY(f.edit("secondsField")->isVisible());
    }
};

// Supplies main() with the application object. The moc output is included below it because the
// Q_OBJECT class is defined in this source file and has no header.
QTEST_MAIN(TestTimeSelectQt)
#include "tst_timeselectqt.moc"
