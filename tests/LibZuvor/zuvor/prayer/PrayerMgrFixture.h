#pragma once
// A zuvor with its prayer manager on a clock held from open() while the
// fixture lives: today is 20 March 2027, 10:00 UTC, and prayers are made on
// 1 February.
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"

#include <QTemporaryDir>
#include <optional>
#include <string>

namespace ZQTarvel {

inline ZQDate prayer_today(int hour = 10) { return at(2027, 3, 20, hour); }

struct PrayerMgrFixture {
    std::optional<ZQTestClock> clock;
    QTemporaryDir dir;
    ZuvorTestDb t;

    bool open()
    {
        clock.emplace(prayer_today());
        prayer_set_active_group(-1);
        return t.open(dir.filePath("prayers.zuv").toStdString());
    }
    ZQPrayerMgr& mgr() const { return t.db->prayer_mgr(); }
    ZQPrayerData& data() const { return t.db->prayer_data(); }

    // A type whose prayers start at urgency 1.
    ZQDPrayerType* add_type(const std::string& name, int prayerCount, double maxScore = 20.0)
    {
        ZQDPrayerType* type = nullptr;
        if (error_is_failure(mgr().new_prayer_type(type)))
            return nullptr;
        type->set_name(name);
        type->set_prayer_count(prayerCount);
        type->set_max_score(maxScore);
        type->schedule_for_edit().set_urgency(1.0);
        return type;
    }

    // A prayer last prayed daysAgo days before today at noon (its score is
    // then daysAgo + 0.5 at urgency 1), with today's manual choice; with a
    // rule it repeats from that last prayer.
    ZQDPrayer* add_prayer(const ZQDPrayerType& type, int daysAgo, int choice = ZQDPrayer::Automatic,
                          const std::string& rule = std::string())
    {
        clock->set(at(2027, 2, 1, 12));
        ZQDPrayer* p = nullptr;
        if (error_is_failure(mgr().new_prayer(p, type.id())))
            return nullptr;
        ZQDate last = prayer_today(12);
        last.add(-daysAgo, 0, 0);
        clock->set(last);
        p->mark_prayed(type.max_score());
        if (!rule.empty()) {
            ZQDPrayerSchedule& s = p->schedule_for_edit();
            if (error_is_failure(s.repeat().parse(rule)) || error_is_failure(s.repeat().set_config(&s)) ||
                error_is_failure(s.compute_next_repeat(p->last_prayer())))
                return nullptr;
        }
        clock->set(prayer_today());
        mgr().set_pray_today(choice, *p);
        return p;
    }
};

} // namespace ZQTarvel
