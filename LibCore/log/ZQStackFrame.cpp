/*
 * Combines timed runs and works out a frame's own time. Merging sums durations and counts and
 * joins the caller and callee maps by name.
 */
#include "LibCore/log/ZQStackFrame.h"

#include "LibCore/log/ZQDebug.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

namespace {
void merge_references(ZQStackFrame::References& into, const ZQStackFrame::References& from)
{
    for (const auto& entry : from) {
        auto found = into.find(entry.first);
        if (found == into.end())
            into.emplace(entry.first, entry.second);
        else
            found->second.add(entry.second);
    }
}
} // namespace

std::ostream& ZQStackFrame::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQStackFrame", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_startTime", m_startTime);
    d.add_value("m_duration", m_duration);
    d.add_value("m_count", m_count);
    d.add_value("m_silent", m_silent ? 1 : 0);
    return stream;
}

void ZQStackFrame::merge(const ZQStackFrame& other)
{
    // Several runs have no single start, so the merged frame carries none.
    m_startTime = 0;
    m_duration += other.m_duration;
    m_count += other.m_count;
    merge_references(m_callers, other.m_callers);
    merge_references(m_callees, other.m_callees);
}

double ZQStackFrame::self_time() const
{
    double own = m_duration;
    // No positive duration means the frame still runs: started at 2000 ms and asked at 5000 ms it
    // has 3 s, and callees that spent 1 s leave 2 s.
    if (!(own > 0.0))
        own = (ZQDebug::clock_ms() - m_startTime) / 1000.0;
    for (const auto& entry : m_callees)
        own -= entry.second.spent();
    return own;
}

} // namespace ZQTarvel
