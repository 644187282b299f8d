/*
 * Checks the dialog that edits the values of one record's own item: which lines it shows, what a
 * typed number stores, how a new session's start follows its length, and what it reports when it
 * closes. A test makes an item, turns it into a record with one_off() and hands run() a step. The
 * step is queued before the dialog opens, drives it from inside and has to close it, and only then
 * does run() return. Results are therefore copied into locals during the step and compared
 * afterwards, while m_closings collects the numbers sent to the closed(int) slot.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"

#include <QLineEdit>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

ZQFormQt* form_of(QWidget* d) { return d->findChild<ZQFormQt*>("form"); }

// The form's labels, top to bottom.
QStringList labels_of(QWidget* d)
{
    QStringList out;
    ZQFormQt* form = form_of(d);
    QList<QLabel*> shown;
    for (QLabel* l : form->findChildren<QLabel*>())
        shown << l;
    // findChildren() follows the object tree, which need not be the order on the screen. y()
    // counts from each label's own parent, so the sorting holds only while the labels share one.
    std::sort(shown.begin(), shown.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    for (QLabel* l : shown)
        out << l->text();
    return out;
}

// The id is either a target's id, such as m_z.steps, or one of the editor's own line constants.
// The answer is null when the form has no such line or its field is not a line edit.
QLineEdit* field_of(QWidget* d, int id)
{
    ZQFormItemQt* item = form_of(d)->find_item_by_id(id);
    return item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
}

} // namespace

class TestDValueEditQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;

    // Opens the value editor on the record's one-off item; the step must close it.
    [[nodiscard]] int run(ZQDRecord* r, bool isNew, std::function<void(ZQDValueEditQt*)> step)
    {
        when_modal<ZQDValueEditQt>(step);
        // The leading 1 in the slot text is what Qt's SLOT() macro puts before a signature;
        // without it the connection would not find the slot.
        return ZQDValueEditQt::open_dialog(m_z.db.get(), r, r->one_off_input(), isNew,
                                           ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    ZQCalMgr& mgr() { return m_z.mgr(); }
    // A record of its own copy of the input, in the slot, at 09:00 of the test day.
    ZQDRecord* one_off(ZQDInput& in, int meal, double quantity)
    {
        // Null comes back when either the record or the commit fails. Later changes are to be
        // looked for in r->one_off_input(), not in the item passed in, because the record works on
        // its own copy.
        ZQDRecord* r = m_z.record(in, screen_test_at(9), meal, quantity);
        if (r)
            r->set_one_off_input(in);
        return r && m_z.commit("One-off") ? r : nullptr;
    }
    ZQDInput* walking()
    {
        // Times are in seconds, so 1800 is half an hour. The METs set below decide the lines of
        // the dialog: with them the Quantity line is left out, and a test that wants it sets them
        // back to 0.
        ZQDInput* in = m_z.input(false, "Brisk walk", {{m_z.time, 1800}, {m_z.exerciseEnergy, 0}}, 1, "session");
        if (in)
            in->set_mets(4);
        return in;
    }
    // Steps counts every exercise, the whole-day ones too.
    void steps_count_the_day()
    {
        // With no categories listed and exclude off, nothing is filtered out.
        m_z.target(m_z.steps)->set_categories({});
        m_z.target(m_z.steps)->set_exclude(false);
    }
    // Finds the button by its tip text, so a reworded tip breaks the tests that cancel.
    static void cancel(QWidget* d) { press_tip(d, "Throw away"); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dvalueeditqt")); }
    void init()
    {
        // The tests compare m_closings.results with exact lists, so each has to start with none
        // gathered. The show-details setting is put back as well, because one test turns it on and
        // would otherwise affect those after it.
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
        (void)ZQParam::instance()->set_system(ZQDValueEditQt::ShowDetailsKey,
                                              ""); // Set-up: what the test checks follows.
    }
    void cleanup()
    {
        cal_screen_test_end(m_z);
    }

    // Three rules meet in these rows. Food and exercise without METs get a Quantity line, a day or
    // daily slot has no Start Time, and those two slots also lack the button to the entry editor.
    void the_lines_follow_the_slot_and_item_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("editButton");
        QTest::newRow("food in a meal") << "food" << QStringList{"Quantity", "Fat (g)", "Start Time"} << true;
        QTest::newRow("METs exercise")
            << "mets" << QStringList{"Time (min)", "Exercise Energy (cal)", "Steps (count)", "Start Time"} << true;
        QTest::newRow("exercise without METs")
            << "plain" << QStringList{"Quantity", "Time (min)", "Exercise Energy (cal)", "Steps (count)", "Start Time"}
            << true;
        QTest::newRow("day slot") << "day" << QStringList{"Time (min)", "Exercise Energy (cal)", "Steps (count)"}
                                  << false;
        QTest::newRow("daily slot") << "daily" << QStringList{"Time (min)", "Exercise Energy (cal)", "Steps (count)"}
                                    << false;
    }
    void the_lines_follow_the_slot_and_item()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, labels);
        QFETCH(bool, editButton);
        ZQDInput* in = kind == "food" ? m_z.input(true, "Soup", {{m_z.fat, 4}}) : walking();
        QVERIFY(in);
        if (kind == "plain")
            in->set_mets(0);
        int meal = -1;
        if (kind == "day")
            meal = mgr().day_meal_id();
        else if (kind == "daily")
            meal = mgr().daily_meal_id();
        else
            meal = m_z.slot(kind == "food" ? "Lunch" : "Morning", 12, 0, kind == "food" ? -2 : -3)->id();
        ZQDRecord* r = one_off(*in, meal, 1);
        QVERIFY(r);
        // Filled inside the step and compared after run(): the dialog is gone by then, and a
        // failing check inside the lambda would leave only the lambda.
        QStringList shown;
        QString title, item;
        bool edit = false;
        // Cancelling still returns ZQErrC_ok here; the status tells that the dialog ran, not how
        // it was closed.
        QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                     shown = labels_of(d);
                     title = d->windowTitle();
                     item = d->findChild<QLabel*>("entryLabel")->text();
                     edit = bar_button(d, "Edit the overall record") != nullptr;
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(title, QString("Enter Values..."));
        QCOMPARE(item, QString::fromStdString(in->name()));
        QCOMPARE(shown, labels);
        QCOMPARE(edit, editButton);
    }

    // What is typed, what the item stores and what the line then shows.
    void values_typed_data()
    {
        QTest::addColumn<bool>("daySlot");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // In the day slot the typed number is the total so far. With 3000 steps recorded
        // elsewhere, 8000 stores 8000 - 3000 = 5000, while 2000 stores 0 rather than -1000 and the
        // line goes back to the 3000 already there.
        QTest::newRow("day so far above the day") << true << 1.0 << "8000" << 5000.0 << "8,000";
        QTest::newRow("day so far below the day") << true << 1.0 << "2000" << 0.0 << "3,000";
        // Elsewhere the typed number is for the whole quantity and the item stores one serving:
        // 300 over 2 servings is 150, shown again as 150 x 2.
        QTest::newRow("two servings") << false << 2.0 << "300" << 150.0 << "300";
        // Quantity 0 cannot be divided by, so 300 is stored as typed, and the line shows 300 x 0.
        QTest::newRow("no quantity") << false << 0.0 << "300" << 300.0 << "0";
        // A negative amount means that no value is held, which differs from 0. The -1 stands for
        // any negative number; the test checks the sign only.
        QTest::newRow("cleared") << false << 1.0 << "" << -1.0 << "";
        QTest::newRow("cleared in the day slot") << true << 1.0 << "" << -1.0 << "";
    }
    void values_typed()
    {
        QFETCH(bool, daySlot);
        QFETCH(double, quantity);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        steps_count_the_day();
        ZQDMeal* morning = m_z.slot("Morning", 8, 0, -3);
        // 3000 steps already today in another slot.
        ZQDInput* walk = m_z.input(false, "Walk", {{m_z.steps, 3000}});
        QVERIFY(walk && m_z.record(*walk, screen_test_at(7), morning->id(), 1));
        ZQDInput* pedometer = m_z.input(false, "Pedometer", {{m_z.steps, 100}});
        ZQDRecord* r = one_off(*pedometer, daySlot ? mgr().day_meal_id() : morning->id(), quantity);
        QVERIFY(r);
        QString after;
        bool found = false;
        QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                     QLineEdit* steps = field_of(d, m_z.steps);
                     found = steps != nullptr;
                     if (steps) {
                         retype(steps, typed);
                         if (typed.isEmpty())
                             steps->clear();
                         // Leaving the line shows what is stored.
                         steps->clearFocus();
                         after = steps->text();
                     }
                     press_tip(d, "Save");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(found);
        // Save reports the record's id to the slot, exactly once.
        QCOMPARE(m_closings.results, std::vector<int>{r->id()});
        const double amount = r->one_off_input()->target_amount(m_z.steps);
        if (stored < 0)
            QVERIFY2(amount < 0, qPrintable(QString::number(amount)));
        else
            QCOMPARE(amount, stored);
        QCOMPARE(after, shown);
    }

    // A new session's time moves its start back from now until the start is edited.
    void a_new_sessions_time_sets_its_start()
    {
        // The new record starts 30 minutes before now once "30 M" is typed. After the start is set
        // to 06:00 by hand, changing the time to 45 minutes leaves it there and alters the amount
        // only, to 2700 seconds.
        ZQDInput* walk = walking();
        ZQDMeal* morning = m_z.slot("Morning", 8, 0, -3);
        ZQDRecord* r = one_off(*walk, morning->id(), 1);
        QVERIFY(r);
        ZQDate afterTime, afterStartEdit, afterSecondTime;
        QCOMPARE(run(r, true, [&](ZQDValueEditQt* d) {
                     retype(field_of(d, m_z.time), "30 M");
                     afterTime = r->time_slot().start();
                     retype(field_of(d, ZQDValueEditQt::StartTimeLine), screen_test_text(screen_test_at(6)));
                     afterStartEdit = r->time_slot().start();
                     retype(field_of(d, m_z.time), "45 M");
                     afterSecondTime = r->time_slot().start();
                     press_tip(d, "Save");
                 }),
                 int(ZQErrC_ok));
        // The comparison is exact, so date_now() has to give the same moment here as it did while
        // the dialog was open.
        QVERIFY2(afterTime == date_now() - ZQDuration(30 * 60), afterTime.format("%C").c_str());
        QVERIFY2(afterStartEdit == screen_test_at(6), afterStartEdit.format("%C").c_str());
        QVERIFY(afterSecondTime == screen_test_at(6));
        QCOMPARE(r->one_off_input()->target_amount(m_z.time), 45.0 * 60);
    }

    void an_invalid_time_keeps_the_editor_open()
    {
        ZQDInput* soup = m_z.input(true, "Soup", {{m_z.fat, 4}});
        ZQDRecord* r = one_off(*soup, m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r);
        BoxSeen seen;
        bool stillOpen = false;
        QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                     // Typed before the bad date so that the last check can show this change
                     // surviving the cancel.
                     retype(field_of(d, ZQDValueEditQt::QuantityLine), "2");
                     retype(field_of(d, ZQDValueEditQt::StartTimeLine), "no such day");
                     // Prepared before Save, because the message box runs inside that click and
                     // nothing after it would be reached until the box is answered.
                     answer_box(seen, "OK");
                     press_tip(d, "Save");
                     stillOpen = d->isVisible();
                     cancel(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, QString("Invalid Date"));
        QCOMPARE(seen.text, QString("Please enter a valid date/time for this record."));
        QVERIFY(stillOpen);
        // Cancel answers -1 and keeps what was typed: the caller decides.
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(r->quantity(), 2.0);
    }

    void ok_with_show_details_opens_the_history()
    {
        (void)ZQParam::instance()->set_system(ZQDValueEditQt::ShowDetailsKey,
                                              "1"); // Set-up: what the test checks follows.
        ZQDInput* soup = m_z.input(true, "Soup", {{m_z.fat, 4}});
        ZQDRecord* r = one_off(*soup, m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r);
        bool history = false;
        const ZQDRecord* shown = nullptr;
        // A copy taken while the history is up. It must be empty: the caller hears of the save
        // only after the history has closed.
        std::vector<int> beforeHistoryClosed;
        QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                     when_modal<ZQDInputHistory>([&](ZQDInputHistory* h) {
                         history = true;
                         shown = h->shown_record();
                         beforeHistoryClosed = m_closings.results;
                         press_tip(h, "Close this window.");
                     });
                     press_tip(d, "Save");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(history);
        QCOMPARE(shown, r);
        QVERIFY(beforeHistoryClosed.empty());
        QCOMPARE(m_closings.results.back(), r->id());
    }

    void edit_goes_on_to_the_entry_editor()
    {
        ZQDInput* soup = m_z.input(true, "Soup", {{m_z.fat, 4}});
        ZQDRecord* r = one_off(*soup, m_z.slot("Lunch", 12, 0)->id(), 1);
        QVERIFY(r);
        bool entryEditor = false;
        std::vector<int> whenEditorUp;
        QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                     when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
                         entryEditor = true;
                         whenEditorUp = m_closings.results;
                         QTest::keyClick(e, Qt::Key_Escape);
                     });
                     press_tip(d, "Edit the overall record");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(entryEditor);
        // Here the order is the other way round from the history: the value editor has already
        // reported ZQErrC_ok, not a record id, when the entry editor appears.
        QCOMPARE(whenEditorUp, std::vector<int>{ZQErrC_ok});
    }

    void pictures()
    {
        steps_count_the_day();
        ZQDInput* soup = m_z.input(true, "Lentil soup", {{m_z.fat, 6}}, 1, "bowl");
        ZQDInput* walk = walking();
        ZQDInput* pedometer = m_z.input(false, "Pedometer", {{m_z.steps, 4200}, {m_z.time, 3600}});
        QVERIFY(soup && walk && pedometer);
        ZQDRecord* meal = one_off(*soup, m_z.slot("Lunch", 12, 0)->id(), 1.5);
        ZQDRecord* day = one_off(*pedometer, mgr().day_meal_id(), 1);
        ZQDRecord* session = one_off(*walk, m_z.slot("Morning", 8, 0, -3)->id(), 1);
        QVERIFY(meal && day && session);
        bool saved = true;
        // Saving comes before "&& saved", so a picture that fails does not stop the later ones
        // from being taken, yet still fails the test at the end.
        auto grab = [&](ZQDRecord* r, const QString& name) {
            QCOMPARE(run(r, false, [&](ZQDValueEditQt* d) {
                         QVERIFY(zq_dialog_settled(d));
                         saved = zq_save_screen(d, screen_name(name)) && saved;
                         cancel(d);
                     }),
                     int(ZQErrC_ok));
        };
        grab(meal, "valueedit-meal");
        grab(day, "valueedit-day");
        grab(session, "valueedit-mets");
        QVERIFY(saved);
    }

    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

QTEST_MAIN(TestDValueEditQt)
#include "tst_dvalueeditqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
