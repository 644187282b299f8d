#include "db/ZQDBScript.h"

#include "log/ZQErrDetails.h"
#include "log/ZQDump.h"

#include <atomic>

namespace ZQTarvel {

namespace {
std::atomic<ZQDBScriptRunner> g_runner{nullptr};
struct RegisterScript {
    RegisterScript() { zq_register_class("ZQDBScript", &ZQDBScript::create); }
} g_registerScript;
} // namespace

ZQDBScript::ZQDBScript(const std::string& name, const std::string& script, const std::string& shortcut)
    : m_name(name), m_script(script), m_shortcut(shortcut)
{
    ZQDBScript::register_class();
}

ZQDBScript::ZQDBScript(const ZQDBScript& other) : ZQObject(other)
{
    *this = other;
    ZQDBScript::register_class();
}

ZQDBScript& ZQDBScript::operator=(const ZQDBScript& other)
{
    if (&other == this)
        return *this;
    ZQObject::assign(other);
    m_name = other.m_name;
    m_script = other.m_script;
    m_shortcut = other.m_shortcut;
    m_errorLine = other.m_errorLine;
    m_errorText = other.m_errorText;
    return *this;
}

void ZQDBScript::register_class()
{
    ZQObject::register_class("ZQDBScript", &ZQDBScript::create);
}

int ZQDBScript::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBScript>(out, source, "ZQDBScript");
}

void ZQDBScript::set_runner(ZQDBScriptRunner runner)
{
    g_runner.store(runner);
}

int ZQDBScript::run(ZQDBObject& object, bool record)
{
    ZQDBScriptRunner runner = g_runner.load();
    if (!runner)
        return error_report_internal(ZQErrC_InvalidState, ZQ_HERE, "No script engine to run %s.", m_name.c_str());
    return runner(*this, object, record);
}

std::ostream& ZQDBScript::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBScript", stream, indent);
    d.add("m_name", m_name);
    d.add("m_script", m_script);
    d.add("m_shortcut", m_shortcut);
    d.add_value("m_errorLine", m_errorLine);
    d.add("m_errorText", m_errorText);
    return stream;
}

} // namespace ZQTarvel
