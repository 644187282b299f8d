/*
 * Implements an editable text field with a clean-up shortcut, and null-tolerant helpers to read
 * and set the plain text of a QTextEdit. Ctrl+Shift+M runs clean_text, which passes the selection,
 * or the whole text if nothing is selected, through cleaned. Text handed to details_finished
 * replaces the content and is then saved through the enclosing dialog.
 */
#include "LibGui/qt/ZQTextEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSwipeSignalsQt.h"
#include "LibCore/textstr/ZQText.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace ZQTarvel {

namespace {

QString textedit_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ZQTextEditQt::ZQTextEditQt(QWidget* parent) : QTextEdit(parent), ZQGestureHandlerQt(1, this)
{
    set_popup_enabled(false);
}

ZQTextEditQt::~ZQTextEditQt() {}

std::ostream& ZQTextEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTextEditQt", stream, indent);
    d.add_value("m_detailsWindow", m_detailsWindow);
    d.section("Base Class");
    ZQGestureHandlerQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

bool ZQTextEditQt::handle_swipe(ZQSwipeGesture* swipe)
{
    return zq_emit_swipe(this, swipe, [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

std::string ZQTextEditQt::cleaned(const std::string& text)
{
    // Quotes are made plain first (their UTF-8 forms); no character becomes
    // a line end, so "Why? Because." stays one line.
    return text_unwrap(text);
}

void ZQTextEditQt::clean_text()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        setPlainText(textedit_utf8(cleaned(toPlainText().toStdString())));
        return;
    }
    // The fragment's plain text has line feeds where selectedText() would
    // have paragraph separators.
    const std::string selected = cursor.selection().toPlainText().toStdString();
    // Inserting replaces the selected range only, leaving the text around it alone. The cursor is
    // a copy, so it is handed back to the widget afterwards.
    cursor.insertText(textedit_utf8(cleaned(selected)));
    setTextCursor(cursor);
}

void ZQTextEditQt::details_finished(const std::string& text)
{
    // The new text must be in place before save_changes runs. Without an enclosing dialog the
    // field is still updated, but nothing is saved from here.
    setPlainText(textedit_utf8(text));
    clearFocus();
    if (ZQDialogQt* dialog = zq_find_dialog(this))
        dialog->save_changes(false);
}

bool ZQTextEditQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), hasFocus(), 1))
        return true;
    if (event->type() == QEvent::ScrollPrepare || event->type() == QEvent::Scroll)
        event->accept();
    return QTextEdit::event(event);
}

void ZQTextEditQt::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out because the comparison is exact: Ctrl+Shift+M matches,
    // Ctrl+Alt+Shift+M does not.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_M && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        clean_text();
    QTextEdit::keyPressEvent(event);
}

std::string zq_text_edit_plain_text(const QTextEdit* edit)
{
    // A null edit reads as empty text, so callers cannot tell it from an empty field.
    return edit ? edit->toPlainText().toStdString() : std::string();
}

void zq_text_edit_set_plain_text(QTextEdit* edit, const std::string& text)
{
    if (edit)
        edit->setPlainText(textedit_utf8(text));
}

} // namespace ZQTarvel
