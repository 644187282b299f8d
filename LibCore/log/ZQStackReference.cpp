/*
 * Prints and sums call counts and times; adding leaves the name alone, so the caller must match
 * names.
 */
#include "LibCore/log/ZQStackReference.h"

namespace ZQTarvel {

std::ostream& ZQStackReference::dump(std::ostream& stream, int indent) const
{
    // A negative indent is taken as 0, since it would become a huge string length.
    stream << std::string(indent > 0 ? static_cast<size_t>(indent) * 2 : 0, ' ') << "ZQStackReference:\n"
           << " Name:  " << m_name << "\n"
           << " Calls: " << m_calls << "\n"
           << " Spent: " << m_spent << "\n";
    return stream;
}

void ZQStackReference::add(const ZQStackReference& other)
{
    m_calls += other.m_calls;
    m_spent += other.m_spent;
}

} // namespace ZQTarvel
