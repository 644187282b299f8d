/*
 * Drives the spec editor dialog with simulated keys and clicks and checks what it leaves behind in
 * a small test database. Each test gives the fixture a lambda that works on the open dialog and
 * copies what it sees into locals; the comparisons follow once the dialog has closed. The fixture
 * also records the result of each closing: -1 after a cancel, the spec's id after a save. Fixture
 * and data are shared by the tests, so init and cleanup bracket each run of a test function, and
 * each data row counts as one run.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibDatabase/qt/ZQSpecEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QGroupBox>
#include <QTextBrowser>

using namespace ZQTarvel;

class TestSpecEdit : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    // Refers into m_fx and so has to stay declared after it: members are initialised in the order
    // of their declaration.
    EditorData& m_data = m_fx.data;

private Q_SLOTS:
    // Runs once before the tests; if this fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(m_fx.start("tst_specedit")); }
    void init() { QVERIFY(m_fx.next()); }
    // Qt Test calls this after a failed test too, so a failure does not carry its state into the
    // next row.
    void cleanup() { m_fx.end(); }

    // After a change, each way of cancelling asks first; No keeps all of it,
    // Yes throws it away.
    void changed_cancel_asks_data()
    {
        // The tags are compared in the cancel lambda below; a tag other than "button" or "escape"
        // ends up in close().
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window close") << "close";
    }
    void changed_cancel_asks()
    {
        QFETCH(QString, how);
        auto cancel = [how](ZQSpecEditQt* d) {
            if (how == "button")
                QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(text_box(d), Qt::Key_Escape);
            else
                d->close();
        };
        // One record for each question, so that the second one cannot be mistaken for the first.
        QuestionSeen first, second;
        QString nameAfterNo, textAfterNo;
        bool openAfterNo = false;
        const int id = m_data.spec_id("Task");
        // No QCOMPARE or QVERIFY stands in the lambda: on failure they return from the function
        // they are in, which would be the lambda and not the test.
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(id, -1, [&](ZQSpecEditQt* d) {
            name_box(d)->setFocus();
            QTest::keyClicks(name_box(d), "2");
            text_box(d)->moveCursor(QTextCursor::End);
            type_text(text_box(d), "\n$<Owner> = init(\"me\");");
            // Set up before cancel(d), so that the answer is ready when the question appears.
            answer_question(first, "No");
            cancel(d);
            wait_for([&] { return first.asked; });
            // Lets the dialog act on the No before its state is read.
            QCoreApplication::processEvents();
            openAfterNo = d->isVisible();
            nameAfterNo = name_box(d)->text();
            textAfterNo = text_box(d)->toPlainText();
            answer_question(second, "Yes");
            cancel(d);
        }));
        QVERIFY(first.asked);
        QCOMPARE(first.title, QString("Cancel Edit"));
        QCOMPARE(first.text, QString("If you Cancel, you will lose your changes. Are you sure you want to cancel?"));
        QVERIFY(openAfterNo);
        QCOMPARE(nameAfterNo, QString("Task2"));
        QCOMPARE(textAfterNo, QString(EditorData::taskText()) + "\n$<Owner> = init(\"me\");");
        QVERIFY(second.asked);
        // A single entry: the cancel answered with No closed nothing, the one answered with Yes
        // closed with -1.
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        // Text, variable and name are checked apart, since a cancel could restore one and forget
        // another.
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string(EditorData::taskText()));
        QVERIFY(m_data.spec("Task")->find_var_spec("Due"));
        QVERIFY(!m_data.spec("Task2"));
    }

    // Ctrl+B builds the text in the box; an error puts the cursor at the
    // start of its line with the focus in the text.
    void test_build_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("line"); // the block the cursor is in; -1: not looked at
        QTest::newRow("passes") << "$<Title> = init(\"\");\n$<Owner> = init(\"me\");" << "Passed" << -1;
        QTest::newRow("error on line 5") << "baseOnly;\n# two\n# three\n# four\nbogus;\n# six"
                                         << "Task:5: error  Unknown symbol \"bogus\"" << 4;
        // The faulty inherits is on the second line, but the message names no line, so the cursor
        // is expected in block 0.
        QTest::newRow("error without a line") << "$<A> = init(\"\");\ninherits Missing;"
                                              << "Spec Inheritance Error: Task Could not find inherited spec "
                                                 "name Missing."
                                              << 0;
    }
    void test_build()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(int, line);
        QString shown;
        bool panelShown = false, focused = false, panelAfterClose = true;
        int block = -1, column = -1;
        std::string stored;
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(m_data.spec_id("Task"), -1, [&](ZQSpecEditQt* d) {
            retype(text_box(d), text);
            text_box(d)->moveCursor(QTextCursor::End);
            QTest::keyClick(text_box(d), Qt::Key_B, Qt::ControlModifier);
            // Works for good and bad builds alike, as a clean one writes "Passed".
            wait_for([&] { return !results_text(d).isEmpty(); });
            shown = results_text(d);
            panelShown = results_panel(d)->isVisible();
            focused = QApplication::focusWidget() == text_box(d);
            block = text_box(d)->textCursor().blockNumber();
            column = text_box(d)->textCursor().positionInBlock();
            // Read while the dialog is open: the build puts the text of the box into the stored
            // spec, even when it fails. The last check of this test shows that cancelling brings
            // the old text back.
            stored = m_data.spec("Task")->definition_text();
            QTest::mouseClick(d->findChild<QPushButton*>("buildCloseButton"), Qt::LeftButton);
            panelAfterClose = results_panel(d)->isVisible();
            cancel_yes(d);
        }));
        QCOMPARE(shown, outcome);
        QVERIFY(panelShown);
        QVERIFY(!panelAfterClose);
        QCOMPARE(stored, text.toStdString());
        if (line >= 0) {
            QVERIFY(focused);
            QCOMPARE(block, line);
            QCOMPARE(column, 0);
        }
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string(EditorData::taskText()));
    }

    void typographic_quotes_become_plain()
    {
        const int id = m_data.spec_id("Task");
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(id, -1, [&](ZQSpecEditQt* d) {
            // The literal is cut before the "a" because a hex escape swallows every hex digit
            // after it, and "a" is one. The "s" is not, so it needs no cut.
            retype(text_box(d), QString::fromUtf8("$<Title> = init(\xE2\x80\x9C" "a\xE2\x80\x99s\xE2\x80\x9D);"));
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        }));
        QCOMPARE(m_fx.closings.results, std::vector<int>{id});
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string("$<Title> = init(\"a's\");"));
        QCOMPARE(m_data.db->undo_label(), std::string("Edit objectspec"));
    }

    // Ctrl+Return tries to save as the save button does. The failed build keeps the dialog open,
    // so the test has to cancel it to end the run, which is why the recorded result is -1 and not
    // the spec's id.
    void ok_with_build_error_stays_open()
    {
        QuestionSeen message;
        QString shown;
        bool open = false, panelShown = false;
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(m_data.spec_id("Task"), -1, [&](ZQSpecEditQt* d) {
            retype(text_box(d), "$<A> = init(today);");
            answer_question(message, "Ok");
            QTest::keyClick(text_box(d), Qt::Key_Return, Qt::ControlModifier);
            wait_for([&] { return message.asked; });
            QCoreApplication::processEvents();
            open = d->isVisible();
            panelShown = results_panel(d)->isVisible();
            shown = results_text(d);
            cancel_yes(d);
        }));
        QVERIFY(message.asked);
        QCOMPARE(message.title, QString("Build Error"));
        QCOMPARE(message.text, QString("There is an error in this spec (see build results)."));
        QVERIFY(open);
        QVERIFY(panelShown);
        QCOMPARE(shown, QString("Task:1: error  invalid assignment - Missing \")\""));
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        // The error is told by the message box and the results panel, not by an error dialog as
        // well.
        QCOMPARE(ShownErrors::count(), 0);
    }

    // A new name reaches the references in the other specs; an unchanged one
    // leaves them alone.
    void ok_and_rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("otherText");
        // Both kinds of reference have to follow the name, the inherits line and the one in ${}.
        QTest::newRow("renamed") << "Job" << "inherits Job;\n$[kids] = ${Job};\n";
        QTest::newRow("same name") << "Task" << EditorData::otherText();
    }
    void ok_and_rename()
    {
        QFETCH(QString, name);
        QFETCH(QString, otherText);
        // The spec is looked up by id afterwards, because "Task" no longer finds it once it is
        // called "Job".
        const int id = m_data.spec_id("Task");
        // Copies taken before the edit. An equal text would not show that Other was left alone,
        // since a rewrite with the same text could still touch its stamp and location.
        const ZQDate otherStamp = m_data.spec("Other")->modify_time();
        const std::string otherLocation = m_data.spec("Other")->modify_location();
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(id, -1, [&](ZQSpecEditQt* d) {
            retype(name_box(d), name);
            text_box(d)->moveCursor(QTextCursor::End);
            type_text(text_box(d), "\n$<Owner> = init(\"me\");");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        }));
        QCOMPARE(m_fx.closings.results, std::vector<int>{id});
        QCOMPARE(m_data.db->find_spec(id)->name(), name.toStdString());
        QCOMPARE(m_data.db->find_spec(id)->definition_text(),
                 std::string(EditorData::taskText()) + "\n$<Owner> = init(\"me\");");
        QVERIFY(m_data.db->find_spec(id)->find_var_spec("Owner"));
        QCOMPARE(m_data.spec("Other")->definition_text(), otherText.toStdString());
        if (name == "Task") {
            QVERIFY(m_data.spec("Other")->modify_time() == otherStamp);
            QCOMPARE(m_data.spec("Other")->modify_location(), otherLocation);
        }
        QCOMPARE(m_data.db->undo_label(), std::string("Edit objectspec"));
    }

    // The build makes the spec's scripts anew; a file the user trusts keeps
    // its trust for the edited scripts.
    void trusted_file_stays_trusted()
    {
        ZQObjectSpec* task = m_data.spec("Task");
        task->set_definition_text(std::string(EditorData::taskText()) + "\n@Script menu \"x = 1;\";");
        // Has to come before the trust is recorded: the build makes the script from the text, and
        // the trust is meant to cover it.
        QCOMPARE(m_data.db->resolve_spec(task, nullptr), ZQErrC_ok);
        QCOMPARE(ZQScriptTrust::trust(*m_data.db), ZQErrC_ok);
        const std::string before = ZQScriptTrust::script_hash(*m_data.db);
        ZQ_EXPECT_OK(m_fx.run<ZQSpecEditQt>(task->id(), -1, [&](ZQSpecEditQt* d) {
            retype(text_box(d), QString(EditorData::taskText()) + "\n@Script menu \"x = 2;\";");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        }));
        QCOMPARE(m_fx.closings.results, std::vector<int>{task->id()});
        // Without this the last check would prove little: for an unchanged hash the trust recorded
        // at the start would be enough.
        QVERIFY(ZQScriptTrust::script_hash(*m_data.db) != before);
        // No asker is installed: only a recorded trust lets the scripts run.
        QCOMPARE(ZQScriptTrust::check(*m_data.db), ZQErrC_ok);
    }

    // The scaled run finds this test by its name, so the string passed to run_at_scale_125 has to
    // change along with it.
    void picture()
    {
        QVERIFY(m_fx.picture<ZQSpecEditQt>(m_data.spec_id("Task"), "\n$<Owner> = init(me);", "ZQSpecEditQt"));
    }

    // The same picture at the scale of a larger screen, from a run of its own.
    void picture_at_scale_125()
    {
        // In the scaled run the variable is set, and the skip keeps that run from starting
        // another.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp; without
// it the meta-object would be missing at link time.
QTEST_MAIN(TestSpecEdit)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_specedit.moc"
