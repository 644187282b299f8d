/*
 * Builds a small zuvor in each test and holds the answers of its query methods against worked-out
 * lists and numbers: which entries can take children, which are reported or collected, a
 * resource's hours and leave days, and how well an entry suits as a tag. Times and people are
 * written straight into the entries' calculated values, and no test runs a refresh first. One
 * clock stands at the same noon for the whole run, while errors are cleared after each test. Lists
 * are compared by their titles in order, so the order counts as much as the content.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/maths/ZQCountSet.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <cmath>
#include <limits>
#include <optional>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t kNow = 1781092800LL;

// Keeps the order of the list, so a comparison with the result checks the sorting too.
QStringList titles(const ZQPtrArray<ZuvorEntry>& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << qs(list.get(i)->summary());
    return out;
}

// Writes the calculated time directly, from 09:00 to 10:00 on that day of June. Day 0 stands for
// an entry without a start, stored as the end of time.
void starts_on(ZuvorEntry& e, int day)
{
    e.time_pair().calc = day > 0 ? june_hours(day, 9, 10) : ZQDateSlot(ZQDate::EndOfTime);
}

// The Work time type with the default calendars of the zuvor and of each
// resource: Monday to Friday, 09:00 to 17:00.
TimeType* give_calendars(PlannerTestZuvor& f)
{
    TimeType* work = f.time_type("Work");
    if (!work || f.zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, work) != 0)
        return nullptr;
    // Reaches only the resources that exist by now, so a test has to add its resources before it
    // calls this. The first failure gives null and leaves the remaining calendars undone.
    for (int i = 0; i < f.zuvor.resource_count(); ++i)
        if (f.zuvor.get_resource(i)->edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), work) != 0)
            return nullptr;
    return work;
}

} // namespace

class TestZuvorServices : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorservices"));
        // Set once for all tests, as none of them moves the clock.
        m_clock.emplace(kNow);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void parent_candidates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withZuvor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("tasks") << int('T') << false << QStringList{"Alpha plan", "Zed plan"};
        QTest::newRow("tasks, the zuvor first") << int('T') << true << QStringList{"<zuvor>", "Alpha plan", "Zed plan"};
        QTest::newRow("journal entries") << int('J') << false << QStringList{"Diary"};
        QTest::newRow("any kind") << -1 << false << QStringList{"Alpha plan", "Diary", "Zed plan"};
        // No spec here holds entries of this kind, so the zuvor appears because it was asked for
        // and not because it matches.
        QTest::newRow("no candidate, the zuvor alone") << int('P') << true << QStringList{"<zuvor>"};
    }
    void parent_candidates()
    {
        QFETCH(int, kind);
        QFETCH(bool, withZuvor);
        QFETCH(QStringList, expected);
        PlannerTestZuvor f(m_home.next_path());
        QCOMPARE(f.status, 0);
        Zuvor& zuvor = f.zuvor;
        // Adds a spec with the given text, resolves it at once and gives its id, or -1 when either
        // call fails. A spec that names another has to come after it, so the two item specs are
        // made first.
        const auto spec = [&](const std::string& name, const std::string& text) {
            std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
            s->set_definition_text(text);
            // add_spec gets the unique_ptr by reference and may empty it, so the plain pointer is
            // taken before the call.
            ZQObjectSpec* added = s.get();
            if (zuvor.add_spec(s) != 0 || zuvor.resolve_spec(added, nullptr) != 0)
                return -1;
            return added->id();
        };
        QVERIFY(spec("TaskItem", "$<EntryType> = eval(\"Task\");\n") >= 0);
        QVERIFY(spec("NoteItem", "$<EntryType> = eval(\"Journal\");\n") >= 0);
        const int project = spec("Project", "$[e] = ${TaskItem}[];\n");
        const int notes = spec("Notes", "$[e] = ${NoteItem}[];\n");
        const int single = spec("Single", "$[e] = ${TaskItem};\n");
        QVERIFY(project >= 0 && notes >= 0 && single >= 0);
        // Single differs from Project only in its missing brackets: it has one child too, but the
        // child is no array. This makes sure that the array is what decides below.
        QCOMPARE(zuvor.find_spec(single)->child_count(), 1);
        QVERIFY(zuvor.find_spec(project)->child_at(0)->is_array());
        QVERIFY(!zuvor.find_spec(single)->child_at(0)->is_array());

        // Made in an order the answer does not keep.
        const auto entry = [&](const std::string& title, int specId, bool bookmark) {
            ZuvorEntry* e = f.entry(title);
            if (e) {
                e->set_spec_id(specId);
                e->set_bookmark(bookmark);
            }
            return e;
        };
        QVERIFY(entry("Zed plan", project, true));
        QVERIFY(entry("Diary", notes, true));
        QVERIFY(entry("Alpha plan", project, true));
        // From here on each entry lacks one thing a candidate needs: the bookmark, an array child,
        // a spec or, for the last, being undeleted.
        QVERIFY(entry("Not bookmarked", project, false));
        QVERIFY(entry("One child only", single, true));
        QVERIFY(entry("No object spec", -1, true));
        ZuvorEntry* gone = entry("Deleted", project, true);
        QVERIFY(gone);
        // The entry met every condition until now, so its absence from the answer is due to the
        // delete alone.
        QCOMPARE(zuvor.delete_object(gone->id(), "Delete"), 0);

        QStringList got;
        // The zuvor's own id stands for no entry, so it gets a name of its own instead of a
        // summary.
        for (int id : zuvor.list_parent_candidates(kind, withZuvor))
            got << (id == zuvor.id() ? QString("<zuvor>") : qs(zuvor.find_entry(id)->summary()));
        QCOMPARE(got, expected);
    }

    void report_entries()
    {
        PlannerTestZuvor f;
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* child = f.entry("Child", project);
        ZuvorEntry* plain = f.entry("Plain");
        ZuvorEntry* first = f.entry("Budget");
        QVERIFY(project && child && plain && first);
        // Marks entries on two levels and leaves Plain out, so the answer must follow the mark and
        // not the place in the tree.
        for (ZuvorEntry* e : {project, child, first})
            e->get_properties().set_report(true);
        // The caller owns the list but the list does not own the entries: freeing it here must
        // leave them to the zuvor, which is why manage_deletion has to be false.
        std::unique_ptr<ZQPtrArray<ZuvorEntry>> list(f.zuvor.report_entries());
        QVERIFY(!list->manage_deletion());
        QCOMPARE(titles(*list), (QStringList{"Budget", "Child", "Project"}));
    }

    void collect_entries_data()
    {
        QTest::addColumn<int>("fromDay"); // 0: the empty span, -1: from the start of time
        QTest::addColumn<int>("toDay");
        QTest::addColumn<int>("sort");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty span, depth 0, by summary") << 0 << 0 << 1 << 0 << QStringList{"Buy", "Later", "Paint"};
        QTest::newRow("code 6 keeps the stored order") << 0 << 0 << 6 << 0 << QStringList{"Paint", "Buy", "Later"};
        // Later has no start and is not listed, yet its child Call is, so the search goes on below
        // an entry that does not fit the span itself. Paint comes before its child Sand although
        // it starts a day later.
        QTest::newRow("span, depth 1, collected order")
            << 11 << 12 << 7 << 1 << QStringList{"Paint", "Sand", "Call"};
        QTest::newRow("span, depth 1, by summary") << 11 << 12 << 1 << 1 << QStringList{"Call", "Paint", "Sand"};
        // Sand starts on the 11th and would fit, but depth 0 stays at the top level, which leaves
        // Buy on the 10th.
        QTest::newRow("span from the start of time to a date") << -1 << 11 << 7 << 0 << QStringList{"Buy"};
        // In the other rows the entry already in the list is gone afterwards; here it has to stay,
        // so a negative depth must return before the list is emptied.
        QTest::newRow("negative depth leaves the list alone") << 0 << 0 << 1 << -1 << QStringList{"kept"};
    }
    void collect_entries()
    {
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(int, sort);
        QFETCH(int, depth);
        QFETCH(QStringList, expected);
        PlannerTestZuvor f;
        ZuvorEntry* paint = f.entry_of_kind("Paint", ZQKindTask);
        ZuvorEntry* sand = f.entry_of_kind("Sand", ZQKindTask, paint);
        ZuvorEntry* buy = f.entry_of_kind("Buy", ZQKindTask);
        ZuvorEntry* later = f.entry_of_kind("Later", ZQKindTask);
        ZuvorEntry* call = f.entry_of_kind("Call", ZQKindTask, later);
        ZuvorEntry* kept = f.entry_of_kind("kept", ZQKindTask, buy);
        QVERIFY(paint && sand && buy && later && call && kept);
        starts_on(*paint, 12);
        starts_on(*sand, 11);
        starts_on(*buy, 10);
        starts_on(*later, 0);
        starts_on(*call, 12);
        starts_on(*kept, 0);
        // Later ranks first by its highest priority: code 6 would reorder the list.
        later->priority_pair().orig = 9.0;
        // The highest priority is worked out from the entry and its children, so it has to be
        // computed again after the change above and before the sort reads it.
        for (ZuvorEntry* e : {paint, buy, later})
            e->get_priority().compute_max_child_priority();
        ZQPtrArray<ZuvorEntry> byChildren;
        (void)byChildren.set_manage_deletion(false); // A new array: only a filled one refuses.
        for (ZuvorEntry* e : {paint, buy, later})
            byChildren.add(e);
        // Proves that the data can tell the difference: sorted by code 6 Later comes first, while
        // collect_entries with the same code must leave it last.
        QCOMPARE(zuvor_entry_sort(byChildren, 6), 0);
        QCOMPARE(byChildren.get(0), later);

        // Day 0 gives the empty span, a negative day a span open to the past, and a positive day a
        // span from that day on. The end is 23:59, so the last day is included.
        const ZQDateSlot span = fromDay == 0  ? ZQDateSlot(ZQDate::StartOfTime)
                                : fromDay < 0 ? ZQDateSlot(ZQDate(ZQDate::StartOfTime), june(toDay, 23, 59), false)
                                              : ZQDateSlot(june(fromDay), june(toDay, 23, 59), false);
        ZQPtrArray<ZuvorEntry> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        // Something has to be in the list beforehand, or a call that leaves it alone would look
        // the same as one that empties it.
        list.add(kept);
        QCOMPARE(f.zuvor.collect_entries(span, list, sort, depth), 0);
        QCOMPARE(titles(list), expected);
    }

    void collect_entries_refuses_a_managed_list()
    {
        PlannerTestZuvor f;
        QVERIFY(f.entry("Task"));
        ZQPtrArray<ZuvorEntry> list;
        // A new array manages its elements, so this entry belongs to the list and is freed with
        // it. It is made outside the zuvor for that reason.
        ZuvorEntry* own = new ZuvorEntry;
        own->set_summary("own");
        list.add(own);
        ZQErrorCapture capture;
        std::string message;
        try {
            // The refusal has to arrive as an exception: should the call return normally, message
            // stays empty and the comparison after the block fails.
            QCOMPARE(f.zuvor.collect_entries(ZQDateSlot(ZQDate::StartOfTime), list, 0, 0), ZQErrC_ok);
        } catch (const ZQErrDetails& d) {
            QCOMPARE(d.code(), ZQErrC_ArrayEmpty);
            message = d.detail(0);
        }
        QCOMPARE(message, std::string("Array is managed, should not be managed..."));
        // The refusal comes before any change, so the list still holds its own entry.
        QCOMPARE(titles(list), QStringList{"own"});
    }

    void sort_order_renumbers_the_entries()
    {
        PlannerTestZuvor f;
        ZuvorEntry* b = f.entry("B");
        ZuvorEntry* a = f.entry("A");
        ZuvorEntry* c = f.entry("C");
        QVERIFY(a && b && c);
        // Gives the display orders always as A, B, C, whatever order the entries are stored in.
        const auto order = [&] {
            return QList<int>{a->get_priority().get_display_order(), b->get_priority().get_display_order(),
                              c->get_priority().get_display_order()};
        };
        QCOMPARE(f.zuvor.set_sort_order(1), 0);
        QCOMPARE(f.zuvor.get_settings().sort_order(), 1);
        const QList<int> bySummary = order();
        // Only the relation of the numbers is checked, not where they start or how far apart they
        // are.
        QVERIFY2(bySummary[0] < bySummary[1] && bySummary[1] < bySummary[2], qPrintable(QString::number(bySummary[0])));
        QCOMPARE(f.zuvor.set_sort_order(7), 0);
        QCOMPARE(f.zuvor.get_settings().sort_order(), 7);
        const QList<int> stored = order();
        // The entries were made as B, A, C, and code 7 brings that order back after the sort by
        // summary.
        QVERIFY(stored[1] < stored[0] && stored[0] < stored[2]);
    }

    void resource_time_totals()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        QVERIFY(ann);
        // Has to follow the resource, as the calendars are handed to the resources present at the
        // time of the call.
        QVERIFY(give_calendars(f));
        ZuvorEntry* project = f.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* task = f.entry_of_kind("Task", ZQKindTask, project);
        QVERIFY(project && task);
        // Set as the calculated person; the sessions below name the resource themselves by its id.
        task->person_pair().calc = ann->id();
        task->get_plan().edit_planned().insert(june_hours(9, 9, 11), ann->id());
        task->get_spent().edit_sessions().insert(june_hours(10, 9, 10), ann->id());
        // Outside the span: counts nowhere.
        task->get_plan().edit_planned().insert(june_hours(15, 9, 11), ann->id());

        // Planning left the free time of another window: the totals must not disturb it.
        QCOMPARE(f.zuvor.compute_resource_free_time(*ann, june(8), june(9)), 0);
        // Photographs the sets that planning left, to compare with them after the total has been
        // asked for.
        ZQDateSet before;
        ann->get_date_set_group().add_all_to(before);
        const ZQDateSlot span(june(8), june(10, 23, 59), false); // Monday to Wednesday
        ZQDuration free;
        QCOMPARE(f.zuvor.resource_free_time(span, ann->id(), free), 0);
        // Three working days of 8 hours are 24; less 2 planned on the 9th and 1 spent on the 10th
        // leaves 21.
        QCOMPARE(free, ZQDuration((3 * 8 - 2 - 1) * PlanHour));
        ZQDateSet after;
        ann->get_date_set_group().add_all_to(after);
        QCOMPARE(slots_text(after), slots_text(before));
        // The work time reads the sets as planning left them.
        QCOMPARE(f.zuvor.resource_work_time(span, ann->id()), ZQDuration(8 * PlanHour));
        // The work time checked just before is 8 hours and not 24, because the sets still cover
        // the one day computed above. The planned time is 2 hours, as the session on the 15th lies
        // outside the span.
        QCOMPARE(f.zuvor.resource_planned_time(span, ann->id()), ZQDuration(2 * PlanHour));

        // More used than free never goes below zero.
        task->get_plan().edit_planned().insert(ZQDateSlot(june(8), june(10, 23), false), ann->id());
        // The session just added covers nearly three whole days, far more than the 24 working
        // hours, so a plain subtraction would come out negative.
        QCOMPARE(f.zuvor.resource_free_time(span, ann->id(), free), 0);
        QCOMPARE(free, ZQDuration());

        // An id that is no resource gives nothing.
        QCOMPARE(f.zuvor.resource_free_time(span, task->id(), free), 0);
        QCOMPARE(free, ZQDuration());
        QCOMPARE(f.zuvor.resource_work_time(span, task->id()), ZQDuration());
        QCOMPARE(f.zuvor.resource_planned_time(span, task->id()), ZQDuration());
    }

    void resource_leave_days()
    {
        PlannerTestZuvor f;
        Resource* first = f.resource("First");
        Resource* away = f.resource("Away");
        QVERIFY(first && away);
        QVERIFY(give_calendars(f));
        // Tuesday to Thursday on leave.
        ResourceCalendar& own = away->edit_calendar();
        const DayType* off = own.find_day_type_by_name("On Leave");
        QVERIFY(off);
        // Weekdays count from Monday as 1, so 2 to 4 are Tuesday to Thursday.
        for (int weekday : {2, 3, 4})
            own.set_standard_day(weekday, off->id());
        const ZQDateSlot week(june(8), june(14, 23, 59), false);
        // Starts at a value no answer here has, so the 0 that follows shows that the call wrote
        // it.
        int days = -1;
        QCOMPARE(f.zuvor.resource_leave_days(week, first->id(), days), 0);
        QCOMPARE(days, 0);
        QCOMPARE(f.zuvor.resource_leave_days(week, away->id(), days), 0);
        QCOMPARE(days, 3);
        // The variable still holds 3 from the call before, so an unknown id must set it to 0 and
        // not merely leave it.
        QCOMPARE(f.zuvor.resource_leave_days(week, 99999, days), 0);
        QCOMPARE(days, 0);
        // The first resource's own leave shows on the others as negative.
        ResourceCalendar& firsts = first->edit_calendar();
        for (int weekday : {1, 2, 3, 4, 5})
            firsts.set_standard_day(weekday, firsts.find_day_type_by_name("On Leave")->id());
        QCOMPARE(f.zuvor.resource_leave_days(week, away->id(), days), 0);
        // The answer is the resource's own leave less that of the first resource: 3 - 5 = -2.
        // Earlier the first one had no leave, and 3 - 0 gave the plain count.
        QCOMPARE(days, -2);
    }

    void relevance_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withSets");
        QTest::addColumn<int>("dateDay"); // 0: no date
        QTest::addColumn<double>("score");
        // The weight of a start ten days away, about 0.316. With two carriers the recency row
        // expects 2 * 0.316, about 0.632.
        const double tenDays = 1.0 / std::sqrt(10.0);
        // "Garden" is carried by two entries, one starting ten days before the
        // date; "abc" and its kin by none. With sets: "Garden" was seen twice
        // beside the edited entry's tag.
        QTest::newRow("already a tag of the entry") << "Tagged" << "" << -1 << true << 0 << 0.0;
        QTest::newRow("not an entry") << "<resource>" << "" << -1 << false << 0 << 0.0;
        // Without a text or a kind the score rests on the carriers, and none means 0. The rows
        // after it show that a match gives an entry without carriers a score all the same.
        QTest::newRow("carried by no entry, unfiltered") << "ABC" << "" << -1 << false << 0 << 0.0;
        // Case does not matter: "ABC" counts as a whole match for "abc".
        QTest::newRow("whole summary matches") << "ABC" << "abc" << -1 << false << 0 << 0.9;
        QTest::newRow("summary begins with the text") << "abcd" << "abc" << -1 << false << 0 << 0.8;
        QTest::newRow("text further on") << "x abc" << "abc" << -1 << false << 0 << 0.7;
        QTest::newRow("text not found") << "Garden" << "abc" << -1 << false << 0 << 0.0;
        QTest::newRow("kind matches") << "ABC" << "" << int('T') << false << 0 << 1.0;
        QTest::newRow("kind differs") << "ABC" << "" << int('P') << false << 0 << 0.0;
        QTest::newRow("popularity") << "Garden" << "" << -1 << false << 0 << 2.0;
        // With sets the two carriers count only as 2 to the power 0.1, about 1.07, so the number
        // of times two tags were seen together weighs far more than popularity: the score is about
        // 22.5.
        QTest::newRow("popularity and co-occurrence") << "Garden" << "" << -1 << true << 0 << std::pow(2.0, 0.1) * 21.0;
        QTest::newRow("recency") << "Garden" << "" << -1 << false << 11 << 2.0 * tenDays;
        // The start date weighs less with sets as well: dividing by 10 to the power 0.2, about
        // 1.58, brings 22.5 down to about 14.2.
        QTest::newRow("recency with sets") << "Garden" << "" << -1 << true << 11
                                           << std::pow(2.0, 0.1) * 21.0 / std::pow(10.0, 0.2);
        // Early starts three days before the 4th. Here the distance is divided by 3.5 first, and 3
        // / 3.5 is below 1, so the score rises above the plain 2 to about 2.16.
        QTest::newRow("recency within a week") << "Garden" << "" << -1 << false << 4 << 2.0 / std::sqrt(3.0 / 3.5);
        // Two carriers times 0.8 for a summary that begins with the text give 1.6, with nothing
        // taken off for the ten days.
        QTest::newRow("a filtered call ignores the date") << "Garden" << "gar" << -1 << false << 11 << 2.0 * 0.8;
    }
    void relevance()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, withSets);
        QFETCH(int, dateDay);
        QFETCH(double, score);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* tagged = f.entry_of_kind("Tagged", ZQKindTask);
        ZuvorEntry* garden = f.entry_of_kind("Garden", ZQKindTask);
        ZuvorEntry* early = f.entry_of_kind("Early", ZQKindTask);
        ZuvorEntry* late = f.entry_of_kind("Late", ZQKindTask);
        QVERIFY(ann && tagged && garden && early && late);
        for (const char* title : {"ABC", "abcd", "x abc"})
            QVERIFY(f.entry_of_kind(title, ZQKindTask));
        // Adding a tag makes the entry a carrier of it: Garden gets two carriers, and Tagged one.
        QCOMPARE(early->add_tag(f.zuvor, garden->id()), 0);
        QCOMPARE(late->add_tag(f.zuvor, garden->id()), 0);
        QCOMPARE(early->add_tag(f.zuvor, tagged->id()), 0);
        early->time_pair().calc = june_hours(1, 9, 10);
        // Fourteen days after the 11th, so Early with its ten days is the nearer carrier and gives
        // the distance the rows expect.
        late->time_pair().calc = june_hours(25, 9, 10);
        std::vector<ZQCountSet> sets;
        if (withSets || candidate == "Tagged") {
            // The set belongs to the tag the edited entry already has, and records that Garden was
            // seen with it twice.
            sets.emplace_back(tagged->id());
            sets.back().add(garden->id(), 2);
        }
        // The resource's id stays when no summary matches. The "<resource>" row uses this, and a
        // misspelt candidate would end up here too.
        int id = ann->id();
        for (int i = 0; i < f.zuvor.root_entry_count(); ++i)
            if (qs(f.zuvor.get_root_entry(i)->summary()) == candidate)
                id = f.zuvor.get_root_entry(i)->id();
        const ZQDate date = dateDay > 0 ? june(dateDay, 9) : ZQDate::END_OF_TIME;
        const double got = f.zuvor.relevance_score(id, sets, date, text.toStdString(), kind);
        // The expected scores come from roots and powers, hence the small tolerance. A score that
        // is no number fails as well, since a comparison with it is false.
        QVERIFY2(std::fabs(got - score) < 1e-9, qPrintable(QString("%1 != %2").arg(got).arg(score)));
    }

    void a_carrier_on_the_day_ranks_first()
    {
        PlannerTestZuvor f;
        ZuvorEntry* today = f.entry_of_kind("Today", ZQKindTask);
        ZuvorEntry* popular = f.entry_of_kind("Popular", ZQKindTask);
        QVERIFY(today && popular);
            // Five carriers against one, each starting a day after the date asked for, so
            // popularity speaks clearly for the other tag.
            for (int i = 0; i < 5; ++i) {
                ZuvorEntry* c = f.entry_of_kind("Carrier " + std::to_string(i), ZQKindTask);
                QVERIFY(c);
                QCOMPARE(c->add_tag(f.zuvor, popular->id()), 0);
                c->time_pair().calc = june_hours(12, 9, 10);
        }
        ZuvorEntry* onTheDay = f.entry_of_kind("On the day", ZQKindTask);
        QVERIFY(onTheDay);
        QCOMPARE(onTheDay->add_tag(f.zuvor, today->id()), 0);
        // Starts at exactly the date asked for, so the distance is zero, the case where dividing
        // by its root would give infinity.
        onTheDay->time_pair().calc = june_hours(11, 9, 10);
        const std::vector<ZQCountSet> none;
        const double first = f.zuvor.relevance_score(today->id(), none, june(11, 9), "", -1);
        const double second = f.zuvor.relevance_score(popular->id(), none, june(11, 9), "", -1);
        // The score has to be finite as well as larger, because an infinite one would pass the
        // comparison below.
        QVERIFY(!std::isnan(first) && !std::isinf(first));
        QVERIFY(first > second);
        QVERIFY(second > 0.0);
    }
};

// Needs no display, as no GUI application is made. The moc code is included last because it needs
// the class declared above.
QTEST_GUILESS_MAIN(TestZuvorServices)
#include "tst_zuvorservices.moc"
