/*
 * Tests the line edit in plain windows, main windows and dialogs: which keys it keeps or passes
 * on, how its inline buttons take space, how it handles focus, and how its completer reads and
 * matches choices. Keys, clicks and hand-made events go in, and the outcome is read from the text,
 * the style sheet, signal counts and captured counters. The tests of window shortcuts first wait
 * for an active window, because Qt offers shortcuts to the active window. Several tests share one
 * sum for the right padding: 24 for a visible icon or completer button and 20 for a visible clear
 * button.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQCompleterQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QAction>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// A parent that keeps the keys that reach it.
class KeyRecorder : public QWidget
{
    Q_OBJECT
public:
    // Holds the keys in order of arrival; comparing the whole list also catches a key delivered
    // twice.
    QList<int> keys;
    int browsed = 0;
public Q_SLOTS:
    // Declared as a slot so that it can be connected both by its signature string and by member
    // pointer.
    void browse() { ++browsed; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->key();
        // Leaves the event unaccepted, so recording a key doesn't claim it.
        event->ignore();
    }
};

// Turns the completer's standard strings into a QStringList, so that QCOMPARE can set them against
// the expected list.
static QStringList texts(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& s : list)
        out << qs(s);
    return out;
}

class TestLineEditQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Dialogs keep their geometry among the user settings.
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_lineeditqt") != nullptr);
    }

    void pictures_resolve_under_their_paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("close") << ":/LibGui/images/16/Close.png";
        QTest::newRow("expand") << ":/LibGui/images/32/Expand.png";
        for (const char* name : {"Close", "Help", "Add", "Edit", "Delete", "Menu", "Find", "Home", "Forward", "Back"})
            QTest::newRow(name) << QString(":/LibGui/images/32/%1.png").arg(name);
    }
    void pictures_resolve_under_their_paths()
    {
        QFETCH(QString, path);
        QVERIFY(QFile::exists(path));
        // A QIcon made from a missing file isn't null by itself, so the test asks for a pixmap to
        // prove that the picture can be decoded.
        QVERIFY(!QIcon(path).pixmap(16, 16).isNull());
        QVERIFY(!ZQIconQt::icon(path).pixmap(16, 16).isNull());
        QVERIFY(!ZQIconQt::theme_name(path).isEmpty());
    }

    void window_shortcuts_leave_typed_keys_alone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        // With the cursor before the a, Delete must remove it and leave bc. The other two rows
        // expect unchanged text, as the key has no effect on the field and still must not set off
        // the action.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "bc";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "abc";
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "abc";
    }
    void window_shortcuts_leave_typed_keys_alone()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        ZQLineEditQt* edit = new ZQLineEditQt;
        QPushButton* other = new QPushButton("Other");
        layout->addWidget(edit);
        layout->addWidget(other);
        QAction* action = new QAction("Act", &window);
        // Key and modifier occupy separate bits, so joining them gives one combination, such as
        // Ctrl+S.
        action->setShortcut(QKeySequence(key | modifiers));
        window.addAction(action);
        int triggered = 0;
        connect(action, &QAction::triggered, [&triggered] { ++triggered; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The action itself works from any other widget.
        other->setFocus();
        QTest::keyClick(other, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Proves that the shortcut works at all; without this, a dead shortcut would pass the
        // check on the field below.
        QCOMPARE(triggered, 1);
        edit->setText("abc");
        edit->setFocus();
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Still 1 from the press on the button: the press in the field added nothing.
        QCOMPARE(triggered, 1);
        QCOMPARE(edit->text(), text);
    }

    // In a main window the combinations a field has no use for are the
    // window's; what the field edits with, and plain typing, stay its own.
    void main_window_shortcuts_pass_the_field_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("triggered");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << 1 << "abc";
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1 << "abc";
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << 1 << "abc";
        // Undo takes back the three typed letters in one step, which leaves the field empty.
        QTest::newRow("Ctrl+Z undoes the typing") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0 << "";
        // The cursor stands at the start, so the word to its right is the whole of abc.
        QTest::newRow("Ctrl+Delete deletes a word") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 0 << "";
        QTest::newRow("Ctrl+/ clears") << int(Qt::Key_Slash) << int(Qt::ControlModifier) << 0 << "";
        QTest::newRow("n is typed") << int(Qt::Key_N) << int(Qt::NoModifier) << 0 << "nabc";
    }
    void main_window_shortcuts_pass_the_field()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, triggered);
        QFETCH(QString, text);
        // The window type matters: in the plain QWidget of the test before, Ctrl+S in the field
        // doesn't trigger the action, while here combinations such as Ctrl+Q do.
        QMainWindow window;
        QWidget* central = new QWidget;
        QVBoxLayout* layout = new QVBoxLayout(central);
        ZQLineEditQt* edit = new ZQLineEditQt;
        layout->addWidget(edit);
        window.setCentralWidget(central);
        QAction* action = new QAction("Act", &window);
        action->setShortcut(QKeySequence(key | modifiers));
        window.addAction(action);
        int count = 0;
        connect(action, &QAction::triggered, [&count] { ++count; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Typed, so that there is something to undo.
        QTest::keyClicks(edit, "abc");
        // At the start, Ctrl+Delete has a word to remove and a typed n lands before the text,
        // giving nabc.
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(count, triggered);
        QCOMPARE(edit->text(), text);
    }

    void ctrl_return_reaches_the_dialog_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("accepts");
        // The modifier decides whether the dialog accepts; returnPressed comes once in both rows.
        QTest::newRow("Ctrl+Return") << int(Qt::ControlModifier) << 1;
        QTest::newRow("Return") << int(Qt::NoModifier) << 0;
    }
    void ctrl_return_reaches_the_dialog()
    {
        QFETCH(int, modifiers);
        QFETCH(int, accepts);
        ZQDialogQt dialog;
        // Puts a plain widget between field and dialog, so the key has to get past a parent that
        // knows nothing of it.
        QFrame* frame = new QFrame(&dialog);
        ZQLineEditQt* edit = new ZQLineEditQt(frame);
        int accepted = 0;
        int returned = 0;
        connect(&dialog, &ZQDialogQt::accept_dialog, [&accepted] { ++accepted; });
        connect(edit, &QLineEdit::returnPressed, [&returned] { ++returned; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(accepted, accepts);
        QCOMPARE(returned, 1);
        dialog.close_dialog(ZQErrC_okCancel, true);
    }

    void escape_goes_to_the_parent()
    {
        KeyRecorder parent;
        ZQLineEditQt* edit = new ZQLineEditQt(&parent);
        edit->setText("abc");
        // With the text selected, a field that treated Escape as input or as a clear would lose
        // abc.
        edit->selectAll();
        parent.show();
        QVERIFY(QTest::qWaitForWindowActive(&parent));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        // Exactly one entry: the parent gets the key once and nothing else with it.
        QCOMPARE(parent.keys, QList<int>{Qt::Key_Escape});
        QCOMPARE(edit->text(), QString("abc"));
        // Inside a dialog it cancels once.
        ZQDialogQt dialog;
        // The frame belongs to the dialog and the field to the frame, so both go when the dialog
        // does.
        ZQLineEditQt* field = new ZQLineEditQt(new QFrame(&dialog));
        int rejected = 0;
        connect(&dialog, &ZQDialogQt::reject_dialog, [&rejected] { ++rejected; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        // A count of 2 would mean that the key was handled twice on its way up.
        QCOMPARE(rejected, 1);
    }

    void ctrl_slash_clears()
    {
        ZQLineEditQt edit;
        edit.add_clear_button();
        edit.setText("Buy milk");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(edit.clear_button()->isVisible());
        // Created after the text is set, so the one change counted below is the clearing.
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        QTest::keyClick(&edit, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString());
        QVERIFY(!edit.clear_button()->isVisible());
        QCOMPARE(changed.count(), 1);
        // With the text gone the clear button hides and gives back its 20 pixels.
        QCOMPARE(edit.right_padding(), 0);
        // The button clears too.
        edit.setText("Buy bread");
        QVERIFY(edit.clear_button()->isVisible());
        QTest::mouseClick(edit.clear_button(), Qt::LeftButton);
        QCOMPARE(edit.text(), QString());
        QVERIFY(!edit.clear_button()->isVisible());
    }

    void inline_buttons_data()
    {
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("completer");
        QTest::addColumn<bool>("choices");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("padding");
        // 24 for the icon button plus 20 for the clear button make 44. The next row has no text,
        // so the clear button is hidden and 24 remain.
        QTest::newRow("icon and clear") << true << false << false << true << "x" << 44;
        QTest::newRow("icon, empty text") << true << false << false << true << "" << 24;
        QTest::newRow("clear only") << false << false << false << true << "x" << 20;
        // Two buttons of 24 and the clear button of 20 add up to 68.
        QTest::newRow("all three") << true << true << true << true << "x" << 68;
        // Without choices the completer button stays hidden and reserves nothing, so the 20 belong
        // to the clear button.
        QTest::newRow("completer without choices") << false << true << false << true << "x" << 20;
        QTest::newRow("completer with choices") << false << true << true << false << "" << 24;
    }
    void inline_buttons()
    {
        QFETCH(bool, icon);
        QFETCH(bool, completer);
        QFETCH(bool, choices);
        QFETCH(bool, clear);
        QFETCH(QString, text);
        QFETCH(int, padding);
        ZQLineEditQt edit;
        edit.resize(300, 30);
        // Filled before the button is added, so the button's visibility and the padding must
        // reflect a list that is already there.
        if (choices)
            edit.completer_list().set_choices({"Apple", "Pear"});
        // No receiver and no slot: the button is there for its place and size alone.
        if (icon)
            ZQLineEditQt::add_icon_button(&edit, ":/LibGui/images/32/Expand.png", nullptr, "");
        if (completer)
            edit.add_completer_button();
        if (clear)
            edit.add_clear_button();
        edit.setText(text);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QCOMPARE(edit.right_padding(), padding);
        // The number from right_padding() must also reach the style sheet, as that is what keeps
        // the text clear of the buttons.
        QVERIFY(edit.styleSheet().contains(QString("padding-right: %1px;").arg(padding)));
        if (clear)
            QCOMPARE(edit.clear_button()->isVisible(), !text.isEmpty());
        if (completer)
            QCOMPARE(edit.completer_button_widget()->isVisible(), choices);
        if (icon) {
            QPushButton* b = edit.icon_button();
            QCOMPARE(b->size(), QSize(20, 20));
            // Without a focus policy, a click on the button doesn't take the focus from the field.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            // In a field 300 wide, a button of 20 with a gap of 2 starts at 278.
            QCOMPARE(b->x(), 300 - 20 - 2);
            // The clear button's right edge may touch the icon button at 278 but must not pass it.
            if (clear && !text.isEmpty())
                QVERIFY(edit.clear_button()->x() + 20 <= b->x());
        }
    }

    void icon_button_reaches_its_receiver()
    {
        KeyRecorder receiver;
        ZQLineEditQt edit;
        // QPointer becomes null when its button is deleted, so the test can look at the old button
        // without touching freed memory. The leading 1 is what Qt's SLOT macro puts before a
        // signature; this signature has a blank inside the brackets, the second one has none.
        QPointer<QPushButton> first = ZQLineEditQt::add_icon_button(&edit, ":/LibGui/images/32/Expand.png",
                                                                    &receiver, "1browse( )");
        QPushButton* second =
            ZQLineEditQt::add_icon_button(&edit, ":/LibGui/images/32/Expand.png", &receiver, "1browse()");
        // Null as soon as the second call returns, so the old button is deleted at once and not
        // left to the event loop.
        QVERIFY(first.isNull());
        QCOMPARE(edit.icon_button(), second);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::mouseClick(second, Qt::LeftButton);
        // One click, one call: the replaced button's connection leaves no second delivery behind.
        QCOMPARE(receiver.browsed, 1);
    }

    void browse_button_twice_leaves_the_second()
    {
        KeyRecorder receiver;
        ZQLineEditQt edit;
        QPointer<QPushButton> first = ZQLineEditQt::add_browse_button(&edit, &receiver, &KeyRecorder::browse);
        QPushButton* second = ZQLineEditQt::add_browse_button(&edit, &receiver, &KeyRecorder::browse);
        QVERIFY(first.isNull());
        QCOMPARE(edit.icon_button(), second);
        // Looks the buttons up by object name, so a forgotten first button would be found even if
        // icon_button() no longer returned it.
        QCOMPARE(edit.findChildren<QPushButton*>("iconButton").size(), 1);
        const QImage expand = ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Expand.png")).pixmap(16, 16).toImage();
        // Icons have no comparison of their own, so both are drawn at 16 by 16 and compared as
        // images.
        QCOMPARE(second->icon().pixmap(16, 16).toImage(), expand);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(receiver.browsed, 1);
    }

    void set_text_respects_focus_and_signals()
    {
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        ZQLineEditQt* edit = new ZQLineEditQt;
        ZQLineEditQt* other = new ZQLineEditQt;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClicks(edit, "typed");
        // Starts after the typing, so the zero further down speaks for the two calls that follow.
        QSignalSpy changed(edit, &QLineEdit::textChanged);
        zq_line_edit_set_text(edit, "program", ZQLineSet::SkipIfFocused);
        QCOMPARE(edit->text(), QString("typed"));
        // Without SkipIfFocused the text is replaced although the field has the focus. The bytes
        // c3 a9 are UTF-8 for one letter and must arrive as the single character U+00E9.
        zq_line_edit_set_text(edit, "Caf\xc3\xa9", ZQLineSet::BlockSignals);
        QCOMPARE(edit->text(), QString("Caf\u00e9"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(zq_line_edit_text(edit), std::string("Caf\xc3\xa9"));
        // The same option on a field without focus sets the text, so it is the focus that made the
        // first call skip.
        zq_line_edit_set_text(other, "set", ZQLineSet::SkipIfFocused);
        QCOMPARE(other->text(), QString("set"));
    }

    void read_only_keeps_its_look()
    {
        ZQLineEditQt edit;
        ZQLineEditQt::add_icon_button(&edit, ":/LibGui/images/32/Expand.png", nullptr, "");
        edit.add_clear_button();
        edit.set_read_only(true);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(edit.isReadOnly());
        QVERIFY(!edit.hasFrame());
        QVERIFY(!edit.icon_button()->isVisible());
        edit.setText("Read me");
        // Changing the text and the size makes the field lay out its buttons again, which must not
        // bring back the hidden icon button.
        edit.resize(edit.width() + 40, edit.height());
        // Retried while events are processed, because the style may follow the resize a little
        // later.
        QTRY_VERIFY(edit.styleSheet().contains("background-color: transparent;"));
        // The hidden icon button's 24 are left out, and 20 remain.
        QVERIFY(edit.styleSheet().contains("padding-right: 20px;"));
        QVERIFY(!edit.icon_button()->isVisible());
        edit.set_read_only(false);
        QVERIFY(edit.hasFrame());
        QVERIFY(edit.icon_button()->isVisible());
        QVERIFY(edit.styleSheet().contains("background-color: white;"));
        // Writable again, the field counts the icon button once more: 24 plus 20 make 44.
        QVERIFY(edit.styleSheet().contains("padding-right: 44px;"));
    }

    // A read-only field whose owner shows the button anyway keeps it at the
    // right end through resizes, clear of the text.
    void shown_button_of_a_read_only_field_sits_at_the_end()
    {
        ZQLineEditQt edit;
        edit.set_read_only(true);
        QPushButton* button = ZQLineEditQt::add_icon_button(&edit, ":/LibGui/images/32/Expand.png", nullptr, "");
        // The order counts: the field is read-only before the button is added, the owner then
        // shows the button, and update_buttons() lays out the field with it visible.
        button->setVisible(true);
        edit.update_buttons();
        edit.setText("Mon");
        edit.resize(300, edit.sizeHint().height());
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        for (int width : {300, 420}) {
            edit.resize(width, edit.height());
            // QRect's right edge is its last pixel, one less than left plus width. With a gap of
            // 2, a field of 300 gives 297 and one of 420 gives 417.
            QTRY_COMPARE(button->geometry().right(), width - 3);
            QVERIFY(button->isVisible());
            QVERIFY(edit.styleSheet().contains(QString("padding-right: %1px;").arg(button->width() + 4)));
        }
    }

    void focus_selects_unless_from_a_popup()
    {
        ZQLineEditQt edit;
        edit.set_select_on_focus(true);
        edit.setText("Plan");
        QSignalSpy focused(&edit, &ZQLineEditQt::focused);
        // Sent straight to the field, so the test chooses the focus reason itself and needs no
        // shown window.
        QFocusEvent fromPopup(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(&edit, &fromPopup);
        QVERIFY(!edit.hasSelectedText());
        // Focus coming back from a popup, such as a completer list, neither selects nor reports:
        // selecting there would let the next key wipe out the text.
        QCOMPARE(focused.count(), 0);
        QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &byTab);
        QCOMPARE(edit.selectedText(), QString("Plan"));
        QCOMPARE(focused.count(), 1);
    }

    // A click that gives the focus selects the whole text too, so that a
    // typed value replaces it; a click into the field that has the focus
    // only places the cursor.
    void a_click_that_gives_the_focus_selects_the_text()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new ZQLineEditQt(&window);
        auto* date = new ZQLineEditQt(&window);
        layout->addWidget(first);
        layout->addWidget(date);
        date->set_select_on_focus(true);
        date->setText("Tue 29-Dec-2026 19:00");
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Gives the focus to the other field first, so that the click below really moves it.
        first->setFocus();
        // Lands inside the text, where a plain click would place the cursor and leave nothing
        // selected.
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(date->width() / 3, date->height() / 2));
        QVERIFY(date->hasFocus());
        QCOMPARE(date->selectedText(), date->text());
        // The first key replaces the selected date; without the selection the letters would be
        // mixed into the old text.
        QTest::keyClicks(date, "Wed 19:00");
        QCOMPARE(date->text(), QString("Wed 19:00"));
        // Same spot as before, but the field now has the focus, so the click must leave no
        // selection.
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(date->width() / 3, date->height() / 2));
        QVERIFY(!date->hasSelectedText());
    }

    void highlight_word_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("selected");
        QTest::newRow("word") << 0 << "alpha";
        // In the text of highlight_word, beta2 covers positions 7 to 11. From 9 the selection runs
        // forward to the word's end and gives ta2; it doesn't reach back to the b.
        QTest::newRow("inside a word") << 9 << "ta2";
        // Positions 12 to 14 hold punctuation, which is selected as a run of its own and stops
        // before gamma.
        QTest::newRow("punctuation") << 12 << ",,.";
        QTest::newRow("blank") << 5 << "";
        // The text has 20 characters, so 20 is the place behind the last one, with nothing left to
        // select.
        QTest::newRow("end") << 20 << "";
    }
    void highlight_word()
    {
        QFETCH(int, at);
        QFETCH(QString, selected);
        ZQLineEditQt edit;
        edit.setText("alpha  beta2,,.gamma");
        edit.setCursorPosition(at);
        edit.highlight_word();
        QCOMPARE(edit.selectedText(), selected);
    }

    void completer_choice_sets_the_text()
    {
        ZQLineEditQt edit;
        edit.setText("old");
        QSignalSpy chosen(&edit, &ZQLineEditQt::completer_was_chosen);
        // An empty choice is no choice: the old text stays and no signal is sent.
        edit.completer_chosen("");
        QCOMPARE(edit.text(), QString("old"));
        QCOMPARE(chosen.count(), 0);
        edit.completer_chosen("Pear");
        QCOMPARE(edit.text(), QString("Pear"));
        QCOMPARE(chosen.count(), 1);
        QVERIFY(zq_dump_object(edit).find("ZQCompleterQt") != std::string::npos);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("matches");
        // Case is ignored and a match may start anywhere: pineapple has app from its fifth letter.
        // Matches keep the order of the choices.
        QTest::newRow("APP") << "APP" << QStringList{"Apple", "pineapple"};
        // Empty input filters nothing out, so the full list comes back.
        QTest::newRow("empty") << "" << QStringList{"Apple", "pineapple", "Pear"};
        QTest::newRow("pear") << "pear" << QStringList{"Pear"};
        QTest::newRow("x") << "x" << QStringList();
    }
    void matching()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, matches);
        ZQCompleterQt completer;
        completer.set_choices({"Apple", "pineapple", "Pear"});
        QCOMPARE(texts(completer.matching(typed.toStdString())), matches);
    }

    void completer_model_and_copies()
    {
        ZQCompleterQt completer;
        QCOMPARE(completer.caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(completer.filterMode(), Qt::MatchContains);
        completer.set_choices({"Apple", "Pear"});
        completer.set_show_all(true);
        QStringListModel* model = qobject_cast<QStringListModel*>(completer.model());
        QVERIFY(model);
        QCOMPARE(model->stringList(), (QStringList{"Apple", "Pear"}));
        ZQCompleterQt copy(completer);
        // The copy carries the choices and the flag but has no model yet, so code that uses a copy
        // can't count on model() being set.
        QVERIFY(copy.model() == nullptr);
        QCOMPARE(copy.size(), 2);
        QVERIFY(copy.show_all());
        ZQCompleterQt assigned;
        // The source has no model here, yet the target must end up with one that lists the
        // choices.
        assigned = copy;
        QCOMPARE(qobject_cast<QStringListModel*>(assigned.model())->stringList(), (QStringList{"Apple", "Pear"}));
        assigned.reset();
        QCOMPARE(assigned.size(), 0);
        QVERIFY(!assigned.show_all());
        // reset() empties the model but keeps it; the cast result is used without a null check.
        QVERIFY(qobject_cast<QStringListModel*>(assigned.model())->stringList().isEmpty());
        // Typing into a field offers the matching choices.
        ZQLineEditQt edit;
        edit.completer_list().set_choices({"Apple", "pineapple", "Pear"});
        QCOMPARE(edit.completer(), static_cast<QCompleter*>(&edit.completer_list()));
        edit.completer()->setCompletionPrefix("app");
        // Set against Apple, pineapple and Pear, app fits the first two.
        QCOMPARE(edit.completer()->completionCount(), 2);
    }

    // A list from a source is read once, at the first key typed, and so holds
    // what was stored after the field was set up; a copy made before then
    // reads the source itself.
    void choices_from_a_source_come_with_the_first_key_data()
    {
        QTest::addColumn<bool>("inputMethod");
        QTest::newRow("keys") << false;
        QTest::newRow("input method") << true;
    }
    void choices_from_a_source_come_with_the_first_key()
    {
        QFETCH(bool, inputMethod);
        std::vector<std::string> stored = {"Apple"};
        int reads = 0;
        ZQLineEditQt edit;
        // Captures by reference, so each read sees the list as it is at that moment and is
        // counted.
        edit.completer_list().set_choice_source([&] {
            ++reads;
            return stored;
        });
        // Taken while the source is unread; the copy carries the source along and not a snapshot
        // of the list.
        const ZQCompleterQt copy(edit.completer_list());
        stored.push_back("pineapple");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        // Copying, showing and focusing the field haven't read the source.
        QCOMPARE(reads, 0);
        // Text from an input method arrives without key presses, so a read tied to key events
        // alone would miss it.
        if (inputMethod) {
            QInputMethodEvent typed;
            typed.setCommitString("app");
            QApplication::sendEvent(&edit, &typed);
        } else {
            QTest::keyClicks(&edit, "app");
        }
        QCOMPARE(edit.text(), QString("app"));
        // Three letters typed, one read: the later ones work with the list already held.
        QCOMPARE(reads, 1);
        QCOMPARE(qobject_cast<QStringListModel*>(edit.completer()->model())->stringList(),
                 (QStringList{"Apple", "pineapple"}));
        QCOMPARE(texts(edit.completer_list().matching("PINE")), QStringList{"pineapple"});
        QCOMPARE(reads, 1);
        stored.push_back("Pear");
        // The copy's first use reads the source for itself and finds Apple, pineapple and Pear,
        // while the field's own list stays at two.
        QCOMPARE(copy.size(), 3);
        QCOMPARE(reads, 2);
        // Choices given outright replace a source not yet read.
        ZQCompleterQt given;
        given.set_choice_source([&] {
            ++reads;
            return stored;
        });
        given.set_choices({"Plum"});
        QCOMPARE(texts(given.choices()), QStringList{"Plum"});
        // Still 2: set_choices put the source aside without calling it.
        QCOMPARE(reads, 2);
    }

    void form_picture()
    {
        ZQDialogQt dialog;
        dialog.setWindowTitle("Entry");
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQLabelQt* heading = new ZQLabelQt;
        // The literal is split after x9c because the B of Budget is also a hex digit and would be
        // drawn into the escape.
        zq_label_set_text(heading, "Write the report for the \xe2\x80\x9c" "Budget\xe2\x80\x9d meeting");
        layout->addWidget(heading);
        QFormLayout* form = new QFormLayout;
        ZQLineEditQt* name = new ZQLineEditQt;
        name->setObjectName("name");
        name->add_clear_button();
        name->setText("Write the report");
        form->addRow("&Name:", name);
        ZQLineEditQt* project = new ZQLineEditQt;
        project->setObjectName("project");
        // Choices make the completer button visible, which is checked before the picture is saved.
        project->completer_list().set_choices({"Budget", "Office move"});
        project->add_completer_button();
        project->add_clear_button();
        project->setText("Budget");
        form->addRow("&Project:", project);
        ZQLineEditQt* due = new ZQLineEditQt;
        due->setObjectName("due");
        ZQLineEditQt::add_icon_button(due, ":/LibGui/images/32/Expand.png", nullptr, "");
        due->add_clear_button();
        due->setText("Fri 18 Dec 2026");
        form->addRow("&Due:", due);
        ZQLineEditQt* owner = new ZQLineEditQt;
        owner->setObjectName("owner");
        owner->setText("Anna Berg");
        owner->set_read_only(true);
        form->addRow("Owner:", owner);
        layout->addLayout(form);
        ZQTextEditQt* notes = new ZQTextEditQt;
        notes->setObjectName("notes");
        notes->setPlainText("Ask about the figures.\nBring the charts of the last quarter.");
        layout->addWidget(notes);
        dialog.resize(420, 340);
        dialog.show();
        // The window has to be on screen before the visibility checks and the picture mean
        // anything.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(name->clear_button()->isVisible());
        QVERIFY(project->completer_button_widget()->isVisible());
        QVERIFY(due->icon_button()->isVisible());
        zq_save_screen(&dialog, "lineedit_form");
        dialog.close_dialog(ZQErrC_okCancel, true);
    }
};

QTEST_MAIN(TestLineEditQt)
#include "tst_lineeditqt.moc"
