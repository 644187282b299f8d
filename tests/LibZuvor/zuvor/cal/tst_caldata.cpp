/*
 * Checks that the calorie settings held by a ZQZuvor keep their values and their place in the
 * record when it is written, read, copied, reset or saved to disk. Most tests start from the text
 * of a new record, strip its calorie entries with without_calorie, splice known entries in with
 * insert_after, read the result back and compare fields and text. The expected texts and the
 * check_ helpers form pairs: fresh_entries goes with check_defaults, stored_entries with
 * check_stored, so a changed value has to be changed in both. The last test goes through a real
 * database file instead of text.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The splitter knows a calorie entry by its tag alone. A new calorie key has to be added here too,
// otherwise it stays in the "rest" text and the records that should be bare are not.
const std::set<std::string> CalorieTags = {
    "metric",   "name",      "male",       "birthDate", "pregnantDue", "activity",    "bmrMethod", "Tracker",
    "Goal",     "Fast",      "Achievement", "setUp",    "dailyMeal",   "dailyInput",  "dayMeal",   "dayInput",
    "dayPeriod", "zeroFood", "homeDays",   "mainHome",  "targetGoals", "suggestCount"};

// Splits a zuvor record into the calorie entries of its own block (value
// lines and object entries with their blocks) and the rest.
void split_calorie(const std::string& text, std::string& calorie, std::string& rest)
{
    calorie.clear();
    rest.clear();
    std::istringstream in(text);
    std::string line;
    // Counts the open blocks, judged by the first character of each line. The record's own "{"
    // line takes it from 0 to 1, so the record's direct entries are met at depth 1 and anything
    // inside an embedded object is deeper.
    int depth = 0;
    bool inEntry = false; // inside a calorie object entry's block
    while (std::getline(in, line)) {
        const std::string full = line + "\n";
        const int before = depth;
        if (!line.empty() && line[0] == '{')
            ++depth;
        else if (!line.empty() && line[0] == '}')
            --depth;
        // An object entry takes its whole block, nested blocks included. For "@Goal" with a
        // "@plan" inside, the depth goes 2, 3, 2, 1, and the "}" that brings it back to 1 is still
        // copied before the flag drops.
        if (inEntry) {
            calorie += full;
            if (depth == 1)
                inEntry = false;
            continue;
        }
        // The depth before this line is tested, so the record's opening brace does not count as an
        // entry, and a tag of the same name inside another object's block is left alone.
        if (before == 1 && line.size() > 1 && (line[0] == '!' || line[0] == '@')) {
            // A value line holds its tag between two marks, so "!metric!1" gives "metric"; an
            // object line such as "@Goal" is all tag. With no second mark the length is huge and
            // substr stops at the end of the line.
            const std::string tag = line[0] == '!' ? line.substr(1, line.find('!', 1) - 1) : line.substr(1);
            if (CalorieTags.count(tag)) {
                calorie += full;
                // Set after the "@" line itself, while the depth is still 1. The block test above
                // first runs on the following "{" line, which raises the depth to 2, so the entry
                // is not ended too early.
                inEntry = line[0] == '@';
                continue;
            }
        }
        rest += full;
    }
}

std::string calorie_of(const std::string& text)
{
    std::string calorie, rest;
    split_calorie(text, calorie, rest);
    return calorie;
}

std::string without_calorie(const std::string& text)
{
    std::string calorie, rest;
    split_calorie(text, calorie, rest);
    return rest;
}

// The record with the calorie entries put after a line that begins with the text.
std::string insert_after(const std::string& text, const std::string& start, const std::string& entries)
{
    // The leading newline ties the match to the start of a line, so the same text in the middle of
    // a value is not found. The very first line of a record cannot match either.
    const size_t at = text.find("\n" + start);
    // An empty result means the anchor line was not found.
    if (at == std::string::npos)
        return std::string();
    // The search starts one past the newline that was matched, otherwise it would find that same
    // newline. For "a\nbc\nd\n" and start "b", at is 1 and end is 4, so the entries land before
    // "d". The anchor line must itself end in a newline.
    const size_t end = text.find('\n', at + 1);
    return text.substr(0, end + 1) + entries + text.substr(end + 1);
}

// A new tracker writes its name only; a new goal every scalar and no steps.
const std::string FreshBlocks = "@Tracker\n{ZQDTracker\n!n!\n}\n"
                                "@Goal\n{ZQDWeightGoal\n!e!0\n!u!-1\n!t!71.4286\n!m!142.857\n!f!0\n!r!3\n}\n"
                                "@Fast\n{ZQDCalFast\n}\n";

// The whole calorie text expected from untouched settings. Comparisons are made on the full
// string, so the order of the keys matters as much as their values. There is no achievement entry
// because none are held at the start.
std::string fresh_entries()
{
    const std::string eot = stored_text(ZQDate::END_OF_TIME);
    return "!metric!1\n!name!\n!male!1\n!birthDate!" + eot + "\n!pregnantDue!" + eot +
           "\n!activity!0\n!bmrMethod!0\n" + FreshBlocks +
           "!setUp!0\n!dailyMeal!-1\n!dailyInput!-1\n!dayMeal!-1\n!dayInput!-1\n!dayPeriod!" +
           stored_text(ZQDuration(3600)) +
           "\n!zeroFood!-1\n!homeDays!7\n!mainHome!-1\n!targetGoals!1\n!suggestCount!1\n";
}

// Calorie entries away from every default, with blocks of the embedded
// objects as another build wrote them.
std::string stored_entries()
{
    // Repeated keys are list items in order: the two "!d!" and two "!w!" lines of the goal become
    // two steps, the second being 8 January 2024 at 79500.5, and the two "!d!" lines of the fast
    // become days 1 and 4.
    return "!metric!0\n!name!Ann Smith\n!male!0\n!birthDate!" + stored_text(at(1980, 5, 17)) + "\n!pregnantDue!" +
           stored_text(at(2025, 1, 2)) +
           "\n!activity!3\n!bmrMethod!2\n"
           "@Tracker\n{ZQDTracker\n!ut!1\n!c!3\n!n!Band\n!a!1\n!rt!1\n!st!2\n}\n"
           "@Goal\n{ZQDWeightGoal\n!e!1\n!d!" +
           stored_text(at(2024, 1, 1)) + "\n!d!" + stored_text(at(2024, 1, 8)) +
           "\n!w!80000\n!w!79500.5\n!u!103\n!t!50\n!m!100\n!f!75000\n!r!2\n@plan\n{ZQDWeightGoal\n!gw!1\n}\n}\n"
           "@Fast\n{ZQDCalFast\n!d!1\n!d!4\n!e!2092.9\n!m!1\n!r!" +
           stored_text(at(2024, 2, 5, 9)) +
           "\n}\n"
           "@Achievement\n{ZQDCalAchievement\n!T!5\n!I!-7\n!Y!2\n}\n"
           "@Achievement\n{ZQDCalAchievement\n!T!6\n!I!0\n!Y!0\n}\n"
           "!setUp!1\n!dailyMeal!21\n!dailyInput!22\n!dayMeal!23\n!dayInput!24\n!dayPeriod!" +
           stored_text(ZQDuration(7200)) +
           "\n!zeroFood!25\n!homeDays!14\n!mainHome!30\n!targetGoals!0\n!suggestCount!3\n";
}

// QVERIFY and QCOMPARE return from the function they stand in, so a failure here ends this helper
// and marks the test failed, but the calling test runs on. Tracker and goal are not compared here;
// the reset test does that itself.
void check_defaults(const ZQCalData& d)
{
    QVERIFY(d.metric());
    QCOMPARE(d.name(), std::string());
    QVERIFY(d.male());
    QVERIFY(d.birth_date().is_end_of_time());
    QVERIFY(d.pregnant_due().is_end_of_time());
    QCOMPARE(d.activity(), 0);
    QCOMPARE(d.bmr_method(), 0);
    QVERIFY(d.achievements().count() == 0);
    QVERIFY(d.fast() == ZQDCalFast());
    QVERIFY(!d.is_set_up());
    QCOMPARE(d.daily_meal(), -1);
    QCOMPARE(d.daily_input(), -1);
    QCOMPARE(d.day_meal(), -1);
    QCOMPARE(d.day_input(), -1);
    QVERIFY(d.day_period() == ZQDuration(3600));
    QCOMPARE(d.zero_food(), -1);
    QCOMPARE(d.home_days(), 7);
    QCOMPARE(d.main_home(), -1);
    QVERIFY(d.target_goals());
    QCOMPARE(d.suggest_count(), 1);
    // The value kinds are not among the calorie keys, yet they must be present after a load and
    // after a reset alike.
    QCOMPARE(d.value_kinds().count(), 46);
}

// Holds for settings read from stored_entries, and equally for a copy or an assignment made from
// them.
void check_stored(const ZQCalData& d)
{
    QVERIFY(!d.metric());
    QCOMPARE(d.name(), std::string("Ann Smith"));
    QVERIFY(!d.male());
    QVERIFY(d.birth_date() == at(1980, 5, 17));
    QVERIFY(d.pregnant_due() == at(2025, 1, 2));
    QCOMPARE(d.activity(), 3);
    QCOMPARE(d.bmr_method(), 2);
    const ZQDTracker& t = d.tracker();
    QVERIFY(t.use_tracker() && t.all_day() && t.record_total() && !t.record_active());
    QCOMPARE(t.calc(), 3);
    QCOMPARE(t.name(), std::string("Band"));
    QCOMPARE(t.entry_count(), 1); // the key of another build is kept
    const ZQDWeightGoal& g = d.goal();
    QVERIFY(g.enabled());
    QCOMPARE(g.step_count(), 2);
    QVERIFY(g.step_date(1) == at(2024, 1, 8));
    // Steps count from 0, so index 1 is the second date and weight pair.
    QCOMPARE(g.step_weight(1), 79500.5);
    QCOMPARE(g.unit(), 103);
    QCOMPARE(g.target_rate(), 50.0);
    QCOMPARE(g.max_rate(), 100.0);
    QCOMPARE(g.final_weight(), 75000.0);
    QCOMPARE(g.reaction(), 2.0);
    const ZQDCalFast& f = d.fast();
    QVERIFY(f.days() == std::vector<int>({1, 4}));
    QCOMPARE(f.energy(), 2092.9);
    QVERIFY(f.do_review());
    QVERIFY(f.review() == at(2024, 2, 5, 9));
    QCOMPARE(d.achievements().count(), 2);
    const ZQDCalAchievement* a = d.achievements().get(0);
    // Stops the helper before the pointer is used if there is no first achievement.
    QVERIFY(a);
    QCOMPARE(a->rank_target(), 5);
    QCOMPARE(a->i_value(), -7);
    QCOMPARE(a->rank_value(), 2);
    QVERIFY(d.is_set_up());
    QCOMPARE(d.daily_meal(), 21);
    QCOMPARE(d.daily_input(), 22);
    QCOMPARE(d.day_meal(), 23);
    QCOMPARE(d.day_input(), 24);
    QVERIFY(d.day_period() == ZQDuration(7200));
    QCOMPARE(d.zero_food(), 25);
    QCOMPARE(d.home_days(), 14);
    QCOMPARE(d.main_home(), 30);
    QVERIFY(!d.target_goals());
    QCOMPARE(d.suggest_count(), 3);
}

} // namespace

// One test start is shared by all the tests, while each test builds its own ZQZuvor objects, so no
// settings pass from one test to the next.
class TestCalData : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

private slots:
    // If this check fails, Qt Test skips the test functions and goes straight to cleanupTestCase.
    void initTestCase() { QVERIFY(m_start.start("tst_caldata")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Runs after each test function and each data row, so an error raised by one does not stay
    // behind for the next.
    void cleanup() { ZQError::instance()->clear(); }

    // After the other modules' keys and before the database part.
    void fresh_holder_writes_every_key_but_achievements()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        const std::string text = record(zuvor, ZQZuvor::DataVersion);
        // One unbroken match fixes three things together: the line that comes before, every
        // calorie entry in order, and the "!D+" line directly after. An achievement entry anywhere
        // between them would break it.
        const size_t at = text.find("\n!budgetBreakdown!All time\n" + fresh_entries() + "!D+");
        QVERIFY2(at != std::string::npos, text.c_str());
        // Collects calorie entries from the whole record, so it also shows that none is written a
        // second time elsewhere.
        QCOMPARE(qs(calorie_of(text)), qs(fresh_entries()));
        // The text of another format version holds the same keys.
        QCOMPARE(qs(calorie_of(record(zuvor, 9))), qs(fresh_entries()));
    }

    // Missing keys must leave the defaults in place, and the next write must produce the full set
    // of keys again.
    void file_without_calorie_keys_loads_every_default()
    {
        ZQZuvor source(ZQZuvor::TypeName);
        const std::string bare = without_calorie(record(source, ZQZuvor::DataVersion));
        // Guards the test's own setup: if the splitter missed an entry, the load below would not
        // be a load without keys.
        QVERIFY(calorie_of(bare).empty());
        // The braces matter: with std::string() the line would declare a function instead of an
        // object.
        ZQZuvor back(std::string{});
        QCOMPARE(zq_read_object_text(bare, back, ZQZuvor::DataVersion), ZQErrC_ok);
        check_defaults(back.cal_data());
        QCOMPARE(back.retained_entries().count(), 0);
        QCOMPARE(qs(calorie_of(record(back, ZQZuvor::DataVersion))), qs(fresh_entries()));
    }

    // The build before this one kept the calorie entries as read and wrote
    // them after the database part; they now go back to their own place.
    void stored_keys_load_and_are_written_back_data()
    {
        // Qt Test finds this function by its "_data" ending and runs the test of the same name
        // once for each row.
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("in their own place") << false;
        QTest::newRow("after the database part, as kept by the earlier build") << true;
    }
    void stored_keys_load_and_are_written_back()
    {
        QFETCH(bool, atEnd);
        ZQZuvor source(ZQZuvor::TypeName);
        const std::string bare = without_calorie(record(source, ZQZuvor::DataVersion));
        // The expected output for both rows, and the input for the first.
        const std::string canonical = insert_after(bare, "!budgetBreakdown!", stored_entries());
        // The cut below drops the last two characters, which must be the record's closing brace
        // and its newline; the entries then go inside the record, and the brace is put back after
        // them.
        QVERIFY(bare.size() > 2 && bare.compare(bare.size() - 2, 2, "}\n") == 0);
        const std::string text =
            atEnd ? bare.substr(0, bare.size() - 2) + stored_entries() + "}\n" : canonical;
        // For the second row, proves that the calorie entries really do follow the database part
        // in the input.
        QVERIFY2(!atEnd || text.find("!D+") < text.find("!metric!"), text.c_str());
        QVERIFY(!canonical.empty());
        QVERIFY(!text.empty());

        ZQZuvor back(std::string{});
        QCOMPARE(zq_read_object_text(text, back, ZQZuvor::DataVersion), ZQErrC_ok);
        check_stored(back.cal_data());
        QCOMPARE(back.retained_entries().count(), 0);
        // Compares the full record, not just the calorie part, so entries read from the end must
        // move to their own place and nothing else may change.
        QCOMPARE(qs(record(back, ZQZuvor::DataVersion)), qs(canonical));
    }

    // The same object is read into three times, with three achievements, then two, then none. Each
    // read must leave just what its text holds, in the order of the text.
    void achievements_read_replace_those_held()
    {
        ZQZuvor source(ZQZuvor::TypeName);
        const std::string bare = without_calorie(record(source, ZQZuvor::DataVersion));
        const std::string one = "@Achievement\n{ZQDCalAchievement\n!T!1\n!I!11\n!Y!4\n}\n";
        const std::string two = "@Achievement\n{ZQDCalAchievement\n!T!2\n!I!0\n!Y!0\n}\n";
        const std::string three = "@Achievement\n{ZQDCalAchievement\n!T!3\n!I!-5\n!Y!1\n}\n";
        ZQZuvor zuvor(std::string{});
        QCOMPARE(zq_read_object_text(insert_after(bare, "!budgetBreakdown!", one + two + three), zuvor, 15), ZQErrC_ok);
        QCOMPARE(zuvor.cal_data().achievements().count(), 3);
        // Ending the search text with "!setUp!" also fixes where the achievements are written:
        // directly before that key.
        QVERIFY(record(zuvor, 15).find(one + two + three + "!setUp!") != std::string::npos);

        // Uses a different order as well as a smaller number, so that appending to the old list,
        // or overwriting it by index without shortening it, would be noticed.
        QCOMPARE(zq_read_object_text(insert_after(bare, "!budgetBreakdown!", three + one), zuvor, 15), ZQErrC_ok);
        const ZQPtrArray<ZQDCalAchievement>& held = zuvor.cal_data().achievements();
        QCOMPARE(held.count(), 2);
        QCOMPARE(held.get(0)->rank_target(), 3);
        QCOMPARE(held.get(0)->i_value(), -5);
        QCOMPARE(held.get(1)->rank_target(), 1);
        QVERIFY(record(zuvor, 15).find(three + one + "!setUp!") != std::string::npos);

        // With no achievement entry in the text the list must still be emptied, so clearing it
        // cannot depend on meeting a first entry.
        QCOMPARE(zq_read_object_text(bare, zuvor, 15), ZQErrC_ok);
        QCOMPARE(zuvor.cal_data().achievements().count(), 0);
    }

    // Settings follow a copy or an assignment, but the containers do not: a new copy starts with
    // no targets, and an assigned object keeps those it had.
    void a_copy_carries_the_settings_and_keeps_its_own_containers()
    {
        ZQZuvor source(ZQZuvor::TypeName);
        const std::string bare = without_calorie(record(source, ZQZuvor::DataVersion));
        QCOMPARE(zq_read_object_text(insert_after(bare, "!budgetBreakdown!", stored_entries()), source, 15), ZQErrC_ok);
        // The stored entries have no line for this value, so it is set by hand and compared
        // separately from check_stored.
        source.cal_data().set_external("/tmp/foods.txt");
        ZQDCalTarget held;
        QCOMPARE(source.cal_data().targets().add(&held), ZQErrC_ok);

        ZQZuvor copy(source);
        check_stored(copy.cal_data());
        QCOMPARE(copy.cal_data().external(), std::string("/tmp/foods.txt"));
        // Looking a container up by name must lead to the copy's own one, not to that of the
        // source.
        QVERIFY(copy.container("q") == &copy.cal_data().targets());
        QCOMPARE(copy.cal_data().targets().count(), 0);
        // Compares addresses: the copy has value kind objects of its own instead of sharing the
        // source's.
        QVERIFY(copy.cal_data().value_kinds().get(0) != source.cal_data().value_kinds().get(0));
        QCOMPARE(qs(calorie_of(record(copy, 15))), qs(calorie_of(record(source, 15))));

        ZQZuvor other(ZQZuvor::TypeName);
        ZQDCalTarget own;
        QCOMPARE(other.cal_data().targets().add(&own), ZQErrC_ok);
        other = source;
        check_stored(other.cal_data());
        QCOMPARE(other.cal_data().targets().count(), 1);
        // Checking the address as well as the count shows that the target is the one held before
        // the assignment, not one taken from the source.
        QVERIFY(other.cal_data().targets().get(0) == &own);
        QCOMPARE(source.cal_data().targets().count(), 1);
        QVERIFY(source.cal_data().targets().get(0) == &held);
        QCOMPARE(qs(calorie_of(record(other, 15))), qs(calorie_of(record(source, 15))));
    }

    // Loads values away from the defaults first, since a reset of a new object would pass without
    // doing anything.
    void reset_brings_back_the_defaults_and_leaves_the_containers()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        const std::string bare = without_calorie(record(zuvor, ZQZuvor::DataVersion));
        QCOMPARE(zq_read_object_text(insert_after(bare, "!budgetBreakdown!", stored_entries()), zuvor, 15), ZQErrC_ok);
        ZQDCalTarget held;
        QCOMPARE(zuvor.cal_data().targets().add(&held), ZQErrC_ok);
        zuvor.cal_data().reset(true);
        check_defaults(zuvor.cal_data());
        // These two comparisons cover what check_defaults leaves out.
        QVERIFY(zuvor.cal_data().tracker() == ZQDTracker());
        QVERIFY(zuvor.cal_data().goal() == ZQDWeightGoal());
        QCOMPARE(zuvor.cal_data().targets().count(), 1);
        QCOMPARE(qs(calorie_of(record(zuvor, 15))), qs(fresh_entries()));
    }

    void target_container_takes_only_targets()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        ZQDBObject plain;
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] { (void)zuvor.cal_data().targets().add(&plain); });
        // The remainder by 100000 keeps the last five digits, so whatever the caught code carries
        // above them does not affect the comparison.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Could not cast object ID -1 to ZQDBObject.") != std::string::npos);
        QCOMPARE(zuvor.cal_data().targets().count(), 0);
    }

    // Tries each container with the other's class first, then with its own, so the refusal is
    // shown to come from the class and not from a container that refuses everything.
    void slot_and_measurement_containers_take_only_their_classes()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        ZQDMeal slot;
        ZQDMeasurement weight;
        {
            ZQErrorCapture capture;
            QCOMPARE(zq_caught_code([&] { (void)zuvor.cal_data().meals().add(&weight); }) % 100000, ZQErrC_DynamicCast);
            QCOMPARE(zq_caught_code([&] { (void)zuvor.cal_data().measurements().add(&slot); }) % 100000,
                     ZQErrC_DynamicCast);
        }
        // A refused add must leave nothing behind.
        QCOMPARE(zuvor.cal_data().meals().count(), 0);
        QCOMPARE(zuvor.cal_data().measurements().count(), 0);
        QCOMPARE(zuvor.cal_data().meals().add(&slot), ZQErrC_ok);
        QCOMPARE(zuvor.cal_data().measurements().add(&weight), ZQErrC_ok);
        // The container holds the very object that was added, not a copy of it.
        QCOMPARE(zuvor.cal_data().meals().get(0), &slot);
        QCOMPARE(zuvor.cal_data().measurements().get(0), &weight);
        // Both objects are locals destroyed before zuvor, being declared after it, so the
        // containers let go of them while they still exist.
        zuvor.cal_data().meals().clear();
        zuvor.cal_data().measurements().clear();
    }

    // Through the real file set: the settings and a target are there after a save and a reopen.
    void settings_and_targets_survive_save_and_reopen()
    {
        const std::string path = m_start.path("plan");
        // These three outlive the block below and carry what the first database held over to the
        // checks on the reopened one.
        std::string stored;
        int id = -1;
        int fresh = -1;
        {
            ZuvorTestDb s;
            QVERIFY(s.open(path));
            ZQCalData& data = s.db->cal_data();
            data.set_name("Ann Smith");
            data.set_home_days(21);
            std::unique_ptr<ZQDBObject> made(new ZQDCalTarget());
            // The plain pointer is taken before add_object receives the unique_ptr, because the
            // test goes on using the target after that call.
            ZQDCalTarget* target = static_cast<ZQDCalTarget*>(made.get());
            QCOMPARE(s.db->add_object(made, s.db.get(), "q", "", -1, "Add target"), ZQErrC_ok);
            target->set_name("Fibre");
            target->set_value_kind(7);
            target->set_calculated(false);
            target->set_minimum(25);
            target->set_categories({"Breakfast"});
            id = target->id();
            QVERIFY(id >= 0);
            // The number of targets without the one just added. The reopened file must hold this
            // number plus one, so a default target that is lost or doubled also fails the test.
            fresh = data.targets().count() - 1; // the default targets
            QCOMPARE(data.targets().lookup(id), target);
            // The target was changed after it was added, so a session is written for those changes
            // before the save.
            QCOMPARE(s.db->write_session("Edit target"), ZQErrC_ok);
            s.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(s.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            // Written out while the target still exists, ahead of the close.
            stored = record(*target, ZQZuvor::DataVersion);
            QCOMPARE(s.db->close(), ZQErrC_ok);
        }
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.cal_data().name(), std::string("Ann Smith"));
        QCOMPARE(back.cal_data().home_days(), 21);
        QCOMPARE(back.cal_data().targets().count(), fresh + 1);
        // Found by the id it had before the save, so the id itself must survive as well.
        const ZQDCalTarget* target = back.cal_data().targets().lookup(id);
        QVERIFY(target);
        QCOMPARE(target->name(), std::string("Fibre"));
        QCOMPARE(target->minimum(), 25.0);
        // The members as stored; the load gives the target the zuvor's default object spec.
        const std::string again = record(*target, ZQZuvor::DataVersion);
        // Compares the text ahead of "!D+". This covers the fields not checked one by one above,
        // such as the value kind and the categories.
        QCOMPARE(qs(again.substr(0, again.find("!D+"))), qs(stored.substr(0, stored.find("!D+"))));
        QCOMPARE(back.close(), ZQErrC_ok);
    }
};

// Supplies a main function with an application object that needs no display. The moc output is
// included below it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCalData)
#include "tst_caldata.moc"
