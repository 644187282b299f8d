#pragma once
// A database that files top-level planner entries the way the planner's
// zuvor does, with entries made by title and kind, for the aspect tests.
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

// A new entry of the kind filed under `under` in the database (a top-level
// entry when `under` is the database itself), with the id given or a new
// one; null when it fails.
template <class Entry = ZuvorEntry>
ZuvorEntry* add_test_entry(ZQDatabase& db, ZQDBObject* under, const std::string& title, char kind = ZQKindTask,
                           int id = -1)
{
    std::unique_ptr<ZQDBObject> object(new Entry);
    ZuvorEntry* entry = static_cast<ZuvorEntry*>(object.get());
    if (error_is_failure(zq_read_object_text(std::string("{ZuvorEntry\n!et!") + kind + "\n}\n", *entry, 15)))
        return nullptr;
    entry->set_summary(title);
    if (error_is_failure(db.add_object(object, under, ZuvorEntryTag, "", -1, "", id)))
        return nullptr;
    return entry;
}

class EntryDb : public ZQDatabase
{
public:
    EntryDb() : m_roots(ZuvorEntryTag) { ZQ_EXPECT_OK(add_container(&m_roots)); }

    // A new entry under parent (the top level for null).
    ZuvorEntry* add(const std::string& title, ZuvorEntry* parent = nullptr, bool complete = false,
                    char kind = ZQKindTask)
    {
        ZQDBObject* under = parent ? static_cast<ZQDBObject*>(parent) : static_cast<ZQDBObject*>(this);
        ZuvorEntry* entry = add_test_entry(*this, under, title, kind);
        if (!entry)
            return nullptr;
        if (complete)
            entry->duration_pair().orig.set_percent(100.0);
        m_byTitle[title] = entry;
        return entry;
    }
    ZuvorEntry* operator[](const std::string& title) { return m_byTitle.at(title); }

    // The ids of the titles, ascending.
    std::vector<int> ids(const std::vector<std::string>& titles)
    {
        std::vector<int> out;
        for (const std::string& t : titles)
            out.push_back(m_byTitle.at(t)->id());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every entry, parents before their children.
    void each_pre_order(const std::function<void(ZuvorEntry&)>& work)
    {
        std::function<void(ZuvorEntry&)> walk = [&](ZuvorEntry& e) {
            work(e);
            for (int i = 0; i < e.child_count(); ++i)
                walk(*e.get_child(i));
        };
        for (int i = 0; i < m_roots.count(); ++i)
            walk(*m_roots.get(i));
    }
    // Every entry, children before their parents.
    void each_post_order(const std::function<void(ZuvorEntry&)>& work)
    {
        std::function<void(ZuvorEntry&)> walk = [&](ZuvorEntry& e) {
            for (int i = 0; i < e.child_count(); ++i)
                walk(*e.get_child(i));
            work(e);
        };
        for (int i = 0; i < m_roots.count(); ++i)
            walk(*m_roots.get(i));
    }

private:
    ZQDBContainer<ZuvorEntry> m_roots;
    std::map<std::string, ZuvorEntry*> m_byTitle;
};

// Makes the entry's "start" and "stop" triggers append their names to its
// variable Log, which trigger_log reads.
inline void log_session_triggers(ZuvorEntry& e)
{
    ZQ_EXPECT_OK(e.add_variable(new ZQVariable("Log", "", true)));
    ZQ_EXPECT_OK(e.add_script(new ZQDBScript("on_start", "ZQSet('Log', ZQGet('Log') + 'start;');")));
    ZQ_EXPECT_OK(e.add_script(new ZQDBScript("on_stop", "ZQSet('Log', ZQGet('Log') + 'stop;');")));
}

inline std::string trigger_log(ZuvorEntry& e)
{
    return e.variable_text("Log", ZQFlags<ZQVarText>());
}

// The session items of a calendar as "code#index from-to" (minutes after the
// origin), joined by blanks; an item of another entry shows as "?".
inline std::string session_items(const ZQCalendar& calendar, const ZuvorEntry& entry, const ZQDate& origin)
{
    std::string out;
    for (int i = 0; i < calendar.count(); ++i) {
        const ZQCalendarEntry* item = calendar.entry(i);
        if (!out.empty())
            out += " ";
        if (item->id().m_id != entry.id()) {
            out += "?";
            continue;
        }
        out += std::string(1, static_cast<char>(zuvor_sub_item_kind(item->id().m_seq))) + "#" +
               std::to_string(zuvor_sub_item_index(item->id().m_seq)) + " " +
               std::to_string((item->time().start() - origin).total_seconds() / 60) + "-" +
               std::to_string((item->time().end() - origin).total_seconds() / 60);
    }
    return out;
}

} // namespace ZQTarvel
