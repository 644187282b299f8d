#pragma once
// An ordered list of id and name pairs: what every choice list is filled from.
// Entries keep the order they were added in until sorted by name.
#include "LibObject/container/ZQIdEntry.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQIdString
{
public:
    ZQIdString();
    ZQIdString(const ZQIdString& other) = default;
    virtual ~ZQIdString();
    ZQIdString& operator=(const ZQIdString& other) = default;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void add(const ZQId& id, const std::string& name);
    void append(const ZQIdString& other);
    int count() const { return static_cast<int>(m_entry.size()); }

    // Missing entries answer the shared unset id or an empty text.
    const ZQId& id_at(int index) const;
    std::string name_at(int index) const;
    int index_of(const ZQId& id) const;
    std::string name_of(const ZQId& id) const;
    // Exact, case-sensitive name.
    const ZQId& id_of(const std::string& name) const;

    // By name, byte order; equal names keep no particular order.
    void sort();

private:
    std::vector<ZQIdEntry> m_entry;
};

} // namespace ZQTarvel
