/*
 * Pops up a strip of edit buttons near a point and turns each click into a signal; the editing
 * itself is left to whoever is connected. show_menu picks the buttons through offer and then
 * places the strip through keep_inside_window. That order matters, because the placement uses the
 * size offer has just adjusted. Cut, copy and paste hide the strip, while select-all keeps it open
 * with a new choice of buttons.
 */
#include "LibGui/qt/ZQPlatformMenuQt.h"

#include "LibCore/log/ZQDump.h"
#include "ui_ZQPlatformMenuQt.h"

namespace ZQTarvel {

ZQPlatformMenuQt::ZQPlatformMenuQt(bool editable, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ZQPlatformMenuQt), m_editable(editable)
{
    m_ui->setupUi(this);
    connect(m_ui->cutButton, &QPushButton::clicked, this, &ZQPlatformMenuQt::cut_pressed);
    connect(m_ui->copyButton, &QPushButton::clicked, this, &ZQPlatformMenuQt::copy_pressed);
    connect(m_ui->pasteButton, &QPushButton::clicked, this, &ZQPlatformMenuQt::paste_pressed);
    connect(m_ui->selectAllButton, &QPushButton::clicked, this, &ZQPlatformMenuQt::selectAll_pressed);
    hide();
}

ZQPlatformMenuQt::~ZQPlatformMenuQt() {}

std::ostream& ZQPlatformMenuQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPlatformMenuQt", stream, indent);
    return stream;
}

void ZQPlatformMenuQt::offer(ZQFlags<ZQOffer> offered)
{
    const bool cut = offered.has(ZQOffer::Cut);
    const bool copy = offered.has(ZQOffer::Copy);
    const bool selectAll = offered.has(ZQOffer::SelectAll);
    const bool paste = offered.has(ZQOffer::Paste);
    m_ui->cutButton->setVisible(cut);
    m_ui->copyButton->setVisible(copy);
    m_ui->selectAllButton->setVisible(selectAll);
    m_ui->pasteButton->setVisible(paste);
    adjustSize();
}

void ZQPlatformMenuQt::keep_inside_window(QPoint point)
{
    QWidget* area = parentWidget() ? parentWidget()->window() : nullptr;
    // The point comes in the parent's coordinates but the limits are those of the whole window, so
    // it is mapped there, clamped and mapped back.
    if (area && parentWidget())
        point = parentWidget()->mapTo(area, point);
    if (area) {
        // In a window 400 wide a strip 150 wide asked for at 300 moves to 250. If the strip is
        // wider than the window, qMax makes the limit 0 and it starts at the left edge.
        point.setX(qBound(0, point.x(), qMax(0, area->width() - width())));
        point.setY(qBound(0, point.y(), qMax(0, area->height() - height())));
        if (parentWidget())
            point = parentWidget()->mapFrom(area, point);
    }
    move(point);
    show();
    raise();
}

void ZQPlatformMenuQt::show_menu(const QPoint& point, bool hasSelection)
{
    offer(zq_flag_if(hasSelection && m_editable, ZQOffer::Cut) | zq_flag_if(hasSelection, ZQOffer::Copy) |
          ZQOffer::SelectAll | zq_flag_if(m_editable, ZQOffer::Paste));
    keep_inside_window(point);
}

void ZQPlatformMenuQt::cut_pressed()
{
    emit cut_selected();
    hide();
}

void ZQPlatformMenuQt::copy_pressed()
{
    emit copy_selected();
    hide();
}

void ZQPlatformMenuQt::paste_pressed()
{
    emit paste_selected();
    hide();
}

void ZQPlatformMenuQt::selectAll_pressed()
{
    emit select_all_selected();
    // With everything selected, copying (and cutting) is what is left to do.
    offer(zq_flag_if(m_editable, ZQOffer::Cut) | ZQOffer::Copy);
    // The buttons have changed and with them the size, so the old position is clamped again.
    keep_inside_window(pos());
}

} // namespace ZQTarvel
