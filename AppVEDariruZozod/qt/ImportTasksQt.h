#pragma once
// One CSV import template, edited on a copy: OK stores the copy into the
// zuvor's import list (in place, or at the end for a new one), Cancel drops
// it. The import itself is run from the list.
#include "LibGui/qt/ZQDialogQt.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"

#include <memory>
#include <string>

namespace Ui {
class ImportTasksQt;
}

namespace ZQTarvel {

class Zuvor;
class ZuvorDisplay;

class ImportTasksQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    static const char* const EditOperation; // "Edit Import Template"
    static const char* const BrowseTitle;   // "Import Task File"

    ImportTasksQt(Zuvor* db, ZuvorDisplay* display, QWidget* parent);
    ~ImportTasksQt() override;

    // Modal. A position inside the import list edits that template; any
    // other a new one.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorDisplay* display, int index, QWidget* parent);

    // The import list lives in the zuvor's own record: the zuvor is stamped
    // and the change committed as a step of its own, or a session that
    // changes nothing else would never write it.
    [[nodiscard]] static int commit_templates(Zuvor& db, const std::string& operation);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    // Form into the template; the target is only the picker's to change.
    int save_changes(bool closing) override;
    // A page stack closing the editor stores nothing.
    [[nodiscard]] int accept_changes() override;

    int index() const { return m_index; }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void import_browse();
    void importto_selected(int id);
    void browse_file();
    void file_browsed(string filename);

private:
    std::unique_ptr<Ui::ImportTasksQt> m_ui;
    Zuvor* m_db;
    ZuvorDisplay* m_display;
    ImportTasks m_import;
    int m_index = -1;
};

} // namespace ZQTarvel
