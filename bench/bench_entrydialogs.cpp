// The manual plan dialog, the entry editor's tags tab and the create-entry
// dialog in a zuvor of 20,000 entries (1,000 bookmarked projects of 19 tasks
// each) and 1,000 blocking appointments of the one person, each 5 minutes
// long and repeating weekly, ten minutes apart round the clock, so that half
// of the person's 09:00-17:00 weekdays are taken in small pieces; every tenth
// task has two planned sessions of the person. The clock stands at Monday
// 4 January 2027 08:00 UTC. Prints, in wall-clock milliseconds (and the main
// thread's processor time):
//   the plan dialog's free-time list (refresh_free_time) for a 3-hour task,
//   and the free time of the whole window that Automatic takes from;
//   a keystroke in its start field that completes a date (the clash check and
//   the redraw), and every keystroke of typing a whole date;
//   a keystroke in the tags tab's filter (the suggestions refilled);
//   the create-entry dialog from its opener until it shows its place list,
//   and the place list's refill alone.
// Run offscreen with TZ set (QT_QPA_PLATFORM=offscreen TZ=UTC), a Release
// build for the figures.
//   bench_entrydialogs [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Fills one zuvor with projects, tasks and repeating appointments through the fixture, then
// measures three dialogs on it in turn. The clock is pinned before the fixture is built, so that
// the dialogs' present falls in the weeks the data covers. The plan dialog is shown and driven
// directly from main; the other two block in their opener, so a zero timer queued beforehand does
// the measuring from inside their event loop and closes them. Samples gather in one BenchStats per
// action and are printed at the end of each block.
constexpr int Entries = 20000;
constexpr int PerProject = 20;
constexpr int Appointments = 1000;

// Monday 4 January 2027, 08:00 UTC.
std::int64_t pinned_clock()
{
    // Seconds become microseconds. The cast comes before the multiplication, so the product is
    // worked out in 64 bits whatever the width of time_t.
    return static_cast<std::int64_t>(ZQDate(2027, 0, 3, 8, 0, 0, 0, 0).to_time_t()) * 1000000;
}

// Months and days count from zero, so day 0 is Monday 4 January: day_at(1, 602) is Tuesday 5
// January, 10:02. Days past the end of January are passed on as they are (day 40 gives 43), which
// relies on ZQDate carrying them into the later months.
ZQDate day_at(int day, int minute)
{
    return ZQDate(2027, 0, 3 + day, 0, 0, 0, 0, 0) + ZQDuration(minute * 60);
}

// A null parent makes a top-level entry. The kind is stored both as the entry's own and as its
// calculated type, since the fixture fills in calculated values itself. Null comes back when the
// entry cannot be made or refuses the kind.
ZuvorEntry* add_entry(Zuvor& zuvor, ZuvorEntry* parent, const std::string& title, char kind, int specId)
{
    ZuvorEntry* e = zuvor.create_entry(parent, "", specId);
    if (!e || error_is_failure(e->set_entry_type(kind)))
        return nullptr;
    e->set_calc_entry_type(kind);
    e->set_summary(title);
    return e;
}

// Gives the id of the schema with this name, or -1 on failure. A schema that is already there is
// used as it stands, and the text passed in is then ignored.
int add_spec(Zuvor& zuvor, const std::string& name, const std::string& text)
{
    if (const ZQObjectSpec* known = zuvor.find_spec_by_name(name))
        return known->id();
    std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
    s->set_definition_text(text);
    // The plain pointer is kept because add_spec is given the owning pointer itself, which may be
    // empty afterwards. Resolving comes second and is skipped when the adding fails.
    ZQObjectSpec* added = s.get();
    if (zuvor.add_spec(s) != 0 || zuvor.resolve_spec(added, nullptr) != 0)
        return -1;
    return added->id();
}

// Holds the zuvor together with what the measurements need to find in it. The pointer and the ids
// mean something only after build has returned true; person points to an object added to this
// zuvor, so it must not be used beyond it.
struct Fixture
{
    Zuvor zuvor;
    Resource* person = nullptr;
    int work = -1;
    std::vector<int> tasks;
    // Set at the end of build to the task at index 19,000 / 2 + 1 = 9,501. Sessions go to the
    // indexes divisible by ten, so this one has none.
    int planTask = -1;

    // The time type and the person come first because the tasks and appointments store their ids.
    // Any step that fails ends the build at once and leaves the zuvor partly filled.
    bool build(const std::string& path)
    {
        if (zuvor.create_file(path, true) != ZQErrC_ok)
            return false;
        TimeType* type = bench_add_object<TimeType>(zuvor, &zuvor, ZuvorTimeTypeTag);
        person = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
        if (!type || !person)
            return false;
        type->set_name("Work");
        work = type->id();
        person->set_user_name("Ann");
        // 09:00-17:00 on the weekdays of the planning year.
        ZQDateSetGroup& group = person->get_date_set_group();
        group.clear();
        // Day 0 is a Monday, so remainders 0 to 4 are Monday to Friday. The 372 days are 53 weeks
        // and one more Monday, which gives 53 * 5 + 1 = 266 slots.
        for (int day = 0; day < 372; ++day)
            if (day % 7 < 5)
                (void)group.add_slot(ZQDateSlot(day_at(day, 9 * 60), day_at(day, 17 * 60), false), person->id(),
                                     "Work", false);

        const int spec = zuvor.spec_id_for_name(ZQDatabase::DefaultSpecName);
        // AnyItem has to be added before Folder, whose definition refers to it by name.
        const int item = add_spec(zuvor, "AnyItem", "$<EntryType> = eval(\"Task Event Journal Person Address Place\");\n");
        const int folder = add_spec(zuvor, "Folder", "$[e] = ${AnyItem}[];\n$[f] = ${AnyItem}[];\n");
        if (spec < 0 || item < 0 || folder < 0)
            return false;
        ZuvorEntry* project = nullptr;
        for (int i = 0; i < Entries; ++i) {
            // Entry 0 starts a project, so a task always has a parent. Of each 20 entries one is
            // the project and 19 are tasks.
            if (i % PerProject == 0) {
                project = add_entry(zuvor, nullptr, "Project " + std::to_string(i / PerProject), ZQKindObject, folder);
                if (!project)
                    return false;
                project->set_bookmark(true);
                continue;
            }
            ZuvorEntry* task = add_entry(zuvor, project, "Task " + std::to_string(i), ZQKindTask, spec);
            if (!task)
                return false;
            task->person_pair().calc = person->id();
            task->time_type_pair().calc = work;
            task->duration_pair().orig.set_duration(ZQDuration(3 * 3600));
            task->duration_pair().calc = task->duration_pair().orig;
            // The size is read before this task is appended, so it is the task's own index. Index
            // 120 gives day 12, a Saturday: weekends get sessions too. From index 3,600 on the
            // days start again at 0, so several tasks share the same half hours.
            if (tasks.size() % 10 == 0) {
                const int day = static_cast<int>(tasks.size() / 10) % 360;
                task->get_plan().edit_planned().insert(ZQDateSlot(day_at(day, 9 * 60), day_at(day, 9 * 60 + 30), false),
                                                       person->id());
                task->get_plan().edit_planned().insert(
                    ZQDateSlot(day_at(day, 14 * 60), day_at(day, 14 * 60 + 30), false), person->id());
            }
            tasks.push_back(task->id());
        }
        ZuvorEntry* diary = add_entry(zuvor, nullptr, "Diary", ZQKindObject, folder);
        if (!diary)
            return false;
        for (int i = 0; i < Appointments; ++i) {
            ZuvorEntry* a = add_entry(zuvor, diary, "Meeting " + std::to_string(i), ZQKindEvent, spec);
            if (!a)
                return false;
            a->get_properties().set_time_type_id(TimeTypeBlocking);
            a->time_type_pair().calc = TimeTypeBlocking;
            a->person_pair().calc = person->id();
            // Seven appointments in a row share a start time, one for each weekday, and the next
            // seven begin ten minutes later. i = 100 gives 14 * 10 = 140 minutes on day 2:
            // Wednesday 02:20 to 02:25. The last, i = 999, starts at 23:40, so no start time wraps
            // round to midnight.
            const int start = (i / 7) * 10 % (24 * 60);
            a->get_time().set_time_slot(ZQDateSlot(day_at(i % 7, start), day_at(i % 7, start + 5), false));
            ZQDateRepeat& rule = a->get_repeat_rule();
            rule.set_type(ZQDateRepeat::Days);
            // Seven days keep each appointment on its weekday. The rule's time and length repeat
            // those of the slot set above.
            rule.set_interval(7);
            rule.set_times({ZQDuration(start * 60)});
            rule.set_offset_duration(ZQDuration(5 * 60));
        }
        // Free of planned sessions: the plan dialog's task.
        planTask = tasks[tasks.size() / 2 + 1];
        return zuvor.write_session("Setup") == ZQErrC_ok;
    }
};

// Puts in all but the last character at once and sends that one as a real key press, so the field
// sees a single keystroke that completes the text. The text must not be empty, and its last
// character has to exist in Latin-1.
void type_last_key(QLineEdit* field, const QString& text)
{
    field->setText(text.left(text.size() - 1));
    field->setFocus();
    // Moves the cursor to the end without selecting, so that the key is appended and replaces
    // nothing.
    field->end(false);
    QTest::keyClick(field, text.at(text.size() - 1).toLatin1());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_entrydialogs");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    date_set_clock(&pinned_clock);
    ZQDEntryEditDetailsQt::set_screen_width(1600);
    Fixture f;
    if (!f.build(home.path("bench.zqd").toStdString())) {
        std::fprintf(stderr, "the zuvor was not built\n");
        return 1;
    }
    ZuvorQtData data(0);
    data.set_user(f.person->id());
    std::printf("%d entries, %d repeating appointments\n", Entries, Appointments);
    {
        // What one appointment takes over the year.
        const ZuvorEntry* first = f.zuvor.find_entry(f.tasks.back() + 2);
        std::vector<ZQDateSlot> taken;
        ZQDateSlot year;
        f.zuvor.get_settings().get_lookahead_slot(year, true);
        // The entry was looked up two ids after the last task: the diary takes the next id and the
        // first appointment the one after, as long as ids are given out in sequence. Nothing is
        // printed if it is not found or has no occurrence.
        if (first && first->get_repeat().occurrences_in(year, taken) == ZQErrC_ok && !taken.empty())
            std::printf("%s: %d occurrences, the second %s - %s\n", first->summary().c_str(),
                        static_cast<int>(taken.size()), taken.size() > 1 ? taken[1].start().format("%D %T").c_str() : "",
                        taken.size() > 1 ? taken[1].end().format("%D %T").c_str() : "");
    }

    // The plan dialog, shown as a user sees it.
    {
        ZQIdList ids;
        ids.add_id(f.planTask);
        PlanQt dialog(&f.zuvor, ids, f.person->id(), date_now(), nullptr);
        dialog.show();
        BenchStats freeTime, wholeWindow, lastKey, typing;
        // The whole window is worked out in a fifth of the runs, at least once: 15 runs give 3.
        // Its count is printed before the next loop refreshes the free time again.
        for (int run = 0; run < std::max(1, runs / 5); ++run)
            bench_timed(wholeWindow, [&] { (void)dialog.refresh_free_time(false); });
        std::printf("free times in the window: %d\n", dialog.free_time().count());
        for (int run = 0; run < runs; ++run)
            bench_timed(freeTime, [&] { (void)dialog.refresh_free_time(true); });
        std::printf("free times the list was filled from: %d (it shows the first 50)\n", dialog.free_time().count());
        auto* start = dialog.findChild<QLineEdit*>("startField");
        // The start moves from Tuesday to Friday with the run, so the completed date differs from
        // the one before. At 10:00 each day an appointment takes five minutes (minute 600 is 60 *
        // 10, reached at i = 420 to 426), and 10:02 falls inside it.
        for (int run = 0; run < runs; ++run) {
            // Over a booked piece: the check cuts the proposal.
            const QString text = QString::fromStdString(day_at(1 + run % 4, 10 * 60 + 2).format("%D %T"));
            // The sample spans the whole helper, so setting the shortened text is counted along
            // with the key.
            bench_timed(lastKey, [&] { type_last_key(start, text); });
        }
        std::printf("proposal after the last keystroke: %s - %s\n", dialog.proposal().start().format("%D %T").c_str(),
                    dialog.proposal().end().format("%D %T").c_str());
        const QString whole = QString::fromStdString(day_at(2, 11 * 60).format("%D %T"));
        for (int run = 0; run < std::max(1, runs / 5); ++run) {
            start->setFocus();
            // With everything selected, the first key replaces the old date and the others append
            // to it.
            start->selectAll();
            for (QChar c : whole)
                bench_timed(typing, [&] { QTest::keyClick(start, c.toLatin1()); });
        }
        freeTime.print("plan dialog: free-time list");
        wholeWindow.print("plan dialog: the whole window's free time");
        lastKey.print("plan dialog: keystroke completing a date");
        typing.print("plan dialog: any keystroke of a date");
        dialog.close_dialog(ZQErrC_okCancel, true);
    }

    // The tags tab's filter.
    {
        BenchStats keys;
        bool measured = false;
        const int id = f.tasks[f.tasks.size() / 3];
        // edit_entry below does not return until the editor is closed, so this is queued first and
        // runs once the editor's event loop turns. The captured locals stay alive meanwhile
        // because main is waiting in that call.
        QTimer::singleShot(0, [&] {
            measured = true;
            ZuvorEntryQt* editor = ZuvorEntryQt::find_editor(id);
            if (!editor)
                return;
            editor->findChild<QTabWidget*>("tabWidget")->setCurrentWidget(editor->findChild<QWidget*>("tagsTab"));
            auto* filter = editor->findChild<ZQLineEditQt*>("tagFilterField");
            filter->setFocus();
            const QString typed = "task 12";
            int found = 0;
            for (int run = 0; run < std::max(1, runs / 5); ++run) {
                for (QChar c : typed)
                    bench_timed(keys, [&] { QTest::keyClick(filter, c.toLatin1()); });
                found = editor->findChild<QTreeWidget*>("tagAddList")->topLevelItemCount();
                // One Backspace for each typed character empties the filter for the next run.
                // These keys go into the same statistics: 7 typed and 7 deleted make 14 samples a
                // run. The rows were counted before, while the full text still stood in the field.
                for (int i = 0; i < typed.size(); ++i)
                    bench_timed(keys, [&] { QTest::keyClick(filter, Qt::Key_Backspace); });
            }
            std::printf("suggestions for \"%s\": %d rows\n", qPrintable(typed), found);
            // Ends the editor's loop, which lets edit_entry return.
            editor->confirm_cancel(ZuvorEntryQt::YesOption, ZQId());
        });
        const int result = ZuvorEntryQt::edit_entry(&f.zuvor, &data, nullptr, id, -1, false, ZQSlotQt(), nullptr);
        // Objects given to deleteLater are freed by an event loop, and main runs none of its own
        // between the blocks. Sending the events by hand frees the editor before the next
        // measurement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!measured || error_is_failure(result)) {
            std::fprintf(stderr, "the editor did not open (%d)\n", result);
            return 1;
        }
        keys.print("tags tab: filter keystroke");
    }

    // The create-entry dialog's place list.
    {
        ZQDBClipboardQt board(&f.zuvor);
        BenchStats opening, refill;
        int rows = 0;
        for (int run = 0; run < runs; ++run) {
            const auto started = BenchClock::now();
            const double startCpu = bench_cpu_ms();
            bool shown = false;
            // The clock was started before the opener is called, so the opening sample covers
            // building and filling the dialog up to the first turn of its event loop. That sample
            // is stored before the refill is timed, which keeps the two apart.
            QTimer::singleShot(0, [&] {
                opening.wall.push_back(bench_ms_since(started));
                opening.cpu.push_back(bench_cpu_ms() - startCpu);
                // Without a dialog of this type the run stays marked as not shown, and the program
                // ends with an error after the opener returns.
                auto* dialog = qobject_cast<CreateEntryQt*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                shown = true;
                rows = dialog->findChild<ZQTreeWidgetQt*>("createList")->topLevelItemCount();
                bench_timed(refill, [&] { (void)dialog->do_update_display(); });
                // Ends the modal loop; the next run can start only after that.
                dialog->close_pressed();
            });
            (void)CreateEntryQt::open_dialog(&f.zuvor, &data, nullptr, &board, -1, -1, ZQSlotQt(), nullptr);
            // Frees this run's dialog now, so that closed dialogs do not pile up and weigh on the
            // later runs.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!shown) {
                std::fprintf(stderr, "run %d: the create-entry dialog did not show\n", run);
                return 1;
            }
        }
        std::printf("place rows: %d\n", rows);
        opening.print("create entry: open until the places show");
        refill.print("create entry: place list refill");
    }
    BENCH_OK(f.zuvor.close());
    return 0;
}
