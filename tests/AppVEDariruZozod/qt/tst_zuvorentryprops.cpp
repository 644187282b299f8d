/*
 * Drives the properties tab of the entry editor through its buttons and keys: changing the spec,
 * merging in another entry, removing variables and cloning. A test fills a fixture, registers with
 * when_editor the steps to run once the editor shows, and then opens the editor; the open call
 * returns the code that the edit ended with. The steps put what they see into local variables that
 * they capture by reference, and the test compares these after the editor has closed. A failed
 * check inside the steps leaves just the lambda, not the test function. Boxes and pickers must
 * have their answer registered before the click that brings them up.
 */
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/AppVEDariruZozod/qt/ItemSearchTest.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Gives a marker such as "(no specLabel)" for a missing label instead of failing, so the
// comparison made later shows which name was not found.
QString label_text(QWidget* editor, const char* name)
{
    QLabel* label = editor->findChild<QLabel*>(name);
    return label ? label->text() : QString("(no %1)").arg(name);
}

// A failed QVERIFY2 returns from this helper and not from its caller: the test is marked as
// failed, but its steps go on.
void click(QWidget* editor, const char* name)
{
    QAbstractButton* b = editor->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    // A check box reacts on its indicator and text, not on its whole width, so a click in the
    // centre of a stretched one could miss. A point 4 pixels in from the left edge hits check
    // boxes and push buttons alike.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

// The value that a form of the page shows for the label.
QString form_value(QWidget* page, const std::string& label)
{
    // The first form that has the label decides, even if its field is of a type not read here;
    // that case gives "(field)", and a label in no form gives "(none)".
    for (ZQFormQt* form : page->findChildren<ZQFormQt*>())
        if (ZQFormItemQt* item = form->find_item(label)) {
            QWidget* shown = item->shown_field();
            if (QLineEdit* line = qobject_cast<QLineEdit*>(shown))
                return line->text();
            if (QLabel* text = qobject_cast<QLabel*>(shown))
                return text->text();
            if (QComboBox* combo = qobject_cast<QComboBox*>(shown))
                return combo->currentText();
            return QString("(field)");
        }
    return QString("(none)");
}

// A null entry gives an empty list. The order of the dependencies is kept, so a comparison with
// the result checks the order too.
QList<int> depends(const ZuvorEntry* e)
{
    QList<int> ids;
    for (int i = 0; e && i < e->get_depend().dependency_count(); ++i)
        ids << e->get_depend().get_dependency_id(i);
    return ids;
}

// The ids of the entries that e is tagged with; a null entry gives an empty list.
QList<int> tag_ids(const ZuvorEntry* e)
{
    QList<int> ids;
    if (e)
        for (const ZQDBObjectLink& link : e->links_with_tag(ZQDEntryTagLink))
            ids << link.m_id.m_id;
    return ids;
}

// Task under the project "Work" has the text "Mine"; Old (text "Theirs")
// depends on Task and on Other, has the children Kid 1 and Kid 2, and
// Fan is tagged with it. Task depends on Old.
struct MergeFixture : EditorFixture
{
    // The base gets an empty list of titles because the entries are added here, with their kinds
    // and parents.
    MergeFixture() : EditorFixture(QStringList{})
    {
        // Parents are named by title, so each parent is added before its children.
        z->add("Work", ZQKindObject);
        z->add("Task", ZQKindTask, "Work");
        z->add("Old", ZQKindTask);
        z->add("Kid 1", ZQKindTask, "Old");
        z->add("Kid 2", ZQKindTask, "Old");
        z->add("Other", ZQKindTask);
        z->add("Fan", ZQKindJournal);
        z->add("Free", ZQKindTask);
        entry("Task")->set_text("Mine");
        entry("Old")->set_text("Theirs");
        // Task and Old depend on each other on purpose. After a merge neither link may survive:
        // one would point to a deleted entry, the other from Task to itself. The link to Other is
        // the one that is left.
        entry("Task")->get_depend().add_dependency(id("Old"));
        entry("Old")->get_depend().add_dependency(id("Task"));
        entry("Old")->get_depend().add_dependency(id("Other"));
        QCOMPARE(entry("Fan")->add_tag(zuvor(), id("Old")), ZQErrC_ok);
        // Written as a session of its own, so that the operation labels read later come from the
        // editor and not from this set-up.
        QCOMPARE(zuvor().write_session("Merge set-up"), ZQErrC_ok);
    }
    int id(const std::string& title) const { return z->id(title); }
    // Records the question that the editor asks when it is cancelled with changes. It has to
    // outlive the steps, which hold a reference to it.
    BoxSeen leave;
};

// Runs the step on the next editor to show that is not of the entry.
void when_other_editor(int notId, std::function<void(ZuvorEntryQt*)> step)
{
    // Captures by value because the callback runs after this function has returned. The hook takes
    // whichever ZuvorEntryQt is shown, and that can be the outer editor that is still open; in
    // this case it registers itself again and goes on waiting.
    zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* d) {
        if (d->entry_id() == notId)
            when_other_editor(notId, step);
        else
            step(d);
    });
}

// The live children of an entry, by title.
QStringList child_titles(const ZuvorEntry* e)
{
    // Deleted children can still be in the list, marked 'D', and are left out. Sorting makes the
    // result independent of the child order, and equal titles stay: an entry and its copy give
    // "Task" twice.
    QStringList titles;
    for (int i = 0; e && i < e->child_count(); ++i)
        if (const ZuvorEntry* c = e->get_child(i))
            if (c->state() != 'D')
                titles << qs(c->summary());
    titles.sort();
    return titles;
}

// A deleted entry may still be found by its id, with the state 'D', so a null result alone is not
// enough to tell.
bool gone(const Zuvor& zuvor, int id)
{
    const ZuvorEntry* e = zuvor.find_entry(id);
    return !e || e->state() == 'D';
}

} // namespace

class TestZuvorEntryProps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both settings are made once, before the first editor is built, so that the details page
        // is laid out for the same width on every machine.
        start_calendar_dialog_tests("tst_zuvorentryprops");
        ZQDEntryEditDetailsQt::set_screen_width(1600);
    }
    void cleanup()
    {
        // The error object is shared by the whole process, so one test's error must not reach the
        // next. An editor left alive would also be taken for the next test's one by the hooks that
        // wait for a shown editor.
        ZQError::instance()->clear();
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }

    // A spec that nothing derives from leaves nothing to choose.
    void change_spec_with_one_choice()
    {
        EditorFixture f;
        // Another spec, but none based on the governing one.
        QVERIFY(define_spec(f.zuvor(), "Trip", "$<Label> = init(\"\");\n") >= 0);
        const int before = f.entry("Task")->spec_id();
        BoxSeen seen;
        // Starts with the value that the check below refuses, so the test also fails if the steps
        // never ran. The other flags in these tests start the same way.
        bool modified = true;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            // Registered before the click, since the box that the click opens has to find its
            // answer waiting.
            answer_box<ZuvorEntryQt>(seen);
            click(d, "changeButton");
            QTRY_COMPARE(seen.count, 1);
            // Read while the editor is open, because d must not be used after Cancel.
            modified = d->is_modified();
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(seen.title, QString("Change Spec"));
        QCOMPARE(seen.message, QString("Cannot change spec - Only one choice."));
        QVERIFY(!modified);
        QCOMPARE(f.entry("Task")->spec_id(), before);
    }

    // The choices in byte order, without base-only and defunct specs; the
    // chosen spec's derived values show, and the tabs follow the kind it sets.
    void change_spec_to_a_derived_one()
    {
        EditorFixture f;
        Zuvor& z = f.zuvor();
        // The place of a top-level entry is governed by the default spec.
        QCOMPARE(qs(z.effective_spec(f.entry("Task"))->name()), QString(ZQDatabase::DefaultSpecName));
        // The specs are defined as zoo, City, Beach, so the expected order Beach, City, Default,
        // zoo cannot come from the order of definition.
        QVERIFY(define_spec(z, "zoo", "inherits Default;\n") >= 0);
        // City derives the kind, which must lock the kind box at Journal, and a label from the
        // title: "Task" becomes "Task (label)". Its one script must appear in the list of spec
        // scripts.
        QVERIFY(define_spec(z, "City", "inherits Default;\n$<EntryType> = eval(\"Journal\");\n"
                                  "$<Label> = eval(\"$<Title> (label)\");\n@Script tidy \"x = 1;\";\n") >= 0);
        QVERIFY(define_spec(z, "Beach", "inherits Default;\n") >= 0);
        QVERIFY(define_spec(z, "Abstract", "inherits Default;\nbaseOnly;\n") >= 0);
        // Three specs must stay out of the choices for different reasons: Abstract is base-only,
        // Gone is defunct, and Elsewhere does not inherit from Default.
        QVERIFY(define_spec(z, "Gone", "inherits Default;\ndefunct;\n") >= 0);
        QVERIFY(define_spec(z, "Elsewhere", "$<Label> = init(\"\");\n") >= 0);
        QCOMPARE(z.write_session("Spec set-up"), ZQErrC_ok);

        QString title, prompt, specLine, label, kind, specScripts;
        std::vector<std::string> choices;
        QStringList tabsBefore, tabsAfter;
        bool modified = false, kindEnabled = true;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            tabsBefore = tab_pages(d);
            show_tab(d, "propertiesTab");
            zq_when_modal_shown<ZQSelectBoxQt>([&](ZQSelectBoxQt* box) {
                title = box->windowTitle();
                if (QLabel* text = box->findChild<QLabel*>("titleLabel"))
                    prompt = text->isVisibleTo(box) ? text->text() : QString("(hidden)");
                choices = box->choices();
                QVERIFY(save_screen(box, "zuvorentry_spec_choice"));
                ZQTreeWidgetQt* list = box->select_list();
                // A row's id is its index in the choices, so "City" in Beach, City, Default, zoo
                // is row 1. If the name were missing, the index would be one past the last choice
                // and QVERIFY(row) would stop here.
                const auto at = std::find(choices.begin(), choices.end(), std::string("City"));
                QTreeWidgetItem* row = list->find_item(ZQId(static_cast<int>(at - choices.begin())));
                QVERIFY(row);
                // The click on the row is the whole answer: no button of the box is pressed
                // afterwards.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
            });
            click(d, "changeButton");
            QTRY_VERIFY(d->is_modified());
            // Reached only if the wait above succeeded, as a failed QTRY_VERIFY returns from the
            // lambda.
            modified = true;
            tabsAfter = tab_pages(d);
            specLine = label_text(d, "specLabel");
            kind = d->findChild<QComboBox*>("typeCombo")->currentText();
            kindEnabled = d->findChild<QComboBox*>("typeCombo")->isEnabled();
            label = form_value(d->details_page(), "Label");
            // The name is taken only if the list has exactly one row, so the comparison with
            // "tidy" checks the number of scripts as well.
            if (ZQTreeWidgetQt* scripts = d->findChild<ZQTreeWidgetQt*>("specScriptList"))
                specScripts = scripts->topLevelItemCount() == 1 ? scripts->topLevelItem(0)->text(0) : QString();
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(title, QString("Spec"));
        QCOMPARE(choices, (std::vector<std::string>{"Beach", "City", "Default", "zoo"}));
        QVERIFY(modified);
        // A task opens with eight pages. The journal kind set by City leaves four of them,
        // although the user never touched the kind box.
        QCOMPARE(tabsBefore.size(), 8);
        QCOMPARE(tabsAfter, (QStringList{"details", "tagsTab", "scriptTab", "propertiesTab"}));
        QCOMPARE(specLine, QString("Object Spec - City"));
        QCOMPARE(kind, QString("Journal"));
        QVERIFY(!kindEnabled);
        QCOMPARE(label, QString("Task (label)"));
        QCOMPARE(specScripts, QString("tidy"));
        QCOMPARE(f.entry("Task")->spec_id(), z.find_spec_by_name("City")->id());
        QCOMPARE(prompt, QString("Select the new spec"));
        QCOMPARE(qs(z.undo_label()), QString("Edit Entry"));
    }

    // The picked entry's details follow the edited one's after a line break;
    // an empty picked text leaves them as they were.
    void merge_joins_the_details_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("joined");
        QTest::newRow("both") << "Mine" << "Theirs" << "Mine\nTheirs";
        QTest::newRow("picked empty") << "Mine" << "" << "Mine";
        // An empty text of the edited entry still gets the line break, so the result begins with
        // one. Only an empty picked text adds nothing.
        QTest::newRow("edited empty") << "" << "Theirs" << "\nTheirs";
    }
    void merge_joins_the_details()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, joined);
        MergeFixture f;
        // Replaces the texts that the fixture has set and writes them before the editor starts its
        // edit.
        f.entry("Task")->set_text(mine.toStdString());
        f.entry("Old")->set_text(theirs.toStdString());
        QCOMPARE(f.zuvor().write_session("Texts"), ZQErrC_ok);
        when_editor(f.id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            answer_next_picker(f.id("Old"));
            click(d, "mergeButton");
            // The merge has to be finished before OK is clicked; the deletion of the picked entry
            // is the sign to wait for.
            QTRY_VERIFY(gone(f.zuvor(), f.id("Old")));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(qs(f.entry("Task")->text()), joined);
    }

    // Dependencies, children and tags follow the edited entry; the picked
    // one goes in a transaction of its own; the entry and the entries above
    // it cannot be picked.
    void merge_moves_references_and_deletes_the_picked_entry()
    {
        MergeFixture f;
        std::vector<int> refused;
        QStringList operations;
        bool modified = true;
        when_editor(f.id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            // With -1 the picker is left without a choice and just reports the ids that it
            // refuses. The real merge follows with a second picker.
            answer_next_picker(-1, &refused);
            click(d, "mergeButton");
            QTRY_VERIFY(!refused.empty());
            answer_next_picker(f.id("Old"));
            click(d, "mergeButton");
            QTRY_VERIFY(gone(f.zuvor(), f.id("Old")));
            // Read before OK, whose own transaction "Edit Entry" would otherwise be the latest
            // one.
            operations = last_operations(f.zuvor(), 1);
            modified = d->is_modified();
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        // The picker may report an id more than once and in any order, so the list is sorted and
        // its duplicates dropped. The expected list has to be ascending too: Work comes before
        // Task because it was added first.
        std::sort(refused.begin(), refused.end());
        refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
        QCOMPARE(refused, (std::vector<int>{f.id("Work"), f.id("Task")}));
        QCOMPARE(operations, QStringList{"Merged object"});
        // The merge is already written at this point, so it does not count as a pending change of
        // the editor.
        QVERIFY(!modified);
        const ZuvorEntry* task = f.entry("Task");
        QCOMPARE(depends(task), QList<int>{f.id("Other")});
        QCOMPARE(f.entry("Kid 1")->parent_id(), f.id("Task"));
        QCOMPARE(f.entry("Kid 2")->parent_id(), f.id("Task"));
        // Fan was tagged with Old; the link now leads to Task instead of vanishing with the
        // deleted entry.
        QCOMPARE(tag_ids(f.entry("Fan")), QList<int>{f.id("Task")});
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
    }

    // Mend: the picked entry is gone at once, so what the edited entry took
    // of it is the new starting point: Cancel drops only later changes.
    // An entry just created is kept too: deleting it would take the picked
    // entry's children with it.
    void cancel_after_a_merge_keeps_the_merge_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("stored entry") << false;
        QTest::newRow("entry just created") << true;
    }
    void cancel_after_a_merge_keeps_the_merge()
    {
        QFETCH(bool, created);
        MergeFixture f;
        bool bookmarkedInEditor = false;
        when_editor(f.id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            answer_next_picker(f.id("Old"));
            click(d, "mergeButton");
            QTRY_VERIFY(gone(f.zuvor(), f.id("Old")));
            // This is the later change that Cancel has to drop. The next line checks that it
            // reached the entry at once; without that, a bookmark missing at the end would prove
            // nothing.
            click(d, "bookmarkCheckBox");
            bookmarkedInEditor = f.entry("Task")->bookmark();
            answer_question(f.leave, "Yes");
            click_bar_button(d, "Cancel");
        });
        // The last argument opens the entry as a newly created one, which Cancel would normally
        // delete.
        QCOMPARE(f.open_id(f.id("Task"), -1, created), ZQErrC_okCancel);
        QVERIFY(bookmarkedInEditor);
        QCOMPARE(f.leave.count, 1);
        const ZuvorEntry* task = f.entry("Task");
        QVERIFY(!task->is_locked());
        QVERIFY(!task->bookmark());
        QCOMPARE(qs(task->text()), QString("Mine\nTheirs"));
        QCOMPARE(depends(task), QList<int>{f.id("Other")});
        QCOMPARE(f.entry("Kid 1")->parent_id(), f.id("Task"));
        QVERIFY(gone(f.zuvor(), f.id("Old")));

        // Read back from the session file, the entry is as the editor left it.
        Zuvor restarted;
        // A second Zuvor reads the same file while the fixture still has it open, hence read-only
        // and with the session file kept.
        QCOMPARE(restarted.load(f.zuvor().file_name(),
                                ZQOpen::ReadOnly | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::SkipLeftoverCheck,
                                std::string()),
                 ZQErrC_ok);
        // From here task points into restarted, so its last use has to come before close().
        task = restarted.find_entry(f.id("Task"));
        QVERIFY(task);
        QCOMPARE(qs(task->text()), QString("Mine\nTheirs"));
        QVERIFY(!task->bookmark());
        QCOMPARE(depends(task), QList<int>{f.id("Other")});
        QCOMPARE(restarted.find_entry(f.id("Kid 2"))->parent_id(), f.id("Task"));
        QVERIFY(!restarted.find_entry(f.id("Old")) || restarted.find_entry(f.id("Old"))->state() == 'D');
        QCOMPARE(restarted.close(), ZQErrC_ok);
    }

    // No keeps the variables; Yes removes them, the warning goes and the
    // baseline form is built again.
    void remove_redundant_variables()
    {
        EditorFixture f;
        // Trip declares just Label, so Luggage is redundant. Baseline_Progress is not declared
        // either, but must not be listed: the expected text names Luggage alone.
        const int trip = define_spec(f.zuvor(), "Trip", "$<Label> = init(\"\");\n");
        QVERIFY(trip >= 0);
        ZuvorEntry* task = f.entry("Task");
        task->set_spec_id(trip);
        QCOMPARE(task->add_variable(new ZQVariable("Luggage", "2 bags")), ZQErrC_ok);
        QCOMPARE(task->add_variable(new ZQVariable("Baseline_Progress", "1")), ZQErrC_ok);
        QCOMPARE(f.zuvor().write_session("Variables"), ZQErrC_ok);

        BoxSeen no, yes;
        QString afterNo, afterYes;
        bool warnAfterNo = false, warnAfterYes = true, modifiedAfterNo = true, modifiedAfterYes = false;
        bool buttonAfterYes = true;
        int baselineBefore = -1, baselineAfter = -1;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            QLabel* warning = d->findChild<QLabel*>("warningLabel");
            ZQFormQt* baseline = d->findChild<ZQFormQt*>("baselineForm");
            // 1 or 0 for found or not; the initial -1 would show that the step was not reached.
            baselineBefore = baseline->find_item("Baseline_Progress") ? 1 : 0;
            // The focus leaves the title field first: leaving a field is
            // its end of editing, which the details page takes as an edit.
            d->findChild<QWidget*>("removeButton")->setFocus();
            QCoreApplication::processEvents();
            // Taken after the focus has moved, so the later comparison sees only what the answer
            // No did and not the edit that leaving the title may cause.
            const bool modifiedBefore = d->is_modified();
            answer_question(no, "No");
            click(d, "removeButton");
            QTRY_COMPARE(no.count, 1);
            // The question must be completely over before the labels are read and the button is
            // clicked a second time.
            QVERIFY(zq_box_answered(d));
            afterNo = label_text(d, "removeLabel");
            warnAfterNo = warning->isVisible();
            modifiedAfterNo = d->is_modified() != modifiedBefore;
            QVERIFY(save_screen(d, "zuvorentry_props_redundant"));

            answer_question(yes, "Yes");
            click(d, "removeButton");
            QTRY_VERIFY(d->is_modified());
            modifiedAfterYes = true;
            afterYes = label_text(d, "removeLabel");
            warnAfterYes = warning->isVisible();
            buttonAfterYes = d->findChild<QWidget*>("removeButton")->isEnabled();
            // The form object stays the same; its item is looked up again because the items are
            // rebuilt after the removal.
            baselineAfter = baseline->find_item("Baseline_Progress") ? 1 : 0;
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(no.title, QString("Remove Variables"));
        QCOMPARE(no.message, QString("Are you sure you want to remove these variables."));
        QCOMPARE(afterNo, QString("Redundant Fields: \n- Luggage\n"));
        QVERIFY(warnAfterNo);
        QVERIFY(!modifiedAfterNo);
        QCOMPARE(yes.count, 1);
        QVERIFY(modifiedAfterYes);
        QCOMPARE(afterYes, QString("No redundant fields."));
        QVERIFY(!warnAfterYes);
        QVERIFY(!buttonAfterYes);
        // Built afresh, the baseline form still shows the entry's baseline field.
        QCOMPARE(baselineBefore, 1);
        QCOMPARE(baselineAfter, 1);
        QVERIFY(!f.entry("Task")->find_variable("Luggage", false));
        QVERIFY(f.entry("Task")->find_variable("Baseline_Progress", false));
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
    }

    // The key makes a copy with copies of the children beside the entry,
    // edits so far included, and opens it as new: its Cancel takes the copy
    // and its children away, its OK commits them.
    void clone_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void clone()
    {
        QFETCH(bool, confirm);
        EditorFixture f(QStringList{});
        f.z->add("Work", ZQKindObject);
        f.z->add("Task", ZQKindTask, "Work");
        f.z->add("Kid A", ZQKindTask, "Task");
        f.z->add("Kid B", ZQKindTask, "Task");
        QCOMPARE(f.zuvor().write_session("Clone set-up"), ZQErrC_ok);
        const int taskId = f.z->id("Task");
        int copyId = -1, copyParent = -1;
        bool copyNew = false, copyBookmarked = false, outerOpen = false;
        QStringList copyKids, bar;
        std::vector<int> kidIds;
        QString operation;
        BoxSeen leave;
        when_editor(taskId, [&](ZuvorEntryQt* d) {
            bar = bar_left_to_right(d);
            show_tab(d, "propertiesTab");
            // Not committed when the copy is made: the copy must have the bookmark, while the
            // original loses it again at the outer Cancel.
            click(d, "bookmarkCheckBox");
            // The copy's id is not known beforehand, and the outer editor is of the same class, so
            // the hook waits for an editor with any other id. It has to be registered before the
            // key press.
            when_other_editor(taskId, [&](ZuvorEntryQt* copy) {
                copyId = copy->entry_id();
                copyNew = copy->is_new();
                const ZuvorEntry* e = f.zuvor().find_entry(copyId);
                copyParent = e->parent_id();
                copyBookmarked = e->bookmark();
                copyKids = child_titles(e);
                // The ids are collected before the copy is closed, since its Cancel deletes these
                // children.
                for (int i = 0; i < e->child_count(); ++i)
                    kidIds.push_back(e->get_child(i)->id());
                click_bar_button(copy, confirm ? "Ok" : "Cancel");
            });
            QTest::keyClick(d, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            // copyId is set while the copy is still open; the count of one living editor tells
            // that the copy has closed and the outer one remains.
            QTRY_VERIFY(copyId >= 0 && zq_alive<ZuvorEntryQt>() == 1);
            operation = last_operations(f.zuvor(), 1).value(0);
            outerOpen = d->isVisible();
            answer_question(leave, "Yes");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(bar.indexOf("Clone this entry."), 2);
        // Clone is the third button from the left, and mid(3) shows that Ok and Cancel follow it
        // with nothing after them.
        QCOMPARE(bar.mid(3), (QStringList{"Ok", "Cancel"}));
        QVERIFY(!bar.contains("(blank)"));
        QVERIFY(copyId >= 0 && copyId != taskId);
        QVERIFY(copyNew);
        QVERIFY(outerOpen);
        QCOMPARE(copyParent, f.z->id("Work"));
        QVERIFY(copyBookmarked);
        QCOMPARE(copyKids, (QStringList{"Kid A", "Kid B"}));
        // QCOMPARE needs the same type on both sides, so the 2 is turned into a size_t.
        QCOMPARE(kidIds.size(), std::size_t(2));
        // Copied children are entries of their own with new ids, not the original ones moved to
        // the copy.
        for (int kid : kidIds)
            QVERIFY(kid != f.z->id("Kid A") && kid != f.z->id("Kid B"));
        // The original keeps its own children and loses the cancelled bookmark.
        QCOMPARE(child_titles(f.entry("Task")), (QStringList{"Kid A", "Kid B"}));
        QVERIFY(!f.entry("Task")->bookmark());
        if (confirm) {
            QCOMPARE(operation, QString("Edit Entry"));
            QVERIFY(!gone(f.zuvor(), copyId));
            QCOMPARE(child_titles(f.zuvor().find_entry(copyId)), (QStringList{"Kid A", "Kid B"}));
            // The copy keeps the title and lies beside the original, so Work now has two children
            // named "Task".
            QCOMPARE(child_titles(f.entry("Work")), (QStringList{"Task", "Task"}));
        } else {
            QCOMPARE(operation, QString("Cancel object creation"));
            QVERIFY(gone(f.zuvor(), copyId));
            for (int kid : kidIds)
                QVERIFY(gone(f.zuvor(), kid));
            QCOMPARE(child_titles(f.entry("Work")), QStringList{"Task"});
        }
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated .moc has to be
// included after it; the moc output for the shared test header is compiled in here as well.
QTEST_MAIN(TestZuvorEntryProps)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentryprops.moc"
