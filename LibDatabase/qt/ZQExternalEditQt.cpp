#include "LibDatabase/qt/ZQExternalEditQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibProcess/process/ZQProcess.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace ZQTarvel {

const std::int64_t ZQExternalEditQt::ReadLimit = std::int64_t(16) * 1024 * 1024;

namespace {

// Takes off the reports that a step pushed beyond the count before it.
void drop_reports_above(int before)
{
    ZQError* err = ZQError::instance();
    for (int guard = 0; err->pending_count() > before && guard < 64; ++guard)
        err->pop();
}

// Lines end at line feeds (a carriage return before one goes with it); each
// line comes back followed by one line feed.
std::string joined_lines(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() + 1);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start && bytes[end - 1] == '\r' && end < bytes.size())
            --end;
        text.append(bytes, start, end - start);
        text += '\n';
        start = next;
    }
    return text;
}

// Keeps the dialog from taking input while it waits for the external editor.
class HoldInput
{
public:
    HoldInput(QWidget& dialog, bool& flag) : m_dialog(&dialog), m_flag(flag)
    {
        m_flag = true;
        m_dialog->setEnabled(false);
    }
    ~HoldInput()
    {
        m_flag = false;
        if (m_dialog)
            m_dialog->setEnabled(true);
    }
    HoldInput(const HoldInput&) = delete;
    HoldInput& operator=(const HoldInput&) = delete;

private:
    QPointer<QWidget> m_dialog;
    bool& m_flag;
};

} // namespace

std::string ZQExternalEditQt::editor_command()
{
    return ZQParam::instance()->value("Editor", 0);
}

std::string ZQExternalEditQt::edit_file_path(const ZQDatabase& database, int objectId)
{
    return ZQApplication::instance()->cache_dir() + "/" + file_name_part(database.file_name()) + ".editSpec."
           + std::to_string(objectId);
}

int ZQExternalEditQt::run(QWidget& dialog, const ZQDatabase& database, int objectId, const std::string& text,
                          std::string& result)
{
    std::string command = editor_command();
    const std::string path = edit_file_path(database, objectId);
    ZQError* err = ZQError::instance();

    // Owner-only, and never written through a link or into a folder.
    const int before = err->pending_count();
    int wrote = ZQErrC_ok;
    try {
        wrote = file_write_whole(path, text, ZQFilePrivate, "file");
    } catch (const ZQErrDetails&) {
        wrote = error_current_code();
    }
    // A file left by an earlier run keeps its mode through the write: the
    // text is the user's alone all the same.
    if (wrote == ZQErrC_ok
        && !QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        wrote = ZQErrC_FileCreate;
    if (wrote != ZQErrC_ok) {
        drop_reports_above(before);
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", path.c_str());
    }

    // The program and its words, then the path as one argument of its own:
    // no shell sees any of it.
    std::vector<std::string> arguments;
    ZQProcess::split_command(command, arguments);
    arguments.push_back(path);
    {
        HoldInput hold(dialog, m_running);
        std::unique_ptr<ZQProcess> process(new ZQProcess(nullptr));
        const int running = err->pending_count();
        try {
            // Its failure is a pending report, dropped below with the others.
            (void)process->execute(command, arguments, ZQProcess::USER_BLOCKING, false);
        } catch (const ZQErrDetails&) {
        }
        // An editor that could not start leaves the file as it was.
        drop_reports_above(running);
    }

    std::string bytes;
    const int reading = err->pending_count();
    int read = ZQErrC_ok;
    try {
        read = file_read_regular(path, bytes, ReadLimit, true);
    } catch (const ZQErrDetails&) {
        read = error_current_code();
    }
    drop_reports_above(reading);
    const int deleting = err->pending_count();
    try {
        (void)file_delete(path, false); // A temporary file left behind is harmless; its reports are dropped below.
    } catch (const ZQErrDetails&) {
    }
    drop_reports_above(deleting);
    if (read != ZQErrC_ok)
        return error_report_user(ZQErrC_FileRead, ZQ_HERE, "Could not read the file %s", path.c_str());
    result = joined_lines(bytes);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
