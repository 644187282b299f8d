#include "qt/ZQApplicationQt.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"

#include <algorithm>

namespace ZQTarvel {

ZQApplicationQt::ZQApplicationQt(int argc, char** argv, const std::string& application, const std::string& title,
                                 const std::string& extension, const std::string& release, const std::string& tag,
                                 const std::string& date, const std::string& description,
                                 const std::string& company, const std::string& domain,
                                 const std::string& copyright, const std::string& authors, const std::string& logo,
                                 const std::string& email, const std::string& web, const std::string& website)
    : QObject(nullptr), ZQApplication(argc, argv, application, title, extension, release, tag, date, description,
                                      company, domain, copyright, authors, logo, email, web, website)
{
}

ZQApplicationQt::~ZQApplicationQt()
{
    // The windows are not ours to delete.
    m_dbManagers.clear();
}

std::ostream& ZQApplicationQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQApplicationQt", stream, indent);
    d.section("Base Class");
    ZQApplication::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQApplicationQt* ZQApplicationQt::current()
{
    if (!ZQApplication::has_instance())
        return nullptr;
    return dynamic_cast<ZQApplicationQt*>(ZQApplication::instance());
}

ZQApplicationQt* ZQApplicationQt::instance()
{
    ZQApplicationQt* app = current();
    if (!app)
        error_report_internal(ZQErrC_NullSingleton, ZQ_HERE, "Missing ZQApplicationQt");
    return app;
}

int ZQApplicationQt::add_db_manager(ZQMainWindowQt* window)
{
    if (!window)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_dbManagers.push_back(window);
    return ZQErrC_ok;
}

int ZQApplicationQt::remove_db_manager(ZQMainWindowQt* window)
{
    auto it = std::find(m_dbManagers.begin(), m_dbManagers.end(), window);
    if (it != m_dbManagers.end())
        m_dbManagers.erase(it);
    return ZQErrC_ok;
}

ZQMainWindowQt* ZQApplicationQt::db_manager(int index) const
{
    if (index < 0 || index >= db_manager_count())
        return nullptr;
    return m_dbManagers[static_cast<size_t>(index)];
}

} // namespace ZQTarvel
