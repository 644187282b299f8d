#pragma once
// One record line of the day page: the record's name, quantity, plan state
// and its value for every target. Computed by the page, never stored.
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDCalTarget;
class ZQDRecord;
class ZQZuvor;

class ZQDCalPageEntry
{
public:
    // Values follow the targets' order; texts only for targets of the line's side.
    ZQDCalPageEntry(ZQZuvor& zuvor, const ZQDRecord& record, bool food, const ZQPtrArray<ZQDCalTarget>& targets);
    ZQDCalPageEntry(const ZQDCalPageEntry& other) = default;
    ZQDCalPageEntry& operator=(const ZQDCalPageEntry& other) = default;
    virtual ~ZQDCalPageEntry();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& quantity() const { return m_quantity; }
    bool planned() const { return m_planned; }
    // Planned, and its time lies more than four hours before now.
    bool soon() const { return m_soon; }
    const std::vector<double>& total() const { return m_total; }
    const std::vector<std::string>& value() const { return m_value; }

private:
    int m_id;
    std::string m_name;
    std::string m_quantity;
    bool m_planned;
    bool m_soon;
    std::vector<double> m_total;
    std::vector<std::string> m_value;
};

} // namespace ZQTarvel
