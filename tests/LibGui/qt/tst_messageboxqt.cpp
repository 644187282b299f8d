/*
 * Covers the message box from the text specs that describe its buttons to the answers it sends
 * back. A spec is a label followed by options separated by "#", and the same string is returned as
 * the answer when its button is pressed. Tests of the static questions start a polling step that
 * acts from inside the modal loop, then wait for the answer, which arrives through the event queue
 * after the box has closed. Other tests build a box themselves, show it without blocking and
 * record its signals directly.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQMessageBox.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQMessageBoxQt.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QScreen>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

// The asking screen: keeps every answer its member receives.
class Asker : public QObject
{
    Q_OBJECT
public:
    // Filled together with ids, so the same position in both lists belongs to the same answer.
    QStringList answers;
    QList<ZQId> ids;
    void answered(const std::string& result, const ZQId& id)
    {
        answers << qs(result);
        ids << id;
    }
};

// The asking list: every answer with its ids, and whether a box was still up then.
class ListAsker : public QObject
{
    Q_OBJECT
public:
    QStringList answers;
    QList<ZQIdList> ids;
    // Noted at the moment of arrival, because by the time a test looks the box is gone in any
    // case.
    QList<bool> boxOpen;
    void answered(const std::string& result, const ZQIdList& list)
    {
        answers << qs(result);
        ids << list;
        boxOpen << (QApplication::activeModalWidget() != nullptr);
    }
};

// Runs the step on the message box once it is up, from inside its modal loop.
static void when_box_shown(std::function<void(ZQMessageBoxQt*)> step, int tries = 200)
{
    // Looks every 10 ms, at most 201 times, or for about two seconds. If no box appears the step
    // never runs, so a test must check something the step sets. The step is copied into each
    // timer, because this function returns before the timer fires.
    QTimer::singleShot(10, [step, tries] {
        ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            // Qt matches shortcuts against the active window only, so keys sent earlier might not
            // reach a button.
            box->activateWindow();
            (void)QTest::qWaitForWindowActive(box);
            step(box);
        } else if (tries > 0) {
            when_box_shown(step, tries - 1);
        }
    });
}

static QPushButton* button(QWidget* box, int n)
{
    // The search goes through all levels, which is needed because a button sits inside a group
    // widget of its own. Null when the box has no button of that number.
    return box->findChild<QPushButton*>(QString("button%1").arg(n));
}

// What a box records of the answers it sends.
struct Answers {
    // One list for each signal, so a test can tell by which way an answer came and that the other
    // ways stayed silent.
    QStringList id, idlist, key;
    void watch(ZQMessageBoxQt* box)
    {
        // The connections keep the address of this object, so it must stay in place for as long as
        // the box may send an answer.
        QObject::connect(box, &ZQMessageBoxQt::sig_complete_id, [this](const std::string& r, const ZQId&) { id << qs(r); });
        QObject::connect(box, &ZQMessageBoxQt::sig_complete_idlist,
                         [this](const std::string& r, const ZQIdList&) { idlist << qs(r); });
        // Recorded as "answer|key": the answer "Send" with the key "k" would become "Send|k".
        QObject::connect(box, &ZQMessageBoxQt::sig_complete_key,
                         [this](const std::string& r, const std::string& k) { key << qs(r) + "|" + qs(k); });
    }
};

class TestMessageBoxQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standard_specs_rebuild_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("isEscape");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("spec");
        // The ready-made specs must come out exactly as make_button_spec builds them from their
        // parts. Here these are the label Yes, the default role and the shortcut y.
        QTest::newRow("yes") << "Yes" << true << false << "" << "y" << qs(ZQMessageBox::YES);
        QTest::newRow("no") << "No" << false << true << "" << "n" << qs(ZQMessageBox::NO);
        QTest::newRow("cancel") << "Cancel" << false << true << "" << "" << qs(ZQMessageBox::CANCEL);
        // A part that is not given leaves no trace, so a bare label is a complete spec.
        QTest::newRow("plain") << "Later" << false << false << "" << "" << "Later";
        // Fixes the order of the parts: label, Default, Escape, tooltip, shortcut. Order counts,
        // because of two options that set a key the later one wins.
        QTest::newRow("all options") << "Send" << true << true << "Send the mail" << "Ctrl+S"
                                     << "Send#Default#Escape#Tooltip:Send the mail#Shortcut:Ctrl+S";
    }
    void standard_specs_rebuild()
    {
        QFETCH(QString, label);
        QFETCH(bool, isDefault);
        QFETCH(bool, isEscape);
        QFETCH(QString, tooltip);
        QFETCH(QString, shortcut);
        QFETCH(QString, spec);
        QCOMPARE(qs(ZQMessageBoxQt::make_button_spec(label.toStdString(),
                                                     zq_flag_if(isDefault, ZQAnswerRole::Default) |
                                                         zq_flag_if(isEscape, ZQAnswerRole::Escape),
                                                     tooltip.toStdString(), shortcut.toStdString())),
                 spec);
    }

    void yes_no_question_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Return") << "return" << qs(ZQMessageBox::YES);
        QTest::newRow("Y") << "y" << qs(ZQMessageBox::YES);
        QTest::newRow("press Yes") << "press yes" << qs(ZQMessageBox::YES);
        QTest::newRow("N") << "n" << qs(ZQMessageBox::NO);
        QTest::newRow("press No") << "press no" << qs(ZQMessageBox::NO);
        // No answer is expected, although No carries the Escape role: its shortcut n comes later
        // in the spec and replaces the Esc key. Escape then just closes the box.
        QTest::newRow("Escape") << "escape" << QString();
        QTest::newRow("frame") << "close" << QString();
    }
    void yes_no_question()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QWidget parent;
        Asker asker;
        bool checked = false;
        // The step runs inside ask_question, so capturing the locals by reference is sound.
        when_box_shown([&](ZQMessageBoxQt* box) {
            QPushButton* yes = button(box, 1);
            QPushButton* no = button(box, 2);
            // Gathered into one flag and verified after the call, which also catches the case that
            // the step never ran. Yes must stand to the right of No, and the unused third button
            // must be hidden with its group.
            checked = yes->text() == "Yes" && no->text() == "No" && yes->isDefault() && !no->isDefault() &&
                      yes->mapTo(box, QPoint()).x() > no->mapTo(box, QPoint()).x() &&
                      box->findChild<QWidget*>("button3group")->isHidden() && box->windowTitle() == "Delete";
            // Keys go to the box and not to a button, so the default button and the shortcuts have
            // to find their own way.
            if (action == "return")
                QTest::keyClick(box, Qt::Key_Return);
            else if (action == "y")
                QTest::keyClick(box, Qt::Key_Y);
            else if (action == "n")
                QTest::keyClick(box, Qt::Key_N);
            else if (action == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == "press yes")
                QTest::mousePress(yes, Qt::LeftButton);
            else if (action == "press no")
                QTest::mousePress(no, Qt::LeftButton);
            else
                box->close();
        });
        ZQMessageBoxQt::ask_question(&asker, &Asker::answered, "Delete", "Delete the entry?", ZQMessageBox::YES,
                                     ZQMessageBox::NO, &parent);
        QVERIFY(checked);
        // The answer travels through the event loop, after the box closed.
        if (answer.isEmpty()) {
            // Anything still queued is delivered first; otherwise the list could be empty merely
            // because the answer had not arrived yet.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(asker.answers.isEmpty());
            return;
        }
        QTRY_COMPARE(asker.answers, QStringList{answer});
        // The question was asked without an entry, and the answer then carries an id with all
        // three parts at -1.
        QVERIFY(asker.ids[0].equals(ZQId(-1, -1, -1)));
    }

    void three_buttons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answer");
        // Unlike No, Cancel has no shortcut after its Escape option, so it keeps the Esc key and
        // answers when that is pressed.
        QTest::newRow("Escape presses Cancel") << int(Qt::Key_Escape) << qs(ZQMessageBox::CANCEL);
        QTest::newRow("N presses No") << int(Qt::Key_N) << qs(ZQMessageBox::NO);
        QTest::newRow("Y presses Yes") << int(Qt::Key_Y) << qs(ZQMessageBox::YES);
    }
    void three_buttons()
    {
        QFETCH(int, key);
        QFETCH(QString, answer);
        Asker asker;
        when_box_shown([&](ZQMessageBoxQt* box) {
            QCOMPARE(button(box, 3)->text(), QString("Cancel"));
            QVERIFY(button(box, 3)->isVisible());
            // The same key that merely closes a question with Yes and No can give an answer here,
            // as the third button changes what Escape does.
            QTest::keyClick(box, Qt::Key(key));
        });
        ZQMessageBoxQt::ask_question(&asker, &Asker::answered, "Close", "Save the changes?", ZQMessageBox::YES,
                                     ZQMessageBox::NO, ZQMessageBox::CANCEL, nullptr);
        QTRY_COMPARE(asker.answers, QStringList{answer});
    }

    void spec_options_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("empty") << "" << false << "" << false << "" << "";
        // Without a label there is no button, whatever options follow.
        QTest::newRow("no label") << "#Default" << false << "" << false << "" << "";
        QTest::newRow("trailing #") << "Send#" << true << "Send" << false << "" << "";
        // Option names are case-sensitive: "default" is as unknown as "Bogus". Both are skipped
        // and the button does not become the default.
        QTest::newRow("unknown options") << "Send#default#Bogus#" << true << "Send" << false << "" << "";
        QTest::newRow("tip and key") << "Send#Tooltip:Send it now#Shortcut:Ctrl+S" << true << "Send" << false
                                     << "Send it now" << "Ctrl+S";
        // Escape first sets the Esc key and the shortcut then replaces it with n, which Qt writes
        // as a capital N. The next row has the two the other way round and ends with Esc.
        QTest::newRow("last key wins") << "No#Escape#Shortcut:n" << true << "No" << false << "" << "N";
        QTest::newRow("escape last") << "Stop#Shortcut:s#Escape" << true << "Stop" << false << "" << "Esc";
        QTest::newRow("default") << "Ok#Default" << true << "Ok" << true << "" << "";
    }
    void spec_options()
    {
        QFETCH(QString, spec);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(bool, isDefault);
        QFETCH(QString, tooltip);
        QFETCH(QString, shortcut);
        // Never shown, so isVisible would be false in every row. The checks use isHidden, which
        // tells whether a widget is itself set hidden.
        QWidget row;
        QWidget* group = new QWidget(&row);
        QPushButton* b = new QPushButton("old", group);
        QCOMPARE(ZQMessageBoxQt::setup_button(b, group, spec.toStdString()), 0);
        QCOMPARE(!group->isHidden(), shown);
        // Only the group is switched. The button stays unhidden even when the spec is empty, so
        // showing the group is enough to show it.
        QVERIFY(!b->isHidden());
        if (!shown)
            return;
        QCOMPARE(b->text(), text);
        QCOMPARE(b->isDefault(), isDefault);
        QCOMPARE(b->toolTip(), tooltip);
        // The portable form does not change with the platform or the language, so the expected
        // texts can be fixed.
        QCOMPARE(b->shortcut().toString(QKeySequence::PortableText), shortcut);
    }

    void shortcut_presses_the_button()
    {
        const std::string send =
            ZQMessageBoxQt::make_button_spec("Send", ZQFlags<ZQAnswerRole>(), "Send the report", "Ctrl+S");
        // Built without any ids, so the key "k" is what identifies the question in the answer.
        ZQMessageBoxQt box(ZQIdList(), "k", "Report", "Send it?", "", send, ZQMessageBox::CANCEL, "", "", QIcon(),
                           nullptr);
        Answers answers;
        answers.watch(&box);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(button(&box, 1)->toolTip(), QString("Send the report"));
        QTest::keyClick(&box, Qt::Key_S);
        // S without Ctrl must do nothing, which shows that the whole key sequence is needed.
        QVERIFY(answers.key.isEmpty());
        QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier);
        // The answer is the full spec with its tooltip and shortcut, not the label "Send". Callers
        // have to compare it with the string they passed in.
        QCOMPARE(answers.key, QStringList{qs(send) + "|k"});
        QVERIFY(!box.isVisible());
    }

    // However long the message, every line of it shows, within the screen.
    void long_messages_show_whole_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("one line") << "Save the changes?";
        QTest::newRow("a failed open")
            << "There was a problem opening /home/someone/.local/share/planner/VEDariruZozod.zqd.  Press OK to view "
               "the error details.\nIf the file is corrupt, then you can delete it, and restore from a backup or "
               "open the Auto-Saved file.";
        // The path is 17 characters repeated 12 times: 204 characters in a row without a space to
        // break at.
        QTest::newRow("a long path") << QString("Cannot write ") + QString("/very/deep/folder").repeated(12);
    }
    void long_messages_show_whole()
    {
        QFETCH(QString, message);
        ZQMessageBoxQt box(ZQIdList(), "k", "Corrupt File", message.toStdString(), "", ZQMessageBox::OK,
                           ZQMessageBox::CANCEL, "", "", QIcon(), nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* label = box.findChild<QLabel*>("messageField");
        QVERIFY(label);
        QCOMPARE(label->text(), message);
        // heightForWidth is the height the wrapped text needs at the width the label really got. A
        // lower label would cut off its last lines.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QString("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        // Compared with the window frame included, and with the part of the screen that panels and
        // docks leave free.
        QVERIFY(box.screen()->availableGeometry().contains(box.frameGeometry()));
        zq_save_screen(&box, "messagebox_long_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    }

    void details_toggle_keeps_the_box_open()
    {
        ZQIdList ids;
        // With a single id the answer is expected from sig_complete_id, besides the one that
        // carries the key.
        ids.add(ZQId(7, -1, -1));
        ZQMessageBoxQt box(ids, "save", "Unsaved Changes", "The file \"<b>Plans</b> & more.zqd\" has changes.",
                           "Changed since 09:30:\n<i>Buy milk</i>\nCall the office", ZQMessageBox::SAVE,
                           "Discard#Shortcut:d", ZQMessageBox::CANCEL, ZQMessageBox::DETAILS,
                           ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxWarning, nullptr), nullptr);
        Answers answers;
        answers.watch(&box);
        QTextBrowser* details = box.findChild<QTextBrowser*>("detailsField");
        QLabel* message = box.findChild<QLabel*>("messageField");
        QVERIFY(details && message);
        // Plain text: names from the data pass through unread.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QString("The file \"<b>Plans</b> & more.zqd\" has changes."));
        QCOMPARE(details->toPlainText(), QString("Changed since 09:30:\n<i>Buy milk</i>\nCall the office"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!details->isVisible());
        // Press and release are sent as a pair and must toggle once: if both acted, the details
        // would be hidden again straight away.
        QTest::mousePress(button(&box, 4), Qt::LeftButton);
        QTest::mouseRelease(button(&box, 4), Qt::LeftButton);
        QVERIFY(details->isVisible());
        // The layout settles through events, so the height is waited for. It must end up between
        // 200 and 300 pixels.
        QTRY_VERIFY(details->height() >= 200);
        QVERIFY(details->height() <= 300);
        QVERIFY(box.isVisible());
        zq_save_screen(&box, "messagebox_four_buttons_details");
        QTest::mousePress(button(&box, 4), Qt::LeftButton);
        QTest::mouseRelease(button(&box, 4), Qt::LeftButton);
        QVERIFY(!details->isVisible());
        QVERIFY(box.isVisible());
        // Toggling the details twice sent nothing on any of the three signals, so the fourth
        // button never counts as an answer.
        QVERIFY(answers.key.isEmpty() && answers.id.isEmpty() && answers.idlist.isEmpty());
        // The press alone answers and closes the box; no release is sent.
        QTest::mousePress(button(&box, 2), Qt::LeftButton);
        // The caller's own spec comes back unchanged, with its shortcut option.
        QCOMPARE(answers.id, QStringList{"Discard#Shortcut:d"});
        QCOMPARE(answers.key, QStringList{"Discard#Shortcut:d|save"});
        QVERIFY(!box.isVisible());
    }

    void two_ids_answer_by_list_and_key()
    {
        ZQIdList ids;
        ids.add(ZQId(3, -1, -1));
        ids.add(ZQId(4, 2, -1));
        ZQMessageBoxQt box(ids, "move", "Move", "Move both?", "", ZQMessageBox::ALL, ZQMessageBox::ONE, "", "",
                           QIcon(), nullptr);
        Answers answers;
        answers.watch(&box);
        // Caught by a separate connection, because the recorder keeps the answer text but drops
        // the ids.
        ZQIdList received;
        connect(&box, &ZQMessageBoxQt::sig_complete_idlist,
                [&received](const std::string&, const ZQIdList& list) { received = list; });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mousePress(button(&box, 1), Qt::LeftButton);
        // With two ids the signal for a single id stays silent; the answer goes out once with the
        // whole list and once with the key.
        QVERIFY(answers.id.isEmpty());
        QCOMPARE(answers.idlist, QStringList{qs(ZQMessageBox::ALL)});
        QCOMPARE(answers.key, QStringList{qs(ZQMessageBox::ALL) + "|move"});
        QVERIFY(received.equals(ids));
        QCOMPARE(box.result(), 1);
    }

    void ask_question_ids_answers_with_every_id_after_closing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        // The specs are written out here, and the answer must be the very string that was passed
        // to ask_question_ids.
        QTest::newRow("Yes") << "yes" << "Yes#Default#Shortcut:y";
        QTest::newRow("N") << "n" << "No#Escape#Shortcut:n";
    }
    void ask_question_ids_answers_with_every_id_after_closing()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QWidget parent;
        ListAsker asker;
        ZQIdList ids;
        ids.add(ZQId(12, -1, -1));
        ids.add(ZQId(40, 3, -1));
        QString shown;
        bool questionIcon = false;
        when_box_shown([&](ZQMessageBoxQt* box) {
            shown = box->windowTitle() + "|" + box->findChild<QLabel*>("messageField")->text();
            const QLabel* icon = box->findChild<QLabel*>("iconLabel");
            // An icon label without a picture gives a null pixmap, so this tells a real icon from
            // an empty label.
            questionIcon = icon && !icon->pixmap(Qt::ReturnByValue).isNull();
            if (action == "yes")
                QTest::mousePress(button(box, 1), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_N);
        });
        ZQMessageBoxQt::ask_question_ids(ids, &asker, &ListAsker::answered, "Delete", "Delete the 2 entries?",
                                         "Yes#Default#Shortcut:y", "No#Escape#Shortcut:n", &parent);
        QCOMPARE(shown, QString("Delete|Delete the 2 entries?"));
        QVERIFY(questionIcon);
        // Queued: nothing has arrived while the box was up.
        QVERIFY(asker.answers.isEmpty());
        QTRY_COMPARE(asker.answers, QStringList{answer});
        // Both ids come back in one answer, instead of one answer for each id.
        QVERIFY(asker.ids[0].equals(ids));
        // Noted inside the slot, so it proves that the box had closed before the asker was called.
        // The asker may therefore open another box from there.
        QCOMPARE(asker.boxOpen, QList<bool>{false});
    }

    void show_message_waits_for_the_user_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Ok") << "ok";
        QTest::newRow("Return") << "return";
        QTest::newRow("frame") << "close";
    }
    void show_message_waits_for_the_user()
    {
        QFETCH(QString, action);
        bool acted = false;
        bool onlyOk = false;
        when_box_shown([&](ZQMessageBoxQt* box) {
            // The message holds angle brackets on purpose: it has to be kept as written and not be
            // taken for markup. A hidden second group shows that Ok is the only button.
            onlyOk = button(box, 1)->text() == "Ok" && box->findChild<QWidget*>("button2group")->isHidden() &&
                     box->findChild<QLabel*>("messageField")->text() == "Saved <3 entries>";
            acted = true;
            if (action == "ok")
                QTest::mouseClick(button(box, 1), Qt::LeftButton);
            else if (action == "return")
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        });
        ZQMessageBoxQt::show_message("Saved", "Saved <3 entries>", nullptr);
        // The step sets this while the box is up, so finding it set right after the call shows
        // that show_message waited for the user.
        QVERIFY(acted);
        QVERIFY(onlyOk);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void dump_names_the_class()
    {
        // Every text is empty, including all four button specs, so each button group has to be
        // hidden.
        ZQMessageBoxQt box(ZQIdList(), "", "", "", "", "", "", "", "", QIcon(), nullptr);
        const std::string text = zq_dump_object(box);
        QVERIFY(text.find("ZQMessageBoxQt") != std::string::npos);
        for (int i = 1; i <= 4; ++i)
            QVERIFY(box.findChild<QWidget*>(QString("button%1group").arg(i))->isHidden());
    }
};

QTEST_MAIN(TestMessageBoxQt)
#include "tst_messageboxqt.moc"
