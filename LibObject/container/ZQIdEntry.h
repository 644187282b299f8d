#pragma once
// One item of a choice list: an object id and the name shown for it.
#include "LibObject/object/ZQId.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQIdEntry
{
public:
    ZQIdEntry(const ZQId& id, const std::string& name);
    ZQIdEntry(const ZQIdEntry& other) = default;
    virtual ~ZQIdEntry();
    ZQIdEntry& operator=(const ZQIdEntry& other) = default;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Byte-wise name order: upper-case letters before lower-case ones.
    bool operator<(const ZQIdEntry& other) const { return m_name < other.m_name; }

    ZQId m_id;
    std::string m_name;
};

} // namespace ZQTarvel
