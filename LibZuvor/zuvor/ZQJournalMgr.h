#pragma once
// The zuvor's module manager for journal entries: creates them under a
// parent, creates one from an event, and finds them by id. It takes part in
// no stage of the zuvor.
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include <memory>

namespace ZQTarvel {

class ZQDBObject;
class ZQDJournal;
class ZQEventMgr;
class ZQJournalData;

class ZQJournalMgr : public ZQZuvorMgr
{
public:
    static const char* const DefaultSpecName; // "DefaultJournal"

    ZQJournalMgr(ZQZuvor& zuvor, ZQJournalData& data);

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Adds a new default journal entry under the parent. On success the
    // database owns it and out points to it. On a failure out is null; an
    // entry the database did not take is handed back in refused (when
    // given), the caller's, and deleted otherwise.
    [[nodiscard]] int create_journal(ZQDBObject* parent, ZQDJournal*& out,
                                     std::unique_ptr<ZQDJournal>* refused = nullptr);
    // A journal entry beside the event found through the event manager,
    // carrying the event's entry fields but not its repeat rule.
    [[nodiscard]] int journal_for_event(const ZQEventMgr& events, int eventId, ZQDJournal** out = nullptr);
    // The same through the zuvor's own event manager.
    [[nodiscard]] int journal_for_event(int eventId, ZQDJournal** out = nullptr);
    ZQDJournal* find_journal(int id) const;

    ZQJournalData& data() const { return *m_data; }

private:
    ZQJournalData* const m_data;
};

} // namespace ZQTarvel
