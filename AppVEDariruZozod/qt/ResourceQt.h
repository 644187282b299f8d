#pragma once
// The name and working dates of one person. The person is a stored object:
// the editor holds it in an edit of the database from opening to closing,
// so "Ok" commits it as "Edit Resource" and "Cancel" puts it back (a new
// person goes again, as "Cancel object creation").
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ResourceQt;
}

namespace ZQTarvel {

class Resource;
class Zuvor;

class ResourceQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    static const char* const CreateOperation; // "Create Resource"
    static const char* const EditOperation;   // "Edit Resource"

    ResourceQt(Zuvor* zuvor, Resource* resource, QWidget* parent);
    ~ResourceQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // No resource creates a new person first. Modal; a status once closed.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, Resource* resource, QWidget* parent);

    // The fields into the resource; with commit the edit ends as "Edit Resource".
    [[nodiscard]] int save(bool commit);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void browse_start();
    void start_browsed(ZQDate date);
    void browse_end();
    void end_browsed(ZQDate date);
    // The picker's answer as text, read back as a date.
    void start_picked(string text);
    void end_picked(string text);

private:
    std::unique_ptr<Ui::ResourceQt> m_ui;
    Zuvor* m_zuvor;
    Resource* m_resource;
    int m_id;
    // Until "Ok" or "Cancel" ends the edit; a window closed otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel
