#include "LibGui/qt/ZQNotifyBarQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQNotifyBarQt.h"

#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace ZQTarvel {

ZQNotifyBarQt::ZQNotifyBarQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQNotifyBarQt)
{
    m_ui->setupUi(this);
    // The desktop's icon theme first, as for every other picture.
    m_ui->warningIcon->setIcon(ZQIconQt::icon(std::string(":/LibGui/images/32/Warning.png")));
    m_ui->expandButton->setIcon(ZQIconQt::icon(std::string(GrowPicture)));
    connect(m_ui->expandButton, &QPushButton::clicked, this, &ZQNotifyBarQt::collapsed);
}

ZQNotifyBarQt::~ZQNotifyBarQt() {}

std::ostream& ZQNotifyBarQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyBarQt", stream, indent);
    d.add_value("m_expanded", m_expanded);
    return stream;
}

ZQTreeWidgetQt* ZQNotifyBarQt::list_widget() const
{
    return m_ui->notifyList;
}

QPushButton* ZQNotifyBarQt::expand_button() const
{
    return m_ui->expandButton;
}

void ZQNotifyBarQt::collapsed()
{
    m_expanded = !m_expanded;
    update_display();
}

void ZQNotifyBarQt::update_display()
{
    ZQTreeWidgetQt* list = m_ui->notifyList;
    const int rows = list->topLevelItemCount();
    if (rows == 0) {
        hide();
    } else {
        m_ui->expandButton->setIcon(ZQIconQt::icon(std::string(m_expanded ? CollapsePicture : GrowPicture)));
        show();
        // The frame too: a list just one row high would cut the row and
        // squeeze a scroll bar beside it.
        int height = list->subtree_height(list->topLevelItem(0)) + 2 * list->frameWidth();
        m_ui->expandButton->setVisible(rows > 1);
        const bool all = rows > 1 && m_expanded;
        if (all)
            height = std::min(list->content_height(), window()->height() / 2);
        // Collapsed, the expand button is the way to the other rows.
        list->setVerticalScrollBarPolicy(all ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setMinimumHeight(height);
        list->setMaximumHeight(height);
    }
    setStyleSheet("background: white;");
}

void ZQNotifyBarQt::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace ZQTarvel
