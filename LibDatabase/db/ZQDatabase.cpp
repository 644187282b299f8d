/*
 * Carries the core of the database: construction, reset and copying, the registry of stored
 * objects by id, the change stamps, and access to the settings. Nearly all state lives in the
 * Impl, where the object list owns the objects and the typed containers only index them. Objects
 * come in through enter_object, which also informs the stamp list and the value bookkeeping; later
 * changes arrive through note_stamp. The change queries use that list and walk the objects only
 * when it cannot tell. The database is a stored object too, but stands outside its own list, so
 * many methods treat it apart.
 */
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"
#include "LibCore/textstr/ZQText.h"
#include "LibComms/thread/ZQCondVar.h"
#include "LibComms/thread/ZQMutexLocker.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

const char* const ZQDatabase::MagicLine = "ZQDatabase:7685";
const char* const ZQDatabase::VersionKey = "Version";
const char* const ZQDatabase::TransactionKey = "Transaction";
const char* const ZQDatabase::ClosingAnnounceKey = "ClosingRecord";
const char* const ZQDatabase::ClosingKey = "Closing";
const char* const ZQDatabase::DBPrefix = "DB:";
const char* const ZQDatabase::DefaultSpecName = "Default";
const char* const ZQDatabase::SystemWord = "SYSTEM";
const char* const ZQDatabase::BaseExtension = ".zqdbbase";
const char* const ZQDatabase::IndexExtension = ".zqdbindex";
const char* const ZQDatabase::CloudLog = "cloud";
const char* const ZQDatabase::CreateTrigger = "create";
const char* const ZQDatabase::StartupTrigger = "startup";
// The two setting names are keys under which set_backup_count and set_auto_save store their
// values; under a changed key a value stored earlier would not be found.
const char* const ZQDatabase::BackupsSetting = "Backups";
const char* const ZQDatabase::AutoSaveSetting = "AutoSave";

ZQIdList& zq_cut_list()
{
    // Made at the first call and shared by the whole program, so it does not depend on the order
    // in which static objects are built.
    static ZQIdList list;
    return list;
}

namespace {
struct RegisterDatabase {
    RegisterDatabase() { zq_register_class("ZQDatabase", &ZQDatabase::create_function); }
} g_registerDatabase;
} // namespace

namespace database_impl {
std::string release_text()
{
    // Without an application object the release text is empty.
    return ZQApplication::has_instance() ? ZQApplication::instance()->release() : std::string();
}

// The two refusals of operations that need a loaded, writable file.
[[nodiscard]] int refuse_read_only(const std::string& where)
{
    // The user is told why, not that something internal failed.
    const std::string text = "This database was opened read-only.";
    ZQError* err = ZQError::instance();
    ZQErrDetails report;
    // The text goes in twice, as the message and as detail 1, the same detail from which
    // refuse_failed_write takes the cause of an earlier error.
    err->fill_details(report, ZQErrC_DatabaseReadOnly, ZQSevInternal, text, 0, ZQDate::UNSET, where);
    report.set_detail(text, 1);
    return err->push(report);
}

[[nodiscard]] int refuse_failed_write(const std::string& where, const std::string& path)
{
    ZQError* err = ZQError::instance();
    // The cause is copied before the new report is pushed: after that, top() would no longer be
    // the error that explains the failed write.
    const std::string cause = err->has_error() ? err->top()->detail(1) : std::string();
    ZQErrDetails report;
    err->fill_details(report, ZQErrC_FileWrite, ZQSevInternal, "Failed write of " + path, 0, ZQDate::UNSET, where);
    if (!cause.empty())
        report.set_detail(cause, 1);
    return err->push(report);
}

[[nodiscard]] int refuse_not_loaded(const std::string& where, const std::string& path)
{
    return error_report_internal(ZQErrC_DatabaseNotLoaded, where, "Database file %s not loaded.", path.c_str());
}
} // namespace database_impl

ZQDatabase::ZQDatabase(const std::string& appType) : ZQDBObject(), ZQThread(), impl(new Impl(*this))
{
    // Clearing empties the application type, so it has to come before the type is set.
    clear(true);
    impl->m_appType = appType;
    impl->m_checker.set_database(this);
}

ZQDatabase::ZQDatabase(const ZQDatabase& other) : ZQDBObject(other), ZQThread(), impl(new Impl(*this))
{
    // The new Impl is brought to the empty state first, because assign fills in only part of it.
    clear(true);
    assign(other);
    impl->m_checker.set_database(this);
}

ZQDatabase::~ZQDatabase()
{
    // The background work ends before anything is torn down, so that it cannot meet half-cleared
    // state.
    stop_background();
    impl->linked.clear();
    impl->m_checker.init();
    // The containers let go of their objects while the list that owns them still stands; that list
    // goes with the Impl.
    impl->m_objectSpec.clear();
    impl->m_query.clear();
    impl->m_note.clear();
    // Only our own containers are cleared: a derived database's are gone by now.
    delete impl;
    impl = nullptr;
}

ZQDatabase& ZQDatabase::assign(const ZQDatabase& other)
{
    if (&other == this)
        return *this;
    // Copies settings, file names, the journal and the linked files, but not the stored objects,
    // the containers, the file lock or the loaded state. A database made by the copy constructor
    // therefore holds no objects and is not loaded, even when its source is.
    ZQDBObject::assign(other);
    Impl& d = *impl;
    const Impl& o = *other.impl;
    d.m_uniqueId = o.m_uniqueId;
    d.m_completeFile = o.m_completeFile;
    d.m_partialFile = o.m_partialFile;
    d.m_baseFile = o.m_baseFile;
    d.m_indexFile = o.m_indexFile;
    d.m_readOnly = o.m_readOnly;
    d.saver.set_backup_count(o.saver.backup_count());
    d.m_appType = o.m_appType;
    d.m_loadID = o.m_loadID;
    d.file.set_format_version(o.file.format_version());
    d.m_dbIndex = o.m_dbIndex;
    d.linked.assign(o.linked);
    d.m_appFileVersion = o.m_appFileVersion;
    d.m_featureCount = o.m_featureCount;
    d.m_appRelease = o.m_appRelease;
    d.m_noteURL = o.m_noteURL;
    d.m_comment = o.m_comment;
    return *this;
}

int ZQDatabase::create_function(ZQObject** out, const ZQObject* source)
{
    // No source asks for a new, empty database; with a source the result is a copy of it. A source
    // of another class is a reported failure and leaves *out untouched.
    if (!source) {
        *out = static_cast<ZQDBObject*>(new ZQDatabase());
        return ZQErrC_ok;
    }
    const ZQDatabase* db = dynamic_cast<const ZQDatabase*>(source);
    if (!db)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Dynamic cast to ZQDatabase failed.");
    *out = static_cast<ZQDBObject*>(new ZQDatabase(*db));
    return ZQErrC_ok;
}

void ZQDatabase::register_class()
{
    ZQObject::register_class("ZQDatabase", &ZQDatabase::create_function);
}

const std::string& ZQDatabase::container_tag() const
{
    static const std::string tag("DB");
    return tag;
}

void ZQDatabase::register_containers()
{
    // A second reset must not register the same container twice.
    ZQDBContainerBase* own[] = {&impl->m_objectSpec, &impl->m_query, &impl->m_note};
    for (ZQDBContainerBase* c : own)
        if (container(c->tag()) != c)
            (void)add_container(c); // A member's address: never null.
}

void ZQDatabase::clear(bool resetOwnObject)
{
    // Serves the constructors as well as a later reset. Without resetOwnObject the database's own
    // part as a stored object is not reset, yet it still gets a new id at the end.
    Impl& d = *impl;
    if (resetOwnObject)
        ZQDBObject::reset();
    // The containers only index objects that the list owns.
    d.m_objectSpec.clear();
    d.m_query.clear();
    d.m_note.clear();
    d.m_object.clear();
    d.file.forget_blocks();
    d.m_unlikeFiles = false;
    d.m_uniqueId = 0;
    d.session.set_last_write(0);
    d.m_lastStructureChange = 0;
    d.m_lastShapeChange = 0;
    // Differs from the structure stamp of 0 set above, so the two do not look equal in an empty
    // database.
    d.m_linkedStructure = -1;
    d.m_movesPending = 1;
    d.m_editPlaces.clear();
    d.m_variableIds.clear();
    d.m_valuesRun.reset();
    // INT64_MAX means that nothing is listed. Ids noted for the objects just removed would
    // otherwise be looked up among the objects that come next, which may bear the same numbers.
    restart_stamp_list(INT64_MAX);
    d.session.set_first_write(true);
    d.m_completeFile.clear();
    d.m_partialFile.clear();
    d.m_baseFile.clear();
    d.m_indexFile.clear();
    d.m_readOnly = false;
    d.m_lock.reset();
    d.m_isLoaded = false;
    d.m_isResolved = false;

    d.saver.clear();
    d.m_appType.clear();
    d.m_loadID = 0;
    d.file.set_format_version(0);
    d.m_appFileVersion = 0;
    d.m_featureCount = 0;
    d.m_appRelease = release_text();

    d.m_dbIndex.reset(true);
    d.m_checker.init();
    // The checker stays bound for the database's whole life, also after a file is closed.
    d.m_checker.set_database(this);
    d.linked.clear();
    d.m_pauseBackground = false;
    d.m_comment.clear();
    d.m_noteURL.clear();

    register_containers();
    // The id counter was set to 0 above, so the database itself takes id 0 and the next call hands
    // out 1.
    const int ownId = next_unique_id();
    set_id(ownId, create_time(), false);

    // Read after the saver has been cleared, so that the settings stand when clear returns.
    d.saver.read_settings();
}

// Hooks.

int ZQDatabase::create_default_child(ZQDBObject*, const std::string&, int, ZQDBObject** out)
{
    // The plain database makes no default child and says so with a null result and an ok status. A
    // caller that does not want the result may pass null for out.
    if (out)
        *out = nullptr;
    return ZQErrC_ok;
}

int ZQDatabase::copy_settings(const ZQDatabase& other)
{
    // The id counter is only ever raised: 40 here and 55 there gives 55, while 60 here stays 60.
    // Lowering it could hand out an id that an object already bears.
    if (other.impl->m_uniqueId > impl->m_uniqueId)
        impl->m_uniqueId = other.impl->m_uniqueId;
    return ZQErrC_ok;
}

ZQQuery* ZQDatabase::new_query() const
{
    // The query is not entered into the object list here, so it has no id from this database and
    // no owner but the caller yet.
    return new ZQQuery();
}

ZQDatabase* ZQDatabase::create(const std::string& appType) const
{
    return new ZQDatabase(appType);
}

// ZQDBStore.

ZQDBObject* ZQDatabase::spec_object(int specId)
{
    return find_spec(specId);
}

int ZQDatabase::group_number() const
{
    return load_id();
}

// Ids and the registry.

int ZQDatabase::next_unique_id()
{
    // The counter holds the next free id: at 7 it hands out 7 and moves to 8. Drawing an id marks
    // the database modified, even if no object ever takes it.
    const int id = impl->m_uniqueId++;
    mark_modified(ZQ_HERE, true);
    return id;
}

int ZQDatabase::enter_object(ZQDBObject* object)
{
    if (!object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    // From here on the list holds the object under the id it has now, so the id must be set before
    // the object is entered.
    impl->m_object.add(object, object->id());
    impl->note_values(object->id());
    // One stamped since the specs were last applied is taken by the next
    // partial pass; one from before may never have been through them here.
    if (!object->is_newer_than(impl->m_specsSettled))
        impl->m_specsSettled = -1;
    // What was written under the id is another object's.
    forget_written_block(object->id());
    // It may carry a stamp from before it came.
    if (impl->stamps.lists_stamp_of(*object))
        note_stamp(*object);
    // An object bound to another database counts as unbound too, since its stamps are reported
    // there. Those handed over by take_objects_of come in this way.
    if (object->database() != this)
        impl->stamps.note_unbound(object->id());
    return ZQErrC_ok;
}

int ZQDatabase::take_objects_of(ZQDatabase& other)
{
    // The other's own containers index what it hands over.
    ZQ_CHECK(other.clear_containers());
    // The other list gives up its objects here, so until each one is entered only this vector
    // knows them.
    const std::vector<ZQDBObject*> objects = other.impl->m_object.take_all();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // A window that waits for a history step gives way now and then.
        if (i % 256 == 255)
            impl->progress.pulse();
        ZQDBObject* o = objects[i];
        const int s = enter_object(o);
        // enter_object fails only for a null pointer, so there is nothing to delete at i itself.
        // The objects after it belong to no list any more and are deleted here; those before it
        // stay entered.
        if (error_is_failure(s)) {
            for (std::size_t k = i + 1; k < objects.size(); ++k)
                delete objects[k];
            return error_add_context(ZQ_HERE);
        }
        // Pointers to the other database follow to this one; the relink
        // places the rest, and deleted objects keep what they have.
        if (o->database() == &other) {
            // A direct child of the other database becomes a child of this one. Any other parent
            // is kept.
            ZQDBObject* parent = o->parent() == &other ? this : o->parent();
            if (parent)
                o->bind(parent, this);
        }
    }
    return ZQErrC_ok;
}

// Called for a stamp that an object reports, and by this class for stamps that would go unnoticed.
// The list takes 4096 ids; the next one makes it start again, empty, from the counter of now. That
// last id need not be listed, because its stamp is not after the new start. A question that
// reaches further back goes to the kept list or to a walk of all objects.
void ZQDatabase::note_stamp(const ZQDBObject& object)
{
    if (&object == this)
        return;
    impl->note_values(object.id());
    impl->stamps.note_top(object, impl->m_object);
    // Every stamp so far is at most the counter now.
    if (!impl->stamps.note(object.id()))
        restart_stamp_list(zq_change_counter(false), true);
}

void ZQDatabase::note_variables(const ZQDBObject& object)
{
    if (&object != this) {
        // The id is remembered in either case; only the note for the value update is left out
        // while objects are being bound in place.
        impl->m_variableIds.insert(object.id());
        if (!impl->m_bindingInPlace)
            impl->note_values(object.id());
    }
}

void ZQDatabase::restart_stamp_list(std::int64_t from, bool keepOther)
{
    // The objects are gone or read again, perhaps in place and unstamped.
    if (from == INT64_MAX) {
        impl->forget_values();
        impl->m_valuesReread = true;
    }
    // With a real counter only the listing starts again, and what was noted about values stays.
    impl->stamps.restart(from, keepOther);
}

void ZQDatabase::keep_stamps_from_now()
{
    // Without a loaded file the kept list is switched off, as INT64_MAX lies beyond any counter
    // asked for.
    impl->stamps.keep_from(impl->m_isLoaded ? zq_change_counter(false) : INT64_MAX);
}

bool ZQDatabase::objects_changed_since(std::int64_t counter, std::vector<ZQDBObject*>& changed) const
{
    return impl->stamps.changed_since(counter, impl->m_object, changed);
}

ZQDBObject* ZQDatabase::find_object(int id) const
{
    // The database answers to its own id although the list does not hold it. The cast is needed
    // because the finders are const but hand out objects that may be changed.
    if (id == ZQDBObject::id())
        return const_cast<ZQDatabase*>(this);
    return impl->m_object.lookup(id);
}

int ZQDatabase::object_count() const
{
    // The database counts as one more object, at index 0: with 3 objects in the list the count is
    // 4, and object_at(3) gives list position 2.
    return impl->m_object.count() + 1;
}

std::uint64_t ZQDatabase::object_revision() const
{
    return impl->m_object.revision();
}

ZQDBObject* ZQDatabase::object_at(int index) const
{
    if (index == 0)
        return const_cast<ZQDatabase*>(this);
    return impl->m_object.get(index - 1);
}

bool ZQDatabase::is_descendant(int id, int ancestorId) const
{
    // A negative parent id means no parent. Without this test an object at the top, with parent id
    // -1, would pass for a descendant of -1.
    if (ancestorId < 0)
        return false;
    // The climb starts at the parent, so an object is not its own descendant. With 9 under 5 and 5
    // under 2, asking for 9 and 2 sees parent 5, then parent 2, and answers true. Ids are compared
    // before the parent is looked up, so an ancestor that is not held still counts.
    const ZQDBObject* o = find_object(id);
    // Parent ids come from the file: a ring must not hang the walk.
    for (int steps = 0; o && steps <= object_count(); ++steps) {
        const int parentId = o->parent_id();
        if (parentId == ancestorId)
            return true;
        if (parentId < 0)
            return false;
        o = find_object(parentId);
    }
    return false;
}

ZQDBObject* ZQDatabase::find_parent(int id) const
{
    ZQDBObject* object = find_object(id);
    // Null stands for three cases: an unknown id, an object without a parent, and a parent id that
    // no held object bears.
    if (!object || object->parent_id() < 0)
        return nullptr;
    return find_object(object->parent_id());
}

int ZQDatabase::variable_values(const std::string& name, std::vector<std::string>& values) const
{
    values.clear();
    for (int i = 0; i < object_count(); ++i) {
        ZQDBObject* o = object_at(i);
        if (!o)
            continue;
        // The object's own variable only, never one of its parents'.
        std::string value;
        if (!o->variable_value(name, value))
            continue;
        const char* const blanks = " \t\n\v\f\r";
        // Values are compared without their outer blanks, and one of blanks alone is left out, so
        // " red " and "red" give a single entry.
        const size_t first = value.find_first_not_of(blanks);
        if (first == std::string::npos)
            continue;
        // In " ab " the first character kept is at 1 and the last at 2, so the length is 2. The
        // last one is sure to be found, as a first one was.
        value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
        // A linear search instead of sorting keeps the values in the order in which the objects
        // first show them.
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return ZQErrC_ok;
}

int ZQDatabase::replace_id_everywhere(int oldId, int newId)
{
    impl->m_unlikeFiles = true;
    // The references change without stamps.
    forget_written_blocks();
    for (int i = 0; i < impl->m_object.count(); ++i)
        if (ZQDBObject* o = impl->m_object.get(i)) {
            // Kept to tell afterwards whether replace_id gave the object a new stamp.
            const std::int64_t before = o->last_update();
            o->replace_id(oldId, newId);
            // One bound to no database (deleted, read from a file) stamps
            // unnoticed: told here, the next commit holds it.
            if (o->database() != this && o->last_update() != before)
                note_stamp(*o);
        }
    return ZQErrC_ok;
}

bool ZQDatabase::any_object_locked() const
{
    // The count covers the whole program, so 0 settles the question without a walk. A higher count
    // may come from objects of another database, and then the walk decides.
    if (ZQLockable::held_count() == 0)
        return false;
    for (int i = 0; i < impl->m_object.count(); ++i) {
        ZQDBObject* o = impl->m_object.get(i);
        if (o && o->is_locked())
            return true;
    }
    return false;
}

std::int64_t ZQDatabase::max_change_counter() const
{
    // The list does not hold the database's own stamp, so it is compared separately. With no
    // objects the list answers -1.
    return std::max(last_update(), impl->stamps.highest_stamp(impl->m_object));
}

bool ZQDatabase::report_changes(std::int64_t counter) const
{
    if (is_newer_than(counter))
        return true;
    std::vector<ZQDBObject*> changed;
    // True here means that the lists could tell, not that something changed; that is read from the
    // vector. Only when they cannot tell are all objects walked, up to the first changed one.
    if (objects_changed_since(counter, changed))
        return !changed.empty();
    for (int i = 0; i < impl->m_object.count(); ++i) {
        ZQDBObject* o = impl->m_object.get(i);
        if (o && o->is_newer_than(counter))
            return true;
    }
    return false;
}

bool ZQDatabase::has_unsaved_changes() const
{
    // Measured from the last full save, so changes already committed to the session file still
    // count as unsaved.
    return report_changes(impl->saver.last_full_write());
}

// Containers and accessors.

ZQDBContainer<ZQQuery>& ZQDatabase::queries() const { return impl->m_query; }
const std::string& ZQDatabase::file_name() const { return impl->m_completeFile; }
bool ZQDatabase::is_loaded() const { return impl->m_isLoaded; }
bool ZQDatabase::is_read_only() const { return impl->m_readOnly; }
ZQDBChecker& ZQDatabase::checker() const { return impl->m_checker; }
ZQDBIndex& ZQDatabase::journal() const { return impl->m_dbIndex; }
const std::string& ZQDatabase::app_type() const { return impl->m_appType; }
int ZQDatabase::app_file_version() const { return impl->m_appFileVersion; }
int ZQDatabase::load_id() const { return impl->m_loadID; }
const std::string& ZQDatabase::comment() const { return impl->m_comment; }
const std::string& ZQDatabase::note_url() const { return impl->m_noteURL; }
bool ZQDatabase::auto_save() const
{
    return impl->saver.auto_save();
}
int ZQDatabase::backup_count() const
{
    return impl->saver.backup_count();
}
int ZQDatabase::unique_id() const { return impl->m_uniqueId; }
std::int64_t ZQDatabase::last_structure_change() const { return impl->m_lastStructureChange; }
std::int64_t ZQDatabase::last_shape_change() const { return impl->m_lastShapeChange; }
ZQActionMgr* ZQDatabase::action_manager() const { return impl->m_actionMgr; }
void ZQDatabase::set_action_manager(ZQActionMgr* manager)
{
    impl->m_actionMgr = manager;
}

void ZQDatabase::set_note_url(const std::string& url)
{
    // Setting the same URL again must not mark the database modified, or it would count as having
    // unsaved changes.
    if (url == impl->m_noteURL)
        return;
    impl->m_noteURL = url;
    mark_modified(ZQ_HERE, true);
}

void ZQDatabase::set_auto_save(bool on)
{
    impl->saver.set_auto_save(on);
    (void)ZQParam::instance()->set_system(
        AutoSaveSetting, on ? "1" : "0"); // The store shows its own failures; the setting is a convenience.
}

void ZQDatabase::set_backup_count(int count)
{
    impl->saver.set_backup_count(count);
    (void)ZQParam::instance()->set_system(
        BackupsSetting, std::to_string(count)); // The store shows its own failures; the setting is a convenience.
}

// The last change never goes back to an earlier stamp: an object stamped
// long ago would date a later change before the readers' last look, and
// they would miss it. The database's own older stamp (after a spec pass, a
// merge of a copy, a snapshot put back) tells a change of the whole as of
// now.
std::int64_t ZQDatabase::stamp_structure_change(const ZQDBObject& object)
{
    // With the last change at 50, an object stamped 60 moves it to 60 and one stamped 40 leaves it
    // at 50. The database itself stamped 40 draws a fresh counter instead.
    std::int64_t& last = impl->m_lastStructureChange;
    if (object.last_update() > last)
        last = object.last_update();
    else if (&object == static_cast<const ZQDBObject*>(this))
        last = zq_change_counter(true);
    // A structure change is also a shape change. note_link_change leaves this stamp alone, so
    // readers that follow only the shape see nothing new when just a link changed.
    impl->m_lastShapeChange = last;
    return last;
}

void ZQDatabase::note_link_change(const ZQDBObject& object)
{
    // Unlike stamp_structure_change this draws no fresh counter, even for the database itself; an
    // older stamp simply changes nothing.
    impl->m_lastStructureChange = std::max(impl->m_lastStructureChange, object.last_update());
}

// Dump.

std::ostream& ZQDatabase::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ZQDatabase", stream, indent);
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* obj = d.m_object.get(i))
            o.add("impl->m_object", zq_dump_object(*obj), i);
    // The containers only index objects of the list dumped above, so the id and name are enough
    // here, and for a note the id alone.
    for (int i = 0; i < d.m_objectSpec.count(); ++i)
        if (ZQObjectSpec* s = d.m_objectSpec.get(i))
            o.add("impl->m_objectSpec", std::to_string(s->id()) + " " + s->name(), i);
    for (int i = 0; i < d.m_query.count(); ++i)
        if (ZQQuery* q = d.m_query.get(i))
            o.add("impl->m_query", std::to_string(q->id()) + " " + q->name(), i);
    for (int i = 0; i < d.m_note.count(); ++i)
        if (ZQDBNote* n = d.m_note.get(i))
            o.add("impl->m_note", std::to_string(n->id()), i);
    o.add_value("impl->m_uniqueId", d.m_uniqueId);
    // The labels are plain text and need not match where a value lives: this one comes from the
    // saver, and others below from the session, the file or the linked files.
    o.add_value("impl->m_lastFullWrite", d.saver.last_full_write());
    o.add_value("impl->m_lastPartialWrite", d.session.last_write());
    o.add_value("impl->m_firstPartialWrite", d.session.first_write());
    o.add_value("impl->m_lastStructureChange", d.m_lastStructureChange);
    o.add_value("impl->m_lastShapeChange", d.m_lastShapeChange);
    o.add("impl->m_completeFile", d.m_completeFile);
    o.add("impl->m_partialFile", d.m_partialFile);
    o.add("impl->m_baseFile", d.m_baseFile);
    o.add("impl->m_indexFile", d.m_indexFile);
    o.add_value("impl->m_readOnly", d.m_readOnly);
    o.add_value("impl->m_isLoaded", d.m_isLoaded);
    o.add_value("impl->m_isResolved", d.m_isResolved);
    o.add_value("impl->m_backupCount", d.saver.backup_count());
    o.add("impl->m_lastBackup", d.saver.last_backup().format("%C"));
    o.add_value("impl->m_autoSave", d.saver.auto_save());
    o.add("impl->m_appType", d.m_appType);
    o.add_value("impl->m_loadID", d.m_loadID);
    o.add_value("impl->m_databaseFileVersion", d.file.format_version());
    o.add("impl->m_comment", d.m_comment);
    o.add_value("impl->m_appFileVersion", d.m_appFileVersion);
    o.add_value("impl->m_featureCount", d.m_featureCount);
    o.add("impl->m_appRelease", d.m_appRelease);
    o.add("impl->m_writeTime", d.linked.write_time().format("%C"));
    o.add("impl->m_writeHost", d.linked.write_host());
    o.add("impl->m_newestWriteTime", d.linked.newest_write_time().format("%C"));
    o.add_value("impl->m_syncResult", d.linked.sync_result());
    o.add("impl->m_noteURL", d.m_noteURL);
    d.m_dbIndex.dump(o.section("impl->m_dbIndex"), indent + 1);
    d.m_checker.dump(o.section("impl->m_checker"), indent + 1);
    for (int i = 0; i < d.linked.count(); ++i)
        if (ZQExternalDB* e = d.linked.at(i))
            e->dump(o.section("impl->m_external", i), indent + 1);
    if (d.m_actionMgr)
        d.m_actionMgr->dump(o.section("impl->m_actionMgr"), indent + 1);
    else
        o.add("impl->m_actionMgr", "NULL");
    o.add_value("impl->m_pauseBackground", d.m_pauseBackground);
    ZQDBObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
