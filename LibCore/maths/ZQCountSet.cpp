/*
 * Keeps a running total per integer key and dumps the totals in key order.
 */
#include "LibCore/maths/ZQCountSet.h"

#include "LibCore/log/ZQDump.h"

#include <string>

namespace ZQTarvel {

ZQCountSet::ZQCountSet(int setId) : m_setId(setId) {}

ZQCountSet::~ZQCountSet() {}

void ZQCountSet::add(int key, int n)
{
    // A new key starts from 0, and a negative n lowers the total.
    m_count[key] += n;
}

int ZQCountSet::count(int key) const
{
    // Looks up with find, because indexing would insert the missing key.
    auto it = m_count.find(key);
    return it == m_count.end() ? 0 : it->second;
}

std::ostream& ZQCountSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCountSet", stream, indent);
    for (const auto& kv : m_count)
        d.add("m_count", "[" + std::to_string(kv.first) + "] = " + std::to_string(kv.second));
    return stream;
}

} // namespace ZQTarvel
