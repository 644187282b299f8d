/*
 * Works the dependency tab of the entry editor with real clicks and compares the lists it shows
 * with the dependencies stored in the entries. Many tests use DependFixture, whose edit() opens
 * the editor of Task, runs the test's step in it and closes it if the step has not. Pickers, name
 * editors and questions are modal, so their answers are queued before the click that raises them.
 * What a step sees is kept in local variables and mostly compared once the editor is gone. The
 * cycle tests also check the picker's refusals against EntryDepend::run_pass.
 */
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/AppVEDariruZozod/qt/ItemSearchTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// This tree has two fixed group rows, id -1 for what the entry depends on and id -2 for what it
// blocks. Entry rows sit below them under their own ids.
ZQTreeWidgetQt* specific(ZuvorEntryQt* d)
{
    return d->findChild<ZQTreeWidgetQt*>("specificDependList");
}

// The names form a flat list, and click_row reaches a row here by its position: id 0 is the first
// name.
ZQTreeWidgetQt* names(ZuvorEntryQt* d)
{
    return d->findChild<ZQTreeWidgetQt*>("nameDependList");
}

void press(ZuvorEntryQt* d, const char* name)
{
    // Looking for the common base class lets one helper serve push buttons and check boxes alike.
    // A missing button fails the test here instead of being clicked through a null pointer.
    QAbstractButton* b = d->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    // The click lands near the left edge because a check box reacts on its indicator and label
    // only. In a wide one the centre could be empty space.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

// A user's click on the row of that id (-1 and -2 are the group rows).
void click_row(ZQTreeWidgetQt* tree, int id)
{
    QTreeWidgetItem* row = tree->find_item(ZQId(id));
    QVERIFY2(row, qPrintable(QString("no row %1").arg(id)));
    // The row's rectangle is in viewport coordinates, so a row scrolled out of view would put the
    // click outside the visible area.
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
}

// The titles under a group row of the specific list.
QStringList group_titles(ZuvorEntryQt* d, int group)
{
    QStringList out;
    QTreeWidgetItem* row = specific(d)->find_item(ZQId(group));
    // The row is tested within the loop condition, so a missing group gives an empty list.
    for (int i = 0; row && i < row->childCount(); ++i)
        out << row->child(i)->text(0);
    return out;
}

QStringList name_rows(ZuvorEntryQt* d)
{
    QStringList out;
    for (int i = 0; i < names(d)->topLevelItemCount(); ++i)
        out << names(d)->topLevelItem(i)->text(0);
    return out;
}

// Ids come in stored order, and the callers' comparisons depend on it: a later pick is expected
// after the earlier ones.
QList<int> depends(const ZuvorEntry* e)
{
    QList<int> ids;
    for (int i = 0; i < e->get_depend().dependency_count(); ++i)
        ids << e->get_depend().get_dependency_id(i);
    return ids;
}

// The name editor's answer: the text typed over the given one, or Cancel.
void name_next(const QString& typed, bool cancel = false, QString* shown = nullptr)
{
    // The lambda runs when the dialog appears, after this function has returned, so everything is
    // captured by value. The string behind shown has to live until then.
    zq_when_modal_shown<ZQDetailsEditQt>([typed, cancel, shown](ZQDetailsEditQt* n) {
        if (shown)
            *shown = n->windowTitle();
        if (!cancel) {
            n->details_field()->selectAll();
            // Deleting the selection first lets an empty typed text answer with an empty name,
            // since keyClicks would send nothing for it.
            QTest::keyClick(n->details_field(), Qt::Key_Delete);
            QTest::keyClicks(n->details_field(), typed);
        }
        QTest::mouseClick(zq_bar_button(n, cancel ? "Cancel" : "Ok"), Qt::LeftButton);
    });
}

// Counts what the checker holds at the moment, so run the dependency pass first to get findings
// that match the current lists.
[[nodiscard]] int circular_findings(Zuvor& zuvor)
{
    int count = 0;
    for (int i = 0; i < zuvor.checker().item_count(); ++i)
        if (const ZQDBCheckItem* item = zuvor.checker().item_at(i))
            count += item->error_code() == ZQErrC_CircularDependancy ? 1 : 0;
    return count;
}

void press_editor_ok(ZuvorEntryQt* d)
{
    QTest::mouseClick(zq_bar_button(d, "Ok"), Qt::LeftButton);
}

// Task depends on A; B depends on Task, so Task blocks B; C and D are free.
struct DependFixture : EditorFixture
{
    DependFixture() : EditorFixture({"Task", "A", "B", "C", "D"})
    {
        // The two sides are stored in different places. The first call puts A in Task's list; the
        // second puts Task in B's own list, which is why it needs the zuvor.
        task()->get_depend().add_dependency(id("A"));
        task()->get_depend().add_dependant(id("B"), zuvor());
        commit();
    }
    // The set-up so far is no part of an edit's undo step.
    void commit() { QCOMPARE(zuvor().write_session("Depend set-up"), ZQErrC_ok); }
    ZuvorEntry* task() const { return entry("Task"); }
    int id(const std::string& title) const { return z->id(title); }
    // A member, so that it is still there when the question is answered from within the editor's
    // step.
    BoxSeen leave;
    // Runs the step on the editor of Task, on its dependency tab.
    void edit(std::function<void(ZuvorEntryQt*)> step)
    {
        // Registered before open() below, which shows the editor and returns its answer once it
        // has closed.
        when_editor(id("Task"), [this, step](ZuvorEntryQt* d) {
            show_tab(d, "dependTab");
            step(d);
            // A step that pressed Ok or Cancel itself has already hidden the editor, and then
            // there is nothing left to close.
            if (d->isVisible()) {
                d->activateWindow();
                // Cancel asks before it drops changes. The answer is queued only for a modified
                // editor, so that none is left waiting for a box that does not come.
                if (d->is_modified())
                    answer_question(leave, "Yes");
                QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
            }
        });
        // The editor's own answer: Ok or Cancel.
        const int status = open("Task");
        QVERIFY(status == ZQErrC_ok || status == ZQErrC_okCancel);
    }
};

} // namespace

class TestZuvorEntryDepend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_zuvorentrydepend"); }

    void tab_shows_both_groups_and_the_names()
    {
        DependFixture f;
        f.task()->get_depend().add_dependency_title("Alpha [PARTIAL]");
        f.task()->get_depend().add_dependency_title("Beta [LEVEL]");
        f.commit();
        f.edit([&](ZuvorEntryQt* d) {
            QCOMPARE(specific(d)->topLevelItemCount(), 2);
            QCOMPARE(specific(d)->topLevelItem(0)->text(0), QString("Depends on these..."));
            QCOMPARE(specific(d)->topLevelItem(1)->text(0), QString("Blocks these..."));
            QVERIFY(specific(d)->topLevelItem(0)->isExpanded() && specific(d)->topLevelItem(1)->isExpanded());
            QCOMPARE(group_titles(d, -1), QStringList{"A"});
            // B appears here although Task's own list does not hold it: the row comes from B's
            // list, which names Task.
            QCOMPARE(group_titles(d, -2), QStringList{"B"});
            QCOMPARE(name_rows(d), (QStringList{"Alpha [PARTIAL]", "Beta [LEVEL]"}));
            QVERIFY(names(d)->isEnabled());
            QVERIFY(save_screen(d, "entryeditor_depend"));
        });
    }

    void picked_entry_goes_to_the_selected_side_data()
    {
        QTest::addColumn<QString>("selected"); // "", a group row or an entry row
        QTest::addColumn<bool>("blocks");
        // With nothing selected the pick goes to the depends side, the same as with the depends
        // group or one of its rows selected.
        QTest::newRow("nothing selected") << "" << false;
        QTest::newRow("depends group") << "-1" << false;
        QTest::newRow("depends row") << "A" << false;
        QTest::newRow("blocks group") << "-2" << true;
        QTest::newRow("blocks row") << "B" << true;
    }
    void picked_entry_goes_to_the_selected_side()
    {
        QFETCH(QString, selected);
        QFETCH(bool, blocks);
        DependFixture f;
        QStringList dependsShown, blocksShown;
        bool modified = false;
        f.edit([&](ZuvorEntryQt* d) {
            // Group rows are given by number and entries by title: "-2" is clicked as id -2, while
            // "B" is first turned into the entry's id.
            if (selected == "-1" || selected == "-2")
                click_row(specific(d), selected.toInt());
            else if (!selected.isEmpty())
                click_row(specific(d), f.id(selected.toStdString()));
            answer_next_picker(f.id("C"));
            press(d, "addDependSpecButton");
            // Both groups are read while the editor is open, because its rows are gone after Ok.
            dependsShown = group_titles(d, -1);
            blocksShown = group_titles(d, -2);
            modified = d->is_modified();
            press_editor_ok(d);
        });
        QVERIFY(modified);
        const int task = f.id("Task"), a = f.id("A"), c = f.id("C");
        if (blocks) {
            QCOMPARE(depends(f.task()), QList<int>{a});
            // Example for the row "B": the picked C is to wait for Task, so Task goes into C's
            // list. Task's own list stays at A, and the blocks group shows B and C.
            QCOMPARE(depends(f.entry("C")), QList<int>{task});
            QCOMPARE(dependsShown, QStringList{"A"});
            QCOMPARE(blocksShown, (QStringList{"B", "C"}));
        } else {
            QCOMPARE(depends(f.task()), (QList<int>{a, c}));
            QVERIFY(depends(f.entry("C")).isEmpty());
            QCOMPARE(dependsShown, (QStringList{"A", "C"}));
            QCOMPARE(blocksShown, QStringList{"B"});
        }
        // Both entries' changes are in the editor's commit.
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
        // One undo has to restore Task and C together. A change to C kept outside the editor's
        // step would survive it.
        QCOMPARE(f.zuvor().undo(), ZQErrC_ok);
        QCOMPARE(depends(f.task()), QList<int>{a});
        QVERIFY(depends(f.entry("C")).isEmpty());
    }

    void picker_refuses_the_family_and_what_waits_for_the_entry()
    {
        EditorFixture f({"Top"});
        ZuvorEntry* top = f.entry("Top");
        ZuvorEntry* task = f.z->add("Task", ZQKindTask, "Top");
        ZuvorEntry* sub = f.z->add("Sub", ZQKindTask, "Task");
        ZuvorEntry* waits = f.z->add("Waits", ZQKindTask);
        ZuvorEntry* later = f.z->add("Later", ZQKindTask);
        ZuvorEntry* free = f.z->add("Free", ZQKindTask);
        waits->get_depend().add_dependency(task->id());
        // This makes a chain: Later waits for Waits, which waits for Task. If Task could pick
        // Later, it would end up waiting for itself through two entries.
        later->get_depend().add_dependency(waits->id());
        QCOMPARE(EntryDepend::run_pass(f.zuvor()), 0);
        std::vector<int> excluded;
        // Starts at -2, a value no list size can have, so a step that never ran cannot pass for an
        // empty list.
        int answered = -2;
        when_editor(task->id(), [&](ZuvorEntryQt* d) {
            show_tab(d, "dependTab");
            // The answer -1 picks nothing. The call is made for its second argument, which
            // receives the ids the picker refuses.
            answer_next_picker(-1, &excluded);
            press(d, "addDependSpecButton");
            answered = depends(f.entry("Task")).size();
            QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(answered, 0);
        // In order: the entry itself, its child, its parent, the entry waiting for it directly and
        // the one waiting through another.
        for (const ZuvorEntry* e : {task, sub, top, waits, later})
            QVERIFY2(std::find(excluded.begin(), excluded.end(), e->id()) != excluded.end(), e->summary().c_str());
        QVERIFY(std::find(excluded.begin(), excluded.end(), free->id()) == excluded.end());
    }

    // Mend: the lists as they stand in the editor, not the last recalculation's.
    void neither_side_can_close_a_cycle()
    {
        DependFixture f;
        // Extends the chain to Task, A, D, so that an indirect wait is tested as well as a direct
        // one.
        f.entry("A")->get_depend().add_dependency(f.id("D"));
        f.commit();
        std::vector<int> blocksSide, dependsSide;
        f.edit([&](ZuvorEntryQt* d) {
            // Blocks side: Task waits for A and, through A, for D.
            click_row(specific(d), -2);
            answer_next_picker(-1, &blocksSide);
            press(d, "addDependSpecButton");
            // C now waits for Task: Task may not wait for C.
            answer_next_picker(f.id("C"));
            press(d, "addDependSpecButton");
            click_row(specific(d), -1);
            answer_next_picker(-1, &dependsSide);
            press(d, "addDependSpecButton");
        });
        auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        QVERIFY(has(blocksSide, f.id("A")));
        QVERIFY(has(blocksSide, f.id("D")));
        // This list was taken before C was picked. At that time C had no tie to Task and was free
        // to choose.
        QVERIFY(!has(blocksSide, f.id("C")));
        QVERIFY(has(dependsSide, f.id("C")));
        QVERIFY(has(dependsSide, f.id("B")));
        // Task already waits for D by way of A. Waiting for it directly as well adds no cycle, so
        // D must stay on offer.
        QVERIFY(!has(dependsSide, f.id("D")));
    }

    // A leaf waits for what its parents name, and a named group means every
    // leaf below it; names count as the ids do.
    void cycles_through_parents_and_names_are_refused_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("allowed");
        // On the blocks side the pick would wait for Test. Test waits through its parent Phase2
        // for Phase1 and so for Spec and Build; picking any of these closes a circle. Its sibling
        // Ship is not awaited by Test and stays allowed.
        QTest::newRow("parent's list, blocks side")
            << "Test" << true << QStringList{"Spec", "Build", "Phase1"} << QStringList{"Ship", "Free", "Other"};
        // The same circle from the other end: Test and Ship already wait for Spec through their
        // parent, so Spec may not wait for either of them or for Phase2.
        QTest::newRow("parent's list, depends side")
            << "Spec" << false << QStringList{"Test", "Ship", "Phase2"} << QStringList{"Build", "Free", "Other"};
        QTest::newRow("name, blocks side")
            << "Ship" << true << QStringList{"Free", "Spec", "Build", "Phase1"} << QStringList{"Test", "Other"};
        // Ship names Free, so Free may not wait for Ship. Phase2 is refused too, since waiting for
        // the group means waiting for Ship within it; Test alone has no tie to Free.
        QTest::newRow("name, depends side")
            << "Free" << false << QStringList{"Ship", "Phase2"} << QStringList{"Test", "Spec", "Other"};
        // The name in Build's list carries [BLOCK], which turns the direction round: Other waits
        // for Build. Build may therefore not wait for Other, nor may its parent Phase1.
        QTest::newRow("blocking name, blocks side")
            << "Other" << true << QStringList{"Build", "Phase1"} << QStringList{"Spec", "Free", "Ship"};
        // Two reasons meet here: Other waits for Build through the blocking name, and Test and
        // Ship wait for it through the list of Phase2.
        QTest::newRow("blocking name and parent's list, depends side")
            << "Build" << false << QStringList{"Other", "Test", "Ship", "Phase2"} << QStringList{"Free", "Spec"};
    }
    void cycles_through_parents_and_names_are_refused()
    {
        QFETCH(QString, edited);
        QFETCH(bool, blocks);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, allowed);
        EditorFixture f({"Phase1", "Phase2", "Free", "Other"});
        for (const char* child : {"Spec", "Build"})
            QVERIFY(f.z->add(child, ZQKindTask, "Phase1"));
        for (const char* child : {"Test", "Ship"})
            QVERIFY(f.z->add(child, ZQKindTask, "Phase2"));
        QCOMPARE(EntryDepend::run_pass(f.zuvor()), 0);
        // Written after the last pass: only the lists know of them.
        f.entry("Phase2")->get_depend().add_dependency(f.z->id("Phase1"));
        // Stored as a title and not as an id, so the picker has to match it to the entry named
        // Free.
        f.entry("Ship")->get_depend().add_dependency_title("Free");
        f.entry("Build")->get_depend().add_dependency_title("Other [BLOCK]");
        QCOMPARE(f.zuvor().write_session("Depend set-up"), ZQErrC_ok);
        std::vector<int> excluded;
        when_editor(f.z->id(edited.toStdString()), [&](ZuvorEntryQt* d) {
            show_tab(d, "dependTab");
            // No row is clicked for the depends side, because an empty selection already means
            // that side.
            if (blocks)
                click_row(specific(d), -2);
            answer_next_picker(-1, &excluded);
            press(d, "addDependSpecButton");
            QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(f.open(edited.toStdString()), ZQErrC_okCancel);
        auto has = [&](const QString& title) {
            return std::find(excluded.begin(), excluded.end(), f.z->id(title.toStdString())) != excluded.end();
        };
        for (const QString& title : refused)
            QVERIFY2(has(title), qPrintable(title + " not refused"));
        for (const QString& title : allowed)
            QVERIFY2(!has(title), qPrintable(title + " refused"));
        // The dependency pass agrees: each refused pick closes a cycle, no allowed one does.
        for (const QString& title : refused + allowed) {
            // On the blocks side the picked entry waits for the edited one, otherwise the other
            // way round. In the first table row with the title Spec, Spec is made to wait for
            // Test.
            ZuvorEntry* waiter = f.entry((blocks ? title : edited).toStdString());
            const int awaited = f.z->id((blocks ? edited : title).toStdString());
            waiter->get_depend().add_dependency(awaited);
            QCOMPARE(EntryDepend::run_pass(f.zuvor()), 0);
            // Both lists are held to the same test: a refused title must produce a circular
            // finding, an allowed one must produce none.
            QVERIFY2((circular_findings(f.zuvor()) > 0) == refused.contains(title), qPrintable(title));
            // Taken out again so that each title is judged alone. A cycle left in place would make
            // the allowed titles after it fail.
            waiter->get_depend().remove_dependency(awaited);
        }
    }

    // Mend: the blocks side's changes to other entries go with Cancel too.
    void cancel_takes_back_the_blocks_side()
    {
        DependFixture f;
        f.entry("B")->get_depend().add_dependency(f.id("D"));
        f.commit();
        // B now waits for Task and D. With two ids the later comparison proves that the whole list
        // returns in its old order, not just the id that was removed.
        const QList<int> bBefore = depends(f.entry("B"));
        BoxSeen seen;
        f.edit([&](ZuvorEntryQt* d) {
            click_row(specific(d), -2);
            answer_next_picker(f.id("C"));
            press(d, "addDependSpecButton");
            click_row(specific(d), f.id("B"));
            press(d, "removeDependSpecButton");
            QCOMPARE(group_titles(d, -2), QStringList{"C"});
            // The change reaches B's stored list at once, while the editor is still open. This is
            // why Cancel has to put back other entries and not just the edited one.
            QVERIFY(!depends(f.entry("B")).contains(f.id("Task")));
            answer_question(seen, "Yes");
            QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
        });
        // The step closes the editor itself, so the question is counted here and edit() does not
        // ask for a second one.
        QCOMPARE(seen.count, 1);
        QCOMPARE(f.delivered(), QList<int>{ZQErrC_okCancel});
        QVERIFY(depends(f.entry("C")).isEmpty());
        QCOMPARE(depends(f.entry("B")), bBefore);
        QCOMPARE(depends(f.task()), QList<int>{f.id("A")});
    }

    void already_listed_cancelled_and_empty_removals()
    {
        DependFixture f;
        QList<bool> modified;
        QStringList titleAfterCancel;
        QList<QStringList> shown;
        f.edit([&](ZuvorEntryQt* d) {
            // The picker's -1 redraws and leaves the flag.
            f.task()->set_summary("Task renamed");
            answer_next_picker(-1);
            press(d, "addDependSpecButton");
            // The summary was changed directly on the entry, so the new text can reach the window
            // title only through a redraw.
            titleAfterCancel << d->windowTitle();
            modified << d->is_modified();
            // An entry listed already: no list changes, yet modified.
            click_row(specific(d), f.id("A"));
            answer_next_picker(f.id("A"));
            press(d, "addDependSpecButton");
            modified << d->is_modified();
            shown << group_titles(d, -1);
        });
        QCOMPARE(modified, (QList<bool>{false, true}));
        QVERIFY(titleAfterCancel.first().contains("Task renamed"));
        QCOMPARE(shown.first(), QStringList{"A"});
    }

    void remove_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("dependsAfter");
        QTest::addColumn<QStringList>("blocksAfter");
        // With no row or only a group row selected, the button removes nothing and both lists stay
        // as they were.
        QTest::newRow("nothing") << "" << QStringList{"A"} << QStringList{"B"};
        QTest::newRow("depends group") << "-1" << QStringList{"A"} << QStringList{"B"};
        QTest::newRow("blocks group") << "-2" << QStringList{"A"} << QStringList{"B"};
        QTest::newRow("depends row") << "A" << QStringList{} << QStringList{"B"};
        QTest::newRow("blocks row") << "B" << QStringList{"A"} << QStringList{};
    }
    void remove()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, dependsAfter);
        QFETCH(QStringList, blocksAfter);
        DependFixture f;
        bool modified = false;
        QStringList dependsShown, blocksShown;
        f.edit([&](ZuvorEntryQt* d) {
            if (selected == "-1" || selected == "-2")
                click_row(specific(d), selected.toInt());
            else if (!selected.isEmpty())
                click_row(specific(d), f.id(selected.toStdString()));
            press(d, "removeDependSpecButton");
            modified = d->is_modified();
            dependsShown = group_titles(d, -1);
            blocksShown = group_titles(d, -2);
            press_editor_ok(d);
        });
        // Expected for every table row, including those that remove nothing: pressing the button
        // is enough to set the flag.
        QVERIFY(modified);
        QCOMPARE(dependsShown, dependsAfter);
        QCOMPARE(blocksShown, blocksAfter);
        // For the row "B" Task still holds one dependency, A. The removal shows in B's own list,
        // which is checked next.
        QCOMPARE(depends(f.task()).size(), dependsAfter.size());
        // The blocked entry's own list follows its row.
        QCOMPARE(depends(f.entry("B")).contains(f.id("Task")), !blocksAfter.isEmpty());
    }

    void names_are_added_once_and_edited_to_the_end()
    {
        DependFixture f;
        QStringList after;
        QList<QStringList> lists;
        QList<bool> modified;
        QString title;
        f.edit([&](ZuvorEntryQt* d) {
            // An empty answer adds no name and leaves the editor unmodified. This first round also
            // picks up the window title.
            name_next("", false, &title);
            press(d, "addDependNameButton");
            modified << d->is_modified();
            lists << name_rows(d);
            name_next("Alpha");
            press(d, "addDependNameButton");
            name_next("Beta");
            press(d, "addDependNameButton");
            // Alpha is entered a second time, and the list must stay at Alpha, Beta with no second
            // copy.
            name_next("Alpha");
            press(d, "addDependNameButton");
            modified << d->is_modified();
            lists << name_rows(d);
            // Edited: to the end, changed.
            click_row(names(d), 0);
            // An edited name is taken out and added at the end: Alpha, Beta becomes Beta, Alpha
            // [LEVEL].
            name_next("Alpha [LEVEL]");
            press(d, "nameEditButton");
            lists << name_rows(d);
            // Cancelled: to the end, unchanged.
            click_row(names(d), 0);
            // Cancel moves the name all the same. Beta was first and goes to the end unchanged,
            // giving Alpha [LEVEL], Beta.
            name_next("ignored", true);
            press(d, "nameEditButton");
            lists << name_rows(d);
            // Emptied: gone.
            click_row(names(d), 1);
            // Position 1 is now Beta. An empty answer drops it, which leaves Alpha [LEVEL] alone.
            name_next("");
            press(d, "nameEditButton");
            lists << name_rows(d);
            // Remove takes the selected row's name.
            name_next("Gamma");
            press(d, "addDependNameButton");
            // After Gamma is added the list is Alpha [LEVEL], Gamma. Removing position 0 leaves
            // Gamma, the one name that Ok then stores.
            click_row(names(d), 0);
            press(d, "removeDependNameButton");
            lists << name_rows(d);
            press_editor_ok(d);
        });
        QCOMPARE(title, QString("Dependency Name"));
        QCOMPARE(modified, (QList<bool>{false, true}));
        QCOMPARE(lists.at(0), QStringList{});
        QCOMPARE(lists.at(1), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(lists.at(2), (QStringList{"Beta", "Alpha [LEVEL]"}));
        QCOMPARE(lists.at(3), (QStringList{"Alpha [LEVEL]", "Beta"}));
        QCOMPARE(lists.at(4), QStringList{"Alpha [LEVEL]"});
        QCOMPARE(lists.at(5), QStringList{"Gamma"});
        QCOMPARE(f.task()->get_depend().title_count(), 1);
        QCOMPARE(qs(f.task()->get_depend().get_dependency_title(0)), QString("Gamma"));
    }

    void derived_names_disable_only_the_list()
    {
        DependFixture f;
        // Marking Depend_Title as derived is what disables the list of names. The add button stays
        // enabled and still adds to the list.
        ZQVariable* derived = new ZQVariable("Depend_Title");
        derived->set_derived(true);
        QCOMPARE(f.task()->add_variable(derived), ZQErrC_ok);
        f.commit();
        // Both flags start opposite to the expected values, so the checks fail if the step never
        // runs.
        bool enabled = true, buttonEnabled = false;
        QStringList after;
        f.edit([&](ZuvorEntryQt* d) {
            enabled = names(d)->isEnabled();
            buttonEnabled = d->findChild<QPushButton*>("addDependNameButton")->isEnabled();
            name_next("Gamma");
            press(d, "addDependNameButton");
            after = name_rows(d);
        });
        QVERIFY(!enabled);
        QVERIFY(buttonEnabled);
        QCOMPARE(after, QStringList{"Gamma"});
    }

    void report_comes_from_a_recalculation_at_each_press()
    {
        DependFixture f;
        QStringList reports, titles;
        bool modified = true;
        f.edit([&](ZuvorEntryQt* d) {
            for (int run = 0; run < 2; ++run) {
                // Registered anew in each round and before the press, since each press shows a new
                // report dialog.
                zq_when_modal_shown<ZQDetailsQt>([&](ZQDetailsQt* r) {
                    titles << r->windowTitle();
                    reports << r->text_field()->toPlainText();
                    r->close_dialog(ZQErrC_ok, true);
                });
                press(d, "dependencyDetailsButton");
                // Waits until this round's report has been collected. Otherwise D could be added
                // too early and turn up in the first report.
                QTRY_COMPARE(reports.size(), run + 1);
                // Between the runs D joins the list in place: the second report names it.
                if (run == 0)
                    f.task()->get_depend().add_dependency(f.id("D"));
            }
            // D was added straight to the entry and the reports change nothing, so the editor must
            // still count as unmodified.
            modified = d->is_modified();
            // The debug switch on the dependencies must be off once the reports are done, so that
            // later passes do not run with it.
            QVERIFY(!f.task()->get_depend().get_debug());
        });
        QCOMPARE(titles, (QStringList{"Dependency Details", "Dependency Details"}));
        QVERIFY(reports.at(0).contains("- A"));
        QVERIFY(!reports.at(0).contains("- D"));
        QVERIFY(reports.at(1).contains("- D"));
        QVERIFY(!modified);
    }

    void prevent_flags_are_stored_without_a_redraw()
    {
        DependFixture f;
        QString title;
        bool modified = false;
        f.edit([&](ZuvorEntryQt* d) {
            // Changed directly on the entry as a probe: a redraw would bring the new summary into
            // the window title, and none is expected here.
            f.task()->set_summary("Task renamed");
            press(d, "preventOthersCheckbox");
            press(d, "preventDependCheckbox");
            // The second press switches this box off again, while preventOthersCheckbox is pressed
            // once and stays on. The stored flags must differ accordingly.
            press(d, "preventDependCheckbox");
            title = d->windowTitle();
            modified = d->is_modified();
            press_editor_ok(d);
        });
        QVERIFY(!title.contains("renamed"));
        QVERIFY(modified);
        QVERIFY(f.task()->get_depend().get_prevent_others());
        QVERIFY(!f.task()->get_depend().get_prevent_depend());
    }
};

QTEST_MAIN(TestZuvorEntryDepend)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentrydepend.moc"
