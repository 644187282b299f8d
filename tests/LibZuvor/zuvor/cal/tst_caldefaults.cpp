/*
 * Exercises init_defaults, the step that fills a file with its standard targets, inputs and meal
 * slots and upgrades older ones. The tests open a file under a name of their own, alter it through
 * the manager, and then either call init_defaults with a version level or save and reopen the
 * file. The level decides how much runs: 1 goes through every stage, 2 adds only the last two
 * targets, and 3 or more adds no targets. Deleted objects stay in their containers with state 'D',
 * so the helpers count live objects and not container slots. The shared clock is set back before
 * each test, since time stamps are part of what is checked.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace ZQTarvel;

namespace {
// These nine names plus "VO2 Max" and "Blood Oxygenation" make the 11 targets of a new file. The
// last two belong to stage 3 and are checked apart, because a version 2 file has the nine but
// lacks those two.
const char* const TwoStageTargets[] = {"Food Energy", "Exercise Energy", "Total Energy", "Active Energy", "Steps",
                                       "Sleep",       "Resting HR",      "Floors",       "Active Time"};

// Live objects of the containers.
template <class T>
int live(const ZQDBContainer<T>& c)
{
    int n = 0;
    // count() includes deleted objects, so the state has to be looked at for each one; comparing
    // plain counts would hide a target that was deleted and made again.
    for (int i = 0; i < c.count(); ++i)
        if (c.get(i) && c.get(i)->state() != 'D')
            ++n;
    return n;
}

// Live targets by name.
std::map<std::string, int> target_names(const ZQCalMgr& mgr)
{
    // The value is the number of live targets with that name, so a duplicate shows as 2 under one
    // key. The size of the map alone would not reveal it.
    std::map<std::string, int> names;
    for (int i = 0; i < mgr.target_count(); ++i)
        if (const ZQDCalTarget* t = mgr.target_at(i))
            if (t->state() != 'D')
                ++names[t->name()];
    return names;
}

// Counts live exercise inputs of the category "Calculated". The category test keeps out the
// special exercise inputs, whose categories are "Daily" and "Day so far", so the result is the
// number of stock exercises alone.
int exercises(const ZQCalData& d)
{
    int n = 0;
    for (int i = 0; i < d.inputs().count(); ++i) {
        const ZQDInput* in = d.inputs().get(i);
        n += in && in->state() != 'D' && !in->food() && in->category() == "Calculated";
    }
    return n;
}

// Deletes every live target but those of the kinds kept.
bool delete_targets(CalTestZuvor& z, std::initializer_list<int> kept)
{
    // The ids are collected first and the objects deleted afterwards, so the walk by index does
    // not depend on what a deletion does to the container.
    std::vector<int> ids;
    for (int i = 0; i < z.mgr().target_count(); ++i) {
        const ZQDCalTarget* t = z.mgr().target_at(i);
        if (t && t->state() != 'D' && std::find(kept.begin(), kept.end(), t->value_kind()) == kept.end())
            ids.push_back(t->id());
    }
    // The first failure ends the loop and leaves the earlier targets deleted, so a caller must
    // treat false as a file in a half-changed state.
    for (int id : ids)
        if (error_is_failure(z.db->delete_object(id, "")))
            return false;
    return true;
}
} // namespace

class TestCalDefaults : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    std::string path(const char* name) { return m_start.path(name); }
    bool open(CalTestZuvor& z, const char* name) { return z.open(path(name)); }
    static bool save_and_close(ZQZuvor& db)
    {
        // The file is marked as modified before the save, and close runs only when the save did
        // not fail, because && stops at the first false. After true the database is closed, so a
        // caller reads the file name beforehand.
        db.mark_modified(ZQ_HERE, true);
        return !error_is_failure(db.save(ZQSave::Stamp | ZQSave::Verify)) && !error_is_failure(db.close());
    }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_caldefaults")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // version_one_upgrade moves the clock forward, so each test starts again from the same noon.
    void init() { m_start.clock->set(at(2024, 3, 1, 12)); }
    // The error object is a single shared instance; clearing it keeps errors of one test out of
    // the next.
    void cleanup() { ZQError::instance()->clear(); }

    // There is no call of init_defaults here: opening a new file must already have brought in
    // everything that is checked below.
    void a_new_file_gets_every_default()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "new"));
        const ZQCalMgr& mgr = z.mgr();
        const ZQCalData& d = mgr.cal_data();
        QCOMPARE(exercises(d), 45);
        const std::map<std::string, int> names = target_names(mgr);
        // Nine names from TwoStageTargets and the two of stage 3. As the map merges equal names,
        // this counts distinct names.
        QCOMPARE(int(names.size()), 11);
        for (const char* name : TwoStageTargets)
            QVERIFY2(names.count(name) == 1, name);
        QVERIFY(names.count("VO2 Max") && names.count("Blood Oxygenation"));
        const ZQDCalTarget* steps = mgr.target_by_kind(180);
        QVERIFY(steps->exclude() && steps->categories().empty() && steps->calculated());
        QCOMPARE(steps->units(), 600);
        // Kinds 145 and 150 split energy by side, and 145 must apply to food only. Kind 107 is the
        // reverse case, a target for exercise only.
        QVERIFY(mgr.target_by_kind(145)->food() && !mgr.target_by_kind(145)->exercise());
        QVERIFY(!mgr.target_by_kind(107)->food() && mgr.target_by_kind(107)->exercise());
        QCOMPARE(mgr.target_by_kind(107)->units(), 700);

        // Reading by index also fixes the order: with 45 exercises, indexes 0 and 44 are the first
        // and last only when no special input is created ahead of them.
        const ZQDInput* first = d.inputs().get(0);
        QCOMPARE(first->name(), std::string("Aerobics"));
        QCOMPARE(first->mets(), 8.0);
        QCOMPARE(first->serving_name(), std::string("Session"));
        QCOMPARE(first->edit_mode(), 1);
        QCOMPARE(d.inputs().get(44)->name(), std::string("Walking (fast >6 km/h)"));
        QCOMPARE(d.inputs().get(44)->mets(), 5.0);

        const ZQDMeal* daily = mgr.find_meal(d.daily_meal());
        QVERIFY(daily);
        QCOMPARE(daily->name(), std::string("Daily"));
        QCOMPARE(daily->measurement_id(), -3);
        // 86399 is 24 x 3600 - 1, so the daily slot lies at 23:59:59, the last second of the day,
        // while the "Day so far" slot below lies at 0.
        QVERIFY(daily->time() == ZQDuration(86399) && daily->reminder() == ZQDuration(86399));
        QVERIFY(daily->check() && daily->time_now());
        const ZQDMeal* day = mgr.find_meal(d.day_meal());
        QVERIFY(day);
        QCOMPARE(day->name(), std::string("Day so far"));
        QVERIFY(day->time() == ZQDuration(0) && day->check() && !day->time_now());
        const ZQDInput* dailyInput = mgr.find_input(d.daily_input());
        QVERIFY(dailyInput && !dailyInput->food());
        QCOMPARE(dailyInput->category(), std::string("Daily"));
        QCOMPARE(dailyInput->edit_mode(), 2);
        const ZQDInput* dayInput = mgr.find_input(d.day_input());
        QVERIFY(dayInput);
        QCOMPARE(dayInput->name(), std::string("Day so far"));
        QCOMPARE(dayInput->category(), std::string("Day so far"));
        const ZQDInput* nothing = mgr.find_input(d.zero_food());
        QVERIFY(nothing && nothing->food());
        QCOMPARE(nothing->name(), std::string("Nothing"));
        QCOMPARE(nothing->category(), std::string("Blank Value"));
        // Unknown amounts of the special inputs are 0.
        QCOMPARE(nothing->target_amount(mgr.target_id_by_kind(145)), 0.0);
        QCOMPARE(d.bmr_method(), 3);
        // Defaults alone do not count as set up; the flag has to stay false until something sets
        // it.
        QVERIFY(!d.is_set_up());
    }

    void the_version_moves_to_three()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "versions"));
        const int targets = z.mgr().target_count();
        const int inputs = z.mgr().cal_data().inputs().count();
        // A level of 3 or more comes back as it was given, so 9 gives 9 and is not lowered to 3.
        // The counts taken before the loop prove that the three calls added nothing.
        for (int level : {3, 4, 9})
            QCOMPARE(z.mgr().init_defaults(level), level);
        QCOMPARE(z.mgr().target_count(), targets);
        QCOMPARE(z.mgr().cal_data().inputs().count(), inputs);
        // The two slots are the daily one and "Day so far".
        QCOMPARE(z.mgr().meal_count(), 2);
        // A reload finds everything in place and adds nothing.
        const std::string file = z.db->file_name();
        // The name was read in the line before because this call closes the database.
        QVERIFY(save_and_close(*z.db));
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(file, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.cal_data().targets().count(), targets);
        QCOMPARE(back.cal_data().inputs().count(), inputs);
        QCOMPARE(back.cal_data().meals().count(), 2);
    }

    // Version 1: the nine targets whose kinds are missing, the energy amounts
    // moved to their own targets, the set-up flag cleared, then stage 3.
    void version_one_upgrade()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "one"));
        ZQCalMgr& mgr = z.mgr();
        // Only kind 180, Steps, survives, so the upgrade has to make the other eight and must not
        // make a second Steps.
        QVERIFY(delete_targets(z, {180}));
        // One target of kind 0 holds energy for both sides, the arrangement the upgrade has to
        // split into kinds 145 and 150.
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        QVERIFY(energy);
        ZQDCalTarget* distance = z.target(110, ZQCalSide::Exercise, "Distance"); // every exercise, Daily too
        // A food with 900 and an exercise with 300 in the same target: the upgrade must choose the
        // new target by the side of the input, so 900 goes to kind 145 and 300 to kind 150.
        ZQDInput* bread = z.with_amounts(true, {{energy, 900}});
        ZQDInput* run = z.with_amounts(false, {{energy, 300}});
        // A one-off input lives inside its record and not among the stored inputs, so an upgrade
        // that walked only the inputs would miss its 400.
        ZQDInput oneOff(true);
        oneOff.set_name("Soup");
        oneOff.set_target_list({energy->id()});
        oneOff.set_target_amount(energy->id(), 400, mgr, false);
        ZQDRecord* soup = z.record(bread, at(2024, 2, 28, 12));
        soup->set_one_off_input(oneOff);
        // A new file starts with the flag off, so it is switched on here to make its clearing
        // visible.
        mgr.cal_data().set_set_up(true);
        const int inputs = mgr.cal_data().inputs().count();
        const ZQDate before = bread->modify_time();
        // Everything so far was stamped at 12:00. Moving to 13:00 before the upgrade lets the
        // checks below tell objects it changed from those it left alone.
        m_start.clock->set(at(2024, 3, 1, 13));

        // Level 1 returns 3 from a single call, so the later stage runs in the same pass.
        QCOMPARE(mgr.init_defaults(1), 3);
        const std::map<std::string, int> names = target_names(mgr);
        QCOMPARE(int(names.size()), 13); // Energy, Distance, the kept Steps, eight new and stage 3's two
        QCOMPARE(names.at("Steps"), 1);
        QVERIFY(names.count("VO2 Max") && names.count("Blood Oxygenation"));
        QCOMPARE(mgr.cal_data().inputs().count(), inputs); // no exercises
        const int food = mgr.target_id_by_kind(145);
        const int exercise = mgr.target_id_by_kind(150);
        QCOMPARE(bread->target_amount(food), 900.0);
        QCOMPARE(run->target_amount(exercise), 300.0);
        QCOMPARE(soup->one_off_input()->target_amount(food), 400.0);
        // Either outcome passes: the old entry is gone, or it no longer holds 900. What must not
        // happen is that the amount stays in the old target as well as the new one.
        QVERIFY(!bread->target_entry(energy->id()) || bread->target_amount(energy->id()) != 900.0);
        // Changed objects carry a new stamp.
        QVERIFY(bread->modify_time() != before);
        QVERIFY(soup->modify_time() == at(2024, 3, 1, 13));
        QVERIFY(!mgr.cal_data().is_set_up());
        // The target was made for every exercise. After the upgrade it still covers ordinary ones
        // but leaves out the two whole-day entries.
        QVERIFY(distance->applies_to(ZQCalSide::Exercise, "Run"));
        QVERIFY(!distance->applies_to(ZQCalSide::Exercise, "Daily"));
        QVERIFY(!distance->applies_to(ZQCalSide::Exercise, "Day so far"));
        QVERIFY(distance->modify_time() == at(2024, 3, 1, 13));

        ZQPtrArray<ZQDCalTarget> sorted;
        mgr.sorted_targets(sorted);
        int e = -1;
        for (int i = 0; i < sorted.count(); ++i)
            if (sorted.get(i) == energy)
                e = i;
        // Both neighbours are read below, so the position must leave room for two more entries
        // behind Energy. The food part has to come directly after it and the exercise part next.
        QVERIFY(e >= 0 && e + 2 < sorted.count());
        QCOMPARE(sorted.get(e + 1)->id(), food);
        QCOMPARE(sorted.get(e + 2)->id(), exercise);
    }

    void version_two_upgrade_data()
    {
        QTest::addColumn<bool>("keepVo2");
        // How many live targets stage 3 adds: two when both are missing, one when kind 105 was
        // kept.
        QTest::addColumn<int>("added");
        QTest::newRow("both") << false << 2;
        QTest::newRow("vo2_present") << true << 1;
    }
    void version_two_upgrade()
    {
        QFETCH(bool, keepVo2);
        QFETCH(int, added);
        CalTestZuvor z;
        QVERIFY(open(z, keepVo2 ? "two_vo2" : "two"));
        // The nine kinds of the earlier stage stay, with 105 added for the second row. The type is
        // written out in both branches because a bare braced list cannot be an operand of ?:.
        QVERIFY(delete_targets(z, keepVo2 ? std::initializer_list<int>{145, 150, 152, 151, 180, 160, 170, 190, 200, 105}
                                          : std::initializer_list<int>{145, 150, 152, 151, 180, 160, 170, 190, 200}));
        // Has to be the live count: the deleted targets are still in the container, so only their
        // state sets them apart.
        const int before = live(z.mgr().cal_data().targets());
        QCOMPARE(z.mgr().init_defaults(2), 3);
        QCOMPARE(live(z.mgr().cal_data().targets()), before + added);
        QVERIFY(z.mgr().target_by_kind(107));
        QCOMPARE(target_names(z.mgr()).at("Blood Oxygenation"), 1);
    }

    // Equal orders, as a copied or hand-edited file may hold, swap to no
    // effect: Food Energy behind another target of its order never moves.
    void equal_orders_cannot_hang_the_order_pass()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "orders"));
        QVERIFY(delete_targets(z, {}));
        // Energy and the wall exist before the defaults are made, so Food Energy is created behind
        // the wall and has to pass it to stand next to Energy.
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        QVERIFY(z.target(8, ZQCalSide::Food, "Wall"));
        QCOMPARE(z.mgr().init_defaults(1), 3); // Food Energy and the rest made after the wall
        // With every order at 5, swapping the orders of two neighbours leaves 5 and 5. A pass that
        // repeats until Food Energy has arrived would then never end.
        for (int i = 0; i < z.mgr().target_count(); ++i)
            z.mgr().target_at(i)->set_order(5);
        energy->set_order(1);
        // That the call returns at all is the main check; the next line shows that Energy kept its
        // own order.
        QCOMPARE(z.mgr().init_defaults(1), 3);
        QCOMPARE(energy->order(), 1);
    }

    void bmr_method_from_the_records_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<int>("method");
        QTest::newRow("records") << true << 1;
        QTest::newRow("no_records") << false << 3;
    }
    void bmr_method_from_the_records()
    {
        QFETCH(bool, withRecord);
        QFETCH(int, method);
        CalTestZuvor z;
        QVERIFY(open(z, withRecord ? "bmr_records" : "bmr_none"));
        // Opening the file has already set method 3, so it is put back to 0, the unset value, to
        // let init_defaults choose again. One record in the file gives 1, and none gives 3.
        z.mgr().cal_data().set_bmr_method(0);
        if (withRecord)
            QVERIFY(z.record(z.input(true, "Apple"), at(2024, 2, 1, 8)));
        QCOMPARE(z.mgr().init_defaults(3), 3);
        QCOMPARE(z.mgr().bmr_method(), method);
        // A chosen method stays.
        z.mgr().cal_data().set_bmr_method(2);
        QCOMPARE(z.mgr().init_defaults(3), 3);
        QCOMPARE(z.mgr().bmr_method(), 2);
    }

    // A special id whose object was deleted, or that names an object of
    // another class, counts as unset: the next load makes the object again.
    void missing_special_objects_are_made_again()
    {
        std::string file;
        int nothingId, dailyId, dayInputId;
        {
            // The block ends the life of the first database before the same file is opened again
            // below.
            CalTestZuvor z;
            QVERIFY(open(z, "special"));
            file = z.db->file_name();
            ZQCalData& d = z.mgr().cal_data();
            // The old ids are kept because an object that is made again must carry a different id;
            // comparing names alone would not show a new object.
            nothingId = d.zero_food();
            dailyId = d.daily_meal();
            dayInputId = d.day_input();
            QCOMPARE(z.db->delete_object(nothingId, ""), ZQErrC_ok);
            QCOMPARE(z.db->delete_object(dailyId, ""), ZQErrC_ok);
            // The id is valid but names a meal slot, which covers the case of a wrong class next
            // to the two deletions above.
            d.set_day_input(d.day_meal()); // a meal slot, no input
            QVERIFY(save_and_close(*z.db));
        }
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(file, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        const ZQCalMgr& mgr = back.cal_mgr();
        const ZQCalData& d = back.cal_data();
        QVERIFY(d.zero_food() >= 0 && d.zero_food() != nothingId);
        QCOMPARE(mgr.find_input(d.zero_food())->name(), std::string("Nothing"));
        QVERIFY(d.daily_meal() >= 0 && d.daily_meal() != dailyId);
        QCOMPARE(mgr.find_meal(d.daily_meal())->name(), std::string("Daily"));
        QVERIFY(d.day_input() != dayInputId && mgr.find_input(d.day_input()));
        QCOMPARE(mgr.find_input(d.day_input())->name(), std::string("Day so far"));
        // Repairing the special objects must not add the stock exercises a second time.
        QCOMPARE(exercises(d), 45);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCalDefaults)
#include "tst_caldefaults.moc"
