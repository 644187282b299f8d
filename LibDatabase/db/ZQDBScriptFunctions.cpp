#include "db/ZQDBScriptFunctions.h"

#include "date/ZQDate.h"
#include "date/ZQDateText.h"
#include "db/ZQDBObject.h"
#include "db/ZQDBScript.h"
#include "db/ZQDBScriptEngineQt.h"
#include "db/ZQVariable.h"
#include "log/ZQErrDetails.h"
#include "ptrarray/ZQPtrArray.h"

#include <QScriptContext>
#include <QScriptValue>

#include <exception>
#include <string>

namespace ZQTarvel {

namespace {

std::string text_arg(QScriptContext* context, int index)
{
    return context->argument(index).toString().toUtf8().toStdString();
}

QScriptValue to_script(const std::string& text)
{
    return QScriptValue(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

QScriptValue raise(QScriptContext* context, const std::string& message)
{
    return context->throwError(QString::fromUtf8(message.data(), static_cast<int>(message.size())));
}

ZQDBObject* run_object(QScriptEngine* engine)
{
    ZQDBScriptEngineQt* own = dynamic_cast<ZQDBScriptEngineQt*>(engine);
    return own ? own->object() : nullptr;
}

// Runs a function body; a report thrown by the library below becomes a script
// error instead of passing through the engine.
template <class F>
QScriptValue guarded(QScriptContext* context, F&& body)
{
    try {
        return body();
    } catch (const ZQErrDetails& report) {
        const std::string text = report.detail(1).empty() ? report.detail(0) : report.detail(1);
        return raise(context, text.empty() ? std::string("Script function failed") : text);
    } catch (const std::exception& e) {
        return raise(context, e.what());
    }
}

// The named script as the target finds it, run on the target; the nested
// status stays on the called script.
bool run_found(ZQDBObject& target, const std::string& name)
{
    ZQDBScript* script = target.find_script(name);
    if (!script)
        return false;
    script->run(target, false);
    return true;
}

QScriptValue zq_get(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        const std::string tag = text_arg(context, 0);
        const ZQVariable* v = object->find_variable(tag, false);
        if (!v)
            return raise(context, "Unknown variable " + tag);
        return to_script(v->value());
    });
}

QScriptValue zq_set(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        const std::string tag = text_arg(context, 0);
        if (!object->find_variable(tag, false))
            return raise(context, "Unknown variable " + tag);
        object->set_variable(tag, text_arg(context, 1), false);
        object->update_derived_variables();
        return context->argument(0);
    });
}

QScriptValue zq_call_self(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        const std::string name = text_arg(context, 0);
        if (!run_found(*object, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

QScriptValue zq_call_parent(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        const std::string name = text_arg(context, 0);
        ZQDBObject* parent = object->parent();
        if (!parent)
            return raise(context, "Object does not have a parent.");
        if (!run_found(*parent, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

QScriptValue zq_call_child(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        const std::string name = text_arg(context, 0);
        const std::string tag = text_arg(context, 1);
        const int all = context->argument(2).toInt32();
        ZQPtrArray<ZQDBObject> children;
        object->children_with_tag(tag, children);
        if (all > 0) {
            for (ZQDBObject* child : children)
                if (child)
                    run_found(*child, name);
            return context->argument(0);
        }
        ZQDBObject* first = children.empty() ? nullptr : children.get(0);
        if (!first)
            return raise(context, "Could not find child " + tag);
        if (!run_found(*first, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

QScriptValue zq_date_compare(QScriptContext* context, QScriptEngine* engine)
{
    if (!run_object(engine))
        return QScriptValue(0);
    return guarded(context, [&] {
        const ZQDate a = date_from_text(text_arg(context, 0));
        const std::string op = text_arg(context, 1);
        const ZQDate b = date_from_text(text_arg(context, 2));
        bool holds = false;
        if (op == "==")
            holds = a == b;
        else if (op == "<")
            holds = a < b;
        else if (op == "<=")
            holds = a <= b;
        else if (op == ">")
            holds = a > b;
        else if (op == ">=")
            holds = a >= b;
        return QScriptValue(holds ? 1 : 0);
    });
}

QScriptValue zq_date_eval(QScriptContext* context, QScriptEngine* engine)
{
    if (!run_object(engine))
        return context->argument(0);
    return guarded(context, [&] {
        const ZQDate d = date_from_text(text_arg(context, 0));
        return to_script(d.is_valid() ? d.format(std::string()) : std::string());
    });
}

void add(QScriptEngine& engine, const char* name, QScriptEngine::FunctionSignature fn)
{
    engine.globalObject().setProperty(QString::fromLatin1(name), engine.newFunction(fn, 0));
}

} // namespace

void zq_add_script_functions(QScriptEngine& engine)
{
    add(engine, "ZQGet", &zq_get);
    add(engine, "ZQSet", &zq_set);
    add(engine, "ZQCallSelf", &zq_call_self);
    add(engine, "ZQCallParent", &zq_call_parent);
    add(engine, "ZQCallChild", &zq_call_child);
    add(engine, "ZQDateCompare", &zq_date_compare);
    add(engine, "ZQDateEval", &zq_date_eval);
}

} // namespace ZQTarvel
