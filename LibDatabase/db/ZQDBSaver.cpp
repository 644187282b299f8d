#include "LibDatabase/db/ZQDBSaver.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/fileutils/ZQCrcWriteBuf.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace ZQTarvel {

namespace {

// Backups rotate at most this often.
const int BackupIntervalSeconds = 7200;

bool backup_due(int count, const ZQDate& last)
{
    return count >= 1 && (date_now() - last).total_seconds() > BackupIntervalSeconds;
}

// A refusal that the user reads in the words given: the report is made
// (even where its severity throws), given the user's text, then thrown as
// its action says.
template <class Report>
[[nodiscard]] int refused_with_reason(const std::string& where, Report report, const std::string& userText)
{
    try {
        report();
    } catch (const ZQErrDetails&) {
    }
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return error_report_user(ZQErrC_FileWrite, where, "%s", userText.c_str());
    (void)error_set_user_message("%s", userText.c_str()); // It sets the words of the pending report.
    return err->throw_by_action();
}

std::string backup_time_path(const std::string& scratchStem)
{
    return scratchStem + ".bkt";
}

// Marks the session with the state a save is about to put in place, before
// anything is renamed: whichever of the two states the path holds after a
// crash, the session goes on from it. One closed append of its own.
[[nodiscard]] int mark_session_saved(const std::string& session, const std::string& state)
{
    bool there = false;
    ZQ_CHECK(file_probe(session, there));
    if (!there || state.empty())
        return ZQErrC_ok;
    std::ostringstream text;
    ZQCrcWriteBuf summing(text.rdbuf());
    std::ostream o(&summing);
    ZQ_CHECK(zq_write_tagged_value(SessionSavedKey, state, o));
    o.flush();
    ZQ_CHECK(zq_write_tagged_value(ZQDatabase::ClosingKey, closing_value(0, summing.crc_so_far()), o));
    o.flush();
    std::int64_t before = 0;
    if (error_is_failure(file_append(session, text.str(), before)))
        return refuse_failed_write(ZQ_HERE, session);
    return ZQErrC_ok;
}

} // namespace

namespace database_impl {
ZQDate read_backup_time(const std::string& scratchStem)
{
    ZQDate when;
    when.set_start_of_time();
    std::string text;
    if (scratchStem.empty() || file_read_regular(backup_time_path(scratchStem), text, 4096, true) != ZQErrC_ok)
        return when;
    std::istringstream in(text);
    ZQDate read;
    read.read_text(in);
    // A time that cannot be read, or one ahead of the clock, holds no backup back.
    if (in.fail() || read == ZQDate::UNSET || read > date_now())
        return when;
    return read;
}

[[nodiscard]] int write_backup_time(const std::string& scratchStem, const ZQDate& when)
{
    std::ostringstream text;
    when.write_text(text);
    text << '\n';
    ZQ_CHECK(file_make_dir(file_directory(scratchStem), ZQMakeDir::ExistingIsFine | ZQMakeDir::Private));
    ZQ_CHECK(file_write_whole(backup_time_path(scratchStem), text.str(), ZQFilePrivate, "backup time"));
    return ZQErrC_ok;
}

std::string history_path(const std::string& dataFile)
{
    return zq_working_stem(dataFile) + ".zqdbhist";
}
} // namespace database_impl

// While the data file is missing, a ".new" or ".old" beside it is what an
// interrupted save left: the only copy of the data. A name that could not be
// looked at counts as such a copy: nothing is made over it either.
int ZQDBSaver::refuse_over_leftover(const std::string& path)
{
    bool exists = false;
    if (path.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(path, exists));
    if (exists)
        return ZQErrC_ok;
    for (const char* ending : {".new", ".old"}) {
        ZQ_CHECK(file_probe(path + ending, exists));
        if (exists)
            return error_report_internal(ZQErrC_Intermediate, ZQ_HERE, "File %s exists with main database.",
                                         (path + ending).c_str());
    }
    return ZQErrC_ok;
}

int ZQDBSaver::recover_interrupted_save(const std::string& path)
{
    bool exists = false;
    ZQ_CHECK(file_probe(path, exists));
    if (exists)
        return ZQErrC_ok;
    for (const char* ending : {".new", ".old"}) {
        if (!reads_whole_as_data_file(path + ending))
            continue;
        ZQ_CHECK(file_rename(path + ending, path, ZQFilePut::MakeDirectory));
        (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                       "Restored " + path + " from " + path +
                                           ending); // A log line is a help, not part of the operation.
        return ZQErrC_ok;
    }
    ZQ_CHECK(refuse_over_leftover(path));
    return ZQErrC_ok;
}

std::string ZQDBSaver::newest_good_backup(const std::string& path)
{
    if (reads_whole_as_data_file(path + ".old"))
        return path + ".old";
    const std::string scratch = zq_scratch_stem(path);
    for (int k = 0; k < 100; ++k) {
        const std::string backup = scratch + ".bk" + std::to_string(k);
        if (!file_exists(backup))
            break;
        if (reads_whole_as_data_file(backup))
            return backup;
    }
    return std::string();
}

void ZQDBSaver::clear()
{
    m_lastFullWrite = 0;
    m_backupCount = 5;
    m_lastBackup = ZQDate();
    m_lastBackup.set_start_of_time();
    m_autoSave = true;
}

void ZQDBSaver::read_settings()
{
    ZQParam* param = ZQParam::instance();
    m_autoSave = text_to_bool(param->get_system(ZQDatabase::AutoSaveSetting, "1"), true);
    m_backupCount = text_to_int(param->get_system(ZQDatabase::BackupsSetting, "5"), 5);
}

void ZQDBSaver::forget_last_backup()
{
    m_lastBackup = ZQDate();
    m_lastBackup.set_start_of_time();
}

int ZQDBSaver::forget_last_backup_kept()
{
    forget_last_backup();
    const std::string& scratch = m_db.impl->m_scratchStem;
    if (!scratch.empty())
        ZQ_CHECK(write_backup_time(scratch, m_lastBackup));
    return ZQErrC_ok;
}

int ZQDBSaver::save(ZQFlags<ZQSave> how)
{
    const bool stamp = how.has(ZQSave::Stamp);
    const bool push = how.has(ZQSave::Push);
    const bool verify = how.has(ZQSave::Verify);
    ZQDatabase::Impl& d = *m_db.impl;
    ZQAppStatusSetter status("Saving...", true);
    if (d.m_readOnly)
        return refused_with_reason(
            ZQ_HERE, [] { return refuse_read_only(ZQ_HERE); },
            d.m_completeFile + " was opened read-only (it is write-protected, or was opened "
                               "so): it cannot be saved. Save it under another name to keep "
                               "the changes.");
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string& dataFile = d.m_completeFile;
    const std::string newFile = dataFile + ".new";
    const std::string oldFile = dataFile + ".old";
    d.m_appFileVersion = m_db.file_version();
    d.linked.follow_file_name(dataFile);

    ZQ_CHECK(file_make_dir(file_directory(dataFile), ZQMakeDir::ExistingIsFine));
    ZQ_CHECK(file_make_dir(file_directory(newFile), ZQMakeDir::ExistingIsFine));
    if (stamp)
        d.linked.stamp_write(push);
    // The whole text is made first, so a failing write leaves the disk as it was.
    std::ostringstream text;
    ZQ_CHECK(m_db.write_file(text, 0, false, std::string()));
    const std::string newState = d.file.last_closing();
    const int written = write_new_file(text.str(), newFile);
    if (written != ZQErrC_ok)
        return written;
    ZQ_CHECK(mark_session_saved(d.m_partialFile, newState));
    bool hadOld = false;
    ZQ_CHECK(put_in_place(newFile, oldFile, hadOld));
    const std::string previousState = d.file.file_state();
    d.file.set_file_state(newState);
    if (verify || m_db.always_verify()) {
        const int verified = verify_in_place(oldFile, hadOld, previousState);
        if (verified != ZQErrC_ok)
            return verified;
    }
    ZQ_CHECK(rotate_backups(oldFile));
    return finish(stamp, push);
}

int ZQDBSaver::write_new_file(const std::string& text, const std::string& newFile)
{
    const std::string& dataFile = m_db.impl->m_completeFile;
    // Written whole and synced before anything is renamed.
    const int written = file_write_whole(newFile, text);
    if (written % 100000 == ZQErrC_FileNotRegular)
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", newFile.c_str());
    if (error_is_failure(written)) {
        // What the file layer found is what the user is told.
        ZQError* err = ZQError::instance();
        const std::string why = err->has_error() ? err->top()->detail(0) : std::string();
        return refused_with_reason(
            ZQ_HERE,
            [&] { return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Failed write of %s", newFile.c_str()); },
            dataFile + " could not be saved; the file on the disk was left as it was." + (why.empty() ? "" : "\n") +
                why);
    }
    // The new file takes the mode the user gave the old one; a first one stays owner-only.
    struct stat old;
    if (::stat(dataFile.c_str(), &old) == 0 && ::chmod(newFile.c_str(), old.st_mode & 07777) != 0)
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Failed write of %s", newFile.c_str());
    return ZQErrC_ok;
}

int ZQDBSaver::put_in_place(const std::string& newFile, const std::string& oldFile, bool& hadOld)
{
    ZQDatabase::Impl& d = *m_db.impl;
    const std::string& dataFile = d.m_completeFile;
    ZQ_CHECK(file_probe(dataFile, hadOld));
    // From the move aside until the new file is in place the path holds no
    // file: a failure puts the previous one back before it is reported.
    const bool moved = hadOld;
    auto put_back = [&] {
        bool there = true;
        if (moved && file_probe(dataFile, there) == ZQErrC_ok && !there)
            (void)file_rename(oldFile, dataFile, ZQFlags<ZQFilePut>());
    };
    auto guarded = [&](auto step) {
        int status = ZQErrC_ok;
        try {
            status = step();
        } catch (const ZQErrDetails&) {
            put_back();
            throw;
        }
        if (error_is_failure(status)) {
            put_back();
            return error_add_context(ZQ_HERE);
        }
        return ZQErrC_ok;
    };
    if (hadOld)
        ZQ_CHECK(
            guarded([&] { return file_rename(dataFile, oldFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory); }));
    if (d.m_baseFile.empty()) {
        // The base keeps the state the journal replays from; later saves leave it alone.
        const std::string base = zq_working_stem(dataFile) + ZQDatabase::BaseExtension;
        // A file saved for the first time (its commits are only the built-in
        // object specs that creating added) has no older state to start from.
        const std::string& from = d.m_dbIndex.count() == 0 || !hadOld ? newFile : oldFile;
        ZQ_CHECK(guarded([&] { return file_copy(from, base, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory); }));
        // What an earlier run took from its sessions went on from an older base.
        ZQ_CHECK(guarded([&] { return file_delete(history_path(dataFile), false); }));
        d.m_baseFile = base;
    }
    ZQ_CHECK(guarded([&] { return file_rename(newFile, dataFile, ZQFilePut::MakeDirectory); }));
    return ZQErrC_ok;
}

int ZQDBSaver::verify_in_place(const std::string& oldFile, bool hadOld, const std::string& previousState)
{
    ZQDatabase::Impl& d = *m_db.impl;
    const std::string& dataFile = d.m_completeFile;
    int verified = ZQErrC_ok;
    try {
        verified = m_db.verify_file(dataFile, d.m_appType);
    } catch (const ZQErrDetails&) {
        verified = error_add_context(ZQ_HERE);
    }
    if (!error_is_severe(verified))
        return ZQErrC_ok;
    (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                   "!Failed Validate"); // A log line is a help, not part of the operation.
    if (hadOld) {
        ZQ_CHECK(file_rename(oldFile, dataFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
        d.file.set_file_state(previousState);
        (void)error_add_context(ZQ_HERE, "Moved %s back to %s", oldFile.c_str(),
                                dataFile.c_str()); // The context line only: the report stays pending.
    }
    return verified;
}

int ZQDBSaver::rotate_backups(const std::string& oldFile)
{
    if (!backup_due(m_backupCount, m_lastBackup)) {
        ZQ_CHECK(file_delete(oldFile, false));
        return ZQErrC_ok;
    }
    const std::string& scratch = m_db.impl->m_scratchStem;
    auto source_of = [&](int k) { return k >= 1 ? scratch + ".bk" + std::to_string(k - 1) : oldFile; };
    // Every generation is looked at before one moves: a look that fails
    // stops the rotation before it overwrites anything.
    std::vector<char> present(static_cast<size_t>(std::max(m_backupCount, 0)), 0);
    for (int k = m_backupCount - 1; k >= 0; --k) {
        bool there = false;
        ZQ_CHECK(file_probe(source_of(k), there));
        present[static_cast<size_t>(k)] = there;
    }
    for (int k = m_backupCount - 1; k >= 0; --k)
        if (present[static_cast<size_t>(k)])
            ZQ_CHECK(file_rename(source_of(k), scratch + ".bk" + std::to_string(k),
                                 ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    // Kept with the backups, so that the next run waits its turn too.
    const ZQDate now = date_now();
    ZQ_CHECK(write_backup_time(scratch, now));
    m_lastBackup = now;
    return ZQErrC_ok;
}

int ZQDBSaver::finish(bool stamp, bool push)
{
    ZQDatabase::Impl& d = *m_db.impl;
    ZQ_CHECK(d.m_dbIndex.mark_saved());
    d.session.set_last_write(zq_change_counter(true));
    m_lastFullWrite = d.session.last_write();
    // What the session held is in the saved file: the next commit starts it afresh.
    ZQ_CHECK(m_db.cut_session_at_save());
    (void)m_db.remove_stray_temporaries();
    // The local file set is complete; a failing copy is still reported.
    if (stamp)
        ZQ_CHECK(m_db.write_linked_databases(zq_flag_if(push, ZQLinkedWrite::Manual)));
    return ZQErrC_ok;
}

int ZQDBSaver::save_as(const std::string& path, bool push)
{
    ZQDatabase::Impl& d = *m_db.impl;
    const std::string oldData = d.m_completeFile;
    const std::string oldIndex = d.m_indexFile;
    const std::string oldBase = d.m_baseFile;
    const std::string oldSession = d.m_partialFile;
    // The new name is written by this program alone from now on; the old one is free.
    if (!d.m_readOnly && !d.session.journal_off() && path != oldData) {
        std::unique_ptr<ZQLockFile> lock;
        ZQ_CHECK(take_lock(path, false, lock));
        d.m_lock = std::move(lock);
    }
    m_db.set_file_name(path);
    d.m_baseFile = oldBase.empty() ? std::string() : zq_working_stem(path) + ZQDatabase::BaseExtension;
    if (!d.m_baseFile.empty())
        ZQ_CHECK(file_make_dir(file_directory(d.m_baseFile), ZQMakeDir::ExistingIsFine));
    if (oldIndex != d.m_indexFile && file_exists(oldIndex))
        ZQ_CHECK(file_rename(oldIndex, d.m_indexFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    if (!oldBase.empty() && oldBase != d.m_baseFile && file_exists(oldBase))
        ZQ_CHECK(file_rename(oldBase, d.m_baseFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    if (oldSession != d.m_partialFile && file_exists(oldSession))
        ZQ_CHECK(file_rename(oldSession, d.m_partialFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    if (!oldData.empty() && history_path(oldData) != history_path(path) && file_exists(history_path(oldData)))
        ZQ_CHECK(
            file_rename(history_path(oldData), history_path(path), ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    // The new name's backups keep their own time.
    m_lastBackup = read_backup_time(d.m_scratchStem);
    // The copy becomes the new name's previous file, and its first backup when one is due.
    if (oldData != path)
        ZQ_CHECK(file_copy(oldData, path, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    d.linked.follow_file_name(path);
    ZQ_CHECK(m_db.save(ZQSave::Stamp | zq_flag_if(push, ZQSave::Push) | ZQSave::Verify));
    return ZQErrC_ok;
}

int ZQDBSaver::verify_file(const std::string& path, const std::string& appType)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    int loaded = ZQErrC_ok;
    {
        std::unique_ptr<ZQDatabase> scratch(m_db.create(appType));
        scratch->impl->session.set_journal_off(true);
        try {
            loaded = scratch->load(path, ZQOpen::KeepSession | ZQOpen::SkipLeftoverCheck, std::string());
        } catch (const ZQErrDetails&) {
            loaded = error_add_context(ZQ_HERE);
        }
    }
    if (error_is_failure(loaded)) {
        (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                       "@verify Failed"); // A log line is a help, not part of the operation.
        return error_report_internal(ZQErrC_CorruptDatabase, ZQ_HERE, "Unable to load database %s.", path.c_str());
    }
    const std::string goodCopy = zq_scratch_stem(path) + ".lkg";
    const int copied = file_copy(path, goodCopy, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory);
    return error_is_failure(copied) ? error_add_context(ZQ_HERE) : ZQErrC_ok;
}

} // namespace ZQTarvel
