// The zuvor's built-in variables of every object spec, and the default
// specs of its kinds.
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

// One row of the table that object_spec turns into system variables; the three members go to the
// ZQVarSpec constructor as they stand. Only the Priority row fills param, with the format %.1f.
struct BuiltIn {
    const char* tag;
    char constraint;
    const char* param;
};

// The fields every dated item answers by object-spec field name, in the order object specs list them.
const BuiltIn BuiltIns[] = {
    {"Id", 'n', ""},
    {"Spec", 'n', ""},
    {"Title", 'n', ""},
    {"Details", 'n', ""},
    {"Children", 'n', ""},
    {"EntryType", 'n', ""},
    {"Start_Time", 'd', ""},
    {"End_Time", 'd', ""},
    {"Start_After", 'd', ""},
    {"Due_Date", 'd', ""},
    {"Repeating", 'b', ""},
    {"Repeat_Start", 'n', ""},
    {"Repeat_Due", 'n', ""},
    {"Begin_Repeating", 'd', ""},
    {"Finish_Repeating", 'd', ""},
    {"Exclude_Repeating", 'n', ""},
    {"Duration", 'u', ""},
    {"TotalDuration", 'u', ""},
    {"Remaining", 'n', ""},
    {"TotalRemaining", 'u', ""},
    {"Spent", 'u', ""},
    {"Complete", 'n', ""},
    {"IsComplete", 'n', ""},
    {"IsActive", 'n', ""},
    {"AutoProgress", 'n', ""},
    {"Priority", 'f', "%.1f"},
    {"Depend_Title", 'n', ""},
    {"Prevent_Other_Depend", 'n', ""},
    {"Prevent_Depend", 'n', ""},
    {"Resource", 'n', ""},
    {"TimeType", 'n', ""},
    {"Baseline_Duration", 'n', ""},
    {"Baseline_Start", 'd', ""},
    {"Baseline_End", 'd', ""},
    {"Baseline_Progress", 'b', ""},
    {"Bookmark", 'b', ""},
    {"Preserve", 'b', ""},
    {"Report", 'b', ""},
    {"Command", 'n', ""},
    {"ExecCommand", 'n', ""},
};

// A spec name with its definition text. Each statement in a text ends with a newline, so
// define_spec can append the text to what a user wrote and still keep one statement to a line.
struct DefaultSpec {
    const char* name;
    const char* text;
};

// Child lines name the holders' container tags; "Object" is the database's generic list.
const DefaultSpec DefaultSpecs[] = {
    {"DefaultJournal", "$<EntryType> = eval(\"Journal\");\n"},
    {"DefaultEvent", "$<EntryType> = eval(\"Event\");\n"},
    {"DefaultPerson", "$<EntryType> = eval(\"Person\");\n"
                      "$[j] = ${DefaultJournal}[];\n"
                      "$[a] = ${DefaultEvent}[];\n"},
    {"DefaultGroup", "$<EntryType> = eval(\"Person\");\n"
                     "$[j] = ${DefaultJournal}[];\n"
                     "$[a] = ${DefaultEvent}[];\n"
                     "$[p] = ${DefaultPerson}[];\n"},
    {"DefaultPrayer", "$<EntryType> = eval(\"Prayer\");\n"
                      "$[j] = ${DefaultJournal}[];\n"
                      "$[a] = ${DefaultEvent}[];\n"},
    {"TopLevel", "$[Object] = ${Default}[];\n"
                 "$[y] = ${DefaultPrayer}[];\n"
                 "$[p] = ${DefaultPerson}[];\n"
                 "$[j] = ${DefaultJournal}[];\n"
                 "$[a] = ${DefaultEvent}[];\n"
                 "$[g] = ${DefaultGroup}[];\n"},
};

// Gathers plain pointers and skips null entries. The list is a snapshot: later changes to the
// container do not disturb a loop over it, and the list deletes nothing.
template <class T>
void collect(const ZQDBContainer<T>& container, std::vector<ZQDBObject*>& list)
{
    for (int i = 0; i < container.count(); ++i)
        if (T* o = container.get(i))
            list.push_back(o);
}

} // namespace

int ZQZuvor::object_spec(ZQObjectSpec& spec)
{
    for (const BuiltIn& b : BuiltIns)
        ZQ_CHECK(spec.add_var_spec(new ZQVarSpec(b.tag, std::string(), ZQVarKind::SysValue, b.constraint, b.param)));
    return ZQErrC_ok;
}

// Creates the spec when the name is unknown and otherwise edits the existing one. With replace
// false, a present text A and a default B give A, a newline, then B; with replace true only B is
// left. An equal text returns early, without opening an edit.
int ZQZuvor::define_spec(const std::string& name, const std::string& text, bool replace)
{
    ZQObjectSpec* spec = find_spec_by_name(name);
    if (!spec) {
        // The pointer goes to add_spec by reference, so whatever add_spec does not take over is
        // freed when this block ends.
        std::unique_ptr<ZQObjectSpec> created(new ZQObjectSpec(name));
        created->set_definition_text(text);
        ZQ_CHECK(add_spec(created));
        return ZQErrC_ok;
    }
    const std::string& present = spec->definition_text();
    if (present == text)
        return ZQErrC_ok;
    // The user's own text is kept ahead of the default unless replacing.
    const std::string wanted = replace ? text : present + "\n" + text;
    // An existing spec is changed only between begin_edit and finish_edit on the same id. The
    // wanted text is a string of its own, complete before the edit starts.
    ZQ_CHECK(begin_edit(spec->id(), false, -1));
    spec->set_definition_text(wanted);
    ZQ_CHECK(finish_edit(spec->id(), "Edit objectspec"));
    return ZQErrC_ok;
}

// Works in three stages: define the texts, resolve them, then hand existing objects over to the
// new specs. The last stage looks specs up by name, so it has to follow the first.
int ZQZuvor::write_entry_type_scripts()
{
    ZQ_TRY
    {
        for (const DefaultSpec& d : DefaultSpecs)
            ZQ_CHECK(define_spec(d.name, d.text, false));
        // The texts refer to one another and to "Default": all are in place before any is resolved.
        ZQ_CHECK(ensure_default_specs());
        ZQ_CHECK(resolve_specs(true));

        // Linking again while adopting changes the containers: the lists are taken first.
        struct Pass {
            // Filled by position: collect puts the prayers into passes[0], which pairs them with
            // DefaultPrayer and the tag y. Reordering the passes means changing the indexes below
            // as well.
            std::vector<ZQDBObject*> objects;
            const char* spec;
            const char* member;
        };
        Pass passes[] = {{{}, "DefaultPrayer", "y"},
                         {{}, "DefaultGroup", "g"},
                         {{}, "DefaultPerson", "p"},
                         {{}, "DefaultJournal", "j"},
                         {{}, "DefaultEvent", "a"}};
        collect(m_prayerData->prayers(), passes[0].objects);
        collect(m_personData->groups(), passes[1].objects);
        collect(m_personData->people(), passes[2].objects);
        collect(m_journalData->m_journals, passes[3].objects);
        collect(m_eventData->m_events, passes[4].objects);
        for (const Pass& pass : passes)
            for (ZQDBObject* o : pass.objects)
                ZQ_CHECK(adopt_default_spec(*o, pass.spec, pass.member));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQZuvor::adopt_default_spec(ZQDBObject& object, const std::string& specName, const std::string& memberTag)
{
    // Only an object with no member tag or the generic one is moved, to this zuvor's own list. A
    // journal already tagged j under a person keeps its parent.
    if (object.member_tag().empty() || object.member_tag() == "Object")
        ZQ_CHECK(reparent_object(&object, this, memberTag));
    const int defaultId = spec_id_for_name(DefaultSpecName);
    const int specId = spec_id_for_name(specName);
    // An unknown spec name is no error; the object keeps the spec it has, though it may already
    // have been moved above.
    if (specId < 0)
        return ZQErrC_ok;
    // An object spec of the user's own stays.
    if (object.spec_id() >= 0 && object.spec_id() != defaultId)
        return ZQErrC_ok;
    // Reached only by objects with no spec, shown by a negative id, or with the one named by
    // DefaultSpecName.
    ZQ_CHECK(apply_spec(&object, specId, false));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
