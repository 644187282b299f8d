/*
 * Carries a dialog from opening to its closing status, as a window of its own or as a page.
 * Opening restores the geometry, fills the form, opens the page and fits the size, in that order;
 * a second redraw follows a moment later and puts back what the user has typed meanwhile. Closing
 * goes through close_dialog, whose m_closing flag keeps QDialog's own rejected signal from being
 * taken for a cancel. Later redraws come from a single-shot timer, or from cascade, which goes
 * through the application's main windows first.
 */
#include "LibGui/qt/ZQDialogQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQScreenFitQt.h"
#include "LibGui/qt/ZQSwipeGesture.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace ZQTarvel {

ZQDialogQt::ZQDialogQt(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ZQGestureHandlerQt(0, parent), m_result(ZQErrC_ok)
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(UpdateDelayMs);
    setup_dialog();
}

ZQDialogQt::~ZQDialogQt()
{
    m_updateTimer.stop();
}

void ZQDialogQt::setup_dialog()
{
    // Unique: a derived dialog running the set-up again adds no second connection.
    connect(this, &QDialog::finished, this, &ZQDialogQt::dialog_finished, Qt::UniqueConnection);
    connect(this, &QDialog::rejected, this, &ZQDialogQt::dialog_rejected, Qt::UniqueConnection);
    connect(&m_updateTimer, &QTimer::timeout, this, &ZQDialogQt::do_update, Qt::UniqueConnection);
    if (zq_is_touch_platform() && zq_swipe_gesture_type != Qt::GestureType(0)) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        grabGesture(zq_swipe_gesture_type, Qt::ReceivePartialGestures | Qt::IgnoredGesturesPropagateToParent);
    }
    m_result = ZQErrC_ok;
}

std::ostream& ZQDialogQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDialogQt", stream, indent);
    d.section("Base Class");
    ZQWindowQt::dump(d.stream(), d.indent() + 1);
    d.section("Base Class");
    ZQGestureHandlerQt::dump(d.stream(), d.indent() + 1);
    d.section("Base Class");
    ZQAnimatedQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDialogQt::show_dialog()
{
    if (m_restoreGeometry)
        ZQ_CHECK(restore_geometry(this));
    // The form is filled before fit_to_form measures it; the other way round the size would be
    // that of the empty form.
    ZQ_CHECK(do_update_display());
    ZQ_CHECK(open_page());
    fit_to_form();
    setEnabled(true);
    show();
    return ZQErrC_ok;
}

int ZQDialogQt::exec_dialog()
{
    if (m_restoreGeometry)
        ZQ_CHECK(restore_geometry(this));
    ZQ_CHECK(do_update_display());
    ZQ_CHECK(open_page());
    fit_to_form();
    // With delete-on-close the dialog is gone once exec returns.
    return exec();
}

void ZQDialogQt::fit_to_form()
{
    // A page is sized by its container and a maximized window by the screen, so neither is
    // resized.
    if (!isWindow() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // The designed or stored size is often shorter than the form once its
    // texts are in, and a larger font or scale makes it more so.
    ensurePolished();
    if (layout())
        layout()->activate();
    QScreen* screen = this->screen();
    if (!screen && parentWidget())
        screen = parentWidget()->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the limit is Qt's largest widget size, which means no limit in practice.
    const QSize room = screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize hint = sizeHint();
    // Wrapped texts take the width they are given: such a form grows downwards.
    const bool wraps = hasHeightForWidth();
    // Example without wrapping: a 400x200 window, a 520x300 hint and ample room give 520x300,
    // while an 800x600 window stays as it is. With wrapping, width 300 may need height 900 in a
    // room of 700; a hint width of 500 then widens the form and the height is asked for again.
    int w = std::min(std::max(width(), wraps ? minimumSizeHint().width() : hint.width()), room.width());
    int h = wraps ? heightForWidth(w) : hint.height();
    if (wraps && h > room.height()) {
        // Too tall for the screen: wider, the texts take fewer lines.
        w = std::min(std::max(w, hint.width()), room.width());
        h = heightForWidth(w);
    }
    h = std::min(std::max(height(), h), room.height());
    if (QSize(w, h) == size())
        return;
    resize(w, h);
    // On the screen, with room for the window's frame.
    ZQScreenFitQt::fit(this);
}

int ZQDialogQt::hide_dialog()
{
    ZQ_CHECK(save_geometry(this));
    hide();
    return ZQErrC_ok;
}

int ZQDialogQt::accept_changes()
{
    ZQ_CHECK(save_changes(true));
    // done(ZQErrC_ok) is QDialog's "rejected": that must not reach the cancel
    // handler, which would discard what was just saved.
    m_accepting = true;
    // done emits rejected before it returns, so the flag has to be set around this call alone;
    // cleared again, it lets a later cancel through.
    done(ZQErrC_ok);
    m_accepting = false;
    return ZQErrC_ok;
}

int ZQDialogQt::save_changes(bool)
{
    return ZQErrC_ok;
}

int ZQDialogQt::discard_changes()
{
    return ZQErrC_ok;
}

int ZQDialogQt::open_dialog(ZQDialogQt* dialog)
{
    if (!dialog)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No dialog to open.");
    // The dialog deletes itself after closing, so the opener must not use the pointer once it has
    // closed.
    dialog->apply_delete_on_close();
    // Off touch platforms the call blocks until the dialog closes and returns its result. On touch
    // it returns at once, and the result arrives through finished_closing alone.
    if (!zq_is_touch_platform()) {
        dialog->setModal(true);
        return dialog->exec_dialog();
    }
    ZQ_CHECK(dialog->show_dialog());
    return ZQErrC_ok;
}

void ZQDialogQt::apply_delete_on_close()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

int ZQDialogQt::close_dialog(int result, bool immediate)
{
    // Both are set before anything is emitted: a sliding page needs the result when its animation
    // ends, and m_closing must already be true when done emits rejected.
    m_result = result;
    m_closing = true;
    if (!isWindow()) {
        // A page with a mode slides out first; close_complete then sends the signals and calls
        // done. Otherwise everything happens within this call.
        if (!immediate && m_mode != 0) {
            emit start_closing(this);
            connect(&m_animation, &QPropertyAnimation::finished, this, &ZQDialogQt::close_complete,
                    Qt::UniqueConnection);
            (void)slide_out(Right); // It cannot fail: its animation always starts.
            return ZQErrC_ok;
        }
        emit start_closing(this);
        emit closed_dialog(this);
    }
    done(m_result);
    // Delete-on-close is deferred by Qt to the event loop, so the dialog still exists for this
    // signal after done.
    emit finished_closing(result);
    return ZQErrC_ok;
}

void ZQDialogQt::close_complete()
{
    emit closed_dialog(this);
    emit finished_closing(m_result);
    done(m_result);
}

void ZQDialogQt::dialog_finished(int)
{
    emit closed_dialog(this);
}

void ZQDialogQt::dialog_rejected()
{
    // Esc arrives here through QDialog's reject with both flags clear and becomes reject_dialog.
    // Rejections caused by close_dialog or accept_changes stop here.
    if (!m_closing && !m_accepting)
        emit reject_dialog();
}

int ZQDialogQt::open_page()
{
    ZQ_CHECK(ZQAnimatedQt::open_page());
    // Focus goes to the dialog first, so that the step to the next child lands on the first field
    // in tab order.
    setFocus(Qt::OtherFocusReason);
    focusNextChild();
    // Swiping right closes the dialog unless something is already connected to the signal. The
    // check also keeps a second opening from connecting swipe_close twice.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ZQDialogQt::swipe_right)))
        connect(this, &ZQDialogQt::swipe_right, this, &ZQDialogQt::swipe_close);
    emit finish_opening();
    // From here on a field's modified mark says that the user typed into it.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setModified(false);
    for (QTextEdit* edit : findChildren<QTextEdit*>())
        edit->document()->setModified(false);
    m_openingPending = true;
    // With this as receiver, Qt drops the call if the dialog is destroyed before the delay is
    // over.
    QTimer::singleShot(UpdateDelayMs, this, &ZQDialogQt::finished_opening_100);
    return ZQErrC_ok;
}

void ZQDialogQt::finished_opening_100()
{
    m_openingPending = false;
    // The redraw fills the fields from the data, which takes most typed
    // texts only as a field is left: what was typed before it stays.
    struct Typed {
        // Guarded pointers, because the redraw may delete a field; its entry is then skipped.
        QPointer<QLineEdit> line;
        QPointer<QTextEdit> box;
        QString text;
        int cursor;
    };
    std::vector<Typed> typed;
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->isModified())
            typed.push_back({edit, nullptr, edit->text(), edit->cursorPosition()});
    // Rich text boxes are left out, since putting back plain text would lose their formatting.
    for (QTextEdit* edit : findChildren<QTextEdit*>())
        if (!edit->isReadOnly() && !edit->acceptRichText() && edit->document()->isModified())
            typed.push_back({nullptr, edit, edit->toPlainText(), edit->textCursor().position()});
    const int status = update_display(true);
    for (const Typed& t : typed) {
        // A field the redraw left alone is not set again, which keeps its undo history and
        // selection.
        if (t.line && t.line->text() != t.text) {
            t.line->setText(t.text);
            // setText clears the modified mark, so it is set again to show that the text is the
            // user's.
            t.line->setModified(true);
            t.line->setCursorPosition(t.cursor);
        } else if (t.box && t.box->toPlainText() != t.text) {
            t.box->setPlainText(t.text);
            t.box->document()->setModified(true);
            QTextCursor cursor = t.box->textCursor();
            cursor.setPosition(std::min(t.cursor, int(t.text.size())));
            t.box->setTextCursor(cursor);
        }
    }
    // A failed redraw is reported only after the typed texts are back, and finish_opening100
    // follows in either case.
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
    emit finish_opening100();
}

void ZQDialogQt::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries KeypadModifier, which is masked out so that Ctrl with either key
    // matches. Ctrl+Shift+Enter does not match and goes to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        event->accept();
        emit accept_dialog();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ZQDialogQt::closeEvent(QCloseEvent* event)
{
    // QDialog's closeEvent is not called, so its reject() does not run; reject_dialog is emitted
    // here instead, unless close_dialog is already at work.
    const int severity = save_geometry_shown(this);
    if (severity < ZQSevSerious && !zq_is_touch_platform() && !m_closing)
        emit reject_dialog();
    // Whatever the handlers did, the close goes on.
    event->accept();
}

void ZQDialogQt::hideEvent(QHideEvent* event)
{
    (void)save_geometry_shown(this); // A window's place is a nicety: a failed save keeps the last one.
    QDialog::hideEvent(event);
}

bool ZQDialogQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), false, 0))
        return true;
    return QDialog::event(event);
}

void ZQDialogQt::trigger_update()
{
    // Each call restarts the timer, so a burst gives one redraw: calls at 0, 40 and 80 ms redraw
    // once at about 180 ms.
    m_updateTimer.start(UpdateDelayMs);
}

void ZQDialogQt::do_update()
{
    // Runs from the timer, with no caller to take a status, so a failure is shown to the user
    // here.
    const int status = do_update_display();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

int ZQDialogQt::cascade(Level level, bool force)
{
    bool processed = false;
    ZQApplicationQt* app = ZQApplicationQt::current();
    for (int i = 0; app && i < app->db_manager_count(); ++i) {
        ZQMainWindowQt* w = app->db_manager(i);
        if (!w)
            continue;
        const int status =
            level == Data ? w->update_data(force) : level == Display ? w->update_display(force) : w->update_level3(force);
        ZQ_CHECK(status);
        processed = true;
    }
    // Once a main window was updated, the dialog redraws itself only when forced. With no
    // application or no main window it always does.
    if (processed && !force)
        return ZQErrC_ok;
    ZQ_CHECK(level == Level3 ? do_update_level3() : do_update_display());
    return ZQErrC_ok;
}

int ZQDialogQt::update_data(bool force)
{
    return cascade(Data, force);
}

int ZQDialogQt::update_display(bool force)
{
    return cascade(Display, force);
}

int ZQDialogQt::update_level3(bool force)
{
    return cascade(Level3, force);
}

int ZQDialogQt::do_update_data()
{
    return ZQErrC_ok;
}

int ZQDialogQt::do_update_display()
{
    return ZQErrC_ok;
}

int ZQDialogQt::do_update_level3()
{
    return ZQErrC_ok;
}

void ZQDialogQt::set_background(const std::string& path)
{
    set_background_image(this, path);
    apply_background(this, path, "rgba(255,255,255,150)");
}

bool ZQDialogQt::handle_swipe(ZQSwipeGesture* swipe)
{
    if (!swipe)
        return false;
    if (swipe->is_left())
        emit swipe_left();
    else if (swipe->is_right())
        emit swipe_right();
    else if (swipe->is_up())
        emit swipe_up();
    else if (swipe->is_down())
        emit swipe_down();
    // A swipe counts as handled even when nothing is connected to its signal.
    return true;
}

void ZQDialogQt::swipe_close()
{
    const int status = save_changes(true);
    // A failed save keeps the dialog open if the shown error is serious or worse; after a milder
    // one it closes all the same.
    if (error_is_failure(status) && error_show(error_add_context(ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok, m_mode == 0);
}

} // namespace ZQTarvel
