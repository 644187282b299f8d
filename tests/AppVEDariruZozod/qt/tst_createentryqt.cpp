#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestValues.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// A zuvor with planner specs of its own: "Plan" holds tasks only, "Desk"
// tasks and notes, "Closed" nothing; each entry of those specs is a place.
struct Fixture : EditorFixture
{
    Fixture() : EditorFixture(QStringList()), board(&zuvor())
    {
        add_spec("TaskItem", "$<EntryType> = eval(\"Task\");\n");
        add_spec("NoteItem", "$<EntryType> = eval(\"Journal\");\n");
        plan = add_spec("Plan", "$[e] = ${TaskItem}[];\n");
        desk = add_spec("Desk", "$[e] = ${TaskItem}[];\n$[n] = ${NoteItem}[];\n");
        closed = add_spec("Closed", "$<EntryType> = eval(\"Task\");\n");
    }
    int add_spec(const std::string& name, const std::string& text)
    {
        std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
        s->set_definition_text(text);
        ZQObjectSpec* added = s.get();
        if (zuvor().add_spec(s) != 0 || zuvor().resolve_spec(added, nullptr) != 0)
            return -1;
        return added->id();
    }
    ZuvorEntry* place(const std::string& title, int spec)
    {
        ZuvorEntry* e = z->add(title);
        if (e) {
            e->set_spec_id(spec);
            e->set_bookmark(true);
        }
        return e;
    }
    [[nodiscard]] int open(int kind, int placeId)
    {
        return CreateEntryQt::open_dialog(&zuvor(), &data, nullptr, &board, kind, placeId,
                                          ZQSlotQt(&results, "1done(int)"), nullptr);
    }
    [[nodiscard]] int paste(int placeId)
    {
        return CreateEntryQt::paste(&zuvor(), &data, nullptr, &board, placeId, nullptr);
    }
    [[nodiscard]] int paste_as(int placeId)
    {
        return CreateEntryQt::paste_as(&zuvor(), &data, nullptr, &board, placeId, ZQSlotQt(&results, "1done(int)"),
                                       nullptr);
    }
    QStringList children_of(int id) const
    {
        QStringList titles;
        const ZuvorEntry* parent = zuvor_const().find_entry(id);
        if (!parent)
            return titles;
        for (int child : parent->descendant_ids(false))
            titles << qs(zuvor_const().find_entry(child)->summary());
        return titles;
    }
    const Zuvor& zuvor_const() const { return z->zuvor; }

    ZQDBClipboardQt board;
    int plan = -1;
    int desk = -1;
    int closed = -1;
};

ZQIdList one_id(int id)
{
    ZQIdList ids;
    ids.add_id(id);
    return ids;
}

QStringList rows(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

QStringList selected(QTreeWidget* list)
{
    QStringList texts;
    for (QTreeWidgetItem* row : list->selectedItems())
        texts << row->text(0);
    return texts;
}

void click_row(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text) {
            const QRect r = list->visualItemRect(list->topLevelItem(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            return;
        }
    QFAIL(qPrintable("no row " + text));
}

// The next entry editor to show, confirmed or cancelled; its entry's id.
void close_next_editor(const char* button, QList<int>* ids)
{
    zq_when_modal_shown<ZuvorEntryQt>([button, ids](ZuvorEntryQt* d) {
        if (ids)
            *ids << d->entry_id();
        click_bar_button(d, button);
    });
}

// Counts the create-entry dialogs that showed while it lives.
struct ShownWatch
{
    ShownWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (qobject_cast<CreateEntryQt*>(QApplication::activeModalWidget()))
                ++shown;
        });
        timer.start(5);
    }
    QTimer timer;
    int shown = 0;
};

} // namespace

class TestCreateEntryQt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_createentryqt"); }

    // A place with one type: created and edited at once, the dialog never
    // shows and ends with the editor's result.
    void one_type_goes_straight_to_the_editor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("confirmed") << "Ok" << int(ZQErrC_ok);
        QTest::newRow("cancelled") << "Cancel" << int(ZQErrC_okCancel);
    }
    void one_type_goes_straight_to_the_editor()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        Fixture f;
        ZuvorEntry* plan = f.place("Plan", f.plan);
        QVERIFY(plan);
        ShownWatch watch;
        QList<int> edited;
        close_next_editor(button == "Ok" ? "Ok" : "Cancel", &edited);
        QCOMPARE(f.open(ZQKindTask, plan->id()), int(ZQErrC_okFinished));
        QCOMPARE(f.delivered(), QList<int>{result});
        QCOMPARE(watch.shown, 0);
        QCOMPARE(edited.size(), 1);
        const ZuvorEntry* made = f.zuvor().find_entry(edited.first());
        if (result == int(ZQErrC_ok)) {
            QVERIFY(made);
            QCOMPARE(made->parent(), static_cast<ZQDBObject*>(plan));
            QCOMPARE(made->spec_id(), f.zuvor().spec_id_for_name("TaskItem"));
        } else {
            QVERIFY(!made || made->state() == 'D' || made->parent() == plan);
        }
        QTRY_COMPARE(zq_alive<CreateEntryQt>(), 0);
    }

    // A place that takes no type is nothing to choose: nothing shows.
    void place_without_types_cancels()
    {
        Fixture f;
        ZuvorEntry* closed = f.place("Closed", f.closed);
        QVERIFY(closed);
        ShownWatch watch;
        QCOMPARE(f.open(-1, closed->id()), int(ZQErrC_okCancel));
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_okCancel)});
        QCOMPARE(watch.shown, 0);
        QCOMPARE(f.children_of(closed->id()), QStringList());
    }

    // Both stages: the places with the top level first, then the types of
    // the picked place; each refill selects its first row without picking it.
    void place_then_type_stage()
    {
        Fixture f;
        ZuvorEntry* desk = f.place("Desk", f.desk);
        QVERIFY(desk);
        QVERIFY(f.place("Plan", f.plan));
        QStringList places, placeSelected, types, typeSelected;
        QList<int> placeHeights;
        QString placeHeader, typeHeader;
        int countAfterRefill = -1;
        QList<int> edited;
        zq_when_modal_shown<CreateEntryQt>([&](CreateEntryQt* d) {
            auto* list = d->findChild<QTreeWidget*>("createList");
            placeHeader = list->isHeaderHidden() ? QString() : list->headerItem()->text(0);
            places = rows(list);
            placeSelected = selected(list);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                placeHeights << list->visualItemRect(list->topLevelItem(i)).height();
            save_screen(d, "createentry_place");
            click_row(list, "Desk");
            typeHeader = list->isHeaderHidden() ? QString() : list->headerItem()->text(0);
            types = rows(list);
            typeSelected = selected(list);
            countAfterRefill = f.zuvor().object_count();
            save_screen(d, "createentry_type");
            close_next_editor("Ok", &edited);
            click_row(list, types.value(1));
        });
        const int before = f.zuvor().object_count();
        QCOMPARE(f.open(-1, -1), int(ZQErrC_ok));
        QCOMPARE(placeHeader, QString("Select where to put the new entry."));
        QCOMPARE(places, (QStringList{"Top Level Item", "Desk", "Plan"}));
        QCOMPARE(placeSelected, QStringList{"Top Level Item"});
        // The place rows stand as high as asked, as drawn in the shown dialog.
        QCOMPARE(placeHeights, QList<int>({30, 30, 30}));
        QCOMPARE(typeHeader, QString("Select the type of entry to create."));
        QCOMPARE(types.size(), 2);
        QCOMPARE(typeSelected, QStringList{types.first()});
        // Selected, not picked: the refill created nothing.
        QCOMPARE(countAfterRefill, before);
        QCOMPARE(edited.size(), 1);
        const ZuvorEntry* made = f.zuvor().find_entry(edited.first());
        QVERIFY(made);
        QCOMPARE(made->parent(), static_cast<ZQDBObject*>(desk));
        QCOMPARE(qs(f.zuvor().find_spec(made->spec_id())->name()), types.at(1).contains("Note") ? QString("NoteItem") : QString("TaskItem"));
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
    }

    // "Top Level Item" puts the entry straight under the zuvor's root.
    void top_level_item_hangs_under_the_root()
    {
        Fixture f;
        QVERIFY(f.place("Plan", f.plan));
        QList<int> edited;
        zq_when_modal_shown<CreateEntryQt>([&](CreateEntryQt* d) {
            auto* list = d->findChild<QTreeWidget*>("createList");
            // The top level takes one type: the pick creates the entry.
            close_next_editor("Ok", &edited);
            click_row(list, "Top Level Item");
        });
        QCOMPARE(f.open(-1, -1), int(ZQErrC_ok));
        QCOMPARE(edited.size(), 1);
        const ZuvorEntry* made = f.zuvor().find_entry(edited.first());
        QVERIFY(made);
        QCOMPARE(made->parent(), static_cast<ZQDBObject*>(&f.zuvor()));
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
    }

    // With no entry that can hold the kind the top level is the only
    // place, and it takes one type: straight to the editor, nothing shows.
    void no_place_for_the_kind_skips_the_place_stage()
    {
        Fixture f;
        QVERIFY(f.place("Plan", f.plan));
        ShownWatch watch;
        QList<int> edited;
        close_next_editor("Ok", &edited);
        QCOMPARE(f.open(ZQKindPerson, -1), int(ZQErrC_okFinished));
        QCOMPARE(watch.shown, 0);
        QCOMPARE(edited.size(), 1);
        const ZuvorEntry* made = f.zuvor().find_entry(edited.first());
        QVERIFY(made);
        QCOMPARE(made->parent(), static_cast<ZQDBObject*>(&f.zuvor()));
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
    }

    // The adding action's kind is the new entry's, unless its spec sets the
    // kind: Add Task in a file whose top level only takes the plain spec
    // makes a task the editor shows with its times and dates.
    void the_action_kind_is_the_new_entrys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("underPlan");
        QTest::addColumn<QString>("made");
        QTest::newRow("Add Task at the top level") << int('T') << false << "T";
        QTest::newRow("Add Appointment at the top level") << int('A') << false << "A";
        // Create Child and Create Sibling name the place and no kind: a task too.
        QTest::newRow("any kind at a named place") << -1 << false << "T";
        QTest::newRow("a spec that sets the kind") << int('J') << true << "T";
    }
    void the_action_kind_is_the_new_entrys()
    {
        QFETCH(int, kind);
        QFETCH(bool, underPlan);
        QFETCH(QString, made);
        Fixture f;
        ZuvorEntry* plan = f.place("Plan", f.plan);
        QVERIFY(plan);
        QList<int> edited;
        QStringList tabs;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            edited << d->entry_id();
            tabs = tab_pages(d);
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open(kind, underPlan ? plan->id() : f.zuvor().id()), int(ZQErrC_okFinished));
        QCOMPARE(edited.size(), 1);
        const ZuvorEntry* entry = f.zuvor().find_entry(edited.first());
        QVERIFY(entry);
        QCOMPARE(QString(QChar(entry->get_entry_type())), made);
        // A task's or an appointment's editor has its plan tab.
        QCOMPARE(tabs.contains("planTab"), made == "T" || made == "A");
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
        QTRY_COMPARE(zq_alive<CreateEntryQt>(), 0);
    }

    // Create Child under a project of a file without specs of its own: the
    // new entry is a task under it, in the task's whole editor.
    void create_child_under_a_project_makes_a_task()
    {
        EditorFixture f{QStringList()};
        ZQDBClipboardQt board(&f.zuvor());
        ZuvorEntry* project = f.planner_entry("Project", ZQKindTask);
        QVERIFY(project);
        ZuvorEntry* first = f.zuvor().create_entry(project, "", f.zuvor().spec_id_for_name(ZQDatabase::DefaultSpecName));
        QVERIFY(first && first->set_entry_type(ZQKindTask) == ZQErrC_ok);
        first->set_summary("Survey");
        QStringList tabs, fields;
        int edited = -1;
        zq_when_modal_shown<ZuvorEntryQt>([&](ZuvorEntryQt* d) {
            edited = d->entry_id();
            tabs = tab_pages(d);
            if (ZQFormQt* form = d->findChild<ZQFormQt*>("variableForm"))
                for (const char* name : {"Title", "Duration", "Start_After", "Due_Date", "Priority"})
                    if (form->find_item(name))
                        fields << name;
            click_bar_button(d, "Ok");
        });
        const int opened = CreateEntryQt::open_dialog(&f.zuvor(), &f.data, nullptr, &board, -1, project->id(),
                                                      ZQSlotQt(&f.results, "1done(int)"), nullptr);
        QCOMPARE(opened, int(ZQErrC_okFinished));
        const ZuvorEntry* child = f.zuvor().find_entry(edited);
        QVERIFY(child);
        QCOMPARE(QString(QChar(child->get_entry_type())), QString("T"));
        QVERIFY(child->parent() == project);
        tabs.sort();
        QCOMPARE(tabs, (QStringList{"dependTab", "details", "planTab", "propertiesTab", "repeatTab", "scriptTab",
                                    "spentTab", "tagsTab"}));
        QCOMPARE(fields, (QStringList{"Title", "Duration", "Start_After", "Due_Date", "Priority"}));
        QCOMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
        QTRY_COMPARE(zq_alive<CreateEntryQt>(), 0);
    }

    // After a paste every value is refreshed once more: where the store
    // refreshes in slices the dialog takes one a step and closes at the
    // end, with the values a refresh at once gives (twins built alike, the
    // same cut pasted). A refresh of the store's own under way at the paste
    // goes on past it.
    void paste_refreshes_in_slices_as_at_once_data()
    {
        QTest::addColumn<int>("slice");
        QTest::addColumn<bool>("underWay");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("slices of two") << 2 << false;
        QTest::newRow("slices of five") << 5 << false;
        QTest::newRow("slices of two, the store's own under way") << 2 << true;
    }
    void paste_refreshes_in_slices_as_at_once()
    {
        QFETCH(int, slice);
        QFETCH(bool, underWay);
        Fixture sliced, atOnce;
        for (Fixture* f : {&sliced, &atOnce}) {
            ZuvorEntry* plan = f->place("Plan", f->plan);
            ZuvorEntry* desk = f->place("Desk", f->desk);
            QVERIFY(plan && desk);
            const int item = f->zuvor().spec_id_for_name("TaskItem");
            for (int i = 0; i < 6; ++i) {
                ZuvorEntry* task = f->z->add("Task " + std::to_string(i), ZQKindTask, "Desk");
                QVERIFY(task);
                task->set_spec_id(item);
            }
            QCOMPARE(f->zuvor().write_session("Setup"), 0);
            QCOMPARE(f->zuvor().recalculate_variables(-1, true), 0);
        }
        QCOMPARE(zq_test_values_of(sliced.zuvor()), zq_test_values_of(atOnce.zuvor()));
        sliced.zuvor().set_value_slice(slice);
        const QStringList before = zq_test_values_of(atOnce.zuvor());
        for (Fixture* f : {&sliced, &atOnce}) {
            ZQIdList cut;
            for (int i : {1, 4})
                cut.add_id(f->z->id("Task " + std::to_string(i)));
            QCOMPARE(f->board.cut(cut, false), int(ZQErrC_ok));
        }
        if (underWay) {
            QCOMPARE(sliced.zuvor().refresh_every_variable(true), int(ZQErrC_ok));
            QVERIFY(sliced.zuvor().values_under_way());
        }
        QCOMPARE(atOnce.paste(atOnce.z->id("Plan")), int(ZQErrC_okFinished));
        QCOMPARE(atOnce.zuvor().values_under_way(), false);
        QCOMPARE(sliced.paste(sliced.z->id("Plan")), int(ZQErrC_okFinished));
        // Slices of two leave work for later steps; a refresh at once none
        // (nor the store's, where the paste's specs refreshed every value).
        QCOMPARE(sliced.zuvor().values_under_way(), slice > 0 && !underWay);
        QTRY_VERIFY(!sliced.zuvor().values_under_way() && zq_alive<CreateEntryQt>() == 0);
        QCOMPARE(sliced.children_of(sliced.z->id("Plan")), (QStringList{"Task 1", "Task 4"}));
        const QStringList want = zq_test_values_of(atOnce.zuvor());
        QVERIFY(want != before);
        const QStringList got = zq_test_values_of(sliced.zuvor());
        QVERIFY2(got == want, qPrintable(zq_test_first_difference(got, want)));
    }

    // Pasting where nothing fits: told under "Paste", nothing pasted.
    void paste_with_nothing_that_fits()
    {
        Fixture f;
        ZuvorEntry* closed = f.place("Closed", f.closed);
        ZuvorEntry* task = f.z->add("Loose");
        QVERIFY(closed && task);
        QCOMPARE(f.board.copy(one_id(task->id())), int(ZQErrC_ok));
        BoxSeen seen;
        answer_question(seen, "OK");
        ShownWatch watch;
        QCOMPARE(f.paste(closed->id()), int(ZQErrC_okCancel));
        QCOMPARE(seen.title, QString("Paste"));
        QCOMPARE(seen.message, QString("You cannot paste that type of entry here."));
        QCOMPARE(watch.shown, 0);
        QCOMPARE(f.children_of(closed->id()), QStringList());
    }

    // Copies that carry time are asked about, planned time first; "Yes"
    // keeps only planned time wholly beyond now plus 10,000 days, and
    // clears the spent time of the entries below too. Cut entries are
    // never asked about.
    void paste_asks_about_carried_time_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("copied") << false;
        QTest::newRow("cut") << true;
    }
    void paste_asks_about_carried_time()
    {
        QFETCH(bool, cut);
        Fixture f;
        ZuvorEntry* plan = f.place("Plan", f.plan);
        ZuvorEntry* task = f.z->add("Carry");
        QVERIFY(plan && task);
        ZuvorEntry* child = f.z->add("Below", ZQKindTask, "Carry");
        QVERIFY(child);
        task->set_spec_id(f.zuvor().spec_id_for_name("TaskItem"));
        child->set_spec_id(f.zuvor().spec_id_for_name("TaskItem"));
        ZQDate far = date_now();
        far.add(10001, 0, 0);
        ZQDate farEnd = far;
        farEnd.add(0, 3600, 0);
        task->get_plan().edit_planned().insert(ZQDateSlot(far, farEnd, true), -1);
        task->get_plan().edit_planned().insert(june_hours(3, 9, 10), -1);
        QCOMPARE(task->get_spent().record_time(june(2, 9), ZQDuration(3600), -1), int(ZQErrC_ok));
        QCOMPARE(child->get_spent().record_time(june(2, 11), ZQDuration(600), -1), int(ZQErrC_ok));
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        const ZQIdList ids = one_id(task->id());
        QCOMPARE(cut ? f.board.cut(ids, false) : f.board.copy(ids), int(ZQErrC_ok));

        QStringList asked;
        BoxWatch* none = cut ? new BoxWatch : nullptr;
        BoxSeen first, second;
        if (!cut) {
            zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                asked << box->windowTitle() + ": " + box->findChild<QLabel*>("messageField")->text();
                answer_question(second, "Yes");
                click_bar_button(box, "Yes");
            });
        }
        QCOMPARE(f.paste(plan->id()), int(ZQErrC_okFinished));
        if (cut) {
            // Nothing to wait for: a while in which no box shows proves a cut asks nothing.
            QTest::qWait(200);
            QCOMPARE(none->seen, 0);
            delete none;
            QCOMPARE(f.children_of(plan->id()), QStringList{"Carry"});
            return;
        }
        QTRY_COMPARE(second.count, 1);
        asked << second.title + ": " + second.message;
        QCOMPARE(asked, (QStringList{"Paste: Do you want to remove planned time for these entries?",
                                     "Paste: Do you want to remove spent time for these entries?"}));
        QTRY_COMPARE(zq_alive<CreateEntryQt>(), 0);
        const ZuvorEntry* copy = f.zuvor().find_entry(plan->descendant_ids(false).at(0));
        QVERIFY(copy && copy != task);
        const ZQDateSet& planned = copy->get_plan().get_planned();
        QCOMPARE(planned.count(), 1);
        QCOMPARE(planned.entry(0)->slot().start(), far);
        QCOMPARE(copy->get_spent().get_sessions().count(), 0);
        const ZuvorEntry* copyBelow = f.zuvor().find_entry(copy->descendant_ids(false).at(0));
        QVERIFY(copyBelow);
        QCOMPARE(copyBelow->get_spent().get_sessions().count(), 0);
        // The originals keep theirs.
        QCOMPARE(task->get_spent().get_sessions().count(), 1);
        QCOMPARE(task->get_plan().get_planned().count(), 2);
    }

    // Paste As edits the new entries when the setting says so: one at once,
    // two after the question, one after the other.
    void paste_as_edits_the_new_entries_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("editors");
        QTest::newRow("one, on") << 1 << true << 0 << 1;
        QTest::newRow("two, on") << 2 << true << 1 << 2;
        QTest::newRow("one, off") << 1 << false << 0 << 0;
        QTest::newRow("two, off") << 2 << false << 0 << 0;
    }
    void paste_as_edits_the_new_entries()
    {
        QFETCH(int, count);
        QFETCH(bool, setting);
        QFETCH(int, questions);
        QFETCH(int, editors);
        Fixture f;
        ZuvorSettings::UserValues values;
        values.editPasteAs = setting;
        f.zuvor().get_settings().use_fixed_user_values(values);
        ZuvorEntry* plan = f.place("Plan", f.plan);
        QVERIFY(plan);
        ZQIdList ids;
        for (int i = 0; i < count; ++i)
            ids.add(ZQId(f.z->add("Copy " + std::to_string(i))->id()));
        QCOMPARE(f.zuvor().write_session("Setup"), 0);
        QCOMPARE(f.board.copy(ids), int(ZQErrC_ok));

        BoxSeen seen;
        QList<int> edited;
        QTimer driver;
        // Answers whatever comes: the question with Yes, every editor with Ok.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<ZQMessageBoxQt*>(modal)) {
                ++seen.count;
                seen.message = box->findChild<QLabel*>("messageField")->text();
                seen.title = box->windowTitle();
                if (QPushButton* yes = zq_bar_button(box, "Yes"))
                    QTest::mouseClick(yes, Qt::LeftButton);
            } else if (auto* editor = qobject_cast<ZuvorEntryQt*>(modal)) {
                if (editor->isVisible() && (edited.isEmpty() || edited.last() != editor->entry_id())) {
                    edited << editor->entry_id();
                    if (QPushButton* ok = zq_bar_button(editor, "Ok"))
                        QTest::mouseClick(ok, Qt::LeftButton);
                }
            }
        });
        driver.start(20);
        QCOMPARE(f.paste_as(plan->id()), int(ZQErrC_okFinished));
        QTRY_COMPARE(f.delivered(), QList<int>{int(ZQErrC_ok)});
        driver.stop();
        QCOMPARE(seen.count, questions);
        if (questions) {
            QCOMPARE(seen.title, QString("Paste As"));
            QCOMPARE(seen.message, QString("Do you want to edit the new records?"));
        }
        const std::vector<int> made = plan->descendant_ids(false);
        QCOMPARE(int(made.size()), count);
        QCOMPARE(edited.size(), editors);
        for (int i = 0; i < editors; ++i)
            QCOMPARE(edited.at(i), made.at(size_t(i)));
    }
};

QTEST_MAIN(TestCreateEntryQt)
#include "moc_EntryEditorTest.cpp"
#include "tst_createentryqt.moc"
