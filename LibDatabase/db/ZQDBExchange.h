#pragma once
// What a data file exchanges with files of its own kind beside the saves:
// snapshots (a forced backup rotation, and the restore of a backup with a
// safety copy that comes back when the backup does not load) and definition
// files (every spec's block and every query's, written, checked by a dry run
// against a scratch database, and read in). Imports of other data files are
// ZQDBImport's.
#include <string>

namespace ZQTarvel {

class ZQDatabase;

class ZQDBExchange
{
public:
    explicit ZQDBExchange(ZQDatabase& db) : m_db(db) {}
    ZQDBExchange(const ZQDBExchange&) = delete;
    ZQDBExchange& operator=(const ZQDBExchange&) = delete;

    [[nodiscard]] int take_snapshot(bool push);
    [[nodiscard]] int restore_snapshot(const std::string& backupPath, std::string& safetyCopy);
    [[nodiscard]] int export_definitions(const std::string& path);
    [[nodiscard]] int read_definitions(const std::string& path);
    [[nodiscard]] int check_definitions(const std::string& path);
    [[nodiscard]] int import_definitions(const std::string& path);

private:
    ZQDatabase& m_db;
};

} // namespace ZQTarvel
