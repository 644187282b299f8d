#include "LibDatabase/db/ZQLockFile.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QFile>
#include <QLockFile>

namespace ZQTarvel {

const char* const ZQLockFile::Extension = ".dblock";

ZQLockFile::ZQLockFile() {}

ZQLockFile::~ZQLockFile()
{
    clear();
}

int ZQLockFile::lock(const std::string& dataFile, bool takeOver)
{
    m_lock.reset();
    m_fileName = dataFile;
    m_lockFileName = zq_working_stem(dataFile) + Extension;

    std::string folder = file_directory(m_lockFileName);
    if (ZQApplication::make_private_dir(folder, ZQSevSerious) != ZQErrC_ok)
        return error_add_context(ZQ_HERE);

    m_lock.reset(new QLockFile(QString::fromStdString(m_lockFileName)));
    // Age alone never makes a lock stale: a writer may keep a file open for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        keep_private();
        return ZQErrC_ok;
    }
    // A lock file that names nobody (a power cut can leave it empty) is
    // stale when no running writer holds it: removing it takes the lock
    // that every live holder keeps on it, so it fails while one runs.
    qint64 id = 0;
    QString host;
    QString program;
    if (!m_lock->getLockInfo(&id, &host, &program) && m_lock->removeStaleLockFile() && m_lock->tryLock(0)) {
        keep_private();
        return ZQErrC_ok;
    }
    if (!takeOver)
        return ZQErrC_FileOpen;
    m_lock->removeStaleLockFile();
    if (m_lock->tryLock(0)) {
        keep_private();
        return ZQErrC_ok;
    }
    return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not lock %s", m_lockFileName.c_str());
}

void ZQLockFile::keep_private()
{
    // Its content names this user's process and host: for this user alone.
    QFile::setPermissions(QString::fromStdString(m_lockFileName), QFile::ReadOwner | QFile::WriteOwner);
}

bool ZQLockFile::is_locked() const
{
    return m_lock && m_lock->isLocked();
}

bool ZQLockFile::holder(std::int64_t& pid, std::string& host, std::string& program) const
{
    qint64 id = 0;
    QString hostName;
    QString appName;
    if (!m_lock || !m_lock->getLockInfo(&id, &hostName, &appName))
        return false;
    pid = id;
    host = hostName.toStdString();
    program = appName.toStdString();
    return true;
}

int ZQLockFile::unlock()
{
    if (m_lock)
        m_lock->unlock();
    clear();
    return ZQErrC_ok;
}

void ZQLockFile::clear()
{
    m_fileName.clear();
    m_lockFileName.clear();
    m_lock.reset();
}

std::ostream& ZQLockFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLockFile", stream, indent);
    d.add("m_fileName", m_fileName);
    d.add("m_lockFileName", m_lockFileName);
    return stream;
}

} // namespace ZQTarvel
