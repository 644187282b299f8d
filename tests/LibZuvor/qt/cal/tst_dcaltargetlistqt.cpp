/*
 * Opens the modal list of targets and checks its rows, its order, its move, add, edit and delete
 * buttons and the loading of the food database when it closes. A step given to run() works the
 * list while it is up and copies texts into the test's locals, which are compared once the list
 * has closed. Closing starts a food load that may go on after the dialog is gone, so
 * initTestCase() first points the food source at a small CSV file, and cleanup() waits for a
 * running load before it ends the fixture.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDCalTargetEditQt.h"
#include "LibZuvor/qt/cal/ZQDCalTargetListQt.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QFile>
#include <QProgressDialog>
#include <QtTest/QtTest>

#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

using List = ZQDCalTargetListQt;
using Editor = ZQDCalTargetEditQt;

ZQTreeWidgetQt* rows(QWidget* d) { return part<ZQTreeWidgetQt>(d, "targetList"); }
void press(QWidget* d, const char* tipStart) { QTest::mouseClick(bar_button(d, tipStart), Qt::LeftButton); }

} // namespace

class TestDCalTargetListQt : public QObject
{
    Q_OBJECT
    CalScreens f;

    [[nodiscard]] int run(std::function<void(List*)> step)
    {
        // A step that failed half-way leaves the list open: close it.
        when_modal<List>([step](List* d) {
            step(d);
            d->close_pressed();
        });
        return List::open_dialog(f.db(), nullptr);
    }
    // The list without the data file's default targets.
    void only_own_targets() { QVERIFY(f.without_default_targets()); }
    // Closes the list; the food database loads the small CSV file.
    void close_list(List* d)
    {
        press(d, "Close this dialog.");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start("tst_dcaltargetlistqt"));
        // A small food file stands in for the food database.
        const QString foods = f.home.home.path("foods.csv");
        QFile file(foods);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One food is enough: close_loads_the_food_database_once() looks for this Apple to show
        // that the load read this file.
        file.write("Cat,Name,Serve,Size,Units,Total Fat\nFruit,Apple,each,1,g,0.3\n");
        // Closed before the setting is made, so the buffered text is on disk when a load opens it.
        file.close();
        QCOMPARE(ZQParam::instance()->set_system("ExtDB", foods.toStdString()), int(ZQErrC_ok));
    }
    void init() { QVERIFY(f.next()); }
    // QTRY_VERIFY_WITH_TIMEOUT keeps handling events while it waits, for up to 60 seconds, so a
    // load that needs the event loop can finish.
    void cleanup()
    {
        // No load may outlive its zuvor's test.
        QTRY_VERIFY_WITH_TIMEOUT(ZQNuttab::instance()->load_status() != ZQErrC_okNotFinished, 60000);
        f.end();
    }

    void rows_show_the_targets_in_order()
    {
        only_own_targets();
        // Made in neither alphabetical nor kind order, so rows sorted by either would fail. The
        // last argument is the period: 10 shows as "per day/wk", 0 as nothing, 100 as "per week".
        // A maximum of -1 leaves its cell blank.
        ZQDCalTarget* protein = f.target("Protein", 8, 1, 100, 50, -1, 10);
        ZQDCalTarget* energy = f.target("Energy", 0, 1, 0, 8000, 10000, 0);
        energy->set_calculated(true);
        ZQDCalTarget* steps = f.target("Steps", 180, 2, 600, 10000, -1, 100);
        QVERIFY(protein && energy && steps && f.commit());
        QStringList names, minimum, maximum, calc, period, headers;
        QCOMPARE(run([&](List* d) {
                     ZQTreeWidgetQt* list = rows(d);
                     for (int c = 0; c < list->columnCount(); ++c)
                         headers << list->headerItem()->text(c);
                     names = column_texts(list, 0);
                     minimum = column_texts(list, 1);
                     maximum = column_texts(list, 2);
                     period = column_texts(list, 4);
                     // The Calc column is judged by its icon, so each icon is turned into a word
                     // that can be compared.
                     for (int i = 0; i < list->topLevelItemCount(); ++i)
                         calc << (list->topLevelItem(i)->icon(3).isNull() ? "" : "tick");
                     QCOMPARE(d->windowTitle(), QString("Targets"));
                     QCOMPARE(list->toolTip(), QString("The list of targets recorded in the zuvor."));
                     QVERIFY(zq_save_screen(d, screen_name("caltargetlist")));
                     std::ostringstream dump;
                     d->dump(dump, 0);
                     QVERIFY(QString::fromStdString(dump.str()).startsWith("TargetListQt"));
                     close_list(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(headers, (QStringList{"Target", "Minimum", "Maximum", "Calc", "Period"}));
        QCOMPARE(names, (QStringList{"Protein", "Energy", "Steps"}));
        QCOMPARE(minimum.value(0), QString("50"));
        QCOMPARE(maximum.value(0), QString(""));
        QCOMPARE(minimum.value(2), QString("10,000"));
        QCOMPARE(calc, (QStringList{"", "tick", ""}));
        QCOMPARE(period, (QStringList{"per day/wk", "", "per week"}));
    }

    void rows_at_125() { QCOMPARE(run_at_scale_125("rows_show_the_targets_in_order"), 0); }

    void targets_without_an_order_take_their_id()
    {
        only_own_targets();
        ZQDCalTarget* a = f.target("A", 8, 1, 100);
        ZQDCalTarget* b = f.target("B", 7, 1, 100);
        QVERIFY(a && b);
        // A new target's order is its id already; setting -1 on both makes targets without an
        // order.
        QCOMPARE(b->order(), b->id());
        a->set_order(-1);
        b->set_order(-1);
        QVERIFY(f.commit());
        // The expected rows A, B rest on this, because the orders filled in are the ids.
        QVERIFY(a->id() < b->id());
        const std::int64_t stamp = a->last_update();
        QStringList shown;
        QCOMPARE(run([&](List* d) {
                     shown = column_texts(rows(d), 0);
                     close_list(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(shown, (QStringList{"A", "B"}));
        // Opening the list is what writes: the step edits no target, yet the time of the last
        // update has moved on.
        QVERIFY(a->last_update() > stamp);
        QCOMPARE(a->order(), a->id());
        QCOMPARE(b->order(), b->id());
    }

    void moves_stop_at_the_ends()
    {
        only_own_targets();
        for (const char* name : {"First", "Middle", "Last"})
            QVERIFY(f.target(name, 8, 1, 100));
        QStringList afterUp, afterDown, afterMiddle;
        QCOMPARE(run([&](List* d) {
                     // Nothing selected: nothing moves.
                     press(d, "Move the target up.");
                     // With no row selected both buttons have to do nothing; the first order read
                     // below would show a move.
                     press(d, "Move the target down.");
                     QVERIFY(click_row(rows(d), "First"));
                     press(d, "Move the target up.");
                     afterUp = column_texts(rows(d), 0);
                     QVERIFY(click_row(rows(d), "Last"));
                     press(d, "Move the target down.");
                     afterDown = column_texts(rows(d), 0);
                     QVERIFY(click_row(rows(d), "Middle"));
                     press(d, "Move the target up.");
                     afterMiddle = column_texts(rows(d), 0);
                     close_list(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(afterUp, (QStringList{"First", "Middle", "Last"}));
        QCOMPARE(afterDown, (QStringList{"First", "Middle", "Last"}));
        QCOMPARE(afterMiddle, (QStringList{"Middle", "First", "Last"}));
        // Read from the fixture and not from the widget, so this shows that the new order was
        // stored too.
        QCOMPARE(f.target_names(), (QStringList{"Middle", "First", "Last"}));
        QCOMPARE(f.operations(1), QStringList{"Move Target"});
    }

    void add_and_edit_open_the_editor_and_refresh()
    {
        only_own_targets();
        QVERIFY(f.target("Protein", 8, 1, 100, 50, 100));
        QStringList afterAdd, afterEdit;
        QCOMPARE(run([&](List* d) {
                     // Set up before the press, because the press returns only after the editor it
                     // opens has closed.
                     when_modal<Editor>([](Editor* e) {
                         retype(part<ZQLineEditQt>(e, "labelField"), "Iron");
                         QTest::mouseClick(bar_button(e, "Save your changes"), Qt::LeftButton);
                     });
                     press(d, "Add a new target.");
                     // Read straight after the press, with no refresh by the test: the list
                     // updates itself and puts the new target last.
                     afterAdd = column_texts(rows(d), 0);
                     QVERIFY(click_row(rows(d), "Protein"));
                     when_modal<Editor>([](Editor* e) {
                         retype(part<ZQLineEditQt>(e, "labelField"), "Protein (g)");
                         QTest::mouseClick(bar_button(e, "Save your changes"), Qt::LeftButton);
                     });
                     press(d, "Edit this target");
                     afterEdit = column_texts(rows(d), 0);
                     close_list(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(afterAdd, (QStringList{"Protein", "Iron"}));
        QCOMPARE(afterEdit, (QStringList{"Protein (g)", "Iron"}));
        // Adding is recorded under the same name as editing, since both go through the editor's
        // save.
        QCOMPARE(f.operations(2), (QStringList{"Edit Target", "Edit Target"}));
    }

    void delete_asks_first_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goneBefore");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << "Yes" << false << true;
        QTest::newRow("no") << "No" << false << false;
        // The target vanishes while the question is up, and "Yes" must still leave the row gone,
        // with no second delete recorded.
        QTest::newRow("deleted meanwhile") << "Yes" << true << true;
    }
    void delete_asks_first()
    {
        QFETCH(QString, answer);
        QFETCH(bool, goneBefore);
        QFETCH(bool, deleted);
        only_own_targets();
        ZQDCalTarget* protein = f.target("Protein", 8, 1, 100, 50, 100);
        QVERIFY(protein && f.target("Fibre", 7, 1, 100, 25, 30));
        const int id = protein->id();
        // Taken after the targets are made, so the difference at the end counts only what the
        // dialog and the handler record.
        const int journal = f.db()->journal().count();
        QuestionSeen seen;
        QStringList after;
        QCOMPARE(run([&](List* d) {
                     QVERIFY(click_row(rows(d), "Protein"));
                     when_modal<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                         seen.asked = true;
                         seen.title = box->windowTitle();
                         // The box may hold other labels, such as one for its icon; the question
                         // is the one with a question mark.
                         for (QLabel* l : box->findChildren<QLabel*>())
                             if (l->text().contains("?"))
                                 seen.text = l->text();
                         if (goneBefore)
                             QCOMPARE(f.db()->delete_object(id, "Elsewhere"), int(ZQErrC_ok));
                         // Buttons are matched by their text without the & that marks a shortcut,
                         // so "&Yes" counts as "Yes".
                         for (QPushButton* b : box->findChildren<QPushButton*>())
                             if (b->isVisible() && b->text().remove('&') == answer)
                                 QTest::mouseClick(b, Qt::LeftButton);
                     });
                     press(d, "Delete this target");
                     const int left = deleted ? 1 : 2;
                     // seen.asked is needed for "No": two rows are expected then, and there are
                     // two before the question has come up, so the count alone would be true too
                     // early.
                     QVERIFY(wait_for([&] { return seen.asked && column_texts(rows(d), 0).count() == left; }));
                     after = column_texts(rows(d), 0);
                     close_list(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(seen.title, QString("Delete Target"));
        QCOMPARE(seen.text, QString("Are you sure you want to delete Protein?"));
        QCOMPARE(f.mgr().find_target(id) == nullptr, deleted);
        QCOMPARE(after, deleted ? QStringList{"Fibre"} : (QStringList{"Protein", "Fibre"}));
        // Asks for as many operations as were added. For "No" that is 0 and the list is empty; for
        // a target already gone only "Elsewhere" is there.
        const QStringList ops = f.operations(f.db()->journal().count() - journal);
        if (goneBefore)
            QCOMPARE(ops, QStringList{"Elsewhere"});
        else
            QCOMPARE(ops, deleted ? QStringList{"Delete Target"} : QStringList{});
    }

    void close_loads_the_food_database_once()
    {
        QCOMPARE(run([&](List* d) { close_list(d); }), int(ZQErrC_ok));
        ZQNuttab* foods = ZQNuttab::instance();
        // A second close while the first load may still run starts nothing new
        // and still closes.
        QCOMPARE(run([&](List* d) { close_list(d); }), int(ZQErrC_ok));
        // No list is left alive after the second close, even if the first load was still running
        // then.
        QCOMPARE(zq_alive<List>(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(foods->load_status() != ZQErrC_okNotFinished, 60000);
        // The loaded food database has as many live targets as the zuvor, and its external path is
        // the file named in the ExtDB setting.
        QCOMPARE(live_target_count(foods->cal_mgr()), f.live_targets());
        QCOMPARE(foods->cal_mgr().external_path(), ZQParam::instance()->get_system("ExtDB", std::string()));
        bool apple = false;
        for (int i = 0; i < foods->cal_data().inputs().count(); ++i)
            apple = apple || foods->cal_data().inputs().get(i)->name() == "Apple";
        QVERIFY(apple);
    }
};

QTEST_MAIN(TestDCalTargetListQt)
#include "tst_dcaltargetlistqt.moc"
