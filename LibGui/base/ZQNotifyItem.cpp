/*
 * Holds one notification's values beside a hash that both value constructors make and that copying
 * and assignment carry along. Hash and equality both use the message, object id and scheme;
 * equality adds the schedule, so items that differ just there share a hash and are told apart by
 * operator==.
 */
#include "LibGui/base/ZQNotifyItem.h"

#include "LibCore/log/ZQDump.h"

#include <functional>

namespace ZQTarvel {

ZQNotifyItem::ZQNotifyItem() : m_objectId(), m_scheme(-1), m_priority(0), m_schedule(ZQDate::END_OF_TIME)
{
    m_keyHash = make_key_hash();
}

ZQNotifyItem::ZQNotifyItem(const std::string& message, const ZQId& objectId, int scheme, double priority,
                           const ZQDate& schedule)
    : m_message(message), m_objectId(objectId), m_scheme(scheme), m_priority(priority), m_schedule(schedule)
{
    // Made in the body, once the members it reads are set.
    m_keyHash = make_key_hash();
}

ZQNotifyItem::ZQNotifyItem(const ZQNotifyItem& other)
    : m_message(other.m_message), m_objectId(other.m_objectId), m_scheme(other.m_scheme), m_priority(other.m_priority),
      m_schedule(other.m_schedule), m_keyHash(other.m_keyHash)
{}

// Anything mixed in here must also be compared by operator==, or equal items could hash
// differently and a keyed lookup would miss them.
std::size_t ZQNotifyItem::make_key_hash() const
{
    std::size_t h = std::hash<std::string>()(m_message);
    // Each step depends on the hash so far, so swapped numbers, such as 1, 2 and 2, 1, normally
    // give different results.
    const auto mix = [&h](int value) { h ^= std::hash<int>()(value) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(m_objectId.m_id);
    mix(m_objectId.m_seq);
    mix(m_objectId.m_group);
    mix(m_scheme);
    return h;
}

ZQNotifyItem& ZQNotifyItem::operator=(const ZQNotifyItem& other)
{
    if (&other != this) {
        m_message = other.m_message;
        m_objectId = other.m_objectId;
        m_scheme = other.m_scheme;
        m_priority = other.m_priority;
        m_schedule = other.m_schedule;
        m_keyHash = other.m_keyHash;
    }
    return *this;
}

ZQNotifyItem::~ZQNotifyItem() {}

bool ZQNotifyItem::operator==(const ZQNotifyItem& other) const
{
    return m_message == other.m_message && m_objectId == other.m_objectId && m_scheme == other.m_scheme &&
           m_schedule == other.m_schedule;
}

// The scheme is left out, so one snooze covers the subject under every scheme.
bool ZQNotifyItem::same_subject(const std::string& message, const ZQId& objectId) const
{
    return m_message == message && m_objectId == objectId;
}

std::ostream& ZQNotifyItem::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyItem", stream, indent);
    d.add("m_message", m_message);
    d.add("m_objectId", zq_dump_object(m_objectId));
    d.add_value("m_scheme", m_scheme);
    d.add_value("m_priority", m_priority);
    d.add("m_objectId", m_objectId.to_text());
    d.add("m_schedule", m_schedule.format("%a %d-%b-%Y %H:%M:%S"));
    return stream;
}

} // namespace ZQTarvel
