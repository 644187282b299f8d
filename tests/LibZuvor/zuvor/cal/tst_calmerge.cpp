/*
 * Tests what happens to records when the input or meal slot they refer to is merged or deleted,
 * and which records count as belonging to an input. Records are set up in two forms: some refer to
 * a stored input by id, others carry an input of their own, built by one_off_record(). The tests
 * keep the record pointers, run one manager call, and check that the same records now point to the
 * replacement or hold a copy. Refused deletions are checked for leaving slots, records and the
 * undo label as they were.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A record carrying its own input, never stored (id -1), with one amount.
ZQDRecord* one_off_record(CalTestZuvor& z, const std::string& name, int targetId, double amount, const ZQDate& when,
                          int id = -1)
{
    // With the default id this input is recognisable by its name alone. Passing the id of a stored
    // input makes it a copy of that one, whatever its name.
    ZQDInput* own = new ZQDInput(true);
    own->set_name(name);
    if (id >= 0)
        own->set_id(id, date_now(), true);
    own->set_target_amount(targetId, amount, z.mgr(), false);
    // Totals are worked out before the record is built, so the record gets a finished input.
    ZQ_EXPECT_OK(own->recalculate_totals(z.mgr(), 0));
    std::unique_ptr<ZQDBObject> o(new ZQDRecord(when, 1, -1, 1, own));
    // The raw pointer is taken before add_object() receives o, which may no longer hold the object
    // afterwards.
    ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
    // On failure the caller gets null instead of a record that is not in the database.
    if (error_is_failure(z.db->add_object(o, z.db.get(), "x", "", -1, "")))
        return nullptr;
    return r;
}

// Keeps the list's order, so comparing the result checks the sequence as well as the membership.
std::vector<int> ids(const ZQPtrArray<ZQDRecord>& list)
{
    std::vector<int> out;
    for (const ZQDRecord* r : list)
        out.push_back(r->id());
    return out;
}

} // namespace

class TestCalMerge : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QString& name) { return m_start.open(z, name, true); }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calmerge")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    // Merges porridge into oats with records of each form: by stored id, by name, by copied id,
    // and one that is unrelated.
    void merging_moves_the_records_to_the_kept_input()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "merge"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDInput* oats = z.with_amounts(true, {{energy, 500}});
        ZQDInput* porridge = z.with_amounts(true, {{energy, 300}});
        oats->set_name("Oats");
        oats->set_serving_name("bowl");
        porridge->set_name("Porridge");
        const ZQDate when = at(2024, 3, 9, 8);
        ZQDRecord* stored = z.record(porridge, when);
        // Has no id linking it to the porridge, so the equal name must be enough to include it.
        ZQDRecord* namedLike = one_off_record(z, "Porridge", energy->id(), 123, when);
        ZQDRecord* other = one_off_record(z, "Toast", energy->id(), 77, when);
        // The reverse case: the name differs, but the id of the porridge identifies it.
        ZQDRecord* copyOf = one_off_record(z, "Old porridge", energy->id(), 250, when, porridge->id());
        ZQDRecord* keptOnes = z.record(oats, when);
        QVERIFY(stored && namedLike && other && copyOf && keptOnes);
        // Saved first, because the merge removes the porridge and its pointer may not be read
        // afterwards.
        const int porridgeId = porridge->id();

        QCOMPARE(mgr.merge_inputs(*oats, *porridge), ZQErrC_ok);
        QCOMPARE(z.db->undo_label(), std::string("Merge inputs."));
        QVERIFY(!mgr.find_input(porridgeId));
        QCOMPARE(stored->input_id(), oats->id());
        QCOMPARE(mgr.record_name(*stored, true), std::string("Oats (bowl)"));
        // The record referred to porridge at 300 and now counts as oats at 500: a record by id
        // takes its value from the input it points to.
        QCOMPARE(mgr.record_value(*stored, energy->id(), ZQFlags<ZQRecordValue>()), 500.0);
        // An unsaved copy named like the merged input becomes a copy of the kept one with its own amounts.
        QVERIFY(namedLike->one_off_input());
        QCOMPARE(namedLike->one_off_input()->name(), std::string("Oats"));
        QCOMPARE(namedLike->one_off_input()->serving_name(), std::string("bowl"));
        // Unlike the record by id, a carried input keeps its own 123; it takes over the name and
        // serving name, not the 500.
        QCOMPARE(namedLike->one_off_input()->target_amount(energy->id()), 123.0);
        QCOMPARE(copyOf->one_off_input()->name(), std::string("Oats"));
        QCOMPARE(copyOf->one_off_input()->target_amount(energy->id()), 250.0);
        // Neither name nor id matches the porridge, so this one must come through unchanged.
        QCOMPARE(other->one_off_input()->name(), std::string("Toast"));
        QCOMPARE(other->one_off_input()->target_amount(energy->id()), 77.0);
        QCOMPARE(keptOnes->input_id(), oats->id());
    }

    // Moving records and then deleting the merged input would lose it here, so the call has to
    // succeed while leaving both the input and its record in place.
    void merging_an_input_into_itself_keeps_it()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "merge self"));
        ZQDInput* oats = z.input(true, "Oats");
        ZQDRecord* r = z.record(oats, at(2024, 3, 9, 8));
        QCOMPARE(z.mgr().merge_inputs(*oats, *oats), ZQErrC_ok);
        QCOMPARE(z.mgr().find_input(oats->id()), oats);
        QCOMPARE(r->input_id(), oats->id());
    }

    // Past totals must survive the deletion, so each record that used the food ends up carrying a
    // copy in place of the id.
    void deleting_a_food_leaves_its_records_a_copy()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "delete food"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDInput* bread = z.with_amounts(true, {{energy, 400}});
        bread->set_name("Bread");
        bread->set_serving_name("slice");
        std::vector<ZQDRecord*> used;
        // Different quantities, adding up to 3.5, show that the copies are still scaled by each
        // record's own quantity.
        for (double q : {1.0, 2.0, 0.5})
            used.push_back(z.record(bread, at(2024, 3, 9, 8), q));
        ZQDRecord* toast = one_off_record(z, "Toast", energy->id(), 90, at(2024, 3, 9, 9));
        const ZQDateSlot day = ZQDateSlot::for_day(at(2024, 3, 9));
        const double before =
            mgr.target_total(day, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, energy->id());
        // That is 1400 from the bread and 90 from the toast, 1490 in all. Fixing the figure first
        // keeps the later comparison from passing on two equally wrong totals.
        QCOMPARE(before, 400.0 * 3.5 + 90);
        const int breadId = bread->id();

        QCOMPARE(mgr.delete_input(breadId), ZQErrC_ok);
        QCOMPARE(z.db->undo_label(), std::string("Delete Food"));
        QVERIFY(!mgr.find_input(breadId));
        QCOMPARE(mgr.target_total(day, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, energy->id()),
                 before);
        for (const ZQDRecord* r : used) {
            // With the food gone the id must be cleared to -1, or it would point to nothing.
            QCOMPARE(r->input_id(), -1);
            QVERIFY(r->one_off_input());
            QCOMPARE(mgr.record_name(*r, true), std::string("Bread (slice)"));
        }
        QCOMPARE(toast->one_off_input()->name(), std::string("Toast"));
    }

    // Records of a deleted slot go to another slot of the same kind and keep their own time.
    void deleting_a_slot_moves_its_records()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "delete slot"));
        ZQCalMgr& mgr = z.mgr();
        // Dinner is created first on purpose: it comes first in the container, while lunch would
        // be nearer to breakfast.
        ZQDMeal* dinner = z.slot("Dinner", 19 * 3600);
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600);
        ZQDInput* egg = z.input(true, "Egg");
        ZQDRecord* r1 = z.record(egg, at(2024, 3, 9, 8), 1, breakfast->id());
        ZQDRecord* r2 = z.record(egg, at(2024, 3, 8, 8, 30), 1, breakfast->id());
        ZQDRecord* atLunch = z.record(egg, at(2024, 3, 9, 12), 1, lunch->id());
        const int breakfastId = breakfast->id();

        // The first other slot of the kind in container order, not the nearest in time.
        QCOMPARE(mgr.delete_meal_slot(breakfastId), ZQErrC_ok);
        QCOMPARE(z.db->undo_label(), std::string("Delete Meal"));
        QVERIFY(!mgr.find_meal(breakfastId));
        QCOMPARE(r1->meal_id(), dinner->id());
        QCOMPARE(r2->meal_id(), dinner->id());
        // Moving to the dinner slot at 19:00 does not shift the record, which stays at 8:00.
        QVERIFY(r1->time_slot() == ZQDateSlot(at(2024, 3, 9, 8)));
        QVERIFY(r2->time_slot() == ZQDateSlot(at(2024, 3, 8, 8, 30)));
        QCOMPARE(atLunch->meal_id(), lunch->id());

        // The two whole-day slots are the exercise slots of a new zuvor.
        ZQDRecord* steps = z.record(egg, at(2024, 3, 9, 23), 1, mgr.daily_meal_id());
        QCOMPARE(mgr.delete_meal_slot(mgr.daily_meal_id()), ZQErrC_ok);
        QCOMPARE(steps->meal_id(), mgr.day_meal_id());
    }

    // The rows pair a situation with the text the refusal must contain: either no replacement is
    // found, or the id is not that of a slot.
    void a_slot_without_a_replacement_is_not_deleted_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("the only exercise slot") << "exercise" << "Assertion Failed: replacement >= 0";
        QTest::newRow("the only slot of a target") << "measurement" << "Assertion Failed: replacement >= 0";
        QTest::newRow("an input id") << "input" << "Assertion Failed: meal != nullptr";
        QTest::newRow("no object") << "none" << "Assertion Failed: meal != nullptr";
    }
    void a_slot_without_a_replacement_is_not_deleted()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        CalTestZuvor z;
        QVERIFY(open(z, "refused " + what));
        ZQCalMgr& mgr = z.mgr();
        ZQDInput* egg = z.input(true, "Egg");
        // No row creates this id; the last one leaves it as it is to stand for a missing object.
        int id = 99999;
        if (what == "exercise") {
            // A new zuvor has two exercise slots, so one is deleted to make the other the last of
            // its kind.
            QCOMPARE(mgr.delete_meal_slot(mgr.daily_meal_id()), ZQErrC_ok);
            id = mgr.day_meal_id();
        } else if (what == "measurement") {
            // Breakfast, added below, belongs to no target. It must not be accepted as a
            // replacement for the weigh-in slot.
            const ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
            id = z.slot("Weigh-in", 7 * 3600, weight->id())->id();
            z.slot("Breakfast", 8 * 3600);
        } else if (what == "input") {
            id = egg->id();
        }
        // Made with the id under test even when that is no slot, so a refused call can be seen to
        // leave it alone.
        ZQDRecord* r = z.record(egg, at(2024, 3, 9, 7), 1, id);
        const int meals = mgr.meal_count();
        const std::string label = z.db->undo_label();
        int status = ZQErrC_ok;
        ZQErrorCapture capture;
        // The refusal may come as an exception or as a failing status, and the check below accepts
        // either. The capture is set up beforehand to collect the message.
        const int thrown = zq_caught_code([&] { status = mgr.delete_meal_slot(id); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        QCOMPARE(mgr.meal_count(), meals);
        QCOMPARE(r->meal_id(), id);
        // An unchanged label shows that no undo step was recorded for the refused deletion.
        QCOMPARE(z.db->undo_label(), label);
        if (what == "input")
            QCOMPARE(mgr.find_input(id), egg);
    }

    // A slot tied to a target may be replaced only by another slot of that same target.
    void a_measurement_slot_hands_its_records_to_one_of_its_target()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "measurement slot"));
        ZQCalMgr& mgr = z.mgr();
        const ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        const ZQDCalTarget* waist = z.target(108, ZQFlags<ZQCalSide>(), "Waist");
        // Created first and at the same hour as the morning slot, so choosing by container order
        // alone would wrongly land here.
        ZQDMeal* waistSlot = z.slot("Tape", 7 * 3600, waist->id());
        ZQDMeal* morning = z.slot("Morning", 7 * 3600, weight->id());
        ZQDMeal* evening = z.slot("Evening", 21 * 3600, weight->id());
        ZQDRecord* r = z.record(z.input(true, "Egg"), at(2024, 3, 9, 21), 1, evening->id());
        QCOMPARE(mgr.delete_meal_slot(evening->id()), ZQErrC_ok);
        QCOMPARE(r->meal_id(), morning->id());
        QVERIFY(waistSlot->id() != morning->id());
    }

    // A record belongs to an input through its input id, through a carried copy with that id, or
    // through a carried input of the same name.
    void the_records_of_an_input()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "records of"));
        ZQCalMgr& mgr = z.mgr();
        const int energy = mgr.target_id_by_kind(145);
        ZQDInput* bread = z.input(true, "Bread");
        ZQDInput* jam = z.input(true, "Jam");
        const ZQDate when = at(2024, 3, 9, 8);
        ZQDRecord* byId = z.record(bread, when);
        ZQDRecord* copyOf = one_off_record(z, "Rye", energy, 10, when, bread->id());
        ZQDRecord* sameName = one_off_record(z, "Bread", energy, 10, when);
        one_off_record(z, "Jam", energy, 10, when);
        z.record(jam, when);
        ZQDRecord* undated = z.record(bread, when);
        // It matches by id, but an empty time slot keeps it out of the result.
        undated->set_time_slot(ZQDateSlot());
        ZQDRecord* later = z.record(bread, at(2024, 3, 9, 9));
        ZQPtrArray<ZQDRecord> out;
        mgr.records_of_input(out, bread->id());
        QVERIFY(!out.manage_deletion());
        // Here the order of creation and the order in time agree, so the check holds the sequence
        // without telling which of them sets it.
        QCOMPARE(ids(out), std::vector<int>({byId->id(), copyOf->id(), sameName->id(), later->id()}));
        // The id of a meal is no input: the call gives no error, and the four earlier entries must
        // be cleared from the reused list.
        mgr.records_of_input(out, mgr.day_meal_id());
        QCOMPARE(out.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCalMerge)
#include "tst_calmerge.moc"
