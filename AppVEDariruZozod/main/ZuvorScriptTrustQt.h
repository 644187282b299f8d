#pragma once
// Asks the user, in a message box, whether the scripts stored in a data file
// may run. Installed by the entry function once the Qt application exists.
#include "LibDatabase/db/ZQScriptTrust.h"

#include <string>

namespace ZQTarvel {

class ZuvorScriptTrustQt : public ZQScriptTrustAsker
{
public:
    bool ask_trust(const std::string& path, bool changed) override;
    void show_notice(const std::string& text) override;
    // The question's text for a file; changed tells that its scripts differ
    // from the ones the user trusted before.
    static std::string question(const std::string& path, bool changed);
};

} // namespace ZQTarvel
