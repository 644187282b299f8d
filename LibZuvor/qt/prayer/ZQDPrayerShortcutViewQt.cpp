/*
 * Shows what a shortcut does and leads on to editing or deleting it. The page keeps the ids of the
 * shortcut and of the prayer type and looks the shortcut up when it is needed, so the methods that
 * use it also handle a lookup that finds nothing. Editing closes this page and opens the editor in
 * its place. Deleting takes two steps: delete_pressed asks, then confirm_delete acts on the answer
 * and commits the change unless the type is under an edit.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutListQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerShortcutViewQt.h"

namespace ZQTarvel {

// Serves both as the button passed to the question and as the answer confirm_delete compares with,
// so both places must use this one string.
const char* const ZQDPrayerShortcutViewQt::DeleteAnswer = "Delete#Shortcut:d";

ZQDPrayerShortcutViewQt::ZQDPrayerShortcutViewQt(ZQZuvor* zuvor, int shortcutId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerShortcutViewQt), m_zuvor(zuvor), m_shortcutId(shortcutId)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDPrayerShortcutViewQt::close_pressed);
    ZQButtonQt* remove = bar->add_delete_button(std::string(), "Delete this shortcut.", false, nullptr);
    connect(remove, &QPushButton::clicked, this, &ZQDPrayerShortcutViewQt::delete_pressed);
    ZQButtonQt* edit = bar->add_edit_button(std::string(), "Edit this shortcut.", false, nullptr);
    connect(edit, &QPushButton::clicked, this, &ZQDPrayerShortcutViewQt::edit_pressed);
    bar->set_help(this, "prayer_shortcuts.html", "This shows the details of a shortcut.");
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerShortcutViewQt::close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerShortcutViewQt::close_pressed);
}

ZQDPrayerShortcutViewQt::~ZQDPrayerShortcutViewQt() {}

int ZQDPrayerShortcutViewQt::open_dialog(ZQZuvor* zuvor, int shortcutId, int typeId, QWidget* parent)
{
    if (shortcutId < 0)
        return ZQErrC_ok;
    // The order matters: zuvor is tested before its prayer_mgr is used.
    if (!zuvor || !zuvor->prayer_mgr().find_shortcut(shortcutId))
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: shortcut != nullptr");
    ZQDPrayerShortcutViewQt* view = new ZQDPrayerShortcutViewQt(zuvor, shortcutId, parent);
    // Set before the page opens; confirm_delete needs it to say which type loses the shortcut.
    view->m_prayerType = typeId;
    ZQ_CHECK(ZQWidgetMgrQt::open_as_page(view, ZQFlags<ZQPage>()));
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerShortcutViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerShortcutDetailsQt", stream, indent);
    d.add("m_prayerType", std::to_string(m_prayerType));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDPrayerShortcut* ZQDPrayerShortcutViewQt::shortcut() const
{
    return m_zuvor ? m_zuvor->prayer_mgr().find_shortcut(m_shortcutId) : nullptr;
}

int ZQDPrayerShortcutViewQt::do_update_display()
{
    const ZQDPrayerShortcut* s = shortcut();
    if (!s) {
        // Gone with an undo: nothing left to show.
        m_ui->nameField->clear();
        m_ui->detailsField->clear();
        return ZQErrC_ok;
    }
    m_ui->nameField->setText(QString::fromStdString(s->name()));
    std::string text;
    m_zuvor->prayer_mgr().describe_shortcut(text, *s);
    // Set as plain text, so a description holding a character such as < is not read as markup.
    m_ui->detailsField->setPlainText(QString::fromStdString(text));
    return ZQErrC_ok;
}

void ZQDPrayerShortcutViewQt::edit_pressed()
{
    if (m_closing || !shortcut())
        return;
    // Parent, zuvor and id are fetched first, since this page is closed before the editor opens.
    QWidget* parent = zq_prayer_page_beneath(this);
    ZQZuvor* zuvor = m_zuvor;
    const int id = m_shortcutId;
    close_dialog(ZQErrC_ok, true);
    // The slot is empty: an existing shortcut is edited, so no receiver has a new id to add.
    zq_show_failure([&] { return ZQDPrayerShortcutEditQt::open_dialog(zuvor, id, std::string(), parent); }, ZQ_HERE);
}

void ZQDPrayerShortcutViewQt::delete_pressed()
{
    const ZQDPrayerShortcut* s = shortcut();
    if (m_closing || !s)
        return;
    ZQMessageBoxQt::ask_question(this, &ZQDPrayerShortcutViewQt::confirm_delete, "Delete Shortcut",
                                 "Are you sure you want to delete \" " + s->name() + "\"?", DeleteAnswer,
                                 "Cancel#Escape", this);
}

void ZQDPrayerShortcutViewQt::confirm_delete(std::string option, const ZQId&)
{
    // Checked again because the shortcut may have gone, or the page begun to close, while the
    // question was up.
    if (option != DeleteAnswer || m_closing || !shortcut())
        return;
    const int status = zq_show_failure(
        [this] {
            ZQ_CHECK(m_zuvor->prayer_mgr().delete_shortcut(m_shortcutId, m_prayerType));
            // Taken off this type only: the type's change is committed now,
            // unless the type is under an edit whose Ok commits it.
            const ZQDPrayerType* type = m_zuvor->prayer_mgr().find_prayer_type(m_prayerType);
            // When the type is not found or is locked, nothing is written here.
            if (type && !type->is_locked())
                ZQ_CHECK(m_zuvor->write_session("Delete Shortcut"));
            return ZQErrC_ok;
        },
        ZQ_HERE);
    // A status of 2 or more keeps the page open, with the shortcut still on display after the
    // failure.
    if (status < 2)
        close_dialog(ZQErrC_okDelete);
}

void ZQDPrayerShortcutViewQt::close_pressed()
{
    if (!m_closing)
        close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
