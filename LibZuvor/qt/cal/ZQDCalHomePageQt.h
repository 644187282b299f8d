#pragma once
// The calorie home page: the slots still to be recorded with the day's
// records under them (quantities typed in place, plans made actual), the
// targets that still need more today with suggestions, the day's running
// energy graph and status, the table of the targets and a chart of chosen
// ones. One to three columns of panels by the page's width. The page adds no
// records: it asks its owner through signals.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>
#include <string>
#include <vector>

class QGraphicsView;
class QKeyEvent;
class QLabel;
class QTreeWidgetItem;

namespace Ui {
class ZQDCalHomePageQt;
}

namespace ZQTarvel {

class ZQCalMgr;
class ZQColour;
class ZQDCalTarget;
class ZQGraphQt;
class ZQLineEditQt;
class ZQTreeWidgetQt;
class ZQZuvor;

class ZQDCalHomePageQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The record a quantity editor writes, as its dynamic property; the
    // other names are the ids the list's cells carried as buttons once.
    static const char* const MealProperty;     // "Meal"
    static const char* const DateProperty;     // "Date", the pattern "%D"
    static const char* const RecordProperty;   // "Record"
    static const char* const TargetProperty;   // "Target"
    static const char* const InputProperty;    // "Input"
    static const char* const QuantityProperty; // "Quantity"
    // Undo labels of the page's own changes.
    static const char* const QuantityOperation; // "Change Quantity"
    static const char* const CompleteOperation; // "Complete Meal"
    static const char* const DismissOperation;  // "Dismiss Target"
    static const char* const ConvertOperation;  // "Convert Plan"

    explicit ZQDCalHomePageQt(QWidget* parent = nullptr);
    ~ZQDCalHomePageQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int set_zuvor(ZQZuvor* zuvor);
    [[nodiscard]] int do_update_display() override;

    void set_focus_record(int recordId) { m_focusRecord = recordId; }
    int focus_record() const { return m_focusRecord; }
    bool weekly() const { return m_weekly; }

    [[nodiscard]] int fill_today();
    [[nodiscard]] int fill_targets();
    [[nodiscard]] int fill_energy();
    [[nodiscard]] int fill_chart();
    void relayout();
    // The columns of panels at the page's width.
    int panel_columns() const;

    ZQTreeWidgetQt* today_list() const;
    ZQTreeWidgetQt* target_list() const;
    QLabel* energy_label() const;
    ZQGraphQt* energy_graph() const { return m_energyGraph.get(); }
    ZQGraphQt* chart_graph() const { return m_chartGraph.get(); }

Q_SIGNALS:
    void meal_added(int mealId, ZQDate date);
    void input_added(int inputId, double quantity, ZQDate date);
    void select_record(int recordId);
    void display_needed();
    void go_food();
    void go_exercise();

public:
    // What a cell of the today list does when clicked; None for a plain cell.
    enum class CellAction { None, AddMeal, CompleteMeal, ConvertPlan, DismissTarget, Suggest, TakeSuggestion };
    static CellAction cell_action(const QTreeWidgetItem* row, int column);
    // A cell's action as the user sees it: greyed and doing nothing when off.
    static bool cell_enabled(const QTreeWidgetItem* row, int column);
    // The quantity cell of a record's row goes into editing; its editor, or null.
    ZQLineEditQt* edit_quantity(QTreeWidgetItem* row);

public Q_SLOTS:
    void quantity_adjusted();
    void quantity_changed();
    void record_selected();
    void set_weekly(bool weekly);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Clicks on the today list's action and quantity cells.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZQCalMgr& mgr() const;
    bool has_data() const;
    // A cell of the today list that acts when clicked, drawn as a small flat button.
    void set_action(QTreeWidgetItem* row, int column, CellAction action, const char* icon, const QString& tip,
                    bool enabled = true);
    // The day a cell names, its start.
    static ZQDate cell_date(const QTreeWidgetItem* row, int column);
    void act(const QTreeWidgetItem* row, int column);
    // The keys of the today list's current row; true when one was used.
    bool key_pressed(QKeyEvent* event);
    void add_meal(int mealId, const ZQDate& day);
    void complete_meal(int mealId, const ZQDate& day);
    void dismiss_target(int targetId);
    void go_suggest(int targetId);
    void convert_plan(int recordId);
    int fill_slots(bool& planned);
    int fill_needs_more();
    // The quantity editor's text into its record; false when it names none.
    bool store_quantity(const ZQLineEditQt* editor);
    // Targets, energy and chart, stopping at a serious failure.
    void refill_progress();
    // A quantity typed digit by digit is committed once, when its editor is left.
    void commit_typed_quantity();
    // Commits what a slot changed; the failure shown.
    bool commit(const char* operation);
    void set_panel_shown(QWidget* panel, bool shown);
    // The cell a press on the today list began in, acted on when released there.
    const QTreeWidgetItem* m_pressedRow = nullptr;
    int m_pressedColumn = -1;

    std::unique_ptr<Ui::ZQDCalHomePageQt> m_ui;
    ZQZuvor* m_db = nullptr;
    int m_focusRecord = -1;
    bool m_weekly = false;
    bool m_refilling = false;
    bool m_quantityTyped = false;
    int m_columns = 0;
    std::unique_ptr<ZQGraphQt> m_energyGraph;
    std::unique_ptr<ZQGraphQt> m_extraGraph;
    std::unique_ptr<ZQGraphQt> m_chartGraph;
};

} // namespace ZQTarvel
