// ZQDatabase: saving through the object that saves, the export and the cut
// of the session at a save.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"

#include <fstream>
#include <sstream>

namespace ZQTarvel {

// Hands saving, file checks and the backup date to the saver held in the implementation, and
// writes exports itself. An export needs a loaded database, can recalculate the variables first,
// and then goes to a file or, without a path, to the caller's string.
const ZQDate& ZQDatabase::last_backup() const
{
    return impl->saver.last_backup();
}

int ZQDatabase::save(ZQFlags<ZQSave> how)
{
    return impl->saver.save(how);
}

int ZQDatabase::save_as(const std::string& path, bool push)
{
    return impl->saver.save_as(path, push);
}

int ZQDatabase::verify_file(const std::string& path, const std::string& appType)
{
    return impl->saver.verify_file(path, appType);
}

int ZQDatabase::export_file(const std::string& path, std::string* text, bool recalculate)
{
    Impl& d = *impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    ZQAppStatusSetter status("Exporting...", true);
    if (recalculate)
        ZQ_CHECK(recalculate_variables(-1, true));
    // The path wins: a call with both a path and a text fills the file and leaves the text as it
    // was.
    if (!path.empty()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", path.c_str());
        ZQ_CHECK(write_file(out, 0, false, std::string()));
        // Closing flushes what is still buffered, so a late failure, such as a full disk, shows in
        // the stream's state only afterwards.
        out.close();
        if (!out)
            return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Failed write of %s", path.c_str());
        return ZQErrC_ok;
    }
    if (text) {
        std::ostringstream out;
        ZQ_CHECK(write_file(out, 0, false, std::string()));
        *text = out.str();
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
