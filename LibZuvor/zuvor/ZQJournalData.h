#pragma once
// The journal entries' data holder of the zuvor: the entries that hang
// directly under the zuvor ("j") and every journal entry of the database
// ("DB:j"). The containers index objects the database owns; the holder
// stores nothing.
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/ZQDJournal.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQJournalData
{
public:
    static const char* const JournalTag; // "j"

    ZQJournalData();
    ZQJournalData(const ZQJournalData&) = delete;
    // The containers are indexes rebuilt by linking: nothing is copied.
    ZQJournalData& operator=(const ZQJournalData&) { return *this; }
    virtual ~ZQJournalData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags);
    void reset(bool) {}

    ZQDBContainer<ZQDJournal> m_journals;
    ZQDBContainer<ZQDJournal> m_allJournals;
};

} // namespace ZQTarvel
