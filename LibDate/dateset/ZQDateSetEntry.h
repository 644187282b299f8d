#pragma once
// One tagged time slot of a date set.
#include "LibDate/date/ZQDateSlot.h"

#include <istream>
#include <ostream>

namespace ZQTarvel {

class ZQDateSetEntry
{
public:
    ZQDateSetEntry() : m_date(), m_id(-1) {}
    ZQDateSetEntry(const ZQDateSlot& slot, int tag) : m_date(slot), m_id(tag) {}
    ZQDateSetEntry(const ZQDateSetEntry&) = default;
    ZQDateSetEntry& operator=(const ZQDateSetEntry&) = default;

    // Not virtual: a plain value, kept small as objects hold many of them.
    std::ostream& dump(std::ostream& stream, int indent) const;

    bool operator==(const ZQDateSetEntry& o) const { return m_date == o.m_date && m_id == o.m_id; }
    bool operator!=(const ZQDateSetEntry& o) const { return !(*this == o); }
    // The set's order: by start, then end, then tag.
    bool goes_after(const ZQDateSetEntry& other) const;

    ZQDateSlot& slot() { return m_date; }
    const ZQDateSlot& slot() const { return m_date; }
    const ZQDate& start() const { return m_date.start(); }
    const ZQDate& end() const { return m_date.end(); }
    int tag() const { return m_id; }
    void set_tag(int tag) { m_id = tag; }
    bool is_empty() const { return m_date.start() == m_date.end(); }

    // The slot key, "=" and the tag; a missing "=" fails the stream and keeps tag -1.
    void write_text(std::ostream& stream) const;
    void read_text(std::istream& stream);

private:
    ZQDateSlot m_date;
    int m_id;
};

std::ostream& operator<<(std::ostream& stream, const ZQDateSetEntry& entry);
std::istream& operator>>(std::istream& stream, ZQDateSetEntry& entry);

} // namespace ZQTarvel
