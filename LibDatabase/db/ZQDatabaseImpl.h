#pragma once
// The private side of ZQDatabase, shared by the files its implementation is
// split into (one per concern). Nothing outside the class includes it.
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDBDataFile.h"
#include "LibDatabase/db/ZQDBExchange.h"
#include "LibDatabase/db/ZQDBHistory.h"
#include "LibDatabase/db/ZQDBLinkedCopies.h"
#include "LibDatabase/db/ZQDBSaver.h"
#include "LibDatabase/db/ZQDBSession.h"
#include "LibDatabase/db/ZQDBStampList.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/db/ZQLockFile.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"
#include "LibComms/thread/ZQCondVar.h"
#include "LibComms/thread/ZQMutex.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <functional>
#include <vector>

namespace ZQTarvel {

struct ZQDatabase::Impl {
    explicit Impl(ZQDatabase& db) : file(db), session(db), history(db), linked(db), saver(db), exchange(db) {}
    ZQDBStampList stamps;
    ZQDBDataFile file;
    ZQDBSession session;
    ZQDBHistory history;
    ZQDBLinkedCopies linked;
    ZQDBSaver saver;
    ZQDBExchange exchange;
    ZQPtrArrayIndex<ZQDBObject> m_object;
    ZQDBContainer<ZQObjectSpec> m_objectSpec{"OS"};
    ZQDBContainer<ZQQuery> m_query{"QU"};
    ZQDBContainer<ZQDBNote> m_note{"NO"};
    int m_uniqueId = 0;
    std::int64_t m_lastStructureChange = 0;
    std::int64_t m_lastShapeChange = 0;
    // The structure stamp when the links were last known whole (a relink,
    // or an edit's end that moved nothing), and where each object under
    // edit was when its edit began.
    std::int64_t m_linkedStructure = -1;
    // Objects moved to another parent since the last relink (whose containers
    // wait for it), one before the first; relink_parents is for the
    // whole-linked alone.
    int m_movesPending = 1;
    bool m_fullRelinks = false;
    // A relink binding an object to the parent it points at already: its
    // values stand as they were (a moved one was noted by its attach).
    bool m_bindingInPlace = false;
    // After a relink: what a read entered unbound and the relink bound now
    // tells its stamps (left listed, every object of a loaded file would be
    // looked at on each ask), and the links are whole as of now.
    void note_linked(const ZQDBStore* database)
    {
        stamps.drop_bound(m_object, database);
        m_linkedStructure = m_lastStructureChange;
        m_movesPending = 0;
    }
    struct EditPlace {
        int parentId = -1;
        std::string container;
        std::string member;
        char state = 'N';
    };
    std::map<int, EditPlace> m_editPlaces;
    // Every object that holds variables or asked for their update is here
    // (and perhaps some that no longer do): the objects whose derived
    // variables an edit of another object may change.
    std::set<int> m_variableIds;
    // The refresh after an edit goes over the objects stamped, put back or
    // asking for an update since the last refresh (m_valuesNoted), and over
    // those whose values read more than themselves (m_valuesOpen); the rest
    // stand as the last refresh left them while the locale's forms are those
    // it read (m_valuesLocale). m_valuesKnown clear: the next one goes over
    // every listed object.
    bool m_valuesKnown = false;
    bool m_fullValueRefreshes = false;
    std::vector<int> m_valuesNoted;
    std::set<int> m_valuesOpen;
    std::string m_valuesLocale;
    // Counts what ends the values known (forgotten, or a refresh of every
    // listed object begun): a run in slices that saw it go on ends at once,
    // or starts over where every object was read again.
    int m_valuesEpoch = 0;
    // The periodic refresh of every object in slices: where it is, the
    // objects it found reading more than themselves (ids in list order),
    // and what it began with, the locale's forms among it (set anew in the
    // settings, unstamped, they change the values of every object passed).
    struct ValuesRun {
        int next = 0;
        int count = 0;
        int epoch = 0;
        std::string forms;
        std::vector<int> open;
        // It started over once already.
        bool restarted = false;
    };
    std::unique_ptr<ValuesRun> m_valuesRun;
    // Every object was read again (or is gone) since the run under way began.
    bool m_valuesReread = false;
    int m_valueSlice = 0;
    // A walk over every object is bound by memory: the object 16 ahead,
    // then the data of the one 8 ahead, are asked for early.
    void prefetch_data_ahead(int i, int count) const
    {
        if (i + 16 < count)
            __builtin_prefetch(m_object.get(i + 16));
        if (i + 8 < count)
            if (const ZQDBObject* next = m_object.get(i + 8))
                next->prefetch_data();
    }
    void note_values(int id)
    {
        if (!m_valuesKnown)
            return;
        if (m_valuesNoted.size() >= ZQDBStampList::MaxStamps)
            forget_values();
        else
            m_valuesNoted.push_back(id);
    }
    void forget_values()
    {
        ++m_valuesEpoch;
        m_valuesKnown = false;
        m_valuesNoted.clear();
        m_valuesOpen.clear();
    }
    // A refresh of every listed object begins (noting from now on, filling
    // m_valuesOpen as it goes) and has gone through: what the values read of
    // the locale (empty: nothing may be kept).
    void begin_values();
    void keep_values(const std::string& localeForms);
    // The refresh of the noted and open objects; done false where it cannot
    // be told and every listed object must be refreshed.
    int update_noted_variables(bool& done);
    // Joins the open objects that hold variables to the noted ones in the
    // list's order, in one walk of the list; open tells for each whether it
    // is open. 1 done, 0 an open one is gone or a spec, -1 the ids too far
    // apart for marks by id (objects left as they were).
    int open_in_list_order(std::vector<ZQDBObject*>& objects, std::vector<char>& open) const;
    // Refreshes the objects in the order given; one left without variables
    // leaves the list. Records which ones read more than themselves; open,
    // where given, tells for each whether it is among them already.
    int refresh_objects(const std::vector<ZQDBObject*>& objects, const std::vector<char>* open = nullptr);
    // After an object's update: whether it is refreshed every time, or
    // again next time only when it has not settled (open: it is listed so).
    void classify_values(const ZQDBObject& o, bool open = false);
    // Around a refresh of every listed object: what it leaves is kept once
    // it has gone through, and forgotten when it stops short.
    class WholeRefresh
    {
    public:
        explicit WholeRefresh(Impl& d);
        ~WholeRefresh();
        WholeRefresh(const WholeRefresh&) = delete;
        WholeRefresh& operator=(const WholeRefresh&) = delete;
        void done();

    private:
        Impl& m_d;
        bool m_done = false;
    };
    std::string m_completeFile;
    std::string m_partialFile;
    std::string m_baseFile;
    std::string m_indexFile;
    // The data file's own stem in the scratch folder: session, backups, copies.
    std::string m_scratchStem;
    // Who held the lock that the last lock_file could not take.
    std::string m_lockHolder;
    bool m_readOnly = false;
    // One writer per data file: held from a writable open to the close.
    std::unique_ptr<ZQLockFile> m_lock;
    bool m_isLoaded = false;
    bool m_isResolved = false;
    std::string m_appType;
    int m_loadID = 0;
    std::string m_comment;
    int m_appFileVersion = 0;
    ZQLoadProgress progress;
    // The last read of blocks linked every object at its end; and the load
    // hands that to its after-load steps, which then need not link again.
    bool m_linkedByRead = false;
    bool m_loadLinked = false;
    int m_featureCount = 0;
    std::string m_appRelease;
    ZQDBIndex m_dbIndex;
    ZQDBChecker m_checker;
    std::string m_noteURL;
    ZQCondVar m_wakeCondition;
    bool m_updatePending = false;
    ZQMutex m_updateMutex;
    bool m_pauseBackground = false;
    ZQActionMgr* m_actionMgr = nullptr;
    // Object specs: how deep apply_spec has gone into the tree.
    int m_applySpecDepth = 0;
    // While specs are re-applied without computing values (one pass follows).
    bool m_adoptSpecs = false;
    // Every re-application takes its three passes, as a check of the one-pass way.
    bool m_fullSpecPasses = false;
    bool m_onePassSpecs = false;
    // Memory may stand otherwise than the files give it: an object was moved
    // to the end of the list (renumbered or replaced), or references to an
    // id were changed without stamping the objects that hold them.
    bool m_unlikeFiles = false;
    // The change counter when the specs were last applied to every object
    // that changed before it; -1 before the first time.
    std::int64_t m_specsSettled = -1;
    int m_specsReached = 0;
    // Opening and loading: the specs whose resolution is under way (to stop
    // inheritance cycles) and those already resolved in the same outer call.
    std::vector<const ZQObjectSpec*> m_resolving;
    std::vector<const ZQObjectSpec*> m_resolved;
    // Object transactions: how deep the walks of a tree have gone.
    mutable int m_treeDepth = 0;

    // The specs applied again to the objects a partial rebuild read again, to
    // their parents and to every object changed since the specs were last
    // applied, as a pass over every object would leave them; false (nothing
    // done) where that cannot be told and the whole pass must run.
    int settle_specs(ZQDatabase& db, const std::vector<int>& reread, bool& done);
};

// Helpers that more than one concern uses, defined once.
namespace database_impl {
// Runs a step, taking a thrown report as its status.
template <class Step>
[[nodiscard]] inline int caught_status(Step step)
{
    try {
        return step();
    } catch (const ZQErrDetails& caught) {
        return caught.full_code();
    }
}

std::string release_text();
[[nodiscard]] int refuse_read_only(const std::string& where);
// A write that the file layer refused (its report pending): this report says
// where, and tells the user what the disk answered.
[[nodiscard]] int refuse_failed_write(const std::string& where, const std::string& path);
[[nodiscard]] int refuse_not_loaded(const std::string& where, const std::string& path);
ZQDBNote* first_active_note(const ZQDBContainer<ZQDBNote>& notes);
void deactivate_notes(const ZQDBContainer<ZQDBNote>& notes);
// A session file that does not replay is kept under a name of its own (an
// empty one goes), and the user is told where; a read-only database leaves it
// in place. Answers the report made, or the status of a failed rename.
[[nodiscard]] int set_session_aside(const std::string& dataFile, const std::string& session, bool readOnly);
// Takes the single-writer lock of a path into lock; a holder elsewhere is
// named in the report (ZQErrC_DatabaseLocked).
[[nodiscard]] int take_lock(const std::string& path, bool takeOver, std::unique_ptr<ZQLockFile>& lock,
                            std::string* holderOut = nullptr);
// Reads a complete file's blocks (into entries when given) and checks its
// closing record when it announces one; a session file has none. With
// keep, only the entries it answers true for are kept. The closing record's
// value (empty without one) names the state of the file. A load's
// progress, when given, is pulsed on the way.
[[nodiscard]] int read_file_entries(std::istream& in, bool sessionFile, std::deque<ZQSerialisationEntry>* entries,
                                    int* blocksRead = nullptr,
                                    const std::function<bool(const ZQSerialisationEntry&)>& keep = nullptr,
                                    std::string* closingOut = nullptr, ZQLoadProgress* progress = nullptr);
// A journal record's number: the digits at the start of a "Transaction" value.
int transaction_number(const std::string& value);
// The value of a closing record: the number of blocks before it and the
// CRC-32 of the text they fill.
std::string closing_value(int blocks, std::uint32_t crc);
// One append to a session file whose header announces closing records.
struct SessionAppend {
    int transaction = -1;  // the id of its transaction entry; -1 without one
    std::string operation; // the operation name of that entry
    bool closed = false;   // it ends with its closing record, and the record matches
};
// The part of a session file's text that may be replayed. Where the header
// announces closing records, an append that does not end with its matching
// record (cut off before its sync, or damaged) is left out, its header lines
// kept; those appends are listed in order. Parts written without closing
// records (by earlier versions) are taken as they are.
std::string closed_session_text(const std::string& text, std::vector<SessionAppend>& appends);
// A session file's text as far as it may be replayed (closed_session_text).
[[nodiscard]] int read_session_text(const std::string& path, bool mend, std::string& text,
                                    std::vector<SessionAppend>& appends);
// The header entries of a session file that name what it continues from:
// the state of the data file it went on from (one per header), the states
// that saves made of it since ("SavedAs"), and the data file's path.
extern const char* const SessionContinuesKey; // "Continues"
extern const char* const SessionSavedKey;     // "SavedAs"
extern const char* const SessionDataFileKey;  // "DataFile"
struct SessionOrigin {
    std::vector<std::string> states;
    std::string dataFile;
};
SessionOrigin session_origin(const std::string& text);
// Whether the file reads whole as a data file with at least one block:
// every block closed and, when it announces one, its closing record
// matching. Nothing is reported.
bool reads_whole_as_data_file(const std::string& path);
// The time of the last rotation of a data file's backups, kept beside them
// (by their scratch stem) so that the interval holds across runs; the start
// of time when none is kept or what is kept cannot be read.
ZQDate read_backup_time(const std::string& scratchStem);
[[nodiscard]] int write_backup_time(const std::string& scratchStem, const ZQDate& when);
// The history of the session: what earlier sessions of this run held,
// taken from the session file at each save, for undo to rebuild from.
std::string history_path(const std::string& dataFile);
// Moves a session file (and its journal, when given and there) aside under
// free names of its own; answers where the session went.
[[nodiscard]] int move_session_aside(const std::string& session, const std::string& journal, std::string& aside);
} // namespace database_impl

using database_impl::caught_status;
using database_impl::closed_session_text;
using database_impl::closing_value;
using database_impl::deactivate_notes;
using database_impl::first_active_note;
using database_impl::history_path;
using database_impl::move_session_aside;
using database_impl::read_backup_time;
using database_impl::read_file_entries;
using database_impl::read_session_text;
using database_impl::reads_whole_as_data_file;
using database_impl::refuse_not_loaded;
using database_impl::refuse_failed_write;
using database_impl::refuse_read_only;
using database_impl::release_text;
using database_impl::session_origin;
using database_impl::SessionAppend;
using database_impl::SessionContinuesKey;
using database_impl::SessionDataFileKey;
using database_impl::SessionOrigin;
using database_impl::SessionSavedKey;
using database_impl::set_session_aside;
using database_impl::take_lock;
using database_impl::transaction_number;
using database_impl::write_backup_time;

} // namespace ZQTarvel
