#pragma once
// A planner zuvor with people and entries of any kind, under a fixed clock
// (Wednesday 2026-06-10 12:00 UTC), for the page and presentation tests.
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDate.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace ZQTarvel {

// A date of 2026 in UTC, month and day counted from 1.
inline ZQDate day2026(int month, int day, int hour = 0, int minute = 0)
{
    return ZQDate(2026, month - 1, day - 1, hour, minute, 0, 0, 0);
}

// The planning tests' zuvor without its time type; its own resource stays
// unnamed, the entries here name theirs.
struct DisplayTestZuvor : PlanZuvor
{
    DisplayTestZuvor() : PlanZuvor(false) {}

    ZQTestClock clock{day2026(6, 10, 12)};

    Resource* person(const std::string& name)
    {
        Resource* r = add_resource();
        r->set_user_name(name);
        return r;
    }
    TimeType* time_type(const std::string& name)
    {
        std::unique_ptr<ZQDBObject> object(new TimeType);
        TimeType* t = static_cast<TimeType*>(object.get());
        t->set_name(name);
        if (error_is_failure(zuvor.add_object(object, &zuvor, ZuvorTimeTypeTag, "", -1, "")))
            return nullptr;
        return t;
    }
    // An entry of the kind under parent (the top level for null), calculated
    // for the resource (none for -1) and left startable.
    ZuvorEntry* entry(const std::string& title, char kind = ZQKindTask, ZuvorEntry* parent = nullptr, int resource = -1)
    {
        ZuvorEntry* e = PlanZuvor::entry(title, kind, parent);
        if (!e)
            return nullptr;
        e->set_calc_entry_type(kind);
        if (resource >= 0)
            e->set_person(resource);
        e->person_pair().calc = resource;
        return e;
    }
    // The dependency pass and a full recalculation, as the zuvor runs them.
    bool recalculate()
    {
        return zuvor_entry_recalculate_all(zuvor) == 0 && EntryDepend::run_pass(zuvor) == 0;
    }
    static void complete(ZuvorEntry& e)
    {
        e.duration_pair().orig.set_percent(100.0);
        e.duration_pair().calc.set_percent(100.0);
    }
};

// The table's lines as texts, cells joined by "|", the header first when it has one.
inline QStringList table_lines(const ZQMarkupTable& table)
{
    QStringList out;
    auto line = [&](const std::function<const ZQMarkupTableCell*(int)>& cell) {
        QStringList cells;
        for (int c = 0; c < table.column_count(); ++c)
            cells << QString::fromStdString(cell(c)->paragraph().plain_text());
        out << cells.join("|");
    };
    if (table.has_header())
        line([&](int c) { return table.header_cell(c); });
    for (int r = 0; r < table.row_count(); ++r)
        line([&](int c) { return table.cell(c, r); });
    return out;
}

} // namespace ZQTarvel
