#pragma once
// The linked copies of one data file: their records (kept in the header
// under "External"), the write stamp of the last push, the change checks,
// the writes of the complete text to them and the synchronisation that
// replaces the database by a copy or merges a copy in.
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQExternalDB.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace ZQTarvel {

class ZQDatabase;

class ZQDBLinkedCopies
{
public:
    explicit ZQDBLinkedCopies(ZQDatabase& db) : m_db(db) {}
    ZQDBLinkedCopies(const ZQDBLinkedCopies&) = delete;
    ZQDBLinkedCopies& operator=(const ZQDBLinkedCopies&) = delete;

    // Forgets every record and the write stamp.
    void clear();
    // The records (not their cloud side) and the write stamp of the other.
    void assign(const ZQDBLinkedCopies& other);
    // The header entries "External", "WriteTime" and "WriteHost".
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags);

    // The records.
    [[nodiscard]] int adopt(ZQExternalDB* record);
    int count() const { return m_external.count(); }
    ZQExternalDB* at(int index) const { return m_external.get(index); }
    ZQExternalDB* find(int kind) const;
    // Removes every record of the kind (all for a negative kind).
    [[nodiscard]] int remove(int kind);
    [[nodiscard]] int add(int kind, const std::string& fileName, int mode, ZQExternalDB** added);
    // Every record follows the data file's new name.
    void follow_file_name(const std::string& dataFile);

    // Their state, as the cloud button shows it.
    int state() const;
    bool has_news() const;
    bool busy() const;
    std::string report() const;
    // Changes since the last complete write with a copy linked, or a copy due.
    bool sync_due(std::int64_t lastFullWrite) const;
    bool settled(int seconds) const;

    // The stamp of the last push: a full save takes the time and this host,
    // and gives it to every copy it may write (manual ones when pushed).
    void stamp_write(bool push);
    const ZQDate& write_time() const { return m_writeTime; }
    const std::string& write_host() const { return m_writeHost; }
    const ZQDate& newest_write_time() const { return m_newestWriteTime; }
    int sync_result() const { return m_syncResult; }

    // The complete text to one copy when it can take it (or anyway), or to every one.
    [[nodiscard]] int write_one(ZQExternalDB* link, bool writeAnyway);
    [[nodiscard]] int write_all(bool includeManual, bool writeAnyway);

    [[nodiscard]] int sync_all(bool allowReplace, const ZQExternalDB* only);
    [[nodiscard]] int sync_one(ZQExternalDB* link, bool allowReplace, std::string& report);

private:
    // The text of a copy read into a new scratch database; a copy that does
    // not read is remembered as bad and named in the report (scratch empty).
    int read_copy(ZQExternalDB* link, const std::string& text, const std::string& fromHost, const ZQDate& fromModified,
                  std::unique_ptr<ZQDatabase>& scratch, std::string& report);
    // Whether the copy may replace the database, rather than be merged in.
    bool may_replace(const ZQExternalDB* link, const ZQDatabase& scratch, bool allowReplace,
                     const ZQDate& copyWrite) const;
    [[nodiscard]] int replace_by(const std::string& text, const ZQDate& copyWrite, const std::string& scriptsBefore,
                                 std::string& report);
    [[nodiscard]] int merge_in(ZQExternalDB* link, ZQDatabase& scratch, const ZQDate& copyWrite,
                               const std::string& copyHost, const std::string& scriptsBefore, std::string& report);
    // A link's report; after a replace the links of the file now held that
    // carry the same file name get it (and, when replaced, the mark).
    void give_report(ZQExternalDB* link, const std::string& name, const std::string& report, bool replaced);

    ZQDatabase& m_db;
    ZQPtrArray<ZQExternalDB> m_external;
    ZQDate m_writeTime;
    std::string m_writeHost;
    ZQDate m_newestWriteTime;
    int m_syncResult = 0;
    // An exchange read the header of another copy over this one, so the
    // link it was given is gone.
    bool m_linksReplaced = false;
};

} // namespace ZQTarvel
