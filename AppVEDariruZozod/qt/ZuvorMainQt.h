#pragma once
// The planner's main window: the database window of one open data file and
// the planner's named-action layer at once. Its widgets, menus and actions
// all come from one designer form, whose members (actions, menus, tabs,
// layouts and views) are the window's own, by object name. One window is
// made per open file, by create; it deletes itself once closed.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibProcess/process/ZQProcessMgr.h"
#include "AppVEDariruZozod/qt/TimesheetQt.h"
#include "LibGui/qt/ZQActionMapperQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>
#include <vector>

class QMainWindow;
class QPushButton;
class QTimer;

namespace ZQTarvel {

class Zuvor;
class ZQAppPageItem;
class ZuvorCommand;
class ZuvorEntry;

// The details panel shown, collapsed whatever the window's width.
enum class DetailsPanel { Show = 1, Collapse = 2 };
ZQ_FLAGS(DetailsPanel)

class ZuvorMainQt : public ZQDBManagerQt, public ZuvorActionMgr, public Ui::ZuvorMainQt
{
    Q_OBJECT
public:
    // The planner's intervals of the update loop.
    static constexpr int PeriodicMs = 60000;
    static constexpr int QuietMs = 300000;
    static constexpr int InteractMs = 15000;
    static constexpr int ActiveTickMs = 1000;
    static constexpr int RecalcStatusPollMs = 200;
    // Narrower windows keep the details panel closed.
    static constexpr int DetailsMinWidth = 1000;
    static constexpr double DefaultSplitterRatio = 0.65;
    // The planner's notification kinds.
    enum NotifyKind {
        NotifyOverdue = 900,
        NotifyClash = 800,
        NotifyReminder = 700,
        NotifyUrgent = 600,
        NotifyOverSpent = 500,
        NotifyDelayed = 400,
        NotifyShouldStart = 300,
        NotifyMayOverSpend = 200
    };

    // Builds the window on the zuvor (not owned) for mode 0 (zuvor) or 1
    // (project); loads nothing and starts no timer of the update loop.
    explicit ZuvorMainQt(Zuvor* zuvor, int mode = 0, QWidget* parent = nullptr);
    ~ZuvorMainQt() override;

    // Makes a zuvor (kept until delete_zuvors) and a window on it, writes
    // the planner's missing default settings and starts the window on the
    // file (startMode and number as the database window's start takes them).
    // A start that does not succeed answers ZQErrC_okShutdown.
    [[nodiscard]] static int create(const std::string& fileName, int startMode, const std::string& userName, int mode,
                                    int number, ZuvorMainQt** out);
    // The zuvors create made whose windows are gone.
    static void delete_zuvors();

    // Builds the whole form on the window: widget tree, menus and actions,
    // their texts, the month tab current, then binds on_<object>_<signal>
    // slots by name.
    void setup_ui(QMainWindow* window);
    // Every visible text of the form, looked up in the context "ZuvorMainQt".
    void retranslate_ui(QMainWindow* window);

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The start after a load; ZQErrC_okShutdown when the file has no user.
    [[nodiscard]] int start_gui() override;
    bool can_open_in_new_window() override { return true; }
    // Whether a bar's button of the action shows with the tab mainTab shows.
    bool action_visible(QAction* action) override;
    // A running session is stopped when the file closes.
    bool has_work_to_record() const override;
    [[nodiscard]] int record_work() override;
    void background_resumed() override;
    [[nodiscard]] int step_history(bool back) override;

    // The eight kinds of the planner's notifications, once, and the bar.
    [[nodiscard]] int register_notify_schemes();
    // The splitter between the tabs and the details panel (collapse: the
    // panel goes whatever the window's width).
    void set_details_panel(ZQFlags<DetailsPanel> panel);
    // The panel as the user wants it, where the window is wide enough.
    void update_details_visibility();
    // The active-session button's text from the running session.
    [[nodiscard]] int display_active_session();
    // One row per action of the form, and per engine name that only the
    // window's hook runs: the engine name it binds (null: none), how its
    // trigger is wired, the window's step for the hook (null: none),
    // whether the engine's answer enables it, and the bars its buttons sit
    // in. Binding, the hook, the enabling and the bars walk the rows.
    struct UiCall {
        const std::string& name;
        ZuvorActionParam& param;
        const ZQId& id;
        ZuvorEntry* entry;
        bool last;
        bool& stop;
    };
    using UiStep = int (*)(ZuvorMainQt& window, UiCall& call);
    // Generic: bound and connected to action_called (Queued: queued);
    // OwnSlot: bound only, its own slot runs it; None: not bound.
    enum class Wiring { Generic, Queued, OwnSlot, None };
    // The bar under the tabs, bars 0 and 1 of the side and focus panes, and
    // bar 2 and the command bar of both panes.
    enum class Bar { Tabs, Side0, Focus0, Side1, Focus1, Plan, Commands };
    // Buttons of a bar go from left to right by order; keepShown: shown
    // while disabled.
    struct BarSpot {
        Bar bar;
        int order;
        bool keepShown = false;
    };
    struct ActionRow {
        QAction* action;
        const char* name;
        Wiring wiring;
        UiStep step;
        bool byEngine;
        std::vector<BarSpot> bars;
    };
    const std::vector<ActionRow>& action_rows() const;
    // The window's steps of the rows (ZuvorMainQtActions.cpp).
    struct UiSteps;
    // A row after the others, bound at once as map_named_actions binds.
    void add_action_row(const ActionRow& row);
    // Binds the form's actions to the named actions; the constructor's once.
    int map_named_actions();
    // Runs the action's named action on the window's selection, or on a
    // copy of param when one is given; an action without a name does nothing.
    [[nodiscard]] int run_action(QAction* action, bool updateAfter, const ZuvorActionParam* param = nullptr);
    // Links the pending source with the first selected entry.
    [[nodiscard]] int complete_link();
    // "Note" (any case) adds its argument as a note; the rest are ignored.
    [[nodiscard]] int handle_url_command(const std::string& command, const std::string& argument,
                                         const ZQTagValue& values) override;
    [[nodiscard]] int do_ui_action(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                                   bool& stop) override;
    // Selects the object alone and opens its editor; a negative id does nothing.
    [[nodiscard]] int edit_object(int id) override;
    // The create-entry dialog for a new entry of the type (-1 any) under the parent (-1 none).
    [[nodiscard]] int open_create_entry(int type, int parentId, const ZQSlotQt& answer, QWidget* parent);
    // Opens the editor on the first id still waiting to be edited.
    [[nodiscard]] int edit_next_pending(int flag);
    // The stored query a result tab shows, kept in the tab's data: its
    // visible text may be a search's phrase or carry a theme's "&".
    std::string query_tab_name(QWidget* tab) const;
    // Runs one command item of the entry: a script, a reminder or a web address.
    [[nodiscard]] int run_entry_command(ZuvorEntry* entry, const ZuvorCommand* command);
    // Shows the stored query in its result tab with the prompt values.
    [[nodiscard]] int open_query_tab(const std::string& name, const std::vector<std::string>& values);
    // Asks the prompt values of the shown result tab's query, then runs it.
    [[nodiscard]] int prompt_query();
    // In the tree, sub-items of the selection give way to their entries.
    void whole_entries_selection();
    // What the actions work on, as the views' selection handlers set it.
    void set_selection(const ZQIdList& ids, const ZQDate& date);
    const ZQIdList& selection() const;
    const ZQDate& selected_date() const;
    const ZQIdList& pending_edit() const;
    int link_source() const;
    // The parameter of an action from what the window shows.
    ZuvorActionParam make_action_param() const;
    void fill_action_param(ZuvorActionParam& param) override;
    // Every action, button and bar from the engine's answers.
    void update_actions();
    // Fills the top bar, the nested bars and the bars of both details panels.
    int build_tool_bars();
    // Whether the details panel, and the tab area, are more than 100 px wide.
    bool details_shown() const;
    bool tabs_shown() const;
    [[nodiscard]] int add_notifications(ZQNotifyList& list) override;
    [[nodiscard]] int notify_ids_selected(const ZQIdList& ids) override;
    bool offers_other_app_import() const override;
    // The redraw: the calendar views, then the shown tab only (none while
    // the tab pane is closed), the checks and icons, the panel.
    [[nodiscard]] int do_update_display() override;
    // Refills the calendar from the zuvor when the data changed since the last fill.
    [[nodiscard]] int update_calendar() override;
    int notify_context_menu(const QPoint& point, const ZQId& id) override;
    // The entry menu: only the enabled actions, in groups, with the tab's own.
    void fill_context_menu(QMenu* menu, bool withScripts);
    // The Query menu: the stored queries by name, in byte order; hidden while there are none.
    int fill_query_menu();
    // The Script menu and its buttons from the scripts of the first selected
    // entry: under the tabs in reverse order, or at the front of the details
    // pane's bar while the tab pane is 100 px or less.
    [[nodiscard]] int fill_script_menu();
    // The key sequence of a script's shortcut text: "Shift+M" and then each character.
    static QString script_key_sequence(const std::string& shortcut);
    // The focus tab's bar recommends the user's next entry once it is due;
    // hidden on other tabs and while that entry is the one selected.
    int show_focus_recommendation();
    // Ticks the sort actions that match the file's sort orders.
    void update_sort_checks();
    // Every tab's name as its tool tip: the tabs show only pictures.
    void update_tab_tips();
    QPushButton* active_button() const;
    QPushButton* recalc_button() const;
    QPushButton* link_button() const;
    QPushButton* complete_button() const;
    // The application menu page's entries of this window.
    std::vector<ZQAppPageItem> app_page_items();

    ZuvorDisplay& display() { return m_zuvorDisplay; }
    ZQCalendarMgrQt& calendar_mgr() { return m_calendarMgr; }
    ZuvorQtData& qt_data() { return m_qtData; }
    ZQActionMapperQt& qt_actions() { return m_qtActions; }
    TimesheetQt& timesheet() { return m_timesheet; }
    bool test_mode() const { return m_testMode; }
    // Keeps the start from running the data file's background thread.
    void set_test_mode(bool on) { m_testMode = on; }
    double splitter_ratio() const;
    bool details_wanted() const;
    const QTimer& active_timer() const;
    QList<QWidget*> tab_history() const;

public Q_SLOTS:
    void appButton_pressed();
    // The running-session tick.
    void show_active();
    // "Recalculating..." in the status strip while the worker runs.
    void show_recalc_status();
    void action_called();
    void do_update_toolbar();
    // An editor's or the create-entry dialog's answer: on success the next
    // waiting edit opens, any other outcome drops the rest.
    void edit_completed(int result);
    void do_redisplay();
    void close_selected();
    void close_details();
    void close_timesheet();
    // The query prompt form's answer: the shown result tab's query runs.
    void complete_query(int result);
    // A Script menu entry or button: its text names the script run on each selected entry.
    void run_script();
    // The one selection of the window, mirrored into every view and panel;
    // a pending link completes on it.
    void selected_ids_date(ZQIdList selected, ZQDate date);
    void selected_ids(ZQIdList selected);
    void selected_id_date(ZQId id, ZQDate date);
    void selected_id(ZQId id);
    // Shows the day in the journal tab.
    void date_selected(ZQDate date);
    void display_selected();
    void do_link();
    void do_search();
    void go_date();
    void do_recalc();
    // Keeps the share of the tab pane after a drag, unless a pane was closed.
    void splitter_adjusted();
    // The tree's own selection, passed on to the other views and the panels.
    void treeView_selectionChanged();
    // The edit queue's ways in: one id, the activated rows, a row's editor.
    void edited_id(ZQId id);
    void edit_id_seq(ZQIdList activated);
    void id_activated(ZQId id);
    // The create-entry dialog for a child of the entry, when it exists.
    int create_child_id(ZQId id);
    // The quick-note dialog on the note: a new entry or a go-to answers here.
    void go_note(int noteId);
    void set_login(int userID);
    // The answers of the delete and plan questions, by their option texts.
    void confirm_delete(const std::string& option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    // Asks first whether to clear the plans when a planned item is selected.
    void do_plan();
    // Selects the entry alone and pops up its menu at the point of the widget.
    void id_context(ZQId id, QPoint point, QWidget* widget);
    void id_context_date(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void confirm_plan(const std::string& option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    // Help for the tab shown, from the top bar's help button (F1).
    void show_help();
    // The views' and the recalculation's request for a redraw: the named
    // action "Refresh" once a file is loaded and the window has started.
    void do_refresh();
    // The calendar's day moved: the day tab refilled, the planning page
    // from the start of the calendar's range.
    void date_changed();

    // Files, preferences and quit.
public:
    // A file that a window of the program shows already is raised there;
    // any other opens in a new window of this window's mode (mode: 0 an
    // existing file, 1 one made by New).
    [[nodiscard]] int new_main_window(const std::string& fileName, int mode, ZQDBManagerQt** window) override;

public Q_SLOTS:
    void new_selected();
    void open_selected();
    // A Recent Files entry: its text is the file's path.
    void recent_seleted();
    // A Query menu entry: its text names the stored query; other senders do nothing.
    void query_triggered(bool checked);
    void preferences_selected();
    void quit_selected();

protected:
    // Narrower than DetailsMinWidth, the details panel folds away.
    void resizeEvent(QResizeEvent* event) override;

private:
    void connect_file_actions();
    // The recent files' entries, each once however often the window starts.
    [[nodiscard]] int fill_recent_files();
    // The preferences' steps once the dialog is up, and once it is accepted.
    void preferences_opened();
    void preferences_closed(int result);

    // Exchange, scripts, entry commands and queries.
public:
    // Web and plain mail addresses run at once; any other address runs once
    // the user agreed to open it, a script or reminder without asking.
    bool confirm_auto_command(const ZuvorActionParam& param, const ZQId& id, const ZuvorCommand& command) override;
    // The timesheet tab rebuilt, when it is the one shown.
    [[nodiscard]] int refresh_timesheet_tab();

public Q_SLOTS:
    void export_selected();
    void export_zuvor_selected();
    void export_diaryapp_selected();
    // A data file of the mode picked and merged, replacing the data, or
    // copied into the data folder and opened in a window of its own.
    void import_selected();
    void import_tasks();
    void save_selected();
    void saveas_selected();
    // The Query and Script menus again, after the file's schema changed.
    void schema_applied();
    // The search bar's result in a tab of its own, titled with the phrase.
    void search_done();
    // The import overlay's answer: the name is the copy when it was opened as a file of its own.
    void import_completed(const string& fileName);

private:
    // The window's own rows of the exchange actions, the search bar and the schema.
    void connect_exchange();
    // The address the auto-start chain's question was just answered Yes
    // for: its run that follows opens it without asking again.
    std::string m_agreedLink;

    // Menu commands: the actions with slots of their own (bound by name),
    // the tab change with the tab history, and the entry trees' menus.
public Q_SLOTS:
    // keep: append the current tab; else it replaces the last one recorded.
    void record_current_tab(bool keep);
    void on_actionApplication_triggered();
    void on_actionAlphabetical_triggered();
    void on_actionChronological_triggered();
    void on_actionDue_triggered();
    void on_actionPriority_triggered();
    void on_actionSortDayTime_triggered();
    void on_actionSortDayType_triggered();
    void on_actionSummaryApplication_triggered();
    void on_actionSummaryDue_triggered();
    void on_actionSummaryPriority_triggered();
    void on_actionCommandRun_triggered();
    void on_actionCommandRunAll_triggered();
    void on_actionCommandSkip_triggered();
    void on_actionCommandClear_triggered();
    void on_actionComplete_triggered();
    void on_actionCopy_triggered();
    void on_actionCut_triggered();
    void on_actionCreateChild_triggered();
    void on_actionCreateSibling_triggered();
    void on_actionPaste_triggered();
    void on_actionPasteAs_triggered();
    void on_actionStartSession_triggered();
    void on_actionEdit_triggered();
    void on_actionEditEntry_triggered();
    // Asks which delete is meant; the answer goes to confirm_delete.
    void on_actionDelete_triggered();
    void on_actionMovePlanDown_triggered();
    // The planning actions enabled now, in a menu at the mouse.
    void on_actionPlanMenu_triggered();
    void on_actionPostpone_triggered();
    void on_actionChangeUser_triggered();
    void on_actionOwnerDetails_triggered();
    void on_actionResources_triggered();
    void on_actionGlobalScripts_triggered();
    void on_actionObjectSpecs_triggered();
    void on_actionToolsWorkHours_triggered();
    // Adds the timesheet tab once; afterwards only shows it.
    void on_actionTimesheet_triggered();
    // Nothing before a file has loaded.
    void on_mainTab_currentChanged(int index);
    void on_treeView_customContextMenuRequested(QPoint pos);
    void on_dayViewTree_customContextMenuRequested(QPoint pos);

Q_SIGNALS:
    void entry_added();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Impl;
    // The window's connections to its views, panes, actions and timers.
    void connect_views();
    [[nodiscard]] int start_user();
    void read_window_settings();
    // F1 of the menus and the panes' Escape and help keys, each where it belongs.
    void bind_help_and_escape();
    void set_style_icons();
    // Each column to its contents, the first with room to spare.
    void fit_tree_columns();
    int go_task(const std::string& name);
    int go_plan(const std::string& name);
    int close_current_tab();
    int show_tab(QWidget* tab);
    [[nodiscard]] int collapse_tree();
    [[nodiscard]] int expand_tree();
    [[nodiscard]] int show_html();

    // The form's rows, with its actions as members of the form.
    struct FormRow {
        QAction* Ui_ZuvorMainQt::*action;
        const char* name;
        Wiring wiring;
        UiStep step;
        bool byEngine;
        std::vector<BarSpot> bars;
    };
    static const std::vector<FormRow> FormRows;
    void bind_action(const ActionRow& row);
    void fill_bar(ZQButtonBoxQt* box, Bar bar);

    ZuvorDisplay m_zuvorDisplay;
    ZQCalendarMgrQt m_calendarMgr;
    ZuvorQtData m_qtData;
    ZQProcessMgr m_processMgr;
    ZQActionMapperQt m_qtActions;
    TimesheetQt m_timesheet;
    bool m_testMode = false;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
