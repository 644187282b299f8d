/*
 * Exercises ZQDInput, the record of a food or an exercise, first alone and then inside a calorie
 * store opened through CalTestZuvor. The tests without a store cover defaults, copying, the
 * recency score and the text form, which they write with record and read back with read_record
 * under several version numbers. Those with a store create targets and inputs in it and check how
 * amounts, ingredient links and totals affect each other. An amount of -1 means missing
 * throughout. The test clock is started once for the class and set to the same moment before each
 * test, so results do not depend on the day of the run.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// The tags of the block's top-level value and object lines, in order.
QStringList top_tags(const std::string& text)
{
    // Walks the lines while counting open braces, and collects tags only at depth 1, which is
    // directly inside the outermost block. Tags of nested objects are thereby left out.
    QStringList tags;
    int depth = 0;
    for (const QString& l : qs(text).split('\n', Qt::SkipEmptyParts)) {
        if (depth == 1 && (l.startsWith('!') || l.startsWith('@'))) {
            // The first character of a line is also its delimiter, so the tag runs up to the next
            // occurrence of it. Anything from a '+' on is cut: "!D+C!I" gives "D+C" and then "D".
            const QString tag = l.mid(1, l.indexOf(l[0], 1) - 1).section('+', 0, 0);
            // Neighbouring lines with the same tag count once, so a list of two targets adds a
            // single "t".
            if (tags.isEmpty() || tags.last() != tag)
                tags << tag;
        }
        // The depth rises only after the tag has been taken, so a line that opens a nested object
        // is still counted at its parent's level.
        if (l.startsWith('{') || l.endsWith('{'))
            ++depth;
        if (l == "}")
            --depth;
    }
    return tags;
}

} // namespace

class TestInput : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const char* name) { return m_start.open(z, name); }

private slots:
    // Runs once before all tests; the set-up it makes in m_start is what open and init rely on.
    void initTestCase() { QVERIFY(m_start.start("tst_input")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Runs before each test, so a test that compares with the current time finds noon on 10
    // February 2024.
    void init() { m_start.clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void kinds_start_with_their_serving_units()
    {
        // The constructor's argument is the food flag and decides the serving units. The argument
        // of reset is something else: reset(false) turns this exercise into a food with "serve".
        ZQDInput exercise(false);
        QVERIFY(!exercise.food());
        QCOMPARE(exercise.serving_units(), std::string("session"));
        QCOMPARE(ZQDInput().serving_units(), std::string("serve"));
        exercise.reset(false);
        QVERIFY(exercise.food());
        QCOMPARE(exercise.serving_units(), std::string("serve"));
    }

    void defaults_write_only_the_needed_keys_data()
    {
        QTest::addColumn<bool>("food");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("food") << true << false << QStringList({"n", "c", "u", "t", "D"});
        // Food is the default, so the "f" key is written only for an exercise; likewise "a"
        // appears only for a favourite.
        QTest::newRow("exercise") << false << false << QStringList({"n", "c", "f", "u", "t", "D"});
        QTest::newRow("favourite") << true << true << QStringList({"n", "c", "u", "t", "a", "D"});
    }
    void defaults_write_only_the_needed_keys()
    {
        QFETCH(bool, food);
        QFETCH(bool, favourite);
        QFETCH(QStringList, tags);
        ZQDInput input(food);
        input.set_favourite(favourite);
        // Targets listed without an amount start as missing, which is why the amount of target 9
        // reads back as -1 below.
        input.set_target_list({7, 9});
        const std::string text = record(input, 15);
        QCOMPARE(top_tags(text), tags);
        QCOMPARE(has_line(text, "!f!0"), !food);
        QCOMPARE(has_line(text, "!a!1"), favourite);

        std::unique_ptr<ZQDInput> back = read_record<ZQDInput>(text, 15);
        QVERIFY(back);
        QCOMPARE(back->food(), food);
        QCOMPARE(back->favourite(), favourite);
        QCOMPARE(back->serving_units(), input.serving_units());
        QCOMPARE(back->target_count(), 2);
        QCOMPARE(back->target_entry_at(1)->target(), 9);
        QCOMPARE(back->target_amount(9), -1.0);
    }

    void members_round_trip_under_both_key_sets_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("short keys") << 15;
        // Version 5 is the one row that uses long keys such as "Name"; versions 1 and 15 both use
        // the short ones, so the choice does not simply follow the age of the version.
        QTest::newRow("long keys") << 5;
        QTest::newRow("version 1 short") << 1;
    }
    void members_round_trip_under_both_key_sets()
    {
        QFETCH(int, version);
        // An exercise is used, and the setters below choose values away from the defaults where
        // they can, so a member lost in writing or reading does not pass unnoticed.
        ZQDInput input(false);
        input.set_name("Cycling");
        input.set_ext_id("X12");
        input.set_category("Sport");
        input.set_serving_name("Session");
        input.set_serving_size(2.5, false);
        input.set_serving_units("h");
        input.set_specific_weight(1.03);
        input.set_mets(8);
        input.set_include_bmr(false);
        input.set_edit_mode(1);
        input.set_target_list({4});
        ZQDInput ingredient;
        // The ingredient is in no store, so it gets its id by hand; the link must read back with
        // the same 40.
        ingredient.set_id(40, date_now(), true);
        input.add_ingredient(ingredient);
        const std::string text = record(input, version);
        QCOMPARE(has_tag(text, "Name"), version == 5);
        std::unique_ptr<ZQDInput> back = read_record<ZQDInput>(text, version);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Cycling"));
        QCOMPARE(back->ext_id(), std::string("X12"));
        QCOMPARE(back->category(), std::string("Sport"));
        QVERIFY(!back->food());
        QCOMPARE(back->serving_name(), std::string("Session"));
        QCOMPARE(back->serving_size(), 2.5);
        QCOMPARE(back->serving_units(), std::string("h"));
        QCOMPARE(back->specific_weight(), 1.03);
        QCOMPARE(back->mets(), 8.0);
        QVERIFY(!back->include_bmr());
        QCOMPARE(back->edit_mode(), 1);
        QCOMPARE(back->target_count(), 1);
        QCOMPARE(back->link_count(), 1);
        QCOMPARE(back->link_at(0)->id(), 40);
        QCOMPARE(back->link_at(0)->units(), std::string("serve"));
        QVERIFY(back->same_content(input));
    }

    // The long form has no favourite key, and older files kept inputs under "I".
    void older_files_read_as_they_were_written_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<QString>("tag");
        // The "!a!1" line is there on purpose: under version 5 it must be skipped and favourite
        // stay false, while the same line in version 13 sets it. The container tag "I" becomes "i"
        // in versions 5 and 9 but is kept in version 13.
        QTest::newRow("version 5") << "{ZQDInput\n!Name!Run\n!Food!0\n!a!1\n!ZQDBObject+C!I\n}\n" << 5 << false
                                   << "i";
        QTest::newRow("version 9") << "{Input\n!Name!Run\n!Food!0\n!ZQDBObject+C!I\n}\n" << 9 << false << "i";
        QTest::newRow("version 13") << "{ZQDInput\n!n!Run\n!f!0\n!a!1\n!D+C!I\n}\n" << 13 << true << "I";
    }
    void older_files_read_as_they_were_written()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(bool, favourite);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDInput> back = read_record<ZQDInput>(text.toStdString(), version);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Run"));
        QVERIFY(!back->food());
        QCOMPARE(back->favourite(), favourite);
        QCOMPARE(qs(back->container_tag()), tag);
    }

    void creating_refuses_other_classes()
    {
        // Starts as null so that the refused call can be shown to leave the result pointer unset.
        ZQObject* made = nullptr;
        {
            ZQErrorCapture capture;
            OtherObject other;
            // The remainder keeps the last five digits of the caught code, so whatever it carries
            // above them does not matter to the comparison.
            QCOMPARE(zq_caught_code([&] { ZQDInput::create(&made, &other); }) % 100000, ZQErrC_DynamicCast);
            QVERIFY(!made);
            QVERIFY(capture.text().find("Dynamic cast to ZQDInput failed.") != std::string::npos);
        }
        ZQDInput soup;
        soup.set_target_list({3});
        QCOMPARE(ZQDInput::create(&made, &soup), ZQErrC_ok);
        // Takes ownership of the created object; copy below is only a typed view of it and must
        // not be deleted.
        std::unique_ptr<ZQObject> owned(made);
        ZQDInput* copy = dynamic_cast<ZQDInput*>(made);
        QVERIFY(copy);
        QVERIFY(*copy == soup);
        // Deep: the copy's entries are its own.
        QVERIFY(copy->target_entry_at(0) != soup.target_entry_at(0));
        // The short class name "Input" is also accepted at version 15, and a block without any
        // members is still a valid input.
        QVERIFY(read_record<ZQDInput>("{Input\n}\n", 15));
    }

    void serving_size_rescales_amounts_data()
    {
        QTest::addColumn<double>("oldSize");
        QTest::addColumn<double>("newSize");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("missing");
        QTest::addColumn<double>("link");
        // Amounts are multiplied by new size / old size. The missing mark of -1 is multiplied too,
        // so after a rescale a missing amount is negative but not necessarily -1.
        QTest::newRow("zero does nothing") << 1.0 << 0.0 << 1.0 << 10.0 << -1.0 << 50.0;
        QTest::newRow("same size") << 2.0 << 2.0 << 2.0 << 10.0 << -1.0 << 50.0;
        // With the old size taken as 1 the factor is 2 / 1, so 10 becomes 20 and 50 becomes 100
        // rather than being divided by zero.
        QTest::newRow("old zero counts as one") << 0.0 << 2.0 << 2.0 << 20.0 << -2.0 << 100.0;
        QTest::newRow("double") << 1.0 << 2.0 << 2.0 << 20.0 << -2.0 << 100.0;
        // The factor is 2 / 4 = 0.5: 10 becomes 5, -1 becomes -0.5 and the ingredient's 50 becomes
        // 25.
        QTest::newRow("half") << 4.0 << 2.0 << 2.0 << 5.0 << -0.5 << 25.0;
    }
    void serving_size_rescales_amounts()
    {
        QFETCH(double, oldSize);
        QFETCH(double, newSize);
        QFETCH(double, size);
        QFETCH(double, amount);
        QFETCH(double, missing);
        QFETCH(double, link);
        CalTestZuvor z;
        QVERIFY(open(z, QTest::currentDataTag()));
        ZQDInput input;
        // The amount is set before the list. Listing target 1 again keeps its 10, while target 2
        // is new and starts as missing, giving one entry of each sort.
        input.set_target_amount(1, 10, z.mgr(), false);
        input.set_target_list({1, 2});
        ZQDInput ingredient;
        // The link made from this ingredient starts with the ingredient's serving size as its
        // amount, hence the 50 in the rows that change nothing.
        ingredient.set_serving_size(50, false);
        input.add_ingredient(ingredient);
        // Through the stored form: no setter stores a size of 0.
        std::string text = record(input, 15);
        // The size line goes in straight after the line that opens the block, so it is read as a
        // member of the input itself and not of a nested entry.
        text.insert(text.find('\n') + 1, "!z!" + stored_text(oldSize) + "\n");
        std::unique_ptr<ZQDInput> sized = read_record<ZQDInput>(text, 15);
        QVERIFY(sized);
        QCOMPARE(sized->serving_size(), oldSize);
        sized->set_serving_size(newSize, true);
        QCOMPARE(sized->serving_size(), size);
        QCOMPARE(sized->target_amount(1), amount);
        QCOMPARE(sized->target_amount(2), missing);
        QCOMPARE(sized->link_at(0)->amount(), link);
    }

    void setting_an_amount_adds_or_marks_missing()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "amount"));
        ZQDInput input;
        // With true as the last argument, marking a target that has no entry as missing adds
        // nothing. Once the entry exists, as after the next call, -1 is stored in it and the entry
        // stays.
        input.set_target_amount(5, -1, z.mgr(), true);
        QCOMPARE(input.target_count(), 0);
        input.set_target_amount(5, 30, z.mgr(), true);
        QCOMPARE(input.target_count(), 1);
        QCOMPARE(input.target_amount(5), 30.0);
        input.set_target_amount(5, -1, z.mgr(), true);
        QCOMPARE(input.target_count(), 1);
        QCOMPARE(input.target_amount(5), -1.0);
        // A target without an entry also reports -1 as its total.
        QCOMPARE(input.target_total(6), -1.0);
    }

    // 8 METs for 1800 s at 70 kg are 294 kcal.
    void time_changes_set_the_energy_from_mets()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "mets"));
        // The empty flags put Weight on neither the food nor the exercise side, since it is a
        // measurement rather than something an input supplies.
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDCalTarget* time = z.target(130, ZQCalSide::Exercise, "Time");
        ZQDCalTarget* energy = z.target_of_kind(150, ZQCalSide::Exercise, "Energy (Exercise)");
        QVERIFY(weight && time && energy);
        // The weight is given in grams, so 70000 is 70 kg, and it is dated before the test clock's
        // day so that it is already in force.
        QVERIFY(z.measure(weight->id(), 70000, at(2024, 2, 1)));
        ZQDInput* run = z.input(false, "Run");
        QVERIFY(run);
        run->set_mets(8);
        QVERIFY(run->uses_mets(z.mgr()));
        QVERIFY(run->is_mets_energy_target(energy->id(), z.mgr()));
        QVERIFY(!run->is_mets_energy_target(time->id(), z.mgr()));

        // This first call makes sure that a Time entry exists; the second is then a real change of
        // time and must recompute the energy.
        run->set_target_amount(time->id(), 1200, z.mgr(), true);
        const double before = run->target_amount(energy->id());
        run->set_target_amount(time->id(), 1800, z.mgr(), true);
        QCOMPARE(run->target_amount(time->id()), 1800.0);
        // The energy is held in kJ: 8 * 3.5 * 70 / 200 = 9.8 kcal a minute, times 30 minutes is
        // 294 kcal, times 4.1858 is 1230.6252.
        QVERIFY(std::fabs(run->target_amount(energy->id()) - 1230.6252) < 1e-6);
        QVERIFY(before != run->target_amount(energy->id()));
        std::unique_ptr<ZQDInput> back = read_record<ZQDInput>(record(*run, 15), 15);
        QVERIFY(back);
        // The text form keeps two decimals, so the value comes back as 1230.63 and not as the one
        // held in memory.
        QCOMPARE(back->target_amount(energy->id()), 1230.63);

        // A Time entry that is new is no change of the time.
        ZQDInput fresh(false);
        fresh.set_mets(8);
        // The energy is entered before the time, so an unwanted recalculation would overwrite the
        // 5.
        fresh.set_target_amount(energy->id(), 5, z.mgr(), false);
        fresh.set_target_amount(time->id(), 1800, z.mgr(), true);
        QCOMPARE(fresh.target_amount(energy->id()), 5.0);
        // Without METs nothing follows.
        ZQDInput still(false);
        // Listing both targets creates their entries first, so the next call does change an
        // existing time and the absence of METs alone must keep the energy at -1.
        still.set_target_list({time->id(), energy->id()});
        still.set_target_amount(time->id(), 600, z.mgr(), true);
        QCOMPARE(still.target_amount(energy->id()), -1.0);
    }

    void recipes_total_their_ingredients()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "recipe"));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        ZQDInput* stock = z.input(true, "Stock");
        ZQDInput* salt = z.input(true, "Salt");
        ZQDInput* soup = z.input(true, "Soup");
        ZQDInput* gone = z.input(true, "Gone");
        QVERIFY(energy && stock && salt && soup && gone);
        stock->set_serving_size(100, false);
        stock->set_target_amount(energy->id(), 50, z.mgr(), false);
        salt->set_serving_size(0.5, false);
        salt->set_target_amount(energy->id(), 3, z.mgr(), false);
        // With false as the last argument, -1 does add an entry. The soup then has an energy
        // target whose own amount is missing and whose total comes from the ingredients alone.
        soup->set_target_amount(energy->id(), -1, z.mgr(), false);
        soup->add_ingredient(*stock);
        // Overrides the 100 that the link took from the stock's serving size, so this ingredient
        // counts as two servings. The salt keeps its link amount of 0.5, which is one serving.
        soup->link_at(0)->set_amount(200);
        soup->add_ingredient(*salt);
        soup->add_ingredient(*gone);
        // Deleted after being linked, so the recalculation meets a link whose input can no longer
        // be found. It must still succeed and drop that link, leaving two.
        QCOMPARE(z.db->delete_object(gone->id(), "Delete"), ZQErrC_ok);
        QCOMPARE(soup->recalculate_totals(z.mgr(), 50), ZQErrC_ok);
        // 200 of a 100 serving at 50, plus 0.5 of a 0.5 serving at 3.
        QCOMPARE(soup->target_total(energy->id()), 103.0);
        QCOMPARE(soup->link_count(), 2);
        // Only the total is computed; the recipe's own missing amount is not replaced by it.
        QCOMPARE(soup->target_amount(energy->id()), -1.0);
    }

    void an_ingredient_of_size_zero_counts_once()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "zero"));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        ZQDInput* oil = z.input(true, "Oil");
        ZQDInput* dish = z.input(true, "Dish");
        oil->set_target_amount(energy->id(), 40, z.mgr(), false);
        dish->add_ingredient(*oil);
        // An amount other than 1 shows that it is ignored when the ingredient's size is zero: the
        // total is 40, not 7 * 40 = 280, and there is no division by zero.
        dish->link_at(0)->set_amount(7);
        std::string text = record(*oil, 15);
        text.insert(text.find('\n') + 1, "!z!0\n");
        // Reads the edited text back into the stored object itself, because the recalculation
        // looks the ingredient up in the store and would not see a separate copy.
        QCOMPARE(zq_read_object_text(text, *oil, 15), ZQErrC_ok);
        QCOMPARE(oil->serving_size(), 0.0);
        QCOMPARE(dish->recalculate_totals(z.mgr(), 50), ZQErrC_ok);
        QCOMPARE(dish->target_total(energy->id()), 40.0);
    }

    void recipes_that_contain_each_other_end()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "cycle"));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        ZQDInput* a = z.input(true, "A");
        ZQDInput* b = z.input(true, "B");
        a->set_target_amount(energy->id(), 1, z.mgr(), false);
        b->set_target_amount(energy->id(), 1, z.mgr(), false);
        a->add_ingredient(*b);
        b->add_ingredient(*a);
        // The depth ends it: each level recounts the shared totals, so they grow but stay finite.
        QCOMPARE(a->recalculate_totals(z.mgr(), 50), ZQErrC_ok);
        QVERIFY(std::isfinite(a->target_total(energy->id())));
        // Each input once would give 1 + 1 = 2, so a larger total shows that the loop was followed
        // more than once before the depth ran out.
        QVERIFY(a->target_total(energy->id()) > 2);
        // With no depth left, the total is a's own 1 plus the total b holds, without going round
        // the loop again.
        QCOMPARE(a->recalculate_totals(z.mgr(), 0), ZQErrC_ok);
        QCOMPARE(a->target_total(energy->id()), 1 + b->target_total(energy->id()));
    }

    void targets_that_no_longer_apply_become_missing()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "apply"));
        ZQDCalTarget* fibre = z.target(20, ZQCalSide::Food, "Fibre");
        ZQDInput* bread = z.input(true, "Bread");
        bread->set_target_amount(fibre->id(), 4, z.mgr(), false);
        // The target moves from the food to the exercise side after the bread has received its
        // amount. Nothing changes in the bread until it is recalculated; then the 4 becomes -1 and
        // the total 0.
        fibre->set_food(false);
        fibre->set_exercise(true);
        QCOMPARE(bread->recalculate_totals(z.mgr(), 50), ZQErrC_ok);
        QCOMPARE(bread->target_amount(fibre->id()), -1.0);
        QCOMPARE(bread->target_total(fibre->id()), 0.0);
    }

    void uses_build_the_recency_score_data()
    {
        QTest::addColumn<ZQDate>("when");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("repeat");
        const ZQDate now = at(2024, 2, 10, 12);
        // The score is 1 / days², so two days give 1 / 4 = 0.25. The distance in time counts, not
        // its direction, which is why two days ahead scores the same.
        QTest::newRow("two days back") << at(2024, 2, 8, 12) << 1.0 << 0.25 << false;
        // The quantity leaves the score alone and only sets the repeat flag, which needs more than
        // one serving.
        QTest::newRow("three servings") << at(2024, 2, 8, 12) << 3.0 << 0.25 << true;
        QTest::newRow("two days ahead") << at(2024, 2, 12, 12) << 2.0 << 0.25 << true;
        // Counted one minute old rather than infinitely recent.
        QTest::newRow("now") << now << 1.0 << 1440.0 * 1440.0 << false;
        // An unset date scores nothing, and even a quantity of 5 does not set the repeat flag.
        QTest::newRow("unset") << ZQDate() << 5.0 << 0.0 << false;
    }
    void uses_build_the_recency_score()
    {
        QFETCH(ZQDate, when);
        QFETCH(double, quantity);
        QFETCH(double, score);
        QFETCH(bool, repeat);
        ZQDInput input;
        const ZQDate now = at(2024, 2, 10, 12);
        // This use gives the input a score and a repeat flag, so that the END_OF_TIME call after
        // it has something to clear. The row's own use then starts from zero.
        input.record_use(at(2024, 2, 9, 12), now, 2);
        input.record_use(ZQDate::END_OF_TIME, now, 1);
        QCOMPARE(input.recent(), 0.0);
        QVERIFY(!input.recent_repeat());
        input.record_use(when, now, quantity);
        QVERIFY(std::isfinite(input.recent()));
        // The tolerance grows with the score, because an absolute 1e-6 would be very strict for a
        // value above two million.
        QVERIFY(std::fabs(input.recent() - score) < 1e-6 * std::max(1.0, score));
        QCOMPARE(input.recent_repeat(), repeat);
    }

    void missing_values_are_found()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "missing"));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        ZQDCalTarget* fat = z.target(40, ZQCalSide::Food, "Fat");
        ZQDInput* flour = z.input(true, "Flour");
        ZQDInput* cake = z.input(true, "Cake");
        QVERIFY(!cake->has_missing_values(z.mgr()));
        // Energy does not count as missing.
        cake->set_target_amount(energy->id(), -1, z.mgr(), false);
        QVERIFY(!cake->has_missing_values(z.mgr()));
        cake->add_ingredient(*flour);
        // A link in a unit other than the ingredient's serving units cannot be converted into
        // servings, so it counts as missing even though every amount is present.
        cake->link_at(0)->set_units("g");
        QVERIFY(cake->has_missing_values(z.mgr()));
        cake->link_at(0)->set_units("serve");
        QVERIFY(!cake->has_missing_values(z.mgr()));
        cake->set_target_amount(fat->id(), -1, z.mgr(), false);
        QVERIFY(cake->has_missing_values(z.mgr()));
        // Only amounts that count as missing are set to 0: the fat is filled in, while the energy
        // keeps its -1.
        cake->fill_unknown_amounts(z.mgr());
        QCOMPARE(cake->target_amount(fat->id()), 0.0);
        QCOMPARE(cake->target_amount(energy->id()), -1.0);
        QVERIFY(!cake->has_missing_values(z.mgr()));
    }
};

QTEST_GUILESS_MAIN(TestInput)
#include "tst_input.moc"
