/*
 * Holds a cleaned path together with the times and size that refresh last read from the disk.
 * Nothing keeps them current by itself: after the file changes, the caller must call refresh;
 * set_times does so once the new times are written.
 */
#include "LibCore/fileutils/ZQFile.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/time.h>

namespace ZQTarvel {

ZQFile::ZQFile(const std::string& path)
    : m_pathName(file_clean_path(path, true)), m_created(ZQDate::END_OF_TIME), m_modified(ZQDate::END_OF_TIME)
{
    // A constructor has no status: a file it cannot look at keeps no times.
    (void)refresh();
}

ZQFile::ZQFile(const ZQFile& other)
    : m_pathName(other.m_pathName), m_created(other.m_created), m_modified(other.m_modified), m_size(other.m_size)
{
}

ZQFile& ZQFile::operator=(const ZQFile& other)
{
    m_pathName = other.m_pathName;
    m_created = other.m_created;
    m_modified = other.m_modified;
    m_size = other.m_size;
    return *this;
}

std::ostream& ZQFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFile", stream, indent);
    d.add("m_pathName", m_pathName);
    return stream;
}

int ZQFile::refresh()
{
    // exists follows links, so a link to nothing counts as missing.
    QFileInfo info(QString::fromUtf8(m_pathName.c_str()));
    if (info.exists()) {
        // Where the file system records no birth time, Qt gives an invalid time and m_created
        // becomes ZQDate::UNSET, unlike the end of time of a missing file.
        m_created = zq_date_from_qdatetime(info.birthTime());
        m_modified = zq_date_from_qdatetime(info.lastModified());
        m_size = info.size();
    } else {
        m_created = ZQDate::END_OF_TIME;
        m_modified = ZQDate::END_OF_TIME;
        m_size = 0;
    }
    return ZQErrC_ok;
}

int ZQFile::set_times(const ZQDate& accessTime, const ZQDate& modificationTime)
{
    // utimes takes the access time first, then the modification time; both are set to whole
    // seconds.
    struct timeval times[2];
    times[0].tv_sec = static_cast<time_t>(accessTime.to_time_t());
    times[0].tv_usec = 0;
    times[1].tv_sec = static_cast<time_t>(modificationTime.to_time_t());
    times[1].tv_usec = 0;
    if (::utimes(m_pathName.c_str(), times) != 0) {
        // Kept at once, since later calls may change errno.
        const int err = errno;
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not set the times of %s (error %d - %s)",
                                    m_pathName.c_str(), err, std::strerror(err));
    }
    ZQ_TRY
    {
        ZQ_CHECK(refresh());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

std::string ZQFile::name() const
{
    return file_name_part(m_pathName);
}

} // namespace ZQTarvel
