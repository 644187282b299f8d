/*
 * Works the dialog that lists a database's specs and queries, from selecting and editing them to
 * building, applying and the question asked on closing. A test prepares the data, sets rules that
 * answer message boxes by their text or title, and then runs the dialog with a lambda that copies
 * its state into locals to be compared afterwards. Editors opened from the dialog are handled by a
 * callback installed before the action that opens them. Faults are planted by changing a
 * definition text directly, so that the dialog's own build is the one to find them. Whether an
 * apply took place is read from the variables of the database object.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQSpecListTestSupport.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibDatabase/qt/ZQDefinitionEditQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"

#include <QSignalSpy>

using namespace ZQTarvel;

class TestSpecList : public QObject
{
    Q_OBJECT
    SpecListFixture m_fx;
    // Depends on m_fx being declared first, since members are initialised in declaration order.
    EditorData& m_data = m_fx.data;

    // The database object takes the spec Task: an apply gives it Task's variables.
    void give_database_task()
    {
        // Sets the id only; the variables arrive with the next apply. That makes
        // database_has("Title") a probe for whether one took place, and a test that uses the probe
        // has to call this before it opens the dialog.
        m_data.db->set_spec_id(m_data.spec_id("Task"));
    }
    // Only the return value counts; the text read into value is dropped.
    bool database_has(const std::string& variable) const
    {
        std::string value;
        return m_data.db->variable_value(variable, value);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_speclist")); }
    // Runs before each data row, so changes one row makes to specs, queries or box rules are not
    // meant to be seen by the next.
    void init() { QVERIFY(m_fx.next()); }
    void cleanup() { m_fx.end(); }

    // Specs first, then queries, whatever order they were stored in; a row's
    // definition shows beside the list as it is written, markup included.
    void rows_and_details()
    {
        // Agenda joins the database after Overdue and before the spec Zed, so the order of storing
        // differs from the order expected in the list.
        std::unique_ptr<ZQQuery> query(m_data.db->new_query());
        query->set_name("Agenda");
        query->set_text("Field: Title=<b>Name</b>, From=e, Value=Title;\n");
        QCOMPARE(m_data.db->add_query(query), ZQErrC_ok);
        // The tags are there to show up wrong handling: read as rich text, "<i>x</i>" would come
        // back from toPlainText as "x".
        QVERIFY(m_data.add_spec("Zed", "$<Note> = init(\"<i>x</i>\");"));
        QStringList rows;
        QString specShown, queryShown;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            rows = row_texts(d);
            click_row(d, "OS: Zed");
            specShown = spec_details(d)->toPlainText();
            click_row(d, "Q: Agenda");
            queryShown = spec_details(d)->toPlainText();
            press(d, "Close this dialog.");
        }));
        // Sorted by name within each kind: Zed comes last of the specs but before the first query,
        // and Agenda before the older Overdue.
        QCOMPARE(rows, QStringList({"OS: Default", "OS: Other", "OS: Task", "OS: TopLevel", "OS: Zed", "Q: Agenda",
                                    "Q: Overdue"}));
        QCOMPARE(specShown, QString("$<Note> = init(\"<i>x</i>\");"));
        QCOMPARE(queryShown, QString("Field: Title=<b>Name</b>, From=e, Value=Title;\n"));
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
        // Selecting rows is no change, so closing raised no question.
        QVERIFY(m_fx.boxes.seen.empty());
    }

    // Wide, the list and the details stand side by side; at 700 pixels or
    // less a selection swaps the list for the details, and their close
    // button brings the list back with nothing selected.
    void panels_by_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        // 700 and 701 lie on either side of the limit, so a comparison off by one fails one of
        // these rows.
        QTest::newRow("700 is narrow") << 700 << true;
        QTest::newRow("520 is narrow") << 520 << true;
        QTest::newRow("701 is wide") << 701 << false;
    }
    void panels_by_width()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        // list, details, close frame, clone, edit, delete, build, apply
        struct Shown {
            // The position in the array is the only link between a flag and its widget. The order
            // above has to be the same in the shown lambda and in the three expected values
            // further down.
            bool v[8];
            bool operator==(const Shown& o) const { return std::equal(v, v + 8, o.v); }
        };
        // isVisible is false as well when a parent is hidden, so this gives what the user can see,
        // not which widgets were hidden themselves.
        auto shown = [](ZQSpecListQt* d) {
            return Shown{{spec_list(d)->isVisible(), spec_details(d)->isVisible(), close_frame(d)->isVisible(),
                          bar_button(d, "Clone")->isVisible(), bar_button(d, "Edit")->isVisible(),
                          bar_button(d, "Delete")->isVisible(), bar_button(d, "Test build")->isVisible(),
                          bar_button(d, "Apply all")->isVisible()}};
        };
        Shown before{}, selected{}, closed{};
        QString details;
        QStringList selectedAfter;
        int keptAfter = -1;
        bool addShown = false, importShown = false, helpShown = false;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            d->resize(width, 600);
            // The switch between one and two panels has to be done before the first state is read.
            QCoreApplication::processEvents();
            before = shown(d);
            click_row(d, "OS: Task");
            selected = shown(d);
            details = spec_details(d)->toPlainText();
            addShown = bar_button(d, "Add a new")->isVisible();
            importShown = bar_button(d, "Import")->isVisible();
            helpShown = bar_button(d, "Show help")->isVisible();
            // Wide, the close frame is hidden and there is nothing to click; the third state is
            // then read but not compared.
            if (narrow)
                QTest::mouseClick(d->findChild<QPushButton*>("closeDetailsButton"), Qt::LeftButton);
            closed = shown(d);
            selectedAfter = selected_rows(d);
            // The list's own record of the selection is checked besides the highlighted rows,
            // since one could be cleared without the other.
            keptAfter = spec_list(d)->m_selected.size();
            press(d, "Close this dialog.");
        }));
        // All but the close frame, which has no use while the list stands beside the details.
        const Shown wide{{true, true, false, true, true, true, true, true}};
        // Test build and Apply all go with the list as they concern every definition; Clone, Edit
        // and Delete go with the details, as they need a selected one.
        const Shown listOnly{{true, false, false, false, false, false, true, true}};
        const Shown detailsOnly{{false, true, true, true, true, true, false, false}};
        QVERIFY(before == (narrow ? listOnly : wide));
        QVERIFY(selected == (narrow ? detailsOnly : wide));
        QCOMPARE(details, QString(EditorData::taskText()));
        QVERIFY(addShown && importShown && helpShown);
        if (narrow) {
            QVERIFY(closed == listOnly);
            QCOMPARE(selectedAfter, QStringList());
            QCOMPARE(keptAfter, 0);
        }
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }

    // Ctrl+B builds the specs in order and then the queries; the first
    // failure stops it, its text goes to the results (no error dialog) and
    // its spec or query is selected with its definition shown.
    void build_all_data()
    {
        QTest::addColumn<QString>("broken"); // "spec 2" (the third), "query" or nothing
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("specsBuilt");
        QTest::addColumn<bool>("queryBuilt");
        QTest::newRow("all pass") << "" << "Passed" << "" << 4 << true;
        // The count is 3 although the third spec fails: the failing spec has lost its recorded
        // source too, and only the fourth still has it.
        QTest::newRow("third spec fails") << "spec 2" << "Task:1: error  Unknown symbol \"bogus\"" << "OS: Task" << 3
                                          << false;
        // Here queryBuilt says that the build got as far as the query, not that the query passed.
        QTest::newRow("query fails") << "query" << "Overdue:1: error  Unknown symbol \"Bogus\"" << "Q: Overdue" << 4
                                     << true;
    }
    void build_all()
    {
        QFETCH(QString, broken);
        QFETCH(QString, results);
        QFETCH(QString, selected);
        QFETCH(int, specsBuilt);
        QFETCH(bool, queryBuilt);
        ZQDatabase& db = *m_data.db;
        // The rows of the data function count on exactly four specs, so a change in the test data
        // is to fail here and not in a puzzling way later.
        QCOMPARE(db.spec_count(), 4);
        // A built spec loses its recorded source; a compiled query gets its
        // prompts anew from its text.
        for (int i = 0; i < db.spec_count(); ++i)
            db.spec_at(i)->set_source("old.zqo", 7);
        ZQQuery* overdue = m_data.query("Overdue");
        // "Bob" differs from the "Ann" in the query's text, so the value left afterwards tells
        // whether the query was compiled.
        overdue->prompt_at(0)->set_value("Bob");
        if (broken == "spec 2") {
            // The row names the spec by its index while the expected message names it "Task"; this
            // ties the two together.
            QCOMPARE(db.spec_at(2)->name(), std::string("Task"));
            db.spec_at(2)->set_definition_text("bogus;");
        } else if (broken == "query") {
            overdue->set_text("Bogus: x;\n");
        }
        QString shown, details;
        QStringList selectedRows;
        bool panel = false;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            spec_list(d)->setFocus();
            QTest::keyClick(spec_list(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return build_box(d)->isVisible(); });
            // What wait_for returns is not looked at, so the visibility is read again here and
            // checked after the run.
            panel = build_box(d)->isVisible();
            shown = build_results(d)->toPlainText();
            selectedRows = selected_rows(d);
            details = spec_details(d)->toPlainText();
            close_without_apply(m_fx, d);
        }));
        QVERIFY(panel);
        QCOMPARE(shown, results);
        QCOMPARE(ShownErrors::count(), 0);
        // An empty name has to become an empty list: QStringList(QString()) would hold one empty
        // string and not match a list without a selection.
        QCOMPARE(selectedRows, selected.isEmpty() ? QStringList() : QStringList(selected));
        if (selected == "OS: Task")
            QCOMPARE(details, QString("bogus;"));
        // With "spec 2" broken, specsBuilt is 3: indexes 0, 1 and 2 must have an empty file name
        // and index 3 must still have "old.zqo".
        for (int i = 0; i < db.spec_count(); ++i)
            QCOMPARE(db.spec_at(i)->file_name().empty(), i < specsBuilt);
        // With the query broken neither this nor the next check applies: its new text has no
        // prompt to compare.
        if (queryBuilt && broken.isEmpty())
            QCOMPARE(overdue->prompt_at(0)->value(), std::string("Ann"));
        if (!queryBuilt)
            QCOMPARE(overdue->prompt_at(0)->value(), std::string("Bob"));
    }

    // Apply builds first: a failure says so, leaves the stored objects as
    // they were and still tells that the specs were applied; a clean apply
    // brings the objects in line and says "Applied".
    void apply_data()
    {
        QTest::addColumn<bool>("breakLast");
        QTest::newRow("clean") << false;
        QTest::newRow("build error") << true;
    }
    void apply()
    {
        QFETCH(bool, breakLast);
        give_database_task();
        // The spec goes in with a text that builds and is broken afterwards. The lookup in the
        // same check also makes sure that the pointer used in the next step is not null.
        if (breakLast)
            QVERIFY(m_data.add_spec("Broken", "$<A> = init(\"\");") && m_data.spec("Broken"));
        if (breakLast)
            m_data.spec("Broken")->set_definition_text("bogus;");
        QString shown;
        bool needApply = true;
        int applied = 0;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            // Has to exist before the keys are pressed, or the signal could be missed. It lives
            // only as long as the lambda, so its count is copied out.
            QSignalSpy spy(d, &ZQSpecListQt::specs_applied);
            spec_list(d)->setFocus();
            QTest::keyClick(spec_list(d), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
            // The signal comes after a failed build as well, so this wait ends in both rows.
            wait_for([&] { return spy.count() > 0; });
            applied = spy.count();
            shown = build_results(d)->toPlainText();
            needApply = d->need_apply();
            close_without_apply(m_fx, d);
        }));
        QCOMPARE(applied, 1);
        // After a failed apply the dialog still wants one; after a clean one it does not.
        QCOMPARE(needApply, breakLast);
        QCOMPARE(database_has("Title"), !breakLast);
        QCOMPARE(database_has("Due"), !breakLast);
        QCOMPARE(ShownErrors::count(), 0);
        if (breakLast) {
            QCOMPARE(shown, QString("Broken:1: error  Unknown symbol \"bogus\""));
            // value(0) gives an empty string if no box was shown, so a missing box fails the
            // comparison instead of reading past the end of the list.
            QCOMPARE(m_fx.boxes.texts("Apply Specs").value(0), QString("There were build error - See \"Results\""));
        } else {
            QCOMPARE(shown, QString("Applied"));
            QVERIFY(m_fx.boxes.seen.empty());
        }
    }
    // Closing after only looking closes at once; after anything that may
    // change the specs it asks whether to apply, and Yes applies and closes.
    void close_asks_after_change_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("asks");
        QTest::newRow("only viewed") << "view" << false;
        QTest::newRow("add, editor cancelled") << "add" << true;
        QTest::newRow("clone, editor cancelled") << "clone" << true;
        // The question depends on the action having been tried, not on a difference found:
        // pressing Edit or Delete with nothing selected is enough.
        QTest::newRow("edit, nothing selected") << "edit" << true;
        QTest::newRow("delete, nothing selected") << "delete" << true;
        QTest::newRow("import") << "import" << true;
        QTest::newRow("apply with a build error") << "apply" << true;
    }
    void close_asks_after_change()
    {
        QFETCH(QString, action);
        QFETCH(bool, asks);
        give_database_task();
        const QString file = m_fx.folder + "/same.zqo";
        // The file holds the very definitions the database has, so the import row asks although
        // nothing differs. It is written before Other is broken below and is free of that fault.
        QCOMPARE(m_data.db->export_definitions(file.toStdString()), ZQErrC_ok);
        // A static setting that outlives the dialog, so the lambda holds its own copy of the path,
        // and the setting is put back after the run.
        ZQFileSelectQt::set_standard_dialog([file](const ZQFileSelectQt::StandardRequest&) { return file.toStdString(); });
        if (action == "apply")
            m_data.spec("Other")->set_definition_text("bogus;");
        m_fx.boxes.rules["Add"] = "Object Spec";
        bool editorSeen = false;
        bool openBeforeClose = false;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            // Installed for every row, before the action that may open an editor. In rows that
            // open none it is not called and editorSeen stays false, which is checked below.
            when_modal<ZQDefinitionEditQt>([&](ZQDefinitionEditQt* e) {
                editorSeen = true;
                QTest::mouseClick(bar_button(e, "Throw away"), Qt::LeftButton);
            });
            if (action == "view") {
                click_row(d, "OS: Task");
                click_row(d, "Q: Overdue");
            } else if (action == "add") {
                press(d, "Add a new");
                wait_for([&] { return editorSeen; });
            } else if (action == "clone") {
                click_row(d, "OS: Task");
                press(d, "Clone");
                wait_for([&] { return editorSeen; });
            } else if (action == "edit") {
                press(d, "Edit");
            } else if (action == "delete") {
                press(d, "Delete");
            } else if (action == "import") {
                press(d, "Import");
            } else if (action == "apply") {
                press(d, "Apply all");
                // The broken spec mended, so that the apply on closing builds.
                m_data.spec("Other")->set_definition_text(EditorData::otherText());
            }
            // Gives an unwanted closing the chance to happen before openBeforeClose is read.
            QCoreApplication::processEvents();
            openBeforeClose = d->isVisible();
            m_fx.boxes.rules["Do you want to apply the spec changes?"] = "Yes";
            // The dialog may be deleted once it has closed. The QPointer then turns null, and the
            // wait tests for that before it asks for visibility.
            QPointer<ZQSpecListQt> open(d);
            press(d, "Close this dialog.");
            wait_for([open] { return !open || !open->isVisible(); });
        }));
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        QVERIFY(openBeforeClose);
        // Add and Clone reach the editor; Edit does not, as nothing is selected in its row.
        QCOMPARE(editorSeen, action == "add" || action == "clone");
        QCOMPARE(m_fx.boxes.texts("Apply Specs").contains("Do you want to apply the spec changes?"), asks);
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
        // Yes applied before closing; only looking applied nothing.
        QCOMPARE(database_has("Title"), asks);
        // In the clone row the editor was cancelled, so no copy may remain, not even after the
        // apply on closing.
        QCOMPARE(m_data.spec("TaskCopy"), nullptr);
        QCOMPARE(ShownErrors::count(), 0);
    }

    // Only Yes applies. No closes without applying; Cancel and Escape keep
    // the dialog open and still wanting an apply, so that the next close
    // asks again; a Yes whose build fails stays open on its results.
    void apply_question_answers_data()
    {
        QTest::addColumn<QString>("first");   // the answer to the first question
        QTest::addColumn<QString>("closeBy"); // how the dialog is closed the second time
        QTest::addColumn<bool>("broken");
        QTest::newRow("Cancel, then Escape and No") << "Cancel" << "escape" << false;
        // "<Escape key>" stands for the key in place of a button's text, so the box is dismissed
        // without choosing an answer.
        QTest::newRow("Escape, then window close and No") << "<Escape key>" << "window" << false;
        QTest::newRow("Yes with a build error, then No") << "Yes" << "button" << true;
    }
    // Closes the dialog twice: the first answer must leave it open, the second is No and lets it
    // go. The three ways of closing, button, Escape and window close, must all lead to the same
    // question.
    void apply_question_answers()
    {
        QFETCH(QString, first);
        QFETCH(QString, closeBy);
        QFETCH(bool, broken);
        // Makes the last check on Title meaningful: it would appear if one of the two closings had
        // applied.
        give_database_task();
        if (broken)
            m_data.spec("Other")->set_definition_text("bogus;");
        const QString question = "Do you want to apply the spec changes?";
        bool openAfterFirst = false, needApplyAfterFirst = false;
        int asked = 0;
        QString results;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, "Edit"); // nothing selected: no editor, but the specs may have changed
            m_fx.boxes.rules[question] = first;
            press(d, "Close this dialog.");
            wait_for([&] { return !m_fx.boxes.seen.empty(); });
            (void)zq_box_answered(d);
            openAfterFirst = d->isVisible();
            needApplyAfterFirst = d->need_apply();
            results = build_results(d)->toPlainText();
            // Replaces the first answer under the same key; left as it was, the dialog would stay
            // open once more.
            m_fx.boxes.rules[question] = "No";
            QPointer<ZQSpecListQt> open(d);
            // Counted afresh because the first round can show more than one box: a Yes with a
            // broken spec brings the question and then the message about the build error.
            const size_t seenBefore = m_fx.boxes.seen.size();
            if (closeBy == "escape")
                QTest::keyClick(spec_list(d), Qt::Key_Escape);
            else if (closeBy == "window")
                d->close();
            else
                press(d, "Close this dialog.");
            // Both parts are needed: a new box shows that the question came again, and the hidden
            // or deleted dialog shows that the No was carried out.
            wait_for([&] { return m_fx.boxes.seen.size() > seenBefore && (!open || !open->isVisible()); });
            asked = m_fx.boxes.texts("Apply Specs").count(question);
        }));
        QVERIFY(openAfterFirst);
        QVERIFY(needApplyAfterFirst);
        // One question for each closing. The build error message has another text and is not
        // counted.
        QCOMPARE(asked, 2);
        // One entry for two attempts: the first answer did not close the dialog.
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY(!database_has("Title"));
        if (broken) {
            QCOMPARE(results, QString("Other:1: error  Unknown symbol \"bogus\""));
            QVERIFY(m_fx.boxes.texts("Apply Specs").contains("There were build error - See \"Results\""));
        }
    }

    // Opened on a spec, the dialog selects it and lists its scripts' errors,
    // each on a line of its own after an empty one; another id lists nothing.
    void opened_on_spec_lists_script_errors_data()
    {
        QTest::addColumn<bool>("onSpec");
        QTest::newRow("a spec with two failing scripts") << true;
        QTest::newRow("a query's id") << false;
    }
    void opened_on_spec_lists_script_errors()
    {
        QFETCH(bool, onSpec);
        ZQObjectSpec* task = m_data.spec("Task");
        task->set_definition_text(std::string(EditorData::taskText())
                                  + "\n@Script menu \"x = 1;\";\n@Script quiet \"z = 3;\";\n@Script later \"y = 2;\";");
        // Has to run before the errors are set, because the build makes the scripts from the text;
        // errors set earlier would be on scripts that are then replaced.
        QCOMPARE(m_data.db->resolve_spec(task, nullptr), ZQErrC_ok);
        // Guards the indexes 0 and 2 used next.
        QCOMPARE(task->script_count(), 3);
        // The first and third script get an error and the middle one none, so the list has to pass
        // over "quiet". The tags in the other message have to show as plain characters.
        task->script_at(0)->m_errorText = "ReferenceError: a is not defined";
        task->script_at(0)->m_errorLine = 3;
        task->script_at(2)->m_errorText = "<b>SyntaxError</b>";
        task->script_at(2)->m_errorLine = 12;
        bool panel = false;
        QString results, details;
        QStringList selected;
        // Overdue is a row of the list too, yet its id selects nothing: opening on an id is meant
        // for specs.
        ZQ_EXPECT_OK(m_fx.run(onSpec ? task->id() : m_data.query_id("Overdue"), [&](ZQSpecListQt* d) {
            // Read without a click or a wait, since opening the dialog alone has to fill the
            // panel.
            panel = build_box(d)->isVisible();
            results = build_results(d)->toPlainText();
            selected = selected_rows(d);
            details = spec_details(d)->toPlainText();
            press(d, "Close this dialog.");
        }));
        QCOMPARE(panel, onSpec);
        if (onSpec) {
            QCOMPARE(results, QString("\nTask: Script menu line 3: ReferenceError: a is not defined"
                                      "\nTask: Script later line 12: <b>SyntaxError</b>"));
            QCOMPARE(selected, QStringList("OS: Task"));
            QCOMPARE(details, QString::fromStdString(task->definition_text()));
        } else {
            QCOMPARE(results, QString());
            QCOMPARE(selected, QStringList());
        }
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }

    // The editors report back: wide, the spec or query they saved is
    // selected with its text shown; narrow, the list comes back with nothing
    // selected.
    void editors_report_back_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("result");
        // The clone rows type no name, so "TaskCopy" is what the editor proposed and the save
        // kept.
        QTest::newRow("clone a spec") << "clone OS: Task" << 874 << "OS: TaskCopy";
        QTest::newRow("clone a query") << "clone Q: Overdue" << 874 << "Q: OverdueCopy";
        QTest::newRow("edit a query") << "edit Q: Overdue" << 874 << "Q: Overdue";
        QTest::newRow("double click edits") << "activate OS: Other" << 874 << "OS: Other";
        QTest::newRow("add a query") << "add Query" << 874 << "Q: Fresh";
        QTest::newRow("add a spec") << "add Object Spec" << 874 << "OS: Fresh";
        QTest::newRow("clone a spec, narrow") << "clone OS: Task" << 700 << "OS: TaskCopy";
    }
    void editors_report_back()
    {
        QFETCH(QString, action);
        QFETCH(int, width);
        QFETCH(QString, result);
        // Cut at the first blank only: "add Object Spec" gives the verb "add" and the target
        // "Object Spec", "clone OS: Task" gives "clone" and "OS: Task".
        const QString verb = action.section(' ', 0, 0);
        const QString target = action.section(' ', 1);
        const bool adding = verb == "add";
        // Of use when adding, where the target is the text of the button to press; the other rows
        // do not raise this question.
        m_fx.boxes.rules["Do you want to add a spec or a query?"] = target;
        bool saved = false;
        QStringList rows, selected;
        QString details;
        bool listShown = false;
        int kept = -2;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            d->resize(width, 600);
            when_modal<ZQDefinitionEditQt>([&](ZQDefinitionEditQt* e) {
                // Only a new definition needs a name and a text; clones and edits are saved as the
                // editor opened them.
                if (adding) {
                    retype(name_box(e), "Fresh");
                    retype(text_box(e), target == "Query" ? "Field: Title=Name, From=e, Value=Title;\n"
                                                          : "$<Fresh> = init(\"\");");
                }
                // Set before the click, as the save closes the editor. It tells that the editor
                // was reached; that the save took effect is shown by the row looked for below.
                saved = true;
                QTest::mouseClick(bar_button(e, "Save your"), Qt::LeftButton);
            });
            if (verb == "activate") {
                ZQTreeWidgetQt* list = spec_list(d);
                QTreeWidgetItem* row = list->findItems(target, Qt::MatchExactly).value(0);
                // A failure here leaves only the lambda, but that is enough to keep the null row
                // from being used below.
                QVERIFY(row);
                // visualItemRect is in viewport coordinates, so the clicks go to the viewport and
                // not to the list. A plain click comes first, as it does with a real mouse.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
            } else if (adding) {
                press(d, "Add a new");
            } else {
                QVERIFY(click_row(d, target));
                press(d, verb == "clone" ? "Clone" : "Edit");
            }
            wait_for([&] { return saved; });
            // The flag is set before the dialog has heard from its editor; this lets it refill the
            // list and select the row.
            QCoreApplication::processEvents();
            rows = row_texts(d);
            selected = selected_rows(d);
            details = spec_details(d)->toPlainText();
            listShown = spec_list(d)->isVisible();
            // What the next action works on, not only what is highlighted.
            kept = spec_list(d)->m_selected.size() == 1 ? spec_list(d)->m_selected.first_id()
                                                         : -spec_list(d)->m_selected.size();
            close_without_apply(m_fx, d);
        }));
        QVERIFY(saved);
        QVERIFY(rows.contains(result));
        QVERIFY(listShown);
        // Uses the dialog's own limit: 874 takes this branch, while 700 is not above it and takes
        // the other.
        if (width > ZQSpecListQt::NarrowWidth) {
            QCOMPARE(selected, QStringList(result));
            // Drops the prefix that marks the kind: "OS: TaskCopy" gives "TaskCopy", which is the
            // name in the database.
            const std::string name = result.section(": ", 1).toStdString();
            const std::string text = result.startsWith("OS: ") ? m_data.spec(name)->definition_text()
                                                              : m_data.query(name)->text();
            QCOMPARE(details, QString::fromStdString(text));
            // Two empty texts would pass the comparison before this.
            QVERIFY(!details.isEmpty());
            QCOMPARE(kept, result.startsWith("OS: ") ? m_data.spec_id(name) : m_data.query_id(name));
        } else {
            QCOMPARE(selected, QStringList());
            QCOMPARE(kept, 0);
        }
        QCOMPARE(ShownErrors::count(), 0);
    }

    // The dialog wide with a build error shown, and at 700 pixels with a
    // spec selected.
    void picture()
    {
        // The first two lines are sound, so the build error in the picture belongs to the third.
        m_data.spec("Other")->set_definition_text("inherits Task;\n$[kids] = ${Task};\nbogus;\n");
        bool wide = false, narrow = false;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            d->resize(874, 600);
            press(d, "Test build");
            wait_for([&] { return build_box(d)->isVisible(); });
            wide = zq_save_screen(d, screen_name("ZQSpecListQt"));
            // Narrowed only after the first picture is saved; the click then swaps the list for
            // the details.
            d->resize(700, 600);
            click_row(d, "OS: Task");
            QCoreApplication::processEvents();
            // The second picture is taken only if the swap has happened, so a wrong layout fails
            // the test instead of being saved as its picture.
            narrow = spec_details(d)->isVisible() && !spec_list(d)->isVisible()
                     && zq_save_screen(d, screen_name("ZQSpecListQt-700"));
            close_without_apply(m_fx, d);
        }));
        QVERIFY(wide);
        QVERIFY(narrow);
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }

    // The same pictures at the scale of a larger screen, from a run of its own.
    void picture_at_scale_125()
    {
        // Set in the run started below, which must not start a further one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        // Passes the name of the test above as a string, so the two have to be renamed together; 0
        // is the result of a run that passed.
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Makes the main function that creates the application and runs the private slots in the order
// they are declared.
QTEST_MAIN(TestSpecList)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_speclist.moc"
