/*
 * Keeps an error log on disk that is cut back when a run starts to write. Under one mutex, handle
 * trims the file while m_firstWrite is set, formats the report in memory and lets append open,
 * write and close the file for it. A failed open leaves m_firstWrite set, so a later report tries
 * the trim and the separator again.
 */
#include "LibCore/log/ZQErrHandlerLogfile.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

namespace ZQTarvel {

namespace {

const QFileDevice::Permissions UserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString log_qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

ZQErrHandlerLogfile::ZQErrHandlerLogfile(const std::string& path, ZQFlags<ZQHandlerUse> use)
    : ZQErrHandler(use), m_logName(path), m_firstWrite(true)
{
}

std::string ZQErrHandlerLogfile::default_path(const std::string& applicationName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(folder).filePath(QString::fromStdString(applicationName + "_error.log")).toStdString();
}

void ZQErrHandlerLogfile::trim()
{
    QFile in(log_qpath(m_logName));
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Only the tail can survive the cut; a runaway log is not read whole.
    const qint64 TailBytes = 4 * 1024 * 1024;
    // A log of 5 MiB, for example, is read from offset 1 MiB; one of exactly 4 MiB is read whole.
    const bool cutIn = in.size() > TailBytes;
    if (cutIn && !in.seek(in.size() - TailBytes))
        return;
    std::string content = in.readAll().toStdString();
    in.close();
    // With "ab\ncd" find gives 2, so three characters go and "cd" stays. Without a newline npos +
    // 1 wraps to 0 and nothing is erased.
    if (cutIn)
        content.erase(0, std::min(content.size(), content.find('\n') + 1)); // a partial first line
    std::vector<std::string> lines = text_split(content, '\n');
    if (static_cast<int>(lines.size()) <= KeepLines)
        return;
    std::string kept;
    // With 250 lines the loop starts at 150. The return above rules out a start below zero.
    for (size_t i = lines.size() - KeepLines; i < lines.size(); ++i) {
        std::string& line = lines[i];
        // The file is read without text translation, so a CR LF ending leaves its '\r' on the
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        kept += line;
        kept += '\n';
    }
    // Replaced as a whole, so a failure half way leaves the old log.
    QSaveFile out(log_qpath(m_logName));
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(kept.data(), static_cast<qint64>(kept.size()));
    if (out.commit())
        QFile::setPermissions(log_qpath(m_logName), UserOnly);
}

bool ZQErrHandlerLogfile::append(const std::string& text)
{
    const QString path = log_qpath(m_logName);
    const QFileInfo info(path);
    // Asked before the open, because opening for append creates the file.
    const bool existed = info.exists();
    if (!existed)
        QDir().mkpath(info.absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Reporting through the error state from inside its own pass would
        // bury the report being handled; say it once on the standard error.
        if (!m_openFailureNoted) {
            // Set before writing the message, so one handler complains once however many reports
            // fail.
            m_openFailureNoted = true;
            std::cerr << "Cannot open the error log " << m_logName << ": " << out.errorString().toStdString()
                      << std::endl;
        }
        return false;
    }
    if (!existed)
        out.setPermissions(UserOnly);
    out.write(text.data(), static_cast<qint64>(text.size()));
    out.close();
    return true;
}

int ZQErrHandlerLogfile::handle(const ZQErrDetails& report)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_firstWrite)
        trim();
    // User messages are not logged.
    if (report.severity() != ZQSevUser) {
        std::ostringstream text;
        if (m_firstWrite)
            text << "==================" << '\n';
        report.write(text);
        if (!append(text.str()))
            return report.full_code();
    }
    m_firstWrite = false;
    return report.full_code();
}

int ZQErrHandlerLogfile::handle_and_consume(const ZQErrDetails& report)
{
    // The code from handle is dropped: the answer is the same when the log could not be opened.
    handle(report);
    return ZQErrC_okHandled;
}

std::ostream& ZQErrHandlerLogfile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrHandlerLogfile", stream, indent);
    d.add("m_logName", m_logName);
    d.section("Base Class");
    ZQErrHandler::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
