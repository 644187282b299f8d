/*
 * Offers the label's events to the gesture code first, hands swipes to zq_emit_swipe(), and ties
 * the popup's copy and select-all signals to slots that work on QLabel's own selection.
 */
#include "LibGui/qt/ZQLabelQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQSwipeSignalsQt.h"

#include <QApplication>
#include <QClipboard>

namespace ZQTarvel {

ZQLabelQt::ZQLabelQt(QWidget* parent) : QLabel(parent), ZQGestureHandlerQt(0, this)
{
    // QLabel::setSelection() needs a selectable-text flag, so select_all_pressed() and
    // handle_swipe() depend on this line as much as the mouse does.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ZQLabelQt::~ZQLabelQt() {}

void ZQLabelQt::popup_made(ZQPlatformMenuQt* popup)
{
    connect(popup, SIGNAL(copy_selected()), this, SLOT(copy_pressed()));
    connect(popup, SIGNAL(select_all_selected()), this, SLOT(select_all_pressed()));
}

std::ostream& ZQLabelQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLabelQt", stream, indent);
    d.section("Base Class");
    ZQGestureHandlerQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

bool ZQLabelQt::handle_swipe(ZQSwipeGesture* swipe)
{
    // A selection of length 0 clears whatever the swiping drag may have marked.
    setSelection(0, 0);
    // isSignalConnected() is protected in QObject, so the free function can reach it only through
    // this lambda.
    return zq_emit_swipe(this, swipe, [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

void ZQLabelQt::copy_pressed()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(selectedText(), QClipboard::Clipboard);
}

void ZQLabelQt::select_all_pressed()
{
    setSelection(0, text().length());
}

bool ZQLabelQt::event(QEvent* event)
{
    // A true result ends the event here and QLabel does not see it.
    if (handle_gesture(event, pos(), hasFocus(), 1))
        return true;
    return QLabel::event(event);
}

void zq_label_set_text(QLabel* label, const std::string& text)
{
    if (label)
        label->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

} // namespace ZQTarvel
