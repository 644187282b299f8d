#pragma once
// The calorie window: a data-file window on a zuvor with six tabs (home, the
// shown day's records and measurements, My Foods, the food database,
// exercises and a summary with a chart), the per-tab commands, the moves of
// the shown day and the openers of the calorie pages. It takes its zuvor
// from its opener; every change it makes is committed at once and followed
// by the update step.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQAppPageItem.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QPoint>
#include <QAction>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace Ui {
class ZQCalMainQt;
}

namespace ZQTarvel {

class ZQCalFoodImport;
class ZQCalMgr;
class ZQDCalHomePageQt;
class ZQDInput;
class ZQDRecord;
class ZQDRecordMgr;
class ZQGraphQt;
class ZQTable;
class ZQTableWidgetQt;
class ZQTreeWidgetQt;
class ZQWidgetQt;
class ZQZuvor;

// The input editor as the window opens it: on a new input, on a food (else an
// exercise), with the values to fix in focus.
enum class ZQInputEditor { New = 1, Food = 2, FixMissing = 4 };
ZQ_FLAGS(ZQInputEditor)

class ZQCalMainQt : public ZQDBManagerQt
{
    Q_OBJECT
public:
    enum Tab { HomeTab = 0, DayTab, FoodTab, FoodDBTab, ExerciseTab, SummaryTab };
    // Columns of the day table.
    enum DayColumn { QuantityColumn = 0, NameColumn, PlanColumn, FirstTargetColumn };
    // Ids of the day table's rows that show no object.
    static constexpr int TotalRowId = -2;
    static constexpr int RemainingRowId = -3;
    static constexpr int FoodHeadingId = -4;
    static constexpr int ExerciseHeadingId = -5;
    // A new record or a missing meal stays marked this long.
    static constexpr int HighlightSeconds = 300;
    static constexpr int FeedbackDelayMs = 1000;
    static constexpr int TabRefreshMs = 100;
    // How often the food database tab looks whether its load has ended.
    static constexpr int LoadPollMs = 200;

    // The undo labels of the window's own changes.
    static const char* const UserDetailsOperation;  // "User Details"
    static const char* const QuantityOperation;     // "Quantity Changed"
    static const char* const MeasurementOperation;  // "Measurement Edited"
    static const char* const AddOperation;          // "Add Entry"
    static const char* const CleanUpOperation;      // "Clean Up"
    static const char* const DailyOperation;        // "Daily Record"
    static const char* const FastingOperation;      // "Fasting"
    static const char* const GoalOperation;         // "Weight Goal"
    static const char* const TrackerOperation;      // "Tracker"
    static const char* const PlanOperation;         // "Plan Changed"
    // The texts of the copy action.
    static const char* const CopyText;               // "Copy"
    static const char* const CopyTip;                // "Copy this entry."
    static const char* const CopyToMyFoodsText;      // "Copy to My Foods"
    static const char* const CopyToMyFoodsTip;       // "Copy this food from the database to My Foods"
    static const char* const JotIcon;                // ":/LibGui/images/32/Jot.png"
    static const char* const AllCategories;          // "All categories"
    static const char* const DeleteRecordOperation;  // "Delete Record"
    static const char* const CopyOperation;          // "Copy Entry"
    static const char* const TransferOperation;      // "Copy to My Foods"
    static const char* const MissingOperation;       // "Missing Values"
    static const char* const ImportFoodsOperation;   // "Import Foods"
    static const char* const ImportExerciseOperation; // "Import Exercise"
    static const char* const PeriodOperation;         // "Preferences"
    static const char* const YesSpec;                 // "Yes#Default#Shortcut:y"
    static const char* const NoSpec;                  // "No#Escape#Shortcut:n"
    // The exchange buffer's name, also handed to the application page.
    static const char* const BufferName; // "ZQTarvelMealwiseBuffer"
    // The user settings of the calorie window.
    static const char* const EditTransferredKey; // "EditTransferredFood"
    static const char* const WebSearchKey;       // "WebSearch"
    static const char* const ExtDBKey;           // "ExtDB"
    static const char* const ShowDetailsKey;     // "ShowDetails"
    static const char* const DayMealPeriodKey;   // "DayMealPeriod"
    // How often quit looks whether the food database has ended its load.
    static constexpr int QuitPollMs = 100;
    // A CSV import adds this many lines a step and gives the event loop back after a slice of this length.
    static constexpr int ImportLines = 50;
    static constexpr int ImportSliceMs = 20;

    explicit ZQCalMainQt(ZQZuvor* zuvor, QWidget* parent = nullptr);
    ~ZQCalMainQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The opener's last step: the window shows, redraws and starts its
    // timers on the zuvor as it is (which its opener has loaded).
    int show_window();

    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int start_gui() override;

    ZQZuvor* zuvor() const { return m_zuvor; }
    ZQCalMgr& mgr() const;
    Ui::ZQCalMainQt& form() const { return *m_ui; }
    ZQDCalHomePageQt* home_page() const;
    ZQDRecordMgr* record_mgr() const { return m_recordMgr.get(); }
    QLineEdit* date_field() const { return m_dateField; }
    QLineEdit* search_field() const { return m_searchField; }
    // The five controls shown with the search field.
    std::vector<QWidget*> list_controls() const;
    QMenu* day_menu() const { return m_dayMenu; }
    // The action enabled on the home tab alone.
    QAction* home_action() const;
    // Actions of the day menu that record a measured target (its id as data).
    const std::vector<QAction*>& measurement_actions() const { return m_measureActions; }
    QWidget* last_list() const { return m_lastList; }
    const ZQIdList& measurement_selection() const { return m_measurementSelection; }
    const ZQIdList& food_selection() const { return m_foodSelection; }
    const ZQIdList& summary_rows() const { return m_summaryRows; }
    ZQGraphQt* summary_graph() const { return m_summaryGraph.get(); }
    int highlight() const { return m_highlight; }
    void set_measurement_action(QAction* action) { m_measurementAction = action; }
    // The application page's entries, in order.
    std::vector<ZQAppPageItem> app_page_items();
    // The file commands, the exchanges, the missing values and the preferences.
    QMenu* file_menu() const { return m_fileMenu; }
    // The record whose one-off the missing-values editor shows, -1 when none is open.
    int fixing_record() const { return m_fixRecord; }
    // A CSV import is under way (in steps, behind its progress dialog).
    bool importing() const { return m_import != nullptr; }
    // Runs get_feedback once, FeedbackDelayMs after a new record when no meal is missing.
    QTimer* feedback_timer() const { return m_feedbackTimer; }
    // Quit is waiting for the food database's loader.
    bool quit_pending() const { return m_quitting; }
    // "ExtDB" as the preferences found it when they opened.
    static const std::string& remembered_ext_db() { return s_openedExtDB; }

public Q_SLOTS:
    void appButton_pressed();
    void show_fasting();
    void show_goal();
    void show_tracker();
    void show_daily();
    void on_actionTargets_triggered();
    void on_actionMeals_triggered();
    void on_actionUserDetails_triggered();
    void on_tabWidget_currentChanged(int index);
    void on_actionNextDay_triggered();
    void on_actionLastDay_triggered();
    void on_actionToday_triggered();
    void on_actionGoDate_triggered();
    void on_actionWeekly_toggled(bool weekly);
    void date_browsed(ZQTarvel::ZQDate result);
    void date_modified();
    void filter_modified(QString text);
    void summary_changed(QString text);
    void export_view();

    void on_dayTable_cellClicked(int row, int column);
    void on_dayTable_cellDoubleClicked(int row, int column);
    void on_dayTable_cellChanged(int row, int column);
    void on_dayTable_enterPressed();
    void on_dayTable_customContextMenuRequested(QPoint pos);
    void on_measurementList_idSelected();
    void on_measurementList_idActivated(ZQId id);
    void on_measurementList_customContextMenuRequested(QPoint pos);
    void food_list_selected();
    void fooddb_list_selected();
    void fooddb_list_activated(ZQTarvel::ZQId id);
    void exercise_list_selected();
    void on_summaryTable_cellClicked(int row, int column);
    void on_summaryTable_itemSelectionChanged();

    void add_pressed();
    void plan_changed(bool planned);
    void record_measurement();
    void go_missing(int mealID);
    void new_record(int recordId);
    void record_selected(int recordID);
    void add_meal(int mealID, ZQTarvel::ZQDate date);
    void add_input(int inputID, double quantity, ZQTarvel::ZQDate date);

    // The add-record flow ended without a record.
    void record_cancelled();
    void edit_completed(int inputId);
    void get_feedback();
    // Something changed that the window shows: the update step at once.
    void update_needed();
    void note_done(int noteID);
    void go_food_tab();
    void go_exercise_tab();

    // Tab commands and search.
    void on_actionAdd_triggered();
    void on_actionAddZuvor_triggered();
    void on_actionAddMyFood_triggered();
    void on_actionCopy_triggered();
    void on_actionEdit_triggered();
    void on_actionDelete_triggered();
    void on_actionDetails_triggered();
    void on_actionFind_triggered();
    void confirm_search(const string& text);
    void remove_record(const std::string& confirmation, const ZQTarvel::ZQId& id);
    void remove_input(const std::string& confirmation, const ZQTarvel::ZQId& id);
    void serve_selected(int result);
    void food_list_activated(ZQTarvel::ZQId id);
    void exercise_list_activated(ZQTarvel::ZQId id);
    void on_foodList_customContextMenuRequested(QPoint pos);
    void on_foodDBList_customContextMenuRequested(QPoint pos);
    void on_exerciseList_customContextMenuRequested(QPoint pos);

    // Missing values.
    void fix_missing();
    void complete_fix_missing(const std::string& option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void fix_missing_continue(int inputId);
    void fix_missing_finished(int result);

    // Files, exchanges and preferences.
    void quit_selected();
    void new_selected();
    void open_selected();
    void recent_seleted();
    void import_selected();
    void save_selected();
    void saveas_selected();
    void export_selected();
    void on_actionExportBuffer_triggered();
    void on_actionImportBuffer_triggered();
    void on_actionExportMyFoods_triggered();
    void on_actionExportMyExercise_triggered();
    void on_actionExportSummary_triggered();
    void on_actionImportMyFoods_triggered();
    void confirm_import_food(const string& fileName);
    void on_actionImportMyExercise_triggered();
    void confirm_import_exercise(const string& fileName);
    void preferences_selected();
    void settings_changed();
    void import_step();

private:
    // error_show at quit level 2; true while the slot may go on.
    static bool go_on(int status);
    // The three day moves: the expression's day becomes the shown one.
    [[nodiscard]] int show_expression(const std::string& text);
    [[nodiscard]] int show_date(const ZQDate& date);
    [[nodiscard]] int apply_tab_state(int index);
    [[nodiscard]] int refresh_shown();
    // The page in a container titled so; its changes committed under the label once it has closed.
    [[nodiscard]] int show_in_container(const std::string& title, ZQWidgetQt* page, const char* operation, bool update);
    // Holds the update step for a flow that new_record ends.
    void hold_for_flow();
    void set_highlight(int value);
    // The day table's id of the cell, invalid without an item.
    ZQId day_cell_id(int row, int column) const;
    bool is_record(const ZQId& id) const;
    void select_record(int recordId);
    // Keeps what the value editor may change of the record, to undo a Cancel.
    void keep_before_edit(const ZQDRecord& record);
    [[nodiscard]] int open_value_editor(ZQDRecord& record);
    [[nodiscard]] int summary_selection_changed();

    [[nodiscard]] int fill_day();
    [[nodiscard]] int fill_measurements();
    // The day table tall enough for its rows when the tab has the room.
    void fit_day_splitter();
    [[nodiscard]] int add_reminder_kinds();
    [[nodiscard]] int fill_inputs(ZQTreeWidgetQt* list, const ZQCalMgr& source, bool food, const ZQIdList& selection);
    [[nodiscard]] int fill_food_db();
    [[nodiscard]] int fill_summary();
    int fill_categories();
    int fill_day_menu();
    bool input_shown(const ZQDInput& input, const QString& search, const QString& category) const;
    void watch_food_db_load();

    // The object a tab command acts on (see selected_id): its id, -1 for none.
    int selected_record() const;
    int selected_measurement() const;
    bool measurement_list_last() const;
    // The editor on a stored food or exercise, its closing to edit_completed.
    [[nodiscard]] int open_input_editor(int id, ZQFlags<ZQInputEditor> editor);
    [[nodiscard]] int copy_selected();
    int delete_selected();
    [[nodiscard]] int run_search(const std::string& text);
    // The list's menu at the pointer: the actions, a null one a separator.
    void run_list_menu(ZQTreeWidgetQt* list, const QPoint& pos, const std::vector<QAction*>& actions);
    [[nodiscard]] int step_missing(const std::string& option);
    // Shows the tab, fills it and asks for the CSV file of the widget.
    [[nodiscard]] int export_tab_csv(int tab, QWidget* widget);
    [[nodiscard]] int import_csv(const std::string& fileName, bool food);
    [[nodiscard]] int open_preferences();
    [[nodiscard]] int apply_preferences();
    // Commits what the import added, whatever ended it, and redraws.
    [[nodiscard]] int end_import(int status);
    void build_file_menu();
    void poll_quit();

    std::unique_ptr<Ui::ZQCalMainQt> m_ui;
    ZQZuvor* m_zuvor = nullptr;

    // The window's private part.
    QWidget* m_lastList = nullptr;
    std::unique_ptr<ZQDRecordMgr> m_recordMgr;
    ZQIdList m_measurementSelection;
    ZQIdList m_foodSelection;
    ZQIdList m_foodDBSelection;
    ZQIdList m_exerciseSelection;
    QLineEdit* m_dateField = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_searchLabel = nullptr;
    QToolButton* m_clearButton = nullptr;
    QLabel* m_categoryLabel = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QLabel* m_countLabel = nullptr;
    int m_dayRowsHeight = -1;
    int m_daySplitterHeight = -1;
    std::unique_ptr<ZQGraphQt> m_summaryGraph;
    ZQIdList m_summaryRows;
    std::unique_ptr<ZQTable> m_summaryTable;
    QPointer<QAction> m_measurementAction;
    int m_highlight = 0;
    ZQDate m_highlightTime;

    QMenu* m_dayMenu = nullptr;
    QToolButton* m_dayButton = nullptr;
    std::vector<QAction*> m_measureActions;
    std::vector<std::pair<int, std::string>> m_measureTargets;
    QWidget* m_dateControls = nullptr;
    QTimer* m_feedbackTimer = nullptr;
    int m_flowHolds = 0;
    bool m_pollingFoodDB = false;
    // What the value editor opened here may change, for its Cancel.
    struct Before {
        int id = -1;
        double quantity = 0;
        bool planned = false;
        ZQDateSlot time;
        std::unique_ptr<ZQDInput> oneOff;
    };
    Before m_before;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    // The one-off copy in the missing-values editor and its record; the copy
    // goes with the editor.
    ZQDInput* m_fixCopy = nullptr;
    int m_fixRecord = -1;
    bool m_quitting = false;
    std::unique_ptr<ZQCalFoodImport> m_import;
    QPointer<QProgressDialog> m_importProgress;
    bool m_importCancelled = false;
    static std::string s_openedExtDB;
};

} // namespace ZQTarvel
