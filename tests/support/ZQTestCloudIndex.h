#pragma once
// An index record of a cloud folder as the writing host puts it: written at
// the given time (seconds since 1970) and kept the usual week.
#include "LibDate/date/ZQDate.h"

#include <sstream>
#include <string>

namespace ZQTarvel {

inline std::string test_cloud_index_block(const std::string& file, const std::string& host, long long written)
{
    auto text = [](long long t) {
        ZQDate d;
        d.set_from_time_t(t, 0);
        std::ostringstream s;
        s << d;
        return s.str();
    };
    return "{ZQCFile\n!f!" + file + "\n!h!" + host + "\n!w!" + text(written) + "\n!e!" + text(written + 604800) +
           "\n}\n";
}

} // namespace ZQTarvel
