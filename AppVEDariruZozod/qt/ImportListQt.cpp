/*
 * Shows a zuvor's import templates as a list and turns each button press into work on the template
 * at the selected position. Adding and editing go through the modal ImportTasksQt, deletion asks
 * first and is finished in confirm_delete, and an import runs through run_template. No slot keeps
 * a template between calls: each looks it up by position when it starts, and after a change the
 * list is redrawn so that row ids match positions again. Work that may fail is wrapped in
 * caught_status and handed to error_show, and an answer of ZQSevSerious or more ends the slot
 * early.
 */
#include "AppVEDariruZozod/qt/ImportListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "AppVEDariruZozod/qt/ImportTasksQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ImportListQt.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

namespace ZQTarvel {

namespace {
// The message box hands the whole string back as the answer, and confirm_delete compares it as a
// whole. The question and the comparison must therefore use the same constant.
const char* const ImportYesSpec = "Yes#Default#Shortcut:y";
const char* const ImportNoSpec = "No#Escape#Shortcut:n";
} // namespace

const char* const ImportListQt::DeleteTitle = "Delete Import";
const char* const ImportListQt::DeleteOperation = "Delete Import Template";
const char* const ImportListQt::DoneTitle = "Import";

ImportListQt::ImportListQt(Zuvor* db, ZuvorDisplay* display, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ImportListQt), m_db(db), m_display(display)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ImportListQt::close_pressed, "Close this dialog", true);
    // An AtStart button goes in front of those added before it, so the order here is the reverse
    // of the one on screen: Add, Edit, Delete, Import.
    bar->add_button(":/LibGui/images/32/Import.png", "Import the selected template.",
                    ZQButton::AtStart | ZQButton::Separate, this, &ImportListQt::import_pressed);
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected template",
                    ZQButton::AtStart | ZQButton::Separate, this, &ImportListQt::delete_pressed, "Del");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected template", ZQButton::AtStart, this,
                    &ImportListQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new template", ZQButton::AtStart, this,
                    &ImportListQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "zuvor_import.html",
                  "This dialog lets you manage how you load extra zuvor entries in through CSV files.");
    // Activating a row does the same as the Edit button; both read the selection and not the
    // activated item.
    connect(m_ui->importList, &QTreeWidget::itemActivated, this, &ImportListQt::edit_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ImportListQt::close_pressed);
}

ImportListQt::~ImportListQt() {}

std::ostream& ImportListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ImportListQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQTreeWidgetQt* ImportListQt::import_list() const
{
    return m_ui->importList;
}

int ImportListQt::open_dialog(Zuvor* db, ZuvorDisplay* display, const std::string& name, QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the import templates.");
    if (!name.empty()) {
        if (const ImportTasks* found = db->get_zuvor_import().find_by_name(name))
            (void)run_template(*db, *found); // A failure is shown to the user there; it answers the severity shown.
        // The status is ok as well when no template has the name, and after a failed run, which
        // has already been shown.
        return ZQErrC_ok;
    }
    const int status = ZQDialogQt::open_dialog(new ImportListQt(db, display, parent));
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ImportListQt::do_update_display()
{
    ZQ_CHECK(m_ui->importList->fill_list(m_db->get_zuvor_import().names()));
    return ZQErrC_ok;
}

int ImportListQt::selected_index() const
{
    return m_ui->importList->m_selected.first_id();
}

// The run works on a copy: a failed run reads the zuvor again, the list's
// templates with it.
int ImportListQt::run_template(Zuvor& db, const ImportTasks& definition)
{
    ImportTasks copy(definition);
    ZQSetCursorQt wait(Qt::WaitCursor);
    return error_show(caught_status([&] { return copy.run(db); }), ZQSevInternal);
}

// The editor is modal, so the redraw below comes after it has closed, whether by OK or by Cancel.
// With an index that names no template, the editor starts a new one.
void ImportListQt::open_editor(int index)
{
    if (error_show(caught_status([this, index] { return ImportTasksQt::open_dialog(m_db, m_display, index, this); }),
                   ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ImportListQt::add_pressed()
{
    open_editor(-1);
}

void ImportListQt::edit_pressed()
{
    // With no row selected the index is -1, and the editor then opens on a new template just as
    // add_pressed does.
    open_editor(selected_index());
}

void ImportListQt::delete_pressed()
{
    const int index = selected_index();
    const ImportTasks* definition = m_db->get_zuvor_import().get(index);
    if (!definition)
        return;
    // The box answers through confirm_delete, so the position travels with the question as the
    // m_id of the ZQId instead of being read from the selection again.
    ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ImportListQt::confirm_delete, DeleteTitle,
                                      "Are you sure you want to delete \"" + definition->name() + "\"?",
                                      std::string(), ImportYesSpec, ImportNoSpec, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ImportListQt::confirm_delete(string option, ZQId id)
{
    // An answer other than the Yes string counts as No. The position is looked up again because
    // the list is only touched now, after the user has answered.
    if (option != ImportYesSpec || !m_db->get_zuvor_import().get(id.m_id))
        return;
    // The removal comes before the commit, which takes no template and stores the zuvor as it then
    // stands.
    m_db->get_zuvor_import().remove_at(id.m_id);
    if (error_show(caught_status([this] { return ImportTasksQt::commit_templates(*m_db, DeleteOperation); }),
                   ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ImportListQt::import_pressed()
{
    const ImportTasks* definition = m_db->get_zuvor_import().get(selected_index());
    if (!definition)
        return;
    // The name is copied before the run because definition points into the zuvor's own list. A
    // failed run reads that list again, so the pointer must not be used once run_template has
    // returned.
    const std::string name = definition->name();
    if (run_template(*m_db, *definition) >= ZQSevSerious)
        return;
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    ZQMessageBoxQt::show_message(DoneTitle, "Import of " + name + " complete.", this);
}

void ImportListQt::close_pressed()
{
    // The Close button and the dialog's reject request both arrive here; a request that comes
    // while the dialog is already closing is ignored.
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
