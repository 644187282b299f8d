/*
 * Forces backups, puts a backup back in place of the data file, and moves spec and query
 * definitions between the database and a text file. The work goes through the one ZQDatabase held
 * by reference, and the snapshot methods also reach into its saver and its load state. Definitions
 * travel as blocks, a spec between { and } and a query between < and >, and the reader hands each
 * closed block to one of the store helpers. An import runs the same file through a scratch
 * database before it touches the real one.
 */
#include "LibDatabase/db/ZQDBExchange.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQDBPaths.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace ZQTarvel {

namespace {
// A definition-file line as the reader sees it: tabs are blanks, outer blanks go.
std::string definition_trim(const std::string& raw)
{
    std::string line = raw;
    std::replace(line.begin(), line.end(), '\t', ' ');
    const size_t first = line.find_first_not_of(' ');
    // Empty and all-blank lines end here; substr with npos as its start would throw.
    if (first == std::string::npos)
        return std::string();
    // For a tab, "{ Foo" and a blank, first is 1 and the last non-blank is at 5, so 5 - 1 + 1 = 5
    // characters remain: "{ Foo".
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

[[nodiscard]] int store_spec_definition(ZQDatabase& db, const std::string& name, const std::string& body,
                                        const std::string& path, int line)
{
    // An existing spec keeps its id and its objects; only its text and source change.
    if (ZQObjectSpec* spec = db.find_spec_by_name(name)) {
        spec->set_definition_text(body);
        spec->set_source(path, line);
        spec->mark_modified(ZQ_HERE, true);
        return ZQErrC_ok;
    }
    // The text and source are set before add_spec, so the database is handed a finished spec.
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(name));
    spec->set_definition_text(body);
    spec->set_source(path, line);
    ZQ_CHECK(db.add_spec(spec));
    return ZQErrC_ok;
}

[[nodiscard]] int store_query_definition(ZQDatabase& db, const std::string& name, const std::string& body,
                                         const std::string& path, int line)
{
    // Same rule as for specs: a query already known by this name is changed in place, so a
    // repeated import adds no duplicate.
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

} // namespace

// Makes an ordinary save rotate the backups at once, by clearing the saver's memory of its last
// backup first.
int ZQDBExchange::take_snapshot(bool push)
{
    ZQDatabase::Impl& d = *m_db.impl;
    // Put back however the save ends; the next ordinary save rotates once more.
    struct PutBack {
        // Holds the count as it was before the change below, and the destructor restores it on the
        // early returns too.
        ZQDBSaver& saver;
        int count;
        ~PutBack()
        {
            saver.set_backup_count(count);
            saver.forget_last_backup();
        }
    } putBack{d.saver, d.saver.backup_count()};
    // A count of 0 would leave no room for the snapshot, so 10 stands in for this one save; a
    // count of 3 stays 3.
    if (d.saver.backup_count() == 0)
        d.saver.set_backup_count(10);
    d.saver.forget_last_backup();
    ZQ_CHECK(m_db.save(ZQSave::Stamp | zq_flag_if(push, ZQSave::Push) | ZQSave::Verify));
    // The rotation just kept its time with the backups; the next run reads it.
    ZQ_CHECK(d.saver.forget_last_backup_kept());
    return ZQErrC_ok;
}

// Replaces the data file with a backup and loads it. The order matters: the present state is on
// disk as the safety copy before the data file is overwritten, and if the backup does not load,
// that copy becomes the data file again.
int ZQDBExchange::restore_snapshot(const std::string& backupPath, std::string& safetyCopy)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (backupPath.empty() || !file_exists(backupPath))
        return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not open %s.", backupPath.c_str());
    if (!d.m_isLoaded || d.m_completeFile.empty())
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    // Held as a separate string because the database is closed and loaded again below while the
    // name is still needed.
    const std::string dataFile = d.m_completeFile;
    std::string copy = zq_scratch_stem(dataFile) + ".bkc";
    // Restoring the safety copy itself must not overwrite it first.
    if (file_clean_path(copy, false) == file_clean_path(backupPath, false))
        copy += "1";
    // Handed out before the copy is written, so the caller has the name even when a later step
    // fails.
    safetyCopy = copy;
    ZQ_CHECK(file_make_dir(file_directory(copy), ZQMakeDir::ExistingIsFine));
    // The safety copy is a working file: the user's alone.
    std::string text;
    ZQ_CHECK(m_db.export_file(std::string(), &text, false));
    ZQ_CHECK(file_write_whole(copy, text, ZQFilePrivate, "safety copy"));
    ZQ_CHECK(file_copy(backupPath, dataFile, ZQFilePut::Overwrite));
    // The file stays this program's to write while it is read again.
    ZQ_CHECK(m_db.close_keeping_lock());
    auto reload = [this, &dataFile]() {
        try {
            return m_db.load(dataFile, ZQOpen::CleanLeftovers | ZQOpen::SkipLeftoverCheck, std::string());
        } catch (const ZQErrDetails& thrown) {
            // A thrown failure counts as the load's status.
            const int status = error_add_context(ZQ_HERE);
            // A zero status here would make a thrown failure look like a successful load, so the
            // exception's own code takes its place.
            return status != 0 ? status : thrown.full_code();
        }
    };
    if (error_is_failure(reload())) {
        ZQ_CHECK(m_db.close_keeping_lock());
        // The rename uses up the safety copy: after this the path in safetyCopy no longer names a
        // file.
        ZQ_CHECK(file_rename(copy, dataFile, ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
        if (error_is_failure(reload()))
            return error_add_context(ZQ_HERE);
        // The earlier state is loaded again, yet the call still fails, because the snapshot asked
        // for was not restored.
        return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not restore snapshot %s", backupPath.c_str());
    }
    m_db.stamp_structure_change(m_db);
    ZQ_CHECK(m_db.save(ZQFlags<ZQSave>()));
    // Every linked copy, manual ones too, takes the restored state.
    ZQ_CHECK(m_db.write_linked_databases(ZQLinkedWrite::Manual | ZQLinkedWrite::Anyway));
    return ZQErrC_ok;
}

int ZQDBExchange::export_definitions(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", path.c_str());
    // The blocks are made first: a failing block writer leaves no half file behind.
    std::ostringstream text;
    for (int i = 0; i < m_db.spec_count(); ++i)
        if (const ZQObjectSpec* spec = m_db.spec_at(i))
            ZQ_CHECK(spec->write_block(text));
    // Queries follow the specs in the file; empty slots in either list are passed over.
    for (int i = 0; i < m_db.query_count(); ++i)
        if (const ZQQuery* query = m_db.query_at(i))
            ZQ_CHECK(query->write_definition(text));
    const std::string bytes = text.str();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered and sets the stream's fail state if that does not
    // work, so the test has to come after it.
    out.close();
    if (!out)
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not write to the file %s", path.c_str());
    return ZQErrC_ok;
}

// Reads line by line with one block open at most. Each block is stored as soon as it closes, so an
// error further down leaves the earlier blocks in the database; import_definitions does its dry
// run first for that reason.
int ZQDBExchange::read_definitions(const std::string& path)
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
        // The file is opened in binary mode, so lines ending in CR LF still carry the CR after
        // getline.
        raw.erase(std::remove_if(raw.begin(), raw.end(), [](char c) { return c == '\r' || c == '\n'; }), raw.end());
        const std::string line = definition_trim(raw);
        if (open == Open::None) {
            // Blank lines and # lines are skipped between blocks only; inside a block they belong
            // to the body.
            if (line.empty() || line[0] == '#')
                continue;
            if (line[0] == '{' || line[0] == '<') {
                const bool spec = line[0] == '{';
                // The name is the rest of the opening line: "{ Task" gives "Task".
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
            // A lone "}" inside a query, or a lone ">" inside a spec, is an error and not body
            // text.
            if (closesSpec != (open == Open::Spec))
                return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Extra \"%s\" tag.", path.c_str(),
                                         lineNo, line.c_str());
            if (closesSpec)
                ZQ_CHECK(store_spec_definition(m_db, name, body, path, openLine));
            else
                ZQ_CHECK(store_query_definition(m_db, name, body, path, openLine));
            open = Open::None;
            name.clear();
            body.clear();
            continue;
        }
        // The untrimmed line goes in, so indentation and tabs of the body survive.
        body += raw;
        body += '\n';
    }
    // The loop ends alike at the end of the file and on a read error; bad() tells the second.
    if (in.bad())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not read the file %s", path.c_str());
    in.close();
    if (open == Open::Spec)
        return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Unterminated spec \"%s\"", path.c_str(),
                                 lineNo, name.c_str());
    // A query cut off at the end would otherwise vanish without a word.
    if (open == Open::Query)
        return error_report_user(ZQErrC_StringNull, ZQ_HERE, "(%s:%d): error: Unterminated query \"%s\"", path.c_str(),
                                 lineNo, name.c_str());
    return ZQErrC_ok;
}

// Builds a scratch database holding this one's specs, reads the file over them and runs the
// after-load stage, so a definition is tried together with the specs it would join. This
// database's queries are not copied.
int ZQDBExchange::check_definitions(const std::string& path)
{
    // Nothing of the dry run touches the disk or this database.
    std::unique_ptr<ZQDatabase> scratch(new ZQDatabase(std::string()));
    ZQ_CHECK(scratch->create_file(std::string(), false));
    for (int i = 0; i < m_db.spec_count(); ++i) {
        const ZQObjectSpec* own = m_db.spec_at(i);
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
    // Comes after the copying, so a definition in the file replaces the copied spec of the same
    // name, as it would in the real import.
    ZQ_CHECK(scratch->read_definitions(path));
    ZQ_CHECK(scratch->after_load(false));
    return ZQErrC_ok;
}

int ZQDBExchange::import_definitions(const std::string& path)
{
    // Nothing read into a read-only database could ever be saved.
    if (m_db.impl->m_readOnly)
        return refuse_read_only(ZQ_HERE);
    // The file is read twice: a failure in the dry run returns before the first block is stored
    // here.
    ZQ_CHECK(m_db.check_definitions(path));
    ZQ_CHECK(m_db.read_definitions(path));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
