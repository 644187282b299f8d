/*
 * Edits one import template through a form that works on m_import, a private copy.
 * do_update_display writes the copy into the form and save_changes reads the form back, so a step
 * that ends in a redraw has to save first or the typed text is lost. The file and target pickers
 * answer through slots named as strings: the file goes into its field, the target straight into
 * the copy. Only ok_pressed carries the copy into the zuvor's list, at position m_index, and then
 * commits it.
 */
#include "AppVEDariruZozod/qt/ImportTasksQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "AppVEDariruZozod/qt/ItemSearchQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_ImportTasksQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include <QEvent>
#include <QPushButton>

namespace ZQTarvel {

const char* const ImportTasksQt::EditOperation = "Edit Import Template";
const char* const ImportTasksQt::BrowseTitle = "Import Task File";

ImportTasksQt::ImportTasksQt(Zuvor* db, ZuvorDisplay* display, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ImportTasksQt), m_db(db), m_display(display)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ImportTasksQt::ok_pressed, this, &ImportTasksQt::cancel_pressed);
    // The target is held as an entry id and the field only shows that entry's summary, so typing
    // here could not name a target.
    m_ui->importField->set_read_only(true);
    // The slot is given in Qt's string form, where the leading 1 marks a slot and a 2 marks a
    // signal. The string is matched at run time: renaming browse_file or import_browse still
    // compiles but breaks the button.
    ZQLineEditQt::add_icon_button(m_ui->filenameField, ":/LibGui/images/32/Expand.png", this, "1browse_file( )");
    ZQLineEditQt::add_icon_button(m_ui->importField, ":/LibGui/images/32/Expand.png", this, "1import_browse( )");
    // The button is the only way to a target: shown on the read-only field.
    if (QPushButton* pick = m_ui->importField->icon_button()) {
        pick->setVisible(true);
        m_ui->importField->update_buttons();
    }
    bar->set_help(this, "zuvor_import.html", "This dialog lets you define how entries are imported from a CSV file.");
    m_index = -1;
    // Escape and the window's frame answer as Cancel does.
    connect(this, &ZQDialogQt::reject_dialog, this, &ImportTasksQt::cancel_pressed);
}

ImportTasksQt::~ImportTasksQt() {}

int ImportTasksQt::open_dialog(Zuvor* db, ZuvorDisplay* display, int index, QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the import template.");
    ImportTasksQt* dialog = new ImportTasksQt(db, display, parent);
    dialog->m_index = index;
    // The template is copied before the dialog runs, since the first display reads m_import. When
    // the index names no template, as -1 does, m_import keeps its default values and the form
    // describes a new one.
    if (const ImportTasks* stored = db->get_zuvor_import().get(index))
        dialog->m_import = *stored;
    const int status = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ImportTasksQt::commit_templates(Zuvor& db, const std::string& operation)
{
    db.mark_modified(ZQ_HERE, true);
    // A zuvor that is not loaded is only marked as modified, with no session written.
    if (db.is_loaded())
        ZQ_CHECK(db.write_session(operation));
    return ZQErrC_ok;
}

std::ostream& ImportTasksQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ImportTasksQt", stream, indent);
    m_import.dump(d.section("m_import"), d.indent() + 1);
    d.add_value("m_index", m_index);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ImportTasksQt::do_update_display()
{
    m_ui->nameField->setText(QString::fromStdString(m_import.name()));
    m_ui->filenameField->setText(QString::fromStdString(m_import.file()));
    // An id that names no entry leaves the target field empty.
    const ZuvorEntry* target = m_db->find_entry(m_import.entry());
    m_ui->importField->setText(target ? QString::fromStdString(target->summary()) : QString());
    // The types offered are those for the current target, with the template's own type
    // preselected, so the target must be set in m_import before this runs.
    ZQ_CHECK(m_ui->typeCombo->fill(m_db->child_spec_choices(m_import.entry(), true), ZQId(m_import.spec(), -1, -1)));
    m_ui->updateExistingCheckbox->setChecked(m_import.update());
    m_ui->updateDetailsCheckbox->setChecked(m_import.details());
    m_ui->updateRemainingCheckbox->setChecked(m_import.update_remaining());
    m_ui->preCloseCheckbox->setChecked(m_import.pre_close_on());
    m_ui->clearTimeCheckbox->setChecked(m_import.clear_time_on());
    return ZQErrC_ok;
}

// The closing flag makes no difference: the form is read the same way for OK and before the target
// picker opens.
int ImportTasksQt::save_changes(bool)
{
    m_import.set_name(m_ui->nameField->text().toStdString());
    m_import.set_file(m_ui->filenameField->text().toStdString());
    // An empty combo has no current id to ask for, so the type becomes -1, the same value
    // importto_selected sets for a type not yet chosen.
    m_import.set_spec(m_ui->typeCombo->count() > 0 ? m_ui->typeCombo->current_id().m_id : -1);
    m_import.set_update(m_ui->updateExistingCheckbox->isChecked());
    m_import.set_details(m_ui->updateDetailsCheckbox->isChecked());
    m_import.set_update_remaining(m_ui->updateRemainingCheckbox->isChecked());
    m_import.set_pre_close(m_ui->preCloseCheckbox->isChecked());
    m_import.set_clear_time(m_ui->clearTimeCheckbox->isChecked());
    return ZQErrC_ok;
}

int ImportTasksQt::accept_changes()
{
    return close_dialog(ZQErrC_okCancel);
}

void ImportTasksQt::ok_pressed()
{
    if (m_closing)
        return;
    // If reading the form fails, the dialog stays open and the zuvor's list has not been touched.
    if (error_show(caught_status([this] { return save_changes(true); }), ZQSevSerious) >= ZQSevSerious)
        return;
    // The copy must be in the list before the commit, which is given only the zuvor and the
    // operation's name.
    m_db->get_zuvor_import().set_at(m_import, m_index);
    if (error_show(caught_status([this] { return commit_templates(*m_db, EditOperation); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ImportTasksQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_okCancel);
}

void ImportTasksQt::import_browse()
{
    // What was typed survives the redraw after the picker.
    if (error_show(caught_status([this] { return save_changes(false); }), ZQSevSerious) >= ZQSevSerious)
        return;
    const int status = caught_status([this] {
        // The empty list excludes no entry, so the whole tree can be chosen from. The picker is
        // modal, and importto_selected has already run by the time this call returns.
        return ItemSearchQt::open_dialog(m_db, ZuvorQtData::instance(), m_display, {},
                                         ZQSlotQt(this, "1importto_selected( int )"), this);
    });
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ImportTasksQt::importto_selected(int id)
{
    // Choosing the same target again leaves the type alone; going on would reset it to -1.
    if (id == m_import.entry())
        return;
    m_import.set_entry(id);
    // The types offered depend on the target.
    m_import.set_spec(-1);
    // Fills the type combo for the new target. The other fields are rewritten from m_import as
    // well, which keeps the user's typing only because import_browse saved the form before opening
    // the picker.
    error_show(do_update_display(), ZQSevSerious);
}

void ImportTasksQt::browse_file()
{
    const int status =
        ZQFileSelectQt::select_file(BrowseTitle, ZQApplication::instance()->documents_dir(), "*.csv",
                                    ZQFlags<ZQFilePick>(), ZQSlotQt(this, "1file_browsed( string )"), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// Changes the field alone; m_import receives the name at the next save_changes. An empty name
// leaves the field as it was.
void ImportTasksQt::file_browsed(string filename)
{
    if (!filename.empty())
        m_ui->filenameField->setText(QString::fromStdString(filename));
}

} // namespace ZQTarvel
