/*
 * Sets up the table empty: 100 objects give 1424 cells of -1.
 */
#include "AppVEDariruZozod/zuvor/EntryIdSlots.h"

#include "LibDatabase/db/ZQDatabase.h"

namespace ZQTarvel {

EntryIdSlots::EntryIdSlots(const ZQDatabase& database)
    : m_dense(4 * static_cast<std::size_t>(database.object_count()) + 1024, -1)
{}

} // namespace ZQTarvel
