// The complete text of a zuvor with every kind of stored value, byte for byte,
// and that the text reads back into the same text.
#include "tests/AppVEDariruZozod/zuvor/GoldenFile.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/param/ZQParam.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Dates in three zones (in minutes east, with and without summer time) and with microseconds.
const ZQDate kStart(2024, 3, 4, 9, 15, 30, 0, 60);
const ZQDate kFine(2024, 3, 5, 17, 45, 5, 250001, -300);
const ZQDate kLate(2031, 12, 31, 23, 59, 59, 999999, 0);

// Texts that need every escape of the line format.
const char* const kOddSummary = "!Back\\slash @at {brace} new\nline\ttab \xc3\xa9t\xc3\xa9";
const char* const kOddText = "{ZuvorEntry\n}\n@O:\n!x!y\r\nend\\n";

std::string complete_text(Zuvor& zuvor)
{
    std::ostringstream out;
    if (error_is_failure(zuvor.write_file(out, 0, false, std::string())))
        return "write failed";
    return out.str();
}

// Every aspect of a task set away from its default.
void fill_task(PlannerTestZuvor& t, ZuvorEntry& task, const ZuvorEntry& other)
{
    task.set_text(kOddText);
    task.get_due().set_start_after(kStart);
    task.get_due().set_due(kFine);
    task.get_due().set_duration(ZQDuration(2, 3723, 125));
    task.get_due().set_progress(37.5);
    task.get_due().set_auto_progress(1);
    task.get_time().set_time_slot(ZQDateSlot(kStart, kFine, true));
    task.get_priority().set_priority(0.1 + 0.2);
    task.get_properties().set_report(true);
    task.get_baseline().set_duration(ZQDuration(0, 5400, 0));
    task.get_baseline().set_start_end(ZQDateSlot(kStart, kLate, true));
    task.get_baseline().set_progressive(true);
    task.get_baseline().set_auto_baseline(2);
    task.get_spent().edit_sessions().insert(ZQDateSlot(kStart, kStart + ZQDuration(3600), true), 1);
    task.get_spent().edit_sessions().insert(ZQDateSlot(kFine), 7);
    task.get_spent().set_completed_date(kLate);
    task.get_plan().edit_planned().insert(ZQDateSlot(kFine, kLate, true), 3);
    task.get_depend().add_dependency(other.id());
    task.get_depend().add_dependency_title("Other, with \"quotes\"");
    task.get_depend().set_prevent_others(true);
    task.get_depend().set_prevent_depend(true);
    task.get_command().set_commands("Checklist,http://example.org/list?a=1&b=2");
    task.get_command().set_executed_text("Done!\nTwice");
    task.get_repeat_rule().set_type(ZQDateRepeat::Weeks);
    task.get_repeat_rule().set_interval(2);
    task.get_repeat_rule().set_days({1, 3});
    task.get_repeat_rule().set_begin(kStart, false);
    task.get_repeat_rule().set_end(kLate, false);
    task.set_bookmark(true);
    task.set_preserve(true);
    task.add_link(other.id(), "Tag");
    task.add_link(other.id(), "Second tag");
    task.set_variable("Code", "P-1 !odd! \\ value");
    task.set_variable("Empty", "");
    if (Resource* r = t.resource("ann", "Ann", "Example"))
        task.set_person(r->id());
}

} // namespace

class TestZuvorText : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvortext"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
        // The file records the host that saved it.
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "planner-host"), ZQErrC_ok);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void complete_text_of_a_rich_zuvor()
    {
        // A data file of its own gives the zuvor the current data version.
        PlannerTestZuvor t(m_home.next_path());
        QCOMPARE(t.status, 0);
        Zuvor& zuvor = t.zuvor;
        zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        ZuvorEntry* project = t.entry_of_kind("Project", ZQKindPerson);
        QVERIFY(project);
        ZuvorEntry* other = t.entry_of_kind("Other", ZQKindTask, project);
        QVERIFY(other);
        ZuvorEntry* task = t.entry_of_kind(kOddSummary, ZQKindTask, project);
        QVERIFY(task);
        fill_task(t, *task, *other);
        QVERIFY(t.time_type("Meetings"));
        // Values only the stored form sets: an acknowledged time, a modification
        // time of its own, and an entry this program does not know (kept as read).
        ZuvorEntry* read = add_test_entry(zuvor, project, "Read back", ZQKindEvent);
        QVERIFY(read);
        std::string record = planner_test_record(*read);
        record.insert(record.rfind("}"), "!D+K!153004050302024000060\n!zz!kept \\! as read\n!D+p!-2.5e-07\n");
        QCOMPARE(zq_read_object_text(record, *read, Zuvor::SupportedVersion), 0);

        std::string text = complete_text(zuvor);
        compare_golden("zuvor_complete.txt", text);

        // The text reads into a zuvor that writes the same objects again (the
        // header block also holds values of the zuvor's load step).
        Zuvor copy;
        copy.get_settings().use_fixed_user_values(zuvor.get_settings().user_values());
        std::istringstream in(text);
        QVERIFY(!error_is_failure(copy.read_file(in, false, false)));
        // The header differs, and so does the closing record's sum.
        const std::string again = test_without_closing(complete_text(copy));
        text = test_without_closing(text);
        const std::size_t objects = text.find("\n@O:\n", text.find("\n@O:\n") + 1);
        QVERIFY(objects != std::string::npos);
        QCOMPARE(again.substr(again.find("\n@O:\n", again.find("\n@O:\n") + 1)), text.substr(objects));
    }
};

QTEST_GUILESS_MAIN(TestZuvorText)
#include "tst_zuvortext.moc"
