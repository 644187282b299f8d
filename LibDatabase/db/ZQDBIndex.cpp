/*
 * Keeps a list of transactions in memory and mirrors it in an append-only file. An entry sits at
 * the index equal to its id, and a change of state is written as a further record for the same id,
 * so that read() rebuilds the list by replaying the file from the top, the later record winning. A
 * save record carries the number of transactions at that moment, and the states then in force are
 * noted for in_saved_file(). Between hold_records() and release_records() transaction records wait
 * in m_held, and a failed release puts the list back through drop_held_records().
 */
#include "LibDatabase/db/ZQDBIndex.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace ZQTarvel {

// Both tags are written into the file and compared on reading. read() passes over an entry with
// another tag, so a changed value here would make it ignore the records of earlier files.
const char* const ZQDBIndex::TransactionTag = "T:";
const char* const ZQDBIndex::SaveTag = "I:";

namespace {
struct RegisterIndex {
    RegisterIndex() { zq_register_class("ZQDBIndex", &ZQDBIndex::create); }
} g_registerIndex;

// A journal file names its transactions by position; an id this far out is
// a damaged record, not a reason to fill memory with placeholders.
constexpr int MaxTransactionId = 10000000;
} // namespace

ZQDBIndex::ZQDBIndex()
{
    ZQDBIndex::register_class();
}

// The read-only flag and the held records are not carried over: a copy starts from their defaults,
// whereas an assignment leaves the target's own as they were.
ZQDBIndex::ZQDBIndex(const ZQDBIndex& other) : ZQObject(other)
{
    ZQDBIndex::register_class();
    m_fileName = other.m_fileName;
    m_transaction = other.m_transaction;
    m_lastSave = other.m_lastSave;
    m_savedState = other.m_savedState;
}

ZQDBIndex& ZQDBIndex::operator=(const ZQDBIndex& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_fileName = other.m_fileName;
        m_transaction = other.m_transaction;
        m_lastSave = other.m_lastSave;
        m_savedState = other.m_savedState;
    }
    return *this;
}

ZQDBIndex::~ZQDBIndex() {}

void ZQDBIndex::register_class()
{
    ZQObject::register_class("ZQDBIndex", &ZQDBIndex::create);
}

int ZQDBIndex::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBIndex>(out, source, "ZQDBIndex");
}

int ZQDBIndex::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Nothing but the count at the last save goes in here. The states at that save need no field,
    // because read() takes them from the records that precede the marker.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "lastSave", ZQSrlValue<int>(m_lastSave)));
    return ZQErrC_ok;
}

void ZQDBIndex::reset(bool dropEntries)
{
    if (dropEntries)
        retained_entries().clear();
    m_fileName.clear();
    m_transaction.clear();
    m_lastSave = -1;
    m_fileVersion = 0;
    m_savedState.clear();
    m_held.clear();
    m_heldFromStates.clear();
    m_holding = false;
    register_class();
}

int ZQDBIndex::clear()
{
    m_transaction.clear();
    m_lastSave = -1;
    m_savedState.clear();
    return ZQErrC_ok;
}

int ZQDBIndex::set_file_name(const std::string& path)
{
    m_fileName = path;
    return ZQErrC_ok;
}

int ZQDBIndex::record_transaction(const std::string& operation, std::string& label, int fileVersion)
{
    m_fileVersion = fileVersion;
    // The count before the add becomes the id, which keeps id and index equal: with three entries,
    // ids 0 to 2, the new one gets id 3.
    ZQDBTransaction* added = new ZQDBTransaction(m_transaction.count(), operation);
    m_transaction.add(added);
    label = added->label();
    // The new record goes first, the discards follow in id order; under hold_records() they gather
    // in m_held and reach the file in one append.
    ZQ_CHECK(append_transaction_record(*added));
    // Once new work is done, an undone transaction can no longer be redone. With 0 done and 1
    // undone, recording id 2 turns 1 into discarded, which neither undo_one() nor redo_one() picks
    // up.
    for (ZQDBTransaction* t : m_transaction) {
        if (!t || t->status() != ZQDBTransaction::Undone)
            continue;
        t->set_status(ZQDBTransaction::Discarded);
        ZQ_CHECK(append_transaction_record(*t));
    }
    return ZQErrC_ok;
}

int ZQDBIndex::undo_one()
{
    // Undo takes the highest done id and redo the lowest undone one, so that redo retraces the
    // undos in reverse. From 0, 1 and 2 done, two undos mark 2 and then 1; the next redo brings
    // back 1.
    for (int i = m_transaction.count() - 1; i >= 0; --i) {
        ZQDBTransaction* t = m_transaction.get(i);
        if (t && t->status() == ZQDBTransaction::Done) {
            t->set_status(ZQDBTransaction::Undone);
            ZQ_CHECK(append_transaction_record(*t));
            return ZQErrC_ok;
        }
    }
    return ZQErrC_ok;
}

int ZQDBIndex::redo_one()
{
    for (ZQDBTransaction* t : m_transaction) {
        if (t && t->status() == ZQDBTransaction::Undone) {
            t->set_status(ZQDBTransaction::Done);
            ZQ_CHECK(append_transaction_record(*t));
            return ZQErrC_ok;
        }
    }
    return ZQErrC_ok;
}

void ZQDBIndex::remember_saved_states()
{
    m_savedState.clear();
    for (ZQDBTransaction* t : m_transaction)
        m_savedState.push_back(t ? t->status() : ZQDBTransaction::Done);
}

int ZQDBIndex::mark_saved()
{
    // The states have to be noted now, as later undos change the entries themselves while
    // in_saved_file() asks how things stood at the save. If ids 0 to 2 exist and 2 is undone,
    // m_lastSave becomes 3 and 2 is remembered as undone.
    m_lastSave = m_transaction.count();
    remember_saved_states();
    ZQ_CHECK(append_save_record());
    return ZQErrC_ok;
}

int ZQDBIndex::discard_unrecorded(int id, const std::string& operation)
{
    ZQ_CHECK(enter_unrecorded(id, operation, ZQDBTransaction::Discarded));
    return ZQErrC_ok;
}

int ZQDBIndex::discard_cut(int id, const std::string& operation)
{
    ZQDBTransaction* t = id >= 0 ? m_transaction.get(id) : nullptr;
    if (!t)
        return discard_unrecorded(id, operation);
    if (t->status() == ZQDBTransaction::Discarded)
        return ZQErrC_ok;
    // A placeholder takes the name that the session gives it.
    ZQDBTransaction record(id, t->operation().empty() ? operation : t->operation());
    record.set_status(ZQDBTransaction::Discarded);
    t->take_record(record);
    ZQ_CHECK(append_transaction_record(*t));
    return ZQErrC_ok;
}

int ZQDBIndex::recover_committed(int id, const std::string& operation)
{
    ZQ_CHECK(enter_unrecorded(id, operation, ZQDBTransaction::Done));
    // As at the commit itself: what was undone before it can no longer come back.
    for (ZQDBTransaction* t : m_transaction) {
        // Transactions with a higher id stay as they are, even undone ones: they came after this
        // commit.
        if (!t || t->id() >= id || t->status() != ZQDBTransaction::Undone)
            continue;
        t->set_status(ZQDBTransaction::Discarded);
        ZQ_CHECK(append_transaction_record(*t));
    }
    return ZQErrC_ok;
}

int ZQDBIndex::enter_unrecorded(int id, const std::string& operation, int status)
{
    // An id already in the list is left alone, so a repeated recovery adds no second entry; a
    // negative id falls under the same test.
    if (id < m_transaction.count() || id > MaxTransactionId)
        return ZQErrC_ok;
    // Ids between the end of the list and the new one get placeholders, so that index and id stay
    // equal. With 3 entries and id 5, placeholders 3 and 4 are added and recorded before 5.
    while (m_transaction.count() < id) {
        ZQDBTransaction* gap = new ZQDBTransaction(m_transaction.count());
        m_transaction.add(gap);
        ZQ_CHECK(append_transaction_record(*gap));
    }
    ZQDBTransaction* entered = new ZQDBTransaction(id, operation);
    entered->set_status(status);
    m_transaction.add(entered);
    ZQ_CHECK(append_transaction_record(*entered));
    return ZQErrC_ok;
}

bool ZQDBIndex::has_done() const
{
    for (ZQDBTransaction* t : m_transaction)
        if (t && t->status() == ZQDBTransaction::Done)
            return true;
    return false;
}

bool ZQDBIndex::has_undone() const
{
    for (ZQDBTransaction* t : m_transaction)
        if (t && t->status() == ZQDBTransaction::Undone)
            return true;
    return false;
}

std::string ZQDBIndex::undo_label() const
{
    for (int i = m_transaction.count() - 1; i >= 0; --i) {
        ZQDBTransaction* t = m_transaction.get(i);
        if (t && t->status() == ZQDBTransaction::Done)
            return t->operation();
    }
    return std::string();
}

std::string ZQDBIndex::redo_label() const
{
    for (ZQDBTransaction* t : m_transaction)
        if (t && t->status() == ZQDBTransaction::Undone)
            return t->operation();
    return std::string();
}

int ZQDBIndex::state_at(int id) const
{
    if (id < 0 || id >= m_transaction.count())
        return ZQDBTransaction::Done;
    ZQDBTransaction* t = m_transaction.get(id);
    return t ? t->status() : ZQDBTransaction::Done;
}

bool ZQDBIndex::in_saved_file(int id) const
{
    // Ids from m_lastSave on were added after the save; before a first save it is -1 and no id
    // passes. With m_lastSave 3 and the states done, undone, done, ids 0 and 2 give true, 1 and 3
    // give false.
    if (id < 0 || id >= m_lastSave)
        return false;
    // A journal read from an older file may know the saved position only.
    if (id >= static_cast<int>(m_savedState.size()))
        return true;
    return m_savedState[static_cast<size_t>(id)] == ZQDBTransaction::Done;
}

// Blocks are counted by the first character of a line, so braces further along a line do not
// matter. The result moves forward when a line ends outside a block and no tagged header is still
// waiting for its block. For the lines "@T:X", "{", "a" and "}", followed by "@T:" without a line
// end, it is 5 + 2 + 2 + 2 = 11.
size_t zq_complete_entries_length(const std::string& text)
{
    size_t complete = 0;
    int depth = 0;
    bool waitingForBlock = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            break; // a line without its end was cut short
        const char first = eol > pos ? text[pos] : '\0';
        if (first == '{') {
            ++depth;
            waitingForBlock = false;
        } else if (first == '}' && depth > 0) {
            --depth;
        } else if (first == '@' && depth == 0) {
            waitingForBlock = true;
        }
        pos = eol + 1;
        if (depth == 0 && !waitingForBlock)
            complete = pos;
    }
    return complete;
}

[[nodiscard]] int zq_read_appended_file(const std::string& path, std::string& text, bool& cut, bool mend)
{
    cut = false;
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return error_report_internal(ZQErrC_FileRead, ZQ_HERE, "Could not read the file %s", path.c_str());
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    in.close();
    const size_t complete = zq_complete_entries_length(text);
    if (complete == text.size())
        return ZQErrC_ok;
    // Only an interrupted append leaves an unfinished entry, and only at the
    // end. It goes, so that the next append starts on a line of its own.
    text.resize(complete);
    cut = true;
    if (mend && ::truncate(path.c_str(), static_cast<off_t>(complete)) != 0)
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s", path.c_str());
    return ZQErrC_ok;
}

int ZQDBIndex::read()
{
    if (m_fileName.empty())
        return ZQErrC_ok;
    // A journal that could not be looked at is not a missing one.
    bool exists = false;
    ZQ_CHECK(file_probe(m_fileName, exists));
    if (!exists)
        return ZQErrC_ok;
    // From here the list in memory is gone, so a failure further down leaves what was read up to
    // that point.
    m_transaction.clear();
    m_lastSave = -1;
    m_savedState.clear();
    std::string text;
    bool cut = false;
    ZQ_CHECK(zq_read_appended_file(m_fileName, text, cut, !m_readOnly));

    std::istringstream in(text);
    for (;;) {
        ZQSerialisationEntry e;
        const int s = e.read(in);
        if (error_is_failure(s))
            return error_add_context(ZQ_HERE);
        if (s == ZQErrC_okEndOfRecord) {
            if (!in.good())
                break;
            continue;
        }
        if (e.type() != ZQSerialisationEntry::TaggedObject)
            continue;
        const bool isTransaction = e.tag() == TransactionTag;
        if (!isTransaction && e.tag() != SaveTag)
            continue;
        ZQObject* created = nullptr;
        const int made = zq_read_new_object_text(e.value(), created, m_fileVersion);
        // Takes ownership at once, so that the early exits and the passed-over records below free
        // the object.
        std::unique_ptr<ZQObject> owned(created);
        if (error_is_failure(made))
            return error_add_context(ZQ_HERE);
        if (isTransaction) {
            ZQDBTransaction* record = dynamic_cast<ZQDBTransaction*>(created);
            if (!record)
                return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a ZQDBTransaction.");
            const int id = record->id();
            // Written by no version of the program: passed over.
            if (id < 0 || id > MaxTransactionId)
                continue;
            // Gaps are filled in memory alone, so that the list stays indexed by id: after 0 and
            // 1, a record for 4 adds placeholders 2 and 3.
            while (m_transaction.count() < id)
                m_transaction.add(new ZQDBTransaction(m_transaction.count()));
            // The first record for a new id hands its object to the list; a later one updates the
            // entry there, and its own object is freed at the end of the round.
            if (id == m_transaction.count())
                m_transaction.add(static_cast<ZQDBTransaction*>(owned.release()));
            else
                m_transaction.get(id)->take_record(*record);
        } else {
            ZQDBIndex* record = dynamic_cast<ZQDBIndex*>(created);
            if (!record)
                return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a ZQDBIndex.");
            // The position of the marker counts: the states are those replayed up to here, and
            // transaction records further down change the entries but not this snapshot.
            m_lastSave = record->m_lastSave;
            remember_saved_states();
        }
    }
    return ZQErrC_ok;
}

int ZQDBIndex::append_record(const std::string& tag, const ZQObject& record, bool makeFolder)
{
    if (m_fileName.empty() || m_readOnly)
        return ZQErrC_ok;
    if (makeFolder)
        ZQ_CHECK(file_make_dir(file_directory(m_fileName), ZQMakeDir::ExistingIsFine));
    std::ostringstream text;
    ZQ_CHECK(zq_write_tagged_object(tag, record, text, m_fileVersion));
    ZQ_CHECK(append_text(text.str(), ZQAppendSynced));
    return ZQErrC_ok;
}

int ZQDBIndex::append_text(const std::string& bytes, ZQAppendSync sync)
{
    // A failed append leaves the file as it was.
    std::int64_t before = 0;
    if (error_is_failure(file_append(m_fileName, bytes, before, sync))) {
        // Where it failed; the user reads what the disk answered.
        ZQError* err = ZQError::instance();
        // The cause is taken before the new report is pushed, as the push puts another entry on
        // top.
        const std::string cause = err->has_error() ? err->top()->detail(1) : std::string();
        ZQErrDetails report;
        err->fill_details(report, ZQErrC_FileWrite, ZQSevInternal, "Write operation failed.", 0, ZQDate::UNSET,
                          ZQ_HERE);
        if (!cause.empty())
            report.set_detail(cause, 1);
        return err->push(report);
    }
    return ZQErrC_ok;
}

int ZQDBIndex::append_transaction_record(const ZQDBTransaction& transaction)
{
    if (m_holding) {
        // Held by value: a transaction that changes twice while holding is held twice, and on
        // release both records are written in order, the later one winning on reading.
        m_held.push_back(transaction);
        return ZQErrC_ok;
    }
    ZQ_CHECK(append_record(TransactionTag, transaction, true));
    return ZQErrC_ok;
}

int ZQDBIndex::append_save_record()
{
    // The save marker is what keeps a recovery from replaying saved commits.
    ZQ_CHECK(append_record(SaveTag, *this, true));
    return ZQErrC_ok;
}

void ZQDBIndex::hold_records()
{
    m_holding = true;
    m_heldFromStates.clear();
    for (const ZQDBTransaction* t : m_transaction)
        m_heldFromStates.push_back(t ? t->status() : ZQDBTransaction::Done);
}

// Belongs between hold_records() and a successful release, which empties m_heldFromStates, the
// source of the length to cut back to. With 0 done and 1 undone at the start, recording id 2 also
// discards 1; dropping removes 2 and marks 1 undone again.
void ZQDBIndex::drop_held_records()
{
    m_holding = false;
    m_held.clear();
    const int kept = static_cast<int>(m_heldFromStates.size());
    while (m_transaction.count() > kept)
        (void)m_transaction.remove_at(m_transaction.count() - 1);
    for (int i = 0; i < m_transaction.count(); ++i)
        if (ZQDBTransaction* t = m_transaction.get(i))
            t->set_status(m_heldFromStates[static_cast<size_t>(i)]);
    m_heldFromStates.clear();
}

int ZQDBIndex::release_records(ZQAppendSync sync)
{
    m_holding = false;
    if (m_fileName.empty() || m_readOnly || m_held.empty()) {
        m_held.clear();
        m_heldFromStates.clear();
        return ZQErrC_ok;
    }
    // One append for all of them: they reach the file together or not at all.
    std::ostringstream text;
    int status = ZQErrC_ok;
    for (const ZQDBTransaction& t : m_held)
        if (!error_is_failure(status))
            status = zq_write_tagged_object(TransactionTag, t, text, m_fileVersion);
    try {
        if (!error_is_failure(status)) {
            status = file_make_dir(file_directory(m_fileName), ZQMakeDir::ExistingIsFine);
            if (!error_is_failure(status))
                status = append_text(text.str(), sync);
        }
    } catch (...) {
        // The list must not claim transactions that the file does not hold, so an exception rolls
        // back like a failed status before it travels on.
        drop_held_records();
        throw;
    }
    if (error_is_failure(status)) {
        drop_held_records();
        return error_add_context(ZQ_HERE);
    }
    m_held.clear();
    m_heldFromStates.clear();
    return ZQErrC_ok;
}

std::ostream& ZQDBIndex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBIndex", stream, indent);
    d.add("m_fileName", file_name_part(m_fileName));
    for (int i = 0; i < m_transaction.count(); ++i)
        if (ZQDBTransaction* t = m_transaction.get(i))
            d.add("m_transaction", t->label(), i);
    d.add_value("m_lastSave", m_lastSave);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
