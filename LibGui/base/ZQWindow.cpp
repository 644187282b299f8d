/*
 * Keeps a window's current help texts and describes the system the program runs on.
 */
#include "LibGui/base/ZQWindow.h"

#include "LibCore/log/ZQDump.h"

#include <QString>
#include <QSysInfo>
#include <cctype>

namespace ZQTarvel {

ZQWindow::ZQWindow() {}

ZQWindow::~ZQWindow() {}

std::ostream& ZQWindow::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWindow", stream, indent);
    d.add("m_manual", m_manual);
    return stream;
}

void ZQWindow::set_help(const std::string& page, const std::string& text)
{
    // manual() and help_text() return references, so a caller may pass one back to change only the
    // other; the one passed back is left alone.
    if (&page != &m_manual)
        m_manual = page;
    if (&text != &m_helpText)
        m_helpText = text;
}

namespace {
// The name of the system the program was built for and so runs on.
std::string os_name()
{
#if defined(Q_OS_LINUX)
    return "Linux";
#elif defined(Q_OS_MACOS)
    return "macOS";
#elif defined(Q_OS_WIN)
    return "Windows";
#else
    // kernelType gives lower-case names, so freebsd becomes Freebsd. The cast is needed because
    // toupper is undefined for negative char values.
    std::string kernel = QSysInfo::kernelType().toStdString();
    if (!kernel.empty())
        kernel[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kernel[0])));
    return kernel.empty() ? std::string("Unknown") : kernel;
#endif
}
} // namespace

// On the three named platforms the system part is fixed at build time, while the architecture is
// asked of the running machine.
std::string zq_os_description()
{
    return os_name() + ":" + QSysInfo::currentCpuArchitecture().toStdString();
}

} // namespace ZQTarvel
