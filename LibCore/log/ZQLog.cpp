/*
 * Appends stamped lines to named log files and reads them back newest first. A write checks the
 * name, trims the log if this window has not yet done so, then appends through a plain file
 * descriptor. The trim window and the list of names already trimmed live in the object, so a new
 * object starts with a fresh window. Failed writes and trims return an error code, while a failed
 * read just gives empty text.
 */
#include "LibCore/log/ZQLog.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace ZQTarvel {

namespace {

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A log name becomes a file name in the log folder and must stay there.
bool name_is_safe(const std::string& name)
{
    // Both slash kinds are refused, and a zero byte too, since the C string given to open would
    // end there and name another file.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

[[nodiscard]] int report_bad_name(const std::string& name, const std::string& location)
{
    return error_report_serious(ZQErrC_FileName, location, "The log name %s is not a file name", name.c_str());
}

// The file's lines, a last line without a line end included; CR LF accepted.
std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray all = file.readAll();
    int start = 0;
    // A file ending in a line feed leaves start at the size, so no extra empty line is added:
    // "a\r\nb\n" gives "a" and "b".
    while (start < all.size()) {
        int lf = all.indexOf('\n', start);
        int end = lf < 0 ? all.size() : lf;
        int stop = end;
        // Testing stop against start keeps the look-back inside the current line when that line is
        // empty.
        if (stop > start && all[stop - 1] == '\r')
            --stop;
        lines.emplace_back(all.constData() + start, static_cast<size_t>(stop - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string zq_log_cache_dir()
{
    // The application object's cache folder: the platform's first cache location.
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::CacheLocation);
    std::string dir = places.isEmpty() ? std::string() : places.first().toStdString();
    // The size test keeps a lone root separator from being cut to nothing.
    while (dir.size() > 1 && file_is_separator(dir.back()))
        dir.pop_back();
    return dir;
}

ZQLog::ZQLog() : m_trimTime(date_now())
{
    const std::string dir = folder();
    // Must be asked before the folder is made: only a folder that was new gets owner-only rights,
    // and one already there keeps its own.
    const bool existed = dir_exists(dir);
    ZQ_TRY
    {
        // A constructor has no status: a missing folder makes each write fail and say so.
        (void)file_make_dir(dir, ZQMakeDir::ExistingIsFine);
    }
    ZQ_CATCH_RETHROW
    if (!existed)
        QFile::setPermissions(QString::fromStdString(dir), OwnerOnly | QFileDevice::ExeOwner);
}

std::ostream& ZQLog::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLog", stream, indent);
    return stream;
}

std::string ZQLog::folder()
{
    return zq_log_cache_dir() + ZQ_PATH_SEPARATOR + "logs";
}

std::string ZQLog::path(const std::string& name)
{
    return folder() + ZQ_PATH_SEPARATOR + name + ".log";
}

int ZQLog::write(const std::string& name, const std::string& text)
{
    if (!name_is_safe(name))
        return report_bad_name(name, ZQ_HERE);
    const ZQDate now = date_now();
    // The window is compared strictly: with a start of 10:00:00, a write at exactly 10:30:00 still
    // belongs to it, and a later one starts a new window and forgets the trimmed names.
    ZQDate windowEnd = m_trimTime;
    windowEnd.add(0, TrimWindowSeconds, 0);
    if (windowEnd < now) {
        m_trimTime = now;
        m_trimmedLogs.clear();
    }
    // Trimming comes before the append, so a log may pass KeepLines until its first write in a
    // later window.
    if (std::find(m_trimmedLogs.begin(), m_trimmedLogs.end(), name) == m_trimmedLogs.end()) {
        ZQ_CHECK(trim(name));
        m_trimmedLogs.push_back(name);
    }
    const std::string file = path(name);
    // Append mode puts the data at the file's current end. The mode 0600 counts only when the file
    // is created here.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not open the log file %s", file.c_str());
    const std::string line = now.format("%D %T") + ": " + text + "\n";
    size_t done = 0;
    bool ok = true;
    // The system may take only part of the line, so the loop goes on from the first byte not yet
    // written.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The file is closed on failure as well, before the report is made; an error from close also
    // counts as a failed write.
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        return error_report_user(ZQErrC_FileWrite, ZQ_HERE, "Could not write to the log file %s", file.c_str());
    return ZQErrC_ok;
}

std::string ZQLog::read(const std::string& name) const
{
    if (!name_is_safe(name))
        return std::string();
    std::string out;
    const std::vector<std::string> lines = read_lines(path(name));
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        out += *it;
        out += '\n';
    }
    return out;
}

int ZQLog::trim(const std::string& name)
{
    if (!name_is_safe(name))
        return report_bad_name(name, ZQ_HERE);
    const std::string file = path(name);
    std::vector<std::string> lines = read_lines(file);
    // With 1200 lines the first 200 are dropped; with 1000 or fewer, none. Testing the size first
    // keeps the unsigned subtraction from wrapping.
    const size_t drop = lines.size() > KeepLines ? lines.size() - KeepLines : 0;
    // Written beside the log and renamed over it, so a failed cut loses nothing.
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly))
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not open the log file %s", file.c_str());
    // The new file replaces the log, so it needs the owner-only rights itself.
    out.setPermissions(OwnerOnly);
    for (size_t i = drop; i < lines.size(); ++i) {
        out.write(lines[i].data(), static_cast<qint64>(lines[i].size()));
        out.write("\n", 1);
    }
    // An earlier failed write makes commit fail too, which is why the loop does not check each
    // one.
    if (!out.commit())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not open the log file %s", file.c_str());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
