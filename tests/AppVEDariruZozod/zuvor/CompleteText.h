#pragma once
// The complete-file text of a zuvor as a save would write it, for the tests
// that compare two ways of reaching the same objects.
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <sstream>
#include <string>

namespace ZQTarvel {

inline std::string complete_text(Zuvor& zuvor)
{
    std::ostringstream out;
    if (error_is_failure(zuvor.write_file(out, 0, false, std::string())))
        return "write failed";
    return out.str();
}

} // namespace ZQTarvel
