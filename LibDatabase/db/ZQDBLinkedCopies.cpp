/*
 * Keeps a database and its linked copies in step: writes the data out to them and takes in what
 * other hosts have written. sync_all() goes through the links until one gives a result other than
 * unchanged. sync_one() does the work for one link: it reads the copy into a scratch database,
 * asks may_replace() and then goes to replace_by() or merge_in(). A replace swaps the link records
 * themselves, which m_linksReplaced tells give_report(), so a link pointer from before must not be
 * used after it. The write time and host stored with the data are what the decisions rest on.
 */
#include "LibDatabase/db/ZQDBLinkedCopies.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/textstr/ZQText.h"

#include <sstream>

namespace ZQTarvel {

namespace {
const char* const SeparatorLine = "--------------\n";

void cloud_log(const std::string& text)
{
    (void)ZQLog::instance()->write(ZQDatabase::CloudLog, text); // A log line is a help, not part of the operation.
}

std::string log_date(const ZQDate& date)
{
    return date.format("%D %T");
}

// An invalid date does not win: an invalid other is ignored, and an invalid kept date gives way to
// a valid one. With 9:00 kept, 10:00 replaces it and 8:00 does not.
void keep_later(ZQDate& kept, const ZQDate& other)
{
    if (other.is_valid() && (!kept.is_valid() || kept < other))
        kept = other;
}
} // namespace

void ZQDBLinkedCopies::clear()
{
    m_external.clear();
    m_writeTime = ZQDate();
    m_writeHost.clear();
    m_newestWriteTime = ZQDate();
    m_syncResult = 0;
}

void ZQDBLinkedCopies::assign(const ZQDBLinkedCopies& other)
{
    m_external.clear();
    // Records are copied, not their cloud side.
    for (ZQExternalDB* e : other.m_external)
        if (e)
            m_external.add(new ZQExternalDB(*e));
    m_writeTime = other.m_writeTime;
    m_writeHost = other.m_writeHost;
}

// These fields are written as the database's own, so that a copy read elsewhere tells who wrote it
// and when; sync_one() takes both from the scratch database.
int ZQDBLinkedCopies::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_object(m_db, in, out, prefix, "External", ZQSrlObjectArray<ZQExternalDB>(m_external, flags)));
    ZQ_CHECK(zq_srl_value(m_db, in, out, prefix, "WriteTime", ZQSrlValue<ZQDate>(m_writeTime)));
    ZQ_CHECK(zq_srl_string(m_db, in, out, prefix, "WriteHost", m_writeHost, false));
    return ZQErrC_ok;
}

// The records.

int ZQDBLinkedCopies::adopt(ZQExternalDB* record)
{
    if (!record)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_external.add(record);
    return ZQErrC_ok;
}

ZQExternalDB* ZQDBLinkedCopies::find(int kind) const
{
    for (ZQExternalDB* e : m_external)
        if (e && e->m_dbType == kind)
            return e;
    return nullptr;
}

// A negative kind removes the whole list, missing entries included. Going from the end keeps the
// indexes still to be visited in place.
int ZQDBLinkedCopies::remove(int kind)
{
    for (int i = m_external.count() - 1; i >= 0; --i) {
        ZQExternalDB* e = m_external.get(i);
        if (kind < 0 || (e && e->m_dbType == kind))
            ZQ_CHECK(m_external.remove_at(i));
    }
    m_db.mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Mode 0 writes the data out to the new copy, 1 synchronises with that copy alone, 2 with the
// links in general; another value just adds the record.
int ZQDBLinkedCopies::add(int kind, const std::string& fileName, int mode, ZQExternalDB** added)
{
    if (added)
        *added = nullptr;
    auto* record = new ZQExternalDB(kind, fileName);
    ZQ_CHECK(adopt(record));
    // The new copy itself is no change of the data: a file without changes
    // may still be replaced by what the copy holds.
    const bool allowReplace = !m_db.has_unsaved_changes();
    if (mode == 0) {
        ZQ_CHECK(m_db.write_linked_database(record, true));
    } else if (mode == 1) {
        // With the newest known write time cleared, the test on it in may_replace() cannot hold
        // back a replace, so the new copy may take the place of our data even if its write is
        // older.
        m_newestWriteTime = ZQDate();
        ZQ_CHECK(zq_cloud_forget_reads());
        record->has_update();
        ZQ_CHECK(m_db.sync_linked_databases(allowReplace, record));
    } else if (mode == 2) {
        for (ZQExternalDB* e : m_external)
            if (e)
                e->has_update();
        ZQ_CHECK(m_db.sync_linked_databases(allowReplace));
    }
    m_db.mark_modified(ZQ_HERE, true);
    // A replace brings the links of the file taken in: this object's records
    // are those of the file now held.
    if (added)
        *added = m_db.find_external(kind);
    return ZQErrC_ok;
}

void ZQDBLinkedCopies::follow_file_name(const std::string& dataFile)
{
    for (ZQExternalDB* e : m_external)
        if (e)
            e->follow_file_name(file_name_part(dataFile));
}

// Values outside 0 to 4 are ignored, and 4 comes back when no link reports 0 to 3, so also without
// links. Links in states 2, 3 and 4 give 3; a further one in state 0 would turn that into 0.
int ZQDBLinkedCopies::state() const
{
    bool seen[5] = {false, false, false, false, false};
    for (ZQExternalDB* e : m_external) {
        if (!e)
            continue;
        const int s = e->state();
        if (s >= 0 && s <= 4)
            seen[s] = true;
    }
    // The worst state wins, in this order.
    for (int s : {1, 0, 3, 2})
        if (seen[s])
            return s;
    return 4;
}

bool ZQDBLinkedCopies::has_news() const
{
    for (ZQExternalDB* e : m_external)
        if (e && e->has_news())
            return true;
    return false;
}

bool ZQDBLinkedCopies::busy() const
{
    for (ZQExternalDB* e : m_external)
        if (e && (e->is_transferring() || e->is_pending()))
            return true;
    return false;
}

std::string ZQDBLinkedCopies::report() const
{
    std::string text;
    for (ZQExternalDB* e : m_external) {
        if (!e)
            continue;
        if (!text.empty())
            text += SeparatorLine;
        text += e->summary() + "\n" + e->sync_report();
    }
    text += SeparatorLine;
    text += ZQLog::instance()->read(ZQDatabase::CloudLog);
    return text;
}

bool ZQDBLinkedCopies::sync_due(std::int64_t lastFullWrite) const
{
    if (m_external.count() > 0 && m_db.report_changes(lastFullWrite))
        return true;
    for (ZQExternalDB* e : m_external)
        if (e && e->is_due() && e->state() != 1)
            return true;
    return false;
}

// A link in state 0 to 3 blocks until the application has been running for the given seconds,
// counted from its start and not from this call. With seconds 30 and a link in state 2 the answer
// is false after 12 seconds and true after 30. Without such a link, is_pending() decides.
bool ZQDBLinkedCopies::settled(int seconds) const
{
    bool unsettled = false;
    bool pending = false;
    for (ZQExternalDB* e : m_external) {
        if (!e)
            continue;
        const int state = e->state();
        if (state >= 0 && state <= 3)
            unsettled = true;
        pending = pending || e->is_pending();
    }
    if (unsettled) {
        if (seconds <= 0)
            return false;
        return (date_now() - ZQApplication::instance()->start_time()).total_seconds() >= seconds;
    }
    return !pending;
}

// One clock reading serves as write time and as push time. may_replace() tests the push time for
// equality with the write time that another host has merged, so two readings would break the
// match.
void ZQDBLinkedCopies::stamp_write(bool push)
{
    m_writeTime = date_now();
    m_newestWriteTime = m_writeTime;
    m_writeHost = ZQApplication::instance()->host_name();
    for (ZQExternalDB* e : m_external)
        if (e && (push || !e->manual()) && e->can_write())
            e->set_last_push_time(m_writeTime);
}

// Writing the copies.

int ZQDBLinkedCopies::write_one(ZQExternalDB* link, bool writeAnyway)
{
    if (!link)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
    if (!link->can_write() && !writeAnyway)
        return ZQErrC_ok;
    cloud_log("---");
    cloud_log("Writing Linked DB: " + link->file_name());
    std::string text;
    ZQ_CHECK(m_db.export_file(std::string(), &text, false));
    ZQ_CHECK(link->write_copy(text));
    return ZQErrC_ok;
}

int ZQDBLinkedCopies::write_all(bool includeManual, bool writeAnyway)
{
    for (int i = 0; i < m_external.count(); ++i) {
        ZQExternalDB* link = m_external.get(i);
        if (!link)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
        if (link->manual() && !includeManual)
            continue;
        const int status = m_db.write_linked_database(link, writeAnyway);
        // A severe failure ends the run; after a lesser one the next link still gets its turn, and
        // the method returns ok.
        if (error_is_severe(status))
            return error_add_context(ZQ_HERE);
        if (error_is_failure(status))
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    }
    return ZQErrC_ok;
}

// Synchronisation.

void ZQDBLinkedCopies::give_report(ZQExternalDB* link, const std::string& name, const std::string& report,
                                   bool replaced)
{
    // As long as the records were not swapped, link still points into the list. After a swap it
    // must not be touched, and the record is looked up again by the name noted beforehand.
    if (!m_linksReplaced) {
        link->set_details(report);
        return;
    }
    for (ZQExternalDB* now : m_external) {
        if (!now || now->file_name() != name)
            continue;
        if (replaced) {
            now->mark_replaced();
            now->record_merge(m_writeTime, m_writeHost);
        }
        now->set_details(report);
    }
}

int ZQDBLinkedCopies::sync_all(bool allowReplace, const ZQExternalDB* only)
{
    m_syncResult = 1;
    // Any result but unchanged ends the loop, so a call deals with one exchange at most and does
    // not go on through a list that a replace has swapped.
    for (int i = 0; i < m_external.count(); ++i) {
        ZQExternalDB* link = m_external.get(i);
        if (!link)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
        if (only && link != only)
            continue;
        // Copied now, because link may be gone once the exchange returns.
        const std::string name = link->file_name();
        std::string report;
        m_linksReplaced = false;
        const int status = m_db.sync_linked_database(link, allowReplace, report);
        // After a replace, or an attempt at one, the links are those of the file now held.
        if (error_is_severe(status))
            return error_add_context(ZQ_HERE);
        if (error_is_failure(status)) {
            zq_cloud_forget_reads();
            // The report must not read as if the exchange had worked.
            const ZQErrDetails* top = ZQError::instance()->top();
            report += "The linked copy could not be synchronised";
            report += top && !top->detail(0).empty() ? ": " + top->detail(0) + "\n" : std::string(".\n");
            give_report(link, name, report, false);
            m_linksReplaced = false;
            return ZQErrC_ok;
        }
        if (status == ZQErrC_okFileNotChanged)
            continue;
        if (status == ZQErrC_okFileChanged) {
            give_report(link, name, report, true);
            keep_later(m_newestWriteTime, m_writeTime);
        } else {
            give_report(link, name, report, false);
        }
        m_linksReplaced = false;
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

// An unreadable copy is an outcome, not an error: the method then returns ok with scratch empty,
// the reason in report and the copy remembered, so that sync_one() skips it while it stays the
// same.
int ZQDBLinkedCopies::read_copy(ZQExternalDB* link, const std::string& text, const std::string& fromHost,
                                const ZQDate& fromModified, std::unique_ptr<ZQDatabase>& scratch, std::string& report)
{
    scratch.reset(m_db.create(m_db.app_type()));
    ZQError* err = ZQError::instance();
    // Marks where the error stack stood, so that just the reports of this read are removed: with 2
    // pending before and 5 after, 3 are popped and the older 2 stay.
    const int pending = err->pending_count();
    int loaded = ZQErrC_ok;
    std::string message;
    try {
        std::istringstream in(text);
        loaded = scratch->read_file(in, ZQFlags<ZQReadFrom>());
    } catch (const ZQErrDetails& caught) {
        loaded = caught.full_code();
        message = caught.detail(0);
    }
    if (!error_is_failure(loaded))
        return ZQErrC_ok;
    if (message.empty() && err->top() && err->pending_count() > pending)
        message = err->top()->detail(0);
    // Shown through the link, so the report is not left for anyone else.
    while (err->pending_count() > pending)
        err->pop();
    const std::string from = fromHost.empty() ? std::string("another host") : fromHost;
    std::string line = "Could not read the copy of " + link->file_name() + " from " + from;
    if (fromModified.is_valid())
        line += " changed at " + fromModified.format("%C");
    line += message.empty() ? std::string(".") : ": " + message;
    link->remember_bad_copy(fromHost, fromModified, text, line);
    cloud_log(line);
    report += line + "\n";
    scratch.reset();
    return ZQErrC_ok;
}

// A replace gives up our data for the copy, so one of three signs is needed: the other host merged
// precisely our last push, we have not pushed yet, or we took in a whole file after our last push.
// With a push at 10:00, a merge of 10:00 on their side allows it; a merge of 9:00 does not, unless
// our last replace was later than 10:00.
bool ZQDBLinkedCopies::may_replace(const ZQExternalDB* link, const ZQDatabase& scratch, bool allowReplace,
                                   const ZQDate& copyWrite) const
{
    const std::string host = ZQApplication::instance()->host_name();
    // Stays at the end of time when the copy has no link of this name, and so matches no push
    // time.
    ZQDate theyMerged = ZQDate::END_OF_TIME;
    for (ZQExternalDB* theirs : scratch.impl->linked.m_external)
        if (theirs && theirs->file_name() == link->file_name()) {
            theyMerged = theirs->merged_write_time(host);
            break;
        }
    cloud_log("They merged data that we wrote at " + log_date(theyMerged));

    bool replace = false;
    if (allowReplace) {
        const ZQDate& pushed = link->last_push_time();
        const ZQDate& replaced = link->last_replace_time();
        if (pushed.is_valid() && theyMerged.is_valid() && pushed == theyMerged) {
            cloud_log("Replacing... They got our most recent write.");
            replace = true;
        } else if (!pushed.is_valid()) {
            cloud_log("Replacing... We have not written yet.");
            replace = true;
        } else if (replaced.is_valid() && pushed < replaced) {
            cloud_log("Our last replace " + log_date(replaced));
            cloud_log("Replacing... We replaced more recently than we wrote");
            replace = true;
        }
    }
    // Two vetoes come last and outweigh the reasons above: changes here since the last full write,
    // and a known write that is not older than the copy. Equal times count against replacing, so
    // 10:05 known against 10:05 in the copy means a merge.
    if (m_db.report_changes(m_db.impl->saver.last_full_write()) ||
        (m_newestWriteTime.is_valid() && !(m_newestWriteTime < copyWrite))) {
        cloud_log("Another DB was written more recently at " + log_date(m_newestWriteTime) + " so merging.");
        replace = false;
    }
    return replace;
}

int ZQDBLinkedCopies::replace_by(const std::string& text, const ZQDate& copyWrite, const std::string& scriptsBefore,
                                 std::string& report)
{
    cloud_log("Replacing...");
    // Set ahead of the attempt, as even one that ends with our own file back can leave earlier
    // link pointers without a target.
    m_linksReplaced = true;
    const int loaded = m_db.replace_from_text(text);
    if (error_is_failure(loaded))
        return error_add_context(ZQ_HERE);
    if (loaded != ZQErrC_ok) {
        // Our own file is back; the copy stays unread until it changes.
        zq_cloud_forget_reads();
        report += "Could not load the data file written at " + copyWrite.format("%C") + "; this data file was kept.\n";
        return ZQErrC_ok;
    }
    report += "Loaded new data file written at " + copyWrite.format("%C") + ".\n";
    ZQScriptTrust::scripts_arrived(m_db, scriptsBefore);
    // The database's records now come from the copy: this object holds them.
    m_syncResult = 2;
    ZQ_CHECK(m_db.rebuild());
    // This code makes sync_all() mark the link as replaced and move the newest write time on.
    return ZQErrC_okFileChanged;
}

int ZQDBLinkedCopies::merge_in(ZQExternalDB* link, ZQDatabase& scratch, const ZQDate& copyWrite,
                               const std::string& copyHost, const std::string& scriptsBefore, std::string& report)
{
    cloud_log("Merging...");
    report += "Merged my data with data written at " + log_date(copyWrite) + ".\n";
    m_syncResult = 3;
    int added = 0;
    int updated = 0;
    int collisions = 0;
    ZQ_CHECK(m_db.merge_from_copy(scratch, added, updated, collisions));
    // The settings go as a whole by modification time, apart from the entries: ours from 10:00
    // give way to 10:30, while equal times keep ours. They count as one update.
    if (m_db.ZQDBObject::modify_time() < scratch.modify_time()) {
        ZQ_CHECK(m_db.copy_settings(scratch));
        ++updated;
    }
    cloud_log(text_format("New Entries: %d", added));
    cloud_log(text_format("Updated Entries: %d", updated));
    cloud_log(text_format("Collisions: %d", collisions));
    link->record_merge(copyWrite, copyHost);
    keep_later(m_newestWriteTime, copyWrite);
    m_db.stamp_structure_change(m_db);
    ZQScriptTrust::scripts_arrived(m_db, scriptsBefore);
    ZQ_CHECK(m_db.after_load(true));
    ZQ_CHECK(m_db.rebuild());
    return ZQErrC_ok;
}

int ZQDBLinkedCopies::sync_one(ZQExternalDB* link, bool allowReplace, std::string& report)
{
    if (!link)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
    // A database that cannot be saved must not take in what it could not keep.
    if (!link->is_available() || m_db.is_read_only() || !m_db.is_loaded())
        return ZQErrC_ok;
    std::string fromHost;
    ZQDate fromModified;
    const std::string text = link->read_copy(&fromHost, &fromModified);
    if (text.empty())
        return ZQErrC_okFileNotChanged;
    // Tried before and unchanged since: it would fail the same way.
    if (link->is_bad_copy(fromHost, fromModified, text))
        return ZQErrC_okFileNotChanged;
    cloud_log("---");
    cloud_log(link->file_name() + " has data.");

    std::unique_ptr<ZQDatabase> scratch;
    ZQ_CHECK(read_copy(link, text, fromHost, fromModified, scratch, report));
    // An empty scratch means an unreadable copy; ok instead of unchanged lets sync_all() hand the
    // report to the link.
    if (!scratch)
        return ZQErrC_ok;
    const ZQDBLinkedCopies& theirs = scratch->impl->linked;
    if (version_number(ZQApplication::instance()->release()) < version_number(scratch->impl->m_appRelease)) {
        link->m_dbWarning = true;
        return ZQErrC_ok;
    }
    // Copied out by value, because scratch is freed before replace_by() runs.
    const ZQDate copyWrite = theirs.m_writeTime;
    const std::string copyHost = theirs.m_writeHost;
    cloud_log("Our last push " + log_date(link->last_push_time()));
    cloud_log("Our last merge from " + copyHost + " was at " + log_date(link->merged_write_time(copyHost)));
    cloud_log("They wrote DB on " + copyHost + " at " + log_date(copyWrite));
    if (!link->has_new_data(copyWrite, link->last_push_time(), copyHost)) {
        link->record_merge(copyWrite, copyHost);
        return ZQErrC_okFileNotChanged;
    }

    ZQAppStatusSetter status("Syncing...", true);
    cloud_log("Getting data...");
    const bool replace = may_replace(link, *scratch, allowReplace, copyWrite);
    // Has to be read before the data changes, because scripts_arrived() is given the state from
    // before the exchange.
    const std::string scriptsBefore = ZQScriptTrust::script_hash(m_db);
    if (replace) {
        // The text is loaded afresh into m_db, so the scratch database has done its work and need
        // not stay in memory beside it.
        scratch.reset();
        return replace_by(text, copyWrite, scriptsBefore, report);
    }
    return merge_in(link, *scratch, copyWrite, copyHost, scriptsBefore, report);
}

} // namespace ZQTarvel
