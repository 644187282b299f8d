#pragma once
// A URL opener for tests: it takes every URL and keeps it, so a test sees
// what would have gone to the desktop. Header only: the support library does
// not link the library that holds the URL opener.
#include "LibGui/base/ZQUrlOpener.h"

#include <string>
#include <vector>

namespace ZQTarvel {

inline std::vector<std::string>& test_opened_urls()
{
    static std::vector<std::string> urls;
    return urls;
}

inline bool test_record_url(const std::string& url)
{
    test_opened_urls().push_back(url);
    return true;
}

// Installs the recorder with an empty record.
inline void test_install_url_recorder()
{
    test_opened_urls().clear();
    ZQUrlOpener::install(&test_record_url);
}

} // namespace ZQTarvel
