#pragma once
// Saving one data file: the complete text written beside it as ".new",
// synced, and put in place while ".old" holds the previous file, so that no
// moment is without a good copy; the base of the journal taken at the first
// save; the optional verification by a load; the numbered backups rotated at
// most every two hours; the journal told; the linked copies written. Also
// save-as (the working files move with the name) and the verification.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQDatabase;
enum class ZQSave;

class ZQDBSaver
{
public:
    explicit ZQDBSaver(ZQDatabase& db) : m_db(db) {}
    ZQDBSaver(const ZQDBSaver&) = delete;
    ZQDBSaver& operator=(const ZQDBSaver&) = delete;

    // The settings back to their defaults, then to the user's ("AutoSave", "Backups").
    void clear();
    void read_settings();

    [[nodiscard]] int save(ZQFlags<ZQSave> how);
    [[nodiscard]] int save_as(const std::string& path, bool push);
    [[nodiscard]] int verify_file(const std::string& path, const std::string& appType);
    // What an interrupted save left while the data file is missing: a ".new"
    // or ".old" that reads whole is put in place; any other is refused.
    [[nodiscard]] static int recover_interrupted_save(const std::string& path);
    // While the data file is missing, a ".new" or ".old" beside it is the
    // only copy of the data: nothing is made over it.
    [[nodiscard]] static int refuse_over_leftover(const std::string& path);
    // The ".old" or numbered backup nearest in time that reads whole (empty: none).
    static std::string newest_good_backup(const std::string& path);

    // The change counter at the last complete write.
    std::int64_t last_full_write() const { return m_lastFullWrite; }
    void set_last_full_write(std::int64_t counter) { m_lastFullWrite = counter; }
    bool auto_save() const { return m_autoSave; }
    void set_auto_save(bool on) { m_autoSave = on; }
    int backup_count() const { return m_backupCount; }
    int& backup_count_field() { return m_backupCount; }
    void set_backup_count(int count) { m_backupCount = count; }
    const ZQDate& last_backup() const { return m_lastBackup; }
    void set_last_backup(const ZQDate& when) { m_lastBackup = when; }
    // The next save rotates the backups, whenever the last rotation was.
    void forget_last_backup();
    // The same, kept with the backups: the next run's first save rotates too.
    [[nodiscard]] int forget_last_backup_kept();

private:
    // The complete text as ".new", synced, with the mode of the file it replaces.
    [[nodiscard]] int write_new_file(const std::string& text, const std::string& newFile);
    // ".new" in place, the previous file kept as ".old" until then and put
    // back on a failure; the first save also takes the journal's base.
    [[nodiscard]] int put_in_place(const std::string& newFile, const std::string& oldFile, bool& hadOld);
    // A file that does not load goes back to the previous one.
    [[nodiscard]] int verify_in_place(const std::string& oldFile, bool hadOld, const std::string& previousState);
    // Due backups rotate, ".old" becoming the newest; otherwise ".old" goes.
    [[nodiscard]] int rotate_backups(const std::string& oldFile);
    // The journal records the save and the session starts afresh.
    [[nodiscard]] int finish(bool stamp, bool push);

    ZQDatabase& m_db;
    std::int64_t m_lastFullWrite = 0;
    int m_backupCount = 5;
    ZQDate m_lastBackup;
    bool m_autoSave = true;
};

} // namespace ZQTarvel
