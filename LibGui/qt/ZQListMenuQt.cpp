/*
 * Keeps three option flags and builds a fresh context menu from them on request, with menu entries
 * and strip buttons ending in the same slots, which tell the owner by signal.
 */
#include "LibGui/qt/ZQListMenuQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQIconQt.h"
#include "ui_ZQListMenuQt.h"

#include <QMenu>

namespace ZQTarvel {

ZQListMenuQt::ZQListMenuQt() : QWidget(nullptr), m_ui(new Ui::ZQListMenuQt)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &ZQListMenuQt::delete_pressed);
    connect(m_ui->editButton, &QPushButton::clicked, this, &ZQListMenuQt::edit_pressed);
    connect(m_ui->ellipsisButton, &QPushButton::clicked, this, &ZQListMenuQt::ellipsis_pressed);
}

// Defined here, where the generated Ui class is complete, because the unique_ptr in the header
// must be able to delete it.
ZQListMenuQt::~ZQListMenuQt() {}

std::ostream& ZQListMenuQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQListMenuQt", stream, indent);
    return stream;
}

// The flags are read when a menu is built, so a change shows at the next one.
void ZQListMenuQt::set_options(bool deleteOption, bool editOption, bool ellipsisOption)
{
    m_delete = deleteOption;
    m_edit = editOption;
    m_ellipsis = ellipsisOption;
}

int ZQListMenuQt::show_context_menu(QWidget* widget, const QPoint& point)
{
    if (!has_options() || !widget)
        return ZQErrC_ok;
    QMenu menu;
    if (m_delete)
        menu.addAction(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Delete.png")), QStringLiteral("Delete"), this,
                       &ZQListMenuQt::delete_pressed);
    if (m_edit)
        menu.addAction(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Edit.png")), QStringLiteral("Edit"), this,
                       &ZQListMenuQt::edit_pressed);
    // The ellipsis has no entry of its own here: it only lets the owner's entries show.
    emit menu_item(menu);
    // With the ellipsis alone and no entry added by the owner, the menu is empty and is not run.
    // With delete and ellipsis on, Delete comes first and the owner's entries follow. The result
    // is ok whether or not an entry was chosen.
    if (!menu.isEmpty())
        menu.exec(widget->mapToGlobal(point));
    return ZQErrC_ok;
}

void ZQListMenuQt::delete_pressed()
{
    // The signal goes first; hide() does nothing to a strip that is not showing.
    emit delete_selected();
    hide();
}

void ZQListMenuQt::edit_pressed()
{
    emit edit_selected();
    hide();
}

void ZQListMenuQt::ellipsis_pressed()
{
    emit ellipsis_selected();
    hide();
}

} // namespace ZQTarvel
