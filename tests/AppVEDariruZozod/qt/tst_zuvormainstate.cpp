// The main window's action state and button bars on a data file: what the
// engine refuses and why, the clipboard's part, the buttons of the top bar
// and the one meaning of F1.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDatabase/qt/ZQCloudButtonQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMap>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;
// Separates an action's own tip from the reason it is refused. The tests cut and count on this
// exact text, blanks included, so it has to match the suffix the window appends.
const QString Marker = " - Unavailable: ";

// Turns a bar into readable strings, one for each spacer or widget, in layout order. Hidden
// buttons are listed as well, because a layout keeps its items when their widgets are hidden, so
// the result tells what a bar holds and not what it shows.
QStringList bar_items(ZQButtonBoxQt* bar)
{
    QStringList items;
    QHBoxLayout* layout = bar->inner_layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QWidget* widget = item->widget();
        // A spacer has no widget, so it is sorted out first. The casts below give null for a null
        // widget. A ZQButtonQt without an action falls through the second test and, if no later
        // type fits, is named by the first line of its tip.
        if (item->spacerItem())
            items << "spacer";
        else if (auto* button = qobject_cast<ZQButtonQt*>(widget); button && button->action())
            items << button->action()->objectName();
        else if (qobject_cast<ZQCloudButtonQt*>(widget))
            items << "cloud: " + widget->toolTip();
        else if (qobject_cast<ZQButtonBoxQt*>(widget))
            items << "nested";
        else if (widget)
            items << widget->toolTip().section('\n', 0, 0);
    }
    return items;
}

QStringList top_bar_items(ZuvorMainQt* window)
{
    // The bars within this one come back as the single word "nested"; their own buttons have to be
    // read with a call for that bar.
    return bar_items(window->buttonBox);
}

// The actions of the bar's buttons, left to right.
QStringList bar_actions(ZQButtonBoxQt* bar)
{
    // Keeps only the entries that begin with "action", which drops spacers, nested bars and
    // buttons known by their tip, such as "Show help for this page.".
    QStringList items = bar_items(bar).filter(QRegularExpression("^action"));
    return items;
}

// The actions whose state follows the engine, in the order they are judged.
const QStringList JudgedActions = {
    "actionCut", "actionCopy", "actionPaste", "actionPasteAs", "actionDelete", "actionUndo", "actionRedo",
    "actionEdit", "actionComplete", "actionCompact", "actionLink", "actionAdjustComplete", "actionPostpone",
    "actionPostponeDay", "actionRepeatToInstance", "actionBaselineHours", "actionBaselineHoursDate",
    "actionAddTask", "actionAddAppointment", "actionAddJournal", "actionAddPerson", "actionAddAddress",
    "actionAddPlace", "actionCreateChild", "actionCreateSibling", "actionStartSession", "actionStopSession",
    "actionCompleteSession", "actionPlanTime", "actionMovePlanUp", "actionMovePlanDown", "actionLockSession",
    "actionLockTask", "actionLockTaskAll", "actionLockDay", "actionLockAll", "actionClearTask",
    "actionClearTaskAll", "actionClearDay", "actionClearAll", "actionCommandRun", "actionCommandRunAll",
    "actionCommandSkip", "actionCommandClear", "actionGoToSession", "actionFirstTask", "actionNextTask",
    "actionPreviousTask", "actionFirstPlan", "actionNextPlan", "actionPreviousPlan", "actionRefresh",
    "actionRecalculate", "actionCollapseTree", "actionExpandTree", "actionViewTree", "actionViewDay",
    "actionViewWeek", "actionViewMonth"};

// Whether the icon draws the picture of that resource.
bool same_picture(const QIcon& icon, const char* path)
{
    // Compares pixels, because QIcon has no equality operator and two icons loaded from one file
    // have different cache keys. Two pictures that both fail to load give equal null images, so a
    // caller has to rule that case out itself.
    return icon.pixmap(32, 32).toImage() == QIcon(path).pixmap(32, 32).toImage();
}

} // namespace

// Tests the window through its public widgets and actions. The usual pattern is to select entries,
// set the details panel, call update_actions() or do_update_display(), and then read the state of
// actions and buttons.
class TestZuvorMainState : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Opened by init() and closed by cleanup(), which Qt Test runs around every test function and
    // every data row. No test may count on a selection, session or clipboard left by another.
    ZuvorMainWindowFixture f;

    // Reads the fixture's window at each call instead of keeping a pointer, since init() opens the
    // fixture anew for each test.
    ZuvorMainQt* w() { return f.window; }

    // Replaces the selection; an empty list clears it. The tests that look at actions afterwards
    // refresh the window first, so a new test should do the same.
    void select(std::initializer_list<ZQId> ids) { w()->set_selection(f.ids_of(ids), ZQDate()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormainstate", Noon));
    }

    // A failed check here makes Qt Test skip the test function, so the tests can use the window
    // without checking it first.
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    // The engine's refusal goes into both tips once, however often the state is refreshed.
    // The recalculation action and its button show done (0), pending (1)
    // and running (2), as the redraw finds the recalculation.
    void recalculation_icon_follows_the_state_data()
    {
        // The numbers are compared with recalc_state(), so they have to keep step with the values
        // that method returns.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("picture");
        QTest::newRow("done") << 0 << ":/images/32/CalculateDone.png";
        QTest::newRow("pending") << 1 << ":/images/32/CalculatePending.png";
        QTest::newRow("running") << 2 << ":/images/32/Calculate.png";
    }

    // Brings the recalculation into the wanted state, redraws, and compares the pictures of the
    // action and its button. A background run can end at any moment, so a comparison counts only
    // if the state was the wanted one both before and after the redraw.
    void recalculation_icon_follows_the_state()
    {
        QFETCH(int, state);
        QFETCH(QString, picture);
        RecalculateMgr& recalc = f.zuvor().get_recalculate_mgr();
        // Kept in a variable because the lambda below uses its constData() pointer, which would
        // dangle if it came from a temporary.
        const QByteArray path = picture.toUtf8();
        // Reads both icons anew at each call, so it sees what the latest redraw has set.
        auto shows = [&] {
            return same_picture(w()->actionRecalculate->icon(), path.constData())
                    && same_picture(w()->recalc_button()->icon(), path.constData());
        };
        QVERIFY(w()->recalc_button());
        // Each other picture differs, or the comparison would show nothing.
        for (const char* other : {":/images/32/CalculateDone.png", ":/images/32/CalculatePending.png",
                                  ":/images/32/Calculate.png"})
            QCOMPARE(same_picture(QIcon(other), path.constData()), picture == other);
        // None of the branches is taken at its word: the loop below compares recalc_state() with
        // the wanted state before it looks at an icon.
        if (state == 0) {
            recalc.take_calendar();
        } else if (state == 1) {
            f.zuvor().mark_for_recalculation(Recalc::Plans);
        } else {
            // A file large enough that its run in the background lasts.
            for (int i = 0; i < 1500; ++i) {
                ZuvorEntry* e = add_test_entry(f.zuvor(), &f.zuvor(), "Task " + std::to_string(i), ZQKindTask);
                QVERIFY(e);
                // Durations run from 3600 to 28800 and start over: i = 0 gives 1 * 3600, i = 7
                // gives 8 * 3600, i = 8 gives 1 * 3600 again.
                e->duration_pair().orig.set_duration(ZQDuration((1 + i % 8) * 3600));
            }
            QCOMPARE(f.zuvor().start_background(0), int(ZQErrC_ok));
        }
        // Becomes true only after an icon comparison that counted, so the test cannot pass by
        // having compared nothing.
        bool seen = false;
        for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
            if (state == 2) {
                // Every attempt asks for a new run, because the one from the attempt before may
                // have finished by now. The wait keeps handling events for up to 30 seconds until
                // the run is under way.
                f.zuvor().mark_for_recalculation(Recalc::Plans | Recalc::Immediate);
                QCOMPARE(f.zuvor().refresh(0), int(ZQErrC_ok));
                QTRY_VERIFY_WITH_TIMEOUT(recalc.is_recalculating(), 30000);
            }
            // A run that ended around the redraw says nothing: try again.
            const int before = recalc.recalc_state();
            // If the state reads 2 before this redraw and something else after it, the icon may
            // rightly show either one. Such an attempt is dropped and not counted as a failure.
            QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
            if (before == state && recalc.recalc_state() == state) {
                QVERIFY2(shows(), "the icon does not follow the state");
                seen = true;
            }
        }
        if (state == 2)
            QCOMPARE(f.zuvor().stop_background(), int(ZQErrC_ok));
        // Checked after the background work has been stopped, so that five fruitless attempts do
        // not leave it running when the test fails here.
        QVERIFY(seen);
    }

    void refusal_shows_in_both_tips_once()
    {
        select({});
        // The start-up's redraw has judged the actions already.
        const QString tip = w()->actionEdit->toolTip().section(Marker, 0, 0);
        QVERIFY(!tip.isEmpty());
        // Two refreshes in a row: code that appended to the current tip instead of the plain one
        // would leave the marker in it twice and fail the comparison below.
        w()->update_actions();
        w()->update_actions();
        QVERIFY(!w()->actionDetails->isEnabled());
        QVERIFY(!w()->actionEdit->isEnabled());
        const QString refused = tip + Marker + "No item has been selected.";
        QCOMPARE(w()->actionEdit->toolTip(), refused);
        QVERIFY(w()->actionEdit->statusTip().endsWith(Marker + "No item has been selected."));
        // The plain status tip is not known here, so its ending and the number of markers are
        // checked in place of the whole text.
        QCOMPARE(w()->actionEdit->statusTip().count(Marker), 1);

        // Allowed again: the suffix goes.
        select({ZQId(f.tasks[0])});
        w()->update_actions();
        QVERIFY(w()->actionEdit->isEnabled());
        QCOMPARE(w()->actionEdit->toolTip(), tip);
        QVERIFY(!w()->actionEdit->statusTip().contains(Marker));
    }

    // The judged actions take the engine's answer, whatever state they had;
    // every other action keeps the state it had, apart from the two the
    // window decides itself.
    void only_the_judged_actions_follow_the_engine_data()
    {
        // The four rows pair both starting states with both selections. An action that ignores the
        // engine would agree with it by chance in one starting state, but not in the other.
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("selected");
        QTest::newRow("all off, a task selected") << false << true;
        QTest::newRow("all on, a task selected") << true << true;
        QTest::newRow("all off, nothing selected") << false << false;
        QTest::newRow("all on, nothing selected") << true << false;
    }

    // Forces every named action to one state, refreshes, and then works out what each should be:
    // the engine's answer for a judged action, the forced state for the others.
    void only_the_judged_actions_follow_the_engine()
    {
        QFETCH(bool, before);
        QFETCH(bool, selected);
        // Catches an entry dropped from or added to the list by accident; change the number
        // together with the list.
        QCOMPARE(JudgedActions.size(), 59);
        if (selected)
            select({ZQId(f.tasks[0])});
        else
            select({});
        // Something on the clipboard: the engine decides the paste actions too.
        QCOMPARE(w()->clipboard()->copy(f.ids_of({ZQId(f.tasks[1])})), int(ZQErrC_ok));
        // Searches the whole window, but only for actions whose object name begins with "action".
        // Unnamed actions are neither forced nor checked.
        const QList<QAction*> actions = w()->findChildren<QAction*>(QRegularExpression("^action"));
        for (QAction* action : actions)
            action->setEnabled(before);
        w()->update_actions();
        // Made after the refresh and used for all the questions below, so each answer rests on the
        // same selection and clipboard that the window has just judged.
        ZuvorActionParam param = w()->make_action_param();
        QStringList wrong;
        int judgedOn = 0;
        int judgedOff = 0;
        for (QAction* action : actions) {
            const QString name = action->objectName();
            // A hidden action is off whatever it was told.
            if (name == "actionDetails" || name == "actionStopSessionDetails" || !action->isVisible())
                continue;
            // Stands for actions outside the list: a refresh must leave them as they were forced.
            bool expected = before;
            if (JudgedActions.contains(name)) {
                std::string reason;
                expected = w()->can_execute(w()->qt_actions().action_name(action), ZQId(), &param, reason);
                // The conditional yields the counter itself, so exactly one of the two goes up for
                // each judged action.
                ++(expected ? judgedOn : judgedOff);
            }
            // Collects the misfits instead of stopping at the first, and names the state found:
            // "actionCut off" means the engine allows it but the action is disabled.
            if (action->isEnabled() != expected)
                wrong << name + (expected ? " off" : " on");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        // Both answers occur, or the comparison would show little.
        QVERIFY(judgedOn > 0 && judgedOff > 0);
    }

    // The buttons of the nested bar and of both panels' bars, left to right.
    void bars_carry_their_actions_in_order_data()
    {
        // A key that the test resolves to a bar: a field name, or a panel ("side" or "focus")
        // followed by a bar number or "commands".
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nested top bar")
                << "mButtonBox"
                << QStringList{"actionSortDayType", "actionSortDayTime", "actionCalPrevMonth", "actionCalPrevWeek",
                               "actionCalPrevDay", "actionCalToday", "actionCalNextDay", "actionCalNextWeek",
                               "actionCalNextMonth", "actionCalGoDate", "actionMovePlanUp", "actionMovePlanDown",
                               "actionPlanMenu", "actionLockSession", "actionFirstTask", "actionNextTask",
                               "actionPreviousTask", "actionCreateChild", "actionCreateSibling",
                               "actionCollapseTree", "actionEditEntry", "actionCopy", "actionCut", "actionPaste",
                               "actionPasteAs", "actionShowHTML", "actionCloseTab", "spacer"};
        QTest::newRow("side first")
                << "side 0" << QStringList{"actionEdit", "actionComplete", "actionPostponeDay", "actionStopSessionDetails"};
        QTest::newRow("focus first")
                << "focus 0"
                << QStringList{"actionEdit", "actionComplete", "actionPostponeDay", "actionPostpone",
                               "actionStopSessionDetails", "actionStartSession"};
        QTest::newRow("side second")
                << "side 1"
                << QStringList{"actionCreateChild", "actionDelete", "actionPostpone", "actionAdjustComplete",
                               "actionLink", "actionCompact", "actionRepeatToInstance", "actionStartSession"};
        QTest::newRow("focus second")
                << "focus 1"
                << QStringList{"actionCreateChild", "actionDelete", "actionAdjustComplete", "actionLink",
                               "actionCompact"};
        // Shared by the rows for both panels, whose third bars have to carry the same actions in
        // the same order.
        const QStringList third = {"actionPlanTime", "actionLockTask", "actionLockTaskAll", "actionClearTask",
                                   "actionClearTaskAll", "actionBaselineHours", "actionBaselineHoursDate"};
        QTest::newRow("side third") << "side 2" << third;
        QTest::newRow("focus third") << "focus 2" << third;
        const QStringList commands = {"actionCommandClear", "actionCommandSkip", "actionCommandRun"};
        QTest::newRow("side commands") << "side commands" << commands;
        QTest::newRow("focus commands") << "focus commands" << commands;
        QTest::newRow("focus recommendation") << "focusButtonBox" << QStringList{"actionFirstTask"};
    }

    void bars_carry_their_actions_in_order()
    {
        QFETCH(QString, bar);
        QFETCH(QStringList, expected);
        // This bar is compared in full, so a stray widget or a moved spacer fails too. The other
        // bars are compared by their actions alone.
        if (bar == "mButtonBox") {
            QCOMPARE(bar_items(w()->mButtonBox), expected);
            return;
        }
        if (bar == "focusButtonBox") {
            QCOMPARE(bar_actions(w()->focusButtonBox), expected);
            return;
        }
        // The form's field focusWidget has the same name as QWidget::focusWidget(), so it needs
        // the Ui:: qualification to be reached.
        EntryDetailsQt* pane = bar.startsWith("side") ? w()->entryDisplay : w()->Ui::ZuvorMainQt::focusWidget;
        const QString which = bar.section(' ', 1);
        // For "focus 1" the part after the blank is "1", giving bar(1). "commands" has to be
        // tested first, because toInt() turns text that is no number into 0 and would pick the
        // first bar.
        ZQButtonBoxQt* box = which == "commands" ? pane->command_button_box() : pane->bar(which.toInt());
        QCOMPARE(bar_actions(box), expected);
    }

    // Edit keeps its button in the panels when refused; the others go with their actions.
    void panel_buttons_hide_with_their_actions()
    {
        select({});
        w()->set_details_panel(DetailsPanel::Show);
        w()->update_actions();
        QVERIFY(!w()->actionEdit->isEnabled());
        QVERIFY(!w()->actionComplete->isEnabled());
        for (EntryDetailsQt* pane : {w()->entryDisplay, w()->Ui::ZuvorMainQt::focusWidget}) {
            QMap<QString, bool> hidden;
            // isHidden() tells whether the button itself was hidden, whatever its parents do.
            // isVisible() would be false for every button as long as the window is not on screen.
            for (ZQButtonQt* button : pane->bar(0)->findChildren<ZQButtonQt*>())
                if (button->action())
                    hidden[button->action()->objectName()] = button->isHidden();
            // The default is the opposite of the expected value in both lines, so a button missing
            // from the bar fails the test instead of passing unnoticed.
            QCOMPARE(hidden.value("actionEdit", true), false);
            QCOMPARE(hidden.value("actionComplete", false), true);
        }
        // The focus panel starts with its extra bars closed.
        QVERIFY(w()->Ui::ZuvorMainQt::focusWidget->bar(1)->isHidden());
        QVERIFY(w()->Ui::ZuvorMainQt::focusWidget->bar(2)->isHidden());
    }

    // Covers the panel's part with a task selected throughout, so only the panel can switch the
    // action off. That an empty selection disables it is checked in
    // refusal_shows_in_both_tips_once().
    void details_needs_a_selection_and_a_closed_panel()
    {
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Collapse);
        w()->update_actions();
        QVERIFY(!w()->details_shown());
        QVERIFY(w()->actionDetails->isEnabled());
        w()->set_details_panel(DetailsPanel::Show);
        QVERIFY(w()->details_shown());
        QVERIFY(w()->tabs_shown());
        w()->update_actions();
        QVERIFY(!w()->actionDetails->isEnabled());
    }

    void paste_needs_the_clipboard()
    {
        // A task is selected first, so that the empty clipboard is the reason given and not a
        // missing selection.
        select({ZQId(f.tasks[0])});
        w()->update_actions();
        for (QAction* paste : {w()->actionPaste, w()->actionPasteAs}) {
            QVERIFY(!paste->isEnabled());
            QVERIFY2(paste->toolTip().endsWith(Marker + "There is nothing on the clipboard."),
                     qPrintable(paste->toolTip()));
        }
        QCOMPARE(w()->clipboard()->copy(f.ids_of({ZQId(f.tasks[1])})), int(ZQErrC_ok));
        w()->update_actions();
        for (QAction* paste : {w()->actionPaste, w()->actionPasteAs}) {
            QVERIFY(paste->isEnabled());
            QVERIFY2(!paste->toolTip().contains(Marker), qPrintable(paste->toolTip()));
        }
    }

    // The action is on only in the first of three cases: tab area closed and the session's task
    // selected. Selecting another task turns it off, and so does setting the panel to Show with
    // the right task selected again.
    void stop_session_in_the_panel_needs_the_session_selected()
    {
        QCOMPARE(f.zuvor().start_session(f.tasks[0], w()->qt_data().user()), int(ZQErrC_ok));
        select({ZQId(f.tasks[0])});
        // The tab area closed, the panel is all there is.
        w()->splitter->setSizes({0, 1000});
        QVERIFY(!w()->tabs_shown());
        w()->update_actions();
        QVERIFY(w()->actionStopSessionDetails->isEnabled());
        select({ZQId(f.tasks[1])});
        w()->update_actions();
        QVERIFY(!w()->actionStopSessionDetails->isEnabled());
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Show);
        w()->update_actions();
        QVERIFY(!w()->actionStopSessionDetails->isEnabled());
    }

    void top_bar_reads_in_order()
    {
        // Buttons without an action appear by the first line of their tip, so rewording one of
        // those tips changes this list as well.
        const QStringList expected = {"Show help for this page.",
                                      "actionAddNote",
                                      "actionCreateEntry",
                                      "actionLink",
                                      "actionComplete",
                                      "nested",
                                      "spacer",
                                      "nested",
                                      "actionDetails",
                                      "actionRecalculate",
                                      "cloud: Push to iCloud.",
                                      "The ZQTarvel Mealwise utility menu."};
        QCOMPARE(top_bar_items(w()), expected);
        // The cast gives null for a missing or different button, and the check below tests that
        // before it asks for the action.
        auto* recalc = qobject_cast<ZQButtonQt*>(w()->recalc_button());
        QVERIFY(recalc && recalc->action() == w()->actionRecalculate);
        // Each state of the recalculation has a picture of its own.
        for (const char* icon : {":/images/32/Calculate.png", ":/images/32/CalculateDone.png",
                                 ":/images/32/CalculatePending.png"})
            QVERIFY2(!QIcon(icon).pixmap(24).isNull(), icon);
        QVERIFY(!recalc->icon().isNull());
        auto* active = qobject_cast<ZQButtonQt*>(w()->active_button());
        QVERIFY(active);
        QCOMPARE(active->action(), w()->actionGoToSession);
        QVERIFY(active->styleSheet().contains("lightgreen"));

        // From here the bar is filled for the width check and the picture: a running session, the
        // week tab with its moves, and an open panel with an entry.
        QCOMPARE(f.zuvor().start_session(f.tasks[0], w()->qt_data().user()), int(ZQErrC_ok));
        select({ZQId(f.tasks[0])});
        w()->mainTab->setCurrentWidget(w()->weekTab);
        w()->entryDisplay->set_entry(&f.zuvor(), &w()->display(), f.tasks[0]);
        w()->set_details_panel(DetailsPanel::Show);
        w()->update_actions();
        QCOMPARE(w()->display_active_session(), int(ZQErrC_ok));
        QVERIFY(!active->isHidden());
        // The week's moves stand in the top bar.
        QVERIFY(w()->mButtonBox->is_merged());
        QVERIFY(w()->activeBox->is_merged());
        QVERIFY(active->text().contains("Design the hull"));
        QCOMPARE(w()->entryDisplay->do_update_display(), int(ZQErrC_ok));
        w()->show();
        // Widths are final only once the window is on screen and laid out, so the check below also
        // retries until the button reaches its size hint.
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        // Once laid out the session's text shows whole.
        QTRY_VERIFY(active->width() >= active->sizeHint().width());
        zq_save_screen(w(), "zuvormain_topbar");
    }

    // The panel's own Complete and Link take over from the top bar's while it is open.
    void open_panel_hides_complete_and_link()
    {
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Collapse);
        w()->update_actions();
        QVERIFY(w()->actionComplete->isEnabled());
        QVERIFY(!w()->complete_button()->isHidden());
        // Begins a link. Without one the link button stays hidden even with the panel closed, and
        // its being hidden further down would prove nothing about the panel.
        w()->actionLink->trigger();
        w()->update_actions();
        QVERIFY(!w()->link_button()->isHidden());

        // The link is still open and the selection unchanged, so the panel alone accounts for both
        // buttons going away.
        w()->set_details_panel(DetailsPanel::Show);
        w()->update_actions();
        QVERIFY(w()->complete_button()->isHidden());
        QVERIFY(w()->link_button()->isHidden());
    }

    void link_button_shows_between_the_presses()
    {
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Collapse);
        w()->update_actions();
        QVERIFY(w()->actionLink->isEnabled());
        QVERIFY(w()->link_button()->isHidden());
        // Kept as an image, since the action's icon is replaced while a link is open and the two
        // are compared later.
        const QImage idle = w()->actionLink->icon().pixmap(24).toImage();
        QVERIFY(!idle.isNull());
        w()->actionLink->trigger();
        w()->update_actions();
        QVERIFY(!w()->link_button()->isHidden());
        QCOMPARE(w()->actionLink->icon().pixmap(24).toImage(),
                 QIcon(":/images/32/LinkActive.png").pixmap(24).toImage());
        // Rules out that the comparison above matched two null images because the picture could
        // not be loaded.
        QVERIFY(!QIcon(":/images/32/LinkActive.png").pixmap(24).isNull());
        QVERIFY(w()->actionLink->icon().pixmap(24).toImage() != idle);
        // Shown, so that the views take the width the closed panel left them.
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        zq_save_screen(w(), "zuvormain_linking");
        // The second press ends the link: the button goes and the action gets its ordinary picture
        // back.
        w()->actionLink->trigger();
        w()->update_actions();
        QVERIFY(w()->link_button()->isHidden());
        QCOMPARE(w()->actionLink->icon().pixmap(24).toImage(),
                 QIcon(":/LibGui/images/32/Link.png").pixmap(24).toImage());
    }

    // An icon set again repaints each button of the action: a redraw with
    // nothing changed sets none, a link begun and ended sets the link's.
    void a_redraw_sets_only_icons_that_change()
    {
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Collapse);
        // Settles whatever the new selection and panel state still change. The spies are created
        // afterwards, so they count only redraws that have nothing left to do.
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QSignalSpy recalculate(w()->actionRecalculate, &QAction::changed);
        QSignalSpy link(w()->actionLink, &QAction::changed);
        // An icon loaded again gets a new key even if it draws the same picture, so an unchanged
        // key shows that it was not set anew. The spies are stricter still: changed() also fires
        // for a new tip or enabled state.
        const qint64 recalcIcon = w()->actionRecalculate->icon().cacheKey();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(w()->actionRecalculate->icon().cacheKey(), recalcIcon);
        QCOMPARE(recalculate.count(), 0);
        QCOMPARE(link.count(), 0);
        // The first pass begins a link and the second ends it. Each must announce a change, and
        // the two redraws after it must announce none.
        for (const char* picture : {":/images/32/LinkActive.png", ":/LibGui/images/32/Link.png"}) {
            w()->actionLink->trigger();
            QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
            QVERIFY(same_picture(w()->actionLink->icon(), picture));
            QVERIFY(link.count() > 0);
            // Drops the signals of the change itself, so the count below covers the idle redraws
            // alone.
            link.clear();
            for (int i = 0; i < 2; ++i)
                QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
            QCOMPARE(link.count(), 0);
        }
    }

    void zuvor_mode_offers_other_import() { QVERIFY(w()->offers_other_app_import()); }

    // No key may be bound twice window-wide: Qt then fires neither.
    void no_key_is_bound_twice()
    {
        // Maps each key's portable text, such as "F1", to everything that claims it window-wide. A
        // key with more than one owner is a conflict, and the owners' descriptions go into the
        // failure message.
        QMap<QString, QStringList> owners;
        for (QAction* action : w()->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                if (action->shortcutContext() != Qt::WidgetShortcut)
                    owners[key.toString()] << "action " + action->objectName() + " " + action->text();
        for (QAbstractButton* button : w()->findChildren<QAbstractButton*>())
            if (!button->shortcut().isEmpty())
            {
                QString path;
                // Walks up from the button and puts each parent in front, so a button "b" in a bar
                // "a" reads "a/b/". The window itself is left out.
                for (QWidget* p = button; p && p != w(); p = p->parentWidget())
                    path = p->objectName() + "/" + path;
                owners[button->shortcut().toString()] << "button " + path;
            }
        // Keys of a pane answer only from inside it.
        for (QShortcut* shortcut : w()->findChildren<QShortcut*>())
            if (shortcut->context() != Qt::WidgetWithChildrenShortcut)
                owners[shortcut->key().toString()] << "shortcut " + shortcut->parentWidget()->objectName();
        QStringList twice;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value().size() > 1)
                twice << it.key() + ": " + it.value().join(", ");
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join("\n")));
        // Shows that the search found real bindings, since an empty map would pass the check above
        // as well.
        QVERIFY(owners.contains("F1"));
    }

    // Presses F1 in three places and tells the window's help from the panel's by two signs: the
    // page manual() names and the clicks on the panel's own help button.
    void f1_helps_with_the_tab_or_the_pane()
    {
        w()->show();
        // Qt matches shortcuts against the active window, so the key presses would go unanswered
        // without this and the wait that follows.
        QApplication::setActiveWindow(w());
        QVERIFY(QTest::qWaitForWindowActive(w()));
        w()->mainTab->setCurrentWidget(w()->weekTab);
        w()->weekView->setFocus();
        // A button's key clicks it a moment later, as a click shows.
        QTest::keyClick(w()->weekView, Qt::Key_F1);
        QTRY_COMPARE(w()->manual(), std::string("zuvor_weekview.html"));
        QCOMPARE(w()->help_text(), std::string("This view shows you events and tasks for the week."));

        // Inside the side panel F1 is the panel's help, not the tab's.
        w()->mainTab->setCurrentWidget(w()->planningTab);
        select({ZQId(f.tasks[0])});
        w()->set_details_panel(DetailsPanel::Show);
        ZQButtonQt* paneHelp = nullptr;
        for (ZQButtonQt* button : w()->entryDisplay->bar(0)->findChildren<ZQButtonQt*>())
            if (button->toolTip().startsWith("Show help for this page."))
                paneHelp = button;
        QVERIFY(paneHelp);
        // Counts the clicks on the panel's help button, which F1 must cause while the focus is
        // inside the panel.
        QSignalSpy pane(paneHelp, &QAbstractButton::clicked);
        w()->entryDisplay->details_field()->setFocus();
        QTest::keyClick(w()->entryDisplay->details_field(), Qt::Key_F1);
        QTRY_COMPARE(pane.count(), 1);
        // The planning tab is in front by now, yet the page is still the week's: the key press did
        // not reach the window's own help.
        QCOMPARE(w()->manual(), std::string("zuvor_weekview.html"));

        w()->mainTab->setFocus();
        QTest::keyClick(w()->mainTab, Qt::Key_F1);
        QTRY_COMPARE(w()->manual(), std::string("zuvor_summaryview.html"));
        // Still one click, so F1 outside the panel went to the tab's help alone.
        QCOMPARE(pane.count(), 1);
        QCOMPARE(w()->help_text(), std::string("This view allows for planning and balancing tasks."));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include below brings in the
// meta-object code for a Q_OBJECT class defined in a source file; without it the program would not
// link.
QTEST_MAIN(TestZuvorMainState)
#include "tst_zuvormainstate.moc"
