#include "db/ZQDatabase.h"
#include "db/ZQDatabaseImpl.h"

#include "application/ZQApplication.h"
#include "base/ZQActionMgr.h"
#include "db/ZQDBChecker.h"
#include "db/ZQDBContainer.h"
#include "db/ZQDBIndex.h"
#include "db/ZQDBNote.h"
#include "db/ZQDBPaths.h"
#include "db/ZQDBScript.h"
#include "db/ZQExternalDB.h"
#include "db/ZQObjectSpec.h"
#include "db/ZQQuery.h"
#include "db/ZQVariable.h"
#include "date/ZQDateText.h"
#include "fileutils/ZQFileUtils.h"
#include "log/ZQDump.h"
#include "log/ZQErrDetails.h"
#include "log/ZQError.h"
#include "object/ZQSerialisation.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlObjectArray.h"
#include "object/ZQStringOStream.h"
#include "object/ZQSrlValue.h"
#include "param/ZQParam.h"
#include "ptrarray/ZQPtrArrayIndex.h"
#include "textstr/ZQText.h"
#include "thread/ZQCondVar.h"
#include "thread/ZQMutexLocker.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ZQTarvel {

const char* const ZQDatabase::MagicLine = "ZQDatabase:7685";
const char* const ZQDatabase::VersionKey = "Version";
const char* const ZQDatabase::TransactionKey = "Transaction";
const char* const ZQDatabase::DBPrefix = "DB:";
const char* const ZQDatabase::DefaultSpecName = "Default";
const char* const ZQDatabase::SystemWord = "SYSTEM";
const char* const ZQDatabase::BaseExtension = ".zqdbbase";
const char* const ZQDatabase::IndexExtension = ".zqdbindex";
const char* const ZQDatabase::CloudLog = "cloud";
const char* const ZQDatabase::CreateTrigger = "create";
const char* const ZQDatabase::StartupTrigger = "startup";
const char* const ZQDatabase::BackupsSetting = "Backups";
const char* const ZQDatabase::AutoSaveSetting = "AutoSave";

ZQIdList& zq_cut_list()
{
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
    return ZQApplication::has_instance() ? ZQApplication::instance()->release() : std::string();
}

// The two refusals of operations that need a loaded, writable file.
int refuse_read_only(const std::string& where)
{
    return error_report_internal(ZQErrC_DatabaseReadOnly, where, "This database was opened read-only.");
}

int refuse_not_loaded(const std::string& where, const std::string& path)
{
    return error_report_internal(ZQErrC_DatabaseNotLoaded, where, "Database file %s not loaded.", path.c_str());
}
} // namespace database_impl

ZQDatabase::ZQDatabase(const std::string& appType) : ZQDBObject(), ZQThread(), impl(new Impl)
{
    clear(true);
    impl->m_appType = appType;
    impl->m_checker.set_database(this);
}

ZQDatabase::ZQDatabase(const ZQDatabase& other) : ZQDBObject(other), ZQThread(), impl(new Impl)
{
    clear(true);
    assign(other);
    impl->m_checker.set_database(this);
}

ZQDatabase::~ZQDatabase()
{
    stop_background();
    impl->m_external.clear();
    impl->m_checker.init();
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
    ZQDBObject::assign(other);
    Impl& d = *impl;
    const Impl& o = *other.impl;
    d.m_uniqueId = o.m_uniqueId;
    d.m_completeFile = o.m_completeFile;
    d.m_partialFile = o.m_partialFile;
    d.m_baseFile = o.m_baseFile;
    d.m_indexFile = o.m_indexFile;
    d.m_readOnly = o.m_readOnly;
    d.m_backupCount = o.m_backupCount;
    d.m_appType = o.m_appType;
    d.m_loadID = o.m_loadID;
    d.m_databaseFileVersion = o.m_databaseFileVersion;
    d.m_dbIndex = o.m_dbIndex;
    d.m_external.clear();
    // Records are copied, not their cloud side.
    for (ZQExternalDB* e : o.m_external)
        if (e)
            d.m_external.add(new ZQExternalDB(*e));
    d.m_writeTime = o.m_writeTime;
    d.m_writeHost = o.m_writeHost;
    d.m_appFileVersion = o.m_appFileVersion;
    d.m_featureCount = o.m_featureCount;
    d.m_appRelease = o.m_appRelease;
    d.m_noteURL = o.m_noteURL;
    d.m_comment = o.m_comment;
    return *this;
}

int ZQDatabase::create_function(ZQObject** out, const ZQObject* source)
{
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
            add_container(c);
}

void ZQDatabase::clear(bool resetOwnObject)
{
    Impl& d = *impl;
    if (resetOwnObject)
        ZQDBObject::reset();
    // The containers only index objects that the list owns.
    d.m_objectSpec.clear();
    d.m_query.clear();
    d.m_note.clear();
    d.m_object.clear();
    d.m_uniqueId = 0;
    d.m_lastFullWrite = 0;
    d.m_lastPartialWrite = 0;
    d.m_lastStructureChange = 0;
    d.m_firstPartialWrite = true;
    d.m_completeFile.clear();
    d.m_partialFile.clear();
    d.m_baseFile.clear();
    d.m_indexFile.clear();
    d.m_readOnly = false;
    d.m_isLoaded = false;
    d.m_isResolved = false;

    d.m_backupCount = 5;
    d.m_lastBackup = ZQDate();
    d.m_lastBackup.set_start_of_time();
    d.m_autoSave = true;
    d.m_appType.clear();
    d.m_loadID = 0;
    d.m_databaseFileVersion = 0;
    d.m_appFileVersion = 0;
    d.m_featureCount = 0;
    d.m_appRelease = release_text();

    d.m_dbIndex.reset(true);
    d.m_checker.init();
    // The checker stays bound for the database's whole life, also after a file is closed.
    d.m_checker.set_database(this);
    d.m_external.clear();
    d.m_writeTime = ZQDate();
    d.m_writeHost.clear();
    d.m_newestWriteTime = ZQDate();
    d.m_syncResult = 0;
    d.m_pauseBackground = false;
    d.m_comment.clear();
    d.m_noteURL.clear();

    register_containers();
    const int ownId = next_unique_id();
    set_id(ownId, create_time(), false);

    ZQParam* param = ZQParam::instance();
    d.m_autoSave = text_to_bool(param->get_system(AutoSaveSetting, "1"), true);
    d.m_backupCount = text_to_int(param->get_system(BackupsSetting, "5"), 5);
}

// Hooks.

int ZQDatabase::create_default_child(ZQDBObject*, const std::string&, int, ZQDBObject** out)
{
    if (out)
        *out = nullptr;
    return ZQErrC_ok;
}

int ZQDatabase::copy_settings(const ZQDatabase& other)
{
    if (other.impl->m_uniqueId > impl->m_uniqueId)
        impl->m_uniqueId = other.impl->m_uniqueId;
    return ZQErrC_ok;
}

ZQQuery* ZQDatabase::new_query() const
{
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
    return impl->m_loadID;
}

// Ids and the registry.

int ZQDatabase::next_unique_id()
{
    const int id = impl->m_uniqueId++;
    mark_modified(ZQ_HERE, true);
    return id;
}

int ZQDatabase::enter_object(ZQDBObject* object)
{
    if (!object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    impl->m_object.add(object, object->id());
    return ZQErrC_ok;
}

ZQDBObject* ZQDatabase::find_object(int id) const
{
    if (id == ZQDBObject::id())
        return const_cast<ZQDatabase*>(this);
    return impl->m_object.lookup(id);
}

int ZQDatabase::object_count() const
{
    return impl->m_object.count() + 1;
}

ZQDBObject* ZQDatabase::object_at(int index) const
{
    if (index == 0)
        return const_cast<ZQDatabase*>(this);
    return impl->m_object.get(index - 1);
}

ZQDBObject* ZQDatabase::find_parent(int id) const
{
    ZQDBObject* object = find_object(id);
    if (!object || object->parent_id() < 0)
        return nullptr;
    return find_object(object->parent_id());
}

ZQObjectSpec* ZQDatabase::find_spec(int id) const
{
    return dynamic_cast<ZQObjectSpec*>(find_object(id));
}

ZQObjectSpec* ZQDatabase::find_spec_by_name(const std::string& name) const
{
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (s && s->name() == name)
            return s;
    }
    return nullptr;
}

ZQQuery* ZQDatabase::find_query_by_name(const std::string& name) const
{
    for (int i = 0; i < impl->m_query.count(); ++i) {
        ZQQuery* q = impl->m_query.get(i);
        if (q && q->name() == name)
            return q;
    }
    return nullptr;
}

int ZQDatabase::default_spec_id() const
{
    ZQObjectSpec* s = find_spec_by_name(DefaultSpecName);
    return s ? s->id() : -1;
}

int ZQDatabase::find_spec_with_same_text(int specId) const
{
    ZQObjectSpec* spec = find_spec(specId);
    if (!spec)
        return -1;
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (s && s != spec && s->definition_text() == spec->definition_text())
            return s->id();
    }
    return -1;
}

bool ZQDatabase::spec_in_use(int specId) const
{
    for (int i = 0; i < object_count(); ++i) {
        ZQDBObject* o = object_at(i);
        if (o && o->spec_id() == specId)
            return true;
    }
    return false;
}

bool ZQDatabase::specs_referring_to(const std::string& specName, std::string& text) const
{
    for (int i = 0; i < impl->m_objectSpec.count(); ++i) {
        ZQObjectSpec* s = impl->m_objectSpec.get(i);
        if (!s || s->name() == specName || !s->refers_to(specName))
            continue;
        if (!text.empty())
            text += ", ";
        text += s->name();
    }
    return !text.empty();
}

int ZQDatabase::variable_values(const std::string& name, std::vector<std::string>& values) const
{
    values.clear();
    for (int i = 0; i < object_count(); ++i) {
        ZQDBObject* o = object_at(i);
        if (!o)
            continue;
        // The object's own variable only, never one of its parents'.
        const ZQVariable* found = nullptr;
        for (int v = 0; v < o->variable_count() && !found; ++v) {
            const ZQVariable* var = o->variable_at(v);
            if (var && var->tag() == name)
                found = var;
        }
        if (!found)
            continue;
        std::string value = found->value();
        const char* const blanks = " \t\n\v\f\r";
        const size_t first = value.find_first_not_of(blanks);
        if (first == std::string::npos)
            continue;
        value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return ZQErrC_ok;
}

int ZQDatabase::replace_id_everywhere(int oldId, int newId)
{
    for (int i = 0; i < impl->m_object.count(); ++i)
        if (ZQDBObject* o = impl->m_object.get(i))
            o->replace_id(oldId, newId);
    return ZQErrC_ok;
}

bool ZQDatabase::any_object_locked() const
{
    for (int i = 0; i < impl->m_object.count(); ++i) {
        ZQDBObject* o = impl->m_object.get(i);
        if (o && o->is_locked())
            return true;
    }
    return false;
}

std::int64_t ZQDatabase::max_change_counter() const
{
    std::int64_t highest = last_update();
    for (int i = 0; i < impl->m_object.count(); ++i)
        if (ZQDBObject* o = impl->m_object.get(i))
            highest = std::max(highest, o->last_update());
    return highest;
}

bool ZQDatabase::report_changes(std::int64_t counter) const
{
    if (is_newer_than(counter))
        return true;
    for (int i = 0; i < impl->m_object.count(); ++i) {
        ZQDBObject* o = impl->m_object.get(i);
        if (o && o->is_newer_than(counter))
            return true;
    }
    return false;
}

bool ZQDatabase::has_unsaved_changes() const
{
    return report_changes(impl->m_lastFullWrite);
}

namespace {
// Walks the scripts in the fixed scan order: specs, stored objects, the
// database's own object. The visitor answers true to stop.
template <class Visit>
void walk_scripts(const ZQDatabase& db, const ZQDBContainer<ZQObjectSpec>& specs,
                  const ZQPtrArrayIndex<ZQDBObject>& objects, Visit visit)
{
    for (int i = 0; i < specs.count(); ++i)
        if (ZQObjectSpec* s = specs.get(i))
            for (int k = 0; k < s->script_count(); ++k)
                if (visit(s->script_at(k), -1, s->id()))
                    return;
    for (int i = 0; i < objects.count(); ++i) {
        ZQDBObject* o = objects.get(i);
        // Specs were visited above; visiting them again would walk in circles.
        if (!o || dynamic_cast<ZQObjectSpec*>(o))
            continue;
        for (int k = 0; k < o->script_count(); ++k)
            if (visit(o->script_at(k), o->id(), -1))
                return;
    }
    for (int k = 0; k < db.script_count(); ++k)
        if (visit(db.script_at(k), 0, -1))
            return;
}
} // namespace

ZQDBScript* ZQDatabase::next_script_error(const ZQDBScript* after, int& objectId, int& specId) const
{
    objectId = -1;
    specId = -1;
    ZQDBScript* answer = nullptr;
    bool started = after == nullptr;
    bool seen = false;
    auto scan = [&](ZQDBScript* s, int object, int spec) {
        if (!s)
            return false;
        if (!started) {
            if (s == after) {
                started = true;
                seen = true;
            }
            return false;
        }
        if (s->m_errorText.empty())
            return false;
        answer = s;
        objectId = object;
        specId = spec;
        return true;
    };
    walk_scripts(*this, impl->m_objectSpec, impl->m_object, scan);
    if (!answer && !seen && after) {
        // The starting script is gone: search from the beginning.
        started = true;
        walk_scripts(*this, impl->m_objectSpec, impl->m_object, scan);
    }
    return answer;
}

// Containers and accessors.

ZQDBContainer<ZQObjectSpec>& ZQDatabase::specs() const { return impl->m_objectSpec; }
ZQDBContainer<ZQQuery>& ZQDatabase::queries() const { return impl->m_query; }
ZQDBContainer<ZQDBNote>& ZQDatabase::notes() const { return impl->m_note; }
const std::string& ZQDatabase::file_name() const { return impl->m_completeFile; }
bool ZQDatabase::is_loaded() const { return impl->m_isLoaded; }
ZQDBChecker& ZQDatabase::checker() const { return impl->m_checker; }
ZQDBIndex& ZQDatabase::journal() const { return impl->m_dbIndex; }
const std::string& ZQDatabase::app_type() const { return impl->m_appType; }
int ZQDatabase::app_file_version() const { return impl->m_appFileVersion; }
int ZQDatabase::load_id() const { return impl->m_loadID; }
const std::string& ZQDatabase::comment() const { return impl->m_comment; }
const std::string& ZQDatabase::note_url() const { return impl->m_noteURL; }
bool ZQDatabase::auto_save() const { return impl->m_autoSave; }
int ZQDatabase::backup_count() const { return impl->m_backupCount; }
int ZQDatabase::unique_id() const { return impl->m_uniqueId; }
std::int64_t ZQDatabase::last_structure_change() const { return impl->m_lastStructureChange; }
ZQActionMgr* ZQDatabase::action_manager() const { return impl->m_actionMgr; }
void ZQDatabase::set_action_manager(ZQActionMgr* manager) { impl->m_actionMgr = manager; }
int ZQDatabase::sync_result() const { return impl->m_syncResult; }

void ZQDatabase::set_note_url(const std::string& url)
{
    if (url == impl->m_noteURL)
        return;
    impl->m_noteURL = url;
    mark_modified(ZQ_HERE, true);
}

void ZQDatabase::set_auto_save(bool on)
{
    impl->m_autoSave = on;
    ZQParam::instance()->set_system(AutoSaveSetting, on ? "1" : "0");
}

void ZQDatabase::set_backup_count(int count)
{
    impl->m_backupCount = count;
    ZQParam::instance()->set_system(BackupsSetting, std::to_string(count));
}

std::int64_t ZQDatabase::stamp_structure_change(const ZQDBObject& object)
{
    impl->m_lastStructureChange = object.last_update();
    return impl->m_lastStructureChange;
}

// Background thread.

int ZQDatabase::execute()
{
    while (!stop_requested()) {
        impl->m_wakeCondition.wait(10000);
        if (stop_requested())
            break;
        try {
            if (error_is_failure(background_work()))
                error_add_context(ZQ_HERE);
        } catch (const ZQErrDetails&) {
            // The report stays pending with the error convention; the loop goes on.
            error_add_context(ZQ_HERE);
        }
    }
    return ZQErrC_ok;
}

int ZQDatabase::start_background(int priorityKind)
{
    ZQ_CHECK(ZQThread::start(priorityKind));
    return ZQErrC_ok;
}

int ZQDatabase::stop_background()
{
    if (!isRunning())
        return ZQErrC_ok;
    request_stop();
    // Asked from the background work itself: the loop ends after this pass.
    if (QThread::currentThread() == this)
        return ZQErrC_ok;
    impl->m_wakeCondition.wake_all();
    // A wake that comes before the thread waits is lost; keep waking until it ends.
    while (!QThread::wait(50))
        impl->m_wakeCondition.wake_all();
    return wait_finished();
}

int ZQDatabase::wake_background()
{
    impl->m_wakeCondition.wake_all();
    return ZQErrC_ok;
}

void ZQDatabase::post_update()
{
    ZQMutexLocker lock(&impl->m_updateMutex);
    impl->m_updatePending = true;
}

bool ZQDatabase::take_update()
{
    ZQMutexLocker lock(&impl->m_updateMutex);
    if (!impl->m_updatePending)
        return false;
    impl->m_updatePending = false;
    return true;
}

// Dump.

std::ostream& ZQDatabase::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ZQDatabase", stream, indent);
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* obj = d.m_object.get(i))
            o.add("impl->m_object", zq_dump_object(*obj), i);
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
    o.add_value("impl->m_lastFullWrite", d.m_lastFullWrite);
    o.add_value("impl->m_lastPartialWrite", d.m_lastPartialWrite);
    o.add_value("impl->m_firstPartialWrite", d.m_firstPartialWrite);
    o.add_value("impl->m_lastStructureChange", d.m_lastStructureChange);
    o.add("impl->m_completeFile", d.m_completeFile);
    o.add("impl->m_partialFile", d.m_partialFile);
    o.add("impl->m_baseFile", d.m_baseFile);
    o.add("impl->m_indexFile", d.m_indexFile);
    o.add_value("impl->m_readOnly", d.m_readOnly);
    o.add_value("impl->m_isLoaded", d.m_isLoaded);
    o.add_value("impl->m_isResolved", d.m_isResolved);
    o.add_value("impl->m_backupCount", d.m_backupCount);
    o.add("impl->m_lastBackup", d.m_lastBackup.format("%C"));
    o.add_value("impl->m_autoSave", d.m_autoSave);
    o.add("impl->m_appType", d.m_appType);
    o.add_value("impl->m_loadID", d.m_loadID);
    o.add_value("impl->m_databaseFileVersion", d.m_databaseFileVersion);
    o.add("impl->m_comment", d.m_comment);
    o.add_value("impl->m_appFileVersion", d.m_appFileVersion);
    o.add_value("impl->m_featureCount", d.m_featureCount);
    o.add("impl->m_appRelease", d.m_appRelease);
    o.add("impl->m_writeTime", d.m_writeTime.format("%C"));
    o.add("impl->m_writeHost", d.m_writeHost);
    o.add("impl->m_newestWriteTime", d.m_newestWriteTime.format("%C"));
    o.add_value("impl->m_syncResult", d.m_syncResult);
    o.add("impl->m_noteURL", d.m_noteURL);
    d.m_dbIndex.dump(o.section("impl->m_dbIndex"), indent + 1);
    d.m_checker.dump(o.section("impl->m_checker"), indent + 1);
    for (int i = 0; i < d.m_external.count(); ++i)
        if (ZQExternalDB* e = d.m_external.get(i))
            e->dump(o.section("impl->m_external", i), indent + 1);
    if (d.m_actionMgr)
        d.m_actionMgr->dump(o.section("impl->m_actionMgr"), indent + 1);
    else
        o.add("impl->m_actionMgr", "NULL");
    o.add_value("impl->m_pauseBackground", d.m_pauseBackground);
    ZQDBObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// The data file.

const std::string& ZQDatabase::session_file() const { return impl->m_partialFile; }
const std::string& ZQDatabase::index_file() const { return impl->m_indexFile; }

void ZQDatabase::set_file_name(const std::string& path)
{
    Impl& d = *impl;
    if (path.empty()) {
        d.m_completeFile.clear();
        d.m_partialFile.clear();
        return;
    }
    d.m_completeFile = path;
    d.m_partialFile = zq_scratch_path(path) + ".bpu";
    d.m_indexFile = zq_working_path(path, true) + IndexExtension;
    d.m_dbIndex.set_file_name(d.m_indexFile);
}

int ZQDatabase::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "UnID", ZQSrlValue<int>(d.m_uniqueId)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppType", d.m_appType, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Comment", d.m_comment, false));
    // Found under any prefix, so that the version is known before the prefix is.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "AFV", ZQSrlValue<int>(d.m_appFileVersion, 0), true));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "FC", ZQSrlValue<int>(d.m_featureCount, 0), true));
    if (in)
        ZQ_CHECK(zq_srl_value(*this, in, nullptr, prefix, "BackupCount", ZQSrlValue<int>(d.m_backupCount)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "External", ZQSrlObjectArray<ZQExternalDB>(d.m_external, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "WriteTime", ZQSrlValue<ZQDate>(d.m_writeTime)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "WriteHost", d.m_writeHost, false));
    // Written twice: the second read takes the second entry.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppType", d.m_appType, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppRelease", d.m_appRelease, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "NoteURL", d.m_noteURL, false));
    ZQ_CHECK(ZQDBObject::serialise(in, out, prefix, flags));
    if (in && d.m_appFileVersion > file_version()) {
        const std::string name = ZQApplication::has_instance() ? ZQApplication::instance()->application() : "";
        return error_report_internal(ZQErrC_NewerAppVersion, ZQ_HERE,
                                     "This file was written by a newer version of %s - Cannot load.", name.c_str());
    }
    return ZQErrC_ok;
}

int ZQDatabase::write_complete(std::string& text)
{
    ZQStringOStream out;
    text.clear();
    out.text().swap(text);
    const int status = write_file(out, 0, false, std::string());
    text.swap(out.text());
    if (error_is_failure(status)) {
        text.clear();
        return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

int ZQDatabase::write_file(std::ostream& out, std::int64_t since, bool sessionStart, const std::string& operation)
{
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    // The header block names the concrete class.
    register_class();
    if (since == 0 || sessionStart) {
        out << MagicLine << '\n';
        if (!out.good())
            return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
        ZQ_CHECK(zq_write_tagged_format(VersionKey, out, "%d", d.m_databaseFileVersion));
    }
    if (!operation.empty() && since > 0) {
        d.m_appRelease = release_text();
        std::string label;
        ZQ_CHECK(d.m_dbIndex.record_transaction(operation, label, d.m_appFileVersion));
        ZQ_CHECK(zq_write_tagged_format(TransactionKey, out, "%s", label.c_str()));
    }
    const int version = d.m_appFileVersion;
    if (since == 0 || is_newer_than(since))
        ZQ_CHECK(zq_write_tagged_object("O:", *this, out, version));
    // A deleted object stays in the file for a week after its deletion.
    const ZQDate cutOff = date_from_text("now +-1 Week");
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (!o)
            continue;
        if (since == 0) {
            if (o->state() == 'D' && o->modify_time() < cutOff)
                continue;
        } else if (since > 0 && !o->is_newer_than(since)) {
            continue;
        }
        ZQ_CHECK(zq_write_tagged_object("O:", *o, out, version));
    }
    return ZQErrC_ok;
}

namespace {
// A journal record's number: the digits at the start of the entry's value.
int transaction_number(const std::string& value)
{
    int n = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 100000000; ++i)
        n = n * 10 + (value[i] - '0');
    return n;
}

} // namespace

int ZQDatabase::read_file(std::istream& in, bool sessionFile, bool skipSaved)
{
    Impl& d = *impl;
    std::string line;
    const bool gotLine = static_cast<bool>(std::getline(in, line));
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());
    const size_t end = line.find_last_not_of(" \t");
    line.erase(end == std::string::npos ? 0 : end + 1);
    if (!gotLine || line != MagicLine) {
        if (sessionFile)
            return ZQErrC_okDelete;
        return error_report_internal(ZQErrC_NotADatabase, ZQ_HERE, "The file you are opening is not a database file.");
    }

    std::vector<ZQSerialisationEntry> entries;
    for (;;) {
        ZQSerialisationEntry e;
        const int s = e.read(in);
        if (error_is_failure(s))
            return error_add_context(ZQ_HERE);
        if (s == ZQErrC_okEndOfRecord) {
            if (!in.good())
                break;
            continue; // a stray end line between blocks
        }
        entries.push_back(std::move(e));
    }

    int nextId = d.m_uniqueId;
    std::string header;
    bool skip = sessionFile && skipSaved && d.m_dbIndex.last_save() > 0;
    const ZQSerialisationEntry* lastTransaction = nullptr;
    int cutOff = -1;
    std::string cutOffOperation;
    for (const ZQSerialisationEntry& e : entries)
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == TransactionKey)
            lastTransaction = &e;
    for (const ZQSerialisationEntry& e : entries) {
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == VersionKey) {
            d.m_databaseFileVersion = std::atoi(e.value().c_str());
            if (d.m_databaseFileVersion != 0)
                return error_report_internal(ZQErrC_InvalidDatabaseVersion, ZQ_HERE,
                                             "Does not handle database version %d (max version handled is %d)",
                                             d.m_databaseFileVersion, 0);
            continue;
        }
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == TransactionKey) {
            if (sessionFile) {
                const int number = transaction_number(e.value());
                skip = d.m_dbIndex.state_at(number) != ZQDBTransaction::Done;
                if (skipSaved) {
                    // What the saved file holds is not applied twice; what was redone after the save is.
                    skip = skip || d.m_dbIndex.in_saved_file(number);
                    // A commit writes its journal record after its session text: the last
                    // commit without a record was cut off and may be incomplete.
                    if (&e == lastTransaction && number >= d.m_dbIndex.count()) {
                        skip = true;
                        const size_t colon = e.value().find(':');
                        cutOffOperation = colon == std::string::npos ? std::string() : e.value().substr(colon + 1);
                        cutOff = number;
                    }
                }
            }
            continue;
        }
        if (e.type() != ZQSerialisationEntry::TaggedObject || e.tag().compare(0, 2, "O:") != 0 || skip)
            continue;

        ZQObject* created = nullptr;
        int s = ZQErrC_ok;
        try {
            s = zq_read_new_object_text(e.value(), created, d.m_appFileVersion);
        } catch (...) {
            delete created;
            throw;
        }
        std::unique_ptr<ZQObject> owned(created);
        if (error_is_failure(s))
            return error_add_context(ZQ_HERE);
        ZQDBObject* object = dynamic_cast<ZQDBObject*>(created);
        if (!object)
            return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a ZQDBObject.");
        const int id = object->id();
        if (id == ZQDBObject::id()) {
            // Every later block is read with the file's own version.
            if (ZQDatabase* db = dynamic_cast<ZQDatabase*>(object))
                d.m_appFileVersion = db->impl->m_appFileVersion;
            header = e.value();
        } else if (ZQDBObject* existing = d.m_object.lookup(id)) {
            ZQ_CHECK(zq_read_object_text(e.value(), *existing, d.m_appFileVersion));
        } else {
            owned.release();
            ZQ_CHECK(enter_object(object));
        }
        if (id + 1 > nextId)
            nextId = id + 1;
    }

    // Later commits take the ids after it, and it stays passed over.
    if (cutOff >= 0)
        ZQ_CHECK(d.m_dbIndex.discard_unrecorded(cutOff, cutOffOperation));
    if (!header.empty())
        ZQ_CHECK(zq_read_object_text(header, *this, d.m_appFileVersion));
    else if (!sessionFile)
        return error_report_internal(ZQErrC_NotADatabase, ZQ_HERE, "Could not locate database information in DB file.");
    if (nextId > d.m_uniqueId)
        d.m_uniqueId = nextId;
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

bool ZQDatabase::session_exists(const std::string& fileName) const
{
    if (fileName.empty())
        return !impl->m_partialFile.empty() && file_exists(impl->m_partialFile);
    return file_exists(zq_scratch_path(fileName) + ".bpu");
}

int ZQDatabase::check_leftovers(bool keepSession, bool clean)
{
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string newFile = d.m_completeFile + ".new";
    const std::string oldFile = d.m_completeFile + ".old";
    if (clean) {
        // Without the data file these two are the only copy of the data: they stay.
        if (file_exists(d.m_completeFile)) {
            if (file_exists(newFile))
                ZQ_CHECK(file_delete(newFile, false));
            if (file_exists(oldFile))
                ZQ_CHECK(file_delete(oldFile, false));
        }
        if (!keepSession && !d.m_partialFile.empty() && file_exists(d.m_partialFile))
            ZQ_CHECK(file_delete(d.m_partialFile, false));
        if (!d.m_baseFile.empty()) {
            if (file_exists(d.m_baseFile))
                ZQ_CHECK(file_delete(d.m_baseFile, false));
            d.m_baseFile.clear();
        }
        // A kept session needs its journal to be replayed.
        if (!keepSession) {
            if (!d.m_indexFile.empty() && file_exists(d.m_indexFile))
                ZQ_CHECK(file_delete(d.m_indexFile, false));
            d.m_dbIndex.reset(true);
        }
        return ZQErrC_ok;
    }
    std::vector<std::string> found{newFile, oldFile};
    if (!keepSession) {
        found.push_back(d.m_partialFile);
        found.push_back(d.m_indexFile);
    }
    for (const std::string& f : found)
        if (!f.empty() && file_exists(f))
            return error_report_internal(ZQErrC_Intermediate, ZQ_HERE, "File %s exists with main database.", f.c_str());
    return ZQErrC_ok;
}

int ZQDatabase::close()
{
    Impl& d = *impl;
    if (!d.m_readOnly)
        ZQ_CHECK(check_leftovers(false, true));
    // The containers only index objects that the list is about to delete.
    ZQ_CHECK(clear_containers());
    d.m_object.clear();
    d.m_isLoaded = false;
    d.m_isResolved = false;
    d.m_completeFile.clear();
    d.m_partialFile.clear();
    d.m_baseFile.clear();
    d.m_indexFile.clear();
    return ZQErrC_ok;
}

int ZQDatabase::relink()
{
    Impl& d = *impl;
    ZQ_CHECK(clear_containers());
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* o = d.m_object.get(i))
            ZQ_CHECK(o->clear_containers());
    ZQDBObject& own = *this;
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (!o || o->parent_id() < 0 || o->state() == 'D')
            continue;
        ZQDBObject* parent = find_object(o->parent_id());
        if (!parent) {
            // An orphan: kept as deleted under the database, gone from the file a week later.
            o->attach(this, std::string(), std::string(), this);
            o->set_state('D');
            o->mark_modified(ZQ_HERE, true);
            continue;
        }
        const std::string tag = o->container_tag();
        if (ZQDBContainerBase* c = parent->container(tag))
            ZQ_CHECK(c->add(o));
        if (ZQDBContainerBase* c = own.container(DBPrefix + tag))
            ZQ_CHECK(c->add(o));
        if (ZQDBContainerBase* c = parent->container(std::string()))
            ZQ_CHECK(c->add(o));
        o->bind(parent, this);
    }
    return after_link();
}

} // namespace ZQTarvel
