/*
 * Asks for a path by one of two routes that end in the same signal. select splits the start path
 * and then either opens this class as a modal chooser or runs the standard dialog, in which case a
 * temporary chooser that is not shown emits file_selected. In the chooser, do_update_display lists
 * the folder with each row's index in m_listing as its id, list_selected turns that id back into a
 * path, and ok_pressed sends the path through save_changes before it closes the dialog.
 */
#include "LibGui/qt/ZQFileSelectQt.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQFileSelectQt.h"

#include <QFileDialog>

namespace ZQTarvel {

namespace {

QString qstr(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string run_file_dialog(const ZQFileSelectQt::StandardRequest& request)
{
    // Stays empty when the user cancels, as Qt's choosers return a null string then; select takes
    // an empty answer for a cancel.
    QString chosen;
    switch (request.kind) {
    case ZQFileSelectQt::StandardRequest::Folder:
        chosen = QFileDialog::getExistingDirectory(request.parent, qstr(request.title), qstr(request.start),
                                                   QFileDialog::ShowDirsOnly);
        break;
    case ZQFileSelectQt::StandardRequest::SaveFile:
        chosen = QFileDialog::getSaveFileName(request.parent, qstr(request.title), qstr(request.start),
                                              qstr(request.filter));
        break;
    case ZQFileSelectQt::StandardRequest::OpenFile:
        chosen = QFileDialog::getOpenFileName(request.parent, qstr(request.title), qstr(request.start),
                                              qstr(request.filter));
        break;
    }
    return chosen.toUtf8().toStdString();
}

ZQFileSelectQt::StandardDialog& standard_dialog()
{
    // Built at first use, so it can be replaced at any time without regard to the order in which
    // globals are set up. The returned reference is what set_standard_dialog assigns to.
    static ZQFileSelectQt::StandardDialog dialog = run_file_dialog;
    return dialog;
}

} // namespace

void ZQFileSelectQt::set_standard_dialog(StandardDialog dialog)
{
    // Calling an empty std::function would throw in select, so an empty one is swapped for the
    // default here.
    standard_dialog() = dialog ? std::move(dialog) : StandardDialog(run_file_dialog);
}

ZQFileSelectQt::ZQFileSelectQt(ZQFlags<ZQFilePick> pick, const std::string& title, const std::string& directory,
                               const std::string& name, const std::string& filter, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQFileSelectQt), m_save(pick.has(ZQFilePick::Save)), m_directory(directory),
      m_listing(directory), m_filter(filter), m_isDir(pick.has(ZQFilePick::Folder))
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQFileSelectQt::ok_pressed, this, &ZQFileSelectQt::cancel_pressed);
    // reject_dialog is led to cancel_pressed, so that it ends with the same code as the Cancel
    // button.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQFileSelectQt::cancel_pressed);
    connect(m_ui->fileList, &ZQTreeWidgetQt::idSelected, this, &ZQFileSelectQt::list_selected);
    m_ui->fileList->m_colSpec.set_mode(1);
    m_ui->fileLabel->setText(qstr(title));
    // Only a save takes its name from the field. Otherwise the answer is the row picked in the
    // list, and the field would have no part in it.
    if (m_save)
        zq_line_edit_set_text(m_ui->nameField, name);
    else
        m_ui->nameField->hide();
}

ZQFileSelectQt::~ZQFileSelectQt() {}

std::ostream& ZQFileSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFileSelectQt", stream, indent);
    d.add_value("m_save", m_save);
    d.add("m_directory", m_directory);
    d.add_value("m_isDir", m_isDir);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQLabelQt* ZQFileSelectQt::file_label() const
{
    return m_ui->fileLabel;
}

ZQLineEditQt* ZQFileSelectQt::name_field() const
{
    return m_ui->nameField;
}

ZQTreeWidgetQt* ZQFileSelectQt::file_list() const
{
    return m_ui->fileList;
}

int ZQFileSelectQt::select_file(const std::string& title, const std::string& startPath, const std::string& filter,
                                ZQFlags<ZQFilePick> pick, ZQSlotQt slot, QWidget* parent)
{
    // A file to read: Save is select_save_file's.
    return select(zq_flag_if(pick.has(ZQFilePick::Folder), ZQFilePick::Folder) |
                      zq_flag_if(pick.has(ZQFilePick::OwnDialog), ZQFilePick::OwnDialog),
                  title, startPath, filter, slot, parent);
}

int ZQFileSelectQt::select_save_file(const std::string& title, const std::string& startPath,
                                     const std::string& filter, bool ownDialog, ZQSlotQt slot, QWidget* parent)
{
    return select(ZQFilePick::Save | zq_flag_if(ownDialog, ZQFilePick::OwnDialog), title, startPath, filter, slot,
                  parent);
}

int ZQFileSelectQt::select(ZQFlags<ZQFilePick> pick, const std::string& title, const std::string& startPath,
                           const std::string& filter, const ZQSlotQt& slot, QWidget* parent)
{
    const bool save = pick.has(ZQFilePick::Save);
    const bool isDir = pick.has(ZQFilePick::Folder);
    const bool ownDialog = pick.has(ZQFilePick::OwnDialog);
    std::string folder = startPath;
    std::string name;
    // A start path that is no existing folder is split: /data/out.txt gives the folder /data and
    // the name out.txt. An existing folder is used whole and leaves the name empty. The standard
    // dialog gets the path unsplit.
    if (!dir_exists(startPath)) {
        folder = file_directory(startPath);
        name = file_name_part(startPath);
    }
    if (ownDialog) {
        // The slot must be connected before open_dialog: that call is modal, so file_selected is
        // emitted while it runs. The leading 2 in the signature is the code that Qt's SIGNAL macro
        // puts in front.
        ZQFileSelectQt* dialog = new ZQFileSelectQt(pick, title, folder, name, filter, parent);
        // A slot that cannot be connected has been reported; the user may still look.
        (void)slot.connect(dialog, "2file_selected( string )");
        const int status = open_dialog(dialog);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        return ZQErrC_ok;
    }
    StandardRequest request;
    // Save wins when both Save and Folder are set.
    request.kind = save ? StandardRequest::SaveFile : (isDir ? StandardRequest::Folder : StandardRequest::OpenFile);
    request.parent = parent;
    request.title = title;
    request.start = startPath;
    request.filter = filter;
    const std::string chosen = standard_dialog()(request);
    if (chosen.empty())
        return ZQErrC_ok;
    // The answer takes the chooser's own signal, so a receiver hears both
    // kinds of dialog alike.
    ZQFileSelectQt messenger(pick, title, folder, name, filter, nullptr);
    (void)slot.connect(&messenger, "2file_selected( string )"); // A slot that cannot be connected has been reported.
    // Emitted while the messenger is alive; it is a local object, and its connection ends with it
    // on return.
    emit messenger.file_selected(chosen);
    return ZQErrC_ok;
}

int ZQFileSelectQt::do_update_display()
{
    const int status = m_listing.read_filtered(m_filter, false);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    ZQTreeWidgetQt* list = m_ui->fileList;
    ZQ_CHECK(list->begin_refill());
    const int n = m_listing.count();
    // The row index becomes the item's id, by which list_selected finds the entry again. Listing
    // and rows must therefore be refilled together, or an id would point to another file.
    for (int i = 0; i < n; ++i) {
        const ZQFile* entry = m_listing.entry(i);
        list->add_item(ZQId(i, -1, -1), entry->name(), entry->modified().format(std::string()));
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQFileSelectQt::list_selected()
{
    const int index = m_ui->fileList->m_selected.first_id();
    // An id outside the listing leaves the last picked path as it was.
    if (index < 0 || index >= m_listing.count())
        return;
    // In save mode the pick only proposes a name: save_changes composes the path again from the
    // field, so the user can still change it.
    m_pathName = m_listing.entry(index)->path_name();
    if (m_save)
        zq_line_edit_set_text(m_ui->nameField, file_name_part(m_pathName));
}

int ZQFileSelectQt::save_changes(bool closing)
{
    // The name field has the last word over a picked row: the folder /data and the name a.txt give
    // /data/a.txt. Without Save, m_pathName still holds what list_selected stored.
    if (m_save) {
        const std::string name = zq_line_edit_text(m_ui->nameField);
        // No name is no answer, not the folder as a file.
        m_pathName = name.empty() ? std::string() : file_join(m_directory, name);
    }
    // Nothing picked is answered like a cancel: no path at all.
    if (closing && !m_pathName.empty())
        emit file_selected(m_pathName);
    return ZQErrC_ok;
}

void ZQFileSelectQt::ok_pressed()
{
    // Receivers hear the path here, before the dialog closes. A status that is still serious after
    // error_show keeps the dialog open.
    int status = save_changes(true);
    if (error_is_failure(status))
        status = error_show(error_add_context(ZQ_HERE), ZQSevSerious);
    if (error_severity(status) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQFileSelectQt::cancel_pressed()
{
    // Closes with a code of its own and emits nothing, so the connected slot is not called.
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
