#pragma once
// A zuvor with calorie targets of chosen value kinds, for the tests that need
// the manager's look-ups.
#include "tests/support/ZQTestSupport.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QString>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ZQTarvel {

// A slot's reminder check, and whether it stands for the time it is recorded at.
enum class SlotUse { Check = 1, TimeNow = 2 };
ZQ_FLAGS(SlotUse)

struct CalTestZuvor : ZuvorTestDb {
    ZQCalMgr& mgr() const { return db->cal_mgr(); }

    // A target of the value kind for foods, exercises or neither (a measurement).
    ZQDCalTarget* target(int kind, ZQFlags<ZQCalSide> side, const std::string& name = std::string())
    {
        const bool food = side.has(ZQCalSide::Food);
        const bool exercise = side.has(ZQCalSide::Exercise);
        ZQDCalTarget* t = nullptr;
        if (error_is_failure(mgr().add_target(t)))
            return nullptr;
        t->set_value_kind(kind);
        t->set_food(food);
        t->set_exercise(exercise);
        t->set_name(name);
        return t;
    }
    // The zuvor's first target of the kind (a default one), else a new one;
    // either way counting as asked.
    ZQDCalTarget* target_of_kind(int kind, ZQFlags<ZQCalSide> side, const std::string& name = std::string())
    {
        const bool food = side.has(ZQCalSide::Food);
        const bool exercise = side.has(ZQCalSide::Exercise);
        ZQDCalTarget* t = mgr().target_by_kind(kind);
        if (!t)
            return target(kind, zq_flag_if(food, ZQCalSide::Food) | zq_flag_if(exercise, ZQCalSide::Exercise), name);
        t->set_food(food);
        t->set_exercise(exercise);
        t->set_exclude(false);
        t->set_categories({});
        return t;
    }
    // The objects every zuvor starts with.
    int fresh_targets() const { return mgr().target_count(); }
    ZQDInput* input(bool food, const std::string& name = std::string())
    {
        ZQDInput* i = nullptr;
        if (error_is_failure(mgr().add_input(i, food)))
            return nullptr;
        i->set_name(name);
        return i;
    }
    // A slot of the kind (-2 eating, -3 exercise, else the measured target's id) at the time of day.
    ZQDMeal* slot(const std::string& name, int seconds, int kind = -2, ZQFlags<SlotUse> use = ZQFlags<SlotUse>())
    {
        ZQDMeal* m = nullptr;
        if (error_is_failure(mgr().add_meal(m)))
            return nullptr;
        m->set_name(name);
        m->set_measurement_id(kind);
        m->set_time(ZQDuration(seconds));
        m->set_check(use.has(SlotUse::Check));
        m->set_time_now(use.has(SlotUse::TimeNow));
        return m;
    }
    ZQDMeasurement* measure(int targetId, double value, const ZQDate& when)
    {
        std::unique_ptr<ZQDBObject> o(new ZQDMeasurement());
        ZQDMeasurement* m = static_cast<ZQDMeasurement*>(o.get());
        if (error_is_failure(db->add_object(o, db.get(), "v", "", -1, "")))
            return nullptr;
        m->set_target_id(targetId);
        m->set_value(value);
        m->set_time_slot(ZQDateSlot(when));
        return m;
    }
    // An input with amounts per serving for the targets, totals worked out.
    ZQDInput* with_amounts(bool food, std::initializer_list<std::pair<ZQDCalTarget*, double>> amounts)
    {
        ZQDInput* i = input(food);
        if (!i)
            return nullptr;
        for (const auto& a : amounts)
            i->set_target_amount(a.first->id(), a.second, mgr(), false);
        ZQ_EXPECT_OK(i->recalculate_totals(mgr(), 0));
        return i;
    }
    // The records, or inputs, not deleted.
    template <class T>
    static int live(const ZQDBContainer<T>& all)
    {
        int n = 0;
        for (int i = 0; i < all.count(); ++i)
            n += all.get(i) && all.get(i)->state() != 'D';
        return n;
    }
    int live_records() const { return live(mgr().cal_data().records()); }
    int live_inputs() const { return live(mgr().cal_data().inputs()); }
    ZQDRecord* record(const ZQDInput* in, const ZQDate& when, double quantity = 1, int meal = 1,
                      bool planned = false)
    {
        std::unique_ptr<ZQDBObject> o(new ZQDRecord());
        ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
        if (error_is_failure(db->add_object(o, db.get(), "x", "", -1, "")))
            return nullptr;
        r->set_time_slot(ZQDateSlot(when));
        r->set_input_id(in->id());
        r->set_quantity(quantity);
        r->set_meal_id(meal);
        r->set_planned(planned);
        return r;
    }
};

// The start of a calorie test: the zone pinned (to UTC unless told), a temporary home with
// the test's settings store, and the test clock (held until the test lets it
// go); zuvors in a folder of its own.
struct CalTestStart {
    std::optional<ZQTestClock> clock;
    std::unique_ptr<TestHome> home;
    QString folder;

    bool start(const char* name, const char* zone = "UTC")
    {
        setenv("TZ", zone, 1);
        tzset();
        home.reset(new TestHome);
        folder = QString(name) + "/";
        clock.emplace(ZuvorTestSeconds);
        return home->is_valid() && test_install_settings_store(name, ".zqd");
    }
    std::string path(const QString& name) const { return home->path(folder + name + ".zqd").toStdString(); }
    // With a first transaction written, when asked, so that undo shows what follows.
    bool open(CalTestZuvor& z, const QString& name, bool committed = false) const
    {
        return z.open(path(name)) && (!committed || !error_is_failure(z.db->write_session("Start")));
    }
};

} // namespace ZQTarvel
