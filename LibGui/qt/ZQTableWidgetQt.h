#pragma once
// The table control of the screens. Every cell and header carries the id of
// the object it shows (data role 256, as a QLine: id, sequence, group, 0); a
// cell may instead hold a line editor, whose edits come out as text_changed
// with the cell's row, column and id. The selection is kept as ids: an entry
// (n, -1, -1) selects every cell of id number n, (n, c, -1) only such a cell
// in column c. A refill (begin_refill, the cells, end_refill, or fill from a
// ZQTable) keeps the scroll position, the sort order, the selection and the
// current cell; afterwards the columns and the widget's own size limits
// follow the column rules (m_colSpec).
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQColumnSpec.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include <QTableWidget>
#include <QBrush>
#include <QTimer>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQLineEditQt;
class ZQTable;
class ZQTableEntry;

// How a cell is made: read-only (else editable) and selectable (else neither
// selectable nor enabled).
enum class ZQCell { ReadOnly = 1, Selectable = 2 };
ZQ_FLAGS(ZQCell)

class ZQTableWidgetQt : public QTableWidget, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_export_csv( string )" find the slot.
    using string = std::string;
    static constexpr int IdRole = Qt::UserRole;
    // Rows measured for a column's wanted width.
    static constexpr int ContentsPrecision = 200;

    explicit ZQTableWidgetQt(QWidget* parent = nullptr);
    ~ZQTableWidgetQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture*) override { return false; }

    // A negative column makes the row's header, else a negative row the
    // column's header, else the cell. An item that is not selectable is not
    // enabled either; one that is not read-only is editable.
    QTableWidgetItem* add_item(int row, int column, const ZQId& id, const std::string& text, ZQFlags<ZQCell> cell);
    // As add_item, on a solid background of the entry's colour.
    QTableWidgetItem* add_entry(int row, int column, const ZQTableEntry& entry, ZQFlags<ZQCell> cell);
    // Refills from the table: headers read-only, the selection replaced by
    // the given one.
    [[nodiscard]] int fill(const ZQTable& table, const ZQIdList& selection, ZQFlags<ZQCell> cell);
    // A line editor as the cell's widget, owned by the table.
    ZQLineEditQt* add_line_edit(int row, int column, const ZQId& id, const std::string& text, bool readOnly);

    // Leaves the current cell and a focused editor alone.
    void set_cell_text(int row, int column, const std::string& text);
    // The invalid id for a cell with neither an item nor an editor.
    ZQId cell_id(int row, int column) const;
    // 0/0/0 for an item without an id.
    static ZQId item_id(const QTableWidgetItem* item);
    std::string cell_text(int row, int column) const;
    void edit_cell(int row, int column);
    // On: Return and Enter go on to the parent (a dialog's default button).
    void set_pass_return(bool passReturn) { m_passReturn = passReturn; }
    // Kinetic scrolling is for touch screens only.
    bool is_scrolling() const { return false; }

    int begin_refill();
    [[nodiscard]] int end_refill();
    // Fits the columns and the widget's size limits to the contents.
    [[nodiscard]] int update_size();
    int content_height() const;

    // Screens read and set these: the ids outlive every refill.
    ZQIdList m_selected;
    // The id number of the current cell, and its column in the sequence field.
    ZQId m_current;
    QTimer m_scrollTimer;
    int m_hScroll = 0;
    int m_vScroll = 0;
    int m_sortOrder = 0;
    int m_sortColumn = -1;
    bool m_passReturn = true;
    ZQColumnSpec m_colSpec;

Q_SIGNALS:
    void enterPressed(int row, int column);
    void text_changed(int row, int column, ZQId id, string text);

public Q_SLOTS:
    void field_changed(QString text);
    void field_enter_pressed();
    // Writes the headers and cells, in the rows' present order, to the
    // file (ZQTreeWidgetQt::export_csv asks for it); errors go to the user.
    void confirm_export_csv(string fileName);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct AddedCell
    {
        QTableWidgetItem* item;
        int row;
        int column;
        int id;
    };

    QTableWidgetItem* new_item(const ZQId& id, const std::string& text, bool readOnly, bool selectable) const;
    QTableWidgetItem* place_item(int row, int column, QTableWidgetItem* item, const ZQId& id);
    bool matches_selection(const ZQId& id, int column) const;
    bool is_current(const ZQId& id, int column) const;
    // After a refill: the cells that the ids name are selected in one pass
    // and the current cell is set again.
    void apply_selection();
    void finish_refill();
    // The whole file or none; an empty name does nothing.
    [[nodiscard]] int write_csv(const std::string& fileName) const;

    // Between begin_refill and end_refill nothing is drawn and cells are
    // selected only at the end: each selected insertion would update the view.
    bool m_refilling = false;
    bool m_updatesWere = true;
    // The selectable cells added in this refill.
    std::vector<AddedCell> m_added;
    std::unordered_map<QRgb, QBrush> m_brushes;
};

} // namespace ZQTarvel
