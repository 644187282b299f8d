/*
 * Keeps one cloud folder's index records in memory and hands out the text of the copies they
 * describe. refresh_index compares the index file's time with m_indexRead and lets read_index
 * merge newer contents into m_file; record_write goes the other way and ends in write_index.
 * Derived classes supply the paths and extend update to load the copies of active records, so
 * asking for a file first turns its records active and a later update brings their text.
 * refresh_index, read_index, write_index and update take no lock on m_mutex themselves; that is
 * left to their callers.
 */
#include "LibComms/cloud/ZQCloudService.h"

#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibComms/cloud/ZQiCloudService.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibComms/web/ZQGoogleService.h"

#include <set>
#include <sstream>

namespace ZQTarvel {

ZQCloudService::ZQCloudService() : m_indexRead(ZQDate::UNSET)
{
    // Inside this constructor the virtual index_path still resolves to the base version, so
    // m_indexFile starts empty and refresh_index fills it later through the derived override.
    reset();
}

ZQCloudService::~ZQCloudService()
{
    // The thread has to end before the mutex, records and wait condition it uses are destroyed
    // with the object.
    if (isRunning())
        stop();
}

int ZQCloudService::reset()
{
    ZQMutexLocker lock(&m_mutex);
    m_file.clear();
    m_indexFile = index_path();
    // With the time unset, the next refresh reads the index whatever its file time is.
    m_indexRead.set_unset();
    m_host = ZQApplication::instance()->host_name();
    return ZQErrC_ok;
}

std::string ZQCloudService::index_path() const
{
    return std::string();
}

std::string ZQCloudService::host_file_path(const std::string& path) const
{
    return path;
}

int ZQCloudService::write_file(const std::string&, const std::string&)
{
    return ZQErrC_ok;
}

bool ZQCloudService::usable_record(const ZQCFile& record) const
{
    return zq_cloud_plain_name(record.host(), true) && zq_cloud_plain_name(record.file_name(), false);
}

// Works in two passes: all objects are read first and merged into m_file afterwards, so a failure
// halfway through the stream leaves the held records as they were.
int ZQCloudService::read_index()
{
    if (m_indexFile.empty() || !file_exists(m_indexFile))
        return ZQErrC_ok;
    // Another host's file: a regular one only, of bounded size.
    std::string bytes;
    ZQ_CHECK(file_read_regular(m_indexFile, bytes, ZQ_FILE_READ_LIMIT, false));
    std::istringstream in(bytes);
    ZQPtrArray<ZQObject> read;
    for (;;) {
        ZQObject* object = nullptr;
        int status = ZQErrC_ok;
        ZQ_TRY
        {
            status = zq_read_new_object(in, object, 0);
        }
        catch (...)
        {
            // An object made before the exception is not in the array yet, so it is freed here;
            // for a null pointer the delete does nothing.
            delete object;
            throw;
        }
        // Added before the status is looked at, so an object that came with a status other than ok
        // is still held by the array on every way out of the loop.
        if (object)
            read.add(object);
        if (status == ZQErrC_ok && !object)
            break;
        // A failure drops the whole read; a status that is not ok but no failure only ends it, and
        // what was read so far is merged.
        if (status != ZQErrC_ok) {
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
            break;
        }
    }
    for (ZQObject* object : read) {
        const ZQCFile* record = dynamic_cast<const ZQCFile*>(object);
        if (!record)
            continue;
        if (!usable_record(*record)) {
            // A name that would lead out of the folder, or into another host's copy.
            (void)ZQLog::instance()->write("cloud",
                                           "Skipped an index record with an unusable host or file name in " +
                                               m_indexFile); // A log line is a help, not part of the operation.
            continue;
        }
        // The search covers records added earlier in this loop too, so a second entry for the same
        // record is merged into the first instead of being added twice.
        ZQCFile* held = nullptr;
        for (ZQCFile* f : m_file)
            if (f->same_record(*record)) {
                held = f;
                break;
            }
        if (held) {
            held->merge_from(*record);
        } else {
            ZQCFile* added = new ZQCFile(*record);
            // Whatever state the index carried, a new record starts inactive and as not read by
            // this host; read_file, has_update or record_write turns it active once its file is
            // wanted.
            added->set_active(false);
            added->forget_read();
            m_file.add(added);
            (void)m_file.sort(&zq_cfile_after); // The whole array: no bound to fail on.
        }
    }
    return ZQErrC_ok;
}

int ZQCloudService::write_index()
{
    if (m_indexFile.empty())
        return ZQErrC_ok;
    // The records of other hosts are written as well as this host's own. The text is complete
    // before the file is touched, so a record that fails to serialise leaves the existing index in
    // place.
    std::ostringstream text;
    for (const ZQCFile* f : m_file)
        ZQ_CHECK(zq_write_object(*f, text, 0));
    // Atomic: another host polling the folder never reads half an index.
    ZQ_CHECK(file_write_whole(m_indexFile, text.str(), copy_sharing(), "index file"));
    return ZQErrC_ok;
}

// Expects the bare file name, as records are compared by it. If host A writes x.dat, the record
// x.dat/A is marked written or created, and x.dat/B is turned active so that B's copy is followed
// from then on.
int ZQCloudService::record_write(const std::string& fileName)
{
    ZQMutexLocker lock(&m_mutex);
    bool mine = false;
    for (ZQCFile* f : m_file) {
        if (f->matches(fileName, m_host)) {
            f->mark_written();
            mine = true;
        } else if (f->file_name() == fileName) {
            f->set_active(true);
        }
    }
    if (!mine) {
        m_file.add(new ZQCFile(fileName, m_host));
        (void)m_file.sort(&zq_cfile_after); // The whole array: no bound to fail on.
    }
    ZQ_CHECK(write_index());
    return ZQErrC_ok;
}

int ZQCloudService::refresh_index()
{
    if (m_indexFile.empty())
        m_indexFile = index_path();
    // Taken before the read, so a change made while the index is being read shows a later time and
    // is picked up by the next refresh. Example: read at 10:00, changed at 10:05, read again; an
    // equal or older time counts as already read.
    const ZQDate modified = file_modified_time(m_indexFile);
    if (modified.is_valid()) {
        if (m_indexRead.is_unset() || m_indexRead < modified) {
            ZQ_CHECK(read_index());
            // Moved only after a successful read, so a failed one is tried again at the next
            // refresh.
            m_indexRead = modified;
        }
    } else if (!file_exists(m_indexFile)) {
        ZQ_CHECK(write_index());
    }
    return ZQErrC_ok;
}

int ZQCloudService::poll()
{
    ZQMutexLocker lock(&m_mutex);
    ZQ_CHECK(refresh_index());
    return ZQErrC_ok;
}

// Refreshes the index only; overrides call this first and then load the copies of the active
// records.
int ZQCloudService::update()
{
    ZQ_CHECK(refresh_index());
    return ZQErrC_ok;
}

int ZQCloudService::execute()
{
    for (;;) {
        // A failing poll ends the loop, and with it the thread's work, with that status.
        ZQ_CHECK(poll());
        // Checked on both sides of the wait: here a stop raised during the poll skips the wait,
        // below one raised during the wait skips another poll.
        if (stop_requested())
            return ZQErrC_ok;
        m_wait.wait(PollMilliseconds);
        if (stop_requested())
            return ZQErrC_ok;
    }
}

int ZQCloudService::stop()
{
    // Raised before the wake, because execute looks at the request right after waking and would
    // otherwise go into another poll.
    request_stop();
    m_wait.wake_all();
    // A wake can come before the thread waits; waking again until it ends
    // keeps the stop from waiting out a whole poll interval.
    while (!wait(50))
        m_wait.wake_all();
    return wait_finished();
}

void ZQCloudService::wake()
{
    m_wait.wake_all();
}

int ZQCloudService::read_file(const std::string& fileName, std::string& text)
{
    ZQ_CHECK(read_file(fileName, text, nullptr, nullptr));
    return ZQErrC_ok;
}

// An ok status with empty text means there is nothing to hand out now, or that the lock was not
// obtained in time; the caller can simply ask again. host and modified are reset first, so they
// describe an origin only when text was found.
int ZQCloudService::read_file(const std::string& fileName, std::string& text, std::string* host, ZQDate* modified)
{
    if (host)
        host->clear();
    if (modified)
        *modified = ZQDate();
    if (!isRunning())
        ZQ_CHECK(update());
    text.clear();
    ZQMutexLocker lock(&m_mutex, LockMilliseconds);
    if (!lock.is_locked())
        return ZQErrC_ok;
    for (ZQCFile* f : m_file) {
        if (f->file_name() != fileName)
            continue;
        // The update overrides pass over inactive records, so for one that was inactive until now
        // the text can come only from a later update.
        f->set_active(true);
        text = f->take_content();
        if (!text.empty()) {
            if (host)
                *host = f->host();
            if (modified)
                *modified = f->last_modified();
            // The first record with text wins, in the order m_file is sorted; records after it are
            // left for later calls.
            break;
        }
    }
    return ZQErrC_ok;
}

bool ZQCloudService::has_update(const std::string& fileName)
{
    ZQMutexLocker lock(&m_mutex, LockMilliseconds);
    if (!lock.is_locked())
        return false;
    // Here update runs with the lock already held, whereas read_file calls it before locking, so
    // an override must cope with both.
    if (!isRunning()) {
        // The failure is reported; the caller asks again later.
        (void)update();
    }
    for (ZQCFile* f : m_file) {
        if (f->file_name() != fileName || f->host() == m_host)
            continue;
        if (f->has_content())
            return true;
        // Nothing to offer yet, but an active record is loaded by a later update, so asking
        // repeatedly is what makes an update show up.
        f->set_active(true);
    }
    return false;
}

std::vector<std::string> ZQCloudService::file_names()
{
    ZQMutexLocker lock(&m_mutex);
    if (!isRunning())
        (void)update(); // A failure is reported; the names are those of the index last read.
    std::vector<std::string> names;
    // The set only filters repeats; the vector keeps the order of m_file. Records x.dat/A, x.dat/B
    // and y.dat/A give x.dat, y.dat.
    std::set<std::string> seen;
    for (const ZQCFile* f : m_file)
        if (seen.insert(f->file_name()).second)
            names.push_back(f->file_name());
    return names;
}

std::string ZQCloudService::status_text()
{
    ZQMutexLocker lock(&m_mutex);
    std::string out;
    // Two passes put the lines about other hosts before those about this host. Nothing is
    // refreshed here, so the text shows the state of the last update.
    for (const ZQCFile* f : m_file) {
        if (f->host() == m_host)
            continue;
        if (f->last_modified().is_valid())
            out += "Reading " + f->file_name() + " from " + f->host() + ", last changed at " +
                   f->last_modified().format("%C") + ".\n";
        else
            out += "File " + f->file_name() + " from " + f->host() + " has not been read yet.\n";
    }
    for (const ZQCFile* f : m_file) {
        if (f->host() != m_host)
            continue;
        if (f->last_modified().is_valid())
            out += "Wrote " + f->file_name() + " at " + f->last_modified().format("%C") + ".\n";
        else
            out += "Have not written to " + f->file_name() + " yet.\n";
    }
    return out;
}

std::ostream& ZQCloudService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCloudService", stream, indent);
    for (int i = 0; i < m_file.count(); ++i)
        d.add("m_file", zq_dump_object(*m_file.get(i)), i);
    d.add("m_indexFile", m_indexFile);
    d.add("m_indexRead", m_indexRead.utc_text());
    return stream;
}

[[nodiscard]] int zq_cloud_start_thread(ZQCloudService* service)
{
    if (!service)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No cloud service to start.");
    ZQ_CHECK(service->start(0));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_cloud_setup(const std::string& clientId, const std::string& clientSecret)
{
    // The client fetches into the folder as soon as it has signed in, which
    // may come before the first write that would create it.
    ZQ_CHECK(ZQGCloudService::ensure_drive_folder());
    ZQGoogleService* client = ZQGoogleService::instance();
    // The credentials are settings, never part of the program: a caller that
    // holds none leaves them to the settings.
    if (clientId.empty() && clientSecret.empty())
        ZQ_CHECK(client->install_from_settings(ZQGCloudService::drive_folder()));
    else
        ZQ_CHECK(client->install(ZQGCloudService::drive_folder(), clientId, clientSecret));
    // Called for their first-use effect: each service is created now, and the shared-folder one
    // also loads its settings.
    ZQiCloudService::instance();
    ZQGCloudService::instance();
    ZQLocalService::instance();
    return ZQErrC_ok;
}

// Only the copies count as unread afterwards; m_indexRead is kept, so the indexes are not read
// again because of this. Each service's lock is released before the next one is taken.
int zq_cloud_forget_reads()
{
    for (ZQCloudService* service : {static_cast<ZQCloudService*>(ZQiCloudService::instance()),
                                    static_cast<ZQCloudService*>(ZQGCloudService::instance()),
                                    static_cast<ZQCloudService*>(ZQLocalService::instance())}) {
        ZQMutexLocker lock(service->service_mutex());
        for (int i = 0; i < service->records().count(); ++i)
            service->records().get(i)->forget_read();
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
