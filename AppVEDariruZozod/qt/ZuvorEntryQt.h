#pragma once
// The planner's editor of one entry. Every opener (the main window, the
// create-entry dialog, the clone button) goes through edit_entry. The editor
// works on the stored entry inside a database edit: its controls write into
// the entry at once, OK commits the edit as "Edit Entry", Cancel puts the
// entry back. While it exists the window that shows its database holds its
// update step, so no recalculation or auto-save runs over the open edit.
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQId.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class ZuvorEntryQt;
}

namespace ZQTarvel {

class ZQDBManagerQt;
class ZQDate;
class ZQDEntryEditDetailsQt;
class ZQDateSlot;
class ZQId;
class Zuvor;
class ZuvorDisplay;
class ZuvorEntry;
class ZuvorQtData;

class ZuvorEntryQt : public ZQDialogQt, public ZQDEntryEditHostQt
{
    Q_OBJECT
public:
    static const char* const EditOperation;  // "Edit Entry"
    static const char* const CancelOperation; // "Cancel Edit"
    static const char* const YesOption;       // "Yes#Default#Shortcut:y"
    static const char* const NoOption;        // "No#Escape#Shortcut:n"
    static const char* const HelpPage;        // "zuvor_entryedit.html"
    // The pages that tasks and appointments have and other kinds do not.
    static constexpr int TaskTabCount = 4;

    // Only the opener builds an editor; subItem is the session index or -1.
    ZuvorEntryQt(Zuvor* db, ZuvorEntry* entry, int subItem, bool isNew, ZuvorQtData* qtData, ZuvorDisplay* display,
                 QWidget* parent);
    ~ZuvorEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // subItem: -1 for the whole entry, else a kind letter times 100000 plus
    // an index. The editor's result reaches the slot through finished_closing.
    [[nodiscard]] static int edit_entry(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, int subItem,
                                        bool isNew, ZQSlotQt slot, QWidget* parent);
    // The open editor of that entry, if any.
    static ZuvorEntryQt* find_editor(int id);
    // The entry of the editor built last; -1 once one was cancelled.
    static int last_edited_entry_id();
    // A stamp of the properties tab; empty for one never set.
    static QString stamp_text(const ZQDate& when);

    int entry_id() const { return m_id; }
    bool is_new() const { return m_isNew; }
    bool is_modified() const { return m_modified; }
    int sub_item() const { return m_subItem; }
    const ZQDuration& duration() const { return m_duration; }
    ZQDEntryEditDetailsQt* details_page() const { return m_details; }
    // The window whose updates this editor holds, if any.
    ZQDBManagerQt* manager() const;

    // Adds or removes the task pages by the entry's kind and sets every page up.
    [[nodiscard]] int setup_tabs();
    [[nodiscard]] int do_update_display() override;
    int update_properties();
    [[nodiscard]] int save_changes(bool closing) override;

    // ZQDEntryEditHostQt.
    ZQButtonBoxQt* button_box() const override;
    void ok_pressed() override;
    void cancel_pressed() override;

public Q_SLOTS:
    void on_typeCombo_currentIndexChanged(const QString& text);
    void on_timeTypeCombo_currentIndexChanged(int index);
    void on_bookmarkCheckBox_toggled(bool checked);
    void on_preserveCheckBox_toggled(bool checked);
    void on_reportCheckBox_toggled(bool checked);
    void sequence_created();
    void dialog_open();
    void dialog_rendered();
    void do_refresh(int index);
    void confirm_repeat_adjust(std::string option, ZQTarvel::ZQId id);
    void complete_ok();
    void confirm_cancel(std::string option, ZQTarvel::ZQId id);
    void show_help();
    void entry_modified();
    void show_hide_toolbar(bool visible);
    void quick_note();

    // Dependency tab (ZuvorEntryQtDepend.cpp).
    void on_addDependSpecButton_clicked();
    void depend_selected(int id);
    void on_removeDependSpecButton_clicked();
    void on_dependencyDetailsButton_pressed();
    void on_addDependNameButton_pressed();
    void add_depend(const std::string& name);
    void on_nameEditButton_clicked();
    void on_removeDependNameButton_pressed();
    void on_preventOthersCheckbox_toggled(bool checked);
    void on_preventDependCheckbox_toggled(bool checked);

    // Spent and plan tabs (ZuvorEntryQtSessions.cpp). The session editor
    // reaches its answers by name: their types are written as its signals write them.
    void on_addSpentButton_pressed();
    void add_spent_complete(ZQDateSlot slot);
    void on_editSpentButton_pressed();
    void on_spentList_itemActivated(QTreeWidgetItem* item, int column);
    void edit_spent_complete(ZQDateSlot slot, ZQId id);
    void on_deleteSpentButton_pressed();
    void confirm_delete_session(std::string option, ZQTarvel::ZQId id);
    void on_addPlanButton_pressed();
    void on_editPlanButton_pressed();
    void on_planList_itemActivated(QTreeWidgetItem* item, int column);
    void edit_planned_complete(ZQDateSlot slot, ZQId id);
    void on_deletePlanButton_pressed();
    void confirm_delete_plan(std::string option, ZQTarvel::ZQId id);
    void on_autoProgressCombo_currentIndexChanged(int index);

public:
    static const char* const SessionOperation; // "Edit Journal Entry"
    [[nodiscard]] int edit_session(int index);
    [[nodiscard]] int edit_plan(int index);
    // The session or plan that edit_entry was asked for, without the editor.
    [[nodiscard]] int edit_sub_item(bool planned);
    [[nodiscard]] int fill_sessions();
    // The time type combo's items by the entry's kind, then its current item.
    int setup_time_types();
    void select_time_type();
    void fill_progress_modes();
    // One item per baseline variable that the entry has, updated in place.
    [[nodiscard]] int fill_baseline();

public Q_SLOTS:
    // Tags tab (ZuvorEntryQtTags.cpp).
    void tag_button_pressed();
    void add_tag(int column);
    void remove_tag(int column);
    void add_entry_pressed();
    void new_entry_added();

    // Properties tab's spec, merge and redundant variables; the clone button
    // (ZuvorEntryQtProps.cpp).
    void on_changeButton_clicked();
    void spec_selected(const std::string& spec);
    void merge_pressed();
    void merge_selected(int id);
    void on_removeButton_clicked();
    void confirm_remove_variables(std::string option, ZQTarvel::ZQId id);
    void clone_pressed();

    // Repeat tab's sequence and the script tab's URL field (ZuvorEntryQtRepeat.cpp).
    void create_sequence(int count);
    void on_urlField_textChanged();

public:
    // Tags tab: the tags, then the suggestions; how often they were filled.
    [[nodiscard]] int fill_tags();
    [[nodiscard]] int fill_suggestions();
    int suggestion_fills() const { return m_suggestionFills; }

protected:
    // The title-bar close and Escape are Cancel: the window goes only once
    // the edit is over, never while its entry is still locked.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    ZuvorEntry* entry() const;
    // The slot the rule's times follow: a task's start-after to due span.
    ZQDateSlot occurrence_slot() const;
    // The repeat range of the repeat form.
    ZQDateSlot repeat_range() const;
    [[nodiscard]] int setup_repeat();
    [[nodiscard]] int update_repeat();
    int update_urls();
    [[nodiscard]] int update_scripts();
    // Properties tab (ZuvorEntryQtProps.cpp).
    [[nodiscard]] int merge_in(int pickedId);
    [[nodiscard]] int remove_redundant();
    [[nodiscard]] int add_clone(int& copyId);
    // The dependency, URL, script, properties and tags tabs, as set-up and redraw refill them.
    [[nodiscard]] int refill_tabs();
    void set_page_present(QWidget* page, const char* text, bool present);
    [[nodiscard]] int cancel_edit();

    // Dependency tab (ZuvorEntryQtDepend.cpp).
    [[nodiscard]] int update_depend();
    // The selection of the specific list names the "Blocks these..." side.
    bool blocks_side_selected() const;
    // What the picker refuses for that side: no choice may close a cycle.
    std::vector<int> depend_exclusions(bool blocksSide) const;
    // The blocks side changes other entries, which the edit's backup does
    // not hold: their lists as they were before the first change.
    void keep_dependants_backup(int otherId);
    void restore_dependants();
    std::vector<std::pair<int, std::vector<int>>> m_dependantsBackup;
    // Ends a started edit whose editor never showed, and disposes of it.
    [[nodiscard]] static int abandon(ZuvorEntryQt* editor, Zuvor* db, int id, int status);
    // Tags tab: the kind buttons with their letters, in the order the
    // suggestions (fillOrder) or the filter look for the checked one.
    std::vector<std::pair<QPushButton*, char>> tag_buttons(bool fillOrder) const;
    void connect_tags();
    static void forget_last_edited();
    // A session opened on its own: commits the edit and closes the editor.
    void finish_sub_item();
    int m_suggestionFills = 0;

    std::unique_ptr<Ui::ZuvorEntryQt> ui;
    Zuvor* m_db;
    int m_id;
    int m_subItem;
    bool m_isNew;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    ZQDuration m_duration;
    bool m_modified = false;
    QPointer<ZQDBManagerQt> m_manager;
    ZQDEntryEditDetailsQt* m_details = nullptr;
    // The journal's length when the edit started: a commit since then wrote
    // the half-done entry to the session file.
    int m_journalAtStart = 0;
};

} // namespace ZQTarvel
