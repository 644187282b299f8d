#pragma once
// Puts the desktop's URL handler behind the URL opener. The application
// installs it once its Qt application object exists.
#include <string>

namespace ZQTarvel {

class ZQUrlOpenerQt
{
public:
    static void install();
    // Opens the URL on the GUI thread (queued there from any other thread);
    // false without a GUI application.
    static bool open(const std::string& url);
};

} // namespace ZQTarvel
