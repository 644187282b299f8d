#pragma once
// The start of a prayer bench: a new zuvor in a temporary home with the
// bench's settings store, and a default prayer type "General".
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

struct BenchPrayerFile {
    ZQTarvel::TestHome home;
    ZQTarvel::ZQZuvor zuvor{ZQTarvel::ZQZuvor::TypeName};
    ZQTarvel::ZQDPrayerType* type = nullptr;

    // False when any step failed.
    bool start(const char* program)
    {
        using namespace ZQTarvel;
        if (!home.is_valid() || !test_install_settings_store(program) ||
            zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok ||
            zuvor.prayer_mgr().new_prayer_type(type) != ZQErrC_ok)
            return false;
        type->set_name("General");
        zuvor.prayer_mgr().prayer_data().set_default_type(type->id());
        return true;
    }
    ZQTarvel::ZQPrayerMgr& prayers() { return zuvor.prayer_mgr(); }
};
