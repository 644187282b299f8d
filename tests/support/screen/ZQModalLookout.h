#pragma once
// A look-out for a modal dialog, as zq_when_modal_shown, whose end a test
// can wait for: true once its step has run or it has given up (closing the
// modal widget there, if any). A test proving that no dialog came waits for
// that rather than for a time.
#include "tests/support/screen/ZQModalStep.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace ZQTarvel {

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

} // namespace ZQTarvel
