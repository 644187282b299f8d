#pragma once
// The planner's whole tree of entries in columns of figures: one row per
// entry with its picture and colour. Only expanded rows get their children,
// so a large zuvor refills fast; a collapsed row with children shows an
// expander, and expanding it asks the owner for a refill that fills it.
// A refill that shows the same entries in the same places as the last one
// brings those rows up to date instead of making them again.
// Rows that the program opened to show a selected entry are remembered
// apart from the user's, so that the program can fold its own away again.
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QFont>
#include <QIcon>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
    [[nodiscard]] int fill(const Zuvor& zuvor, const ZuvorQtData& data, const ZQIdList* select = nullptr);

    // Until the tree has been painted, a fill of many rows makes only the
    // first ones, those the user sees at the top, and the whole fill is asked
    // for (refreshDisplay) once they are on the screen: the main window's
    // start shows its rows without waiting for the thousands below them.
    void set_first_rows_first(bool on) { m_firstRowsFirst = on; }
    // The last fill made only the first rows; the rest is still to come.
    bool rest_pending() const { return m_restPending; }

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

protected:
    bool viewportEvent(QEvent* event) override;

private:
    class EntryRow;
    // Asks for the whole fill after the first rows: at once after the first
    // paint, or after a delay when the tree is not on the screen (a hidden window).
    void fill_rest();

    // One refill's view of the id lists, the rows it shows and what waits
    // for the rows to be in the tree.
    struct FillState
    {
        const Zuvor* zuvor = nullptr;
        const ZuvorQtData* data = nullptr;
        const ZuvorEntry* session = nullptr;
        unsigned rightColumns = 0;
        QFont bold;
        std::unordered_set<int> expandedIds;
        std::unordered_multimap<int, ZQId> selectedIds;
        // The rows to show in pre-order: the entry, whether it is open, and
        // (in shape) its id and number of child rows.
        std::vector<std::pair<const ZuvorEntry*, bool>> plan;
        std::vector<RowShape> shape;
        // Where each planned row's own rows end, and what its subtree holds
        // (task, appointment, journal entry; -1 until asked).
        std::vector<size_t> ends;
        std::vector<std::array<signed char, 3>> kinds;
        size_t next = 0;
        std::vector<QTreeWidgetItem*> toExpand;
        std::vector<QTreeWidgetItem*> toSelect;
        // The baseline pictures of this refill, by the baseline's state.
        std::vector<std::pair<int, QIcon>> baselinePictures;
    };

    // The rows to show, from the zuvor alone: the top-level entries and the
    // children of open rows.
    [[nodiscard]] int plan_rows(FillState& state);
    [[nodiscard]] int plan_row(const ZuvorEntry& entry, FillState& state);
    // Fills a new row with the next planned entry, and with its own rows
    // the children it has open; a parent row takes it as its last child.
    QTreeWidgetItem* fill_row(QTreeWidgetItem* parent, FillState& state);
    // Adds the planned rows, or with a limit only the top-level rows that
    // begin before that planned row.
    void add_rows(FillState& state, size_t limit = 0);
    // Brings the rows of the last refill, which have the plan's shape, up
    // to date; true when anything that sizes them changed.
    bool refill_rows(FillState& state, const std::vector<QTreeWidgetItem*>& rows);
    // The planned entry's texts, pictures, colours and font on its row;
    // true when anything that sizes the row changed.
    bool show_entry(EntryRow& row, size_t at, FillState& state);
    class RowKinds;
    // Whether the planned row's entry or one below it is of the kind; an
    // open row asks its child rows, so each entry is asked once.
    static bool row_has_kind(FillState& state, size_t at, char kind);
    // The completion column's picture of the entry's baseline.
    static const QIcon& baseline_picture(const ZuvorEntry& entry, FillState& state);
    void show_rows_state(FillState& state);
    // An empty tree, as a refill that failed leaves it.
    void empty_refill();

    bool m_scrollSelected = false;
    bool m_firstRowsFirst = false;
    bool m_painted = false;
    bool m_restPending = false;
    ZQIdList m_systemExpanded;
    std::vector<int> m_column;
    // The column kinds the rows in the tree were made for.
    std::vector<int> m_rowColumns;
};

} // namespace ZQTarvel
