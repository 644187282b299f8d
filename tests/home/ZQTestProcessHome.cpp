// Every test and fuzz program runs in a home of its own: HOME and the XDG
// folders point into a fresh temporary folder from before main() on, so no
// two processes share settings, caches or working files by accident. A
// program that a test starts inherits the home of the test that started it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const HomeVariable = "ZQ_TEST_PROCESS_HOME";

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

struct ProcessHome {
    std::string root;
    bool owned = false;

    ProcessHome()
    {
        const char* inherited = std::getenv(HomeVariable);
        if (inherited && *inherited)
            return; // a child of a test: the parent's home stays
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zqtest-home-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) {
            std::perror("zqtest: no temporary home");
            std::_Exit(2);
        }
        root = name.data();
        owned = true;
        ::setenv(HomeVariable, root.c_str(), 1);
        ::setenv("HOME", root.c_str(), 1);
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {{"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"},
                       {"XDG_STATE_HOME", "/state"}, {"XDG_RUNTIME_DIR", "/runtime"}};
        for (const auto& f : folders) {
            const std::string path = root + f.folder;
            ::mkdir(path.c_str(), 0700);
            ::setenv(f.variable, path.c_str(), 1);
        }
    }

    ~ProcessHome()
    {
        if (owned)
            ::nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

ProcessHome g_processHome;

} // namespace
