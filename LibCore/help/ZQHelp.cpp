/*
 * Turns the name of a manual page into a path under the application's doc folder and opens it in a
 * new viewer, which also gets the home path because its Home button and its search start from
 * there.
 */
#include "LibCore/help/ZQHelp.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

ZQHelp::ZQHelp() {}

ZQHelp::~ZQHelp() {}

std::ostream& ZQHelp::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQHelp", stream, indent);
    return stream;
}

std::string ZQHelp::home_path() const
{
    const ZQApplication* app = ZQApplication::instance();
    return file_clean_path(app->doc_dir() + "/" + app->application() + ".html", true);
}

std::string ZQHelp::page_path(const std::string& page) const
{
    if (page.empty())
        return home_path();
    // The page counts as relative to the doc folder even with a leading slash: "/a.html" gives a
    // doubled separator, which the cleaning collapses.
    return file_clean_path(ZQApplication::instance()->doc_dir() + "/" + page, true);
}

int ZQHelp::show_help(const std::string& page, QWidget* parent)
{
    ZQHelpViewerQt* viewer = new ZQHelpViewerQt(parent);
    // Closed viewers go: every F1 makes a new one.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    ZQ_CHECK(viewer->open_page(page_path(page), home_path()));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
