#pragma once
// The transaction journal of a database: its transactions in id order and the
// number of them at the last save, kept in an append-only journal file (an
// empty file name keeps it in memory only).
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// The length of the part of an append-only file of entries that ends with a
// complete entry.
size_t zq_complete_entries_length(const std::string& text);
// Reads an append-only file of entries; an unfinished last entry (left by an
// append that was cut off) is dropped from the text, and with mend from the
// file too (a read-only reader leaves the file as it is).
[[nodiscard]] int zq_read_appended_file(const std::string& path, std::string& text, bool& cut, bool mend);

class ZQDBIndex : public ZQObject
{
public:
    static const char* const TransactionTag; // "T:"
    static const char* const SaveTag;        // "I:"

    ZQDBIndex();
    // Copies the file name, the transactions and the last save, not the file version.
    ZQDBIndex(const ZQDBIndex& other);
    ZQDBIndex& operator=(const ZQDBIndex& other);
    ~ZQDBIndex() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // Drops kept entries when asked; empties the name and the list.
    void reset(bool dropEntries);
    // Empties the list; the file and its name stay.
    int clear();
    int set_file_name(const std::string& path);
    // Read-only: the file is read, never written; records are kept in memory.
    void set_read_only(bool readOnly) { m_readOnly = readOnly; }
    bool is_read_only() const { return m_readOnly; }
    int count() const { return m_transaction.count(); }
    ZQDBTransaction* transaction_at(int index) const { return m_transaction.get(index); }
    const std::string& file_name() const { return m_fileName; }
    int last_save() const { return m_lastSave; }
    int file_version() const { return m_fileVersion; }

    // A new done transaction; every undone one becomes discarded.
    [[nodiscard]] int record_transaction(const std::string& operation, std::string& label, int fileVersion);
    [[nodiscard]] int undo_one();
    [[nodiscard]] int redo_one();
    [[nodiscard]] int mark_saved();
    bool has_done() const;
    bool has_undone() const;
    std::string undo_label() const;
    std::string redo_label() const;
    // 0 (done) for an id the journal does not hold.
    int state_at(int id) const;
    // The transaction was done when the data file was last saved, so the
    // saved file already holds its objects.
    bool in_saved_file(int id) const;
    // Records a transaction that the session file holds without its journal
    // record (a commit cut off) as discarded, so that it stays passed over.
    [[nodiscard]] int discard_unrecorded(int id, const std::string& operation);
    // A transaction whose session text is not whole (its append did not
    // close) is discarded, recorded or not: its objects are never replayed.
    [[nodiscard]] int discard_cut(int id, const std::string& operation);
    // Records a transaction that the session file holds whole (its append
    // closed) without its journal record as done; every transaction undone
    // before it is discarded, as its commit did.
    [[nodiscard]] int recover_committed(int id, const std::string& operation);
    // Replaces the journal by the file's content when the file exists.
    [[nodiscard]] int read();
    [[nodiscard]] int append_transaction_record(const ZQDBTransaction& transaction);
    [[nodiscard]] int append_save_record();

    // While held, transaction records wait in memory; releasing appends them.
    // The session writer holds them until the session text is on disk, so
    // that a recorded transaction always has its objects in the session file.
    void hold_records();
    // A commit's records need no sync of their own: its session text, synced
    // and closed, stands for them until a later sync of the journal.
    [[nodiscard]] int release_records(ZQAppendSync sync = ZQAppendSynced);
    // The session text did not reach the disk (or the records did not): the
    // held records are dropped and the journal in memory is put back as it
    // was when holding began.
    void drop_held_records();

private:
    [[nodiscard]] int append_record(const std::string& tag, const ZQObject& record, bool makeFolder);
    [[nodiscard]] int append_text(const std::string& bytes, ZQAppendSync sync);
    [[nodiscard]] int enter_unrecorded(int id, const std::string& operation, int status);
    void remember_saved_states();

    std::string m_fileName;
    ZQPtrArray<ZQDBTransaction> m_transaction;
    int m_lastSave = -1;
    int m_fileVersion = 0;
    // The state of each transaction at the last save.
    std::vector<int> m_savedState;
    bool m_holding = false;
    bool m_readOnly = false;
    std::vector<ZQDBTransaction> m_held;
    // The journal when holding began: its length and each transaction's state.
    std::vector<int> m_heldFromStates;
};

} // namespace ZQTarvel
