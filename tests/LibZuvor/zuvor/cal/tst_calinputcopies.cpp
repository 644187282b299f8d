/*
 * Tests how an input of one zuvor gets into another, how edits to an input reach the recipes and
 * records that use it, and how serving units and suggestions are listed. The import, copy and fill
 * tests open two zuvors: a Source holding an apple, and a second one whose manager receives it.
 * Target ids belong to their own zuvor, so amounts are set with the source's ids and read with the
 * receiver's. The serving and tidying tests compare update stamps around a call, then write a
 * session and reload from the journal to see what was persisted. The tests share m_start, whose
 * clock is set anew before each run.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>

using namespace ZQTarvel;

namespace {

// The comparison is strict, so a change that leaves the stamp equal counts as not stamped. Calls
// can be nested to watch several objects around a single change, as the serving and tidying tests
// do.
bool stamps(const ZQUpdateCounter& object, const std::function<void()>& change)
{
    const std::int64_t before = object.last_update();
    change();
    return object.last_update() > before;
}

// The amount as this zuvor's target of the units keeps it.
double kept(double amount, int units) { return ZQUnits::units_round(amount, units, 3, true); }

} // namespace

class TestCalInputCopies : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QString& name) { return m_start.open(z, name, true); }

    // A source zuvor whose food has Food Energy and protein amounts.
    struct Source {
        // Both pointers below refer to objects made through z, so use them only while the Source
        // is alive.
        CalTestZuvor z;
        ZQDCalTarget* protein = nullptr;
        ZQDInput* apple = nullptr;
    };
    // The protein units are set before the amount 2.345 is entered. Tests expect that amount to
    // arrive as kept(2.345, 100) wherever the receiver has a protein target in the same units.
    bool open_source(Source& s, const QString& name)
    {
        if (!open(s.z, name + " source"))
            return false;
        s.protein = s.z.target(8, ZQCalSide::Food, "Protein");
        s.protein->set_units(100);
        s.apple = s.z.with_amounts(true, {{s.z.mgr().target_by_kind(145), 1000}, {s.protein, 2.345}});
        s.apple->set_name("Apple");
        s.apple->set_ext_id("NT-01");
        return s.apple != nullptr;
    }

private slots:
    // QtTest runs no test function when this check fails, so the tests may rely on m_start.clock
    // being there.
    void initTestCase() { QVERIFY(m_start.start("tst_calinputcopies")); }
    // init() dereferences the clock, so it is released only after the last test.
    void cleanupTestCase() { m_start.clock.reset(); }
    // Runs before each test function and each data row, so time moved by one run does not carry
    // into the next.
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    // The error object is shared by the process; clearing it here keeps an error raised in one
    // test from showing up in the next, even if the test stopped early.
    void cleanup() { ZQError::instance()->clear(); }

    // Walks one external id through repeated imports. Unchanged content gives back the id of the
    // input already taken, while a changed amount adds a second input beside the first.
    void taking_a_food_over_adds_it_once()
    {
        Source s;
        QVERIFY(open_source(s, "import"));
        CalTestZuvor z;
        QVERIFY(open(z, "import"));
        ZQCalMgr& mgr = z.mgr();
        const ZQDCalTarget* energy = mgr.target_by_kind(145);
        // The count is taken after opening because a new zuvor already holds inputs of its own;
        // later checks are relative to it.
        const int fresh = z.live_inputs();

        int first = -1;
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), first), ZQErrC_ok);
        const ZQDInput* taken = mgr.find_input(first);
        // The receiver must hold an object of its own, not the source's pointer.
        QVERIFY(taken && taken != s.apple);
        QCOMPARE(taken->name(), std::string("Apple"));
        QCOMPARE(taken->ext_id(), std::string("NT-01"));
        QCOMPARE(taken->target_amount(energy->id()), kept(1000, energy->units()));
        // No protein target here: the amount is dropped.
        QCOMPARE(taken->target_count(), 1);
        QCOMPARE(z.live_inputs(), fresh + 1);

        // Starts at -1 so that the comparison with first proves the call handed out the existing
        // id.
        int again = -1;
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), again), ZQErrC_ok);
        QCOMPARE(again, first);
        QCOMPARE(z.live_inputs(), fresh + 1);
        // Refreshes work the totals and ratings out anew on both sides; the content is the same.
        QCOMPARE(mgr.refresh(0), ZQErrC_ok);
        // The source is refreshed as well, since a difference in worked-out values on either side
        // could make equal foods look different.
        QCOMPARE(s.z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), again), ZQErrC_ok);
        QCOMPARE(again, first);
        // A new name is no new content.
        s.apple->set_name("Red apple");
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), again), ZQErrC_ok);
        QCOMPARE(again, first);

        // The external id stays NT-01 while energy goes from 1000 to 1200, so the amount alone has
        // to make this new content.
        s.apple->set_target_amount(s.z.mgr().target_id_by_kind(145), 1200, s.z.mgr(), false);
        int changed = -1;
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), changed), ZQErrC_ok);
        QVERIFY(changed >= 0 && changed != first);
        // The count is now two above fresh: one input with 1000 and one with 1200, both from the
        // same external id.
        QCOMPARE(z.live_inputs(), fresh + 2);
        QCOMPARE(mgr.find_input(changed)->target_amount(energy->id()), kept(1200, energy->units()));
        // The earlier import keeps 1000. Records or recipes using it would otherwise change their
        // totals through a later import.
        QCOMPARE(mgr.find_input(first)->target_amount(energy->id()), kept(1000, energy->units()));
        // Only the first of the external id is compared: the old content is added again.
        s.apple->set_target_amount(s.z.mgr().target_id_by_kind(145), 1000, s.z.mgr(), false);
        // With 1000 back in the source the food equals the first import again, and that id is
        // returned although a newer input with the same external id exists.
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), again), ZQErrC_ok);
        QCOMPARE(again, first);
    }

    // The input was stored with an entry for a target the source lacks.
    void a_target_only_here_is_no_new_content()
    {
        Source s;
        QVERIFY(open_source(s, "import fibre"));
        CalTestZuvor z;
        QVERIFY(open(z, "import fibre"));
        ZQCalMgr& mgr = z.mgr();
        // Created before the import, so the stored input gets a fibre entry that the apple has no
        // counterpart for.
        const ZQDCalTarget* fibre = z.target(7, ZQCalSide::Food, "Fibre");
        int first = -1, again = -1;
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), first), ZQErrC_ok);
        // Confirms the precondition: without this entry the second import would not exercise the
        // extra target at all.
        QVERIFY(mgr.find_input(first)->target_entry(fibre->id()));
        const int inputs = z.live_inputs();
        // Taken before the second import to show that comparing the two foods leaves the source
        // object unstamped.
        const std::int64_t stamp = s.apple->last_update();
        QCOMPARE(mgr.import_input(*s.apple, s.z.mgr(), again), ZQErrC_ok);
        QCOMPARE(again, first);
        QCOMPARE(z.live_inputs(), inputs);
        QCOMPARE(s.apple->last_update(), stamp);
    }

    // Copies by id from the source's manager. An amount survives only if this zuvor has a target
    // to put it on, so the first copy has one amount and the later one gains protein.
    void copying_from_another_zuvor_drops_unknown_amounts()
    {
        Source s;
        QVERIFY(open_source(s, "copy object"));
        CalTestZuvor z;
        QVERIFY(open(z, "copy object"));
        ZQCalMgr& mgr = z.mgr();
        const ZQDCalTarget* energy = mgr.target_by_kind(145);
        // Any value other than -1 would do; the call has to replace it with the id of the copy.
        int id = 7;
        QCOMPARE(mgr.copy_object(s.apple->id(), &s.z.mgr(), id), ZQErrC_ok);
        const ZQDInput* copy = mgr.find_input(id);
        QVERIFY(copy);
        QCOMPARE(copy->name(), std::string("Apple"));
        QCOMPARE(copy->target_count(), 1);
        QCOMPARE(copy->target_amount(energy->id()), kept(1000, energy->units()));
        QCOMPARE(qs(copy->container_tag()), QString("i"));
        // With a protein target here the amount moves to it, in its units.
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        // The units match the source's, so the expected amount is 2.345 after the same rounding
        // and no conversion between units is involved.
        protein->set_units(100);
        QCOMPARE(mgr.copy_object(s.apple->id(), &s.z.mgr(), id), ZQErrC_ok);
        QCOMPARE(mgr.find_input(id)->target_amount(protein->id()), kept(2.345, 100));
        // Not an input of the source.
        QCOMPARE(mgr.copy_object(s.protein->id(), &s.z.mgr(), id), ZQErrC_ok);
        // The call reports ok even though nothing was copied, so a caller has to look at the id.
        // It held the last copy's id before, which shows that -1 was written by this call.
        QCOMPARE(id, -1);
    }

    // Filling overwrites amounts the source knows and adopts its external id, but leaves the
    // input's name and the amounts the source has no target for.
    void filling_an_input_from_an_external_food()
    {
        Source s;
        QVERIFY(open_source(s, "fill"));
        CalTestZuvor z;
        QVERIFY(open(z, "fill"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDCalTarget* fibre = z.target(7, ZQCalSide::Food, "Fibre");
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        protein->set_units(100);
        // Energy starts at 10 so the overwrite to 1000 is visible. Fibre at 3 has no counterpart
        // in the source and must stay, and protein has no amount yet.
        ZQDInput* mine = z.with_amounts(true, {{energy, 10}, {fibre, 3}});
        mine->set_name("My apple");
        QCOMPARE(mgr.copy_amounts_from_external(*mine, *s.apple, s.z.mgr()), ZQErrC_ok);
        QCOMPARE(mine->target_amount(energy->id()), kept(1000, energy->units()));
        QCOMPARE(mine->target_amount(protein->id()), kept(2.345, 100));
        // Shows that rounding really alters 2.345 here; otherwise the check above would also pass
        // for an amount copied without rounding.
        QVERIFY(mine->target_amount(protein->id()) != 2.345);
        QCOMPARE(mine->target_amount(fibre->id()), 3.0);
        QCOMPARE(mine->ext_id(), std::string("NT-01"));
        QCOMPARE(mine->name(), std::string("My apple"));
    }

    // In these rows cakeShare is what a link of 60 should hold after the change, and linkUnits the
    // units it should then carry.
    void a_serving_change_rescales_the_recipes_data()
    {
        QTest::addColumn<double>("oldSize");
        QTest::addColumn<double>("newSize");
        QTest::addColumn<QString>("units");
        QTest::addColumn<double>("cakeShare");
        QTest::addColumn<QString>("linkUnits");
        // The factor is 50 / 100 = 0.5, so the cake's 60 becomes 30.
        QTest::newRow("100 g to 50 g") << 100.0 << 50.0 << "g" << 30.0 << "g";
        // Equal sizes give a factor of 1: the amount stays 60, yet the link must still take over
        // the new units.
        QTest::newRow("new units alone") << 100.0 << 100.0 << "cups" << 60.0 << "cups";
        // No factor can be formed from a size of 0, so links keep both amount and units: 60 g,
        // although the flour itself is now served in oz.
        QTest::newRow("old size unknown") << 0.0 << 50.0 << "oz" << 60.0 << "g";
    }
    void a_serving_change_rescales_the_recipes()
    {
        QFETCH(double, oldSize);
        QFETCH(double, newSize);
        QFETCH(QString, units);
        QFETCH(double, cakeShare);
        QFETCH(QString, linkUnits);
        CalTestZuvor z;
        QVERIFY(open(z, QString("serving ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        // The serving is set before the flour is linked. Nothing below sets units on a link, yet
        // the last data row expects the links to stay in g.
        ZQDInput* flour = z.with_amounts(true, {{mgr.target_by_kind(145), 1400}});
        flour->set_serving_units("g");
        flour->set_serving_size(100, false);
        ZQDInput* cake = z.input(true, "Cake");
        ZQDInput* bread = z.input(true, "Bread");
        ZQDInput* water = z.input(true, "Water");
        cake->add_ingredient(*flour);
        cake->link_at(0)->set_amount(60);
        bread->add_ingredient(*water);
        // The bread holds flour twice, at positions 1 and 2, so stopping at the first matching
        // link would leave the 10 unscaled. Water at position 0 must stay untouched.
        bread->add_ingredient(*flour);
        bread->add_ingredient(*flour);
        bread->link_at(1)->set_amount(200);
        bread->link_at(2)->set_amount(10);
        bread->link_at(0)->set_amount(300);
        // Writes the recipes first, so the serving change goes into a session of its own and the
        // reload below has to replay it.
        QCOMPARE(z.db->write_session("Recipes"), ZQErrC_ok);
        // The ids are saved because the pointers are not used across the reload.
        const int flourId = flour->id(), cakeId = cake->id(), breadId = bread->id();
        // The same condition decides whether the cake should be stamped and which factor is
        // expected.
        const bool rescales = oldSize > 0;

        bool flourStamped = false, cakeStamped = false;
        // One call to change_serving is measured twice: the inner stamps() watches the flour, the
        // outer one the cake.
        cakeStamped = stamps(*cake, [&] {
            flourStamped = stamps(*flour, [&] { mgr.change_serving(*flour, units.toStdString(), oldSize, newSize); });
        });
        QVERIFY(flourStamped);
        // With equal sizes the cake is stamped too, since its link gets new units. With an unknown
        // old size nothing in the recipe changes, so it must not be stamped.
        QCOMPARE(cakeStamped, rescales);
        QCOMPARE(flour->serving_size(), newSize);
        QCOMPARE(qs(flour->serving_units()), units);
        // The input's own amounts keep their values.
        QCOMPARE(flour->target_amount(mgr.target_id_by_kind(145)), 1400.0);
        const double f = rescales ? newSize / oldSize : 1.0;
        // At 100 g to 50 g the bread's flour links go from 200 to 100 and from 10 to 5.
        QCOMPARE(bread->link_at(1)->amount(), 200 * f);
        QCOMPARE(bread->link_at(2)->amount(), 10 * f);
        QCOMPARE(bread->link_at(0)->amount(), 300.0);
        QCOMPARE(qs(bread->link_at(0)->units()), QString("serve"));

        // The changes are committed with the next transaction.
        QCOMPARE(z.db->write_session("Serving"), ZQErrC_ok);
        QCOMPARE(z.db->reload_from_journal(), ZQErrC_ok);
        // The objects are looked up again by id, because a reload may have built new ones.
        flour = mgr.find_input(flourId);
        cake = mgr.find_input(cakeId);
        bread = mgr.find_input(breadId);
        QVERIFY(flour && cake && bread);
        QCOMPARE(qs(flour->serving_units()), units);
        QCOMPARE(flour->serving_size(), newSize);
        QCOMPARE(cake->link_at(0)->amount(), cakeShare);
        QCOMPARE(qs(cake->link_at(0)->units()), linkUnits);
        QCOMPARE(qs(bread->link_at(2)->units()), linkUnits);
        QCOMPARE(bread->link_at(2)->amount(), 10 * f);
    }

    // An amount of -1 marks a value as unknown. Tidying turns it into 0 both in stored inputs and
    // in the input a record carries, and stamps just the objects it altered.
    void tidying_fills_unknown_amounts_and_stamps()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "tidy"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        ZQDCalTarget* fibre = z.target(7, ZQCalSide::Food, "Fibre");
        ZQDCalTarget* foodEnergy = mgr.target_by_kind(145);
        ZQDInput* bread = z.with_amounts(true, {{foodEnergy, 900}});
        // Its food energy and fibre are known and its energy is of the kind left alone, so tidying
        // has nothing to change and must not stamp it.
        ZQDInput* complete = z.with_amounts(true, {{foodEnergy, 900}, {fibre, 2}});
        // Energy stays unknown: only the other targets are filled.
        for (ZQDInput* i : {bread, complete})
            i->set_target_amount(energy->id(), -1, mgr, false);
        bread->set_target_amount(fibre->id(), -1, mgr, false);
        ZQDRecord* r = z.record(bread, at(2024, 3, 9, 8));
        // Taken after the fibre was set to -1, so the record's own input starts out with the gap
        // as well; the next check confirms it.
        r->set_one_off_input(*bread);
        QCOMPARE(r->one_off_input()->target_amount(fibre->id()), -1.0);

        bool breadStamped = false, completeStamped = false;
        // Nested so that a single tidy run is measured for the record and both foods.
        const bool recordStamped = stamps(*r, [&] {
            completeStamped = stamps(*complete, [&] {
                breadStamped = stamps(*bread, [&] { QCOMPARE(mgr.tidy_input_amounts(), ZQErrC_ok); });
            });
        });
        QVERIFY(breadStamped && recordStamped);
        QVERIFY(!completeStamped);
        QCOMPARE(bread->target_amount(fibre->id()), 0.0);
        QCOMPARE(bread->target_amount(energy->id()), -1.0);
        QCOMPARE(bread->target_amount(foodEnergy->id()), 900.0);
        QCOMPARE(r->one_off_input()->target_amount(fibre->id()), 0.0);
        QCOMPARE(r->one_off_input()->target_amount(energy->id()), -1.0);

        const int recordId = r->id();
        const int fibreId = fibre->id();
        QCOMPARE(z.db->write_session("Tidy"), ZQErrC_ok);
        QCOMPARE(z.db->reload_from_journal(), ZQErrC_ok);
        const ZQDRecord* back = mgr.find_record(recordId);
        QVERIFY(back && back->one_off_input());
        // The filled value has to reach the journal through the record too, not just the object in
        // memory.
        QCOMPARE(back->one_off_input()->target_amount(fibreId), 0.0);
    }

    // The expected lists are the fixed units joined with those in use, without repeats and in byte
    // order.
    void the_serving_units_offered_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("expected");
        const QStringList fixed = {"cups", "g", "kg", "l", "lb", "ml", "oz", "serve"};
        QTest::newRow("fixed only") << QStringList{"g", "serve"} << fixed;
        QTest::newRow("slice") << QStringList{"slice", "g", "slice"}
                               << QStringList{"cups", "g", "kg", "l", "lb", "ml", "oz", "serve", "slice"};
        // Upper case letters sort before lower case ones by byte, so Cups and Slice precede cups.
        // Differing case makes separate entries, and the empty unit is listed first.
        QTest::newRow("byte order, case and empty")
            << QStringList{"Slice", "slice", "", "Cups"}
            << QStringList{"", "Cups", "Slice", "cups", "g", "kg", "l", "lb", "ml", "oz", "serve", "slice"};
    }
    void the_serving_units_offered()
    {
        QFETCH(QStringList, extra);
        QFETCH(QStringList, expected);
        CalTestZuvor z;
        QVERIFY(open(z, QString("units ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        // The zuvor's own exercises are served by the "session": give them a fixed unit.
        const ZQDBContainer<ZQDInput>& inputs = mgr.cal_data().inputs();
        for (int i = 0; i < inputs.count(); ++i)
            inputs.get(i)->set_serving_units("serve");
        for (const QString& u : extra)
            z.input(true, "Food")->set_serving_units(u.toStdString());
        // The unit tin is used by this input alone, so it may not be offered once the input is
        // deleted.
        ZQDInput* gone = z.input(true, "Gone");
        gone->set_serving_units("tin");
        QCOMPARE(z.db->delete_object(gone->id(), "Delete"), ZQErrC_ok);
        QStringList got;
        for (const std::string& u : mgr.serving_units_list())
            got << qs(u);
        QCOMPARE(got, expected);
    }

    // Covers the order, the limit and the exclusions. Favourites come first, then used inputs,
    // then the rest by amount.
    void suggestions_rank_the_rated_inputs()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "suggest"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food | ZQCalSide::Exercise, "Protein");
        const int t = protein->id();
        const ZQDate now = date_now();
        ZQDate dayAgo = now;
        dayAgo.add(-1, 0, 0);
        ZQDate halfDayAgo = now;
        // 43200 seconds are 12 hours, half of the one-day step above.
        halfDayAgo.add(0, -43200, 0);
        // Rated against a minimum of 100 not yet reached: above it 3, above 10 only 1.
        auto food = [&](const std::string& name, double amount) {
            ZQDInput* i = z.with_amounts(true, {{protein, amount}});
            i->set_name(name);
            i->rate_target(t, 100, 10, -1, 0, 0);
            return i;
        };
        food("favourite", 150)->set_favourite(true);
        // Its 120 is less than the 130 of the next food, so coming first has to result from the
        // more recent use, not from the amount.
        food("recent", 120)->record_use(halfDayAgo, now, 1); // 1,000,004
        food("older", 130)->record_use(dayAgo, now, 1);      // 1,000,001
        ZQDInput* repeated = food("repeated", 20);            // 1,000,000.1
        repeated->record_use(dayAgo, now, 2);
        ZQDInput* portion = z.with_amounts(true, {{protein, 60}});
        portion->set_name("portion");
        portion->rate_target(t, -1, 0, 1000, 50, 0); // rating 2: scored by its amount
        // Rated 1 with an amount of 99, it ranks above the portion rated 2 with 60: without use or
        // favourite the rating does not decide.
        food("most", 99);
        // These stay above the tolerance of 10 and below the portion's 60, so they are rated 1 and
        // come last.
        for (double amount : {11.0, 20.0, 30.0, 40.0, 50.0, 55.0})
            food("plain", amount);
        // Out: no rating, the tracker's own inputs, a target that counts no foods.
        ZQDInput* unrated = food("unrated", 5);
        unrated->set_favourite(true);
        for (int special : {mgr.day_input_id(), mgr.daily_input_id()}) {
            ZQDInput* s = mgr.find_input(special);
            // Given 500, a rating of 3 and the favourite mark, these two would lead the list if
            // they were not excluded.
            s->set_target_amount(t, 500, mgr, false);
            QCOMPARE(s->recalculate_totals(mgr, 0), ZQErrC_ok);
            s->rate_target(t, 100, 10, -1, 0, 0);
            s->set_favourite(true);
            QCOMPARE(s->target_rating(t), 3);
        }
        QCOMPARE(unrated->target_rating(t), 0);
        QCOMPARE(portion->target_rating(t), 2);
        QCOMPARE(repeated->target_rating(t), 1);

        // Five places are fewer than the twelve rated foods, so the portion and the plain ones are
        // cut off.
        mgr.set_suggest_count(5);
        ZQPtrArray<ZQDInput> out;
        mgr.suggested_inputs(out, *protein);
        // The list refers to inputs held elsewhere and must not delete them.
        QVERIFY(!out.manage_deletion());
        QStringList names;
        for (const ZQDInput* i : out)
            names << qs(i->name());
        QCOMPARE(names, QStringList({"favourite", "recent", "older", "repeated", "most"}));

        mgr.set_suggest_count(20);
        mgr.suggested_inputs(out, *protein);
        // Twelve are left: favourite, recent, older, repeated, portion, most and six plain. The
        // list is reused, so the five earlier entries must be replaced, not added to.
        QCOMPARE(out.count(), 12);
        QCOMPARE(qs(out.get(5)->name()), QString("portion"));

        // The target still counts exercise, but with food off no food may be suggested and the
        // reused list must end up empty.
        protein->set_food(false);
        mgr.suggested_inputs(out, *protein);
        QCOMPARE(out.count(), 0);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCalInputCopies)
#include "tst_calinputcopies.moc"
