/*
 * Exercises the list of saved import templates: its rows and buttons, opening the editor,
 * deleting, and running an import with or without the list on screen. The list is modal, so a test
 * passes open_list a step that runs while the list is up, and the call returns only when the list
 * has closed. Steps that open a further window first queue what should happen there and on the
 * return to the list, then press the button. What they see is copied into local variables and
 * compared after the call, together with the names, operations and errors recorded by the planner.
 */
#include "tests/AppVEDariruZozod/qt/ImportTemplateTest.h"
#include "AppVEDariruZozod/qt/ImportListQt.h"
#include "AppVEDariruZozod/qt/ImportTasksQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest/QtTest>
#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The list's rows as "position:name".
QStringList rows(ImportListQt* d)
{
    // The position is part of the text, so two templates of the same name stay distinct, as in
    // "0:Weekly tasks" and "2:Weekly tasks".
    QStringList out;
    ZQTreeWidgetQt* list = d->import_list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        out << QString("%1:%2").arg(list->item_id(item).m_id).arg(item->text(0));
    }
    return out;
}

// Null when there is no row at that position.
QTreeWidgetItem* row_of(ImportListQt* d, int position)
{
    return d->import_list()->topLevelItem(position);
}

// A failed check leaves only this helper and marks the test as failed; the calling step carries
// on, and open_list sees the failure afterwards.
void click_row(ImportListQt* d, int position)
{
    ZQTreeWidgetQt* list = d->import_list();
    QTreeWidgetItem* item = row_of(d, position);
    QVERIFY(item);
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// Opens the list on the zuvor, runs the step once it shows; the opener's status.
[[nodiscard]] int open_list(ImportTemplateZuvor& z, std::function<void(ImportListQt*)> step)
{
    when_open<ImportListQt>([step](ImportListQt* d) {
        step(d);
        // A failed check can end the step before it closes the list. The list is then closed here,
        // or open_dialog would wait for ever.
        if (QTest::currentTestFailed() && d->isVisible())
            d->close_dialog(ZQErrC_ok, true);
    });
    // The empty name asks for the list on screen; a name given here would run that template
    // without it.
    return ImportListQt::open_dialog(&z.zuvor, &z.display, std::string(), nullptr);
}

// Once the list is modal again (after its editor or a box), the step runs
// and the list closes.
void then_on_list(std::function<void(ImportListQt*)> step)
{
    // Has to be queued before the click that ends the editor or box, since that click is what
    // makes the list modal again.
    zq_when_modal_shown<ImportListQt>([step](ImportListQt* back) {
        // The editor's loop may not have returned yet: look a moment later.
        QTimer::singleShot(200, back, [step, back] {
            step(back);
            // Ends the list, and with it the open_list call that the test is waiting in. Steps
            // passed to this helper therefore need not close anything themselves.
            back->close_pressed();
        });
    });
}

} // namespace

// Checks inside a step leave only that step's lambda and not the test function, which is why most
// comparisons stand after open_list has returned.
class TestImportListQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_importlistqt"); }
    // Runs before each test function and data row, so shown_errors() holds only what the current
    // one caused.
    void init() { record_shown_errors(); }
    void cleanup()
    {
        // Default hooks and an emptied error object keep one test's errors from reaching the next.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }

    void list_shows_the_templates_in_order()
    {
        // The repeated name is deliberate: both rows must be listed, each at its own position.
        ImportTemplateZuvor z({"Weekly tasks", "Month end", "Weekly tasks"});
        QVERIFY(z.ready);
        QStringList shown, bar;
        QString title, header, tip;
        bool headerHidden = false, icon = false;
        std::string dump;
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            title = d->windowTitle();
            icon = !d->windowIcon().pixmap(16, 16).isNull();
            header = d->import_list()->headerItem()->text(0);
            // The header is hidden but still carries a text, so both are checked.
            headerHidden = d->import_list()->header()->isHidden();
            tip = d->import_list()->toolTip();
            shown = rows(d);
            bar = bar_left_to_right(d);
            click_row(d, 1);
            // If the picture cannot be saved, the step ends here without the Escape below, and
            // open_list closes the list instead.
            QVERIFY(save_screen(d, "importlist"));
            std::ostringstream out;
            d->dump(out, 0);
            dump = out.str();
            // Escape closes.
            QTest::keyClick(d->import_list(), Qt::Key_Escape);
        }), int(ZQErrC_ok));
        QCOMPARE(title, QString("Import Entries"));
        QVERIFY(icon);
        QCOMPARE(header, QString("Import Entries"));
        QVERIFY(headerHidden);
        QCOMPARE(tip, QString("The list of different types of imports saved."));
        QCOMPARE(shown, (QStringList{"0:Weekly tasks", "1:Month end", "2:Weekly tasks"}));
        QCOMPARE(bar, (QStringList{"Show help for this page.", "Add a new template", "Edit the selected template",
                                   "Delete the selected template", "Import the selected template.", "Close"}));
        QVERIFY(qs(dump).startsWith("ImportListQt"));
        QVERIFY(qs(dump).contains("Base Class"));
        // Tries again while events are processed, which gives a list that is deleted later the
        // time to go.
        QTRY_COMPARE(zq_alive<ImportListQt>(), 0);
    }

    // Nothing to act on: Delete and Import ask and change nothing; Edit opens a new template.
    void an_empty_list_edits_a_new_template()
    {
        ImportTemplateZuvor z;
        QVERIFY(z.ready);
        // The starting values differ from the expected ones, so a step that never ran cannot pass
        // for an empty list or an empty name.
        QStringList during, shown = {"(not read)"};
        int index = 0;
        QString name = "(not shown)";
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            shown = rows(d);
            // Collects the modal windows that appear during the two presses; with no row to act on
            // there must be none.
            during = modal_widgets_during(d, [d] {
                press_by_tip(d, "Delete the selected template");
                press_by_tip(d, "Import the selected template.");
            });
            // Queued only after the Delete and Import presses, so the editor it meets is the one
            // that Edit opens.
            when_open<ImportTasksQt>([&](ImportTasksQt* e) {
                index = e->index();
                name = field_text(e, "nameField");
                then_on_list([](ImportListQt*) {});
                click_bar_button(e, "Cancel");
            });
            press_by_tip(d, "Edit the selected template");
        }), int(ZQErrC_ok));
        QCOMPARE(shown, QStringList());
        QCOMPARE(during, QStringList());
        // The editor uses -1 for a template that is not in the list yet.
        QCOMPARE(index, -1);
        QCOMPARE(name, QString());
        QCOMPARE(z.names(), QStringList());
        // The cancelled editor left no operation behind: the one returned is still the fixture's
        // own "Setup".
        QCOMPARE(z.operations(1), QStringList{"Setup"});
    }

    // Ctrl+I adds, Ctrl+E and a double click edit the selected row.
    void keys_and_double_click_open_the_editor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // Row 1 is selected here too, yet adding must ignore the selection and open an empty
        // template at -1.
        QTest::newRow("Ctrl+I") << "add" << -1 << "";
        QTest::newRow("Ctrl+E") << "edit" << 1 << "Month end";
        QTest::newRow("double click") << "double" << 1 << "Month end";
    }
    void keys_and_double_click_open_the_editor()
    {
        QFETCH(QString, how);
        QFETCH(int, index);
        QFETCH(QString, name);
        ImportTemplateZuvor z({"Weekly tasks", "Month end"});
        QVERIFY(z.ready);
        // Neither -1 nor a row position, so an editor that never opened cannot match any data row.
        int seenIndex = -5;
        QString seenName = "(not shown)";
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            click_row(d, 1);
            when_open<ImportTasksQt>([&](ImportTasksQt* e) {
                seenIndex = e->index();
                seenName = field_text(e, "nameField");
                then_on_list([](ImportListQt*) {});
                // Escape inside the name field must close the editor, not just be taken by the
                // field.
                QTest::keyClick(e->findChild<QLineEdit*>("nameField"), Qt::Key_Escape);
            });
            ZQTreeWidgetQt* list = d->import_list();
            if (how == "add")
                QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
            else if (how == "edit")
                QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
            else
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   list->visualItemRect(row_of(d, 1)).center());
        }), int(ZQErrC_ok));
        QCOMPARE(seenIndex, index);
        QCOMPARE(seenName, name);
        // Opening the editor and leaving it with Escape changes no template, whichever way it was
        // opened.
        QCOMPARE(z.names(), (QStringList{"Weekly tasks", "Month end"}));
    }

    // A template stored by the editor is a step of its own that the data
    // file keeps, however little else the session changed.
    void a_new_template_is_listed_and_kept()
    {
        ImportTemplateZuvor z({"Weekly tasks"});
        QVERIFY(z.ready);
        QStringList after;
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            when_open<ImportTasksQt>([&](ImportTasksQt* e) {
                type_into(e, "nameField", "Quarterly");
                // The rows are read on the return to the list, once the editor has stored the
                // template; it is expected at the end, as position 1.
                then_on_list([&](ImportListQt* back) { after = rows(back); });
                click_bar_button(e, "Ok");
            });
            press_by_tip(d, "Add a new template");
        }), int(ZQErrC_ok));
        QCOMPARE(after, (QStringList{"0:Weekly tasks", "1:Quarterly"}));
        QCOMPARE(z.operations(1), QStringList{"Edit Import Template"});
        // Rereads the planner from its journal, so the names below come from what was stored and
        // not from what was still in memory.
        QCOMPARE(z.zuvor.reload_from_journal(), int(ZQErrC_ok));
        QCOMPARE(z.names(), (QStringList{"Weekly tasks", "Quarterly"}));
    }

    void delete_asks_first_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("operation");
        QTest::newRow("No") << "button2" << QStringList{"0:A", "1:B", "2:C"} << "Setup";
        // With B gone, C moves up from position 2 to 1. The answer No leaves both the rows and the
        // last operation as they were.
        QTest::newRow("Yes") << "button1" << QStringList{"0:A", "1:C"} << "Delete Import Template";
    }
    void delete_asks_first()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, left);
        QFETCH(QString, operation);
        ImportTemplateZuvor z({"A", "B", "C"});
        QVERIFY(z.ready);
        BoxSeen seen;
        QStringList after;
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            click_row(d, 1);
            // The box holds up the Delete key press until it is answered, so its answer is queued
            // before the key.
            zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                seen.title = box->windowTitle();
                seen.message = box->findChild<QLabel*>("messageField")->text();
                ++seen.count;
                then_on_list([&](ImportListQt* back) { after = rows(back); });
                QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
            });
            QTest::keyClick(d->import_list(), Qt::Key_Delete);
        }), int(ZQErrC_ok));
        // A count of 1 also proves that the box came up at all; the texts alone would not show a
        // second one.
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Delete Import"));
        QCOMPARE(seen.message, QString("Are you sure you want to delete \"B\"?"));
        QCOMPARE(after, left);
        QCOMPARE(z.operations(1), QStringList{operation});
        // What the list shows is what the data file holds.
        QCOMPARE(z.zuvor.reload_from_journal(), int(ZQErrC_ok));
        QStringList kept;
        for (const QString& r : left)
            kept << r.section(':', 1);
        // The stored templates carry no position, so the part up to the first colon is dropped:
        // "1:C" becomes "C".
        QCOMPARE(z.names(), kept);
    }

    // The run's own message, then still the completion message.
    void import_of_a_missing_file_still_completes()
    {
        ImportTemplateZuvor z({"Weekly tasks"});
        QVERIFY(z.ready);
        BoxSeen seen;
        QStringList after;
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            click_row(d, 0);
            // Unlike then_on_list, this does not close the list, so the step has to do so itself.
            answer_box<ImportListQt>(seen, [&](ImportListQt* back) {
                after = rows(back);
                back->close_pressed();
            });
            press_by_tip(d, "Import the selected template.");
        }), int(ZQErrC_ok));
        // Exactly one error is expected, naming the file that the template points to. That file
        // was never written in this test.
        QCOMPARE(shown_errors(), QStringList{qs("Could not open the file " + z.path("Weekly tasks.csv"))});
        QCOMPARE(seen.title, QString("Import"));
        QCOMPARE(seen.message, QString("Import of Weekly tasks complete."));
        QCOMPARE(after, QStringList{"0:Weekly tasks"});
    }

    void import_creates_the_rows_under_the_target()
    {
        ImportTemplateZuvor z({"Weekly tasks"});
        QVERIFY(z.ready);
        // Written before the list opens, under the name the template reads. The first line holds
        // the column names, so two entries are expected.
        QVERIFY(test_write_file(qs(z.path("Weekly tasks.csv")), "Code,Details\nW1,Sand the deck\nW2,Oil the winch\n"));
        BoxSeen seen;
        QCOMPARE(open_list(z, [&](ImportListQt* d) {
            click_row(d, 0);
            answer_box<ImportListQt>(seen, [](ImportListQt* back) { back->close_pressed(); });
            press_by_tip(d, "Import the selected template.");
        }), int(ZQErrC_ok));
        QCOMPARE(shown_errors(), QStringList());
        QCOMPARE(seen.message, QString("Import of Weekly tasks complete."));
        // Looked up again by its id after the import, so the children are read from the planner's
        // present state.
        ZuvorEntry* alpha = z.zuvor.find_entry(z.alpha);
        QVERIFY(alpha);
        QStringList children;
        for (int i = 0; i < alpha->child_count(); ++i)
            children << qs(alpha->get_child(i)->summary());
        // The Details column becomes the summary, in file order; the codes W1 and W2 do not appear
        // in it.
        QCOMPARE(children, (QStringList{"Sand the deck", "Oil the winch"}));
        // Both rows make up one operation, not one each.
        QCOMPARE(z.operations(1), QStringList{"Import Tasks"});
    }

    // By name: no screen; the first of two of that name runs; an unknown name does nothing.
    void a_name_runs_the_first_template_of_that_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("two of the name") << "Same" << QStringList{"first.csv"};
        QTest::newRow("no such name") << "Other" << QStringList();
    }
    void a_name_runs_the_first_template_of_that_name()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, errors);
        ImportTemplateZuvor z;
        QVERIFY(z.ready);
        // The two differ only in their file, so the file named in the error tells which of them
        // ran.
        ImportTasks first = z.make("Same"), second = z.make("Same");
        first.set_file(z.path("first.csv"));
        second.set_file(z.path("second.csv"));
        // Position -1 adds at the end, so the order of these two calls decides which is the first
        // of the name.
        z.list().set_at(first, -1);
        z.list().set_at(second, -1);
        QStringList modal;
        // Watches for a dialog that should not appear. It also closes one that does, so that a
        // failure ends in a report and not in a test that hangs.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&modal] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modal << w->metaObject()->className();
                w->close();
            }
        });
        watch.start(5);
        QCOMPARE(ImportListQt::open_dialog(&z.zuvor, &z.display, name.toStdString(), nullptr), int(ZQErrC_ok));
        // Nothing to wait for: a while in which no dialog shows proves none does.
        QTest::qWait(50);
        watch.stop();
        QCOMPARE(modal, QStringList());
        QStringList expected;
        // "Same" must give a single error for first.csv; one for second.csv would mean that the
        // search went on after the first match. The unknown name must give none.
        for (const QString& e : errors)
            expected << qs("Could not open the file " + z.path(e.toUtf8().constData()));
        QCOMPARE(shown_errors(), expected);
    }
};

// Each run has its own main and application object. The moc include must follow the class, whose
// Q_OBJECT code it defines.
QTEST_MAIN(TestImportListQt)
#include "tst_importlistqt.moc"
