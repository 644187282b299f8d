// The calorie window's tab commands, the lists' menus, search and the
// missing-values chain, driven through the window's actions and dialogs.
#include "tests/LibZuvor/qt/cal/CalMainTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"
#include "LibZuvor/qt/cal/ZQDServeSizeQt.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QLineEdit>
#include <QMenu>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The value field of the food editor's row whose header begins so.
ZQLineEditQt* value_cell(QWidget* editor, const QString& headerStart)
{
    // Null comes back in three cases: no child is named "table", no row header has that start, or
    // the cell in column 0 holds a widget of another type. The test of t in the loop condition
    // covers the first case, so a caller only has to check the result.
    ZQTableWidgetQt* t = editor->findChild<ZQTableWidgetQt*>("table");
    for (int r = 0; t && r < t->rowCount(); ++r)
        if (t->verticalHeaderItem(r) && t->verticalHeaderItem(r)->text().startsWith(headerStart))
            return qobject_cast<ZQLineEditQt*>(t->cellWidget(r, 0));
    return nullptr;
}

// Once the box has closed, its answer has been posted to the window.
void deliver_answers()
{
    // Posted events already waiting are delivered first; processEvents then runs what is pending
    // after that, including events those deliveries gave rise to. Without this step a check right
    // after a trigger could read the state before the window acted on the answer.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Drives the window as a user would, one zuvor per test row: init opens and fills it, the test
// opens the window, selects by mouse click and triggers an action, and cleanup closes both. A
// dialog's handler is armed before the call that opens the dialog, and what it saw is checked
// afterwards. Handlers write through references to locals of the test, so a handler that never ran
// must be dropped with end_driving before it can meet a later dialog.
class TestCalMainCommands : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // Emptied by cal_screen_test_start, so closings from one test function do not reach the next.
    EditorClosings m_closings;
    // One fixture object serves all the test functions; only its zuvor and window are renewed, by
    // init and cleanup.
    CalMainFixture m_f;

    // A borrowed pointer, to be fetched anew in each test after open_window and not kept beyond
    // cleanup, which closes the window.
    ZQCalMainQt* w() { return m_f.window.get(); }

    // Selects the record with a real mouse click, so that the table's own selection handling runs.
    // The checks in here return from this helper only: a failure is recorded, but the calling test
    // goes on.
    void click_day_record(int recordId)
    {
        ZQTableWidgetQt* t = m_f.table("dayTable");
        const int row = m_f.record_row(recordId);
        QVERIFY(row >= 0);
        QTableWidgetItem* item = t->item(row, ZQCalMainQt::NameColumn);
        // visualItemRect is given in viewport coordinates, so a row scrolled out of view would put
        // the click outside the viewport.
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(item).center());
        QCOMPARE(t->m_selected.first_id(), recordId);
    }
    // The row of the id in the list, its category opened.
    static QTreeWidgetItem* list_row(ZQTreeWidgetQt* list, int id)
    {
        for (QTreeWidgetItem* row : list->all_items())
            if (ZQTreeWidgetQt::item_id(row).m_id == id) {
                // A row under a collapsed category is not laid out and has no rectangle to click
                // or to open a menu on.
                if (row->parent())
                    row->parent()->setExpanded(true);
                list->scrollToItem(row);
                return row;
            }
        // Null means the id is not in the list yet, or not at all. Tests that wait for a list to
        // fill call this repeatedly inside QTRY_VERIFY_WITH_TIMEOUT.
        return nullptr;
    }
    void click_list_row(ZQTreeWidgetQt* list, int id)
    {
        QTreeWidgetItem* row = list_row(list, id);
        // The id is printed on failure, as the row itself cannot be named when it was not found.
        QVERIFY2(row, qPrintable(QString::number(id)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
        QCOMPARE(list->m_selected.first_id(), id);
    }
    // The food database with Kiwi and Pear, loaded.
    void load_food_db(bool codes = true)
    {
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        // The Kiwi line is what copy_from_the_food_database checks at its end: Size 100, Units g
        // and Total Fat 3 come back as a serving size of 100.0, units "g" and a Fat amount of 3.0.
        QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit,Kiwi,each,100,g,3\n"
                                     "Fruit,Pear,each,100,g,1\n"));
        // An ok here says only that the load has started. The next line polls the status while
        // events keep running, for up to 20 seconds, and the foods may be looked up only after
        // that.
        QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, csv.toStdString()), int(ZQErrC_ok));
        QTRY_COMPARE_WITH_TIMEOUT(ZQNuttab::instance()->load_status(), int(ZQErrC_ok), 20000);
        // The published tables give every food a code; the CSV file gives none.
        if (!codes)
            return;
        // The codes are built from the object ids, which makes them distinct: a food with id 7
        // gets "F7".
        const ZQDBContainer<ZQDInput>& all = ZQNuttab::instance()->cal_mgr().cal_data().inputs();
        for (int i = 0; i < all.count(); ++i)
            if (all.get(i))
                all.get(i)->set_ext_id("F" + std::to_string(all.get(i)->id()));
    }
    // Looks for the exact name and gives -1 when no food has it. The id belongs to the food
    // database's own manager, not to the test's zuvor, so it must not be used with m_f.z.find.
    int food_db_id(const std::string& name)
    {
        const ZQDBContainer<ZQDInput>& all = ZQNuttab::instance()->cal_mgr().cal_data().inputs();
        for (int i = 0; i < all.count(); ++i)
            if (all.get(i) && all.get(i)->name() == name)
                return all.get(i)->id();
        return -1;
    }
    // A deleted record stays in its container with state 'D', so the container's count alone would
    // not show a deletion. Each entry adds 1 or 0, and null entries add 0.
    int live_records() const
    {
        int n = 0;
        const ZQDBContainer<ZQDRecord>& all = m_f.mgr().cal_data().records();
        for (int i = 0; i < all.count(); ++i)
            n += all.get(i) && all.get(i)->state() != 'D';
        return n;
    }

private Q_SLOTS:
    // Runs once, before all the tests; when it fails, Qt Test runs none of them.
    void initTestCase()
    {
        // Registration under this name lets the type travel in queued signals and be handled as a
        // QVariant.
        qRegisterMetaType<ZQDate>("ZQDate");
        QVERIFY(m_home.set_up("tst_calmaincommands"));
    }
    // Runs before each data row as well as before each plain test. The editor setting is put back
    // here because it is held by ZQParam and not by the zuvor, so a value set by one row of
    // copy_from_the_food_database would otherwise reach the tests after it.
    void init()
    {
        // The zuvor has to be open before fill_day can put records into it.
        QVERIFY(cal_screen_test_start(m_f.z, m_home, m_closings));
        QVERIFY(m_f.fill_day());
        (void)ZQParam::instance()->set_system(ZQCalMainQt::EditTransferredKey, "");
    }
    void cleanup()
    {
        // The window goes first, since it works on the zuvor that the next line closes; that close
        // is itself checked to return ok.
        m_f.close_window();
        cal_screen_test_end(m_f.z);
    }

    // An empty answer means a plain message that is merely closed, and an empty operation means
    // that nothing may have changed. The rows with "No" carry a real button label but still an
    // empty operation.
    void refusals_and_questions_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("select"); // record, measurement, food, exercise or none
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer"); // the button pressed, empty for a plain message
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("operation"); // committed by a Yes
        QTest::newRow("food database, add") << int(ZQCalMainQt::FoodDBTab) << "none"
                                            << "actionAdd"
                                            << ""
                                            << "Add..."
                                            << "You cannot add foods to this database.   Add them to my foods "
                                               "instead."
                                            << "";
        // Edit is refused with the very same box as Add, its title "Add..." included.
        QTest::newRow("food database, edit") << int(ZQCalMainQt::FoodDBTab) << "none"
                                             << "actionEdit"
                                             << ""
                                             << "Add..."
                                             << "You cannot add foods to this database.   Add them to my foods "
                                                "instead."
                                             << "";
        QTest::newRow("food database, delete") << int(ZQCalMainQt::FoodDBTab) << "none"
                                               << "actionDelete"
                                               << ""
                                               << "Delete Food"
                                               << "You cannot remove foods from this database."
                                               << "";
        QTest::newRow("day, nothing selected") << int(ZQCalMainQt::DayTab) << "none"
                                               << "actionDelete"
                                               << ""
                                               << "Delete Record"
                                               << "Please select a record to delete."
                                               << "";
        // A measurement has no name to ask about, so the question shows its value with the unit.
        // Removing a measurement and removing a record commit under the same name, "Delete
        // Record"; what tells them apart is the lookup of the object at the end of the test.
        QTest::newRow("day, measurement, yes") << int(ZQCalMainQt::DayTab) << "measurement"
                                               << "actionDelete"
                                               << "Yes"
                                               << "Remove Measurement"
                                               << "Are you sure you want to remove 80 kg?"
                                               << "Delete Record";
        QTest::newRow("day, measurement, no") << int(ZQCalMainQt::DayTab) << "measurement"
                                              << "actionDelete"
                                              << "No"
                                              << "Remove Measurement"
                                              << "Are you sure you want to remove 80 kg?"
                                              << "";
        QTest::newRow("day, record, yes") << int(ZQCalMainQt::DayTab) << "record"
                                          << "actionDelete"
                                          << "Yes"
                                          << "Remove Record"
                                          << "Are you sure you want to remove Toast?"
                                          << "Delete Record";
        QTest::newRow("my foods, yes") << int(ZQCalMainQt::FoodTab) << "food"
                                       << "actionDelete"
                                       << "Yes"
                                       << "Remove Food"
                                       << "Are you sure you want to remove Toast?"
                                       << "Delete Food";
        QTest::newRow("my foods, no") << int(ZQCalMainQt::FoodTab) << "food"
                                      << "actionDelete"
                                      << "No"
                                      << "Remove Food"
                                      << "Are you sure you want to remove Toast?"
                                      << "";
        QTest::newRow("exercise, no") << int(ZQCalMainQt::ExerciseTab) << "exercise"
                                      << "actionDelete"
                                      << "No"
                                      << "Remove Exercise"
                                      << "Are you sure you want to remove Hill Walking?"
                                      << "";
    }
    void refusals_and_questions()
    {
        QFETCH(int, tab);
        QFETCH(QString, select);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, operation);
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(tab));
        // The selection "none" matches no branch and leaves the tab as it was opened.
        if (select == "record")
            click_day_record(m_f.toastRecord);
        else if (select == "measurement")
            click_list_row(m_f.tree("measurementList"), m_f.weighIn);
        else if (select == "food")
            click_list_row(m_f.tree("foodList"), m_f.toast);
        else if (select == "exercise")
            click_list_row(m_f.tree("exerciseList"), m_f.walking);
        // Counted after the selection and before the trigger, so that any difference comes from
        // the action alone.
        const int journal = m_f.journal_count();
        const int records = live_records();
        const int inputs = m_f.z.live_inputs();
        BoxSeen seen;
        // With an empty label answer_box presses no button and closes the box by its frame.
        answer_box(seen, answer);
        m_f.act(action.toLatin1().constData())->trigger();
        deliver_answers();
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        // After a refusal or a No, neither the journal nor the number of live records and foods
        // may have moved. Checking the counts as well as the journal also catches a change made
        // but not committed.
        if (operation.isEmpty()) {
            QCOMPARE(m_f.journal_count(), journal);
            QCOMPARE(live_records(), records);
            QCOMPARE(m_f.z.live_inputs(), inputs);
            return;
        }
        // Only the newest transaction is compared, so the deletion must be the last thing
        // committed.
        QCOMPARE(m_f.z.operations(1), QStringList{operation});
        if (select == "measurement")
            QVERIFY(!m_f.mgr().find_measurement(m_f.weighIn));
        if (select == "record")
            QVERIFY(!m_f.mgr().find_record(m_f.toastRecord));
        if (select == "food") {
            // The record of the deleted food keeps a copy of it.
            QVERIFY(!m_f.mgr().find_input(m_f.toast));
            // The record itself survives the deletion of its food, and its name can still be shown
            // from the one-off copy it now holds.
            const ZQDRecord* kept = m_f.mgr().find_record(m_f.toastRecord);
            QVERIFY(kept && kept->one_off_input());
            QCOMPARE(kept->one_off_input()->name(), std::string("Toast"));
        }
    }

    // The list used last decides what Copy acts on, not merely which lists have a selection.
    void copy_on_the_day_tab()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
        // With the measurement list last, nothing.
        click_day_record(m_f.toastRecord);
        // The record was clicked just before and the measurement after it, so a copy made now
        // would show that Copy had gone by the older selection.
        click_list_row(m_f.tree("measurementList"), m_f.weighIn);
        const int records = live_records();
        const int journal = m_f.journal_count();
        m_f.act("actionCopy")->trigger();
        QCOMPARE(live_records(), records);
        QCOMPARE(m_f.journal_count(), journal);
        QVERIFY(!QApplication::activeModalWidget());
        // With the day table last, a copy of the record, open in the entry editor.
        click_day_record(m_f.soupRecord);
        QString editor;
        // The handler takes any QDialog and notes its class, so a wrong editor gives a failed
        // comparison instead of a dialog left waiting for input.
        when_modal<QDialog>([&](QDialog* d) {
            editor = d->metaObject()->className();
            d->close();
        });
        m_f.act("actionCopy")->trigger();
        // The editor was closed without a Save, and the copy is still there: it is made before the
        // editor opens and does not depend on its outcome.
        QCOMPARE(live_records(), records + 1);
        const int copy = m_f.table("dayTable")->m_selected.first_id();
        QVERIFY(copy != m_f.soupRecord);
        const ZQDRecord* r = m_f.mgr().find_record(copy);
        QVERIFY(r);
        QCOMPARE(r->input_id(), m_f.soup);
        QCOMPARE(editor, QString("ZQTarvel::ZQDEntryEditQt"));
        // The last two transactions are searched, so one more commit after the copy does not hide
        // it.
        QVERIFY(m_f.z.operations(2).contains("Copy Entry"));
    }

    void copy_on_my_foods()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodTab));
        const int inputs = m_f.z.live_inputs();
        // Nothing selected: no copy, no editor, the selection names nothing.
        m_f.act("actionCopy")->trigger();
        QCOMPARE(m_f.z.live_inputs(), inputs);
        // An empty selection is not of size 0 here: it holds one entry whose id is -1. Code that
        // tests only the size would take it for a selected food.
        QCOMPARE(w()->food_selection().size(), 1);
        QCOMPARE(w()->food_selection().first_id(), -1);
        QVERIFY(!QApplication::activeModalWidget());
        click_list_row(m_f.tree("foodList"), m_f.soup);
        int edited = -1;
        when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
            // The id is taken while the editor is open, and the checks below compare it with the
            // list's selection to prove that the editor worked on the new copy and not on Soup.
            edited = d->input_id();
            press_tip(d, "Save");
        });
        m_f.act("actionCopy")->trigger();
        QCOMPARE(m_f.z.live_inputs(), inputs + 1);
        QCOMPARE(w()->food_selection().first_id(), edited);
        QVERIFY(edited != m_f.soup);
        QCOMPARE(m_f.z.find(edited)->name(), std::string("Soup"));
        // The order matters in this comparison: the copy is committed first, and the editor's Save
        // adds a transaction of its own.
        QCOMPARE(m_f.z.operations(2), (QStringList{"Copy Entry", "Edit Input"}));
    }

    // Only the text "1" brings up the editor; "true" behaves like the unset value. The last row
    // differs in the foods, not in the setting.
    void copy_from_the_food_database_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("codes");
        QTest::newRow("unset") << "" << false << true;
        QTest::newRow("yes") << "1" << true << true;
        QTest::newRow("another text") << "true" << false << true;
        // A CSV food database's foods carry no codes: the content finds the copy.
        QTest::newRow("foods without codes") << "" << false << false;
    }
    void copy_from_the_food_database()
    {
        QFETCH(QString, setting);
        QFETCH(bool, editor);
        QFETCH(bool, codes);
        QCOMPARE(ZQParam::instance()->set_system(ZQCalMainQt::EditTransferredKey, setting.toStdString()),
                 int(ZQErrC_ok));
        // The setting and the food database are both in place before the window opens.
        load_food_db(codes);
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodDBTab));
        // The list may still be filling after the load is done. The whole expression is evaluated
        // again at each try, the id lookup included.
        QTRY_VERIFY_WITH_TIMEOUT(list_row(m_f.tree("foodDBList"), food_db_id("Kiwi")), 20000);
        click_list_row(m_f.tree("foodDBList"), food_db_id("Kiwi"));
        const int inputs = m_f.z.live_inputs();
        int ids[2] = {-1, -1};
        // The first round stores Kiwi among the user's foods; the second copies it again and must
        // end on the same stored food. Kiwi is clicked only once, before the loop, so the second
        // round also relies on the list keeping its selection while other tabs are shown.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_f.go_tab(ZQCalMainQt::FoodDBTab));
            bool served = false;
            bool edited = false;
            when_modal<ZQDServeSizeQt>([&](ZQDServeSizeQt* d) {
                served = true;
                // The editor's handler is armed from inside the serving dialog's handler, before
                // its Save is pressed, because that Save is what leads to the editor.
                if (editor)
                    when_modal<ZQDInputEditQt>([&, round](ZQDInputEditQt* e) {
                        edited = true;
                        // Thrown away, the food found stored stays: it was not made for this edit.
                        press_tip(e, round == 0 ? "Save" : "Throw away");
                    });
                press_tip(d, "Save");
            });
            m_f.act("actionAddMyFood")->trigger();
            QVERIFY(served);
            QCOMPARE(edited, editor);
            // Copying ends on the tab of the user's own foods with the copy selected, which is why
            // the loop has to go back to the food database at its start.
            QCOMPARE(m_f.tabs()->currentIndex(), int(ZQCalMainQt::FoodTab));
            ids[round] = w()->food_selection().first_id();
            const ZQDInput* kiwi = m_f.z.find(ids[round]);
            QVERIFY(kiwi);
            QCOMPARE(kiwi->name(), std::string("Kiwi"));
            QCOMPARE(kiwi->serving_size(), 100.0);
            QCOMPARE(kiwi->serving_units(), std::string("g"));
            QCOMPARE(kiwi->target_amount(m_f.z.fat), 3.0);
        }
        // The second copy found the first one stored.
        QCOMPARE(ids[1], ids[0]);
        // Two rounds, one new food: a second stored copy would make this inputs + 2.
        QCOMPARE(m_f.z.live_inputs(), inputs + 1);
        // Searched among the last three transactions, so that commits made after the copy, such as
        // an editor's Save, do not hide it.
        QVERIFY(m_f.z.operations(3).contains("Copy to My Foods"));
    }

    void edit_and_details_open_on_the_selected_object_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("edit a record") << int(ZQCalMainQt::DayTab) << "actionEdit"
                                       << "ZQTarvel::ZQDEntryEditQt";
        QTest::newRow("edit a food") << int(ZQCalMainQt::FoodTab) << "actionEdit"
                                     << "ZQTarvel::ZQDInputEditQt";
        QTest::newRow("edit an exercise") << int(ZQCalMainQt::ExerciseTab) << "actionEdit"
                                          << "ZQTarvel::ZQDInputEditQt";
        QTest::newRow("add a food") << int(ZQCalMainQt::FoodTab) << "actionAdd"
                                    << "ZQTarvel::ZQDInputEditQt";
        QTest::newRow("add an exercise") << int(ZQCalMainQt::ExerciseTab) << "actionAdd"
                                         << "ZQTarvel::ZQDInputEditQt";
        QTest::newRow("details of a record") << int(ZQCalMainQt::DayTab) << "actionDetails"
                                             << "ZQTarvel::ZQDInputHistory";
        QTest::newRow("details of a food") << int(ZQCalMainQt::FoodTab) << "actionDetails"
                                           << "ZQTarvel::ZQDInputHistory";
    }
    void edit_and_details_open_on_the_selected_object()
    {
        QFETCH(int, tab);
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(tab));
        // The rows that add a food or an exercise also click an existing one first, which shows
        // that Add opens its editor with a selection present.
        if (tab == ZQCalMainQt::DayTab)
            click_day_record(m_f.toastRecord);
        else
            click_list_row(m_f.tree(tab == ZQCalMainQt::FoodTab ? "foodList" : "exerciseList"),
                           tab == ZQCalMainQt::FoodTab ? m_f.toast : m_f.walking);
        QString seen;
        QString title;
        when_modal<QDialog>([&](QDialog* d) {
            seen = d->metaObject()->className();
            title = d->windowTitle();
            // The food and exercise editor is left through its own "Throw away" button, the path
            // that has to remove an object just created by Add. Any other dialog is simply closed.
            if (auto* e = qobject_cast<ZQDInputEditQt*>(d))
                press_tip(e, "Throw away");
            else
                d->close();
        });
        const int inputs = m_f.z.live_inputs();
        m_f.act(action.toLatin1().constData())->trigger();
        QCOMPARE(seen, dialog);
        // The title says "Edit Food" or "Edit Exercise" for the add rows too. The history dialog
        // and the entry editor are told apart by class name only.
        if (dialog.endsWith("InputEditQt"))
            QCOMPARE(title, QString(tab == ZQCalMainQt::FoodTab ? "Edit Food" : "Edit Exercise"));
        // A new food or exercise thrown away is gone again.
        QCOMPARE(m_f.z.live_inputs(), inputs);
    }

    void find_moves_to_the_tab_with_rows_data()
    {
        QTest::addColumn<QString>("typed"); // into the search field, or into the prompt when it starts with "?"
        QTest::addColumn<int>("tab");
        QTest::newRow("a food") << "soup" << int(ZQCalMainQt::FoodTab);
        QTest::newRow("only an exercise") << "hill" << int(ZQCalMainQt::ExerciseTab);
        // With no match on any tab the window stays where the search began, which is the food
        // database tab.
        QTest::newRow("nothing") << "qqq" << int(ZQCalMainQt::FoodDBTab);
        QTest::newRow("asked for") << "?hill" << int(ZQCalMainQt::ExerciseTab);
    }
    void find_moves_to_the_tab_with_rows()
    {
        QFETCH(QString, typed);
        QFETCH(int, tab);
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodDBTab));
        // The question mark is a sign for the test only: "?hill" types "hill" into the prompt,
        // while "soup" goes straight into the search field.
        const bool prompt = typed.startsWith('?');
        QString title;
        if (prompt) {
            // The prompt is expected only when Find is triggered with an empty search field.
            QVERIFY(w()->search_field()->text().isEmpty());
            when_modal<ZQDetailsEditQt>([&](ZQDetailsEditQt* d) {
                title = d->windowTitle();
                QTest::keyClicks(d->details_field(), typed.mid(1));
                press_tip(d, "Save");
            });
        } else {
            retype(w()->search_field(), typed);
        }
        m_f.act("actionFind")->trigger();
        if (prompt)
            QCOMPARE(title, QString("Find Text"));
        QCOMPARE(m_f.tabs()->currentIndex(), tab);
        // Text given in the prompt ends up in the search field as well, so both ways leave the
        // window in the same state.
        QCOMPARE(w()->search_field()->text(), prompt ? typed.mid(1) : typed);
    }

    // The entries are the object names of the menu's actions in their order, joined by a bar, with
    // a dash for a separator.
    void the_lists_menus_hold_their_entries_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entries");
        QTest::newRow("my foods") << int(ZQCalMainQt::FoodTab) << "foodList"
                                  << "actionAddZuvor|-|actionCopy|"
                                     "actionEdit|actionDelete";
        QTest::newRow("exercise") << int(ZQCalMainQt::ExerciseTab) << "exerciseList"
                                  << "actionAddZuvor|-|actionCopy|actionEdit|actionDelete";
        QTest::newRow("food database") << int(ZQCalMainQt::FoodDBTab) << "foodDBList"
                                       << "actionAddZuvor|actionAddMyFood";
    }
    void the_lists_menus_hold_their_entries()
    {
        QFETCH(int, tab);
        QFETCH(QString, list);
        QFETCH(QString, entries);
        if (tab == ZQCalMainQt::FoodDBTab)
            load_food_db();
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(tab));
        ZQTreeWidgetQt* view = m_f.tree(list.toLatin1().constData());
        const int id = tab == ZQCalMainQt::FoodTab       ? m_f.toast
                       : tab == ZQCalMainQt::ExerciseTab ? m_f.walking
                                                         : food_db_id("Kiwi");
        QTRY_VERIFY_WITH_TIMEOUT(list_row(view, id), 20000);
        QTreeWidgetItem* row = list_row(view, id);
        QStringList seen;
        // The timer is set before the menu is opened, because the slot returns only after the menu
        // has closed. The lambda waits for the popup, reads its actions and closes it; without the
        // close the test would hang in the menu.
        QTimer::singleShot(10, [&] {
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (QAction* a : menu->actions())
                seen << (a->isSeparator() ? QString("-") : a->objectName());
            menu->close();
        });
        const QPoint at = view->visualItemRect(row).center();
        // The slot is called by its composed name, for example
        // on_foodList_customContextMenuRequested. invokeMethod gives false when there is no such
        // slot, so renaming a list or its slot fails here. The call is direct, as both objects
        // live in one thread, so the entries have been read by the next line.
        QVERIFY(QMetaObject::invokeMethod(w(), ("on_" + list + "_customContextMenuRequested").toLatin1().constData(),
                                          Q_ARG(QPoint, at)));
        QCOMPARE(seen.join('|'), entries);
        QCOMPARE(w()->last_list(), view);
        // A category row has no menu (looked up again: a redraw may have refilled the list).
        row = list_row(view, id);
        QTreeWidgetItem* category = row ? row->parent() : nullptr;
        // The test needs the row to sit under a category; a top-level row would give a null parent
        // and stop here.
        QVERIFY(category);
        QVERIFY(QMetaObject::invokeMethod(w(), ("on_" + list + "_customContextMenuRequested").toLatin1().constData(),
                                          Q_ARG(QPoint, view->visualItemRect(category).center())));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Missing values.

    void none_missing_asks_nothing()
    {
        // Fills the gaps in the fixture's own foods first, so that none of them counts as missing.
        // It is committed at once, before the journal is counted below.
        QCOMPARE(m_f.mgr().tidy_input_amounts(), int(ZQErrC_ok));
        QVERIFY(m_f.z.commit("Tidy"));
        QVERIFY(m_f.open_window());
        BoxSeen seen;
        answer_box(seen, "OK");
        const int journal = m_f.journal_count();
        w()->fix_missing();
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, QString("Missing Values"));
        QCOMPARE(seen.text, QString("There are no missing values."));
        QCOMPARE(m_f.journal_count(), journal);
    }

    void yes_sets_every_missing_amount_to_zero()
    {
        // An amount of -1 stands for a missing value, while 0 is a known one. Bare therefore
        // misses Fat only.
        ZQDInput* bare = m_f.z.input(true, "Bare", {{m_f.z.energy, 1000}, {m_f.z.fat, -1}});
        QVERIFY(bare);
        ZQDRecord* r = m_f.z.record(*bare, cal_day(0, 12, 45), m_f.lunch);
        // The record takes its copy while Fat is still -1, so the gap exists twice: in the stored
        // food and in the record's one-off.
        r->set_one_off_input(*bare);
        QVERIFY(m_f.z.commit("Missing"));
        QVERIFY(m_f.open_window());
        BoxSeen seen;
        // answer_box runs this callback before it presses the button, so the editor's handler is
        // already waiting when the Yes takes effect.
        answer_box(seen, "Yes", [] {
            // Nothing opens after the answer.
            when_modal<ZQDInputEditQt>([](ZQDInputEditQt* d) {
                QFAIL("an editor opened");
                press_tip(d, "Throw away");
            });
        });
        w()->fix_missing();
        deliver_answers();
        QCOMPARE(seen.title, QString("Missing Values"));
        QCOMPARE(seen.text, QString("Would you like to save time, and set any missing values to 0?"));
        // Stored foods and records are reported in separate lists, and both must be empty.
        std::vector<int> inputs, records;
        m_f.mgr().inputs_missing_values(inputs, records);
        QVERIFY(inputs.empty() && records.empty());
        // Fat has gone from -1 to 0, in the stored food here and in the record's own copy on the
        // next line.
        QCOMPARE(m_f.z.find(bare->id())->target_amount(m_f.z.fat), 0.0);
        QCOMPARE(m_f.mgr().find_record(r->id())->one_off_input()->target_amount(m_f.z.fat), 0.0);
        QCOMPARE(m_f.z.operations(1), QStringList{"Missing Values"});
        // The editor's handler was armed but had nothing to act on, so it is dropped.
        end_driving();
    }

    void no_steps_through_the_stored_foods()
    {
        // Leaves Bare as the only food with a gap, so the chain has one step and then reaches its
        // end. The change is committed together with Bare.
        QCOMPARE(m_f.mgr().tidy_input_amounts(), int(ZQErrC_ok));
        ZQDInput* bare = m_f.z.input(true, "Bare", {{m_f.z.energy, 1000}, {m_f.z.fat, -1}});
        QVERIFY(bare && m_f.z.commit("Missing"));
        QVERIFY(m_f.open_window());
        // No; the editor on Bare; its Save with the fat typed; the question
        // again finds nothing and says so.
        BoxSeen first, last;
        QString edited;
        answer_box(first, "No", [&] {
            when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
                edited = QString::fromStdString(m_f.z.find(d->input_id())->name());
                // Saving the editor makes the window ask again, so the handler of that final box
                // has to be armed before the Save.
                answer_box(last, "OK");
                ZQLineEditQt* fat = value_cell(d, "Fat");
                QVERIFY(fat);
                retype(fat, "4");
                press_tip(d, "Save");
            });
        });
        w()->fix_missing();
        deliver_answers();
        QCOMPARE(edited, QString("Bare"));
        // The closing message comes through further events after the editor's Save, so it is
        // waited for and not checked at once.
        QTRY_VERIFY(last.asked);
        QCOMPARE(last.text, QString("There are no missing values."));
        // Traced through: Fat starts at -1, "4" is typed into its row, and the stored food ends
        // with 4.0.
        QCOMPARE(m_f.z.find(bare->id())->target_amount(m_f.z.fat), 4.0);
    }

    void a_cancelled_editor_ends_the_chain()
    {
        QCOMPARE(m_f.mgr().tidy_input_amounts(), int(ZQErrC_ok));
        ZQDInput* bare = m_f.z.input(true, "Bare", {{m_f.z.energy, 1000}, {m_f.z.fat, -1}});
        QVERIFY(bare && m_f.z.commit("Missing"));
        QVERIFY(m_f.open_window());
        BoxSeen first;
        int questions = 0;
        answer_box(first, "No", [&] {
            when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
                // This handler exists to prove that nothing follows: any message box after the
                // cancelled editor would raise the count above 0.
                when_modal<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                    ++questions;
                    box->close();
                });
                press_tip(d, "Throw away");
            });
        });
        w()->fix_missing();
        deliver_answers();
        QVERIFY(first.asked);
        QCOMPARE(questions, 0);
        // Cancelling leaves the gap as it was, so a later call of fix_missing can find it again.
        QVERIFY(m_f.z.find(bare->id())->has_missing_values(m_f.mgr()));
        end_driving();
    }

    void the_records_one_offs_are_written_back_data()
    {
        QTest::addColumn<bool>("acceptFirst");
        QTest::newRow("accepted, then the next record") << true;
        QTest::newRow("cancelled") << false;
    }
    void the_records_one_offs_are_written_back()
    {
        QFETCH(bool, acceptFirst);
        QCOMPARE(m_f.mgr().tidy_input_amounts(), int(ZQErrC_ok));
        ZQDInput* bare = m_f.z.input(true, "Bare", {{m_f.z.energy, 1000}, {m_f.z.fat, -1}});
        QVERIFY(bare);
        ZQDRecord* r1 = m_f.z.record(*bare, cal_day(0, 12, 45), m_f.lunch);
        ZQDRecord* r2 = m_f.z.record(*bare, cal_day(0, 12, 50), m_f.lunch);
        // Both copies are taken before the stored food gets its Fat of 1 below. In the other order
        // the one-offs would hold 1 as well and nothing would be missing.
        r1->set_one_off_input(*bare);
        r2->set_one_off_input(*bare);
        // Only the one-offs miss a value.
        bare->set_target_amount(m_f.z.fat, 1, m_f.mgr(), false);
        // Ids are kept because the records are looked up afresh by id after the window has worked
        // on them.
        const int first = r1->id(), second = r2->id();
        QVERIFY(m_f.z.commit("Missing"));
        QVERIFY(m_f.open_window());
        std::vector<int> shown;
        BoxSeen question;
        answer_box(question, "No", [&] {
            when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
                // While an editor of the chain is open, fixing_record names the record whose
                // one-off it shows. Noting it in each editor gives the order in which the records
                // were visited.
                shown.push_back(w()->fixing_record());
                QVERIFY(zq_save_screen(d, screen_name("calmain_missing_oneoff")));
                if (!acceptFirst) {
                    press_tip(d, "Throw away");
                    return;
                }
                // The second record's handler is armed before the first editor is saved, since
                // that Save opens the next editor.
                when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* e) {
                    shown.push_back(w()->fixing_record());
                    retype(value_cell(e, "Fat"), "6");
                    press_tip(e, "Save");
                });
                ZQLineEditQt* fat = value_cell(d, "Fat");
                QVERIFY(fat);
                retype(fat, "5");
                press_tip(d, "Save");
            });
        });
        w()->fix_missing();
        deliver_answers();
        QVERIFY(question.asked);
        const ZQDInput* one = m_f.mgr().find_record(first)->one_off_input();
        const ZQDInput* two = m_f.mgr().find_record(second)->one_off_input();
        if (!acceptFirst) {
            // Only the first record was shown: throwing its editor away ends the chain before the
            // second one. Its Fat is still -1 and no "Missing Values" transaction was committed
            // last.
            QCOMPARE(shown, std::vector<int>{first});
            QCOMPARE(one->target_amount(m_f.z.fat), -1.0);
            QVERIFY(!m_f.z.operations(1).contains("Missing Values"));
            end_driving();
            return;
        }
        // The records come in the order 12:45, then 12:50, and each gets the value typed in its
        // own editor: 5 for the first, 6 for the second.
        QCOMPARE(shown, (std::vector<int>{first, second}));
        QCOMPARE(one->target_amount(m_f.z.fat), 5.0);
        QCOMPARE(two->target_amount(m_f.z.fat), 6.0);
        QCOMPARE(m_f.z.operations(1), QStringList{"Missing Values"});
        // The stored food was never touched.
        QCOMPARE(m_f.z.find(bare->id())->target_amount(m_f.z.fat), 1.0);
        // Once the chain is finished no record is being fixed, which is shown by -1.
        QCOMPARE(w()->fixing_record(), -1);
    }

    // The fixture is not tidied here, as the question only needs at least one gap, and Bare
    // provides it. The box is closed by its frame after the picture, so neither Yes nor No is
    // given.
    void picture_of_the_missing_values_question()
    {
        ZQDInput* bare = m_f.z.input(true, "Bare", {{m_f.z.energy, 1000}, {m_f.z.fat, -1}});
        QVERIFY(bare && m_f.z.commit("Missing"));
        QVERIFY(m_f.open_window());
        bool shot = false;
        when_modal<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            shot = zq_save_screen(box, screen_name("calmain_missing_question"));
            box->close();
        });
        w()->fix_missing();
        deliver_answers();
        QVERIFY(shot);
    }
    // The two tests that save a picture are run again at the larger scale. They are named by
    // strings, so the compiler does not notice when one of them is renamed.
    void pictures_at_125()
    {
        QCOMPARE(run_at_scale_125("picture_of_the_missing_values_question"), 0);
        QCOMPARE(run_at_scale_125("the_records_one_offs_are_written_back"), 0);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestCalMainCommands)
#include "tst_calmaincommands.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
