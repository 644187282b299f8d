/*
 * Drives the import template editor through its modal dialog and checks what ends up in the
 * template list. Every case builds its own ImportTemplateZuvor and hands open_editor a step that
 * reads, types and clicks while the dialog is up. The step copies what it saw into locals of the
 * test, and the comparisons after open_editor returns judge those locals and the stored templates.
 * Position -1 stands for a new template, any other position for one already in the list. The item
 * picker and the file chooser open from inside that step, so their answers are set up before the
 * click that opens them.
 */
#include "tests/AppVEDariruZozod/qt/ImportTemplateTest.h"
#include "tests/AppVEDariruZozod/qt/ItemSearchTest.h"
#include "LibCore/application/ZQApplication.h"
#include "AppVEDariruZozod/qt/ImportTasksQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest/QtTest>
#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The order matters: ticks() writes one digit per name in this order, so "11110" means all ticked
// but clearTimeCheckbox.
const char* const Boxes[] = {"updateExistingCheckbox", "updateDetailsCheckbox", "updateRemainingCheckbox",
                             "preCloseCheckbox", "clearTimeCheckbox"};

// Null when d has no check box of that name. The callers use the result unchecked, so the names in
// Boxes have to match the form's object names.
QCheckBox* box(QWidget* d, const char* name)
{
    return d->findChild<QCheckBox*>(name);
}

// The ticks of the five boxes, as "1" and "0".
QString ticks(QWidget* d)
{
    QString out;
    // A box that is renamed or dropped on the form makes box() return null here, so Boxes has to
    // change together with the form.
    for (const char* name : Boxes)
        out += box(d, name)->isChecked() ? "1" : "0";
    return out;
}

ZQComboBoxQt* type_combo(QWidget* d)
{
    return d->findChild<ZQComboBoxQt*>("typeCombo");
}

// The entries in index order, so comparing the list checks their order as well as their texts.
QStringList combo_texts(QWidget* d)
{
    QStringList out;
    for (int i = 0; i < type_combo(d)->count(); ++i)
        out << type_combo(d)->itemText(i);
    return out;
}

// Opens the editor at the position, runs the step once it shows; the opener's status.
[[nodiscard]] int open_editor(ImportTemplateZuvor& z, int index, std::function<void(ImportTasksQt*)> step)
{
    // Set up before open_dialog, which returns only once the dialog has closed. A failed QVERIFY
    // or QCOMPARE in the step returns from the step alone and skips the click that would have
    // closed the dialog, so the wrapper closes it; otherwise the opener would go on waiting. The
    // step is captured by value, so the wrapper has its own copy.
    when_open<ImportTasksQt>([step](ImportTasksQt* d) {
        step(d);
        if (QTest::currentTestFailed() && d->isVisible())
            d->close_dialog(ZQErrC_okCancel, true);
    });
    return ImportTasksQt::open_dialog(&z.zuvor, &z.display, index, nullptr);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which then runs once per row, with init() and cleanup() around each row.
class TestImportTasksQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_importtasksqt"); }
    // Starts a fresh record for each row, which a_missing_target_shows_empty_and_keeps_its_id()
    // reads through shown_errors().
    void init() { record_shown_errors(); }
    void cleanup()
    {
        // QtTest calls this after a failed row too, so no hook, stored error or file chooser
        // reaches the next one. The chooser set in the_file_chooser() captures that test's locals
        // by reference and must not outlive them.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
    }

    void a_new_template_opens_empty_with_four_ticks()
    {
        ImportTemplateZuvor z;
        QVERIFY(z.ready);
        // The "(not shown)" marker makes a step that never ran fail the comparison, instead of
        // passing with a default value.
        QString title, name = "(not shown)", file, target = "(not shown)", tick;
        QStringList labels, tips, types, bar, focus;
        // Both start false, so they can only turn true inside the step.
        bool readOnly = false, icons = false;
        std::string dump;
        QCOMPARE(open_editor(z, -1, [&](ImportTasksQt* d) {
            title = d->windowTitle();
            // Collects the four labels first and the box texts after them; the expected list below
            // relies on that order.
            for (const char* l : {"nameLabel", "filenameLabel", "importLabel", "typeLabel"})
                labels << d->findChild<QLabel*>(l)->text();
            for (const char* w : {"nameField", "filenameField", "importField", "typeCombo"})
                tips << d->findChild<QWidget*>(w)->toolTip();
            for (const char* b : Boxes)
                labels << box(d, b)->text();
            name = field_text(d, "nameField");
            file = field_text(d, "filenameField");
            target = field_text(d, "importField");
            readOnly = d->findChild<QLineEdit*>("importField")->isReadOnly();
            // Raised to true once the step runs, then lowered by the first icon button that fails
            // its check.
            icons = true;
            for (const char* w : {"filenameField", "importField"}) {
                // For a field 200 wide, the button's right edge must lie at 196 or beyond and its
                // left edge past 100. The null test on b comes first in the chain, so the later
                // calls are not reached without a button.
                QPushButton* b = d->findChild<ZQLineEditQt*>(w)->icon_button();
                QWidget* field = d->findChild<QWidget*>(w);
                // At the right end of the field, over none of its text.
                icons = icons && b && b->isVisible() && !b->icon().pixmap(16, 16).isNull()
                        && b->geometry().right() >= field->width() - 4 && b->x() > field->width() / 2;
            }
            types = combo_texts(d);
            tick = ticks(d);
            bar = bar_left_to_right(d);
            // Tab goes down the form.
            d->findChild<QWidget*>("nameField")->setFocus();
            // Eight hops, one for each input after nameField. Each hop starts from the widget that
            // really has the focus, so setFocus() must have taken effect before the next round.
            for (int i = 0; i < 8; ++i) {
                QWidget* next = QApplication::focusWidget()->nextInFocusChain();
                // The focus chain also holds widgets Tab would not stop at here. Those without a
                // focus policy, the hidden ones and the push buttons are passed over, which leaves
                // the form's inputs.
                while (next->focusPolicy() == Qt::NoFocus || !next->isVisible()
                       || qobject_cast<QPushButton*>(next))
                    next = next->nextInFocusChain();
                focus << next->objectName();
                next->setFocus();
            }
            std::ostringstream out;
            d->dump(out, 0);
            dump = out.str();
            // Typed only after everything was read, so the values above are those of an untouched
            // form. Cancelling with text in the fields then shows that typed input is dropped too.
            type_into(d, "nameField", "Weekly tasks");
            type_into(d, "filenameField", "/home/ann/Documents/weekly.csv");
            QVERIFY(save_screen(d, "importtasks_new"));
            click_bar_button(d, "Cancel");
        }), int(ZQErrC_ok));
        QCOMPARE(title, QString("Import Tasks"));
        QCOMPARE(labels, (QStringList{"Name", "Filename", "Import To", "Type to Create", "Update Existing Fields",
                                      "Update Task Details", "Update Remaining Time", "Close Tasks Before Import",
                                      "Clear Time Spent Before Import"}));
        QCOMPARE(tips, (QStringList{"The name to give the template.", "The CSV file to import from.",
                                    "The task to import child entries to.", "The type of task to create when new."}));
        QCOMPARE(name, QString());
        QCOMPARE(file, QString());
        QCOMPARE(target, QString());
        QVERIFY(readOnly);
        QVERIFY(icons);
        // With no target chosen there is no type to offer but the placeholder.
        QCOMPARE(types, QStringList{"<None>"});
        QCOMPARE(tick, QString("11110"));
        QCOMPARE(bar, (QStringList{"Show help for this page.", "Ok", "Cancel"}));
        QCOMPARE(focus, (QStringList{"filenameField", "importField", "typeCombo", "updateExistingCheckbox",
                                     "updateDetailsCheckbox", "updateRemainingCheckbox", "preCloseCheckbox",
                                     "clearTimeCheckbox"}));
        QVERIFY(qs(dump).startsWith("ImportTasksQt"));
        QVERIFY(qs(dump).contains("import"));
        QVERIFY(qs(dump).contains("index"));
        // Cancel stored nothing.
        QCOMPARE(z.names(), QStringList());
        QCOMPARE(z.operations(1), QStringList{"Setup"});
    }

    void ok_stores_in_place_or_at_the_end_data()
    {
        // index is the position to edit and close is the button to press, where "accept" stands
        // for a direct accept_changes() call. Editing position 2 replaces C where it stands, while
        // -1 appends after D. The "accept" row expects the same as Cancel: being closed by a page
        // stack stores nothing.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("operation");
        QTest::newRow("Ok at position 2") << 2 << "Ok" << QStringList{"A", "B", "Renamed", "D"}
                                          << "Edit Import Template";
        QTest::newRow("Ok on a new one") << -1 << "Ok" << QStringList{"A", "B", "C", "D", "Renamed"}
                                         << "Edit Import Template";
        QTest::newRow("Cancel") << 2 << "Cancel" << QStringList{"A", "B", "C", "D"} << "Setup";
        QTest::newRow("a page stack closing it") << 2 << "accept" << QStringList{"A", "B", "C", "D"} << "Setup";
    }
    void ok_stores_in_place_or_at_the_end()
    {
        QFETCH(int, index);
        QFETCH(QString, close);
        QFETCH(QStringList, names);
        QFETCH(QString, operation);
        ImportTemplateZuvor z({"A", "B", "C", "D"});
        QVERIFY(z.ready);
        QString shown = "(not shown)", type;
        QCOMPARE(open_editor(z, index, [&](ImportTasksQt* d) {
            shown = field_text(d, "nameField");
            type = type_combo(d)->currentText();
            type_into(d, "nameField", "Renamed");
            type_into(d, "filenameField", "/data/renamed.csv");
            // Flips one box that starts clear and one that starts ticked, so the boxes go from
            // "11110" to "10111". Line by line, that is what the getters are compared with after
            // the dialog has closed.
            QTest::mouseClick(box(d, "clearTimeCheckbox"), Qt::LeftButton);
            QTest::mouseClick(box(d, "updateDetailsCheckbox"), Qt::LeftButton);
            if (index >= 0)
                QVERIFY(save_screen(d, "importtasks"));
            if (close == "accept")
                ZQ_EXPECT_OK(d->accept_changes());
            else
                click_bar_button(d, close);
        }), int(ZQErrC_ok));
        // Position 2 counts from zero, so it opens C; a new template opens without a name.
        QCOMPARE(shown, index >= 0 ? QString("C") : QString());
        QCOMPARE(type, index >= 0 ? QString("ImportTask") : QString("<None>"));
        QCOMPARE(z.names(), names);
        QCOMPARE(z.operations(1), QStringList{operation});
        // The rows that store nothing have no "Renamed" in names, so indexOf() gives -1 and the
        // checks on the stored template are skipped.
        const int changed = names.indexOf("Renamed");
        if (changed >= 0) {
            const ImportTasks* t = z.list().get(changed);
            QCOMPARE(qs(t->file()), QString("/data/renamed.csv"));
            // An edited template keeps its target and type although the step never touched them. A
            // new one has neither, which is stored as -1.
            QCOMPARE(t->entry(), index >= 0 ? z.alpha : -1);
            QCOMPARE(t->spec(), index >= 0 ? z.taskSpec : -1);
            QVERIFY(t->update() && !t->details() && t->update_remaining() && t->pre_close_on() && t->clear_time_on());
            // Kept by the data file, not only in memory.
            QCOMPARE(z.zuvor.reload_from_journal(), int(ZQErrC_ok));
            QCOMPARE(z.names(), names);
        }
    }

    // The picker's answer: the typed name survives; another target resets
    // the type, the same keeps it, a cancel clears the target.
    void choosing_the_target_data()
    {
        QTest::addColumn<QString>("pick"); // "Alpha", "Beta" or "cancel"
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("types");
        // Both targets offer the same types. Falling back to "<None>" for Beta is therefore a
        // reset caused by the new target, not the result of ImportTask missing from its list.
        const QStringList projectTypes{"<None>", "ImportTask", "ImportProject"};
        QTest::newRow("another target") << "Beta" << "Beta" << "<None>" << projectTypes;
        QTest::newRow("the same target") << "Alpha" << "Alpha" << "ImportTask" << projectTypes;
        QTest::newRow("a cancelled picker") << "cancel" << "" << "<None>" << QStringList{"<None>"};
    }
    void choosing_the_target()
    {
        QFETCH(QString, pick);
        QFETCH(QString, target);
        QFETCH(QString, type);
        QFETCH(QStringList, types);
        ImportTemplateZuvor z({"Weekly tasks"});
        QVERIFY(z.ready);
        QString before, name, shownTarget = "(not shown)", shownType;
        QStringList shownTypes;
        QCOMPARE(open_editor(z, 0, [&](ImportTasksQt* d) {
            before = field_text(d, "importField");
            type_into(d, "nameField", "Typed");
            // A second modal step nested in the editor's own. It has to be waiting before the
            // click on the icon button, since the lines after that click read the form as the
            // picker left it.
            zq_when_modal_shown<ItemSearchQt>([&](ItemSearchQt* p) {
                if (pick == "cancel") {
                    QTest::mouseClick(zq_bar_button(p, "Cancel"), Qt::LeftButton);
                    return;
                }
                QVERIFY(click_entry_row(p->item_list(), pick == "Alpha" ? z.alpha : z.beta));
                press_ok(p);
            });
            QTest::mouseClick(d->findChild<ZQLineEditQt*>("importField")->icon_button(), Qt::LeftButton);
            // Read back after the picker has closed, to show that filling in the target did not
            // redraw the name from the stored template.
            name = field_text(d, "nameField");
            shownTarget = field_text(d, "importField");
            shownType = type_combo(d)->currentText();
            shownTypes = combo_texts(d);
            click_bar_button(d, "Ok");
        }), int(ZQErrC_ok));
        QCOMPARE(before, QString("Alpha"));
        QCOMPARE(name, QString("Typed"));
        QCOMPARE(shownTarget, target);
        QCOMPARE(shownType, type);
        QCOMPARE(shownTypes, types);
        const ImportTasks* t = z.list().get(0);
        QCOMPARE(qs(t->name()), QString("Typed"));
        // The stored target follows the pick: Alpha's id, Beta's id, or -1 after a cancel. The
        // type survives only for Alpha; the other two picks end on "<None>" and store -1.
        QCOMPARE(t->entry(), pick == "Alpha" ? z.alpha : pick == "Beta" ? z.beta : -1);
        QCOMPARE(t->spec(), pick == "Alpha" ? z.taskSpec : -1);
    }

    // The chooser starts in the documents folder whatever the field holds; a cancel keeps the name.
    void the_file_chooser_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a file") << "/data/new.csv" << "/data/new.csv";
        QTest::newRow("cancel") << "" << "/data/old.csv";
    }
    void the_file_chooser()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        ImportTemplateZuvor z;
        QVERIFY(z.ready);
        QStringList asked;
        // Takes the place of the platform's file dialog and notes four strings for each request.
        // Comparing asked with exactly four strings later also proves that the chooser was opened
        // once.
        ZQFileSelectQt::set_standard_dialog([&](const ZQFileSelectQt::StandardRequest& r) {
            asked << qs(r.title) << qs(r.start) << qs(r.filter)
                  << (r.kind == ZQFileSelectQt::StandardRequest::OpenFile ? "open" : "other");
            return answer.toStdString();
        });
        QString after;
        QCOMPARE(open_editor(z, -1, [&](ImportTasksQt* d) {
            // Puts a path from another folder in the field first, so the start folder checked
            // below cannot have come from the field.
            type_into(d, "filenameField", "/data/old.csv");
            QTest::mouseClick(d->findChild<ZQLineEditQt*>("filenameField")->icon_button(), Qt::LeftButton);
            after = field_text(d, "filenameField");
            click_bar_button(d, "Ok");
        }), int(ZQErrC_ok));
        QCOMPARE(asked, (QStringList{"Import Task File", qs(ZQApplication::instance()->documents_dir()), "*.csv",
                                     "open"}));
        QCOMPARE(after, shown);
        QCOMPARE(qs(z.list().get(0)->file()), shown);
    }

    // A target that is gone (deleting through the store clears the
    // template's target, an older file or a copy may still name one): an
    // empty field, and the id kept until another target is chosen.
    void a_missing_target_shows_empty_and_keeps_its_id()
    {
        ImportTemplateZuvor z;
        QVERIFY(z.ready);
        const int gone = 99999;
        // Makes sure the id really names nothing; otherwise the case would test an ordinary
        // target.
        QVERIFY(!z.zuvor.find_object(gone));
        ImportTasks t = z.make("Old");
        t.set_entry(gone);
        // Position -1 appends here as well, and the list was empty, so the template is opened at
        // position 0 below. Writing to the list directly gets the dead id in without the editor.
        z.list().set_at(t, -1);
        QString target = "(not shown)";
        QCOMPARE(open_editor(z, 0, [&](ImportTasksQt* d) {
            target = field_text(d, "importField");
            click_bar_button(d, "Ok");
        }), int(ZQErrC_ok));
        QCOMPARE(target, QString());
        // Ok with an empty target field still stores 99999, so the editor writes back the id it
        // holds, not what the field shows.
        QCOMPARE(z.list().get(0)->entry(), gone);
        QCOMPARE(shown_errors(), QStringList());
    }
};

// The class is declared in a source file, so moc's output is included after it; without that the
// Q_OBJECT members would have no definitions.
QTEST_MAIN(TestImportTasksQt)
#include "tst_importtasksqt.moc"
