// What the main window tells its user: the timesheet's owner, the undo text
// after a deletion, a query tab's columns and its export, the tabs' tool
// tips, the window's keys from the notes bar, the status strip while the
// plans are worked out, the notifications of late work.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "tests/AppVEDariruZozod/zuvor/HeldWorker.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQAppStatusQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibGui/qt/ZQNotifyDialogQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDate/date/ZQDateNow.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "AppVEDariruZozod/qt/TimesheetQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

bool no_tray()
{
    return false;
}

// Noon of a Tuesday, 20 October 2026, UTC.
const std::int64_t Noon = 1792497600;

// Counts the paints of the status strip's field while it tells of a recalculation.
class RecalcStripPaints : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "appStatus")
            if (const auto* field = qobject_cast<QLineEdit*>(watched))
                paints += field->text() == "Recalculating..." ? 1 : 0;
        return false;
    }
};

} // namespace

class TestZuvorMainScreens : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }

    void add_query(const char* name, const char* text)
    {
        std::unique_ptr<ZQQuery> query(f.zuvor().new_query());
        query->set_name(name);
        query->set_text(text);
        QCOMPARE(f.zuvor().add_query(query), int(ZQErrC_ok));
    }

    // The window on the file with its recalculation settled, and the
    // worker's next run held once it took its text.
    void open_settled_with_the_worker_held()
    {
        QVERIFY(f.open());
        RecalculateMgr& recalc = f.zuvor().get_recalculate_mgr();
        QCOMPARE(f.zuvor().start_background(0), int(ZQErrC_ok));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QTRY_VERIFY_WITH_TIMEOUT(recalc.is_settled(f.zuvor()), 20000);
        QTRY_VERIFY(!w()->app_status());
        HeldWorker::instance().hold();
    }

    // An edit that the plans follow.
    void postpone_the_first_task()
    {
        w()->set_selection(f.ids_of({ZQId(f.tasks[0])}), ZQDate());
        w()->update_actions();
        w()->actionPostponeDay->trigger();
    }

    // The held run goes on; its plans are taken in and the strip goes.
    void release_until_settled()
    {
        HeldWorker::instance().release();
        QTRY_VERIFY_WITH_TIMEOUT(f.zuvor().get_recalculate_mgr().is_settled(f.zuvor()), 20000);
        QTRY_VERIFY(!w()->app_status());
        QCOMPARE(f.zuvor().stop_background(), int(ZQErrC_ok));
    }

    // The window active, so that its shortcuts take keys.
    bool activate()
    {
        w()->show();
        QApplication::setActiveWindow(w());
        return QTest::qWaitForWindowActive(w());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.begin_suite(m_home, "tst_zuvormainscreens", Noon)); }

    void cleanup()
    {
        HeldWorker::instance().release();
        f.close_with_dialogs();
    }

    void cleanupTestCase() { ZuvorMainWindowFixture::end_suite(); }

    // The welcome renames the owner; the timesheet tab shows the new name.
    void timesheet_shows_the_owner_named_in_the_welcome()
    {
        // A file not set up yet: its first start welcomes its owner.
        const QString path = m_home.path("files/welcome.zqd");
        QDir().mkpath(m_home.path("files"));
        {
            PlannerTestZuvor db(path);
            QCOMPARE(db.status, int(ZQErrC_ok));
            for (const char* title : {"Design the hull", "Order the timber", "Launch"})
                QVERIFY(db.entry_of_kind(title, ZQKindTask));
            db.zuvor.get_settings().set_is_set_up(false);
            QCOMPARE(db.zuvor.save(ZQSave::Stamp), int(ZQErrC_ok));
        }
        int welcomes = 0;
        zq_when_modal_shown<WelcomeQt>([&welcomes](WelcomeQt* dialog) {
            ++welcomes;
            dialog->name_field()->clear();
            QTest::keyClicks(dialog->name_field(), "Beatrix");
            QTest::mouseClick(zq_bar_button(dialog, "Start"), Qt::LeftButton);
        });
        QVERIFY(f.open_file(path));
        QCOMPARE(welcomes, 1);
        const Resource* owner = f.zuvor().find_resource(w()->qt_data().user());
        QVERIFY(owner);
        QCOMPARE(QString::fromStdString(owner->user_name()), QString("Beatrix"));

        w()->actionTimesheet->trigger();
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(&w()->timesheet()));
        auto* combo = w()->timesheet().findChild<QComboBox*>("userCombo");
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QString("Beatrix"));
        QVERIFY(combo->findText("Default") < 0 || owner->user_name() == "Default");
        zq_save_screen(&w()->timesheet(), "zuvormain_screens_timesheet_tab");

        // Closed and opened again, the tab shows a later rename too.
        w()->close_timesheet();
        f.zuvor().find_resource(w()->qt_data().user())->set_user_name("Bea");
        w()->actionTimesheet->trigger();
        QCOMPARE(combo->currentText(), QString("Bea"));
    }

    // A task whose work is all planned by hand shows that session's start
    // and end in the tree, as it shows on the day.
    void hand_planned_task_shows_its_dates_in_the_tree()
    {
        QVERIFY(f.open());
        const ZQDate from = date_now() + ZQDuration(22 * 3600); // 10:00 tomorrow
        f.task(1)->get_plan().edit_planned().insert(ZQDateSlot(from, from + ZQDuration(2 * 3600), false),
                                                    w()->qt_data().user());
        f.task(1)->mark_modified("test", true);
        QCOMPARE(f.zuvor().write_session("Plan by hand"), int(ZQErrC_ok));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < w()->treeView->topLevelItemCount(); ++i)
            if (w()->treeView->topLevelItem(i)->text(0) == "Order the timber")
                row = w()->treeView->topLevelItem(i);
        QVERIFY(row);
        const ZQDateSlot& slot = f.task(1)->get_time().get_calc_time_slot();
        QCOMPARE(slot.start(), from);
        QCOMPARE(slot.end(), from + ZQDuration(2 * 3600));
        QCOMPARE(row->text(1), QString::fromStdString(from.format("%D")));
        QCOMPARE(row->text(2), QString::fromStdString(from.format("%D")));
        zq_save_screen(w(), "zuvormain_screens_hand_planned");
    }

    // Undo names the action that deleted, as the action's own label.
    void delete_is_undone_by_its_own_name()
    {
        QVERIFY(f.open());
        w()->set_selection(f.ids_of({ZQId(f.tasks[1])}), ZQDate());
        QStringList asked;
        auto answer_yes = [&asked] {
            zq_when_modal_shown<ZQMessageBoxQt>([&asked](ZQMessageBoxQt* box) {
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (label->isVisibleTo(box) && !label->text().isEmpty())
                        asked << label->text();
                QTest::mouseClick(zq_bar_button(box, "Yes"), Qt::LeftButton);
            });
        };
        answer_yes();
        w()->actionDelete->trigger();
        QTRY_VERIFY(!f.zuvor().find_entry(f.tasks[1]) || f.zuvor().find_entry(f.tasks[1])->state() == 'D');
        QCOMPARE(QString::fromStdString(f.zuvor().undo_label()), QString("Delete Entry"));
        answer_yes();
        w()->actionUndo->trigger();
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), QString("Undo Delete Entry?"));
        QTRY_VERIFY(f.zuvor().find_entry(f.tasks[1]) && f.zuvor().find_entry(f.tasks[1])->state() != 'D');
    }

    // Every field of a query is a titled column, on screen and in the export.
    void query_tab_titles_every_column_and_exports_them()
    {
        QVERIFY(f.open());
        add_query("Titles", "Condition: From=e, Value=ID, GreaterThan=0;\n"
                            "Field: Title=Title, From=e, Value=Title;\n"
                            "Field: Title=Duration, From=e, Value=Duration;\n");
        QCOMPARE(w()->open_query_tab("Titles", {}), int(ZQErrC_ok));
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        QTableWidget* table = view->table();
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Title"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Duration"));
        QStringList titles;
        for (int r = 0; r < table->rowCount(); ++r)
            titles << table->item(r, 0)->text();
        QCOMPARE(titles, QStringList({"Design the hull", "Launch", "Order the timber"}));
        zq_save_screen(w(), "zuvormain_screens_query_tab");

        const QString file = m_home.path("titles.csv");
        ZuvorActionParam param = w()->make_action_param();
        param.m_fileName = file.toStdString();
        QCOMPARE(w()->execute("ExportQuery", &param, std::string()), int(ZQErrC_ok));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("\"Title\",\"Duration\","));
        QVERIFY2(lines[1].startsWith("\"Design the hull\",\""), qPrintable(lines[1]));
    }

    // The tabs show pictures only: each names itself in its tool tip.
    void every_tab_names_itself_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("tip");
        QTest::newRow("summary") << "summaryTab"
                                 << "Summary";
        QTest::newRow("planning") << "planningTab"
                                  << "Planning";
        QTest::newRow("tree") << "treeTab"
                              << "Tree";
        QTest::newRow("plan") << "dayTab"
                              << "Plan";
        QTest::newRow("focus") << "focusTab"
                               << "Focus";
        QTest::newRow("journal") << "journalTab"
                                 << "Day";
        QTest::newRow("week") << "weekTab"
                              << "Week";
        QTest::newRow("month") << "monthTab"
                               << "Month";
        QTest::newRow("timesheet") << "timesheet"
                                   << "Timesheet";
        QTest::newRow("query") << "query"
                               << "Titles";
    }
    void every_tab_names_itself()
    {
        QFETCH(QString, tab);
        QFETCH(QString, tip);
        QVERIFY(f.open());
        QWidget* widget = w()->mainTab->findChild<QWidget*>(tab);
        if (tab == "timesheet") {
            w()->actionTimesheet->trigger();
            widget = &w()->timesheet();
        } else if (tab == "query") {
            add_query("Titles", "Condition: From=e, Value=ID, GreaterThan=0;\n"
                                "Field: Title=Title, From=e, Value=Title;\n");
            QCOMPARE(w()->open_query_tab("Titles", {}), int(ZQErrC_ok));
            widget = w()->mainTab->currentWidget();
        }
        QVERIFY(widget);
        const int index = w()->mainTab->indexOf(widget);
        QVERIFY(index >= 0);
        QCOMPARE(w()->mainTab->tabToolTip(index), tip);
        // What the user sees on hovering: the tab bar's own tip at that tab.
        QCOMPARE(w()->mainTab->tabBar()->tabToolTip(index), tip);
    }

    // With the notes bar's field focused, the window's shortcuts still work;
    // the field keeps its letters.
    void window_keys_work_from_the_notes_bar()
    {
        QVERIFY(f.open());
        QCOMPARE(f.zuvor().add_note("Buy varnish"), int(ZQErrC_ok));
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QVERIFY(w()->notesBar->isVisible());
        auto* field = w()->notesBar->findChild<ZQLineEditQt*>("noteField");
        QVERIFY(field);
        QVERIFY(activate());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Quitting would end the suite: the window's own handler is held off.
        QVERIFY(disconnect(w()->actionQuit, &QAction::triggered, w(), nullptr));
        int quits = 0;
        connect(w()->actionQuit, &QAction::triggered, this, [&quits] { ++quits; });
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits, 1);
        field->end(false);
        QTest::keyClick(field, Qt::Key_L);
        QCOMPARE(field->text(), QString("Buy varnishl"));
        disconnect(w()->actionQuit, nullptr, this, nullptr);
    }

    // "Recalculating..." stands in the status strip while the worker plans,
    // and goes when its plans are in.
    void status_strip_tells_of_a_recalculation()
    {
        open_settled_with_the_worker_held();
        if (QTest::currentTestFailed())
            return;
        postpone_the_first_task();
        QTRY_VERIFY_WITH_TIMEOUT(HeldWorker::instance().entered(), 20000);
        QTRY_VERIFY(w()->app_status());
        auto* text = w()->app_status()->findChild<QLineEdit*>("appStatus");
        QVERIFY(text);
        QTRY_COMPARE(text->text(), QString("Recalculating..."));
        QVERIFY(w()->app_status()->isVisible());
        zq_save_screen(w(), "zuvormain_screens_recalculating");
        release_until_settled();
    }

    // The update step that hands the text over leaves the strip's paint, the
    // whole window under it, to the event loop that follows the step.
    void the_step_that_hands_over_leaves_the_strip_to_the_event_loop()
    {
        open_settled_with_the_worker_held();
        if (QTest::currentTestFailed())
            return;
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        RecalculateMgr& recalc = f.zuvor().get_recalculate_mgr();
        RecalcStripPaints counter;
        qApp->installEventFilter(&counter);
        postpone_the_first_task();
        // The steps one after another, with no event handled between them.
        for (int i = 0; i < 50 && !recalc.has_pending_text() && !recalc.is_recalculating(); ++i)
            QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QVERIFY(recalc.has_pending_text() || recalc.is_recalculating());
        QVERIFY(w()->app_status());
        QCOMPARE(counter.paints, 0);
        QTRY_VERIFY(counter.paints > 0);
        QVERIFY(w()->app_status()->isVisible());
        qApp->removeEventFilter(&counter);
        release_until_settled();
    }

    // Late and overdue work is told as the settings say, in the window's
    // notification list, with no system tray to open it from.
    void late_work_is_told_as_the_settings_say_data()
    {
        QTest::addColumn<QString>("delayedResponse"); // the stored choice for "Item delayed", "" the default
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("popUp");
        // Nothing is planned here (the window's worker does not run): the
        // two others count as late too.
        QTest::newRow("as installed") << ""
                                      << QStringList{"OVERDUE: Design the hull", "Delayed: Order the timber",
                                                     "Delayed: Launch"}
                                      << "OVERDUE: Design the hull";
        QTest::newRow("delayed ones not listed")
            << "20" << QStringList{"OVERDUE: Design the hull"} << "OVERDUE: Design the hull";
    }
    void late_work_is_told_as_the_settings_say()
    {
        QFETCH(QString, delayedResponse);
        QFETCH(QStringList, rows);
        QFETCH(QString, popUp);
        ZQNotifyTrayQt::set_tray_check(&no_tray);
        QCOMPARE(ZQParam::instance()->set_system("NotifyScheme400", delayedResponse.toStdString()), int(ZQErrC_ok));
        QVERIFY(f.open());
        QCOMPARE(ZQParam::instance()->set_system("NotifyScheme400", ""), int(ZQErrC_ok));
        // Due yesterday, and due in ten minutes with two hours of work left.
        f.task(0)->get_due().set_due(date_now() - ZQDuration(24 * 3600));
        f.task(1)->get_due().set_due(date_now() + ZQDuration(600));
        f.task(2)->get_due().set_due(date_now() + ZQDuration(30 * 24 * 3600));
        QCOMPARE(f.zuvor().write_session("Dates"), int(ZQErrC_ok));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QTRY_VERIFY(!w()->notifyBar->isHidden());
        ZQTreeWidgetQt* list = w()->notifyBar->list_widget();
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0);
        QCOMPARE(shown, rows);
        QCOMPARE(w()->get_notify_list_qt()->dialog().message_label()->text(), popUp);

        // The bar opens to every row from the window itself.
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        auto* expand = w()->notifyBar->findChild<QPushButton*>("expandButton");
        QVERIFY(expand);
        QCOMPARE(expand->isVisible(), rows.size() > 1);
        if (rows.size() > 1) {
            QTest::mouseClick(expand, Qt::LeftButton);
            QTRY_VERIFY(list->height() >= list->content_height());
            QTRY_VERIFY(w()->notifyBar->height() >= list->height());
            QVERIFY(list->visualItemRect(list->topLevelItem(rows.size() - 1)).bottom() < list->viewport()->height());
        }
        zq_save_screen(w(),
                       "zuvormain_screens_notification_list_" + QString(QTest::currentDataTag()).replace(' ', '_'));
        w()->get_notify_list_qt()->dialog().close();
        ZQNotifyTrayQt::set_tray_check(nullptr);
    }

    // Each dialog opens within the screen's available area with its Ok and
    // Cancel inside it, at whatever scale the desktop has (QT_SCALE_FACTOR).
    void dialogs_open_within_the_screen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picture");
        QTest::newRow("entry editor") << "actionEdit"
                                      << "entry_editor";
        QTest::newRow("postpone") << "actionPostpone"
                                  << "postpone";
        QTest::newRow("create entry") << "actionCreateEntry"
                                      << "create_entry";
    }
    void dialogs_open_within_the_screen()
    {
        QFETCH(QString, action);
        QFETCH(QString, picture);
        QVERIFY(f.open());
        w()->set_selection(f.ids_of({ZQId(f.tasks[0])}), ZQDate());
        w()->update_actions();
        QAction* act = w()->findChild<QAction*>(action);
        QVERIFY(act && act->isEnabled());
        QStringList problems;
        bool seen = false;
        zq_when_modal_shown<QDialog>([&](QDialog* d) {
            seen = true;
            const QRect avail = d->screen()->availableGeometry();
            if (!avail.contains(d->frameGeometry()))
                problems << QString("frame %1,%2 %3x%4 outside %5x%6")
                                .arg(d->frameGeometry().x())
                                .arg(d->frameGeometry().y())
                                .arg(d->frameGeometry().width())
                                .arg(d->frameGeometry().height())
                                .arg(avail.width())
                                .arg(avail.height());
            for (const char* text : {"Ok", "Cancel"}) {
                QPushButton* b = zq_bar_button(d, text);
                if (!b) {
                    problems << QString("no %1").arg(text);
                    continue;
                }
                const QRect at(b->mapTo(d, QPoint(0, 0)), b->size());
                if (!d->rect().contains(at))
                    problems << QString("%1 outside the dialog").arg(text);
            }
            zq_save_screen(d, "zuvormain_screens_fit_" + picture);
            d->reject();
        });
        act->trigger();
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }
};

QTEST_MAIN(TestZuvorMainScreens)
#include "tst_zuvormainscreens.moc"
