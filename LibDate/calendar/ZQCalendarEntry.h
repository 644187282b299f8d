#pragma once
// One item shown on a calendar: a plain value copied from the data, pointing
// back at its source object through an id.
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQCalendarEntry : public ZQObject
{
public:
    ZQCalendarEntry(const ZQId& id = ZQId(), int dataType = -1, int grouping = -1,
                    const std::string& image = std::string(), const std::string& summary = std::string(),
                    const std::string& details = std::string(), const ZQDateSlot& time = ZQDateSlot(),
                    const std::string& group = std::string(), int viewType = 3, int priority = 0,
                    bool highlighted = false);
    ZQCalendarEntry(const ZQCalendarEntry& other);
    ZQCalendarEntry& operator=(const ZQCalendarEntry& other);
    ~ZQCalendarEntry() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    const ZQId& id() const { return m_id; }
    int data_type() const { return m_dataType; }
    int grouping() const { return m_grouping; }
    const std::string& image() const { return m_image; }
    const std::string& summary() const { return m_summary; }
    const std::string& details() const { return m_details; }
    const ZQDateSlot& time() const { return m_time; }
    const std::string& group() const { return m_group; }
    int view_type() const { return m_viewType; }
    int priority() const { return m_priority; }
    bool highlighted() const { return m_highlighted; }

    void set_time(const ZQDateSlot& time);
    void set_highlighted(bool highlighted) { m_highlighted = highlighted; }

private:
    void copy_members(const ZQCalendarEntry& other);

    ZQId m_id;
    int m_dataType;
    int m_grouping;
    std::string m_image;
    std::string m_summary;
    std::string m_details;
    ZQDateSlot m_time;
    std::string m_group;
    int m_viewType;
    int m_priority;
    bool m_highlighted;
};

} // namespace ZQTarvel
