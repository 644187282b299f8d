/*
 * Checks a database's objects against their specs and keeps the resulting findings in one ordered
 * list. A run enters through run(), which goes on with a sliced pass or lets check_all() choose
 * between a whole pass, a new sliced pass and a look at changed objects. These paths share
 * find_object_items(), which gathers findings without touching the list. A sliced pass keeps its
 * findings apart until end_pass() swaps them in. Whoever adds to or drops from m_items must keep
 * the per-object counts in m_itemsFor in step, through note_item() and forget_item().
 */
#include "LibDatabase/db/ZQDBChecker.h"

#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ZQTarvel {

namespace {
const char* const NewerAppText = "Cloud sync paused - Data from newer app version - Please update to latest app.";

// Puts the separator before each tag but the first: "a" and "b" give "a, b", and an empty list
// gives an empty text.
std::string join_tags(const std::vector<std::string>& tags)
{
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += tags[i];
    }
    return text;
}

// The tags of the object's own variables that its object spec does not define.
std::vector<std::string> undefined_tags(const ZQDBObject& object, const ZQObjectSpec& spec)
{
    std::vector<std::string> tags;
    for (int i = 0; i < object.variable_count(); ++i)
        if (!spec.find_var_spec(object.variable_tag_at(i)))
            tags.push_back(object.variable_tag_at(i));
    return tags;
}

// A slice in a step that has spent its share ends at a multiple of this.
int fitted_part(int sliceObjects)
{
    // 2500 gives 500; a slice of 3 would give 0, so the floor of 1 keeps the modulo in
    // continue_pass() from dividing by zero.
    return std::max(1, sliceObjects / 5);
}
} // namespace

// The tags each spec defines, for the objects of one pass over the database:
// thousands of objects share a few specs.
class ZQDBChecker::SpecTags
{
public:
    // Builds a spec's tag set on first use and answers later calls from it. The key is the spec's
    // address and the set isn't refreshed, so an instance must not outlive a change to the specs.
    bool defines(const ZQObjectSpec& spec, const std::string& tag)
    {
        auto found = m_tags.find(&spec);
        if (found == m_tags.end()) {
            std::unordered_set<std::string>& tags = m_tags[&spec];
            for (int i = 0; i < spec.var_spec_count(); ++i)
                if (const ZQVarSpec* v = spec.var_spec_at(i))
                    tags.insert(v->tag());
            found = m_tags.find(&spec);
        }
        return found->second.count(tag) > 0;
    }

private:
    std::unordered_map<const ZQObjectSpec*, std::unordered_set<std::string>> m_tags;
};

ZQDBChecker::ZQDBChecker() {}

ZQDBChecker::~ZQDBChecker() {}

void ZQDBChecker::init()
{
    // Without a database run() and check_all() return ok at once, so a new one must be set before
    // checking resumes. The slice size is kept.
    m_database = nullptr;
    m_items.clear();
    m_itemsFor.clear();
    reset_timing();
}

void ZQDBChecker::reset_timing()
{
    // A pass under way is dropped with what it found, while the findings in m_items stay.
    m_pass.reset();
    m_lastCheckTime = 0;
    m_lastCheckCount = -10000;
    // Any value below 0 makes check_all() choose a pass over every object.
    m_visitedCount = -10000;
}

int ZQDBChecker::run(int intervalSeconds, bool force)
{
    if (!m_database)
        return ZQErrC_ok;
    // A pass under way comes before the interval and the force flag: even a forced run does just
    // one more slice.
    if (m_pass) {
        bool done = false;
        ZQ_CHECK(continue_pass(false, done));
        // Findings added by others count here too: while one remains, time and count stay those of
        // the last clean check.
        if (done && m_items.empty()) {
            m_lastCheckTime = static_cast<std::int64_t>(std::time(nullptr));
            m_lastCheckCount = zq_change_counter(false);
        }
        return ZQErrC_ok;
    }
    if (!force) {
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        // With a clean check at second 1000 and an interval of 60, a run at 1059 is skipped; from
        // 1060 on the reported changes decide.
        if (now < m_lastCheckTime + intervalSeconds || !m_database->report_changes(m_lastCheckCount))
            return ZQErrC_ok;
    }
    ZQ_CHECK(check_all());
    // After a first slice m_items still holds the previous pass's findings, so an empty list
    // proves nothing until m_pass is gone.
    if (!m_pass && m_items.empty()) {
        m_lastCheckTime = static_cast<std::int64_t>(std::time(nullptr));
        m_lastCheckCount = zq_change_counter(false);
    }
    return ZQErrC_ok;
}

namespace {
// The findings that a check of the objects makes; the others are added and removed by others.
bool is_object_finding(int code)
{
    return code == ZQErrC_ExtraVariables || code == ZQErrC_InvalidChild || code == ZQErrC_UnfilledVariables;
}

// Compares position by position, which works because find_object_items() reports its kinds of
// finding in a fixed order and the list keeps that order.
bool same_findings(const std::vector<const ZQDBCheckItem*>& was, const std::vector<std::unique_ptr<ZQDBCheckItem>>& now)
{
    if (was.size() != now.size())
        return false;
    for (std::size_t i = 0; i < was.size(); ++i)
        if (was[i]->error_code() != now[i]->error_code() || was[i]->short_message() != now[i]->short_message() ||
            was[i]->message() != now[i]->message())
            return false;
    return true;
}
} // namespace

int ZQDBChecker::check_all()
{
    if (!m_database)
        return ZQErrC_ok;
    // Read before any object is visited, so that an object stamped while the check works still
    // counts as changed afterwards.
    const std::int64_t started = zq_change_counter(false);
    // The findings of an object depend on it, its parent and the specs: while
    // neither the specs nor the tree's shape moved, only the objects stamped
    // since the last pass are looked at again.
    const bool whole = m_visitedCount < 0 || m_database->last_shape_change() > m_visitedCount;
    if (m_pass) {
        // Asked for the whole check: the pass under way ends now.
        bool done = false;
        ZQ_CHECK(continue_pass(true, done));
        return ZQErrC_ok;
    }
    // With slices of 2500, a database of 2500 objects is checked at once and one of 2501 in
    // slices. m_visitedCount is left alone here, because end_pass() sets it.
    if (whole && m_sliceObjects > 0 && m_database->object_count() > m_sliceObjects) {
        // The same pass in slices, the first one now.
        m_pass.reset(new Pass);
        m_pass->started = started;
        m_pass->shape = m_database->last_shape_change();
        m_pass->objects = m_database->object_count();
        bool done = false;
        ZQ_CHECK(continue_pass(false, done));
        return ZQErrC_ok;
    }
    if (whole) {
        // Only the codes that a pass makes itself are cleared; findings with other codes stay,
        // ahead of the new ones.
        for (int code : {ZQErrC_ExtraVariables, ZQErrC_InvalidChild, ZQErrC_UnfilledVariables, ZQErrC_NewerAppVersion})
            remove_items_with_code(code);
        add_newer_app_items(m_items);
        SpecTags specTags;
        for (int i = 0; i < m_database->object_count(); ++i) {
            ZQDBObject* o = m_database->object_at(i);
            if (!o || o->state() == 'D' || !o->is_newer_than(m_lastCheckCount))
                continue;
            ZQ_CHECK(check_object(*o, specTags));
        }
    } else {
        // The clean-check count can be the later one, as run() reads the counter after the check:
        // with 500 visited and 510 clean, only objects stamped after 510 are looked at.
        ZQ_CHECK(check_changed(std::max(m_visitedCount, m_lastCheckCount)));
    }
    m_visitedCount = started;
    return ZQErrC_ok;
}

int ZQDBChecker::continue_pass(bool whole, bool& done)
{
    done = false;
    Pass& pass = *m_pass;
    // Objects came or went, or the shape moved, since the pass began: it
    // starts again, and after a few such starts goes at once.
    if (m_database->object_count() != pass.objects || m_database->last_shape_change() != pass.shape) {
        // Taken before the reset, which deletes the old Pass with its findings and leaves the
        // reference pass dangling; that is why now is bound afresh below.
        const int restarts = pass.restarts + 1;
        m_pass.reset(new Pass);
        m_pass->started = zq_change_counter(false);
        m_pass->shape = m_database->last_shape_change();
        m_pass->objects = m_database->object_count();
        m_pass->restarts = restarts;
        // The first and second restart still go in slices; the third runs to the end within this
        // call.
        whole = whole || restarts >= 3;
    }
    Pass& now = *m_pass;
    // With 6000 objects and slices of 2500, a slice starting at 5000 ends at 6000.
    const int end = whole ? now.objects : std::min(now.objects, now.next + m_sliceObjects);
    const int part = fitted_part(m_sliceObjects);
    // Made anew for each slice, so that a spec changed between two slices isn't judged by tags
    // remembered from before.
    SpecTags specTags;
    int i = now.next;
    // The time budget is asked only at whole parts past the start: a slice from 2500 with parts of
    // 500 first asks at 3000. Each slice therefore gets some objects done even when no time is
    // left.
    for (; i < end; ++i) {
        // The step's share spent: the rest waits for a later slice.
        if (!whole && i > now.next && (i - now.next) % part == 0 && ZQStepBudget::left_ms() <= 0)
            break;
        ZQDBObject* o = m_database->object_at(i);
        if (!o || o->state() == 'D' || !o->is_newer_than(m_lastCheckCount))
            continue;
        // Gathered in the pass and not in m_items, so readers of the list see no half-finished
        // result.
        ZQ_CHECK(find_object_items(*o, specTags, now.found));
    }
    now.next = i;
    if (now.next < now.objects)
        return ZQErrC_ok;
    ZQ_CHECK(end_pass());
    done = true;
    return ZQErrC_ok;
}

int ZQDBChecker::end_pass()
{
    // Taken out of m_pass first, so the pass no longer counts as under way whatever happens below;
    // the local pointer frees it.
    std::unique_ptr<Pass> pass(m_pass.release());
    for (int code : {ZQErrC_ExtraVariables, ZQErrC_InvalidChild, ZQErrC_UnfilledVariables, ZQErrC_NewerAppVersion})
        remove_items_with_code(code);
    add_newer_app_items(m_items);
    for (std::unique_ptr<ZQDBCheckItem>& item : pass->found) {
        note_item(*item);
        m_items.add(item.release());
    }
    // Set back to the start of the pass: if it began at 700 and an object from the first slice was
    // stamped 705, that object's findings are outdated and check_changed() must look at it again.
    m_visitedCount = pass->started;
    // What changed between the slices is looked at again, as the next run would.
    if (zq_change_counter(false) > pass->started)
        ZQ_CHECK(check_changed(std::max(m_visitedCount, m_lastCheckCount)));
    // The changes made between the slices are now covered as well, so the next check can start
    // from the present counter.
    m_visitedCount = zq_change_counter(false);
    return ZQErrC_ok;
}

// Each linked copy with a warning gives one finding, filed under the database's own id. As
// note_item() counts for m_items, the array passed in has to be that list.
void ZQDBChecker::add_newer_app_items(ZQPtrArray<ZQDBCheckItem>& items)
{
    for (int i = 0; i < m_database->external_count(); ++i) {
        ZQExternalDB* e = m_database->external_at(i);
        if (e && e->warning()) {
            ZQDBCheckItem* item = new ZQDBCheckItem(*m_database, ZQErrC_NewerAppVersion, NewerAppText, NewerAppText);
            items.add(item);
            note_item(*item);
        }
    }
}

// Works in three steps: collect the changed objects, compare their old findings with new ones, and
// rebuild the list only if something differs. Until the rebuild starts m_items is only read.
int ZQDBChecker::check_changed(std::int64_t since)
{
    std::vector<ZQDBObject*> changed;
    // When the database can't name the changed objects, any partial answer is dropped and every
    // object's stamp is tested instead.
    if (!m_database->objects_changed_since(since, changed)) {
        changed.clear();
        for (int i = 0; i < m_database->object_count(); ++i) {
            ZQDBObject* o = m_database->object_at(i);
            if (o && o->is_newer_than(since))
                changed.push_back(o);
        }
    }
    // What the objects looked at had before, and what they have now: only
    // theirs are gathered, as the list may hold a finding for every object.
    std::unordered_map<int, std::vector<const ZQDBCheckItem*>> was;
    was.reserve(changed.size());
    // Only changed objects that have findings get an entry, so with none of them the walk below
    // merely counts the newer-version warnings.
    for (const ZQDBObject* o : changed)
        if (m_itemsFor.count(o->id()))
            was.emplace(o->id(), std::vector<const ZQDBCheckItem*>());
    int newerApp = 0;
    for (const ZQDBCheckItem* item : m_items) {
        if (!item)
            continue;
        if (item->error_code() == ZQErrC_NewerAppVersion) {
            ++newerApp;
        } else if (!was.empty() && is_object_finding(item->error_code())) {
            const auto of = was.find(item->id());
            if (of != was.end())
                of->second.push_back(item);
        }
    }
    std::unordered_map<int, std::vector<std::unique_ptr<ZQDBCheckItem>>> now;
    bool moved = false;
    SpecTags specTags;
    for (ZQDBObject* o : changed) {
        // Creates an entry for every changed object, even one that is deleted or has no findings.
        // The rebuild relies on this: an empty entry means the old findings go, a missing one
        // means they are kept.
        std::vector<std::unique_ptr<ZQDBCheckItem>>& found = now[o->id()];
        if (o->state() != 'D')
            ZQ_CHECK(find_object_items(*o, specTags, found));
        const auto before = was.find(o->id());
        moved =
            moved || !same_findings(before == was.end() ? std::vector<const ZQDBCheckItem*>() : before->second, found);
    }
    int newerNow = 0;
    for (int i = 0; i < m_database->external_count(); ++i)
        if (ZQExternalDB* e = m_database->external_at(i))
            newerNow += e->warning() ? 1 : 0;
    // The warnings made here are all alike, so comparing their number is enough. Leaving early
    // also keeps the existing items in place, which matters to holders of pointers from item_at().
    if (!moved && newerApp == newerNow)
        return ZQErrC_ok;

    // The list as a pass over every object makes it: the others' findings,
    // the linked copies' warning, then each object's findings in object order.
    std::vector<ZQDBCheckItem*> all;
    all.reserve(static_cast<std::size_t>(m_items.count()));
    // From here the pointers in was must not be used, since the rebuild deletes the replaced
    // findings they point to.
    while (!m_items.empty())
        all.push_back(m_items.take_at(m_items.count() - 1));
    std::reverse(all.begin(), all.end());
    // The counts start from nothing, as each item put back below is noted again.
    m_itemsFor.clear();
    std::unordered_map<int, std::vector<std::unique_ptr<ZQDBCheckItem>>> kept;
    for (ZQDBCheckItem* raw : all) {
        std::unique_ptr<ZQDBCheckItem> item(raw);
        if (!item || item->error_code() == ZQErrC_NewerAppVersion)
            continue;
        if (is_object_finding(item->error_code())) {
            // A finding of an object that was looked at again isn't moved on, so it is deleted
            // when item leaves scope.
            if (!now.count(item->id()))
                kept[item->id()].push_back(std::move(item));
            continue;
        }
        note_item(*item);
        m_items.add(item.release());
    }
    add_newer_app_items(m_items);
    // Walking the objects puts the findings in object order; a kept finding whose id no object
    // carries any more is dropped along with kept.
    for (int i = 0; i < m_database->object_count(); ++i) {
        const ZQDBObject* o = m_database->object_at(i);
        if (!o)
            continue;
        auto fresh = now.find(o->id());
        auto& items = fresh != now.end() ? fresh->second : kept[o->id()];
        for (std::unique_ptr<ZQDBCheckItem>& item : items) {
            note_item(*item);
            m_items.add(item.release());
        }
        // The released pointers are null by now, so without this an id met a second time would
        // dereference them.
        items.clear();
    }
    return ZQErrC_ok;
}

// Appends to the list without removing what it already holds about the object, so calling it twice
// lists the same findings twice.
int ZQDBChecker::check_object(ZQDBObject& object)
{
    SpecTags specTags;
    ZQ_CHECK(check_object(object, specTags));
    return ZQErrC_ok;
}

int ZQDBChecker::check_object(ZQDBObject& object, SpecTags& specTags)
{
    // Collected first and added afterwards, so that a failed check adds no part of an object's
    // findings.
    std::vector<std::unique_ptr<ZQDBCheckItem>> found;
    ZQ_CHECK(find_object_items(object, specTags, found));
    for (std::unique_ptr<ZQDBCheckItem>& item : found) {
        note_item(*item);
        m_items.add(item.release());
    }
    return ZQErrC_ok;
}

int ZQDBChecker::find_object_items(ZQDBObject& object, SpecTags& specTags,
                                   std::vector<std::unique_ptr<ZQDBCheckItem>>& found)
{
    if (!m_database)
        return ZQErrC_ok;
    const auto finding = [&](int code, const char* title, const std::string& message) {
        found.emplace_back(new ZQDBCheckItem(object, code, title, message));
    };
    // The spec and parent checks use the database's own object with this id. If there is none they
    // are skipped, but the unfilled variables of the object passed in are still checked.
    ZQDBObject* self = m_database->find_object(object.id());
    if (self) {
        if (ZQObjectSpec* spec = m_database->find_spec(self->spec_id())) {
            // Most objects have every variable defined: the list is made only for those that do not.
            bool undefined = false;
            for (int i = 0; i < self->variable_count() && !undefined; ++i)
                undefined = !specTags.defines(*spec, self->variable_tag_at(i));
            const std::vector<std::string> extra =
                undefined ? undefined_tags(*self, *spec) : std::vector<std::string>();
            if (!extra.empty())
                finding(ZQErrC_ExtraVariables, "Extra variables",
                        "This entry has the following additional variables: " + join_tags(extra) + "." +
                            "   You will need to edit the object and remove them.");
        }
        ZQDBObject* parent = m_database->find_parent(object.id());
        ZQObjectSpec* parentSpec = parent ? m_database->find_spec(parent->spec_id()) : nullptr;
        // Objects directly under the store object may have any member tag, and a parent without a
        // spec sets no limits either.
        if (parentSpec && parent != m_database->store_object() && !parentSpec->find_child_def(self->member_tag()))
            finding(ZQErrC_InvalidChild, "Not valid child",
                    "This child entry (Name:" + self->member_tag() +
                        ") is not in the list of valid child names for the parent." +
                        "   It will need to be moved or change type.");
    }
    std::vector<std::string> unfilled;
    for (int i = 0; i < object.variable_count(); ++i) {
        // A supplied value is given: no variable is made to ask it.
        const ZQVariable* v = object.is_supplied_variable(i) ? nullptr : object.variable_at(i);
        // Reported only when all four hold: the variable exists, has no value yet, isn't derived
        // and is one the user is prompted for.
        if (v && !v->is_initialised() && !v->is_derived() && v->is_prompt())
            unfilled.push_back(v->tag());
    }
    // An object being edited is still being filled in.
    if (!unfilled.empty() && !object.is_locked())
        finding(ZQErrC_UnfilledVariables, "Unfilled variables",
                "This entry has the following unfilled variables: " + join_tags(unfilled) + "." +
                    "   You will need to edit the object and supply a value.");
    return ZQErrC_ok;
}

void ZQDBChecker::remove_items_with_code(int errorCode)
{
    // A negative code also deletes the findings that others added.
    if (errorCode < 0) {
        m_items.clear();
        m_itemsFor.clear();
        return;
    }
    // Looking first leaves the list untouched in the common case that no finding has this code.
    bool any = false;
    for (const ZQDBCheckItem* item : m_items)
        any = any || (item && item->error_code() == errorCode);
    if (!any)
        return;
    // One pass that keeps the order of the rest (thousands of findings may
    // go at once): the array gives up every element from its end, and those
    // kept join it again.
    std::vector<ZQDBCheckItem*> all;
    all.reserve(static_cast<std::size_t>(m_items.count()));
    while (!m_items.empty())
        all.push_back(m_items.take_at(m_items.count() - 1));
    // The elements were taken last to first, so walking them backwards restores the original
    // order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::unique_ptr<ZQDBCheckItem> item(*it);
        if (!item)
            continue;
        if (item->error_code() == errorCode) {
            // Must come before the item is deleted at the end of this turn, as the id is read from
            // it.
            forget_item(*item);
            continue;
        }
        m_items.add(item.release());
    }
}

void ZQDBChecker::note_item(const ZQDBCheckItem& item)
{
    ++m_itemsFor[item.id()];
}

void ZQDBChecker::forget_item(const ZQDBCheckItem& item)
{
    auto found = m_itemsFor.find(item.id());
    // Two findings go down to one and the entry stays; one goes down to zero and it is erased,
    // because has_items_for() tests only whether the entry exists.
    if (found != m_itemsFor.end() && --found->second <= 0)
        m_itemsFor.erase(found);
}

// A finding added under one of the codes a pass makes is gone after the next whole pass; under
// another code it stays until removed.
void ZQDBChecker::add_item(const ZQDBObject& object, int errorCode, const std::string& shortMessage,
                           const std::string& message)
{
    ZQDBCheckItem* item = new ZQDBCheckItem(object, errorCode, shortMessage, message);
    m_items.add(item);
    note_item(*item);
}

void ZQDBChecker::copy_items_from(const ZQPtrArray<ZQDBCheckItem>& items)
{
    // A copy of our own list would grow while it is read.
    std::vector<ZQDBCheckItem*> source(items.begin(), items.end());
    // Each finding is duplicated, so both lists own their items; nothing is filtered, and findings
    // already present appear again.
    for (ZQDBCheckItem* item : source)
        if (item) {
            ZQDBCheckItem* copy = new ZQDBCheckItem(*item);
            m_items.add(copy);
            note_item(*copy);
        }
}

bool ZQDBChecker::extra_variable_names(int objectId, std::vector<std::string>& names) const
{
    if (!m_database)
        return false;
    // Cleared only once a database is set; before that the caller's names stay as they were.
    names.clear();
    ZQDBObject* object = m_database->find_object(objectId);
    ZQObjectSpec* spec = object ? m_database->find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return false;
    names = undefined_tags(*object, *spec);
    return !names.empty();
}

int ZQDBChecker::remove_extra_variables(int objectId)
{
    if (!m_database)
        return ZQErrC_ok;
    ZQDBObject* object = m_database->find_object(objectId);
    ZQObjectSpec* spec = object ? m_database->find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return ZQErrC_ok;
    // Goes from the last index down, as a removal shifts those behind it: with extras at 1 and 2,
    // removing 2 first leaves 1 where it was. After a failure, variables already removed stay
    // removed.
    for (int i = object->variable_count() - 1; i >= 0; --i) {
        if (!spec->find_var_spec(object->variable_tag_at(i))) {
            int status = object->remove_variable(i);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
        }
    }
    return ZQErrC_ok;
}

bool ZQDBChecker::has_items_for(int objectId) const
{
    // Answered from the counts without walking the list, which may hold thousands of findings.
    return m_itemsFor.count(objectId) > 0;
}

// Shows the full message, not the short title, in list order; an object without findings adds
// nothing and still returns ok.
int ZQDBChecker::render_items(int objectId, ZQMarkupPage& page) const
{
    for (ZQDBCheckItem* item : m_items) {
        if (!item || item->id() != objectId)
            continue;
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(item->message(), 0, 0);
        paragraph->set_foreground_colour("#FF0000");
        paragraph->set_bold(true);
        page.add_element(paragraph);
    }
    return ZQErrC_ok;
}

std::ostream& ZQDBChecker::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBChecker", stream, indent);
    // Empty slots are skipped but the index still counts them, so a dumped number matches the
    // position item_at() takes.
    for (int i = 0; i < m_items.count(); ++i)
        if (ZQDBCheckItem* item = m_items.get(i))
            d.add("m_items", zq_dump_object(*item), i);
    d.add_value("m_lastCheckTime", m_lastCheckTime);
    d.add_value("m_lastCheckCount", m_lastCheckCount);
    return stream;
}

} // namespace ZQTarvel
