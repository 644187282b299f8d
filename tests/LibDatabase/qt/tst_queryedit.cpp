/*
 * Opens the query editor on the test query Overdue, changes its name or text and checks what the
 * database holds after a save, a cancel or a mere build. The lambda passed to m_fx.run() acts
 * while the editor is open, and the checks behind it see the state after closing, with the close
 * codes in m_fx.closings. What can be seen only in the open editor is therefore copied into locals
 * first. The fixture is started once, and its next() and end() enclose each test and data row.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibDatabase/qt/ZQQueryEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QGroupBox>
#include <QTextBrowser>

using namespace ZQTarvel;

class TestQueryEdit : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    // Refers into m_fx and so has to be declared after it, since members are initialized in the
    // order of their declaration.
    EditorData& m_data = m_fx.data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_queryedit")); }
    void init() { QVERIFY(m_fx.next()); }
    void cleanup() { m_fx.end(); }

    // The copy owns its conditions, fields and prompts: compiling it anew
    // leaves the source's as they were.
    void copy_is_independent_of_its_source()
    {
        ZQQuery* source = m_data.query("Overdue");
        // The addresses are kept to test for identity: a copy with equal contents that shares
        // these objects with its source would still be wrong.
        const ZQQueryCond* sourceCondition = source->condition_at(0);
        const ZQQueryField* sourceField = source->field_at(0);
        const ZQQueryPrompt* sourcePrompt = source->prompt_at(0);
        // Starts with the failing value, so the test cannot pass if the lambda never runs.
        bool shared = true;
        int copyId = -1;
        // No query to edit (-1) but the id of a source makes the editor work on a copy, which the
        // database already knows as "OverdueCopy" while the editor is open. The other tests pass
        // an id and -1 instead.
        ZQ_EXPECT_OK(m_fx.run<ZQQueryEditQt>(-1, source->id(), [&](ZQQueryEditQt* d) {
            ZQQuery* copy = m_data.query("OverdueCopy");
            shared = !copy || copy->condition_count() != 1 || copy->field_count() != 1 || copy->prompt_count() != 1
                     || copy->condition_at(0) == sourceCondition || copy->field_at(0) == sourceField
                     || copy->prompt_at(0) == sourcePrompt;
            copyId = copy ? copy->id() : -1;
            // Two fields and neither condition nor prompt, so that after the save the copy must
            // count 2, 0 and 0 while the source keeps its one of each.
            retype(text_box(d), "Field: Title=Name, From=e, Value=Title;\nField: Title=Due, From=e, Value=Due;");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        }));
        QVERIFY(!shared);
        // Saving closes with the id of the edited query; the cancelled edits further down close
        // with -1.
        QCOMPARE(m_fx.closings.results, std::vector<int>{copyId});
        ZQQuery* copy = m_data.db->find_query(copyId);
        QCOMPARE(copy->name(), std::string("OverdueCopy"));
        QCOMPARE(copy->field_count(), 2);
        QCOMPARE(copy->condition_count(), 0);
        QCOMPARE(copy->prompt_count(), 0);
        QCOMPARE(source->text(), std::string(EditorData::overdueText()));
        QCOMPARE(source->condition_at(0), sourceCondition);
        QCOMPARE(source->field_count(), 1);
        QCOMPARE(source->prompt_at(0)->value(), std::string("Ann"));
        QCOMPARE(m_data.db->undo_label(), std::string("Edit objectquery"));
    }

    // The name goes into the query as it is typed; a cancelled edit takes
    // it back.
    void renamed_query_cancelled_keeps_its_name()
    {
        QuestionSeen question;
        std::string nameWhileOpen;
        ZQ_EXPECT_OK(m_fx.run<ZQQueryEditQt>(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            retype(name_box(d), "Late");
            // Looked up by the editor's object id and not by name, as the name is the very thing
            // that changes.
            nameWhileOpen = m_data.db->find_query(d->object_id())->name();
            // Must be set up before the click, which brings up the question.
            answer_question(question, "Yes");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        }));
        QCOMPARE(nameWhileOpen, std::string("Late"));
        QVERIFY(question.asked);
        QCOMPARE(question.title, QString("Cancel Edit"));
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        QVERIFY(m_data.query("Overdue"));
        QVERIFY(!m_data.query("Late"));
        QCOMPARE(m_data.query("Overdue")->condition_count(), 1);
    }

    // Ctrl+B compiles the text in the box, not the stored one.
    void test_build_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        // Expected cursor block, counted from 0, while the message counts lines from 1:
        // "Overdue:3" goes with block 2. The value -1 skips the cursor checks.
        QTest::addColumn<int>("line");
        QTest::newRow("passes") << "Field: Title=Due, From=e, Value=Due;" << "Passed" << -1;
        QTest::newRow("error on line 3") << "Field: Title=A, From=e, Value=x;\n# note\nCondition: From=e, Equal=1;"
                                         << "Overdue:3: error  Missing Value for Field" << 2;
    }
    void test_build()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(int, line);
        QString shown;
        // Each flag starts with the opposite of what is expected, so a step that does not run
        // cannot pass.
        bool panelBefore = true, panelAfter = false, focused = false;
        int block = -1, column = -1;
        ZQ_EXPECT_OK(m_fx.run<ZQQueryEditQt>(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            panelBefore = results_panel(d)->isVisible();
            retype(text_box(d), text);
            // In the error row the end of the text already lies in block 2, but at column 27.
            // Column 0 afterwards shows that the build moved the cursor to the start of the faulty
            // line.
            text_box(d)->moveCursor(QTextCursor::End);
            QTest::keyClick(text_box(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return results_panel(d)->isVisible(); });
            shown = results_text(d);
            panelAfter = results_panel(d)->isVisible();
            focused = QApplication::focusWidget() == text_box(d);
            block = text_box(d)->textCursor().blockNumber();
            column = text_box(d)->textCursor().positionInBlock();
            cancel_yes(d);
        }));
        QVERIFY(!panelBefore);
        QVERIFY(panelAfter);
        QCOMPARE(shown, outcome);
        if (line >= 0) {
            QVERIFY(focused);
            QCOMPARE(block, line);
            QCOMPARE(column, 0);
        }
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        // Neither the build nor the cancelled edit may leave anything of the typed text in the
        // stored query.
        QCOMPARE(m_data.query("Overdue")->text(), std::string(EditorData::overdueText()));
        QCOMPARE(m_data.query("Overdue")->field_count(), 1);
    }

    void ok_with_compile_error_stays_open()
    {
        QuestionSeen message;
        bool open = false, panelShown = false;
        std::string textUnderEdit;
        ZQ_EXPECT_OK(m_fx.run<ZQQueryEditQt>(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            retype(text_box(d), "Condition: From=e, Equal=1;");
            answer_question(message, "Ok");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
            // Gives a close that is still pending the chance to happen; otherwise the editor could
            // look open although it is about to go.
            QCoreApplication::processEvents();
            open = d->isVisible();
            panelShown = results_panel(d)->isVisible();
            // The query under edit takes the new text even though it does not compile. The last
            // check confirms that the cancel brings back the former one.
            textUnderEdit = m_data.db->find_query(d->object_id())->text();
            cancel_yes(d);
        }));
        QVERIFY(message.asked);
        QCOMPARE(message.title, QString("Build Error"));
        QCOMPARE(message.text, QString("There is an error in this query (see build results)."));
        QVERIFY(open);
        QVERIFY(panelShown);
        QCOMPARE(textUnderEdit, std::string("Condition: From=e, Equal=1;"));
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        QCOMPARE(m_data.query("Overdue")->text(), std::string(EditorData::overdueText()));
    }

    void picture()
    {
        QVERIFY(m_fx.picture<ZQQueryEditQt>(m_data.query_id("Overdue"), "Field: Title=Due, From=e;", "ZQQueryEditQt"));
    }

    void picture_at_scale_125()
    {
        // A suffix in the environment marks a run that already belongs to the scaled picture, and
        // such a run must not start another.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The test class has its moc output included below as usual; the second include brings in that of
// the editor support header.
QTEST_MAIN(TestQueryEdit)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_queryedit.moc"
