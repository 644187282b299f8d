#pragma once
// Lets the user choose one entry of the planner's tree, for a dependency, a
// merge or an import target. The answer is the chosen entry's id, or -1 for
// no choice, carried by finished_closing. Entries the caller names are
// refused with a message; the picker only reads the database.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <vector>

namespace Ui {
class ItemSearchQt;
}

namespace ZQTarvel {

class ZQButtonQt;
class Zuvor;
class ZuvorDisplay;
class ZuvorQtData;
class ZuvorTreeQt;

class ItemSearchQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const ShowIcon;     // ":/LibGui/images/32/Grow.png"
    static const char* const HideIcon;     // ":/LibGui/images/32/Collapse.png"
    static const char* const RefusedTitle; // "Select Entry"
    static const char* const RefusedText;  // "That entry is not available"

    ItemSearchQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, const std::vector<int>& exclude,
                 QWidget* parent);
    ~ItemSearchQt() override;

    // Modal: returns once the picker has closed and its answer reached the slot.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display,
                                         const std::vector<int>& exclude, ZQSlotQt slot, QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    ZuvorTreeQt* item_list() const;
    QWidget* item_details() const;
    ZQButtonQt* show_button() const { return m_showButton; }
    const std::vector<int>& excluded() const { return m_exclude; }

public Q_SLOTS:
    void refresh_display();
    void item_selected();
    void ok_pressed();
    void cancel_pressed();
    void show_pressed();
    void expand_pressed();

private:
    int selected_id() const;

    std::unique_ptr<Ui::ItemSearchQt> m_ui;
    Zuvor* m_db;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    std::vector<int> m_exclude;
    ZQButtonQt* m_showButton = nullptr;
};

} // namespace ZQTarvel
