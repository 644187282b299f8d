#pragma once
// The editor of one time type's name. The time type is a stored object: the
// editor holds it in an edit of the database from opening to closing, so
// "Ok" commits the name as "Edit Time Type" and "Cancel" puts it back (a new
// one goes again, as "Cancel object creation").
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class TimeTypeQt;
}

namespace ZQTarvel {

class TimeType;
class Zuvor;

class TimeTypeQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const CreateOperation; // "Create Time Type"
    static const char* const EditOperation;   // "Edit Time Type"

    TimeTypeQt(Zuvor* zuvor, TimeType* timeType, QWidget* parent);
    ~TimeTypeQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // Id -1 creates a time type first. Modal; ZQErrC_ok once closed.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, int id, QWidget* parent);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::TimeTypeQt> m_ui;
    Zuvor* m_zuvor;
    TimeType* m_timeType;
    int m_id;
    // Until "Ok" or "Cancel" ends the edit; a window closed otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel
