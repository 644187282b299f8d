#pragma once
// One notification about the open data file: a message about an object, the
// kind (scheme) that decides how it is shown, a priority and a schedule date.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQId.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQNotifyItem
{
public:
    ZQNotifyItem();
    ZQNotifyItem(const std::string& message, const ZQId& objectId, int scheme, double priority,
                 const ZQDate& schedule = ZQDate::END_OF_TIME);
    ZQNotifyItem(const ZQNotifyItem& other);
    ZQNotifyItem& operator=(const ZQNotifyItem& other);
    virtual ~ZQNotifyItem();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    const std::string& message() const { return m_message; }
    const ZQId& object_id() const { return m_objectId; }
    int scheme() const { return m_scheme; }
    double priority() const { return m_priority; }
    const ZQDate& schedule() const { return m_schedule; }

    // The priority plays no part: a notification raised again with another
    // priority is the same notification.
    bool operator==(const ZQNotifyItem& other) const;
    bool operator!=(const ZQNotifyItem& other) const { return !(*this == other); }

    // The hash of what equality compares but the schedule, made once:
    // lists look every item up several times a cycle.
    std::size_t key_hash() const { return m_keyHash; }

    // Message and object: what a snooze is about.
    bool same_subject(const std::string& message, const ZQId& objectId) const;

private:
    std::string m_message;
    ZQId m_objectId;
    int m_scheme;
    double m_priority;
    ZQDate m_schedule;
    std::size_t m_keyHash = 0;

    std::size_t make_key_hash() const;
};

} // namespace ZQTarvel
