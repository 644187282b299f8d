#pragma once
// The call-stack profiler: named timing frames, reported per name at the end
// of the run. It holds no lock; it is created and given its thread-number
// provider on the thread that starts threads.
#include "LibCore/log/ZQStackFrame.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDebug : public ZQSingleton<ZQDebug>
{
public:
    typedef std::int32_t (*ThreadNumberProvider)();

    ZQDebug();
    // Writes the report.
    ~ZQDebug() override;
    ZQDebug(const ZQDebug&) = delete;
    ZQDebug& operator=(const ZQDebug&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();
    // An empty name, or a file that does not open, leaves the output as it was.
    void open_report(const std::string& fileName);
    void set_thread_number_provider(ThreadNumberProvider provider);
    void report();

    // The recorder's lists: open frames outermost first, and ended frames.
    std::vector<ZQStackFrame>& stack();
    std::vector<ZQStackFrame>& finished();

    std::int64_t start_time() const;
    std::int32_t thread_number() const;
    const std::string& report_file() const;

    // Milliseconds since the program started.
    static std::int32_t clock_ms();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
