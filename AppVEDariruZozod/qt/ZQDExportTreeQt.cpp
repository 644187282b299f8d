/*
 * A dialog gathers a file name and a depth, then passes them with its stored entry ids to
 * export_tree_csv. The static open_dialog builds it on the heap and hands it to the base class to
 * run. OK checks the name before anything is written and closes once the export is through; a
 * serious error leaves the dialog open for another try. Browsing works apart from OK: the choice
 * arrives later in a slot and only fills the file field, which OK then reads.
 */
#include "AppVEDariruZozod/qt/ZQDExportTreeQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQDExportTreeQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorCsvExport.h"

namespace ZQTarvel {

namespace {
const char* const ExportTitle = "Export";
} // namespace

ZQDExportTreeQt::ZQDExportTreeQt(Zuvor* db, const std::string& fileName, int depth, const ZQIdList& ids,
                                 QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDExportTreeQt), m_db(db)
{
    m_ids.assign(ids);
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQDExportTreeQt::ok_pressed, this, &ZQDExportTreeQt::cancel_pressed);
    ZQLineEditQt::add_browse_button(m_ui->fileField, this, &ZQDExportTreeQt::start_browse);
    m_ui->fileField->setText(QString::fromStdString(fileName));
    m_ui->depthField->setText(QString::fromStdString(text_format_int(depth)));
    // Escape and the window's frame answer as Cancel does.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDExportTreeQt::cancel_pressed);
}

// Defined here, where the ui header makes Ui::ZQDExportTreeQt a complete type; the unique_ptr
// cannot destroy the type that the class header merely declares.
ZQDExportTreeQt::~ZQDExportTreeQt() {}

int ZQDExportTreeQt::open_dialog(Zuvor* db, const std::string& fileName, int depth, const ZQIdList& ids,
                                 QWidget* parent)
{
    const int status = ZQDialogQt::open_dialog(new ZQDExportTreeQt(db, fileName, depth, ids, parent));
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& ZQDExportTreeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDExportTreeQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQLineEditQt* ZQDExportTreeQt::file_field() const
{
    return m_ui->fileField;
}

ZQLineEditQt* ZQDExportTreeQt::depth_field() const
{
    return m_ui->depthField;
}

void ZQDExportTreeQt::ok_pressed()
{
    // A failure stops the export only if error_show returns serious or above; after a lesser one
    // the export still goes ahead.
    int status = save_changes(true);
    if (error_is_failure(status) && error_show(error_add_context(ZQ_HERE), ZQSevInternal) >= ZQSevSerious)
        return;
    const std::string fileName = m_ui->fileField->text().toStdString();
    if (fileName.empty()) {
        ZQMessageBoxQt::show_message(ExportTitle, "Please provide a filename to export to.", this);
        return;
    }
    // The export truncates its file: never the data file or its working files.
    if (m_db && zq_is_data_file_path(m_db->file_name(), fileName)) {
        ZQMessageBoxQt::show_message(ExportTitle,
                                     "The file " + fileName
                                         + " belongs to the open data file. Please choose another file to export to.",
                                     this);
        return;
    }
    const int depth = text_to_int(m_ui->depthField->text().toStdString(), 0);
    // With no database there is nothing to write, and the dialog closes as after a successful
    // export.
    status = m_db ? export_tree_csv(*m_db, m_ids, fileName, depth) : ZQErrC_ok;
    if (error_is_failure(status) && error_show(error_add_context(ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDExportTreeQt::cancel_pressed()
{
    // A dialog already closing keeps its result; a late Escape must not call close_dialog again
    // with the cancel code.
    if (m_closing)
        return;
    close_dialog(ZQErrC_okCancel);
}

void ZQDExportTreeQt::start_browse()
{
    std::string start = m_ui->fileField->text().toStdString();
    // A typed name is kept as the starting point; the documents directory serves only an empty
    // field.
    if (start.empty())
        start = ZQApplication::instance()->documents_dir();
    // The leading 1 is what Qt's SLOT() macro puts before a signature. The string must match
    // browse_complete(string), as the compiler does not check it.
    const int status = ZQFileSelectQt::select_save_file("Export File", start, "*.csv", false,
                                                        ZQSlotQt(this, "1browse_complete( string )"), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQDExportTreeQt::browse_complete(string fileName)
{
    m_ui->fileField->setText(QString::fromStdString(fileName));
}

} // namespace ZQTarvel
