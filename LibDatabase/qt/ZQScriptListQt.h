#pragma once
// The scripts of one stored object: its own ("User Script", added, edited and
// deleted here) above those its object spec defines ("System Script", opened
// read-only). A row's id is the script's position in its list. The panel is
// refilled only when its own slots or its host call do_update_display.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class ZQScriptListQt;
}

namespace ZQTarvel {

class ZQDBObject;
class ZQDatabase;
class ZQObjectSpec;

class ZQScriptListQt : public QWidget, public ZQWindowQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form find the slot.
    using string = std::string;
    static const char* const YesAnswer; // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;  // "No#Escape#Shortcut:n"

    explicit ZQScriptListQt(QWidget* parent = nullptr);
    ~ZQScriptListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Looks the object's spec up once; does not refill.
    int set_object(ZQDatabase* database, ZQDBObject* object);

    // The panel refreshes on request only: every step but the refill succeeds
    // without doing anything.
    bool needs_update() override;
    int update_data(bool force) override;
    int update_display(bool force) override;
    int update_level3(bool force) override;
    int do_update_data() override;
    int do_update_display() override;
    int do_update_level3() override;
    void trigger_update() override;

public Q_SLOTS:
    void on_addScriptButton_pressed();
    void on_editScriptButton_pressed();
    void on_deleteScriptButton_pressed();
    void delete_confirmed(string option, ZQId index);
    void user_id_activated(int id);
    void spec_id_activated(int id);

private:
    // The first selected user row's position when it names a script, else -1.
    int selected_index() const;
    // Opens the editor and refills after it unless that failed badly.
    void open_editor(int index, bool user);
    // Shows a slot's status (quit level 2) and refills when it allows.
    void refill_after(int status);

    std::unique_ptr<Ui::ZQScriptListQt> m_ui;
    ZQDatabase* m_database = nullptr;
    ZQDBObject* m_object = nullptr;
    ZQObjectSpec* m_spec = nullptr;
};

} // namespace ZQTarvel
