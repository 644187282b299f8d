/*
 * Holds one error report: code, severity, time, two detail texts, a growing location trail and
 * extra label and value pairs. A report is stamped with the current time when it is created or
 * reset, and copies keep the time of their source. Writing it out looks up the code's name and
 * message in the ZQError singleton, so that must be available by then.
 */
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibCore/log/ZQError.h"

#include "LibDate/date/ZQDateNow.h"

namespace ZQTarvel {

ZQErrDetails::ZQErrDetails()
{
    reset();
}

ZQErrDetails::ZQErrDetails(const ZQErrDetails& other)
{
    *this = other;
}

ZQErrDetails& ZQErrDetails::operator=(const ZQErrDetails& other)
{
    if (this == &other)
        return *this;
    // The copy constructor relies on this list too, so a new field must be added here or copies
    // will lose it.
    m_code = other.m_code;
    m_severity = other.m_severity;
    m_time = other.m_time;
    m_details[0] = other.m_details[0];
    m_details[1] = other.m_details[1];
    m_location = other.m_location;
    m_extra = other.m_extra;
    return *this;
}

void ZQErrDetails::reset()
{
    m_details[0].clear();
    m_details[1].clear();
    m_code = 0;
    m_severity = ZQSevOutcome;
    // Clearing also restamps the report with the present time.
    m_time = date_now_precise();
    m_location.clear();
    m_extra.clear();
}

std::string ZQErrDetails::detail(int index) const
{
    if (index == 0 || index == 1)
        return m_details[index];
    return std::string();
}

void ZQErrDetails::set_detail(const std::string& text, int index)
{
    // Index 0 or 1 picks one text, 2 sets both, and other values change nothing.
    if (index == 0 || index == 2)
        m_details[0] = text;
    if (index == 1 || index == 2)
        m_details[1] = text;
}

void ZQErrDetails::append_detail(const std::string& text, int index)
{
    if (index == 0 || index == 2)
        m_details[0] += text;
    if (index == 1 || index == 2)
        m_details[1] += text;
}

void ZQErrDetails::append_location(const std::string& text)
{
    // The separator is always added, so "a:10" followed by "b:20" reads "a:10, b:20".
    m_location += ", ";
    m_location += text;
}

void ZQErrDetails::add_extra(const std::string& label, const std::string& text)
{
    // Only later pairs get a comma, giving "file: x, mode: r".
    if (!m_extra.empty())
        m_extra += ", ";
    m_extra += label + ": " + text;
}

std::string ZQErrDetails::time_text() const
{
    return m_time.format("%D %H:%M:%U");
}

void ZQErrDetails::write(std::ostream& out) const
{
    // An outcome is written as a single log line with the first detail; its code, second detail
    // and extras are left out.
    if (m_severity == ZQSevOutcome) {
        out << "Log: " << time_text() << ":" << m_location << ":" << m_details[0] << std::endl;
        return;
    }
    const ZQErrCode& code = ZQError::instance()->code_entry(m_code);
    out << " ZQError Code (" << code.name() << ") at " << time_text() << std::endl;
    out << "  \"" << code.description() << "\"" << std::endl;
    for (int i = 0; i < 2; ++i)
        if (!m_details[i].empty())
            out << "  Aspect " << i << ": " << m_details[i] << std::endl;
    out << "  Location: " << m_location << std::endl;
    out << "  Extra: " << m_extra << std::endl;
}

std::ostream& ZQErrDetails::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrDetails", stream, indent);
    d.add_value("m_code", m_code);
    d.add_value("m_severity", m_severity);
    for (int i = 0; i < 2; ++i)
        d.add("m_details", m_details[i], i);
    d.add("m_location", m_location);
    d.add("m_extra", m_extra);
    return stream;
}

} // namespace ZQTarvel
