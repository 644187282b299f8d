/*
 * Rebuilds the widget's own layout as a row or a column whenever a resize or a new item width
 * changes which of the two fits, and emits layout_changed after each rebuild.
 */
#include "LibGui/qt/ZQMultiColumnQt.h"

#include "LibCore/log/ZQDump.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <vector>

namespace ZQTarvel {

ZQMultiColumnQt::ZQMultiColumnQt(QWidget* parent) : QWidget(parent) {}

ZQMultiColumnQt::~ZQMultiColumnQt() {}

std::ostream& ZQMultiColumnQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMultiColumnQt", stream, indent);
    d.add("objectName", objectName().toStdString());
    return stream;
}

void ZQMultiColumnQt::set_item_width(int width)
{
    m_itemWidth = width;
    arrange();
}

void ZQMultiColumnQt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ZQMultiColumnQt::arrange()
{
    QLayout* old = layout();
    if (m_itemWidth <= 0 || !old)
        return;
    const int n = old->count();
    // With 3 items of 200, a width of 600 stays side by side and 599 stacks.
    const bool stack = width() < n * m_itemWidth;
    // Any layout but a QVBoxLayout counts as side by side, so a grid stays until the width runs
    // short.
    const bool stacked = qobject_cast<QVBoxLayout*>(old) != nullptr;
    if (stack == stacked)
        return;
    std::vector<QLayoutItem*> items;
    while (QLayoutItem* item = old->takeAt(0)) {
        // A nested layout is a child of the old one and would die with it.
        if (QLayout* inner = item->layout())
            inner->setParent(nullptr);
        items.push_back(item);
    }
    // A widget takes no second layout while it has one. The old one is empty by now, so the items
    // survive it.
    delete old;
    QBoxLayout* fresh = stack ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                              : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    for (QLayoutItem* item : items) {
        if (QLayout* inner = item->layout())
            fresh->addLayout(inner);
        else
            fresh->addItem(item);
    }
    emit layout_changed();
}

} // namespace ZQTarvel
