#pragma once
// "Script Edit": one script of a stored object (name, shortcut, text and the
// error its last run left). The dialog works on a copy; OK writes it into the
// object: over the edited script, or appended as a new one. A script of the
// object's spec opens read-only, with Close only. OK also records the change:
// the object is marked modified, the file's script trust follows the user's
// own edit, and an object that is not under edit (the database object of
// "Global Scripts") commits it at once; an object under edit leaves it to
// the end of that edit.
#include "LibDatabase/db/ZQDBScript.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibDatabase/qt/ZQExternalEditQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQScriptEditQt;
}

namespace ZQTarvel {

class ZQDBObject;
class ZQDatabase;

class ZQScriptEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const AddOperation;    // "Add Script"
    static const char* const EditOperation;   // "Edit Script"
    static const char* const DeleteOperation; // "Delete Script"

    // User scripts: index >= 0 edits the object's script there, < 0 makes a
    // new one. Otherwise the object's spec's script at the index, read-only.
    // Modal: returns once the dialog has closed; a script or spec that is not
    // there is an internal error and opens nothing.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, ZQDBObject* object, int index, bool user,
                                         QWidget* parent);

    // After the object's scripts changed: marks it modified, keeps the trust
    // of a trusted file, and commits under the operation unless the object
    // is under edit.
    [[nodiscard]] static int record_change(ZQDatabase& database, ZQDBObject& object, const std::string& operation);

    ZQScriptEditQt(ZQDatabase* database, ZQDBObject* object, ZQDBScript* edited, bool editable, QWidget* parent);
    ~ZQScriptEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // The fields from the working copy. Fields the user changed since the
    // last fill keep what was typed, and a test build's outcome stays, so a
    // refresh of the dialog base takes nothing away; the external edit fills
    // them all again.
    int do_update_display() override;

    bool is_editable() const { return m_editable; }
    bool external_edit_running() const { return m_external.running(); }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void build_pressed();
    void edit_pressed();

public:
    // Escape, like Close and Cancel; nothing while the editor runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_buttons();
    // Shown with the text, hidden when it is empty.
    void show_error(const std::string& text);
    void typed();

    std::unique_ptr<Ui::ZQScriptEditQt> m_ui;
    ZQDatabase* m_database = nullptr;
    ZQDBObject* m_object = nullptr;
    ZQDBScript* m_edited = nullptr;
    ZQDBScript m_working;
    bool m_editable = true;
    // The user typed or test-built since the fields were last filled.
    bool m_touched = false;
    bool m_filling = false;
    ZQExternalEditQt m_external;
};

} // namespace ZQTarvel
