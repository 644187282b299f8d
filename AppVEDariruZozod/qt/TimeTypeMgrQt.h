#pragma once
// The zuvor's time types, with Add, Edit and Delete. The list reads the
// zuvor afresh on every redraw; a time type still in use is not deleted.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class TimeTypeMgrQt;
}

namespace ZQTarvel {

class Zuvor;

class TimeTypeMgrQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    static const char* const DeleteTitle;    // "Delete Time Type"
    static const char* const DeleteQuestion; // "Are you sure you want to delete this time type?"

    TimeTypeMgrQt(Zuvor* zuvor, QWidget* parent);
    ~TimeTypeMgrQt() override;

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

private:
    std::unique_ptr<Ui::TimeTypeMgrQt> m_ui;
    Zuvor* m_zuvor;
};

} // namespace ZQTarvel
