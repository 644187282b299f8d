#pragma once
// The people whose work the planner plans, with their working dates:
// add, edit and remove them, and open the working calendars.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ResourcesQt;
}

namespace ZQTarvel {

class Zuvor;

class ResourcesQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    static const char* const DeleteTitle; // "Delete Resource"

    ResourcesQt(Zuvor* zuvor, QWidget* parent);
    ~ResourcesQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // Modal; ZQErrC_ok once closed.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, QWidget* parent);

public Q_SLOTS:
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(string option, ZQId id);
    void close_pressed();
    void person_activated(int id);
    // The calendar window's status, not shown here.
    [[nodiscard]] int time_pressed();

private:
    void edit_person(int id);

    std::unique_ptr<Ui::ResourcesQt> m_ui;
    Zuvor* m_zuvor;
};

} // namespace ZQTarvel
