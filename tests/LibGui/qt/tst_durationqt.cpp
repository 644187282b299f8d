/*
 * Drives a duration input made of hour, minute and second text fields and checks what it shows,
 * what duration it reads back, when it signals a change and where the keyboard focus goes. Each
 * test builds its own window around a fresh input, so no typed text passes from one test or table
 * row to the next. Values go in either through set_duration or as typed keys, and come out through
 * duration() and the three texts. The application object and the settings store are set up once,
 * before the first test.
 */
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDurationQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The input is created without a parent. Adding it to the window's layout makes the window its
// owner, so it is deleted with this struct and must not be deleted by hand.
struct DurationField {
    QWidget window;
    ZQDurationQt* field = nullptr;

    DurationField()
    {
        field = new ZQDurationQt;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
        // Qt gives keyboard focus only to a widget in the active window, and the tests that follow
        // the focus depend on that.
        QApplication::setActiveWindow(&window);
    }
    // Looks the child up by object name and gives null when there is none. The helpers below use
    // the result unchecked, so a renamed field crashes the test instead of failing a comparison.
    ZQLineEditQt* edit(const char* name) const { return field->findChild<ZQLineEditQt*>(name); }
    QStringList texts() const
    {
        return {edit("hoursField")->text(), edit("minutesField")->text(), edit("secondsField")->text()};
    }
    void type(const char* name, const QString& keys) const { zq_type_into(edit(name), keys); }
};

} // namespace

class TestDurationQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_durationqt") != nullptr);
    }

    void starts_at_zero_with_empty_fields()
    {
        DurationField f;
        QCOMPARE(f.field->duration(), ZQDuration());
        // An input that was never set shows empty texts, although its duration equals zero.
        // Setting zero explicitly shows "0" in all three, as the "zero" row below expects.
        QCOMPARE(f.texts(), QStringList({"", "", ""}));
        QCOMPARE(f.edit("hoursField")->placeholderText(), QString("HH"));
        QVERIFY(f.field->findChild<QWidget*>("ampmCombo") == nullptr);
        std::ostringstream dump;
        f.field->dump(dump, 0);
        QVERIFY(dump.str().find("ZQDurationQt") != std::string::npos);
    }

    // QtTest pairs this slot with the test of the same name without "_data" and runs that test
    // once for each row, fetching the columns by name.
    void set_duration_shows_hours_minutes_seconds_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("1 h 5 min") << 0 << 3900 << QStringList({"1", "5", "0"});
        QTest::newRow("2 days") << 2 << 0 << QStringList({"48", "0", "0"});
        // Days are folded into the hour text: 1 day gives 24 hours, and 3723 seconds are 1 hour, 2
        // minutes and 3 seconds, so the texts are 25, 2 and 3.
        QTest::newRow("1 day 1:02:03") << 1 << 3723 << QStringList({"25", "2", "3"});
        QTest::newRow("5 days, three digits") << 5 << 0 << QStringList({"120", "0", "0"});
        QTest::newRow("zero") << 0 << 0 << QStringList({"0", "0", "0"});
    }
    void set_duration_shows_hours_minutes_seconds()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(QStringList, texts);
        DurationField f;
        // The spy is connected before the value is set, so the count of 0 below proves that a
        // change made by the program sends no signal.
        QSignalSpy changed(f.field, &ZQDurationQt::value_changed);
        QCOMPARE(f.field->set_duration(ZQDuration(days, seconds, 0)), int(ZQErrC_ok));
        QCOMPARE(f.texts(), texts);
        QCOMPARE(f.field->duration(), ZQDuration(days, seconds, 0));
        QCOMPARE(changed.count(), 0);
        // Delivers pending events, such as layout requests, before the window is saved as a
        // picture. Only the first row saves one.
        QCoreApplication::sendPostedEvents();
        if (days == 0 && seconds == 3900)
            zq_save_screen(&f.window, "duration-field");
    }

    void long_duration_survives_an_edit()
    {
        // A cut hour text would be written back as 12 hours.
        DurationField f;
        QCOMPARE(f.field->set_duration(ZQDuration(5, 0, 0)), ZQErrC_ok);
        // Connected after set_duration, so the single signal counted below can only come from the
        // typing.
        QSignalSpy changed(f.field, &ZQDurationQt::value_changed);
        f.type("minutesField", "7");
        QCOMPARE(f.texts(), QStringList({"120", "7", "0"}));
        // 5 days read back as 5 days, not as 120 hours in seconds, and the 7 minutes become 420
        // seconds.
        QCOMPARE(f.field->duration(), ZQDuration(5, 7 * 60, 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString());
    }

    void typed_fields_make_the_duration_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("total");
        QTest::newRow("1:30:15") << "1" << "30" << "15" << 0 << 5415;
        // 99 hours are 4 days of 24 hours, which is 96, plus 3 hours, so 10800 seconds remain
        // beside the days.
        QTest::newRow("99 hours carry into days") << "99" << "0" << "0" << 4 << 3 * 3600;
        QTest::newRow("minute 60 counts as 0") << "2" << "60" << "0" << 0 << 7200;
        // A value past 59 is neither carried nor cut to 59. It adds nothing: 2 hours and 1 minute
        // give 7260 seconds.
        QTest::newRow("second 75 counts as 0") << "2" << "1" << "75" << 0 << 7260;
        // Without hours the whole duration is zero, even though minutes and seconds hold 30 and
        // 15.
        QTest::newRow("empty hours is zero") << "" << "30" << "15" << 0 << 0;
    }
    void typed_fields_make_the_duration()
    {
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        QFETCH(int, days);
        QFETCH(int, total);
        DurationField f;
        // Starts from 1 hour, so the fields hold texts that the typed keys have to replace.
        QCOMPARE(f.field->set_duration(ZQDuration(3600)), ZQErrC_ok);
        f.type("secondsField", seconds);
        f.type("minutesField", minutes);
        if (hours.isEmpty()) {
            zq_empty_field(f.edit("hoursField"));
        } else {
            f.type("hoursField", hours);
        }
        QCOMPARE(f.field->duration(), ZQDuration(days, total, 0));
    }

    void focus_moves_on_when_a_field_is_full_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        QTest::newRow("hour 3 moves") << "hoursField" << "3" << "minutesField";
        // A 2 may still be followed by a second digit, so the focus waits, while a 3 moves it on
        // at once. For minutes the border lies between 5 and 6, since no minute from 60 on is
        // valid.
        QTest::newRow("hour 2 waits") << "hoursField" << "2" << "hoursField";
        QTest::newRow("hour 12 moves") << "hoursField" << "12" << "minutesField";
        QTest::newRow("minute 6 moves") << "minutesField" << "6" << "secondsField";
        QTest::newRow("minute 5 waits") << "minutesField" << "5" << "minutesField";
        // Seconds are the last field, so a full text has nowhere to move on to.
        QTest::newRow("second 59 stays") << "secondsField" << "59" << "secondsField";
    }
    void focus_moves_on_when_a_field_is_full()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        DurationField f;
        QCOMPARE(f.field->set_duration(ZQDuration(3600)), ZQErrC_ok);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The bytes made by toLatin1 live until the end of this statement, which keeps the pointer
        // valid during the call.
        f.type(field.toLatin1().constData(), typed);
        QCOMPARE(zq_focused_name(), focus);
    }

    void long_hours_still_move_on_after_two_digits()
    {
        DurationField f;
        // The hour text now has three digits, "120". Two typed digits must still count as full and
        // replace all of it, giving 10 hours.
        QCOMPARE(f.field->set_duration(ZQDuration(5, 0, 0)), ZQErrC_ok);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("hoursField", "10");
        QCOMPARE(zq_focused_name(), QString("minutesField"));
        QCOMPARE(f.field->duration(), ZQDuration(10 * 3600));
    }
};

// The test class is declared in this source file, so the moc output must be included here for its
// signals and slots to link.
QTEST_MAIN(TestDurationQt)
#include "tst_durationqt.moc"
