/*
 * Runs the planner's main window: it builds the window and its database, fills the tabs and
 * carries out the user's actions. The selection kept in impl is shared by the tree, calendar,
 * pages and details panes, and selected_ids_date hands a new one to them. Actions go through
 * run_action to the action engine by name and then, where needed, through the update step to
 * do_update_display, which fills the tab in front. Redraws and calendar fills hold back while a
 * load or a sliced calculation is under way. The constructor only wires things up; start_gui must
 * follow before the views hold data.
 */
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "AppVEDariruZozod/qt/ZuvorMainQtImpl.h"
#include "LibDatabase/db/ZQLoadProgress.h"

#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQWebStep.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQAppPageItem.h"
#include "AppVEDariruZozod/qt/AdjustCompleteQt.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/ImportListQt.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "AppVEDariruZozod/qt/ZQDExportTreeQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorJotQt.h"
#include "AppVEDariruZozod/qt/ZuvorWindowWaitQt.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDatabase/qt/ZQCloudButtonQt.h"
#include "LibGui/qt/ZQPageIntroQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/textstr/ZQTagValue.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace ZQTarvel {

namespace {

// Both settings are read by read_window_settings and written by closeEvent, the share as a decimal
// number and the panel as "1" or "0".
const char* const SplitterSetting = "SplitterPercentage";
const char* const DetailsSetting = "DetailsView";
const int TreeColumns = 9;
// Pixels added to the first column by fit_tree_columns, on top of what its contents need.
const int FirstColumnExtra = 200;

// The planner's default preferences, written where nothing is stored.
const char* const DefaultSettings[][2] = {
    {"ReminderTime", "15"}, {"PlanDays", "7"}, {"EditPasteAs", "1"}, {"DisplayAllSlots", "0"}};

// The zuvors the factory made, each with its window, which only refers to it.
struct MadeZuvor {
    std::unique_ptr<Zuvor> zuvor;
    // Clears itself when the window is deleted, which is how delete_zuvors learns that a zuvor is
    // no longer referred to.
    QPointer<ZuvorMainQt> window;
};

// The list owns the zuvors beyond the life of their windows, because a window keeps plain pointers
// to its zuvor while it is being destroyed.
std::vector<MadeZuvor>& made_zuvors()
{
    static std::vector<MadeZuvor> zuvors;
    return zuvors;
}

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A stored share of the splitter; anything but a number strictly between 0
// and 1 would hide the tabs or the panel for good.
bool read_ratio(const std::string& text, double& ratio)
{
    bool ok = false;
    const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
    // Written as a negated range so that NaN is refused as well: "0.6" passes, while "0", "1",
    // "nan" and "abc" leave the caller's ratio as it was.
    if (!ok || !(value > 0.0 && value < 1.0))
        return false;
    ratio = value;
    return true;
}

} // namespace


ZuvorMainQt::ZuvorMainQt(Zuvor* zuvor, int mode, QWidget* parent)
    : ZQDBManagerQt(zuvor, parent), ZuvorActionMgr(*zuvor), m_zuvorDisplay(zuvor), m_qtData(mode),
      m_timesheet(zuvor, &m_qtData), impl(new Impl)
{
    // The form comes first: everything wired later addresses its members.
    setup_ui(this);

    // Hidden until start_gui shows it.
    buttonBox->hide();
    impl->m_selected.clear();
    impl->m_pendingEdit.clear();
    // A negative count tells update_calendar that the calendar has not been filled yet, so its
    // first call cannot be skipped.
    impl->m_calendarUpdateCount = -1;
    impl->m_calendarRecalcCount = -1;
    impl->m_splitterRatio = DefaultSplitterRatio;
    impl->m_detailsShown = true;
    // Negative means that no link is waiting for its second entry.
    impl->m_linkSource = -1;
    m_calendarMgr.reset_to_now();
    error_show(m_qtData.load_icons(), ZQSevSerious);
    m_testMode = false;
    impl->m_calcIcon = QIcon(":/images/32/Calculate.png");
    impl->m_calcDoneIcon = QIcon(":/images/32/CalculateDone.png");
    impl->m_calcPendingIcon = QIcon(":/images/32/CalculatePending.png");

    // The views' and actions' rows of the window's connections join their
    // slots; the order of the rows is kept as they come.
    connect_views();
    connect_file_actions();

    impl->m_activeTimer.setInterval(ActiveTickMs);
    impl->m_activeTimer.setSingleShot(false);
    impl->m_activeTimer.start();
    impl->m_recalcStatusTimer.setInterval(RecalcStatusPollMs);
    // The timer is only set up here. show_recalc_status starts it when it finds a calculation
    // running and stops it when there is none.
    connect(&impl->m_recalcStatusTimer, &QTimer::timeout, this, &ZuvorMainQt::show_recalc_status);
    // A view that is not a calendar view is refused by an assertion, which throws.
    (void)m_calendarMgr.add_view(dayView);
    (void)m_calendarMgr.add_view(weekView);
    (void)m_calendarMgr.add_view(monthView);
    error_show(m_calendarMgr.refresh_views(), ZQSevSerious);
    actionExportBuffer->setVisible(false);
    actionImportBuffer->setVisible(false);
    if (menuTools)
        add_help_actions(this, menuHelp);
    bind_help_and_escape();
    for (ZQButtonBoxQt* bar : {mButtonBox, macroBox, activeBox})
        bar->set_auto_hide(ZQAutoHide::Empty | ZQAutoHide::ShowFull);
    // Without the Show flag the panel closes, and m_detailsShown becomes false with it. A stored
    // setting puts the user's choice back in read_window_settings.
    set_details_panel(ZQFlags<DetailsPanel>());
    for (QWidget* w : std::initializer_list<QWidget*>{notifyBar, guideForm, searchField, notesBar, focusButtonBox})
        w->hide();
    impl->m_focusLabel = new ZQLabelQt(focusButtonBox);
    impl->m_focusLabel->setObjectName("focusLabel");
    focusButtonBox->add_widget(impl->m_focusLabel, std::string(), ZQButton::AtStart);
    error_show(map_named_actions(), ZQSevSerious);
    connect_exchange();
}

ZuvorMainQt::~ZuvorMainQt()
{
    // A wait for an action's later steps lets go of the window while it is whole.
    qDeleteAll(findChildren<ZuvorWindowWaitQt*>(QString(), Qt::FindDirectChildrenOnly));
    // The status text belongs to the application and would outlast the window that put it there.
    // At shutdown the application object may already be gone, hence the test.
    if (impl->m_recalcStatusShown && ZQApplication::has_instance())
        ZQApplication::instance()->clear_status(RecalculatingText, true);
    // The record's timer and buttons go before the members they point into.
    impl.reset();
}

void ZuvorMainQt::setup_ui(QMainWindow* window)
{
    setupUi(window);
}

void ZuvorMainQt::retranslate_ui(QMainWindow* window)
{
    retranslateUi(window);
}

std::ostream& ZuvorMainQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorMainQt", stream, indent);
    m_zuvorDisplay.dump(d.section("m_zuvorDisplay"), indent + 1);
    impl->m_selected.dump(d.section("impl->m_selected"), indent + 1);
    impl->m_pendingEdit.dump(d.section("impl->m_pendingEdit"), indent + 1);
    d.add_value("impl->m_calendarUpdateCount", impl->m_calendarUpdateCount);
    d.add_value("impl->m_calendarRecalcCount", impl->m_calendarRecalcCount);
    m_qtData.dump(d.section("m_qtData"), indent + 1);
    m_processMgr.dump(d.section("m_processMgr"), indent + 1);
    m_qtActions.dump(d.section("m_qtActions"), indent + 1);
    d.add_value("m_testMode", m_testMode);
    ZQDBManagerQt::dump(d.section("Base Class"), indent + 1);
    ZuvorActionMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// The factory.

int ZuvorMainQt::create(const std::string& fileName, int startMode, const std::string& userName, int mode,
                        int number, ZuvorMainQt** out)
{
    // Set to null first, so that a caller sees no window after a return that comes early.
    if (out)
        *out = nullptr;
    // Set before the Zuvor below is constructed, so that the new object is made under the right
    // variant.
    ZQ_CHECK(Zuvor::set_application_variant(mode));
    // The zuvor goes into the list before the window exists, as the window's constructor needs it.
    // The window pointer is filled in as soon as there is one.
    made_zuvors().push_back(MadeZuvor{std::unique_ptr<Zuvor>(new Zuvor), nullptr});
    Zuvor* zuvor = made_zuvors().back().zuvor.get();
    ZQParam* param = ZQParam::instance();
    // Only settings that are still empty get a default; what the user has stored is kept.
    for (const auto& setting : DefaultSettings)
        if (param->get_system(setting[0], std::string()).empty())
            ZQ_CHECK(param->set_system(setting[0], setting[1]));
    auto* window = new ZuvorMainQt(zuvor, mode, nullptr);
    made_zuvors().back().window = window;
    // The window deletes itself when it closes. The pointer in the list turns null then, and
    // delete_zuvors can drop the zuvor.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == 1)
        window->setObjectName("ProjectMainQt");
    if (!userName.empty())
        window->m_qtData.set_startup_user(userName);
    const int status = window->start(fileName, startMode, PeriodicMs, QuietMs, InteractMs,
                                     window->m_qtData.app_name(), number);
    if (error_is_failure(status)) {
        // The window has not been closed, so the delete-on-close attribute does nothing for it and
        // it is deleted by hand. Its zuvor stays in the list until delete_zuvors runs.
        delete window;
        return error_add_context(ZQ_HERE);
    }
    if (out)
        *out = window;
    // A start that did not fail but was not a plain ok either is reported to the caller as a
    // shutdown.
    return status == ZQErrC_ok ? ZQErrC_ok : ZQErrC_okShutdown;
}

void ZuvorMainQt::delete_zuvors()
{
    // A window that would not close keeps its zuvor.
    std::vector<MadeZuvor>& zuvors = made_zuvors();
    zuvors.erase(std::remove_if(zuvors.begin(), zuvors.end(), [](const MadeZuvor& z) { return z.window.isNull(); }),
                 zuvors.end());
}

// The start after a load.

int ZuvorMainQt::start_user()
{
    // The user named at the start is tried first and the first resource after that. With neither,
    // the answer is a shutdown code, which start_gui passes on before it fills a view.
    Resource* user = m_zuvor->find_resource_by_name(m_qtData.startup_user());
    if (!user)
        user = m_zuvor->get_resource(0);
    if (!user || user->id() < 0)
        return ZQErrC_okShutdown;
    m_qtData.set_user(user->id());
    return ZQErrC_ok;
}

// Runs in start_gui before update_details_visibility, which applies both values. A missing
// setting, or a ratio that read_ratio refuses, leaves the value already in impl.
void ZuvorMainQt::read_window_settings()
{
    ZQParam* param = ZQParam::instance();
    const std::string ratio = param->get_system(SplitterSetting, std::string());
    if (!ratio.empty())
        read_ratio(ratio, impl->m_splitterRatio);
    const std::string details = param->get_system(DetailsSetting, std::string());
    if (!details.empty())
        impl->m_detailsShown = std::atoi(details.c_str()) != 0;
}

void ZuvorMainQt::bind_help_and_escape()
{
    // F1 has one meaning here, the top bar's help: bound more than once,
    // Qt finds the key ambiguous and fires none of them.
    for (QAction* action : menuHelp->actions())
        if (action->shortcut() == QKeySequence(Qt::Key_F1))
            action->setShortcut(QKeySequence());
    // Both panes' close buttons take Escape: each only from inside its own pane.
    for (QWidget* pane : std::initializer_list<QWidget*>{entryDisplay, Ui::ZuvorMainQt::focusWidget})
        for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) {
            const QKeySequence key = button->shortcut();
            if (key == QKeySequence(Qt::Key_F1)) {
                button->setShortcut(QKeySequence());
                // The button loses F1 but is remembered with its pane, and show_help clicks it
                // when the focus is inside that pane.
                impl->m_paneHelp.emplace_back(pane, button);
            } else if (key == QKeySequence(Qt::Key_Escape)) {
                button->setShortcut(QKeySequence());
                // The context limits the key to the pane and its children. Two window-wide
                // bindings of Escape would be ambiguous, and Qt would then fire neither.
                auto* shortcut = new QShortcut(key, pane, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
                connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
            }
        }
}

void ZuvorMainQt::set_style_icons()
{
    actionNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    actionOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actionSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    actionClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    actionRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
}

void ZuvorMainQt::fit_tree_columns()
{
    for (int i = 0; i < treeView->columnCount(); ++i)
        treeView->resizeColumnToContents(i);
    // Added after the columns were fitted, since fitting would take the extra width away again.
    treeView->setColumnWidth(0, treeView->columnWidth(0) + FirstColumnExtra);
    treeView->m_colSpec.set_mode(1);
}

// The order counts. The user and the settings come first, then the background thread, the bars and
// menus, and the first fill of the views, which needs them all. The calls to start_gives_way
// between the steps let events be handled, so code that can run from an event must cope with a
// half-started window.
int ZuvorMainQt::start_gui()
{
    ZQDatabase* db = database();
    buttonBox->show();
    // A window without a file has no resources to choose a user from, so the step is left out.
    if (!file_name().empty()) {
        const int user = start_user();
        if (user != ZQErrC_ok)
            return user;
    }
    m_calendarMgr.set_date(date_now());
    ZQ_CHECK(m_timesheet.refresh());
    start_gives_way();
    actionVEDariruZozod->setVisible(m_qtData.mode() == 1);
    actionVEDariruZozodApp->setVisible(false);
    for (int kind = 0; kind < TreeColumns; ++kind)
        treeView->add_column(kind, kind == 0);
    treeView->setup_columns();
    read_window_settings();
    // When no earlier tab can be restored, the tree is shown.
    if (restore_selected_tab(mainTab) != ZQErrC_ok)
        mainTab->setCurrentWidget(treeTab);
    record_current_tab(false);
    if (!m_testMode && !db->isRunning())
        ZQ_CHECK(db->start_background(0));
    // While the thread plans, the updates run the entry passes over the
    // whole tree, and the periodic refresh of the derived values, in slices
    // between the events.
    if (!m_testMode) {
        m_zuvor->get_recalculate_mgr().entry_passes().set_sliced_updates(true);
        m_zuvor->set_value_slice(ZQDatabase::ValueSliceObjects);
        set_step_share(ZQStepBudget::ShareMs);
    }
    m_zuvor->mark_for_recalculation(Recalc::Availability | Recalc::Plans);
    setWindowTitle(utf8(m_qtData.app_name()));
    setWindowIcon(QIcon(utf8(m_qtData.app_picture())));
    ZQ_CHECK(fill_recent_files());
    // The base redraws before the tool bars and menus are built: the views
    // are filled once, by the redraw below.
    {
        // While this guard lives, do_update_display skips the fill of the tab in front. It ends
        // with the block, also when the start below returns early.
        ZQScopeGuard held(impl->m_viewsHeld);
        ZQ_CHECK(ZQMainWindowQt::start_gui());
    }
    set_style_icons();
    ZQ_CHECK(m_qtActions.set_action_manager(this));
    db->set_action_manager(this);
    ZQ_CHECK(build_tool_bars());
    start_gives_way();
    ZQ_CHECK(fill_query_menu());
    update_details_visibility();
    ZQ_CHECK(register_notify_schemes());
    // The first fill of the views takes a step of its own (the tree's top
    // level of thousands ordered and planned): nothing before it adds to it.
    start_gives_way(true);
    ZQ_CHECK(do_update_display());
    start_gives_way();
    fit_tree_columns();
    start_gives_way();
    ZuvorSettings& settings = m_zuvor->get_settings();
    if (db->is_loaded() && !settings.is_set_up()) {
        mainTab->setCurrentWidget(treeTab);
        ZQ_CHECK(WelcomeQt::open_dialog(m_zuvor, this));
        // Marked only after the welcome dialog has opened without a failure; otherwise it is
        // offered again at the next start.
        settings.set_is_set_up(true);
        if (width() > DetailsMinWidth)
            set_details_panel(DetailsPanel::Show);
    }
    ZQ_CHECK(summaryPage->setup(m_zuvor, &m_calendarMgr));
    ZQ_CHECK(planningPage->setup(m_zuvor, &m_calendarMgr));
    ZQ_CHECK(projectPage->set_zuvor(m_zuvor, &m_zuvorDisplay, &m_calendarMgr.get_calendar()));
    searchField->hide();
    const int project = mainTab->indexOf(projectTab);
    // Removing the tab leaves its page in place. show_tab and close_current_tab therefore ask for
    // a tab's index before they switch to it.
    if (!settings.has_multiple_people() && project >= 0)
        mainTab->removeTab(project);
    ZQ_CHECK(set_notes_toolbar(notesBar));
    // What the first update would do in one step for a file written without
    // one (thousands of top-level entries), done here giving way.
    start_gives_way();
    m_zuvor->name_root_defaults([this] { start_gives_way(); });
    return ZQErrC_ok;
}

// Notification kinds.

int ZuvorMainQt::register_notify_schemes()
{
    notifyBar->hide();
    const bool project = m_qtData.mode() == 1;
    const std::string alert = project ? ":images/32/ProjectAlertW.png" : ":images/32/ZuvorAlertW.png";
    const std::string warning = project ? ":images/32/ProjectWarningW.png" : ":images/32/ZuvorWarningW.png";
    const std::string due = project ? ":images/32/ProjectDueW.png" : ":images/32/ZuvorDueW.png";
    ZQ_CHECK(set_notify_bar(notifyBar, alert, alert));
    notifyBar->hide();
    const ZQColour red(100, 50, 50, 100);
    const ZQColour orange(100, 75, 40, 100);
    const ZQColour yellow(100, 100, 70, 100);
    // The icon and colour are references to the locals above, so a row is valid only within this
    // method.
    struct Kind {
        int id;
        const char* name;
        int response;
        const std::string& icon;
        const ZQColour& colour;
    };
    const Kind kinds[] = {{NotifyOverdue, "Item overdue", ZQNotifyAlert, alert, red},
                          {NotifyClash, "Clashing plans", ZQNotifyAlert, alert, red},
                          {NotifyUrgent, "Item urgent", ZQNotifyAlert, warning, orange},
                          {NotifyDelayed, "Item delayed", ZQNotifyInList, due, yellow},
                          {NotifyReminder, "Reminder", ZQNotifyAlert, warning, orange},
                          {NotifyShouldStart, "Should start now", ZQNotifyTrayMessage, due, yellow},
                          {NotifyOverSpent, "Over-spent time", ZQNotifyTrayMessage, warning, orange},
                          {NotifyMayOverSpend, "May over-spend", ZQNotifyInList, due, yellow}};
    ZQNotifyList& list = get_notify_list();
    for (const Kind& k : kinds) {
        // A later start keeps the kinds the user's choices were applied to.
        if (list.find_scheme(k.id))
            continue;
        ZQ_CHECK(list.add_scheme(new ZQNotifyScheme(k.id, k.name, k.response, k.icon, true, k.colour)));
    }
    return ZQErrC_ok;
}

// Layout.

void ZuvorMainQt::set_details_panel(ZQFlags<DetailsPanel> panel)
{
    // Three layouts come out of this. Without Show, with Collapse or in the focus tab, the tabs
    // take the whole width. A window of at least DetailsMinWidth is split by the stored ratio, and
    // a narrower one shows the panel alone.
    const bool show = panel.has(DetailsPanel::Show);
    const bool collapse = panel.has(DetailsPanel::Collapse);
    const bool focus = mainTab->currentWidget() == focusTab;
    impl->m_detailsShown = show && !collapse && !focus;
    int total = 0;
    for (int size : splitter->sizes())
        total += size;
    // Before the first layout the panes have no width: the sizes then are shares.
    if (total <= 0)
        total = std::max(1, splitter->width());
    QSplitterHandle* handle = splitter->count() > 1 ? splitter->handle(1) : nullptr;
    bool open = false;
    if (!show || collapse || focus) {
        splitter->setSizes({total, 0});
    } else if (width() >= DetailsMinWidth) {
        // A total of 1000 with a ratio of 0.6 gives 600 to the tabs and 400 to the panel. The
        // second size is the remainder, so rounding loses no pixel.
        const int tabs = static_cast<int>(total * impl->m_splitterRatio);
        splitter->setSizes({tabs, total - tabs});
        open = true;
    } else {
        splitter->setSizes({0, total});
    }
    splitter->setHandleWidth(open ? 2 : 1);
    // The handle can be dragged only while both sides show. From the other two layouts a drag
    // would store a ratio the user did not mean to set.
    if (handle)
        handle->setEnabled(open);
}

void ZuvorMainQt::update_details_visibility()
{
    // When the window is not wider than DetailsMinWidth this closes the panel and does not let it
    // take over the window. Since set_details_panel writes m_detailsShown, the wish is then
    // recorded as closed as well.
    set_details_panel(zq_flag_if(impl->m_detailsShown && width() > DetailsMinWidth, DetailsPanel::Show));
}

QList<QWidget*> ZuvorMainQt::tab_history() const
{
    QList<QWidget*> tabs;
    // A tab deleted since it was recorded stands in the list as null.
    for (const QPointer<QWidget>& tab : impl->m_tabHistory)
        tabs << tab.data();
    return tabs;
}

double ZuvorMainQt::splitter_ratio() const
{
    return impl->m_splitterRatio;
}

bool ZuvorMainQt::details_wanted() const
{
    return impl->m_detailsShown;
}

const QTimer& ZuvorMainQt::active_timer() const
{
    return impl->m_activeTimer;
}

// Which buttons show in which tab.

bool ZuvorMainQt::action_visible(QAction* action)
{
    // A button without an action has no rule here and stays visible.
    if (!action)
        return true;
    QWidget* tab = mainTab->currentWidget();
    // The tabs that are part of the window. What is not among them, such as a query result or the
    // timesheet, was opened later and may be closed or shown as HTML.
    const QList<QWidget*> fixed = {projectTab, summaryTab, planningTab, treeTab, dayTab,
                                   focusTab,   journalTab, weekTab,     monthTab};
    auto in = [tab](std::initializer_list<QWidget*> tabs) {
        return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
    };
    auto is = [action](std::initializer_list<QAction*> actions) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    if (is({actionFirstTask, actionNextTask, actionPreviousTask}))
        return in({treeTab, focusTab});
    if (is({actionCut, actionCopy, actionPaste, actionPasteAs, actionCreateChild, actionCreateSibling,
            actionCollapseTree}))
        return tab == treeTab;
    if (is({actionCalNextDay, actionCalPrevDay, actionMovePlanUp, actionMovePlanDown}))
        return in({dayTab, journalTab});
    if (is({actionCalNextWeek, actionCalPrevWeek}))
        return tab == weekTab;
    if (is({actionCalNextMonth, actionCalPrevMonth}))
        return tab == monthTab;
    if (action == actionEditEntry)
        return in({dayTab, journalTab, weekTab});
    // The day sort offers the order that is not the current one.
    const int daySort = m_zuvor->get_settings().day_sort_order();
    if (action == actionSortDayTime)
        return tab == dayTab && daySort != 2;
    if (action == actionSortDayType)
        return tab == dayTab && daySort != 0;
    if (action == actionCalToday)
        return in({dayTab, journalTab, weekTab, monthTab});
    if (action == actionCalGoDate)
        return in({journalTab, weekTab, monthTab});
    if (action == actionPlanMenu)
        return tab == dayTab;
    if (is({actionCloseTab, actionShowHTML}))
        return tab && !fixed.contains(tab);
    if (is({actionComplete, actionDetails}))
        return tab != focusTab;
    return true;
}

// Named actions.

void ZuvorMainQt::connect_views()
{
    // Qualified because QWidget has a function of the same name, and the plain name would be
    // ambiguous in this class.
    auto* focus = Ui::ZuvorMainQt::focusWidget;
    connect(&m_timesheet, &TimesheetQt::idSelected, this, &ZuvorMainQt::selected_id);
    connect(&m_calendarMgr, &ZQCalendarMgrQt::selectId, this, &ZuvorMainQt::selected_id_date);
    connect(&m_calendarMgr, &ZQCalendarMgrQt::contextId, this, &ZuvorMainQt::id_context_date);
    connect(&m_calendarMgr, &ZQCalendarMgrQt::dateSelected, this, &ZuvorMainQt::date_selected);
    connect(&m_calendarMgr, &ZQCalendarMgrQt::dateChanged, this, &ZuvorMainQt::date_changed);
    connect(dayViewTree, &DayViewQt::id_selected, this, &ZuvorMainQt::selected_ids);
    for (EntryDetailsQt* pane : {entryDisplay, focus}) {
        connect(pane, &EntryDetailsQt::id_selected, this, &ZuvorMainQt::selected_ids);
        connect(pane, &EntryDetailsQt::dateSelected, this, &ZuvorMainQt::date_selected);
    }
    connect(dayViewTree, &DayViewQt::id_triggered, this, &ZuvorMainQt::edit_id_seq);
    connect(dayViewTree, &ZQTreeWidgetQt::displaySelected, this, &ZuvorMainQt::display_selected);
    connect(treeView, &ZQTreeWidgetQt::idSelected, this, &ZuvorMainQt::treeView_selectionChanged);
    connect(treeView, &ZQTreeWidgetQt::idActivated, this, &ZuvorMainQt::id_activated);
    connect(treeView, &ZQTreeWidgetQt::displaySelected, this, &ZuvorMainQt::display_selected);
    // The window's refresh_display is the base's forced redraw, a slot,
    // so no signal of that name goes to do_refresh here.
    connect(treeView, &ZuvorTreeQt::refreshDisplay, this, &ZuvorMainQt::do_redisplay, Qt::QueuedConnection);
    treeView->set_first_rows_first(true);
    // The summary and planning pages send the same signals.
    auto connect_page = [this](auto* page) {
        using Page = std::remove_pointer_t<decltype(page)>;
        connect(page, &Page::selected, this, &ZuvorMainQt::selected_ids);
        connect(page, &Page::display_selected, this, &ZuvorMainQt::display_selected);
        // The page sends a bare number, so it is wrapped in an id for the entry as a whole,
        // without a sub-item.
        connect(page, &Page::context_menu, this,
                [this](int id, QPoint point, QWidget* widget) { id_context(ZQId(id, -1, -1), point, widget); });
        // Queued, so that the refresh does not rebuild the page while the page is still inside the
        // code that sent the signal.
        connect(page, &Page::refresh, this, &ZuvorMainQt::do_refresh, Qt::QueuedConnection);
        connect(page, &Page::create_child_id, this, &ZuvorMainQt::create_child_id);
        connect(page, &Page::edit, this, [this](int id) { edited_id(ZQId(id, -1, -1)); });
    };
    connect_page(summaryPage);
    connect_page(planningPage);
    connect(searchField, &ZQSearchFieldQt::select_id, this, &ZuvorMainQt::selected_id);
    // The direct connection above selects the entry at once; this one is queued and refreshes
    // afterwards, with the selection already in place.
    connect(searchField, &ZQSearchFieldQt::select_id, this, &ZuvorMainQt::do_refresh, Qt::QueuedConnection);
    connect(projectPage, &ProjectViewQt::selectId, this, &ZuvorMainQt::selected_id);
    for (EntryDetailsQt* pane : {entryDisplay, focus}) {
        connect(pane, &EntryDetailsQt::update_display_needed, this, &ZuvorMainQt::do_redisplay);
        connect(pane, &EntryDetailsQt::update_toolbar_needed, this, &ZuvorMainQt::do_update_toolbar);
    }
    connect(entryDisplay, &EntryDetailsQt::close_details, this, &ZuvorMainQt::close_details);
    connect(notesBar, &ZQNotesToolbarQt::do_go_note, this, &ZuvorMainQt::go_note);
    connect(splitter, &QSplitter::splitterMoved, this, &ZuvorMainQt::splitter_adjusted);
    connect(actionClose, &QAction::triggered, this, &ZuvorMainQt::close_selected);
    connect(actionAbout, &QAction::triggered, this, &ZuvorMainQt::about_selected);
    connect(actionPlanTime, &QAction::triggered, this, &ZuvorMainQt::do_plan);
    connect(&m_timesheet, &TimesheetQt::closed, this, &ZuvorMainQt::close_timesheet);
    connect(&impl->m_activeTimer, &QTimer::timeout, this, &ZuvorMainQt::show_active, Qt::QueuedConnection);
    // Queued, so the refresh starts from the window's event loop and not from within the manager's
    // own step.
    connect(&m_zuvor->get_recalculate_mgr(), &RecalculateMgr::refresh_signal, this, &ZuvorMainQt::do_refresh,
            Qt::QueuedConnection);
}

// Requests may arrive through queued connections before the start is over or when no file is
// loaded, and are dropped then. The action runs without the extra update step.
void ZuvorMainQt::do_refresh()
{
    ZQDatabase* db = database();
    if (!db || !db->is_loaded() || !started())
        return;
    error_show(run_action(actionRefresh, false), ZQSevSerious);
}

void ZuvorMainQt::date_changed()
{
    if (error_show(dayViewTree->fill(m_zuvor, &m_calendarMgr, impl->m_selected, &m_qtData, m_qtData.user()),
                   ZQSevSerious) >= ZQSevSerious)
        return;
    planningPage->show_date(m_calendarMgr.get_range().start());
}

void ZuvorMainQt::action_called()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    if (error_is_failure(run_action(action, true)))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// Gathers what the user sees as chosen: the selected entries, the commands picked in the details
// pane in front, the user and the calendar's range. The selected date is not among them, so
// callers that need it set it themselves.
ZuvorActionParam ZuvorMainQt::make_action_param() const
{
    const EntryDetailsQt* details = mainTab->currentWidget() == focusTab ? Ui::ZuvorMainQt::focusWidget : entryDisplay;
    return ZuvorActionParam(impl->m_selected, details->command_selection(), m_qtData.user(),
                            m_calendarMgr.get_range());
}

// Runs an action through the engine by its name. The parameters come from the present selection
// unless the caller hands over its own, as confirm_delete does to limit a deletion to one
// instance. An action the mapper has no name for does nothing and returns ok.
int ZuvorMainQt::run_action(QAction* action, bool updateAfter, const ZuvorActionParam* param)
{
    ZQSetCursorQt wait(Qt::WaitCursor);
    ZuvorActionParam actionParam = make_action_param();
    actionParam.m_date = impl->m_selectedDate;
    if (param) {
        // The assignment leaves the note out; a caller's note is kept too.
        actionParam = *param;
        actionParam.m_note = param->m_note;
    }
    const std::string name = m_qtActions.action_name(action);
    if (name.empty())
        return ZQErrC_ok;
    // Compared after the action to see whether it ran the update step itself. If the count is 7
    // before and after, update_now runs; if it has become 8, update_now runs only when the
    // database reports changes since that step.
    const int steps = m_stepCount;
    ZQ_CHECK(execute(name, &actionParam, std::string()));
    // An action that ran the update step itself needs another only for
    // what it changed after that step; one that left it to a later step
    // (Cut, Paste) holds the window's steps until then.
    ZQDatabase* db = database();
    if (updateAfter && (m_stepCount == steps || !db || db->report_changes(m_lastChangeCount)))
        ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

int ZuvorMainQt::complete_link()
{
    if (impl->m_linkSource < 0)
        return ZQErrC_ok;
    // The source comes first and the entry just selected second; the link action receives them in
    // this order.
    ZQIdList link;
    link.add(ZQId(impl->m_linkSource));
    link.add(ZQId(impl->m_selected.first_id()));
    ZuvorActionParam param(link, ZQIdList(), m_qtData.user(), m_calendarMgr.get_range());
    ZQ_CHECK(execute(ZuvorActionName::Link, &param, std::string()));
    // Cleared before the update, so that a selection made during it does not find a link to
    // complete a second time.
    impl->m_linkSource = -1;
    // The link is planned by this step, not by whatever step comes next.
    ZQ_CHECK(update_after_change());
    return ZQErrC_ok;
}

int ZuvorMainQt::handle_url_command(const std::string& command, const std::string& argument, const ZQTagValue&)
{
    // Note is the one command handled here, in either letter case. Others return ok without doing
    // anything.
    if (QString::fromStdString(command).compare("Note", Qt::CaseInsensitive) != 0)
        return ZQErrC_ok;
    ZuvorActionParam param = make_action_param();
    param.m_note = argument;
    ZQ_CHECK(execute(ZuvorActionName::Note, &param, "Add Note"));
    return ZQErrC_ok;
}

// Stores the selection without telling the views. selected_ids_date is the way that also moves the
// tree, the calendar, the pages and the panes.
void ZuvorMainQt::set_selection(const ZQIdList& ids, const ZQDate& date)
{
    impl->m_selected = ids;
    impl->m_selectedDate = date;
}

const ZQIdList& ZuvorMainQt::selection() const
{
    return impl->m_selected;
}

const ZQDate& ZuvorMainQt::selected_date() const
{
    return impl->m_selectedDate;
}

const ZQIdList& ZuvorMainQt::pending_edit() const
{
    return impl->m_pendingEdit;
}

int ZuvorMainQt::link_source() const
{
    return impl->m_linkSource;
}

void ZuvorMainQt::whole_entries_selection()
{
    if (!treeView->isVisible())
        return;
    // The numbers are copied out before the list is cleared. Adding them back as plain numbers
    // drops the sub-item, so an action that follows acts on the entry and not on one of its
    // sessions.
    const std::vector<int> numbers = impl->m_selected.ids();
    impl->m_selected.clear();
    for (int number : numbers)
        impl->m_selected.add_id(number);
}

int ZuvorMainQt::show_tab(QWidget* tab)
{
    // A tab the file does not use (the project tab) is not brought back.
    if (mainTab->indexOf(tab) >= 0)
        mainTab->setCurrentWidget(tab);
    return ZQErrC_ok;
}

// Goes back to the tab shown before and then takes the closed one out. A history of tree, query,
// query shrinks to tree alone, and the tree comes to the front. The fixed tabs are not removed:
// for them this is only a step back.
int ZuvorMainQt::close_current_tab()
{
    QWidget* tab = mainTab->currentWidget();
    const bool closable = qobject_cast<ZQQueryResultQt*>(tab) || (tab && tab == &m_timesheet);
    QList<QPointer<QWidget>>& history = impl->m_tabHistory;
    // The last record is the tab being closed: going back shows the one before.
    if (history.size() >= 2) {
        history.removeLast();
        // Recorded twice in a row, the closed tab is passed over as a whole.
        while (closable && history.size() >= 2 && history.last() == tab)
            history.removeLast();
        QWidget* back = history.last();
        // The earlier tab may have been deleted, which gives null, or taken out of the bar, which
        // gives a negative index. The switch is left out in both cases.
        if (back && mainTab->indexOf(back) >= 0)
            mainTab->setCurrentWidget(back);
    }
    if (auto* view = qobject_cast<ZQQueryResultQt*>(tab)) {
        mainTab->removeTab(mainTab->indexOf(view));
        // Deleted later, as the request may come from an event the view is still handling. The
        // timesheet in the branch below is a member of the window, so it is only taken out of the
        // bar.
        view->deleteLater();
    } else if (tab && tab == &m_timesheet) {
        mainTab->removeTab(mainTab->indexOf(tab));
    }
    return ZQErrC_ok;
}

int ZuvorMainQt::go_task(const std::string& name)
{
    QWidget* tab = mainTab->currentWidget();
    // The display counts tasks differently per view: 0 for the tree, 2 for the summary and focus
    // tabs, 1 for the rest. show_focus_recommendation passes 2 as well, so it names the task the
    // focus tab would go to first.
    const int scope = tab == treeTab ? 0 : (tab == summaryTab || tab == focusTab) ? 2 : 1;
    ZQDate due;
    int entry = -1;
    if (name == ZuvorActionName::GoFirstTask)
        entry = m_zuvorDisplay.first_task(m_qtData.user(), due, scope);
    else if (name == ZuvorActionName::GoNextTask) {
        const int current = impl->m_selected.first_id();
        // The order is needed to notice the wrap. With the order 4, 9, 2 and entry 2 selected, the
        // next task comes back as 4; the method then returns without moving, unless is_descendant
        // holds for the two.
        const std::vector<int> order = m_zuvorDisplay.task_order(m_qtData.user(), false, scope);
        entry = m_zuvorDisplay.next_task(order, current, due);
        // The engine wraps from the last task to the first; here the last stays.
        if (!order.empty() && order.back() == current && entry == order.front() &&
            !m_zuvor->is_descendant(entry, current))
            return ZQErrC_ok;
    } else
        entry = m_zuvorDisplay.previous_task(impl->m_selected.first_id(), m_qtData.user(), due, scope);
    if (entry < 0)
        return ZQErrC_ok;
    const bool calendar = tab == dayTab || tab == journalTab || tab == weekTab || tab == monthTab;
    // The calendar tabs move to the due date first, so that the entry selected next is in the
    // range they show.
    if (calendar && due.is_valid())
        m_calendarMgr.set_date(due);
    selected_id(ZQId(entry));
    return ZQErrC_ok;
}

// Steps through the planned sessions held in the calendar, so it follows what update_calendar last
// put there. Both the entry and the sequence number are passed, because one entry may have several
// plans.
int ZuvorMainQt::go_plan(const std::string& name)
{
    QWidget* tab = mainTab->currentWidget();
    const ZQCalendar& items = m_calendarMgr.get_calendar();
    int entry = -1;
    int seq = -1;
    ZQDate date;
    if (name == ZuvorActionName::GoFirstPlan)
        m_zuvorDisplay.first_plan(items, entry, seq, date);
    else if (name == ZuvorActionName::GoNextPlan)
        m_zuvorDisplay.next_plan(items, impl->m_selected.first_id(), impl->m_selected.first_seq(), entry, seq,
                                 date);
    else
        m_zuvorDisplay.previous_plan(items, impl->m_selected.first_id(), impl->m_selected.first_seq(), entry, seq,
                                     date);
    if (entry < 0)
        return ZQErrC_ok;
    const bool calendar = tab == dayTab || tab == journalTab || tab == weekTab || tab == monthTab;
    if (calendar && date.is_valid())
        m_calendarMgr.set_date(date);
    selected_id(ZQId(entry, seq));
    return ZQErrC_ok;
}

// The hook's dialogs, the edit queue and the tree.

int ZuvorMainQt::open_create_entry(int type, int parentId, const ZQSlotQt& answer, QWidget* parent)
{
    ZQ_CHECK(CreateEntryQt::open_dialog(m_zuvor, &m_qtData, &m_zuvorDisplay, clipboard(), type, parentId, answer,
                                        parent));
    return ZQErrC_ok;
}

// Opens the editor for the first entry in the queue. The entry leaves the queue before the editor
// opens, and edit_completed calls back for the next one, so a selection of several entries is
// edited one after another.
int ZuvorMainQt::edit_next_pending(int flag)
{
    ZQIdList& pending = impl->m_pendingEdit;
    if (pending.size() == 0)
        return ZQErrC_ok;
    const ZQId next = pending.take_first();
    if (next.m_id < 0)
        return ZQErrC_ok;
    ZQ_CHECK(ZuvorEntryQt::edit_entry(m_zuvor, &m_qtData, &m_zuvorDisplay, next.m_id, next.m_seq, flag != 0,
                                      ZQSlotQt(this, "1edit_completed(int)"), this));
    return ZQErrC_ok;
}

// A result of okNext adds a note and leaves the queue alone. Other results besides ok drop the
// entries still waiting, so that cancelling one editor ends the series. The update then runs, and
// entry_added is sent only if it did not fail seriously.
void ZuvorMainQt::edit_completed(int result)
{
    if (result == ZQErrC_okNext) {
        error_show(notesBar->add_note(this), ZQSevSerious);
        return;
    }
    if (result != ZQErrC_ok)
        impl->m_pendingEdit.clear();
    else if (impl->m_pendingEdit.size() > 0 && error_show(edit_next_pending(0), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(update_now(), ZQSevSerious) < ZQSevSerious)
        Q_EMIT entry_added();
}

int ZuvorMainQt::edit_object(int id)
{
    if (id < 0)
        return ZQErrC_ok;
    ZQIdList ids;
    ids.add_id(id);
    // The entry is selected before its editor opens, so the panes already show it behind the
    // dialog.
    selected_ids_date(ids, ZQDate(ZQDate::EndOfTime));
    // In the focus tab this keeps the panel closed.
    if (mainTab->currentWidget() == focusTab)
        set_details_panel(DetailsPanel::Show);
    impl->m_pendingEdit.add_id(id);
    ZQ_CHECK(edit_next_pending(0));
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

int ZuvorMainQt::collapse_tree()
{
    treeView->clear_system_expanded(false);
    // The selection stays in sight: its ancestors open again.
    for (const ZQId& selected : impl->m_selected) {
        const ZuvorEntry* e = m_zuvor->find_entry(selected.m_id);
        // Only the ancestors are opened. The selected entry itself stays closed, with its children
        // out of sight.
        for (const ZuvorEntry* up = e ? e->parent_entry() : nullptr; up; up = up->parent_entry())
            treeView->set_system_expanded(ZQId(up->id()), true);
    }
    treeView->scroll_to_selected();
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZuvorMainQt::expand_tree()
{
    std::vector<const ZuvorEntry*> open;
    for (const ZQId& selected : impl->m_selected)
        if (const ZuvorEntry* e = m_zuvor->find_entry(selected.m_id))
            open.push_back(e);
    // Walks the subtrees with a list of its own in place of recursion, so a deep tree costs no
    // stack. An entry selected along with its ancestor is visited twice, which only sets the same
    // state again.
    while (!open.empty()) {
        const ZuvorEntry* e = open.back();
        open.pop_back();
        treeView->set_system_expanded(ZQId(e->id()), true);
        for (int i = 0; i < e->child_count(); ++i)
            open.push_back(e->get_child(i));
    }
    treeView->scroll_to_selected();
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZuvorMainQt::show_html()
{
    auto* view = qobject_cast<ZQQueryResultQt*>(mainTab->currentWidget());
    if (!view)
        return ZQErrC_ok;
    const std::string title = mainTab->tabText(mainTab->currentIndex()).toStdString();
    ZQ_CHECK(ZQDetailsQt::show_details(title, view->to_html(), ZQFlags<ZQDetailsShow>(), ZQSlotQt(), this));
    return ZQErrC_ok;
}

void ZuvorMainQt::do_redisplay()
{
    // Asked while the start gives way (the tree's rest after its first
    // paint): a step of its own once the start is done.
    if (starting()) {
        QMetaObject::invokeMethod(this, &ZuvorMainQt::do_redisplay, Qt::QueuedConnection);
        return;
    }
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::close_selected()
{
    error_show(file_close(ZQFileClose::Window | ZQFileClose::WaitForSync), ZQSevSerious);
}

void ZuvorMainQt::close_details()
{
    set_details_panel(DetailsPanel::Collapse);
    update_actions();
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    impl->m_detailsShown = false;
}

void ZuvorMainQt::close_timesheet()
{
    const int index = mainTab->indexOf(&m_timesheet);
    // The timesheet belongs to the window and lives on after its tab is gone, ready to be shown
    // again.
    if (index >= 0)
        mainTab->removeTab(index);
}

// Query tabs.

void ZuvorMainQt::complete_query(int result)
{
    // Works on the tab in front and finds the query by the tab's name. A cancelled prompt, another
    // kind of tab or a query that no longer exists leaves the table as it was.
    auto* view = qobject_cast<ZQQueryResultQt*>(mainTab->currentWidget());
    if (result == ZQErrC_okCancel || !view)
        return;
    ZQQuery* query = m_zuvor->find_query_by_name(query_tab_name(view));
    if (!query)
        return;
    // Every field an ordinary titled column, on screen and in the export;
    // row headers would show the first one untitled.
    ZQQueryResult result_table;
    // Must be set before the run, which fills the table by it.
    result_table.set_use_row_headers(false);
    if (error_show(query->run(*m_zuvor, result_table), ZQSevSerious) >= ZQSevSerious)
        return;
    result_table.set_prompts(query->prompt_values());
    error_show(result_table.sort_rows(0), ZQSevSerious);
    // Only the result part of the view is assigned. The widget keeps its own state, and
    // refresh_table then draws the new rows.
    static_cast<ZQQueryResult&>(*view) = result_table;
    error_show(view->refresh_table(), ZQSevSerious);
}

// The redraw.

int ZuvorMainQt::do_update_display()
{
    guideForm->hide();
    ZQDatabase* db = database();
    // A load that gives way to the loop has part of the file in: nothing of it shows.
    if (!db || !db->is_loaded() || db->load_progress().running())
        return ZQErrC_ok;
    // The entries hold part of a run of the passes, or of the refresh of
    // every value: the views keep what they show until the update that ends
    // it redraws them.
    if (m_zuvor->get_recalculate_mgr().entry_passes().whole_under_way() || m_zuvor->values_under_way())
        return ZQErrC_ok;
    // In the start the views are filled one by one, giving way between them
    // (the calls do nothing in any other redraw).
    ZQ_CHECK(ZQDBManagerQt::do_update_display());
    start_gives_way();
    ZQ_CHECK(m_calendarMgr.do_update_display());
    start_gives_way();
    QWidget* tab = mainTab->currentWidget();
    // Only the tab in front is filled, which keeps a redraw cheap in a large file. A frame that
    // has no width yet, or views held by the start, skip even that.
    if (tabFrame->width() > 10 && !impl->m_viewsHeld) {
        if (tab == treeTab) {
            ZQ_CHECK(treeView->fill(*m_zuvor, m_qtData, &impl->m_selected));
        } else if (tab == dayTab) {
            ZQ_CHECK(dayViewTree->fill(m_zuvor, &m_calendarMgr, impl->m_selected, &m_qtData, m_qtData.user()));
        } else if (tab == summaryTab) {
            ZQ_CHECK(summaryPage->update_page(*m_zuvor, m_zuvorDisplay, m_qtData, m_calendarMgr.get_calendar()));
        } else if (tab == planningTab) {
            ZQ_CHECK(planningPage->update_page(*m_zuvor, m_zuvorDisplay, m_qtData));
        } else if (tab == focusTab) {
            ZQ_CHECK(Ui::ZuvorMainQt::focusWidget->update_level3(false));
            ZQ_CHECK(show_focus_recommendation());
        } else if (tab == projectTab) {
            ZQ_CHECK(projectPage->do_update_display());
        } else if (qobject_cast<ZQQueryResultQt*>(tab)) {
            // Run again with the values last given: a redraw asks nothing.
            complete_query(ZQErrC_ok);
        }
    }
    start_gives_way();
    update_sort_checks();
    const bool people = m_zuvor->get_settings().has_multiple_people();
    actionResources->setVisible(people);
    actionChangeUser->setVisible(people);
    actionOwnerDetails->setVisible(!people);
    // State 0 shows the done icon and 1 the pending one; other values show the plain calculate
    // icon.
    const int state = m_zuvor->get_recalculate_mgr().recalc_state();
    const QIcon& icon = state == 0 ? impl->m_calcDoneIcon : state == 1 ? impl->m_calcPendingIcon : impl->m_calcIcon;
    // An icon set again repaints every button that shows it, though nothing changed.
    if (actionRecalculate->icon().cacheKey() != icon.cacheKey())
        actionRecalculate->setIcon(icon);
    if (impl->m_recalcButton && impl->m_recalcButton->icon().cacheKey() != icon.cacheKey())
        impl->m_recalcButton->setIcon(icon);
    ZQ_CHECK(display_active_session());
    ZQ_CHECK(refresh_timesheet_tab());
    show_recalc_status();
    update_tab_tips();
    update_actions();
    ZQ_CHECK(entryDisplay->do_update_display());
    // Its own redraw: the widget's level-3 update goes to this window and would never show a first note.
    ZQ_CHECK(notesBar->do_update_display());
    return ZQErrC_ok;
}

int ZuvorMainQt::show_focus_recommendation()
{
    // Hidden first, so each of the returns below leaves no recommendation on show. It comes back
    // only for a task that has started and is not the entry already selected.
    focusButtonBox->hide();
    if (mainTab->currentWidget() != focusTab)
        return ZQErrC_ok;
    ZQDate due;
    const int id = m_zuvorDisplay.first_task(m_qtData.user(), due, 2);
    const ZuvorEntry* entry = id >= 0 ? m_zuvor->find_entry(id) : nullptr;
    if (!entry || id == impl->m_selected.first_id())
        return ZQErrC_ok;
    const ZQDate now = date_now();
    // An event has started once its time slot begins. A task counts by its planned sessions or its
    // planned start: one planned to start yesterday is recommended, one whose sessions and planned
    // start are all tomorrow is not. Other kinds stay at false.
    bool started = false;
    if (entry->kind_letter() == ZQKindEvent) {
        started = entry->get_time().get_time_slot().start() <= now;
    } else if (entry->kind_letter() == ZQKindTask) {
        const EntryPlan& plan = entry->get_plan();
        // An entry with no sessions of its own counts as started.
        const bool ownStarted = plan.get_planned().count() == 0 || plan.get_planned().first_start() < now;
        const ZQDate& plannedStart = plan.get_planned_start();
        started = (plan.has_planned_sessions() && ownStarted) || (plannedStart.is_valid() && plannedStart < now);
    }
    if (!started)
        return ZQErrC_ok;
    impl->m_focusLabel->setText(QString::fromStdString("Recommended: " + entry->summary()));
    focusButtonBox->show();
    return ZQErrC_ok;
}

int ZuvorMainQt::update_calendar()
{
    ZQDatabase* db = database();
    // The entries hold part of a run of the passes, or of the refresh of
    // every value: the calendar stays as the views show it until the run ends.
    // The candidates the update's free time found hold only for this fill.
    std::vector<const ZuvorEntry*> candidates;
    // Taken before the tests below can return. Candidates left waiting would otherwise be used by
    // a later fill, when they no longer match the entries.
    const bool noted = m_zuvor->take_calendar_candidates(candidates);
    if (m_zuvor->get_recalculate_mgr().entry_passes().whole_under_way() || m_zuvor->values_under_way())
        return ZQErrC_ok;
    const int recalcCount = m_zuvor->get_recalculate_mgr().recalc_count();
    // The fill is skipped only if there was one before, no recalculation has finished since, and
    // the database reports no change after the count noted then.
    if (impl->m_calendarUpdateCount >= 0 && recalcCount == impl->m_calendarRecalcCount &&
        !db->report_changes(impl->m_calendarUpdateCount))
        return ZQErrC_ok;
    ZQCalendar& calendar = m_calendarMgr.get_calendar();
    calendar.clear();
    ZQ_CHECK(m_zuvorDisplay.fill_calendar(calendar, impl->m_selected, m_qtData.user(), noted ? &candidates : nullptr));
    // Noted after the fill has succeeded. A failed fill leaves the old count, so the next call
    // tries again.
    impl->m_calendarUpdateCount = static_cast<int>(db->max_change_counter());
    impl->m_calendarRecalcCount = recalcCount;
    return ZQErrC_ok;
}

// Action state and the button bars.

void ZuvorMainQt::fill_action_param(ZuvorActionParam& param)
{
    // Four fields are copied one by one, so that a date, note or flag already set in the caller's
    // parameter is kept.
    const ZuvorActionParam shown = make_action_param();
    param.m_selectedId = shown.m_selectedId;
    param.m_selectedCmd = shown.m_selectedCmd;
    param.m_userId = shown.m_userId;
    param.m_dayRange = shown.m_dayRange;
}

// The splitter's sizes, not the panes' widths: those follow only at the next layout.
bool ZuvorMainQt::details_shown() const
{
    const QList<int> sizes = splitter->sizes();
    // A pane of 100 pixels or less counts as closed. tabs_shown and fill_script_menu use the same
    // bound for the other side.
    return sizes.size() > 1 && sizes[1] > 100;
}

bool ZuvorMainQt::tabs_shown() const
{
    const QList<int> sizes = splitter->sizes();
    return sizes.size() > 1 && sizes[0] > 100;
}

// Brings the enabled state, the icons and the visibility of buttons into line with the selection
// and the layout. It must run after either of them changes, because the context menu and the bars
// read the states set here.
void ZuvorMainQt::update_actions()
{
    ZuvorActionParam param = make_action_param();
    const bool emptyBoard = clipboard()->ids().size() == 0;
    for (const ActionRow& row : impl->m_actionRows) {
        if (!row.byEngine || !row.action)
            continue;
        // Pasting also depends on the clipboard, which the engine's own test does not know. With
        // nothing on it, the two actions are refused with a reason of their own.
        const bool paste = row.action == actionPaste || row.action == actionPasteAs;
        m_qtActions.update_action(row.action, -1, &param, paste && emptyBoard,
                                  paste ? "There is nothing on the clipboard." : "");
    }
    const bool detailsOpen = details_shown();
    actionDetails->setEnabled(impl->m_selected.first_id() >= 0 && !detailsOpen);
    const ZuvorEntry* session = m_zuvor->get_session_entry();
    // Offered in the panel only when the tabs are hidden and the panel shows the running entry.
    // With the tabs in sight the top bar has a stop button already.
    actionStopSessionDetails->setEnabled(!tabs_shown() && session
                                         && session->id() == impl->m_selected.first_id());
    // Read and set again only when a link is begun or ended.
    const bool linking = impl->m_linkSource >= 0;
    if (impl->m_linkButton && impl->m_linkIconActive != linking) {
        actionLink->setIcon(QIcon(linking ? ":/images/32/LinkActive.png" : ":/LibGui/images/32/Link.png"));
        impl->m_linkIconActive = linking;
    }
    // Bars report nothing: a refusal only shows in the tips.
    for (ZQButtonBoxQt* bar : {mButtonBox, buttonBox, activeBox, focusButtonBox})
        error_show(bar->update_layout(), ZQSevSerious);
    for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget}) {
        error_show(pane->bar(0)->update_layout(), ZQSevSerious);
        // The first bar of a pane is laid out in either case, the two extra ones only while they
        // are open.
        for (int extra : {1, 2})
            if (pane->bar(extra)->isVisible())
                error_show(pane->bar(extra)->update_layout(), ZQSevSerious);
    }
    // Set after the bars were laid out, so that this rule has the last word over the layout's own.
    // While the panel is open its own buttons serve, and the ones in the top bar are hidden.
    if (impl->m_completeButton)
        impl->m_completeButton->setVisible(!detailsOpen && actionComplete->isEnabled());
    if (impl->m_linkButton)
        impl->m_linkButton->setVisible(!detailsOpen && actionLink->isEnabled() && impl->m_linkSource >= 0);
    error_show(fill_script_menu(), ZQSevSerious);
}

void ZuvorMainQt::do_update_toolbar()
{
    update_actions();
    error_show(buttonBox->update_layout(), ZQSevSerious);
}

// Clears the bars and builds them anew, nested in one another: the macro bar goes into the active
// bar, and that into the top bar with the tab buttons. The pointers kept in impl refer to buttons
// made here, and code that can run earlier tests them for null.
int ZuvorMainQt::build_tool_bars()
{
    for (ZQButtonBoxQt* bar : {buttonBox, activeBox, mButtonBox})
        bar->clear();
    // Widgets added to a bar already laid out stay hidden until shown.
    buttonBox->add_widget_box(activeBox, ZQButton::Separate)->show();
    buttonBox->add_widget_box(mButtonBox, ZQButton::AtStart)->show();
    activeBox->add_widget_box(macroBox, ZQFlags<ZQButton>())->show();

    activeBox->add_action_button(actionStopSession, ZQButton::HideDisabled | ZQButton::IconOnly);
    ZQButtonQt* active = activeBox->add_action_button(actionGoToSession, ZQButton::HideDisabled);
    active->setFlat(true);
    active->setStyleSheet("QPushButton:flat { background: lightgreen; text-align: left; border: 1px solid black }");
    active->setMinimumWidth(100);
    active->setMaximumWidth(1000);
    // display_active_session writes the running entry's name and time on this button. The width
    // limits set above keep a long name from pushing the other buttons out.
    impl->m_activeButton = active;

    buttonBox->add_action_button(actionDetails, ZQButton::HideDisabled | ZQButton::IconOnly);
    impl->m_recalcButton = buttonBox->add_action_button(actionRecalculate, ZQButton::IconOnly);
    buttonBox->add_widget(new ZQCloudButtonQt(this, buttonBox), "Push to iCloud.", ZQFlags<ZQButton>());
    // Buttons without an action are not shown by an update of the bar.
    buttonBox
        ->add_button(":/LibGui/images/32/Menu.png", "The ZQTarvel Mealwise utility menu.\n(Settings, User Manual)",
                     ZQFlags<ZQButton>(), this, &ZuvorMainQt::appButton_pressed)
        ->show();
    impl->m_completeButton =
        buttonBox->add_action_button(actionComplete, ZQButton::HideDisabled | ZQButton::AtStart | ZQButton::IconOnly);
    impl->m_linkButton =
        buttonBox->add_action_button(actionLink, ZQButton::HideDisabled | ZQButton::AtStart | ZQButton::IconOnly);
    buttonBox->add_action_button(actionCreateEntry, ZQButton::AtStart | ZQButton::IconOnly);
    buttonBox->add_action_button(actionAddNote, ZQButton::AtStart | ZQButton::IconOnly);
    buttonBox->add_help_button(this, &ZuvorMainQt::show_help)->show();

    EntryDetailsQt* side = entryDisplay;
    EntryDetailsQt* focus = Ui::ZuvorMainQt::focusWidget;
    fill_bar(mButtonBox, Bar::Tabs);
    fill_bar(side->bar(0), Bar::Side0);
    fill_bar(focus->bar(0), Bar::Focus0);
    fill_bar(side->bar(1), Bar::Side1);
    fill_bar(focus->bar(1), Bar::Focus1);
    for (EntryDetailsQt* pane : {side, focus}) {
        fill_bar(pane->bar(2), Bar::Plan);
        fill_bar(pane->command_button_box(), Bar::Commands);
    }

    impl->m_focusLabel->setStyleSheet("QLabel { background: yellow }");
    focusButtonBox->add_action_button(actionFirstTask, ZQButton::HideDisabled | ZQButton::AtStart | ZQButton::IconOnly);
    // The focus pane starts with its extra bars closed.
    focus->close_toolbars();
    return ZQErrC_ok;
}

void ZuvorMainQt::show_help()
{
    // F1 pressed inside a details pane is that pane's help.
    QWidget* focused = QApplication::focusWidget();
    for (const auto& pane : impl->m_paneHelp)
        if (focused && pane.second && pane.first->isAncestorOf(focused)) {
            pane.second->click();
            return;
        }
    struct Help {
        QWidget* tab;
        const char* page;
        const char* text;
    };
    const char* const summary = "zuvor_summaryview.html";
    const Help helps[] = {
        {summaryTab, summary, "This view shows what tasks and events are coming up today and this week."},
        {planningTab, summary, "This view allows for planning and balancing tasks."},
        {projectTab, "zuvor_projectview.html",
         "This view shows a summary of projects marked for reporting, and a summary of tasks allocated to people."},
        {treeTab, "zuvor_treeview.html", "This view shows all zuvor entries arranged in their tree structure."},
        {dayTab, "zuvor_dayview.html",
         "This view shows a detailed view of your day, including all events, tasks, time spent and time planned."},
        {journalTab, "zuvor_journalview.html",
         "This view gives you a view into the details for tasks and journal entries, as well as time spent."},
        {weekTab, "zuvor_weekview.html", "This view shows you events and tasks for the week."},
        {monthTab, "zuvor_monthview.html", "This view shows you events and tasks for the month."}};
    // A tab that is not in the table, such as a query result, sets no help of its own, and the
    // intro then shows what was set before.
    for (const Help& help : helps)
        if (mainTab->currentWidget() == help.tab)
            set_help(help.page, help.text);
    error_show(zq_show_page_intro(this, std::string()), ZQSevSerious);
}

int ZuvorMainQt::add_notifications(ZQNotifyList& list)
{
    ZQ_CHECK(m_zuvorDisplay.add_notifications(list));
    return ZQErrC_ok;
}

int ZuvorMainQt::notify_ids_selected(const ZQIdList& ids)
{
    selected_ids_date(ids, ZQDate(ZQDate::EndOfTime));
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

bool ZuvorMainQt::offers_other_app_import() const
{
    return m_qtData.mode() != 1;
}

QPushButton* ZuvorMainQt::active_button() const
{
    return impl->m_activeButton;
}

QPushButton* ZuvorMainQt::recalc_button() const
{
    return impl->m_recalcButton;
}

QPushButton* ZuvorMainQt::link_button() const
{
    return impl->m_linkButton;
}

QPushButton* ZuvorMainQt::complete_button() const
{
    return impl->m_completeButton;
}

// Called from each redraw and, while the worker runs, from its own timer. The text thus disappears
// soon after the work ends, even when no redraw follows.
void ZuvorMainQt::show_recalc_status()
{
    // The worker runs apart from the update step, so the step's own status
    // is long gone while it works: from the text handed over until its
    // plans are taken in.
    RecalculateMgr* recalc = m_zuvor ? &m_zuvor->get_recalculate_mgr() : nullptr;
    // The four tests cover the stages of one calculation: text handed over, planning, a result
    // waiting and the result being taken in. Leaving one out would make the status flicker between
    // two stages.
    const bool running = recalc && (recalc->has_pending_text() || recalc->is_recalculating() || recalc->has_result() ||
                                    recalc->is_adopting());
    if (!ZQApplication::has_instance())
        return;
    ZQApplication* app = ZQApplication::instance();
    if (running) {
        // The update step clears its own status of the same text as it ends.
        // This one stays while the worker plans: the strip is painted once
        // the step is back in the event loop.
        if (app->current_status() != RecalculatingText) {
            if (ZQApplicationQt* gui = ZQApplicationQt::current())
                gui->set_status_after(RecalculatingText);
            else
                app->set_status(RecalculatingText, 0.0, true, 0);
        }
        // Remembered so that only a status this window put up is cleared, below and in the
        // destructor.
        impl->m_recalcStatusShown = true;
        if (!impl->m_recalcStatusTimer.isActive())
            impl->m_recalcStatusTimer.start();
        return;
    }
    impl->m_recalcStatusTimer.stop();
    if (impl->m_recalcStatusShown) {
        impl->m_recalcStatusShown = false;
        app->clear_status(RecalculatingText, true);
    }
}

void ZuvorMainQt::update_tab_tips()
{
    const std::pair<QWidget*, QAction*> named[] = {
        {projectTab, actionViewProject}, {summaryTab, actionViewSummary}, {planningTab, actionViewPlanning},
        {treeTab, actionViewTree},       {dayTab, actionViewDay},         {focusTab, actionViewFocus},
        {journalTab, actionViewJournal}, {weekTab, actionViewWeek},       {monthTab, actionViewMonth}};
    for (int i = 0; i < mainTab->count(); ++i) {
        QWidget* tab = mainTab->widget(i);
        // The tip starts as the tab's own text. The timesheet and the fixed tabs replace it with
        // the text of their action, and a tab still without one falls back to its data.
        QString tip = mainTab->tabText(i);
        if (tab == &m_timesheet)
            tip = actionTimesheet->text();
        for (const auto& entry : named)
            if (entry.first == tab)
                tip = entry.second->text();
        // A query tab's name is in its data; its text may be a search's phrase.
        if (tip.isEmpty())
            tip = mainTab->tabBar()->tabData(i).toString();
        // Takes out the ampersand that marks a shortcut letter: "&Tree" becomes "Tree". Of a
        // doubled one the second goes, so "Plans && Tasks" reads "Plans & Tasks".
        static const QRegularExpression mnemonic("&(?!&)");
        tip.remove(mnemonic);
        if (mainTab->tabToolTip(i) != tip)
            mainTab->setTabToolTip(i, tip);
    }
}

// The selection.

void ZuvorMainQt::selected_ids_date(ZQIdList selected, ZQDate date)
{
    // The common end of the ways to select outside the tree. It stores the ids and the date, opens
    // the tree down to the entries, passes the ids to the other views, and completes a link that
    // is waiting. Only the first id reaches the details panes.
    impl->m_selectedDate = date;
    // Commands picked in a panel belong to the entry it showed.
    if (impl->m_selected.first_id() != selected.first_id())
        for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget})
            pane->command_strip()->command_list()->clear_selection();
    impl->m_selected = selected;
    // What an earlier selection opened is closed first; the loop then opens the ancestors of the
    // new entries, so that scrolling to them can work.
    treeView->clear_system_expanded(true);
    for (const ZQId& id : selected) {
        const ZuvorEntry* e = m_zuvor->find_entry(id.m_id);
        for (const ZuvorEntry* up = e ? e->parent_entry() : nullptr; up; up = up->parent_entry())
            treeView->set_system_expanded(ZQId(up->id()), true);
    }
    m_calendarMgr.get_calendar().set_highlighted(selected);
    treeView->scroll_to_selected();
    dayViewTree->select_ids(selected);
    summaryPage->set_selection(selected);
    planningPage->set_selection(selected);
    for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget})
        pane->set_entry(m_zuvor, &m_zuvorDisplay, selected.first_id());
    if (ZQNotifyListQt* notes = get_notify_list_qt())
        error_show(notes->set_selected(selected), ZQSevSerious);
    // While a link waits for its second entry, the next selection supplies it. That is why the
    // selection has to be stored before this point.
    if (impl->m_linkSource >= 0 && error_show(complete_link(), ZQSevSerious) >= ZQSevSerious)
        return;
    update_actions();
    error_show(entryDisplay->do_update_display(), ZQSevSerious);
}

// EndOfTime is passed where the caller has no date to give.
void ZuvorMainQt::selected_ids(ZQIdList selected)
{
    selected_ids_date(selected, ZQDate(ZQDate::EndOfTime));
}

void ZuvorMainQt::selected_id_date(ZQId id, ZQDate date)
{
    ZQIdList ids;
    // A negative id leaves the list empty, which clears the selection.
    if (id.m_id >= 0)
        ids.add(id);
    selected_ids_date(ids, date);
}

void ZuvorMainQt::selected_id(ZQId id)
{
    selected_id_date(id, ZQDate(ZQDate::EndOfTime));
    // In the focus tab this keeps the panel closed.
    if (mainTab->currentWidget() == focusTab)
        set_details_panel(DetailsPanel::Show);
}

void ZuvorMainQt::date_selected(ZQDate date)
{
    // The date is set before the switch, so that the journal comes up on the right day.
    m_calendarMgr.set_date(date);
    mainTab->setCurrentWidget(journalTab);
}

void ZuvorMainQt::display_selected()
{
    set_details_panel(DetailsPanel::Show);
    update_actions();
}

void ZuvorMainQt::do_link()
{
    if (error_is_failure(run_action(actionLink, true)))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZuvorMainQt::do_search()
{
    if (error_is_failure(run_action(actionFind, true)))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZuvorMainQt::go_date()
{
    if (error_is_failure(run_action(actionCalGoDate, true)))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// The tree has changed its selection itself, so it is the source here. The others are told as in
// selected_ids_date, but the tree is neither expanded nor scrolled, which would move it under the
// user's hand.
void ZuvorMainQt::treeView_selectionChanged()
{
    for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget})
        pane->command_strip()->command_list()->clear_selection();
    impl->m_selected = treeView->m_selected;
    const ZQIdList& selected = impl->m_selected;
    m_calendarMgr.get_calendar().set_highlighted(selected);
    dayViewTree->select_ids(selected);
    summaryPage->set_selection(selected);
    planningPage->set_selection(selected);
    if (ZQNotifyListQt* notes = get_notify_list_qt())
        error_show(notes->set_selected(selected), ZQSevSerious);
    for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget})
        pane->set_entry(m_zuvor, &m_zuvorDisplay, selected.first_id());
    if (error_show(entryDisplay->do_update_display(), ZQSevSerious) >= ZQSevSerious ||
        error_show(display_active_session(), ZQSevSerious) >= ZQSevSerious ||
        error_show(complete_link(), ZQSevSerious) >= ZQSevSerious)
        return;
    update_actions();
}

void ZuvorMainQt::splitter_adjusted()
{
    const QList<int> sizes = splitter->sizes();
    // A closed side is no split the user chose. Storing it would give a ratio of 0 or 1, which
    // read_ratio refuses at the next start.
    if (sizes.size() < 2 || sizes[0] == 0 || sizes[1] == 0)
        return;
    int total = 0;
    for (int size : sizes)
        total += size;
    // Sizes of 700 and 300 give 0.7. The ratio is kept apart from the sizes, so reopening the
    // panel restores the same share in a window of another width.
    impl->m_splitterRatio = static_cast<double>(sizes[0]) / total;
}

int ZuvorMainQt::step_history(bool back)
{
    ZQ_CHECK(m_zuvor->step_history_keeping_plans(back));
    return ZQErrC_ok;
}

void ZuvorMainQt::do_recalc()
{
    // The marking only asks for the work; the update step below is what starts it.
    m_zuvor->mark_for_recalculation(Recalc::Availability | Recalc::Plans);
    error_show(update_now(), ZQSevSerious);
}

// Editing and the confirmations.

void ZuvorMainQt::edited_id(ZQId id)
{
    selected_id(id);
    impl->m_pendingEdit.add(id);
    error_show(edit_next_pending(0), ZQSevSerious);
}

void ZuvorMainQt::edit_id_seq(ZQIdList activated)
{
    if (mainTab->currentWidget() == treeTab)
        whole_entries_selection();
    // An entry already waiting is not queued again, so activating it twice does not open its
    // editor twice in a row.
    for (const ZQId& id : activated)
        if (!impl->m_pendingEdit.contains(id))
            impl->m_pendingEdit.append(id);
    error_show(edit_next_pending(0), ZQSevSerious);
}

void ZuvorMainQt::id_activated(ZQId id)
{
    // Opens the editor directly and leaves the queue alone, as a single entry was activated.
    // Entries still waiting there are taken up by edit_completed once this editor reports ok.
    if (error_show(ZuvorEntryQt::edit_entry(m_zuvor, &m_qtData, &m_zuvorDisplay, id.m_id, 0, false,
                                            ZQSlotQt(this, "1edit_completed(int)"), this),
                   ZQSevSerious) >= ZQSevSerious)
        return;
    treeView->scroll_to_selected();
    if (error_show(update_now(), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

int ZuvorMainQt::create_child_id(ZQId id)
{
    if (!m_zuvor->find_entry(id.m_id))
        return ZQErrC_ok;
    const int status = open_create_entry(-1, id.m_id, ZQSlotQt(this, "1edit_completed(int)"), this);
    // The parent is opened in the tree, so that a new child can be seen under it.
    if (error_severity(status) < ZQSevSerious)
        treeView->set_system_expanded(ZQId(id.m_id), true);
    return status;
}

void ZuvorMainQt::go_note(int noteId)
{
    // The two slots answer the dialog's create_entry and go_entry signals. They are matched by
    // their text at run time, so their names and parameter must stay in step with the
    // declarations.
    error_show(ZuvorJotQt::open_dialog(m_zuvor, &m_qtData, &m_zuvorDisplay, clipboard(), noteId,
                                       ZQSlotQt(this, "1create_child_id(ZQId)"), ZQSlotQt(this, "1selected_id(ZQId)"),
                                       this),
               ZQSevSerious);
}

void ZuvorMainQt::set_login(int userID)
{
    m_qtData.set_user(userID);
    // The calendar was filled for another user though no data changed. Asking for changes since 0
    // makes update_calendar compare against the beginning and not against its last fill.
    impl->m_calendarUpdateCount = 0;
    if (error_show(update_calendar(), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::confirm_delete(const std::string& option, const ZQId&)
{
    if (option == NoOption || option == "Cancel#Escape")
        return;
    // Built before the tree narrows the selection.
    ZuvorActionParam param = make_action_param();
    param.m_date = impl->m_selectedDate;
    // This answer deletes the one selected instance; the other answers that get this far delete
    // the whole entry.
    param.m_instance = option == "One#Shortcut:o";
    if (mainTab->currentWidget() == treeTab)
        whole_entries_selection();
    if (error_show(run_action(actionDelete, true, &param), ZQSevSerious) >= ZQSevSerious)
        return;
    // After the deletion the entry may still be found, but in state 'D'. The panel is emptied in
    // that case as well as when the entry is gone.
    const ZuvorEntry* first = m_zuvor->find_entry(impl->m_selected.first_id());
    if (!first || first->state() == 'D')
        entryDisplay->set_entry(m_zuvor, &m_zuvorDisplay, -1);
    if (error_show(update_calendar(), ZQSevSerious) >= ZQSevSerious ||
        error_show(entryDisplay->do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    // When the panel fills nearly the whole window, it would now show an empty entry and nothing
    // else, so the tabs come back. A window of 800 with a panel of 750 leaves 50 and is collapsed.
    if (width() - entryDisplay->width() < 100)
        set_details_panel(DetailsPanel::Collapse);
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::do_plan()
{
    // Asks before clearing when one of the selected items is itself a planned session, which needs
    // a sequence number of at least 1 and the kind 'p'. Otherwise the method goes on as if the
    // answer had been yes.
    for (const ZQId& id : impl->m_selected)
        if (m_zuvor->find_entry(id.m_id) && id.m_seq >= 1 && zuvor_sub_item_kind(id.m_seq) == 'p') {
            ZQMessageBoxQt::ask_question(this, &ZuvorMainQt::confirm_plan, "Clear Plans",
                                         "Do you want to clear out the existing plans?", YesOption, NoOption, this);
            return;
        }
    confirm_plan(YesOption);
}

void ZuvorMainQt::confirm_plan(const std::string& option, const ZQId&)
{
    ZuvorActionParam param = make_action_param();
    // Both answers plan the time. Yes clears the existing plans first, any other answer keeps
    // them.
    param.m_clear = option == YesOption;
    error_show(run_action(actionPlanTime, true, &param), ZQSevSerious);
}

// The entry menu and the sort checks.

void ZuvorMainQt::fill_context_menu(QMenu* menu, bool withScripts)
{
    QWidget* tab = mainTab->currentWidget();
    const bool calendar = tab == dayTab || tab == journalTab || tab == weekTab || tab == monthTab;
    // A separator closes a group only when the group added something.
    bool added = false;
    // Only enabled actions are added, and a group that added none gets no separator. The enabled
    // states must therefore be current: id_context_date selects the entry before it calls this,
    // and update_actions runs with the selection.
    auto add = [menu, &added](QAction* action) {
        if (ZQActionMapperQt::add_if_enabled(menu, action))
            added = true;
    };
    auto close_group = [menu, &added] {
        if (added)
            menu->addSeparator();
        added = false;
    };
    for (QAction* action : {actionEdit, actionAdjustComplete, actionComplete, actionCompact, actionPostpone,
                            actionPostponeDay, actionLink, actionBaselineHours, actionBaselineHoursDate})
        add(action);
    close_group();
    if (tab == treeTab) {
        add(actionCut);
        add(actionCopy);
        if (clipboard()->ids().size() > 0) {
            add(actionPaste);
            add(actionPasteAs);
        }
    }
    add(actionDelete);
    add(actionPlanTime);
    if (calendar) {
        add(actionMovePlanUp);
        add(actionMovePlanDown);
    }
    if (tab == dayTab)
        add(actionLockSession);
    add(actionLockTask);
    add(actionClearTask);
    close_group();
    add(actionCreateChild);
    add(actionCreateSibling);
    close_group();
    add(actionStartSession);
    close_group();
    for (QAction* action : {actionCommandRun, actionCommandRunAll, actionCommandSkip, actionCommandClear})
        add(action);
    close_group();
    // The script menu was filled for the selected entry by update_actions. Its actions are shared
    // with this menu, not copied, and stay with the script menu.
    if (withScripts)
        for (QAction* action : menuScript->actions())
            menu->addAction(action);
}

int ZuvorMainQt::fill_query_menu()
{
    menuQuery->clear();
    const int count = m_zuvor->query_count();
    // Without queries the menu is taken out of the menu bar and not shown empty.
    menuQuery->menuAction()->setVisible(count > 0);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        if (const ZQQuery* query = m_zuvor->query_at(i))
            names.push_back(query->name());
    // Byte order: upper-case letters before lower-case ones.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        QAction* action = menuQuery->addAction(QString::fromStdString(name));
        connect(action, &QAction::triggered, this, &ZuvorMainQt::query_triggered);
    }
    return ZQErrC_ok;
}

// Turns a script's letters into a chain of key presses that begins with Shift+M: "aB" becomes
// "Shift+M, a, Shift+B". A Qt key sequence holds at most four presses, so up to three letters fit.
QString ZuvorMainQt::script_key_sequence(const std::string& shortcut)
{
    QString keys = "Shift+M";
    for (const QChar c : QString::fromStdString(shortcut)) {
        keys += ", ";
        if (c >= 'A' && c <= 'Z')
            keys += "Shift+";
        keys += c;
    }
    return keys;
}

int ZuvorMainQt::fill_script_menu()
{
    // Clearing the menu also deletes the actions it owns, so the buttons made from them have to go
    // with it. Each way out below clears both bars before the method returns ok.
    menuScript->clear();
    ZQButtonBoxQt* paneBar = entryDisplay->macro_box();
    ZuvorEntry* entry = m_zuvor->find_entry(impl->m_selected.first_id());
    if (entry) {
        ZQPtrArray<ZQDBScript> scripts;
        ZQ_CHECK(entry->collect_scripts(scripts));
        if (scripts.count() == 0) {
            menuScript->menuAction()->setVisible(false);
            macroBox->clear();
            paneBar->clear();
            return ZQErrC_ok;
        }
        menuScript->menuAction()->setVisible(true);
        for (int i = 0; i < scripts.count(); ++i) {
            const ZQDBScript* script = scripts.get(i);
            QAction* action = menuScript->addAction(QString::fromStdString(script->name()));
            if (!script->shortcut().empty())
                action->setShortcut(QKeySequence(script_key_sequence(script->shortcut())));
            // Queued: the script runs after the event that chose it.
            connect(action, &QAction::triggered, this, &ZuvorMainQt::run_script, Qt::QueuedConnection);
        }
    }
    paneBar->clear();
    macroBox->clear();
    const QList<int> sizes = splitter->sizes();
    const bool tabsShown = sizes.size() > 1 && sizes[0] > 100;
    const QList<QAction*> actions = menuScript->actions();
    for (int i = actions.size() - 1; i >= 0; --i) {
        // The buttons go where the user can see them: to the top bar while the tabs show,
        // otherwise to the panel's own bar.
        ZQButtonBoxQt* bar = tabsShown ? macroBox : paneBar;
        ZQButtonQt* button = bar->add_action_button(actions[i], zq_flag_if(!tabsShown, ZQButton::AtStart));
        button->setStyleSheet("background: lightblue;");
    }
    ZQ_CHECK(macroBox->update_layout());
    ZQ_CHECK(paneBar->update_layout());
    return ZQErrC_ok;
}

void ZuvorMainQt::id_context(ZQId id, QPoint point, QWidget* widget)
{
    id_context_date(id, point, ZQDate(ZQDate::EndOfTime), widget);
}

void ZuvorMainQt::id_context_date(ZQId id, QPoint point, ZQDate date, QWidget* widget)
{
    if (!m_zuvor->find_entry(id.m_id))
        return;
    for (EntryDetailsQt* pane : {entryDisplay, Ui::ZuvorMainQt::focusWidget})
        pane->command_strip()->command_list()->clear_selection();
    ZQIdList ids;
    ids.add(id);
    // Selecting first makes the menu fit the entry under the pointer, since this sets the enabled
    // states and the scripts the menu is built from.
    selected_ids_date(ids, date);
    QMenu menu(this);
    fill_context_menu(&menu, true);
    // A point given with a widget is relative to it and is converted; without a widget it is taken
    // as a screen position already. The call returns when the menu has closed, so the menu can
    // live on the stack.
    menu.exec(widget ? widget->mapToGlobal(point) : point);
}

int ZuvorMainQt::notify_context_menu(const QPoint& point, const ZQId& id)
{
    id_context_date(id, point, ZQDate(ZQDate::EndOfTime), notifyBar);
    return ZQErrC_ok;
}

void ZuvorMainQt::update_sort_checks()
{
    const ZuvorSettings& settings = m_zuvor->get_settings();
    const std::vector<std::pair<QAction*, bool>> checks = {
        {actionApplication, settings.sort_order() == 0},
        {actionAlphabetical, settings.sort_order() == 1},
        {actionChronological, settings.sort_order() == 2},
        {actionDue, settings.sort_order() == 4},
        {actionPriority, settings.sort_order() == 5},
        {actionSortDayType, settings.day_sort_order() == 0},
        {actionSortDayTime, settings.day_sort_order() == 2},
        {actionSummaryApplication, settings.summary_sort_order() == 0},
        {actionSummaryDue, settings.summary_sort_order() == 2},
        {actionSummaryPriority, settings.summary_sort_order() == 5}};
    for (const auto& check : checks) {
        // The checks follow the settings here. Without the blocker, setting them would look like a
        // choice by the user to whatever listens to the actions.
        const QSignalBlocker blocker(check.first);
        check.first->setChecked(check.second);
    }
}

// The application menu.

std::vector<ZQAppPageItem> ZuvorMainQt::app_page_items()
{
    // Makes an item that calls a slot of this window, named by text, and closes the page
    // afterwards. The helper below makes one that opens an existing menu, titled like the menu
    // itself.
    auto entry = [this](const std::string& title, const char* member) {
        ZQAppPageItem item(title, std::string(), this, member);
        item.m_newColumn = false;
        item.m_closePage = true;
        item.m_id = -1;
        return item;
    };
    auto menu = [](QMenu* m) {
        ZQAppPageItem item;
        item.m_title = m->title().toStdString();
        item.m_menu = m;
        return item;
    };
    return {entry("Search", "1do_search()"),
            entry("Link", "1do_link()"),
            menu(menu_Sort_By),
            menu(menuSort_Day_By),
            menu(menuSort_Summary_By),
            menu(menuQuery),
            ZQAppPageItem(),
            menu(menuTools),
            entry("Timesheet", "1on_actionTimesheet_triggered()")};
}

void ZuvorMainQt::appButton_pressed()
{
    error_show(ZQAppPageQt::show_app_page("1preferences_selected()", app_page_items(), this, this), ZQSevSerious);
}

// The running session.

int ZuvorMainQt::display_active_session()
{
    QPushButton* button = impl->m_activeButton;
    // Called by the timer from the constructor on, so it can come before the bars are built,
    // during a load or with no session running. None of these is an error.
    if (!button || m_zuvor->load_progress().running() || !m_zuvor->get_session_entry())
        return ZQErrC_ok;
    ZQ_CHECK(m_zuvor->check_session());
    // Asked for again after check_session, which may have ended the session; the pointer tested
    // above must not be relied on.
    const ZuvorEntry* entry = m_zuvor->get_session_entry();
    if (!entry)
        return ZQErrC_ok;
    const ZQDateSlot& slot = entry->get_spent().get_current_session().slot();
    const ZQDuration elapsed = slot.end() - slot.start();
    button->setText(utf8(" [" + elapsed.to_hms_text(true) + "] " + entry->summary() + " "));
    return ZQErrC_ok;
}

void ZuvorMainQt::show_active()
{
    if (error_is_failure(display_active_session()))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

bool ZuvorMainQt::has_work_to_record() const
{
    return m_zuvor->get_session_entry() != nullptr;
}

int ZuvorMainQt::record_work()
{
    // The session in progress is the work has_work_to_record reports, so stopping it is what
    // records it.
    ZQ_CHECK(m_zuvor->stop_session());
    return ZQErrC_ok;
}

void ZuvorMainQt::background_resumed()
{
    // The run the stop cut short is never handed back.
    m_zuvor->mark_for_recalculation(Recalc::Availability | Recalc::Plans);
}

// Closing.

void ZuvorMainQt::closeEvent(QCloseEvent* event)
{
    ZQParam* param = ZQParam::instance();
    // Each step's failure, returned or thrown (a save that cannot write
    // throws), is shown once; none leaves the handler.
    auto shown = [](auto step) { return error_show(zq_web_step(ZQ_HERE, step), ZQSevSerious); };
    // Written first: they are kept even when the timesheet keeps the window open.
    const std::string ratio = QString::number(impl->m_splitterRatio, 'f', 6).toStdString();
    // The steps run in order and stop at the first serious failure. The window then stays open, so
    // that the user can see the message and close again.
    if (shown([&] { return param->set_system(SplitterSetting, ratio); }) >= ZQSevSerious ||
        shown([&] { return save_selected_tab(mainTab); }) >= ZQSevSerious ||
        shown([&] { return param->set_system(DetailsSetting, impl->m_detailsShown ? "1" : "0"); }) >= ZQSevSerious) {
        event->ignore();
        return;
    }
    // The timesheet may have something to ask. A cancelled question keeps the window open just as
    // a failure does, but without a message.
    const int timesheet = zq_web_step(ZQ_HERE, [this] { return m_timesheet.confirm_close(); });
    if (error_show(timesheet, ZQSevSerious) >= ZQSevSerious || timesheet == ZQErrC_okCancel) {
        event->ignore();
        return;
    }
    // The running session is stopped by the unload, once the close goes on.
    if (shown([this] { return update_now(); }) >= ZQSevSerious) {
        event->ignore();
        return;
    }
    // Reached only when the settings are stored, the timesheet agrees and the last update has run.
    // The base then decides on the rest of the close.
    ZQDBManagerQt::closeEvent(event);
}

} // namespace ZQTarvel
