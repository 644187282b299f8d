#pragma once
// Drives a modal dialog from inside its own event loop: the step runs once a
// visible modal dialog of the class is up. Should none come, the modal widget
// there is closed instead, so that a failing test ends rather than hangs.
#include "ZQTestHome.h"
#include "qt/ZQApplicationQt.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QtTest>
#include <functional>

namespace ZQTarvel {

template <class D>
void zq_when_modal(std::function<void(D*)> step, int tries = 300)
{
    QTimer::singleShot(10, [step, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        D* dialog = qobject_cast<D*>(modal);
        if (dialog && dialog->isVisible()) {
            // Shortcuts (Escape on a button) work only in the active window.
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog);
            step(dialog);
        } else if (tries > 0) {
            zq_when_modal<D>(step, tries - 1);
        } else if (modal) {
            modal->close();
        }
    });
}

// The push button of the widget with the text, null when there is none.
inline QPushButton* zq_button_with_text(const QWidget* widget, const QString& text)
{
    for (QPushButton* b : widget->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The texts of the widget's visible push buttons, sorted.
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
// (they keep their geometry there).
inline bool zq_start_dialog_tests(const char* program)
{
    new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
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
