#pragma once
#include "LibCore/log/ZQStackReference.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace ZQTarvel {

// One timed run (or, after merging, several runs) of a named piece of work.
class ZQStackFrame
{
public:
    typedef std::map<std::string, ZQStackReference> References;

    explicit ZQStackFrame(const std::string& name = std::string()) : m_name(name) {}
    virtual ~ZQStackFrame() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Adds another run of the same name.
    void merge(const ZQStackFrame& other);
    // Seconds spent in this frame outside its callees; a frame that has not
    // ended counts the run-time clock up to now.
    double self_time() const;

    const std::string& name() const { return m_name; }
    std::int32_t start_time() const { return m_startTime; }
    double duration() const { return m_duration; }
    std::int32_t count() const { return m_count; }
    bool silent() const { return m_silent; }
    void set_start_time(std::int32_t clockMs) { m_startTime = clockMs; }
    void set_duration(double seconds) { m_duration = seconds; }
    void set_count(std::int32_t count) { m_count = count; }

    References& callers() { return m_callers; }
    const References& callers() const { return m_callers; }
    References& callees() { return m_callees; }
    const References& callees() const { return m_callees; }

private:
    std::string m_name;
    std::int32_t m_startTime = 0;
    double m_duration = 0.0;
    std::int32_t m_count = 1;
    bool m_silent = false;
    References m_callers;
    References m_callees;
};

} // namespace ZQTarvel
