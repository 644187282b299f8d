/*
 * Takes one import from the choice of a file to its outcome, in three steps. import_file creates
 * the page, connects the receivers and starts db_import1, whose file chooser calls db_import2;
 * that either asks the user or picks an option itself, and db_import3 carries the option out. The
 * flags m_chosen and m_answered tell a closed dialog from an answered one. Endings go through
 * end_import, which lets at most one signal out and closes the page.
 */
#include "LibDatabase/qt/ZQDBImportQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQDBLoadQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace ZQTarvel {

namespace {

// The name in the folder, or the first of "name 2", "name 3", ... that is free.
std::string free_copy_name(const std::string& folder, const std::string& name)
{
    std::string target = file_join(folder, name);
    const std::string stem = file_strip_extension(name);
    // The extension keeps its dot: "trip.dat" splits into "trip" and ".dat", so the next names
    // tried are "trip 2.dat" and "trip 3.dat". A name without an extension just gets the number at
    // its end.
    const std::string extension = name.substr(stem.size());
    for (int n = 2; file_exists(target); ++n)
        target = file_join(folder, stem + " " + std::to_string(n) + extension);
    return target;
}

} // namespace

const char* const ZQDBImportQt::MergeOption = "Merge";
const char* const ZQDBImportQt::ReplaceOption = "Replace";
const char* const ZQDBImportQt::OpenOption = "Open";
const char* const ZQDBImportQt::CancelOption = "Cancel#Escape";
// This is 268435456 bytes. A file of exactly that size is still read, since replace refuses only
// larger ones.
const std::int64_t ZQDBImportQt::MaxReplaceBytes = 256LL * 1024 * 1024;

ZQDBImportQt::ZQDBImportQt(ZQDatabase* database, ZQDBManagerQt* manager, const std::string& title,
                           const std::string& filter, const std::string& copyTarget, bool ask, bool replaceWhenLoaded)
    : ZQWidgetQt(manager), m_db(database), m_manager(manager), m_copyTarget(copyTarget), m_title(title),
      m_filter(filter), m_ask(ask), m_replaceWhenLoaded(replaceWhenLoaded)
{
    setObjectName("ZQDBImportQt");
    setWindowTitle("Form");
    resize(400, 595);
    // close() in end_import thereby also deletes the page, which is why it has to be created with
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
}

ZQDBImportQt::~ZQDBImportQt() {}

std::ostream& ZQDBImportQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBImportQt", stream, indent);
    ZQWidgetQt::dump(o.section("Base Class"), indent + 1);
    return stream;
}

int ZQDBImportQt::import_file(ZQDatabase* database, const std::string& title, const std::string& filter,
                              const std::string& copyTarget, ZQFlags<ZQImport> how, ZQDBManagerQt* manager,
                              const ZQSlotQt& complete, const ZQSlotQt& failed, const ZQSlotQt& cancelled)
{
    const bool ask = how.has(ZQImport::Ask);
    const bool replaceWhenLoaded = how.has(ZQImport::Replace);
    // The signal's parameter is spelled "string" in the SIGNAL texts below, and Qt needs the type
    // registered under that name to carry it through a queued connection.
    qRegisterMetaType<std::string>("string");
    auto* page = new ZQDBImportQt(database, manager, title, filter, copyTarget, ask, replaceWhenLoaded);
    // The receivers are connected before db_import1 starts, because the run can end before that
    // call returns.
    ZQ_CHECK(complete.connect(page, SIGNAL(load_complete(string))));
    ZQ_CHECK(failed.connect(page, SIGNAL(load_failed())));
    ZQ_CHECK(cancelled.connect(page, SIGNAL(load_cancelled())));
    ZQDBLoadQt::cover(page, manager);
    page->db_import1();
    return ZQErrC_ok;
}

void ZQDBImportQt::end_import(Ending ending, const std::string& name)
{
    if (m_ended)
        return;
    // Set before the signal goes out, so a receiver that leads back here cannot cause a second
    // ending.
    m_ended = true;
    switch (ending) {
    case Completed:
        // The name depends on the option: the import file for a merge or a replace, the new copy
        // for an open.
        emit load_complete(name);
        break;
    case Failed:
        emit load_failed();
        break;
    case Cancelled:
        emit load_cancelled();
        break;
    }
    close();
}

void ZQDBImportQt::db_import1()
{
    // Cleared before the chooser opens. db_import2 sets it while select_file is running, so a flag
    // that is still false afterwards means that no file came back.
    m_chosen = false;
    const int status =
        ZQFileSelectQt::select_file(m_title, ZQApplication::instance()->documents_dir(), m_filter,
                                    ZQFlags<ZQFilePick>(), ZQSlotQt(this, SLOT(db_import2(string))), m_manager);
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    // A chooser closed without a file leaves nothing to import.
    if (!m_chosen)
        end_import(Cancelled, std::string());
}

void ZQDBImportQt::db_import2(string fileName)
{
    m_chosen = true;
    if (fileName.empty()) {
        end_import(Cancelled, std::string());
        return;
    }
    m_importFileName = fileName;
    // A folder as the target: the copy takes the import file's name there.
    if (dir_exists(m_copyTarget))
        m_copyTarget = free_copy_name(m_copyTarget, file_name_part(fileName));
    if (m_ask) {
        // Cleared before the box is shown, so that the queued check below sees only an answer to
        // this question.
        m_answered = false;
        ZQMessageBoxQt::show_question_box(
            ZQId(), this, &ZQDBImportQt::db_import3, "Import Type",
            "Choose one of the following:\n- Open - Load the import file into the app directory and open it in a "
            "new window.\n- Replace - Replace your current data with the import file.\n- Merge - Merge the import "
            "file into this database.",
            std::string(), MergeOption, ReplaceOption, OpenOption, CancelOption,
            ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, m_manager), m_manager);
        // Behind the queued answer: a box closed without one cancels.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // An answer that came first has set m_answered, and this does nothing. As the page
                // is the context object, Qt drops the call if the page is destroyed before it
                // runs.
                if (!m_answered)
                    end_import(Cancelled, std::string());
            },
            Qt::QueuedConnection);
        return;
    }
    // Without a question, a replace needs both a loaded database and the caller's flag; otherwise
    // a copy is opened.
    db_import3(m_db->is_loaded() && m_replaceWhenLoaded ? ReplaceOption : OpenOption);
}

void ZQDBImportQt::db_import3(string option, ZQId)
{
    // Set before anything else: processEvents below can run the queued check of db_import2, which
    // would otherwise cancel an import that is under way.
    m_answered = true;
    if (m_ended)
        return;
    if (option == MergeOption) {
        repaint();
        QCoreApplication::processEvents();
        ZQSetCursorQt cursor(Qt::WaitCursor);
        if (error_show(m_db->import_file(m_importFileName, nullptr), ZQSevSerious) >= ZQSevSerious)
            return;
        end_import(Completed, m_importFileName);
        return;
    }
    if (option == ReplaceOption) {
        if (replace())
            end_import(Completed, m_importFileName);
        return;
    }
    if (option == OpenOption) {
        if (open_copy())
            end_import(Completed, m_copyTarget);
        return;
    }
    // CancelOption and any text that matches none of the three options end up here.
    end_import(Cancelled, std::string());
}

bool ZQDBImportQt::replace()
{
    const QString path = QString::fromStdString(m_importFileName);
    const QFileInfo info(path);
    QFile in(path);
    // Only a regular file of a sane size is read whole.
    if (!info.isFile() || info.size() > MaxReplaceBytes || !in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error_show(error_report_user(ZQErrC_FileRead, ZQ_HERE, "Could not open the file %s", m_importFileName.c_str()),
                   ZQSevSerious);
        end_import(Failed, std::string());
        return false;
    }
    std::string text;
    // The extra byte is for the line end that the loop adds when the last line has none. Text mode
    // can only shorten the content, so the reserved space is enough for an unchanged file.
    text.reserve(static_cast<size_t>(info.size()) + 1);
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        text.append(line.constData(), static_cast<size_t>(line.size()));
        // Each line ends in exactly one line feed, the last one included: "a\r\nb" is passed on as
        // "a\nb\n". An empty file gives an empty text.
        text += '\n';
    }
    int replaced = m_db->replace_from_text(text);
    if (replaced != ZQErrC_ok) {
        // The data and its links stay as they were.
        if (!error_is_failure(replaced))
            replaced = error_report_user(ZQErrC_FileRead, ZQ_HERE,
                                         "%s is not a data file that can replace the current data.",
                                         m_importFileName.c_str());
        if (error_show(replaced, ZQSevSerious) >= ZQSevSerious)
            return false;
        end_import(Failed, std::string());
        return false;
    }
    // The linked copies are written while they are still linked; once remove_external has run, a
    // removed link can no longer be written. A serious error here returns early and leaves the
    // links in place.
    if (error_show(m_db->write_linked_databases(ZQLinkedWrite::Manual | ZQLinkedWrite::Anyway), ZQSevSerious) >=
        ZQSevSerious)
        return false;
    if (error_show(m_db->remove_external(-1), ZQSevSerious) >= ZQSevSerious)
        return false;
    return true;
}

bool ZQDBImportQt::open_copy()
{
    bool exists = false;
    // One status runs through the steps: a failed probe or an existing file skips the copy, and
    // whichever failure came first is the one shown below. A folder target already got a free name
    // in db_import2, so an existing file here is one the caller named or one that has appeared
    // since.
    int status = file_probe(m_copyTarget, exists);
    // An existing file is the user's: told, and nothing is copied.
    if (!error_is_failure(status) && exists)
        status = error_report_user(ZQErrC_FileExists, ZQ_HERE, "The file %s already exists.", m_copyTarget.c_str());
    if (!error_is_failure(status))
        status = file_copy(m_importFileName, m_copyTarget, ZQFilePut::MakeDirectory);
    if (!error_is_failure(status))
        return true;
    // The false result keeps db_import3 from reporting completion.
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        end_import(Failed, std::string());
    return false;
}

} // namespace ZQTarvel
