// ZQDatabase: the stored scripts of the specs and objects: the next one in
// error, and the trigger scripts run for an action.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQDBScript.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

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
    // Most files hold no object's own script: then there are none to walk.
    for (int i = 0; ZQDBObject::script_holder_count() > 0 && i < objects.count(); ++i) {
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

int ZQDatabase::run_trigger_scripts(const std::string& action)
{
    Impl& d = *impl;
    // An object finds the script among its own, its kind's, the database's
    // and the database's kind's: where none of them holds one, it is passed
    // by without a search.
    const std::string name = "on_" + action;
    const auto holds = [&name](const ZQDBObject* o) {
        for (int i = 0; o && i < o->script_count(); ++i)
            if (const ZQDBScript* s = o->script_at(i))
                if (s->name() == name)
                    return true;
        return false;
    };
    const bool everywhere = holds(this) || holds(spec_object(spec_id()));
    std::set<int> kinds;
    for (int i = 0; i < d.m_objectSpec.count() && !everywhere; ++i)
        if (const ZQObjectSpec* spec = d.m_objectSpec.get(i))
            if (holds(spec))
                kinds.insert(spec->id());
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (!o || !o->runs_trigger_scripts() || o->state() == 'D')
            continue;
        if (!everywhere && o->database() == this && o->script_count() == 0 && !kinds.count(o->spec_id()))
            continue;
        ZQ_CHECK(o->run_trigger_script(action));
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
