/*
 * Turns a menu into a modal list of buttons and runs the entry whose button is pressed.
 * show_menu_list opens the dialog and starts a timer; when that fires, fill_menu makes the rows
 * and stores each action's index on its button, and item_pressed uses the index to find the action
 * again. An entry with a submenu opens another list the same way, and how that one ends decides
 * whether this one stays. The menu can be deleted while the list is open, so both steps test the
 * guarded pointer first.
 */
#include "LibGui/qt/ZQMenuListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQMenuListQt.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace ZQTarvel {

namespace {

// Drops the mnemonic markers, so "&Save" becomes "Save".
std::string menu_label(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return text_replace_all(std::string(utf8.constData(), static_cast<size_t>(utf8.size())), "&", "");
}

bool menu_row_shown(const QAction* action)
{
    return !action->isSeparator() && action->isVisible() && action->isEnabled();
}

} // namespace

ZQMenuListQt::ZQMenuListQt(QMenu* menu, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQMenuListQt), m_menu(menu)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQMenuListQt::close_pressed, "Close this menu.");

    ZQTreeWidgetQt* list = m_ui->menuList;
    // Columns beyond the described ones follow their contents too.
    list->m_colSpec = ZQColumnSpec(1, -1);
    // The limits are read back from the list widget, so setupUi has to run before this.
    list->m_colSpec.set_size_rules(ZQFlags<ZQSizeRule>(), list->minimumWidth(), list->maximumWidth(),
                                   list->minimumHeight(), list->maximumHeight());
    list->m_colSpec.add_column(ZQColumn::Resize, 0, 10000);
    list->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
}

ZQMenuListQt::~ZQMenuListQt() {}

std::ostream& ZQMenuListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMenuListQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQTreeWidgetQt* ZQMenuListQt::list() const
{
    return m_ui->menuList;
}

ZQButtonBoxQt* ZQMenuListQt::button_box() const
{
    return m_ui->buttonBox;
}

// The dialog is also the timer's context object, so a list deleted before the delay is over is not
// filled.
int ZQMenuListQt::show_menu_list(QMenu* menu, QWidget* parent)
{
    ZQ_TRY
    {
        if (!menu)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No menu to show.");
        ZQMenuListQt* dialog = new ZQMenuListQt(menu, parent);
        // Once shown, the rows take their height from the list's real height.
        QTimer::singleShot(UpdateDelayMs, dialog, &ZQMenuListQt::delayed_fill);
        const int status = open_dialog(dialog);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        return status;
    }
    ZQ_CATCH_RETHROW
}

// A timer has nobody to return a status to, so a failure is shown here.
void ZQMenuListQt::delayed_fill()
{
    const int status = fill_menu();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// Counts the rows before making any, because the count sets their height. A list 400 pixels high
// with 5 entries gets rows of 80; with 20 entries the share of 20 is raised to MinRowHeight, 30,
// and the rows together are higher than the list.
int ZQMenuListQt::fill_menu()
{
    ZQTreeWidgetQt* list = m_ui->menuList;
    if (!m_menu) {
        // The menu went away while the list was open: nothing to offer.
        ZQ_CHECK(list->begin_refill());
        ZQ_CHECK(list->end_refill());
        return ZQErrC_ok;
    }
    setWindowTitle(QString::fromStdString(menu_label(m_menu->menuAction()->text())));
    const QList<QAction*> actions = m_menu->actions();
    int shown = 0;
    for (const QAction* action : actions)
        if (menu_row_shown(action))
            ++shown;
    // No row to share the height among is an empty list, not a division by zero.
    const int rowHeight = shown > 0 ? std::max(list->height() / shown, static_cast<int>(MinRowHeight)) : 0;

    list->setColumnCount(1);
    ZQ_CHECK(list->begin_refill());
    for (int index = 0; index < actions.size(); ++index) {
        QAction* action = actions.at(index);
        if (!menu_row_shown(action))
            continue;
        ZQButtonQt* button = new ZQButtonQt(menu_label(action->text()), nullptr);
        button->setFixedHeight(rowHeight);
        // Skipped actions still count: with Open, a separator and Save, the buttons hold 0 and 2.
        button->setProperty("ID", index);
        if (!action->icon().isNull())
            button->setIcon(action->icon());
        QTreeWidgetItem* row = list->add_item(ZQId(index, -1, -1), " ");
        // The view takes ownership of the button, which was made without a parent.
        list->setItemWidget(row, 0, button);
        connect(button, &QPushButton::clicked, this, &ZQMenuListQt::item_pressed);
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

// Works as a slot only: sender() is null in a direct call, which then does nothing.
void ZQMenuListQt::item_pressed()
{
    ZQButtonQt* button = qobject_cast<ZQButtonQt*>(sender());
    if (!button || !m_menu)
        return;
    bool ok = false;
    const int index = button->property("ID").toInt(&ok);
    const QList<QAction*> actions = m_menu->actions();
    // The actions are read afresh, so an index past the end of a menu that has shrunk since the
    // fill is ignored.
    if (!ok || index < 0 || index >= actions.size())
        return;
    QAction* action = actions.at(index);
    if (QMenu* submenu = action->menu()) {
        int status = ZQErrC_ok;
        try {
            // The nested list gets this dialog's parent, not this dialog, which may close before
            // it in no case: the call returns first.
            status = show_menu_list(submenu, parentWidget());
        } catch (const ZQErrDetails&) {
            status = error_add_context(ZQ_HERE);
        }
        // On failure the severity that error_show returns replaces this one. From ZQSevSerious
        // upwards this list stays open.
        int severity = error_severity(status);
        if (error_is_failure(status))
            severity = error_show(error_add_context(ZQ_HERE), ZQSevSerious);
        // The nested list closed normally, or with a message: this one goes too.
        if (severity < ZQSevSerious)
            close_dialog(ZQErrC_ok);
        return;
    }
    // The action runs to its end before the list closes.
    action->trigger();
    close_dialog(ZQErrC_ok);
}

void ZQMenuListQt::close_pressed()
{
    // A different result from the ZQErrC_ok of a chosen entry.
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
