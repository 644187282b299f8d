#pragma once
// The desktop face of a data file's notifications. At the end of every pass
// it lists the notifications to be listed (one coloured row each), hands
// alerts to the pop-up, shows tray balloons and shows, changes or hides the
// tray icon; the user's answers (select, Go, Dismiss, Snooze, a balloon
// click, a context request) come back as signals for the main window.
#include "LibGui/base/ZQNotifyList.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQNotifyDialogQt.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace ZQTarvel {

class ZQTreeWidgetQt;

class ZQNotifyListQt : public QObject, public ZQNotifyList
{
    Q_OBJECT
public:
    using string = std::string;
    // The tray icon follows a pass this much later.
    static constexpr int TrayDelayMs = 1000;
    static constexpr int BalloonMs = 5000;

    ZQNotifyListQt();
    ~ZQNotifyListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int update_notifications() override;

    // With clear, the schemes and notifications go too.
    void reset(bool clear);
    // Neither is owned; the icon is the tray picture when no current
    // notification's scheme brings its own.
    [[nodiscard]] int set_list_view(ZQTreeWidgetQt* view, QWidget* window, const std::string& icon);
    [[nodiscard]] int fill_list_view();
    // The same, unless the view shows the current notifications already (the
    // list's revision and how the schemes list them are what it was filled for).
    [[nodiscard]] int refill_list_view_if_changed();
    [[nodiscard]] int set_selected(const ZQIdList& ids);

    // The answers of the question about a listed notification.
    static const std::string& go_spec();
    static const std::string& dismiss_spec();
    static const std::string& snooze_spec();
    static const std::string& cancel_spec();

    const ZQIdList& selected_ids() const { return m_selected; }
    ZQNotifyDialogQt& dialog() { return m_dialog; }
    QSystemTrayIcon& tray() { return m_tray; }
    const QTimer& tray_timer() const { return m_trayTimer; }
    // Where the pending show or hide will leave the icon.
    bool tray_pending_shown() const { return m_trayShown; }
    int message_id() const { return m_messageId; }

Q_SIGNALS:
    void select_list(ZQTarvel::ZQIdList selected);
    void activate_item(ZQTarvel::ZQId id);
    void context_required(QPoint point, ZQTarvel::ZQId id);
    void updated();

public Q_SLOTS:
    void list_selection_changed();
    void list_action_selected(const string& option, const string& message);
    void list_activated(QTreeWidgetItem* item, int column);
    void list_context(QPoint point);
    void item_selected(ZQTarvel::ZQId id);
    void item_context(ZQTarvel::ZQId id, QPoint point);
    void message_clicked();
    // Shows or hides the tray icon as the last pass decided.
    void apply_tray_visibility();

protected:
    // The one place a balloon leaves; tests record it instead.
    virtual void show_balloon(const QString& title, const QString& message, QSystemTrayIcon::MessageIcon icon,
                              int milliseconds);

private:
    void present_new();
    void present_removed();
    void schedule_tray();
    [[nodiscard]] int snooze_selected(const std::string& message, const ZQDate& until);

    QPointer<ZQTreeWidgetQt> m_listView;
    QPointer<QWidget> m_mainWindow;
    ZQIdList m_selected;
    ZQNotifyDialogQt m_dialog;
    QSystemTrayIcon m_tray;
    int m_messageId = -1;
    QTimer m_trayTimer;
    bool m_trayShown = false;
    // What the view was last filled for.
    struct SchemeLook {
        int id;
        bool listed;
        double red, green, blue;
        bool operator==(const SchemeLook& o) const
        {
            return id == o.id && listed == o.listed && red == o.red && green == o.green && blue == o.blue;
        }
    };
    std::vector<SchemeLook> scheme_looks() const;
    QPointer<ZQTreeWidgetQt> m_filledView;
    std::uint64_t m_filledRevision = 0;
    std::vector<SchemeLook> m_filledLooks;
};

} // namespace ZQTarvel
