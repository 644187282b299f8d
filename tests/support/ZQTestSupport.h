#pragma once
// Shared test fixtures.
#include "LibCore/log/ZQError.h"

#include <QString>
#include <QtTest/QtTest>
#include <sstream>
#include <string>

namespace ZQTarvel {

// Sends every severity's output to a text for the length of a scope and
// leaves the calling thread with no pending reports afterwards.
class ZQErrorCapture
{
public:
    ZQErrorCapture();
    ~ZQErrorCapture();
    std::string text() const { return m_out.str(); }
    void reset_text() { m_out.str(std::string()); }

private:
    std::ostringstream m_out;
};

// For fixture code that cannot return early (helpers that answer a value,
// constructors): a failed step fails the running test, naming the call; an
// outcome (a dialog's answer, a script's own error) is no failure.
// Variadic, so that a step written with a lambda whose body has commas stays one argument.
#define ZQ_EXPECT_OK(...)                                                                                              \
    (void)QTest::qVerify(!::ZQTarvel::error_is_failure(__VA_ARGS__), #__VA_ARGS__, "the step failed", __FILE__,        \
                         __LINE__)

// Runs a statement that should throw a report and answers the caught report's
// full code (0 when nothing was thrown).
template <class F>
int zq_caught_code(F&& f)
{
    try {
        f();
    } catch (const ZQErrDetails& d) {
        return d.full_code();
    }
    return 0;
}

// A complete file's text without the closing record and its announcement, as
// earlier versions wrote it: a test may then change it by hand.
inline std::string test_without_closing(const std::string& text)
{
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        if (line.compare(0, 15, "!ClosingRecord!") != 0 && line.compare(0, 9, "!Closing!") != 0)
            out += line + '\n';
    return out;
}

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace ZQTarvel
