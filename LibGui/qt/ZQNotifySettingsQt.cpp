/*
 * Shows one row per notification scheme with a combo box for its response, plus a tray check box,
 * and writes the choices back when the page is applied. set_notify_list only stores the pointer,
 * so do_update_display has to run afterwards to build the rows. The two passes are tied together
 * by position alone: row i stands for scheme_at(i), so the list must keep its order between
 * display and apply. Without a list both passes do nothing and report success.
 */
#include "LibGui/qt/ZQNotifySettingsQt.h"

#include "LibGui/base/ZQNotifyList.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibObject/container/ZQIdString.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQNotifySettingsQt.h"

#include <QCheckBox>
#include <QScrollBar>

namespace ZQTarvel {

ZQNotifySettingsQt::ZQNotifySettingsQt(QWidget* parent) : ZQSettingsFormQt(parent), m_ui(new Ui::ZQNotifySettingsQt)
{
    m_ui->setupUi(this);
}

ZQNotifySettingsQt::~ZQNotifySettingsQt() {}

std::ostream& ZQNotifySettingsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifySettingsQt", stream, indent);
    d.section("Base Class");
    ZQSettingsFormQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQTreeWidgetQt* ZQNotifySettingsQt::scheme_list() const
{
    return m_ui->schemeList;
}

QCheckBox* ZQNotifySettingsQt::tray_check() const
{
    return m_ui->systemTrayCheck;
}

int ZQNotifySettingsQt::set_notify_list(ZQNotifyList* list)
{
    m_list = list;
    return ZQErrC_ok;
}

int ZQNotifySettingsQt::do_update_display()
{
    if (!m_list)
        return ZQErrC_ok;
    ZQTreeWidgetQt* rows = m_ui->schemeList;
    rows->clear();
    for (int i = 0; i < m_list->scheme_count(); ++i) {
        const ZQNotifyScheme* scheme = m_list->scheme_at(i);
        QTreeWidgetItem* row = rows->add_item(ZQId(scheme->id(), -1, -1), scheme->name());
        ZQComboBoxQt* choice = new ZQComboBoxQt(rows);
        // The choices are freed at the end of each turn, after fill has read them.
        const std::unique_ptr<ZQIdString> responses(scheme->response_choices());
        choice->fill(*responses, ZQId(scheme->response(), -1, -1));
        // The tree takes ownership of the combo box. Column 1 is where apply_settings looks for it
        // again.
        rows->setItemWidget(row, 1, choice);
    }
    rows->resizeColumnToContents(0);
    // The choices are read whole, never cut off by the page's width.
    rows->resizeColumnToContents(1);
    // With an indentation of 20, columns of 150 and 120, a frame of 1 and a scroll bar of 17, the
    // minimum is 20 + 150 + 120 + 2 + 17 = 309 pixels.
    rows->setMinimumWidth(rows->indentation() + rows->columnWidth(0) + rows->columnWidth(1) +
                          2 * rows->frameWidth() + rows->verticalScrollBar()->sizeHint().width());
    // Ticked as the list says even while hidden: applying a hidden box must
    // not turn the tray off behind the user's back.
    m_ui->systemTrayCheck->setChecked(m_list->use_tray());
    m_ui->systemTrayCheck->setVisible(ZQNotifyTrayQt::tray_available() && m_list->has_icon());
    return ZQErrC_ok;
}

int ZQNotifySettingsQt::apply_settings()
{
    if (!m_list)
        return ZQErrC_ok;
    for (int i = 0; i < m_list->scheme_count(); ++i) {
        ZQNotifyScheme* scheme = m_list->scheme_at(i);
        QTreeWidgetItem* row = m_ui->schemeList->topLevelItem(i);
        if (!scheme || !row)
            continue;
        // A row without a combo box gives null here, and its scheme keeps the response it had.
        if (auto* choice = qobject_cast<ZQComboBoxQt*>(m_ui->schemeList->itemWidget(row, 1)))
            scheme->set_response(choice->current_id().m_id);
    }
    // With a tray but no icon the box is hidden and still read; it then holds the value the
    // display took from the list.
    if (ZQNotifyTrayQt::tray_available())
        m_list->set_use_tray(m_ui->systemTrayCheck->isChecked());
    ZQ_CHECK(m_list->save_settings());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
