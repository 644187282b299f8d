/*
 * Runs a text field whose inner buttons, right padding and style sheet are worked out together.
 * Text changes, resizing, showing and a new read-only state lead to update_buttons(), which places
 * the buttons, sums their room in m_padding and has apply_style() write it with m_background as
 * one sheet. A typed key passes through in two steps: event() claims it at the shortcut override,
 * then keyPressEvent() acts on it. The completer is a member that the constructor attaches, that
 * is asked to fetch its choices before typed or composed text is handled, and that the destructor
 * detaches. Selecting the text on a click spans focusInEvent() and mouseReleaseEvent(), which
 * share a dynamic property.
 */
#include "LibGui/qt/ZQLineEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQCompleterBoxQt.h"
#include "LibGui/qt/ZQIconQt.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace ZQTarvel {

namespace {
// Set while the focus that a click gave waits for the click's release.
const char* const SelectOnClick = "zqSelectOnClick";
} // namespace


namespace {

const char lineedit_opaque[] = "QLineEdit {background-color: white;}";
const char lineedit_transparent[] = "QLineEdit {background-color: transparent;}";

bool lineedit_word_char(const QChar& c)
{
    return c.isLetterOrNumber();
}

} // namespace

ZQLineEditQt::ZQLineEditQt(QWidget* parent) : QLineEdit(parent), ZQGestureHandlerQt(1, this)
{
    // textChanged also fires when code calls setText(), so the buttons follow text that nobody
    // typed; textEdited would miss that case.
    connect(this, &QLineEdit::textChanged, this, &ZQLineEditQt::text_changed);
    connect(this, &QLineEdit::cursorPositionChanged, this, &ZQLineEditQt::cursor_moved);
    set_popup_enabled(false);
    setCompleter(&m_completer);
}

ZQLineEditQt::~ZQLineEditQt()
{
    // The completer is a member: the field lets go of it before it dies.
    setCompleter(nullptr);
}

std::ostream& ZQLineEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLineEditQt", stream, indent);
    d.section("m_completer");
    m_completer.dump(d.stream(), d.indent() + 1);
    d.section("Base Class");
    ZQGestureHandlerQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// The button is a child of the field, which deletes it with itself. It comes back without a
// position: update_buttons() gives it one once it is stored in one of the three button members.
QPushButton* ZQLineEditQt::make_inline_button()
{
    QPushButton* button = new QPushButton(this);
    button->setFixedSize(20, 20);
    // A click on the button leaves the focus, and with it the cursor, in the field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    button->setDefault(false);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Return typed in the
    // field could then click this one.
    button->setAutoDefault(false);
    button->setStyleSheet(button->styleSheet() + "\nQPushButton {\npadding: 0px\n}");
    return button;
}

// Calling this again keeps the existing button and its connection, and only brings its visibility
// and place up to date.
void ZQLineEditQt::add_clear_button()
{
    if (!m_clearButton) {
        m_clearButton = make_inline_button();
        m_clearButton->setObjectName("clearButton");
        m_clearButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/16/Close.png")));
        m_clearButton->setToolTip("Clear");
        connect(m_clearButton, &QPushButton::clicked, this, &ZQLineEditQt::clear_pressed);
    }
    m_clearButton->setVisible(!text().isEmpty());
    update_buttons();
}

void ZQLineEditQt::add_completer_button()
{
    if (m_completerButton)
        return;
    m_completerButton = make_inline_button();
    m_completerButton->setObjectName("completerButton");
    m_completerButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Expand.png")));
    m_completerButton->setToolTip("Choose from the list");
    connect(m_completerButton, &QPushButton::clicked, this, &ZQLineEditQt::completer_button);
}

QPushButton* ZQLineEditQt::add_icon_button(ZQLineEditQt* edit, const std::string& iconPath, QObject* receiver,
                                           const std::string& slot)
{
    if (!edit)
        return nullptr;
    QPushButton* button = edit->make_inline_button();
    button->setObjectName("iconButton");
    button->setIcon(ZQIconQt::icon(iconPath));
    edit->set_icon_button(button);
    // The leading 2 is the code that Qt's SIGNAL() macro puts before a signature; the slot string
    // must bring its own leading 1, as SLOT() would write it.
    if (receiver && !slot.empty())
        QObject::connect(button, "2clicked()", receiver, slot.c_str());
    return button;
}

// The field owns its icon button and deletes the old one when another takes its place. The same
// button given twice must return early, or it would be deleted and then stored. A null button just
// removes the present one.
void ZQLineEditQt::set_icon_button(QPushButton* button)
{
    if (m_iconButton == button)
        return;
    delete m_iconButton.data();
    m_iconButton = button;
    // A field made read-only before it got this button has to hide it now, since set_read_only()
    // had nothing to hide then.
    if (m_iconButton && isReadOnly())
        m_iconButton->hide();
}

void ZQLineEditQt::set_read_only(bool readOnly)
{
    setReadOnly(readOnly);
    setFrame(!readOnly);
    // Empty until the first call of this method, so an untouched field keeps the background its
    // style gives it.
    m_background = readOnly ? lineedit_transparent : lineedit_opaque;
    if (m_iconButton)
        m_iconButton->setVisible(!readOnly);
    // The icon button's room comes and goes with it.
    update_buttons();
}

// Qt holds one style sheet per widget, so background and padding are joined here; setting either
// alone would drop the other. An editable field with a padding of 44 gets "QLineEdit
// {background-color: white;} QLineEdit { padding-right: 44px; } ". Setting a sheet restyles the
// widget, and this runs at each text change, so an equal sheet is not set again.
void ZQLineEditQt::apply_style()
{
    QString sheet = m_background;
    if (!sheet.isEmpty())
        sheet += " ";
    sheet += QString("QLineEdit { padding-right: %1px; } ").arg(m_padding);
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

// w is the room taken so far from the right edge. In a field 200 wide with an icon and a clear
// button, each 20 wide, the icon goes to 200 - 0 - 20 - 2 = 178 and w becomes 24; the clear button
// goes to 200 - 24 - 20 - 2 = 154 and w becomes 44, the padding. The icon test uses isHidden()
// because isVisible() is also false while the window is not shown yet.
void ZQLineEditQt::update_buttons()
{
    const int h = height();
    int w = 0;
    auto place = [this, h, &w](QPushButton* button, int gap) {
        button->move(width() - w - button->width() - 2, 0);
        if (h > 5)
            button->setMaximumHeight(h);
        // A child made after its parent was shown starts hidden, so placing includes showing.
        button->show();
        w += button->width() + gap;
    };
    // A read-only field keeps its icon button hidden, unless its owner shows
    // it (the way to a detail page): then it sits at the right end too.
    if (m_iconButton && (!isReadOnly() || !m_iconButton->isHidden()))
        place(m_iconButton, 4);
    if (m_completerButton) {
        if (m_completer.size() == 0)
            m_completerButton->hide();
        else
            place(m_completerButton, 4);
    }
    if (m_clearButton) {
        if (text().isEmpty())
            m_clearButton->hide();
        else
            place(m_clearButton, 0);
    }
    m_padding = w;
    apply_style();
}

void ZQLineEditQt::text_changed(const QString&)
{
    update_buttons();
}

void ZQLineEditQt::cursor_moved(int oldLoc, int)
{
    m_lastCursor = oldLoc;
}

void ZQLineEditQt::completer_button()
{
    const int status = ZQCompleterBoxQt::select_completion(std::string(), zq_line_edit_text(this), m_completer,
                                                           "1completer_chosen( const string& )", this);
    // Nobody takes a status from a slot, so a failure is reported to the user here.
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQLineEditQt::completer_chosen(const std::string& value)
{
    // An empty answer leaves the text alone and emits nothing.
    if (value.empty())
        return;
    // textChanged goes out from here, before completer_was_chosen, so receivers of the latter find
    // the new text in the field.
    setText(QString::fromUtf8(value.data(), static_cast<int>(value.size())));
    emit completer_was_chosen();
}

void ZQLineEditQt::clear_pressed()
{
    setText(QString());
    // Ctrl+"/" also ends here, in fields that may have no clear button.
    if (m_clearButton)
        m_clearButton->hide();
    setFocus(Qt::OtherFocusReason);
}

// Extends the selection from the cursor over characters of the same kind, letters and digits or
// other signs, up to a space or the end. In "ab--12 c" a cursor at 0 takes "ab" and stops at the
// "-"; a cursor at 2 takes "--". On a space or at the end of the text nothing changes.
void ZQLineEditQt::highlight_word()
{
    const QString t = text();
    int at = cursorPosition();
    if (at >= t.length() || t.at(at).isSpace())
        return;
    const bool word = lineedit_word_char(t.at(at));
    while (at < t.length() && !t.at(at).isSpace() && lineedit_word_char(t.at(at)) == word) {
        cursorForward(true);
        ++at;
    }
}

namespace {

// The combinations a field edits with, whether or not Qt's own override
// claims them.
bool is_editing_key(const QKeyEvent& key)
{
    static const QKeySequence::StandardKey editing[] = {QKeySequence::Undo,
                                                        QKeySequence::Redo,
                                                        QKeySequence::Cut,
                                                        QKeySequence::Copy,
                                                        QKeySequence::Paste,
                                                        QKeySequence::SelectAll,
                                                        QKeySequence::DeleteEndOfWord,
                                                        QKeySequence::DeleteStartOfWord,
                                                        QKeySequence::DeleteEndOfLine,
                                                        QKeySequence::MoveToNextWord,
                                                        QKeySequence::MoveToPreviousWord,
                                                        QKeySequence::SelectNextWord,
                                                        QKeySequence::SelectPreviousWord,
                                                        QKeySequence::MoveToStartOfLine,
                                                        QKeySequence::MoveToEndOfLine,
                                                        QKeySequence::SelectStartOfLine,
                                                        QKeySequence::SelectEndOfLine};
    for (QKeySequence::StandardKey k : editing)
        if (key.matches(k))
            return true;
    return false;
}

} // namespace

bool ZQLineEditQt::event(QEvent* event)
{
    // Qt sends this event before it looks for a matching shortcut; accepting it makes the key
    // arrive as an ordinary key press instead.
    if (event->type() == QEvent::ShortcutOverride) {
        // The field keeps every key typed into it: no window action takes it.
        // In a main window, a combination the field has no use for (Ctrl+Q)
        // is the window's, as it is from every other widget there.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is left out on purpose of the test: Shift with a letter is plain typing, not a
        // combination.
        const Qt::KeyboardModifiers combo = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const bool clearKey = key->key() == Qt::Key_Slash && (key->modifiers() & combo) == Qt::ControlModifier;
        if ((key->modifiers() & combo) && !clearKey && !is_editing_key(*key) && qobject_cast<QMainWindow*>(window()))
            return QLineEdit::event(event);
        event->accept();
        return true;
    }
    if (handle_gesture(event, pos(), hasFocus(), 1))
        return true;
    return QLineEdit::event(event);
}

void ZQLineEditQt::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The click that gave the focus put the cursor where it landed, after
    // the focus selected the text: a click without a drag selects it again,
    // so that typing replaces it as after a tab.
    if (property(SelectOnClick).toBool() && event->button() == Qt::LeftButton) {
        // Used up by the first left release, so later clicks in the focused field just move the
        // cursor. A drag keeps the selection it made.
        setProperty(SelectOnClick, false);
        if (!hasSelectedText())
            selectAll();
    }
}

void ZQLineEditQt::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // highlight_word() runs from the event loop after this handler is done, and adds to the
    // selection that the double click left.
    QTimer::singleShot(100, this, &ZQLineEditQt::highlight_word);
}

void ZQLineEditQt::keyPressEvent(QKeyEvent* event)
{
    // The completions are read before the key that may ask for them.
    m_completer.fetch_choices();
    const int key = event->key();
    // The slash of the number pad carries the keypad modifier, which would fail the exact
    // comparison with Ctrl below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    QWidget* parent = parentWidget();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The field handles Return first, so the signals it sends for it are out before the parent
        // gets the key.
        QLineEdit::keyPressEvent(event);
        if ((mods & Qt::ControlModifier) && parent) {
            // Qt passes a key press up the parents only while it is ignored, so the flag is
            // cleared before sending.
            event->ignore();
            QCoreApplication::sendEvent(parent, event);
            // Delivered once: the parent chain has seen it.
            event->accept();
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        // QLineEdit never gets Escape. The final accept() keeps Qt from taking the key up the
        // parents a second time, and holds for a field without a parent too.
        if (parent) {
            event->ignore();
            QCoreApplication::sendEvent(parent, event);
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Slash && mods == Qt::ControlModifier) {
        clear_pressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ZQLineEditQt::inputMethodEvent(QInputMethodEvent* event)
{
    // Text composed by an input method arrives without key presses, so the choices are fetched
    // here as well.
    m_completer.fetch_choices();
    QLineEdit::inputMethodEvent(event);
}

void ZQLineEditQt::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The focus returns this way when a popup such as the context menu closes; the user's
    // selection must survive that, and focused() is not sent again.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (m_selectOnFocus)
        selectAll();
    // Set anew at each such focus, so a mark left from an earlier click is cleared when the focus
    // comes by Tab.
    setProperty(SelectOnClick, m_selectOnFocus && event->reason() == Qt::MouseFocusReason);
    emit focused();
}

void ZQLineEditQt::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    update_buttons();
}

void ZQLineEditQt::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    update_buttons();
}

std::string zq_line_edit_text(const QLineEdit* edit)
{
    return edit ? edit->text().toStdString() : std::string();
}

void zq_line_edit_set_text(QLineEdit* edit, const std::string& text, ZQFlags<ZQLineSet> set)
{
    const bool block_signals = set.has(ZQLineSet::BlockSignals);
    const bool skip_if_focused = set.has(ZQLineSet::SkipIfFocused);
    // New text would replace what the user is typing and move the cursor.
    if (!edit || (skip_if_focused && edit->hasFocus()))
        return;
    // A blocker on a null object does nothing, so one line serves both cases; it lifts the block
    // on return.
    const QSignalBlocker blocker(block_signals ? edit : nullptr);
    edit->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

} // namespace ZQTarvel
