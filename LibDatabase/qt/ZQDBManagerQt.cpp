/*
 * Ties one main window to one database and drives the data from the event loop. Timers, input and
 * application state mostly set flags; the frequent timer polls them and runs update_step(), which
 * takes in linked copies, recalculates, collects notifications, saves and redraws. Loading,
 * creating and slow unloading are handed to overlays that report back through slots, so a command
 * may return before its work is done. The suspension flag, the hold count and the in-update flag
 * turn a step away without an error. Status codes travel up to a slot, where error_show() presents
 * them. The timers start in db_loaded(), after the first step.
 */
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/db/ZQLoadProgress.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQLockFile.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "LibGui/qt/ZQAboutBoxQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibDatabase/qt/ZQDBImportQt.h"
#include "LibDatabase/qt/ZQDBLoadQt.h"
#include "LibDatabase/qt/ZQDBUnloadQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibGui/qt/ZQReleaseNoteQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibDatabase/qt/ZQScriptEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibDatabase/qt/ZQSpecListQt.h"
#include "LibComms/web/ZQGoogleService.h"
#include "LibComms/web/ZQWebStep.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace ZQTarvel {

const char* const ZQDBManagerQt::RecalculatingText = "Recalculating...";
const char* const ZQDBManagerQt::SpecErrorsText = "Object spec errors";
const char* const ZQDBManagerQt::QueryErrorsText = "Query errors";
const char* const ZQDBManagerQt::ScriptErrorsText = "Script errors in ";
// The answer slots compare the whole string, suffixes included. A question has to offer this very
// constant for its answer to count as yes.
const char* const ZQDBManagerQt::YesOption = "Yes#Default#Shortcut:y";
const char* const ZQDBManagerQt::NoOption = "No#Escape#Shortcut:n";

namespace {
// The status strip shows only when a step takes longer than this.
const int StatusDelayMicro = 1000000;
// The notification ids of the definition checks.
const int DefinitionErrorId = -101;
// notify_selected() and notify_triggered() test for these negative ids before they take an id for
// that of an object.
const int ScriptErrorId = -102;

// Mouse moves and button releases fall to the default, so a pointer that merely passes over a
// window does not count as interaction and does not put off the save.
bool is_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

// Gives the definition, script and checker errors one scheme, one priority and one end date, so
// that they differ in text and id only.
int post_error(ZQNotifyList& list, const std::string& message, const ZQId& id)
{
    return list.post(ZQNotifyItem(message, id, ZQDBManagerQt::ErrorScheme, ZQDBManagerQt::ErrorPriority,
                                  ZQDate::END_OF_TIME));
}
} // namespace

// The state that update_step(), the timers and the application's state changes share. It lives as
// long as the window, and the timers in it are members, so nothing has to delete them.
struct ZQDBManagerQt::Impl {
    explicit Impl(ZQDatabase* database) : m_clipboard(database) {}

    ZQDBClipboardQt m_clipboard;
    ZQLockFile m_lockFile;
    // Kept apart from the hold count because a return to the active state clears this flag
    // outright, while a hold has to last until its owner lets go.
    bool m_updatesSuspended = false;
    // A count, not a flag, so that holds can nest.
    int m_updateHolds = 0;
    // Turns away a step that is asked for by events which run inside another step.
    bool m_inUpdate = false;
    // Repeats. Its timeout only sets m_updateWanted; the step itself is run by the frequent timer.
    QTimer m_periodicTimer;
    // Single shot, started again at the end of its own tick. While it is stopped, neither
    // frequent_timer_expired() nor step_soon() runs a step.
    QTimer m_frequentTimer;
    // No slot is connected to its timeout here. Whether it still runs is the information: running
    // means that a full recalculation was done lately and that no change has come since.
    QTimer m_quietTimer;
    // Runs while the user is at work. Each input starts it afresh, and its end marks the pause in
    // which saving and full recalculation may go on.
    QTimer m_interactTimer;
    ZQNotifyListQt m_notifyList;
    ZQNotesToolbarQt* m_notesToolbar = nullptr;
    // Asks post_checks() to resolve the specs again. It stays set when that fails severely, so the
    // next step repeats the attempt.
    bool m_checkSpecs = true;
    // The last outcome, kept between steps: the error is posted in each pass, but the specs are
    // resolved only on request.
    bool m_specErrors = false;
    bool m_checkQueries = true;
    bool m_queryErrors = false;
    // In milliseconds. Zero or less means that a step runs without a budget.
    int m_stepShareMs = 0;
    // The consistency checker's run.
    ZQStepBudget::Job m_checkerJob;
    // The start after a load, while it runs.
    ZQWindowHoldQt* m_startHold = nullptr;
    // Between a history step and its update step.
    std::unique_ptr<ZQWindowHoldQt> m_stepHold;
};

// The clipboard in the Impl gets the same database pointer as the base. Without a ZQApplicationQt
// the window is not registered and no event filter is installed, and note_interaction() then
// serves this window alone.
ZQDBManagerQt::ZQDBManagerQt(ZQDatabase* database, QWidget* parent)
    : ZQMainWindowQt(parent), ZQDBManager(database), m_impl(new Impl(database))
{
    connect_timers();
    if (ZQApplicationQt* app = ZQApplicationQt::current()) {
        (void)app->add_db_manager(this); // This window: never null.
        // Installed on the application, so the window sees the input of its dialogs and of the
        // other windows too, not just its own.
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &ZQDBManagerQt::app_state_changed);
    }
}

ZQDBManagerQt::~ZQDBManagerQt()
{
    // While the window is whole: the hold lets go of it.
    m_impl->m_stepHold.reset();
    if (ZQApplicationQt* app = ZQApplicationQt::current()) {
        qApp->removeEventFilter(this);
        app->remove_db_manager(this);
    }
}

// Puts the flags in their starting state and wires the timers without starting one. The
// connections are queued, so a handler runs from the event loop and not inside the timer's own
// delivery.
void ZQDBManagerQt::connect_timers()
{
    Impl& d = *m_impl;
    d.m_checkSpecs = true;
    d.m_checkQueries = true;
    d.m_specErrors = false;
    d.m_queryErrors = false;
    d.m_updatesSuspended = false;
    d.m_inUpdate = false;
    d.m_periodicTimer.setTimerType(Qt::CoarseTimer);
    d.m_frequentTimer.setTimerType(Qt::CoarseTimer);
    d.m_quietTimer.setTimerType(Qt::CoarseTimer);
    // With a single shot a long step cannot pile up timeouts behind it: the next tick is counted
    // from the end of this one.
    d.m_frequentTimer.setSingleShot(true);
    d.m_quietTimer.setSingleShot(true);
    d.m_interactTimer.setSingleShot(true);
    connect(&d.m_periodicTimer, &QTimer::timeout, this, &ZQDBManagerQt::periodic_timer_expired, Qt::QueuedConnection);
    connect(&d.m_frequentTimer, &QTimer::timeout, this, &ZQDBManagerQt::frequent_timer_expired, Qt::QueuedConnection);
    connect(&d.m_interactTimer, &QTimer::timeout, this, &ZQDBManagerQt::interact_timer_expired, Qt::QueuedConnection);
}

std::ostream& ZQDBManagerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBManagerQt", stream, indent);
    o.add_value("m_id", m_id);
    ZQMainWindowQt::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// Opens nothing. The out pointer is cleared and ZQErrC_okCancel is returned, which is no failure,
// so a caller such as reopen_session() simply goes on.
int ZQDBManagerQt::new_main_window(const std::string&, int, ZQDBManagerQt** window)
{
    if (window)
        *window = nullptr;
    return ZQErrC_okCancel;
}

// All in milliseconds. A timer that already runs keeps its old interval until it is started with
// the new one. With periodicMs at zero or less, db_loaded() starts neither the periodic nor the
// frequent timer, so no step comes by itself.
void ZQDBManagerQt::set_intervals(int periodicMs, int quietMs, int interactMs)
{
    m_periodicInterval = periodicMs;
    m_quietInterval = quietMs;
    m_interactInterval = interactMs;
}

// Not a lasting choice: app_state_changed() sets and clears the same flag as the application is
// suspended and comes back. Use hold_updates() for a pause that has to survive that.
void ZQDBManagerQt::set_updates_suspended(bool on)
{
    m_impl->m_updatesSuspended = on;
}

bool ZQDBManagerQt::updates_suspended() const
{
    return m_impl->m_updatesSuspended || m_impl->m_updateHolds > 0;
}

// Calls come in pairs. Two calls with true and one with false leave a count of 1, and the updates
// still wait. A release at zero stays at zero, so it cannot cancel a hold taken later.
void ZQDBManagerQt::hold_updates(bool on)
{
    int& holds = m_impl->m_updateHolds;
    holds = on ? holds + 1 : std::max(0, holds - 1);
}

int ZQDBManagerQt::update_holds() const
{
    return m_impl->m_updateHolds;
}

// Returns the first registered window over this database. Entries that are not of this class are
// passed over, and a null database or a missing application gives null.
ZQDBManagerQt* ZQDBManagerQt::find_db_manager(const ZQDatabase* database)
{
    ZQApplicationQt* app = ZQApplicationQt::current();
    for (int i = 0; database && app && i < app->db_manager_count(); ++i)
        if (ZQDBManagerQt* w = dynamic_cast<ZQDBManagerQt*>(app->db_manager(i)))
            if (w->database() == database)
                return w;
    return nullptr;
}

ZQDBClipboardQt* ZQDBManagerQt::clipboard() const { return &m_impl->m_clipboard; }
ZQNotifyList& ZQDBManagerQt::get_notify_list() { return m_impl->m_notifyList; }
ZQNotifyListQt* ZQDBManagerQt::get_notify_list_qt() const { return &m_impl->m_notifyList; }
ZQNotesToolbarQt* ZQDBManagerQt::get_notes_toolbar() const { return m_impl->m_notesToolbar; }
const QTimer& ZQDBManagerQt::periodic_timer() const { return m_impl->m_periodicTimer; }
const QTimer& ZQDBManagerQt::frequent_timer() const { return m_impl->m_frequentTimer; }
const QTimer& ZQDBManagerQt::quiet_timer() const { return m_impl->m_quietTimer; }
const QTimer& ZQDBManagerQt::interact_timer() const { return m_impl->m_interactTimer; }

// The old toolbar is disconnected before the pointer is replaced, since afterwards nothing here
// could reach it and its changes would go on redrawing this window. Null detaches the toolbar and
// leaves none in its place.
int ZQDBManagerQt::set_notes_toolbar(ZQNotesToolbarQt* toolbar)
{
    Impl& d = *m_impl;
    if (d.m_notesToolbar)
        disconnect(d.m_notesToolbar, &ZQNotesToolbarQt::notes_changed, this, &ZQDBManagerQt::refresh_display);
    d.m_notesToolbar = toolbar;
    if (!toolbar)
        return ZQErrC_ok;
    ZQ_CHECK(toolbar->set_database(database()));
    connect(toolbar, &ZQNotesToolbarQt::notes_changed, this, &ZQDBManagerQt::refresh_display, Qt::UniqueConnection);
    return ZQErrC_ok;
}

void ZQDBManagerQt::show_icon(const QIcon& icon)
{
    if (!m_updateAction || !m_updateButton)
        return;
    m_updateAction->setIcon(icon);
    m_updateButton->setIcon(icon);
    // repaint() paints at once. An update() would wait for the event loop, which the step that
    // follows keeps busy, and the busy icon would never be seen.
    m_updateButton->repaint();
}

void ZQDBManagerQt::set_update_icon(int kind)
{
    switch (kind) {
    case 0:
        // The pending icon shows when a full recalculation is due: the quiet timer has ended or
        // was stopped by a change, or a full update was asked for. The idle icon needs both a
        // running timer and no request.
        show_icon(!m_impl->m_quietTimer.isActive() || m_fullUpdateRequested ? m_pendingIcon : m_idleIcon);
        break;
    case 1:
        show_icon(m_pendingIcon);
        break;
    case 2:
        show_icon(m_busyIcon);
        break;
    default:
        break;
    }
}

// The window interface.

bool ZQDBManagerQt::needs_update()
{
    ZQDatabase* db = database();
    if (!db || !db->report_changes(m_shownChangeCount))
        return false;
    // Asking uses the news up: the counter moves on, so a second call with no change in between
    // answers false. update_step() calls this for that effect alone and drops the answer.
    m_shownChangeCount = db->max_change_counter();
    return true;
}

// Where a file is loaded this is a whole update step, with recalculation, save and display, not
// just a fetch of data.
int ZQDBManagerQt::do_update_data()
{
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

int ZQDBManagerQt::do_update_display()
{
    // The whole pass is presented: the list, the new alerts and tray
    // messages, and the bar, which shows only once told.
    ZQ_CHECK(m_impl->m_notifyList.update_notifications());
    return ZQErrC_ok;
}

int ZQDBManagerQt::do_update_level3()
{
    return ZQErrC_ok;
}

void ZQDBManagerQt::refresh_display()
{
    error_show(update_display(true), ZQSevSerious);
}

void ZQDBManagerQt::refresh_data()
{
    error_show(update_data(true), ZQSevSerious);
}

// The application menu's commands.

void ZQDBManagerQt::about_selected()
{
    error_show(ZQAboutBoxQt::show_about(this), ZQSevSerious);
}

void ZQDBManagerQt::manual_selected()
{
    error_show(ZQHelp::instance()->show_help(std::string(), this), ZQSevSerious);
}

void ZQDBManagerQt::features_selected()
{
    error_show(ZQReleaseNoteQt::open_dialog(this), ZQSevSerious);
}

void ZQDBManagerQt::feedback_selected()
{
    error_show(ZQFeedbackQt::show_feedback(this), ZQSevSerious);
}

void ZQDBManagerQt::quick_note()
{
    // Tested again although eventFilter() has done so: the call from there is queued, and the
    // toolbar may be detached before it arrives.
    if (ZQNotesToolbarQt* bar = m_impl->m_notesToolbar)
        error_show(bar->add_note(this), ZQSevSerious);
}

// Timers.

void ZQDBManagerQt::restart_periodic()
{
    QTimer& timer = m_impl->m_periodicTimer;
    // start() on a running timer begins its interval anew. A stopped one is left alone, because it
    // stands for a window whose automatic steps have not begun or were never wanted.
    if (timer.isActive())
        timer.start();
}

// Only leaves a note for the next frequent tick. update_step() also calls it through a single
// shot, to get a second step after a linked copy brought data.
void ZQDBManagerQt::periodic_timer_expired()
{
    m_updateWanted = true;
}

// The user has paused, so a step is wanted now: it may save, which the steps during the work did
// not. The periodic interval starts over so that its own request does not follow close behind.
void ZQDBManagerQt::interact_timer_expired()
{
    m_updateWanted = true;
    restart_periodic();
}

// The poll behind the automatic steps. A tick looks for a request of the background work, for news
// of linked copies and for m_updateWanted, and runs a step when it finds one of them. A step that
// is turned away leaves m_updateWanted set, so that request is seen again on the next tick.
void ZQDBManagerQt::frequent_timer_expired()
{
    ZQDatabase* db = database();
    // A file loading again in this window (its events run between the load's
    // marks) is asked nothing until it is in.
    if (db && db->load_progress().running()) {
        // The timer is a single shot, so it has to be started on this way out too, or the polling
        // would end with the first load that it meets.
        m_impl->m_frequentTimer.start(FrequentMs);
        return;
    }
    // take_update clears the background work's request, so it is asked in any case.
    const bool requested = db && db->take_update();
    const bool news = db && db->linked_has_news();
    if (news || requested || m_updateWanted) {
        // A step that fails seriously stops this window's automatic steps.
        if (error_show(zq_web_step(ZQ_HERE, [this] { return update_step(); }), ZQSevSerious) >= ZQSevSerious) {
            m_impl->m_frequentTimer.stop();
            return;
        }
    }
    m_impl->m_frequentTimer.start(FrequentMs);
}

void ZQDBManagerQt::step_soon()
{
    // Cleared before the step runs, so that the step can queue the next call if it leaves work
    // again. Cleared afterwards, it would keep a sliced job from going on before the next tick.
    m_stepSoonQueued = false;
    ZQDatabase* db = database();
    // Only where the frequent timer runs the steps (it stops after a step that failed badly).
    if (!db || !m_impl->m_frequentTimer.isActive() || db->load_progress().running() || !db->take_update())
        return;
    if (error_show(update_step(), ZQSevSerious) >= ZQSevSerious)
        m_impl->m_frequentTimer.stop();
}

void ZQDBManagerQt::gui_started()
{
    error_show(after_gui_started(), ZQSevSerious);
}

void ZQDBManagerQt::force_recalculate()
{
    show_icon(m_busyIcon);
    // Set before the events run: a step that one of them starts already does the full pass. A step
    // that is turned away leaves the flag set, and the next one that gets through takes it.
    m_fullUpdateRequested = true;
    QCoreApplication::processEvents();
    error_show(zq_web_step(ZQ_HERE, [this] { return update_step(); }), ZQSevSerious);
}

// The update step.

int ZQDBManagerQt::choose_mode(bool interacting, bool takenIn)
{
    // Answers 2 for a full recalculation, 1 when the data changed since the last step and 0 when
    // there is nothing to do. Say the quiet interval is 60000: a full pass starts the timer and
    // gives 2. A change ten seconds later gives 1 and stops the timer, and the first step after
    // the user pauses gives 2 again, though the minute is not over.
    ZQDatabase* db = database();
    QTimer& quiet = m_impl->m_quietTimer;
    // A request for a full update overrides both the quiet time and the user's activity.
    if ((!quiet.isActive() && !interacting) || m_fullUpdateRequested) {
        // What a linked copy brought is recalculated fully on the next step.
        if (takenIn) {
            m_fullUpdateRequested = true;
            return 0;
        }
        quiet.start(m_quietInterval);
        m_fullUpdateRequested = false;
        return 2;
    }
    if (db->report_changes(m_lastChangeCount)) {
        m_lastChangeCount = db->max_change_counter();
        // With the timer stopped, the next step that finds the user idle makes the full pass for
        // this change.
        quiet.stop();
        return 1;
    }
    return 0;
}

// Has three outcomes. A success gives false. An ordinary failure gives true and leaves severe as
// it was, for a notification to tell of. A severe failure gives true and sets severe, with its
// report kept for the caller to return.
bool ZQDBManagerQt::check_failed(int status, int& severe)
{
    if (!error_is_failure(status))
        return false;
    if (error_is_severe(status)) {
        severe = error_add_context(ZQ_HERE);
        return true;
    }
    // The notification tells of it; the report is not left pending.
    ZQError::instance()->pop();
    return true;
}

// Resolves specs and compiles queries only when asked to, but posts their remembered errors in
// each pass. Whoever opens the specs for editing sets both request flags again, so corrected
// definitions lose their error.
int ZQDBManagerQt::post_checks()
{
    Impl& d = *m_impl;
    ZQDatabase* db = database();
    int severe = ZQErrC_ok;
    if (d.m_checkSpecs) {
        d.m_specErrors = check_failed(db->resolve_specs(false), severe);
        // A severe failure leaves before the request flag is cleared, so the check is made again
        // in the next step.
        if (error_is_failure(severe))
            return severe;
        d.m_checkSpecs = false;
    }
    if (d.m_checkQueries) {
        d.m_queryErrors = check_failed(db->compile_queries(false), severe);
        if (error_is_failure(severe))
            return severe;
        d.m_checkQueries = false;
    }
    // Spec and query errors share one id because activating either leads to the same place,
    // confirm_spec_edit().
    const ZQId definitionId(DefinitionErrorId, -1, -1);
    if (d.m_specErrors)
        ZQ_CHECK(post_error(d.m_notifyList, SpecErrorsText, definitionId));
    if (d.m_queryErrors)
        ZQ_CHECK(post_error(d.m_notifyList, QueryErrorsText, definitionId));
    int objectId = -1;
    int specId = -1;
    // Only the first script error is posted. Once it is corrected, the next pass finds the one
    // after it.
    if (const ZQDBScript* script = db->next_script_error(nullptr, objectId, specId)) {
        const std::string text = ScriptErrorsText + script->name() + ":" + std::to_string(script->error_line()) + ": "
                                 + script->error_text();
        ZQ_CHECK(post_error(d.m_notifyList, text, ZQId(ScriptErrorId, -1, -1)));
    }
    return ZQErrC_ok;
}

// Returns ZQErrC_ok both when the step ran and when it was turned away. A caller that has to know
// the difference compares m_stepCount before and after, as update_after_change() does.
int ZQDBManagerQt::update_step()
{
    Impl& d = *m_impl;
    if (d.m_updatesSuspended || d.m_updateHolds > 0 || d.m_inUpdate)
        return ZQErrC_ok;
    // Holds until the step is left by whichever return, the early ones of ZQ_CHECK included. It
    // comes after the test above, which would otherwise turn away its own step.
    ZQScopeGuard guard(d.m_inUpdate);
    ZQDatabase* db = database();
    if (!db || !db->is_loaded())
        return ZQErrC_ok;

    const ZQDate now = date_now();
    // After a long time without a step, locked objects and a minimised window no longer hold it
    // back. With ForceAfterSeconds at 600, a lock delays the steps for ten minutes and not for
    // good.
    const bool forced = !m_lastUpdate.is_valid() || (now - m_lastUpdate).total_seconds() > ForceAfterSeconds;
    const bool interacting = d.m_interactTimer.isActive();
    // A deferral lasts no longer than the interaction that it was made for. While it lasts it
    // turns away even a forced step, since this test comes first.
    if (!interacting)
        m_deferWhileInteracting = false;
    else if (m_deferWhileInteracting)
        return ZQErrC_ok;
    // m_updateWanted stays set on this way out, so a step that it asked for is tried again with
    // each frequent tick until the lock is gone or the window is restored.
    if (!forced && (db->any_object_locked() || (windowState() & Qt::WindowMinimized)))
        return ZQErrC_ok;

    // The sliced jobs of the step share its time; what gives way goes on in the next step.
    std::optional<ZQStepBudget> budget;
    if (d.m_stepShareMs > 0)
        budget.emplace(d.m_stepShareMs);
    show_icon(m_busyIcon);
    // A recalculation running apart shows the same text already: a status of
    // the step's own would take its place and clear it as the step ends, and
    // the strip over the window would be taken down and painted again.
    std::optional<ZQAppStatusSetter> status;
    if (!ZQApplication::has_instance() || ZQApplication::instance()->current_status() != RecalculatingText)
        status.emplace(RecalculatingText, true, StatusDelayMicro);
    const int flushed = error_flush_handlers(true);
    if (error_is_severe(flushed))
        quit_application(flushed);
    else if (flushed == ZQErrC_okHandled)
        return ZQErrC_ok;

    // The linked copies come before the recalculation, because the mode depends on whether they
    // brought data.
    ZQ_CHECK(db->sync_linked_databases(!db->has_unsaved_changes()));
    const bool takenIn = db->sync_result() >= 2;
    const int mode = choose_mode(interacting, takenIn);
    ZQ_CHECK(db->update(mode));
    ZQ_CHECK(update_calendar());
    (void)needs_update();

    // Opens the pass of notifications that do_update_display() presents. The checker, the derived
    // window and post_checks() all have to post between here and the display.
    d.m_notifyList.begin_update();
    ZQDBChecker& checker = db->checker();
    // A first pass over a large file goes in slices, one a step.
    checker.set_slice(ZQDBChecker::SliceObjects);
    // Its findings are those of the data a step before: they can wait a step.
    if (!ZQStepBudget::give_way(d.m_checkerJob)) {
        ZQStepBudget::Run run(d.m_checkerJob);
        ZQ_CHECK(checker.run(1, true));
    }
    // The findings of the checker's last run are posted even in a step where the checker gave way.
    // With a limit of 100, a file with 250 findings shows the first 100.
    const int items = std::min(checker.item_count(), MaxCheckerNotifications);
    for (int i = 0; i < items; ++i)
        if (const ZQDBCheckItem* item = checker.item_at(i))
            ZQ_CHECK(post_error(d.m_notifyList, item->short_message(), ZQId(item->id(), -1, -1)));
    ZQ_CHECK(add_notifications(d.m_notifyList));
    ZQ_CHECK(post_checks());

    // While the user is at work the save waits. interact_timer_expired() asks for a new step once
    // they pause, and that one gets here with interacting false.
    if (!interacting)
        ZQ_CHECK(save_if_changed(mode == 2));
    set_update_icon(0);
    // Before the display, which shows the recalculation's status if it still runs.
    status.reset();
    ZQ_CHECK(update_display(true));
    ZQFileWindow::set_current(this);
    emit push_state_changed();
    // From here on the step counts as done. The time is taken anew, so the span to the next forced
    // step is measured from the end of a long step and not from its start.
    m_lastUpdate = date_now();
    m_updateWanted = false;
    // What the step itself changed (recalculation, a merge, the save) is no
    // change for the next step to react to.
    m_lastChangeCount = db->max_change_counter();
    // Moves only for a step that came this far, which is how update_after_change() tells it from
    // one that was turned away.
    ++m_stepCount;
    // A sliced job ran out of its share, so an update is posted, and the test below then sees it
    // and queues the next step.
    if (budget && budget->work_left())
        db->post_update();
    // Work the step left for the next one (a slice of a long job, whose
    // views wait for its end) goes on once the events queued meanwhile have
    // run, not a frequent tick later.
    if (db->update_posted() && !m_stepSoonQueued) {
        // One queued call at a time: step_soon() clears the flag as it starts.
        m_stepSoonQueued = true;
        QTimer::singleShot(0, this, &ZQDBManagerQt::step_soon);
    }
    // choose_mode() put the full recalculation of the new data off to the next step. This asks for
    // that step after FrequentMs instead of a whole periodic interval.
    if (takenIn)
        QTimer::singleShot(FrequentMs, this, &ZQDBManagerQt::periodic_timer_expired);
    else
        restart_periodic();
    return ZQErrC_ok;
}

void ZQDBManagerQt::set_step_share(int ms)
{
    m_impl->m_stepShareMs = ms;
}

// Without a loaded file there is no step to run, but a pass in which nothing was posted is still
// presented, so the list keeps up with the window.
int ZQDBManagerQt::update_now()
{
    ZQDatabase* db = database();
    if (db && db->is_loaded()) {
        ZQ_CHECK(update_step());
        return ZQErrC_ok;
    }
    m_impl->m_notifyList.begin_update();
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

// Makes sure that the change is seen even when the step is turned away. A count of 7 before and 7
// after means that no step ran to its end, so the notifications are presented here; a count of 8
// means that the step has done it.
int ZQDBManagerQt::update_after_change()
{
    const int steps = m_stepCount;
    ZQ_CHECK(update_now());
    if (m_stepCount == steps)
        ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

// The first load.

void ZQDBManagerQt::db_loaded(const string& loadFileName)
{
    // Reached from the load overlay once the file is in. The order matters: the views are filled,
    // then the first step runs, and only then do the timers start, so no automatic step meets a
    // half-built window. A serious error on the way returns early and leaves the rest of the start
    // undone.
    ZQDatabase* db = database();
    if (!db)
        return;
    // Auto save is turned on only where no choice is stored; a stored setting is not touched.
    if (ZQParam::instance()->get_system(ZQDatabase::AutoSaveSetting, std::string()).empty())
        db->set_auto_save(true);
    ZQApplication* app = ZQApplication::instance();
    ZQApplicationQt* gui = ZQApplicationQt::current();
    const int windows = gui ? gui->db_manager_count() : 1;
    // The number passed is that of the other windows: 0 for the first window, 2 for the third.
    if (!loadFileName.empty() &&
        error_show(app->add_recent_file(loadFileName, windows - 1), ZQSevSerious) >= ZQSevSerious)
        return;
    int started = ZQErrC_ok;
    {
        // The start fills every view: it gives way to the loop between its
        // parts, and the first update is a step of its own.
        ZQWindowHoldQt hold(*this);
        // Points to an object on the stack. Ended is declared after the hold and so is destroyed
        // before it, also when start_gui() throws, and starting() never looks at a hold that is
        // gone.
        m_impl->m_startHold = &hold;
        struct Ended {
            ZQWindowHoldQt*& hold;
            ~Ended() { hold = nullptr; }
        } ended{m_impl->m_startHold};
        hold.give_way();
        started = start_gui();
        // A failed start goes straight to its error message; only one that succeeded gives way
        // once more.
        if (!error_is_failure(started))
            hold.give_way(true);
    }
    if (error_show(started, ZQSevSerious) >= ZQSevSerious)
        return;
    // exit() merely tells the event loop to end. The rest of this method still runs before control
    // gets back to the loop.
    if (started == ZQErrC_okShutdown)
        QCoreApplication::exit(ZQErrC_okShutdown);
    // The first update comes with the first paint of every view: its sliced
    // jobs take half the share.
    const int share = m_impl->m_stepShareMs;
    m_impl->m_stepShareMs = share / 2;
    const int first = zq_web_step(ZQ_HERE, [this] { return update_step(); });
    // Put back before the result is looked at, so that a failed first step does not leave the
    // window with half its share. A share of 40 is 20 during that step and 40 from here on.
    m_impl->m_stepShareMs = share;
    if (error_show(first, ZQSevSerious) >= ZQSevSerious)
        return;
    if (m_periodicInterval > 0) {
        m_impl->m_periodicTimer.start(m_periodicInterval);
        m_impl->m_frequentTimer.start(FrequentMs);
    }
    QTimer::singleShot(100, this, &ZQDBManagerQt::gui_started);
    const int kindDrive = 'g';
    // The service is started only for a file that has an external of this kind, and only when the
    // service has a client to work with.
    if (db->find_external(kindDrive)) {
        ZQGoogleService* drive = ZQGoogleService::instance();
        if (drive && drive->has_client() && error_show(drive->start(), ZQSevSerious) >= ZQSevSerious)
            return;
    }
    m_started = true;
    if (gui && error_show(gui->handle_pending_url(), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(reopen_session(loadFileName), ZQSevSerious);
}

bool ZQDBManagerQt::starting() const
{
    return m_impl->m_startHold != nullptr;
}

// Does nothing outside the start, so code that fills a view can call it without asking starting()
// first.
void ZQDBManagerQt::start_gives_way(bool forced)
{
    if (ZQWindowHoldQt* hold = m_impl->m_startHold)
        hold->give_way(forced);
}

int ZQDBManagerQt::reopen_session(const std::string& loadFileName)
{
    ZQApplicationQt* gui = ZQApplicationQt::current();
    // Only a lone window opens others. The windows opened here come through db_loaded() too, but
    // they find a count above one and stop at this test, so the session is not opened over and
    // over.
    if (!gui || gui->db_manager_count() != 1 || !can_open_in_new_window())
        return ZQErrC_ok;
    ZQApplication* app = ZQApplication::instance();
    // A copy, because the loop below opens windows, and a window that loads adds to the
    // application's own list of recent files.
    std::vector<std::string> candidates = app->m_session;
    if (candidates.empty()) {
        candidates = app->m_recentFile;
        // A negative count is taken as zero before the cast, as it would turn into a huge size_t.
        // With five recent files, a count of 2 keeps the first two and a count of -1 keeps none.
        const size_t count = static_cast<size_t>(std::max(app->m_recentWindows, 0));
        if (candidates.size() > count)
            candidates.resize(count);
    }
    const std::string loadedName = file_name_part(loadFileName);
    for (const std::string& candidate : candidates) {
        // Names are compared without their folders, so the file that is open already is recognised
        // however its path is written.
        if (file_name_part(candidate) == loadedName)
            continue;
        ZQDBManagerQt* window = nullptr;
        const int opened = new_main_window(candidate, m_mode, &window);
        if (error_is_failure(opened))
            return error_add_context(ZQ_HERE);
    }
    // The new windows came up over this one; the window that the user started goes back to the
    // front.
    if (!candidates.empty())
        raise();
    return ZQErrC_ok;
}

// The application's state.

void ZQDBManagerQt::app_state_changed(Qt::ApplicationState state)
{
    Impl& d = *m_impl;
    ZQDatabase* db = database();
    switch (state) {
    case Qt::ApplicationActive: {
        const ZQDate now = date_now();
        // Worked out before note_interaction(), which sets m_lastInteraction to now and would make
        // each return look short.
        const bool longAway = !m_lastInteraction.is_valid()
                              || (now - m_lastInteraction).total_seconds() > ForceAfterSeconds;
        note_interaction();
        d.m_updatesSuspended = false;
        if (longAway)
            error_show(after_gui_started(), ZQSevSerious);
        // The stopped quiet timer makes the next idle step a full one, while the new m_lastUpdate
        // keeps that step from being forced past locked objects right after the return.
        d.m_quietTimer.stop();
        m_lastUpdate = now;
        break;
    }
    case Qt::ApplicationHidden:
        // zq_web_step() turns a failure that the save throws into a returned status, so it can be
        // shown here instead of leaving a Qt slot as an exception.
        if (error_show(zq_web_step(ZQ_HERE, [this] { return save_if_changed(false); }), ZQSevInternal) < ZQSevInternal)
            d.m_updatesSuspended = false;
        break;
    case Qt::ApplicationInactive:
        if (error_show(zq_web_step(ZQ_HERE, [this] { return save_if_changed(false); }), ZQSevInternal) <
            ZQSevInternal) {
            d.m_updatesSuspended = false;
            // The first step after this is a full recalculation, whatever the quiet timer says.
            m_fullUpdateRequested = true;
        }
        break;
    case Qt::ApplicationSuspended: {
        // The platform may end a suspended application without further notice, so the steps stop
        // and the data is written at once. The session is closed only after that.
        d.m_updatesSuspended = true;
        if (!db || !db->is_loaded())
            break;
        int saved = ZQErrC_ok;
        if (db->has_unsaved_changes())
            saved = zq_web_step(ZQ_HERE, [db] { return db->save(ZQFlags<ZQSave>()); });
        const int shown = error_show(saved, ZQSevInternal);
        // The session file is the only record of changes the save did not keep.
        if (shown >= ZQSevUser)
            break;
        error_show(zq_web_step(ZQ_HERE, [db] { return db->close_session(ZQLeftovers::Clean); }), ZQSevInternal);
        break;
    }
    }
}

// Input.

void ZQDBManagerQt::note_interaction()
{
    const ZQDate now = date_now();
    ZQApplicationQt* app = ZQApplicationQt::current();
    const int count = app ? app->db_manager_count() : 0;
    if (count == 0) {
        m_lastInteraction = now;
        m_impl->m_interactTimer.start(m_interactInterval);
        return;
    }
    // Each window's timer is started afresh, so typing in one window holds back the saves of all.
    // With an interval of 2000, keys at 0 and at 1500 ms keep the state up until 3500.
    for (int i = count - 1; i >= 0; --i) {
        auto* window = dynamic_cast<ZQDBManagerQt*>(app->db_manager(i));
        if (!window)
            continue;
        window->m_lastInteraction = now;
        window->m_impl->m_interactTimer.start(m_interactInterval);
    }
}

// Sees the events of the whole application and passes nearly all of them on. Input is noted first,
// whoever it is meant for. Only Ctrl+J that belongs to this window is taken, by returning true.
bool ZQDBManagerQt::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!is_input(type))
        return ZQMainWindowQt::eventFilter(watched, event);
    note_interaction();
    if (type != QEvent::KeyPress)
        return ZQMainWindowQt::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers have to match exactly: Ctrl+Shift+J is left to others.
    if (key->key() != Qt::Key_J || key->modifiers() != Qt::ControlModifier)
        return ZQMainWindowQt::eventFilter(watched, event);
    // This window, or a dialog or window that it owns, has the keyboard.
    QWidget* active = QApplication::activeWindow();
    // The platform can report no active window while a key arrives; the window of the widget that
    // gets the key then takes its place.
    if (!active && watched->isWidgetType())
        active = static_cast<QWidget*>(watched)->window();
    // Climbs from the active window to the window of its parent, and so on. Each main window's
    // filter sees the key, but only the one that owns the active dialog finds itself on the way
    // up.
    for (QWidget* w = active; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w != this)
            continue;
        // Queued: the entry waits for its answer, which must not happen inside the key's delivery.
        if (m_impl->m_notesToolbar)
            QMetaObject::invokeMethod(this, &ZQDBManagerQt::quick_note, Qt::QueuedConnection);
        // The key is used up even without a toolbar, so it does not go on to the widget.
        return true;
    }
    return ZQMainWindowQt::eventFilter(watched, event);
}

// The data-file commands.

std::string ZQDBManagerQt::with_extension(const std::string& name)
{
    // With the extension ".abc", "plan" becomes "plan.abc", "plan.abc" stays as it is and
    // "plan.txt" becomes "plan.txt.abc". A foreign extension is kept, not replaced.
    const std::string& ext = ZQApplication::instance()->extension();
    return file_extension(file_name_part(name)) == ext ? name : name + ext;
}

// lock() may return without a failure and still not hold the lock. That case becomes
// ZQErrC_FileOpen, so ZQErrC_ok from here means that the lock is held.
int ZQDBManagerQt::lock_file(const std::string& fileName, bool force)
{
    const int status = m_impl->m_lockFile.lock(fileName, force);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status == ZQErrC_ok ? ZQErrC_ok : ZQErrC_FileOpen;
}

int ZQDBManagerQt::release_lock()
{
    ZQ_CHECK(m_impl->m_lockFile.unlock());
    return ZQErrC_ok;
}

bool ZQDBManagerQt::holds_lock() const
{
    return m_impl->m_lockFile.is_locked();
}

// Saves at once, without asking and without an update step. With no file loaded it tells the user
// so and returns ZQErrC_ok, so a caller cannot take ok as proof of a save.
int ZQDBManagerQt::save_now(bool push)
{
    ZQDatabase* db = database();
    if (!db || !db->is_loaded()) {
        ZQMessageBoxQt::show_message("Save", "There is no database file loaded.", this);
        return ZQErrC_ok;
    }
    // The save blocks the event loop. Painting and running the waiting events first removes what
    // is left of a menu or dialog from the screen.
    repaint();
    QCoreApplication::processEvents();
    {
        // The block ends the wait cursor before the listeners hear of the saved state.
        ZQSetCursorQt cursor(Qt::WaitCursor);
        ZQ_CHECK(db->save(ZQSave::Stamp | zq_flag_if(push, ZQSave::Push) | ZQSave::Verify));
    }
    emit push_state_changed();
    return ZQErrC_ok;
}

// The chosen name comes to file_saveas_selected(); the status returned here tells only whether the
// selection could be set up.
int ZQDBManagerQt::select_saveas_file()
{
    ZQApplication* app = ZQApplication::instance();
    const std::string start = app->documents_dir() + "/" + file_name_part(file_name());
    ZQ_CHECK(ZQFileSelectQt::select_save_file("New File Name", start, "*" + app->extension(), false,
                                              ZQSlotQt(this, SLOT(file_saveas_selected(string))), this));
    return ZQErrC_ok;
}

// SLOT() matches signatures by their text, with a const reference reduced to the plain type. The
// parameter therefore has to be spelled string, as in the connection; std::string would not be
// found at run time.
void ZQDBManagerQt::file_saveas_selected(const string& fileName)
{
    if (fileName.empty() || !database())
        return;
    const std::string name = with_extension(fileName);
    if (error_show(ZQApplication::instance()->add_recent_file(name, -1), ZQSevSerious) >= ZQSevSerious)
        return;
    repaint();
    QCoreApplication::processEvents();
    ZQSetCursorQt cursor(Qt::WaitCursor);
    error_show(database()->save_as(name, false), ZQSevSerious);
}

int ZQDBManagerQt::export_file(const std::string& extension, const std::string&)
{
    ZQ_CHECK(ZQFileSelectQt::select_save_file("Export As", ZQApplication::instance()->documents_dir(),
                                              "*" + extension, false, ZQSlotQt(this, SLOT(db_export(string))),
                                              this));
    return ZQErrC_ok;
}

void ZQDBManagerQt::db_export(const string& fileName)
{
    // The selection starts in a folder, so a path that names just a folder is answered like an
    // empty one.
    if (fileName.empty() || QFileInfo(QString::fromStdString(fileName)).isDir() || !database()) {
        ZQMessageBoxQt::show_message("Export", "Please enter a file name to export to.", this);
        return;
    }
    repaint();
    QCoreApplication::processEvents();
    ZQSetCursorQt cursor(Qt::WaitCursor);
    error_show(database()->export_file(fileName, nullptr, false), ZQSevSerious);
}

void ZQDBManagerQt::db_failed()
{
    // A file that another window tried to open is that window's failure only.
    ZQApplicationQt* app = ZQApplicationQt::current();
    if (app && app->db_manager_count() > 1) {
        close();
        return;
    }
    // The user's own Quit ends the program as asked; a load that failed on a
    // report leaves it no file to go on with: a start that failed.
    const ZQDBLoadQt* overlay = qobject_cast<const ZQDBLoadQt*>(sender());
    // sender() is the overlay only when its signal led here. Without one the load counts as
    // failed, and the exit code below reports it.
    if (overlay && !overlay->failed_on_error()) {
        QCoreApplication::exit(ZQErrC_okShutdown);
        return;
    }
    // Packs severity and code into one number: were they 3 and 42, the program would exit with
    // 300042, and both can be read back by dividing by 100000.
    QCoreApplication::exit(ZQSevSerious * 100000 + ZQErrC_DatabaseNotLoaded);
}

// ZQErrC_ok means that no file is loaded any more and the lock is released. ZQErrC_okCancel means
// that an overlay has taken over, and that complete or cancel will be called later. The slots
// passed as complete repeat the command, which then finds no file loaded and takes the short way
// through the first test.
int ZQDBManagerQt::unload_file(bool waitForSync, const ZQSlotQt& complete, const ZQSlotQt& cancel)
{
    ZQDatabase* db = database();
    if (!db || !db->is_loaded()) {
        ZQ_CHECK(release_lock());
        return ZQErrC_ok;
    }
    const bool unsaved = db->has_unsaved_changes() || has_work_to_record();
    // The direct way is open only when there is nothing to ask and nothing to wait for: no unsaved
    // work, or auto save on, and no linked copy busy.
    if ((!unsaved || db->auto_save()) && !db->linked_busy()) {
        // Said over the window while it saves and closes.
        ZQDBUnloadQt shown(db, this, waitForSync);
        shown.show_progress();
        // What the database's thread works on is of no use once the file
        // closes: it is asked to stop now, so that it ends while the save
        // runs rather than after it. Should the file stay open, it runs again.
        struct Background {
            ZQDBManagerQt& window;
            ZQDatabase& db;
            bool stopped = false;
            ~Background()
            {
                // Once the file is closed there is nothing to resume. It matters for the ways out
                // that leave the file open: a failed save, or linked copies that still need the
                // overlay.
                if (!stopped || !db.is_loaded())
                    return;
                try {
                    // Stopped fully before it is started, because the request made below may not
                    // have taken effect yet.
                    if (error_is_failure(db.stop_background()) || error_is_failure(db.start_background(0)))
                        return; // The report stays pending for the caller's error display.
                } catch (const ZQErrDetails&) {
                    return; // Thrown during a failure's unwinding: the first report is the one shown.
                }
                window.background_resumed();
            }
        } background{*this, *db};
        if (db->isRunning()) {
            db->request_stop();
            (void)db->wake_background(); // A wake cannot fail.
            background.stopped = true;
        }
        // The save writes the linked copies too: only what it leaves due needs the overlay.
        if (unsaved) {
            // Recorded before the save, so that the save includes it.
            ZQ_CHECK(record_work());
            ZQ_CHECK(db->save(ZQSave::Stamp | ZQSave::Push | ZQSave::Verify));
        }
        // Asked again because the save itself may have left a sync due. The file then stays open
        // and the overlay below finishes the work.
        if (!db->linked_busy() && !db->sync_due()) {
            ZQ_CHECK(close_file());
            return ZQErrC_ok;
        }
    }
    auto* unload = new ZQDBUnloadQt(db, this, waitForSync);
    // Connected before step1() runs, which might reach its end at once and send a signal that
    // nobody hears. A failed unload goes the same way as a cancelled one.
    ZQ_CHECK(complete.connect(unload, SIGNAL(unload_complete())));
    ZQ_CHECK(cancel.connect(unload, SIGNAL(unload_cancelled())));
    ZQ_CHECK(cancel.connect(unload, SIGNAL(unload_failed())));
    unload->step1();
    return ZQErrC_okCancel;
}

// The order is needed: the file name is read while the database still has it, the background work
// ends before the data goes away, and the lock is released last, so that it covers the file until
// it is closed. A failure on the way keeps the lock.
int ZQDBManagerQt::close_file()
{
    ZQDatabase* db = database();
    if (db && db->is_loaded()) {
        ZQ_CHECK(ZQApplication::instance()->add_recent_file(db->file_name(), -1));
        ZQ_CHECK(db->stop_background());
        ZQ_CHECK(db->close());
    }
    ZQ_CHECK(release_lock());
    return ZQErrC_ok;
}

// When the unload needs time this returns ZQErrC_okCancel, and the overlay's completion comes back
// through db_close_file() or db_close_window(). The second pass finds no file loaded and goes on
// to the window.
int ZQDBManagerQt::file_close(ZQFlags<ZQFileClose> how)
{
    const bool closeWindow = how.has(ZQFileClose::Window);
    const bool waitForSync = how.has(ZQFileClose::WaitForSync);
    const ZQSlotQt complete(this, closeWindow ? SLOT(db_close_window()) : SLOT(db_close_file()));
    const int status = unload_file(waitForSync, complete, ZQSlotQt(this, SLOT(db_cancelled())));
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status != ZQErrC_ok)
        return ZQErrC_okCancel;
    ZQApplicationQt* app = ZQApplicationQt::current();
    // The last window stays open without a file, unless the window itself was to be closed.
    if (closeWindow || (app && app->db_manager_count() > 1))
        close();
    return ZQErrC_ok;
}

void ZQDBManagerQt::db_close_file()
{
    error_show(zq_web_step(ZQ_HERE, [this] { return file_close(ZQFlags<ZQFileClose>()); }), ZQSevSerious);
}

void ZQDBManagerQt::db_close_window()
{
    error_show(zq_web_step(ZQ_HERE, [this] { return file_close(ZQFileClose::Window); }), ZQSevSerious);
}

void ZQDBManagerQt::closeEvent(QCloseEvent* event)
{
    // A save that cannot write throws: its failure is shown as a returned one.
    const int status = zq_web_step(ZQ_HERE, [this] {
        return unload_file(false, ZQSlotQt(this, SLOT(db_close_window())), ZQSlotQt(this, SLOT(db_cancelled())));
    });
    const int shown = error_show(status, ZQSevSerious);
    // A serious failure closes the window too, after it was shown; otherwise a file that cannot be
    // written would keep the window open for good. When the overlay is at work or the user
    // cancelled, the event is ignored, and db_close_window() closes the window later.
    if (shown >= ZQSevSerious || status == ZQErrC_ok) {
        ZQMainWindowQt::closeEvent(event);
        return;
    }
    event->ignore();
}

int ZQDBManagerQt::quit_all(ZQDBManagerQt* receiver, bool waitForSync)
{
    ZQApplicationQt* app = ZQApplicationQt::current();
    if (!app)
        return ZQErrC_ok;
    ZQDBManagerQt* target = receiver ? receiver : this;
    // Saved while all windows still stand, because each one that closes shortens the list.
    app->save_session(app->db_manager_count(), false);
    // Runs from the end because closing a window can take it out of this list. From the front, a
    // removal would make the loop skip the next window.
    for (int i = app->db_manager_count() - 1; i >= 0; --i) {
        auto* window = dynamic_cast<ZQDBManagerQt*>(app->db_manager(i));
        if (!window)
            continue;
        const int status = window->unload_file(waitForSync, ZQSlotQt(target, SLOT(db_close_window())),
                                               ZQSlotQt(target, SLOT(db_cancelled())));
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        // The first window that has to wait or was cancelled ends the loop, and the program goes
        // on. Windows closed before it stay closed.
        if (status != ZQErrC_ok)
            return ZQErrC_okCancel;
        window->close();
    }
    if (ZQGoogleService* drive = ZQGoogleService::instance())
        // The program is ending: a sync that does not stop cleanly has nothing left to tell.
        (void)drive->stop();
    QCoreApplication::exit(0);
    return ZQErrC_ok;
}

void ZQDBManagerQt::db_quit()
{
    error_show(zq_web_step(ZQ_HERE, [this] { return quit_all(this, false); }), ZQSevSerious);
}

// Adds to whatever the menu already holds, so the caller has to pass an empty one. With fewer than
// two recent files the entry is hidden and nothing is added.
int ZQDBManagerQt::fill_recent_menu(QMenu* menu, QObject* receiver, const char* slot)
{
    if (!menu)
        return ZQErrC_ok;
    ZQApplication* app = ZQApplication::instance();
    ZQ_CHECK(app->load_recent_files());
    if (app->m_recentFile.size() < 2) {
        menu->menuAction()->setVisible(false);
        return ZQErrC_ok;
    }
    menu->menuAction()->setVisible(true);
    for (const std::string& file : app->m_recentFile) {
        QAction* action = menu->addAction(QString::fromStdString(file));
        // triggered() is connected without arguments, so the slot gets no file name and has to
        // read it from the text of the action.
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    }
    return ZQErrC_ok;
}

// The id, the intervals and the mode are set before the load, because db_loaded() and
// reopen_session() use them. Mode 1 is what file_new_selected() passes for a new file and 0 is
// what file_open_selected() passes. A mode 1 whose file exists after all is loaded like the
// others.
int ZQDBManagerQt::start(const std::string& fileName, int mode, int periodicMs, int quietMs, int interactMs,
                         const std::string& defaultName, int number)
{
    m_id = number;
    set_intervals(periodicMs, quietMs, interactMs);
    set_mode(mode);
    std::string path = fileName;
    const bool defaulted = choose_start_file(path, defaultName);
    // Working files are named from the file's full path.
    if (!path.empty())
        path = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // The base's start: the derived window's runs once the file has loaded.
    ZQ_CHECK(ZQMainWindowQt::start_gui());
    // A window opened by New makes its file: asking where the file went
    // would only offer to make it.
    if (mode == 1 && !path.empty() && !QFileInfo::exists(QString::fromStdString(with_extension(path)))) {
        const std::string name = with_extension(path);
        ZQ_CHECK(ZQApplication::instance()->add_recent_file(name, -1));
        ZQ_CHECK(create_file(name));
        return ZQErrC_ok;
    }
    // Only a file that was chosen by default may be made without asking. A missing file that was
    // named is left to the load's own handling.
    ZQ_CHECK(
        load_file(path, std::string(), zq_flag_if(defaulted, ZQLoadFile::CreateIfMissing) | ZQLoadFile::UnloadFirst));
    return ZQErrC_ok;
}

void ZQDBManagerQt::undo_selected()
{
    // Only asks; the step is taken when the answer reaches confirm_undo(). A label of "Delete row"
    // gives the question "Undo Delete row?".
    const std::string label = database() ? database()->undo_label() : std::string();
    ZQMessageBoxQt::ask_question(this, &ZQDBManagerQt::confirm_undo, "Undo", "Undo " + label + "?", YesOption,
                                 NoOption, this);
}

void ZQDBManagerQt::redo_selected()
{
    const std::string label = database() ? database()->redo_label() : std::string();
    ZQMessageBoxQt::ask_question(this, &ZQDBManagerQt::confirm_redo, "Redo", "Redo " + label + "?", YesOption,
                                 NoOption, this);
}

// Does the history step at once and leaves its recalculation to the next turn of the event loop.
// The hold spans the time between the two, so that no input reaches data that was put back but not
// yet recalculated.
void ZQDBManagerQt::confirm_step(const std::string& option, bool back)
{
    ZQDatabase* db = database();
    if (option != YesOption || !db)
        return;
    // The specs' pass over what the step read throws on an object whose
    // spec is gone (a damaged file): that report is shown like any other.
    if (error_show(zq_guarded([&] { return step_history_held(back); }), ZQSevSerious) >= ZQSevSerious)
        return;
    // The answer comes after the action's own update step: this one plans
    // what the history step put back, as a step of its own, the window
    // waiting for it.
    m_impl->m_stepHold.reset(new ZQWindowHoldQt(*this, ZQWindowHoldQt::Input::Everywhere));
    // The window is the context object: if it is destroyed first, the call is dropped and does not
    // run on a window that is gone.
    QTimer::singleShot(0, this, [this] {
        m_impl->m_stepHold.reset();
        error_show(zq_guarded([this] { return update_after_change(); }), ZQSevSerious);
        drop_replaced_later();
    });
}

int ZQDBManagerQt::step_history_held(bool back)
{
    ZQDatabase* db = database();
    // Inside a load or another hold's events the step holds the loop to its end.
    if (!db || db->load_progress().running() || db->load_progress().has_pulse())
        return step_history(back);
    {
        ZQWindowHoldQt hold(*this, ZQWindowHoldQt::Input::Everywhere);
        // The pulse refers to a hold on the stack. Untold is declared later, so it clears the
        // pulse before the hold goes, also when the history step throws.
        db->load_progress().set_pulse([&hold] { hold.give_way(); });
        struct Untold {
            ZQDatabase* db;
            ~Untold() { db->load_progress().set_pulse({}); }
        } untold{db};
        ZQ_CHECK(step_history(back));
    }
    return ZQErrC_ok;
}

// Clears up in slices, with a turn of the event loop between them, so that a large step does not
// freeze the window. With a slice of 100, 250 objects take three turns. The database is looked up
// anew in each turn.
void ZQDBManagerQt::drop_replaced_later()
{
    QTimer::singleShot(0, this, [this] {
        if (ZQDatabase* db = database())
            if (db->drop_replaced_objects(ReplacedSlice))
                drop_replaced_later();
    });
}

int ZQDBManagerQt::step_history(bool back)
{
    ZQDatabase* db = database();
    if (!db)
        return ZQErrC_ok;
    return back ? db->undo() : db->redo();
}

void ZQDBManagerQt::confirm_undo(string option, ZQId)
{
    confirm_step(option, true);
}

void ZQDBManagerQt::confirm_redo(string option, ZQId)
{
    confirm_step(option, false);
}

// Notifications, schema edits and help entries.

const char* const ZQDBManagerQt::SpecEditTitle = "Spec Edit";
const char* const ZQDBManagerQt::SpecEditQuestion =
    "Do you want to save a copy of your data before you modify the specs?";

namespace {
// Dropped from a selection before it reaches the derived window.
const int ReservedNotifyId = -100;
// Negative like the other ids here, so a note cannot be taken for an object. The number of the
// note travels in m_seq.
const int NoteNotifyId = -ZQDBManagerQt::NotesScheme;
} // namespace

// May be called again for another view. The unique connections keep a second attach from
// delivering each selection twice.
int ZQDBManagerQt::attach_notify_list(ZQTreeWidgetQt* view, const std::string& trayIcon,
                                      const std::string& schemeIcon)
{
    ZQNotifyListQt& list = m_impl->m_notifyList;
    ZQ_CHECK(list.set_list_view(view, this, trayIcon));
    connect(&list, &ZQNotifyListQt::select_list, this, &ZQDBManagerQt::notify_selected, Qt::UniqueConnection);
    connect(&list, &ZQNotifyListQt::activate_item, this, &ZQDBManagerQt::notify_triggered, Qt::UniqueConnection);
    connect(&list, &ZQNotifyListQt::context_required, this, &ZQDBManagerQt::notify_context, Qt::UniqueConnection);
    // A second attach keeps the kinds the user's choices were applied to.
    if (!list.find_scheme(ErrorScheme))
        ZQ_CHECK(list.add_scheme(new ZQNotifyScheme(ErrorScheme, "Database error", ZQNotifyAlert, schemeIcon, true,
                                                    ZQColour(100, 50, 50, 100))));
    if (!list.find_scheme(NotesScheme))
        ZQ_CHECK(list.add_scheme(new ZQNotifyScheme(NotesScheme, "Notes", ZQNotifyListRequest, schemeIcon, true,
                                                    ZQColour(0, 100, 0, 100))));
    return ZQErrC_ok;
}

int ZQDBManagerQt::set_notify_bar(ZQNotifyBarQt* bar, const std::string& trayIcon, const std::string& schemeIcon)
{
    if (!bar)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: bar != nullptr");
    ZQ_CHECK(attach_notify_list(bar->list_widget(), trayIcon, schemeIcon));
    connect(&m_impl->m_notifyList, &ZQNotifyListQt::updated, bar, &ZQNotifyBarQt::update_display,
            Qt::UniqueConnection);
    return ZQErrC_ok;
}

void ZQDBManagerQt::show_note(int index)
{
    if (ZQNotesToolbarQt* bar = m_impl->m_notesToolbar)
        bar->show_note(index);
}

int ZQDBManagerQt::open_schema(int specId)
{
    // The callback is a signal and not a slot, so what the dialog reports goes straight out as
    // this window's schema_changed().
    ZQ_CHECK(ZQSpecListQt::open_dialog(database(), specId, ZQSlotQt(this, SIGNAL(schema_changed())), this));
    return ZQErrC_ok;
}

// Sorts the window's own ids out and passes the rest on. A script error is replaced by the id of
// its object or opens its spec, while definition errors and the reserved id are dropped, as they
// name no object.
void ZQDBManagerQt::notify_selected(ZQIdList selected)
{
    ZQIdList ids;
    bool scriptErrors = false;
    bool notes = false;
    for (const ZQId& id : selected) {
        if (id.m_id == ReservedNotifyId || id.m_id == DefinitionErrorId)
            continue;
        if (id.m_id == ScriptErrorId) {
            scriptErrors = true;
            continue;
        }
        notes = notes || id.m_id == NoteNotifyId;
        ids.append(id);
    }
    ZQDatabase* db = database();
    if (scriptErrors && db) {
        int objectId = -1;
        int specId = -1;
        // The error is looked up again because the notification holds neither object nor spec. A
        // positive specId places the error in a spec; otherwise objectId tells whose script it is.
        if (db->next_script_error(nullptr, objectId, specId)) {
            if (specId <= 0 && objectId >= 0)
                ids.add_id(objectId);
            else if (specId > 0 && error_show(open_schema(specId), ZQSevSerious) >= ZQSevSerious)
                return;
        }
    } else if (notes) {
        // Note ids stay in the list as well, so notify_ids_selected() still gets them after the
        // notes were shown.
        for (const ZQId& id : ids)
            if (id.m_id == NoteNotifyId)
                show_note(id.m_seq);
    }
    error_show(notify_ids_selected(ids), ZQSevSerious);
}

void ZQDBManagerQt::notify_triggered(ZQId id)
{
    ZQDatabase* db = database();
    if (id.m_id == DefinitionErrorId) {
        error_show(confirm_spec_edit(), ZQSevSerious);
        return;
    }
    if (id.m_id == ScriptErrorId) {
        int objectId = -1;
        int specId = -1;
        // The script may have been corrected since the notification was posted; then there is
        // nothing to open.
        ZQDBScript* script = db ? db->next_script_error(nullptr, objectId, specId) : nullptr;
        if (!script)
            return;
        if (specId > 0) {
            // The specs may change in the dialog, so both checks are asked for again and the next
            // step does not post a stale result.
            m_impl->m_checkSpecs = true;
            m_impl->m_checkQueries = true;
            error_show(open_schema(specId), ZQSevSerious);
            return;
        }
        // Id 0 stands for the database itself, which can have scripts of its own.
        ZQDBObject* object = objectId == 0 ? db : db->find_object(objectId);
        if (!object)
            return;
        ZQIdList one;
        one.add_id(objectId);
        if (error_show(notify_ids_selected(one), ZQSevSerious) >= ZQSevSerious)
            return;
        int index = -1;
        // Stops at the first match. An index still at -1 after the loop means that the script is
        // not among those of the object.
        for (int i = 0; i < object->script_count() && index < 0; ++i)
            if (object->script_at(i) == script)
                index = i;
        error_show(ZQScriptEditQt::open_dialog(db, object, index, true, this), ZQSevSerious);
        return;
    }
    if (id.m_id == NoteNotifyId) {
        show_note(id.m_seq);
        return;
    }
    error_show(edit_object(id.m_id), ZQSevSerious);
}

void ZQDBManagerQt::notify_context(QPoint point, ZQId id)
{
    error_show(notify_context_menu(point, id), ZQSevSerious);
}

int ZQDBManagerQt::confirm_spec_edit()
{
    ZQDatabase* db = database();
    if (db && db->has_unsaved_changes()) {
        ZQMessageBoxQt::ask_question(this, &ZQDBManagerQt::start_spec_confirm, SpecEditTitle, SpecEditQuestion,
                                     YesOption, NoOption, this);
        return ZQErrC_ok;
    }
    // With nothing unsaved there is nothing to ask, so the way on is the one that the answer No
    // takes.
    start_spec_confirm(NoOption);
    return ZQErrC_ok;
}

// No means going on without a save, not giving up: the specs open either way. Only a save that
// failed seriously keeps them closed.
void ZQDBManagerQt::start_spec_confirm(string option, ZQId)
{
    if (option == YesOption && error_show(file_save(), ZQSevSerious) >= ZQSevSerious)
        return;
    m_impl->m_checkSpecs = true;
    m_impl->m_checkQueries = true;
    error_show(open_schema(-1), ZQSevSerious);
}

void ZQDBManagerQt::object_specs_applied()
{
    error_show(update_step(), ZQSevSerious);
}

void ZQDBManagerQt::add_help_actions(ZQDBManagerQt* receiver, QMenu* helpMenu)
{
    if (!receiver || !helpMenu)
        return;
    const std::string& name = ZQApplication::instance()->application();
    struct Entry {
        const char* text;
        const char* tip;
        void (ZQDBManagerQt::*slot)();
    };
    const Entry entries[] = {{"User Manual", "Open the user manual for ", &ZQDBManagerQt::manual_selected},
                             {"New Features", "List new features in ", &ZQDBManagerQt::features_selected},
                             {"Feedback", "Supply feedback for ", &ZQDBManagerQt::feedback_selected}};
    helpMenu->addSeparator();
    for (const Entry& e : entries) {
        auto* action = new QAction(QString::fromUtf8(e.text), receiver);
        const QString tip = QString::fromStdString(e.tip + name);
        action->setToolTip(tip);
        action->setStatusTip(tip);
        if (e.slot == &ZQDBManagerQt::manual_selected)
            action->setShortcut(QKeySequence(Qt::Key_F1));
        // Copied out because the table is a local of this method and is gone by the time the
        // action is triggered.
        const auto slot = e.slot;
        // Through the pointer: a derived window's answer is the one that runs.
        connect(action, &QAction::triggered, receiver, [receiver, slot] { (receiver->*slot)(); });
        helpMenu->addAction(action);
    }
}

// Opening, creating and importing.

int ZQDBManagerQt::load_file(const std::string& fileName, const std::string& fallbackFileName, ZQFlags<ZQLoadFile> load)
{
    // Returns before the file is in. The outcome comes through one of the four slots, and the
    // window counts as started only in db_loaded().
    ZQ_CHECK(ZQDBLoadQt::load_or_create(database(), fileName, fallbackFileName, load, this,
                                        ZQSlotQt(this, SLOT(db_loaded(string))),
                                        ZQSlotQt(this, SLOT(db_create(string))), ZQSlotQt(this, SLOT(db_failed())),
                                        ZQSlotQt(this, SLOT(db_cancelled()))));
    return ZQErrC_ok;
}

int ZQDBManagerQt::create_file(const std::string& fileName)
{
    ZQDatabase* db = database();
    // A loaded file is not replaced from here: the call answers ZQErrC_ok and leaves it as it is.
    if (!db || db->is_loaded() || fileName.empty())
        return ZQErrC_ok;
    ZQ_CHECK(ZQDBLoadQt::create(db, fileName, std::string(), false, this, ZQSlotQt(this, SLOT(db_loaded(string))),
                                ZQSlotQt(this, SLOT(db_failed())), ZQSlotQt(this, SLOT(db_cancelled()))));
    return ZQErrC_ok;
}

void ZQDBManagerQt::db_create(const string& fileName)
{
    error_show(create_file(fileName), ZQSevSerious);
}

// File > New and Open.

namespace {
const char* const AlreadyLoadedTitle = "File Already Loaded";
const char* const AlreadyLoadedText = "There is already a file loaded.";
} // namespace

bool ZQDBManagerQt::refuse_second_file(bool allow)
{
    // Refuses only when all of it holds: a file is loaded, the caller did not allow a second one
    // and no new window can take it. True means that the user was told and the caller should stop.
    if (!database() || !database()->is_loaded() || allow || can_open_in_new_window())
        return false;
    ZQMessageBoxQt::show_message(AlreadyLoadedTitle, AlreadyLoadedText, this);
    return true;
}

int ZQDBManagerQt::file_new()
{
    ZQApplication* app = ZQApplication::instance();
    return select_new_file("New " + app->application() + " File", "*" + app->extension(),
                           default_database_path(app->application()), false);
}

int ZQDBManagerQt::select_new_file(const std::string& title, const std::string& filter, const std::string& startPath,
                                   bool allow)
{
    if (refuse_second_file(allow))
        return ZQErrC_ok;
    ZQ_CHECK(ZQFileSelectQt::select_save_file(title, startPath, filter, false,
                                              ZQSlotQt(this, SLOT(file_new_selected(string))), this));
    return ZQErrC_ok;
}

void ZQDBManagerQt::file_new_selected(const string& fileName)
{
    if (fileName.empty())
        return;
    if (can_open_in_new_window() && database() && database()->is_loaded()) {
        // Mode 1 makes the new window's start() create the file. The name goes over as chosen,
        // since start() adds the extension.
        error_show(new_main_window(fileName, 1, nullptr), ZQSevSerious);
        return;
    }
    const std::string name = with_extension(fileName);
    if (error_show(ZQApplication::instance()->add_recent_file(name, -1), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(create_file(name), ZQSevSerious);
}

int ZQDBManagerQt::select_open_file(const std::string& title, const std::string& filter, bool allow)
{
    if (refuse_second_file(allow))
        return ZQErrC_ok;
    ZQ_CHECK(ZQFileSelectQt::select_file(title, ZQApplication::instance()->data_dir(), filter, ZQFlags<ZQFilePick>(),
                                         ZQSlotQt(this, SLOT(file_open_selected(string))), this));
    return ZQErrC_ok;
}

void ZQDBManagerQt::file_open_selected(const string& fileName)
{
    if (fileName.empty())
        return;
    // Refused here, before a window is made for it or the open file is
    // closed: the file stays as it is, and so does this window.
    if (ZQDBLoadQt::plainly_not_a_data_file(fileName)) {
        ZQMessageBoxQt::show_message("Load File", ZQDBLoadQt::not_a_data_file_text(fileName), this);
        return;
    }
    ZQDatabase* db = database();
    if (can_open_in_new_window() && db && db->is_loaded()) {
        error_show(new_main_window(fileName, 0, nullptr), ZQSevSerious);
        return;
    }
    // The file open now is handed over as the fallback, because it is unloaded before the new one
    // is read.
    error_show(load_file(fileName, db ? db->file_name() : std::string(), ZQLoadFile::UnloadFirst), ZQSevSerious);
}

int ZQDBManagerQt::import_file(const std::string& title, const std::string& filter, const std::string& copyTarget,
                               ZQFlags<ZQImport> how)
{
    // One slot serves the last two outcomes of the import, so both end in db_cancelled();
    // db_imported() hears only of the other one.
    const ZQSlotQt cancel(this, SLOT(db_cancelled()));
    ZQ_CHECK(ZQDBImportQt::import_file(database(), title, filter, copyTarget, how, this,
                                       ZQSlotQt(this, SLOT(db_imported())), cancel, cancel));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
