/*
 * Checks how the entry editor shows and changes recorded sessions, planned sessions, the time type
 * and the progress mode. Data is put straight into the entry and committed, then the open editor
 * is worked through its buttons, keys or completion method while the lambda reads both the widgets
 * and the entry behind them. The lambdas finish with close_dialog and the cancel code, which
 * f.open then returns. Anything about the edited entry must therefore be read before that call.
 */
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibDate/qt/ZQSlotEditQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include <QComboBox>
#include <algorithm>

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Month and day count from zero, so 5 and 8 are June 9. The hour is taken as it stands: june9(9)
// reads 09:00 in hours().
ZQDate june9(int hour)
{
    return ZQDate(2026, 5, 8, hour, 0, 0, 0, 0);
}

// Reads one column of the top-level rows from top to bottom, including a closing total row where
// the list has one. The list must exist, since the pointer is used unchecked.
QStringList row_texts(ZuvorEntryQt* editor, const char* list, int column)
{
    QStringList out;
    QTreeWidget* tree = editor->findChild<QTreeWidget*>(list);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(column);
    return out;
}

// Clears the old selection first so that exactly one row is selected, because the buttons act on
// the selection. The row must exist: topLevelItem gives null past the end.
void select_row(ZuvorEntryQt* editor, const char* list, int row)
{
    QTreeWidget* tree = editor->findChild<QTreeWidget*>(list);
    tree->clearSelection();
    tree->topLevelItem(row)->setSelected(true);
}

void press(ZuvorEntryQt* editor, const char* button)
{
    QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
}

// Gives the start times in the set's own order, without sorting, so it can prove that order. In
// the UTC text the date takes 10 characters and a separator one, so the 5 characters from position
// 11 are hour and minute. Starts at 12 and 14 give "12:00,14:00", and an empty set gives an empty
// string.
QString hours(const ZQDateSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i)
        out << QString::fromStdString(set.entry(i)->start().utc_text().substr(11, 5));
    return out.join(",");
}

} // namespace

class TestZuvorEntrySessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_zuvorentrysessions"); }
    // The error object is shared by the whole program, so an error left by one test would
    // otherwise still be there in the next.
    void cleanup() { ZQError::instance()->clear(); }

    // Another user's session can be neither changed nor deleted; No keeps a
    // session; the "Total" row sums every session and opens nothing.
    void recorded_sessions_and_their_owners()
    {
        EditorFixture f;
        ZuvorEntry* task = f.entry("Task");
        const int me = f.data.user();
        // Any number other than the current user's will do. It is derived from that number so the
        // two can never be equal.
        const int other = me + 7;
        // The sessions go in by start time, which fixes the rows used below: row 0 belongs to the
        // other user, row 1 to the current one, and row 2 is the total.
        task->get_spent().edit_sessions().insert(ZQDateSlot(june9(9), june9(10), false), other);
        task->get_spent().edit_sessions().insert(ZQDateSlot(june9(11), june9(13), false), me);
        QCOMPARE(f.zuvor().write_session("Sessions"), 0);
        QStringList totals;
        // One record for each box, so that its count, title and message can be checked separately
        // after the editor has closed.
        BoxSeen editRefused, deleteRefused, question;
        bool modifiedAfterNo = true, modifiedAfterTotal = false;
        int sessionsAfter = -1;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* editor) {
            show_tab(editor, "spentTab");
            totals = row_texts(editor, "spentList", 1);
            // Adds the last cell of the next column, the summed time: one hour from 09:00 to 10:00
            // and two from 11:00 to 13:00 make 03:00:00.
            totals << row_texts(editor, "spentList", 2).last();
            save_screen(editor, "entry_spent");
            select_row(editor, "spentList", 1);
            // The answer is armed before the button is pressed, so it is ready when the box shows.
            answer_question(question, "No");
            press(editor, "deleteSpentButton");
            // Waits with the event loop running, since the box need not have appeared by the time
            // the press returns.
            QTRY_COMPARE(question.count, 1);
            QVERIFY(zq_box_answered(editor));
            // Read here, before the refused requests below, so it reflects the answer No alone.
            modifiedAfterNo = editor->is_modified();
            sessionsAfter = f.entry("Task")->get_spent().get_sessions().count();
            select_row(editor, "spentList", 0);
            answer_question(editRefused, "OK");
            press(editor, "editSpentButton");
            QTRY_COMPARE(editRefused.count, 1);
            select_row(editor, "spentList", 0);
            answer_question(deleteRefused, "OK");
            press(editor, "deleteSpentButton");
            QTRY_COMPARE(deleteRefused.count, 1);
            {
                // Counts boxes for as long as it lives. The braces limit it to the press on the
                // total row, so boxes before and after are not counted.
                BoxWatch nothing;
                select_row(editor, "spentList", 2);
                press(editor, "editSpentButton");
                // Nothing to wait for: a while in which no box shows proves none does.
                QTest::qWait(30);
                QCOMPARE(nothing.seen, 0);
            }
            modifiedAfterTotal = editor->is_modified();
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        // The end times of the two sessions, then the label and the sum from the total row.
        QCOMPARE(totals, QStringList({QString::fromStdString(june9(10).format("%C")),
                                      QString::fromStdString(june9(13).format("%C")), "Total", "03:00:00"}));
        QCOMPARE(editRefused.title, QString("Edit Session"));
        QCOMPARE(editRefused.message, QString("You cannot delete that session because it belongs to another user."));
        QCOMPARE(deleteRefused.title, QString("Edit Session"));
        QCOMPARE(question.title, QString("Delete Session"));
        QCOMPARE(question.message, QString("Are you sure you want to delete this session"));
        QCOMPARE(sessionsAfter, 2);
        QVERIFY(!modifiedAfterNo);
        QVERIFY(modifiedAfterTotal);
    }

    // A planned session moved past its neighbour in place: the set stays in start order.
    void changed_plan_keeps_start_order()
    {
        EditorFixture f;
        ZuvorEntry* task = f.entry("Task");
        // Two sessions, 09:00-10:00 and 12:00-13:00, so that moving the first to 14:00 has to
        // change their order.
        task->get_plan().edit_planned().insert(ZQDateSlot(june9(9), june9(10), false), 1);
        task->get_plan().edit_planned().insert(ZQDateSlot(june9(12), june9(13), false), 1);
        QCOMPARE(f.zuvor().write_session("Plans"), 0);
        QStringList shown;
        QString order;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* editor) {
            show_tab(editor, "planTab");
            // Calls the completion method directly, as if a session editor had answered. The 0 in
            // the id picks the first planned session, which goes from 09:00 to 14:00 and so from
            // first place to second.
            editor->edit_planned_complete(ZQDateSlot(june9(14), june9(15), false), ZQId(0, -1, -1));
            // A cancelled session editor's answer changes nothing.
            editor->edit_planned_complete(ZQDateSlot(), ZQId(0, -1, -1));
            shown = row_texts(editor, "planList", 0);
            order = hours(f.entry("Task")->get_plan().get_planned());
            save_screen(editor, "entry_plan");
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(order, QString("12:00,14:00"));
        // Compares the first two rows alone, leaving out whatever the list shows below the
        // sessions.
        QCOMPARE(shown.mid(0, 2), QStringList({QString::fromStdString(june9(12).format("%C")),
                                               QString::fromStdString(june9(14).format("%C"))}));
    }

    // A row of -1 means that nothing is selected, as adding needs no session. The start is an hour
    // as text. Adding keeps 09:00 and appends 14:00, while editing replaces 09:00 with the new
    // hour.
    void session_editor_answers_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("after");
        // Each set starts with 09:00-10:00.
        QTest::newRow("add a recorded session") << "spentList" << "addSpentButton" << -1 << "14" << "09:00,14:00";
        QTest::newRow("edit a recorded session") << "spentList" << "editSpentButton" << 0 << "15" << "15:00";
        QTest::newRow("edit a planned session") << "planList" << "editPlanButton" << 0 << "16" << "16:00";
    }
    // The buttons' session editor answers into the edited entry, which stays open.
    void session_editor_answers()
    {
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QString, start);
        QFETCH(QString, after);
        EditorFixture f;
        ZuvorEntry* task = f.entry("Task");
        // Both sets get the same session, so the one not being edited must still read 09:00 at the
        // end. An answer that went to the wrong set would show there.
        task->get_spent().edit_sessions().insert(ZQDateSlot(june9(9), june9(10), false), f.data.user());
        task->get_plan().edit_planned().insert(ZQDateSlot(june9(9), june9(10), false), f.data.user());
        QCOMPARE(f.zuvor().write_session("Sessions"), 0);
        const bool planned = list == "planList";
        int editors = 0;
        bool openAfter = false;
        QString got, other;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* editor) {
            show_tab(editor, planned ? "planTab" : "spentTab");
            if (row >= 0)
                select_row(editor, list.toLatin1().constData(), row);
            // Armed before the button is pressed. The count shows that the session editor came up
            // exactly once.
            zq_when_modal_shown<ZQSlotEditQt>([&](ZQSlotEditQt* dialog) {
                ++editors;
                const int hour = start.toInt();
                // Start and end are both typed over, one hour apart: "14" gives 14:00 to 15:00.
                // Changing the start alone would leave the old end at 10:00, before it.
                test_type_over(dialog->findChild<ZQLineEditQt*>("startField"), qs(june9(hour).format("%D %T")));
                test_type_over(dialog->findChild<ZQLineEditQt*>("endField"), qs(june9(hour + 1).format("%D %T")));
                QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
            });
            press(editor, button.toLatin1().constData());
            // Waits for the dialog before the entry is read. Reading earlier could still find the
            // old sessions.
            QTRY_COMPARE(editors, 1);
            openAfter = editor->isVisible();
            ZuvorEntry* e = f.entry("Task");
            got = hours(planned ? e->get_plan().get_planned() : e->get_spent().get_sessions());
            other = hours(planned ? e->get_spent().get_sessions() : e->get_plan().get_planned());
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(editors, 1);
        QCOMPARE(got, after);
        QCOMPARE(other, QString("09:00"));
        QVERIFY(openAfter);
    }

    void time_type_items_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("special");
        QTest::addColumn<QString>("current");
        QTest::newRow("appointment") << 'A' << -4 << "<Blocking>,<Free>" << "<Blocking>";
        QTest::newRow("task at the top level") << 'T' << -3 << "<Parent>: Unassigned,<Unassigned>" << "<Unassigned>";
        // No item carries this id, so the combo box must show no choice at all and not fall back
        // on its first item.
        QTest::newRow("a value naming no item") << 'T' << 987654 << "<Parent>: Unassigned,<Unassigned>" << "";
    }
    void time_type_items()
    {
        QFETCH(char, kind);
        QFETCH(int, stored);
        QFETCH(QString, special);
        QFETCH(QString, current);
        // Braces are needed here: with parentheses, f(QStringList()) would declare a function and
        // not an object.
        EditorFixture f{QStringList()};
        ZuvorEntry* e = f.planner_entry("Timed", kind);
        QVERIFY(e);
        e->get_properties().set_time_type_id(stored);
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        // The expected list is the special items of this kind plus the time types of the fixture,
        // sorted by character code. The items must therefore appear in the combo box in that same
        // order.
        QStringList expected = special.split(',');
        for (int i = 0; i < f.zuvor().time_type_count(); ++i)
            expected << QString::fromStdString(f.zuvor().get_time_type(i)->name());
        std::sort(expected.begin(), expected.end());
        QStringList items;
        // A text no item has, so a lambda that never ran is not mistaken for an empty choice,
        // which is a valid result here.
        QString shown = "(not read)";
        when_editor(f.z->id("Timed"), [&](ZuvorEntryQt* editor) {
            QComboBox* combo = editor->findChild<QComboBox*>("timeTypeCombo");
            // A second redraw keeps the items and the choice.
            QVERIFY(editor->do_update_display() == 0);
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            // An index below 0 means no selection. The null string returned for it compares equal
            // to the empty text in the data row.
            shown = combo->currentIndex() < 0 ? QString() : combo->currentText();
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Timed"), ZQErrC_okCancel);
        QCOMPARE(items, expected);
        QCOMPARE(shown, current);
    }

    void progress_modes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("manual") << 0 << "Manual Progress";
        QTest::newRow("time spent") << 1 << "Progress Match Time Spent";
        QTest::newRow("time range") << 2 << "Progress Match Time Range";
        // The modes offered are 0 to 2. A stored 7 must select nothing.
        QTest::newRow("outside the modes") << 7 << "";
    }
    void progress_modes()
    {
        QFETCH(int, stored);
        QFETCH(QString, current);
        EditorFixture f{QStringList()};
        ZuvorEntry* e = f.planner_entry("Timed", ZQKindTask);
        QVERIFY(e);
        e->get_due().set_auto_progress(stored);
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        QString shown = "(not read)";
        int modeAfterRedraw = -1, chosen = -1;
        bool modifiedBefore = true, modifiedAfter = false;
        int baselineItems = -1, baselineWanted = 0;
        // Counts which of the five baseline variables this entry has, since the form is expected
        // to hold one item for each of them and none for the others.
        for (const char* name : {"Baseline_Duration", "Baseline_Start", "Baseline_End", "Baseline_Progress",
                                 "Auto_Baseline"})
            if (e->find_variable(name))
                ++baselineWanted;
        when_editor(f.z->id("Timed"), [&](ZuvorEntryQt* editor) {
            show_tab(editor, "spentTab");
            QComboBox* combo = editor->findChild<QComboBox*>("autoProgressCombo");
            // Another redraw, made before anything is read. Filling the combo box from code must
            // not count as a user's choice.
            QVERIFY(editor->do_update_display() == 0);
            shown = combo->currentIndex() < 0 ? QString() : combo->currentText();
            // The redraw must leave the stored mode alone. With 7 stored, nothing is selected, and
            // the entry must still say 7 rather than -1 or 0.
            modeAfterRedraw = f.entry("Timed")->get_due().get_auto_progress();
            baselineItems = editor->findChild<ZQFormQt*>("baselineForm")->count();
            modifiedBefore = editor->is_modified();
            if (stored == 1)
                save_screen(editor, "entry_spent_baseline");
            // The keys go to the combo box, so it takes the focus first. Mode 2 is the last one,
            // so Up is pressed there and gives 1. From 0 and 1, Down gives 1 and 2.
            combo->setFocus();
            // The next mode round from the current one, by keys as a user picks it.
            QTest::keyClick(combo, stored == 2 ? Qt::Key_Up : Qt::Key_Down);
            // Read without pressing Ok: the key press alone must have written the new mode to the
            // entry.
            chosen = f.entry("Timed")->get_due().get_auto_progress();
            modifiedAfter = editor->is_modified();
            editor->close_dialog(ZQErrC_okCancel, true);
        });
        QCOMPARE(f.open("Timed"), ZQErrC_okCancel);
        QCOMPARE(shown, current);
        QCOMPARE(modeAfterRedraw, stored);
        QVERIFY(!modifiedBefore);
        QCOMPARE(baselineItems, baselineWanted);
        // For the stored 7 there is no current item to step from, so the result of the key press
        // is left unchecked.
        if (stored <= 2) {
            QCOMPARE(chosen, stored == 2 ? 1 : stored + 1);
            QVERIFY(modifiedAfter);
        }
    }
};

// Supplies a main function of its own, so these tests form a separate program from the other
// editor tests.
QTEST_MAIN(TestZuvorEntrySessions)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentrysessions.moc"
