/*
 * Opens the modal target editor on prepared targets, works its fields, combos and buttons, and
 * checks what the targets hold. A test hands run() a step that is called while the editor is up;
 * after the editor has closed, the test compares the stored target. Changes reach the target while
 * the editor is still open, so steps check the target directly too. Saving keeps these changes,
 * and throwing them away brings back the stored target or removes a new one.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/screen/ZQModalStep.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/qt/cal/ZQDCalTargetEditQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QtTest/QtTest>

#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

using Editor = ZQDCalTargetEditQt;

// Pascal in a millimetre of mercury, the pressure unit's factor.
const double MmHg = 133.322;

ZQComboBoxQt* combo(QWidget* d, const char* name) { return part<ZQComboBoxQt>(d, name); }
ZQLineEditQt* field(QWidget* d, const char* name) { return part<ZQLineEditQt>(d, name); }
// isVisible() is false while any parent is hidden, so this tells something only while the editor
// is up.
bool shown(QWidget* d, const char* name) { return part<QWidget>(d, name)->isVisible(); }

// Picks the entry of the combo that reads the text, as a choice in its list does.
bool choose(QWidget* d, const char* name, const QString& text)
{
    ZQComboBoxQt* c = combo(d, name);
    // Matches the whole text with its case, so "kJ" would not pick "kj"; an entry that isn't there
    // gives -1.
    const int index = c->findText(text);
    if (index < 0)
        return false;
    c->setCurrentIndex(index);
    return true;
}

// Leaves the field as a Tab does; the next refresh then shows the stored value.
void leave(QWidget* d, const char* name)
{
    QTest::keyClick(field(d, name), Qt::Key_Tab);
    // The cast isn't checked at run time: d has to be the editor itself, not a widget inside it.
    ZQ_EXPECT_OK(static_cast<Editor*>(d)->do_update_display());
}

void press(QWidget* d, const char* tipStart) { QTest::mouseClick(bar_button(d, tipStart), Qt::LeftButton); }

QStringList combo_texts(QWidget* d, const char* name)
{
    QStringList out;
    ZQComboBoxQt* c = combo(d, name);
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TestDCalTargetEditQt : public QObject
{
    Q_OBJECT
    CalScreens f;

    // Opens the editor on the target and runs the step while it is up; the
    // step must close it. Answers the opener's status.
    [[nodiscard]] int run(int id, std::function<void(Editor*)> step)
    {
        // A step that failed half-way leaves the editor open: cancel it.
        when_modal<Editor>([step](Editor* d) {
            // A QVERIFY that fails in the step returns from the step alone, so control comes back
            // here with the editor still open and the test waiting in open_dialog().
            step(d);
            // Guarded: nothing more once the step closed it.
            d->cancel_pressed();
        });
        // Returns only once the editor has closed, which is why the step is registered first and
        // why steps may capture the test's locals by reference.
        return Editor::open_dialog(f.db(), id, nullptr);
    }

private slots:
    void initTestCase() { QVERIFY(f.start("tst_dcaltargeteditqt")); }
    void init() { QVERIFY(f.next()); }
    void cleanup() { f.end(); }

    void a_new_target_stays_only_with_ok()
    {
        // Counted beforehand, so the checks hold whatever number of targets the fixture starts
        // with.
        const int before = f.live_targets();
        QString title;
        // The id -1 asks for a new target. It is live as soon as the editor is up, hence before +
        // 1 inside the step, and "Throw away" has to remove it again.
        QCOMPARE(run(-1,
                     [&](Editor* d) {
                         title = d->windowTitle();
                         QCOMPARE(f.live_targets(), before + 1);
                         QCOMPARE(combo(d, "valueCombo")->currentText(), QString("---"));
                         press(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(title, QString("Target"));
        QCOMPARE(f.live_targets(), before);

        QCOMPARE(run(-1, [&](Editor* d) { press(d, "Save your changes"); }), int(ZQErrC_ok));
        QCOMPARE(f.live_targets(), before + 1);
        QCOMPARE(f.operations(1), QStringList{"Edit Target"});
        QCOMPARE(zq_alive<Editor>(), 0);
    }

    // The kilojoule reads kJ among the energy units; choosing it stores its code.
    void energy_units_read_kj_as_kilojoules()
    {
        ZQDCalTarget* t = f.target("Energy intake", 0, 1, 0, 8000, 10000);
        QVERIFY(t);
        const int id = t->id();
        QStringList units;
        QCOMPARE(run(id,
                     [&](Editor* d) {
                         ZQComboBoxQt* box = combo(d, "unitsCombo");
                         for (int i = 0; i < box->count(); ++i)
                             units << box->itemText(i);
                         QVERIFY(choose(d, "unitsCombo", "kJ"));
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        QVERIFY2(units.contains("kJ") && !units.contains("kj"), qPrintable(units.join('|')));
        // The target started with unit 0, so 1 shows that the choice was stored. It is looked up
        // again by id rather than through the pointer from before the edit.
        QCOMPARE(f.mgr().find_target(id)->units(), 1);
    }

    void a_value_kind_names_the_target_until_a_label_is_typed()
    {
        // No name, value kind or unit yet, so what the form shows later comes from choosing a
        // kind.
        ZQDCalTarget* t = f.target("", -1, 1, -1);
        QVERIFY(t);
        const int id = t->id();
        QCOMPARE(run(id,
                     [&](Editor* d) {
                         // The kind fills in both the label and the unit. The label follows the
                         // kind only as long as none has been typed.
                         QVERIFY(choose(d, "valueCombo", "Protein"));
                         QCOMPARE(field(d, "labelField")->text(), QString("Protein"));
                         QCOMPARE(combo(d, "unitsCombo")->currentText(), QString("g"));
                         retype(field(d, "labelField"), "Protein intake");
                         // Another change refreshes the form; the typed label stays.
                         QVERIFY(choose(d, "unitsCombo", "mg"));
                         QCOMPARE(field(d, "labelField")->text(), QString("Protein intake"));
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        t = f.mgr().find_target(id);
        QCOMPARE(t->name(), std::string("Protein intake"));
        QCOMPARE(t->value_kind(), 8);
        QCOMPARE(f.operations(1), QStringList{"Edit Target"});
    }

    void calculated_amounts_lock_the_fields_and_stay_when_unticked()
    {
        ZQDCalTarget* t = f.target("Protein", 8, 1, 100, 30, 40);
        QVERIFY(t);
        QString minimum, maximum;
        QCOMPARE(run(t->id(),
                     [&](Editor* d) {
                         QCheckBox* rdi = part<QCheckBox>(d, "rdiCheckbox");
                         QVERIFY(field(d, "minimumDailyField")->isEnabled());
                         QTest::mouseClick(rdi, Qt::LeftButton);
                         QVERIFY(t->calculated());
                         // All four amount fields lock, the period totals included, and not just
                         // the two daily ones.
                         for (const char* name :
                              {"minimumDailyField", "maximumDailyField", "minimumTotalField", "maximumTotalField"})
                             QVERIFY2(!field(d, name)->isEnabled(), name);
                         minimum = field(d, "minimumDailyField")->text();
                         maximum = field(d, "maximumDailyField")->text();
                         // Formatted with the target's own unit, 100, so the test holds no
                         // recommended amount itself. BlankNegative turns a negative amount, which
                         // stands for none, into empty text.
                         QCOMPARE(minimum.toStdString(),
                                  ZQUnits::units_format_value(t->minimum(), 100, 0, ZQUnitText::BlankNegative));
                         // Protein has a recommended minimum and no maximum.
                         QVERIFY(minimum != "30");
                         QCOMPARE(maximum, QString());
                         // The second click unticks the box. The fields open again, but the old 30
                         // and 40 don't return; the calculated amounts stay as ordinary ones that
                         // can be edited.
                         QTest::mouseClick(rdi, Qt::LeftButton);
                         QVERIFY(!t->calculated());
                         QVERIFY(field(d, "minimumDailyField")->isEnabled());
                         QCOMPARE(field(d, "minimumDailyField")->text(), minimum);
                         QCOMPARE(field(d, "maximumDailyField")->text(), maximum);
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(QString::fromStdString(ZQUnits::units_format_value(t->minimum(), 100, 0, ZQUnitText::BlankNegative)),
                 minimum);
    }

    // Each row is one run of amounts(); QFETCH finds the columns by these names, so names and
    // types must agree in both slots.
    void amounts_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored"); // the daily minimum in grams
        QTest::addColumn<QString>("daily"); // the daily field afterwards
        // An emptied field stores -1, the mark for no amount, and is shown empty again.
        QTest::newRow("empty") << 0 << "minimumDailyField"
                               << "" << -1.0 << "";
        // The typed unit wins over the target's own: 2 kg is stored as 2000 g and shown again in
        // grams with a thousands separator.
        QTest::newRow("in another unit") << 0 << "minimumDailyField"
                                         << "2 kg" << 2000.0 << "2,000";
        // The total covers seven days: 70 / 7 = 10 g a day is what the target stores.
        QTest::newRow("balanced over a week") << 10 << "minimumTotalField"
                                              << "70" << 10.0 << "10";
        // The total is divided by the days of the current month: 300 / 30 = 10. In a month of 31
        // days it would be about 9.68, so amounts() sets the clock to April, which is month 3 when
        // counting from 0.
        QTest::newRow("monthly in a 30-day month") << 200 << "minimumTotalField"
                                                   << "300" << 10.0 << "10";
        // The mark -1 is not divided by the days of the period: an empty total gives the same as
        // an empty daily field.
        QTest::newRow("empty period total") << 100 << "minimumTotalField"
                                            << "" << -1.0 << "";
    }
    void amounts()
    {
        QFETCH(int, period);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, daily);
        // April has 30 days.
        f.home.clock->set(ZQDate(2026, 3, 14, 10, 0, 0, 0, 0));
        // The maximum is 5, below the 10 and 2000 that some rows store as the minimum, so a clash
        // of the two limits is part of the test.
        ZQDCalTarget* t = f.target("Protein", 8, 1, 100, 50, 5, period);
        QVERIFY(t);
        // Held in a variable because constData() points into it and the step uses that pointer
        // later.
        const QByteArray name = fieldName.toLatin1();
        QCOMPARE(run(t->id(),
                     [&](Editor* d) {
                         retype(field(d, name.constData()), typed);
                         // Checked before the field is left: typing alone already changes the
                         // target.
                         QCOMPARE(t->minimum(), stored);
                         // A minimum above the maximum stands as typed.
                         QCOMPARE(t->maximum(), 5.0);
                         // Leaving and refreshing bring the daily field to the stored amount in
                         // its own form, such as "2,000" for "2 kg".
                         leave(d, name.constData());
                         QCOMPARE(field(d, "minimumDailyField")->text(), daily);
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(f.mgr().find_target(t->id())->minimum(), stored);
    }

    void the_period_shows_its_column_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<QString>("header");
        QTest::newRow("daily") << "Daily" << false << "";
        QTest::newRow("balanced weekly") << "Daily balanced Weekly" << true << "Weekly";
        QTest::newRow("balanced monthly") << "Daily balanced Monthly" << true << "Monthly";
        QTest::newRow("weekly") << "Weekly" << true << "Weekly";
        QTest::newRow("monthly") << "Monthly" << true << "Monthly";
    }
    void the_period_shows_its_column()
    {
        QFETCH(QString, period);
        QFETCH(bool, columns);
        QFETCH(QString, header);
        // The target starts with period 100, a week, so the "Daily" row has to hide columns that
        // are there at first.
        ZQDCalTarget* t = f.target("Fibre", 7, 1, 100, 20, 30, 100);
        QVERIFY(t);
        QCOMPARE(run(t->id(),
                     [&](Editor* d) {
                         QCOMPARE(combo_texts(d, "periodCombo"),
                                  (QStringList{"Daily", "Daily balanced Weekly", "Daily balanced Monthly", "Weekly",
                                               "Monthly"}));
                         QVERIFY(choose(d, "periodCombo", period));
                         for (const char* name :
                              {"minimumTotalLabel", "maximumTotalLabel", "minimumTotalField", "maximumTotalField"})
                             QVERIFY2(shown(d, name) == columns, name);
                         if (columns) {
                             // Whatever their names say, the two labels head columns: one reads
                             // "Daily", the other the name of the period.
                             QCOMPARE(part<QLabel>(d, "minimumTotalLabel")->text(), QString("Daily"));
                             QCOMPARE(part<QLabel>(d, "maximumTotalLabel")->text(), header);
                         }
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
    }

    void categories_are_added_in_order_and_untick_away()
    {
        // One food for each category, made out of alphabetical order, so that a sorted result
        // can't come from the order of creation.
        for (const char* c : {"Vegetables", "Bakery", "Fruit"})
            QVERIFY(f.food(std::string("A ") + c, c));
        ZQDCalTarget* t = f.target("Fibre", 7, 1, 100, 20, 30);
        QVERIFY(t);
        // The handler is set before the click, because the click opens the box and the handler
        // must be waiting by then. A click on the row is enough to choose the category and close
        // the box.
        auto pick = [](Editor* d, const QString& category) {
            when_modal<ZQSelectBoxQt>([category](ZQSelectBoxQt* box) {
                QCOMPARE(box->windowTitle(), QString("Category"));
                QVERIFY(click_row(box->select_list(), category));
            });
            QTest::mouseClick(part<QPushButton>(d, "categoryButton"), Qt::LeftButton);
        };
        QCOMPARE(run(t->id(),
                     [&](Editor* d) {
                         ZQSelectListQt* tree = part<ZQSelectListQt>(d, "categoryTree");
                         QVERIFY(shown(d, "categoryLabel"));
                         // With no category the label stands in place of the tree, and the exclude
                         // box is hidden; the first pick swaps label and tree.
                         QVERIFY(!tree->isVisible());
                         QVERIFY(!shown(d, "excludeCheckbox"));
                         pick(d, "Fruit");
                         QVERIFY(tree->isVisible());
                         QVERIFY(!shown(d, "categoryLabel"));
                         // Column 1 holds the category names and column 0 the ticks; the only row
                         // has the id 0.
                         QCOMPARE(column_texts(tree, 1), QStringList{"Fruit"});
                         QVERIFY(tree->m_ticked.contains_id(0));
                         pick(d, "Bakery");
                         pick(d, "Vegetables");
                         pick(d, "Bakery"); // already listed
                         // Four picks give three categories: the second "Bakery" adds nothing, and
                         // a new one goes to its alphabetical place and not to the end.
                         QCOMPARE(t->categories(), (std::vector<std::string>{"Bakery", "Fruit", "Vegetables"}));
                         QCOMPARE(column_texts(tree, 1), (QStringList{"Bakery", "Fruit", "Vegetables"}));
                         QCOMPARE(tree->headerItem()->text(0), QString("Include"));
                         QTest::mouseClick(part<QCheckBox>(d, "excludeCheckbox"), Qt::LeftButton);
                         QVERIFY(t->exclude());
                         // Unticking removes the category; the rows stay until the next refresh.
                         QVERIFY(click_tick(tree, "Fruit", 1, 0));
                         QCOMPARE(t->categories(), (std::vector<std::string>{"Bakery", "Vegetables"}));
                         pick(d, "Fruit");
                         QCOMPARE(tree->headerItem()->text(0), QString("Exclude"));
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(t->categories(), (std::vector<std::string>{"Bakery", "Fruit", "Vegetables"}));
        QVERIFY(t->exclude());

        // The only category unticked: the list is empty, the tree still shown.
        ZQDCalTarget* one = f.target("Sugar", 6, 1, 100, 0, 50);
        one->set_categories({"Fruit"});
        QVERIFY(f.commit());
        QCOMPARE(run(one->id(),
                     [&](Editor* d) {
                         ZQSelectListQt* tree = part<ZQSelectListQt>(d, "categoryTree");
                         QVERIFY(click_tick(tree, "Fruit", 1, 0));
                         QVERIFY(one->categories().empty());
                         QVERIFY(tree->isVisible());
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(one->categories().empty());
    }

    void only_a_measurement_has_a_related_target()
    {
        // Pressures are kept in pascal: 90 mmHg is 90 * 133.322 = 11998.98.
        ZQDCalTarget* systolic = f.target("Systolic", 103, 0, 802, 90 * MmHg, 130 * MmHg);
        ZQDCalTarget* diastolic = f.target("Diastolic", 104, 0, 802, 60 * MmHg, 85 * MmHg);
        ZQDCalTarget* protein = f.target("Protein", 8, 1, 100, 50, 100);
        QVERIFY(systolic && diastolic && protein);
        QCOMPARE(run(diastolic->id(),
                     [&](Editor* d) {
                         QVERIFY(shown(d, "relatedCombo"));
                         QVERIFY(shown(d, "relatedLabel"));
                         // value(0) gives an empty string for an empty list instead of stopping
                         // the test. The target itself isn't offered, nor is Protein, which is no
                         // measurement.
                         const QStringList related = combo_texts(d, "relatedCombo");
                         QCOMPARE(related.value(0), QString("<None>"));
                         QVERIFY(related.contains("Systolic"));
                         QVERIFY(!related.contains("Diastolic"));
                         QVERIFY(!related.contains("Protein"));
                         QVERIFY(choose(d, "relatedCombo", "Systolic"));
                         QCOMPARE(diastolic->related(), systolic->id());
                         // A new kind shows at the next refresh only.
                         QVERIFY(choose(d, "typeCombo", "Food only."));
                         QVERIFY(diastolic->food());
                         QVERIFY(shown(d, "relatedCombo"));
                         QVERIFY(choose(d, "periodCombo", "Weekly"));
                         QVERIFY(!shown(d, "relatedCombo"));
                         press(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        // Cancel puts the stored target back.
        diastolic = f.mgr().find_target(diastolic->id());
        // All three changes, related target, kind and period, are undone together. The lookup by
        // id comes first because the old pointer need not be the restored target.
        QCOMPARE(diastolic->related(), -1);
        QVERIFY(!diastolic->food());
        QCOMPARE(diastolic->period(), 0);
        QCOMPARE(run(protein->id(),
                     [&](Editor* d) {
                         QVERIFY(!shown(d, "relatedCombo"));
                         QCOMPARE(combo_texts(d, "typeCombo"),
                                  (QStringList{"Measurement (such as Weight and Height)", "Exercise only.",
                                               "Food only.", "Both food and exercise."}));
                         press(d, "Save your changes");
                     }),
                 int(ZQErrC_ok));
    }

    void a_missing_target_opens_nothing()
    {
        ZQErrorCapture capture;
        const int status = zq_caught_code([&] { return Editor::open_dialog(f.db(), 987654, nullptr); });
        // Only the last five digits are compared with the error code; what stands above them is
        // cut off.
        QCOMPARE(status % 100000, int(ZQErrC_Assert));
        // The text contains the condition as it is written in the code, so renaming the variable
        // target there breaks this check.
        QVERIFY(capture.text().find("Assertion Failed: target != nullptr") != std::string::npos);
        QCOMPARE(zq_alive<Editor>(), 0);
    }

    void pictures()
    {
        for (const char* c : {"Bakery", "Fruit"})
            QVERIFY(f.food(std::string("A ") + c, c));
        ZQDCalTarget* energy = f.target("Energy intake", 0, 1, 0, 8000, 10000);
        ZQDCalTarget* fibre = f.target("Fibre", 7, 1, 100, 25, 40, 100);
        fibre->set_categories({"Bakery", "Fruit"});
        ZQDCalTarget* systolic = f.target("Systolic", 103, 0, 802, 90 * MmHg, 130 * MmHg);
        ZQDCalTarget* diastolic = f.target("Diastolic", 104, 0, 802, 60 * MmHg, 85 * MmHg);
        diastolic->set_related(systolic->id());
        QVERIFY(f.commit());
        const std::pair<ZQDCalTarget*, const char*> shots[] = {
            {energy, "caltargetedit_daily"}, {fibre, "caltargetedit_weekly"}, {diastolic, "caltargetedit_related"}};
        for (const auto& shot : shots) {
            // Set inside the step and checked after run(), because a failed check in the step
            // wouldn't end this slot.
            bool saved = false;
            QCOMPARE(run(shot.first->id(),
                         [&](Editor* d) {
                             // The related target stands at the foot of the form.
                             if (shot.first == diastolic)
                                 part<QScrollArea>(d, "scrollArea")->ensureWidgetVisible(combo(d, "relatedCombo"));
                             saved = zq_save_screen(d, screen_name(shot.second));
                             std::ostringstream dump;
                             d->dump(dump, 0);
                             QVERIFY(QString::fromStdString(dump.str()).startsWith("TargetEditQt"));
                             // Thrown away so that taking a picture leaves the targets as they
                             // were for the next one.
                             press(d, "Throw away");
                         }),
                     int(ZQErrC_ok));
            QVERIFY(saved);
        }
    }
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

QTEST_MAIN(TestDCalTargetEditQt)
#include "tst_dcaltargeteditqt.moc"
