#include "LibGui/qt/ZQAppStatusQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "ui_ZQAppStatusQt.h"

#include <QLayout>
#include <QLineEdit>

namespace ZQTarvel {

ZQAppStatusQt::ZQAppStatusQt(ZQMainWindowQt* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQAppStatusQt)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

ZQAppStatusQt::~ZQAppStatusQt() {}

std::ostream& ZQAppStatusQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQAppStatusQt", stream, indent);
    return stream;
}

QLineEdit* ZQAppStatusQt::status_field() const
{
    return m_ui->appStatus;
}

int ZQAppStatusQt::do_update_display()
{
    QWidget* top = window();
    show();
    if (top != this)
        setGeometry(top->rect());
    raise();
    // Status texts are UTF-8 like every text of the program.
    const QString text =
        ZQApplication::has_instance() ? QString::fromStdString(ZQApplication::instance()->current_status()) : QString();
    if (text.isEmpty())
        hide();
    QLineEdit* field = m_ui->appStatus;
    int width = field->fontMetrics().horizontalAdvance(text) + TextPadding;
    if (top->width() - WindowMargin < width)
        width = top->width() - WindowMargin;
    field->setText(text);
    // A status wider than its field reads from its start.
    field->setCursorPosition(0);
    field->setFixedWidth(std::max(0, width));
    return ZQErrC_ok;
}

void ZQAppStatusQt::draw_now()
{
    if (!isVisible())
        return;
    // The layouts would otherwise wait for their posted requests; the field's
    // new width reaches only the frame's.
    layout()->activate();
    m_ui->frame->layout()->activate();
    repaint();
}

} // namespace ZQTarvel
