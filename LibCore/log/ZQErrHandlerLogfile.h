#pragma once
#include "LibCore/log/ZQErrHandler.h"

#include <mutex>
#include <ostream>
#include <string>

namespace ZQTarvel {

// Appends every serious and internal report to the error log. The first
// report of a run cuts the log to its newest 100 lines and writes a
// separator line before it. The log never consumes a report.
class ZQErrHandlerLogfile : public ZQErrHandler
{
public:
    ZQErrHandlerLogfile(const std::string& path, ZQFlags<ZQHandlerUse> use);
    ~ZQErrHandlerLogfile() override {}
    std::ostream& dump(std::ostream& stream, int indent) const override;
    int handle(const ZQErrDetails& report) override;
    [[nodiscard]] int handle_and_consume(const ZQErrDetails& report) override;

    // The cache folder's "<application>_error.log".
    static std::string default_path(const std::string& applicationName);

    static constexpr int KeepLines = 100;

private:
    void trim();
    bool append(const std::string& text);

    std::string m_logName;
    bool m_firstWrite;
    bool m_openFailureNoted = false;
    std::mutex m_lock; // reports come from several threads
};

} // namespace ZQTarvel
