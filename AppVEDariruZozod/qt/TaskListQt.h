#pragma once
// The grouped entry list of the summary and planning tabs: an entry set as
// titled rows (16 points at the top, 14 below) over the lines of entries,
// in their colours, with each titled group's total time. The selection is
// kept by id, so a new set comes back with the same entries selected.
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class TaskListQt;
}

namespace ZQTarvel {

class EntrySet;
class ZQDateSlot;
class ZQDuration;
class ZQTreeWidgetQt;
class Zuvor;
class ZuvorQtData;

class TaskListQt : public QWidget
{
    Q_OBJECT
public:
    enum Column { TitleColumn = 0, DueColumn = 1, PriorityColumn = 2, DurationColumn = 3, ColumnCount = 5 };
    static constexpr int TopTitlePoints = 16;
    static constexpr int NestedTitlePoints = 14;

    explicit TaskListQt(QWidget* parent = nullptr);
    ~TaskListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    // The first column's header from the next show_set on.
    int set_title(const std::string& title);
    const std::string& title() const { return m_title; }
    // An empty set hides the list. The database, the range and the user id
    // play no part in the rows: the pictures are for the data's user.
    [[nodiscard]] int show_set(Zuvor& db, const ZuvorQtData& data, const EntrySet& set, const ZQDateSlot& range,
                               int userId, bool showDurations);
    // Selects the top-level rows of the ids, silently; the shown selection changes nothing.
    void set_selection(const ZQIdList& list);
    const ZQIdList& selection() const { return m_selected; }
    ZQTreeWidgetQt* tree() const;

    // The owning page hears the list: its slots list_selection,
    // context_requested, edit_item and do_refresh and its own signal
    // display_selected; connected once however often this runs.
    template <class Page>
    void connect_page(Page* page)
    {
        connect(this, &TaskListQt::selected, page, &Page::list_selection, Qt::UniqueConnection);
        connect(this, &TaskListQt::display_selected, page, &Page::display_selected, Qt::UniqueConnection);
        connect(this, &TaskListQt::context_menu, page, &Page::context_requested, Qt::UniqueConnection);
        connect(this, &TaskListQt::edit, page, &Page::edit_item, Qt::UniqueConnection);
        connect(this, &TaskListQt::refresh, page, &Page::do_refresh, Qt::UniqueConnection);
    }

    // Total hours, minutes and seconds ("26:00:00"), microseconds only when there are some.
    static std::string duration_text(const ZQDuration& duration);

Q_SIGNALS:
    void selected(ZQIdList selected);
    void display_selected();
    void context_menu(int id, QPoint pos, QWidget* widget);
    void edit(int id);
    void refresh();

public Q_SLOTS:
    void selection_changed();
    void item_activated(ZQId id);
    void context_requested(QPoint pos);

private:
    struct Fill;
    // The set's rows under the parent (the top level for none), apart from the tree.
    void add_set_rows(const EntrySet& set, QTreeWidgetItem* parent, Fill& fill);

    std::unique_ptr<Ui::TaskListQt> m_ui;
    std::string m_title;
    ZQIdList m_selected;
};

} // namespace ZQTarvel
