#include "LibDatabase/db/ZQDBScript.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScriptEngineQt.h"
#include "LibDatabase/db/ZQDBScriptFunctions.h"
#include "LibDatabase/db/ZQDBScriptLimits.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSrlMembers.h"

#include <QScriptContext>
#include <QScriptValue>

#include <memory>

namespace ZQTarvel {

const char* const ZQDBScript::MAX_DEPTH_TEXT = "Script call depth exceeded";

namespace {
struct RegisterScript {
    RegisterScript() { zq_register_class("ZQDBScript", &ZQDBScript::create); }
} g_registerScript;

QString to_qt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
} // namespace

ZQDBScript::ZQDBScript(const std::string& name, const std::string& script, const std::string& shortcut)
{
    reset();
    m_name = name;
    m_script = script;
    m_shortcut = shortcut;
}

ZQDBScript::ZQDBScript(const ZQDBScript& other) : ZQObject(other)
{
    reset();
    *this = other;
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

void ZQDBScript::reset()
{
    m_name.clear();
    m_script.clear();
    m_shortcut.clear();
    m_errorText.clear();
    m_errorLine = -1;
    ZQDBScript::register_class();
}

void ZQDBScript::register_class()
{
    ZQObject::register_class("ZQDBScript", &ZQDBScript::create);
}

int ZQDBScript::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBScript>(out, source, "ZQDBScript");
}

int ZQDBScript::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "script", m_script, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "shortcut", m_shortcut, false));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

int ZQDBScript::run(ZQDBObject& object, bool record)
{
    clear_error();

    // Scripts of a data file the user does not trust never start; that is
    // an outcome for the caller to show, not a script error. A run that a
    // running script of the same database calls passed the check with it
    // (no script function changes scripts), which keeps calls over every
    // object from hashing the database for each.
    const ZQDBScriptEngineQt* caller = ZQDBScriptEngineQt::current();
    ZQDatabase* db = ZQScriptTrust::database_of(object);
    if (db && !db->runs_stored_scripts())
        return ZQErrC_ok;
    if (!caller || !caller->object() || ZQScriptTrust::database_of(*caller->object()) != db) {
        const int trust = db ? ZQScriptTrust::check(*db) : ZQErrC_ok;
        if (trust != ZQErrC_ok)
            return trust;
    }

    if (ZQDBScriptEngineQt::depth() >= MAX_DEPTH) {
        // Refuse before a new engine is made, and end the caller's script too,
        // so a script that calls itself cannot exhaust the stack.
        m_errorLine = 0;
        m_errorText = MAX_DEPTH_TEXT;
        ZQDBScriptEngineQt* caller = ZQDBScriptEngineQt::current();
        if (caller && caller->isEvaluating() && caller->currentContext())
            caller->currentContext()->throwError(QString::fromLatin1(MAX_DEPTH_TEXT));
        return ZQErrC_okCancel;
    }

    // A run that a script starts shares that script's bounds; one that
    // starts after the bounds were passed does not start at all.
    ZQDBScriptEngineQt* outer = ZQDBScriptEngineQt::current();
    std::unique_ptr<ZQDBScriptLimits> limits(
        outer && outer->limits() ? new ZQDBScriptLimits(*outer->limits())
                                 : new ZQDBScriptLimits(ZQDBScriptLimits::stored_time_limit_ms(),
                                                        ZQDBScriptLimits::stored_memory_limit()));
    if (!limits->check()) {
        m_errorLine = 0;
        m_errorText = limits->message();
        return ZQErrC_okCancel;
    }

    // Kept apart until the run ends: a nested run of this same script writes
    // the fields too, and the outer run's own outcome is what stays.
    int errorLine = -1;
    std::string errorText;
    {
        ZQDBScriptEngineQt engine(&object, m_name);
        engine.set_limits(limits.get());
        zq_add_script_functions(engine);
        limits->attach(engine);
        const QScriptValue value = engine.evaluate(to_qt(m_script), QString(), 1);
        if (limits->hit() != ZQDBScriptLimits::None) {
            errorLine = limits->line() > 0 ? limits->line() : 0;
            errorText = limits->message();
        } else if (engine.hasUncaughtException()) {
            // The statement that ran last is where it was thrown (a built-in
            // refused inside the bounds has its line in those); before any
            // statement, the engine's line (a syntax error) is.
            errorLine = limits->line() > 0 ? limits->line() : engine.uncaughtExceptionLineNumber();
            if (errorLine < 0)
                errorLine = 0;
            // Within the bounds: a script may throw a text joined to itself.
            limits->text_of(value, errorText);
        }
        m_errorLine = errorLine;
        m_errorText = errorText;

        if (record) {
            ZQDBStore* store = object.database();
            if (store && store->is_loaded()) {
                // The store reports its own write failures; the run's outcome stays.
                try {
                    store->write_session("Run Script " + m_name);
                } catch (const ZQErrDetails&) {
                }
            }
        }
    }
    return errorLine < 0 ? ZQErrC_ok : ZQErrC_okCancel;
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
