// The main window's wiring: what the views, panes, pages and actions send
// reaches the window's one selection, its editors and its dialogs.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "AppVEDariruZozod/qt/DayViewQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "AppVEDariruZozod/qt/ProjectViewQt.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQDateNow.h"

#include <QAction>
#include <QPushButton>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

using Sender = std::function<void(ZuvorMainQt*, int)>;

} // namespace

Q_DECLARE_METATYPE(Sender)

class TestZuvorMainWiring : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormainwiring", Noon));
    }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }
    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    void views_select_in_the_window_data()
    {
        QTest::addColumn<Sender>("send");
        auto one = [](int id) {
            ZQIdList ids;
            ids.add_id(id);
            return ids;
        };
        QTest::newRow("summary page") << Sender([one](ZuvorMainQt* w, int id) { emit w->summaryPage->selected(one(id)); });
        QTest::newRow("planning page")
            << Sender([one](ZuvorMainQt* w, int id) { emit w->planningPage->selected(one(id)); });
        QTest::newRow("day tab") << Sender([one](ZuvorMainQt* w, int id) { emit w->dayViewTree->id_selected(one(id)); });
        QTest::newRow("details pane")
            << Sender([one](ZuvorMainQt* w, int id) { emit w->entryDisplay->id_selected(one(id)); });
        QTest::newRow("focus pane")
            << Sender([one](ZuvorMainQt* w, int id) { emit w->Ui::ZuvorMainQt::focusWidget->id_selected(one(id)); });
        QTest::newRow("project tab")
            << Sender([](ZuvorMainQt* w, int id) { emit w->projectPage->selectId(ZQId(id, -1, -1)); });
        QTest::newRow("search field")
            << Sender([](ZuvorMainQt* w, int id) { emit w->searchField->select_id(ZQId(id, -1, -1)); });
        QTest::newRow("timesheet")
            << Sender([](ZuvorMainQt* w, int id) { emit w->timesheet().idSelected(ZQId(id, -1, -1)); });
        QTest::newRow("calendar") << Sender([](ZuvorMainQt* w, int id) {
            emit w->calendar_mgr().selectId(ZQId(id, -1, -1), ZQDate(ZQDate::EndOfTime));
        });
    }

    void views_select_in_the_window()
    {
        QFETCH(Sender, send);
        const int id = f.tasks[2];
        QVERIFY(w()->selection().first_id() != id);
        send(w(), id);
        QTRY_COMPARE(w()->selection().first_id(), id);
        QCOMPARE(w()->entryDisplay->entry_id(), id);
    }

    // A row activated in the tree, or rows in the day tab, open the editor.
    void activation_opens_the_editor_data()
    {
        QTest::addColumn<Sender>("send");
        QTest::newRow("tree") << Sender([](ZuvorMainQt* w, int id) { emit w->treeView->idActivated(ZQId(id, -1, -1)); });
        QTest::newRow("day tab") << Sender([](ZuvorMainQt* w, int id) {
            ZQIdList ids;
            ids.add_id(id);
            emit w->dayViewTree->id_triggered(ids);
        });
        QTest::newRow("summary page") << Sender([](ZuvorMainQt* w, int id) { emit w->summaryPage->edit(id); });
    }

    void activation_opens_the_editor()
    {
        QFETCH(Sender, send);
        const int id = f.tasks[1];
        bool opened = false;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            opened = ZuvorEntryQt::find_editor(id) == d;
            if (QPushButton* b = zq_bar_button(d, "Cancel"))
                QTest::mouseClick(b, Qt::LeftButton);
        });
        send(w(), id);
        QTRY_VERIFY(opened);
        QTRY_VERIFY(!ZuvorEntryQt::find_editor(id));
    }

    // Plan Time and F6 open the plan dialog on the selection.
    void plan_time_opens_the_plan_dialog()
    {
        w()->selected_id(ZQId(f.tasks[0], -1, -1));
        int plans = 0;
        zq_when_modal_shown<PlanQt>([&plans](PlanQt* d) {
            ++plans;
            d->close_dialog(ZQErrC_okCancel);
        });
        w()->actionPlanTime->trigger();
        QTRY_COMPARE(plans, 1);
    }

    // The day tab follows the calendar's day: the next day shows tomorrow's
    // appointment, which today's list does not hold.
    void next_day_refills_the_day_tab()
    {
        ZuvorEntry* meeting = add_test_entry(f.zuvor(), &f.zuvor(), "Tomorrow's review", ZQKindEvent);
        QVERIFY(meeting);
        meeting->set_calc_entry_type(ZQKindEvent);
        meeting->get_properties().set_resource_id(w()->qt_data().user());
        const ZQDate tomorrow = date_now() + ZQDuration(24 * 3600);
        meeting->get_time().set_time_slot(ZQDateSlot(tomorrow, tomorrow + ZQDuration(3600), true));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        w()->mainTab->setCurrentWidget(w()->dayTab);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        auto shown = [this] {
            return !w()->dayViewTree->findItems("review", Qt::MatchContains | Qt::MatchRecursive, 1).isEmpty() ||
                   !w()->dayViewTree->findItems("review", Qt::MatchContains | Qt::MatchRecursive, 0).isEmpty();
        };
        QVERIFY(!shown());
        // As the calendar's own arrows move it, without the window's action.
        QCOMPARE(w()->calendar_mgr().next_day(), int(ZQErrC_ok));
        QTRY_VERIFY(shown());
    }

    // The recalculation's refresh reaches the window once it has started,
    // queued: the redraw shows an entry renamed behind the window's back.
    void a_recalculation_refresh_redraws()
    {
        w()->mainTab->setCurrentWidget(w()->treeTab);
        f.task(0)->set_summary("Renamed by the planner");
        emit f.zuvor().get_recalculate_mgr().refresh_signal();
        QTRY_VERIFY(!w()->treeView->findItems("Renamed by the planner", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    }
};

QTEST_MAIN(TestZuvorMainWiring)
#include "tst_zuvormainwiring.moc"
