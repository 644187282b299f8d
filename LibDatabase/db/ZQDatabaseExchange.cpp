// ZQDatabase: snapshots, definition files and imports, through the objects
// that make them; the renames of spec references and defined specs.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibDatabase/db/ZQDBImport.h"

#include "LibCore/log/ZQError.h"

#include <memory>

namespace ZQTarvel {

int ZQDatabase::take_snapshot(bool push)
{
    return impl->exchange.take_snapshot(push);
}

int ZQDatabase::restore_snapshot(const std::string& backupPath, std::string& safetyCopy)
{
    return impl->exchange.restore_snapshot(backupPath, safetyCopy);
}

int ZQDatabase::export_definitions(const std::string& path)
{
    return impl->exchange.export_definitions(path);
}
int ZQDatabase::read_definitions(const std::string& path)
{
    return impl->exchange.read_definitions(path);
}
int ZQDatabase::check_definitions(const std::string& path)
{
    return impl->exchange.check_definitions(path);
}
int ZQDatabase::import_definitions(const std::string& path)
{
    return impl->exchange.import_definitions(path);
}

int ZQDatabase::import_file(const std::string& path, const std::string* text)
{
    ZQDBImport import(*this);
    return import.run(path, text);
}

// Runs the rename on every spec of the database and tells by comparing definition texts which ones
// it touched, so specs that never mention oldName are not marked as modified.
int ZQDatabase::rename_spec_references(const std::string& oldName, const std::string& newName)
{
    for (int i = 0; i < spec_count(); ++i) {
        ZQObjectSpec* spec = spec_at(i);
        // A position may yield no spec; it is passed over.
        if (!spec)
            continue;
        // Held as a copy, since the rename can change the text that it is compared with
        // afterwards.
        const std::string before = spec->definition_text();
        ZQ_CHECK(spec->rename_spec_references(oldName, newName));
        if (spec->definition_text() != before)
            spec->mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

// An unknown name gets a new spec. For a known one, text equal to its whole definition leaves it
// unmarked; other text replaces the definition or is appended.
int ZQDatabase::define_spec(const std::string& name, const std::string& text, bool replace)
{
    ZQObjectSpec* spec = find_spec_by_name(name);
    if (!spec) {
        // Owned here while its text is set, so that an exception before add_spec frees it.
        std::unique_ptr<ZQObjectSpec> added(new ZQObjectSpec(name));
        added->set_definition_text(text);
        ZQ_CHECK(add_spec(added));
    } else if (spec->definition_text() != text) {
        // With replace false, "a" given "b" becomes "a", a line break, then "b".
        spec->set_definition_text(replace ? text : spec->definition_text() + "\n" + text);
        spec->mark_modified(ZQ_HERE, true);
    }
    // Runs in every case, even when the definition did not change.
    ZQ_CHECK(resolve_specs(true));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
