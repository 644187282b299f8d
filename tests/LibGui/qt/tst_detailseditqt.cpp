/*
 * Drives the modal text editor from outside and checks which text reaches the receiver that asked
 * for it. Because the opening call returns only after the editor has closed, each test first
 * registers a step that runs while the editor is up, types or pastes, and leaves by a button, a
 * key or the window frame. The receiver records what it is sent, and the test compares that record
 * once the opening call is back. The editor can be asked for by member pointer or by slot name,
 * and both routes are expected to answer alike.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The asking screen: every text it gets, and whether the editor was still up then.
class Asker : public QObject
{
    Q_OBJECT
public:
    using string = std::string;
    QStringList texts;
    // Runs parallel to texts: entry i belongs to the text at index i, so both lists grow together
    // in take().
    QList<bool> editorOpen;
public Q_SLOTS:
    // The parameter is spelled with the class's own string alias because moc records the type as
    // written. That makes the recorded signature take(string), which is what SLOT(take(string))
    // must match when the slot is looked up by name.
    void take(const string& text)
    {
        texts << qs(text);
        // The cast gives null both when no modal widget is left and when the modal one is
        // something else, so true means the answer came before the editor closed.
        editorOpen << (qobject_cast<ZQDetailsEditQt*>(QApplication::activeModalWidget()) != nullptr);
    }
};

} // namespace

// QtTest runs the private slots as tests in the order declared. A slot ending in _data fills the
// table for the test of the same name, which then runs once for each row.
class TestDetailsEditQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_detailseditqt"));
    }

    void form_has_the_named_parts()
    {
        ZQDetailsEditQt dialog("Task 9", "Dependency Name", nullptr);
        QCOMPARE(dialog.objectName(), QString("ZQDetailsEditQt"));
        QCOMPARE(dialog.windowTitle(), QString("Edit Details"));
        ZQTextEditQt* field = dialog.findChild<ZQTextEditQt*>("detailsField");
        QVERIFY(field);
        QVERIFY(!field->acceptRichText());
        QCOMPARE(dialog.button_box()->alternate_box(), dialog.findChild<ZQButtonBoxQt*>("mButtonBox"));
        // The inner parentheses keep the comma of the braced list from being read as a macro
        // argument separator.
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("ZQDetailsEditQt"));
        // Nothing has been typed yet, so the original and the modified text are both still the
        // opening one.
        QVERIFY(text.contains("original: Task 9") && text.contains("modified: Task 9"));
        QVERIFY(text.contains("ZQDialogQt"));
    }

    void the_placeholder_shows_only_in_an_empty_editor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("empty") << "" << "Dependency Name";
        QTest::newRow("filled") << "Task 9\nTask 12" << "";
    }
    void the_placeholder_shows_only_in_an_empty_editor()
    {
        QFETCH(QString, text);
        QFETCH(QString, placeholder);
        Asker asker;
        // Stays as it is if the step never runs, so an editor that failed to open shows up in the
        // comparison instead of passing as empty text.
        QString shown = "(not opened)";
        QString hint;
        // The step has to be registered before edit_details(), which blocks until the editor is
        // gone. Capturing the locals by reference works because they outlive that call.
        zq_when_modal_shown<ZQDetailsEditQt>([&](ZQDetailsEditQt* dialog) {
            shown = dialog->details_field()->toPlainText();
            hint = dialog->details_field()->placeholderText();
            if (text.isEmpty())
                zq_save_screen(dialog, "details-edit-placeholder");
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(ZQDetailsEditQt::edit_details(&asker, &Asker::take, "Dependency Name", text.toStdString(), nullptr),
                 ZQErrC_ok);
        QCOMPARE(shown, text);
        // Both rows pass the same "Dependency Name". With "Task 9\nTask 12" as the text the editor
        // is expected to carry no placeholder at all, not merely one hidden behind the text.
        QCOMPARE(hint, placeholder);
    }

    // A receiver always gets one text, inside the button's handler: the
    // edited one on Ok, the opening one however the editor is left otherwise.
    void every_way_out_answers_once_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("Ok unedited") << "Call Ann" << "" << "Ok" << "Call Ann";
        QTest::newRow("Ok after typing") << "Call Ann" << " back" << "Ok" << "Call Ann back";
        QTest::newRow("Ok with two lines") << "" << "first\nsecond" << "Ok" << "first\nsecond";
        QTest::newRow("Ctrl+Return after typing") << "Call Ann" << "!" << "Ctrl+Return" << "Call Ann!";
        QTest::newRow("Cancel after typing") << "Call Ann" << " back" << "Cancel" << "Call Ann";
        QTest::newRow("Escape after typing") << "Call Ann" << " back" << "Escape" << "Call Ann";
        // Stands for the close button of the window frame and is carried out with close(). It must
        // answer with the opening text, as Cancel does.
        QTest::newRow("frame after typing") << "Call Ann" << " back" << "frame" << "Call Ann";
        QTest::newRow("Cancel on empty text") << "" << "words" << "Cancel" << "";
    }
    void every_way_out_answers_once()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, delivered);
        Asker asker;
        zq_when_modal_shown<ZQDetailsEditQt>([&](ZQDetailsEditQt* dialog) {
            ZQTextEditQt* field = dialog->details_field();
            field->setFocus();
            // Typing goes after the opening text, so delivered is start followed by typed in the
            // Ok rows.
            field->moveCursor(QTextCursor::End);
            // Line breaks are sent as Return keys between the parts: "first\nsecond" gives two
            // parts and one Return. An empty typed gives a single empty part, so no key is sent.
            const QStringList lines = typed.split('\n');
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(field, Qt::Key_Return);
                QTest::keyClicks(field, lines[i]);
            }
            if (action == "Escape")
                QTest::keyClick(field, Qt::Key_Escape);
            else if (action == "Ctrl+Return")
                QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
            else if (action == "frame")
                dialog->close();
            else
                QTest::mouseClick(zq_bar_button(dialog, action), Qt::LeftButton);
        });
        QCOMPARE(ZQDetailsEditQt::edit_details(&asker, &Asker::take, "Dependency Name", start.toStdString(), nullptr),
                 ZQErrC_ok);
        // Comparing the whole list catches a missing answer as well as a second one.
        QCOMPARE(asker.texts, QStringList{delivered});
        QCOMPARE(asker.editorOpen, QList<bool>{true});
        // By now the editor must be destroyed, not just hidden.
        QCOMPARE(zq_alive<ZQDetailsEditQt>(), 0);
    }

    void pasted_formatting_is_delivered_as_plain_text()
    {
        // The clipboard takes ownership in setMimeData(), so the object is not deleted here.
        QMimeData* mime = new QMimeData;
        // Both forms are offered, so an editor that accepted rich text would have the HTML to
        // choose and would bring in the bold weight.
        mime->setHtml("<p><b>Bold</b> and <span style=\"color:red\">red</span></p>");
        mime->setText("Bold and red");
        QApplication::clipboard()->setMimeData(mime);
        Asker asker;
        // Filled inside the step and checked afterwards. A failing QVERIFY within the lambda would
        // return before the Ok click and leave the editor open.
        bool plainInEditor = false;
        zq_when_modal_shown<ZQDetailsEditQt>([&](ZQDetailsEditQt* dialog) {
            ZQTextEditQt* field = dialog->details_field();
            field->moveCursor(QTextCursor::End);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            // No character took the pasted weight.
            QTextCursor cursor(field->document());
            // charFormat() describes the character before the cursor. "Note: Bo" is 8 characters
            // long, so position 8 looks at the o of Bold, which is bold in the HTML.
            cursor.setPosition(QString("Note: Bo").size());
            plainInEditor = field->toPlainText() == "Note: Bold and red" && cursor.charFormat().fontWeight() == QFont::Normal;
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(ZQDetailsEditQt::edit_details(&asker, &Asker::take, "", "Note: ", nullptr), ZQErrC_ok);
        QVERIFY(plainInEditor);
        QCOMPARE(asker.texts, QStringList{"Note: Bold and red"});
    }

    void a_redraw_keeps_what_was_typed()
    {
        Asker asker;
        zq_when_modal_shown<ZQDetailsEditQt>([&](ZQDetailsEditQt* dialog) {
            ZQTextEditQt* field = dialog->details_field();
            field->moveCursor(QTextCursor::End);
            QTest::keyClicks(field, " and 12");
            // The forced redraw falls between typing and Ok. If it refilled the field from the
            // opening text, "Task 9" would be delivered without " and 12".
            ZQ_EXPECT_OK(dialog->update_display(true));
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(ZQDetailsEditQt::edit_details(&asker, &Asker::take, "", "Task 9", nullptr), ZQErrC_ok);
        QCOMPARE(asker.texts, QStringList{"Task 9 and 12"});
    }

    void the_editor_by_slot_name_answers_the_same()
    {
        Asker asker;
        zq_when_modal_shown<ZQDetailsEditQt>([&](ZQDetailsEditQt* dialog) {
            QTest::keyClicks(dialog->details_field(), "Ann");
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(ZQDetailsEditQt::show_editor(&asker, SLOT(take(string)), "Name", "", nullptr), ZQErrC_ok);
        QCOMPARE(asker.texts, QStringList{"Ann"});

        ZQErrorCapture capture;
        // Qt's own warning is expected for the unknown slot. QtTest also fails the test if the
        // announced message does not come, so this proves that the connection was tried.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: No such slot.*"));
        // No step is registered for this call: the failed connection must end it before an editor
        // opens, or it would block.
        const int status = ZQDetailsEditQt::show_editor(&asker, SLOT(missing(string)), "Name", "", nullptr);
        QVERIFY(error_is_failure(status));
        QVERIFY(ZQError::instance()->top());
        QVERIFY(qs(ZQError::instance()->top()->location()).contains("ZQDetailsEditQt.cpp"));
        QCOMPARE(zq_alive<ZQDetailsEditQt>(), 0);
        // Still the one answer from the first half, so the failed call delivered nothing.
        QCOMPARE(asker.texts.size(), 1);
    }
};

QTEST_MAIN(TestDetailsEditQt)
#include "tst_detailseditqt.moc"
