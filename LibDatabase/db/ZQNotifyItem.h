#pragma once
// One notification item of a stored object: a message about an object with a
// priority, a second number and a schedule date. The notification list that
// shows these belongs to the user interface layer.
#include "date/ZQDate.h"
#include "object/ZQId.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQNotifyItem
{
public:
    ZQNotifyItem() {}
    ZQNotifyItem(const std::string& message, const ZQId& id, int priority, int number, const ZQDate& when)
        : m_message(message), m_id(id), m_priority(priority), m_number(number), m_date(when)
    {
    }
    ZQNotifyItem(const ZQNotifyItem&) = default;
    ZQNotifyItem& operator=(const ZQNotifyItem&) = default;
    virtual ~ZQNotifyItem() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    std::string m_message;
    ZQId m_id;
    int m_priority = 0;
    int m_number = 0;
    ZQDate m_date;
};

} // namespace ZQTarvel
