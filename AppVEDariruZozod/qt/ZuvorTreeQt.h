#pragma once
// The planner's whole tree of entries in columns of figures: one row per
// entry with its picture and colour. Only expanded rows get their children,
// so a large zuvor refills fast; a collapsed row with children shows an
// expander, and expanding it asks the owner for a refill that fills it.
// Rows that the program opened to show a selected entry are remembered
// apart from the user's, so that the program can fold its own away again.
#include "object/ZQIdList.h"
#include "qt/ZQTreeWidgetQt.h"

#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

namespace ZQTarvel {

class Zuvor;
class ZuvorEntry;
class ZuvorQtData;

class ZuvorTreeQt : public ZQTreeWidgetQt
{
    Q_OBJECT
public:
    explicit ZuvorTreeQt(QWidget* parent = nullptr);
    ~ZuvorTreeQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Column kinds 0 to 8: title, start, end, completion, duration, spent,
    // remaining, priority, due; other kinds show nothing.
    void add_column(int kind, bool clearFirst);
    const std::vector<int>& columns() const { return m_column; }
    // The column count and header titles; fill runs it on every refill.
    void setup_columns();

    // Refills the tree from the zuvor; a given list replaces the selection.
    int fill(const Zuvor& zuvor, const ZuvorQtData& data, const ZQIdList* select = nullptr);

    // The next fill, and only that one, scrolls the first selected row into view.
    void scroll_to_selected() { m_scrollSelected = true; }
    // Marks the id open or closed for the next fill, as the program's own doing.
    void set_system_expanded(const ZQId& id, bool expanded);
    // keepUser: close only what the program opened; else close every row.
    void clear_system_expanded(bool keepUser);
    const ZQIdList& system_expanded() const { return m_systemExpanded; }

Q_SIGNALS:
    // Queued after the user opened a row.
    void refreshDisplay();

private:
    // One refill's view of the id lists and what waits for the rows to be in the tree.
    struct FillState
    {
        const Zuvor* zuvor = nullptr;
        const ZuvorQtData* data = nullptr;
        const ZuvorEntry* session = nullptr;
        unsigned rightColumns = 0;
        std::unordered_set<int> expandedIds;
        std::unordered_multimap<int, ZQId> selectedIds;
        std::vector<QTreeWidgetItem*> toExpand;
        std::vector<QTreeWidgetItem*> toSelect;
        // What the rows show that sizes them, in pre-order.
        std::string rows;
    };

    // Builds the entry's row and, when it is open, its children's, apart
    // from the tree; a parent row takes it as its last child.
    int fill_row(const ZuvorEntry& entry, QTreeWidgetItem* parent, FillState& state, QTreeWidgetItem** out);
    int add_rows(FillState& state);
    void show_rows_state(FillState& state);

    bool m_scrollSelected = false;
    ZQIdList m_systemExpanded;
    std::vector<int> m_column;
    // The rows of the last refill as FillState::rows; empty after a failure.
    std::string m_lastRows;
};

} // namespace ZQTarvel
