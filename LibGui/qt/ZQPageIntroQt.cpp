/*
 * Lays a child widget over a window, describes the screen and steps through the tool tips of its
 * controls. The constructor settles the texts and which buttons show; next_tip then walks the
 * target's object tree from the control shown last. Undo and redo go to the current file window,
 * close the tour and emit do_parent_update, which zq_show_page_intro may have connected to a slot
 * of the screen. close() deletes the tour through deleteLater, so a method may still use its
 * members after calling it.
 */
#include "LibGui/qt/ZQPageIntroQt.h"

#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/base/ZQFileWindow.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "ui_ZQPageIntroQt.h"

#include <QMouseEvent>
#include <QToolTip>

namespace ZQTarvel {

namespace {

QString tour_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Widget trees of screens are small; this only stops a runaway walk.
constexpr int MaxTourDepth = 200;

void collect_below(QObject* object, ZQPtrArray<QObject>& list, int depth)
{
    list.add(object);
    // An object at depth 200 is still listed, but its children are not.
    if (depth >= MaxTourDepth)
        return;
    for (QObject* child : object->children())
        collect_below(child, list, depth + 1);
}

} // namespace

ZQPageIntroQt::ZQPageIntroQt(QWidget* parent, QWidget* target)
    : QWidget(parent), m_ui(new Ui::ZQPageIntroQt), m_target(target)
{
    // The on_..._pressed slots have no connect call here: setupUi joins them to the buttons by
    // object name, so renaming a button means renaming its slot.
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // The first match wins: the dialog found from the parent, then the target itself, then the
    // parent. dynamic_cast is needed to get from a QWidget across to its ZQWindowQt base, and it
    // passes a null pointer on as null.
    ZQWindow* window = zq_find_dialog(parent);
    if (!window)
        window = dynamic_cast<ZQWindowQt*>(target);
    if (!window)
        window = dynamic_cast<ZQWindowQt*>(parent);
    if (window) {
        m_manual = window->manual();
        m_topic = window->help_text();
    }
    m_ui->manualButton->setVisible(!m_manual.empty());

    QString label = tour_utf8(m_topic);
    if (label.isEmpty()) {
        if (target && !target->windowTitle().isEmpty())
            label = "A quick tour of " + target->windowTitle();
        else if (parent && !parent->windowTitle().isEmpty())
            label = "A quick tour of " + parent->windowTitle();
        else
            label = "A quick tour.";
    }
    m_ui->tourLabel->setText(label);

    ZQFileWindow* fileWindow = open_window();
    // Read once, when the tour opens. The labels would be out of date after a step, but
    // step_history closes the tour when one succeeds.
    const bool undo = fileWindow && fileWindow->can_undo();
    const bool redo = fileWindow && fileWindow->can_redo();
    if (undo)
        m_ui->undoButton->setText(tour_utf8("Undo " + fileWindow->undo_label()));
    if (redo)
        m_ui->redoButton->setText(tour_utf8("Redo " + fileWindow->redo_label()));
    m_ui->undoButton->setVisible(undo);
    m_ui->redoButton->setVisible(redo);
}

ZQPageIntroQt::~ZQPageIntroQt() {}

std::ostream& ZQPageIntroQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPageIntroQt", stream, indent);
    return stream;
}

ZQFileWindow* ZQPageIntroQt::open_window()
{
    ZQFileWindow* window = ZQFileWindow::current();
    return window && window->file_loaded() ? window : nullptr;
}

void ZQPageIntroQt::collect_widgets(QObject* object, ZQPtrArray<QObject>& list)
{
    if (object)
        collect_below(object, list, 0);
}

void ZQPageIntroQt::next_tip()
{
    if (m_tip)
        QToolTip::hideText();
    // The list is built anew for each step, as controls may have come or gone. It must not own its
    // elements, or its destructor would delete the screen's widgets.
    ZQPtrArray<QObject> widgets;
    (void)widgets.set_manage_deletion(false); // It cannot fail.
    collect_widgets(m_target.data(), widgets);
    // If the last control was at 4 the search goes on at 5. At the start, or when that control has
    // been destroyed and the QPointer is null, -1 makes it begin at 0.
    const int at = m_tip ? widgets.find(m_tip.data()) : -1;
    m_tip = nullptr;
    for (int i = at + 1; i < widgets.count(); ++i) {
        QWidget* widget = qobject_cast<QWidget*>(widgets.element(i));
        if (widget && widget->isVisible() && !widget->toolTip().isEmpty()) {
            m_tip = widget;
            break;
        }
    }
    if (!m_tip) {
        close();
        return;
    }
    QWidget* holder = m_tip->parentWidget();
    const QPoint corner = holder ? holder->mapToGlobal(m_tip->pos()) : m_tip->mapToGlobal(QPoint(0, 0));
    // The tip stays while the pointer is over the window the tour covers.
    const QWidget* area = parentWidget() ? parentWidget() : this;
    // showText wants this rectangle in the control's own coordinates. For a control at (30, 40) in
    // an 800 by 600 window it is (-30, -40) with size 800 by 600. The last argument is the display
    // time in milliseconds, here 100 seconds.
    const QRect window(m_tip->mapFrom(area, QPoint(0, 0)), area->size());
    QToolTip::showText(corner, m_tip->toolTip(), m_tip, window, 100000);
}

void ZQPageIntroQt::on_nextButton_pressed()
{
    next_tip();
}

void ZQPageIntroQt::on_closeButton_pressed()
{
    close();
}

void ZQPageIntroQt::on_manualButton_pressed()
{
    if (m_manual.empty())
        return;
    QWidget* over = parentWidget();
    // The page and the parent are taken before closing, so the help call does not depend on the
    // tour.
    const std::string page = m_manual;
    close();
    error_show(ZQHelp::instance()->show_help(page, over), ZQSevSerious);
}

void ZQPageIntroQt::step_history(bool back)
{
    ZQFileWindow* window = open_window();
    if (!window)
        return;
    const int status = back ? window->undo() : window->redo();
    // A serious failure leaves the tour open and the screen is not told to refresh; a milder
    // status counts as done.
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    close();
    emit do_parent_update();
}

void ZQPageIntroQt::on_undoButton_pressed()
{
    step_history(true);
}

void ZQPageIntroQt::on_redoButton_pressed()
{
    step_history(false);
}

void ZQPageIntroQt::mousePressEvent(QMouseEvent* event)
{
    bool onButton = false;
    for (QWidget* button : {static_cast<QWidget*>(m_ui->closeButton), static_cast<QWidget*>(m_ui->nextButton),
                            static_cast<QWidget*>(m_ui->manualButton)}) {
        // A hidden button keeps a place it is not shown at.
        if (button->isVisible() && QRect(button->mapTo(this, QPoint(0, 0)), button->size()).contains(event->pos()))
            onButton = true;
    }
    if (!onButton)
        close();
    QWidget::mousePressEvent(event);
}

int zq_show_page_intro(QWidget* widget, const std::string& slot)
{
    if (!widget)
        return ZQErrC_ok;
    QWidget* top = widget->window();
    ZQPageIntroQt* tour = new ZQPageIntroQt(top, widget);
    tour->show();
    // The tour is a child of the window, so (0, 0) is the window's own top left corner.
    tour->setGeometry(QRect(QPoint(0, 0), top->size()));
    tour->raise();
    if (!slot.empty()) {
        QObject* receiver = zq_find_dialog(widget);
        if (!receiver)
            receiver = top;
        // A window without the slot (a main window) is simply not refreshed.
        const QByteArray method = QMetaObject::normalizedSignature(slot.c_str() + 1);
        // Skipping the leading code digit and normalizing turns "1do_update( )" into
        // "do_update()", the spelling indexOfMethod compares with. The connect itself takes the
        // full string, digit included.
        if (receiver->metaObject()->indexOfMethod(method.constData()) >= 0)
            QObject::connect(tour, SIGNAL(do_parent_update()), receiver, slot.c_str());
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
