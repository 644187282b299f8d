/*
 * Implements the entry of the zuvor's tree: its storage, copying, stored form, kind, startability
 * and work days, and the prefetching used by walks over many entries. The data sits in an Impl
 * owned by the entry, split into aspects that each get a pointer back to their entry through
 * bind_aspects. The kind exists twice: the entry's own, which is stored, and the one in force,
 * which can come from the children. Changes to the plan go through reset_plan, which tells the
 * zuvor what to recalculate. The sub-item functions at the end pack a code and an index into one
 * number.
 */
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <typeinfo>

namespace ZQTarvel {

const char* const ZuvorEntryClassName = "ZuvorEntry";
const char* const ZuvorEntryTag = "e";
const char* const ZuvorEntryOldTag = "E";

namespace {
// The constructor of the one static object registers the class during static initialisation, so
// that entries can be created by class name.
struct RegisterZuvorEntry {
    RegisterZuvorEntry() { zq_register_class(ZuvorEntryClassName, &ZuvorEntry::create_object); }
} g_registerZuvorEntry;

// Shown in the list of calendars with id -1. Unless a time type bears this very name, is_work_day
// finds no match for it and uses the entry's own time type, which is what the text promises.
const char* const kDefaultCalendar = "<Default> (Own Work Time)";
} // namespace

// Each entry owns exactly one of these, and assignment copies the contents, never the pointer.
struct ZuvorEntry::Impl {
    Impl() : m_children(ZuvorEntryTag), m_entryType(ZQKindObject) {}

    // What the passes over the whole tree read of every entry comes first,
    // so that a walk touches few cache lines of each entry.
    ZQDBContainer<ZuvorEntry> m_children;
    // The orig part is the entry's own kind and the only one stored; calc is the kind in force,
    // derived again after loading or a change of kind.
    ZQCalcPair<char> m_entryType;
    bool m_needRecalculate = true;
    std::int64_t m_lastRecalculate = 0;
    EntryPriority m_priority;
    EntryTime m_time;
    EntryRepeat m_oldRepeat;
    EntryProperties m_props;
    EntryDue m_due;
    EntryDepend m_depend;
    ZQDateRepeat m_repeat;
    EntryBaseline m_baseline;
    EntrySpent m_spent;
    EntryPlan m_plan;
    EntryCommand m_command;
    ZQDuration m_timeQuery;
    // The end of time stands for no planned start, so an entry without one compares as later than
    // any real date.
    ZQDate m_planStart = ZQDate::END_OF_TIME;
};

ZuvorEntry::ZuvorEntry() : impl(new Impl)
{
    // The base part has just been constructed, so only this class's own data needs resetting. This
    // also binds the aspects, which must happen before anything uses them.
    reset(false);
}

ZuvorEntry::ZuvorEntry(const ZuvorEntry& other) : ZQDEntry(other), impl(new Impl)
{
    // The aspects are bound to the new entry before the values are copied in, so they do not refer
    // to the source entry.
    reset(false);
    *this = other;
}

ZuvorEntry& ZuvorEntry::operator=(const ZuvorEntry& other)
{
    // Assigning an entry to itself must change nothing, so it leaves before any aspect copies from
    // itself.
    if (&other == this)
        return *this;
    ZQDEntry::operator=(other);
    Impl& d = *impl;
    const Impl& o = *other.impl;
    d.m_entryType = o.m_entryType;
    d.m_props = o.m_props;
    d.m_due = o.m_due;
    d.m_baseline = o.m_baseline;
    d.m_priority = o.m_priority;
    d.m_spent = o.m_spent;
    // The planned sessions are stored data: a copy (an edit's backup among
    // them) must carry them, or putting the backup back would lose them.
    d.m_plan.copy_planned(o.m_plan);
    d.m_depend = o.m_depend;
    d.m_command = o.m_command;
    d.m_repeat = o.m_repeat;
    d.m_timeQuery = o.m_timeQuery;
    d.m_planStart = o.m_planStart;
    // The children and the recalculation marks stay the copy's own.
    return *this;
}

ZuvorEntry::~ZuvorEntry()
{
    delete impl;
}

int ZuvorEntry::create_object(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZuvorEntry>(out, source, ZuvorEntryClassName);
}

void ZuvorEntry::register_class()
{
    ZQObject::register_class(ZuvorEntryClassName, &ZuvorEntry::create_object);
}

void ZuvorEntry::bind_aspects()
{
    Impl& d = *impl;
    d.m_props.set_parent(this, this);
    d.m_due.set_parent(this, this);
    d.m_baseline.set_parent(this, this);
    d.m_oldRepeat.set_parent(this, this);
    d.m_priority.set_parent(this, this);
    d.m_spent.set_parent(this, this);
    d.m_time.set_parent(this, this);
    d.m_plan.set_parent(this, this);
    d.m_depend.set_parent(this, this);
    d.m_command.set_parent(this, this);
}

// Puts the entry's own data back to its starting state; with base set, the inherited part is reset
// as well. The entry ends up marked for recalculation.
void ZuvorEntry::reset(bool base)
{
    Impl& d = *impl;
    bind_aspects();
    if (base)
        ZQDEntry::reset(true);
    d.m_entryType.orig = ZQKindObject;
    d.m_entryType.calc = ZQKindObject;
    // The rule is left as it is, and the two aspects without data have nothing to reset.
    d.m_props.clear();
    d.m_due.clear();
    d.m_baseline.reset();
    d.m_priority.clear();
    d.m_spent.clear();
    d.m_plan.reset();
    d.m_depend.clear();
    d.m_command.reset();
    d.m_needRecalculate = true;
    d.m_lastRecalculate = 0;
    d.m_timeQuery = ZQDuration::ZERO;
    d.m_planStart = ZQDate::END_OF_TIME;
    register_class();
    // A reset of the stored-object part keeps its containers: register the children once.
    if (container(ZuvorEntryTag) != &d.m_children)
        (void)add_container(&d.m_children); // A member's address: never null.
}

// Drops the repeat rule's slots and, where allowed, the prediction. Without a request the zuvor is
// not consulted: the prediction goes at once and nothing is marked. With a request, a running
// zuvor keeps the old prediction on show, but availability and plans are still marked for
// recalculation.
void ZuvorEntry::reset_plan(bool request)
{
    impl->m_repeat.clear_slots();
    Zuvor* owner = request ? zuvor() : nullptr;
    // While the zuvor's thread plans, the old plan stays on show until the
    // new one is taken; a run here starts from no predictions anyway.
    if (!owner || !owner->isRunning())
        impl->m_plan.clear_prediction();
    if (owner)
        owner->mark_for_recalculation(Recalc::Availability | Recalc::Plans);
}

Zuvor* ZuvorEntry::zuvor() const
{
    // Gives null for an entry that is in no database, or in one that is not a Zuvor; callers have
    // to check.
    return dynamic_cast<Zuvor*>(database());
}

// The stored form: the kind, the texts and flags of files before version 10,
// the repeat rule, the ten aspects in their fixed order, then the dated-entry
// part under "D".
int ZuvorEntry::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags carry the version of the format, which decides on the old fields here and on the
    // container tag at the end.
    const int version = flags;
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "et", ZQSrlValue<char>(d.m_entryType.orig)));
    if (version < 10) {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "t", m_summary, true));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "e", m_text, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "bm", ZQSrlValue<bool>(m_bookmark, false)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "ps", ZQSrlValue<bool>(m_preserve, false)));
    }
    // The member routine copies its default: writing, a rule with nothing
    // to write is passed over without that copy.
    if (in || !(d.m_repeat == ZQDateRepeat::default_rule()))
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Re",
                              ZQSrlValue<ZQDateRepeat>(d.m_repeat, ZQDateRepeat::default_rule())));
    ZQ_CHECK(d.m_props.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_due.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_baseline.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_oldRepeat.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_priority.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_spent.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_time.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_plan.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_depend.serialise(in, out, prefix, flags));
    ZQ_CHECK(d.m_command.serialise(in, out, prefix, flags));
    ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
    // These steps need the members to be read: the command is parsed from what was just loaded,
    // and the rule is tied to this entry again because loading may have replaced it.
    if (in) {
        ZQ_CHECK(d.m_command.parse());
        ZQ_CHECK(d.m_repeat.set_config(this));
        // Until the next recalculation the kind in force is what the entry itself says.
        d.m_entryType.calc = calc_entry_type();
        // Files before version 10 kept the children under "E", while the container is registered
        // under "e"; the rename brings the two together.
        if (version < 10)
            rename_container_tag(ZuvorEntryOldTag, ZuvorEntryTag);
    }
    return ZQErrC_ok;
}

std::ostream& ZuvorEntry::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ZuvorEntry", stream, indent);
    o.add("impl->m_entryType.orig", std::string(1, d.m_entryType.orig));
    o.add("impl->m_entryType.calc", std::string(1, d.m_entryType.calc));
    d.m_props.dump(o.section("impl->m_props"), indent + 1);
    d.m_due.dump(o.section("impl->m_due"), indent + 1);
    d.m_baseline.dump(o.section("impl->m_baseline"), indent + 1);
    d.m_repeat.dump(o.section("impl->m_repeat"), indent + 1);
    d.m_oldRepeat.dump(o.section("impl->m_oldRepeat"), indent + 1);
    d.m_priority.dump(o.section("impl->m_priority"), indent + 1);
    d.m_spent.dump(o.section("impl->m_spent"), indent + 1);
    d.m_time.dump(o.section("impl->m_time"), indent + 1);
    d.m_plan.dump(o.section("impl->m_plan"), indent + 1);
    d.m_depend.dump(o.section("impl->m_depend"), indent + 1);
    d.m_command.dump(o.section("impl->m_command"), indent + 1);
    o.add_value("impl->m_needRecalculate", d.m_needRecalculate ? 1 : 0);
    o.add_value("impl->m_lastRecalculate", d.m_lastRecalculate);
    o.add_value("impl->m_timeQuery", d.m_timeQuery);
    o.add_value("impl->m_planStart", d.m_planStart);
    ZQDEntry::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// Ids are held in two places, in the inherited part and in the dependencies. Both must change, or
// a dependency would go on naming the old id.
int ZuvorEntry::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    ZQ_CHECK(impl->m_depend.replace_id(oldId, newId));
    return ZQErrC_ok;
}

int ZuvorEntry::on_delete()
{
    impl->m_depend.reset_calculated();
    return ZQErrC_ok;
}

void ZuvorEntry::on_bound()
{
    impl->m_plan.note_bound();
}

// The entry's own kind, without regard to the children; get_entry_type gives the kind in force.
char ZuvorEntry::kind_letter() const
{
    return impl->m_entryType.orig;
}

// Goes by the entry's own kind, unlike is_schedulable. An object whose children are all tasks can
// be schedulable and still not depend on anything.
bool ZuvorEntry::can_depend() const
{
    const char kind = kind_letter();
    return kind == ZQKindTask || kind == ZQKindEvent;
}

const ZQDateRepeat& ZuvorEntry::repeat() const
{
    return impl->m_repeat;
}

ZQDateRepeat& ZuvorEntry::repeat()
{
    return impl->m_repeat;
}

void ZuvorEntry::time_changed()
{
    reset_plan(true);
}

// A complete entry or one with active dependencies is never startable, whatever its children say.
// Otherwise a parent is startable as soon as one child is, found by recursion, and its own start
// date is not looked at.
bool ZuvorEntry::is_startable() const
{
    if (is_complete() || impl->m_depend.get_active_depends() > 0)
        return false;
    if (child_count() > 0) {
        for (int i = 0; i < child_count(); ++i) {
            const ZuvorEntry* child = get_child(i);
            if (child && child->is_startable())
                return true;
        }
        return false;
    }
    const ZQDate& after = m_start.calc;
    // No valid start date means no restriction. With one, the entry can start from that very
    // moment on.
    return !after.is_valid() || date_now() >= after;
}

bool ZuvorEntry::is_schedulable() const
{
    const char kind = impl->m_entryType.calc;
    return kind == ZQKindTask || kind == ZQKindEvent;
}

bool ZuvorEntry::is_work_day(const ZQDateDetails& details, const std::string& calendar) const
{
    const ZQDateRepeat& rule = impl->m_repeat;
    // Exclusions come before any calendar, so an excluded day is no work day even if the resource
    // works then. The date is made from a copy, which leaves the caller's details as they were.
    if (rule.exclusions().count() > 0) {
        ZQDateDetails day = details;
        if (rule.is_excluded(day.to_date(ZONE_KEEP)))
            return false;
    }
    // The work days of the entry's resource, in the named or the entry's time type.
    const Zuvor* owner = zuvor();
    const Resource* resource = owner ? owner->find_resource(impl->m_props.get_resource_id()) : nullptr;
    // Without a resource there are no personal work days, so the day's own answer counts.
    if (!resource)
        return details.is_work_day();
    const TimeType* own = owner->find_time_type(impl->m_props.get_time_type_id());
    const TimeType* named = calendar.empty() ? nullptr : owner->find_time_type_by_name(calendar);
    // A calendar that is found by name wins over the entry's time type. An empty or unknown name
    // leaves named null, and the entry's time type decides.
    if (named)
        return resource->work_days().is_work_day(details, named->id());
    // With neither a named calendar nor a time type of its own, nothing restricts the entry, and
    // every day that is not excluded counts.
    if (!own)
        return true;
    return resource->work_days().is_work_day(details, own->id());
}

// Without a zuvor the list still holds the default line, so it is never empty.
ZQIdString ZuvorEntry::calendar_names() const
{
    ZQIdString names;
    if (const Zuvor* owner = zuvor())
        for (int i = 0; i < owner->time_type_count(); ++i)
            if (const TimeType* t = owner->get_time_type(i))
                names.add(ZQId(t->id(), -1, -1), t->name());
    names.add(ZQId(-1, -1, -1), kDefaultCalendar);
    names.sort();
    return names;
}

int ZuvorEntry::capabilities() const
{
    // Goes by the entry's own kind: an object made up of tasks gets the default case, although its
    // kind in force is that of a task.
    switch (impl->m_entryType.orig) {
    case ZQKindTask:
        return date_repeat_capabilities(3, 0);
    case ZQKindEvent:
        return date_repeat_capabilities(2, 0);
    default:
        return date_repeat_capabilities(0, 0);
    }
}

char ZuvorEntry::get_entry_type() const
{
    return impl->m_entryType.calc;
}

// An entry with a kind of its own keeps it. An object takes the kind its children share: two tasks
// make it a task, a task and an appointment leave it an object, and so does having no children.
char ZuvorEntry::calc_entry_type() const
{
    const char orig = impl->m_entryType.orig;
    if (orig != ZQKindObject)
        return orig;
    const ZQDBContainer<ZuvorEntry>& children = impl->m_children;
    char common = ZQKindObject;
    bool first = true;
    for (int i = 0; i < children.count(); ++i) {
        const ZuvorEntry* child = children.get(i);
        if (!child)
            continue;
        // This reads the child's kind in force without recalculating it, so in a deeper tree the
        // children must be brought up to date before their parent.
        const char kind = child->get_entry_type();
        if (first) {
            common = kind;
            first = false;
        } else if (kind != common) {
            return ZQKindObject;
        }
    }
    return common;
}

int ZuvorEntry::set_entry_type(char kind)
{
    Impl& d = *impl;
    // Setting the same kind again returns early, so the entry is not marked as modified for
    // nothing.
    if (kind == d.m_entryType.orig)
        return ZQErrC_ok;
    d.m_entryType.orig = kind;
    // The new kind must be in orig before this call, which reads it. On a change to object, the
    // children decide again.
    d.m_entryType.calc = calc_entry_type();
    // An appointment blocks its time unless told otherwise; other kinds cannot block.
    d.m_props.adjust_time_type_for_kind(kind);
    ZQ_CHECK(d.m_repeat.set_config(this));
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Sets only the kind in force. The stored kind is untouched, so the entry is not marked as
// modified.
void ZuvorEntry::set_calc_entry_type(char kind)
{
    impl->m_entryType.calc = kind;
}

// The aspects are reached through the impl pointer, so even a const entry hands out references
// that can be changed. These accessors mark nothing as modified or for recalculation.
EntryProperties& ZuvorEntry::get_properties() const { return impl->m_props; }
EntryDue& ZuvorEntry::get_due() const { return impl->m_due; }
EntryBaseline& ZuvorEntry::get_baseline() const { return impl->m_baseline; }
EntryRepeat& ZuvorEntry::get_repeat() const { return impl->m_oldRepeat; }
EntryPriority& ZuvorEntry::get_priority() const { return impl->m_priority; }
EntrySpent& ZuvorEntry::get_spent() const { return impl->m_spent; }
EntryTime& ZuvorEntry::get_time() const { return impl->m_time; }
EntryPlan& ZuvorEntry::get_plan() const { return impl->m_plan; }
EntryDepend& ZuvorEntry::get_depend() const { return impl->m_depend; }
EntryCommand& ZuvorEntry::get_command() const { return impl->m_command; }
ZQDateRepeat& ZuvorEntry::get_repeat_rule() const { return impl->m_repeat; }

bool ZuvorEntry::needs_recalculate() const { return impl->m_needRecalculate; }
void ZuvorEntry::set_needs_recalculate(bool on) { impl->m_needRecalculate = on; }
std::int64_t ZuvorEntry::last_recalculate() const { return impl->m_lastRecalculate; }
void ZuvorEntry::set_last_recalculate(std::int64_t stamp) { impl->m_lastRecalculate = stamp; }
const ZQDuration& ZuvorEntry::get_time_query() const { return impl->m_timeQuery; }
void ZuvorEntry::set_time_query(const ZQDuration& time) { impl->m_timeQuery = time; }
// Until a date is set, this is the end of time rather than an invalid date, so a validity test
// does not tell whether a start was planned.
const ZQDate& ZuvorEntry::get_plan_start() const { return impl->m_planStart; }
void ZuvorEntry::set_plan_start(const ZQDate& date) { impl->m_planStart = date; }

int ZuvorEntry::child_count() const
{
    return impl->m_children.count();
}

ZuvorEntry* ZuvorEntry::get_child(int index) const
{
    return impl->m_children.get(index);
}

// Meant to be called for each index in turn during a walk over the children. At index 0 it asks
// for the object of child 4 and the data of child 2; at index 2 it asks for the data of child 4,
// whose object has had two steps to arrive. Prefetches are only hints: leaving them out changes
// the speed, not the result.
void ZuvorEntry::prefetch_children_after(int index, bool wide) const
{
    const ZQDBContainer<ZuvorEntry>& children = impl->m_children;
    const int count = children.count();
    // Four ahead the entry itself (its first lines and the data pointer),
    // two ahead the data that pointer leads to, asked for two children ago;
    // the first dozen lines of the data hold the aspects the passes use.
    if (index + 4 < count)
        if (const ZuvorEntry* later = children.get(index + 4)) {
            const char* object = reinterpret_cast<const char*>(later);
            if (wide) {
                for (std::size_t at = 0; at < sizeof(ZuvorEntry); at += 64)
                    __builtin_prefetch(object + at);
            } else {
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
            __builtin_prefetch(&later->impl);
        }
    if (index + 2 < count)
        if (const ZuvorEntry* next = children.get(index + 2)) {
            const char* data = reinterpret_cast<const char*>(next->impl);
            // Counted in steps of 64 bytes, the wide form covers the first 768 bytes of the data
            // and the narrow one 192.
            const int lines = wide ? 12 : 3;
            for (int line = 0; line < lines; ++line)
                __builtin_prefetch(data + 64 * line);
        }
}

void ZuvorEntry::prefetch_state() const
{
    const Impl& d = *impl;
    // Only addresses inside the data are formed here, so apart from the impl pointer nothing of
    // the entry has to be loaded yet.
    __builtin_prefetch(&d.m_depend);
    __builtin_prefetch(reinterpret_cast<const char*>(&d.m_depend) + 64);
    __builtin_prefetch(&d.m_baseline);
    __builtin_prefetch(&d.m_spent);
    __builtin_prefetch(&d.m_plan);
}

void ZuvorEntry::prefetch_values() const
{
    const char* object = reinterpret_cast<const char*>(this);
    for (std::size_t at = 0; at < sizeof(ZuvorEntry); at += 64)
        __builtin_prefetch(object + at);
}

// Reaches for single values deep inside the aspects, where prefetch_state asks for the beginning
// of each aspect.
void ZuvorEntry::prefetch_value_parts() const
{
    const Impl& d = *impl;
    __builtin_prefetch(&d.m_due.total_progress());
    __builtin_prefetch(&d.m_spent.get_time_spent());
    __builtin_prefetch(&d.m_plan.get_must_start());
    __builtin_prefetch(&d.m_depend);
}

// Works over all objects of the database, eight ahead for the object and four ahead for its data.
// At index 0 these are objects 8 and 4, and near the end the bounds checks drop whichever does not
// exist.
void ZuvorEntry::prefetch_objects_after(const ZQDatabase& database, int index)
{
    const int count = database.object_count();
    if (index + 8 < count)
        if (const ZQDBObject* later = database.object_at(index + 8)) {
            const char* object = reinterpret_cast<const char*>(later);
            // The object may be of another, smaller class. Prefetching past its end does no harm,
            // because a prefetch of a bad address does not fault.
            for (std::size_t at = 0; at < sizeof(ZuvorEntry); at += 64)
                __builtin_prefetch(object + at);
        }
    if (index + 4 < count)
        if (const ZQDBObject* next = database.object_at(index + 4)) {
            next->prefetch_data();
            // The impl pointer may be read only once the object is known to be an entry. The exact
            // type test is cheaper than a dynamic_cast, and an object of a derived class merely
            // misses the hint.
            if (typeid(*next) == typeid(ZuvorEntry)) {
                const char* data = reinterpret_cast<const char*>(static_cast<const ZuvorEntry*>(next)->impl);
                for (int line = 0; line < 3; ++line)
                    __builtin_prefetch(data + 64 * line);
            }
        }
}

void ZuvorEntry::prefetch_calendar_after(const ZQDatabase& database, int index)
{
    // Asks for the general lines first; the part below adds the aspects for the same object, four
    // ahead.
    prefetch_objects_after(database, index);
    if (index + 4 < database.object_count())
        if (const ZQDBObject* next = database.object_at(index + 4); next && typeid(*next) == typeid(ZuvorEntry)) {
            const Impl& d = *static_cast<const ZuvorEntry*>(next)->impl;
            __builtin_prefetch(&d.m_props);
            __builtin_prefetch(&d.m_due);
            __builtin_prefetch(&d.m_repeat);
            __builtin_prefetch(&d.m_plan);
            // The planned set lies lines further into the plan: every
            // entry's count of it is read.
            __builtin_prefetch(&d.m_plan.get_planned());
        }
}

const ZuvorEntry* ZuvorEntry::of_object(const ZQDBObject* object)
{
    // The exact match is a shortcut that avoids the slower cast for plain entries. Derived
    // classes, other objects and null all go to the dynamic_cast, which gives null where there is
    // no entry.
    if (object && typeid(*object) == typeid(ZuvorEntry))
        return static_cast<const ZuvorEntry*>(object);
    return dynamic_cast<const ZuvorEntry*>(object);
}

ZuvorEntry* ZuvorEntry::parent_entry() const
{
    ZQDBObject* up = parent();
    // The passes ask for every entry's parent; most are plain entries,
    // which need no search through the class tree.
    if (up && typeid(*up) == typeid(ZuvorEntry))
        return static_cast<ZuvorEntry*>(up);
    // A top-level entry's parent is most often the zuvor itself, which is
    // no entry: the search through its class tree would only say so.
    if (up && typeid(*up) == typeid(Zuvor))
        return nullptr;
    // Reached by parents of a derived or other class, and by a null parent, for which the cast
    // gives null again.
    return dynamic_cast<ZuvorEntry*>(up);
}

ZQDBContainer<ZuvorEntry>& ZuvorEntry::children() const
{
    return impl->m_children;
}

int ZuvorEntry::inherited_from(const std::string& field) const
{
    // These members belong to the inherited part, not to the aspects of the same name inside impl.
    // The names must match exactly, and any other field gives -1.
    if (field == "Priority")
        return m_priority.id;
    if (field == "Due_Date")
        return m_due.id;
    if (field == "Start_After")
        return m_start.id;
    if (field == "End_Time")
        return m_time.id;
    return -1;
}

// Entry kinds return the plain index, and the lower-case codes shift it by the letter's value
// times 100000. For 'a', which is 97 in ASCII, index 3 becomes 9700003. An unknown code gives 0,
// which looks the same as index 0 of an entry kind.
int zuvor_sub_item_id(int index, char code)
{
    switch (code) {
    case ZQKindEvent:
    case ZQKindAddress:
    case ZQKindJournal:
    case ZQKindPlace:
    case ZQKindMeasurement:
    case ZQKindTransaction:
    case ZQKindObject:
    case ZQKindPerson:
    case ZQKindRecord:
    case ZQKindTask:
    case ZQKindPrayer:
        return index;
    case 'a': case 'd': case 'n': case 'p': case 'r': case 's':
        // The index must stay from 0 to 99999. An index of 100000 with 'a' would give 9800000,
        // which reads back as kind 98 with index 0.
        return index + static_cast<int>(code) * 100000;
    default:
        return 0;
    }
}

int zuvor_sub_item_kind(int id)
{
    // Undoes the packing: 9700003 gives 97, the value of 'a'. A plain index below 100000 gives 0,
    // so the entry's kind cannot be recovered from such an id.
    return id / 100000;
}

int zuvor_sub_item_index(int id)
{
    // The counterpart to zuvor_sub_item_kind: 9700003 gives 3, and a plain index comes back
    // unchanged.
    return id % 100000;
}

} // namespace ZQTarvel
