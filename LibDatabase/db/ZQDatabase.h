#pragma once
// The object store of one data file. It is at once the registry that owns
// every stored object and finds it by id or position, the root stored object
// of the tree (id 0, holding the specs "OS", queries "QU" and notes "NO"), and
// a thread whose body runs the derived database's background work.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibDatabase/db/ZQReadFrom.h"
#include "LibObject/container/ZQIdString.h"
#include "LibObject/object/ZQIdList.h"
#include "LibComms/thread/ZQThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQActionMgr;
class ZQDBChecker;
class ZQDBCompleteText;
class ZQDBIndex;
class ZQDBScript;
class ZQExternalDB;
class ZQLoadProgress;
class ZQObjectSpec;
class ZQQuery;
class ZQDBNote;
template <class T>
class ZQDBContainer;

// The ids of the objects cut to the object clipboard.
ZQIdList& zq_cut_list();

// How a save goes: a full save stamped with the time and host, the manual
// linked copies pushed too, the file reloaded to verify it before it is put
// in place.
enum class ZQSave { Stamp = 1, Push = 2, Verify = 4 };
ZQ_FLAGS(ZQSave)
// What an open does with the session file found beside the data file: keeps
// it, replays it.
enum class ZQSession { Keep = 1, Replay = 2 };
ZQ_FLAGS(ZQSession)

// How a file opens: created when missing, its session kept and replayed, an
// interrupted session's leftovers cleaned, read only, without the leftover check.
enum class ZQOpen {
    Create = 1,
    KeepSession = 2,
    Replay = 4,
    CleanLeftovers = 8,
    ReadOnly = 16,
    SkipLeftoverCheck = 32
};
ZQ_FLAGS(ZQOpen)
// What a session's leftovers come to: the session kept; the save-time leftovers cleaned too.
enum class ZQLeftovers { KeepSession = 1, Clean = 2 };
ZQ_FLAGS(ZQLeftovers)
// Which linked copies are written: the manual ones too; whether they can take it or not.
enum class ZQLinkedWrite { Manual = 1, Anyway = 2 };
ZQ_FLAGS(ZQLinkedWrite)
// The specs listed as based on one: those based on it only through their base, defunct ones.
enum class ZQSpecsBased { BaseOnly = 1, Defunct = 2 };
ZQ_FLAGS(ZQSpecsBased)

class ZQDatabase : public ZQThread, public virtual ZQDBObject, public ZQDBStore
{
public:
    static const char* const MagicLine;        // "ZQDatabase:7685"
    static const char* const VersionKey;       // "Version"
    static const char* const TransactionKey;   // "Transaction"
    // A complete file written from now on announces at its top that it ends
    // with a closing record: its number of blocks and the CRC-32 of the text before it.
    static const char* const ClosingAnnounceKey; // "ClosingRecord"
    static const char* const ClosingKey;         // "Closing"
    static const char* const DBPrefix;         // "DB:"
    static const char* const DefaultSpecName;  // "Default"
    static const char* const SystemWord;       // "SYSTEM"
    static const char* const BaseExtension;    // ".zqdbbase"
    static const char* const IndexExtension;   // ".zqdbindex"
    static const char* const CloudLog;         // "cloud"
    static const char* const CreateTrigger;    // "create"
    static const char* const StartupTrigger;   // "startup"
    static const char* const BackupsSetting;   // "Backups"
    static const char* const AutoSaveSetting;  // "AutoSave"

    explicit ZQDatabase(const std::string& appType = std::string());
    // The stored-object part and the header are copied; the stored objects are not.
    ZQDatabase(const ZQDatabase& other);
    ZQDatabase& operator=(const ZQDatabase& other) { return assign(other); }
    // Stops a running background thread first. A derived database whose
    // background work uses its own members stops it in its own destructor.
    ~ZQDatabase() override;

    ZQDatabase& assign(const ZQDatabase& other);
    [[nodiscard]] static int create_function(ZQObject** out, const ZQObject* source);
    // Empties the database and reads the saving settings.
    void clear(bool resetOwnObject);

    // Both sides share one dump.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    void register_class() override;
    const std::string& container_tag() const override;

    // The thread body: waits for a wake (10 s at most), then one pass of work.
    [[nodiscard]] int execute() override;

    // Hooks of derived databases, with the base behaviour.
    virtual int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                                     ZQDBObject** out);
    virtual int file_version() const { return 0; }
    virtual int init_defaults(int level) { return level; }
    virtual bool has_user_data() const { return true; }
    virtual bool always_verify() const { return false; }
    // Raises the next id to the other database's when that is higher.
    virtual int copy_settings(const ZQDatabase& other);
    virtual int spec_added(ZQObjectSpec* spec) { return 0; }
    // A new empty stored query, owned by the caller.
    virtual ZQQuery* new_query() const;
    virtual int after_link() { return 0; }
    // Whether the values of these objects, read again by an undo or a redo,
    // are read by no object but themselves and their parents: the specs are
    // then applied again to those alone.
    virtual bool values_stay_within(const std::vector<int>& ids) const { return true; }
    // An undo or a redo is about to destroy the object: another read from
    // the files takes its place (or none, where the step removed it). What
    // is not stored of it can be kept here.
    virtual void replacing_object(ZQDBObject& old) {}
    // Offered each new object a file brings, before it is entered: a derived
    // database may put an object stored in a plainer form into its own class.
    virtual int adopt_loaded(std::unique_ptr<ZQDBObject>& object, int version) { return 0; }
    virtual int background_work() { return 0; }
    // A read whose result is no longer wanted (a copy whose thread is being
    // stopped): the read of a file's objects ends early with ZQErrC_okCancel.
    virtual bool read_cancelled() const { return false; }
    // Told how far each load of a file has come (thousandths, 1000 once it
    // succeeded), on the loading thread while the load holds it; empty: not told.
    void set_load_progress(std::function<void(int permille)> hook);
    // Where the load now running has come to; what the reads and the steps
    // after them call on their way.
    ZQLoadProgress& load_progress() const;
    // The window's update pass: 0 nothing new, 1 objects changed since the
    // last pass, 2 the full pass. The base recalculates the derived
    // variables of every object in mode 2.
    [[nodiscard]] virtual int update(int mode);
    // False for a scratch copy of a database that a worker thread computes
    // on: its objects' scripts never start, whatever the file's trust.
    virtual bool runs_stored_scripts() const { return true; }
    // The choices of a reference constraint written with "SYSTEM".
    virtual int system_list(const std::string& listName, std::vector<std::string>& list) { return 0; }
    // A new empty database of this class, owned by the caller.
    virtual ZQDatabase* create(const std::string& appType) const;

    // ZQDBStore.
    ZQDBObject* store_object() override { return this; }
    ZQDBObject* spec_object(int specId) override;
    int group_number() const override;
    void note_change(const ZQDBObject& object) override { stamp_structure_change(object); }
    void note_link_change(const ZQDBObject& object) override;
    void note_stamp(const ZQDBObject& object) override;
    void note_unstamped(const ZQDBObject& object) override;
    void note_variables(const ZQDBObject& object) override;
    // Objects are copied in the data version of the loaded file.
    int write_option() const override { return app_file_version(); }

    // Ids: answers the next id and moves on; ids are never handed out twice.
    int next_unique_id();
    // Takes ownership of an object that carries its id and appends it to the
    // object list under that id; a second object of the same id takes over
    // the index entry. Containers are the caller's matter.
    [[nodiscard]] int enter_object(ZQDBObject* object);

    // Registry and lookups; none of them fails.
    ZQDBObject* find_object(int id) const;
    int object_count() const;
    ZQDBObject* object_at(int index) const;
    // Stands still while object_at answers the same objects in the same order.
    std::uint64_t object_revision() const;
    ZQDBObject* find_parent(int id) const;
    ZQObjectSpec* find_spec(int id) const;
    ZQObjectSpec* find_spec_by_name(const std::string& name) const;
    ZQQuery* find_query_by_name(const std::string& name) const;
    int default_spec_id() const;
    int find_spec_with_same_text(int specId) const;
    bool spec_in_use(int specId) const;
    bool specs_referring_to(const std::string& specName, std::string& text) const;
    int variable_values(const std::string& name, std::vector<std::string>& values) const;
    int replace_id_everywhere(int oldId, int newId);
    bool any_object_locked() const;
    // The highest stamp of the database and its objects; kept as they are
    // stamped, so that only a change of the objects held walks them.
    std::int64_t max_change_counter() const;
    bool report_changes(std::int64_t counter) const;
    bool has_unsaved_changes() const;
    ZQDBScript* next_script_error(const ZQDBScript* after, int& objectId, int& specId) const;

    // The built-in containers.
    ZQDBContainer<ZQQuery>& queries() const;

    // Plain accessors.
    const std::string& file_name() const;
    bool is_loaded() const override;
    // Opened read-only: asked for, or the file is write-protected.
    bool is_read_only() const;
    ZQDBChecker& checker() const;
    ZQDBIndex& journal() const;
    const std::string& app_type() const;
    int app_file_version() const;
    // The group number of the ids the database's objects make; 0.
    int load_id() const;
    const std::string& comment() const;
    const std::string& note_url() const;
    void set_note_url(const std::string& url);
    bool auto_save() const;
    void set_auto_save(bool on);
    int backup_count() const;
    void set_backup_count(int count);
    int unique_id() const;
    std::int64_t last_structure_change() const;
    std::int64_t stamp_structure_change(const ZQDBObject& object);
    // The last change of the tree's shape: as last_structure_change, less
    // the changes of what objects refer to.
    std::int64_t last_shape_change() const;
    // The objects changed after the counter, in list order, from the list of
    // stamped objects; false when that list cannot tell and all must be looked at.
    bool objects_changed_since(std::int64_t counter, std::vector<ZQDBObject*>& changed) const;
    // From now on a list of its own keeps what is stamped, for
    // objects_changed_since with the change counter of now or later, until
    // the next call, a reload, a rebuild (but an undo or redo that put the
    // objects read again in their old selves' places alone) or too many stamps.
    void keep_stamps_from_now();
    ZQActionMgr* action_manager() const;
    void set_action_manager(ZQActionMgr* manager);
    int sync_result() const;

    // Linked copies.
    // Takes ownership of a linked-copy record and appends it.
    [[nodiscard]] int adopt_external(ZQExternalDB* record);
    int external_count() const;
    ZQExternalDB* external_at(int index) const;
    ZQExternalDB* find_external(int kind) const;
    [[nodiscard]] int remove_external(int kind);
    // Appends a new copy of the kind for the name and marks the file
    // modified. Mode 0 writes the file to it; mode 1 forgets the file's
    // newest write and synchronises with the new copy at once (an empty file
    // takes what is there); mode 2 synchronises with every copy. The copy
    // held afterwards goes to added when given.
    [[nodiscard]] virtual int add_linked_database(int kind, const std::string& fileName, int mode,
                                                  ZQExternalDB** added);
    int linked_state() const;
    bool linked_has_news() const;
    bool linked_busy() const;
    std::string linked_report() const;

    // Background thread control.
    [[nodiscard]] int start_background(int priorityKind);
    int stop_background();
    int wake_background();
    void post_update();
    bool take_update();
    // An update was asked for and not yet taken.
    bool update_posted() const;

    // The data file and its companion files.
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void set_file_name(const std::string& path);
    const std::string& session_file() const;
    const std::string& index_file() const;
    // A complete file (since 0), or the objects changed after since; a
    // negative since writes every object.
    [[nodiscard]] int write_file(std::ostream& out, std::int64_t since, bool sessionStart,
                                 const std::string& operation);
    // The complete file text into a string, written in place: the storage
    // the string already has is used, so a caller that reserves spares the
    // copies of a growing stream. The object blocks are written by that many
    // threads at once (the caller being one of them; 0: as many as this
    // process may run on, four at most): the bytes are those of one thread.
    [[nodiscard]] int write_complete(std::string& text, int writers = 0);
    // The writers write_complete takes by default.
    static int complete_writers();
    // The complete text in pieces, for another thread to join: the blocks
    // of objects that kept their stamps since the last call are those of
    // then (shared, never changed); only the others are written again, by
    // that many threads as write_complete. The joined text equals
    // write_complete's.
    [[nodiscard]] int write_complete_blocks(ZQDBCompleteText& out, int writers = 0);
    // Writes at most that many of the blocks the next complete text would
    // write again, and keeps them for it; more tells whether some are left.
    // A long first hand-over goes so a part an update. With ms above 0 the
    // writing ends once it has taken that long (by ZQStepBudget's clock),
    // after a first few hundred blocks.
    [[nodiscard]] int write_blocks_ahead(int most, bool& more, double ms = 0);
    // A digest of what an object's stored text holds that its database's
    // own passes change without a stamp (0: nothing): a kept block is used
    // again only while the digest is the same.
    virtual std::uint64_t unstamped_state(const ZQDBObject& object) const
    {
        (void)object;
        return 0;
    }
    // A walk that takes the digest of many objects in turn asks the memory
    // early for what it reads of one: first the object's own lines, a few
    // objects later what its data pointers lead to.
    virtual void prefetch_unstamped(const ZQDBObject& object, bool data) const
    {
        if (data)
            object.prefetch_data();
        else
            __builtin_prefetch(&object);
    }
    // An object's text changed without a stamp: its kept block (or every
    // one) is written again next time.
    void forget_written_block(int id);
    void forget_written_blocks();
    // Adds what the stream holds to the database.
    [[nodiscard]] int read_file(std::istream& in, ZQFlags<ZQReadFrom> from);
    // Finds (check) or deletes (clean) what an interrupted session left beside the file.
    [[nodiscard]] int check_leftovers(ZQFlags<ZQLeftovers> leftovers);
    // The session file of the loaded file (empty name) or of the named file exists.
    bool session_exists(const std::string& fileName) const;
    // Deletes the working files, empties the database, forgets its file and
    // releases its lock.
    [[nodiscard]] int close();
    // Ends the editing session on disk once the data file holds everything:
    // without keep the session file, journal and base go (undo starts
    // afresh), with clean the save-time leftovers too. Refused while changes
    // are unsaved, as the session file is then their only record.
    [[nodiscard]] int close_session(ZQFlags<ZQLeftovers> leftovers);
    // Puts every live object into its parent's containers; orphans become deleted.
    [[nodiscard]] int relink();
    // Whether the containers stand as a relink would leave them: relinked
    // since the objects came, and no object moved since without the relink after.
    bool links_whole() const;
    // As relink, for links that were whole before some objects moved or were
    // put in the places of others (old, new, of one id): the containers of
    // the given parents, of the objects put in place and of their parents
    // are built again. Anything it cannot tell so takes the whole relink.
    [[nodiscard]] int relink_parents(std::vector<int> parents,
                                     const std::vector<std::pair<const ZQDBObject*, ZQDBObject*>>& placed);
    // Every relink_parents relinks the whole database (a twin to compare with).
    void set_full_relinks(bool on);

    // Saving.
    // Writes the complete file beside the data file and puts it in place,
    // keeping the previous file until then; stamp makes it a full save, push
    // includes the manual linked copies, verify reloads the file first.
    [[nodiscard]] int save(ZQFlags<ZQSave> how);
    // Moves the working files to the new name and saves there, verified.
    [[nodiscard]] int save_as(const std::string& path, bool push);
    // Loads the file into a scratch database; a good file becomes the last-known-good copy.
    [[nodiscard]] int verify_file(const std::string& path, const std::string& appType);
    const ZQDate& last_backup() const;
    // The complete file to a path, or into a text for an empty path; changes
    // nothing but the derived variables it may recalculate first.
    [[nodiscard]] int export_file(const std::string& path, std::string* text, bool recalculate);
    // Writes the complete text to one linked copy when it can take it (or anyway).
    [[nodiscard]] int write_linked_database(ZQExternalDB* link, bool writeAnyway);
    [[nodiscard]] int write_linked_databases(ZQFlags<ZQLinkedWrite> which);

    // Change checks of the linked copies.
    // Unsaved changes with a linked copy, or a linked copy due and available.
    bool sync_due() const;
    // Every linked copy idle with nothing pending, or while some is not, at
    // least seconds passed since the application started.
    bool linked_databases_settled(int seconds) const;

    // Object specs and stored queries.
    int spec_id_for_name(const std::string& name) const;
    int spec_count() const;
    ZQObjectSpec* spec_at(int index) const;
    int query_count() const;
    ZQQuery* query_at(int index) const;
    ZQQuery* find_query(int id) const;
    // Only direct inheritance counts: the base's name in the object spec's inherit list.
    bool spec_inherits(int baseSpecId, int specId) const;
    std::vector<std::string> specs_based_on(const ZQObjectSpec* spec, ZQFlags<ZQSpecsBased> which) const;
    // The spec that the parent's spec names for the object's member tag, else its own.
    ZQObjectSpec* effective_spec(const ZQDBObject* object) const;
    // Whether deleting the object would leave its parent without a required child.
    bool is_required_child(int id, bool ignoreCount) const;
    ZQIdString child_spec_choices(int id, bool includeNone) const;
    using ZQDBObject::apply_spec;
    // Gives the object the object spec (or its own, or "Default"), conforms its
    // children and creates the required ones.
    [[nodiscard]] virtual int apply_spec(ZQDBObject* object, int specId, bool create);
    // The choices behind a reference text "${Spec} $<Variable>".
    [[nodiscard]] int reference_values(const std::string& referenceText, std::vector<std::string>& values);
    [[nodiscard]] int reapply_specs();
    // The specs again over these objects and those changed since they were
    // last applied, where that gives what the pass over every object gives
    // (no value reads another object); otherwise that pass.
    [[nodiscard]] int reapply_specs_changed(std::vector<int> ids);
    // The same without its end: valuesDue tells that after_recalculate(2)
    // is left to the caller, to run before anything else changes.
    [[nodiscard]] int settle_specs_changed(std::vector<int> ids, bool& valuesDue);
    // Off: a re-application takes one pass when no spec derives a value or
    // requires a child and every object holds given values only. On: always
    // the three passes (the reference the one pass is checked against).
    void set_full_spec_passes(bool on);
    // Whether the last re-application took the one pass.
    bool specs_took_one_pass() const;
    // Off: the refresh after an edit goes over what changed since the last
    // one and what reads more than itself. On: always over every object
    // that holds variables (the reference the partial way is checked against).
    void set_full_value_refreshes(bool on);
    // How many objects the last re-application went over: every one, or
    // after an undo, a redo or a change of a few those it read again or was
    // given and those changed since.
    int specs_reached() const;
    [[nodiscard]] int ensure_default_specs();
    // On success the database owns the object (the pointer is empty); an
    // object refused before it entered the object list stays the caller's.
    [[nodiscard]] int add_spec(std::unique_ptr<ZQObjectSpec>& spec);
    [[nodiscard]] int add_query(std::unique_ptr<ZQQuery>& query);
    [[nodiscard]] int delete_spec(int id);
    [[nodiscard]] int delete_query(int id);

    // Session file, transaction journal, undo and redo.
    static const char* const PendingOperation; // "Pending changes"
    // The commit: appends the transaction and every object changed since
    // the last session write; nothing when nothing changed.
    [[nodiscard]] int write_session(const std::string& operation) override;
    // Appends to the session file without asking whether anything changed.
    [[nodiscard]] int append_session(const std::string& operation);
    // One step back or forward. Changes not yet committed are committed
    // first, as a transaction of their own.
    [[nodiscard]] int undo();
    [[nodiscard]] int redo();
    bool can_undo() const;
    // The objects a rebuild of every object replaced stay until dropped here
    // (most at a time; true while some are left), or until the next rebuild:
    // a window lets go of what it showed first.
    bool drop_replaced_objects(std::size_t most);
    bool can_redo() const;
    std::string undo_label() const;
    std::string redo_label() const;
    // Waits until undo and redo can read the base file's blocks of their
    // transaction alone (the places are taken on a thread after a commit);
    // false when they cannot. For tests and benches.
    bool wait_history_ready();
    // Rebuilds the objects from the base file and the session file; on a
    // failure the objects in memory stay as they were.
    [[nodiscard]] int reload_from_journal();
    // Drops every change not yet committed, the same rebuild without the
    // commit first: what an operation that failed half-way leaves behind.
    // Every object pointer taken before is stale afterwards.
    [[nodiscard]] int discard_changes();
    // Replays the session file over the loaded objects; recovering passes
    // over what the saved data file already holds.
    [[nodiscard]] int read_session_file(bool recovering);
    // Deletes the named file's session file, or the own one for an empty name.
    [[nodiscard]] int discard_session_file(const std::string& name);
    // Takes over, under this file's own names, the session file and journal
    // that the earlier naming (by file name alone) left, when the session
    // shows it belongs to this file: its newest header carries the write time
    // and host of this file's last save. Anything else is left alone, and so
    // is all of it while this file has working files of its own.
    [[nodiscard]] int adopt_earlier_session();
    // Takes over the session file and journal that this file left under the
    // names of another path (the file was moved, or its folder): only while
    // this file has none of its own, when the session goes on from this
    // file's state and the path it names holds no file any more.
    [[nodiscard]] int adopt_moved_session();
    // A session that goes on from another state of the data file than the
    // one loaded (and that no save made of it) is not replayed: it is moved
    // aside with its journal and the user is told what it holds. A session
    // that names no state replays as ever.
    [[nodiscard]] int set_aside_foreign_session();

    // Opening and loading.
    // The full load; a failure after the read leaves the objects read so far
    // in memory, not loaded, for the caller to close.
    [[nodiscard]] int load(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile);
    [[nodiscard]] int open(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile);
    [[nodiscard]] int open_read_only(const std::string& path, ZQFlags<ZQSession> session);
    // The single-writer lock of a path, taken ahead of a writable open (which
    // then keeps it) or by that open itself. A file that another live
    // program writes is refused with ZQErrC_DatabaseLocked and a message
    // naming its holder; it can still be opened read-only. Take over removes
    // a lock that is not held where this host can see (another host's).
    [[nodiscard]] int lock_file(const std::string& path, bool takeOver);
    // Who holds the lock that the last lock_file could not take ("process
    // 123 (planner) on host"); empty after a lock that was taken.
    const std::string& lock_holder() const;
    // A new empty database at a path, saved at once.
    [[nodiscard]] int create_file(const std::string& path, bool overwrite);
    // Takes the content of a complete file held in a text; when the text does
    // not read, the file on disk is loaded again and the answer is the outcome
    // ZQErrC_DatabaseNotLoaded.
    [[nodiscard]] int replace_from_text(const std::string& text);
    // Copies a file of an older data version aside before it is brought up to date.
    [[nodiscard]] virtual int upgrade_step();
    // Relinks, resolves the specs, compiles the queries, runs the start-up
    // scripts and adds default content.
    [[nodiscard]] virtual int after_load(bool lenient);
    // Lenient: a spec that does not resolve is reported and the next one is resolved.
    [[nodiscard]] int resolve_specs(bool lenient);
    // The line out, when given, gets the line of a fault in the object spec's own text.
    [[nodiscard]] int resolve_spec(ZQObjectSpec* spec, int* lineOut);
    // Strict: the first query that does not compile stops; lenient: only a severe failure does.
    [[nodiscard]] int compile_queries(bool lenient);
    [[nodiscard]] int run_trigger_scripts(const std::string& action);

    // Object transactions. An operation name that is not empty commits the
    // changes under it; an empty one leaves them for the next commit.
    // The database takes the object once it enters the object list (object
    // is then empty); a refusal before that leaves it in object, the caller's.
    [[nodiscard]] int add_object(std::unique_ptr<ZQDBObject>& object, ZQDBObject* parent,
                                 const std::string& containerTag, const std::string& memberTag, int specId,
                                 const std::string& operation, int id = -1);
    [[nodiscard]] int begin_edit(int id, bool creating, int holder);
    [[nodiscard]] int finish_edit(int id, const std::string& operation);
    [[nodiscard]] int cancel_edit(int id);
    [[nodiscard]] int delete_object(int id, const std::string& operation);
    // Deletes the object and its live subtree (state 'D'); copy receives a
    // detached copy of what was deleted.
    [[nodiscard]] int delete_tree(int id, std::unique_ptr<ZQDBObject>& copy, bool relinkAfter);
    // A detached copy of the object and its live subtree; none for an unknown id.
    [[nodiscard]] int extract_tree(int id, std::unique_ptr<ZQDBObject>& copy) const;
    [[nodiscard]] int reparent_object(ZQDBObject* object, ZQDBObject* newParent, const std::string& memberTag);
    // The same move without the relink, for a caller that moves many and
    // relinks once after the last; the containers are stale until then.
    [[nodiscard]] int attach_elsewhere(ZQDBObject* object, ZQDBObject* newParent, const std::string& memberTag);
    // The new object takes over the id; same ownership rule as add_object.
    [[nodiscard]] int replace_object(int id, std::unique_ptr<ZQDBObject>& newObject, const std::string& containerTag,
                                     const std::string& memberTag, int specId, const std::string& operation);
    [[nodiscard]] virtual int renumber_object(ZQDBObject* object, int newId);
    [[nodiscard]] virtual int merge_objects(int survivorId, int mergedId);
    // A copy of an object of another database, under the object's own id.
    [[nodiscard]] int insert_object_copy(const ZQDBObject& object, int idFloor);
    // The derived variables of the objects below id, or of every object for -1.
    [[nodiscard]] int recalculate_variables(int id, bool notify);
    // The derived variables of the objects that hold variables or asked for
    // an update, below the object or all for -1.
    [[nodiscard]] int update_listed_variables(int below);
    // The periodic refresh of every object's derived variables, as
    // recalculate_variables(-1, true) gives it. With a slice set and the
    // values known, a large database goes that many objects a call: start
    // begins a run, and each call goes on with one under way; it ends
    // with the refresh of the noted and open objects, as the whole one.
    // Objects coming or going, or the values forgotten, end it at once.
    [[nodiscard]] int refresh_every_variable(bool start);
    static const int ValueSliceObjects = 5000;
    void set_value_slice(int objects);
    bool values_under_way() const;
    bool is_descendant(int id, int ancestorId) const;
    [[nodiscard]] virtual int after_recalculate(int kind);

    // Database notes.
    [[nodiscard]] int add_note(const std::string& text);
    [[nodiscard]] int delete_note(int id);
    // Makes every note inactive, then the note with the id active.
    void activate_note(int id, bool keep, int type);
    bool has_notes_for(int kind) const;
    int note_count() const;
    ZQDBNote* note_at(int index) const;
    ZQDBNote* find_note(int id) const;
    std::vector<std::string> note_urls() const;
    // Deletes or makes inactive the first active note; then relinks, or
    // with relinkAll false (nothing moved) only tells the managers.
    [[nodiscard]] int close_active_note(bool relinkAll = true);

    // Synchronisation with the linked copies.
    // One pass over the links: the first copy with news replaces the database
    // or is merged in; copies with nothing new are passed over.
    [[nodiscard]] int sync_linked_databases(bool allowReplace, const ZQExternalDB* only = nullptr);
    // One exchange with one link; what it did is appended to the report.
    [[nodiscard]] int sync_linked_database(ZQExternalDB* link, bool allowReplace, std::string& report);
    // Takes in the objects of another copy of this file: new ones and ones
    // that collide with an object here keep their ids (the object here moves
    // to a free id, and references to it follow), newer versions replace
    // ours. Every id is planned before anything moves, so references inside
    // the copy keep meaning the copy's objects. The copy is changed.
    [[nodiscard]] int merge_from_copy(ZQDatabase& copy, int& added, int& updated, int& collisions);
    // After a replace or a merge: the working files go (undo cannot reach
    // before it), a complete save, and nothing counts as changed.
    [[nodiscard]] virtual int rebuild();
    // The journal, session and base files and the save-time leftovers.
    [[nodiscard]] int clear_working_files();
    const ZQDate& write_time() const;
    const std::string& write_host() const;
    // The write time of the newest data this database holds.
    const ZQDate& newest_write_time() const;

    // Clipboard, definition files, snapshots and import.
    // Forces the backup rotation of a full, verified save.
    [[nodiscard]] int take_snapshot(bool push);
    // Replaces the data file by the backup after exporting the current state
    // to the safety copy (its path goes to safetyCopy), which comes back when
    // the backup does not load.
    [[nodiscard]] int restore_snapshot(const std::string& backupPath, std::string& safetyCopy);
    // Every spec's block, then every query's, as a definition file.
    [[nodiscard]] int export_definitions(const std::string& path);
    // Reads every definition of a definition file into this database.
    [[nodiscard]] int read_definitions(const std::string& path);
    // The dry run: the file against a scratch copy of the specs, all resolved strictly.
    [[nodiscard]] int check_definitions(const std::string& path);
    // The dry run, then the read; a file that fails the dry run changes nothing.
    [[nodiscard]] int import_definitions(const std::string& path);
    // Merges another data file (or the complete text of one) into this
    // database: specs matched or added under free names, objects renumbered.
    [[nodiscard]] int import_file(const std::string& path, const std::string* text);
    [[nodiscard]] int rename_spec_references(const std::string& oldName, const std::string& newName);
    // Makes sure a spec with the text exists; without replace a differing text is appended.
    [[nodiscard]] int define_spec(const std::string& name, const std::string& text, bool replace);

    // Names that both bases carry: the stored-object meaning wins.
    using ZQDBObject::parent;
    using ZQObject::connect;
    using ZQObject::disconnect;

private:
    friend class ZQDBCopyMerge;
    friend class ZQDBDataFile;
    friend class ZQDBLinkedCopies;
    friend class ZQDBSaver;
    friend class ZQDBSession;
    friend class ZQDBExchange;
    friend class ZQDBHistory;
    friend class ZQDBImport;
    // The steps of an add: the object put into its parent's containers, and
    // the children it carries added after it with fresh ids.
    [[nodiscard]] int attach_added(ZQDBObject* o, ZQDBObject* parent, const std::string& containerTag,
                                   const std::string& memberTag);
    [[nodiscard]] int add_carried_children(ZQDBObject* o);
    // The steps of a load: the file taken (refused when it cannot be one,
    // read-only when write-protected, locked otherwise), its text read, and
    // the session recovered, the type checked, the upgrade and the after-load stage.
    [[nodiscard]] int load_steps(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile);
    [[nodiscard]] int load_take_file(const std::string& path, bool& readOnly);
    [[nodiscard]] int load_read_text(const std::string& path);
    [[nodiscard]] int load_finish(const std::string& path, const std::string& expectedType, bool keepSession,
                                  bool replaySession, bool readOnly, bool fromTemplate);
    // After a step that read some objects again: the others take the form
    // a read of their records gives them, as after the whole rebuild.
    void supply_left_alone();
    // Closes without releasing the lock, for a reload of the same file.
    [[nodiscard]] int close_keeping_lock();
    // After a save: the session's text goes to the history, and the session
    // file starts afresh with the next commit.
    [[nodiscard]] int cut_session_at_save();
    // The hidden temporaries that interrupted writes of this file's own
    // files left go (told, never failing what called it).
    int remove_stray_temporaries();
    struct Impl;
    Impl* impl;
    void register_containers();
    // Rebuilds after one transaction changed state; a failed rebuild gives it its previous state back.
    [[nodiscard]] int step_history(bool back);
    // The stamped objects are listed from the counter on (from INT64_MAX: not
    // listed); the kept list goes too unless asked to stay.
    void restart_stamp_list(std::int64_t from, bool keepOther = false);
    // The objects again from the base file and the session file, nothing committed first.
    [[nodiscard]] int rebuild_from_journal();
    // read_file, handing back the text of the last block of the database's own record.
    [[nodiscard]] int read_file_blocks(std::istream& in, ZQFlags<ZQReadFrom> from, std::string* header);
    // Takes over every object of the other database, in its order; both
    // must be relinked after.
    [[nodiscard]] int take_objects_of(ZQDatabase& other);
    // Whether a re-application may take its one pass.
    bool specs_only_refresh() const;
};

} // namespace ZQTarvel
