#pragma once
// The session file of one data file and the commits to it: every commit
// appends the changed objects under a transaction entry in one append that
// ends with its closing record and is synced before the journal records it.
// At a save the session's text goes to the history and the session starts
// afresh. On opening, the session is recovered: replayed over the data file
// (a session that does not replay is set aside, never deleted), taken over
// from the earlier naming or from a moved file, or set aside when it goes on
// from another state of the data file.
#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQDatabase;

class ZQDBSession
{
public:
    explicit ZQDBSession(ZQDatabase& db) : m_db(db) {}
    ZQDBSession(const ZQDBSession&) = delete;
    ZQDBSession& operator=(const ZQDBSession&) = delete;

    // Appends what changed since the last commit; nothing when nothing did.
    [[nodiscard]] int commit(const std::string& operation);
    // Appends without asking whether anything changed.
    [[nodiscard]] int append(const std::string& operation);
    [[nodiscard]] int cut_at_save();

    [[nodiscard]] int read_session_file(bool recovering);
    [[nodiscard]] int adopt_earlier_session();
    [[nodiscard]] int adopt_moved_session();
    [[nodiscard]] int set_aside_foreign_session();
    [[nodiscard]] int discard_session_file(const std::string& name);
    // Replays the session file over the loaded data; gone tells whether it
    // is gone from its place (set aside).
    [[nodiscard]] int replay(bool& gone);
    // A journal without its session holds nothing left to replay: it goes.
    [[nodiscard]] static int remove_journal_without_session(const std::string& session, const std::string& journal);

    // The change counter at the last commit (or at what stands for one).
    std::int64_t last_write() const { return m_lastPartialWrite; }
    void set_last_write(std::int64_t counter) { m_lastPartialWrite = counter; }
    // Whether the next commit starts the session file, header first.
    bool first_write() const { return m_firstPartialWrite; }
    void set_first_write(bool first) { m_firstPartialWrite = first; }
    // The version the session file's readers are at after its last append:
    // that of the last database record in it (-1 before the first append).
    int version() const { return m_sessionVersion; }
    void set_version(int version) { m_sessionVersion = version; }
    // A verification scratch loads the live file's path: what its
    // after-load stage commits must never reach the live session file.
    bool journal_off() const { return m_journalOff; }
    void set_journal_off(bool off) { m_journalOff = off; }

private:
    ZQDatabase& m_db;
    std::int64_t m_lastPartialWrite = 0;
    bool m_firstPartialWrite = true;
    int m_sessionVersion = -1;
    bool m_journalOff = false;
};

} // namespace ZQTarvel
