/*
 * Builds a script list for a database, puts it in a dialog and runs that dialog. The opener
 * rejects a null database, fills the list and only then opens the window, so the user does not see
 * a half-set dialog. The list widget does the work on the scripts; the dialog adds the button bar
 * and passes refreshes on to the list.
 */
#include "LibDatabase/qt/ZQGlobalScriptQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQScriptListQt.h"

#include "ui_ZQGlobalScriptQt.h"

namespace ZQTarvel {

int ZQGlobalScriptQt::open_dialog(ZQDatabase* database, QWidget* parent)
{
    if (!database)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: database != nullptr");
    ZQGlobalScriptQt* dialog = new ZQGlobalScriptQt(parent);
    // Not opened yet, so a dialog whose list refused the database is deleted here, and the failure
    // goes back with this place added.
    if (error_is_failure(dialog->set_database(database))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    if (error_is_failure(ZQDialogQt::open_dialog(dialog)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

ZQGlobalScriptQt::ZQGlobalScriptQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQGlobalScriptQt)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQGlobalScriptQt::close_pressed, "Close this window.", true);
    bar->set_help(this, "zuvor_script.html",
                  "This dialog lets write Javascript scripts that can be run for any entry in the application.");
}

ZQGlobalScriptQt::~ZQGlobalScriptQt() {}

std::ostream& ZQGlobalScriptQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGlobalScriptQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQGlobalScriptQt::do_update_display()
{
    ZQ_CHECK(m_ui->scriptList->do_update_display());
    return ZQErrC_ok;
}

int ZQGlobalScriptQt::set_database(ZQDatabase* database)
{
    // The database's own stored-object part holds the file's scripts.
    ZQ_CHECK(m_ui->scriptList->set_object(database, database));
    return ZQErrC_ok;
}

// The dialog closes with ok as its result; it has no cancel outcome of its own.
void ZQGlobalScriptQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
