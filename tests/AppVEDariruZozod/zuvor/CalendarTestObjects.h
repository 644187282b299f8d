#pragma once
// Time types, day types and resources outside a zuvor, for their own tests:
// a clock pinned at 10 June 2026, 14:00 UTC (a Wednesday), time types entered
// straight into a database, slot texts of a set group, and the stored form
// at a file version.
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include <QStringList>

#include <cstdint>
#include <string>

namespace ZQTarvel {

// Where the calendar tests hold the clock: 10 June 2026, 14:00 UTC.
constexpr std::int64_t June10Seconds = 1781100000;

// "MM-DD HH:MM-HH:MM" per slot of one set, in UTC; the end's date only when
// it falls on another day.
inline QStringList slot_texts(const ZQDateSetGroup& group, const std::string& name)
{
    QStringList out;
    const ZQDateSet* set = group.find(name);
    if (!set)
        return out;
    for (int i = 0; i < set->count(); ++i) {
        const std::string s = set->entry(i)->start().utc_text();
        const std::string e = set->entry(i)->end().utc_text();
        out << QString::fromStdString(s.substr(5, 11) + "-" +
                                      (s.substr(0, 10) == e.substr(0, 10) ? e.substr(11, 5) : e.substr(5, 11)));
    }
    return out;
}

inline TimeType* add_time_type(ZQDatabase& db, int id, const std::string& name)
{
    TimeType* t = new TimeType;
    t->set_id(id, date_now(), true);
    t->set_name(name);
    ZQ_EXPECT_OK(db.enter_object(t));
    return t;
}

} // namespace ZQTarvel
