#pragma once
// The settings of one finance budget: its name and its monitoring (a start
// date, an interval of a count and a unit, and a limit); from here it is also
// closed or reopened, and deleted while no transaction uses it. Ok commits
// "Edit Budget".
#include "LibZuvor/qt/finance/ZQDFinObjectEditQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDBudgetEditQt;
}

namespace ZQTarvel {

class ZQDBudget;

class ZQDBudgetEditQt : public ZQDFinObjectEditQt
{
    Q_OBJECT
public:
    using string = std::string;
    static const char* const EditOperation;   // "Edit Budget"
    static const char* const CreateOperation; // "Open Budget"
    static const char* const DeleteOperation; // "Delete a budget."

    ~ZQDBudgetEditQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // As the account's dialog.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, bool creating, ZQSlotQt slot, QWidget* parent);
    [[nodiscard]] static int create_budget(ZQZuvor* zuvor, ZQSlotQt slot, QWidget* parent);

public Q_SLOTS:
    void date_browse();
    // The picked date, written into the budget at once (the edit stays open).
    void date_set(string date);

protected:
    std::string object_name() const override;
    bool object_closed() const override;
    void set_object_closed(bool closed) override;
    bool object_can_close() const override;
    bool object_unused() const override;
    [[nodiscard]] int fill_fields() override;
    int save_fields() override;
    bool fields_acceptable() override;

private:
    ZQDBudgetEditQt(ZQZuvor* zuvor, ZQDBudget* budget, bool creating, QWidget* parent);
    ZQDBudget* budget() const;

    std::unique_ptr<Ui::ZQDBudgetEditQt> m_ui;
};

} // namespace ZQTarvel
