// The main window's named actions that open dialogs or other views: which
// dialog opens with what, the edit queue, the query tabs and the commands
// of an entry.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/ImportListQt.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "AppVEDariruZozod/qt/ZQDExportTreeQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorJotQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibDatabase/db/ZQDBNote.h"
#include <QTextEdit>
#include <QCheckBox>
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {
// Gives the zuvor a place spec whose two kinds of children take every kind
// of entry, so that the create-entry dialog has a choice to ask about.
int add_places_spec(Zuvor& zuvor, int& itemSpec)
{
    // Returns the id of the spec with this name, building it on first use. The lookup makes
    // repeated calls harmless: paste_goes_under_the_entry reaches this code twice, through
    // make_place and directly. A failure yields -1 instead of an id.
    const auto spec = [&](const std::string& name, const std::string& text) {
        if (const ZQObjectSpec* known = zuvor.find_spec_by_name(name))
            return known->id();
        std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
        s->set_definition_text(text);
        // add_spec is handed the unique_ptr itself, so the raw pointer is taken first; resolving
        // and reading the id go through it afterwards.
        ZQObjectSpec* added = s.get();
        if (zuvor.add_spec(s) != 0 || zuvor.resolve_spec(added, nullptr) != 0)
            return -1;
        return added->id();
    };
    // AnyItem has to be stored before Folder, because Folder's text refers to it by name. The two
    // lists e and f are what leave two possible kinds of child under a Folder. The id of AnyItem
    // goes out through itemSpec, the id of Folder is the return value.
    itemSpec = spec("AnyItem", "$<EntryType> = eval(\"Task Event Journal Person Address Place\");\n");
    return spec("Folder", "$[e] = ${AnyItem}[];\n$[f] = ${AnyItem}[];\n");
}

void make_place(Zuvor& zuvor, ZuvorEntry* entry)
{
    // The entry takes the Folder spec; the AnyItem id is required by the signature but not used
    // here.
    int item = -1;
    entry->set_spec_id(add_places_spec(zuvor, item));
    entry->set_bookmark(true);
}

// The real editor closes as its user closes it: a button of its bar.
void press(QWidget* dialog, const char* button)
{
    // A button that is not found leads to no click, and the dialog then stays open.
    if (QPushButton* b = zq_bar_button(dialog, button))
        QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

namespace {

// Clicks the first top-level row whose first column equals the title exactly. It is called from
// inside a dialog's handler, so a missing list or row has to end the dialog as well as fail the
// test.
void click_row(ZQTreeWidgetQt* list, const QString& title)
{
    // The null check sits in the loop condition, so a list that was not found falls through to the
    // failure path below.
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == title) {
            // visualItemRect gives viewport coordinates, so the click is sent to the viewport and
            // not to the tree widget around it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->topLevelItem(i)).center());
            // Leaves at once, so a second row of the same title is not clicked and the list is not
            // touched after the click has taken effect.
            return;
        }
    // The dialog must close all the same, or the test would wait for ever.
    if (auto* d = qobject_cast<ZuvorJotQt*>(list ? list->window() : nullptr))
        d->close_pressed();
    // QFAIL records the failure and returns from this helper alone; the calling test carries on to
    // its own checks.
    QFAIL(qPrintable("no row " + title));
}

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

// The opener is installed as a plain function, which cannot capture a test's locals, so the
// addresses are gathered here. The list outlives a single data row, which is why command_run
// clears it before use.
std::vector<std::string>& opened_urls()
{
    static std::vector<std::string> urls;
    return urls;
}

// Stands in for the real opener in command_run: it stores the address and answers true, as for a
// successful opening.
bool record_url(const std::string& url)
{
    opened_urls().push_back(url);
    return true;
}

} // namespace

// Drives the main window through its named actions and answers the dialogs they open. A handler is
// registered with zq_when_modal_shown before the action runs, because a modal dialog can hold the
// action's call until it is closed. The handler copies what it sees into locals of the test,
// closes the dialog, and the test compares afterwards. Where the effect arrives through the event
// loop, the QTRY macros wait for it. The fixture's three entries are addressed by index through
// f.tasks and f.task.
class TestZuvorMainDialogs : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Declared after m_home, so it is destroyed first, while the home it was started with still
    // exists.
    ZuvorMainWindowFixture f;

    // Read from the fixture at each call and not kept, since init opens the window anew before
    // each test and data row.
    ZuvorMainQt* w() { return f.window; }
    // Passes a default date along with the ids. The test that needs one occurrence of a repeating
    // entry uses selected_id_date instead.
    void select(std::initializer_list<ZQId> ids) { w()->set_selection(f.ids_of(ids), ZQDate()); }
    // Takes the parameter by value, so the caller's own copy stays as it was. That copy loses a
    // note, which is why note_action calls execute directly.
    [[nodiscard]] int run(const char* name, ZuvorActionParam param)
    {
        return w()->execute(name, &param, std::string());
    }
    // The parameter is made at the moment of the call, so a test sets its selection before calling
    // this.
    [[nodiscard]] int run(const char* name) { return run(name, w()->make_action_param()); }

    // A stored query listing every entry's title.
    void add_titles_query(const char* name)
    {
        std::unique_ptr<ZQQuery> query(f.zuvor().new_query());
        query->set_name(name);
        // The condition takes entries with an ID above 0, and the single field gives a result of
        // one column, which first_column can read whole.
        query->set_text("Condition: From=e, Value=ID, GreaterThan=0;\nField: Title=Title, From=e, Value=Title;\n");
        // A failed comparison returns from this helper, not from the test that called it.
        QCOMPARE(f.zuvor().add_query(query), int(ZQErrC_ok));
    }

    // Reads the titles from a query result in row order, wherever the table keeps them: in the
    // vertical header or in column 0.
    static QStringList first_column(ZQQueryResultQt* view)
    {
        QStringList texts;
        // The first field names the rows when the result uses row headers.
        QTableWidget* table = view->table();
        // isHidden tells whether the header itself was hidden, and gives the same answer when the
        // table around it is not on screen; isVisible would not.
        const bool headers = !table->verticalHeader()->isHidden();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* cell = headers ? table->verticalHeaderItem(row) : table->item(row, 0);
            // A cell without an item still adds an empty string, so the list has as many elements
            // as the table has rows and a gap shows up in the comparison.
            texts << (cell ? cell->text() : QString());
        }
        return texts;
    }

private Q_SLOTS:
    // Runs once before the tests. If this check fails, Qt Test does not run the test functions.
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormaindialogs", Noon));
    }

    // Runs before each test function and again for each data row, so changes to entries, tabs or
    // selection are made on a newly opened window.
    void init() { QVERIFY(f.open()); }

    // Qt Test calls this after a failed check too, so a dialog left open by one test is dealt with
    // before the next one starts.
    void cleanup()
    {
        f.close_with_dialogs();
    }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
        // command_run installs record_url and leaves it in place; the null opener takes it out
        // again at the end of the suite.
        ZQUrlOpener::install(nullptr);
    }

    // Rows activated together open one editor after another; a cancel drops the rest.
    void activated_rows_open_one_after_another()
    {
        QStringList seen;
        // Notes the index of the task whose editor this is, found by comparing the dialog with the
        // one find_editor returns for the three tasks. An editor for another entry adds nothing,
        // so the final list would differ.
        auto note = [this, &seen](ZuvorEntryQt* d) {
            for (int i = 0; i < 3; ++i)
                if (ZuvorEntryQt::find_editor(f.tasks[i]) == d)
                    seen << QString::number(i);
        };
        // The handler for the second editor is registered inside the first, before Ok is pressed,
        // so it is ready when the next editor shows. Both capture by value: the inner one gets its
        // own copy of note and does not depend on the outer handler still being alive. The copies
        // still write to the same seen, which lives in the test that waits below.
        zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* first) {
            note(first);
            zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* second) {
                note(second);
                press(second, "Cancel");
            });
            press(first, "Ok");
        });
        // A row activated twice is edited once.
        w()->edit_id_seq(f.ids_of({ZQId(f.tasks[0]), ZQId(f.tasks[1]), ZQId(f.tasks[0]), ZQId(f.tasks[2])}));
        // The ids 0, 1, 0, 2 count as 0, 1, 2. Ok on 0 opens 1, Cancel on 1 drops 2, which leaves
        // "0", "1" and an empty queue.
        QTRY_COMPARE(seen, QStringList({"0", "1"}));
        QTRY_COMPARE(w()->pending_edit().size(), 0);
    }

    void editor_answering_next_opens_the_note_entry()
    {
        QString shown;
        // Waits for a plain QDialog, so whichever dialog comes up is caught, closed and then
        // judged by its object name.
        zq_when_modal_shown<QDialog>([&shown](QDialog* d) {
            shown = d->objectName();
            d->reject();
        });
        // The result is passed in directly, with no editor open, to test the window's reaction to
        // that answer alone.
        w()->edit_completed(ZQErrC_okNext);
        QTRY_COMPARE(shown, QString("ZQNoteEntryQt"));
    }

    // Done on a note in the notes bar opens the quick-note dialog on it; a
    // found entry is selected in the window, a new one goes under the picked parent.
    void done_note_opens_the_quick_note_dialog()
    {
        QCOMPARE(f.zuvor().add_note("the hull"), int(ZQErrC_ok));
        // The note was added to the zuvor behind the window's back, so the display is updated
        // before the bar and its button are looked at.
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        auto* done = w()->notesBar->findChild<QAbstractButton*>("doneButton");
        QVERIFY(done && !w()->notesBar->isHidden());
        QString text;
        zq_when_modal_shown<ZuvorJotQt>([&](ZuvorJotQt* d) {
            text = d->findChild<QTextEdit*>("noteField")->toPlainText();
            zq_save_screen(d, "ZuvorMainQt_go_note");
            // Picks from findList, which holds existing entries; the test below picks from
            // newList, which holds parents for a new one.
            click_row(d->findChild<ZQTreeWidgetQt*>("findList"), "Design the hull");
        });
        QTest::mouseClick(done, Qt::LeftButton);
        QTRY_COMPARE(text, QString("the hull"));
        // "Design the hull" is the first of the fixture's entries, so the window must end up with
        // tasks[0] selected.
        QTRY_COMPARE(w()->selection().first_id(), f.tasks[0]);
        // Unticked "keep": the go-to end deletes the note.
        QTRY_COMPARE(f.zuvor().note_count(), 0);
    }

    void quick_note_new_entry_goes_under_the_pick()
    {
        // Bookmarked entries are the places offered for a new one.
        f.task(1)->set_bookmark(true);
        QCOMPARE(f.zuvor().add_note("rope"), int(ZQErrC_ok));
        // go_note takes the note's id, not its position, so the id is read from the note just
        // added.
        const int noteId = f.zuvor().note_at(0)->id();
        // 0 means that no dialog came up, and -1 below that the created entry could not be found.
        // Neither equals the expected parent, so both cases fail the comparison.
        int parent = 0;
        zq_when_modal_shown<ZuvorJotQt>([&](ZuvorJotQt* d) {
            // A place with one type of child creates it at once and opens its
            // editor; otherwise the create-entry dialog asks for the type.
            zq_when_modal_shown<QDialog>([&](QDialog* shown) {
                // The create-entry dialog knows the parent it was opened with, so it is asked
                // directly.
                if (CreateEntryQt* c = qobject_cast<CreateEntryQt*>(shown)) {
                    parent = c->parent_id();
                    c->close_dialog(ZQErrC_okCancel);
                } else if (ZuvorEntryQt* e = qobject_cast<ZuvorEntryQt*>(shown)) {
                    // The editor knows just its own entry, so the parent is looked up through the
                    // zuvor. This comes before Cancel, while the newly made entry is still there
                    // to be found.
                    const ZuvorEntry* made = f.zuvor().find_entry(e->entry_id());
                    parent = made ? made->parent_id() : -1;
                    press(e, "Cancel");
                }
            });
            // The click comes last because it can lead straight to the next dialog, whose handler
            // must already be waiting.
            click_row(d->findChild<ZQTreeWidgetQt*>("newList"), "Order the timber");
        });
        w()->go_note(noteId);
        QTRY_COMPARE(parent, f.tasks[1]);
        // Both branches above cancel, so the note is kept, unlike in the test before, where going
        // to an entry removes it.
        QCOMPARE(f.zuvor().note_count(), 1);
    }

    void note_action_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no text: the notes bar's entry") << "" << "ZQNoteEntryQt";
        QTest::newRow("text: a new note, opened") << "Buy rope" << "ZuvorJotQt";
    }

    void note_action()
    {
        QFETCH(QString, note);
        QFETCH(QString, dialog);
        QString shown;
        QString text;
        // One handler serves both rows: the cast tells the quick-note dialog, which has a text to
        // read, from the notes bar's entry, which is merely rejected.
        zq_when_modal_shown<QDialog>([&](QDialog* d) {
            shown = d->objectName();
            if (auto* jot = qobject_cast<ZuvorJotQt*>(d)) {
                text = jot->findChild<QTextEdit*>("noteField")->toPlainText();
                jot->close_pressed();
            } else {
                d->reject();
            }
        });
        ZuvorActionParam param = w()->make_action_param();
        param.m_note = note.toStdString();
        // Asked for by the window, the note goes through the hook.
        param.m_action = true;
        // A copy of a parameter drops its note: the one typed is passed.
        QCOMPARE(w()->execute("Note", &param, std::string()), int(ZQErrC_ok));
        QTRY_COMPARE(shown, dialog);
        // In the row without a note, text is left untouched by the handler and so equals the empty
        // note.
        QCOMPARE(text, note);
        // Closing the quick-note dialog keeps the note, so the row with text ends with one note
        // stored and the empty row with none.
        QCOMPARE(f.zuvor().note_count(), note.isEmpty() ? 0 : 1);
    }

    // Next task steps along the window's task order and stops at its end;
    // in a calendar tab the step shows the task's due date, the stop nothing new.
    void next_task_stops_at_the_last_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("calendar");
        QTest::newRow("tree") << "treeTab" << 0 << false;
        QTest::newRow("week") << "weekTab" << 1 << true;
    }

    void next_task_stops_at_the_last()
    {
        QFETCH(QString, tab);
        QFETCH(int, scope);
        QFETCH(bool, calendar);
        // The tab is looked up by its object name, which lets the data rows name it as a string.
        w()->mainTab->setCurrentWidget(w()->findChild<QWidget*>(tab));
        for (int i = 0; i < 3; ++i) {
            // The order below is asked for the window's user, so the three tasks are assigned to
            // that user first.
            f.task(i)->get_properties().set_resource_id(w()->qt_data().user());
            // Weeks apart, each its own week.
            f.task(i)->get_due().set_due(date_now() + ZQDuration((3 + i) * 7 * 86400));
        }
        // The expected order comes from the display itself, with scope 0 for the tree row and 1
        // for the week row, so the test does not assume which task is first.
        const std::vector<int> order = w()->display().task_order(w()->qt_data().user(), false, scope);
        // Guards the use of order[1] below; with fewer than two tasks there would be no step to
        // take.
        QVERIFY(order.size() >= 2);
        select({ZQId(order.front())});
        const ZQDate before = w()->calendar_mgr().current_date();
        QCOMPARE(run("GoNextTask"), int(ZQErrC_ok));
        QCOMPARE(w()->selection().first_id(), order[1]);
        const ZQDate moved = w()->calendar_mgr().current_date();
        // The due dates lie 21, 28 and 35 days ahead. In the week row the calendar must move to
        // the due date of the second task in the order; in the tree row it must stay at its
        // earlier date, which is none of these.
        QCOMPARE(moved == f.zuvor().find_entry(order[1])->get_due().get_due(), calendar);
        QCOMPARE(moved == before, !calendar);
        select({ZQId(order.back())});
        QCOMPARE(run("GoNextTask"), int(ZQErrC_ok));
        QCOMPARE(w()->selection().first_id(), order.back());
        // Compared with moved and not with before: the first step may have changed the date, and
        // the stop at the end must leave that later value alone.
        QVERIFY(w()->calendar_mgr().current_date() == moved);
    }

    // startMinutes counts from the present moment, negative for the past. An empty shown means
    // that the recommendation box must stay hidden.
    void focus_recommendation_data()
    {
        QTest::addColumn<int>("startMinutes");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("focusTab");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<char>("kind");
        QTest::newRow("starts exactly now") << 0 << false << true << "Recommended: Standup" << 'A';
        QTest::newRow("started") << -30 << false << true << "Recommended: Standup" << 'A';
        QTest::newRow("later today") << 30 << false << true << "" << 'A';
        QTest::newRow("already selected") << 0 << true << true << "" << 'A';
        QTest::newRow("other tab") << 0 << false << false << "" << 'A';
        // A task counts once its planned start has passed, not at that moment.
        QTest::newRow("task planned to start now") << 0 << false << true << "" << 'T';
        QTest::newRow("task planned before now") << -30 << false << true << "Recommended: Standup" << 'T';
    }

    void focus_recommendation()
    {
        QFETCH(int, startMinutes);
        QFETCH(bool, selected);
        QFETCH(bool, focusTab);
        QFETCH(QString, shown);
        QFETCH(char, kind);
        ZuvorEntry* a = add_test_entry(f.zuvor(), &f.zuvor(), "Standup", kind);
        QVERIFY(a);
        a->set_calc_entry_type(kind);
        a->get_properties().set_resource_id(w()->qt_data().user());
        // For -30 the start lies 1800 seconds back, for 30 as far ahead, and for 0 it is the
        // current moment, which is the edge the first and the 'T' rows test.
        const ZQDate start = date_now() + ZQDuration(startMinutes * 60);
        if (kind == ZQKindEvent)
            a->get_time().set_time_slot(ZQDateSlot(start, start + ZQDuration(3600), true));
        else
            // As the engine predicts it: a start, and no sessions planned by hand.
            a->get_plan().add_prediction(start, start, ZQDateSet(), start, -1, ZQDate(), -1, ZQDuration());
        ZQDate due;
        // A precondition of the test: the new entry must come first for this user, or a
        // recommendation could concern one of the fixture's tasks.
        QCOMPARE(w()->display().first_task(w()->qt_data().user(), due, 2), a->id());
        // Showing the focus tab selects its first task: the selection comes after.
        w()->mainTab->setCurrentWidget(focusTab ? w()->focusTab : w()->treeTab);
        // Some entry is selected in both cases, so the rows differ in which one it is and not in
        // whether there is a selection.
        select({ZQId(selected ? a->id() : f.tasks[0])});
        QCOMPARE(w()->show_focus_recommendation(), int(ZQErrC_ok));
        // The box must be visible exactly when a text is expected. The label is compared in that
        // case alone, since a hidden box has no text that matters.
        QCOMPARE(!w()->focusButtonBox->isHidden(), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(w()->focusButtonBox->findChild<QLabel*>("focusLabel")->text(), shown);
    }

    void help_for_the_planning_tab()
    {
        w()->mainTab->setCurrentWidget(w()->planningTab);
        w()->show_help();
        QCOMPARE(w()->manual(), std::string("zuvor_summaryview.html"));
        QCOMPARE(w()->help_text(), std::string("This view allows for planning and balancing tasks."));
        // The focus tab keeps the page before it.
        w()->mainTab->setCurrentWidget(w()->focusTab);
        // Relies on the planning half having run first: the page it set is the one that must still
        // be there.
        w()->show_help();
        QCOMPARE(w()->manual(), std::string("zuvor_summaryview.html"));
    }

    // The options are written as the full strings handed to confirm_delete, including the parts
    // after the label, so the test covers how the answer is told apart.
    void confirm_delete_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no") << "No#Escape#Shortcut:n" << true;
        QTest::newRow("cancel") << "Cancel#Escape" << true;
        QTest::newRow("yes") << "Yes#Default#Shortcut:y" << false;
    }

    // After a delete a window hardly wider than the panel closes the panel.
    void confirm_delete()
    {
        QFETCH(QString, option);
        QFETCH(bool, kept);
        // Small enough that the open panel leaves less than 100 pixels of the window, the
        // condition checked below before deleting.
        w()->resize(900, 700);
        w()->show();
        // Widths mean little until the window is on screen and laid out, so the test waits for
        // that first.
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->mainTab->setCurrentWidget(w()->weekTab);
        w()->selected_id(ZQId(f.tasks[1]));
        w()->set_details_panel(DetailsPanel::Show);
        QTRY_VERIFY(w()->width() - w()->entryDisplay->width() < 100);
        // Hands over the answer directly, so no message box is involved.
        w()->confirm_delete(option.toStdString());
        // A deleted entry may be gone from the zuvor or still be there in state 'D'; both count as
        // not kept.
        QCOMPARE(f.zuvor().find_entry(f.tasks[1]) != nullptr && f.zuvor().find_entry(f.tasks[1])->state() != 'D',
                 kept);
        QCOMPARE(w()->details_shown(), kept);
        // The neighbouring entry must survive whichever answer was given.
        QVERIFY(f.zuvor().find_entry(f.tasks[0]));
    }

    // "One" on a repeating entry takes out only the chosen occurrence.
    void confirm_delete_one_instance()
    {
        // Makes the entry last an hour and repeat weekly from now on. The occurrence chosen is the
        // second one, 604800 seconds after the first.
        ZuvorEntry* r = f.task(1);
        const ZQDate first = date_now();
        r->get_due().set_start_after(first);
        r->get_due().set_due(first + ZQDuration(3600));
        r->get_repeat_rule().set_type(ZQDateRepeat::Weeks);
        const ZQDate week = first + ZQDuration(7 * 24 * 3600);
        // The date goes with the id here, and it is what tells confirm_delete which occurrence is
        // meant.
        w()->selected_id_date(ZQId(f.tasks[1]), week);
        w()->confirm_delete("One#Shortcut:o");
        QVERIFY(f.zuvor().find_entry(f.tasks[1]));
        QVERIFY(f.zuvor().find_entry(f.tasks[1])->state() != 'D');
        QVERIFY(f.zuvor().find_entry(f.tasks[1])->get_repeat_rule().is_excluded(week));
        // The occurrence 14 days after the first must remain, which separates taking out one date
        // from ending the repetition there.
        QVERIFY(!f.zuvor().find_entry(f.tasks[1])->get_repeat_rule().is_excluded(week + ZQDuration(7 * 24 * 3600)));
    }

    // Planning asks about clearing only when a planned item is selected; it plans either way.
    void plan_asks_about_planned_items_data()
    {
        QTest::addColumn<bool>("planned");
        QTest::newRow("entries only") << false;
        QTest::newRow("a planned item") << true;
    }

    void plan_asks_about_planned_items()
    {
        QFETCH(bool, planned);
        ZQIdList picked;
        picked.add_id(f.tasks[0]);
        if (planned)
            picked.add_id(f.tasks[1], zuvor_sub_item_id(0, 'p'));
        w()->set_selection(picked, ZQDate());
        QString question;
        int plans = 0;
        // This handler and the one for the message box wait side by side and are told apart by
        // dialog type, so the order in which the two appear does not have to be written down here.
        zq_when_modal_shown<PlanQt>([&plans](PlanQt* d) {
            ++plans;
            d->close_dialog(ZQErrC_okCancel);
        });
        if (planned)
            zq_when_modal_shown<ZQMessageBoxQt>([&question](ZQMessageBoxQt* box) {
                // Title and label texts are joined with bars into one string. The check then needs
                // the title at the start and the question somewhere after it, whatever other
                // labels the box has.
                question = box->windowTitle();
                for (QLabel* label : box->findChildren<QLabel*>())
                    question += "|" + label->text();
                // The answer is No, and the plan dialog must still open, as the count of 1 below
                // demands.
                zq_bar_button(box, "No")->click();
            });
        w()->do_plan();
        QTRY_COMPARE(plans, 1);
        if (planned)
            QVERIFY2(question.startsWith("Clear Plans|") && question.contains("Do you want to clear out the existing plans?"),
                     qPrintable(question));
        else
            QVERIFY(question.isEmpty());
    }

    // The type is the character code of the kind as an int, such as 84 for 'T'. The action that
    // names no kind expects -1.
    void add_actions_open_create_entry_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::newRow("any") << "actionCreateEntry" << -1;
        QTest::newRow("task") << "actionAddTask" << int('T');
        QTest::newRow("appointment") << "actionAddAppointment" << int('A');
        QTest::newRow("journal") << "actionAddJournal" << int('J');
        QTest::newRow("person") << "actionAddPerson" << int('P');
        QTest::newRow("address") << "actionAddAddress" << int('D');
        QTest::newRow("place") << "actionAddPlace" << int('L');
    }

    void add_actions_open_create_entry()
    {
        QFETCH(QString, action);
        QFETCH(int, type);
        // A place besides the top level: the dialog asks where.
        make_place(f.zuvor(), f.task(0));
        select({ZQId(f.tasks[0])});
        // Set up before the action is triggered, so that the signal is counted whenever it comes.
        QSignalSpy added(w(), &ZuvorMainQt::entry_added);
        // The starting values differ from the expected ones, paste even being true, so a dialog
        // that does not show cannot pass the checks below.
        QString name;
        int shownType = 0;
        int parent = 0;
        bool paste = true;
        zq_when_modal_shown<CreateEntryQt>([&](CreateEntryQt* d) {
            name = d->objectName();
            shownType = d->entry_type();
            parent = d->parent_id();
            paste = d->paste_mode();
            // Closed with ok and not cancelled, because entry_added is expected as the result.
            d->close_dialog(ZQErrC_ok);
        });
        w()->findChild<QAction*>(action)->trigger();
        QCOMPARE(name, QString("CreateEntryQt"));
        QCOMPARE(shownType, type);
        // An entry is selected, yet the dialog must start at the top level: these actions do not
        // take the selection as parent.
        QCOMPARE(parent, -1);
        QVERIFY(!paste);
        QTRY_COMPARE(added.count(), 1);
    }

    // A child goes under the entry picked; a top-level entry has no parent to add a sibling to.
    void create_child_and_sibling()
    {
        make_place(f.zuvor(), f.task(1));
        select({ZQId(f.tasks[1])});
        int opened = 0;
        int parent = 0;
        zq_when_modal_shown<CreateEntryQt>([&](CreateEntryQt* d) {
            ++opened;
            parent = d->parent_id();
            d->close_dialog(ZQErrC_okCancel);
        });
        // The dialog opens and closes within this call, so opened and parent can be compared
        // straight away.
        QCOMPARE(run("CreateChild"), int(ZQErrC_ok));
        QCOMPARE(opened, 1);
        QCOMPARE(parent, f.tasks[1]);
        // With no parent the action still answers ok; that no dialog opened is shown by the count
        // staying at 1.
        QCOMPARE(run("CreateSibling"), int(ZQErrC_ok));
        // Nothing to wait for: a while in which no dialog shows proves none does.
        QTest::qWait(100);
        QCOMPARE(opened, 1);
    }

    void paste_goes_under_the_entry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("paste") << "Paste";
        QTest::newRow("paste as") << "PasteAs";
    }

    void paste_goes_under_the_entry()
    {
        QFETCH(QString, name);
        // Two kinds of children that the copy fits: the dialog asks which.
        make_place(f.zuvor(), f.task(0));
        int item = -1;
        // The specs exist already through make_place, so this call just fetches the AnyItem id
        // that make_place keeps to itself.
        add_places_spec(f.zuvor(), item);
        f.task(1)->set_spec_id(item);
        // The copy is taken before the target is selected; the selection then serves as the place
        // to paste under.
        QCOMPARE(w()->clipboard()->copy(f.ids_of({ZQId(f.tasks[1])})), int(ZQErrC_ok));
        select({ZQId(f.tasks[0])});
        bool paste = false;
        int parent = 0;
        zq_when_modal_shown<CreateEntryQt>([&](CreateEntryQt* d) {
            paste = d->paste_mode();
            parent = d->parent_id();
            d->close_dialog(ZQErrC_okCancel);
        });
        // The temporary byte array lives until the end of the whole expression, so the name stays
        // valid during run.
        QCOMPARE(run(name.toUtf8().constData()), int(ZQErrC_ok));
        QVERIFY(paste);
        QCOMPARE(parent, f.tasks[0]);
        // The entry opens in the tree to show what comes under it.
        QVERIFY(w()->treeView->system_expanded().contains_id(f.tasks[0]));
    }

    // One editor at a time: a success opens the next, a cancel drops the rest.
    void edit_over_three_opens_one_and_queues_two()
    {
        select({ZQId(f.tasks[0]), ZQId(f.tasks[1]), ZQId(f.tasks[2])});
        QStringList seen;
        // Builds a line such as "ZuvorEntryQt 0 waiting 2" from the dialog's name, the task's
        // index and the length of the queue. The queue is read while the editor is open, which a
        // check after the action could not do.
        auto note = [this, &seen](ZuvorEntryQt* d) {
            QString line = d->objectName();
            for (int i = 0; i < 3; ++i)
                if (ZuvorEntryQt::find_editor(f.tasks[i]) == d)
                    line += QString(" %1").arg(i);
            seen << line + QString(" waiting %1").arg(w()->pending_edit().size());
        };
        zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* first) {
            note(first);
            zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* second) {
                note(second);
                press(second, "Cancel");
            });
            press(first, "Ok");
        });
        QCOMPARE(w()->run_action(w()->actionEdit, false), int(ZQErrC_ok));
        QTRY_COMPARE(seen.size(), 2);
        // With three entries picked, two wait behind the first editor. Ok takes the next from the
        // queue, so one waits behind the second, and Cancel then empties it.
        QCOMPARE(seen, QStringList({"ZuvorEntryQt 0 waiting 2", "ZuvorEntryQt 1 waiting 1"}));
        QTRY_COMPARE(w()->pending_edit().size(), 0);
        // Nothing to wait for: a while in which no third editor shows proves none does.
        QTest::qWait(100);
        QCOMPARE(seen.size(), 2);
        QVERIFY(!ZuvorEntryQt::find_editor(f.tasks[2]));
    }

    // Edit Entry keeps the picked sub-item; Edit ID opens at once, and never a second editor.
    void edit_entry_and_edit_id()
    {
        ZQIdList picked;
        picked.add_id(f.tasks[0]);
        // The 1 is the sub-item of the second entry. It has to survive in the queue, where
        // waitingSeq reads it back while the first editor is open.
        picked.add_id(f.tasks[1], 1);
        w()->set_selection(picked, ZQDate());
        int waitingSeq = 0;
        bool first = false;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            first = ZuvorEntryQt::find_editor(f.tasks[0]) == d;
            waitingSeq = w()->pending_edit().first_seq();
            press(d, "Cancel");
        });
        QCOMPARE(run("EditEntry"), int(ZQErrC_ok));
        QVERIFY(first);
        QCOMPARE(waitingSeq, 1);
        // The editor's answer comes queued; the cancel drops the rest.
        QTRY_COMPARE(w()->pending_edit().size(), 0);

        ZuvorActionParam param = w()->make_action_param();
        // Names an entry that is not in the selection, so the editor that opens must come from the
        // parameter.
        param.m_selectedId = f.ids_of({ZQId(f.tasks[2])});
        int status = -1;
        int editors = 0;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            // A second editor on the same entry is refused.
            ZuvorActionParam again = param;
            // Asked again from inside the open editor. The refusal is no error: the status is
            // still ok, and the window must have one editor as a child.
            status = w()->execute("EditID", &again, std::string());
            editors = w()->findChildren<ZuvorEntryQt*>().size();
            press(d, "Cancel");
        });
        QCOMPARE(run("EditID", param), int(ZQErrC_ok));
        QCOMPARE(status, int(ZQErrC_ok));
        QCOMPARE(editors, 1);
    }

    void edit_object_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::newRow("week") << "weekTab";
        QTest::newRow("focus") << "focusTab";
    }

    void edit_object()
    {
        QFETCH(QString, tab);
        w()->mainTab->setCurrentWidget(w()->findChild<QWidget*>(tab));
        // Starts from a closed panel, so that the last check can tell whether editing opened it.
        w()->set_details_panel(DetailsPanel::Collapse);
        select({ZQId(f.tasks[0])});
        // An id of -1 names no entry: the call answers ok, keeps the selection and opens no
        // editor.
        QCOMPARE(w()->edit_object(-1), int(ZQErrC_ok));
        QCOMPARE(w()->selection().first_id(), f.tasks[0]);
        QVERIFY(w()->findChildren<ZuvorEntryQt*>().isEmpty());

        bool editing = false;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            editing = ZuvorEntryQt::find_editor(f.tasks[1]) == d;
            d->close_dialog(ZQErrC_okCancel);
        });
        QCOMPARE(w()->edit_object(f.tasks[1]), int(ZQErrC_ok));
        QVERIFY(editing);
        // The edited entry replaces the old selection and is not added to it.
        QCOMPARE(w()->selection().size(), 1);
        QCOMPARE(w()->selection().first_id(), f.tasks[1]);
        // The panel stays as it was: the focus tab keeps it closed.
        QCOMPARE(w()->details_shown(), false);
    }

    void plan_opens_one_dialog_for_the_selection()
    {
        select({ZQId(f.tasks[0]), ZQId(f.tasks[2])});
        int opened = 0;
        ZQIdList ids;
        // -2 is a start value that should match no user, so a handler that did not run is noticed.
        int user = -2;
        ZQDate date;
        zq_when_modal_shown<PlanQt>([&](PlanQt* d) {
            ++opened;
            ids = d->entry_ids();
            user = d->user();
            date = d->date();
            zq_save_screen(d, "plan_least");
            d->close_dialog(ZQErrC_ok);
        });
        QCOMPARE(w()->run_action(w()->actionPlanTime, false), int(ZQErrC_ok));
        QTRY_COMPARE(opened, 1);
        QCOMPARE(ids.size(), 2);
        // The second id is checked by position, which also covers that the dialog keeps the order
        // of the selection.
        QCOMPARE(ids.at(1).m_id, f.tasks[2]);
        QCOMPARE(user, w()->qt_data().user());
        // Without a date in the selection, the dialog is expected to begin where the calendar's
        // current range begins.
        QVERIFY(date == w()->calendar_mgr().get_range().start());
    }

    void import_and_export_dialogs()
    {
        // From the menu the parameter names no template: the list opens.
        ZuvorActionParam param = w()->make_action_param();
        QString title;
        zq_when_modal_shown<ImportListQt>([&](ImportListQt* d) {
            title = d->windowTitle();
            zq_save_screen(d, "importlist_from_menu");
            d->close_dialog(ZQErrC_ok);
        });
        QCOMPARE(run("ImportTasks", param), int(ZQErrC_ok));
        QCOMPARE(title, QString("Import Entries"));

        select({ZQId(f.tasks[1])});
        bool exportShown = false;
        zq_when_modal_shown<ZQDExportTreeQt>([&exportShown](ZQDExportTreeQt* d) {
            exportShown = true;
            d->reject();
        });
        // Made anew after the selection changed; the parameter used for the import was built
        // before that.
        param = w()->make_action_param();
        param.m_fileName = m_home.path("files/tree.csv").toStdString();
        param.m_depth = 2;
        QCOMPARE(run("ExportTree", param), int(ZQErrC_ok));
        QVERIFY(exportShown);
    }

    void find_opens_the_search_bar()
    {
        // Makes sure that the bar starts hidden, without which the last check would prove nothing.
        QVERIFY(w()->searchField->isHidden());
        ZuvorActionParam param = w()->make_action_param();
        param.m_search = "timber";
        QCOMPARE(run("Find", param), int(ZQErrC_ok));
        QVERIFY(!w()->searchField->isHidden());
    }

    void expand_and_collapse_the_tree()
    {
        select({ZQId(f.tasks[1])});
        QCOMPARE(w()->run_action(w()->actionExpandTree, false), int(ZQErrC_ok));
        QVERIFY(w()->treeView->system_expanded().contains_id(f.tasks[1]));
        // Depends on the expansion just before: collapsing is shown by the id leaving a set it was
        // verified to be in.
        QCOMPARE(w()->run_action(w()->actionCollapseTree, false), int(ZQErrC_ok));
        QVERIFY(!w()->treeView->system_expanded().contains_id(f.tasks[1]));
    }

    void timesheet_view_adds_one_tab()
    {
        const int tabs = w()->mainTab->count();
        QCOMPARE(run("TimesheetView"), int(ZQErrC_ok));
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(&w()->timesheet()));
        // Moves away from the timesheet so that the second run has to bring the existing tab to
        // the front, not merely leave it there.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(run("TimesheetView"), int(ZQErrC_ok));
        QCOMPARE(w()->mainTab->count(), tabs + 1);
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(&w()->timesheet()));
    }

    // The query of a tab is the name in its data, never its visible text.
    void complete_query_runs_the_tab_query()
    {
        add_titles_query("Titles");
        // addTab makes the tab widget the owner of the page, so the test does not delete it.
        auto* search = new ZQQueryResultQt;
        w()->mainTab->addTab(search, "Titles");
        w()->mainTab->setCurrentWidget(search);
        w()->complete_query(ZQErrC_ok);
        // The visible text equals the query's name, but the tab has no data, so nothing may run
        // even though the result is ok.
        QCOMPARE(search->table()->rowCount(), 0);

        auto* view = new ZQQueryResultQt;
        // Here the visible text differs from the stored name by its "&", so filled rows can come
        // from the tab data alone.
        const int index = w()->mainTab->addTab(view, "&Titles");
        // Named once shown: the tab change's redraw would already run the query.
        w()->mainTab->setCurrentWidget(view);
        w()->mainTab->tabBar()->setTabData(index, "Titles");
        // A cancelled result must leave the table empty; the same call with ok then fills it, so
        // the order of the two matters.
        w()->complete_query(ZQErrC_okCancel);
        QCOMPARE(view->table()->rowCount(), 0);
        w()->complete_query(ZQErrC_ok);
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Launch", "Order the timber"}));
    }

    void query_action_opens_its_tab_once()
    {
        add_titles_query("Titles");
        ZuvorActionParam param = w()->make_action_param();
        param.m_query = "Titles";
        const int tabs = w()->mainTab->count();
        QCOMPARE(run("Query", param), int(ZQErrC_ok));
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        QCOMPARE(w()->mainTab->count(), tabs + 1);
        QCOMPARE(w()->query_tab_name(view), std::string("Titles"));
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Launch", "Order the timber"}));
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(run("Query", param), int(ZQErrC_ok));
        QCOMPARE(w()->mainTab->count(), tabs + 1);
        // Compares the widget itself: the second run must return to the same result page, not a
        // new one that looks alike.
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(view));
        zq_save_screen(w(), "zuvormain_query_tab");

        // Its table as a page, titled with the tab.
        QString title;
        zq_when_modal_shown<ZQDetailsQt>([&title](ZQDetailsQt* d) {
            title = d->windowTitle();
            zq_save_screen(d, "zuvormain_query_html");
            d->close();
        });
        QCOMPARE(w()->run_action(w()->actionShowHTML, false), int(ZQErrC_ok));
        QTRY_COMPARE(title, QString("Titles"));
        // A name with no stored query is not an error to the caller: the action answers ok and no
        // tab is added.
        param.m_query = "Nothing stored";
        QCOMPARE(run("Query", param), int(ZQErrC_ok));
        QCOMPARE(w()->mainTab->count(), tabs + 1);
    }

    // A command is a name and an address parted by a comma, and commands are parted by semicolons.
    // picked counts from 0, so 1 in the "web" row means the second command. message holds the
    // box's title and text, parted by a bar.
    void command_run_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("executed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("reminder") << "Call,reminder:ring the yard" << 0 << true << "" << "";
        QTest::newRow("web") << "Done,reminder:x;Open,https://example.org/plan" << 1 << true
                             << "https://example.org/plan" << "";
        // Asked first; a box closed unanswered opens nothing.
        QTest::newRow("not a web address") << "Files,file:///etc/passwd" << 0 << false << ""
                                           << "Open Link|Open file:///etc/passwd?";
        QTest::newRow("no address") << "Note,x" << 0 << false << ""
                                    << "Invalid URL|The URL \"x\" is not valid.";
        QTest::newRow("no such command") << "Call,reminder:ring" << 3 << false << "" << "";
    }

    void command_run()
    {
        QFETCH(QString, commands);
        QFETCH(int, picked);
        QFETCH(bool, executed);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        ZQUrlOpener::install(&record_url);
        // Drops what an earlier row recorded, since the check below reads the first address in the
        // list.
        opened_urls().clear();
        ZuvorEntry* e = f.task(0);
        e->get_command().set_commands(commands.toStdString());
        // Setting the text is followed by a parse, and a row with malformed commands would stop
        // here and not at a misleading later check.
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        select({ZQId(f.tasks[0])});
        ZuvorActionParam param = w()->make_action_param();
        // The position of the command travels in an id list, as its single element.
        param.m_selectedCmd = f.ids_of({ZQId(picked)});
        QString shown;
        if (!message.isEmpty())
            zq_when_modal_shown<ZQMessageBoxQt>([&shown](ZQMessageBoxQt* box) {
                shown = box->windowTitle();
                for (QLabel* label : box->findChildren<QLabel*>())
                    shown += "|" + label->text();
                box->close();
            });
        bool stop = false;
        QCOMPARE(w()->do_ui_action("CommandRun", param, ZQId(f.tasks[0]), true, stop), int(ZQErrC_ok));
        // Parsed once more after the action, so the executed mark is read from a fresh list and
        // not from the one built before the run.
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        const auto& list = e->get_command().get_commands();
        // The last row picks 3 from a list of one command, so there is no mark to check; that
        // nothing was opened is checked below.
        if (picked < list.count())
            QCOMPARE(list.get(picked)->is_executed(), executed);
        QCOMPARE(opened_urls().empty() ? QString() : QString::fromStdString(opened_urls().front()), opened);
        if (!message.isEmpty()) {
            QVERIFY2(shown.startsWith(message.section('|', 0, 0)), qPrintable(shown));
            QVERIFY2(shown.contains(message.section('|', 1)), qPrintable(shown));
        }
    }
};

// Supplies main with the application object and runs the test slots. The .moc include follows
// because a class with Q_OBJECT that is declared in a source file needs its meta-object code
// there.
QTEST_MAIN(TestZuvorMainDialogs)
#include "tst_zuvormaindialogs.moc"
