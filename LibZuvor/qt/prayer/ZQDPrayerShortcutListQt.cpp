/*
 * Shows the shortcuts as a page and hands one id to the screen that opened it. open_dialog
 * connects the receiver's slot before the page opens; a pick emits shortcut_selected and then
 * closes the page. Adding works the other way round: the page closes first, then the editor opens
 * with the same slot on the page beneath. Each handler returns at once when m_closing is set, so a
 * second click during closing does nothing.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerShortcutListQt.h"

namespace ZQTarvel {

QWidget* zq_prayer_page_beneath(ZQDialogQt* page)
{
    // Ask while the page is still on the stack: both callers do so before close_dialog.
    if (ZQWidgetMgrQt* stack = page->widget_mgr())
        return stack->page_below(page);
    return page->parentWidget();
}

ZQDPrayerShortcutListQt::ZQDPrayerShortcutListQt(ZQZuvor* zuvor, const std::string& slot, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerShortcutListQt), m_zuvor(zuvor), m_slot(slot)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDPrayerShortcutListQt::close_pressed);
    ZQButtonQt* add = bar->add_add_button(std::string(), "Add a new shortcut to this prayer type.", false, nullptr);
    connect(add, &QPushButton::clicked, this, &ZQDPrayerShortcutListQt::add_pressed);
    bar->set_help(this, "prayer_shortcut_list.html", "This lists the shortcuts for a prayer type.");
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerShortcutListQt::close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerShortcutListQt::close_pressed);
}

ZQDPrayerShortcutListQt::~ZQDPrayerShortcutListQt() {}

int ZQDPrayerShortcutListQt::open_dialog(ZQZuvor* zuvor, const std::string& slot, QWidget* receiver)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    ZQDPrayerShortcutListQt* list = new ZQDPrayerShortcutListQt(zuvor, slot, receiver);
    // The slot is known only as text at run time, hence the SIGNAL string form. With no slot or no
    // receiver the list still opens, and a pick just closes it.
    if (!slot.empty() && receiver)
        ZQ_CHECK(ZQSlotQt(receiver, slot).connect(list, SIGNAL(shortcut_selected(int))));
    ZQ_CHECK(ZQWidgetMgrQt::open_as_page(list, ZQFlags<ZQPage>()));
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerShortcutListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerShortcutListQt", stream, indent);
    d.add("m_slot", m_slot);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPrayerShortcutListQt::do_update_display()
{
    ZQ_CHECK(m_ui->shortcutList->fill_list(m_zuvor->prayer_mgr().type_shortcut_choices(-1)));
    return ZQErrC_ok;
}

void ZQDPrayerShortcutListQt::on_shortcutList_idSelected()
{
    if (m_closing)
        return;
    // Emitted before closing, so a directly connected receiver has taken the id while the list
    // still stands.
    emit shortcut_selected(m_ui->shortcutList->m_selected.first_id());
    close_dialog(ZQErrC_ok);
}

void ZQDPrayerShortcutListQt::add_pressed()
{
    if (m_closing)
        return;
    // Copied to locals because the editor opens after close_dialog, when the members of this page
    // must no longer be relied on.
    QWidget* receiver = zq_prayer_page_beneath(this);
    ZQZuvor* zuvor = m_zuvor;
    const std::string slot = m_slot;
    // Closed at once, no slide: the editor takes its place.
    close_dialog(ZQErrC_ok, true);
    zq_show_failure([&] { return ZQDPrayerShortcutEditQt::open_dialog(zuvor, -1, slot, receiver); }, ZQ_HERE);
}

void ZQDPrayerShortcutListQt::close_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
