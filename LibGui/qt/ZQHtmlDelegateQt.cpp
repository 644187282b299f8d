#include "LibGui/qt/ZQHtmlDelegateQt.h"

#include "LibCore/log/ZQDump.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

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
    // The row's colours, as the standard delegate would paint a plain cell.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
    QTextDocument document;
    document.setDefaultFont(option.font);
    document.setDocumentMargin(0);
    document.setHtml(text);
    // Placed where the standard delegate puts a plain text: after the
    // style's text margin, centred in the row.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const int top = (option.rect.height() - static_cast<int>(document.size().height())) / 2;
    painter->translate(option.rect.left() + margin, option.rect.top() + std::max(0, top));
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, option.rect.width() - margin, option.rect.height() - std::max(0, top));
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        context.palette.setColor(QPalette::Text, qvariant_cast<QBrush>(foreground).color());
    painter->setClipRect(context.clip);
    document.documentLayout()->draw(painter, context);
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
