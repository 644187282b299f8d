#pragma once
// A zuvor with calorie targets of chosen value kinds, for the tests that need
// the manager's look-ups.
#include "../ZuvorTestDb.h"
#include "zuvor/cal/ZQCalMgr.h"
#include "zuvor/cal/ZQDCalTarget.h"
#include "zuvor/cal/ZQDInput.h"
#include "zuvor/cal/ZQDMeasurement.h"

#include <memory>
#include <string>

namespace ZQTarvel {

struct CalTestZuvor : ZuvorTestDb {
    ZQCalMgr& mgr() const { return db->cal_mgr(); }

    // A target of the value kind for foods, exercises or neither (a measurement).
    ZQDCalTarget* target(int kind, bool food, bool exercise, const std::string& name = std::string())
    {
        ZQDCalTarget* t = nullptr;
        if (error_is_failure(mgr().add_target(t)))
            return nullptr;
        t->set_value_kind(kind);
        t->set_food(food);
        t->set_exercise(exercise);
        t->set_name(name);
        return t;
    }
    ZQDInput* input(bool food, const std::string& name = std::string())
    {
        ZQDInput* i = nullptr;
        if (error_is_failure(mgr().add_input(i, food)))
            return nullptr;
        i->set_name(name);
        return i;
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
};

} // namespace ZQTarvel
