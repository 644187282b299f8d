/*
 * Drives the meal slot editor, the slot list and the slot picker as a user would, with typed text,
 * clicks and keys, and checks what they show, store and report. A test hands a step to run_edit,
 * run_list or run_pick, which arm it and then open the dialog; the step works inside the modal
 * dialog and closes it, and the test compares the captured values afterwards. init gives each test
 * a newly opened calendar with the same four slots, whose ids the tests share, and cleanup closes
 * it.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDMealEditQt.h"
#include "LibZuvor/qt/cal/ZQDMealListQt.h"
#include "LibZuvor/qt/cal/ZQDMealSelectQt.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest/QtTest>

#include <sstream>

using namespace ZQTarvel;

namespace {

// What the meal picker opens with: planned meals, and the plan hidden.
enum class MealPick { Planned = 1, Hidden = 2 };
ZQ_FLAGS(MealPick)
// The whole-day records a target counts.
enum class WholeDay { Daily = 1, DaySoFar = 2 };
ZQ_FLAGS(WholeDay)

ZQTreeWidgetQt* meal_list(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("mealList"); }

// The list's rows as "name|time|record|tick", top to bottom.
QStringList list_rows(QWidget* d)
{
    // Missing columns are not padded, so the shape of a row follows the dialog. The slot list has
    // four columns and gives "Lunch|12:30|Meal||", while the picker gives just "Lunch".
    QStringList out;
    ZQTreeWidgetQt* list = meal_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << row->text(c);
        // The tick is an icon, not text, so it goes into an extra fifth cell. For Breakfast the
        // fourth text is empty and the icon is set, giving "Breakfast|08:00|Meal||tick"; without
        // an icon the row ends in an empty cell.
        if (list->columnCount() > 3)
            cells << (row->icon(3).isNull() ? "" : "tick");
        out << cells.join('|');
    }
    return out;
}

// Matches the whole text of the first column and takes the first hit, so slot names in a test
// should be unique. A name that is not found fails the test but returns from this helper alone;
// the calling step still runs on.
void click_row(QWidget* d, const QString& name)
{
    ZQTreeWidgetQt* list = meal_list(d);
    const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // visualItemRect is in viewport coordinates and the click goes to the viewport, so the row has
    // to be scrolled into view first or its centre could lie outside the clickable area.
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
}

// A combo that is not found gives an empty list instead of a null access, because the loop
// condition tests the pointer first.
QStringList combo_texts(QWidget* d, const char* name)
{
    QStringList out;
    QComboBox* c = d->findChild<QComboBox*>(name);
    for (int i = 0; c && i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Reads the two line edits as they stand, so a blank time comes out as ":" and half past seven as
// "07:30". The named time field must exist, since the pointers are not tested.
QString time_text(QWidget* d, const char* name)
{
    ZQTimeSelectQt* t = d->findChild<ZQTimeSelectQt*>(name);
    return t->findChild<QLineEdit*>("hoursField")->text() + ":" + t->findChild<QLineEdit*>("minutesField")->text();
}

// Two empty strings blank the time, which is how a test takes away a reminder.
void type_time(QWidget* d, const char* name, const QString& hours, const QString& minutes)
{
    ZQTimeSelectQt* t = d->findChild<ZQTimeSelectQt*>(name);
    retype(t->findChild<QLineEdit*>("hoursField"), hours);
    retype(t->findChild<QLineEdit*>("minutesField"), minutes);
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each row of a
// data-driven one, so a test may delete or rename slots without disturbing the next.
class TestDMealsQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    // Collects what the picker reports when it closes. The object outlives a single test, so init
    // has to empty it before results can be compared as a whole vector.
    EditorClosings m_closings;
    // Ids are kept rather than pointers, because a slot can be deleted during a test. Looking the
    // id up again through meal() then gives null, which the delete tests rely on.
    int m_breakfast = -1, m_lunch = -1, m_gym = -1, m_weighIn = -1;

    ZQCalMgr& mgr() { return m_z.mgr(); }
    ZQDMeal* meal(int id) { return mgr().find_meal(id); }
    // An id of -1 makes the editor create a slot. The step must be armed before open_dialog, which
    // is modal and comes back after the dialog has closed, so the step itself has to close it. A
    // failing check inside a step leaves just the lambda, which is why values are copied out and
    // compared after the return.
    [[nodiscard]] int run_edit(int id, std::function<void(ZQDMealEditQt*)> step)
    {
        when_modal<ZQDMealEditQt>(step);
        return ZQDMealEditQt::open_dialog(m_z.db.get(), id, nullptr);
    }
    [[nodiscard]] int run_list(std::function<void(ZQDMealListQt*)> step)
    {
        when_modal<ZQDMealListQt>(step);
        return ZQDMealListQt::open_dialog(m_z.db.get(), nullptr);
    }
    // The return value is an error code, not the choice; the chosen slot arrives in m_closings.
    // Meals and Exercise are passed whatever pick holds, so measurement slots such as Weigh-in are
    // not asked for.
    [[nodiscard]] int run_pick(ZQFlags<MealPick> pick, std::function<void(ZQDMealSelectQt*)> step)
    {
        const bool planned = pick.has(MealPick::Planned);
        const bool hidden = pick.has(MealPick::Hidden);
        when_modal<ZQDMealSelectQt>(step);
        // The leading 1 in "1closed(int)" is the mark that Qt's SLOT() macro puts before a slot's
        // signature; a string connection needs it.
        return ZQDMealSelectQt::open_dialog(m_z.db.get(),
                                            ZQMealPick::Meals | ZQMealPick::Exercise |
                                                zq_flag_if(planned, ZQMealPick::Planned) |
                                                zq_flag_if(hidden, ZQMealPick::HidePlanned),
                                            ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    // Marks the whole-day records in use: a target counts exercises of their category.
    void use_whole_day(ZQFlags<WholeDay> records)
    {
        // An empty flag set leaves the list empty, so the target is given no category. Nothing is
        // committed here; the caller does that once its whole setup is done.
        std::vector<std::string> counted;
        if (records.has(WholeDay::Daily))
            counted.push_back("Daily");
        if (records.has(WholeDay::DaySoFar))
            counted.push_back("Day so far");
        m_z.target(m_z.steps)->set_categories(counted);
        m_z.target(m_z.steps)->set_exclude(false);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dmealsqt")); }
    void init()
    {
        // Hooks, closings and clock are reset before the calendar opens, so that nothing from the
        // previous test reaches this one. The fixed clock matters to the picker tests, which
        // measure how far ahead a slot lies.
        install_screen_hooks();
        m_closings.results.clear();
        m_home.reset_clock();
        QVERIFY(m_z.open_cal(m_home.next_path()));
        QVERIFY(m_z.only_whole_day_slots());
        // The slots are deliberately not created in order of time: Weigh-in comes last but is the
        // earliest at 07:30, so the list test can tell sorting from creation order. The argument
        // after the time selects the record: -2 shows as Meal, -3 as Exercise, and a target such
        // as weight as that target. The final true on Breakfast sets the check that the list shows
        // as a tick.
        m_breakfast = m_z.slot("Breakfast", 8, 0, -2, true)->id();
        m_lunch = m_z.slot("Lunch", 12, 30)->id();
        m_gym = m_z.slot("Gym", 18, 0, -3)->id();
        m_weighIn = m_z.slot("Weigh-in", 7, 30, m_z.weight)->id();
        QVERIFY(m_z.commit("Slots"));
    }
    void cleanup()
    {
        // Driving stops and the default hooks return before the error state is cleared, and the
        // database closes last, with its result checked as part of the test.
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_z.db->close(), ZQErrC_ok);
    }

    // Editor.

    void a_new_slot_saved_unchanged_is_an_eating_slot()
    {
        const int before = mgr().meal_count();
        QString record, time, reminder;
        QStringList offered;
        int id = -1;
        // The id has to be read while the editor is open, as open_dialog returns an error code. It
        // is the one handle on the new slot, which is saved without a name being typed.
        QCOMPARE(run_edit(-1, [&](ZQDMealEditQt* d) {
                     id = d->meal_id();
                     record = d->findChild<ZQComboBoxQt*>("measureCombo")->currentText();
                     offered = combo_texts(d, "measureCombo");
                     time = time_text(d, "timeField");
                     reminder = time_text(d, "reminderField");
                     QCOMPARE(d->windowTitle(), QString("Meal"));
                     press_tip(d, "Save");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(mgr().meal_count(), before + 1);
        QCOMPARE(record, QString("Meal"));
        // The two fixed kinds come first and the targets follow, so just the first two entries are
        // compared by position.
        QCOMPARE(offered.mid(0, 2), (QStringList{"Meal", "Exercise"}));
        // Only measured targets: never those of foods or exercises.
        QVERIFY(offered.contains("Weight"));
        for (const char* counted : {"Energy", "Fat", "Time", "Exercise Energy", "Steps"})
            QVERIFY2(!offered.contains(counted), counted);
        QCOMPARE(time, QString(":"));
        QCOMPARE(reminder, QString(":"));
        QVERIFY(meal(id)->is_meal_slot());
        QCOMPARE(m_z.operations(1), QStringList{"Edit Meal"});
    }

    void cancel_removes_a_new_slot_and_restores_an_existing_one()
    {
        const int before = mgr().meal_count();
        QCOMPARE(run_edit(-1, [&](ZQDMealEditQt* d) { press_tip(d, "Throw away"); }), int(ZQErrC_ok));
        QCOMPARE(m_z.operations(1), QStringList{"Cancel object creation"});
        int live = 0;
        // A cancelled slot may still occupy a place in the manager, as null or in state 'D', so
        // meal_count alone would not show that it is gone. Only live slots are counted and
        // compared with the earlier number.
        for (int i = 0; i < mgr().meal_count(); ++i)
            live += mgr().meal_at(i) && mgr().meal_at(i)->state() != 'D';
        QCOMPARE(live, before);
        QCOMPARE(run_edit(m_lunch, [&](ZQDMealEditQt* d) {
                     retype(d->findChild<QLineEdit*>("nameField"), "Dinner");
                     type_time(d, "timeField", "19", "00");
                     // Escape is tried here in place of the "Throw away" button. Both edits must
                     // be undone: the name goes back to Lunch and the time to 12 * 3600 + 30 * 60
                     // = 45000 seconds. The slot must not stay locked either.
                     QTest::keyClick(d->findChild<QLineEdit*>("nameField"), Qt::Key_Escape);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(meal(m_lunch)->name(), std::string("Lunch"));
        QCOMPARE(meal(m_lunch)->time().total_seconds(), 12 * 3600 + 30 * 60);
        QVERIFY(!meal(m_lunch)->is_locked());
    }

    void ok_stores_every_field()
    {
        QString shownRecord, shownTime;
        // Starts from a measurement slot and turns it into an exercise slot, so a change of record
        // kind is stored together with the plain fields. The old values are read before any
        // typing, since they prove that the editor loaded the slot.
        QCOMPARE(run_edit(m_weighIn, [&](ZQDMealEditQt* d) {
                     shownRecord = d->findChild<ZQComboBoxQt*>("measureCombo")->currentText();
                     shownTime = time_text(d, "timeField");
                     retype(d->findChild<QLineEdit*>("nameField"), "Run");
                     type_time(d, "timeField", "06", "45");
                     type_time(d, "reminderField", "", "");
                     ZQComboBoxQt* combo = d->findChild<ZQComboBoxQt*>("measureCombo");
                     // The entry is found by its text, as its position depends on the list of
                     // kinds and targets.
                     combo->setCurrentIndex(combo->findText("Exercise"));
                     retype(d->findChild<QLineEdit*>("categoryField"), "Running");
                     // A click toggles, so the expected true values hold because both boxes start
                     // unticked.
                     QTest::mouseClick(d->findChild<QCheckBox*>("checkCheckbox"), Qt::LeftButton);
                     QTest::mouseClick(d->findChild<QCheckBox*>("timeNowCheckbox"), Qt::LeftButton);
                     press_tip(d, "Save");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(shownRecord, QString("Weight"));
        QCOMPARE(shownTime, QString("07:30"));
        const ZQDMeal* m = meal(m_weighIn);
        QCOMPARE(m->name(), std::string("Run"));
        QCOMPARE(m->time().total_seconds(), 6 * 3600 + 45 * 60);
        // A blank reminder is none.
        QCOMPARE(m->reminder().total_seconds(), int(ZQTimeSelectQt::NoTimeSeconds));
        QVERIFY(m->is_exercise_slot());
        QCOMPARE(m->category(), std::string("Running"));
        QVERIFY(m->check());
        QVERIFY(m->time_now());
    }

    void the_dump_names_the_slot()
    {
        std::string text;
        // The dump is taken while the dialog exists, and the editor is then discarded so that
        // Lunch stays as it was.
        QCOMPARE(run_edit(m_lunch, [&](ZQDMealEditQt* d) {
                     std::ostringstream s;
                     d->dump(s, 0);
                     text = s.str();
                     press_tip(d, "Throw away");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(QString::fromStdString(text).startsWith("MealEditQt"));
        QVERIFY(QString::fromStdString(text).contains("Lunch"));
        QVERIFY(QString::fromStdString(text).contains("Base Class"));
    }

    void an_id_that_is_no_slot_opens_nothing()
    {
        // The message starts empty, so the comparison below also fails if the call returns without
        // throwing. The last check makes sure that no editor object is left behind.
        QString message;
        try {
            QCOMPARE(ZQDMealEditQt::open_dialog(m_z.db.get(), 999999, nullptr), ZQErrC_ok);
        } catch (const ZQErrDetails& e) {
            message = QString::fromStdString(e.detail(0));
        }
        QCOMPARE(message, QString("Assertion Failed: meal != nullptr"));
        QCOMPARE(zq_alive<ZQDMealEditQt>(), 0);
    }

    // List.

    void the_list_shows_every_slot_by_time()
    {
        QStringList rows, headers;
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     rows = list_rows(d);
                     for (int c = 0; c < meal_list(d)->columnCount(); ++c)
                         headers << meal_list(d)->headerItem()->text(c);
                     QCOMPARE(d->windowTitle(), QString("Meals"));
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(headers, (QStringList{"Event", "Time", "Record", "Check Missing"}));
        // The two whole-day slots keep their own times; the others by time.
        QStringList ours;
        // The separator is part of the compared prefix, so a slot whose name merely begins like a
        // whole-day slot's name is not dropped by mistake.
        for (const QString& r : rows)
            if (!r.startsWith(QString::fromStdString(meal(mgr().daily_meal_id())->name()) + "|") &&
                !r.startsWith(QString::fromStdString(meal(mgr().day_meal_id())->name()) + "|"))
                ours << r;
        QCOMPARE(ours, (QStringList{"Weigh-in|07:30|Weight||", "Breakfast|08:00|Meal||tick", "Lunch|12:30|Meal||",
                                    "Gym|18:00|Exercise||"}));
        QStringList times;
        for (const QString& r : rows)
            times << r.section('|', 1, 1);
        // Times are zero-padded, so sorting them as text gives the order of the clock: "07:30"
        // comes before "12:30". The whole-day slots are included in this check.
        QStringList sorted = times;
        sorted.sort();
        QCOMPARE(times, sorted);
    }

    // The editor runs modally from the list; the list then shows what was saved.
    void add_and_edit_refill_the_list()
    {
        QStringList afterAdd, afterEdit;
        // The editor's step is armed inside the list's step, before the button that opens the
        // editor. press_tip comes back after the inner dialog has closed, so the rows read next
        // already show the saved slot. The second editor needs its own step, armed after Lunch has
        // been selected.
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     when_modal<ZQDMealEditQt>([&](ZQDMealEditQt* e) {
                         retype(e->findChild<QLineEdit*>("nameField"), "Supper");
                         type_time(e, "timeField", "20", "15");
                         press_tip(e, "Save");
                     });
                     press_tip(d, "Add a new meal");
                     afterAdd = list_rows(d);
                     click_row(d, "Lunch");
                     when_modal<ZQDMealEditQt>([&](ZQDMealEditQt* e) {
                         retype(e->findChild<QLineEdit*>("nameField"), "Brunch");
                         press_tip(e, "Save");
                     });
                     press_tip(d, "Edit this meal");
                     afterEdit = list_rows(d);
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(afterAdd.contains("Supper|20:15|Meal||"));
        QVERIFY(afterEdit.contains("Brunch|12:30|Meal||"));
        QVERIFY(!afterEdit.contains("Lunch|12:30|Meal||"));
        QCOMPARE(m_z.operations(1), QStringList{"Edit Meal"});
    }

    // setup names the changes made before the list opens, and chosen the row to delete, where
    // "daily" and "day" stand for the real names of the whole-day slots. In the Gym row marked
    // "whole day used", both whole-day slots exist but do not count as ordinary exercises, so Gym
    // is the last one and is refused; adding Swim turns the refusal into the question.
    void delete_refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // An empty text: the question comes instead.
        QTest::newRow("the last eating slot") << "one meal" << "Breakfast" << "Delete Meal"
                                              << "You need at least 1 meal";
        QTest::newRow("one of two eating slots") << "" << "Lunch" << "" << "";
        QTest::newRow("the last ordinary exercise slot") << "whole day used" << "Gym" << "Delete Exercise"
                                                         << "You need at least 1 exercise";
        QTest::newRow("one of two ordinary exercise slots") << "whole day used, two exercises" << "Gym" << ""
                                                            << "";
        QTest::newRow("the daily slot in use") << "whole day used, two exercises" << "daily" << "Delete Exercise"
                                               << "You cannot delete the daily record";
        QTest::newRow("the day slot in use") << "whole day used, two exercises" << "day" << "Delete Exercise"
                                             << "You cannot delete the ongoing day record";
        QTest::newRow("the daily slot unused") << "" << "daily" << "" << "";
        QTest::newRow("a measurement slot with another") << "second weigh-in" << "Weigh-in" << "" << "";
        QTest::newRow("the only slot of its target") << "" << "Weigh-in" << "Delete Meal"
                                                     << "No other slot records what Weigh-in records, so its "
                                                        "records would have nowhere to go.";
    }
    void delete_refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (setup == "one meal")
            QCOMPARE(m_z.db->delete_object(m_lunch, ""), int(ZQErrC_ok));
        // The start and the end of setup are tested separately, so "whole day used, two exercises"
        // triggers both this step and the next.
        if (setup.startsWith("whole day used"))
            use_whole_day(WholeDay::Daily | WholeDay::DaySoFar);
        if (setup.endsWith("two exercises"))
            QVERIFY(m_z.slot("Swim", 7, 0, -3));
        if (setup == "second weigh-in")
            QVERIFY(m_z.slot("Evening weigh-in", 21, 0, m_z.weight));
        QVERIFY(m_z.commit("Setup"));
        if (chosen == "daily")
            chosen = QString::fromStdString(meal(mgr().daily_meal_id())->name());
        if (chosen == "day")
            chosen = QString::fromStdString(meal(mgr().day_meal_id())->name());
        // Taken after the setup was committed. A refusal and an answer of No must both leave the
        // history as it is, so the same three operations are expected at the end.
        const QStringList before = m_z.operations(3);
        BoxSeen box;
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     click_row(d, chosen);
                     // The answer is armed before the button is pressed, and the wait lets the box
                     // appear before the list is closed.
                     answer_box(box, "No");
                     press_tip(d, "Delete this meal");
                     wait_for([&] { return box.asked; });
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(box.asked);
        // The question is titled "Delete Meal" even for an exercise slot such as Gym, whereas the
        // refusals carry the title given in the data row.
        if (text.isEmpty()) {
            QCOMPARE(box.title, QString("Delete Meal"));
            QCOMPARE(box.text, "Are you sure you want to delete " + chosen + "?");
        } else {
            QCOMPARE(box.title, title);
            QCOMPARE(box.text, text);
        }
        QCOMPARE(m_z.operations(3), before);
    }

    // Yes moves the slot's records to the first other slot of its kind.
    void yes_deletes_and_moves_the_records()
    {
        // The record sits in Lunch at 12:30. Breakfast is the other eating slot, so the record
        // must end up there; Gym and Weigh-in are of other kinds.
        ZQDInput* toast = m_z.input(true, "Toast");
        ZQDRecord* r = m_z.record(*toast, screen_test_at(12, 30), m_lunch);
        QVERIFY(r);
        const int recordId = r->id();
        QVERIFY(m_z.commit("Lunch record"));
        BoxSeen box;
        QStringList after;
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     click_row(d, "Lunch");
                     answer_box(box, "Yes");
                     // Uses the Delete key on the list, where the other tests press the button.
                     QTest::keyClick(meal_list(d), Qt::Key_Delete);
                     // Waiting for the box alone would be too early, because the slot disappears
                     // after the answer has been handled.
                     wait_for([&] { return box.asked && !meal(m_lunch); });
                     QVERIFY(zq_box_answered(d));
                     after = list_rows(d);
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(!meal(m_lunch));
        QCOMPARE(mgr().find_record(recordId)->meal_id(), m_breakfast);
        QCOMPARE(m_z.operations(1), QStringList{"Delete Meal"});
        for (const QString& row : after)
            QVERIFY(!row.startsWith("Lunch|"));
    }

    void no_keeps_the_slot_and_refills()
    {
        BoxSeen box;
        QStringList after;
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     click_row(d, "Lunch");
                     // The slot is renamed behind the list's back, after the click that had to
                     // find it by its old name. The new name can show up only if the list is
                     // filled again after No.
                     meal(m_lunch)->set_name("Late lunch");
                     answer_box(box, "No");
                     press_tip(d, "Delete this meal");
                     wait_for([&] { return box.asked && list_rows(d).contains("Late lunch|12:30|Meal||"); });
                     after = list_rows(d);
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QVERIFY(meal(m_lunch));
        QVERIFY(after.contains("Late lunch|12:30|Meal||"));
    }

    // Picker.

    void the_picker_offers_no_whole_day_slot()
    {
        QStringList rows;
        QCOMPARE(run_pick(ZQFlags<MealPick>(),
                          [&](ZQDMealSelectQt* d) {
                              rows = list_rows(d);
                              QCOMPARE(d->windowTitle(), QString("Select a Meal"));
                              press_tip(d, "Cancel the meal");
                          }),
                 int(ZQErrC_ok));
        // Weigh-in is missing too, because run_pick asks for meals and exercises alone. Cancelling
        // reports exactly one result, 0, which is no slot's id.
        QCOMPARE(rows, (QStringList{"Breakfast", "Lunch", "Gym"}));
        QCOMPARE(m_closings.results, std::vector<int>{0});
    }

    // Today at 10:20: a slot five hours ahead is a plan although "Actual" is ticked.
    void the_picker_answers_data()
    {
        // The slot is made at 20 minutes past the given hour, so at 10:20 hour 15 is exactly five
        // hours ahead and hour 12 exactly two. A planned choice comes back as the negated id. With
        // the choice hidden the frame is not shown and the id stays positive, although Planned was
        // asked for as well.
        QTest::addColumn<bool>("plannedByDefault");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("actualTicked");
        QTest::addColumn<bool>("frameShown");
        QTest::addColumn<bool>("negated");
        QTest::newRow("five hours ahead") << false << false << 15 << true << true << true;
        QTest::newRow("two hours ahead") << false << false << 12 << true << true << false;
        QTest::newRow("planned by default") << true << false << 12 << false << true << true;
        QTest::newRow("choice hidden") << true << true << 12 << true << false << false;
    }
    void the_picker_answers()
    {
        QFETCH(bool, plannedByDefault);
        QFETCH(bool, hidden);
        QFETCH(int, hour);
        QFETCH(bool, actualTicked);
        QFETCH(bool, frameShown);
        QFETCH(bool, negated);
        const int id = m_z.slot("Later", hour, 20)->id();
        QVERIFY(m_z.commit("Later"));
        QVERIFY(mgr().show_day(screen_test_now()) == ZQErrC_ok);
        // Both start as the opposite of what is expected, so the comparisons fail if the step did
        // not run.
        bool actual = !actualTicked, frame = !frameShown;
        QCOMPARE(run_pick(zq_flag_if(plannedByDefault, MealPick::Planned) | zq_flag_if(hidden, MealPick::Hidden),
                          [&](ZQDMealSelectQt* d) {
                              actual = d->findChild<QRadioButton*>("actualRadio")->isChecked();
                              frame = d->findChild<QWidget*>("planFrame")->isVisible();
                              // A single click on the row is the whole answer: it closes the
                              // picker and reports the id, so no button follows.
                              click_row(d, "Later");
                          }),
                 int(ZQErrC_ok));
        QCOMPARE(actual, actualTicked);
        QCOMPARE(frame, frameShown);
        QCOMPARE(m_closings.results, std::vector<int>{negated ? -id : id});
    }

    void pictures()
    {
        QCOMPARE(run_edit(m_lunch, [&](ZQDMealEditQt* d) {
                     // The text is typed just to fill the field for the picture. "Throw away"
                     // discards it, so the list and picker pictures further down show the slots as
                     // init made them.
                     retype(d->findChild<QLineEdit*>("categoryField"), "Bread");
                     QVERIFY(zq_save_screen(d, screen_name("mealedit-meal")));
                     press_tip(d, "Throw away");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(run_edit(m_weighIn, [&](ZQDMealEditQt* d) {
                     retype(d->findChild<QLineEdit*>("categoryField"), "Morning");
                     QVERIFY(zq_save_screen(d, screen_name("mealedit-measurement")));
                     press_tip(d, "Throw away");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(run_list([&](ZQDMealListQt* d) {
                     click_row(d, "Lunch");
                     QVERIFY(zq_save_screen(d, screen_name("meallist")));
                     press_tip(d, "Close this dialog.");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(run_pick(ZQFlags<MealPick>(),
                          [&](ZQDMealSelectQt* d) {
                              QVERIFY(zq_save_screen(d, screen_name("mealselect")));
                              press_tip(d, "Cancel the meal");
                          }),
                 int(ZQErrC_ok));
    }

    // The test function is passed by name as a string, so renaming pictures() means changing it
    // here too.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestDMealsQt)
#include "tst_dmealsqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
