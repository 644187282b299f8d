#pragma once
// Entries outside any zuvor, read as a file would give them, for the tests of
// one entry's aspects: days of 2025 in UTC and a parent with its children.
#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "tests/support/ZQTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

// A date of 2025 in UTC, month and day counted from 1.
inline ZQDate day2025(int month, int mday, int hour = 0, int minute = 0)
{
    return ZQDate(2025, month - 1, mday - 1, hour, minute, 0, 0, 0);
}

const ZQDate NoDate = ZQDate::END_OF_TIME;

// An entry of an entered kind with the id given; null when it cannot be read.
inline std::unique_ptr<ZuvorEntry> detached_entry(char kind, int id)
{
    std::unique_ptr<ZuvorEntry> e(new ZuvorEntry);
    const std::string block = std::string("{ZuvorEntry\n!et!") + kind + "\n}\n";
    if (error_is_failure(zq_read_object_text(block, *e, 15)))
        return nullptr;
    e->set_id(id, day2025(1, 1), true);
    return e;
}

// A parent (id 10) with the children added to it (ids 11 on).
struct EntryFamily {
    std::unique_ptr<ZuvorEntry> parent;
    std::vector<std::unique_ptr<ZuvorEntry>> kids;
    explicit EntryFamily(char kind = ZQKindTask) : parent(detached_entry(kind, 10)) {}
    ZuvorEntry& add(char kind = ZQKindTask)
    {
        kids.push_back(detached_entry(kind, 11 + static_cast<int>(kids.size())));
        ZuvorEntry& c = *kids.back();
        c.attach(parent.get(), "e", "", nullptr);
        ZQ_EXPECT_OK(parent->children().add(&c));
        return c;
    }
};

} // namespace ZQTarvel
