/*
 * Drives the prayer schedule editor with simulated mouse and key input, and checks what it shows
 * and what it leaves in the schedule. A test prepares m_schedule, then hands run a step that works
 * the open dialog and closes it. run returns the opener's status, while the code the dialog closed
 * with arrives in m_results through a signal. The editor works on the schedule it gets a pointer
 * to, so outcomes are read straight from m_schedule: radio buttons act on it at once, typed fields
 * wait for a save. init gives each test and each data row a new schedule and an empty result list.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQDateRepeatQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

QRadioButton* radio(QWidget* d, const char* name) { return d->findChild<QRadioButton*>(name); }
// isVisible is also false when a parent is hidden or the dialog has closed, so this must be asked
// inside a step, while the editor is up.
bool shown(QWidget* d, const char* name) { return d->findChild<QWidget*>(name)->isVisible(); }
// Removes the ampersands that mark keyboard shortcuts in button texts, so that "&Use urgency"
// compares equal to "Use urgency" wherever the mark sits.
QString stripped(const QString& text) { return QString(text).remove('&'); }

} // namespace

class TestDPrayerScheduleEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // The editor holds a pointer to this object while it is open, so a step can read a change here
    // before the dialog closes.
    ZQDPrayerSchedule m_schedule;
    // The codes sent by finished_closing, in order of arrival. Comparing with a vector of one
    // element proves both the code and that the dialog closed just once.
    std::vector<int> m_results;

    void make_weekly()
    {
        // An empty rule always prepares.
        (void)m_schedule.repeat().set_config(&m_schedule);
        // The parse result alone is not enough: the tests built on this need a rule that counts as
        // repeating, since that decides which radio button and which pair of fields the editor
        // uses.
        QCOMPARE(m_schedule.repeat().parse(Weekly), ZQErrC_ok);
        QVERIFY(m_schedule.repeat().is_repeating());
    }
    // Opens the editor on the schedule and runs the step while it is up; the
    // step must close it.
    [[nodiscard]] int run(std::function<void(ZQDPrayerScheduleEditQt*)> step)
    {
        // The handler must be in place before open_dialog, which comes back after the dialog has
        // closed. The step is captured by value, so the handler owns its copy; the locals that a
        // step captures by reference belong to the test, which is still waiting in run.
        when_modal<ZQDPrayerScheduleEditQt>([this, step](ZQDPrayerScheduleEditQt* d) {
            // Connected before the step runs, because the step itself closes the dialog and its
            // code would otherwise be missed.
            connect(d, &ZQDialogQt::finished_closing, this, [this](int r) { m_results.push_back(r); });
            step(d);
        });
        // This is the status of opening, not of the user's choice: a cancelled editor also gives
        // ZQErrC_ok here. Look in m_results to tell Ok from Cancel.
        return ZQDPrayerScheduleEditQt::open_dialog(&m_schedule, screen_test_now(), nullptr);
    }
    static void press(QWidget* d, const char* tipStart) { QTest::mouseClick(bar_button(d, tipStart), Qt::LeftButton); }
    static void ok(QWidget* d) { press(d, "Save your"); }
    static void cancel(QWidget* d) { press(d, "Throw away"); }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayerscheduleeditqt")); }
    void init()
    {
        // QtTest calls this before each test function and each data row, so a row cannot see the
        // schedule that an earlier row saved.
        install_screen_hooks();
        m_home.reset_clock();
        m_schedule = ZQDPrayerSchedule();
        m_results.clear();
    }
    void cleanup()
    {
        // Driving ends first, then the count of shown errors is checked while the hooks are still
        // installed; after that the hooks and the error state are reset for the next test.
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }

    void form()
    {
        QString title, help;
        bool barHidden = false;
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     title = d->windowTitle();
                     help = QString::fromStdString(d->manual());
                     // The dialog's own button box stays hidden; Ok and Cancel are reached through
                     // bar_button instead. The value is copied out here because it can't be read
                     // once the dialog is closed.
                     barHidden = !d->findChild<QWidget*>("mButtonBox")->isVisible();
                     QCOMPARE(stripped(radio(d, "urgencyRadio")->text()), QString("Use urgency"));
                     QCOMPARE(stripped(radio(d, "scheduleRadio")->text()), QString("Pray on set days"));
                     QCOMPARE(stripped(radio(d, "manualRadio")->text()), QString("Pray when I choose"));
                     QCOMPARE(field(d, "urgencyField")->text(), QString("5"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(title, QString("Schedule Edit"));
        QCOMPARE(help, QString("prayer_schedule_edit.html"));
        QVERIFY(barHidden);
    }

    // The change per prayer: which field shows it, and what a save stores.
    void change_per_prayer_data()
    {
        // The sign means opposite things in the two modes. On urgency, a negative decrement shows
        // in the add field: -2 gives "2" there. On a repeating rule, a positive one does: 3 gives
        // "3" in addFreqField, and -2 gives "2" in subtractFreqField. The fields themselves show
        // no sign.
        QTest::addColumn<double>("decrement");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<QStringList>("shownFields"); // add, subtract, addFreq, subtractFreq
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saved");
        // An amount this small shows as an empty field, and saving then stores exactly zero, not
        // the 0.00005 it started with.
        QTest::newRow("too small to count") << 0.00005 << false << QStringList{"", "", "", ""} << "" << "" << 0.0;
        QTest::newRow("urgency, more often") << -2.0 << false << QStringList{"2", "", "", ""} << "" << "" << -2.0;
        QTest::newRow("urgency, less often") << 1.5 << false << QStringList{"", "1.5", "", ""} << "" << "" << 1.5;
        QTest::newRow("repeat, more often") << -2.0 << true << QStringList{"", "", "", "2"} << "" << "" << -2.0;
        QTest::newRow("repeat, less often") << 3.0 << true << QStringList{"", "", "3", ""} << "" << "" << 3.0;
        // The subtract field starts with "1". Typing 3 into the add field empties it, so the save
        // stores -3 and not a mix of the two, such as -2.
        QTest::newRow("add typed over subtract") << 1.0 << false << QStringList{"", "1", "", ""} << "addField"
                                                 << "3" << -3.0;
        QTest::newRow("repeat, add typed") << 0.0 << true << QStringList{"", "", "", ""} << "addFreqField" << "2"
                                           << 2.0;
        QTest::newRow("repeat, subtract typed over add")
            << 4.0 << true << QStringList{"", "", "4", ""} << "subtractFreqField" << "1" << -1.0;
        // The text stays in the field as typed, but it is stored as zero and the editor still
        // closes with Ok.
        QTest::newRow("not a number") << 0.0 << false << QStringList{"", "", "", ""} << "subtractField" << "x"
                                      << 0.0;
    }
    void change_per_prayer()
    {
        QFETCH(double, decrement);
        QFETCH(bool, repeating);
        QFETCH(QStringList, shownFields);
        QFETCH(QString, typedInto);
        QFETCH(QString, typed);
        QFETCH(double, saved);
        // The rule has to exist before the editor opens, because it decides whether the urgency
        // pair or the frequency pair shows the decrement.
        if (repeating)
            make_weekly();
        m_schedule.set_decrement(decrement);
        QStringList seen, afterTyping;
        // The order matters twice: it matches the columns of shownFields, and partners sit next to
        // each other at 0 and 1 and at 2 and 3, which the lookup of the partner relies on.
        const char* names[] = {"addField", "subtractField", "addFreqField", "subtractFreqField"};
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     // Read before anything is typed, so this holds what opening filled in. The
                     // pair of the other mode is read too and must be empty.
                     for (const char* n : names)
                         seen << field(d, n)->text();
                     if (!typedInto.isEmpty()) {
                         retype(field(d, typedInto.toLatin1().constData()), typed);
                         for (const char* n : names)
                             afterTyping << field(d, n)->text();
                     }
                     ok(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(seen, shownFields);
        // Each pair holds one value: typing into one field empties its partner.
        if (!typedInto.isEmpty()) {
            // Flipping the lowest bit gives the partner: "subtractFreqField" is at 3, and 3 ^ 1 is
            // 2, "addFreqField"; "addField" at 0 leads to 1, "subtractField".
            const int at = int(std::find(std::begin(names), std::end(names), typedInto) - std::begin(names));
            QCOMPARE(afterTyping[at], typed);
            QCOMPARE(afterTyping[at ^ 1], QString());
        }
        QCOMPARE(m_schedule.decrement(), saved);
        QCOMPARE(m_results, std::vector<int>{ZQDPrayerScheduleEditQt::ClosedOk});
    }

    // The radio buttons change the rule at once; Cancel does not undo them.
    void use_urgency_drops_the_rule()
    {
        make_weekly();
        bool urgencyShown = false, scheduleShown = true;
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     QVERIFY(radio(d, "scheduleRadio")->isChecked());
                     QVERIFY(!shown(d, "urgencyArea") && shown(d, "scheduleArea"));
                     QTest::mouseClick(radio(d, "urgencyRadio"), Qt::LeftButton);
                     // Checked before the dialog closes: the click alone has dropped the rule,
                     // with no save involved.
                     QVERIFY(!m_schedule.repeat().is_repeating());
                     urgencyShown = shown(d, "urgencyArea");
                     scheduleShown = shown(d, "scheduleArea");
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QVERIFY(urgencyShown && !scheduleShown);
        QVERIFY(!m_schedule.repeat().is_repeating());
        QCOMPARE(m_results, std::vector<int>{ZQDPrayerScheduleEditQt::ClosedCancel});
    }

    void pray_when_i_choose_then_set_days()
    {
        // Starts at a value that differs from the expected type, so the comparison at the end
        // fails if the repeat editor never opened.
        int typeWhenAsked = -1;
        bool repeatAsked = false, bothHidden = false;
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     QTest::mouseClick(radio(d, "manualRadio"), Qt::LeftButton);
                     QCOMPARE(m_schedule.repeat().type(), int(ZQDateRepeat::Choice));
                     bothHidden = !shown(d, "urgencyArea") && !shown(d, "scheduleArea");
                     // The rule is cleared and the repeat editor opens at once.
                     when_modal<ZQDateRepeatQt>([&](ZQDateRepeatQt* r) {
                         repeatAsked = true;
                         // The type was Choice a moment ago. Reading it from inside the repeat
                         // editor shows that the rule was cleared before that editor opened, not
                         // after it was cancelled.
                         typeWhenAsked = m_schedule.repeat().type();
                         QTest::mouseClick(bar_button(r, "Throw away"), Qt::LeftButton);
                     });
                     // The click opens the repeat editor and comes back when that has closed, so
                     // its handler is registered first and repeatAsked can be checked on the next
                     // line.
                     QTest::mouseClick(radio(d, "scheduleRadio"), Qt::LeftButton);
                     QVERIFY(repeatAsked);
                     // No rule was chosen: the editor shows the urgency again.
                     QVERIFY(radio(d, "urgencyRadio")->isChecked());
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QVERIFY(bothHidden);
        QCOMPARE(typeWhenAsked, int(ZQDateRepeat::NotRepeating));
        QVERIFY(!m_schedule.repeat().is_repeating());
    }

    // A rule chosen in the repeat editor shows in the schedule panel.
    void edit_button_sets_the_rule()
    {
        make_weekly();
        // Taken before the editor opens, so the panel's text is compared with the rule's own
        // description and not with a fixed wording.
        const std::string before = m_schedule.repeat().describe(&m_schedule);
        QString shownText;
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     shownText = d->findChild<QLabel*>("scheduleField")->text();
                     when_modal<ZQDateRepeatQt>([](ZQDateRepeatQt* r) {
                         QTest::mouseClick(bar_button(r, "Save your"), Qt::LeftButton);
                     });
                     QTest::mouseClick(d->findChild<QPushButton*>("editButton"), Qt::LeftButton);
                     QVERIFY(radio(d, "scheduleRadio")->isChecked());
                     ok(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(shownText.toStdString(), before);
        QVERIFY(m_schedule.repeat().is_repeating());
    }

    void adjust_to_next_event()
    {
        // Both start as true, the opposite of what is expected, so the test can't pass without the
        // step having read the fields.
        bool addEnabled = true, subtractEnabled = true;
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     QVERIFY(field(d, "addField")->isEnabled());
                     QCheckBox* box = d->findChild<QCheckBox*>("eventCheck");
                     // The click goes near the left edge, on the box. The default point is the
                     // widget's centre, which may lie beyond the box and its text when the widget
                     // is wide.
                     QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
                     addEnabled = field(d, "addField")->isEnabled();
                     subtractEnabled = field(d, "subtractField")->isEnabled();
                     ok(d);
                 }),
                 ZQErrC_ok);
        QVERIFY(!addEnabled && !subtractEnabled);
        QVERIFY(m_schedule.event());
    }

    void cancel_saves_no_field()
    {
        // Typed fields behave unlike the radio buttons: 9 and 2 are discarded, so the urgency
        // stays 4 and the decrement stays 0.
        m_schedule.set_urgency(4);
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     retype(field(d, "urgencyField"), "9");
                     retype(field(d, "addField"), "2");
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(m_schedule.urgency(), 4.0);
        QCOMPARE(m_schedule.decrement(), 0.0);
        QCOMPARE(m_results, std::vector<int>{ZQDPrayerScheduleEditQt::ClosedCancel});
    }

    void ok_saves_the_urgency()
    {
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     // The key's button clicks a moment later: the redraw
                     // that follows the opening must be done by then.
                     QVERIFY(wait_for([d] { return !d->opening_pending(); }));
                     retype(field(d, "urgencyField"), "7.5");
                     // Ctrl+Return takes the place of a click on Ok. The step may return with the
                     // editor still up; run comes back once the delayed click has closed it.
                     QTest::keyClick(field(d, "urgencyField"), Qt::Key_Return, Qt::ControlModifier);
                 }),
                 ZQErrC_ok);
        QCOMPARE(m_schedule.urgency(), 7.5);
        QCOMPARE(m_results, std::vector<int>{ZQDPrayerScheduleEditQt::ClosedOk});
    }

    void picture()
    {
        // Counts the saved pictures of the three modes: urgency, repeating rule and own choice.
        // One that isn't saved leaves the sum at 2, and the last check fails.
        int saved = 0;
        m_schedule.set_urgency(8);
        m_schedule.set_decrement(-1);
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerScheduleEditQt-urgency"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        make_weekly();
        m_schedule.set_decrement(1);
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerScheduleEditQt-schedule"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        // Replaces the type on the weekly schedule left by the picture before; the cancelled
        // editor did not take the rule away.
        m_schedule.repeat().set_type(ZQDateRepeat::Choice);
        QCOMPARE(run([&](ZQDPrayerScheduleEditQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerScheduleEditQt-manual"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(saved, 3);
    }
    void picture_at_scale_125()
    {
        // A non-empty ZQ_SCREEN_SUFFIX marks the scaled run itself. Skipping there keeps that run
        // from starting another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Supplies main. The moc output is included after it because the Q_OBJECT class is defined in a
// .cpp file and not in a header.
QTEST_MAIN(TestDPrayerScheduleEdit)
#include "tst_dprayerscheduleeditqt.moc"
