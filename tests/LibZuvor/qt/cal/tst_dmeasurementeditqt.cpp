#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDMeasurementEditQt.h"

#include <QStackedWidget>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

QLineEdit* field(QWidget* d, const char* name) { return d->findChild<QLineEdit*>(name); }

} // namespace

class TestDMeasurementEditQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;

    [[nodiscard]] int run(const ZQDMeasurement* m, std::function<void(ZQDEntryEditQt*, ZQDMeasurementEditQt*)> step)
    {
        when_modal<ZQDEntryEditQt>([step](ZQDEntryEditQt* d) { step(d, d->measurement_page()); });
        return ZQDEntryEditQt::open_dialog(m_z.db.get(), m->id(), false, ZQSlotQt(&m_closings, "1closed(int)"),
                                           nullptr);
    }
    static double kilos(double kg) { return ZQUnits::units_to_base(kg, 103); }
    // 80 kg at 07:00 of the test day.
    ZQDMeasurement* weighed()
    {
        ZQDMeasurement* m = m_z.measure(m_z.weight, kilos(80), screen_test_at(7));
        return m && m_z.commit("Weight") ? m : nullptr;
    }
    static void save(QWidget* d) { press_tip(d, "Save"); }
    static void cancel(QWidget* d) { press_tip(d, "Throw away"); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dmeasurementeditqt")); }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
    }
    void cleanup()
    {
        cal_screen_test_end(m_z);
    }

    void ok_commits_the_measurement()
    {
        ZQDMeasurement* m = weighed();
        QVERIFY(m);
        QString title, pageTitle, label, value, units;
        bool alone = false;
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt* page) {
                     title = d->windowTitle();
                     QStackedWidget* stack = d->findChild<QStackedWidget*>("stack");
                     alone = page && stack && stack->currentWidget() == page;
                     pageTitle = page ? page->windowTitle() : QString();
                     label = d->findChild<QLabel*>("valueLabel")->text();
                     value = field(d, "valueField")->text();
                     units = d->findChild<ZQComboBoxQt*>("unitsCombo")->currentText();
                     retype(field(d, "valueField"), "79.5");
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(title, QString("Measurement"));
        QVERIFY(alone);
        QCOMPARE(pageTitle, QString("Weight"));
        QCOMPARE(label, QString("Weight"));
        QCOMPARE(value, QString("80"));
        QCOMPARE(units, QString::fromStdString(ZQUnits::units_abbreviation(103)));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(m_z.operations(1), QStringList{"Edit Measurement"});
        QCOMPARE(m->value(), kilos(79.5));
        // The time field left as shown keeps the time.
        QVERIFY(m->time_slot().start() == screen_test_at(7));
    }

    // The value in a typed unit, else the combo's; an empty field is 0.
    void the_value_is_read_in_its_unit_data()
    {
        QTest::addColumn<QString>("comboUnit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        const QString kg = QString::fromStdString(ZQUnits::units_abbreviation(103));
        const QString lb = QString::fromStdString(ZQUnits::units_abbreviation(ZQUnits::units_parse("LB")));
        QTest::newRow("another unit typed") << kg << "176 " + lb << ZQUnits::units_to_base(176, ZQUnits::units_parse("LB"));
        QTest::newRow("the combo's unit") << lb << "150" << ZQUnits::units_to_base(150, ZQUnits::units_parse("LB"));
        QTest::newRow("plain number") << kg << "81" << kilos(81);
        QTest::newRow("emptied") << kg << "" << 0.0;
    }
    void the_value_is_read_in_its_unit()
    {
        QFETCH(QString, comboUnit);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QVERIFY(ZQUnits::units_parse("LB") >= 0);
        ZQDMeasurement* m = weighed();
        QVERIFY(m);
        QString shownAgain;
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt*) {
                     ZQComboBoxQt* units = d->findChild<ZQComboBoxQt*>("unitsCombo");
                     units->setCurrentIndex(units->findText(comboUnit));
                     retype(field(d, "valueField"), typed);
                     if (typed.isEmpty())
                         field(d, "valueField")->clear();
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(m->value(), stored);
        // Shown again in the target's own units.
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt*) {
                     shownAgain = d->findChild<ZQComboBoxQt*>("unitsCombo")->currentText();
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(shownAgain, QString::fromStdString(ZQUnits::units_abbreviation(103)));
    }

    // The typed time follows the measurement's own: a time of day moves it within its day.
    void the_time_follows_the_measurements()
    {
        ZQDMeasurement* m = m_z.measure(m_z.weight, kilos(80), ZQDate(2026, 2, 3, 7, 0, 0, 0, 0));
        QVERIFY(m && m_z.commit("Weight"));
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt*) {
                     retype(field(d, "timeField"), "9:30");
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY2(m->time_slot().start() == ZQDate(2026, 2, 3, 9, 30, 0, 0, 0),
                 m->time_slot().start().format("%C").c_str());
    }

    void a_time_that_is_no_date_is_refused()
    {
        ZQDMeasurement* m = weighed();
        QVERIFY(m);
        const QStringList before = m_z.operations(1);
        BoxSeen seen;
        bool stillOpen = false;
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt*) {
                     retype(field(d, "timeField"), "no such day");
                     answer_box(seen, "OK");
                     save(d);
                     stillOpen = d->isVisible();
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(stillOpen);
        QCOMPARE(seen.title, QString("Invalid Date"));
        QCOMPARE(seen.text, QString("Please enter a valid date/time for this record."));
        QVERIFY(m->time_slot().start() == screen_test_at(7));
        QCOMPARE(m_z.operations(1), before);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    void pictures()
    {
        ZQDMeasurement* m = weighed();
        QVERIFY(m);
        bool saved = true;
        QCOMPARE(run(m, [&](ZQDEntryEditQt* d, ZQDMeasurementEditQt*) {
                     QVERIFY(zq_dialog_settled(d));
                     saved = zq_save_screen(d, screen_name("measurementedit"));
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(saved);
    }

    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

QTEST_MAIN(TestDMeasurementEditQt)
#include "tst_dmeasurementeditqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
