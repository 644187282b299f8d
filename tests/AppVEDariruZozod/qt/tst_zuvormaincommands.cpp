// The main window's menu commands with slots of their own: the sort orders,
// the delete question, the tree-only clipboard, the commands on the first
// entry, the plan menu, the timesheet tab, the tab change and its stored
// tab, and the people dialogs.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "AppVEDariruZozod/qt/ResourceQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibDate/qt/ZQSlotEditQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

// What a message box shows: its title, its texts and its buttons (sorted).
struct ShownBox {
    // Filled in by answer_box() as the box comes up. The flag shown stays false until then, so a
    // test can tell a box with empty texts from no box at all.
    QString title;
    QString text;
    QStringList buttons;
    bool shown = false;
};

// Reads the next modal box, saves its picture when a name is given, and
// presses the button with that label (none: closes it unanswered).
void answer_box(ShownBox& seen, const QString& press, const QString& picture = QString())
{
    // This only registers the step and returns, so it has to be called before the action that
    // opens the box. The callback runs later: press and picture are captured by copy, but seen by
    // reference, so the caller's ShownBox must live until the box has been answered.
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, press, picture](ZQMessageBoxQt* box) {
        seen.shown = true;
        seen.title = box->windowTitle();
        QStringList texts;
        // isVisibleTo(box) leaves out labels hidden within the box. Labels without text, such as
        // one that shows a picture, are skipped too. Several texts are joined with "|", so a box
        // with two filled labels reads "first|second".
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->isVisibleTo(box) && !label->text().isEmpty())
                texts << label->text();
        seen.text = texts.join("|");
        seen.buttons = zq_button_texts(box);
        if (!picture.isEmpty())
            save_screen(box, picture);
        // A label that is on no button ends up in the same branch as an empty one: the box is
        // closed. A wrong label thus shows as a failed comparison and does not leave the modal box
        // open.
        if (QPushButton* button = press.isEmpty() ? nullptr : zq_bar_button(box, press))
            button->click();
        else
            box->close();
    });
}

// Gives the entry a spec whose children may be any entry, so that it can have children.
bool make_folder(Zuvor& zuvor, ZuvorEntry* entry)
{
    int made = -1;
    // The order matters: the definition of Folder refers to AnyItem, so AnyItem has to be added
    // and resolved first. The variable made is overwritten in each round and ends as the id of the
    // last spec, Folder, which is the one the entry gets.
    for (const auto& spec : {std::make_pair("AnyItem", "$<EntryType> = eval(\"Task Event Journal Person Address Place\");\n"),
                             std::make_pair("Folder", "$[e] = ${AnyItem}[];\n$[f] = ${AnyItem}[];\n")}) {
        std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(spec.first));
        s->set_definition_text(spec.second);
        // The plain pointer is taken before the unique_ptr is passed to add_spec(), so that
        // resolving and reading the id below do not depend on what s still holds after that call.
        ZQObjectSpec* added = s.get();
        if (zuvor.add_spec(s) != 0 || zuvor.resolve_spec(added, nullptr) != 0)
            return false;
        made = added->id();
    }
    entry->set_spec_id(made);
    entry->set_bookmark(true);
    return true;
}

// Reads a system parameter with an empty default, so a key that was never stored and a key stored
// as empty give the same result. Tests that need to tell a write apart store a known value first.
QString stored(const std::string& key)
{
    return QString::fromStdString(ZQParam::instance()->get_system(key, std::string()));
}

} // namespace

// Qt Test runs the private slots as tests. A slot named like another one plus "_data" is not a
// test itself: it fills the table, and the test runs once for each row with QFETCH reading the
// columns by name and type. The helpers before the slots section are ordinary functions and are
// not run.
class TestZuvorMainCommands : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }
    void select(const ZQIdList& ids, const ZQDate& date = ZQDate()) { w()->set_selection(ids, date); }
    // Looks the action up by its object name below the window. The result is null when no action
    // has that name, and callers use it without a check, so the names in the tables have to match
    // the form's names exactly.
    QAction* action(const QString& name) { return w()->findChild<QAction*>(name); }
    // An appointment of the user's that starts now: the focus tab's first task.
    ZuvorEntry* add_standup()
    {
        // Callers check the result with QVERIFY, since adding can fail. The entry has to belong to
        // the current user and start now with a length of one hour (3600 seconds), because the
        // focus tests expect it to come up ahead of the fixture's tasks.
        ZuvorEntry* standup = add_test_entry(f.zuvor(), &f.zuvor(), "Standup", ZQKindEvent);
        if (!standup)
            return nullptr;
        standup->set_calc_entry_type(ZQKindEvent);
        standup->get_properties().set_resource_id(w()->qt_data().user());
        standup->get_time().set_time_slot(ZQDateSlot(date_now(), date_now() + ZQDuration(3600), true));
        return standup;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When a check in initTestCase() fails, Qt Test runs none of the tests, so no test works
        // on a half prepared suite.
        QVERIFY(f.begin_suite(m_home, "tst_zuvormaincommands", Noon));
    }

    // Qt Test calls init() and cleanup() around each data row, not just around each test function.
    // A row that deletes entries or resizes the window is therefore followed by a new open()
    // before the next one.
    void init() { QVERIFY(f.open()); }

    void cleanup()
    {
        // Also runs when a failed check made the test return early, which can be in the middle of
        // a step with a dialog still to come.
        f.close_with_dialogs();
    }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    void sort_stores_its_value_and_checks_only_it_data()
    {
        QTest::addColumn<QString>("sort");
        // Tells the test which of three settings to read back: "S" is the tree's order, "DS" the
        // day's and "SS" the summary's. The value column is the number expected in that setting,
        // and group holds the actions whose marks exclude each other.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("group");
        const QStringList tree = {"actionApplication", "actionAlphabetical", "actionChronological", "actionDue",
                                  "actionPriority"};
        const QStringList day = {"actionSortDayType", "actionSortDayTime"};
        const QStringList summary = {"actionSummaryApplication", "actionSummaryDue", "actionSummaryPriority"};
        QTest::newRow("tree by due") << "actionDue" << "S" << 4 << tree;
        QTest::newRow("tree by priority") << "actionPriority" << "S" << 5 << tree;
        QTest::newRow("day by type") << "actionSortDayType" << "DS" << 0 << day;
        QTest::newRow("day by time") << "actionSortDayTime" << "DS" << 2 << day;
        QTest::newRow("summary by due") << "actionSummaryDue" << "SS" << 2 << summary;
    }

    void sort_stores_its_value_and_checks_only_it()
    {
        QFETCH(QString, sort);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QStringList, group);
        ZuvorSettings& settings = f.zuvor().get_settings();
        // Another value stored first, and every mark of the group set.
        settings.set_sort_order(1);
        // The starting value has to differ from the expected one, or the test would pass without a
        // write. Day by type expects 0 and so starts from 2; day by time expects 2 and starts from
        // 0. The tree starts from 1 against 4 or 5, the summary from 0 against 2.
        settings.set_day_sort_order(value == 0 ? 2 : 0);
        settings.set_summary_sort_order(0);
        for (const QString& name : group)
            action(name)->setChecked(true);
        // Triggering a checkable action flips its mark, and this one is already set. The slot
        // therefore has to set its own mark again as well as clear the others.
        action(sort)->trigger();
        const int now = key == "S" ? settings.sort_order()
                        : key == "DS" ? settings.day_sort_order() : settings.summary_sort_order();
        QCOMPARE(now, value);
        // Collecting the checked names and comparing the whole list covers both mistakes: another
        // action that kept its mark and a triggered action that lost its own.
        QStringList checked;
        for (const QString& name : group)
            if (action(name)->isChecked())
                checked << name;
        QCOMPARE(checked, QStringList{sort});
    }

    void stored_order_again_marks_nothing_and_redraws_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("other");
        QTest::newRow("tree") << "actionDue" << "actionApplication";
        QTest::newRow("day") << "actionSortDayType" << "actionSortDayTime";
    }

    void stored_order_again_marks_nothing_and_redraws()
    {
        QFETCH(QString, sort);
        QFETCH(QString, other);
        ZuvorSettings& settings = f.zuvor().get_settings();
        // 4 and 0 are the values that belong to actionDue and actionSortDayType in the table of
        // the sort test above, so each row asks for an order that is already stored.
        settings.set_sort_order(4);
        settings.set_day_sort_order(0);
        w()->mainTab->setCurrentWidget(w()->treeTab);
        // The summary changes after the switch to the tree tab, so that switch cannot have brought
        // the new text into the tree. It has to get there through a redraw that comes later.
        f.task(0)->set_summary("Caulk the seams");
        action(other)->setChecked(true);
        // Read after all changes made as set-up, since those may move the stamp themselves. An
        // equal stamp after the trigger then means that the command did not count as a change to
        // the data.
        const std::int64_t stamp = f.zuvor().last_update();
        action(sort)->trigger();
        QCOMPARE(f.zuvor().last_update(), stamp);
        QVERIFY(action(sort)->isChecked());
        QVERIFY(!action(other)->isChecked());
        // The redraw shows what changed since the last one.
        QCOMPARE(w()->treeView->findItems("Caulk the seams", Qt::MatchContains | Qt::MatchRecursive, 0).size(), 1);
    }

    void delete_asks_the_right_question_data()
    {
        // Task indexes to select (-1: an id of no entry), where sessions go.
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<bool>("sessionsOnly");
        // Index of the task that gets an hour of recorded time, or -1 for none. It need not be the
        // first picked task: in the row with time among three, the question has to name the second
        // one.
        QTest::addColumn<int>("recordedOn");
        QTest::addColumn<bool>("repeating");
        // Says whether the selection carries a date. Two rows differ in this column on the same
        // repeating task: with a date the box offers one instance or the series, without it the
        // plain question comes up.
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("deleted");
        // The expected lists have to be in alphabetical order, as the buttons are read sorted and
        // compared as whole lists. That is why "No" comes before "Yes", and "Cancel" stands
        // between "All" and "One".
        const QStringList yesNo = {"No", "Yes"};
        QTest::newRow("three plain entries")
            << QList<int>{0, 1, 2} << false << -1 << false << false << "Delete Entry"
            << "Are you sure you want to delete 3 entries?" << yesNo << "Yes" << 3;
        // An empty press makes answer_box() close the box. Closing has to count as a refusal, so
        // the same three entries as in the row before stay.
        QTest::newRow("closed unanswered")
            << QList<int>{0, 1, 2} << false << -1 << false << false << "Delete Entry"
            << "Are you sure you want to delete 3 entries?" << yesNo << "" << 0;
        QTest::newRow("recorded time")
            << QList<int>{0} << false << 0 << false << false << "Delete Entry"
            << "\"Design the hull\" contains recorded time. Are you sure you want to delete?" << yesNo << "No" << 0;
        QTest::newRow("recorded time among three")
            << QList<int>{0, 1, 2} << false << 1 << false << false << "Delete Entry"
            << "\"Order the timber\" contains recorded time. Are you sure you want to delete?" << yesNo << "No" << 0;
        QTest::newRow("repeat with a date")
            << QList<int>{1} << false << -1 << true << true << "Delete Entry"
            << "Do you want to delete this one instance (One) or the whole series (All)?"
            << QStringList{"All", "Cancel", "One"} << "Cancel" << 0;
        QTest::newRow("repeat from the tree")
            << QList<int>{1} << false << -1 << true << false << "Delete Entry"
            << "Are you sure you want to delete \"Order the timber\"?" << yesNo << "No" << 0;
        QTest::newRow("a session only")
            << QList<int>{0} << true << 0 << false << false << "Delete Record"
            << "Are you sure you want to delete a time record for \"Design the hull\"?" << yesNo << "No" << 0;
        // One valid entry and one unknown id are picked together. The command is refused as a
        // whole: the valid entry is not deleted either.
        QTest::newRow("no such entry")
            << QList<int>{0, -1} << false << -1 << false << false << "Delete"
            << "Please select an entry to delete." << QStringList{"Ok"} << "Ok" << 0;
    }

    void delete_asks_the_right_question()
    {
        QFETCH(QList<int>, picked);
        QFETCH(bool, sessionsOnly);
        QFETCH(int, recordedOn);
        QFETCH(bool, repeating);
        QFETCH(bool, dated);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(int, deleted);
        // The hour is recorded from 24 to 23 hours ago, so it is finished time in the past and not
        // a running session.
        if (recordedOn >= 0)
            QCOMPARE(f.task(recordedOn)->get_spent().record_time(date_now() - ZQDuration(24 * 3600),
                                                                 ZQDuration(3600), w()->qt_data().user()),
                     int(ZQErrC_ok));
        // Start, due time and rule are set together to make a weekly task whose first instance
        // lasts from now for one hour.
        if (repeating) {
            ZuvorEntry* r = f.task(1);
            r->get_due().set_start_after(date_now());
            r->get_due().set_due(date_now() + ZQDuration(3600));
            r->get_repeat_rule().set_type(ZQDateRepeat::Weeks);
        }
        ZQIdList ids;
        // An id has two parts, the entry and the item within it. With -1 as the second part the
        // entry as a whole is meant; zuvor_sub_item_id(0, 's') names its first session, which
        // turns the same pick into the question about a time record.
        for (int index : picked)
            ids.add(ZQId(index < 0 ? 99999 : f.tasks[index], sessionsOnly ? zuvor_sub_item_id(0, 's') : -1));
        // The date is 7 * 24 * 3600 = 604800 seconds ahead, exactly one week after the start set
        // above, so that it fits the weekly rule. An empty ZQDate stands for a pick without a
        // date, as made from the tree.
        select(ids, dated ? date_now() + ZQDuration(7 * 24 * 3600) : ZQDate());
        ShownBox seen;
        // The picture is named after the row, with spaces turned into underscores: "recorded time"
        // gives zuvormain_delete_recorded_time. Row names therefore have to stay unique and usable
        // in a file name.
        answer_box(seen, press, "zuvormain_delete_" + QString(QTest::currentDataTag()).replace(' ', '_'));
        action("actionDelete")->trigger();
        // Checked without waiting: the box has to have been shown and answered by the time
        // trigger() returns. What is done with the answer may come later, so the deletions are
        // waited for further down.
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.buttons, buttons);
        // The answer arrives from the event loop.
        auto gone = [this] {
            // A task counts as gone when it can no longer be found or when it is still there in
            // state 'D'. The null check comes first because state() is called on the found entry.
            int n = 0;
            for (int id : f.tasks)
                if (!f.zuvor().find_entry(id) || f.zuvor().find_entry(id)->state() == 'D')
                    ++n;
            return n;
        };
        // Waiting is of use only when deletions are expected. With 0 the condition would hold at
        // once and prove nothing, so those rows rely on the pause and the second comparison below.
        if (deleted > 0)
            QTRY_COMPARE(gone(), deleted);
        // Nothing to wait for: a while with no further deletion proves none comes.
        QTest::qWait(20);
        QCOMPARE(gone(), deleted);
    }

    void copy_and_cut_only_from_the_tree_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("inTree");
        // Title and text of the expected box joined with "|". It is empty for the tree rows, where
        // no box is expected and the clipboard is compared instead.
        QTest::addColumn<QString>("message");
        QTest::newRow("copy in the tree") << "actionCopy" << true << "";
        QTest::newRow("cut in the tree") << "actionCut" << true << "";
        QTest::newRow("copy elsewhere") << "actionCopy" << false
                                        << "Copy Value|Copying entries can only be done from the tree view.";
        QTest::newRow("cut elsewhere") << "actionCut" << false
                                       << "Cut Value|Cutting entries can only be done from the tree view.";
    }

    // In the tree a picked sub-item stands for its whole entry.
    void copy_and_cut_only_from_the_tree()
    {
        QFETCH(QString, command);
        QFETCH(bool, inTree);
        QFETCH(QString, message);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->mainTab->setCurrentWidget(inTree ? w()->treeTab : w()->weekTab);
        // The pick mixes an item within the second task with the third task as a whole. Both have
        // to reach the clipboard as whole entries and in the picked order, which the loop below
        // checks by index.
        select(f.ids_of({ZQId(f.tasks[1], zuvor_sub_item_id(0, 'p')), ZQId(f.tasks[2])}));
        ShownBox seen;
        // mid(6) cuts off the leading "action", so actionCopy gives the picture name
        // zuvormain_copy_outside_the_tree.
        if (!inTree)
            answer_box(seen, "Ok", "zuvormain_" + command.mid(6).toLower() + "_outside_the_tree");
        action(command)->trigger();
        const ZQIdList& board = w()->clipboard()->ids();
        if (inTree) {
            QVERIFY(!seen.shown);
            QCOMPARE(board.size(), 2);
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(board.at(i).m_id, f.tasks[1 + i]);
                QVERIFY(board.at(i).m_seq < 1);
            }
        } else {
            QCOMPARE(seen.title + "|" + seen.text, message);
            // A refused command leaves everything as it was: nothing has reached the clipboard and
            // both picked ids are still selected.
            QCOMPARE(board.size(), 0);
            QCOMPARE(w()->selection().size(), 2);
        }
    }

    // A new child goes under the first picked entry, which opens in the tree.
    void create_child_takes_the_first_entry()
    {
        QVERIFY(make_folder(f.zuvor(), f.task(2)));
        w()->mainTab->setCurrentWidget(w()->treeTab);
        // The task with the higher index is picked first, so that "first picked" cannot be
        // confused with the first in the file. The folder spec has to be set before
        // update_actions(), as the command's enabled state is checked right after it.
        select(f.ids_of({ZQId(f.tasks[2]), ZQId(f.tasks[0])}));
        w()->update_actions();
        QVERIFY(action("actionCreateChild")->isEnabled());
        // Starts as an id that no task has, so the wait below ends only once the dialog has
        // reported its parent. Closing the dialog with the cancel code leaves the file without a
        // new child.
        int parent = -1;
        zq_when_modal_shown<CreateEntryQt>([&parent](CreateEntryQt* d) {
            parent = d->parent_id();
            d->close_dialog(ZQErrC_okCancel);
        });
        action("actionCreateChild")->trigger();
        QTRY_COMPARE(parent, f.tasks[2]);
        QCOMPARE(w()->selection().size(), 1);
        QCOMPARE(w()->selection().first_id(), f.tasks[2]);
        QVERIFY(w()->treeView->system_expanded().contains_id(f.tasks[2]));
    }

    void edit_entry_opens_the_whole_entry_in_the_tree_data()
    {
        QTest::addColumn<bool>("inTree");
        QTest::newRow("tree") << true;
        QTest::newRow("day tab") << false;
    }

    // In the tree a picked session stands for its entry; elsewhere the editor opens on it.
    void edit_entry_opens_the_whole_entry_in_the_tree()
    {
        QFETCH(bool, inTree);
        // The session starts an hour ago and lasts 1800 seconds, so it ended half an hour ago. As
        // the task's first session it gets index 0, which the sub-item id below refers to.
        QCOMPARE(f.task(0)->get_spent().record_time(date_now() - ZQDuration(3600), ZQDuration(1800),
                                                    w()->qt_data().user()),
                 int(ZQErrC_ok));
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->mainTab->setCurrentWidget(inTree ? w()->treeTab : w()->dayTab);
        const int session = zuvor_sub_item_id(0, 's');
        select(f.ids_of({ZQId(f.tasks[0], session)}));
        w()->update_actions();
        int entry = -1;
        // Starts at -2 because -1 is a valid answer here: it stands for the whole entry. A
        // callback that never ran can thus not pass for the tree case.
        int subItem = -2;
        if (inTree) {
            zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
                entry = d->entry_id();
                subItem = d->sub_item();
                d->close();
            });
        } else {
            // A picked session opens its own editor only, the entry's stays hidden behind it.
            zq_when_modal_shown<ZQSlotEditQt>([&](ZQSlotEditQt* d) {
                // The entry's editor is looked up by id, as the modal dialog caught here is the
                // session's editor. When there is none, entry keeps its -1 and the comparison
                // after the trigger fails.
                if (ZuvorEntryQt* editor = ZuvorEntryQt::find_editor(f.tasks[0])) {
                    entry = editor->entry_id();
                    subItem = editor->sub_item();
                }
                QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
            });
        }
        action("actionEditEntry")->trigger();
        QTRY_COMPARE(entry, f.tasks[0]);
        // The editor counts the entry's sessions from 0; -1 is the whole entry.
        QCOMPARE(subItem, inTree ? -1 : 0);
        // Both sides are truth values: in the tree the selection has to have moved from the
        // session to its entry, in the day tab the session has to stay selected.
        QCOMPARE(w()->selection().first_seq() == session, !inTree);
        // Cancelling the session's editor also has to end the hidden editor of the entry. This is
        // waited for, as the editor may go only when the event loop runs again.
        QTRY_VERIFY(!ZuvorEntryQt::find_editor(f.tasks[0]));
    }

    void start_session_takes_the_first_entry()
    {
        // The picks are in reverse order of the file, so the session has to follow the order of
        // picking. Afterwards the selection holds that one entry.
        select(f.ids_of({ZQId(f.tasks[1]), ZQId(f.tasks[0])}));
        action("actionStartSession")->trigger();
        QVERIFY(f.zuvor().get_session_entry());
        QCOMPARE(f.zuvor().get_session_entry()->id(), f.tasks[1]);
        QCOMPARE(w()->selection().size(), 1);
        // The session is stopped here so that none is still running when the window is closed.
        QCOMPARE(f.zuvor().stop_session(), int(ZQErrC_ok));
    }

    // Run All and Skip are done with the picked commands: the shown pane
    // falls back to its first open command, the other keeps none. Clear
    // keeps the pick.
    void command_picks_go_after_a_run()
    {
        ZuvorEntry* e = f.task(0);
        // Three commands separated by semicolons, which parse() turns into a list counted from 0:
        // Call is 0, Done is 1 and Mail is 2. The loop below picks 1, so a pane that shows 0
        // afterwards has fallen back and not kept its pick.
        e->get_command().set_commands("Call,reminder:ring;Done,reminder:x;Mail,reminder:y");
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        w()->selected_id(ZQId(f.tasks[0]));
        // The qualified name is needed because QWidget has a function focusWidget() of its own.
        // The pane meant here is the member of the form class. The order of this array is also the
        // order of the numbers that picked() returns.
        EntryDetailsQt* panes[] = {w()->entryDisplay, w()->Ui::ZuvorMainQt::focusWidget};
        auto picked = [&panes] {
            QStringList firsts;
            for (EntryDetailsQt* pane : panes)
                firsts << QString::number(pane->command_selection().first_id());
            return firsts.join(" ");
        };
        // The second part is the expected pick of both panes, the entry display first and the
        // focus tab's pane second, with -1 for none. Run All comes last, so the check after the
        // loop sees the commands as it left them.
        const QList<std::pair<QString, QString>> steps = {
            {"actionCommandSkip", "0 -1"}, {"actionCommandClear", "1 1"}, {"actionCommandRunAll", "0 -1"}};
        for (const auto& step : steps) {
            // Both panes get the same pick again before each command, since the step before may
            // have changed it. The actions are updated after that, because their enabled state is
            // checked next.
            for (EntryDetailsQt* pane : panes) {
                pane->command_strip()->command_list()->clear_selection();
                pane->command_strip()->command_list()->m_selected.add(ZQId(1));
            }
            w()->update_actions();
            QVERIFY2(action(step.first)->isEnabled(), qPrintable(step.first));
            action(step.first)->trigger();
            QCOMPARE(picked(), step.second);
        }
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        // Index 2 is Mail, which was never picked. Its mark shows that Run All goes beyond the
        // picked command.
        QVERIFY(e->get_command().get_commands().get(2)->is_executed());
    }

    void plan_menu_lists_the_enabled_planning_actions()
    {
        const QStringList planning = {"actionLockTask",  "actionLockTaskAll",  "actionLockDay",
                                      "actionLockAll",   "actionClearTask",    "actionClearTaskAll",
                                      "actionClearDay",  "actionClearAll",     "actionFirstPlan",
                                      "actionNextPlan",  "actionPreviousPlan"};
        // Enables the four Clear actions and disables the other seven, whatever state the window
        // had given them. The menu has to list exactly those four, in their order here.
        for (const QString& name : planning)
            action(name)->setEnabled(name.startsWith("actionClear"));
        QStringList listed;
        // The timer has to be started before the trigger: the list is compared as soon as
        // trigger() returns, so the menu must have been read and closed by then. Names are copied
        // out because the menu and its own objects do not outlive it. Without a popup the list
        // stays empty and the comparison fails.
        QTimer::singleShot(50, [&listed] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : popup->actions())
                    listed << a->objectName();
                save_screen(popup, "zuvormain_plan_menu");
                popup->close();
            }
        });
        const int menus = w()->findChildren<QMenu*>().size();
        action("actionPlanMenu")->trigger();
        QCOMPARE(listed, (QStringList{"actionClearTask", "actionClearTaskAll", "actionClearDay", "actionClearAll"}));
        // The menu goes once it has closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A deferred delete normally waits for a return to the event loop, which does not happen
        // inside a test function, so those events are sent by hand first. The count then equals
        // the one from before the trigger unless a closed menu is still a child of the window.
        QCOMPARE(w()->findChildren<QMenu*>().size(), menus);
    }

    // The second time only shows the tab; the history ends in it both times.
    void timesheet_twice_keeps_one_tab()
    {
        w()->mainTab->setCurrentWidget(w()->weekTab);
        // Counted before the timesheet is asked for, so it is the number of tabs without it. Two
        // triggers may add one tab in all.
        const int tabs = w()->mainTab->count();
        QWidget* sheet = &w()->timesheet();
        action("actionTimesheet")->trigger();
        QCOMPARE(w()->mainTab->currentWidget(), sheet);
        QCOMPARE(w()->tab_history().mid(w()->tab_history().size() - 2),
                 (QList<QWidget*>{w()->weekTab, sheet}));
        w()->mainTab->setCurrentWidget(w()->treeTab);
        action("actionTimesheet")->trigger();
        QCOMPARE(w()->mainTab->count(), tabs + 1);
        QCOMPARE(w()->mainTab->currentWidget(), sheet);
        // The tree was visited in between but must not remain in the history. If the second
        // trigger appended its page after the tree, the last two would be tree and sheet instead
        // of week and sheet.
        QCOMPARE(w()->tab_history().mid(w()->tab_history().size() - 2),
                 (QList<QWidget*>{w()->weekTab, sheet}));
    }

    void tab_change_without_a_file_does_nothing()
    {
        // Declared before the window, which keeps working with it, so that it is destroyed after
        // the window. Nothing is opened in it, and the fixture's own window is not used in this
        // test.
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        (void)ZQParam::instance()->set_system("ZuvorMainQt.mainTab.selectedTab",
                                              "weekTab"); // Set-up: what the test checks follows.
        // The key was set to "weekTab" after the window was built, so nothing done during
        // construction can affect the result. Changing to another tab would show as "dayTab" if
        // the slot stored it.
        window.mainTab->setCurrentWidget(window.dayTab);
        QCOMPARE(window.tab_history(), QList<QWidget*>());
        QCOMPARE(stored("ZuvorMainQt.mainTab.selectedTab"), QString("weekTab"));
    }

    void tab_change_stores_the_tab_under_the_window_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::newRow("planner") << "ZuvorMainQt" << "ProjectMainQt";
        QTest::newRow("project") << "ProjectMainQt" << "ZuvorMainQt";
    }

    // A plain change replaces the history's last page.
    void tab_change_stores_the_tab_under_the_window_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        // The object name is the first part of the key, so it has to be set before any tab
        // changes. Both keys are emptied next, which lets the test see that the other window's key
        // is left alone.
        w()->setObjectName(name);
        for (const QString& window : {name, other})
            (void)ZQParam::instance()->set_system(window.toStdString() + ".mainTab.selectedTab",
                                                  ""); // Set-up: what the test checks follows.
        w()->mainTab->setCurrentWidget(w()->weekTab);
        // Counted after the change to the week tab. The next plain change has to keep this number
        // and put the day tab in the place of the week tab.
        const int recorded = w()->tab_history().size();
        w()->mainTab->setCurrentWidget(w()->dayTab);
        QCOMPARE(stored(name.toStdString() + ".mainTab.selectedTab"), QString("dayTab"));
        QCOMPARE(stored(other.toStdString() + ".mainTab.selectedTab"), QString());
        QCOMPARE(w()->tab_history().size(), recorded);
        QCOMPARE(w()->tab_history().last(), w()->dayTab);
    }

    void planning_tab_starts_today_data()
    {
        // Both columns are offsets from today in days: days is what the calendar is set to, shown
        // is what it has to show once the planning tab is open.
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("shown");
        QTest::newRow("a past day moves to today") << -3 << 0;
        QTest::newRow("today stays") << 0 << 0;
        QTest::newRow("a later day stays") << 4 << 4;
    }

    void planning_tab_starts_today()
    {
        QFETCH(int, days);
        QFETCH(int, shown);
        // Starts from another tab because a tab widget reports a change only when the current page
        // really changes. The date is set before the planning tab is entered, as entering it is
        // what corrects a past day.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        const std::int64_t today = date_now().days_since_epoch();
        w()->calendar_mgr().set_date(date_now() + ZQDuration(days * 24 * 3600));
        w()->mainTab->setCurrentWidget(w()->planningTab);
        // Whole days are compared, so the time of day plays no part. For -3 the calendar is set
        // back by 259200 seconds and has to return to today; for 4 it has to stay at today + 4.
        QCOMPARE(w()->calendar_mgr().current_date().days_since_epoch(), today + shown);
    }

    void owner_details_opens_the_first_person()
    {
        bool opened = false;
        QStringList fields;
        zq_when_modal_shown<ResourceQt>([&](ResourceQt* d) {
            opened = true;
            // The texts are copied while the dialog is open, since it may be gone when they are
            // compared. The test looks for the name among all line edits, so it does not depend on
            // the name of a field.
            for (QLineEdit* field : d->findChildren<QLineEdit*>())
                fields << field->text();
            save_screen(d, "zuvormain_owner_details");
            d->cancel_pressed();
        });
        action("actionOwnerDetails")->trigger();
        QTRY_VERIFY(opened);
        const QString owner = QString::fromStdString(f.zuvor().get_resource(0)->user_name());
        QVERIFY2(fields.contains(owner), qPrintable(fields.join("|") + " without " + owner));
    }

    void owner_details_without_people_does_nothing()
    {
        Zuvor zuvor;
        // Makes sure of the condition this test is about: a file without a first person.
        QVERIFY(!zuvor.get_resource(0));
        ZuvorMainQt window(&zuvor);
        window.actionOwnerDetails->trigger();
        // Looks for a dialog in two ways: as a child of this window, shown or not, and as an
        // active modal window whatever its parent is.
        QCOMPARE(window.findChildren<QDialog*>().size(), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void tab_change_sets_the_panel_data()
    {
        // The first two rows have the same width and differ in the tab, the last two have the same
        // tab and differ in the width. Each result can thus be traced to one cause.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("panel");
        QTest::newRow("focus folds it") << "focusTab" << 1431 << false;
        QTest::newRow("wide opens it") << "weekTab" << 1431 << true;
        QTest::newRow("narrow leaves it") << "weekTab" << 900 << false;
    }

    // The focus tab also goes to the first task.
    void tab_change_sets_the_panel()
    {
        QFETCH(QString, tab);
        QFETCH(int, width);
        QFETCH(bool, panel);
        w()->resize(width, 743);
        w()->mainTab->setCurrentWidget(w()->treeTab);
        w()->set_details_panel(DetailsPanel::Collapse);
        // The two wide rows start in the state opposite to the expected one: the panel is shown
        // before the focus tab folds it, and folded before the week tab opens it. The narrow row
        // starts folded and has to stay so.
        w()->set_details_panel(zq_flag_if(tab == "focusTab", DetailsPanel::Show));
        ZuvorEntry* standup = add_standup();
        QVERIFY(standup);
        // Selects a task other than the appointment, so that a move to the first task is visible.
        // In the week tab this selection has to survive the change.
        select(f.ids_of({ZQId(f.tasks[2])}));
        w()->mainTab->setCurrentWidget(w()->mainTab->findChild<QWidget*>(tab));
        QCOMPARE(w()->details_wanted(), panel);
        // Checks the real layout besides the wish: the second part of the splitter has a width
        // above 0 just when the panel is open. value(1) gives 0 if there is no second part.
        QCOMPARE(w()->splitter->sizes().value(1) > 0, panel);
        QCOMPARE(w()->selection().first_id(), tab == "focusTab" ? standup->id() : f.tasks[2]);
    }

    void complete_offers_feedback_only_on_a_good_day_data()
    {
        // The stored feedback date before the command. An empty one means that no check has been
        // made yet, and then nothing is offered even on a good day.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("offered");
        QTest::newRow("first time") << "" << "Well done... Everything under control for today!" << false;
        QTest::newRow("date passed, work left") << "01-Jan-2020" << "You have an overdue task." << false;
        // The praise is followed by a further sentence here, so the offer must not depend on the
        // praise being the whole text.
        QTest::newRow("date passed, under control")
            << "01-Jan-2020" << "Well done... Everything under control for today!  No work hours left today." << true;
    }

    void complete_offers_feedback_only_on_a_good_day()
    {
        QFETCH(QString, before);
        QFETCH(QString, summary);
        QFETCH(bool, offered);
        (void)ZQParam::instance()->set_system(ZQFeedbackQt::DateKey,
                                              before.toStdString()); // Set-up: what the test checks follows.
        // The score is 100 in all rows, so the rows differ in the text and the stored date alone.
        // The page has to show the text before the entry is completed, as the offer depends on it.
        w()->summaryPage->show_score(100, summary.toStdString());
        w()->mainTab->setCurrentWidget(w()->treeTab);
        select(f.ids_of({ZQId(f.tasks[0])}));
        w()->update_actions();
        bool shown = false;
        // Two of the rows expect no dialog, so a step that waits for one would not do. The
        // look-out also finishes without a dialog and reports that through the returned flag. Its
        // callback writes to the local variable shown, which is another reason to wait for the
        // flag before the test returns.
        const ZQModalLookout lookout = zq_modal_lookout<ZQFeedbackQt>(
            [&shown](ZQFeedbackQt* d) {
                shown = true;
                d->close_pressed();
            },
            50);
        action("actionComplete")->trigger();
        QVERIFY(f.task(0)->is_complete());
        // Until the look-out has seen the offer or given up.
        QTRY_VERIFY_WITH_TIMEOUT(*lookout, 60000);
        QCOMPARE(shown, offered);
        const QString after = stored(ZQFeedbackQt::DateKey);
        // The first check sets a date; only an offer moves a stored one.
        QVERIFY(!after.isEmpty());
        // The date stays the same in one case, a stored date without an offer. With no date
        // before, the check sets one, so the two differ; with an offer the old date moves on, so
        // they differ again. In both of these the right side is false as well.
        QCOMPARE(after == before, !before.isEmpty() && !offered);
    }

    // A window hardly wider than the panel gives the tabs the width back;
    // in the focus tab the next task comes up.
    void complete_folds_a_narrow_panel_and_moves_on_in_focus_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::newRow("week tab") << false;
        QTest::newRow("focus tab") << true;
    }

    void complete_folds_a_narrow_panel_and_moves_on_in_focus()
    {
        QFETCH(bool, focus);
        const ZuvorEntry* standup = add_standup();
        QVERIFY(standup);
        w()->resize(900, 700);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->mainTab->setCurrentWidget(focus ? w()->focusTab : w()->weekTab);
        // Selected after the tab change, because entering the focus tab moves the selection to the
        // first task, here the appointment. The other order would complete the wrong entry.
        w()->selected_id(ZQId(f.tasks[1]));
        if (!focus) {
            w()->set_details_panel(DetailsPanel::Show);
            // Waits until the layout has given the panel nearly all the room: in a window 900 wide
            // the panel has to be more than 800 wide. This is the state in which completing has to
            // fold it.
            QTRY_VERIFY(w()->width() - w()->entryDisplay->width() < 100);
        }
        w()->update_actions();
        action("actionComplete")->trigger();
        QVERIFY(f.task(1)->is_complete());
        QVERIFY(!w()->details_shown());
        // In the focus tab the selection goes on to the appointment. In the week tab it stays on
        // the task just completed.
        QCOMPARE(w()->selection().first_id(), focus ? standup->id() : f.tasks[1]);
    }

    void menu_commands_open_their_dialogs_data()
    {
        QTest::addColumn<QString>("command");
        // Class names as the meta object reports them, which includes the namespace.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("postpone") << "actionPostpone" << "ZQTarvel::ZQDPostponeQt";
        QTest::newRow("change user") << "actionChangeUser" << "ZQTarvel::LoginQt";
        QTest::newRow("people") << "actionResources" << "ZQTarvel::ResourcesQt";
        QTest::newRow("global scripts") << "actionGlobalScripts" << "ZQTarvel::ZQGlobalScriptQt";
    }

    void menu_commands_open_their_dialogs()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        select(f.ids_of({ZQId(f.tasks[0])}));
        w()->update_actions();
        QString opened;
        // Waits for a dialog of any class, so when a command opens the wrong one, the comparison
        // below names it instead of running into a timeout.
        zq_when_modal_shown<QDialog>([&opened](QDialog* d) {
            opened = d->metaObject()->className();
            save_screen(d, "zuvormain_" + QString(QTest::currentDataTag()).replace(' ', '_'));
            d->close();
        });
        action(command)->trigger();
        QTRY_COMPARE(opened, dialog);
    }

    void entry_menus_data()
    {
        QTest::addColumn<bool>("dayTree");
        QTest::newRow("entry tree") << false;
        QTest::newRow("day tree") << true;
    }

    // The day tab's menu also carries the entry's scripts.
    void entry_menus()
    {
        QFETCH(bool, dayTree);
        QCOMPARE(f.task(0)->add_script(new ZQDBScript("Stamp", "ZQSet('Title', 'x');")), int(ZQErrC_ok));
        w()->mainTab->setCurrentWidget(dayTree ? w()->dayTab : w()->treeTab);
        // The entry has to be selected after the tab change and before the script menu is filled,
        // as the scripts listed are those of the selected entry.
        w()->selected_id(ZQId(f.tasks[0]));
        QCOMPARE(w()->fill_script_menu(), int(ZQErrC_ok));
        QStringList listed;
        // Started before the signal is sent, because the lists are checked right after it with no
        // further wait. An action made for a script has no object name, so its text is listed
        // instead; for the script added here that is "Stamp".
        QTimer::singleShot(50, [&listed] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : popup->actions())
                    if (!a->isSeparator())
                        listed << (a->objectName().isEmpty() ? a->text() : a->objectName());
                popup->close();
            }
        });
        // The two trees have different types, so the conditional needs a common base type. The
        // signal is then emitted directly on the tree, which opens the menu without a real mouse
        // click.
        QWidget* tree = dayTree ? static_cast<QWidget*>(w()->dayViewTree) : w()->treeView;
        emit static_cast<QTreeWidget*>(tree)->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(listed.contains("actionEdit"));
        QCOMPARE(listed.contains("actionCopy"), !dayTree);
        QCOMPARE(listed.contains("Stamp"), dayTree);
    }

    void work_hours_edits_the_user_shown_data()
    {
        QTest::addColumn<bool>("fromTimesheet");
        QTest::newRow("current user") << false;
        QTest::newRow("the timesheet's person") << true;
    }

    // The timesheet shows another person than the user: its hours are edited there.
    void work_hours_edits_the_user_shown()
    {
        QFETCH(bool, fromTimesheet);
        action("actionTimesheet")->trigger();
        auto* people = w()->timesheet().findChild<QComboBox*>("userCombo");
        QVERIFY(people);
        // Takes the second person if the user is the first in the list, otherwise the first, so
        // the choice is never the user. The check after it needs at least two people when the user
        // comes first.
        const int other = people->findData(w()->qt_data().user()) == 0 ? 1 : 0;
        QVERIFY(people->count() > other);
        people->setCurrentIndex(other);
        const int shownPerson = people->itemData(other).toInt();
        QCOMPARE(w()->timesheet().user_id(), shownPerson);
        QVERIFY(shownPerson != w()->qt_data().user());
        // The timesheet keeps the other person chosen while the week tab is shown. The current
        // user's hours have to be edited then, so it is the tab in front that decides and not the
        // last choice made in the timesheet.
        if (!fromTimesheet)
            w()->mainTab->setCurrentWidget(w()->weekTab);
        int edited = -2;
        zq_when_modal_shown<ResourceCalQt>([&edited](ResourceCalQt* d) {
            edited = d->resource_id();
            d->close();
        });
        action("actionToolsWorkHours")->trigger();
        QTRY_COMPARE(edited, fromTimesheet ? shownPerson : w()->qt_data().user());
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the test class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestZuvorMainCommands)
#include "tst_zuvormaincommands.moc"
