/*
 * Checks the tab for the settings of one zuvor file: first the bare form, then the tab applied
 * directly, and last the tab inside the preferences dialog. The path is the same in the later
 * tests: set hands over the zuvor, do_update_display fills the fields, the test types and ticks as
 * a user would, and apply_settings writes to ZuvorSettings. The undo label serves as the sign of
 * whether applying made a step. Work hours reach further than the file, as they also change the
 * shared ZQLocale, so the tests look there too.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibDate/date/ZQDateExpEval.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "AppVEDariruZozod/qt/PropertiesQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Types the text key by key, which the field treats as editing by the user, unlike setText. With
// an empty text the field is just cleared.
void retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
}

// Brings the box to the wanted state. A click toggles, so it is sent only if the state differs.
void set_check(QCheckBox* box, bool on)
{
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    // A failure here is recorded for the running test but leaves only this helper; the caller
    // carries on.
    QCOMPARE(box->isChecked(), on);
}

} // namespace

class TestPropertiesQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_propertiesqt")); }

    void form_has_the_named_parts()
    {
        PropertiesQt tab;
        QCOMPARE(tab.objectName(), QString("PropertiesQt"));
        QCOMPARE(tab.windowTitle(), QString("Zuvor Properties"));
        QLabel* note = tab.findChild<QLabel*>("label_4");
        QVERIFY(note && note->wordWrap());
        QVERIFY(note->text().contains("These settings apply to this zuvor file only."));
        QVERIFY(note->text().contains("#ff0000"));
        // The ampersand marks the shortcut letter in a label and is removed, so that the choice of
        // letter does not affect the test.
        QCOMPARE(tab.findChild<QLabel*>("lookaheadLabel")->text().remove('&'), QString("Lookahead Time"));
        QCOMPARE(tab.findChild<QLabel*>("label_3")->text().remove('&'), QString("Work Hours"));
        QCOMPARE(tab.lookahead_field()->objectName(), QString("lookaheadField"));
        QCOMPARE(tab.lookahead_field()->toolTip(),
                 QString("How far ahead to do automatic planning (further ahead takes longer to calculate)."));
        QCOMPARE(tab.work_hours_field()->objectName(), QString("workHoursField"));
        QCOMPARE(tab.work_hours_field()->toolTip(), QString("The number of work hours in a day."));
        QCOMPARE(tab.task_check()->text().remove('&'), QString("Handles Tasks"));
        QCOMPARE(tab.multi_check()->text().remove('&'), QString("Assign Tasks to Multiple People"));
        QCOMPARE(tab.journal_check()->text().remove('&'), QString("Handles Journal Entries"));
        QCOMPARE(tab.findChild<QFrame*>("mainFrame")->frameShape(), QFrame::StyledPanel);
        std::ostringstream dump;
        tab.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("PropertiesQt"));
        // The dump goes on into the base form, so both class names have to appear.
        QVERIFY(qs(dump.str()).contains("ZQSettingsFormQt"));
        // Without a zuvor there is nothing to show or write.
        QCOMPARE(tab.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
    }

    void a_fresh_file_shows_the_defaults()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        PropertiesQt tab;
        QCOMPARE(tab.set(&db.zuvor), int(ZQErrC_ok));
        QCOMPARE(tab.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(tab.lookahead_field()->text(), QString());
        QCOMPARE(tab.work_hours_field()->text(), QString("24.0"));
        QVERIFY(tab.task_check()->isChecked());
        QVERIFY(tab.journal_check()->isChecked());
        QVERIFY(!tab.multi_check()->isChecked());
        // A loop over the child widgets, with the object name as the message so that a failure
        // tells which one is disabled.
        for (QWidget* w : tab.findChildren<QWidget*>())
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // Applied untouched, nothing changes and no step is made.
        const std::string label = db.zuvor.undo_label();
        // The label was read just before, and an unchanged label shows that no undo step was
        // added. The features stay at 3, which is tasks (1) and journal (2) without multiple
        // people (4).
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(db.zuvor.undo_label(), label);
        QCOMPARE(db.zuvor.get_settings().features(), 3u);
    }

    // What is typed and ticked, and what the settings keep. A refused field
    // keeps the stored value and is named in the message; the others apply.
    void apply_writes_the_fields_data()
    {
        // The first three columns are what the user enters and the next three what the settings
        // must hold afterwards. In the refused rows the stored value is the one set up at the
        // start of the test: 4.0 hours or an empty look-ahead.
        QTest::addColumn<QString>("lookahead");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("storedLookahead");
        QTest::addColumn<double>("storedHours");
        QTest::addColumn<uint>("features");
        QTest::addColumn<QString>("refused"); // the field the message names; empty: no message
        QTest::newRow("7.5 hours") << "" << "7.5" << true << "" << 7.5 << 3u << "";
        // Reading the number stops at the comma, so the rest is dropped and the row is accepted as
        // 7 hours without a message.
        QTest::newRow("7,5 reads as 7") << "" << "7,5" << true << "" << 7.0 << 3u << "";
        QTest::newRow("24 hours") << "" << "24" << true << "" << 24.0 << 3u << "";
        QTest::newRow("a two-month look-ahead") << "2 months" << "24.0" << true << "2 months" << 24.0 << 3u << "";
        QTest::newRow("cleared look-ahead") << "" << "8.0" << true << "" << 8.0 << 3u << "";
        // Clearing the journal box takes 2 away from 3 and leaves 1.
        QTest::newRow("journal unticked") << "" << "24.0" << false << "" << 24.0 << 1u << "";
        QTest::newRow("zero hours") << "" << "0" << true << "" << 4.0 << 3u << "Work Hours";
        QTest::newRow("no number") << "" << "many" << true << "" << 4.0 << 3u << "Work Hours";
        QTest::newRow("empty hours") << "" << "" << true << "" << 4.0 << 3u << "Work Hours";
        QTest::newRow("negative hours") << "" << "-2" << true << "" << 4.0 << 3u << "Work Hours";
        // The upper limit is included: 24 is accepted above and 25 is refused. At the lower end 0
        // is already refused.
        QTest::newRow("more than a day") << "" << "25" << true << "" << 4.0 << 3u << "Work Hours";
        // The look-ahead is refused, yet the 6 hours and the cleared journal box of the same row
        // are stored. One bad field does not hold back the others.
        QTest::newRow("a look-ahead into the past") << "-3 days" << "6" << false << "" << 6.0 << 1u
                                                    << "Lookahead Time";
        QTest::newRow("an unreadable look-ahead") << "sometime" << "6" << true << "" << 6.0 << 3u
                                                  << "Lookahead Time";
    }
    void apply_writes_the_fields()
    {
        QFETCH(QString, lookahead);
        QFETCH(QString, hours);
        QFETCH(bool, journal);
        QFETCH(QString, storedLookahead);
        QFETCH(double, storedHours);
        QFETCH(uint, features);
        QFETCH(QString, refused);
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        // Stored before: the refused rows keep these.
        db.zuvor.get_settings().set_work_hours(4.0);
        db.zuvor.get_settings().set_lookahead("");
        // Closes the preparation as an undo step of its own. If applying changes nothing, "Before"
        // is still the label on top.
        QCOMPARE(db.zuvor.write_session("Before"), int(ZQErrC_ok));
        PropertiesQt tab;
        tab.set(&db.zuvor);
        tab.do_update_display();
        // 4.0 differs from the 24.0 of a fresh file, so a value kept after a refusal cannot be
        // mistaken for the default.
        QCOMPARE(tab.work_hours_field()->text(), QString("4.0"));
        if (lookahead.isEmpty())
            tab.lookahead_field()->setText("1 week"); // so that the row clears it
        retype(tab.lookahead_field(), lookahead);
        retype(tab.work_hours_field(), hours);
        set_check(tab.journal_check(), journal);
        // Has to exist before apply_settings, so that the messages of a refused field are captured
        // while the tab is applied.
        ZQErrorCapture capture;
        const int status = tab.apply_settings();
        const ZuvorSettings& settings = db.zuvor.get_settings();
        QCOMPARE(qs(settings.lookahead()), storedLookahead);
        QCOMPARE(settings.work_hours(), storedHours);
        QCOMPARE(settings.features(), std::uint32_t(features));
        // A typed day is the work hours.
        QCOMPARE(duration_from_text("1D"), ZQDuration(static_cast<int>(storedHours * 3600)));
        QCOMPARE(ZQLocale::instance()->hours_per_day(), storedHours);
        if (refused.isEmpty()) {
            QCOMPARE(status, int(ZQErrC_ok));
        } else {
            // A refused entry is reported with the user's severity, as a mistake in the input and
            // not as a failure of the program.
            QCOMPARE(error_severity(status), ZQSevUser);
            ZQError* err = ZQError::instance();
            // The two detail levels are joined so that the check does not depend on which of them
            // holds the field's name.
            const QString message = qs(err->detail_text(0) + "|" + err->detail_text(1));
            // The error object is shared by the whole program. It is cleared once its text has
            // been copied, so that the message does not carry over into the next row.
            err->clear();
            // The message quotes the entry as typed, for example Work Hours: "25". The two checks
            // after it make sure that the other field is not named.
            QVERIFY2(message.contains(refused + ": \"" + (refused == "Work Hours" ? hours : lookahead) + "\""),
                     qPrintable(message));
            QCOMPARE(message.contains("Work Hours"), refused == "Work Hours");
            QCOMPARE(message.contains("Lookahead Time"), refused == "Lookahead Time");
        }
        // A step is expected if the hours moved away from 4.0 or the features from 3. The row with
        // zero hours stores 4.0 and 3 and so keeps "Before". The look-ahead needs no term here,
        // because the row that stores one also changes the hours to 24.
        const bool changed = storedHours != 4.0 || features != 3u;
        QCOMPARE(db.zuvor.undo_label(), changed ? std::string(PropertiesQt::ApplyOperation) : std::string("Before"));
    }

    // An empty look-ahead plans a year ahead.
    void an_empty_lookahead_reads_as_a_year()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        // Starts from a stored look-ahead, so that clearing the field is a real change and not the
        // state of a fresh file.
        db.zuvor.get_settings().set_lookahead("3 days");
        PropertiesQt tab;
        tab.set(&db.zuvor);
        tab.do_update_display();
        QCOMPARE(tab.lookahead_field()->text(), QString("3 days"));
        tab.lookahead_field()->clear();
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(db.zuvor.get_settings().lookahead(), std::string());
        ZQDateSlot slot;
        const ZQDate now = date_now();
        db.zuvor.get_settings().get_lookahead_slot(slot, true);
        // The year is not written to the settings, where the look-ahead stays empty. It appears
        // when get_lookahead_slot turns the setting into a time span.
        QCOMPARE(slot.end(), date_exp_evaluate_text("now +1 year", nullptr, now));
    }

    // Through the preferences dialog: Ok applies the tab, Cancel forgets it,
    // and a refused field reaches the user by the error dialog.
    void the_preferences_dialog_applies_the_tab_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("multi");
        QTest::newRow("Ok") << "Ok" << "7.5" << 7.5 << true;
        // After Cancel the values of a fresh file remain: 24 hours and no multiple people.
        QTest::newRow("Cancel") << "Cancel" << "7.5" << 24.0 << false;
        // Ok with refused hours keeps the 24.0 but still applies the box for multiple people and
        // the look-ahead.
        QTest::newRow("Ok, refused hours") << "Ok" << "0" << 24.0 << true;
    }
    void the_preferences_dialog_applies_the_tab()
    {
        QFETCH(QString, button);
        QFETCH(QString, hours);
        QFETCH(double, stored);
        QFETCH(bool, multi);
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        ZQErrorCapture capture;
        ZQSettingsQt* dialog = new ZQSettingsQt();
        PropertiesQt* tab = new PropertiesQt(dialog);
        tab->set(&db.zuvor);
        // The tab lands at index 1, so the dialog already has one of its own at 0.
        QCOMPARE(dialog->add_tab(tab, ":/images/32/Calculate.png"), int(ZQErrC_ok));
        // Drawing the icon shows that the picture was found, since a wrong resource path would
        // give a null pixmap. The tab is known by its icon alone; its text is empty.
        QVERIFY(!dialog->tab_widget()->tabIcon(1).pixmap(24, 24).isNull());
        QCOMPARE(dialog->tab_widget()->tabText(1), QString());
        // Registered before open_settings, because that call does not return until the dialog is
        // closed. The steps run while it is open.
        zq_when_modal_shown<ZQSettingsQt>([&](ZQSettingsQt* d) {
            d->tab_widget()->setCurrentIndex(1);
            PropertiesQt* shown = d->findChild<PropertiesQt*>();
            if (!shown) {
                // The dialog is closed before the failure is reported. QFAIL leaves only the
                // callback, and with the dialog still open open_settings would go on waiting.
                d->close();
                QFAIL("The tab is not in the dialog.");
            }
            retype(shown->lookahead_field(), "6 months");
            retype(shown->work_hours_field(), hours);
            set_check(shown->multi_check(), true);
            // The picture is taken in one row only, and before the click that closes the dialog.
            if (button == "Ok" && hours == "7.5")
                save_screen(d, "properties");
            QTest::mouseClick(zq_bar_button(d, button), Qt::LeftButton);
        });
        // Cancel and a refused field also count as a normal end of the dialog, so the result is
        // the same in all three rows.
        QCOMPARE(dialog->open_settings(0), ZQErrC_ok);
        const ZuvorSettings& settings = db.zuvor.get_settings();
        QCOMPARE(settings.work_hours(), stored);
        QCOMPARE(settings.has_multiple_people(), multi);
        QCOMPARE(settings.lookahead(), std::string(button == "Ok" ? "6 months" : ""));
        // Checked in both directions: Ok makes the step even if the hours are refused, as other
        // fields changed, and Cancel must not make one.
        QCOMPARE(db.zuvor.undo_label() == PropertiesQt::ApplyOperation, button == "Ok");
        // The captured text must name the refused hours in the row with "0" and must not do so in
        // the other two.
        QCOMPARE(qs(capture.text()).contains("Work Hours: \"0\""), hours == "0");
    }
};

// Builds main() around the test class; the generated moc code follows because the class is defined
// in this .cpp.
QTEST_MAIN(TestPropertiesQt)
#include "tst_propertiesqt.moc"
