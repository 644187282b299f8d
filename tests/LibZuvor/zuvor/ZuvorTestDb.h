#pragma once
// Fixtures shared by the zuvor core tests: where their clock starts, stored
// records as text, and a zuvor with a data file of its own.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace ZQTarvel {

// Where a test's clock stands until the test moves it: Friday 15 January
// 2027, 08:00 UTC, in seconds since 1970.
constexpr std::int64_t ZuvorTestSeconds = 1800000000;

// A UTC moment with the month and the day counted from 1.
inline ZQDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m - 1, d - 1, h, mi, s, 0, 0);
}

// The stored text of a value (a date, a duration) as a value line holds it.
template <class T>
std::string stored_text(const T& value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// The object's stored record at the version ("<failed>" when it does not write).
inline std::string record(const ZQObject& o, int version)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, version)))
        return "<failed>";
    return text;
}

// Whether a line of the record begins with the text.
inline bool has_line(const std::string& text, const std::string& start)
{
    return text.find("\n" + start) != std::string::npos;
}

// Whether the record has a value line of the tag.
inline bool has_tag(const std::string& text, const std::string& tag)
{
    return has_line(text, "!" + tag + "!");
}

// The record read into a new object; none when it does not read or is no T.
template <class T>
std::unique_ptr<T> read_record(const std::string& text, int version)
{
    ZQObject* made = nullptr;
    if (error_is_failure(zq_read_new_object_text(text, made, version)))
        return nullptr;
    T* typed = dynamic_cast<T*>(made);
    if (!typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

// A stored class of no kind the zuvor knows.
class OtherObject : public ZQObject
{
};

// A zuvor with a new data file, as the managers meet it in the program.
struct ZuvorTestDb {
    std::unique_ptr<ZQZuvor> db;

    bool open(const std::string& path)
    {
        db.reset(new ZQZuvor(ZQZuvor::TypeName));
        return !error_is_failure(db->create_file(path, false));
    }
    ZQEventMgr& events() const { return db->event_mgr(); }
    ZQJournalMgr& journals() const { return db->journal_mgr(); }
    ZQPersonMgr& people() const { return db->person_mgr(); }

    // A new event directly under the zuvor; none when the add fails.
    ZQDEvent* add_event(const ZQDateSlot& slot, const std::string& summary)
    {
        ZQDEvent* e = nullptr;
        if (error_is_failure(events().create_event(db.get(), e)))
            return nullptr;
        e->set_summary(summary);
        e->set_time_slot(slot);
        return e;
    }
};

} // namespace ZQTarvel
