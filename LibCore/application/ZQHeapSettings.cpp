#include "LibCore/application/ZQHeapSettings.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace ZQTarvel {

namespace {

const char* const HugePageTunable = "glibc.malloc.hugetlb";
const char* const RestartedMark = "ZQ_HEAP_RESTARTED";
const char* const TunablesBefore = "ZQ_HEAP_TUNABLES_BEFORE";

} // namespace

std::string zq_heap_tunables(const char* current, const std::string& hugePageMode)
{
    // "always" gives huge pages anyway; "never" cannot give them.
    if (hugePageMode.find("[madvise]") == std::string::npos)
        return std::string();
    const std::string now = current ? current : "";
    if (now.find(HugePageTunable) != std::string::npos)
        return std::string();
    const std::string wanted = std::string(HugePageTunable) + "=1";
    return now.empty() ? wanted : now + ":" + wanted;
}

void zq_apply_heap_settings(char** argv)
{
    if (std::getenv(RestartedMark)) {
        // The library has read its settings; programs started from here get
        // the environment the user gave.
        if (const char* before = std::getenv(TunablesBefore))
            setenv("GLIBC_TUNABLES", before, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        unsetenv(TunablesBefore);
        unsetenv(RestartedMark);
        return;
    }
    if (!argv || !argv[0])
        return;
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(modeFile, mode);
    const char* current = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = zq_heap_tunables(current, mode);
    if (tunables.empty())
        return;
    const std::string before = current ? current : "";
    if (current)
        setenv(TunablesBefore, before.c_str(), 1);
    setenv(RestartedMark, "1", 1);
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not restarted: carry on with the allocator as it is.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(TunablesBefore);
    unsetenv(RestartedMark);
}

} // namespace ZQTarvel
