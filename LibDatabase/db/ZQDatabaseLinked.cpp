// ZQDatabase: the linked copies, through the object that keeps them, and the
// end of a replace or a merge.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibDatabase/db/ZQDBCopyMerge.h"

#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

// Forwards calls about linked copies to impl->linked and hands back its answer unchanged, so their
// state lives there and not in these methods. A merge runs in an object built for that one call.
// Rebuilding clears the working files, saves, and then restarts the write marks that the session
// and the saver share.
int ZQDatabase::adopt_external(ZQExternalDB* record)
{
    return impl->linked.adopt(record);
}
int ZQDatabase::external_count() const
{
    return impl->linked.count();
}
ZQExternalDB* ZQDatabase::external_at(int index) const
{
    return impl->linked.at(index);
}
ZQExternalDB* ZQDatabase::find_external(int kind) const
{
    return impl->linked.find(kind);
}
int ZQDatabase::remove_external(int kind)
{
    return impl->linked.remove(kind);
}

int ZQDatabase::add_linked_database(int kind, const std::string& fileName, int mode, ZQExternalDB** added)
{
    return impl->linked.add(kind, fileName, mode, added);
}

int ZQDatabase::linked_state() const
{
    return impl->linked.state();
}
bool ZQDatabase::linked_has_news() const
{
    return impl->linked.has_news();
}
bool ZQDatabase::linked_busy() const
{
    return impl->linked.busy();
}
std::string ZQDatabase::linked_report() const
{
    return impl->linked.report();
}
bool ZQDatabase::sync_due() const
{
    // The last full write is the saver's to know, so it is handed in for the comparison.
    return impl->linked.sync_due(impl->saver.last_full_write());
}
bool ZQDatabase::linked_databases_settled(int seconds) const
{
    return impl->linked.settled(seconds);
}
const ZQDate& ZQDatabase::write_time() const
{
    return impl->linked.write_time();
}
const std::string& ZQDatabase::write_host() const
{
    return impl->linked.write_host();
}
const ZQDate& ZQDatabase::newest_write_time() const
{
    return impl->linked.newest_write_time();
}
int ZQDatabase::sync_result() const
{
    return impl->linked.sync_result();
}

int ZQDatabase::write_linked_database(ZQExternalDB* link, bool writeAnyway)
{
    return impl->linked.write_one(link, writeAnyway);
}

int ZQDatabase::write_linked_databases(ZQFlags<ZQLinkedWrite> which)
{
    // The two flags are independent: Manual alone gives includeManual true and writeAnyway false,
    // and an empty set gives false for both.
    const bool includeManual = which.has(ZQLinkedWrite::Manual);
    const bool writeAnyway = which.has(ZQLinkedWrite::Anyway);
    return impl->linked.write_all(includeManual, writeAnyway);
}

int ZQDatabase::sync_linked_databases(bool allowReplace, const ZQExternalDB* only)
{
    return impl->linked.sync_all(allowReplace, only);
}

int ZQDatabase::sync_linked_database(ZQExternalDB* link, bool allowReplace, std::string& report)
{
    return impl->linked.sync_one(link, allowReplace, report);
}

int ZQDatabase::merge_from_copy(ZQDatabase& copy, int& added, int& updated, int& collisions)
{
    ZQDBCopyMerge merge(*this, copy);
    return merge.run(added, updated, collisions);
}

int ZQDatabase::clear_working_files()
{
    ZQ_CHECK(check_leftovers(ZQLeftovers::Clean));
    // Reached only when the clean-up succeeded; a failure returns earlier and leaves the
    // first-write mark as it was.
    impl->session.set_first_write(true);
    return ZQErrC_ok;
}

int ZQDatabase::rebuild()
{
    Impl& d = *impl;
    // Must come before the save: if the working files cannot be cleared, the data file is not
    // written.
    ZQ_CHECK(clear_working_files());
    ZQ_CHECK(save(ZQFlags<ZQSave>()));
    // One value goes to both session and saver, as load_finish does after a read, so neither
    // starts out ahead of the other.
    const std::int64_t counter = zq_change_counter(true);
    d.session.set_last_write(counter);
    d.saver.set_last_full_write(counter);
    // Set already by clear_working_files, but the save has run since; setting it again makes the
    // mark hold on return.
    d.session.set_first_write(true);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
