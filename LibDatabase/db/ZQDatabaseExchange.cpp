// ZQDatabase: snapshots, definition files and import.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace ZQTarvel {

// Clipboard, definition files, snapshots and import.

namespace {
const char* const ImportTopLevelName = "TopLevel";
// Past the last numbered name tried, this one is taken without a test.
const int LastSpecSuffix = 999;

// A definition-file line as the reader sees it: tabs are blanks, outer blanks go.
std::string definition_trim(const std::string& raw)
{
    std::string line = raw;
    std::replace(line.begin(), line.end(), '\t', ' ');
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

int store_spec_definition(ZQDatabase& db, const std::string& name, const std::string& body, const std::string& path,
                          int line)
{
    // An existing spec keeps its id and its objects; only its text and source change.
    if (ZQObjectSpec* spec = db.find_spec_by_name(name)) {
        spec->set_definition_text(body);
        spec->set_source(path, line);
        spec->mark_modified(ZQ_HERE, true);
        return ZQErrC_ok;
    }
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(name));
    spec->set_definition_text(body);
    spec->set_source(path, line);
    ZQ_CHECK(db.add_spec(spec));
    return ZQErrC_ok;
}

int store_query_definition(ZQDatabase& db, const std::string& name, const std::string& body, const std::string& path,
                           int line)
{
    if (ZQQuery* query = db.find_query_by_name(name)) {
        query->set_text(body);
        query->set_file_position(path, line);
        query->mark_modified(ZQ_HERE, true);
        return ZQErrC_ok;
    }
    std::unique_ptr<ZQQuery> query(db.new_query());
    if (!query)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not create a query.");
    query->set_name(name);
    query->set_text(body);
    query->set_file_position(path, line);
    ZQ_CHECK(db.add_query(query));
    return ZQErrC_ok;
}

// A spec name free among the local specs and among the names already chosen.
std::string free_spec_name(const ZQDatabase& db, const std::string& name, const std::vector<std::string>& taken)
{
    auto is_free = [&](const std::string& candidate) {
        return !db.find_spec_by_name(candidate) && std::find(taken.begin(), taken.end(), candidate) == taken.end();
    };
    if (is_free(name))
        return name;
    for (int n = 0; n < LastSpecSuffix; ++n)
        if (is_free(name + std::to_string(n)))
            return name + std::to_string(n);
    return name + std::to_string(LastSpecSuffix);
}

// Reported and passed over: one imported spec that does not resolve must not
// keep the others or the objects out.
int resolve_leniently(ZQDatabase& db, ZQObjectSpec* spec)
{
    const int status = db.resolve_spec(spec, nullptr);
    if (error_is_severe(status))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(status))
        (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
    return ZQErrC_ok;
}
} // namespace

int ZQDatabase::take_snapshot(bool push)
{
    Impl& d = *impl;
    // Put back however the save ends; the next ordinary save rotates once more.
    struct PutBack {
        Impl& d;
        int count;
        ~PutBack()
        {
            d.m_backupCount = count;
            d.m_lastBackup = ZQDate();
            d.m_lastBackup.set_start_of_time();
        }
    } putBack{d, d.m_backupCount};
    if (d.m_backupCount == 0)
        d.m_backupCount = 10;
    d.m_lastBackup = ZQDate();
    d.m_lastBackup.set_start_of_time();
    ZQ_CHECK(save(ZQSave::Stamp | zq_flag_if(push, ZQSave::Push) | ZQSave::Verify));
    return ZQErrC_ok;
}

int ZQDatabase::restore_snapshot(const std::string& backupPath, std::string& safetyCopy)
{
    Impl& d = *impl;
    if (backupPath.empty() || !file_exists(backupPath))
        return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not open %s.", backupPath.c_str());
    if (!d.m_isLoaded || d.m_completeFile.empty())
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    const std::string dataFile = d.m_completeFile;
    std::string copy = zq_scratch_stem(dataFile) + ".bkc";
    // Restoring the safety copy itself must not overwrite it first.
    if (file_clean_path(copy, false) == file_clean_path(backupPath, false))
        copy += "1";
    safetyCopy = copy;
    ZQ_CHECK(file_make_dir(file_directory(copy), true));
    // The safety copy is a working file: the user's alone.
    std::string text;
    ZQ_CHECK(export_file(std::string(), &text, false));
    ZQ_CHECK(file_write_whole(copy, text, ZQFilePrivate, "safety copy"));
    ZQ_CHECK(file_copy(backupPath, dataFile, ZQFilePut::Overwrite));
    // The file stays this program's to write while it is read again.
    ZQ_CHECK(close_keeping_lock());
    auto reload = [this, &dataFile]() {
        try {
            return load(dataFile, false, false, std::string(), false, false, true, true);
        } catch (const ZQErrDetails& thrown) {
            // A thrown failure counts as the load's status.
            const int status = error_add_context(ZQ_HERE);
            return status != 0 ? status : thrown.full_code();
        }
    };
    if (error_is_failure(reload())) {
        ZQ_CHECK(close_keeping_lock());
        ZQ_CHECK(file_rename(copy, dataFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
        if (error_is_failure(reload()))
            return error_add_context(ZQ_HERE);
        return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not restore snapshot %s", backupPath.c_str());
    }
    stamp_structure_change(*this);
    ZQ_CHECK(save(ZQFlags<ZQSave>()));
    // Every linked copy, manual ones too, takes the restored state.
    ZQ_CHECK(write_linked_databases(true, true));
    return ZQErrC_ok;
}

int ZQDatabase::export_definitions(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", path.c_str());
    // The blocks are made first: a failing block writer leaves no half file behind.
    std::ostringstream text;
    for (int i = 0; i < spec_count(); ++i)
        if (const ZQObjectSpec* spec = spec_at(i))
            ZQ_CHECK(spec->write_block(text));
    for (int i = 0; i < query_count(); ++i)
        if (const ZQQuery* query = query_at(i))
            ZQ_CHECK(query->write_definition(text));
    const std::string bytes = text.str();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not write to the file %s", path.c_str());
    return ZQErrC_ok;
}

int ZQDatabase::read_definitions(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not open the file %s", path.c_str());
    enum class Open { None, Spec, Query };
    Open open = Open::None;
    std::string name;
    std::string body;
    int openLine = 0;
    int lineNo = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNo;
        raw.erase(std::remove_if(raw.begin(), raw.end(), [](char c) { return c == '\r' || c == '\n'; }), raw.end());
        const std::string line = definition_trim(raw);
        if (open == Open::None) {
            if (line.empty() || line[0] == '#')
                continue;
            if (line[0] == '{' || line[0] == '<') {
                const bool spec = line[0] == '{';
                name = definition_trim(line.substr(1));
                if (name.empty() && spec)
                    return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Empty spec name.",
                                             path.c_str(), lineNo);
                if (name.empty())
                    return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Empty query name.",
                                             path.c_str(), lineNo);
                open = spec ? Open::Spec : Open::Query;
                openLine = lineNo;
                body.clear();
                continue;
            }
            return error_report_user(ZQErrC_StringNull, ZQ_HERE,
                                     "(%s:%d): error: Unknown line \"%s\" outside spec definition.", path.c_str(),
                                     lineNo, line.c_str());
        }
        // Only the tag alone closes: a query text may hold lines that begin with one.
        if (line == "}" || line == ">") {
            const bool closesSpec = line == "}";
            if (closesSpec != (open == Open::Spec))
                return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Extra \"%s\" tag.", path.c_str(),
                                         lineNo, line.c_str());
            if (closesSpec)
                ZQ_CHECK(store_spec_definition(*this, name, body, path, openLine));
            else
                ZQ_CHECK(store_query_definition(*this, name, body, path, openLine));
            open = Open::None;
            name.clear();
            body.clear();
            continue;
        }
        body += raw;
        body += '\n';
    }
    if (in.bad())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not read the file %s", path.c_str());
    in.close();
    if (open == Open::Spec)
        return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Unterminated spec \"%s\"", path.c_str(),
                                 lineNo, name.c_str());
    // A query cut off at the end would otherwise vanish without a word.
    if (open == Open::Query)
        return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Unterminated query \"%s\"",
                                 path.c_str(), lineNo, name.c_str());
    return ZQErrC_ok;
}

int ZQDatabase::check_definitions(const std::string& path)
{
    // Nothing of the dry run touches the disk or this database.
    std::unique_ptr<ZQDatabase> scratch(new ZQDatabase(std::string()));
    ZQ_CHECK(scratch->create_file(std::string(), false));
    for (int i = 0; i < spec_count(); ++i) {
        const ZQObjectSpec* own = spec_at(i);
        if (!own)
            continue;
        // The scratch database starts with the built-in specs: ours take their place.
        if (ZQObjectSpec* builtIn = scratch->find_spec_by_name(own->name())) {
            builtIn->set_definition_text(own->definition_text());
            builtIn->set_source(own->file_name(), own->file_line());
            continue;
        }
        std::unique_ptr<ZQObjectSpec> copy(new ZQObjectSpec(own->name()));
        copy->set_definition_text(own->definition_text());
        copy->set_source(own->file_name(), own->file_line());
        ZQ_CHECK(scratch->add_spec(copy));
    }
    ZQ_CHECK(scratch->read_definitions(path));
    ZQ_CHECK(scratch->after_load(false));
    return ZQErrC_ok;
}

int ZQDatabase::import_definitions(const std::string& path)
{
    // Nothing read into a read-only database could ever be saved.
    if (impl->m_readOnly)
        return refuse_read_only(ZQ_HERE);
    ZQ_CHECK(check_definitions(path));
    ZQ_CHECK(read_definitions(path));
    return ZQErrC_ok;
}

int ZQDatabase::import_file(const std::string& path, const std::string* text)
{
    if (!impl->m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, impl->m_completeFile);
    if (impl->m_readOnly)
        return refuse_read_only(ZQ_HERE);
    ZQAppStatusSetter status("Importing...", true);
    std::unique_ptr<ZQDatabase> scratch(create(impl->m_appType));
    if (!scratch)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not create a database.");
    if (!path.empty()) {
        ZQ_CHECK(scratch->open_read_only(path, ZQFlags<ZQSession>()));
    } else if (text) {
        std::istringstream in(*text);
        ZQ_CHECK(scratch->read_file(in, ZQFlags<ZQReadFrom>()));
    }

    // One map from the other file's ids to ids here, applied once at the end.
    std::map<int, int> idMap;
    std::vector<ZQObjectSpec*> theirSpecs;
    for (int i = 0; i < scratch->spec_count(); ++i)
        if (ZQObjectSpec* s = scratch->spec_at(i))
            theirSpecs.push_back(s);
    bool allIdentical = true;
    for (const ZQObjectSpec* s : theirSpecs) {
        const ZQObjectSpec* local = find_spec_by_name(s->name());
        allIdentical = allIdentical && local && local->definition_text() == s->definition_text();
    }
    if (allIdentical) {
        for (const ZQObjectSpec* s : theirSpecs)
            idMap[s->id()] = find_spec_by_name(s->name())->id();
    } else {
        std::vector<std::string> chosen;
        for (const ZQObjectSpec* s : theirSpecs)
            chosen.push_back(free_spec_name(*this, s->name(), chosen));
        // Through stand-in names, so that one rename never catches the result of another.
        const std::string mark("\x01");
        for (size_t i = 0; i < theirSpecs.size(); ++i)
            if (chosen[i] != theirSpecs[i]->name())
                ZQ_CHECK(scratch->rename_spec_references(theirSpecs[i]->name(), mark + std::to_string(i) + mark));
        for (size_t i = 0; i < theirSpecs.size(); ++i)
            if (chosen[i] != theirSpecs[i]->name())
                ZQ_CHECK(scratch->rename_spec_references(mark + std::to_string(i) + mark, chosen[i]));
        std::vector<ZQObjectSpec*> added;
        for (size_t i = 0; i < theirSpecs.size(); ++i) {
            std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(chosen[i]));
            spec->set_definition_text(theirSpecs[i]->definition_text());
            added.push_back(spec.get());
            ZQ_CHECK(add_spec(spec));
            idMap[theirSpecs[i]->id()] = added.back()->id();
        }
        // All are in place before any resolves: one may inherit a later one.
        for (ZQObjectSpec* spec : added)
            ZQ_CHECK(resolve_leniently(*this, spec));
        ZQObjectSpec* localTop = find_spec_by_name(ImportTopLevelName);
        const ZQObjectSpec* theirTop = scratch->find_spec_by_name(ImportTopLevelName);
        // The same text twice would only repeat its child definitions.
        if (localTop && theirTop && localTop->definition_text() != theirTop->definition_text()) {
            localTop->set_definition_text(localTop->definition_text() + "\n\n" + theirTop->definition_text());
            localTop->mark_modified(ZQ_HERE, true);
            ZQ_CHECK(resolve_leniently(*this, localTop));
        }
    }

    // The other file's own specs, queries and notes stay behind: the specs
    // chosen or added above take their place.
    std::vector<ZQDBObject*> moving;
    for (int i = 1; i < scratch->object_count(); ++i) {
        ZQDBObject* o = scratch->object_at(i);
        if (!o)
            continue;
        const bool record = dynamic_cast<ZQObjectSpec*>(o) || dynamic_cast<ZQQuery*>(o) || dynamic_cast<ZQDBNote*>(o);
        if (!record) {
            moving.push_back(o);
            continue;
        }
        // What still names such a record names nothing here.
        if (o->id() >= 1 && idMap.find(o->id()) == idMap.end())
            idMap[o->id()] = -1;
    }
    std::vector<int> newIds;
    for (ZQDBObject* o : moving) {
        newIds.push_back(next_unique_id());
        if (o->id() >= 1)
            idMap[o->id()] = newIds.back();
    }
    // Two rounds over stand-in ids above every id in play apply the map as
    // one step: no replacement can catch the result of another.
    std::int64_t above = impl->m_uniqueId;
    for (const auto& entry : idMap)
        above = std::max<std::int64_t>(above, std::max(entry.first, entry.second) + 1);
    if (above + static_cast<std::int64_t>(idMap.size()) > 0x7fffffff)
        return error_report_internal(ZQErrC_InvalidValue, ZQ_HERE, "The ids of %s are out of range.", path.c_str());
    const int standIn = static_cast<int>(above);
    int k = 0;
    for (const auto& entry : idMap) {
        for (ZQDBObject* o : moving)
            ZQ_CHECK(o->replace_id(entry.first, standIn + k));
        ++k;
    }
    k = 0;
    for (const auto& entry : idMap) {
        for (ZQDBObject* o : moving)
            ZQ_CHECK(o->replace_id(standIn + k, entry.second));
        ++k;
    }

    ZQPtrArrayIndex<ZQDBObject>& theirs = scratch->impl->m_object;
    for (size_t i = 0; i < moving.size(); ++i) {
        ZQDBObject* o = moving[i];
        const int at = theirs.find(o);
        if (at < 0 || theirs.take_at(at) != o)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: imported object %d", o->id());
        ZQ_CHECK(o->set_id(newIds[i], o->create_time(), true));
        o->bind(this, this);
        ZQ_CHECK(enter_object(o));
    }
    // Nothing of the other database may still point at the moved objects.
    ZQ_CHECK(scratch->clear_containers());
    ZQ_CHECK(relink());
    ZQ_CHECK(write_linked_databases(true, true));
    return ZQErrC_ok;
}

int ZQDatabase::rename_spec_references(const std::string& oldName, const std::string& newName)
{
    for (int i = 0; i < spec_count(); ++i) {
        ZQObjectSpec* spec = spec_at(i);
        if (!spec)
            continue;
        const std::string before = spec->definition_text();
        ZQ_CHECK(spec->rename_spec_references(oldName, newName));
        if (spec->definition_text() != before)
            spec->mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

int ZQDatabase::define_spec(const std::string& name, const std::string& text, bool replace)
{
    ZQObjectSpec* spec = find_spec_by_name(name);
    if (!spec) {
        std::unique_ptr<ZQObjectSpec> added(new ZQObjectSpec(name));
        added->set_definition_text(text);
        ZQ_CHECK(add_spec(added));
    } else if (spec->definition_text() != text) {
        spec->set_definition_text(replace ? text : spec->definition_text() + "\n" + text);
        spec->mark_modified(ZQ_HERE, true);
    }
    ZQ_CHECK(resolve_specs(true));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
