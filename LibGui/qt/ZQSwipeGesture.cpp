/*
 * Holds the progress of one swipe; clear puts each field back to its idle value for the next
 * touch.
 */
#include "LibGui/qt/ZQSwipeGesture.h"

namespace ZQTarvel {

ZQSwipeGesture::ZQSwipeGesture(QObject* parent) : QGesture(parent) {}

void ZQSwipeGesture::clear()
{
    m_horizontal = NoHorizontal;
    m_vertical = NoVertical;
    m_angle = 0;
    m_hotSpot = QPointF();
    m_startPoint = QPointF();
    m_state = 0;
    m_velocity = 0;
    m_time.invalidate();
}

} // namespace ZQTarvel
