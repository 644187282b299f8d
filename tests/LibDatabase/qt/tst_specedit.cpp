#include "../../LibGui/qt/ZQScreenShot.h"
#include "ZQEditorTestSupport.h"
#include "db/ZQScriptTrust.h"
#include "qt/ZQLineEditQt.h"
#include "qt/ZQSpecEditQt.h"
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

class TestSpecEdit : public QObject
{
    Q_OBJECT
    TestHome m_home;
    EditorData m_data;
    Closings m_closings;
    int m_fileNo = 0;

    ZQSlotQt receiver() { return ZQSlotQt(&m_closings, "1closed(int)"); }

    // Opens the editor and runs the step on it while it is up; the step must
    // close it. Answers the status of the opener.
    int run(int specId, int sourceId, std::function<void(ZQSpecEditQt*)> step)
    {
        when_modal<ZQSpecEditQt>(step);
        return ZQSpecEditQt::open_dialog(m_data.db.get(), specId, sourceId, receiver(), nullptr);
    }

    static ZQTextEditQt* details(ZQSpecEditQt* d) { return d->findChild<ZQTextEditQt*>("specDetails"); }
    static ZQLineEditQt* name_field(ZQSpecEditQt* d) { return d->findChild<ZQLineEditQt*>("specNameField"); }
    static QGroupBox* panel(ZQSpecEditQt* d) { return d->findChild<QGroupBox*>("buildBox"); }
    static QString results(ZQSpecEditQt* d) { return d->findChild<QTextBrowser*>("buildText")->toPlainText(); }

    // Cancel, and Yes when the question comes.
    static void cancel_yes(ZQSpecEditQt* d)
    {
        static QuestionSeen ignored;
        answer_question(ignored, "Yes");
        QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_specedit"));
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

    // The three openers; Cancel on an untouched dialog closes at once with
    // -1, and takes a new or copied spec away again.
    void untouched_cancel_data()
    {
        QTest::addColumn<QString>("source"); // the spec edited or copied; empty: a new one
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << QString() << false << QString() << QString();
        QTest::newRow("copy") << "Task" << true << "TaskCopy" << EditorData::taskText();
        QTest::newRow("edit") << "Task" << false << "Task" << EditorData::taskText();
    }
    void untouched_cancel()
    {
        QFETCH(QString, source);
        QFETCH(bool, copy);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const int sourceId = m_data.spec_id(source.toStdString());
        const int specs = m_data.db->spec_count();
        QString shownName, shownText, title;
        bool panelShown = true;
        int specsOpen = 0;
        QuestionSeen question;
        const int status = run(copy ? -1 : sourceId, copy ? sourceId : -1, [&](ZQSpecEditQt* d) {
            shownName = name_field(d)->text();
            shownText = details(d)->toPlainText();
            title = d->windowTitle();
            panelShown = panel(d)->isVisible();
            specsOpen = m_data.db->spec_count();
            answer_question(question, "No");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(title, QString("Edit Object Spec"));
        QCOMPARE(shownName, name);
        QCOMPARE(shownText, text);
        QVERIFY(!panelShown);
        QCOMPARE(specsOpen, specs + (source.isEmpty() || copy ? 1 : 0));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QVERIFY(!question.asked);
        QCOMPARE(m_data.db->spec_count(), specs);
        QVERIFY(!m_data.spec("TaskCopy"));
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string(EditorData::taskText()));
        if (source.isEmpty() || copy)
            QCOMPARE(m_data.db->undo_label(), std::string("Cancel object creation"));
    }

    void copy_of_missing_spec_opens_nothing()
    {
        const int specs = m_data.db->spec_count();
        bool opened = false;
        when_modal<ZQSpecEditQt>([&](ZQSpecEditQt* d) {
            opened = true;
            d->close_dialog(-1);
        }, 2);
        std::string message;
        try {
            const int status = ZQSpecEditQt::open_dialog(m_data.db.get(), -1, 9999, receiver(), nullptr);
            QVERIFY(error_is_failure(status));
            message = ZQError::instance()->user_message();
        } catch (const ZQErrDetails& caught) {
            message = caught.detail(0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(message, std::string("Assertion Failed: spec != nullptr"));
        QVERIFY(!opened);
        QCOMPARE(m_data.db->spec_count(), specs);
        QVERIFY(m_closings.results.empty());
    }

    // After a change, each way of cancelling asks first; No keeps all of it,
    // Yes throws it away.
    void changed_cancel_asks_data()
    {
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
                QTest::keyClick(details(d), Qt::Key_Escape);
            else
                d->close();
        };
        QuestionSeen first, second;
        QString nameAfterNo, textAfterNo;
        bool openAfterNo = false;
        const int id = m_data.spec_id("Task");
        run(id, -1, [&](ZQSpecEditQt* d) {
            name_field(d)->setFocus();
            QTest::keyClicks(name_field(d), "2");
            details(d)->moveCursor(QTextCursor::End);
            type_text(details(d), "\n$<Owner> = init(\"me\");");
            answer_question(first, "No");
            cancel(d);
            wait_for([&] { return first.asked; });
            QCoreApplication::processEvents();
            openAfterNo = d->isVisible();
            nameAfterNo = name_field(d)->text();
            textAfterNo = details(d)->toPlainText();
            answer_question(second, "Yes");
            cancel(d);
        });
        QVERIFY(first.asked);
        QCOMPARE(first.title, QString("Cancel Edit"));
        QCOMPARE(first.text, QString("If you Cancel, you will lose your changes. Are you sure you want to cancel?"));
        QVERIFY(openAfterNo);
        QCOMPARE(nameAfterNo, QString("Task2"));
        QCOMPARE(textAfterNo, QString(EditorData::taskText()) + "\n$<Owner> = init(\"me\");");
        QVERIFY(second.asked);
        QCOMPARE(m_closings.results, std::vector<int>{-1});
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
        run(m_data.spec_id("Task"), -1, [&](ZQSpecEditQt* d) {
            retype(details(d), text);
            details(d)->moveCursor(QTextCursor::End);
            QTest::keyClick(details(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return !results(d).isEmpty(); });
            shown = results(d);
            panelShown = panel(d)->isVisible();
            focused = QApplication::focusWidget() == details(d);
            block = details(d)->textCursor().blockNumber();
            column = details(d)->textCursor().positionInBlock();
            stored = m_data.spec("Task")->definition_text();
            QTest::mouseClick(d->findChild<QPushButton*>("buildCloseButton"), Qt::LeftButton);
            panelAfterClose = panel(d)->isVisible();
            cancel_yes(d);
        });
        QCOMPARE(shown, outcome);
        QVERIFY(panelShown);
        QVERIFY(!panelAfterClose);
        QCOMPARE(stored, text.toStdString());
        if (line >= 0) {
            QVERIFY(focused);
            QCOMPARE(block, line);
            QCOMPARE(column, 0);
        }
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string(EditorData::taskText()));
    }

    void typographic_quotes_become_plain()
    {
        const int id = m_data.spec_id("Task");
        run(id, -1, [&](ZQSpecEditQt* d) {
            retype(details(d), QString::fromUtf8("$<Title> = init(\xE2\x80\x9C" "a\xE2\x80\x99s\xE2\x80\x9D);"));
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        QCOMPARE(m_closings.results, std::vector<int>{id});
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string("$<Title> = init(\"a's\");"));
        QCOMPARE(m_data.db->undo_label(), std::string("Edit objectspec"));
    }

    void ok_with_build_error_stays_open()
    {
        QuestionSeen message;
        QString shown;
        bool open = false, panelShown = false;
        run(m_data.spec_id("Task"), -1, [&](ZQSpecEditQt* d) {
            retype(details(d), "$<A> = init(today);");
            answer_question(message, "Ok");
            QTest::keyClick(details(d), Qt::Key_Return, Qt::ControlModifier);
            wait_for([&] { return message.asked; });
            QCoreApplication::processEvents();
            open = d->isVisible();
            panelShown = panel(d)->isVisible();
            shown = results(d);
            cancel_yes(d);
        });
        QVERIFY(message.asked);
        QCOMPARE(message.title, QString("Build Error"));
        QCOMPARE(message.text, QString("There is an error in this spec (see build results)."));
        QVERIFY(open);
        QVERIFY(panelShown);
        QCOMPARE(shown, QString("Task:1: error  invalid assignment - Missing \")\""));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
        QCOMPARE(ShownErrors::count(), 0);
    }

    // A new name reaches the references in the other specs; an unchanged one
    // leaves them alone.
    void ok_and_rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("otherText");
        QTest::newRow("renamed") << "Job" << "inherits Job;\n$[kids] = ${Job};\n";
        QTest::newRow("same name") << "Task" << EditorData::otherText();
    }
    void ok_and_rename()
    {
        QFETCH(QString, name);
        QFETCH(QString, otherText);
        const int id = m_data.spec_id("Task");
        const ZQDate otherStamp = m_data.spec("Other")->modify_time();
        const std::string otherLocation = m_data.spec("Other")->modify_location();
        run(id, -1, [&](ZQSpecEditQt* d) {
            retype(name_field(d), name);
            details(d)->moveCursor(QTextCursor::End);
            type_text(details(d), "\n$<Owner> = init(\"me\");");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        QCOMPARE(m_closings.results, std::vector<int>{id});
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
        QCOMPARE(m_data.db->resolve_spec(task, nullptr), ZQErrC_ok);
        QCOMPARE(ZQScriptTrust::trust(*m_data.db), ZQErrC_ok);
        const std::string before = ZQScriptTrust::script_hash(*m_data.db);
        run(task->id(), -1, [&](ZQSpecEditQt* d) {
            retype(details(d), QString(EditorData::taskText()) + "\n@Script menu \"x = 2;\";");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        QCOMPARE(m_closings.results, std::vector<int>{task->id()});
        QVERIFY(ZQScriptTrust::script_hash(*m_data.db) != before);
        // No asker is installed: only a recorded trust lets the scripts run.
        QCOMPARE(ZQScriptTrust::check(*m_data.db), ZQErrC_ok);
    }

    void picture()
    {
        // With an editor set, so that its button is in the picture too.
        QVERIFY(install_editor_setting("true"));
        run(m_data.spec_id("Task"), -1, [&](ZQSpecEditQt* d) {
            d->resize(601, 668);
            retype(details(d), QString(EditorData::taskText()) + "\n$<Owner> = init(me);");
            QTest::keyClick(details(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return !results(d).isEmpty(); });
            QVERIFY(zq_save_screen(d, screen_name("ZQSpecEditQt")));
            cancel_yes(d);
        });
        QVERIFY(install_editor_setting(QString()));
        QCOMPARE(m_closings.results, std::vector<int>{-1});
    }

    // The same picture at the scale of a larger screen, from a run of its own.
    void picture_at_scale_125()
    {
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestSpecEdit)
#include "tst_specedit.moc"
