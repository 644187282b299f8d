#pragma once
// The editor of one food or exercise of the calorie module. It edits the
// live input inside a database edit: the name, category and table values are
// written as the user types, the other fields on save; "Ok" commits the whole
// edit as "Edit Input", "Cancel" puts the input back (or removes a new one).
// The values table has the serving size, the serving units and one row per
// target that applies to the input; recipe or session components follow as
// columns with their total. An existing input changes its size and units
// only through the guided changes of the two edit buttons in the table.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidgetItem;

namespace Ui {
class ZQDInputEditQt;
}

namespace ZQTarvel {

class ZQCalMgr;
class ZQDInput;
class ZQSlotQt;
class ZQZuvor;

// How the editor opens: on a new input, a food (else an exercise), without
// the fields of a full edit, after the web search, with the focus on the
// first missing value.
enum class ZQInputEdit { New = 1, Food = 2, Compact = 4, Web = 8, FocusValues = 16 };
ZQ_FLAGS(ZQInputEdit)

class ZQDInputEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const EditOperation; // "Edit Input"
    // The rows before the targets' rows.
    static constexpr int AmountRow = 0;
    static constexpr int UnitsRow = 1;
    static constexpr int FirstTargetRow = 2;

    // Builds the dialog on the input without starting its edit or opening it.
    ZQDInputEditQt(ZQZuvor* zuvor, ZQDInput* input, ZQFlags<ZQInputEdit> how, QWidget* parent);
    ~ZQDInputEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // A negative id creates a food (or an exercise) first. The receiver gets
    // finished_closing: the input's id after Ok, -1 after Cancel.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int inputId, ZQFlags<ZQInputEdit> how,
                                         const ZQSlotQt& receiver, QWidget* parent);

    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool commit) override;

    int input_id() const { return m_id; }
    // The proposal of the change of units and its prompt, for the size in
    // the old units; false when the units do not convert (the size is then
    // proposed unchanged).
    static bool convert_serving(double size, const std::string& oldUnits, const std::string& newUnits,
                                double specificWeight, double& proposal);

public Q_SLOTS:
    void on_nameField_textChanged(const QString& text);
    void on_categoryField_textChanged(const QString& text);
    void on_table_itemChanged(QTableWidgetItem* item);
    void text_changed(int unused);
    void table_text_changed(int row, int column, ZQId id, string text);
    void enter_pressed(int row, int column);
    void ok_pressed();
    void cancel_pressed();
    void reread();
    void focus_targets();
    void refresh_pressed();

    // Serving size and units of an existing input; the units of a new one.
    void change_size();
    void confirm_update(const std::string& answer, const ZQId& id);
    void change_size_all(double size, bool ok);
    void change_size_portion(double size, bool ok);
    void change_units();
    void change_units_confirm(const std::string& units);
    void confirm_unit_value(double size, bool ok);
    void set_units(const QString& text);
    // The component of the pressed remove button.
    void delete_recipe();
    // Components, merging and the food database, through the picker.
    void add_recipe();
    void recipe_added(int inputId);
    void merge_pressed();
    void merge_selected(int inputId);
    void merge_complete(const std::string& answer, const ZQId& id);
    void update_fooddb();
    void input_updated(int inputId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZQDInput* input() const;
    ZQCalMgr& mgr() const;
    void init_dialog();
    void show_mets();
    [[nodiscard]] int fill_table();
    int read_table();
    [[nodiscard]] int fill_components();
    // A cell of row 0 or 1 of an existing input: grey, read-only, with its edit button.
    void add_fixed_cell(int row, const std::string& text, const char* tip, void (ZQDInputEditQt::*slot)());
    // The ids of the target rows, in row order.
    std::vector<int> row_targets() const;
    void change_size_to(double size, bool rescale);
    // Starts an edit of every other input whose recipe uses this one, so that
    // Cancel puts their links back too.
    [[nodiscard]] int hold_recipes();
    // Whether the input is the edited one or holds it through its components.
    bool contains_edited(const ZQDInput& input, int depth) const;
    [[nodiscard]] int end_held_recipes(bool commit);

    std::unique_ptr<Ui::ZQDInputEditQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_id;
    bool m_food;
    bool m_new;
    bool m_compact;
    bool m_web;
    bool m_focusValues;
    // The edit begun by open_dialog, until Ok or Cancel ends it.
    bool m_editing = false;
    // Set while the component picker is open.
    bool m_pickerOpen = false;
    // The input when it is no stored one (a record's one-off copy), owned by the caller.
    ZQDInput* m_external = nullptr;
    // Other inputs held in an edit of their own by a change of units.
    std::vector<int> m_heldRecipes;
};

} // namespace ZQTarvel
