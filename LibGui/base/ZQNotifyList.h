#pragma once
// The notifications of one open data file. Each update cycle the application
// posts everything that holds now; the list keeps each notification once,
// ordered by priority, and works out which are new and which have gone.
// The presentation layer overrides update_notifications to show the changes.
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQNotifyList
{
public:
    ZQNotifyList();
    ZQNotifyList(const ZQNotifyList&) = delete;
    ZQNotifyList& operator=(const ZQNotifyList&) = delete;
    virtual ~ZQNotifyList();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Ends a cycle; overrides call this first, then take the new and removed ones.
    virtual int update_notifications();

    // The list owns the scheme; its stored response is applied.
    int add_scheme(ZQNotifyScheme* scheme);
    ZQNotifyScheme* find_scheme(int id) const;
    int scheme_count() const { return m_scheme.count(); }
    ZQNotifyScheme* scheme_at(int index) const { return m_scheme.get(index); }

    void begin_update();
    // Files a copy; the caller keeps its notification.
    int post(const ZQNotifyItem& item);
    // Hides the notifications of that message and object until the date.
    int snooze(const std::string& message, const ZQId& objectId, const ZQDate& until);

    // The caller owns what these hand out; null when there is none.
    ZQNotifyItem* take_new();
    ZQNotifyItem* take_removed();

    // Back to the state after construction, schemes dropped too.
    void clear();

    bool use_tray() const { return m_useTray; }
    void set_use_tray(bool use) { m_useTray = use; }
    const std::string& tray_icon() const { return m_trayIcon; }
    void set_tray_icon(const std::string& icon) { m_trayIcon = icon; }
    bool has_icon() const;

    int load_settings();
    int save_settings();

    // Read access for the presentation layer and tests.
    const ZQPtrArray<ZQNotifyItem>& notifications() const { return m_notification; }
    const ZQPtrArray<ZQNotifyItem>& previous() const { return m_previous; }
    const ZQPtrArray<ZQNotifyItem>& new_notifications() const { return m_new; }
    const ZQPtrArray<ZQNotifyItem>& removed() const { return m_removed; }
    const ZQPtrArray<ZQNotifyItem>& scheduled() const { return m_scheduled; }
    const ZQPtrArray<ZQNotifyItem>& snoozes() const { return m_snooze; }

private:
    void drop_expired_snoozes();
    bool is_snoozed(const ZQNotifyItem& item) const;
    void post_future(const ZQNotifyItem& item);
    void post_current(const ZQNotifyItem& item);

    ZQPtrArray<ZQNotifyItem> m_notification;
    ZQPtrArray<ZQNotifyItem> m_previous;
    ZQPtrArray<ZQNotifyItem> m_new;
    ZQPtrArray<ZQNotifyItem> m_removed;
    ZQPtrArray<ZQNotifyItem> m_scheduled;
    ZQPtrArray<ZQNotifyScheme> m_scheme;
    ZQPtrArray<ZQNotifyItem> m_snooze;
    std::string m_trayIcon;
    bool m_useTray;
};

} // namespace ZQTarvel
