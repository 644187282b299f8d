/*
 * Reads and writes a planner entry's fields by name, as text, and checks that each write reaches
 * the part of the entry that holds the value: due data, time slot, repeat rule, baseline,
 * properties or dependencies. Each test builds its own Fields fixture, requires ok() before it
 * follows a pointer, writes through set or a typed setter, then compares typed getters with the
 * text that get returns. The last tests go through stored variables and the checks for calculated
 * names and valid values instead. Errors collect in one shared ZQError instance, so it is emptied
 * after each test.
 */
#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Returns a copy, so text taken before a later set still holds the old value to compare with.
std::string get(const ZuvorEntry& e, const char* name)
{
    return e.system_text(name, "");
}

// Reports nothing back: a refused or ignored value shows only in a later read or in the captured
// error text.
void set(ZuvorEntry& e, const std::string& name, const std::string& value)
{
    e.set_system_value(name, "", value);
}

// The person "ann" and the time type "Garden" beside a project with two tasks.
struct Fields : DisplayTestZuvor {
    // All six pointers are null until the constructor fills them, and the fixture deletes none of
    // them itself.
    Resource* ann = nullptr;
    TimeType* garden = nullptr;
    ZuvorEntry* project = nullptr;
    ZuvorEntry* task = nullptr;
    ZuvorEntry* other = nullptr;
    ZuvorEntry* event = nullptr;
    Fields()
    {
        ann = person("ann");
        garden = time_type("Garden");
        // The project must come before the two tasks, which take it as their parent; those two are
        // what its Children field counts. The meeting gets no parent.
        project = entry("Project");
        task = entry("Task", ZQKindTask, project);
        other = entry("Other", ZQKindTask, project);
        event = entry("Meeting", ZQKindEvent);
    }
    bool ok() const { return ann && garden && project && task && other && event; }
};

// An entry whose "reopen" trigger appends to its variable Log.
void log_reopen(ZuvorEntry& e)
{
    // Log is added before the script that reads it. The script appends, so two reopenings would
    // leave "reopen;reopen;" and a test can tell one run of the trigger from several.
    ZQ_EXPECT_OK(e.add_variable(new ZQVariable("Log", "", true)));
    ZQ_EXPECT_OK(e.add_script(new ZQDBScript("on_reopen", "ZQSet('Log', ZQGet('Log') + 'reopen;');")));
}

} // namespace

class TestEntryFields : public QObject
{
    Q_OBJECT

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_entryfields")); }
    // Qt Test calls this after each data row too, so a refusal reported in one row is gone before
    // the next.
    void cleanup() { ZQError::instance()->clear(); }

    void reading()
    {
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        // The planner's own children, not the dated entry's carried ones.
        QCOMPARE(get(*f.project, "Children"), std::string("2"));
        QCOMPARE(get(task, "Children"), std::string("0"));
        QCOMPARE(get(task, "Repeating"), std::string("0"));
        QCOMPARE(get(task, "IsComplete"), std::string("0"));
        QCOMPARE(get(task, "Spent"), std::string("00:00:00"));
        // The session runs from 9:00 to 10:30, which is 90 minutes and reads as 01:30:00. The sum
        // is worked out by the explicit call before the read; the 0 it returns is not the time
        // spent.
        task.get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, 9, 9), day2026(6, 9, 10, 30), true), -1);
        QCOMPARE(task.get_spent().compute_time_spent(true), 0);
        QCOMPARE(get(task, "Spent"), std::string("01:30:00"));
        QCOMPARE(get(task, "Auto_Baseline"), std::string("None"));
        task.get_baseline().set_auto_baseline(EntryBaseline::AutoFollowHoursDate);
        QCOMPARE(get(task, "Auto_Baseline"), std::string("FollowHoursDate"));
        // Choosing an automatic baseline enters no baseline values: duration and start still read
        // as empty.
        QCOMPARE(get(task, "Baseline_Duration"), std::string());
        QCOMPARE(get(task, "Baseline_Start"), std::string());
        // The calculated resource: by user name while the zuvor has it, else its id.
        task.person_pair().calc = f.ann->id();
        QCOMPARE(get(task, "Resource"), std::string("ann"));
        // This must be a number that no resource of the fixture has as its id, or the read would
        // give a user name.
        task.person_pair().calc = 77;
        QCOMPARE(get(task, "Resource"), std::string("77"));
        // The total over the occurrences; empty without an entered duration.
        task.get_due().set_duration(ZQDuration(3600));
        // 3600 seconds are one hour. With nothing done yet, total and remaining both come out as
        // 01:00:00.
        QCOMPARE(task.get_due().calc_progress(true), 0);
        QCOMPARE(get(task, "TotalDuration"), std::string("01:00:00"));
        QCOMPARE(get(task, "TotalRemaining"), std::string("01:00:00"));
        QCOMPARE(get(*f.other, "TotalDuration"), std::string());
        // An unknown field name reads as empty text, the same as a known field without a value.
        QCOMPARE(get(task, "Unknown_Field"), std::string());
        QCOMPARE(get(task, "Title"), std::string("Task"));
    }

    // Every title, in the form the setter splits: reading and writing back
    // keeps every dependency.
    void depend_titles_round_trip()
    {
        Fields f;
        QVERIFY(f.ok());
        set(*f.task, "Depend_Title", "Alpha;Beta");
        // The reference is kept over the later writes, so replacing the titles has to change this
        // same object and not put another in its place.
        EntryDepend& depend = f.task->get_depend();
        QCOMPARE(depend.title_count(), 2);
        const std::string text = get(*f.task, "Depend_Title");
        // The text read back ends in a separator that the input lacked. Written to the other task
        // it still gives two titles: the last semicolon adds no empty third one.
        QCOMPARE(text, std::string("Alpha;Beta;"));
        set(*f.other, "Depend_Title", text);
        QCOMPARE(f.other->get_depend().title_count(), 2);
        QCOMPARE(f.other->get_depend().get_dependency_title(0), std::string("Alpha"));
        QCOMPARE(f.other->get_depend().get_dependency_title(1), std::string("Beta"));
        // A new text replaces the list; an empty one clears it.
        set(*f.task, "Depend_Title", "Gamma;");
        QCOMPARE(depend.title_count(), 1);
        QCOMPARE(get(*f.task, "Depend_Title"), std::string("Gamma;"));
        set(*f.task, "Depend_Title", "");
        QCOMPARE(depend.title_count(), 0);
        QCOMPARE(get(*f.task, "Depend_Title"), std::string());
    }

    void resource_and_time_type_data()
    {
        QTest::addColumn<QString>("name");
        // The type of a column must be the one its QFETCH names, or Qt Test stops the run; a char
        // column therefore has to be fetched as char.
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected"); // -100: ann's id, -101: Garden's id
        QTest::newRow("resource by user name") << "Resource" << 'T' << "ann" << -100;
        QTest::newRow("resource by digits") << "Resource" << 'T' << "7" << 7;
        QTest::newRow("resource empty") << "Resource" << 'T' << "" << -2;
        // An unknown user name resets the resource to -2, just as empty text does, while an
        // unknown time type further down leaves the stored 9 alone.
        QTest::newRow("resource unknown name") << "Resource" << 'T' << "bob" << -2;
        // User names are matched by exact case, unlike time type names, where "gARDEN" finds
        // Garden.
        QTest::newRow("resource of another case") << "Resource" << 'T' << "Ann" << -2;
        QTest::newRow("time type empty on a task") << "TimeType" << 'T' << "" << -2;
        // Empty text gives an appointment another value than a task: -4 instead of -2.
        QTest::newRow("time type empty on an appointment") << "TimeType" << 'A' << "" << -4;
        QTest::newRow("time type by digits") << "TimeType" << 'T' << "3" << 3;
        QTest::newRow("time type by name, any case") << "TimeType" << 'T' << "gARDEN" << -101;
        QTest::newRow("time type unknown name") << "TimeType" << 'T' << "Sleep" << 9;
    }
    void resource_and_time_type()
    {
        QFETCH(QString, name);
        QFETCH(char, kind);
        QFETCH(QString, value);
        QFETCH(int, expected);
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& e = kind == ZQKindEvent ? *f.event : *f.task;
        EntryProperties& props = e.get_properties();
        // Both ids start at 9, which no row writes, so a 9 at the end means that the field was
        // left unchanged.
        props.set_resource_id(9);
        props.set_time_type_id(9);
        set(e, name.toStdString(), value.toStdString());
        // The real ids exist only once this row's fixture is built, after the data function has
        // run, so the markers are exchanged here. They must differ from real expectations such as
        // -2 and -4.
        if (expected == -100)
            expected = f.ann->id();
        if (expected == -101)
            expected = f.garden->id();
        QCOMPARE(name == "Resource" ? props.get_resource_id_orig() : props.get_time_type_id_orig(), expected);
    }

    void completion_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("slotCleared");
        QTest::addColumn<QString>("log");
        // Values are held between 0 and 100: 150 becomes 100, and -5 becomes 0 in the next row.
        QTest::newRow("150 completes") << 20.0 << "150" << 100.0 << false << "";
        QTest::newRow("negative sets 0") << 20.0 << "-5" << 0.0 << true << "";
        QTest::newRow("100 on a complete task") << 100.0 << "100" << 100.0 << false << "";
        // The trigger runs when a complete task drops below 100. The next row writes the same 40
        // to a task that was already open, and its log stays empty.
        QTest::newRow("40 on a complete task") << 100.0 << "40" << 40.0 << true << "reopen;";
        QTest::newRow("40 on an open task") << 20.0 << "40" << 40.0 << true << "";
    }
    void completion()
    {
        QFETCH(double, before);
        QFETCH(QString, value);
        QFETCH(double, after);
        QFETCH(bool, slotCleared);
        QFETCH(QString, log);
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        log_reopen(task);
        // A slot on 1 June lies apart from both the current time and the end of time, so kept,
        // replaced and cleared slots can be told from each other.
        const ZQDateSlot slot(day2026(6, 1, 9), day2026(6, 1, 10), true);
        task.get_time().set_time_slot(slot);
        // The starting progress is set directly, not through the named field under test.
        task.get_due().set_progress(before);
        set(task, "Complete", value.toStdString());
        QCOMPARE(task.get_due().get_progress(), after);
        QCOMPARE(QString::fromStdString(task.variable_text("Log", ZQFlags<ZQVarText>())), log);
        // Three outcomes: an open result moves the start to the end of time, a task that was
        // already complete keeps its slot of 1 June, and a newly completed one starts at the
        // current time, which the test expects to be noon on 10 June.
        if (slotCleared)
            QVERIFY(task.get_time().get_time_slot().start().is_end_of_time());
        else if (before >= 100.0)
            QVERIFY(task.get_time().get_time_slot() == slot);
        else // marked done now
            QCOMPARE(task.get_time().get_time_slot().start().to_time_t(), day2026(6, 10, 12).to_time_t());
    }

    // Marking done pushes derived variables back into the entry: a derived
    // "Complete" of a repeating entry must not mark it done again and again.
    void derived_completion_of_a_repeating_entry_ends()
    {
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        ZQDateRepeat& rule = task.get_repeat_rule();
        rule.set_type(ZQDateRepeat::Days);
        rule.set_interval(1);
        // The daily rule makes 11 June 17:00 the next due date after this one.
        task.get_due().set_due(day2026(6, 10, 17));
        ZQVariable* complete = new ZQVariable("Complete");
        // With this fixed text of 100, a push of derived variables writes "Complete" again while
        // the first write is still being handled.
        complete->set_spec("100");
        complete->set_derived(true);
        complete->set_sys_value(true);
        ZQ_EXPECT_OK(task.add_variable(complete));
        set(task, "Complete", "100");
        // Moved on to the next occurrence once, open again.
        QVERIFY(task.get_due().get_due_orig() > day2026(6, 10, 17));
        // One step gives 11 June 17:00, which lies within the bounds. A second completion would
        // give 12 June 17:00, past midnight at the start of that day, and fail here.
        QVERIFY(task.get_due().get_due_orig() <= day2026(6, 12, 0));
        QCOMPARE(task.get_due().get_progress(), 0.0);
    }

    void repeat_fields()
    {
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        ZQDateRepeat& rule = task.get_repeat_rule();
        set(task, "Repeating", "1");
        // Switching repetition on for an entry without a rule makes an expression rule, with the
        // default due text read below.
        QCOMPARE(rule.type(), int(ZQDateRepeat::Expression));
        QCOMPARE(get(task, "Repeating"), std::string("1"));
        QCOMPARE(get(task, "Repeat_Due"), std::string("+1 Day 11PM"));
        // A task's start comes from the offset expression.
        set(task, "Repeat_Start", "-2 Days");
        QCOMPARE(rule.offset_expression(), std::string("-2 Days"));
        QCOMPARE(get(task, "Repeat_Start"), std::string("-2 Days"));
        // The appointment reads as empty here, since no offset expression was given to it.
        QCOMPARE(get(*f.event, "Repeat_Start"), std::string());
        // An empty due expression clears the rule.
        set(task, "Repeat_Due", "");
        QCOMPARE(rule.type(), int(ZQDateRepeat::NotRepeating));
        // A rule of another type is not changed by the expression fields or by 0.
        rule.set_type(ZQDateRepeat::Days);
        set(task, "Repeat_Due", "");
        set(task, "Repeating", "0");
        QCOMPARE(rule.type(), int(ZQDateRepeat::Days));
        set(task, "Repeating", "1");
        // The entry already repeats by days, so switching repetition on again does not turn its
        // rule into an expression.
        QCOMPARE(rule.type(), int(ZQDateRepeat::Days));
    }

    void entry_type_and_flags()
    {
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& e = *f.other;
        // Starts from the task's value for no time type, so that the change of kind has something
        // to convert: -2 becomes -4 for an appointment and returns to -2 for a task.
        e.get_properties().set_time_type_id(-2);
        set(e, "EntryType", "Event");
        QCOMPARE(e.kind_letter(), 'A');
        QCOMPARE(e.get_entry_type(), 'A');
        QCOMPARE(e.get_properties().get_time_type_id_orig(), -4);
        QCOMPARE(get(e, "EntryType"), std::string("Event"));
        set(e, "EntryType", "Task");
        QCOMPARE(e.get_properties().get_time_type_id_orig(), -2);
        set(e, "Auto_Baseline", "HoursDate");
        // The field takes a name or digits: "HoursDate" is stored as 2, "3" as 3, and a name it
        // does not know falls back to 0.
        QCOMPARE(e.get_baseline().get_auto_baseline(), 2);
        set(e, "Auto_Baseline", "3");
        QCOMPARE(e.get_baseline().get_auto_baseline(), 3);
        set(e, "Auto_Baseline", "Sometimes");
        QCOMPARE(e.get_baseline().get_auto_baseline(), 0);
        set(e, "Prevent_Depend", "1");
        QCOMPARE(get(e, "Prevent_Depend"), std::string("1"));
        set(e, "Report", "x");
        // Text that is not a number, here "x", leaves the flag reading 0.
        QCOMPARE(get(e, "Report"), std::string("0"));
        set(e, "Baseline_Duration", "2:30");
        // "2:30" is taken as hours and minutes and comes back in the full form with seconds.
        QCOMPARE(get(e, "Baseline_Duration"), std::string("02:30:00"));
        // Totals belong to the recalculation.
        const std::string spent = get(e, "Spent");
        set(e, "Spent", "5:00");
        // The write is ignored without changing the total, so the text is compared with the one
        // read just before and not with a fixed value.
        QCOMPARE(get(e, "Spent"), spent);
    }

    // An unreadable date is refused: the stored value stays and the user is told.
    void unreadable_dates_are_refused_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Start_Time", "End_Time", "Start_After", "Due_Date", "Begin_Repeating",
                                 "Finish_Repeating", "Baseline_Start", "Baseline_End"})
            QTest::newRow(name) << name;
    }
    void unreadable_dates_are_refused()
    {
        QFETCH(QString, name);
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        const std::string field = name.toStdString();
        // True for End_Time and Baseline_End. These two need a start first, so 9:00 is written to
        // the matching start field and 11:00 to the end, which keeps the end after the start.
        const bool isEnd = name.endsWith("End") || name == "End_Time";
        if (isEnd)
            set(task, name == "End_Time" ? "Start_Time" : "Baseline_Start", "tomorrow 9:00");
        set(task, field, isEnd ? "tomorrow 11:00" : "tomorrow 9:00");
        const std::string before = get(task, field.c_str());
        QVERIFY(!before.empty());
        // Capturing begins after the valid writes, so the text checked below comes from the
        // refused one.
        ZQErrorCapture capture;
        set(task, field, "gibberish");
        QCOMPARE(get(task, field.c_str()), before);
        QVERIFY2(capture.text().find(field + ": Invalid date value: gibberish") != std::string::npos,
                 capture.text().c_str());
    }

    void time_slot_by_name()
    {
        Fields f;
        QVERIFY(f.ok());
        ZuvorEntry& task = *f.task;
        // The empty start of an untimed entry stays open.
        set(task, "Start_Time", "");
        QVERIFY(task.get_time().get_time_slot().start().is_end_of_time());
        set(task, "Start_Time", "tomorrow 9:00");
        set(task, "End_Time", "tomorrow 11:00");
        // This is a copy, so it still holds the original start after the end is emptied below.
        const ZQDateSlot slot = task.get_time().get_time_slot();
        QVERIFY(slot.end() > slot.start());
        // An empty end makes the slot end at its start.
        set(task, "End_Time", "");
        QVERIFY(task.get_time().get_time_slot().end() == slot.start());
        // A slot of no length shows no end: the field reads as empty although the stored end
        // equals the start.
        QCOMPARE(get(task, "End_Time"), std::string());
    }

    // The stored-object layer reads, sets and writes the fields through the entry.
    void variables_reach_the_fields()
    {
        Fields f;
        QVERIFY(f.ok());
        for (ZuvorEntry* e : {f.project, f.task}) {
            // The project and the task get the same three variables, so a difference between their
            // written records comes from the entries and not from what was added.
            for (const char* name : {"Title", "Complete", "Depend_Title"}) {
                ZQVariable* v = new ZQVariable(name);
                v->set_sys_value(true);
                QCOMPARE(e->add_variable(v), 0);
            }
        }
        QCOMPARE(f.task->set_variable("Depend_Title", "Alpha;Beta", false), 0);
        QCOMPARE(f.task->get_depend().title_count(), 2);
        // A parent's completion is calculated, so it is not written with the record.
        std::string parent;
        std::string leaf;
        QCOMPARE(zq_object_to_text(*f.project, parent, 15), 0);
        QCOMPARE(zq_object_to_text(*f.task, leaf, 15), 0);
        QVERIFY2(leaf.find("Complete#") != std::string::npos, leaf.c_str());
        QVERIFY2(parent.find("Complete#") == std::string::npos, parent.c_str());
        // Shows that the parent's other fields were written, so the missing completion is not just
        // an empty record.
        QVERIFY(parent.find("Depend_Title#") != std::string::npos);
        // A given system value is refreshed from the entry.
        ZQVariable* title = f.task->find_variable("Title");
        // Plants a stale text, which the update must replace with the entry's real title, "Task".
        title->set_value("old", true);
        QCOMPARE(f.task->update_derived_variables(), 0);
        QCOMPARE(f.task->variable_text("Title", ZQFlags<ZQVarText>()), std::string("Task"));
    }

    void calculated_names_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("calculated");
        // A name with a part after a colon, "Duration:Extra", must count as calculated just like
        // the plain one.
        for (const char* name : {"Start_Time", "End_Time", "Complete", "Duration", "Duration:Extra"})
            QTest::newRow((std::string("parent ") + name).c_str()) << "Project" << name << true;
        QTest::newRow("parent Title") << "Project" << "Title" << false;
        QTest::newRow("parent Due_Date") << "Project" << "Due_Date" << false;
        QTest::newRow("leaf Complete") << "Task" << "Complete" << false;
        QTest::newRow("leaf IsComplete") << "Task" << "IsComplete" << true;
        QTest::newRow("leaf IsActive") << "Task" << "IsActive" << true;
        // Automatic progress makes completion calculated for a task without children, but not for
        // an appointment.
        QTest::newRow("automatic leaf task Complete") << "Auto Task" << "Complete" << true;
        QTest::newRow("automatic leaf appointment Complete") << "Auto Event" << "Complete" << false;
    }
    void calculated_names()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(bool, calculated);
        Fields f;
        QVERIFY(f.ok());
        // The entry column is a label: "Project" picks the parent, a label ending in "Event" the
        // appointment, and "Task" and "Auto Task" both the first task. The "Auto" prefix then
        // switches on automatic progress.
        ZuvorEntry* e = entry == "Project" ? f.project : entry.endsWith("Event") ? f.event : f.task;
        if (entry.startsWith("Auto"))
            e->get_due().set_auto_progress(EntryDue::ProgressFromSpent);
        QCOMPARE(e->is_system_variable(name.toStdString()), calculated);
    }

    void value_check_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Repeat_Start expression") << "Repeat_Start" << "+1 Day" << true;
        QTest::newRow("Repeat_Start bad") << "Repeat_Start" << "gibberish" << false;
        QTest::newRow("Repeat_Due bad") << "Repeat_Due" << "gibberish" << false;
        QTest::newRow("Due_Date bad") << "Due_Date" << "gibberish" << false;
        // The title is not a date field, so text that fails for the others passes here.
        QTest::newRow("Title any text") << "Title" << "gibberish" << true;
    }
    void value_check()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        Fields f;
        QVERIFY(f.ok());
        std::string message;
        QCOMPARE(f.task->validate_value(name.toStdString(), "", value.toStdString(), message), valid);
        // A valid value must leave the message empty. A bad one gives the same wording as the
        // error reported when such a value is written, so both tests change together if it does.
        QCOMPARE(QString::fromStdString(message), valid ? QString() : name + ": Invalid date value: " + value);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it; without that its meta-object code would be missing at link time.
QTEST_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
