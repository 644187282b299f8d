/*
 * Creates journal entries, either blank through the base manager or filled from an existing event,
 * and finds them by id. The event route looks the event up, copies its entry part, adds the result
 * to the event's own database and relinks.
 */
#include "LibZuvor/zuvor/ZQJournalMgr.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

namespace ZQTarvel {

const char* const ZQJournalMgr::DefaultSpecName = "DefaultJournal";

ZQJournalMgr::ZQJournalMgr(ZQZuvor& zuvor, ZQJournalData& data) : ZQZuvorMgr(zuvor), m_data(&data) {}

std::ostream& ZQJournalMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQJournalMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZQJournalMgr::create_journal(ZQDBObject* parent, ZQDJournal*& out, std::unique_ptr<ZQDJournal>* refused)
{
    ZQ_CHECK(create_object(parent, ZQJournalData::JournalTag, DefaultSpecName, out, refused));
    return ZQErrC_ok;
}

int ZQJournalMgr::journal_for_event(const ZQEventMgr& events, int eventId, ZQDJournal** out)
{
    // Cleared before the first check, so the caller sees null after every failure.
    if (out)
        *out = nullptr;
    ZQDEvent* event = events.find_event(eventId);
    if (!event)
        return error_report_serious(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: event != nullptr");
    ZQDatabase* db = database_of(event);
    if (!db)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The event %d is not in a database.", eventId);
    ZQDJournal* journal = new ZQDJournal;
    // Owns the entry from here on, so an early return deletes it if the database has not taken it.
    // The raw pointer is kept for the copy below and for the result.
    std::unique_ptr<ZQDBObject> holder(journal);
    // The entry part only: a journal entry never repeats.
    *journal = static_cast<const ZQDEntry&>(*event);
    // An event without a parent gets its journal entry directly under the database.
    ZQDBObject* parent = event->parent() ? event->parent() : db;
    ZQ_CHECK(db->add_object(holder, parent, ZQJournalData::JournalTag, ZQJournalData::JournalTag,
                            db->default_spec_id(), std::string(), -1));
    // The containers are filled by linking, so find_journal depends on this step for the new
    // entry. The caller receives the pointer only once it has succeeded.
    ZQ_CHECK(db->relink());
    if (out)
        *out = journal;
    return ZQErrC_ok;
}

int ZQJournalMgr::journal_for_event(int eventId, ZQDJournal** out)
{
    ZQ_CHECK(journal_for_event(m_zuvor->event_mgr(), eventId, out));
    return ZQErrC_ok;
}

ZQDJournal* ZQJournalMgr::find_journal(int id) const
{
    // Searches the whole database, including entries that hang under other objects.
    return m_data->m_allJournals.lookup(id);
}

} // namespace ZQTarvel
