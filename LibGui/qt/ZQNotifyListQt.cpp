/*
 * Carries each pass of the notification list to the desktop and turns the user's answers there
 * into signals. update_notifications runs the base pass, refills the list view if what it shows
 * has changed, drains the new and removed items into the pop-up or a balloon, and leaves the tray
 * icon to a delayed timer. Selections in the view, the pop-up and the balloon meet in m_selected,
 * which select_list and the snooze read. set_list_view attaches the view; without one, passes
 * still serve the pop-up and the tray.
 */
#include "LibGui/qt/ZQNotifyListQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQConvertQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QBrush>
#include <QColor>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

constexpr int SnoozeSeconds = 3600;

QString list_qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Scheme colours are percentages; the fraction is cut, so 50 gives 127 and 100 gives 255.
int percent_to_byte(double percent)
{
    return static_cast<int>(percent * 255 / 100);
}

} // namespace

ZQNotifyListQt::ZQNotifyListQt()
{
    m_trayTimer.setSingleShot(true);
    m_trayTimer.setInterval(TrayDelayMs);
    connect(&m_trayTimer, &QTimer::timeout, this, &ZQNotifyListQt::apply_tray_visibility);
    reset(false);
    connect(&m_dialog, &ZQNotifyDialogQt::selected, this, &ZQNotifyListQt::item_selected);
    connect(&m_dialog, &ZQNotifyDialogQt::context_menu, this, &ZQNotifyListQt::item_context);
}

ZQNotifyListQt::~ZQNotifyListQt()
{
    m_trayTimer.stop();
}

// The string defines the button and is also what list_action_selected compares the answer with, so
// both must come from here.
const std::string& ZQNotifyListQt::go_spec()
{
    static const std::string spec = ZQMessageBoxQt::make_button_spec("Go", ZQFlags<ZQAnswerRole>(), "", "g");
    return spec;
}

const std::string& ZQNotifyListQt::dismiss_spec()
{
    static const std::string spec = ZQMessageBoxQt::make_button_spec("Dismiss", ZQFlags<ZQAnswerRole>(), "", "d");
    return spec;
}

const std::string& ZQNotifyListQt::snooze_spec()
{
    static const std::string spec = ZQMessageBoxQt::make_button_spec("Snooze", ZQFlags<ZQAnswerRole>(), "", "s");
    return spec;
}

const std::string& ZQNotifyListQt::cancel_spec()
{
    static const std::string spec = "Cancel#Escape";
    return spec;
}

std::ostream& ZQNotifyListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyListQt", stream, indent);
    d.section("Base Class");
    ZQNotifyList::dump(d.stream(), d.indent() + 1);
    d.section("m_selected");
    m_selected.dump(d.stream(), d.indent() + 1);
    d.section("m_dialog");
    m_dialog.dump(d.stream(), d.indent() + 1);
    return stream;
}

void ZQNotifyListQt::reset(bool clear)
{
    if (clear)
        ZQNotifyList::clear();
    m_dialog.prepare(true);
    // -1 stands for no balloon: until the next one is shown, a balloon click restores the window
    // but selects nothing.
    m_messageId = -1;
    const ZQApplication* app = ZQApplication::instance();
    m_tray.setToolTip(list_qs(app->application() + " " + app->release()));
}

int ZQNotifyListQt::set_list_view(ZQTreeWidgetQt* view, QWidget* window, const std::string& icon)
{
    ZQ_CHECK(load_settings());
    // Without this a replaced view would go on driving this object, and the same view set twice
    // would deliver each signal twice.
    if (m_listView)
        disconnect(m_listView, nullptr, this, nullptr);
    m_listView = view;
    // Forgetting the filled view makes the next pass fill the new one even if the notifications
    // are unchanged.
    m_filledView = nullptr;
    if (view) {
        connect(view, &ZQTreeWidgetQt::idSelected, this, &ZQNotifyListQt::list_selection_changed);
        connect(view, &QTreeWidget::itemDoubleClicked, this, &ZQNotifyListQt::list_activated);
        connect(view, &QTreeWidget::itemActivated, this, &ZQNotifyListQt::list_activated);
        connect(view, &QWidget::customContextMenuRequested, this, &ZQNotifyListQt::list_context);
    }
    m_mainWindow = window;
    // The tray icon outlives a change of view and is not disconnected above, so the unique
    // connection keeps one click to one call.
    connect(&m_tray, &QSystemTrayIcon::messageClicked, this, &ZQNotifyListQt::message_clicked,
            Qt::UniqueConnection);
    m_dialog.set_main_window(window);
    set_tray_icon(icon);
    return ZQErrC_ok;
}

int ZQNotifyListQt::update_notifications()
{
    // The base pass comes first, since the steps below read its results. A failure here or in the
    // refill returns early: the new and removed items are then not taken, and updated is not
    // emitted.
    ZQ_CHECK(ZQNotifyList::update_notifications());
    ZQ_CHECK(refill_list_view_if_changed());
    present_new();
    present_removed();
    schedule_tray();
    emit updated();
    return ZQErrC_ok;
}

void ZQNotifyListQt::present_new()
{
    std::vector<std::shared_ptr<const ZQNotifyItem>> alerts;
    // Taking empties the queue, so an item whose scheme is not found is dropped here and not tried
    // again.
    while (auto item = take_new()) {
        const ZQNotifyScheme* scheme = find_scheme(item->scheme());
        if (!scheme)
            continue;
        // The alert wins: a scheme with both alert and message set gives no balloon. Alerts are
        // gathered so that the pop-up gets them in one call.
        if (scheme->shows_alert()) {
            alerts.push_back(std::move(item));
        } else if (scheme->pops_up_message()) {
            show_balloon(list_qs(ZQApplication::instance()->application()), list_qs(item->message()),
                         QSystemTrayIcon::Warning, BalloonMs);
            // One id is kept, so after several balloons in a pass a click selects the item of the
            // last.
            m_messageId = item->object_id().m_id;
        }
    }
    // The pop-up's refresh has no failing step.
    (void)m_dialog.add_notifications(alerts);
}

void ZQNotifyListQt::present_removed()
{
    while (const auto item = take_removed()) {
        const ZQNotifyScheme* scheme = find_scheme(item->scheme());
        if (scheme && scheme->shows_alert())
            (void)m_dialog.remove_notification(*item); // The pop-up's refresh has no failing step.
    }
}

void ZQNotifyListQt::schedule_tray()
{
    int highest = 0;
    const ZQNotifyScheme* top = highest_scheme(highest) ? find_scheme(highest) : nullptr;
    bool show = false;
    if (use_tray() && ZQNotifyTrayQt::tray_available()) {
        // The picture of the highest scheme comes first, then the general one from set_list_view;
        // with both empty the icon is hidden.
        const std::string& picture = top && !top->icon().empty() ? top->icon() : tray_icon();
        if (!picture.empty()) {
            m_tray.setIcon(ZQIconQt::icon(picture));
            show = true;
        }
    }
    // Passes closer together than the delay leave the icon as the last one said.
    m_trayShown = show;
    // A running timer is not restarted, or frequent passes could put the change off without end.
    // With passes at 0, 400 and 900 ms the icon changes at 1000 ms, as the pass at 900 decided.
    if (!m_trayTimer.isActive())
        m_trayTimer.start();
}

void ZQNotifyListQt::apply_tray_visibility()
{
    // As a slot this can also be called directly; stopping the timer then cancels the pending
    // call.
    m_trayTimer.stop();
    m_tray.setVisible(m_trayShown);
}

void ZQNotifyListQt::show_balloon(const QString& title, const QString& message, QSystemTrayIcon::MessageIcon icon,
                                  int milliseconds)
{
    m_tray.showMessage(title, message, icon, milliseconds);
}

// Takes what decides how a scheme's rows look: whether it is listed, and its colour. The looks are
// compared in scheme order, so a changed order also counts as a difference.
std::vector<ZQNotifyListQt::SchemeLook> ZQNotifyListQt::scheme_looks() const
{
    std::vector<SchemeLook> looks;
    for (int i = 0; i < scheme_count(); ++i) {
        const ZQNotifyScheme* s = scheme_at(i);
        const ZQColour& c = s->colour();
        looks.push_back(SchemeLook{s->id(), s->shows_in_list(), c.red(), c.green(), c.blue()});
    }
    return looks;
}

int ZQNotifyListQt::refill_list_view_if_changed()
{
    // Most passes post what the last one did: thousands of rows made again would show the same.
    if (m_listView && m_filledView == m_listView && m_filledRevision == list_revision() &&
        m_filledLooks == scheme_looks())
        return ZQErrC_ok;
    ZQ_CHECK(fill_list_view());
    return ZQErrC_ok;
}

int ZQNotifyListQt::fill_list_view()
{
    if (!m_listView)
        return ZQErrC_ok;
    // Cleared until the refill is complete: if a step below fails, the next pass does not take the
    // half-filled view for current and fills it again.
    m_filledView = nullptr;
    ZQ_CHECK(m_listView->begin_refill());
    int rows = 0;
    for (const ZQNotifyItem* item : notifications()) {
        const ZQNotifyScheme* scheme = find_scheme(item->scheme());
        if (!scheme || !scheme->shows_in_list())
            continue;
        // Set apart from add_item, which would take a title like ":x.png" for a picture.
        QTreeWidgetItem* row = m_listView->add_item(item->object_id(), std::string());
        row->setText(0, list_qs(item->message()));
        const ZQColour& c = scheme->colour();
        const QColor background(percent_to_byte(c.red()), percent_to_byte(c.green()), percent_to_byte(c.blue()), 255);
        row->setBackground(0, QBrush(background));
        row->setForeground(0, QBrush(zq_contrast_colour(background)));
        ++rows;
    }
    ZQ_CHECK(m_listView->end_refill());
    // With no row to show, the view itself is hidden.
    m_listView->setVisible(rows > 0);
    m_filledView = m_listView;
    m_filledRevision = list_revision();
    m_filledLooks = scheme_looks();
    return ZQErrC_ok;
}

int ZQNotifyListQt::set_selected(const ZQIdList& ids)
{
    m_selected = ids;
    ZQ_CHECK(fill_list_view());
    return ZQErrC_ok;
}

void ZQNotifyListQt::list_selection_changed()
{
    if (!m_listView)
        return;
    m_selected = m_listView->m_selected;
    const QList<QTreeWidgetItem*> rows = m_listView->selectedItems();
    // A selection that has become empty, or a row without text, asks no question, though
    // m_selected has been updated already.
    const std::string text = rows.isEmpty() ? std::string() : rows.first()->text(0).toStdString();
    if (text.empty())
        return;
    ZQMessageBoxQt box(m_selected, text, "Notification", text, std::string(), go_spec(), dismiss_spec(),
                       snooze_spec(), cancel_spec(),
                       ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, m_listView),
                       m_listView->parentWidget());
    // Connected before exec, which returns only once the box is closed. The box lives on the
    // stack, so the connection ends with it.
    connect(&box, &ZQMessageBoxQt::sig_complete_key, this, &ZQNotifyListQt::list_action_selected);
    box.exec();
}

int ZQNotifyListQt::snooze_selected(const std::string& message, const ZQDate& until)
{
    // Just the first selected id is snoozed; with nothing selected the invalid id is passed on.
    const ZQId id = m_selected.size() > 0 ? m_selected.first() : ZQId::invalid_id();
    ZQ_CHECK(snooze(message, id, until));
    emit updated();
    return ZQErrC_ok;
}

void ZQNotifyListQt::list_action_selected(const string& option, const string& message)
{
    int status = ZQErrC_ok;
    // Cancel matches no branch, so the status stays ok and nothing happens.
    if (option == go_spec()) {
        emit select_list(m_selected);
    } else if (option == snooze_spec()) {
        // Snooze at 10:00 lasts until 11:00, while Dismiss lasts until the end of the present day.
        ZQDate until = date_now();
        until.add(0, SnoozeSeconds, 0);
        status = snooze_selected(message, until);
    } else if (option == dismiss_spec()) {
        status = snooze_selected(message, date_end_of_day(date_now()));
    }
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQNotifyListQt::list_activated(QTreeWidgetItem* item, int)
{
    emit activate_item(ZQTreeWidgetQt::item_id(item));
}

void ZQNotifyListQt::list_context(QPoint point)
{
    emit context_required(point, m_selected.size() > 0 ? m_selected.first() : ZQId::invalid_id());
}

// Go in the pop-up ends here: its one id replaces the whole selection before select_list goes out.
void ZQNotifyListQt::item_selected(ZQId id)
{
    m_selected.clear();
    m_selected.add(id);
    emit select_list(m_selected);
}

void ZQNotifyListQt::item_context(ZQId id, QPoint point)
{
    m_selected.clear();
    m_selected.add(id);
    if (!m_listView)
        return;
    // The pop-up sends a screen position; it is turned into coordinates of the window that holds
    // the list. Without a view there is no such window, so the selection changes but no request
    // goes out.
    emit context_required(m_listView->window()->mapFromGlobal(point), id);
}

void ZQNotifyListQt::message_clicked()
{
    // The window is restored before the id is checked, so a click brings it back from minimised
    // even when no balloon is remembered.
    ZQNotifyDialogQt::restore_minimised(m_mainWindow);
    if (m_messageId < 0)
        return;
    m_selected.clear();
    // Only the m_id part of the item's id was kept, so the other two parts are filled with -1.
    m_selected.add(ZQId(m_messageId, -1, -1));
    emit select_list(m_selected);
}

} // namespace ZQTarvel
