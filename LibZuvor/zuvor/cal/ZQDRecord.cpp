/*
 * Ties a number of servings to an input that is named either by id or by a private copy in
 * m_oneOff, an array used as a holder for one object. The setters keep the two apart: a valid id
 * empties the array, and storing a copy sets the id to -1. Where both are present, used_input_id
 * prefers the copy. Storage is split in two, the record's own keys first and then a base part
 * chosen by version.
 */
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include "LibDatabase/db/ZQDBSetField.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

#include <cmath>
#include <memory>

namespace ZQTarvel {

namespace {
struct RegisterRecord {
    RegisterRecord()
    {
        zq_register_class("ZQDRecord", &ZQDRecord::create);
        zq_register_class("Record", &ZQDRecord::create);
    }
} g_registerRecord;
} // namespace

// The array is told to delete its contents before the input goes in, so the record owns it from
// the start. Fractions such as 1.5 servings have to go through set_quantity, since the parameter
// here is an int.
ZQDRecord::ZQDRecord(const ZQDate& when, int meal, int input, int quantity, ZQDInput* oneOff, bool planned)
    : m_mealId(meal), m_inputId(input), m_quantity(quantity), m_planned(planned)
{
    (void)m_oneOff.set_manage_deletion(true); // It cannot fail.
    m_time = ZQCalcPair<ZQDateSlot>(ZQDateSlot(when));
    if (oneOff)
        m_oneOff.add(oneOff);
    register_class();
}

// The initial values are placeholders that copy_members overwrites. Ownership is switched on
// first, so that the array owns the copy it is about to receive.
ZQDRecord::ZQDRecord(const ZQDRecord& other)
    : ZQDEntry(other), m_mealId(-1), m_inputId(-1), m_quantity(0), m_planned(false)
{
    (void)m_oneOff.set_manage_deletion(true); // It cannot fail.
    copy_members(other);
    register_class();
}

ZQDRecord& ZQDRecord::operator=(const ZQDRecord& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDRecord::~ZQDRecord() {}

// Serves both the copy constructor and assignment, so a new member must be added here or copies
// will lose it.
void ZQDRecord::copy_members(const ZQDRecord& other)
{
    m_time.orig = other.m_time.orig;
    m_time.calc = other.m_time.calc;
    m_mealId = other.m_mealId;
    m_inputId = other.m_inputId;
    m_quantity = other.m_quantity;
    m_oneOff = other.m_oneOff; // a new input copied from the source's
    m_planned = other.m_planned;
}

void ZQDRecord::register_class()
{
    // The name registered last heads the record's block.
    ZQObject::register_class("ZQDRecord", &ZQDRecord::create);
    ZQObject::register_class("Record", &ZQDRecord::create);
}

int ZQDRecord::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDRecord>(out, source, "ZQDRecord");
}

int ZQDRecord::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    // Gathers the result of all the comparisons, so that the record is stamped once however many
    // ids match. The meal and the input are tested against the same oldId, which presumes that one
    // number never means both.
    bool changed = false;
    for (int* id : {&m_mealId, &m_inputId})
        if (*id == oldId) {
            *id = newId;
            changed = true;
        }
    // One-off inputs are stored inside the record: their change is the record's.
    for (ZQDInput* i : m_oneOff)
        if (i) {
            // The qualified call bypasses virtual dispatch, so an override in ZQDInput would not
            // run here. The ids held inside the input are left to replace_member_ids, whose result
            // decides whether the record is stamped.
            ZQ_CHECK(i->ZQDBObject::replace_id(oldId, newId));
            if (i->replace_member_ids(oldId, newId))
                changed = true;
        }
    if (changed)
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Stored form: from version 10 the time is the entry's; before it the moment
// was one date of its own and the base was only the stored-object part.
int ZQDRecord::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZQ_CHECK(serialise_members(in, out, prefix, version));
    if (version >= 10)
        return ZQDEntry::serialise(in, out, "D", flags);
    ZQ_CHECK(ZQDBObject::serialise(in, out, version < 1 ? "ZQDBObject" : "D", flags));
    if (in)
        rename_container_tag("R", "x");
    return ZQErrC_ok;
}

int ZQDRecord::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version)
{
    const int flags = version;
    const bool longKeys = version < 1;
    // The place of the moment depends on the version: version 0 has it first as "time", version 5
    // has it last as "t", and version 10 leaves it to the entry. Reading fills this local, and the
    // slot is rebuilt from it at the end.
    ZQDate moment = m_time.orig.start();
    if (longKeys)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "time", ZQSrlValue<ZQDate>(moment)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "mealId" : "m", ZQSrlValue<int>(m_mealId, -1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "inputId" : "i", ZQSrlValue<int>(m_inputId, -1)));
    // The stored default is one serving, not the 0 that a default-constructed record starts with.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "quantity" : "q", ZQSrlCalNumber(m_quantity, 1.0)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, longKeys ? "oneOff" : "o",
                           ZQSrlObjectArray<ZQDInput>(m_oneOff, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "planned" : "p", ZQSrlValue<bool>(m_planned, false)));
    if (version >= 10)
        return ZQErrC_ok;
    if (!longKeys)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "t", ZQSrlValue<ZQDate>(moment)));
    if (in)
        m_time.orig = ZQDateSlot(moment);
    return ZQErrC_ok;
}

int ZQDRecord::used_input_id() const
{
    const ZQDInput* i = one_off_input();
    return i ? i->id() : m_inputId;
}

void ZQDRecord::set_meal_id(int id) { zq_set_field(*this, m_mealId, id, ZQ_HERE); }

void ZQDRecord::set_input_id(int id)
{
    // Comes before the one-off input is touched, so setting -1 on a record that already has -1
    // keeps its copy and leaves no mark. Going from -1 to 7 drops the copy and marks the record.
    if (m_inputId == id)
        return;
    m_inputId = id;
    if (id >= 0)
        m_oneOff.clear();
    mark_modified(ZQ_HERE, true);
}

void ZQDRecord::set_quantity(double quantity) { zq_set_field(*this, m_quantity, quantity, ZQ_HERE); }
void ZQDRecord::set_planned(bool on) { zq_set_field(*this, m_planned, on, ZQ_HERE); }

void ZQDRecord::set_one_off_input(const ZQDInput& input)
{
    bool changed = false;
    // The id has to go, or the record would name two inputs. A record with id 7 and no copy ends
    // with id -1, a new copy and a mark; one with id -1 and an equal copy returns below unmarked.
    if (m_inputId >= 0) {
        m_inputId = -1;
        changed = true;
    }
    if (ZQDInput* current = one_off_input()) {
        // Assigns into the existing object instead of replacing it, so a pointer obtained from
        // one_off_input stays valid.
        if (*current != input)
            *current = input;
        else if (!changed)
            return;
    } else {
        m_oneOff.add(new ZQDInput(input));
    }
    mark_modified(ZQ_HERE, true);
}

void ZQDRecord::rebase_one_off_input(const ZQDInput& input, ZQCalMgr& mgr)
{
    const ZQDInput* current = one_off_input();
    if (!current)
        return;
    // The amounts must be saved by value, because set_one_off_input assigns over the very object
    // that current points to.
    const ZQDInput kept(*current);
    set_one_off_input(input);
    ZQDInput* rebased = one_off_input();
    // Puts the saved amounts back over those of the new definition. Targets that only the new
    // input has are not visited. The pointer cannot be null here, since set_one_off_input has just
    // made sure of a copy.
    for (int i = 0; i < kept.target_count(); ++i)
        if (const ZQDInputTarget* t = kept.target_entry_at(i))
            rebased->set_target_amount(t->target(), t->amount(), mgr, false);
}

std::ostream& ZQDRecord::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Record", stream, indent);
    d.add_value("m_time", m_time.orig);
    d.add_value("m_mealId", m_mealId);
    d.add_value("m_inputId", m_inputId);
    d.add_value("m_quantity", m_quantity);
    for (int i = 0; i < m_oneOff.count(); ++i)
        if (const ZQDInput* o = m_oneOff.get(i))
            o->dump(d.section("m_oneOff", i), indent + 1);
    d.add_value("m_planned", m_planned);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
