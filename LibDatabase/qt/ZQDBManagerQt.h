#pragma once
// The main-window base of every window that shows one open data file. It
// keeps the data up to date with four timers and the update step
// (recalculation through the database, the consistency checks and their
// notifications, automatic saving with the push to linked copies, the
// redraw), follows the application's activation state, and notes every
// input of the application so that nothing saves while the user works.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/qt/ZQLoadFile.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQMainWindowQt.h"

#include <QIcon>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

class QAbstractButton;
class QAction;
class QMenu;
class QTimer;

namespace ZQTarvel {

class ZQDBClipboardQt;
class ZQNotesToolbarQt;
class ZQNotifyBarQt;
class ZQNotifyList;
class ZQNotifyListQt;
class ZQSlotQt;
class ZQTreeWidgetQt;

// Closing a file: the window closes too; the cloud sync is waited for.
enum class ZQFileClose { Window = 1, WaitForSync = 2 };
ZQ_FLAGS(ZQFileClose)

class ZQDBManagerQt : public ZQMainWindowQt, public ZQDBManager
{
    Q_OBJECT
public:
    using string = std::string;

    // The notification kind of the data file's own errors.
    static constexpr int ErrorScheme = 1000;
    static constexpr double ErrorPriority = 300.0;
    static constexpr int MaxCheckerNotifications = 100;
    // A step skipped while minimised or editing runs anyway after this long.
    static constexpr int ForceAfterSeconds = 600;
    static constexpr int FrequentMs = 1000;
    static const char* const RecalculatingText;  // "Recalculating..."
    static const char* const SpecErrorsText;     // "Object spec errors"
    static const char* const QueryErrorsText;    // "Query errors"
    static const char* const ScriptErrorsText;   // "Script errors in "
    // The options of the yes-or-no questions.
    static const char* const YesOption; // "Yes#Default#Shortcut:y"
    static const char* const NoOption;  // "No#Escape#Shortcut:n"

    ZQDBManagerQt(ZQDatabase* database, QWidget* parent = nullptr);
    ~ZQDBManagerQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The hooks of derived windows, with the base behaviour.
    virtual bool can_open_in_new_window() { return false; }
    // Another window on the file; the base opens none (ZQErrC_okCancel).
    [[nodiscard]] virtual int new_main_window(const std::string& fileName, int mode, ZQDBManagerQt** window);
    virtual int update_calendar() { return 0; }
    virtual int add_notifications(ZQNotifyList& list) { return 0; }
    virtual int edit_object(int objectId) { return 0; }
    virtual int notify_ids_selected(const ZQIdList& ids) { return 0; }
    virtual int notify_context_menu(const QPoint& point, const ZQId& id) { return 0; }
    virtual int after_gui_started() { return 0; }
    // Work of the derived window that closing its file records in the data
    // (a running session): asked before an unload decides whether it has
    // changes to save, and recorded only once the close goes on, before the
    // save, so that a cancelled close leaves it as it was.
    virtual bool has_work_to_record() const { return false; }
    virtual int record_work() { return 0; }
    // The database's thread was stopped for a close that did not happen and
    // runs again: what it was working on when it stopped is to be done again.
    virtual void background_resumed() {}
    // Undo (back) or redo on the database; a derived window keeps on show
    // what the step cannot bring back.
    virtual int step_history(bool back);
    // The step as the user asks for it: a step that reads every object again
    // lets the loop run meanwhile, the window waiting under the wait cursor
    // and the user's input set aside until it ends.
    [[nodiscard]] int step_history_held(bool back);
    // The objects a history step replaced, deleted a slice an event from the
    // next one on: called once the window has drawn what the step put back.
    static constexpr std::size_t ReplacedSlice = 2048;
    void drop_replaced_later();

    // ZQWindowQt.
    bool needs_update() override;
    [[nodiscard]] int do_update_data() override;
    [[nodiscard]] int do_update_display() override;
    int do_update_level3() override;

    // ZQDBManager.
    [[nodiscard]] int update_now() override;
    void about_selected() override;
    void features_selected() override;
    void feedback_selected() override;
    void manual_selected() override;

    // One pass of the update loop.
    [[nodiscard]] int update_step();
    // After a change made outside an action's own step: the update step,
    // which plans it, or a redraw when the step is held off.
    [[nodiscard]] int update_after_change();
    void request_full_update() { m_fullUpdateRequested = true; }
    void set_defer_while_interacting(bool on) { m_deferWhileInteracting = on; }
    void set_updates_suspended(bool on);
    // What an update step may have spent (ms) when a job of it that can wait
    // begins; past it the job waits for a later step. 0, as in test mode:
    // nothing waits.
    void set_step_share(int ms);
    // Editors open on the window's data hold its update step, nested ones
    // counted: the step runs again only once the last has let go, whatever
    // the application's state did meanwhile.
    void hold_updates(bool on);
    int update_holds() const;
    // The window that shows the database, or none.
    static ZQDBManagerQt* find_db_manager(const ZQDatabase* database);
    // 0 by the state, 1 pending, 2 busy.
    void set_update_icon(int kind);
    // The window's intervals; the live timers start in db_loaded.
    void set_intervals(int periodicMs, int quietMs, int interactMs);

    ZQDBClipboardQt* clipboard() const;
    ZQNotifyList& get_notify_list();
    ZQNotifyListQt* get_notify_list_qt() const;
    // The bar gets the database; its changes of notes redraw the window.
    [[nodiscard]] int set_notes_toolbar(ZQNotesToolbarQt* toolbar);
    ZQNotesToolbarQt* get_notes_toolbar() const;

    // State that derived windows and tests read.
    int mode() const { return m_mode; }
    void set_mode(int mode) { m_mode = static_cast<std::int8_t>(mode); }
    bool started() const { return m_started; }
    // The start after a load runs (it gives way to the loop now and then).
    bool starting() const;
    bool update_wanted() const { return m_updateWanted; }
    bool full_update_requested() const { return m_fullUpdateRequested; }
    // Suspended, or held by an editor.
    bool updates_suspended() const;
    const ZQDate& last_update() const { return m_lastUpdate; }
    int update_step_count() const { return m_stepCount; }
    const ZQDate& last_interaction() const { return m_lastInteraction; }
    int interact_interval() const { return m_interactInterval; }
    const QTimer& periodic_timer() const;
    const QTimer& frequent_timer() const;
    const QTimer& quiet_timer() const;
    const QTimer& interact_timer() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The data-file commands.
    // The lock of the window's file: ZQErrC_FileOpen (no report) when
    // another writer holds it.
    [[nodiscard]] int lock_file(const std::string& fileName, bool force);
    [[nodiscard]] int release_lock();
    bool holds_lock() const;
    [[nodiscard]] int save_now(bool push);
    [[nodiscard]] int file_save() { return save_now(false); }
    [[nodiscard]] int push_to_cloud() { return save_now(true); }
    [[nodiscard]] int select_saveas_file();
    // The export chooser for files ending in the extension.
    [[nodiscard]] int export_file(const std::string& extension, const std::string& name);
    // Closes the file at once (success) or through the unloading overlay
    // (ZQErrC_okCancel), which then calls one of the two slots.
    [[nodiscard]] int unload_file(bool waitForSync, const ZQSlotQt& complete, const ZQSlotQt& cancel);
    [[nodiscard]] int close_file();
    [[nodiscard]] int file_close(ZQFlags<ZQFileClose> how);
    // Closes every database window from the last; stops at the first that
    // has to ask, and ends the program once all are closed.
    [[nodiscard]] int quit_all(ZQDBManagerQt* receiver, bool waitForSync);
    // The recent files as actions of the menu, hidden with fewer than two.
    [[nodiscard]] int fill_recent_menu(QMenu* menu, QObject* receiver, const char* slot);
    // The window's first start: keeps the number, mode and intervals,
    // chooses the file (an empty name: the last session's, the most recent
    // or the default data file for the default name, which alone may be
    // made without asking), shows the window and starts loading the file.
    // The load ends in db_loaded, db_create, db_failed or db_cancelled.
    [[nodiscard]] int start(const std::string& fileName, int mode, int periodicMs, int quietMs, int interactMs,
                            const std::string& defaultName, int number);

Q_SIGNALS:
    void push_state_changed();
    void schema_changed();

public Q_SLOTS:
    void app_state_changed(Qt::ApplicationState state);
    void interact_timer_expired();
    void periodic_timer_expired();
    void frequent_timer_expired();
    // The step after one that left work of its own (see update_step).
    void step_soon();
    void gui_started();
    void db_loaded(const string& loadFileName);
    void force_recalculate();
    // The window interface's refreshes, forced, a failure shown.
    void refresh_display();
    void refresh_data();
    void db_cancelled() {}
    void db_imported() {}
    void db_failed();
    void db_export(const string& fileName);
    void db_close_file();
    void db_close_window();
    void db_quit();
    void file_saveas_selected(const string& fileName);
    void undo_selected();
    void confirm_undo(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void redo_selected();
    void confirm_redo(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void quick_note();

protected:
    void closeEvent(QCloseEvent* event) override;
    // This window's input was noted: every database window restarts its interaction timer.
    void note_interaction();
    // Called between the parts of the start after a load: the loop runs
    // what waits once the start has held it for a step (the window held);
    // forced, at once, before a part that takes a step of its own.
    void start_gives_way(bool forced = false);

    std::int8_t m_mode = 1;
    bool m_started = false;
    int m_id = -1;
    int m_periodicInterval = 10000;
    int m_quietInterval = 300000;
    int m_interactInterval = 15;
    bool m_deferWhileInteracting = false;
    bool m_stepSoonQueued = false;
    bool m_fullUpdateRequested = false;
    bool m_updateWanted = false;
    ZQDate m_lastUpdate;
    ZQDate m_lastInteraction;
    std::int64_t m_lastChangeCount = -1;
    std::int64_t m_shownChangeCount = -1;
    // Update steps run to their end.
    int m_stepCount = 0;
    QAction* m_updateAction = nullptr;
    QAbstractButton* m_updateButton = nullptr;
    QIcon m_idleIcon;
    QIcon m_pendingIcon;
    QIcon m_busyIcon;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;

    void connect_timers();
    int choose_mode(bool interacting, bool takenIn);
    [[nodiscard]] int post_checks();
    // Runs a definition check; true when it failed short of a severe failure.
    static bool check_failed(int status, int& severe);
    [[nodiscard]] int reopen_session(const std::string& loadFileName);
    void show_icon(const QIcon& icon);
    void restart_periodic();
    // The database's undo or redo after the exact yes.
    void confirm_step(const std::string& option, bool back);
    // With the application's extension unless it ends in it already (case counts).
    static std::string with_extension(const std::string& name);

    // Notifications, schema edits and help entries.
public:
    // The notification kind of quick notes; a note's notification has the
    // negative of it as object id and the note's index as sequence.
    static constexpr int NotesScheme = 1001;
    static const char* const SpecEditTitle;    // "Spec Edit"
    static const char* const SpecEditQuestion; // "Do you want to save a copy of your data before ..."

    // Lists the window's notifications in the bar, which redraws with them.
    [[nodiscard]] int set_notify_bar(ZQNotifyBarQt* bar, const std::string& trayIcon, const std::string& schemeIcon);
    [[nodiscard]] int attach_notify_list(ZQTreeWidgetQt* view, const std::string& trayIcon,
                                         const std::string& schemeIcon);
    // Asks whether to save first when there are unsaved changes, then opens the schema dialog.
    int confirm_spec_edit();
    // A separator and the manual, new-features and feedback entries, answered by the receiver.
    void add_help_actions(ZQDBManagerQt* receiver, QMenu* helpMenu);

public Q_SLOTS:
    void notify_selected(ZQTarvel::ZQIdList selected);
    void notify_triggered(ZQTarvel::ZQId id);
    void notify_context(QPoint point, ZQTarvel::ZQId id);
    void start_spec_confirm(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void object_specs_applied();

private:
    // The schema dialog on that spec (-1: none chosen); its closing is relayed as schema_changed.
    [[nodiscard]] int open_schema(int specId);
    void show_note(int index);

    // Opening, creating and importing through the loading and import overlays.
public:
    // The result arrives in db_loaded, db_create, db_failed or db_cancelled.
    [[nodiscard]] int load_file(const std::string& fileName, const std::string& fallbackFileName,
                                ZQFlags<ZQLoadFile> load);
    // Only while no file is loaded and with a name.
    [[nodiscard]] int create_file(const std::string& fileName);
    [[nodiscard]] int import_file(const std::string& title, const std::string& filter, const std::string& copyTarget,
                                  ZQFlags<ZQImport> how) override;

public Q_SLOTS:
    void db_create(const string& fileName);

    // File > New and Open: the choosers, and their answers.
public:
    // The save chooser for a new data file in the data folder.
    [[nodiscard]] virtual int file_new();
    // With allow false a loaded file refuses unless another window can take the new one.
    [[nodiscard]] int select_new_file(const std::string& title, const std::string& filter, const std::string& startPath,
                                      bool allow);
    [[nodiscard]] int select_open_file(const std::string& title, const std::string& filter, bool allow);

public Q_SLOTS:
    void file_new_selected(const string& fileName);
    void file_open_selected(const string& fileName);

private:
    // Says so and answers true while a file is loaded, unless allowed or another window can take the new one.
    bool refuse_second_file(bool allow);
};

} // namespace ZQTarvel
