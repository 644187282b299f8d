#pragma once
// The entry editor's page of a group of people as the prayer list uses it:
// the name, the prayer type and schedule that new prayers for its members
// get by default, and whether that schedule applies. The closing save
// commits the group's edit as "Edit Group".
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <memory>

namespace Ui {
class ZQDGroupEditQt;
}

namespace ZQTarvel {

class ZQDGroup;
class ZQZuvor;

class ZQDGroupEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Group"

    ZQDGroupEditQt(ZQZuvor* database, ZQDGroup* group, bool isNew, QWidget* parent);
    ~ZQDGroupEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

public Q_SLOTS:
    void on_scheduleButton_pressed();

private:
    ZQZuvor* m_zuvor;
    ZQDGroup* m_group;
    std::unique_ptr<Ui::ZQDGroupEditQt> m_ui;
};

} // namespace ZQTarvel
