#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPlanList.h"
#include "AppVEDariruZozod/zuvor/EntryPriorityOrders.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"
#include "AppVEDariruZozod/zuvor/ZuvorQuery.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace ZQTarvel {

const char* const ZuvorResourceTag = "r";
const char* const ZuvorTimeTypeTag = "h";

namespace {

const char* const ClassName = "Zuvor";

// The entries a history step's plans are taken back for between two pulses.
constexpr std::size_t PulseEvery = 256;

struct RegisterZuvor {
    RegisterZuvor() { zq_register_class(ClassName, &Zuvor::create_object); }
} g_registerZuvor;

// Written on the main thread during start-up; read by every zuvor, the
// recalculation copies on the database threads among them.
std::atomic<int> g_variant{0};
std::atomic<bool> g_variantFixed{false};

int ZQErrC_VariantFixed = error_register_code("ZQErrC_VariantFixed", "The application variant is already fixed.");

// The first zuvor fixes the variant: from here on other threads may read it.
std::string fixed_type_name()
{
    g_variantFixed.store(true);
    return Zuvor::variant_type_name(g_variant.load());
}

} // namespace

struct Zuvor::Impl {
    Impl() : m_rootEntries(ZuvorEntryTag), m_resources(ZuvorResourceTag), m_timeTypes(ZuvorTimeTypeTag) {}

    ZQDBContainer<ZuvorEntry> m_rootEntries;
    ZQDBContainer<Resource> m_resources;
    ZQDBContainer<TimeType> m_timeTypes;
    ResourceCalendar m_calendar;
    bool m_hasPlans = false;
    std::map<int, ZQDate> m_resourceDates;
    // While a history step keeps the plans and the worked-out links: the
    // entries it lets go, by id (the last one let go of each). The store
    // keeps what a step replaced until after the step.
    std::unordered_map<int, const ZuvorEntry*>* m_replacedEntries = nullptr;
    // The calendar's candidates the free time's walk noted at the end of a
    // refresh (while noting), and the change counter and object list then.
    bool m_notingCandidates = false;
    bool m_candidatesNoted = false;
    std::int64_t m_candidatesCounter = -1;
    std::uint64_t m_candidatesRevision = 0;
    std::vector<const ZuvorEntry*> m_candidates;
    ZuvorSettings m_settings;
    int m_sessionId = -1;
    RecalculateMgr m_recalcMgr;
    EntryPriorityOrders m_priorityOrders;
    ZuvorImport m_zuvorImport;
    bool m_userData = true;
    EntryPlanList m_plannedList;
};

// The application variant.

int Zuvor::set_application_variant(int variant)
{
    if (g_variantFixed.load()) {
        if (variant == g_variant.load())
            return ZQErrC_ok;
        return error_report_internal(ZQErrC_VariantFixed, ZQ_HERE,
                                     "The application variant cannot change from %d to %d once a zuvor exists.",
                                     g_variant.load(), variant);
    }
    g_variant.store(variant);
    return ZQErrC_ok;
}

int Zuvor::application_variant()
{
    return g_variant.load();
}

std::string Zuvor::variant_type_name(int variant)
{
    switch (variant) {
    case 0:
        return "VEDariruZozod";
    case 1:
        return "ZQTarvelProject";
    default:
        return "ZQTarvelNotes";
    }
}

// Life cycle.

Zuvor::Zuvor() : ZQDBObject(), ZQZuvor(fixed_type_name()), impl(new Impl)
{
    reset();
}

// The zuvor core copies the database header and the module holders; the
// entries, resources and time types stay with the source.
Zuvor::Zuvor(const Zuvor& other) : ZQDBObject(other), ZQZuvor(other), impl(new Impl)
{
    reset();
    Impl& d = *impl;
    const Impl& o = *other.impl;
    d.m_calendar = o.m_calendar;
    d.m_settings = o.m_settings;
    d.m_sessionId = o.m_sessionId;
    d.m_zuvorImport = o.m_zuvorImport;
}

Zuvor::~Zuvor()
{
    // The background work reads this zuvor's data: it stops before that goes.
    stop_background();
    delete impl;
    impl = nullptr;
}

int Zuvor::create_object(ZQObject** out, const ZQObject* source)
{
    if (!source) {
        *out = static_cast<ZQDBObject*>(new Zuvor());
        return ZQErrC_ok;
    }
    const Zuvor* zuvor = dynamic_cast<const Zuvor*>(source);
    if (!zuvor)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Dynamic cast to Zuvor failed.");
    *out = static_cast<ZQDBObject*>(new Zuvor(*zuvor));
    return ZQErrC_ok;
}

void Zuvor::register_class()
{
    ZQObject::register_class(ClassName, &Zuvor::create_object);
}

void Zuvor::reset()
{
    Impl& d = *impl;
    d.m_settings.set_parent(this, this);
    // A reset of the stored-object part keeps its containers: register ours once.
    for (ZQDBContainerBase* c : {static_cast<ZQDBContainerBase*>(&d.m_rootEntries),
                                 static_cast<ZQDBContainerBase*>(&d.m_resources),
                                 static_cast<ZQDBContainerBase*>(&d.m_timeTypes)})
        if (container(c->tag()) != c)
            (void)add_container(c); // A member's address: never null.
    d.m_calendar.reset(true);
    d.m_hasPlans = false;
    d.m_resourceDates.clear();
    d.m_settings.set_defaults();
    d.m_sessionId = -1;
    d.m_recalcMgr.reset();
    d.m_priorityOrders.forget();
    d.m_zuvorImport.reset();
    d.m_userData = true;
    register_class();
}

// Stored form: the settings, the import definitions, the calendar and the
// user-data mark, then the zuvor core with the database part.
int Zuvor::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(serialise_planner(in, out, prefix, flags));
    ZQ_CHECK(serialise_data(in, out, "D", flags));
    return ZQErrC_ok;
}

int Zuvor::serialise_planner(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    ZQ_CHECK(d.m_settings.serialise(in, out, prefix, flags));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "zuvorImport", ZQSrlObject<ZuvorImport>(d.m_zuvorImport, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "calendar", ZQSrlObject<ResourceCalendar>(d.m_calendar, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "userData", ZQSrlValue<bool>(d.m_userData)));
    return ZQErrC_ok;
}

std::ostream& Zuvor::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o(ClassName, stream, indent);
    d.m_calendar.dump(o.section("impl->m_calendar"), indent + 1);
    o.add_value("impl->m_hasPlans", d.m_hasPlans ? 1 : 0);
    d.m_settings.dump(o.section("impl->m_settings"), indent + 1);
    o.add_value("impl->m_sessionId", d.m_sessionId);
    d.m_recalcMgr.dump(o.section("impl->m_recalcMgr"), indent + 1);
    d.m_zuvorImport.dump(o.section("impl->m_zuvorImport"), indent + 1);
    ZQZuvor::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// Database stages.

int Zuvor::create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId, ZQDBObject** out)
{
    ZuvorEntry* entry = nullptr;
    ZQ_CHECK(create_child_entry(parent, memberTag, specId, &entry));
    if (out)
        *out = entry;
    return ZQErrC_ok;
}

bool Zuvor::has_user_data() const
{
    return impl->m_userData;
}

int Zuvor::rebuild()
{
    // Whatever was merged or put back may change every plan.
    impl->m_recalcMgr.request(RecalcWant::Availability | RecalcWant::Immediate);
    ZQ_CHECK(ZQZuvor::rebuild());
    return ZQErrC_ok;
}

int Zuvor::object_spec(ZQObjectSpec& spec)
{
    ZQ_CHECK(ZQZuvor::object_spec(spec));
    ZQ_CHECK(spec.add_var_spec(new ZQVarSpec("Auto_Baseline", std::string(), ZQVarKind::SysValue, 'c',
                                             EntryBaseline::auto_baseline_choices())));
    return ZQErrC_ok;
}

ZQDatabase* Zuvor::create(const std::string&) const
{
    // The variant in force names the type, whatever the caller read.
    return new Zuvor();
}

ZQQuery* Zuvor::new_query() const
{
    return new ZuvorQuery();
}

// Entries.

int Zuvor::create_child_entry(ZQDBObject* parent, const std::string& memberTag, int specId, ZuvorEntry** out)
{
    if (out)
        *out = nullptr;
    impl->m_userData = true;
    if (!parent)
        parent = this;
    std::unique_ptr<ZQDBObject> object(new ZuvorEntry());
    ZuvorEntry* entry = static_cast<ZuvorEntry*>(object.get());
    ZQ_CHECK(add_object(object, parent, ZuvorEntryTag, memberTag, specId, std::string()));
    // The first child of an entry starts where its parent is.
    ZuvorEntry* parentEntry = dynamic_cast<ZuvorEntry*>(parent);
    if (parentEntry && parentEntry->child_count() == 1 && parentEntry->get_child(0) == entry)
        entry->get_time().set_time_slot(parentEntry->time_slot());
    if (out)
        *out = entry;
    return ZQErrC_ok;
}

ZuvorEntry* Zuvor::create_entry(ZQDBObject* parent, const std::string& memberTag, int specId)
{
    ZuvorEntry* entry = nullptr;
    if (error_is_failure(create_child_entry(parent, memberTag, specId, &entry)))
        return nullptr;
    return entry;
}

void Zuvor::mark_for_recalculation(ZQFlags<Recalc> wanted)
{
    const bool availability = wanted.has(Recalc::Availability);
    const bool plans = wanted.has(Recalc::Plans);
    const bool foreground = wanted.has(Recalc::Foreground);
    const bool immediate = wanted.has(Recalc::Immediate);
    if (plans)
        impl->m_recalcMgr.request(zq_flag_if(availability, RecalcWant::Availability) |
                                  zq_flag_if(foreground, RecalcWant::Foreground) |
                                  zq_flag_if(immediate, RecalcWant::Immediate));
    else
        impl->m_recalcMgr.mark(zq_flag_if(availability, RecalcWant::Availability) |
                               zq_flag_if(foreground, RecalcWant::Foreground) |
                               zq_flag_if(immediate, RecalcWant::Immediate));
}

void Zuvor::replacing_object(ZQDBObject& old)
{
    impl->m_recalcMgr.entry_passes().note_replaced(old);
    if (!impl->m_replacedEntries)
        return;
    if (const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(&old))
        (*impl->m_replacedEntries)[entry->id()] = entry;
}

int Zuvor::step_history_keeping_plans(bool back)
{
    // Only the entries the step reads again lose their plans: those are
    // taken from their old selves after the step. An entry read again also
    // keeps the links the last results gave its old self until the next
    // results come: taking those in then tells a change of links from the
    // step's reading alone.
    std::unordered_map<int, const ZuvorEntry*> replaced;
    struct Collect {
        std::unordered_map<int, const ZuvorEntry*>*& into;
        ~Collect() { into = nullptr; }
    } collect{impl->m_replacedEntries = &replaced};
    // The step stamps the zuvor's own record, which it reads again: where
    // the planner's part came back the same, the entry passes need not take
    // every entry for it.
    std::ostringstream before;
    ZQ_CHECK(serialise_planner(nullptr, &before, std::string(), app_file_version()));
    const std::int64_t stamp = last_update();
    ZuvorEntryPasses& passes = impl->m_recalcMgr.entry_passes();
    passes.note_step_begins(*this);
    ZQ_CHECK(back ? undo() : redo());
    passes.note_step_ended(*this);
    impl->m_replacedEntries = nullptr;
    std::ostringstream after;
    ZQ_CHECK(serialise_planner(nullptr, &after, std::string(), app_file_version()));
    if (after.str() == before.str())
        impl->m_recalcMgr.entry_passes().note_own_kept(stamp, last_update());
    // An entry the step left alone still has its own. After a step that
    // read every object this is every entry: a window that asked for the
    // step may let its events run meanwhile, showing nothing of the data.
    ZQLoadProgress& progress = load_progress();
    const ZQLoadProgress::Scope told(progress, replaced.size() > PulseEvery);
    std::size_t restored = 0;
    for (const auto& gone : replaced) {
        if (++restored % PulseEvery == 0)
            progress.pulse();
        ZuvorEntry* entry = find_entry(gone.first);
        if (!entry)
            continue;
        const EntryPlan& plan = gone.second->get_plan();
        if (plan.has_predictions() && !entry->get_plan().has_predictions())
            entry->get_plan().take_prediction(&plan);
        entry->get_depend().copy_calculated(gone.second->get_depend());
    }
    return ZQErrC_ok;
}

void Zuvor::record_resource_date(int resourceId, const ZQDate& date)
{
    auto found = impl->m_resourceDates.find(resourceId);
    if (found == impl->m_resourceDates.end())
        impl->m_resourceDates.emplace(resourceId, date);
    else if (date > found->second)
        found->second = date;
}

bool Zuvor::before_resource_date(int resourceId, const ZQDate& date) const
{
    if (!date.is_valid())
        return false;
    auto found = impl->m_resourceDates.find(resourceId);
    return found != impl->m_resourceDates.end() && date <= found->second;
}

void Zuvor::clear_resource_dates()
{
    impl->m_resourceDates.clear();
}

const std::map<int, ZQDate>& Zuvor::resource_dates() const
{
    return impl->m_resourceDates;
}

// Accessors.

ZQDBContainer<ZuvorEntry>& Zuvor::root_entries() const { return impl->m_rootEntries; }
ZQDBContainer<Resource>& Zuvor::resources() const { return impl->m_resources; }
ZQDBContainer<TimeType>& Zuvor::time_types() const { return impl->m_timeTypes; }
ZuvorSettings& Zuvor::get_settings() const { return impl->m_settings; }
const ResourceCalendar& Zuvor::get_calendar() const { return impl->m_calendar; }
ZuvorImport& Zuvor::get_zuvor_import() const { return impl->m_zuvorImport; }

int Zuvor::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQZuvor::replace_id(oldId, newId));
    // The templates are stored with the zuvor: stamped, so that the session file holds them.
    if (impl->m_zuvorImport.replace_id(oldId, newId))
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}
RecalculateMgr& Zuvor::get_recalculate_mgr() const { return impl->m_recalcMgr; }
EntryPriorityOrders& Zuvor::priority_orders() const
{
    return impl->m_priorityOrders;
}
void Zuvor::note_calendar_candidates(bool begun)
{
    Impl& d = *impl;
    d.m_notingCandidates = begun;
    if (begun) {
        d.m_candidatesNoted = false;
        d.m_candidates.clear();
        return;
    }
    d.m_candidatesCounter = zq_change_counter(false);
    d.m_candidatesRevision = object_revision();
}

std::vector<const ZuvorEntry*>* Zuvor::calendar_candidates_to_note()
{
    Impl& d = *impl;
    if (!d.m_notingCandidates)
        return nullptr;
    d.m_candidatesNoted = true;
    d.m_candidates.clear();
    return &d.m_candidates;
}

bool Zuvor::take_calendar_candidates(std::vector<const ZuvorEntry*>& into)
{
    Impl& d = *impl;
    into.clear();
    const bool valid = d.m_candidatesNoted && !d.m_notingCandidates &&
                       d.m_candidatesCounter == zq_change_counter(false) && d.m_candidatesRevision == object_revision();
    d.m_candidatesNoted = false;
    if (valid)
        into.swap(d.m_candidates);
    d.m_candidates.clear();
    return valid;
}

bool Zuvor::has_plans() const { return impl->m_hasPlans; }
void Zuvor::set_has_plans(bool on) { impl->m_hasPlans = on; }
EntryPlanList* Zuvor::planned_list() const
{
    return impl ? &impl->m_plannedList : nullptr;
}
int Zuvor::session_id() const { return impl->m_sessionId; }
void Zuvor::set_session_id(int id) { impl->m_sessionId = id; }

ResourceCalendar& Zuvor::edit_calendar()
{
    mark_modified(ZQ_HERE, true);
    return impl->m_calendar;
}

namespace {

// A running digest of values, each mixed in whole.
struct StateDigest {
    std::uint64_t value = 1469598103934665603ULL;
    void add(std::uint64_t v)
    {
        value ^= v + 0x9e3779b97f4a7c15ULL + (value << 6) + (value >> 2);
    }
    void add(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const ZQDuration& d)
    {
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(d.days()) * 86400 + d.seconds()));
        add(static_cast<std::uint64_t>(d.micro()));
    }
    void add(const ZQDate& d)
    {
        add(static_cast<std::uint64_t>(d.year()) << 32 | static_cast<std::uint32_t>(d.day_of_year()));
        add(static_cast<std::uint64_t>(d.seconds()) << 32 | static_cast<std::uint32_t>(d.micro()));
    }
    void add(const ZQDateSlot& s)
    {
        add(s.start());
        add(s.end());
    }
    void add(const ZQProgress& p)
    {
        add(p.duration());
        add(p.completed());
        add(p.percent());
    }
};

} // namespace

void Zuvor::prefetch_unstamped(const ZQDBObject& object, bool data) const
{
    if (data) {
        object.prefetch_data();
        if (typeid(object) == typeid(ZuvorEntry))
            static_cast<const ZuvorEntry&>(object).prefetch_state();
        return;
    }
    const char* at = reinterpret_cast<const char*>(&object);
    for (std::size_t line = 0; line < sizeof(ZuvorEntry); line += 64)
        __builtin_prefetch(at + line);
}

std::uint64_t Zuvor::unstamped_state(const ZQDBObject& object) const
{
    const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(&object);
    if (!e)
        return 0;
    StateDigest d;
    d.add(e->duration_pair().orig);
    d.add(e->start_pair().orig);
    d.add(e->due_pair().orig);
    d.add(e->time_pair().orig);
    d.add(e->priority_pair().orig);
    d.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(e->person_pair().orig)) << 32 |
          static_cast<std::uint32_t>(e->time_type_pair().orig));
    const EntryBaseline& baseline = e->get_baseline();
    d.add(baseline.get_duration_orig());
    d.add(baseline.get_start_end_orig());
    const EntryDepend& depend = e->get_depend();
    d.add(static_cast<std::uint64_t>(depend.dependency_count()) << 32 | static_cast<std::uint32_t>(depend.title_count()));
    for (int i = 0; i < depend.dependency_count(); ++i)
        d.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(depend.get_dependency_id(i))));
    for (int i = 0; i < depend.title_count(); ++i)
        d.add(static_cast<std::uint64_t>(std::hash<std::string>()(depend.get_dependency_title(i))));
    d.add(static_cast<std::uint64_t>(e->get_spent().get_sessions().count()) << 32 |
          static_cast<std::uint32_t>(e->get_plan().get_planned().count()));
    d.add(static_cast<std::uint64_t>(static_cast<unsigned char>(e->state())) << 32 |
          static_cast<std::uint32_t>(e->links().size()));
    return d.value;
}

} // namespace ZQTarvel
