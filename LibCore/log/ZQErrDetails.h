#pragma once
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace ZQTarvel {

// One error report: code, severity, time, detail texts, location and extra.
// Also the type thrown as exception (by value, caught by reference).
class ZQErrDetails
{
public:
    ZQErrDetails();
    ZQErrDetails(const ZQErrDetails& other);
    ZQErrDetails& operator=(const ZQErrDetails& other);
    virtual ~ZQErrDetails() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();
    int full_code() const { return m_severity * 100000 + m_code; }
    int code() const { return m_code; }
    int severity() const { return m_severity; }
    void set_code(int code) { m_code = code; }
    void set_severity(int severity) { m_severity = severity; }

    // Index 0: technical detail text; 1: user text; 2 (set/append): both.
    std::string detail(int index) const;
    void set_detail(const std::string& text, int index);
    void append_detail(const std::string& text, int index);

    const std::string& location() const { return m_location; }
    void set_location(const std::string& text) { m_location = text; }
    void append_location(const std::string& text);

    const std::string& extra() const { return m_extra; }
    void add_extra(const std::string& label, const std::string& text);

    const ZQDate& time() const { return m_time; }
    void set_time(const ZQDate& time) { m_time = time; }
    // The report time as "%D %H:%M:%U": the locale's date, then seconds with six decimals.
    std::string time_text() const;

    void write(std::ostream& out) const;

private:
    std::string m_details[2];
    int m_code = 0;
    int m_severity = ZQSevOutcome;
    ZQDate m_time;
    std::string m_location;
    std::string m_extra;
};

} // namespace ZQTarvel
