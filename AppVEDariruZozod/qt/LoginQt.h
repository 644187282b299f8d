#pragma once
// The choice of the current user among the zuvor's resources. No password:
// the choice only decides whose work the views show. The answer is the
// chosen resource id through finished_closing (the opening id on Cancel);
// with one resource or none there is nobody to choose and nothing opens.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class LoginQt;
}

class QComboBox;

namespace ZQTarvel {

class Zuvor;
class ZQSlotQt;

class LoginQt : public ZQDialogQt
{
    Q_OBJECT
public:
    LoginQt(Zuvor* db, int userId, QWidget* parent);
    ~LoginQt() override;

    // A status, never the chosen id: that reaches the slot alone.
    [[nodiscard]] static int open_dialog(Zuvor* db, int userId, const ZQSlotQt& slot, QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    int user_id() const { return m_userId; }
    QComboBox* resource_combo() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void on_resourceCombo_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::LoginQt> m_ui;
    Zuvor* m_db;
    int m_userId;
    int m_initialUserId;
};

} // namespace ZQTarvel
