#pragma once
// What the models and engines know of a window without its toolkit: the help
// page and help sentence of what it shows now. The toolkit's window base
// derives from it.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQWindow
{
public:
    ZQWindow();
    virtual ~ZQWindow();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Windows call this whenever the shown view or tab changes.
    void set_help(const std::string& page, const std::string& text);
    const std::string& manual() const { return m_manual; }
    const std::string& help_text() const { return m_helpText; }

private:
    std::string m_manual;
    std::string m_helpText;
};

// The operating system and processor architecture for error reports, as
// "Linux:x86_64" (no blank after the colon).
std::string zq_os_description();

} // namespace ZQTarvel
