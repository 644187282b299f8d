#include "../../LibGui/qt/ZQScreenShot.h"
#include "ZQEditorTestSupport.h"
#include "db/ZQQueryCond.h"
#include "db/ZQQueryField.h"
#include "db/ZQQueryPrompt.h"
#include "qt/ZQLineEditQt.h"
#include "qt/ZQQueryEditQt.h"
#include "qt/ZQTextEditQt.h"

#include <QGroupBox>
#include <QTextBrowser>

using namespace ZQTarvel;

// Takes the results the dialogs close with.
class Closings : public QObject
{
    Q_OBJECT
public:
    std::vector<int> results;
public Q_SLOTS:
    void closed(int result) { results.push_back(result); }
};

class TestQueryEdit : public QObject
{
    Q_OBJECT
    TestHome m_home;
    EditorData m_data;
    Closings m_closings;
    int m_fileNo = 0;

    ZQSlotQt receiver() { return ZQSlotQt(&m_closings, "1closed(int)"); }

    int run(int queryId, int sourceId, std::function<void(ZQQueryEditQt*)> step)
    {
        when_modal<ZQQueryEditQt>(step);
        return ZQQueryEditQt::open_dialog(m_data.db.get(), queryId, sourceId, receiver(), nullptr);
    }

    static ZQTextEditQt* details(ZQQueryEditQt* d) { return d->findChild<ZQTextEditQt*>("queryDetails"); }
    static ZQLineEditQt* name_field(ZQQueryEditQt* d) { return d->findChild<ZQLineEditQt*>("queryNameField"); }
    static QGroupBox* panel(ZQQueryEditQt* d) { return d->findChild<QGroupBox*>("buildBox"); }
    static QString results(ZQQueryEditQt* d) { return d->findChild<QTextBrowser*>("buildText")->toPlainText(); }

    static void cancel_yes(ZQQueryEditQt* d)
    {
        static QuestionSeen ignored;
        answer_question(ignored, "Yes");
        QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_queryedit"));
        QVERIFY(install_editor_setting(QString()));
    }
    void init()
    {
        ShownErrors::install();
        m_closings.results.clear();
        QVERIFY(m_data.make(m_home.path(QString("data/%1").arg(++m_fileNo))));
    }
    void cleanup()
    {
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }

    // Showing the dialog fills both fields, which is no change: Cancel closes
    // at once, and a new or copied query goes again.
    void untouched_cancel_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << QString() << false << QString() << QString();
        QTest::newRow("copy") << "Overdue" << true << "OverdueCopy" << EditorData::overdueText();
        QTest::newRow("edit") << "Overdue" << false << "Overdue" << EditorData::overdueText();
    }
    void untouched_cancel()
    {
        QFETCH(QString, source);
        QFETCH(bool, copy);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const int sourceId = m_data.query_id(source.toStdString());
        const int queries = m_data.db->query_count();
        QString shownName, shownText, title;
        int queriesOpen = 0;
        QuestionSeen question;
        const int status = run(copy ? -1 : sourceId, copy ? sourceId : -1, [&](ZQQueryEditQt* d) {
            shownName = name_field(d)->text();
            shownText = details(d)->toPlainText();
            title = d->windowTitle();
            queriesOpen = m_data.db->query_count();
            answer_question(question, "No");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(title, QString("Edit Query"));
        QCOMPARE(shownName, name);
        QCOMPARE(shownText, text);
        QCOMPARE(queriesOpen, queries + (source.isEmpty() || copy ? 1 : 0));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QVERIFY(!question.asked);
        QCOMPARE(m_data.db->query_count(), queries);
        QVERIFY(!m_data.query("OverdueCopy"));
        if (source.isEmpty() || copy)
            QCOMPARE(m_data.db->undo_label(), std::string("Cancel object creation"));
    }

    void copy_of_missing_query_opens_nothing()
    {
        const int queries = m_data.db->query_count();
        bool opened = false;
        when_modal<ZQQueryEditQt>([&](ZQQueryEditQt* d) {
            opened = true;
            d->close_dialog(-1);
        }, 2);
        std::string message;
        try {
            const int status = ZQQueryEditQt::open_dialog(m_data.db.get(), -1, 9999, receiver(), nullptr);
            QVERIFY(error_is_failure(status));
            message = ZQError::instance()->user_message();
        } catch (const ZQErrDetails& caught) {
            message = caught.detail(0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(message, std::string("Assertion Failed: query != nullptr"));
        QVERIFY(!opened);
        QCOMPARE(m_data.db->query_count(), queries);
    }

    // The copy owns its conditions, fields and prompts: compiling it anew
    // leaves the source's as they were.
    void copy_is_independent_of_its_source()
    {
        ZQQuery* source = m_data.query("Overdue");
        const ZQQueryCond* sourceCondition = source->condition_at(0);
        const ZQQueryField* sourceField = source->field_at(0);
        const ZQQueryPrompt* sourcePrompt = source->prompt_at(0);
        bool shared = true;
        int copyId = -1;
        run(-1, source->id(), [&](ZQQueryEditQt* d) {
            ZQQuery* copy = m_data.query("OverdueCopy");
            shared = !copy || copy->condition_count() != 1 || copy->field_count() != 1 || copy->prompt_count() != 1
                     || copy->condition_at(0) == sourceCondition || copy->field_at(0) == sourceField
                     || copy->prompt_at(0) == sourcePrompt;
            copyId = copy ? copy->id() : -1;
            retype(details(d), "Field: Title=Name, From=e, Value=Title;\nField: Title=Due, From=e, Value=Due;");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        QVERIFY(!shared);
        QCOMPARE(m_closings.results, std::vector<int>{copyId});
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
        run(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            retype(name_field(d), "Late");
            nameWhileOpen = m_data.db->find_query(d->object_id())->name();
            answer_question(question, "Yes");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QCOMPARE(nameWhileOpen, std::string("Late"));
        QVERIFY(question.asked);
        QCOMPARE(question.title, QString("Cancel Edit"));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QVERIFY(m_data.query("Overdue"));
        QVERIFY(!m_data.query("Late"));
        QCOMPARE(m_data.query("Overdue")->condition_count(), 1);
    }

    // Ctrl+B compiles the text in the box, not the stored one.
    void test_build_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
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
        bool panelBefore = true, panelAfter = false, focused = false;
        int block = -1, column = -1;
        run(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            panelBefore = panel(d)->isVisible();
            retype(details(d), text);
            details(d)->moveCursor(QTextCursor::End);
            QTest::keyClick(details(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return panel(d)->isVisible(); });
            shown = results(d);
            panelAfter = panel(d)->isVisible();
            focused = QApplication::focusWidget() == details(d);
            block = details(d)->textCursor().blockNumber();
            column = details(d)->textCursor().positionInBlock();
            cancel_yes(d);
        });
        QVERIFY(!panelBefore);
        QVERIFY(panelAfter);
        QCOMPARE(shown, outcome);
        if (line >= 0) {
            QVERIFY(focused);
            QCOMPARE(block, line);
            QCOMPARE(column, 0);
        }
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(m_data.query("Overdue")->text(), std::string(EditorData::overdueText()));
        QCOMPARE(m_data.query("Overdue")->field_count(), 1);
    }

    void ok_with_compile_error_stays_open()
    {
        QuestionSeen message;
        bool open = false, panelShown = false;
        std::string textUnderEdit;
        run(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            retype(details(d), "Condition: From=e, Equal=1;");
            answer_question(message, "Ok");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
            QCoreApplication::processEvents();
            open = d->isVisible();
            panelShown = panel(d)->isVisible();
            textUnderEdit = m_data.db->find_query(d->object_id())->text();
            cancel_yes(d);
        });
        QVERIFY(message.asked);
        QCOMPARE(message.title, QString("Build Error"));
        QCOMPARE(message.text, QString("There is an error in this query (see build results)."));
        QVERIFY(open);
        QVERIFY(panelShown);
        QCOMPARE(textUnderEdit, std::string("Condition: From=e, Equal=1;"));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(m_data.query("Overdue")->text(), std::string(EditorData::overdueText()));
    }

    void picture()
    {
        QVERIFY(install_editor_setting("true"));
        run(m_data.query_id("Overdue"), -1, [&](ZQQueryEditQt* d) {
            d->resize(601, 668);
            details(d)->moveCursor(QTextCursor::End);
            type_text(details(d), "Field: Title=Due, From=e;");
            QTest::keyClick(details(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return panel(d)->isVisible(); });
            QVERIFY(zq_save_screen(d, screen_name("ZQQueryEditQt")));
            cancel_yes(d);
        });
        QVERIFY(install_editor_setting(QString()));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
    }

    void picture_at_scale_125()
    {
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestQueryEdit)
#include "tst_queryedit.moc"
