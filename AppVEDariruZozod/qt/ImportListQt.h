#pragma once
// The zuvor's CSV import templates: add, edit, delete, and run the selected
// one. The list keeps no copy: every redraw reads the zuvor's list again,
// and a row's id is the template's position there.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ImportListQt;
}

namespace ZQTarvel {

class ImportTasks;
class ZQTreeWidgetQt;
class Zuvor;
class ZuvorDisplay;

class ImportListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    static const char* const DeleteTitle;     // "Delete Import"
    static const char* const DeleteOperation; // "Delete Import Template"
    static const char* const DoneTitle;       // "Import"

    ImportListQt(Zuvor* db, ZuvorDisplay* display, QWidget* parent);
    ~ImportListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // An empty name opens the list (modal); any other runs the first
    // template of exactly that name, with no screen, and nothing when there
    // is none.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorDisplay* display, const std::string& name, QWidget* parent);

    ZQTreeWidgetQt* import_list() const;

public Q_SLOTS:
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void import_pressed();
    void confirm_delete(string option, ZQId id);
    void close_pressed();

private:
    // Position of the first selected row; -1 with none.
    int selected_index() const;
    void open_editor(int index);
    // The run's failure is shown; the answer is its severity.
    [[nodiscard]] static int run_template(Zuvor& db, const ImportTasks& definition);

    std::unique_ptr<Ui::ImportListQt> m_ui;
    Zuvor* m_db;
    ZuvorDisplay* m_display;
};

} // namespace ZQTarvel
