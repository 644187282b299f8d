#pragma once
// Driving a modal dialog from inside its own event loop: the step runs once
// a dialog of the given class is the visible modal widget. Should none come,
// the modal widget there is closed instead, so that a failing test ends
// rather than hangs.
#include "tests/support/ZQTestHome.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace ZQTarvel {

// A dialog of ours fills its fields once more a moment after it opens; what
// a step typed before that would be written over, as a user's would be on a
// busy machine. Waits until that fill is done (false if it never came); only
// for a dialog that opens nothing over itself meanwhile.
inline bool zq_dialog_settled(QWidget* widget)
{
    auto* dialog = qobject_cast<ZQDialogQt*>(widget);
    return !dialog || QTest::qWaitFor([dialog] { return !dialog->opening_pending(); }, 60000);
}

// A look-out for the modal dialog, whose end a test can wait for: true
// once its step has run or it has given up (closing the modal widget there,
// if any). A test proving that no dialog came waits for that rather than
// for a time.
using ZQModalLookout = std::shared_ptr<const bool>;

template <class Dialog>
void zq_look_out_for_modal(std::function<void(Dialog*)> step, int tries, std::shared_ptr<bool> done)
{
    QTimer::singleShot(10, [step, tries, done] {
        QWidget* modal = QApplication::activeModalWidget();
        Dialog* dialog = qobject_cast<Dialog*>(modal);
        if (dialog && dialog->isVisible()) {
            // Shortcuts (Escape on a button) work only in the active window.
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog);
            step(dialog);
            *done = true;
        } else if (tries > 0) {
            zq_look_out_for_modal<Dialog>(step, tries - 1, done);
        } else {
            if (modal)
                modal->close();
            *done = true;
        }
    });
}

template <class Dialog>
ZQModalLookout zq_modal_lookout(std::function<void(Dialog*)> step, int tries = 300)
{
    auto done = std::make_shared<bool>(false);
    zq_look_out_for_modal<Dialog>(step, tries, done);
    return done;
}

// The same look-out for a test that waits for the dialog's caller instead.
template <class Dialog>
void zq_when_modal_shown(std::function<void(Dialog*)> step, int tries = 300)
{
    (void)zq_modal_lookout<Dialog>(step, tries);
}

// Once a box over the dialog has closed, the dialog's queued answer to it
// has arrived: the box's answer is posted, so the posted events run here.
// False when the dialog is not the modal widget again within a minute.
inline bool zq_box_answered(QWidget* dialog)
{
    if (!QTest::qWaitFor([dialog] { return QApplication::activeModalWidget() == dialog; }, 60000))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

// The button with that text that shows (or will, once its window shows), or null.
inline QPushButton* zq_bar_button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(dialog->window()))
            return b;
    return nullptr;
}

// The texts of the widget's showing push buttons, sorted.
inline QStringList zq_button_texts(const QWidget* widget)
{
    QStringList texts;
    for (QPushButton* b : widget->findChildren<QPushButton*>())
        if (b->isVisibleTo(widget->window()) && !b->text().isEmpty())
            texts << b->text();
    texts.sort();
    return texts;
}

// Dialogs of these tests need the application objects and a settings store
// (they keep their geometry there). The extension is the data files'.
inline bool zq_start_dialog_tests(const char* program, const char* extension = "")
{
    new ZQApplicationQt(0, nullptr, "demo", "", extension, "", "", "", "", "", "", "", "", "", "", "", "");
    return test_install_settings_store(program) != nullptr;
}

// How many widgets of the class are alive once deferred deletions have run.
template <class W>
int zq_alive()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<W*>(w))
            ++n;
    return n;
}

} // namespace ZQTarvel
