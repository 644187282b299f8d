// Every change made through the main window is planned by the update steps
// that follow it, on the background worker as the program runs: once the
// worker is through, every plan is the one a recalculation from scratch
// gives, and until then the old plans stay on show.
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/AppVEDariruZozod/zuvor/CompleteText.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/HeldWorker.h"
#include "tests/AppVEDariruZozod/zuvor/PlanCompare.h"
#include "AppVEDariruZozod/qt/ResourceCalEntryQt.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "AppVEDariruZozod/qt/ZQDPostponeQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <memory>
#include <set>
#include <string>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;
// A generous bound for a loaded machine: the tests wait for states.
const int Settle = 120000;

void press_button(QWidget* dialog, const char* name)
{
    QAbstractButton* b = dialog->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

void pick(QWidget* dialog, const char* comboName, const QString& text)
{
    ZQComboBoxQt* combo = dialog->findChild<ZQComboBoxQt*>(comboName);
    QVERIFY2(combo, comboName);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

void show_page(QWidget* dialog, const char* page)
{
    QTabWidget* tabs = dialog->findChild<QTabWidget*>("tabWidget");
    QWidget* widget = dialog->findChild<QWidget*>(page);
    QVERIFY2(tabs && widget, page);
    tabs->setCurrentWidget(widget);
}

// A user's click on the row of that id.
void click_row(ZQTreeWidgetQt* tree, int id)
{
    QVERIFY(tree);
    QTreeWidgetItem* row = tree->find_item(ZQId(id));
    QVERIFY2(row, qPrintable(QString("no row %1").arg(id)));
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
}

// What the day, week and month views draw of each calendar item, in no order.
QStringList calendar_items(const ZQCalendar& calendar)
{
    QStringList out;
    for (int i = 0; i < calendar.count(); ++i) {
        const ZQCalendarEntry& item = *calendar.entry(i);
        out << QString::fromStdString(item.id().to_text() + " " + item.summary() + " " + item.group() + " " +
                                      item.image() + " " + std::to_string(item.time().start().to_time_t()) + " " +
                                      std::to_string(item.time().end().to_time_t()));
    }
    out.sort();
    return out;
}

bool shows_plan(const ZuvorEntry& e)
{
    return e.get_plan().get_predicted().count() > 0 || e.get_plan().get_planned().count() > 0;
}

} // namespace

class TestZuvorMainReplan : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    int m_files = 0;

    ZuvorMainQt* w() { return f.window; }
    RecalculateMgr& recalc() { return f.zuvor().get_recalculate_mgr(); }
    bool settled() { return recalc().is_settled(f.zuvor()); }
    void select(int task)
    {
        w()->set_selection(f.ids_of({ZQId(f.tasks.at(task))}), ZQDate());
        w()->update_actions();
    }

    // A new file's one person and default calendar; "Design the hull",
    // "Order the timber" and "Launch" take two hours each, planned from
    // Wednesday noon on, the first not before then.
    QString planned_file()
    {
        const QString path = m_home.path(QString("files/replan%1.zqd").arg(++m_files));
        QDir().mkpath(m_home.path("files"));
        // A new file's own person, time types and calendar.
        PlannerTestZuvor db(path);
        if (db.status != ZQErrC_ok || db.zuvor.resource_count() != 1)
            return QString();
        for (const char* title : {"Design the hull", "Order the timber", "Launch"}) {
            ZuvorEntry* e = db.entry_of_kind(title, ZQKindTask);
            if (!e)
                return QString();
            e->duration_pair().orig.set_duration(ZQDuration(2 * 3600));
            // The first starts now, so that postponing moves it.
            if (std::string(title) == "Design the hull")
                e->get_due().set_start_after(date_now());
        }
        db.zuvor.get_settings().set_is_set_up(true);
        return db.zuvor.save(ZQSave::Stamp) == ZQErrC_ok ? path : QString();
    }

    void trigger(const char* name)
    {
        QAction* action = w()->findChild<QAction*>(name);
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    }

    // The window's file planned afresh in this thread, from its saved text.
    std::unique_ptr<Zuvor> from_scratch()
    {
        return plan_copy_of_text(complete_text(f.zuvor()), f.zuvor().get_settings().user_values());
    }

    std::set<int> entries_showing_plans()
    {
        std::set<int> ids;
        for (int i = 0; i < f.zuvor().object_count(); ++i)
            if (const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(f.zuvor().object_at(i)))
                if (e->state() != 'D' && shows_plan(*e))
                    ids.insert(e->id());
        return ids;
    }

    // The calendar the window's views read, once the plans are in and no
    // refresh of the values is under way, against a fill from scratch.
    void calendar_is_whole()
    {
        QTRY_VERIFY_WITH_TIMEOUT(settled() && !f.zuvor().values_under_way(), Settle);
        ZQCalendar whole;
        QCOMPARE(w()->display().fill_calendar(whole, ZQIdList(), w()->qt_data().user()), int(ZQErrC_ok));
        QCOMPARE(calendar_items(w()->calendar_mgr().get_calendar()), calendar_items(whole));
    }

    // Runs a modal step and waits until its windows are gone.
    void through_dialogs(const char* action)
    {
        trigger(action);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
    }

    void edit_first_task(std::function<void(ZuvorEntryQt*)> step)
    {
        select(0);
        when_editor(f.tasks[0], [step](ZuvorEntryQt* d) {
            step(d);
            QTest::mouseClick(zq_bar_button(d, "Ok"), Qt::LeftButton);
        });
        through_dialogs("actionEdit");
    }

    // One change as a user makes it through the window.
    void act(const QString& step)
    {
        if (step == "complete") {
            select(0);
            trigger("actionComplete");
        } else if (step == "postpone") {
            select(0);
            zq_when_modal_shown<ZQDPostponeQt>([](ZQDPostponeQt* d) {
                press_button(d, "dayButton");
                press_button(d, "dayButton");
                click_bar_button(d, "Ok");
            });
            through_dialogs("actionPostpone");
        } else if (step == "postpone day") {
            select(0);
            trigger("actionPostponeDay");
        } else if (step == "lock day") {
            select(0);
            trigger("actionLockDay");
        } else if (step == "unlock day") {
            select(0);
            trigger("actionClearDay");
        } else if (step == "link") {
            // The first task waits for the last from now on.
            select(2);
            trigger("actionLink");
            QCOMPARE(w()->link_source(), f.tasks[2]);
            select(0);
            QCOMPARE(w()->complete_link(), int(ZQErrC_ok));
            QCOMPARE(f.task(0)->get_depend().dependency_count(), 1);
        } else if (step == "unlink") {
            const int last = f.tasks[2];
            edit_first_task([last](ZuvorEntryQt* d) {
                show_tab(d, "dependTab");
                click_row(d->findChild<ZQTreeWidgetQt*>("specificDependList"), last);
                press_button(d, "removeDependSpecButton");
            });
            QCOMPARE(f.task(0)->get_depend().dependency_count(), 0);
        } else if (step == "duration") {
            edit_first_task([](ZuvorEntryQt* d) {
                ZQFormQt* form = d->findChild<ZQFormQt*>("variableForm");
                ZQFormItemQt* item = form ? form->find_item("Duration") : nullptr;
                QLineEdit* field = item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
                QVERIFY(field);
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, "05:00");
                QTest::keyClick(field, Qt::Key_Tab);
            });
            QCOMPARE(f.task(0)->duration_pair().orig.duration(), ZQDuration(5 * 3600));
        } else if (step == "delete" || step == "undo" || step == "redo") {
            // Each asks first; the answer comes through the window's queue.
            select(0);
            BoxSeen seen;
            press_in_box(seen, "button1");
            trigger(step == "delete" ? "actionDelete" : step == "undo" ? "actionUndo" : "actionRedo");
            QTRY_COMPARE_WITH_TIMEOUT(seen.count, 1, 30000);
            if (step == "delete")
                QTRY_VERIFY_WITH_TIMEOUT(!f.task(0) || f.task(0)->state() == 'D', 30000);
            else
                QTRY_COMPARE_WITH_TIMEOUT(f.zuvor().can_redo(), step == "undo", 30000);
        } else if (step == "day off") {
            // Today becomes a day without working hours.
            const QString today = QString::fromStdString(date_now().format("%D"));
            when_open<ResourceCalQt>([today](ResourceCalQt* d) {
                when_open<ResourceCalEntryQt>([today](ResourceCalEntryQt* e) {
                    type_into(e, "startField", today);
                    type_into(e, "endField", today);
                    pick(e, "dayTypeCombo", "Weekend");
                    zq_when_modal_shown<ResourceCalQt>([](ResourceCalQt* back) { click_bar_button(back, "Close"); });
                    click_bar_button(e, "Ok");
                });
                press_by_tip(d, "Add an event");
            });
            through_dialogs("actionToolsWorkHours");
        } else if (step == "hours") {
            // Wednesdays lose their working hours.
            when_open<ResourceCalQt>([](ResourceCalQt* d) {
                show_page(d, "weekTab");
                pick(d, "wednesdayCombo", "Weekend");
                click_bar_button(d, "Close");
            });
            through_dialogs("actionToolsWorkHours");
        } else {
            QFAIL(qPrintable("no step " + step));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormainreplan", Noon));
    }

    // The window runs its worker as the program does.
    void init()
    {
        QVERIFY(f.open_file(planned_file()));
        QCOMPARE(f.zuvor().start_background(0), int(ZQErrC_ok));
        QVERIFY(f.zuvor().isRunning());
    }

    void cleanup()
    {
        if (f.window)
            QCOMPARE(f.zuvor().stop_background(), int(ZQErrC_ok));
        f.close_with_dialogs();
    }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    // The steps before are planned first; the change is then made and the
    // window's own update steps carry it to the worker and its result back.
    void every_change_is_planned_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::newRow("complete") << "" << "complete";
        QTest::newRow("postpone") << "" << "postpone";
        QTest::newRow("postpone day") << "" << "postpone day";
        QTest::newRow("lock day") << "" << "lock day";
        QTest::newRow("unlock day") << "lock day" << "unlock day";
        QTest::newRow("link") << "" << "link";
        QTest::newRow("unlink") << "link" << "unlink";
        QTest::newRow("duration in the editor") << "" << "duration";
        QTest::newRow("delete") << "" << "delete";
        QTest::newRow("undo") << "complete" << "undo";
        QTest::newRow("redo") << "complete,undo" << "redo";
        QTest::newRow("calendar exception") << "" << "day off";
        QTest::newRow("a person's hours") << "" << "hours";
    }
    void every_change_is_planned()
    {
        QFETCH(QString, before);
        QFETCH(QString, step);
        for (const QString& earlier : before.split(',', Qt::SkipEmptyParts)) {
            act(earlier);
            QTRY_VERIFY_WITH_TIMEOUT(settled(), Settle);
        }
        QTRY_VERIFY_WITH_TIMEOUT(settled(), Settle);
        calendar_is_whole();
        const std::unique_ptr<Zuvor> old = from_scratch();
        QVERIFY(old);
        const std::string start = plan_difference(f.zuvor(), *old);
        QVERIFY2(start.empty(), start.c_str());
        const std::set<int> shown = entries_showing_plans();
        QVERIFY(!shown.empty());
        const int adopted = recalc().recalc_count();

        act(step);
        if (QTest::currentTestFailed())
            return;
        // Until the worker's plans are in, every entry left keeps a plan on show.
        if (recalc().recalc_count() == adopted)
            for (int id : shown)
                if (const ZuvorEntry* e = f.zuvor().find_entry(id))
                    QVERIFY2(e->state() == 'D' || shows_plan(*e), e->summary().c_str());

        QTRY_VERIFY_WITH_TIMEOUT(settled(), Settle);
        QVERIFY(recalc().recalc_count() > adopted);
        const std::unique_ptr<Zuvor> fresh = from_scratch();
        QVERIFY(fresh);
        const std::string stale = plan_difference(f.zuvor(), *fresh);
        QVERIFY2(stale.empty(), stale.c_str());
        calendar_is_whole();
        // The step matters to planning: else the comparison shows nothing.
        QVERIFY2(!plan_difference(*old, *fresh).empty(), "the step changed no plan");
    }

    // A second change while the worker computes the first is planned by a
    // run of its own once that one is in.
    void a_change_during_a_run_is_not_lost()
    {
        // Enough work that a run lasts.
        for (int i = 0; i < 1500; ++i) {
            ZuvorEntry* e = add_test_entry(f.zuvor(), &f.zuvor(), "Task " + std::to_string(i), ZQKindTask);
            QVERIFY(e);
            e->duration_pair().orig.set_duration(ZQDuration((1 + i % 8) * 3600));
        }
        QCOMPARE(f.zuvor().write_session("Many tasks"), int(ZQErrC_ok));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), Settle);

        // The first run is held once the worker took its text, so that the
        // second change surely comes while it is in progress.
        HeldWorker& held = HeldWorker::instance();
        held.hold();
        select(0);
        trigger("actionPostponeDay");
        QTRY_VERIFY_WITH_TIMEOUT(held.entered(), Settle);
        const int adopted = recalc().recalc_count();
        select(1);
        trigger("actionPostponeDay");
        QVERIFY(recalc().is_recalculating());
        QCOMPARE(recalc().recalc_count(), adopted);
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), Settle);
        QVERIFY(recalc().recalc_count() > adopted);
        const std::unique_ptr<Zuvor> fresh = from_scratch();
        QVERIFY(fresh);
        const std::string stale = plan_difference(f.zuvor(), *fresh);
        QVERIFY2(stale.empty(), stale.c_str());
        calendar_is_whole();
    }
};

QTEST_MAIN(TestZuvorMainReplan)
#include "tst_zuvormainreplan.moc"
