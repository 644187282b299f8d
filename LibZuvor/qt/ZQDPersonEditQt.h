#pragma once
// The entry editor's page of a person: names, e-mail, contact link, contact
// reminders and how often, and the groups the person belongs to. The
// closing save commits the person's edit as "Edit Person".
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPersonEditQt;
}

namespace ZQTarvel {

class ZQDPerson;
class ZQZuvor;

class ZQDPersonEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Person"

    // An empty prompt hides the prompt line.
    ZQDPersonEditQt(ZQZuvor* database, ZQDPerson* person, const std::string& prompt, bool isNew, QWidget* parent);
    ~ZQDPersonEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;
    int focus_first_field();

public Q_SLOTS:
    // Return in a name field on a touch platform: on to the next field.
    void enter_pressed();
    void encouragement_pressed();

private:
    void show_encouragement();

    ZQZuvor* m_zuvor;
    ZQDPerson* m_person;
    std::unique_ptr<Ui::ZQDPersonEditQt> m_ui;
};

} // namespace ZQTarvel
