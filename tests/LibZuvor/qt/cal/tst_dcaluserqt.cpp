/*
 * Drives the user details dialog with clicks and typed text and checks what it writes to the
 * calorie profile. Before each test init() opens a database and fill_profile() stores a profile
 * that is already set up. run() then opens the modal dialog and hands it to the test's step, which
 * works the tabs, copies what it sees into captured locals and closes the dialog. Most comparisons
 * follow after that, against the data behind mgr() and the closing codes gathered in m_closings.
 * Tests that need the wizard call finish_user_details(false) before they open the dialog.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibGui/qt/ZQDateSelectQt.h"
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDCalUserQt.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The dialog's own field of the name, not one of an embedded page's.
QLineEdit* field(QWidget* d, const char* name)
{
    // findChildren() searches the whole tree, so one name can turn up several times. The walk
    // upwards stops at the nearest ZQWidgetQt: for a field of an embedded page that is the page,
    // so w differs from d and the search goes on. Testing w against d before the cast lets d
    // itself end the walk.
    for (QLineEdit* f : d->findChildren<QLineEdit*>(name)) {
        QWidget* w = f->parentWidget();
        while (w && w != d && !qobject_cast<ZQWidgetQt*>(w))
            w = w->parentWidget();
        if (w == d)
            return f;
    }
    // text() dereferences the result unchecked, so this log line is what names a misspelt field.
    qWarning("no field %s", name);
    return nullptr;
}
QString text(QWidget* w, const char* name)
{
    return field(w, name)->text();
}
bool enabled(QWidget* w, const char* name)
{
    return part<QWidget>(w, name)->isEnabled();
}
bool shown(QWidget* w, const char* name)
{
    // isVisible() is false for a widget on a tab that is not current, so select its tab before
    // asking.
    return part<QWidget>(w, name)->isVisible();
}
QTabWidget* tabs(QWidget* d)
{
    return part<QTabWidget>(d, "tabWidget");
}
QString tab_name(QWidget* d)
{
    return tabs(d)->currentWidget()->objectName();
}
QPushButton* ok_button(QWidget* d)
{
    // "Save" finds the button whatever its label reads; the tests get "Next", "Finished" and "Ok"
    // as its text.
    return bar_button(d, "Save");
}
void press_ok(QWidget* d)
{
    QTest::mouseClick(ok_button(d), Qt::LeftButton);
}
void choose(QWidget* d, const char* combo, const QString& entry)
{
    QComboBox* box = part<QComboBox>(d, combo);
    // findText() gives -1 for an unknown entry, and setCurrentIndex(-1) leaves the combo box with
    // no selection. A change made this way emits currentIndexChanged() but not activated().
    box->setCurrentIndex(box->findText(entry));
}

} // namespace

class TestDCalUserQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;
    int m_height = -1;

    ZQCalMgr& mgr() { return m_z.mgr(); }
    ZQDCalTarget* weight() { return m_z.target(m_z.weight); }
    ZQDCalTarget* energy() { return m_z.target(m_z.energy); }
    int live_measurements()
    {
        // Goes by position and passes over empty slots and entries in state 'D'; the bool adds 0
        // or 1.
        int n = 0;
        const ZQDBContainer<ZQDMeasurement>& all = mgr().cal_data().measurements();
        for (int i = 0; i < all.count(); ++i)
            n += all.get(i) && all.get(i)->state() != 'D';
        return n;
    }
    // Runs the step on the dialog while it is up; the step must close it.
    [[nodiscard]] int run(std::function<void(ZQDCalUserQt*)> step)
    {
        // The step is handed over first because open_dialog() blocks until the dialog closes. The
        // value returned below is ok after a cancel too; how the dialog was closed arrives in
        // m_closings.
        when_modal<ZQDCalUserQt>([this, step](ZQDCalUserQt* d) {
            // Connected before the step runs, or the close inside the step would go unrecorded.
            connect(d, &ZQDialogQt::finished_closing, &m_closings, &EditorClosings::closed);
            step(d);
            // A step that left it open fails rather than hangs.
            if (d->isVisible()) {
                // No test expects -999, so a comparison of m_closings.results fails; reject() then
                // ends the modal loop.
                m_closings.results.push_back(-999);
                d->reject();
            }
        });
        return ZQDCalUserQt::open_dialog(m_z.db.get(), nullptr);
    }
    // A filled profile, set up: a woman of 40, 165 cm and 80 kg, moderately
    // active, both ranges typed.
    void fill_profile()
    {
        mgr().set_name("Alex Jones");
        mgr().set_male(false);
        mgr().set_birth_date(ZQDate(1986, 4, 20, 0, 0, 0, 0, 0));
        // 3 is the value behind moderateRadio, as 2 is behind lightRadio; BMR method 3 shows as
        // "Mifflin StJeor".
        mgr().set_activity(3);
        mgr().set_bmr_method(3);
        ZQDCalTarget* w = weight();
        w->set_calculated(false);
        // Weights are stored in grams and the height in metres: 68000 shows as "68" in kg, and
        // 1.65 as "165".
        w->set_minimum(55000);
        w->set_maximum(68000);
        ZQDCalTarget* e = energy();
        e->set_calculated(false);
        e->set_units(0);
        e->set_minimum(ZQUnits::units_to_base(1500, 0));
        e->set_maximum(ZQUnits::units_to_base(2000, 0));
        m_z.target(m_z.exerciseEnergy)->set_calculated(false);
        m_z.target(m_z.exerciseEnergy)->set_minimum(ZQUnits::units_to_base(300, 0));
        QVERIFY(m_z.measure(m_height, 1.65, screen_test_at(7)));
        QVERIFY(m_z.measure(m_z.weight, 80000, screen_test_at(7)));
        QVERIFY(m_z.commit("Profile"));
        // true marks the profile as set up: the button then reads "Ok" and closes from any tab,
        // where false brings back the wizard's "Next".
        QCOMPARE(mgr().finish_user_details(true), ZQErrC_ok);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dcaluserqt")); }
    void init()
    {
        install_screen_hooks();
        m_closings.results.clear();
        m_home.reset_clock();
        QVERIFY(m_z.open_cal(m_home.next_path()));
        // Height has to exist before fill_profile(), which measures against m_height. 101 is the
        // number that measured_value() later takes to read the height.
        ZQDCalTarget* h = m_z.target_for(101, "Height", ZQFlags<ZQCalSide>(), 301);
        QVERIFY(h);
        m_height = h->id();
        fill_profile();
    }
    void cleanup()
    {
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        if (m_z.db)
            QCOMPARE(m_z.db->close(), ZQErrC_ok);
        m_z.db.reset();
    }

    void filling_the_form_saves_nothing()
    {
        // -1 stands for a minimum that is not set. An empty field reads as 0 when it is edited, so
        // if merely filling the form wrote the fields back, the check at the end would find 0 in
        // place of -1.
        weight()->set_minimum(-1);
        QVERIFY(m_z.commit("No minimum"));
        const int measurements = live_measurements();
        QStringList seen;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            for (const char* f : {"nameField", "heightField", "weightField", "minimumWeightField", "maximumWeightField",
                                  "minimumCalorieField", "maximumCalorieField", "exerciseField"})
                seen << text(d, f);
            seen << part<QComboBox>(d, "weightUnitsCombo")->currentText()
                 << part<QComboBox>(d, "bmrMethodCombo")->currentText();
            seen << QString::number(part<QRadioButton>(d, "moderateRadio")->isChecked())
                 << QString::number(part<QRadioButton>(d, "femaleRadio")->isChecked());
            press_tip(d, "Throw away");
        }));
        // A negative minimum shows nothing.
        const QString cal1500 =
            QString::fromStdString(ZQUnits::units_format_value(energy()->minimum(), 0, 0, ZQUnitText::BlankNegative));
        const QString cal2000 =
            QString::fromStdString(ZQUnits::units_format_value(energy()->maximum(), 0, 0, ZQUnitText::BlankNegative));
        QCOMPARE(seen, QStringList({"Alex Jones", "165", "80", "", "68", cal1500, cal2000, "300", "kg",
                                    "Mifflin StJeor", "1", "1"}));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(live_measurements(), measurements);
        QCOMPARE(weight()->minimum(), -1.0);
        QVERIFY(!weight()->calculated());
        QCOMPARE(mgr().activity(), 3);
    }

    void an_empty_field_reads_zero()
    {
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "weightTab"));
            retype(field(d, "minimumWeightField"), "");
            press_tip(d, "Throw away");
        }));
        // Cancel undoes nothing written.
        QCOMPARE(weight()->minimum(), 0.0);
        QCOMPARE(weight()->maximum(), 68000.0);
    }

    void switching_weight_units_keeps_the_weight()
    {
        QStringList seen;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "weightTab"));
            choose(d, "weightUnitsCombo", "lb");
            for (const char* f : {"weightField", "minimumWeightField", "maximumWeightField"})
                seen << text(d, f);
            press_ok(d);
        }));
        QCOMPARE(weight()->units(), 104);
        // The stored grams must not be read back from the rounded text: 121.254 lb would give
        // about 54999.9 g, and 176.37 lb about 80000.1 g.
        QCOMPARE(weight()->minimum(), 55000.0);
        QCOMPARE(mgr().measured_value(screen_test_now(), 100), 80000.0);
        QCOMPARE(seen, QStringList({"176.37", "121.254", "149.914"}));
    }

    void height_changes_keep_one_measurement_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("added");
        QTest::addColumn<double>("latest");
        QTest::newRow("the same height") << QStringList{"165"} << 0 << 1.65;
        // Two edits in one sitting share one new measurement that holds the last value, 167.5 cm;
        // entering 165 again adds none.
        QTest::newRow("two changes") << QStringList{"166", "167.5"} << 1 << 1.675;
    }
    void height_changes_keep_one_measurement()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, added);
        QFETCH(double, latest);
        const int before = live_measurements();
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "weightTab"));
            for (const QString& t : typed)
                field(d, "heightField")->setText(t);
            // Closed from the title bar: as Cancel.
            d->close();
        }));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(live_measurements(), before + added);
        QCOMPARE(mgr().measured_value(date_now(), 101), latest);
    }

    void automatic_ranges_lock_their_fields_data()
    {
        QTest::addColumn<QString>("checkbox");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("start");
        QTest::newRow("weight") << "weightCheckbox"
                                << "weightWarningButton" << QStringList{"minimumWeightField", "maximumWeightField"}
                                << "Weight Range"
                                << "This program uses your height to work out what your weight should be.";
        QTest::newRow("calorie") << "calorieCheckbox"
                                 << "calorieWarningButton"
                                 << QStringList{"minimumCalorieField", "maximumCalorieField", "exerciseField"}
                                 << "Calorie Intake"
                                 << "This program uses your weight, height, age, activity level";
    }
    void automatic_ranges_lock_their_fields()
    {
        QFETCH(QString, checkbox);
        QFETCH(QString, button);
        QFETCH(QStringList, fields);
        QFETCH(QString, title);
        QFETCH(QString, start);
        const QByteArray box = checkbox.toLatin1(), warning = button.toLatin1();
        QList<bool> states;
        BoxSeen read;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "weightTab"));
            // Adds one flag for the warning button and one per field, so three calls record 3 x (1
            // + n) flags: nine for the weight row, twelve for the calorie row.
            auto note = [&] {
                states << shown(d, warning.constData());
                for (const QString& f : fields)
                    states << enabled(d, f.toLatin1().constData());
            };
            note();
            click_box(part<QCheckBox>(d, box.constData()));
            note();
            // The answer has to be waiting when the click opens the box.
            answer_box(read, QString());
            QTest::mouseClick(part<QPushButton>(d, warning.constData()), Qt::LeftButton);
            click_box(part<QCheckBox>(d, box.constData()));
            note();
            press_ok(d);
        }));
        const int n = fields.size();
        QList<bool> expected;
        // The states before the tick, after it and after the second click. For two fields the list
        // reads false, true, true, then true, false, false, then false, true, true.
        for (bool calculated : {false, true, false}) {
            expected << calculated;
            for (int i = 0; i < n; ++i)
                expected << !calculated;
        }
        QCOMPARE(states, expected);
        QVERIFY(read.asked);
        QCOMPARE(read.title, title);
        QVERIFY2(read.text.startsWith(start), qPrintable(read.text));
    }

    void male_disables_the_pregnancy()
    {
        const ZQDate due(2026, 7, 1, 0, 0, 0, 0, 0);
        mgr().set_pregnant_due(due);
        bool groupOn = true;
        ZQDate shownDue;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "sexTab"));
            // A failing check here leaves only the step; run() then finds the dialog still visible
            // and closes it.
            QVERIFY(enabled(d, "pregnantGroup"));
            // Clicks near the left edge, on the indicator: a radio button widened by its layout
            // reacts to its indicator and text only, so a click in the middle could miss.
            QTest::mouseClick(part<QRadioButton>(d, "maleRadio"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
            groupOn = enabled(d, "pregnantGroup");
            shownDue = part<ZQDateSelectQt>(d, "pregnantDue")->date();
            press_ok(d);
        }));
        QVERIFY(!groupOn);
        // Choosing male greys the group but keeps the due date, on screen and in the profile.
        QVERIFY(shownDue == due);
        QVERIFY(mgr().male());
        QVERIFY(mgr().pregnant_due() == due);
    }

    void without_exercise_energy_the_energy_part_stays_out()
    {
        QCOMPARE(m_z.db->delete_object(m_z.exerciseEnergy, ""), ZQErrC_ok);
        // Kept typed: written, the empty hidden fields would read 0.
        energy()->set_calculated(false);
        energy()->set_minimum(1234);
        bool groupShown = true;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "weightTab"));
            // Read with weightTab current, so false means that the group itself is hidden and not
            // just its tab.
            groupShown = shown(d, "groupBox_2");
            field(d, "weightField")->setText("79");
            press_ok(d);
        }));
        QVERIFY(!groupShown);
        QVERIFY(!energy()->calculated());
        QCOMPARE(energy()->minimum(), 1234.0);
        // 79 typed in kg is stored as 79000, which shows that the weight on the same tab is still
        // written.
        QCOMPARE(mgr().measured_value(date_now(), 100), 79000.0);
    }

    void the_wizard_steps_through_the_tabs_data()
    {
        QTest::addColumn<bool>("tracker");
        QTest::addColumn<QStringList>("steps");
        const QStringList start = {"infoTab", "sexTab", "activityTab", "weightTab", "goalTab", "trackerTab"};
        QTest::newRow("without a tracker") << false << start + QStringList{"fastTab"};
        QTest::newRow("with a tracker") << true << start + QStringList{"dailyTab", "fastTab"};
    }
    void the_wizard_steps_through_the_tabs()
    {
        QFETCH(bool, tracker);
        QFETCH(QStringList, steps);
        mgr().tracker_for_edit().set_use_tracker(tracker);
        QCOMPARE(mgr().finish_user_details(false), ZQErrC_ok);
        QStringList seen, labels;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            // 12 is above the longest walk of eight tabs, so a button that stops advancing ends
            // the loop and run() closes the dialog.
            for (int i = 0; i < 12 && d->isVisible(); ++i) {
                seen << tab_name(d);
                labels << ok_button(d)->text();
                press_ok(d);
            }
        }));
        QCOMPARE(seen, steps);
        QStringList expected;
        // One "Next" for each step but the last: six for seven tabs, then "Finished".
        for (int i = 0; i + 1 < steps.size(); ++i)
            expected << "Next";
        QCOMPARE(labels, expected << "Finished");
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY(mgr().has_data());
        // The finished wizard writes its own operation, unlike Ok on a profile that is set up,
        // which leaves the journal count as it was.
        QCOMPARE(m_z.operations(1), QStringList("Set User Details"));
    }

    void once_set_up_ok_closes_from_any_tab()
    {
        const int transactions = m_z.db->journal().count();
        QString label;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            tabs(d)->setCurrentWidget(part<QWidget>(d, "activityTab"));
            label = ok_button(d)->text();
            retype(field(d, "nameField"), "Alex Smith");
            QTest::mouseClick(part<QRadioButton>(d, "lightRadio"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
            press_ok(d);
        }));
        QCOMPARE(label, QString("Ok"));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(mgr().name(), std::string("Alex Smith"));
        QCOMPARE(mgr().activity(), 2);
        // The opener commits.
        QCOMPARE(m_z.db->journal().count(), transactions);
    }

    void pictures_of_every_tab_data()
    {
        QTest::addColumn<bool>("setUp");
        QTest::newRow("wizard") << false;
        QTest::newRow("normal") << true;
    }
    void pictures_of_every_tab()
    {
        QFETCH(bool, setUp);
        // init() leaves the profile set up, so the wizard row has to undo that first.
        if (!setUp)
            QCOMPARE(mgr().finish_user_details(false), ZQErrC_ok);
        QStringList saved, labels;
        ZQ_EXPECT_OK(run([&](ZQDCalUserQt* d) {
            for (int i = 0; i < tabs(d)->count(); ++i) {
                tabs(d)->setCurrentIndex(i);
                QWidget* tab = tabs(d)->currentWidget();
                const QString name = QString("caluser_%1_%2").arg(QTest::currentDataTag(), tab->objectName());
                labels << ok_button(d)->text();
                // A picture that fails to save leaves a gap in the list, and the comparison below
                // then shows which tab it was.
                if (zq_save_screen(d, screen_name(name)))
                    saved << tab->objectName();
            }
            std::ostringstream dump;
            d->dump(dump, 0);
            if (QString::fromStdString(dump.str()).startsWith("UserDetailsQt"))
                saved << "dump";
            press_tip(d, "Throw away");
        }));
        QCOMPARE(saved, QStringList({"infoTab", "sexTab", "activityTab", "weightTab", "goalTab", "trackerTab",
                                     "dailyTab", "fastTab", "dump"}));
        // A tab picked directly: Ok there finishes on the last one only.
        const QString next = setUp ? "Ok" : "Next";
        QCOMPARE(labels, QStringList({next, next, next, next, next, next, next, setUp ? "Ok" : "Finished"}));
    }
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures_of_every_tab"), 0); }
};

QTEST_MAIN(TestDCalUserQt)
#include "tst_dcaluserqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
