#pragma once
// "Database Schema": every object spec and stored query of a database in one
// list, the selected one's definition beside it, and the actions on them: add,
// clone and edit through their editors, delete (or merge into an identical
// spec), test-build all, apply the specs to the stored objects, and export or
// import definition files. Closing after a change asks whether to apply.
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>

class QPushButton;
class QTreeWidgetItem;

namespace Ui {
class ZQSpecListQt;
}

namespace ZQTarvel {

class ZQDatabase;

class ZQSpecListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_export( string )" find the slots.
    using string = std::string;

    // At this width or less the list and the details share the place.
    static constexpr int NarrowWidth = 700;
    static const char* const ApplyTitle;    // "Apply Specs"
    static const char* const DeleteTitle;   // "Delete Spec"
    static const char* const DeleteOperation; // "Delete Object Spec"

    // Spec id >= 0: that spec is selected and its scripts' errors listed.
    // The dialog's result reaches the slot through finished_closing(int);
    // what comes back is only a failure to open it.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, int specId, ZQSlotQt slot, QWidget* parent);

    ZQSpecListQt(ZQDatabase* database, QWidget* parent);
    ~ZQSpecListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    bool need_apply() const { return m_needApply; }

Q_SIGNALS:
    void specs_applied();

public Q_SLOTS:
    void import_pressed();
    void confirm_import(string fileName);
    void export_pressed();
    void confirm_export(string fileName);
    void close_pressed();
    void confirm_apply(string option);
    void add_pressed();
    void confirm_add(string option);
    void add_spec_pressed();
    void add_query_pressed();
    void clone_pressed();
    void delete_pressed();
    void confirm_delete(string option, ZQIdList id);
    void confirm_merge(string option, ZQIdList ids);
    void edit_pressed();
    void build_pressed();
    void apple_pressed();
    void selection_changed();
    void on_specList_itemActivated(QTreeWidgetItem* item);
    void edit_completed(int id);
    void build_close_pressed();
    void details_close_pressed();

public:
    // Escape and closing the window go through close_pressed, which may
    // keep the dialog open.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup();
    // The first id of the list's kept selection, -1 when none.
    int selected_id() const;
    void select_only(int id);
    int show_details();
    void arrange_panels();
    // Lists the errors of the spec's scripts in the results panel.
    void list_script_errors(int specId);
    // Builds every spec, then every query; the first failure's text goes
    // to the results panel and its spec or query is selected.
    [[nodiscard]] int build_all();
    [[nodiscard]] int apply();
    // Opens the spec or query editor; the answer goes to edit_completed.
    [[nodiscard]] int open_editor(bool spec, int id, int sourceId);
    // Ends an action that opened an editor: refresh, then empty the selection.
    void after_editor(int status);
    // A question with an id list; the answer goes to the slot at once.
    void ask_with_ids(const std::string& text, const ZQIdList& ids, void (ZQSpecListQt::*answer)(string, ZQIdList));
    // The deletions of a confirmed delete or merge; false when one stopped it.
    bool delete_listed(const ZQIdList& ids);
    void finish_delete();
    // Relays of the question boxes, whose answers carry an id.
    void answer_apply(std::string option, ZQId);
    void answer_add(std::string option, ZQId);

    std::unique_ptr<Ui::ZQSpecListQt> m_ui;
    ZQDatabase* m_database = nullptr;
    std::string m_latestCompile;
    bool m_needApply = false;
    QPushButton* m_cloneButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_buildButton = nullptr;
    QPushButton* m_applyButton = nullptr;
};

} // namespace ZQTarvel
