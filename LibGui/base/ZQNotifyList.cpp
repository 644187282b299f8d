#include "LibGui/base/ZQNotifyList.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <cstdlib>

namespace ZQTarvel {

namespace {

const char* const UseTrayKey = "UseSystemTray";

// Highest priority first; a notification goes after one of equal priority, so
// equal priorities keep the order in which they were posted.
int after_by_priority(ZQNotifyItem* a, ZQNotifyItem* b)
{
    return a->priority() <= b->priority();
}

int index_of_equal(const ZQPtrArray<ZQNotifyItem>& list, const ZQNotifyItem& item)
{
    for (int i = 0; i < list.count(); ++i)
        if (*list.get(i) == item)
            return i;
    return -1;
}

} // namespace

ZQNotifyList::ZQNotifyList() : m_useTray(true)
{
    clear();
}

ZQNotifyList::~ZQNotifyList() {}

void ZQNotifyList::clear()
{
    m_notification.clear();
    m_previous.clear();
    m_new.clear();
    m_removed.clear();
    m_scheduled.clear();
    m_scheme.clear();
    m_snooze.clear();
    m_trayIcon.clear();
    m_useTray = true;
}

int ZQNotifyList::add_scheme(ZQNotifyScheme* scheme)
{
    if (!scheme)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_scheme.add(scheme);
    const std::string stored = ZQParam::instance()->get_system(scheme->settings_key(), "");
    if (!stored.empty())
        scheme->set_response(std::atoi(stored.c_str()));
    return ZQErrC_ok;
}

ZQNotifyScheme* ZQNotifyList::find_scheme(int id) const
{
    for (ZQNotifyScheme* s : m_scheme)
        if (s->id() == id)
            return s;
    return nullptr;
}

void ZQNotifyList::begin_update()
{
    m_previous.clear();
    m_removed.clear();
    m_scheduled.clear();
    while (!m_notification.empty()) {
        ZQNotifyItem* first = m_notification.take_at(0);
        m_removed.add(new ZQNotifyItem(*first));
        m_previous.add(first);
    }
    m_new.clear();
}

void ZQNotifyList::drop_expired_snoozes()
{
    for (int i = m_snooze.count() - 1; i >= 0; --i) {
        // Unset and end of time sort after every date: such snoozes never expire.
        if (m_snooze.get(i)->schedule() < date_now())
            (void)m_snooze.remove_at(i); // The position is in range.
    }
}

bool ZQNotifyList::is_snoozed(const ZQNotifyItem& item) const
{
    for (ZQNotifyItem* s : m_snooze)
        if (s->same_subject(item.message(), item.object_id()))
            return true;
    return false;
}

int ZQNotifyList::post(const ZQNotifyItem& item)
{
    drop_expired_snoozes();
    if (is_snoozed(item))
        return ZQErrC_ok;
    const ZQDate& when = item.schedule();
    if (when.is_valid() && when > date_now())
        post_future(item);
    else
        post_current(item);
    return ZQErrC_ok;
}

void ZQNotifyList::post_future(const ZQNotifyItem& item)
{
    // Only the earliest tray-message notification is kept for warning ahead.
    if (!m_scheduled.empty() && !(item.schedule() < m_scheduled.get(0)->schedule()))
        return;
    const ZQNotifyScheme* scheme = find_scheme(item.scheme());
    if (!scheme || !scheme->pops_up_message())
        return;
    m_scheduled.clear();
    m_scheduled.add(new ZQNotifyItem(item));
}

void ZQNotifyList::post_current(const ZQNotifyItem& item)
{
    if (index_of_equal(m_notification, item) >= 0)
        return;
    m_notification.add(new ZQNotifyItem(item));
    if (index_of_equal(m_previous, item) < 0)
        m_new.add(new ZQNotifyItem(item));
    const int gone = index_of_equal(m_removed, item);
    if (gone >= 0)
        (void)m_removed.remove_at(gone);           // The position is in range.
    (void)m_notification.sort(&after_by_priority); // The whole array: no bound to fail on.
}

int ZQNotifyList::snooze(const std::string& message, const ZQId& objectId, const ZQDate& until)
{
    m_snooze.add(new ZQNotifyItem(message, objectId, 0, 0, until));
    for (int i = m_notification.count() - 1; i >= 0; --i) {
        if (m_notification.get(i)->same_subject(message, objectId))
            m_removed.add(m_notification.take_at(i));
    }
    ZQ_CHECK(update_notifications());
    return ZQErrC_ok;
}

int ZQNotifyList::update_notifications()
{
    drop_expired_snoozes();
    return ZQErrC_ok;
}

ZQNotifyItem* ZQNotifyList::take_new()
{
    return m_new.empty() ? nullptr : m_new.take_at(0);
}

ZQNotifyItem* ZQNotifyList::take_removed()
{
    return m_removed.empty() ? nullptr : m_removed.take_at(0);
}

bool ZQNotifyList::has_icon() const
{
    if (!m_trayIcon.empty())
        return true;
    for (const ZQNotifyScheme* s : m_scheme)
        if (!s->icon().empty())
            return true;
    return false;
}

int ZQNotifyList::load_settings()
{
    m_useTray = text_to_bool(ZQParam::instance()->get_system(UseTrayKey, ""), true);
    return ZQErrC_ok;
}

int ZQNotifyList::save_settings()
{
    // Every setting is tried; the first one that could not be written is
    // answered, so the settings tab can say that the choice was not kept.
    ZQParam* store = ZQParam::instance();
    int first = ZQErrC_ok;
    auto keep = [&first](int status) {
        if (error_is_failure(status) && !error_is_failure(first))
            first = status;
    };
    for (const ZQNotifyScheme* s : m_scheme)
        keep(store->set_system(s->settings_key(), text_format_int(s->response(), "%d")));
    keep(store->set_system(UseTrayKey, text_bool(m_useTray)));
    if (error_is_failure(first)) {
        (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
        return first;
    }
    return ZQErrC_ok;
}

std::ostream& ZQNotifyList::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyList", stream, indent);
    auto items = [&d](const char* label, const ZQPtrArray<ZQNotifyItem>& list) {
        for (int i = 0; i < list.count(); ++i)
            d.add(label, zq_dump_object(*list.get(i)), i);
    };
    items("m_notification", m_notification);
    items("m_previous", m_previous);
    items("m_new", m_new);
    items("m_removed", m_removed);
    items("m_scheduled", m_scheduled);
    for (int i = 0; i < m_scheme.count(); ++i)
        d.add("m_scheme", zq_dump_object(*m_scheme.get(i)), i);
    items("m_snooze", m_snooze);
    d.add("m_trayIcon", m_trayIcon);
    d.add_value("m_useTray", m_useTray);
    return stream;
}

} // namespace ZQTarvel
