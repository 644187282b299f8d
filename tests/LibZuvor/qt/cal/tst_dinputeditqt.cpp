/*
 * Drives the editor for foods and exercises and checks both the open dialog and the stored input.
 * A test builds its inputs through CalScreenZuvor and commits them, then run() opens the modal
 * editor with a step that types, clicks and closes it. The editor changes the stored input while
 * it is open, so a step can see the edit through m_z.find(), and a cancel has to put the old
 * values back. m_closings receives the input's id after a save and -1 after a cancel. Boxes,
 * lists, number entries and pickers get their answers set up before the click that opens them.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"

#include "LibCore/log/ZQErrDetails.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QtTest/QtTest>

#include <cmath>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Row 0 holds the serving size and row 1 its units, followed by the rows of the targets that count
// the input. Column 0 is the input itself; a recipe adds a column per component and a last one for
// the total.
ZQTableWidgetQt* table_of(QWidget* d) { return d->findChild<ZQTableWidgetQt*>("table"); }

// The vertical headers of the values table, top to bottom.
QStringList row_headers(QWidget* d)
{
    // A missing header becomes an empty string rather than being skipped, so a list index is also
    // a row number; row_of() depends on that.
    QStringList out;
    ZQTableWidgetQt* t = table_of(d);
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->verticalHeaderItem(r) ? t->verticalHeaderItem(r)->text() : QString());
    return out;
}

// Headers carry their unit, as in "Fat (g)", so matching the beginning lets tests say just "Fat".
// The first match wins, and -1 means there is no such row.
int row_of(QWidget* d, const QString& headerStart)
{
    const QStringList rows = row_headers(d);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].startsWith(headerStart))
            return r;
    return -1;
}

// Null covers two cases: no such row, or a cell whose widget is not a line edit.
ZQLineEditQt* cell_edit(QWidget* d, const QString& headerStart)
{
    const int row = row_of(d, headerStart);
    return row < 0 ? nullptr : qobject_cast<ZQLineEditQt*>(table_of(d)->cellWidget(row, 0));
}

// "<no row>" keeps a missing row apart from an empty cell, which reads as an empty string and is
// what some tests expect. Column 0 is the input's own value; higher columns hold the components
// and the total.
QString cell(QWidget* d, const QString& headerStart, int column = 0)
{
    const int row = row_of(d, headerStart);
    return row < 0 ? QString("<no row>") : QString::fromStdString(table_of(d)->cell_text(row, column));
}

QStringList column_headers(QWidget* d)
{
    QStringList out;
    ZQTableWidgetQt* t = table_of(d);
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
    return out;
}

// Types into a value cell as the user does: focus, select all, keys.
void type_cell(QWidget* d, const QString& headerStart, const QString& text)
{
    ZQLineEditQt* edit = cell_edit(d, headerStart);
    QVERIFY2(edit, qPrintable(headerStart));
    retype(edit, text);
}

// The edit button inside the "Amount" (row 0) or "Units" (row 1) cell.
QPushButton* row_button(QWidget* d, int row)
{
    // Looks in column 0 only and returns null when the cell has no widget or the widget no button.
    // The button of a component column is fetched straight from the table.
    QWidget* holder = table_of(d)->cellWidget(row, 0);
    return holder ? holder->findChild<QPushButton*>() : nullptr;
}

// Picks the item in the food and exercise picker that is up.
void pick_in_picker(const QString& name, std::function<void(ZQDInputSelectQt*)> before = nullptr)
{
    // Call this before the press that opens the picker. The handler runs later, when this function
    // has returned, so it holds copies of name and before.
    when_modal<ZQDInputSelectQt>([name, before](ZQDInputSelectQt* p) {
        if (before)
            before(p);
        ZQTreeWidgetQt* list = p->findChild<ZQTreeWidgetQt*>("inputList");
        // The exact match keeps "Cheese" from picking "Cheese toast"; the recursive flag also
        // finds entries below the top level.
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            // Without a match the picker is thrown away, so the test goes on to fail in its checks
            // instead of waiting on an open dialog.
            QTest::mouseClick(bar_button(p, "Throw away"), Qt::LeftButton);
            return;
        }
        // visualItemRect() is in viewport coordinates, so the item has to be scrolled into view
        // before its centre can be clicked.
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
    });
}

bool shown(QWidget* d, const char* name)
{
    // A widget that does not exist counts as not shown, so false does not prove that the name is
    // right.
    QWidget* w = d->findChild<QWidget*>(name);
    return w && w->isVisible();
}

} // namespace

class TestDInputEditQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;

    // Opens the editor and runs the step while it is up; the step must close it.
    [[nodiscard]] int run(int id, ZQFlags<ZQInputEdit> how, std::function<void(ZQDInputEditQt*)> step)
    {
        when_modal<ZQDInputEditQt>(step);
        // "1closed(int)" is the text that SLOT(closed(int)) expands to, the leading 1 marking a
        // slot. The return value is ok after a save and a cancel alike; m_closings tells them
        // apart.
        return ZQDInputEditQt::open_dialog(m_z.db.get(), id, how, ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    ZQCalMgr& mgr() { return m_z.mgr(); }
    // Cheese: 100 g holding 30 g of fat and 400 kcal of energy (the energy has no row).
    ZQDInput* cheese()
    {
        // 400 kcal is stored as 400 x 4.1858 = 1674.32. The commit below gives the state that the
        // cancel tests expect back: the name "Cheese" and 30 g of fat.
        ZQDInput* in = m_z.input(true, "Cheese", {{m_z.fat, 30}, {m_z.energy, 400 * 4.1858}}, 100, "g");
        if (in)
            in->set_category("Dairy");
        return in && m_z.commit("Cheese") ? in : nullptr;
    }
    ZQDInput* walking()
    {
        // The exercise energy starts at 0, which counts as a value, unlike -1, which means not
        // set. The METs of 4 set below are what the editor works the energy out from.
        ZQDInput* in = m_z.input(false, "Brisk walk", {{m_z.time, 1800}, {m_z.exerciseEnergy, 0}}, 1, "session");
        if (in)
            in->set_mets(4);
        return in && m_z.commit("Walk") ? in : nullptr;
    }
    // A recipe that uses the food at two of its servings.
    ZQDInput* recipe_of(ZQDInput& food, const std::string& name)
    {
        ZQDInput* r = m_z.input(true, name);
        if (!r)
            return nullptr;
        r->add_ingredient(food);
        // The amount is in the food's own serving units: for cheese of 100 g it becomes 200, so
        // the recipe draws 2 x 30 = 60 g of fat from it.
        r->link_at(0)->set_amount(2 * food.serving_size());
        return m_z.commit("Recipe") ? r : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dinputeditqt")); }
    void init()
    {
        install_screen_hooks();
        m_closings.results.clear();
        m_home.reset_clock();
        QVERIFY(m_z.open_cal(m_home.next_path()));
    }
    void cleanup()
    {
        end_driving();
        // ZQLocale has one shared instance, so a decimal comma set by one test would otherwise
        // carry over into the next.
        ZQLocale::instance()->set_decimal(".");
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_z.db->close(), ZQErrC_ok);
    }

    void a_new_input_exists_until_cancel_data()
    {
        QTest::addColumn<bool>("food");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("food") << true << "Edit Food" << QStringList{"Amount", "Units", "Fat (g)"};
        QTest::newRow("exercise") << false << "Edit Exercise"
                                  << QStringList{"Amount", "Units", "Time (min)", "Exercise Energy (cal)",
                                                 "Steps (count)"};
    }
    void a_new_input_exists_until_cancel()
    {
        QFETCH(bool, food);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        const int before = m_z.live_inputs();
        int during = -1;
        QString shownTitle;
        QStringList shownRows;
        std::vector<double> amounts;
        QCOMPARE(run(-1, zq_flag_if(food, ZQInputEdit::Food),
                     [&](ZQDInputEditQt* d) {
                         // The editor creates the input on opening, before anything is typed, so
                         // the count is already one higher here. Cancel has to take it away again.
                         during = m_z.live_inputs();
                         shownTitle = d->windowTitle();
                         shownRows = row_headers(d);
                         ZQDInput* in = m_z.find(d->input_id());
                         for (int id : {m_z.fat, m_z.time, m_z.exerciseEnergy, m_z.steps})
                             amounts.push_back(in->target_amount(id));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(during, before + 1);
        QCOMPARE(m_z.live_inputs(), before);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownRows, rows);
        // Targets that count this kind of input start at 0 and the others at -1: a food has fat
        // but no time, exercise energy or steps.
        if (food)
            QCOMPARE(amounts, (std::vector<double>{0, -1, -1, -1}));
        else
            QCOMPARE(amounts, (std::vector<double>{-1, 0, 0, 0}));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        // Cancelling a new input is journaled as an operation of its own.
        QCOMPARE(m_z.operations(1), QStringList{"Cancel object creation"});
    }

    void ok_commits_the_edit_and_answers_the_id()
    {
        ZQDInput* in = cheese();
        QVERIFY(in);
        const int id = in->id();
        QCOMPARE(run(id, ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         retype(d->findChild<QLineEdit*>("nameField"), "Cheddar");
                         type_cell(d, "Fat", "25");
                         QTest::mouseClick(d->findChild<QPushButton*>("favouriteButton"), Qt::LeftButton);
                         retype(d->findChild<QLineEdit*>("servingNameField"), "Slice");
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(m_closings.results, std::vector<int>{id});
        // One operation stands for the name, the amount, the favourite mark and the serving name
        // together.
        QCOMPARE(m_z.operations(1), QStringList{"Edit Input"});
        in = m_z.find(id);
        QCOMPARE(in->name(), std::string("Cheddar"));
        QCOMPARE(in->target_amount(m_z.fat), 25.0);
        QVERIFY(in->favourite());
        QCOMPARE(in->serving_name(), std::string("Slice"));
        // No lock may outlast the editor.
        QVERIFY(!in->is_locked());
    }

    void cancel_puts_an_existing_input_back()
    {
        ZQDInput* in = cheese();
        QVERIFY(in);
        const int id = in->id();
        QCOMPARE(run(id, ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         retype(d->findChild<QLineEdit*>("nameField"), "Cheddar");
                         type_cell(d, "Fat", "25");
                         // The typed name is in the input before any Save, so Escape has to
                         // restore the old values and not merely drop the form.
                         QCOMPARE(m_z.find(id)->name(), std::string("Cheddar"));
                         // Escape goes to the field and, as a line edit does not use it, travels
                         // up to the dialog, which treats it as a cancel.
                         QTest::keyClick(d->findChild<QLineEdit*>("nameField"), Qt::Key_Escape);
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(m_z.find(id)->name(), std::string("Cheese"));
        QCOMPARE(m_z.find(id)->target_amount(m_z.fat), 30.0);
        QVERIFY(!m_z.find(id)->is_locked());
    }

    // Energy (value kind 0) never has a row; a category the Fat target does
    // not count takes the Fat row away, and it comes back empty.
    void a_new_category_rebuilds_the_rows()
    {
        ZQDInput* in = cheese();
        QVERIFY(in);
        // With a category list Fat counts dairy foods only. Sugar has no list, so its row stays
        // through both changes and shows that the rest of the table is kept.
        m_z.target(m_z.fat)->set_categories({"Dairy"});
        QVERIFY(m_z.target_for(6, "Sugar", ZQCalSide::Food, 100));
        QVERIFY(m_z.commit("Fat for dairy"));
        QStringList dairy, fruit, back;
        QString fatBack;
        double fatGone = 0;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         dairy = row_headers(d);
                         retype(d->findChild<QLineEdit*>("categoryField"), "Fruit");
                         fruit = row_headers(d);
                         // Taking the row away also unsets the amount. The 30 g do not return with
                         // the row, which is why it is empty under "Dairy".
                         fatGone = m_z.find(d->input_id())->target_amount(m_z.fat);
                         retype(d->findChild<QLineEdit*>("categoryField"), "Dairy");
                         back = row_headers(d);
                         fatBack = cell(d, "Fat");
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(dairy, (QStringList{"Amount", "Units", "Fat (g)", "Sugar (g)"}));
        QCOMPARE(fruit, (QStringList{"Amount", "Units", "Sugar (g)"}));
        QCOMPARE(fatGone, -1.0);
        QCOMPARE(back, dairy);
        QCOMPARE(fatBack, QString());
    }

    void a_cleared_cell_unsets_its_amount()
    {
        ZQDInput* in = cheese();
        QVERIFY(in);
        double amount = 0;
        QString after;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         type_cell(d, "Fat", "");
                         // Read while the cursor is still in the cell: the amount follows the
                         // typing, and an empty cell means -1, not 0.
                         amount = m_z.find(d->input_id())->target_amount(m_z.fat);
                         // Moving the focus on must not fill the cell with "-1" or "0".
                         QTest::keyClick(d->findChild<QLineEdit*>("nameField"), Qt::Key_Tab);
                         after = cell(d, "Fat");
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(amount, -1.0);
        QCOMPARE(after, QString());
        QCOMPARE(m_z.find(in->id())->target_amount(m_z.fat), -1.0);
    }

    // A new input's serving size and units are typed into the table.
    void a_new_input_takes_its_serving_from_the_table()
    {
        int id = -1;
        QCOMPARE(run(-1, ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         id = d->input_id();
                         ZQTableWidgetQt* t = table_of(d);
                         // The serving size of a new input is a plain table item, edited in place
                         // with no size dialog. Six significant digits are kept, so 1.23456789 is
                         // stored as 1.23457.
                         t->item(0, 0)->setText("1.23456789");
                         QComboBox* units = qobject_cast<QComboBox*>(t->cellWidget(1, 0));
                         QVERIFY(units && units->isEditable());
                         QVERIFY(units->findText("ml") >= 0);
                         // Typed as free text, which is why the units box has to be editable.
                         retype(units->lineEdit(), "slice");
                         type_cell(d, "Fat", "3");
                         retype(d->findChild<QLineEdit*>("nameField"), "Ham");
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        ZQDInput* in = m_z.find(id);
        QVERIFY(in);
        QCOMPARE(in->serving_size(), 1.23457);
        QCOMPARE(in->serving_units(), std::string("slice"));
        QCOMPARE(in->target_amount(m_z.fat), 3.0);
        QCOMPARE(m_closings.results, std::vector<int>{id});
        QCOMPARE(m_z.operations(1), QStringList{"Edit Input"});
    }

    // Under a decimal comma the cells read "12,5" as twelve and a half.
    void amounts_read_in_the_locale_notation()
    {
        ZQLocale::instance()->set_decimal(",");
        // The point becomes the group sign, as the comma cannot be both. The two are set before
        // the editor opens, so that the cells are written and read in the same notation.
        ZQLocale::instance()->set_group_sep(".");
        ZQDInput* in = cheese();
        QVERIFY(in);
        QString size;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         type_cell(d, "Fat", "12,5");
                         size = QString::fromStdString(table_of(d)->cell_text(0, 0));
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        // cleanup() puts back only the decimal sign, so the group sign is restored here.
        ZQLocale::instance()->set_group_sep(",");
        QCOMPARE(m_z.find(in->id())->target_amount(m_z.fat), 12.5);
        QCOMPARE(m_z.find(in->id())->serving_size(), 100.0);
        QCOMPARE(size, QString("100"));
    }

    // Typing a time fills the exercise energy from the METs while typing,
    // but never into a cell that has the focus.
    void a_mets_exercise_computes_its_energy_as_the_time_is_typed()
    {
        ZQDInput* in = walking();
        QVERIFY(in);
        // The energy formula takes the user's weight, here 80 kg stored as 80000.
        QVERIFY(m_z.measure(m_z.weight, 80000, screen_test_at(7)));
        QVERIFY(m_z.commit("Weighed"));
        QString energyAfterTyping, energyWhileFocused;
        bool mets = false, bmr = false;
        QCOMPARE(run(in->id(), ZQFlags<ZQInputEdit>(),
                     [&](ZQDInputEditQt* d) {
                         mets = shown(d, "metsField");
                         bmr = shown(d, "bmrCheckbox");
                         type_cell(d, "Time", "60");
                         energyAfterTyping = cell(d, "Exercise Energy");
                         ZQLineEditQt* energy = cell_edit(d, "Exercise Energy");
                         retype(energy, "123");
                         // retype() has left the focus in the energy cell, and setText() changes
                         // the time without moving it. 30 minutes would work out to 168, yet the
                         // typed 123 has to stand.
                         cell_edit(d, "Time")->setText("30");
                         energyWhileFocused = cell(d, "Exercise Energy");
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(mets);
        QVERIFY(bmr);
        // 4 METs x 0.0175 x 80 kg x 60 minutes, in kcal.
        QCOMPARE(energyAfterTyping, QString("336"));
        QCOMPARE(energyWhileFocused, QString("123"));
    }

    void mets_and_bmr_fields_by_input_data()
    {
        QTest::addColumn<bool>("food");
        QTest::addColumn<bool>("timeCountsIt");
        QTest::addColumn<bool>("metsShown");
        QTest::addColumn<bool>("bmrShown");
        QTest::newRow("food") << true << true << false << false;
        QTest::newRow("exercise measured by time") << false << true << true << true;
        // METs turn time into energy, so their field goes when the time target does not count the
        // exercise; the BMR box stays.
        QTest::newRow("exercise the time does not count") << false << false << false << true;
    }
    void mets_and_bmr_fields_by_input()
    {
        QFETCH(bool, food);
        QFETCH(bool, timeCountsIt);
        QFETCH(bool, metsShown);
        QFETCH(bool, bmrShown);
        ZQDInput* in = m_z.input(food, "Thing");
        in->set_category("Gym");
        if (!timeCountsIt) {
            // The exclude flag below turns the category list round: Time then counts everything
            // except "Gym", which is the category of this exercise.
            m_z.target(m_z.time)->set_categories({"Gym"});
            m_z.target(m_z.time)->set_exclude(true);
        }
        QVERIFY(m_z.commit("Thing"));
        bool mets = true, bmr = true;
        QCOMPARE(run(in->id(), zq_flag_if(food, ZQInputEdit::Food),
                     [&](ZQDInputEditQt* d) {
                         // For true both the field and its label have to show; one of them hidden
                         // gives false.
                         mets = shown(d, "metsField") && shown(d, "metsLabel");
                         bmr = shown(d, "bmrCheckbox");
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(mets, metsShown);
        QCOMPARE(bmr, bmrShown);
    }

    // Return in the last row saves an existing input; a new one only rereads.
    void enter_in_the_last_row_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("existing input") << false;
        QTest::newRow("new input") << true;
    }
    void enter_in_the_last_row()
    {
        QFETCH(bool, isNew);
        // A null input makes run() open with id -1, the sign for a new one.
        ZQDInput* in = isNew ? nullptr : cheese();
        bool stillOpen = false;
        double readBack = 0;
        int id = -1;
        QCOMPARE(run(in ? in->id() : -1, ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         id = d->input_id();
                         type_cell(d, "Fat", "7");
                         // Fat is the last row here because energy has none.
                         QTest::keyClick(cell_edit(d, "Fat"), Qt::Key_Return);
                         // m_closing tells whether Return has set off the save. An existing input
                         // is closed by that alone, so the step presses Cancel just for the new
                         // one.
                         stillOpen = !d->m_closing;
                         readBack = m_z.find(id)->target_amount(m_z.fat);
                         if (stillOpen)
                             press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(stillOpen, isNew);
        QCOMPARE(readBack, 7.0);
        // The new input was left through Cancel, hence -1 even though its amount had been reread
        // as 7.
        QCOMPARE(m_closings.results, std::vector<int>{isNew ? -1 : id});
        if (!isNew)
            QCOMPARE(m_z.operations(1), QStringList{"Edit Input"});
    }

    // A field's editing also ends when Cancel takes the focus: that is no Return.
    void cancel_after_typing_in_the_last_row_saves_nothing()
    {
        ZQDInput* in = cheese();
        QVERIFY(in);
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         type_cell(d, "Fat", "7");
                         QPushButton* cancel = bar_button(d, "Throw away");
                         // The cell loses the focus and emits editingFinished(), the same signal
                         // that Return causes. Treating that as Return would save the 7; the last
                         // check wants the 30 back.
                         cancel->setFocus(Qt::MouseFocusReason);
                         QTest::mouseClick(cancel, Qt::LeftButton);
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(m_z.find(in->id())->target_amount(m_z.fat), 30.0);
    }

    void focus_values_goes_to_the_first_missing_value()
    {
        ZQDInput* in = walking();
        QVERIFY(in);
        // Time and exercise energy have values, and 0 counts as one, so Steps at -1 is the first
        // gap.
        in->set_target_amount(m_z.steps, -1, mgr(), false);
        QVERIFY(m_z.commit("Steps unknown"));
        QWidget* focused = nullptr;
        QWidget* steps = nullptr;
        QCOMPARE(run(in->id(), ZQInputEdit::FocusValues,
                     [&](ZQDInputEditQt* d) {
                         // The focus is read once the dialog has settled, as it may be set only
                         // after the window is up.
                         QVERIFY(zq_dialog_settled(d));
                         focused = QApplication::focusWidget();
                         steps = cell_edit(d, "Steps");
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(steps);
        // The two pointers are only compared, never followed: the dialog that owned the widgets
        // has closed.
        QCOMPARE(focused, steps);
    }

    // The guide shows while the zuvor has no record; the web panel only with
    // its flag on a dialog 800 pixels wide or more.
    void guide_and_web_panel_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<bool>("web");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("guideShown");
        QTest::addColumn<bool>("webShown");
        QTest::newRow("no records, web, wide") << false << true << 900 << true << true;
        // At 700 pixels the flag alone does not bring up the panel, and in the next row 900 pixels
        // without the flag do not either.
        QTest::newRow("a record, web, narrow") << true << true << 700 << false << false;
        QTest::newRow("a record, no web, wide") << true << false << 900 << false << false;
    }
    void guide_and_web_panel()
    {
        QFETCH(bool, withRecord);
        QFETCH(bool, web);
        QFETCH(int, width);
        QFETCH(bool, guideShown);
        QFETCH(bool, webShown);
        ZQDInput* in = cheese();
        QVERIFY(in);
        if (withRecord) {
            QVERIFY(m_z.record(*in, screen_test_at(8), 1));
            QVERIFY(m_z.commit("Breakfast"));
        }
        // Starting from the opposite of what is expected makes the comparisons fail if the step
        // never runs.
        bool guide = !guideShown, panel = !webShown;
        QCOMPARE(run(in->id(), ZQInputEdit::Food | zq_flag_if(web, ZQInputEdit::Web),
                     [&](ZQDInputEditQt* d) {
                         d->resize(width, d->height());
                         // Updates the display by hand so that the new width is taken into account
                         // before the panels are checked.
                         ZQ_EXPECT_OK(d->do_update_display());
                         guide = shown(d, "guideForm");
                         panel = shown(d, "webTextField");
                         if (guide)
                             QCOMPARE(d->findChild<ZQGuideFormQt*>("guideForm")->page(),
                                      std::string("guide_foodedit.html"));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(guide, guideShown);
        QCOMPARE(panel, webShown);
    }

    // "Yes" scales every amount and the recipe's own links, "No" and a closed
    // box keep them, a cancelled number entry changes nothing.
    void change_of_size_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("entryOk");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("fat");
        QTest::addColumn<double>("link");
        // 100 to 200 is a factor of 2: fat goes from 30 to 60 and the link from 2 to 4. "No"
        // changes the size alone.
        QTest::newRow("Yes") << "Yes" << true << 200.0 << 60.0 << 4.0;
        QTest::newRow("No") << "No" << true << 200.0 << 30.0 << 2.0;
        // Closing the box ends the change, so the number entry never opens and the size stays at
        // 100.
        QTest::newRow("box closed") << "" << true << 100.0 << 30.0 << 2.0;
        QTest::newRow("entry cancelled") << "Yes" << false << 100.0 << 30.0 << 2.0;
    }
    void change_of_size()
    {
        QFETCH(QString, answer);
        QFETCH(bool, entryOk);
        QFETCH(double, size);
        QFETCH(double, fat);
        QFETCH(double, link);
        ZQDInput* in = cheese();
        ZQDInput* part = m_z.input(true, "Salt", {}, 1, "g");
        in->add_ingredient(*part);
        in->link_at(0)->set_amount(2);
        QVERIFY(m_z.commit("Salted"));
        BoxSeen box;
        NumberSeen number;
        QString sizeShown;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         // The number answer is set up from inside the box answer, since the
                         // number entry follows the box.
                         answer_box(box, answer, [&] { answer_number(number, "200", entryOk); });
                         QTest::mouseClick(row_button(d, 0), Qt::LeftButton);
                         // When the box is closed no number entry will come, so the box alone has
                         // to end the wait.
                         wait_for([&] { return number.asked || (answer.isEmpty() && box.asked); });
                         QVERIFY(zq_box_answered(d));
                         sizeShown = QString::fromStdString(table_of(d)->cell_text(0, 0));
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(box.asked);
        QCOMPARE(box.title, QString("Change Serving Size"));
        QCOMPARE(box.text, QString("Do you want to automatically change the calorie (and other) values."));
        QCOMPARE(number.asked, !answer.isEmpty());
        if (number.asked) {
            QCOMPARE(number.title, QString("Change Serving Size"));
            QCOMPARE(number.prompt, QString("Adjust the serving size and all the other values."));
            // The entry starts from the present size, written with six decimals.
            QCOMPARE(number.value, QString("100.000000"));
        }
        in = m_z.find(in->id());
        QCOMPARE(in->serving_size(), size);
        QCOMPARE(in->target_amount(m_z.fat), fat);
        QCOMPARE(in->link_at(0)->amount(), link);
        QCOMPARE(sizeShown, QString::number(size));
    }

    void proposals_of_a_change_of_units_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("specificWeight");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("helped");
        // 100 g / 28.3495 g per ounce = 3.527399.
        QTest::newRow("g to oz") << 100.0 << "g" << "oz" << 1.0 << "3.527399" << false;
        QTest::newRow("ml to g") << 250.0 << "ml" << "g" << 1.0 << "250.000000" << false;
        // The specific weight divides on the way from weight to volume: 100 g / 2.0 = 50 ml.
        QTest::newRow("g to ml, twice as heavy") << 100.0 << "g" << "ml" << 2.0 << "50.000000" << false;
        // No factor leads from servings to grams, so the old number is proposed and the prompt
        // asks for help.
        QTest::newRow("serve to g") << 2.0 << "serve" << "g" << 1.0 << "2.000000" << true;
        // A specific weight of 0 gives no way from volume to weight either, so 250 is proposed
        // unchanged. The second row reaches the same number as 250 x 1.0, and it is the prompt
        // that tells the two apart.
        QTest::newRow("no specific weight") << 250.0 << "ml" << "g" << 0.0 << "250.000000" << true;
    }
    void proposals_of_a_change_of_units()
    {
        QFETCH(double, size);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, specificWeight);
        QFETCH(QString, proposed);
        QFETCH(bool, helped);
        ZQDInput* in = m_z.input(true, "Milk", {{m_z.fat, 4}}, size, from.toStdString());
        in->set_specific_weight(specificWeight);
        ZQDInput* pudding = recipe_of(*in, "Pudding");
        QVERIFY(pudding);
        // Servings of milk in the pudding: 2, as recipe_of() links twice the serving size. The
        // change of units has to keep this ratio, whatever the amounts become.
        const double quantity = pudding->link_at(0)->amount() / in->serving_size();
        ListSeen list;
        NumberSeen number;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         answer_list(list, to, [&] { answer_number(number, proposed); });
                         QTest::mouseClick(row_button(d, 1), Qt::LeftButton);
                         wait_for([&] { return number.asked; });
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(list.title, QString("Change Units"));
        QVERIFY(list.choices.contains("serve") && list.choices.contains("oz"));
        QCOMPARE(number.title, QString("Serving Size"));
        QCOMPARE(number.value, proposed);
        const QString pattern = helped ? "I might need some help here: %1 %2 converts to how many %3?"
                                       : "Just to confirm: %1 %2 should convert to this number of %3";
        QCOMPARE(number.prompt, pattern.arg(QString::asprintf("%f", size), from, to));
        in = m_z.find(in->id());
        QCOMPARE(in->serving_units(), to.toStdString());
        // The fat stays at 4: the serving is the same amount of food, just measured differently.
        QCOMPARE(in->target_amount(m_z.fat), 4.0);
        // The recipe keeps the same quantity of milk in the new units.
        const ZQDInputLink* link = m_z.find(pudding->id())->link_at(0);
        QCOMPARE(link->units(), to.toStdString());
        // 2 x 3.527399 ounces over 3.527399 gives 2 again; the tolerance leaves room for rounding
        // in the arithmetic.
        QVERIFY(std::fabs(link->amount() / in->serving_size() - quantity) < 1e-9);
        // The recipe's conversion belongs to the same operation, and no lock may stay on the
        // recipe afterwards.
        QCOMPARE(m_z.operations(1), QStringList{"Edit Input"});
        QVERIFY(!m_z.find(pudding->id())->is_locked());
    }

    void a_size_of_0_is_refused()
    {
        ZQDInput* in = cheese();
        ZQDInput* toast = recipe_of(*in, "Cheese toast");
        QVERIFY(toast);
        ListSeen list;
        NumberSeen number;
        BoxSeen refusal;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         // Three answers in a chain: the unit, the number and then the box that
                         // turns the number down.
                         answer_list(list, "oz",
                                     [&] { answer_number(number, "0", true, [&] { answer_box(refusal, "Ok"); }); });
                         QTest::mouseClick(row_button(d, 1), Qt::LeftButton);
                         wait_for([&] { return refusal.asked; });
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(refusal.asked);
        QCOMPARE(refusal.text, QString("The serving size must be more than 0."));
        // Refusing the size drops the new unit with it; "oz" beside the old 100 would make a
        // different serving. The recipe's 200 stays as well.
        QCOMPARE(m_z.find(in->id())->serving_units(), std::string("g"));
        QCOMPARE(m_z.find(in->id())->serving_size(), 100.0);
        QCOMPARE(m_z.find(toast->id())->link_at(0)->amount(), 200.0);
    }

    // Cancel also puts back the recipes that the change of units converted.
    void cancel_puts_the_converted_recipes_back()
    {
        ZQDInput* in = cheese();
        ZQDInput* toast = recipe_of(*in, "Cheese toast");
        QVERIFY(toast);
        ListSeen list;
        NumberSeen number;
        std::string unitsDuring;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         answer_list(list, "oz", [&] { answer_number(number, "3.5"); });
                         QTest::mouseClick(row_button(d, 1), Qt::LeftButton);
                         wait_for([&] { return number.asked; });
                         // The recipe's link is converted as soon as the number is confirmed, not
                         // on Save, so a cancel has a second stored input to put back.
                         unitsDuring = m_z.find(toast->id())->link_at(0)->units();
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(unitsDuring, std::string("oz"));
        const ZQDInputLink* link = m_z.find(toast->id())->link_at(0);
        QCOMPARE(link->units(), std::string("g"));
        QCOMPARE(link->amount(), 200.0);
        QCOMPARE(m_z.find(in->id())->serving_units(), std::string("g"));
        QVERIFY(!m_z.find(toast->id())->is_locked());
    }

    // A recipe's components stand beside it, with the recipe's totals.
    void a_recipe_shows_its_components()
    {
        ZQDInput* food = cheese();
        ZQDInput* toast = recipe_of(*food, "Cheese toast");
        QVERIFY(toast);
        // The recipe has 1 g of fat of its own. Two servings of cheese add 2 x 30 = 60, so the
        // total is 61.
        toast->set_target_amount(m_z.fat, 1, mgr(), false);
        QVERIFY(m_z.commit("Toast fat"));
        QStringList columns;
        QString share, total;
        QCOMPARE(run(toast->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         columns = column_headers(d);
                         share = cell(d, "Fat", 1);
                         total = cell(d, "Fat", 2);
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(columns, (QStringList{"Cheese toast", "Cheese", "Total"}));
        QCOMPARE(share, QString("60"));
        QCOMPARE(total, QString("61"));
    }

    // A link in other units than its component's shows both on red; its
    // share is still its amount over the component's serving size.
    void a_link_in_other_units_shows_red()
    {
        ZQDInput* food = cheese();
        ZQDInput* toast = recipe_of(*food, "Cheese toast");
        toast->link_at(0)->set_units("oz");
        // The share is 50 / 100 x 30 = 15: the link's number is taken as it stands, with no
        // conversion from ounces to grams.
        toast->link_at(0)->set_amount(50);
        toast->set_target_amount(m_z.fat, 0, mgr(), false);
        QVERIFY(m_z.commit("Odd units"));
        QString units, share;
        QColor colour;
        QCOMPARE(run(toast->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         // Both units show, the link's first and the component's after the slash.
                         units = cell(d, "Units", 1);
                         colour = table_of(d)->item(1, 1)->background().color();
                         share = cell(d, "Fat", 1);
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(units, QString("oz/g"));
        QCOMPARE(colour, QColor(255, 0, 0));
        QCOMPARE(share, QString("15"));
    }

    // Add opens one picker however often it is pressed; the pick becomes a
    // component at its serving size; its amount and its removal show at once.
    void components_are_added_changed_and_removed()
    {
        ZQDInput* food = cheese();
        ZQDInput* bread = m_z.input(true, "Bread", {{m_z.fat, 2}}, 50, "g");
        bread->set_category("Bakery");
        ZQDInput* toast = m_z.input(true, "Toast");
        toast->set_target_amount(m_z.fat, 0, mgr(), false);
        QVERIFY(m_z.commit("Toast"));
        QStringList before, added, removed;
        int pickers = 0;
        QString total, totalAfter;
        QCOMPARE(run(toast->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         before = column_headers(d);
                         pick_in_picker("Bread", [&](ZQDInputSelectQt*) {
                             // Runs while the first picker is up, so a second request must not
                             // open another: the count stays at 1.
                             d->add_recipe();
                             pickers = zq_alive<ZQDInputSelectQt>();
                         });
                         press_tip(d, "Add another food to this recipe.");
                         added = column_headers(d);
                         // Bread joins at its serving size of 50 g, so the total is its 2 g of
                         // fat. Setting the amount to 100 doubles that to 4.
                         total = cell(d, "Fat", 2);
                         QTableWidgetItem* amount = table_of(d)->item(0, 1);
                         amount->setText("100");
                         totalAfter = cell(d, "Fat", 2);
                         // In a component column the button in row 1 removes the component.
                         QTest::mouseClick(table_of(d)->cellWidget(1, 1)->findChild<QPushButton*>(), Qt::LeftButton);
                         // The Total column goes along with the last component, so the count falls
                         // from three to one.
                         wait_for([&] { return table_of(d)->columnCount() == 1; });
                         removed = column_headers(d);
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        (void)food;
        QCOMPARE(before, QStringList{"Toast"});
        QCOMPARE(pickers, 1);
        QCOMPARE(added, (QStringList{"Toast", "Bread", "Total"}));
        QCOMPARE(total, QString("2"));
        QCOMPARE(totalAfter, QString("4"));
        QCOMPARE(removed, QStringList{"Toast"});
        QCOMPARE(m_z.find(toast->id())->link_count(), 0);
    }

    // A recipe never holds itself: the pick is refused, and a stored food
    // that lists itself twice opens at once.
    void a_recipe_never_holds_itself()
    {
        ZQDInput* loop = m_z.input(true, "Loop", {{m_z.fat, 1}});
        // add_ingredient() itself accepts the loop, so such data can be stored and the editor has
        // to cope with it.
        loop->add_ingredient(*loop);
        loop->add_ingredient(*loop);
        ZQDInput* outer = m_z.input(true, "Outer", {{m_z.fat, 1}});
        outer->add_ingredient(*loop);
        QVERIFY(m_z.commit("Loops"));
        ZQDInput* inner = m_z.input(true, "Inner", {{m_z.fat, 1}});
        ZQDInput* wrap = m_z.input(true, "Wrap", {{m_z.fat, 1}});
        wrap->add_ingredient(*inner);
        QVERIFY(m_z.commit("Wrap"));
        BoxSeen refusal;
        int links = -1;
        QString loopTotal;
        QCOMPARE(run(loop->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         // Two links to itself give columns 1 and 2, so the total is in column 3.
                         // It is the food's own 1 g, as the links to itself add nothing.
                         loopTotal = cell(d, "Fat", 3);
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(loopTotal, QString("1"));
        QCOMPARE(run(inner->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         // Inner is part of Wrap, so picking Wrap here would close a circle.
                         pick_in_picker("Wrap");
                         answer_box(refusal, "Ok");
                         press_tip(d, "Add another food to this recipe.");
                         wait_for([&] { return refusal.asked; });
                         links = m_z.find(inner->id())->link_count();
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(refusal.asked);
        QCOMPARE(refusal.text, QString("Wrap holds Inner (this entry), so it cannot be part of it."));
        QCOMPARE(links, 0);
    }

    void merging_another_input_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("merged");
        QTest::newRow("Ok") << "Cheddar" << "Ok" << true;
        QTest::newRow("Cancel") << "Cheddar" << "Cancel" << false;
        // Picking the entry itself is met with a refusal, where "Ok" just closes the box.
        QTest::newRow("itself") << "Cheese" << "Ok" << false;
    }
    void merging_another_input()
    {
        QFETCH(QString, picked);
        QFETCH(QString, answer);
        QFETCH(bool, merged);
        ZQDInput* in = cheese();
        ZQDInput* other = m_z.input(true, "Cheddar", {{m_z.fat, 33}}, 100, "g");
        other->set_category("Dairy");
        const int otherId = other->id();
        ZQDRecord* r = m_z.record(*other, screen_test_at(8), 1);
        // Kept as a number, like otherId, since a merge deletes Cheddar; the record is then found
        // by its id and must point to Cheese.
        const int recordId = r->id();
        QVERIFY(m_z.commit("Cheddar"));
        BoxSeen box;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         pick_in_picker(picked);
                         answer_box(box, answer);
                         press_tip(d, "Merge another food");
                         wait_for([&] { return box.asked; });
                         QVERIFY(zq_box_answered(d));
                         press_tip(d, "Save");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(box.asked);
        if (picked == "Cheese")
            QCOMPARE(box.text, QString("A food or exercise cannot be merged into itself."));
        else
            QCOMPARE(box.text, QString("Are you sure you want to merge Cheddar into Cheese (this entry)?"));
        QCOMPARE(!m_z.find(otherId), merged);
        QCOMPARE(mgr().find_record(recordId)->input_id(), merged ? in->id() : otherId);
        QVERIFY(m_z.find(in->id()));
        // The merge is journaled under a name of its own.
        if (merged)
            QVERIFY(m_z.operations(2).contains("Merge inputs."));
    }

    void an_id_that_is_no_input_opens_nothing()
    {
        // If nothing is thrown this stays empty and the comparison below fails. The expected text
        // quotes the asserted expression, so renaming that variable changes it.
        QString message;
        try {
            QCOMPARE(ZQDInputEditQt::open_dialog(m_z.db.get(), 999999, ZQInputEdit::Food, ZQSlotQt(), nullptr),
                     ZQErrC_ok);
        } catch (const ZQErrDetails& d) {
            message = QString::fromStdString(d.detail(0));
        }
        QCOMPARE(message, QString("Assertion Failed: input != nullptr"));
        // No half-built dialog may be left after the throw.
        QCOMPARE(zq_alive<ZQDInputEditQt>(), 0);
    }

    void dump_names_the_dialog()
    {
        ZQDInput* in = cheese();
        std::string text;
        QCOMPARE(run(in->id(), ZQInputEdit::Food,
                     [&](ZQDInputEditQt* d) {
                         std::ostringstream s;
                         d->dump(s, 0);
                         text = s.str();
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(QString::fromStdString(text).startsWith("InputEditQt"));
        // The base class's own dump has to be part of the text.
        QVERIFY(QString::fromStdString(text).contains("Base Class"));
    }

    void pictures()
    {
        ZQDInput* food = cheese();
        ZQDInput* walk = walking();
        ZQDInput* toast = recipe_of(*food, "Cheese toast");
        QVERIFY(toast);
        bool saved = true;
        auto grab = [&](int id, bool isFood, const QString& name, std::function<void(ZQDInputEditQt*)> fill) {
            QCOMPARE(run(id, zq_flag_if(isFood, ZQInputEdit::Food),
                         [&](ZQDInputEditQt* d) {
                             if (fill)
                                 fill(d);
                             // The picture is taken once the dialog has settled, after fill has
                             // typed its values.
                             QVERIFY(zq_dialog_settled(d));
                             // The save comes first in the condition, so one failed picture does
                             // not stop the later ones from being taken, and saved stays false.
                             saved = zq_save_screen(d, screen_name(name)) && saved;
                             press_tip(d, "Throw away");
                         }),
                     int(ZQErrC_ok));
        };
        grab(food->id(), true, "inputedit-food", [](ZQDInputEditQt* d) {
            retype(d->findChild<QLineEdit*>("servingNameField"), "Slice");
        });
        grab(walk->id(), false, "inputedit-exercise", [](ZQDInputEditQt* d) {
            retype(d->findChild<QLineEdit*>("metsField"), "4.0");
        });
        grab(-1, true, "inputedit-new", [](ZQDInputEditQt* d) {
            retype(d->findChild<QLineEdit*>("nameField"), "Oat flakes");
            retype(d->findChild<QLineEdit*>("categoryField"), "Cereal");
            type_cell(d, "Fat", "7");
        });
        grab(toast->id(), true, "inputedit-recipe", nullptr);
        QVERIFY(saved);
    }

    // Names pictures() as text, so a rename of that slot has to be made here too.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

QTEST_MAIN(TestDInputEditQt)
#include "tst_dinputeditqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
