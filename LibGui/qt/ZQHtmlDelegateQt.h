#pragma once
// Draws and sizes a list cell whose text may be rich text as HTML, unwrapped and
// clipped to the cell, with nothing else (no highlight, focus frame or icon);
// every other cell is drawn as the standard delegate draws it.
#include <QStyledItemDelegate>
#include <ostream>

namespace ZQTarvel {

class ZQHtmlDelegateQt : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZQHtmlDelegateQt(QObject* parent = nullptr);
    ~ZQHtmlDelegateQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace ZQTarvel
