#include "LibDatabase/db/ZQDBImport.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace ZQTarvel {

namespace {
const char* const ImportTopLevelName = "TopLevel";
// Past the last numbered name tried, this one is taken without a test.
const int LastSpecSuffix = 999;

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
[[nodiscard]] int resolve_leniently(ZQDatabase& db, ZQObjectSpec* spec)
{
    const int status = db.resolve_spec(spec, nullptr);
    if (error_is_severe(status))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(status))
        (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
    return ZQErrC_ok;
}
} // namespace

ZQDBImport::ZQDBImport(ZQDatabase& db) : m_db(db) {}

ZQDBImport::~ZQDBImport() = default;

int ZQDBImport::run(const std::string& path, const std::string* text)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    ZQAppStatusSetter status("Importing...", true);
    ZQ_CHECK(read_other(path, text));
    ZQ_CHECK(match_specs());
    plan_ids();
    ZQ_CHECK(apply_id_map(path));
    ZQ_CHECK(move_objects());
    ZQ_CHECK(m_db.relink());
    ZQ_CHECK(m_db.write_linked_databases(ZQLinkedWrite::Manual | ZQLinkedWrite::Anyway));
    return ZQErrC_ok;
}

int ZQDBImport::read_other(const std::string& path, const std::string* text)
{
    m_other.reset(m_db.create(m_db.app_type()));
    if (!m_other)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not create a database.");
    if (!path.empty()) {
        ZQ_CHECK(m_other->open_read_only(path, ZQFlags<ZQSession>()));
    } else if (text) {
        std::istringstream in(*text);
        ZQ_CHECK(m_other->read_file(in, ZQFlags<ZQReadFrom>()));
    }
    return ZQErrC_ok;
}

int ZQDBImport::match_specs()
{
    std::vector<ZQObjectSpec*> theirSpecs;
    for (int i = 0; i < m_other->spec_count(); ++i)
        if (ZQObjectSpec* s = m_other->spec_at(i))
            theirSpecs.push_back(s);
    bool allIdentical = true;
    for (const ZQObjectSpec* s : theirSpecs) {
        const ZQObjectSpec* local = m_db.find_spec_by_name(s->name());
        allIdentical = allIdentical && local && local->definition_text() == s->definition_text();
    }
    if (!allIdentical)
        return add_specs(theirSpecs);
    for (const ZQObjectSpec* s : theirSpecs)
        m_idMap[s->id()] = m_db.find_spec_by_name(s->name())->id();
    return ZQErrC_ok;
}

int ZQDBImport::add_specs(const std::vector<ZQObjectSpec*>& theirSpecs)
{
    std::vector<std::string> chosen;
    for (const ZQObjectSpec* s : theirSpecs)
        chosen.push_back(free_spec_name(m_db, s->name(), chosen));
    // Through stand-in names, so that one rename never catches the result of another.
    const std::string mark("\x01");
    for (size_t i = 0; i < theirSpecs.size(); ++i)
        if (chosen[i] != theirSpecs[i]->name())
            ZQ_CHECK(m_other->rename_spec_references(theirSpecs[i]->name(), mark + std::to_string(i) + mark));
    for (size_t i = 0; i < theirSpecs.size(); ++i)
        if (chosen[i] != theirSpecs[i]->name())
            ZQ_CHECK(m_other->rename_spec_references(mark + std::to_string(i) + mark, chosen[i]));
    std::vector<ZQObjectSpec*> added;
    for (size_t i = 0; i < theirSpecs.size(); ++i) {
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(chosen[i]));
        spec->set_definition_text(theirSpecs[i]->definition_text());
        added.push_back(spec.get());
        ZQ_CHECK(m_db.add_spec(spec));
        m_idMap[theirSpecs[i]->id()] = added.back()->id();
    }
    // All are in place before any resolves: one may inherit a later one.
    for (ZQObjectSpec* spec : added)
        ZQ_CHECK(resolve_leniently(m_db, spec));
    ZQObjectSpec* localTop = m_db.find_spec_by_name(ImportTopLevelName);
    const ZQObjectSpec* theirTop = m_other->find_spec_by_name(ImportTopLevelName);
    // The same text twice would only repeat its child definitions.
    if (localTop && theirTop && localTop->definition_text() != theirTop->definition_text()) {
        localTop->set_definition_text(localTop->definition_text() + "\n\n" + theirTop->definition_text());
        localTop->mark_modified(ZQ_HERE, true);
        ZQ_CHECK(resolve_leniently(m_db, localTop));
    }
    return ZQErrC_ok;
}

void ZQDBImport::plan_ids()
{
    // The other file's own specs, queries and notes stay behind: the specs
    // chosen or added take their place.
    for (int i = 1; i < m_other->object_count(); ++i) {
        ZQDBObject* o = m_other->object_at(i);
        if (!o)
            continue;
        const bool record = dynamic_cast<ZQObjectSpec*>(o) || dynamic_cast<ZQQuery*>(o) || dynamic_cast<ZQDBNote*>(o);
        if (!record) {
            m_moving.push_back(o);
            continue;
        }
        // What still names such a record names nothing here.
        if (o->id() >= 1 && m_idMap.find(o->id()) == m_idMap.end())
            m_idMap[o->id()] = -1;
    }
    for (ZQDBObject* o : m_moving) {
        m_newIds.push_back(m_db.next_unique_id());
        if (o->id() >= 1)
            m_idMap[o->id()] = m_newIds.back();
    }
}

int ZQDBImport::apply_id_map(const std::string& path)
{
    // Two rounds over stand-in ids above every id in play apply the map as
    // one step: no replacement can catch the result of another.
    std::int64_t above = m_db.impl->m_uniqueId;
    for (const auto& entry : m_idMap)
        above = std::max<std::int64_t>(above, std::max(entry.first, entry.second) + 1);
    if (above + static_cast<std::int64_t>(m_idMap.size()) > 0x7fffffff)
        return error_report_internal(ZQErrC_InvalidValue, ZQ_HERE, "The ids of %s are out of range.", path.c_str());
    const int standIn = static_cast<int>(above);
    int k = 0;
    for (const auto& entry : m_idMap) {
        for (ZQDBObject* o : m_moving)
            ZQ_CHECK(o->replace_id(entry.first, standIn + k));
        ++k;
    }
    k = 0;
    for (const auto& entry : m_idMap) {
        for (ZQDBObject* o : m_moving)
            ZQ_CHECK(o->replace_id(standIn + k, entry.second));
        ++k;
    }
    return ZQErrC_ok;
}

int ZQDBImport::move_objects()
{
    ZQPtrArrayIndex<ZQDBObject>& theirs = m_other->impl->m_object;
    for (size_t i = 0; i < m_moving.size(); ++i) {
        ZQDBObject* o = m_moving[i];
        const int at = theirs.find(o);
        if (at < 0 || theirs.take_at(at) != o)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: imported object %d", o->id());
        ZQ_CHECK(o->set_id(m_newIds[i], o->create_time(), true));
        o->bind(&m_db, &m_db);
        ZQ_CHECK(m_db.enter_object(o));
    }
    // Nothing of the other database may still point at the moved objects.
    ZQ_CHECK(m_other->clear_containers());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
