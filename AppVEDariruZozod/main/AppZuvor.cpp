/*
 * Builds the application object that ties the build's identity texts, the command line and the
 * main window together. The constructor registers the link scheme and installs the script question
 * and the cloud set-up; the destructor takes the latter two out again. The file name travels
 * through m_zuvorDB: add_options binds it to the command line value, open_file can set it, and
 * start reads it when it creates the window. So a name has to be in place before start runs.
 */
#include "AppVEDariruZozod/main/AppZuvor.h"

#include "LibComms/cloud/ZQCloudService.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/qt/ZQSetupCloudQt.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "main/ZuvorBuild.h"
#include "AppVEDariruZozod/main/ZuvorScriptTrustQt.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/param/ZQParamValueGroup.h"

namespace ZQTarvel {

AppZuvor::AppZuvor(int argc, char** argv, ZQQtApp& qtApp)
    : ZQApplicationQt(argc, argv, "VEDariruZozod", "ZQTarvel Zuvor", ".zqd", ZUVOR_RELEASE, ZUVOR_TAG,
                      ZUVOR_RELEASE_DATE, ZUVOR_DESCRIPTION, "ZQTarvel", ZUVOR_DOMAIN, ZUVOR_COPYRIGHT,
                      ZUVOR_AUTHORS, ":///images/original/VEDariruZozod.png", ZUVOR_EMAIL, ZUVOR_WEB,
                      ZUVOR_WEBSITE),
      m_trustAsker(new ZuvorScriptTrustQt)
{
    register_url_handler(ZQApplicationQt::instance(), "vedariruzozod");
    // Only the raw pointer is handed over; this object keeps the ownership and so has to outlive
    // the installation.
    ZQScriptTrust::install_asker(m_trustAsker.get());
    // The set-up's cloud ways: the screens below know no cloud service.
    ZQSetupCloudQt::install();
}

AppZuvor::~AppZuvor()
{
    // Taken out here because m_trustAsker is destroyed after this body, and the installed pointer
    // would then dangle.
    ZQScriptTrust::install_asker(nullptr);
    ZQSetupCloudQt::uninstall();
    ZuvorMainQt::delete_zuvors();
}

std::ostream& AppZuvor::dump(std::ostream& stream, int indent) const
{
    ZQDump d("AppZuvor", stream, indent);
    d.add("m_zuvorDB", m_zuvorDB);
    d.section("Base Class");
    ZQApplicationQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int AppZuvor::add_options(ZQParam&, ZQParamCmdLine& declaration, ZQParamFile& userConfig)
{
    ZQParamValueGroup plain("", "Specify the zuvor to load");
    ZQParamOptionGroup db("DB", "Options for standard database mode.");
    ZQParamOption editor("Editor", "External editor", ZQParamUse::TakesValue);
    editor.read_environment("EDITOR");
    db.add_option(editor);
    plain.add_option_group(db);
    plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", &m_zuvorDB, false));
    declaration.add_value_group(plain);
    userConfig.add_value_group(plain);
    return ZQErrC_ok;
}

int AppZuvor::open_file(const std::string& file)
{
    m_zuvorDB = file;
    return ZQErrC_ok;
}

ZuvorMainQt* AppZuvor::main_window() const
{
    return m_mainWindow.data();
}

int AppZuvor::start()
{
    ZQ_CHECK(take_url_argument(m_zuvorDB));
    // The client's id and secret are settings; without them the cloud drive
    // stays unused, which is no reason not to start.
    ZQ_CHECK(zq_cloud_setup(std::string(), std::string()));
    ZuvorMainQt* window = nullptr;
    const int status = ZuvorMainQt::create(m_zuvorDB, 0, std::string(), 0, 0, &window);
    // Stored before the status is looked at: create clears its out pointer first, so a failed
    // start leaves m_mainWindow null.
    m_mainWindow = window;
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status == ZQErrC_okShutdown ? ZQErrC_okShutdown : ZQErrC_ok;
}

} // namespace ZQTarvel
