#pragma once
// The list and tree control of the screens. Every row carries the id of the
// object it shows (data role 256, as a QLine: id, sequence, group, 0), and the
// selection, the expanded rows and the ticked rows are kept as ids, so that a
// screen can throw all rows away and add them again (begin_refill, the rows,
// end_refill) while the user keeps the scroll position, the sort order, the
// selection, the open branches and the ticks. A subclass whose new rows have
// the shape of those in the tree may instead bring them up to date where they
// are (begin_refill_in_place), which ends as the other would. After a refill
// the columns and the widget's own size limits follow the column rules
// (m_colSpec).
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQColumnSpec.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQListMenuQt.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QFileDevice;
class QMenu;
class QPushButton;

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQIdString;

// The entries of a row's context menu.
enum class ZQRowMenu { Delete = 1, Edit = 2, Ellipsis = 4 };
ZQ_FLAGS(ZQRowMenu)

class ZQTreeWidgetQt : public QTreeWidget, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_export_csv( string )" find the slot.
    using string = std::string;
    static constexpr int IdRole = Qt::UserRole;
    // Rows have at most this many columns of text.
    static constexpr int MaxColumns = 9;
    // Rows measured for a column's wanted width (the header's precision).
    static constexpr int ContentsPrecision = 200;

    explicit ZQTreeWidgetQt(QWidget* parent = nullptr);
    ~ZQTreeWidgetQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // New rows, owned by the tree; selected when m_selected holds the id
    // unless a flag says otherwise. Texts for columns the tree does not have
    // are ignored.
    QTreeWidgetItem* add_item(const ZQId& id, const std::string& t0, const std::string& t1 = std::string(),
                              const std::string& t2 = std::string(), const std::string& t3 = std::string(),
                              const std::string& t4 = std::string(), const std::string& t5 = std::string(),
                              const std::string& t6 = std::string(), const std::string& t7 = std::string(),
                              const std::string& t8 = std::string());
    QTreeWidgetItem* add_item_selected(const ZQId& id, bool selected, const std::string& t0,
                                       const std::string& t1 = std::string(), const std::string& t2 = std::string(),
                                       const std::string& t3 = std::string(), const std::string& t4 = std::string(),
                                       const std::string& t5 = std::string(), const std::string& t6 = std::string(),
                                       const std::string& t7 = std::string(), const std::string& t8 = std::string());
    QTreeWidgetItem* add_child_item(QTreeWidgetItem* parent, const ZQId& id, const std::string& t0,
                                    const std::string& t1 = std::string(), const std::string& t2 = std::string(),
                                    const std::string& t3 = std::string(), const std::string& t4 = std::string(),
                                    const std::string& t5 = std::string(), const std::string& t6 = std::string(),
                                    const std::string& t7 = std::string(), const std::string& t8 = std::string());
    QTreeWidgetItem* add_child_item_selected(QTreeWidgetItem* parent, const ZQId& id, bool selected,
                                             const std::string& t0, const std::string& t1 = std::string(),
                                             const std::string& t2 = std::string(),
                                             const std::string& t3 = std::string(),
                                             const std::string& t4 = std::string(),
                                             const std::string& t5 = std::string(),
                                             const std::string& t6 = std::string(),
                                             const std::string& t7 = std::string(),
                                             const std::string& t8 = std::string());

    // A new top-level row that the caller gave its texts, pictures and fonts
    // before it joins the tree (a joined row tells the view of every cell
    // set); owned by the tree and selected as add_item's. In a refill such
    // rows join together at end_refill, after those add_item gave, or
    // earlier at join_filled_items (before sorting them by hand, say).
    QTreeWidgetItem* add_filled_item(QTreeWidgetItem* row, const ZQId& id);
    void join_filled_items();

    // A text that begins with ':' and holds ".png" is a picture path: the
    // column shows that picture and no text.
    void set_column_text(QTreeWidgetItem* row, int column, const std::string& text);
    // One row per entry, in one refill.
    [[nodiscard]] int fill_list(const ZQIdString& names);

    int begin_refill();
    [[nodiscard]] int end_refill();

    // Wildcard match (a negative sequence or group matches any), first in pre-order.
    QTreeWidgetItem* find_item(const ZQId& id) const;
    // 0/0/0 for a row without an id.
    static ZQId item_id(const QTreeWidgetItem* row);
    // A cell's text from UTF-8, plain ASCII (most texts) the fast way.
    static QString cell_qstring(const std::string& text);
    // Whether a cell showing that text needs no new one.
    static bool cell_text_is(const QString& shown, const std::string& text);
    ZQIdList top_level_ids() const;
    QList<QTreeWidgetItem*> all_items() const;
    // Applied by the next refill.
    void set_expanded(const ZQId& id, bool expanded);
    void clear_selection();
    int content_height();
    int subtree_height(QTreeWidgetItem* row);
    // Fits the columns and the widget's size limits to the contents.
    [[nodiscard]] int update_size();

    // Delete and Edit entries and the owner's own (menu_item) in a context
    // menu on the rows. Call once.
    void set_row_menu(ZQFlags<ZQRowMenu> menu);
    // m_prevSelected := m_selected, which then takes the view's selected rows.
    void collect_selection();

    // Selection modes: 0 single, 1 multi-select, 2 tick list; a negative
    // mode column means no tick column and no tick handling.
    int mode() const { return m_mode; }
    int mode_column() const { return m_modeColumn; }
    // Emits nothing.
    void set_mode(int mode, int modeColumn);
    // Up and Down then act as presses on the row they move to.
    void set_arrow_selects(bool arrowSelects);
    void update_tick_icon(QTreeWidgetItem* row, const ZQId& id);
    void update_tick_icons();
    // The multi-select, cancel and select-all buttons, owned by the bar.
    int add_select_buttons(ZQButtonBoxQt& bar);
    void update_select_buttons();

    // Asks for a file name ("untitled.csv" in the documents folder proposed)
    // with the standard dialog; the answer goes to confirm_export_csv.
    [[nodiscard]] int export_csv();
    // The same for any widget with a slot confirm_export_csv(string).
    [[nodiscard]] static int export_csv(QWidget* receiver);
    // The exports' field: the text in UTF-8, quoted, then a comma.
    static std::string csv_field(const QString& text);
    // The whole file or none: the writer puts its lines in through
    // write_csv_line; an empty name does nothing.
    [[nodiscard]] static int write_csv_file(const std::string& fileName,
                                            const std::function<int(QFileDevice&)>& writer);
    [[nodiscard]] static int write_csv_line(QFileDevice& file, const std::string& line);

    // 1 plus the deepest child's depth.
    static int item_depth(const QTreeWidgetItem* row);

    // Screens read and set these: the id lists outlive every refill, and
    // the column rules say how the widget fits its contents.
    ZQIdList m_selected;
    ZQIdList m_prevSelected;
    ZQIdList m_expanded;
    int m_mode = 0;
    int m_modeColumn = -1;
    ZQIdList m_ticked;
    bool m_allTicked = false;
    bool m_arrowSelects = false;
    bool m_keySelection = false;
    QTreeWidgetItem* m_lastTicked = nullptr;
    QTreeWidgetItem* m_prevTicked = nullptr;
    QPushButton* m_multiButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QTimer m_scrollTimer;
    std::unique_ptr<ZQListMenuQt> m_listMenu;
    int m_hScroll = 0;
    int m_vScroll = 0;
    int m_sortColumn = 0;
    int m_sortOrder = 0;
    ZQColumnSpec m_colSpec;

Q_SIGNALS:
    void idSelected();
    void displaySelected();
    void idActivated(ZQId id);
    void idColSelected(int column);
    void swipe_left();
    void swipe_right();
    void delete_item();
    void edit_item();
    void ellipsis_item();
    void menu_item(QMenu& menu);
    void mode_changed();
    void tick_changed();
    void id_ticked(ZQId id, bool ticked);

public Q_SLOTS:
    void item_activated(QTreeWidgetItem* item);
    void item_expanded(QTreeWidgetItem* item);
    void item_collapsed(QTreeWidgetItem* item);
    void context_requested(QPoint pos);
    void delete_pressed();
    void edit_pressed();
    void ellipsis_pressed();
    void item_clicked(QTreeWidgetItem* row, int column);
    void selection_changed();
    void multiselect_pressed();
    void selectall_pressed();
    void selectcancel_pressed();
    // Errors go to the user (error_show).
    void confirm_export_csv(string fileName);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Said between begin_refill and end_refill by a subclass whose new rows
    // are those of its last refill (texts, pictures, fonts, open rows): the
    // column fitting of end_refill then reuses what it measured then, while
    // the view's geometry is the same.
    void set_rows_unchanged(bool unchanged) { m_rowsUnchanged = unchanged; }

    // One row of a refill in pre-order: its id and how many child rows it has.
    struct RowShape
    {
        ZQId id;
        int children = 0;
    };
    // The tree's rows in pre-order, when they are exactly the shape's rows
    // (the same ids, each with as many children) and each shown with the
    // flags of a new row; else false.
    bool rows_of_shape(const std::vector<RowShape>& shape, std::vector<QTreeWidgetItem*>& rows) const;
    // begin_refill that keeps the rows, for a subclass that then gives every
    // row what a new one would get: nothing is selected and no row is
    // current, as after begin_refill; opening and closing rows, and telling
    // the view of rows whose size may have changed, is the subclass's part.
    int begin_refill_in_place();

private:
    // The row options' menu, made with the first row menu: most lists have none.
    ZQListMenuQt& list_menu();
    int start_refill(bool clearRows);
    QTreeWidgetItem* add_row(QTreeWidgetItem* parent, const ZQId& id, bool selected, const std::string* texts[]);
    void setup_row(QTreeWidgetItem* parent, QTreeWidgetItem* row, const ZQId& id, bool selected,
                   const std::string* texts[]);
    void put_text(QTreeWidgetItem* row, int column, const std::string& text, bool fresh);
    void fit_heights(int extra, int& minHeight, int& maxHeight, bool& scroll);
    void finish_refill(bool refilling);
    void apply_pending_rows();
    void switch_to_multi();
    // Every row from one end to the other, both included, takes the state.
    void tick_range(QTreeWidgetItem* from, QTreeWidgetItem* to, bool ticked);
    // One pass over m_ticked, however many rows.
    void tick_rows(const std::vector<QTreeWidgetItem*>& rows, bool ticked);
    std::vector<QTreeWidgetItem*> selectable_rows() const;
    // The whole file or none; an empty name does nothing.
    [[nodiscard]] int write_csv(const std::string& fileName);
    const QIcon& tick_picture(bool ticked);
    [[nodiscard]] int write_csv_row(QFileDevice& file, QTreeWidgetItem* row, QStringList& ancestors);
    // Drops the ticks that no top-level row carries.
    void prune_ticks();
    // Stops adding once the sum is above the limit (a negative limit: none).
    int content_height_up_to(int limit);
    // The two measures of the column fitting, kept from one refill for the
    // next one whose rows are unchanged.
    int measured_column_width(int column);
    int measured_height_up_to(int limit);
    // What the measures depend on besides the rows.
    std::vector<int> measure_key() const;

    // Between begin_refill and end_refill nothing is drawn, sorting waits
    // and rows are selected and expanded only at the end: a selected or
    // expanded row makes every later insertion update it, which for
    // thousands of rows costs more than the rows themselves.
    bool m_refilling = false;
    bool m_updatesWere = true;
    bool m_sortingWas = false;
    std::vector<QTreeWidgetItem*> m_pendingSelected;
    // Filled rows of this refill, inserted in one call at its end.
    QList<QTreeWidgetItem*> m_pendingTops;
    std::vector<QTreeWidgetItem*> m_pendingExpanded;
    bool m_rowsRemoved = false;
    bool m_rowsUnchanged = false;
    bool m_measuring = false;
    std::vector<int> m_measureKey;
    std::map<int, int> m_columnWidths;
    std::map<int, int> m_heightsUpTo;
    // The tick pictures of the mode they were made for.
    int m_pictureMode = -1;
    QIcon m_tickOn;
    QIcon m_tickOff;
};

} // namespace ZQTarvel
