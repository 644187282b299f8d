/*
 * Gives scripts the functions with which they read and change the object they run on, run other
 * scripts, prompt the user, search the database, compare dates and open addresses. A call finds
 * its object through the engine, which has to be a ZQDBScriptEngineQt; without an object it gives
 * a neutral answer, such as its first argument, instead of an error. The bodies run inside
 * guarded, so a report from the library becomes a script error. Scripts called from here run
 * nested within the calling one, and the loops over many objects ask the run's limits at every
 * step.
 */
#include "LibDatabase/db/ZQDBScriptFunctions.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBParser.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBScriptEngineQt.h"
#include "LibDatabase/db/ZQDBScriptLimits.h"
#include "LibDatabase/db/ZQDBScriptPrompter.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <QCoreApplication>
#include <QScriptContext>
#include <QThread>
#include <QScriptValue>

#include <algorithm>
#include <exception>
#include <vector>
#include <string>

namespace ZQTarvel {

namespace {

// An argument the script left out is the undefined value, so it comes back as the text "undefined"
// and not as an empty text.
std::string text_arg(QScriptContext* context, int index)
{
    return context->argument(index).toString().toUtf8().toStdString();
}

// The length is passed along, so a zero byte inside the text does not cut it short.
QScriptValue to_script(const std::string& text)
{
    return QScriptValue(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// The error is only recorded in the engine and C++ goes on after it, so a caller returns this
// value at once to leave its function.
QScriptValue raise(QScriptContext* context, const std::string& message)
{
    return context->throwError(QString::fromUtf8(message.data(), static_cast<int>(message.size())));
}

ZQDBObject* run_object(QScriptEngine* engine)
{
    // The cast gives null for a plain QScriptEngine, which callers then treat the same as a run
    // without an object.
    ZQDBScriptEngineQt* own = dynamic_cast<ZQDBScriptEngineQt*>(engine);
    return own ? own->object() : nullptr;
}

// Whether the run may go on; the loops over many objects ask at every step,
// since no statement of the script runs between their steps.
bool within_limits(QScriptEngine* engine)
{
    // An engine of another type, or one without limits, counts as unbounded: the answer is then
    // true at every step.
    ZQDBScriptEngineQt* own = dynamic_cast<ZQDBScriptEngineQt*>(engine);
    return !own || !own->limits() || own->limits()->check();
}

// Runs a function body; a report thrown by the library below becomes a script
// error instead of passing through the engine.
template <class F>
QScriptValue guarded(QScriptContext* context, F&& body)
{
    try {
        return body();
    } catch (const ZQErrDetails& report) {
        // The second detail is preferred, then the first; when both are empty the fixed text below
        // is used, so the script error is never without a message.
        const std::string text = report.detail(1).empty() ? report.detail(0) : report.detail(1);
        return raise(context, text.empty() ? std::string("Script function failed") : text);
    } catch (const std::exception& e) {
        return raise(context, e.what());
    }
}

// A body run on the object the script runs on; without one the call answers
// its first argument unchanged.
template <class F>
QScriptValue on_run_object(QScriptContext* context, QScriptEngine* engine, F&& body)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    // The body is captured by reference, which holds because guarded calls it before this function
    // returns. The return type is deduced, so every return in a body has to be a QScriptValue.
    return guarded(context, [&] { return body(object); });
}

// The named script as the target finds it, run on the target; the nested
// status stays on the called script.
bool run_found(ZQDBObject& target, const std::string& name)
{
    ZQDBScript* script = target.find_script(name);
    if (!script)
        return false;
    (void)script->run(target, false); // The nested status stays on the called script.
    // True means that a script was found, not that it succeeded; a caller that raises on false
    // reports a missing script only.
    return true;
}

QScriptValue zq_get(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string tag = text_arg(context, 0);
        std::string value;
        // A failed lookup raises an error instead of answering with an empty text, so a mistyped
        // tag shows up in the script.
        if (!object->variable_value(tag, value))
            return raise(context, "Unknown variable " + tag);
        return to_script(value);
    });
}

QScriptValue zq_set(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string tag = text_arg(context, 0);
        // The tag is looked up before anything is written, so an unknown one changes nothing and
        // leaves the derived variables as they were.
        if (!object->find_variable(tag, false))
            return raise(context, "Unknown variable " + tag);
        // The derived variables are updated straight after the change, before the script's next
        // statement, so a ZQGet that follows does not have to ask for the update itself.
        object->set_variable(tag, text_arg(context, 1), false);
        (void)object->update_derived_variables(); // A derived value that fails to compute keeps its text.
        // The answer is the tag, not the value that was set.
        return context->argument(0);
    });
}

QScriptValue zq_call_self(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string name = text_arg(context, 0);
        // The called script runs to its end before this call answers. How it ended is not passed
        // on: the caller gets the name back either way.
        if (!run_found(*object, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

QScriptValue zq_call_parent(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string name = text_arg(context, 0);
        ZQDBObject* parent = object->parent();
        // A missing parent and a missing script have errors of their own, so the script's author
        // can tell which one it was.
        if (!parent)
            return raise(context, "Object does not have a parent.");
        if (!run_found(*parent, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

QScriptValue zq_call_child(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string name = text_arg(context, 0);
        const std::string tag = text_arg(context, 1);
        // A third argument that is left out or is not a number converts to 0, which selects the
        // first child only.
        const int all = context->argument(2).toInt32();
        ZQPtrArray<ZQDBObject> children;
        (void)object->children_with_tag(tag, children); // A new list: never full.
        if (all > 0) {
            // The list was filled before any script ran, so children that a script adds during the
            // loop are not visited. A child without the script is passed over, and no error is
            // raised even if none has it; the first-child case below does raise one.
            for (ZQDBObject* child : children)
                if (child && within_limits(engine))
                    run_found(*child, name);
            return context->argument(0);
        }
        // An empty list and a null first entry end in the same error.
        ZQDBObject* first = children.empty() ? nullptr : children.get(0);
        if (!first)
            return raise(context, "Could not find child " + tag);
        if (!run_found(*first, name))
            return raise(context, "Could not find script " + name);
        return context->argument(0);
    });
}

// The prompter when a prompt may be shown now; otherwise null with the
// script error raised.
ZQDBScriptPrompter* prompter_for(QScriptContext* context)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Off the application's thread the call fails before the prompter is even looked up, so a run
    // on a worker thread gets this error whether or not a prompter is installed.
    if (!app || QThread::currentThread() != app->thread()) {
        context->throwError(QString::fromLatin1("Prompts can only be shown on the user interface thread."));
        return nullptr;
    }
    ZQDBScriptPrompter* prompter = ZQDBScriptPrompter::installed();
    if (!prompter)
        context->throwError(QString::fromLatin1("No user interface to prompt with."));
    return prompter;
}

// The first item equal to the initial text, else the first item.
int initial_index(const std::vector<std::string>& items, const std::string& initial)
{
    // The comparison is exact, and the first of equal items wins: for the items a, b, b and the
    // initial text b the answer is 1.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == initial)
            return static_cast<int>(i);
    // An empty list gives 0 too, so the index is not proof that there is an item.
    return 0;
}

QScriptValue zq_prompt_text(QScriptContext* context, QScriptEngine* engine)
{
    if (!run_object(engine))
        return context->argument(0);
    return guarded(context, [&] {
        ZQDBScriptPrompter* prompter = prompter_for(context);
        // prompter_for has already raised the script error; the empty value only ends the
        // function.
        if (!prompter)
            return QScriptValue();
        // The static cast holds because run_object gave an object, which it does only for a
        // ZQDBScriptEngineQt.
        const std::string title = static_cast<ZQDBScriptEngineQt*>(engine)->script_name();
        return to_script(prompter->prompt_text(title, text_arg(context, 0), text_arg(context, 1)));
    });
}

QScriptValue zq_prompt_choice(QScriptContext* context, QScriptEngine* engine)
{
    if (!run_object(engine))
        return context->argument(0);
    return guarded(context, [&] {
        ZQDBScriptPrompter* prompter = prompter_for(context);
        if (!prompter)
            return QScriptValue();
        const std::string choices = text_arg(context, 1);
        const std::string initial = text_arg(context, 2);
        std::vector<std::string> items;
        size_t from = 0;
        // Splits at the commas and drops empty parts: "a,,b" gives a at 0, an empty part at 2 and
        // b at 3, so the items are a and b. The condition allows from to equal the size, which
        // happens after a trailing comma; substr accepts that position and gives an empty part,
        // and the loop ends.
        while (from <= choices.size()) {
            const size_t comma = choices.find(',', from);
            const std::string part = choices.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (!part.empty())
                items.push_back(part);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        const std::string title = static_cast<ZQDBScriptEngineQt*>(engine)->script_name();
        return to_script(prompter->prompt_item(title, text_arg(context, 0), items, initial_index(items, initial),
                                               context->argument(3).toBool()));
    });
}

ZQDatabase* run_database(ZQDBObject& object)
{
    // Null when the object's database is null or of another type. Callers differ in what they do
    // then: ZQSetSpec raises an error, while others answer without doing anything.
    return dynamic_cast<ZQDatabase*>(object.database());
}

// Specs are places of the database too, but scripts never run on them.
bool is_spec(const ZQDBObject* object)
{
    return dynamic_cast<const ZQObjectSpec*>(object) != nullptr;
}

QScriptValue zq_set_spec(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string name = text_arg(context, 0);
        ZQDatabase* db = run_database(*object);
        if (!db)
            return raise(context, "Could not locate the overall database.");
        const ZQObjectSpec* governing = db->effective_spec(object);
        if (!governing)
            return raise(context, "Object does not have an object spec");
        // Only the governing spec's own family may be chosen.
        const std::vector<std::string> allowed = db->specs_based_on(governing, ZQFlags<ZQSpecsBased>());
        // The name has to equal one in the family exactly; anything else is refused before the
        // object is touched.
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            return raise(context, "Cannot set the spec to " + name + ".");
        if (const ZQObjectSpec* chosen = db->find_spec_by_name(name)) {
            ZQError* err = ZQError::instance();
            // Only reports added by the failed call are taken off again. With 2 pending before and
            // 3 after, one is popped and the earlier 2 stay for whoever is to show them.
            const int before = err->pending_count();
            if (error_is_failure(db->apply_spec(object, chosen->id(), true))) {
                // The script's error carries the failure: its report is not shown again.
                while (err->pending_count() > before)
                    err->pop();
                return raise(context, "Could not set the object spec to " + name + ".");
            }
        }
        return context->argument(0);
    });
}

// The values behind the object spec and variable names. Only names go into the
// reference text, so a script's text cannot change what it asks for; a name
// that no spec or variable can have finds nothing.
std::vector<std::string> reference_items(ZQDatabase& db, const std::string& spec, const std::string& tag)
{
    std::vector<std::string> items;
    // A spec that cannot be found is told as the single item of the list, so the user reads the
    // message in the prompt and the script gets no error. For the spec Room and the tag Name the
    // reference text is "${Room} $<Name>".
    if (!ZQDBParser::is_name(spec)) {
        items.push_back("Cannot find spec " + spec);
    } else if (ZQDBParser::is_name(tag)) {
        (void)db.reference_values("${" + spec + "} $<" + tag + ">",
                                  items); // A reference that does not read finds nothing.
    } else if (spec != ZQDatabase::SystemWord && !db.find_spec_by_name(spec)) {
        // Reached when the tag is no name: an unknown spec still gets its message, while a known
        // one, or the system word, leaves the list empty.
        items.push_back("Cannot find spec " + spec);
    }
    return items;
}

QScriptValue zq_prompt_db(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    if (!object)
        return context->argument(0);
    return guarded(context, [&] {
        // Without a database the call answers quietly, and this comes before the prompter check,
        // so such a run raises no error about prompts either.
        ZQDatabase* db = run_database(*object);
        if (!db)
            return context->argument(0);
        ZQDBScriptPrompter* prompter = prompter_for(context);
        if (!prompter)
            return QScriptValue();
        // The values are gathered only once a prompt can be shown, so a refused prompt costs no
        // search.
        const std::vector<std::string> items = reference_items(*db, text_arg(context, 1), text_arg(context, 2));
        const std::string title = static_cast<ZQDBScriptEngineQt*>(engine)->script_name();
        return to_script(prompter->prompt_item(title, text_arg(context, 0), items,
                                               initial_index(items, text_arg(context, 3)),
                                               context->argument(4).toBool()));
    });
}

QScriptValue zq_gui_call(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        std::string p[4];
        // Arguments 1 to 4 fill p[0] to p[3], since argument 0 is the action's name.
        for (int i = 0; i < 4; ++i) {
            p[i] = text_arg(context, i + 1);
            // Arguments left out arrive as this text and are turned into empty ones:
            // ZQGuiCall("Act", "x") passes x and three empty texts. A script that passes the word
            // itself gets an empty text as well.
            if (p[i] == "undefined")
                p[i].clear();
        }
        ZQDatabase* db = run_database(*object);
        ZQActionMgr* manager = db ? db->action_manager() : nullptr;
        // Without a database or an action manager nothing is run, and the script is not told.
        if (manager) {
            const std::string source = static_cast<ZQDBScriptEngineQt*>(engine)->script_name();
            manager->run_by_name(source, -1, text_arg(context, 0), p[0], p[1], p[2], p[3]);
        }
        return context->argument(0);
    });
}

QScriptValue zq_call_all(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        const std::string name = text_arg(context, 0);
        // Left out, this is 0, and the loop ends after the first object that has the script.
        const int all = context->argument(1).toInt32();
        ZQDatabase* db = run_database(*object);
        if (!db)
            return context->argument(0);
        // The count is read again at every step: a script may add objects.
        for (int i = 0; i < db->object_count() && within_limits(engine); ++i) {
            ZQDBObject* target = db->object_at(i);
            if (!target || is_spec(target))
                continue;
            // An object without the script does not count as the first. If A lacks it and B and C
            // have it, 0 runs it on B alone and 1 runs it on B and C.
            if (run_found(*target, name) && all < 1)
                break;
        }
        // Unlike ZQCallSelf, this gives no error when no object had the script.
        return context->argument(0);
    });
}

QScriptValue zq_call_id(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject* object) {
        ZQDatabase* db = run_database(*object);
        ZQDBObject* target = db ? db->find_object(context->argument(1).toInt32()) : nullptr;
        // An unknown id, a missing database and a target without the script all pass without an
        // error; the answer is the name in each case.
        if (target)
            run_found(*target, text_arg(context, 0));
        return context->argument(0);
    });
}

bool value_matches(const std::string& pattern, const std::string& value)
{
    return text_match_pattern(pattern, value, ZQPattern::Wildcard);
}

QScriptValue zq_search_db(QScriptContext* context, QScriptEngine* engine)
{
    ZQDBObject* object = run_object(engine);
    // An empty array, not the first argument, so that a script can loop over the answer without
    // testing its type.
    if (!object)
        return engine->newArray(0);
    return guarded(context, [&] {
        const std::string spec = text_arg(context, 0);
        const std::string tag = text_arg(context, 1);
        const std::string pattern = text_arg(context, 2);
        std::vector<int> ids;
        ZQDatabase* db = run_database(*object);
        // A null database ends the loop before its first step, which gives an empty array.
        for (int i = 0; db && i < db->object_count() && within_limits(engine); ++i) {
            const ZQDBObject* o = db->object_at(i);
            if (!o || o->state() == 'D' || is_spec(o))
                continue;
            // The star takes objects of any spec, also those with none. Otherwise the object's own
            // spec must bear exactly this name; an object whose spec is merely based on it is left
            // out.
            if (spec != "*") {
                const ZQObjectSpec* own = db->find_spec(o->spec_id());
                if (!own || own->name() != spec)
                    continue;
            }
            bool found = false;
            std::string value;
            if (tag == "*") {
                // Stops at the first variable that matches, so an object's id enters the result
                // once however many of its values fit.
                for (int k = 0; k < o->variable_count(false) && !found; ++k)
                    found = value_matches(pattern, o->variable_value_at(k));
            } else if (o->variable_value(tag, value)) {
                found = value_matches(pattern, value);
            }
            if (found)
                ids.push_back(o->id());
        }
        // The ids stand in the order of the database's objects. If the limits end the search
        // early, the array holds those found until then.
        QScriptValue array = engine->newArray(static_cast<uint>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            array.setProperty(static_cast<quint32>(i), QScriptValue(ids[i]));
        return array;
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
        // Stays false for an operator that is none of the five below, so "!=" gives 0 whatever the
        // dates are.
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
        // The answer is the number 1 or 0, not a script boolean, which matters to a script that
        // compares it strictly.
        return QScriptValue(holds ? 1 : 0);
    });
}

QScriptValue zq_date_eval(QScriptContext* context, QScriptEngine* engine)
{
    if (!run_object(engine))
        return context->argument(0);
    return guarded(context, [&] {
        const ZQDate d = date_from_text(text_arg(context, 0));
        // A text that does not read as a valid date gives an empty text and no error, so a script
        // can use this call to test its input.
        return to_script(d.is_valid() ? d.format(std::string()) : std::string());
    });
}

// Only web and mail addresses open; any other URL is a script error the
// script can catch, so a data file cannot start a local file or program.
QScriptValue zq_open_url(QScriptContext* context, QScriptEngine* engine)
{
    return on_run_object(context, engine, [&](ZQDBObject*) {
        const std::string url = text_arg(context, 0);
        std::string encoded;
        if (!ZQUrlOpener::is_allowed(url, &encoded))
            return raise(context, "Cannot open the URL " + url);
        // The opener gets the form that is_allowed wrote, not the script's own text. With no
        // opener installed nothing opens, and the call still answers as usual.
        if (ZQUrlOpener::Opener opener = ZQUrlOpener::installed())
            opener(encoded);
        return context->argument(0);
    });
}

void add(QScriptEngine& engine, const char* name, QScriptEngine::FunctionSignature fn)
{
    // The 0 is only the function's length property in the script; it does not limit the arguments,
    // which each function reads by position.
    engine.globalObject().setProperty(QString::fromLatin1(name), engine.newFunction(fn, 0));
}

} // namespace

// Scripts call the functions by these names, so renaming one breaks every script that uses it. Any
// QScriptEngine is accepted, but on one that is not a ZQDBScriptEngineQt the functions find no
// object and give their neutral answers.
void zq_add_script_functions(QScriptEngine& engine)
{
    add(engine, "ZQGet", &zq_get);
    add(engine, "ZQSet", &zq_set);
    add(engine, "ZQSetSpec", &zq_set_spec);
    add(engine, "ZQPromptText", &zq_prompt_text);
    add(engine, "ZQPromptChoice", &zq_prompt_choice);
    add(engine, "ZQPromptDB", &zq_prompt_db);
    add(engine, "ZQGuiCall", &zq_gui_call);
    add(engine, "ZQCallSelf", &zq_call_self);
    add(engine, "ZQCallParent", &zq_call_parent);
    add(engine, "ZQCallChild", &zq_call_child);
    add(engine, "ZQCallAll", &zq_call_all);
    add(engine, "ZQCallID", &zq_call_id);
    add(engine, "ZQSearchDB", &zq_search_db);
    add(engine, "ZQDateCompare", &zq_date_compare);
    add(engine, "ZQDateEval", &zq_date_eval);
    add(engine, "ZQOpenUrl", &zq_open_url);
}

} // namespace ZQTarvel
