/*
 * Merges the copy in stages whose order matters: plan sorts the copy's objects into steps and
 * changes no object, make_room moves ours off the ids that adopted ones keep, remap_references
 * rewrites the copy, and apply brings the objects in before a single relink. The stages share
 * m_steps, m_counterpart and m_claimed, which run does not empty, so an instance serves for one
 * run.
 */
#include "LibDatabase/db/ZQDBCopyMerge.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace ZQTarvel {

int ZQDBCopyMerge::run(int& added, int& updated, int& collisions)
{
    added = 0;
    updated = 0;
    collisions = 0;
    plan(added, updated, collisions);
    ZQ_CHECK(make_room());
    ZQ_CHECK(remap_references());
    ZQ_CHECK(apply());
    ZQ_CHECK(m_db.relink());
    return ZQErrC_ok;
}

void ZQDBCopyMerge::plan(int& added, int& updated, int& collisions)
{
    const ZQPtrArrayIndex<ZQDBObject>& theirs = m_copy.impl->m_object;
    for (int i = 0; i < theirs.count(); ++i)
        if (ZQDBObject* object = theirs.get(i))
            plan_object(object, added, updated, collisions);
}

// Finds our object with the same origin, trying the one with the same id first. That one is
// accepted on first_id alone, and plan_object compares its create time later; the search compares
// both. A claimed object is passed over, so that it never stands for two of the copy's.
ZQDBObject* ZQDBCopyMerge::counterpart_of(const ZQDBObject& theirs, ZQDBObject* same) const
{
    if (same->first_id() == theirs.first_id() && !m_claimed.count(same))
        return same;
    const ZQPtrArrayIndex<ZQDBObject>& ours = m_db.impl->m_object;
    for (int k = 0; k < ours.count(); ++k) {
        ZQDBObject* o = ours.get(k);
        if (o && o->first_id() == theirs.first_id() && o->create_time() == theirs.create_time() && !m_claimed.count(o))
            return o;
    }
    return nullptr;
}

void ZQDBCopyMerge::plan_object(ZQDBObject* theirs, int& added, int& updated, int& collisions)
{
    // A step starts as Adopt, so new and colliding objects are queued without setting a kind.
    Step step;
    step.copy = theirs;
    ZQDBObject* same = m_db.impl->m_object.lookup(theirs->id());
    if (!same) {
        ++added;
        m_steps.push_back(step);
        return;
    }
    ZQDBObject* ours = counterpart_of(*theirs, same);
    if (!ours) {
        ++collisions;
        m_steps.push_back(step);
        return;
    }
    // Equal modify times mean the same version, so no step is needed. The object is still claimed,
    // and a differing id is still noted for the references.
    if (ours->modify_time() == theirs->modify_time()) {
        m_claimed.insert(ours);
        if (ours != same)
            m_counterpart[theirs->id()] = ours;
        return;
    }
    // Only an object matched by id can fail here, as the search has already compared create times.
    if (!(ours->create_time() == theirs->create_time())) {
        ++collisions;
        m_steps.push_back(step);
        return;
    }
    m_claimed.insert(ours);
    if (ours != same)
        m_counterpart[theirs->id()] = ours;
    // When ours is the newer one it stays and gets no step, but the copy's references to it are
    // still remapped.
    if (ours->modify_time() < theirs->modify_time()) {
        ++updated;
        step.kind = Step::Update;
        step.local = ours;
        m_steps.push_back(step);
    }
}

int ZQDBCopyMerge::make_room()
{
    int& uniqueId = m_db.impl->m_uniqueId;
    bool adopting = false;
    for (const Step& step : m_steps)
        adopting = adopting || step.kind == Step::Adopt;
    // Ids given out from here on must miss those of the copy: with 40 here and 55 there, the
    // counter becomes 55. Without an adoption it stays as it is.
    if (adopting && uniqueId < m_copy.impl->m_uniqueId)
        uniqueId = m_copy.impl->m_uniqueId;
    for (const Step& step : m_steps) {
        if (step.kind != Step::Adopt)
            continue;
        // This covers an id at or above both counters: id 60 against a counter of 55 makes it 61.
        if (uniqueId <= step.copy->id())
            uniqueId = step.copy->id() + 1;
        if (ZQDBObject* holder = m_db.impl->m_object.lookup(step.copy->id()))
            ZQ_CHECK(m_db.renumber_object(holder, m_db.next_unique_id()));
    }
    return ZQErrC_ok;
}

int ZQDBCopyMerge::remap_references()
{
    // All pairs change at once, through ids above any in use, so that one
    // pair's new id is never taken for another's old one.
    std::vector<std::pair<int, int>> remap;
    // The map holds objects, not ids, because make_room may have renumbered them: the id is read
    // here as it now stands.
    for (const auto& entry : m_counterpart)
        if (entry.second->id() != entry.first)
            remap.emplace_back(entry.first, entry.second->id());
    if (remap.empty())
        return ZQErrC_ok;
    // With counters 100 and 90, top is 101. The pairs 7 to 12 and 12 to 30 then run as 7 to 101
    // and 12 to 102, followed by 101 to 12 and 102 to 30. Done directly, 7 would end as 30.
    const int top = std::max(m_db.impl->m_uniqueId, m_copy.impl->m_uniqueId) + 1;
    for (const Step& step : m_steps) {
        const ZQDate modified = step.copy->modify_time();
        for (size_t k = 0; k < remap.size(); ++k)
            ZQ_CHECK(step.copy->replace_id(remap[k].first, top + static_cast<int>(k)));
        for (size_t k = 0; k < remap.size(); ++k)
            ZQ_CHECK(step.copy->replace_id(top + static_cast<int>(k), remap[k].second));
        // The content is the same object's: the time it last changed stays.
        step.copy->set_modify_time(modified);
    }
    return ZQErrC_ok;
}

int ZQDBCopyMerge::apply()
{
    const int version = m_db.app_file_version();
    for (const Step& step : m_steps) {
        if (step.kind == Step::Adopt)
            ZQ_CHECK(m_db.insert_object_copy(*step.copy, m_copy.impl->m_uniqueId));
        else
            ZQ_CHECK(update_object(step, version));
    }
    return ZQErrC_ok;
}

int ZQDBCopyMerge::update_object(const Step& step, int version)
{
    ZQDatabase::Impl& d = *m_db.impl;
    std::string text;
    // The copy's object goes through text, so the one entered here is a new object and the copy
    // keeps its own. Writing and reading must use the same version.
    ZQ_CHECK(zq_object_to_text(*step.copy, text, version));
    ZQObject* created = nullptr;
    int status = ZQErrC_ok;
    try {
        status = zq_read_new_object_text(text, created, version);
    } catch (...) {
        // No owner holds the object until the call returns, so a throw has to free it here.
        delete created;
        throw;
    }
    std::unique_ptr<ZQObject> owned(created);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    ZQDBObject* fresh = dynamic_cast<ZQDBObject*>(created);
    ZQDBObject* ours = step.local;
    int index = -1;
    for (int k = 0; k < d.m_object.count() && index < 0; ++k)
        if (d.m_object.get(k) == ours)
            index = k;
    if (!fresh || index < 0)
        return ZQErrC_ok;
    // The updated object keeps our id: our references stay as they are.
    if (fresh->id() != ours->id()) {
        // The copy's modify time is put back after set_id, because plan_object compares these
        // times to tell which version is newer.
        const ZQDate modified = fresh->modify_time();
        ZQ_CHECK(fresh->set_id(ours->id(), fresh->create_time(), false));
        fresh->set_modify_time(modified);
    }
    owned.release();
    // Children are bound to the new object while ours is still in the list; the old pointer is not
    // used after replace_at.
    for (int k = 0; k < d.m_object.count(); ++k) {
        ZQDBObject* o = d.m_object.get(k);
        if (o && o->parent() == ours)
            o->bind(fresh, &m_db);
    }
    ZQ_CHECK(d.m_object.replace_at(index, fresh));
    // It carries the copy's stamps: the files may not hold it.
    d.m_unlikeFiles = true;
    // A text kept for this id describes the object just replaced.
    m_db.forget_written_block(fresh->id());
    ZQDBObject* parent = m_db.find_object(fresh->parent_id());
    // The parent may be one that a later step adopts; until the relink at the end of run, the
    // database stands in for it.
    fresh->bind(parent ? parent : &m_db, &m_db);
    m_db.note_stamp(*fresh);
    ZQ_CHECK(fresh->update_derived_variables());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
