#pragma once
// The planner's application object: its identity texts from the build, its
// command line (the "DB" options and the data file to open), the program's
// link scheme, and the start that opens the main window.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "LibGui/qt/ZQApplicationQt.h"

#include <QPointer>
#include <memory>
#include <string>

namespace ZQTarvel {

class ZQQtApp;
class ZuvorScriptTrustQt;

class AppZuvor : public ZQApplicationQt
{
    Q_OBJECT
public:
    AppZuvor(int argc, char** argv, ZQQtApp& qtApp);
    ~AppZuvor() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int add_options(ZQParam& store, ZQParamCmdLine& declaration, ZQParamFile& userConfig) override;
    [[nodiscard]] int start() override;
    // Only the file to open at start: a later one opens nothing.
    int open_file(const std::string& file) override;

    const std::string& zuvor_db() const { return m_zuvorDB; }
    // Null before the start and once the window has closed.
    ZuvorMainQt* main_window() const;

private:
    std::string m_zuvorDB;
    QPointer<ZuvorMainQt> m_mainWindow;
    std::unique_ptr<ZuvorScriptTrustQt> m_trustAsker;
};

} // namespace ZQTarvel
