#include "qt/ZQHtmlDelegateQt.h"

#include "log/ZQDump.h"

#include <QPainter>
#include <QTextDocument>

namespace ZQTarvel {

ZQHtmlDelegateQt::ZQHtmlDelegateQt(QObject* parent) : QStyledItemDelegate(parent) {}

ZQHtmlDelegateQt::~ZQHtmlDelegateQt() {}

std::ostream& ZQHtmlDelegateQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQHtmlDelegateQt", stream, indent);
    return stream;
}

void ZQHtmlDelegateQt::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!Qt::mightBeRichText(text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setBrush(option.backgroundBrush);
    QTextDocument document;
    document.setHtml(text);
    document.drawContents(painter, QRectF(0, 0, option.rect.width(), option.rect.height()));
    painter->restore();
}

QSize ZQHtmlDelegateQt::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!Qt::mightBeRichText(text))
        return QStyledItemDelegate::sizeHint(option, index);
    // Laid out without a text width, as the cell is drawn: a width taken
    // from the option (often 0 in views) wrapped every word onto a line.
    QTextDocument document;
    document.setHtml(text);
    return QSize(static_cast<int>(document.idealWidth()), static_cast<int>(document.size().height()));
}

} // namespace ZQTarvel
