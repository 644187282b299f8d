#pragma once
// Driving a modal dialog from inside its own event loop: the step runs once
// a dialog of the given class is the visible modal widget.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace ZQTarvel {

template <class Dialog>
void zq_when_modal_shown(std::function<void(Dialog*)> step, int tries = 200)
{
    QTimer::singleShot(10, [step, tries] {
        Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            step(dialog);
        else if (tries > 0)
            zq_when_modal_shown<Dialog>(step, tries - 1);
    });
}

// The visible button with that text, or null.
inline QPushButton* zq_bar_button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

} // namespace ZQTarvel
