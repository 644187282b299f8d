// ZQDatabase: linked copies, their change checks and the synchronisation with them.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace ZQTarvel {

namespace {
const char* const SeparatorLine = "--------------\n";
} // namespace

// Linked copies.

int ZQDatabase::adopt_external(ZQExternalDB* record)
{
    if (!record)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_external.add(record);
    return ZQErrC_ok;
}

int ZQDatabase::external_count() const { return impl->m_external.count(); }

ZQExternalDB* ZQDatabase::external_at(int index) const
{
    return impl->m_external.get(index);
}

ZQExternalDB* ZQDatabase::find_external(int kind) const
{
    for (ZQExternalDB* e : impl->m_external)
        if (e && e->m_dbType == kind)
            return e;
    return nullptr;
}

int ZQDatabase::remove_external(int kind)
{
    for (int i = impl->m_external.count() - 1; i >= 0; --i) {
        ZQExternalDB* e = impl->m_external.get(i);
        if (kind < 0 || (e && e->m_dbType == kind))
            ZQ_CHECK(impl->m_external.remove_at(i));
    }
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

int ZQDatabase::add_linked_database(int kind, const std::string& fileName, int mode, ZQExternalDB** added)
{
    if (added)
        *added = nullptr;
    auto* record = new ZQExternalDB(kind, fileName);
    ZQ_CHECK(adopt_external(record));
    // The new copy itself is no change of the data: a file without changes
    // may still be replaced by what the copy holds.
    const bool allowReplace = !has_unsaved_changes();
    if (mode == 0) {
        ZQ_CHECK(write_linked_database(record, true));
    } else if (mode == 1) {
        impl->m_newestWriteTime = ZQDate();
        ZQ_CHECK(zq_cloud_forget_reads());
        record->has_update();
        ZQ_CHECK(sync_linked_databases(allowReplace, record));
    } else if (mode == 2) {
        for (ZQExternalDB* e : impl->m_external)
            if (e)
                e->has_update();
        ZQ_CHECK(sync_linked_databases(allowReplace));
    }
    mark_modified(ZQ_HERE, true);
    // A replace brings the links of the file taken in.
    if (added)
        *added = find_external(kind);
    return ZQErrC_ok;
}

int ZQDatabase::linked_state() const
{
    bool seen[5] = {false, false, false, false, false};
    for (ZQExternalDB* e : impl->m_external) {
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

bool ZQDatabase::linked_has_news() const
{
    for (ZQExternalDB* e : impl->m_external)
        if (e && e->has_news())
            return true;
    return false;
}

bool ZQDatabase::linked_busy() const
{
    for (ZQExternalDB* e : impl->m_external)
        if (e && (e->is_transferring() || e->is_pending()))
            return true;
    return false;
}

std::string ZQDatabase::linked_report() const
{
    std::string text;
    for (ZQExternalDB* e : impl->m_external) {
        if (!e)
            continue;
        if (!text.empty())
            text += SeparatorLine;
        text += e->summary() + "\n" + e->history();
    }
    text += SeparatorLine;
    text += ZQLog::instance()->read(CloudLog);
    return text;
}

// Change checks of the linked copies.

bool ZQDatabase::sync_due() const
{
    if (impl->m_external.count() > 0 && report_changes(impl->m_lastFullWrite))
        return true;
    for (ZQExternalDB* e : impl->m_external)
        if (e && e->is_due() && e->state() != 1)
            return true;
    return false;
}

bool ZQDatabase::linked_databases_settled(int seconds) const
{
    bool unsettled = false;
    bool pending = false;
    for (ZQExternalDB* e : impl->m_external) {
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

// Synchronisation with the linked copies.

const ZQDate& ZQDatabase::write_time() const { return impl->m_writeTime; }
const std::string& ZQDatabase::write_host() const { return impl->m_writeHost; }
const ZQDate& ZQDatabase::newest_write_time() const { return impl->m_newestWriteTime; }

namespace {

void cloud_log(const std::string& text)
{
    (void)ZQLog::instance()->write(ZQDatabase::CloudLog, text); // A log line is a help, not part of the operation.
}

std::string log_date(const ZQDate& date)
{
    return date.format("%D %T");
}

void keep_later(ZQDate& kept, const ZQDate& other)
{
    if (other.is_valid() && (!kept.is_valid() || kept < other))
        kept = other;
}

// What a merge does with one object of the copy.
struct MergeStep {
    enum Kind { Adopt, Update };
    ZQDBObject* copy = nullptr;
    // The object here that the copy's object updates.
    ZQDBObject* local = nullptr;
    Kind kind = Adopt;
};

} // namespace

int ZQDatabase::clear_working_files()
{
    ZQ_CHECK(check_leftovers(false, true));
    impl->m_firstPartialWrite = true;
    return ZQErrC_ok;
}

int ZQDatabase::rebuild()
{
    Impl& d = *impl;
    ZQ_CHECK(clear_working_files());
    ZQ_CHECK(save(ZQFlags<ZQSave>()));
    const std::int64_t counter = zq_change_counter(true);
    d.m_lastPartialWrite = counter;
    d.m_lastFullWrite = counter;
    d.m_firstPartialWrite = true;
    return ZQErrC_ok;
}

int ZQDatabase::sync_linked_databases(bool allowReplace, const ZQExternalDB* only)
{
    Impl& d = *impl;
    d.m_syncResult = 1;
    for (int i = 0; i < d.m_external.count(); ++i) {
        ZQExternalDB* link = d.m_external.get(i);
        if (!link)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
        if (only && link != only)
            continue;
        const std::string name = link->file_name();
        std::string report;
        d.m_linksReplaced = false;
        const int status = sync_linked_database(link, allowReplace, report);
        // After a replace, or an attempt at one, the links are those of the file now held.
        auto give_report = [&](bool replaced) {
            if (!d.m_linksReplaced) {
                link->set_details(report);
                return;
            }
            for (ZQExternalDB* now : d.m_external) {
                if (!now || now->file_name() != name)
                    continue;
                if (replaced) {
                    now->mark_replaced();
                    now->record_merge(d.m_writeTime, d.m_writeHost);
                }
                now->set_details(report);
            }
        };
        if (error_is_severe(status))
            return error_add_context(ZQ_HERE);
        if (error_is_failure(status)) {
            zq_cloud_forget_reads();
            // The report must not read as if the exchange had worked.
            const ZQErrDetails* top = ZQError::instance()->top();
            report += "The linked copy could not be synchronised";
            report += top && !top->detail(0).empty() ? ": " + top->detail(0) + "\n" : std::string(".\n");
            give_report(false);
            d.m_linksReplaced = false;
            return ZQErrC_ok;
        }
        if (status == ZQErrC_okFileNotChanged)
            continue;
        if (status == ZQErrC_okFileChanged) {
            give_report(true);
            keep_later(d.m_newestWriteTime, d.m_writeTime);
        } else {
            give_report(false);
        }
        d.m_linksReplaced = false;
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

int ZQDatabase::sync_linked_database(ZQExternalDB* link, bool allowReplace, std::string& report)
{
    Impl& d = *impl;
    if (!link)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ext != nullptr");
    // A database that cannot be saved must not take in what it could not keep.
    if (!link->is_available() || d.m_readOnly || !d.m_isLoaded)
        return ZQErrC_ok;
    const std::string host = ZQApplication::instance()->host_name();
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

    std::unique_ptr<ZQDatabase> scratch(create(d.m_appType));
    {
        ZQError* err = ZQError::instance();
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
        if (error_is_failure(loaded)) {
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
            return ZQErrC_ok;
        }
    }
    const std::string copyRelease = scratch->impl->m_appRelease;
    if (version_number(ZQApplication::instance()->release()) < version_number(copyRelease)) {
        link->m_dbWarning = true;
        return ZQErrC_ok;
    }
    const ZQDate copyWrite = scratch->impl->m_writeTime;
    const std::string copyHost = scratch->impl->m_writeHost;
    cloud_log("Our last push " + log_date(link->last_push_time()));
    cloud_log("Our last merge from " + copyHost + " was at " + log_date(link->merged_write_time(copyHost)));
    cloud_log("They wrote DB on " + copyHost + " at " + log_date(copyWrite));
    if (!link->has_new_data(copyWrite, link->last_push_time(), copyHost)) {
        link->record_merge(copyWrite, copyHost);
        return ZQErrC_okFileNotChanged;
    }

    ZQAppStatusSetter status("Syncing...", true);
    cloud_log("Getting data...");
    ZQDate theyMerged = ZQDate::END_OF_TIME;
    for (ZQExternalDB* theirs : scratch->impl->m_external)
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
    if (report_changes(d.m_lastFullWrite) ||
        (d.m_newestWriteTime.is_valid() && !(d.m_newestWriteTime < copyWrite))) {
        cloud_log("Another DB was written more recently at " + log_date(d.m_newestWriteTime) + " so merging.");
        replace = false;
    }

    const std::string scriptsBefore = ZQScriptTrust::script_hash(*this);
    if (replace) {
        cloud_log("Replacing...");
        scratch.reset();
        d.m_linksReplaced = true;
        const int loaded = replace_from_text(text);
        if (error_is_failure(loaded))
            return error_add_context(ZQ_HERE);
        if (loaded != ZQErrC_ok) {
            // Our own file is back; the copy stays unread until it changes.
            zq_cloud_forget_reads();
            report += "Could not load the data file written at " + copyWrite.format("%C") +
                      "; this data file was kept.\n";
            return ZQErrC_ok;
        }
        report += "Loaded new data file written at " + copyWrite.format("%C") + ".\n";
        ZQScriptTrust::scripts_arrived(*this, scriptsBefore);
        d.m_syncResult = 2;
        ZQ_CHECK(rebuild());
        return ZQErrC_okFileChanged;
    }

    cloud_log("Merging...");
    report += "Merged my data with data written at " + log_date(copyWrite) + ".\n";
    d.m_syncResult = 3;
    int added = 0;
    int updated = 0;
    int collisions = 0;
    ZQ_CHECK(merge_from_copy(*scratch, added, updated, collisions));
    if (ZQDBObject::modify_time() < scratch->modify_time()) {
        ZQ_CHECK(copy_settings(*scratch));
        ++updated;
    }
    cloud_log(text_format("New Entries: %d", added));
    cloud_log(text_format("Updated Entries: %d", updated));
    cloud_log(text_format("Collisions: %d", collisions));
    link->record_merge(copyWrite, copyHost);
    keep_later(d.m_newestWriteTime, copyWrite);
    stamp_structure_change(*this);
    ZQScriptTrust::scripts_arrived(*this, scriptsBefore);
    ZQ_CHECK(after_load(true));
    ZQ_CHECK(rebuild());
    return ZQErrC_ok;
}

int ZQDatabase::merge_from_copy(ZQDatabase& copy, int& added, int& updated, int& collisions)
{
    Impl& d = *impl;
    Impl& c = *copy.impl;
    added = 0;
    updated = 0;
    collisions = 0;

    // The plan: what becomes of each object of the copy, and which object
    // here stands for it where the two carry different ids.
    std::vector<MergeStep> steps;
    std::map<int, ZQDBObject*> counterpart;
    std::set<const ZQDBObject*> claimed;
    for (int i = 0; i < c.m_object.count(); ++i) {
        ZQDBObject* theirs = c.m_object.get(i);
        if (!theirs)
            continue;
        MergeStep step;
        step.copy = theirs;
        ZQDBObject* same = d.m_object.lookup(theirs->id());
        if (!same) {
            ++added;
            steps.push_back(step);
            continue;
        }
        ZQDBObject* ours = nullptr;
        if (same->first_id() == theirs->first_id() && !claimed.count(same)) {
            ours = same;
        } else {
            for (int k = 0; k < d.m_object.count() && !ours; ++k) {
                ZQDBObject* o = d.m_object.get(k);
                if (o && o->first_id() == theirs->first_id() && o->create_time() == theirs->create_time() &&
                    !claimed.count(o))
                    ours = o;
            }
        }
        if (!ours) {
            ++collisions;
            steps.push_back(step);
            continue;
        }
        if (ours->modify_time() == theirs->modify_time()) {
            claimed.insert(ours);
            if (ours != same)
                counterpart[theirs->id()] = ours;
            continue;
        }
        if (!(ours->create_time() == theirs->create_time())) {
            ++collisions;
            steps.push_back(step);
            continue;
        }
        claimed.insert(ours);
        if (ours != same)
            counterpart[theirs->id()] = ours;
        if (ours->modify_time() < theirs->modify_time()) {
            ++updated;
            step.kind = MergeStep::Update;
            step.local = ours;
            steps.push_back(step);
        }
    }

    // Our objects that hold an id the copy's objects keep move first, while
    // nothing of the copy is here yet: only our own references follow them.
    bool adopting = false;
    for (const MergeStep& step : steps)
        adopting = adopting || step.kind == MergeStep::Adopt;
    if (adopting && d.m_uniqueId < c.m_uniqueId)
        d.m_uniqueId = c.m_uniqueId;
    for (const MergeStep& step : steps) {
        if (step.kind != MergeStep::Adopt)
            continue;
        if (d.m_uniqueId <= step.copy->id())
            d.m_uniqueId = step.copy->id() + 1;
        if (ZQDBObject* holder = d.m_object.lookup(step.copy->id()))
            ZQ_CHECK(renumber_object(holder, next_unique_id()));
    }

    // References inside the copy to an object that lives here under another
    // id now name that id. All pairs change at once, through ids above any
    // in use, so that one pair's new id is never taken for another's old one.
    std::vector<std::pair<int, int>> remap;
    for (const auto& entry : counterpart)
        if (entry.second->id() != entry.first)
            remap.emplace_back(entry.first, entry.second->id());
    if (!remap.empty()) {
        const int top = std::max(d.m_uniqueId, c.m_uniqueId) + 1;
        for (const MergeStep& step : steps) {
            const ZQDate modified = step.copy->modify_time();
            for (size_t k = 0; k < remap.size(); ++k)
                ZQ_CHECK(step.copy->replace_id(remap[k].first, top + static_cast<int>(k)));
            for (size_t k = 0; k < remap.size(); ++k)
                ZQ_CHECK(step.copy->replace_id(top + static_cast<int>(k), remap[k].second));
            // The content is the same object's: the time it last changed stays.
            step.copy->set_modify_time(modified);
        }
    }

    const int version = app_file_version();
    for (const MergeStep& step : steps) {
        if (step.kind == MergeStep::Adopt) {
            ZQ_CHECK(insert_object_copy(*step.copy, c.m_uniqueId));
            continue;
        }
        std::string text;
        ZQ_CHECK(zq_object_to_text(*step.copy, text, version));
        ZQObject* created = nullptr;
        int status = ZQErrC_ok;
        try {
            status = zq_read_new_object_text(text, created, version);
        } catch (...) {
            delete created;
            throw;
        }
        std::unique_ptr<ZQObject> owned(created);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        ZQDBObject* fresh = dynamic_cast<ZQDBObject*>(created);
        ZQDBObject* ours = step.local;
        int index = -1;
        for (int k = 0; k < d.m_object.count() && index < 0; ++k)
            if (d.m_object.get(k) == ours)
                index = k;
        if (!fresh || index < 0)
            continue;
        // The updated object keeps our id: our references stay as they are.
        if (fresh->id() != ours->id()) {
            const ZQDate modified = fresh->modify_time();
            ZQ_CHECK(fresh->set_id(ours->id(), fresh->create_time(), false));
            fresh->set_modify_time(modified);
        }
        owned.release();
        for (int k = 0; k < d.m_object.count(); ++k) {
            ZQDBObject* o = d.m_object.get(k);
            if (o && o->parent() == ours)
                o->bind(fresh, this);
        }
        ZQ_CHECK(d.m_object.replace_at(index, fresh));
        // It carries the copy's stamps: the files may not hold it.
        d.m_unlikeFiles = true;
        forget_written_block(fresh->id());
        ZQDBObject* parent = find_object(fresh->parent_id());
        fresh->bind(parent ? parent : this, this);
        note_stamp(*fresh);
        ZQ_CHECK(fresh->update_derived_variables());
    }
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
