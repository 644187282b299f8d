#pragma once
// Named, line-oriented logs in the folder "logs" of the user's cache folder,
// each line stamped with the time of writing. A log is cut to its newest 1000
// lines on its first write in every 30-minute window. No lock: callers use
// the logs from one thread at a time.
#include "LibDate/date/ZQDate.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQLog : public ZQSingleton<ZQLog>
{
public:
    static constexpr int KeepLines = 1000;
    static constexpr int TrimWindowSeconds = 1800;

    // Makes the log folder; a failure there is thrown as an internal error.
    ZQLog();
    ~ZQLog() override {}
    ZQLog(const ZQLog&) = delete;
    ZQLog& operator=(const ZQLog&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    static std::string folder();
    static std::string path(const std::string& name);

    [[nodiscard]] int write(const std::string& name, const std::string& text);
    // Newest line first, each followed by "\n"; empty when there is no log.
    std::string read(const std::string& name) const;
    [[nodiscard]] int trim(const std::string& name);

private:
    std::vector<std::string> m_trimmedLogs;
    ZQDate m_trimTime;
};

// The application's cache folder, without a trailing separator.
std::string zq_log_cache_dir();

} // namespace ZQTarvel
