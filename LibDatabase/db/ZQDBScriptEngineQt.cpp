/*
 * Each engine joins a per-thread stack when built and leaves it when destroyed, so the back is the
 * innermost live run.
 */
#include "LibDatabase/db/ZQDBScriptEngineQt.h"

#include <vector>

namespace ZQTarvel {

namespace {
// Runs nest through the calling functions; each thread keeps its own chain.
thread_local std::vector<ZQDBScriptEngineQt*> t_engines;
} // namespace

ZQDBScriptEngineQt::ZQDBScriptEngineQt(ZQDBObject* object, const std::string& scriptName)
    : m_object(object), m_scriptName(scriptName)
{
    t_engines.push_back(this);
}

ZQDBScriptEngineQt::~ZQDBScriptEngineQt()
{
    for (auto it = t_engines.rbegin(); it != t_engines.rend(); ++it) {
        if (*it == this) {
            // A reverse iterator's base() points one element past it, so stepping once first gives
            // the forward iterator of this very entry.
            t_engines.erase(std::next(it).base());
            break;
        }
    }
    m_scriptName.clear();
}

ZQDBScriptEngineQt* ZQDBScriptEngineQt::current()
{
    return t_engines.empty() ? nullptr : t_engines.back();
}

int ZQDBScriptEngineQt::depth()
{
    return static_cast<int>(t_engines.size());
}

} // namespace ZQTarvel
