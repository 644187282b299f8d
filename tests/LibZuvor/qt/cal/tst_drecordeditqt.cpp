#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDRecordEditQt.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

QStringList combo_texts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QLineEdit* field(QWidget* d, const char* name) { return d->findChild<QLineEdit*>(name); }

} // namespace

class TestDRecordEditQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;
    std::string m_decimal, m_group;

    // Opens the entry editor on the record; the step must close it.
    [[nodiscard]] int run(const ZQDRecord* r, std::function<void(ZQDEntryEditQt*, ZQDRecordEditQt*)> step)
    {
        when_modal<ZQDEntryEditQt>([step](ZQDEntryEditQt* d) { step(d, d->record_page()); });
        return ZQDEntryEditQt::open_dialog(m_z.db.get(), r->id(), false, ZQSlotQt(&m_closings, "1closed(int)"),
                                           nullptr);
    }
    ZQCalMgr& mgr() { return m_z.mgr(); }
    ZQDInput* cheese() { return m_z.input(true, "Cheese", {{m_z.fat, 30}}, 100, "g"); }
    static void save(QWidget* d) { press_tip(d, "Save"); }
    static void cancel(QWidget* d) { press_tip(d, "Throw away"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_drecordeditqt"));
        m_decimal = ZQLocale::instance()->decimal();
        m_group = ZQLocale::instance()->group_sep();
    }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
    }
    void cleanup()
    {
        ZQLocale::instance()->set_decimal(m_decimal);
        ZQLocale::instance()->set_group_sep(m_group);
        cal_screen_test_end(m_z);
    }

    // The page alone in the stack under "Record"; OK writes the form back and commits.
    void ok_commits_the_record()
    {
        ZQDMeal* lunch = m_z.slot("Lunch", 12, 0);
        ZQDMeal* dinner = m_z.slot("Dinner", 18, 0);
        ZQDRecord* r = m_z.record(*cheese(), screen_test_at(12, 30), lunch->id(), 1);
        QVERIFY(r && m_z.commit("Record"));
        QString title, food, time;
        bool alone = false, editValues = true, planned = true;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt* page) {
                     title = d->windowTitle();
                     QStackedWidget* stack = d->findChild<QStackedWidget*>("stack");
                     alone = page && stack && stack->currentWidget() == page;
                     food = field(d, "foodField")->text();
                     time = field(d, "timeField")->text();
                     planned = d->findChild<QCheckBox*>("plannedCheckBox")->isChecked();
                     editValues = bar_button(d, "Edit the values for a one-off record.") != nullptr;
                     ZQComboBoxQt* meals = d->findChild<ZQComboBoxQt*>("mealCombo");
                     meals->setCurrentIndex(meals->findText("Dinner"));
                     retype(field(d, "quantityField"), "2.5");
                     retype(field(d, "timeField"), screen_test_text(screen_test_at(19)));
                     QCheckBox* plannedBox = d->findChild<QCheckBox*>("plannedCheckBox");
                     plannedBox->setFocus();
                     QTest::keyClick(plannedBox, Qt::Key_Space);
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(title, QString("Record"));
        QVERIFY(alone);
        QCOMPARE(food, QString("Cheese"));
        QCOMPARE(time, screen_test_text(screen_test_at(12, 30)));
        QVERIFY(!planned);
        QVERIFY(!editValues);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(m_z.operations(1), QStringList{"Edit Record"});
        QCOMPARE(r->meal_id(), dinner->id());
        QCOMPARE(r->quantity(), 2.5);
        QVERIFY(r->time_slot().start() == screen_test_at(19));
        QVERIFY(r->is_planned());
    }

    // The slot combo offers only the slots that record what the record's slot records.
    void the_slots_are_of_the_records_kind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("eating") << -2 << QStringList{"Breakfast", "Lunch"};
        QTest::newRow("exercise") << -3 << QStringList{"Morning run", "Evening walk"};
        QTest::newRow("measured") << 0 << QStringList{"Weigh-in"};
    }
    void the_slots_are_of_the_records_kind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, offered);
        QVERIFY(m_z.only_whole_day_slots());
        ZQDMeal* breakfast = m_z.slot("Breakfast", 8, 0, -2);
        ZQDMeal* lunch = m_z.slot("Lunch", 12, 0, -2);
        ZQDMeal* run1 = m_z.slot("Morning run", 7, 0, -3);
        m_z.slot("Evening walk", 19, 0, -3);
        ZQDMeal* weigh = m_z.slot("Weigh-in", 7, 30, m_z.weight);
        QVERIFY(breakfast && lunch && run1 && weigh);
        ZQDMeal* own = kind == -2 ? lunch : kind == -3 ? run1 : weigh;
        ZQDRecord* r = m_z.record(*cheese(), screen_test_at(9), own->id(), 1);
        QVERIFY(r && m_z.commit("Slots"));
        QStringList shown;
        QString current;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt*) {
                     ZQComboBoxQt* meals = d->findChild<ZQComboBoxQt*>("mealCombo");
                     shown = combo_texts(meals);
                     current = meals->currentText();
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        // The two whole-day slots are exercise slots too, kept first.
        if (kind == -3)
            offered = QStringList{QString::fromStdString(mgr().find_meal(mgr().daily_meal_id())->name()),
                                  QString::fromStdString(mgr().find_meal(mgr().day_meal_id())->name())} +
                      offered;
        QCOMPARE(shown, offered);
        QCOMPARE(current, QString::fromStdString(own->name()));
    }

    void the_quantity_follows_the_locale_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saved");
        QTest::newRow("grouped") << "," << "." << 1500.0 << "1,500" << "" << 1500.0;
        QTest::newRow("german") << "." << "," << 1500.0 << "1.500" << "" << 1500.0;
        QTest::newRow("german fraction") << "." << "," << 1.0 << "1" << "0,5" << 0.5;
        QTest::newRow("no number") << "," << "." << 3.0 << "3" << "lots" << 0.0;
    }
    void the_quantity_follows_the_locale()
    {
        QFETCH(QString, group);
        QFETCH(QString, decimal);
        QFETCH(double, quantity);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(double, saved);
        ZQLocale::instance()->set_group_sep(group.toStdString());
        ZQLocale::instance()->set_decimal(decimal.toStdString());
        ZQDRecord* r = m_z.record(*cheese(), screen_test_at(12), m_z.slot("Lunch", 12, 0)->id(), quantity);
        QVERIFY(r && m_z.commit("Record"));
        QString seen;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt*) {
                     seen = field(d, "quantityField")->text();
                     if (!typed.isEmpty())
                         retype(field(d, "quantityField"), typed);
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(seen, shown);
        QCOMPARE(r->quantity(), saved);
    }

    // A time that is no date is refused; the record keeps its time.
    void a_time_that_is_no_date_is_refused()
    {
        ZQDRecord* r = m_z.record(*cheese(), screen_test_at(12), m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r && m_z.commit("Record"));
        const QStringList before = m_z.operations(1);
        BoxSeen seen;
        bool stillOpen = false;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt*) {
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
        QVERIFY(r->time_slot().start() == screen_test_at(12));
        QCOMPARE(m_z.operations(1), before);
    }

    // The picker's answer: negative when planned, 0 when cancelled.
    void the_pickers_answer_data()
    {
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("picked");
        QTest::newRow("planned record") << true << true;
        QTest::newRow("done record") << false << true;
        QTest::newRow("cancelled") << true << false;
    }
    void the_pickers_answer()
    {
        QFETCH(bool, planned);
        QFETCH(bool, picked);
        ZQDInput* in = cheese();
        ZQDInput* bread = m_z.input(true, "Bread", {{m_z.fat, 3}});
        ZQDRecord* r = m_z.record(*in, screen_test_at(12), m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r && bread);
        r->set_planned(planned);
        QVERIFY(m_z.commit("Record"));
        QString food;
        bool ticked = !planned;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt* page) {
                     page->input_selected(picked ? (planned ? -bread->id() : bread->id()) : 0);
                     food = field(d, "foodField")->text();
                     ticked = d->findChild<QCheckBox*>("plannedCheckBox")->isChecked();
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(food, picked ? QString("Bread") : QString("Cheese"));
        QCOMPARE(ticked, planned);
        QCOMPARE(r->input_id(), picked ? bread->id() : in->id());
        QCOMPARE(r->is_planned(), planned);
    }

    // A one-off record stays one-off: the chosen food's definition with the old values.
    void a_one_off_record_keeps_its_values()
    {
        ZQDInput* in = cheese();
        ZQDInput* bread = m_z.input(true, "Bread", {{m_z.fat, 3}});
        ZQDRecord* r = m_z.record(*in, screen_test_at(12), m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r && bread);
        r->set_one_off_input(*in);
        r->one_off_input()->set_target_amount(m_z.fat, 12, mgr(), false);
        QVERIFY(m_z.commit("Record"));
        QString food;
        bool editValues = false;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt* page) {
                     editValues = bar_button(d, "Edit the values for a one-off record.") != nullptr;
                     page->input_selected(bread->id());
                     food = field(d, "foodField")->text();
                     save(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(editValues);
        QCOMPARE(food, QString("Bread"));
        QVERIFY(r->one_off_input());
        QCOMPARE(r->one_off_input()->name(), std::string("Bread"));
        QCOMPARE(r->one_off_input()->target_amount(m_z.fat), 12.0);
        QCOMPARE(bread->target_amount(m_z.fat), 3.0);
    }

    // "Edit Values" enters the values, then the editor saves and commits the record.
    void edit_values_then_commits()
    {
        ZQDInput* in = cheese();
        ZQDRecord* r = m_z.record(*in, screen_test_at(12), m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r);
        r->set_one_off_input(*in);
        QVERIFY(m_z.commit("Record"));
        bool valueEditor = false;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt*) {
                     when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* v) {
                         valueEditor = true;
                         QLineEdit* quantity = nullptr;
                         for (QLineEdit* e : v->findChildren<QLineEdit*>())
                             if (e->text() == "1")
                                 quantity = e;
                         if (quantity)
                             retype(quantity, "3");
                         save(v);
                     });
                     press_tip(d, "Edit the values for a one-off record.");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(valueEditor);
        QCOMPARE(r->quantity(), 3.0);
        QCOMPARE(m_z.operations(1), QStringList{"Edit Record"});
        QVERIFY(!r->is_locked());
    }

    void pictures()
    {
        ZQDInput* soup = m_z.input(true, "Lentil soup", {{m_z.fat, 6}}, 1, "bowl");
        ZQDRecord* r = m_z.record(*soup, screen_test_at(12, 30), m_z.slot("Lunch", 12, 0)->id(), 1.5);
        QVERIFY(r);
        r->set_one_off_input(*soup);
        QVERIFY(m_z.commit("Record"));
        bool saved = true;
        QCOMPARE(run(r, [&](ZQDEntryEditQt* d, ZQDRecordEditQt*) {
                     QVERIFY(zq_dialog_settled(d));
                     saved = zq_save_screen(d, screen_name("recordedit"));
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(saved);
    }

    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

QTEST_MAIN(TestDRecordEditQt)
#include "tst_drecordeditqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
