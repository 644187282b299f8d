/*
 * Builds six data holders and a manager for each, registers the holders' containers with the
 * stored-object part, and ties the managers into the ZQDatabase stages. Construction makes the
 * holders, then the managers, then resets the holders and registers their containers; a copy fills
 * the holders after that. after_load, rebuild and copy_settings run the ZQDatabase version before
 * the managers, while upgrade_step runs it after them. refresh and after_link move the prayer
 * manager to the front. Reading and writing go through the holders, not the managers, and end with
 * the database part.
 */
#include "LibZuvor/zuvor/ZQZuvor.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include <algorithm>

namespace ZQTarvel {

const char* const ZQZuvor::TypeName = "VEDariruZozod";

namespace {
// Constructing this object registers the factory during static initialisation, so the class name
// is known without a zuvor having been built first.
struct RegisterZuvor {
    RegisterZuvor() { zq_register_class("ZQZuvor", &ZQZuvor::create_from); }
} g_registerZuvor;

// From this version on the database part of the zuvor's block has a prefix of its own.
const int PrefixedDatabaseVersion = 12;
const char* const DatabasePrefix = "D";

// Runs one stage over the managers in their order; the first failure ends it.
template <class Step>
[[nodiscard]] int fan_out(const std::vector<ZQZuvorMgr*>& managers, Step step)
{
    // After a failure the later managers are not called, and nothing the earlier ones did is
    // undone here. A status that is not a failure counts as success and is not passed on. The list
    // must hold no null, since each entry is dereferenced.
    ZQ_TRY
    {
        for (ZQZuvorMgr* m : managers)
            if (error_is_failure(step(*m)))
                return error_add_context(ZQ_HERE);
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}
} // namespace

// ZQDBObject is a virtual base, which is why it is named here although ZQDatabase is the only
// direct base: the most derived class constructs it, so a class derived from this one must
// initialise it too.
ZQZuvor::ZQZuvor(const std::string& typeName) : ZQDBObject(), ZQDatabase(typeName)
{
    build_modules();
    set_up();
}

// The source has to be named for ZQDBObject as well; without that the virtual base would be
// default-constructed and the copy would lose its stored-object part.
ZQZuvor::ZQZuvor(const ZQZuvor& other) : ZQDBObject(other), ZQDatabase(other)
{
    // The copy gets holders and managers of its own before anything is assigned, because
    // assign_holders writes through the holder pointers.
    build_modules();
    set_up();
    if (&other != this) {
        ZQDatabase::assign(other);
        assign_holders(other);
    }
}

ZQZuvor& ZQZuvor::operator=(const ZQZuvor& other)
{
    if (&other != this) {
        ZQDatabase::assign(other);
        assign_holders(other);
    }
    return *this;
}

ZQZuvor::~ZQZuvor()
{
    // The background work may reach the modules: it stops before they go.
    stop_background();
    // Only the holders' containers: a derived zuvor's are gone by now.
    for (ZQDBContainerBase* c : holder_containers())
        c->clear();
    // Managers go before holders, since they were built with references to them; the person and
    // prayer managers, for instance, keep plain pointers.
    m_personMgr.reset();
    m_prayerMgr.reset();
    m_financeMgr.reset();
    m_calMgr.reset();
    m_eventMgr.reset();
    m_journalMgr.reset();
    m_personData.reset();
    m_journalData.reset();
    m_eventData.reset();
    m_prayerData.reset();
    m_financeData.reset();
    m_calData.reset();
}

void ZQZuvor::build_modules()
{
    // Holders first: each manager's constructor takes a reference to one or two of them. The
    // accessors dereference these pointers unchecked, so all twelve must be set before a
    // constructor ends.
    m_personData.reset(new ZQPersonData());
    m_journalData.reset(new ZQJournalData());
    m_eventData.reset(new ZQEventData());
    m_prayerData.reset(new ZQPrayerData());
    m_financeData.reset(new ZQFinanceData());
    m_calData.reset(new ZQCalData());
    m_personMgr.reset(new ZQPersonMgr(*this, *m_personData, *m_prayerData));
    m_journalMgr.reset(new ZQJournalMgr(*this, *m_journalData));
    m_eventMgr.reset(new ZQEventMgr(*this, *m_eventData));
    m_prayerMgr.reset(new ZQPrayerMgr(*this, *m_personData, *m_prayerData));
    m_financeMgr.reset(new ZQFinanceMgr(*this, *m_financeData));
    m_calMgr.reset(new ZQCalMgr(*this, *m_calData));
}

void ZQZuvor::set_up()
{
    // Called during construction, so this reaches ZQZuvor's own version even when a derived zuvor
    // is being built; an override in the derived class does not run here.
    register_class();
    m_personData->reset(true);
    m_journalData->reset(true);
    m_eventData->reset(true);
    m_prayerData->reset(true);
    m_financeData->reset(true);
    m_calData->reset(true);
    for (ZQDBContainerBase* c : holder_containers())
        (void)add_container(c); // A holder's container: never null.
}

std::vector<ZQDBContainerBase*> ZQZuvor::holder_containers() const
{
    // The prayer holder's containers come before the journals' and events'.
    return {&m_personData->people(),       &m_personData->groups(),      &m_prayerData->prayers(),
            &m_prayerData->types(),        &m_prayerData->shortcuts(),   &m_journalData->m_journals,
            &m_journalData->m_allJournals, &m_eventData->m_events,       &m_eventData->m_allEvents,
            &m_financeData->accounts(),    &m_financeData->budgets(),    &m_financeData->transactions(),
            &m_calData->targets(),         &m_calData->meals(),          &m_calData->inputs(),
            &m_calData->records(),         &m_calData->measurements()};
}

// Assigns through the pointers instead of replacing the holders. The holder objects keep their
// addresses, so the managers' references and the container addresses given to add_container stay
// valid after an assignment.
void ZQZuvor::assign_holders(const ZQZuvor& other)
{
    *m_personData = *other.m_personData;
    *m_journalData = *other.m_journalData;
    *m_eventData = *other.m_eventData;
    *m_prayerData = *other.m_prayerData;
    *m_financeData = *other.m_financeData;
    *m_calData = *other.m_calData;
}

std::vector<ZQZuvorMgr*> ZQZuvor::managers() const
{
    // The positions matter: refresh_order takes the entry at index 3 to be the prayer manager. The
    // pointers are borrowed and stay owned by this zuvor.
    return {m_personMgr.get(), m_journalMgr.get(), m_eventMgr.get(),
            m_prayerMgr.get(), m_financeMgr.get(), m_calMgr.get()};
}

void ZQZuvor::register_class()
{
    ZQObject::register_class("ZQZuvor", &ZQZuvor::create_from);
}

int ZQZuvor::create_from(ZQObject** out, const ZQObject* source)
{
    // Without a source the new zuvor has an empty type name, unlike create(), which puts TypeName
    // in place of an empty one. With a source it is a full copy. Either way the caller receives a
    // newly allocated object.
    if (!source) {
        *out = static_cast<ZQDBObject*>(new ZQZuvor(std::string()));
        return ZQErrC_ok;
    }
    // A source of another class is reported as an error, and *out is left as it was.
    const ZQZuvor* zuvor = dynamic_cast<const ZQZuvor*>(source);
    if (!zuvor)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Dynamic cast to ZQZuvor failed.");
    *out = static_cast<ZQDBObject*>(new ZQZuvor(*zuvor));
    return ZQErrC_ok;
}

ZQDatabase* ZQZuvor::create(const std::string& appType) const
{
    return new ZQZuvor(appType.empty() ? std::string(TypeName) : appType);
}

// Stored form.

int ZQZuvor::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    return serialise_data(in, out, prefix, flags);
}

namespace {
// Whether a block being read holds the database part under the prefix: its
// next-id value is always written, so it tells.
bool block_has_prefix(const ZQObject& object)
{
    // Only the presence of the entry is tested, not its value. The entries must already have been
    // retained for this object when serialise_data runs, or the answer is false and the version
    // alone decides.
    const std::string tag = zq_member_tag(DatabasePrefix, "UnID");
    for (const ZQSerialisationEntry* e : object.retained_entries())
        if (e && e->type() == ZQSerialisationEntry::TaggedValue && e->tag() == tag)
            return true;
    return false;
}
} // namespace

int ZQZuvor::serialise_data(std::istream* in, std::ostream* out, const std::string& prefix, int version)
{
    // The holders get an empty prefix whatever the caller passed, so their entries are named the
    // same in every block; the caller's prefix can reach only the database part.
    ZQ_CHECK(m_personData->serialise(*this, in, out, std::string(), version));
    ZQ_CHECK(m_journalData->serialise(in, out, std::string(), version));
    ZQ_CHECK(m_eventData->serialise(in, out, std::string(), version));
    ZQ_CHECK(m_prayerData->serialise(*this, in, out, std::string(), version));
    ZQ_CHECK(m_financeData->serialise(*this, in, out, std::string(), version));
    ZQ_CHECK(m_calData->serialise(*this, in, out, std::string(), version));
    // A block being read may come before its version is known: its own entries tell the prefix.
    const bool prefixed = in ? block_has_prefix(*this) || version >= PrefixedDatabaseVersion
                             : version >= PrefixedDatabaseVersion;
    // Writing version 11 uses the caller's prefix and writing version 12 uses "D". Reading with
    // version 0 still uses "D" when the block holds the prefixed next-id entry.
    const std::string dbPrefix = prefixed ? std::string(DatabasePrefix) : prefix;
    ZQ_CHECK(ZQDatabase::serialise(in, out, dbPrefix, version));
    return ZQErrC_ok;
}

std::ostream& ZQZuvor::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQZuvor", stream, indent);
    m_personData->dump(d.section("( *m_personData )"), indent + 1);
    m_journalData->dump(d.section("( *m_journalData )"), indent + 1);
    m_eventData->dump(d.section("( *m_eventData )"), indent + 1);
    m_prayerData->dump(d.section("( *m_prayerData )"), indent + 1);
    m_financeData->dump(d.section("( *m_financeData )"), indent + 1);
    m_calData->dump(d.section("( *m_calData )"), indent + 1);
    ZQDatabase::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Stages.

int ZQZuvor::upgrade_step()
{
    // The managers see the version the file was written with.
    ZQ_CHECK(fan_out(managers(), [](ZQZuvorMgr& m) { return m.upgrade_step(); }));
    // Has to stay after the managers. ZQPrayerMgr compares the file's version with 10: a file of
    // version 9 gets the default entry-type specs, one of version 10 does not.
    ZQ_CHECK(ZQDatabase::upgrade_step());
    return ZQErrC_ok;
}

int ZQZuvor::init_defaults(int level)
{
    // The stored level never goes down.
    int reached = level;
    // Each manager is given the original level, not the one reached so far. With level 3 and
    // answers 3, 5 and 4 the result is 5; a manager without defaults answers the level it was
    // given and changes nothing.
    for (ZQZuvorMgr* m : managers())
        reached = std::max(reached, m->init_defaults(level));
    return reached;
}

int ZQZuvor::after_load(bool lenient)
{
    ZQ_CHECK(ZQDatabase::after_load(lenient));
    ZQ_CHECK(fan_out(managers(), [](ZQZuvorMgr& m) { return m.repair(); }));
    return ZQErrC_ok;
}

bool ZQZuvor::has_user_data() const
{
    // Prayers and people are counted here directly; anything else counts only if its manager's
    // has_data says so, and the base manager answers false.
    if (m_prayerData->prayers().count() > 0 || m_personData->people().count() > 0)
        return true;
    for (ZQZuvorMgr* m : managers())
        if (m->has_data())
            return true;
    return false;
}

int ZQZuvor::rebuild()
{
    // The store's part first: no working files, a complete save.
    ZQ_CHECK(ZQDatabase::rebuild());
    ZQ_CHECK(fan_out(managers(), [](ZQZuvorMgr& m) { return m.rebuild(); }));
    return ZQErrC_ok;
}

int ZQZuvor::copy_settings(const ZQDatabase& other)
{
    ZQ_CHECK(ZQDatabase::copy_settings(other));
    const ZQZuvor* zuvor = dynamic_cast<const ZQZuvor*>(&other);
    // Another kind of database is no error: its general settings have been copied by then, and
    // there are no module settings to take.
    if (!zuvor)
        return ZQErrC_ok;
    ZQ_CHECK(fan_out(managers(), [zuvor](ZQZuvorMgr& m) { return m.copy_settings(*zuvor); }));
    return ZQErrC_ok;
}

int ZQZuvor::spec_added(ZQObjectSpec* spec)
{
    ZQ_CHECK(ZQDatabase::spec_added(spec));
    if (spec)
        ZQ_CHECK(object_spec(*spec));
    return ZQErrC_ok;
}

// The prayer module (fourth in module order) refreshes first: the people's
// contact reminders follow its selection.
static std::vector<ZQZuvorMgr*> refresh_order(std::vector<ZQZuvorMgr*> managers)
{
    // Turns person, journal, event, prayer, finance, calorie into prayer, person, journal, event,
    // finance, calorie; the others keep their relative order. A list of three or fewer is left
    // alone. A derived database with its own managers() is reordered by the same index.
    const std::size_t prayer = 3;
    if (managers.size() > prayer)
        std::rotate(managers.begin(), managers.begin() + prayer, managers.begin() + prayer + 1);
    return managers;
}

int ZQZuvor::refresh(int level)
{
    // Level 2 or higher asks for a full variable run. A lower level only carries on a run already
    // under way, so level 0 with no run goes straight to the managers. The managers refresh in
    // every case, even while the run is unfinished.
    if (level >= 2 || values_under_way()) {
        ZQ_CHECK(refresh_every_variable(level >= 2));
        // The views wait for the run's end: the next slice with the next update.
        if (values_under_way())
            post_update();
    }
    ZQ_CHECK(fan_out(refresh_order(managers()), [level](ZQZuvorMgr& m) { return m.refresh(level); }));
    return ZQErrC_ok;
}

int ZQZuvor::after_link()
{
    ZQ_CHECK(fan_out(refresh_order(managers()), [](ZQZuvorMgr& m) { return m.after_link(); }));
    return ZQErrC_ok;
}

int ZQZuvor::adopt_loaded(std::unique_ptr<ZQDBObject>& object, int version)
{
    // The order is harmless to adopted objects: the prayer step replaces a plain object tagged "z"
    // or "s" directly under this zuvor with a typed one, and passes others through unchanged for
    // the next steps.
    ZQ_CHECK(ZQPrayerData::adopt_plain(object, id(), version));
    ZQ_CHECK(ZQFinanceData::adopt_plain(object, id(), version));
    return ZQCalData::adopt_plain(object, id(), version);
}

int ZQZuvor::replace_id(int oldId, int newId)
{
    // The object's own id changes before the managers are told, and their remap_id returns
    // nothing, so only this first step can report a failure.
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    for (ZQZuvorMgr* m : managers())
        m->remap_id(oldId, newId);
    return ZQErrC_ok;
}

void ZQZuvor::remap_id(int oldId, int newId)
{
    (void)replace_id(oldId, newId);
}

ZQPtrArray<ZQNotifyItem>* ZQZuvor::gather_reminders()
{
    ZQPtrArray<ZQNotifyItem>* all = new ZQPtrArray<ZQNotifyItem>();
    (void)all->set_manage_deletion(true); // It cannot fail.
    for (ZQZuvorMgr* m : managers()) {
        // The unique_ptr frees the manager's list after its items have moved over. A manager may
        // also answer null, which adds nothing.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> part(m->reminders());
        if (!part)
            continue;
        // Moved, not copied: the emptied list deletes nothing.
        while (part->count() > 0)
            if (ZQNotifyItem* item = part->take_at(0))
                all->add(item);
    }
    return all;
}

ZQIdString ZQZuvor::calendar_names(const ZQDBObject*) const
{
    return ZQIdString();
}

// The kind letter picks the module and the cast confirms the class. An entry whose letter and
// class disagree is left unchanged, and the result is still success.
int ZQZuvor::advance_repeat(ZQDEntry& entry, int count, ZQFlags<ZQSequence> sequence)
{
    // Events and transactions repeat into single copies; other kinds have no
    // repeat copies here.
    if (entry.kind_letter() == ZQKindEvent)
        if (ZQDEvent* event = dynamic_cast<ZQDEvent*>(&entry))
            ZQ_CHECK(m_eventMgr->make_sequence(*event, count, sequence));
    if (entry.kind_letter() == ZQKindTransaction)
        if (ZQDTransaction* transaction = dynamic_cast<ZQDTransaction*>(&entry))
            ZQ_CHECK(m_financeMgr->expand_repeat(*transaction, count, sequence));
    return ZQErrC_ok;
}

ZQIdString ZQZuvor::resource_list(const ZQDEntry&) const
{
    return ZQIdString();
}

ZQDEntry* ZQZuvor::find_dentry(int id) const
{
    // Null when nothing is found, and also when the id belongs to an object that is not an entry,
    // so callers must test the result.
    return dynamic_cast<ZQDEntry*>(find_object(id));
}

} // namespace ZQTarvel
