#pragma once
// Time types, day types and resources outside a zuvor, for their own tests:
// a clock pinned at 10 June 2026, 14:00 UTC (a Wednesday), time types entered
// straight into a database, and the stored form at a file version.
#include "StoredText.h"
#include "date/ZQDateNow.h"
#include "db/ZQDatabase.h"
#include "log/ZQError.h"
#include "object/ZQSerialisation.h"
#include "zuvor/TimeType.h"

#include <cstdint>
#include <string>

namespace ZQTarvel {

inline std::int64_t june10_clock()
{
    return std::int64_t(1781100000) * 1000000;
}

inline TimeType* add_time_type(ZQDatabase& db, int id, const std::string& name)
{
    TimeType* t = new TimeType;
    t->set_id(id, date_now(), true);
    t->set_name(name);
    db.enter_object(t);
    return t;
}

} // namespace ZQTarvel
