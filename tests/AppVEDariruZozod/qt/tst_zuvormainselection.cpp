// The main window's one selection: what selecting reaches (the tree, both
// panels, the task lists, the notification list), what it clears, and the
// link it completes.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/ProjectViewQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

} // namespace

// Drives a real main window and reads back what its views hold afterwards. Qt Test calls init()
// before and cleanup() after each test function, so a test starts on a newly opened window and no
// selection, link or menu carries over. A test changes the selection by a direct call, an action
// or a mouse click, then compares the panels, the planning page and the stored entries with it.
// Tree rows are filled on a redraw, so a test that reads or clicks them calls do_update_display()
// first. Tests that depend on real widths or positions show the window and wait for its exposure
// before they go on.
class TestZuvorMainSelection : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    // Reads the pointer afresh on each call, so a test that puts another window into f.window
    // reaches the new one from then on. A pointer kept from before f.close() would not follow.
    ZuvorMainQt* w() { return f.window; }

private Q_SLOTS:
    // A failure in here makes Qt Test skip all the test functions, so none of them runs without
    // the suite's home and its fixed clock.
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormainselection", Noon));
    }

    void init()
    {
        // Each window starts with the panel as a fresh user has it, whatever the last one stored on closing.
        for (const char* key : {"DetailsView", "SplitterPercentage"})
            QCOMPARE(ZQParam::instance()->set_system(key, ""), ZQErrC_ok);
        // If the window does not open, Qt Test skips the test function that follows, which is why
        // the tests use w() without checking it.
        QVERIFY(f.open());
    }
    // Runs after a failed test too. It also closes a window that the test itself has put into
    // f.window.
    void cleanup() { f.close(); }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    void selection_reaches_every_view()
    {
        const ZQIdList two = f.ids_of({ZQId(f.tasks[1]), ZQId(f.tasks[2])});
        w()->selected_ids(two);
        QVERIFY(w()->selection().equals(two));
        // Ids selected without a day leave the selected date at the end of time, which here stands
        // for no date.
        QVERIFY(w()->selected_date().is_end_of_time());
        // A panel shows one entry, so with two selected both panels take the first, while the
        // planning page and the notification list hold the pair.
        QCOMPARE(w()->entryDisplay->entry_id(), f.tasks[1]);
        // The qualifier picks the form's member, since QWidget has a function focusWidget() of the
        // same name.
        QCOMPARE(w()->Ui::ZuvorMainQt::focusWidget->entry_id(), f.tasks[1]);
        QVERIFY(w()->planningPage->selection().equals(two));
        QVERIFY(w()->get_notify_list_qt()->selected_ids().equals(two));
        // The state follows: one entry selected, Details may open it.
        w()->set_details_panel(DetailsPanel::Collapse);
        w()->selected_id(ZQId(f.tasks[0]));
        QVERIFY(w()->actionDetails->isEnabled());
    }

    void selecting_nothing_empties_the_panels()
    {
        w()->selected_id(ZQId(f.tasks[0]));
        // Checked first, so that the -1 found below is the result of clearing and not of a panel
        // that was never filled.
        QCOMPARE(w()->entryDisplay->entry_id(), f.tasks[0]);
        // The id -1 gives an empty selection, not a selection of one, and it is also what a panel
        // without an entry reports.
        w()->selected_id(ZQId(-1));
        QCOMPARE(w()->selection().size(), 0);
        QCOMPARE(w()->entryDisplay->entry_id(), -1);
        QCOMPARE(w()->Ui::ZuvorMainQt::focusWidget->entry_id(), -1);
        QVERIFY(!w()->actionDetails->isEnabled());
    }

    // Commands picked in a panel go with its entry: the same entry keeps them.
    void a_new_entry_clears_the_picked_commands()
    {
        f.task(0)->get_command().set_commands("Call,reminder:ring;Open,https://example.org");
        // The entry is selected before anything is picked, because arriving at a new entry clears
        // the picks.
        w()->selected_id(ZQId(f.tasks[0]));
        // The pick is put straight into each panel's list, with no click, so both hold command 1
        // of the same entry.
        for (EntryDetailsQt* pane : {w()->entryDisplay, w()->Ui::ZuvorMainQt::focusWidget})
            pane->command_strip()->command_list()->m_selected.add(ZQId(1));
        ZQIdList sub;
        // The selection now names command 1 of tasks[0] instead of the whole entry. The entry id
        // is unchanged, so the panel's pick must survive.
        sub.add_id(f.tasks[0], 1);
        w()->selected_ids(sub);
        QCOMPARE(w()->entryDisplay->command_selection().size(), 1);
        w()->selected_id(ZQId(f.tasks[1]));
        QCOMPARE(w()->entryDisplay->command_selection().size(), 0);
        QCOMPARE(w()->Ui::ZuvorMainQt::focusWidget->command_selection().size(), 0);
    }

    // The tree opens the selected entry's ancestors and folds them again for the next selection.
    void tree_opens_the_way_to_the_selection()
    {
        // The new entry lies under tasks[0], so that one has to be open for the child's row to be
        // seen.
        ZuvorEntry* child = f.zuvor().create_entry(f.task(0), "", f.zuvor().default_spec_id());
        QVERIFY(child);
        child->set_summary("Draw the keel");
        w()->selected_id(ZQId(child->id()));
        QVERIFY(w()->treeView->system_expanded().contains_id(f.tasks[0]));
        w()->selected_id(ZQId(f.tasks[2]));
        // Since tasks[2] lies outside tasks[0], the branch opened for the child has to leave the
        // set again.
        QVERIFY(!w()->treeView->system_expanded().contains_id(f.tasks[0]));
    }

    void next_selection_completes_the_link()
    {
        w()->selected_id(ZQId(f.tasks[0]));
        // The trigger only notes the selected entry as the link's source. The dependency is made
        // by the selection that follows.
        w()->actionLink->trigger();
        QCOMPARE(w()->link_source(), f.tasks[0]);
        w()->selected_id(ZQId(f.tasks[2]));
        // A source of -1 means that no link is pending, so further selections add no dependency.
        QCOMPARE(w()->link_source(), -1);
        QCOMPARE(f.task(2)->get_depend().dependency_count(), 1);
        // The dependency is stored with the entry selected second and points back to the first:
        // tasks[2] depends on tasks[0].
        QCOMPARE(f.task(2)->get_depend().get_dependency_id(0), f.tasks[0]);
    }

    // Lists a menu as object names, with "-" for a separator, so that two separators in a row show
    // up as "-,-" once joined by commas. Qt Test does not run it as a test although it stands
    // among the slots, because it takes a parameter and returns a value.
    static QStringList menu_items(QMenu& menu)
    {
        QStringList items;
        for (QAction* action : menu.actions())
            items << (action->isSeparator() ? QString("-") : action->objectName());
        return items;
    }

    // Only enabled actions, a separator only after a group that added one, the tab's own extras.
    void context_menu_holds_what_can_run()
    {
        w()->mainTab->setCurrentWidget(w()->treeTab);
        w()->selected_id(ZQId(f.tasks[0]));
        QMenu tree;
        w()->fill_context_menu(&tree, false);
        const QStringList items = menu_items(tree);
        QVERIFY(!items.isEmpty());
        QVERIFY(items.first() != "-");
        QVERIFY(!items.join(",").contains("-,-"));
        for (QAction* action : tree.actions())
            QVERIFY2(action->isSeparator() || action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(items.contains("actionEdit"));
        QVERIFY(items.contains("actionCut"));
        // Nothing has been copied at this point, so Paste is disabled and left out. The same check
        // turns around once the clipboard is filled.
        QVERIFY(!items.contains("actionPaste"));
        QVERIFY(!items.contains("actionStopSession"));

        QCOMPARE(w()->clipboard()->copy(f.ids_of({ZQId(f.tasks[1])})), int(ZQErrC_ok));
        // The menu takes enabled actions only, so their state is brought up to date with the
        // clipboard before the next fill.
        w()->update_actions();
        QMenu withClipboard;
        w()->fill_context_menu(&withClipboard, false);
        QVERIFY(menu_items(withClipboard).contains("actionPaste"));

        // The clipboard still holds the entry here, so it is the tab, not an empty clipboard, that
        // keeps Cut and Paste out.
        w()->mainTab->setCurrentWidget(w()->weekTab);
        QMenu week;
        w()->fill_context_menu(&week, false);
        QVERIFY(!menu_items(week).contains("actionCut"));
        QVERIFY(!menu_items(week).contains("actionPaste"));
    }

    void sort_checks_follow_the_file()
    {
        ZuvorSettings& settings = f.zuvor().get_settings();
        // Three separate orders, each with its own group of actions: 1 ticks Alphabetical for the
        // tree, 2 ticks the day's time order and 5 ticks the summary's priority order.
        settings.set_sort_order(1);
        settings.set_day_sort_order(2);
        settings.set_summary_sort_order(5);
        // Listens from before the update, because the ticks must follow the settings without a
        // toggled signal, which a listener could take for a user's choice.
        QSignalSpy toggled(w()->actionAlphabetical, &QAction::toggled);
        w()->update_sort_checks();
        QStringList checked;
        // The names are gathered in the order of this list, so the expected names below must keep
        // the same order.
        for (QAction* action : {w()->actionApplication, w()->actionAlphabetical, w()->actionChronological,
                                w()->actionDue, w()->actionPriority, w()->actionSortDayType, w()->actionSortDayTime,
                                w()->actionSummaryApplication, w()->actionSummaryDue, w()->actionSummaryPriority})
            if (action->isChecked())
                checked << action->objectName();
        QCOMPARE(checked, QStringList({"actionAlphabetical", "actionSortDayTime", "actionSummaryPriority"}));
        QCOMPARE(toggled.count(), 0);
        // A tree order with no action ticks none of the tree's.
        settings.set_sort_order(3);
        w()->update_sort_checks();
        QVERIFY(!w()->actionAlphabetical->isChecked());
    }

    // The notification list's menu is the entry menu for that entry, alone selected.
    void notification_menu_selects_the_entry()
    {
        bool shown = false;
        // Armed before the menu opens, since notify_context_menu() returns only after the menu has
        // been dealt with. The timer fires while the menu is up and closes it. Without it the call
        // would wait for a user. If no popup is up by then, shown stays false and the test fails.
        QTimer::singleShot(50, [&shown] {
            if (QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = !popup->actions().isEmpty();
                zq_save_screen(popup, "zuvormain_entry_menu");
                popup->close();
            }
        });
        QCOMPARE(w()->notify_context_menu(QPoint(5, 5), ZQId(f.tasks[2])), int(ZQErrC_ok));
        QVERIFY(shown);
        // Asking for the menu is enough to select the entry: no item was chosen from it.
        QCOMPARE(w()->selection().size(), 1);
        QCOMPARE(w()->selection().first_id(), f.tasks[2]);
    }

    // A drag keeps the tab pane's share; closing a pane keeps the one before.
    void splitter_keeps_the_share_of_a_drag()
    {
        w()->splitter->setSizes({600, 400});
        // QSplitter does not emit splitterMoved for setSizes(), so the test emits it to stand for
        // the user's drag. The share is then 600 / (600 + 400) = 0.6.
        emit w()->splitter->splitterMoved(600, 1);
        QCOMPARE(w()->splitter_ratio(), 0.6);
        // Taken as a drag this would give a share of 1.0, and the sizes {0, 1000} below would give
        // 0.0. In both a pane is closed, so 0.6 has to stay, to be there when the pane opens
        // again.
        w()->splitter->setSizes({1000, 0});
        emit w()->splitter->splitterMoved(1000, 1);
        QCOMPARE(w()->splitter_ratio(), 0.6);
        w()->splitter->setSizes({0, 1000});
        emit w()->splitter->splitterMoved(0, 1);
        QCOMPARE(w()->splitter_ratio(), 0.6);
    }

    // Only the shown tab is refilled, and none while the tab pane is closed.
    void redraw_refills_the_shown_tab_only()
    {
        w()->mainTab->setCurrentWidget(w()->weekTab);
        // Emptied while another tab is shown, so any row found later proves that a redraw has
        // filled the tree.
        w()->treeView->clear();
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(w()->treeView->topLevelItemCount(), 0);
        {
            // With the tab widget's signals blocked, nothing that listens for a tab change can
            // refill the tree. Only the explicit redraws below are measured.
            const QSignalBlocker blocker(w()->mainTab);
            w()->mainTab->setCurrentWidget(w()->treeTab);
        }
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->splitter->setSizes({0, 1400});
        // The layout may settle only after some events, hence the wait. Up to 10 pixels of width
        // count as a closed pane here.
        QTRY_VERIFY(w()->tabFrame->width() <= 10);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(w()->treeView->topLevelItemCount(), 0);
        // Collapsing the details gives the tab pane its width back. The same redraw then fills the
        // three tasks, which shows that the closed pane had held it off.
        w()->set_details_panel(DetailsPanel::Collapse);
        QTRY_VERIFY(w()->tabFrame->width() > 10);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(w()->treeView->topLevelItemCount(), 3);
        // One person per task: the owner's details, not the people list.
        QVERIFY(!w()->actionResources->isVisible());
        QVERIFY(!w()->actionChangeUser->isVisible());
        QVERIFY(w()->actionOwnerDetails->isVisible());
    }

    // The window in each tab with the sample file, an entry selected and its panel open.
    void pictures_of_each_tab()
    {
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->selected_id(ZQId(f.tasks[0]));
        w()->set_details_panel(DetailsPanel::Show);
        QWidget* const tabs[] = {w()->treeTab,     w()->dayTab,    w()->journalTab,
                                 w()->weekTab,     w()->monthTab,  w()->summaryTab,
                                 w()->planningTab, w()->focusTab,  w()->projectTab};
        for (QWidget* tab : tabs) {
            // A tab that this window does not have is passed over, as the project tab is with a
            // file for one person.
            if (w()->mainTab->indexOf(tab) < 0)
                continue;
            w()->mainTab->setCurrentWidget(tab);
            QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
            // The redraw shows the selected entry in the panel.
            QTRY_VERIFY_WITH_TIMEOUT(w()->entryDisplay->details_field()->toPlainText().contains("Design the hull"),
                                     60000);
            QVERIFY(zq_save_screen(w(), "zuvormain_tab_" + tab->objectName()));
        }
    }

    // The project tab comes only with a file set for several people; there it
    // shows each person's share of the work.
    void project_tab_for_several_people()
    {
        // The window from init() has a file for one person, so the tab is absent, not merely
        // hidden.
        QCOMPARE(w()->mainTab->indexOf(w()->projectTab), -1);
        f.close();
        const QString path = m_home.path("files/crew.zqd");
        {
            // The braces end this planner before the window opens the same path.
            PlannerTestZuvor db(path);
            QCOMPARE(db.status, int(ZQErrC_ok));
            Resource* ann = db.resource("Ann", "Ann", "Wright");
            Resource* ben = db.resource("Ben", "Ben", "Cooper");
            QVERIFY(ann && ben);
            ZuvorEntry* boat = db.entry_of_kind("Build the boat", ZQKindTask);
            QVERIFY(boat);
            boat->get_properties().set_report(true);
            // Ann gets two tasks and Ben one. At 6 hours each, 6 * 3600 seconds, that makes 12
            // hours of work for Ann and 6 for Ben.
            const std::pair<const char*, Resource*> work[] = {
                {"Design the hull", ann}, {"Order the timber", ben}, {"Launch", ann}};
            for (const auto& item : work) {
                ZuvorEntry* e = db.entry_of_kind(item.first, ZQKindTask, boat);
                QVERIFY(e);
                e->duration_pair().orig.set_duration(ZQDuration(6 * 3600));
                e->get_properties().set_resource_id(item.second->id());
            }
            db.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
            // A file not marked as set up would bring up the modal welcome on opening, and nothing
            // here would answer it.
            db.zuvor.get_settings().set_is_set_up(true);
            QCOMPARE(db.zuvor.save(ZQSave::Stamp), int(ZQErrC_ok));
        }
        // Stored in f.window so that w() and cleanup() work on this window.
        f.window = ZuvorMainWindowFixture::open_window(path);
        QVERIFY(f.window);
        QVERIFY(w()->mainTab->indexOf(w()->projectTab) >= 0);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        f.zuvor().mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        w()->mainTab->setCurrentWidget(w()->projectTab);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        // The report may arrive after the redraw has returned, so the test waits for one of its
        // tasks before it takes the text to check.
        QTRY_VERIFY_WITH_TIMEOUT(w()->projectPage->browser()->toPlainText().contains("Order the timber"), 60000);
        const QString report = w()->projectPage->browser()->toPlainText();
        for (const char* shown : {"Build the boat", "Ann", "Ben", "Order the timber"})
            QVERIFY2(report.contains(shown), shown);
        QVERIFY(zq_save_screen(w(), "zuvormain_tab_projectTab"));
    }

    // A click in the tree is the window's selection, and completes a pending link.
    void tree_click_is_the_selection()
    {
        w()->mainTab->setCurrentWidget(w()->treeTab);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        w()->selected_id(ZQId(f.tasks[0]));
        w()->actionLink->trigger();
        QTreeWidgetItem* row = nullptr;
        // The row is found by its title, so the test does not depend on the tree's sort order.
        for (int i = 0; i < w()->treeView->topLevelItemCount(); ++i)
            if (w()->treeView->topLevelItem(i)->text(0) == "Launch")
                row = w()->treeView->topLevelItem(i);
        QVERIFY(row);
        const QRect rect = w()->treeView->visualItemRect(row);
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the tree widget around it.
        QTest::mouseClick(w()->treeView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTRY_COMPARE(w()->selection().first_id(), f.tasks[2]);
        QCOMPARE(w()->entryDisplay->entry_id(), f.tasks[2]);
        QVERIFY(w()->planningPage->selection().contains_id(f.tasks[2]));
        QCOMPARE(w()->link_source(), -1);
        QCOMPARE(f.task(2)->get_depend().dependency_count(), 1);
        QVERIFY(w()->link_button()->isHidden());
        zq_save_screen(w(), "zuvormain_tree_selected");
    }

    void a_picked_day_shows_the_journal()
    {
        w()->mainTab->setCurrentWidget(w()->treeTab);
        ZQDate day = w()->calendar_mgr().current_date();
        day.add(3, 0, 0);
        w()->date_selected(day);
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget*.
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(w()->journalTab));
        QVERIFY(w()->calendar_mgr().current_date() == day);

        w()->set_details_panel(DetailsPanel::Collapse);
        w()->selected_id(ZQId(f.tasks[0]));
        // Called with the panel collapsed beforehand, so the check below shows that displaying the
        // selected entry opens it.
        w()->display_selected();
        QVERIFY(w()->details_shown());
    }
};

// Makes the QApplication that the widgets need and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZuvorMainSelection)
#include "tst_zuvormainselection.moc"
