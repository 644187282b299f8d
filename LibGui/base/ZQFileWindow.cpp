#include "LibGui/base/ZQFileWindow.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

namespace {
// The windows live on the main thread, as do the tours that ask for this.
ZQFileWindow* g_current = nullptr;
} // namespace

ZQFileWindow::~ZQFileWindow()
{
    if (g_current == this)
        g_current = nullptr;
}

int ZQFileWindow::undo()
{
    return error_report_serious(ZQErrC_VirtualOverride, ZQ_HERE, "This window has nothing to undo.");
}

int ZQFileWindow::redo()
{
    return error_report_serious(ZQErrC_VirtualOverride, ZQ_HERE, "This window has nothing to redo.");
}

void ZQFileWindow::set_current(ZQFileWindow* window)
{
    g_current = window;
}

ZQFileWindow* ZQFileWindow::current()
{
    return g_current;
}

std::string ZQFileWindow::default_file_path(const std::string& name)
{
    ZQApplication* app = ZQApplication::instance();
    std::string path = name.empty() ? app->application() : name;
    if (!file_is_absolute(path)) {
        // data_dir makes the folder when missing.
        path = app->data_dir() + "/" + path;
    }
    // A bare trailing "." is no extension.
    if (file_extension(file_name_part(path)).size() <= 1) {
        const std::string& ext = app->extension();
        if (!ext.empty())
            path += (ext[0] == '.' ? ext : "." + ext);
    }
    return path;
}

} // namespace ZQTarvel
