#pragma once
// "Prayer Type Edit": one prayer type, shown or under a database edit. Ok
// commits the edit as "Edit Type"; Cancel restores the backup (or deletes a
// type made for this editor); a type no prayer uses can be deleted.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerTypeEditQt;
}

namespace ZQTarvel {

class ZQDPrayerType;
class ZQZuvor;

class ZQDPrayerTypeEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const EditOperation;   // "Edit Type"
    static const char* const DeleteOperation; // "Delete Type"
    static const char* const DeleteAnswer;    // "Delete#Shortcut:d"

    // A negative id in edit mode makes a new type.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int typeId, bool editMode, QWidget* parent);

    ZQDPrayerTypeEditQt(ZQZuvor* zuvor, ZQDPrayerType* type, bool editMode, QWidget* parent);
    ~ZQDPrayerTypeEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    int type_id() const { return m_id; }
    bool edit_mode() const { return m_editMode; }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void on_scheduleButton_pressed();
    void on_shortcutList_idSelected();
    void on_addButton_pressed();
    void shortcut_selected(int id);
    void dialog_opened();

private:
    // Looked up again each time: undo and redo rebuild the stored objects.
    ZQDPrayerType* type() const;
    void add_edit_buttons();
    // Ids of shortcuts deleted while the type was under edit come back with
    // its backup: they go again.
    [[nodiscard]] int drop_dead_shortcuts();

    std::unique_ptr<Ui::ZQDPrayerTypeEditQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_id;
    bool m_editMode;
    // Until Ok or Cancel ends the edit; an editor closed otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel
