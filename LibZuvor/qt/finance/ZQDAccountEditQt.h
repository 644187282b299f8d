#pragma once
// The settings of one finance account: its name, lower limit and warning
// level; from here it is also closed or reopened, and deleted while no
// transaction uses it. Ok commits "Edit Account".
#include "LibZuvor/qt/finance/ZQDFinObjectEditQt.h"

#include <memory>

namespace Ui {
class ZQDAccountEditQt;
}

namespace ZQTarvel {

class ZQDAccount;

class ZQDAccountEditQt : public ZQDFinObjectEditQt
{
    Q_OBJECT
public:
    static const char* const EditOperation;   // "Edit Account"
    static const char* const CreateOperation; // "Open Account"
    static const char* const DeleteOperation; // "Delete an account."

    ~ZQDAccountEditQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Modal: returns once the dialog has closed. creating: the account was
    // made for this dialog, and a cancel removes it again.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, bool creating, ZQSlotQt slot, QWidget* parent);
    // A new account (empty name, limits 0, open) and the dialog on it.
    [[nodiscard]] static int create_account(ZQZuvor* zuvor, ZQSlotQt slot, QWidget* parent);

protected:
    std::string object_name() const override;
    bool object_closed() const override;
    void set_object_closed(bool closed) override;
    bool object_can_close() const override;
    bool object_unused() const override;
    int fill_fields() override;
    int save_fields() override;

private:
    ZQDAccountEditQt(ZQZuvor* zuvor, ZQDAccount* account, bool creating, QWidget* parent);
    // The account looked up again: undo and the like rebuild the objects.
    ZQDAccount* account() const;

    std::unique_ptr<Ui::ZQDAccountEditQt> m_ui;
};

} // namespace ZQTarvel
