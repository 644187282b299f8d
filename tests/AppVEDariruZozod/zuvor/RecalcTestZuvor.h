#pragma once
// A planner zuvor on a data file of its own (made through the store, which
// gives it a "Default" resource, the "Work" time type and calendar defaults),
// with open tasks made by title, and where the tests start their ZQTestClock.
// The test program installs a settings store inside a TestHome first.
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>

namespace ZQTarvel {

// Mon 2026-06-08 08:00 UTC: where each test starts the clock.
inline ZQDate recalc_test_start()
{
    return ZQDate(2026, 5, 7, 8, 0, 0, 0, 0);
}

struct RecalcTestZuvor {
    // The per-user values are fixed, so no test reads or writes the user's parameters.
    explicit RecalcTestZuvor(int activity = 300, int idle = 1800)
    {
        ZuvorSettings::UserValues values;
        values.recalcActivity = activity;
        values.recalcIdle = idle;
        zuvor.get_settings().use_fixed_user_values(values);
    }
    ~RecalcTestZuvor()
    {
        zuvor.stop_background();
        if (zuvor.is_loaded())
            (void)zuvor.close(); // clean-up
    }

    // The new file, with the load-time step that readies a zuvor for planning.
    bool load()
    {
        return dir.isValid() && zuvor.create_file(dir.path().toStdString() + "/plan.zqd", true) == ZQErrC_ok;
    }

    ZuvorEntry* task(const std::string& title, int hours, ZuvorEntry* parent = nullptr)
    {
        std::unique_ptr<ZQDBObject> object(new ZuvorEntry);
        ZuvorEntry* e = static_cast<ZuvorEntry*>(object.get());
        if (error_is_failure(zq_read_object_text("{ZuvorEntry\n!et!T\n}\n", *e, 15)))
            return nullptr;
        ZQDBObject* under = parent ? static_cast<ZQDBObject*>(parent) : static_cast<ZQDBObject*>(&zuvor);
        if (error_is_failure(zuvor.add_object(object, under, ZuvorEntryTag, "", -1, "")))
            return nullptr;
        e->set_summary(title);
        e->duration_pair().orig.set_duration(ZQDuration(hours * 3600));
        return e;
    }

    RecalculateMgr& manager() { return zuvor.get_recalculate_mgr(); }

    QTemporaryDir dir;
    Zuvor zuvor;
};

} // namespace ZQTarvel
