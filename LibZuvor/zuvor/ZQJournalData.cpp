/*
 * Sets up two journal indexes, one named by the tag and one by the database prefix plus the tag;
 * storing reports success without reading or writing anything.
 */
#include "LibZuvor/zuvor/ZQJournalData.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

const char* const ZQJournalData::JournalTag = "j";

ZQJournalData::ZQJournalData()
    : m_journals(JournalTag), m_allJournals(std::string(ZQDatabase::DBPrefix) + JournalTag)
{
}

ZQJournalData::~ZQJournalData() {}

std::ostream& ZQJournalData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQJournalData", stream, indent);
    return stream;
}

int ZQJournalData::serialise(std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel
