#pragma once
// Time types, day types and resources outside a zuvor, for their own tests:
// a clock pinned at 10 June 2026, 14:00 UTC (a Wednesday), time types entered
// straight into a database, and the stored form at a file version.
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

inline std::string stored_text(const ZQObject& o, int version)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, version)))
        return "write failed";
    return text;
}

// Whether the stored text has the whole line.
inline bool has_stored_line(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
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
