/*
 * Implements a food or exercise that carries one amount per calorie target and links to other
 * inputs as its ingredients. Amounts are entered, with a negative one meaning missing, while
 * totals are derived: recalculate_totals resets them and adds the share of each linked input, so
 * they are out of date after an edit until it runs again. The manager is passed into the calls
 * that need it, to look up targets and ingredients by id and to tell which targets count this
 * input. For an exercise with METs, a changed time also rewrites the exercise energy. Ratings and
 * the recent-use score are fed in from outside and are not stored.
 */
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBSetField.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

#include <algorithm>
#include <cmath>

namespace ZQTarvel {

namespace {
// The static instance registers the factory under both names during static initialisation, so the
// class can be created by name before an input has been constructed.
struct RegisterInput {
    RegisterInput()
    {
        zq_register_class("Input", &ZQDInput::create);
        zq_register_class("ZQDInput", &ZQDInput::create);
    }
} g_registerInput;

// Value kinds the input looks for.
const int KindEnergy = 0;
const int KindWeight = 100;
const int KindTime = 130;
const int KindExerciseEnergy = 150;
// Units: kilocalories, kilograms.
const int UnitKcal = 0;
const int UnitKg = 103;
// A use closer to now than this counts as this old, so that no score is infinite.
const double NearestUseDays = 1.0 / (24 * 60);
} // namespace

// Ownership of the entries is switched on before anything is added to the arrays. The side is set
// after reset, which would otherwise turn it back to food, and an exercise then swaps the default
// unit "serve" for "session".
ZQDInput::ZQDInput(bool food)
{
    (void)m_target.set_manage_deletion(true); // It cannot fail.
    (void)m_link.set_manage_deletion(true);   // It cannot fail.
    reset(false);
    m_food = food;
    if (!food)
        m_servingUnits = "session";
}

// The arrays must own their entries before the assignment, because that is what makes copy_members
// duplicate the entries instead of sharing them with the other input.
ZQDInput::ZQDInput(const ZQDInput& other) : ZQDBObject(other)
{
    (void)m_target.set_manage_deletion(true); // It cannot fail.
    (void)m_link.set_manage_deletion(true);   // It cannot fail.
    reset(false);
    *this = other;
}

ZQDInput& ZQDInput::operator=(const ZQDInput& other)
{
    // Self-assignment is skipped. The members of this class and those of the base are copied in
    // two separate steps, since copy_members does not touch the base.
    if (&other != this) {
        copy_members(other);
        ZQDBObject::assign(other);
    }
    return *this;
}

ZQDInput::~ZQDInput() {}

// Copies only what this class declares. A new member has to be added here and also in reset,
// operator== and dump, and in serialise_members if it is to be stored.
void ZQDInput::copy_members(const ZQDInput& other)
{
    m_name = other.m_name;
    m_extId = other.m_extId;
    m_category = other.m_category;
    m_food = other.m_food;
    m_servingName = other.m_servingName;
    m_servingSize = other.m_servingSize;
    m_servingUnits = other.m_servingUnits;
    m_specificWeight = other.m_specificWeight;
    m_mets = other.m_mets;
    m_includeBMR = other.m_includeBMR;
    m_target = other.m_target; // new copies while the array owns them
    m_link = other.m_link;
    m_editValues = other.m_editValues;
    m_favourite = other.m_favourite;
    m_recent = other.m_recent;
    m_recentRepeat = other.m_recentRepeat;
}

void ZQDInput::reset(bool full)
{
    // The constructors pass false because the base part has just been built or copied; a full
    // reset clears that part too.
    if (full)
        ZQDBObject::reset();
    m_name.clear();
    m_extId.clear();
    m_category.clear();
    m_food = true;
    m_servingName.clear();
    m_servingSize = 1.0;
    m_servingUnits = "serve";
    m_specificWeight = 1.0;
    m_mets = 0.0;
    m_includeBMR = true;
    m_target.clear();
    m_link.clear();
    m_editValues = 0;
    m_favourite = false;
    m_recent = 0.0;
    m_recentRepeat = false;
    register_class();
}

void ZQDInput::register_class()
{
    ZQObject::register_class("Input", &ZQDInput::create);
    ZQObject::register_class("ZQDInput", &ZQDInput::create);
}

int ZQDInput::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDInput>(out, source, "ZQDInput");
}

// The ids are the values held in m_editValues, which is also stored, so renumbering them would
// change the meaning of inputs already saved. Mode 0 is what reset chooses.
ZQIdString ZQDInput::edit_mode_names()
{
    ZQIdString names;
    names.add(ZQId(0), "Never Edit Values");
    names.add(ZQId(1), "Edit Values Each Time but Retain Original");
    names.add(ZQId(2), "Edit Values Each Time and Update Original");
    return names;
}

// Returns 1 only when a sorts strictly after b, so equal names keep a result of 0. The comparison
// is by character code: "apple" goes after "Zucchini" because lower-case letters follow upper-case
// ones.
int ZQDInput::name_after(ZQDInput* a, ZQDInput* b)
{
    return b->m_name.compare(a->m_name) < 0 ? 1 : 0;
}

namespace {
template <class T>
bool same_elements(const ZQPtrArray<T>& a, const ZQPtrArray<T>& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const T* x = a.get(i);
        const T* y = b.get(i);
        // The condition groups as (!x || !y) first: if either pointer is null the pointers
        // themselves are compared, so two nulls match and one null differs. The entries are
        // dereferenced only when both exist.
        if (!x || !y ? x != y : *x != *y)
            return false;
    }
    return true;
}
} // namespace

// Strict equality, including the base, the derived totals and ratings as far as the entries
// compare them, and the recent-use score. Use same_content to ask only whether the entered food or
// exercise is the same.
bool ZQDInput::operator==(const ZQDInput& other) const
{
    return ZQDBObject::operator==(other) && m_name == other.m_name && m_extId == other.m_extId &&
           m_category == other.m_category && m_food == other.m_food && m_servingName == other.m_servingName &&
           m_servingSize == other.m_servingSize && m_servingUnits == other.m_servingUnits &&
           m_specificWeight == other.m_specificWeight && m_mets == other.m_mets &&
           m_includeBMR == other.m_includeBMR && same_elements(m_target, other.m_target) &&
           same_elements(m_link, other.m_link) && m_editValues == other.m_editValues &&
           m_favourite == other.m_favourite && m_recent == other.m_recent && m_recentRepeat == other.m_recentRepeat;
}

namespace {
// The amounts as entered: totals and ratings are worked out by each zuvor's refresh.
bool same_amounts(const ZQPtrArray<ZQDInputTarget>& a, const ZQPtrArray<ZQDInputTarget>& b)
{
    // Entries are compared position by position, so the same targets in another order count as
    // different.
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const ZQDInputTarget* x = a.get(i);
        const ZQDInputTarget* y = b.get(i);
        if (!x || !y ? x != y : x->target() != y->target() || !(x->amount() == y->amount()))
            return false;
    }
    return true;
}
} // namespace

// Ignores the name, category, specific weight, METs, edit mode, favourite mark and recent use, as
// well as the base. Two inputs can therefore match here and still fail operator==.
bool ZQDInput::same_content(const ZQDInput& other) const
{
    return m_extId == other.m_extId && m_food == other.m_food && m_servingSize == other.m_servingSize &&
           m_servingUnits == other.m_servingUnits && m_servingName == other.m_servingName &&
           same_amounts(m_target, other.m_target) && same_elements(m_link, other.m_link);
}

int ZQDInput::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    // The base handles its own ids first; this object is marked modified only if an entry or link
    // really held the old id.
    if (replace_member_ids(oldId, newId))
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Runs through both lists to the end, because the same id may occur more than once. It only
// reports the change and leaves the marking to replace_id.
bool ZQDInput::replace_member_ids(int oldId, int newId)
{
    bool changed = false;
    for (ZQDInputTarget* t : m_target)
        if (t && t->target() == oldId) {
            t->set_target(newId);
            changed = true;
        }
    for (ZQDInputLink* l : m_link)
        if (l && l->replace_id(oldId, newId))
            changed = true;
    return changed;
}

// Stored form: versions 1 and from 13 on have the short keys.
int ZQDInput::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    const bool s = version == 1 || version >= 13;
    ZQ_CHECK(serialise_members(in, out, prefix, version));
    ZQ_CHECK(ZQDBObject::serialise(in, out, s ? "D" : "ZQDBObject", flags));
    // Applies only after reading, to versions below 10, and that includes version 1 although it
    // already uses the short keys.
    if (in && version < 10)
        rename_container_tag("I", "i");
    return ZQErrC_ok;
}

// One sequence of calls serves both directions, with the stream that is not null deciding which.
// The key names and their order are the stored format. When reading, the current member is passed
// as the default; when writing, the fixed default is, for example 1.0 for the serving size.
int ZQDInput::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version)
{
    const int flags = version;
    const bool s = version == 1 || version >= 13;
    if (in) {
        // Entries held before a read must not survive it and mix with the ones that come from the
        // stream.
        m_target.clear();
        m_link.clear();
    }
    bool food = m_food;
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, s ? "n" : "Name", m_name, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, s ? "e" : "extId", m_extId, true));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, s ? "c" : "Category", m_category, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, s ? "f" : "Food", ZQSrlValue<bool>(food, in ? m_food : true)));
    m_food = food;
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, s ? "s" : "servingName", m_servingName, true));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, s ? "z" : "servingSize",
                          ZQSrlCalNumber(m_servingSize, in ? m_servingSize : 1.0)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, s ? "u" : "servingUnits", m_servingUnits, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, s ? "w" : "specificWeight",
                          ZQSrlCalNumber(m_specificWeight, in ? m_specificWeight : 1.0)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "m", ZQSrlCalNumber(m_mets, in ? m_mets : 0.0)));
    bool bmr = m_includeBMR;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "b", ZQSrlValue<bool>(bmr, in ? m_includeBMR : true)));
    m_includeBMR = bmr;
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, s ? "t" : "Target",
                           ZQSrlObjectArray<ZQDInputTarget>(m_target, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, s ? "l" : "Link", ZQSrlObjectArray<ZQDInputLink>(m_link, flags)));
    int mode = m_editValues;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, s ? "v" : "EditValues",
                          ZQSrlValue<int>(mode, in ? m_editValues : 0)));
    m_editValues = mode;
    // The favourite mark exists only in the short-key form. Reading versions 2 to 12 leaves the
    // member as it was before the read.
    if (s) {
        bool favourite = m_favourite;
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "a", ZQSrlValue<bool>(favourite, in ? m_favourite : false)));
        m_favourite = favourite;
    }
    return ZQErrC_ok;
}

// Getters.

ZQDInputTarget* ZQDInput::target_entry_at(int index) const
{
    return index >= 0 && index < m_target.count() ? m_target.get(index) : nullptr;
}

ZQDInputLink* ZQDInput::link_at(int index) const
{
    return index >= 0 && index < m_link.count() ? m_link.get(index) : nullptr;
}

// Returns the first match. Should a target occur twice, the getters below see only the earlier
// entry, whereas set_target_amount updates both.
ZQDInputTarget* ZQDInput::target_entry(int targetId) const
{
    for (ZQDInputTarget* t : m_target)
        if (t && t->target() == targetId)
            return t;
    return nullptr;
}

double ZQDInput::target_amount(int targetId) const
{
    const ZQDInputTarget* t = target_entry(targetId);
    // An absent entry gives -1, the same figure as a missing amount, so callers need only test for
    // a negative value.
    return t ? t->amount() : -1.0;
}

double ZQDInput::target_total(int targetId) const
{
    const ZQDInputTarget* t = target_entry(targetId);
    return t ? t->total() : -1.0;
}

int ZQDInput::target_rating(int targetId) const
{
    // A negative id asks for the best rating over all entries instead of that of one target.
    if (targetId >= 0) {
        const ZQDInputTarget* t = target_entry(targetId);
        return t ? t->rating() : 0;
    }
    int best = 0;
    // Without this flag, ratings that are all below zero would lose to the initial 0: for -3 and
    // -1 the answer is -1. An input with no entries still gives 0.
    bool any = false;
    for (const ZQDInputTarget* t : m_target)
        if (t && (!any || t->rating() > best)) {
            best = t->rating();
            any = true;
        }
    return best;
}

// Setters.

void ZQDInput::set_name(const std::string& name) { zq_set_field(*this, m_name, name, ZQ_HERE); }
void ZQDInput::set_ext_id(const std::string& id) { zq_set_field(*this, m_extId, id, ZQ_HERE); }
void ZQDInput::set_serving_name(const std::string& name) { zq_set_field(*this, m_servingName, name, ZQ_HERE); }
void ZQDInput::set_mets(double mets) { zq_set_field(*this, m_mets, mets, ZQ_HERE); }
void ZQDInput::set_specific_weight(double weight) { zq_set_field(*this, m_specificWeight, weight, ZQ_HERE); }
void ZQDInput::set_include_bmr(bool on) { zq_set_field(*this, m_includeBMR, on, ZQ_HERE); }
void ZQDInput::set_edit_mode(int mode) { zq_set_field_unsuppressed(*this, m_editValues, mode, ZQ_HERE); }
void ZQDInput::set_favourite(bool on) { zq_set_field_unsuppressed(*this, m_favourite, on, ZQ_HERE); }

void ZQDInput::set_serving_size(double size, bool rescale)
{
    // A current size of zero would make the ratio below a division by zero, so it is taken as one.
    // A requested size of zero is ignored.
    if (m_servingSize == 0.0)
        m_servingSize = 1.0;
    if (size == m_servingSize || size == 0.0)
        return;
    // Going from 100 to 150 gives a ratio of 1.5, so with rescale an amount of 40 becomes 60 and a
    // link of 20 becomes 30. Without rescale the same amounts now describe the larger serving.
    const double r = size / m_servingSize;
    m_servingSize = size;
    if (rescale) {
        for (ZQDInputTarget* t : m_target)
            if (t)
                t->set_amount(t->amount() * r);
        for (ZQDInputLink* l : m_link)
            if (l)
                l->set_amount(l->amount() * r);
    }
    mark_modified(ZQ_HERE, true);
}

void ZQDInput::set_target_amount(int targetId, double amount, ZQCalMgr& mgr, bool followUp)
{
    bool changed = false;
    bool found = false;
    for (ZQDInputTarget* t : m_target) {
        if (!t || t->target() != targetId)
            continue;
        found = true;
        if (t->amount() != amount) {
            t->set_amount(amount);
            // The old total was built on the old amount, so it is restarted here; shares from
            // ingredients come back with the next recalculate_totals.
            t->reset_total();
            changed = true;
        }
    }
    if (changed)
        mark_modified(ZQ_HERE, true);
    // An entry is created only for a known amount. Setting a target without an entry to missing
    // therefore changes nothing.
    if (!found && amount >= 0) {
        ZQDInputTarget* t = new ZQDInputTarget(targetId);
        t->set_amount(amount);
        m_target.add(t);
        mark_modified(ZQ_HERE, true);
    }
    if (!followUp || !changed)
        return;
    const ZQDCalTarget* target = mgr.find_target(targetId);
    if (!target || target->value_kind() != KindTime || !uses_mets(mgr))
        return;
    // The nested call sets the energy and then stops, because its target is not of the time kind,
    // so the recursion goes no deeper than one level.
    if (const ZQDCalTarget* energy = mgr.target_by_kind(KindExerciseEnergy))
        set_target_amount(energy->id(), mets_energy(amount, mgr), mgr, true);
}

double ZQDInput::mets_energy(double seconds, ZQCalMgr& mgr) const
{
    const ZQDCalTarget* weightTarget = mgr.target_by_kind(KindWeight);
    if (!weightTarget)
        return 0.0;
    // The weight measured as of now is converted to kilograms. Without a weight target the
    // function has already returned 0.
    const double kg =
        ZQUnits::units_from_base(mgr.target_measurement_at(date_now(), weightTarget->id()), UnitKg);
    // METs times 0.0175 times kilograms gives kilocalories per minute. For 8 METs, 70 kg and 1800
    // seconds that is 9.8 a minute over 30 minutes, or 294 kcal, then converted to the base unit.
    return ZQUnits::units_to_base(m_mets * 0.0175 * kg * seconds / 60.0, UnitKcal);
}

// Entries and links.

bool ZQDInput::applies(const ZQCalMgr& mgr, int targetId, int* kind) const
{
    // An unknown target does not apply. The kind is written only on success, so callers preset it
    // to a value they can recognise.
    const ZQDCalTarget* target = mgr.find_target(targetId);
    if (!target || !target->applies_to(zq_cal_side(m_food), m_category))
        return false;
    if (kind)
        *kind = target->value_kind();
    return true;
}

void ZQDInput::set_target_list(const std::vector<int>& ids)
{
    bool changed = false;
    // An id repeated in the list is added once, because the lookup finds the entry just made. With
    // entries 1 and 2 and the list 2, 3, this loop adds 3 and the next removes 1, while entry 2
    // keeps its amount.
    for (int id : ids)
        if (!target_entry(id)) {
            m_target.add(new ZQDInputTarget(id)); // new entries are missing
            changed = true;
        }
    // Goes backwards so that a removal does not shift the positions still to be visited.
    for (int i = m_target.count() - 1; i >= 0; --i) {
        const ZQDInputTarget* t = m_target.get(i);
        if (!t || std::find(ids.begin(), ids.end(), t->target()) == ids.end()) {
            (void)m_target.remove_at(i); // The position is in range.
            changed = true;
        }
    }
    if (changed)
        mark_modified(ZQ_HERE, true);
}

void ZQDInput::replace_target_id(int oldId, int newId)
{
    // Unlike replace_member_ids, this leaves the links alone, and it does not call mark_modified
    // for the input.
    for (ZQDInputTarget* t : m_target)
        if (t && t->target() == oldId)
            t->set_target(newId);
}

void ZQDInput::add_ingredient(const ZQDInput& ingredient)
{
    ZQDInputLink* l = new ZQDInputLink();
    l->set_id(ingredient.id());
    // The link starts as one full serving in the ingredient's own units: the factor in
    // recalculate_totals comes out as 1 and has_missing_values sees no unit mismatch.
    l->set_amount(ingredient.m_servingSize);
    l->set_units(ingredient.m_servingUnits);
    m_link.add(l);
}

void ZQDInput::remove_link(int index)
{
    if (index >= 0 && index < m_link.count())
        (void)m_link.remove_at(index); // The position is in range.
}

void ZQDInput::zero_applying_amounts(ZQCalMgr& mgr)
{
    // Overwrites known amounts as well as missing ones; entries whose target does not count this
    // input keep theirs.
    for (ZQDInputTarget* t : m_target)
        if (t && applies(mgr, t->target()))
            t->set_amount(0.0);
}

bool ZQDInput::fill_unknown_amounts(ZQCalMgr& mgr)
{
    bool filled = false;
    for (int i = m_target.count() - 1; i >= 0; --i) {
        ZQDInputTarget* t = m_target.get(i);
        int kind = -1;
        // The energy kind is left unknown on purpose of the test, just as has_missing_values does
        // not report it.
        if (!t || !applies(mgr, t->target(), &kind) || kind == KindEnergy || t->amount() >= 0)
            continue;
        bool twin = false;
        // A missing entry with a twin is removed instead of zeroed, so amounts 30 and -1 for one
        // target leave just the 30. If both are missing, the later one goes and the earlier, now
        // alone, becomes 0.
        for (int j = 0; j < m_target.count() && !twin; ++j)
            twin = j != i && m_target.get(j) && m_target.get(j)->target() == t->target();
        if (twin)
            (void)m_target.remove_at(i); // The position is in range.
        else
            t->set_amount(0.0);
        filled = true;
    }
    return filled;
}

void ZQDInput::remap_targets(ZQCalMgr& from, ZQCalMgr& to)
{
    for (int i = m_target.count() - 1; i >= 0; --i) {
        ZQDInputTarget* t = m_target.get(i);
        // Target ids mean something only within their own manager, so the entry is matched through
        // its value kind: id to kind in the first manager, kind to id in the second. Entries
        // without a counterpart are dropped.
        const ZQDCalTarget* source = t ? from.find_target(t->target()) : nullptr;
        const ZQDCalTarget* dest = source ? to.target_by_kind(source->value_kind()) : nullptr;
        if (!dest) {
            (void)m_target.remove_at(i); // The position is in range.
            continue;
        }
        t->set_target(dest->id());
        t->set_amount(ZQUnits::units_round(t->amount(), dest->units(), 3, true));
    }
}

int ZQDInput::recalculate_totals(ZQCalMgr& mgr, int depth)
{
    // The list depends only on the side and category, so a caller handling many inputs that share
    // both can build it once and use the other overload directly.
    std::vector<int> notApplying;
    for (int i = 0; i < mgr.target_count(); ++i) {
        const ZQDCalTarget* target = mgr.target_at(i);
        if (target && !target->applies_to(zq_cal_side(m_food), m_category))
            notApplying.push_back(target->id());
    }
    return recalculate_totals(mgr, depth, notApplying);
}

int ZQDInput::recalculate_totals(ZQCalMgr& mgr, int depth, const std::vector<int>& notApplying)
{
    // Usually every entry of a target that does not count the input is missing already.
    bool clear = false;
    for (const ZQDInputTarget* t : m_target)
        if (t && t->amount() != -1.0 &&
            std::find(notApplying.begin(), notApplying.end(), t->target()) != notApplying.end()) {
            clear = true;
            break;
        }
    // Follow-up is off, so clearing a time amount does not work out a new exercise energy. The
    // scan above spares these calls when there is nothing to clear.
    for (size_t i = 0; clear && i < notApplying.size(); ++i)
        set_target_amount(notApplying[i], -1.0, mgr, false);
    // Every total has to be reset before the first ingredient is added, or repeated calls would
    // pile the shares up.
    for (ZQDInputTarget* t : m_target)
        if (t)
            t->reset_total();
    for (int i = m_link.count() - 1; i >= 0; --i) {
        const ZQDInputLink* l = m_link.get(i);
        ZQDInput* ingredient = l ? mgr.find_input(l->id()) : nullptr;
        // A link whose input the manager no longer finds is removed, which is why this loop also
        // runs backwards.
        if (!ingredient) {
            (void)m_link.remove_at(i); // The position is in range.
            continue;
        }
        // The ingredient builds its own list of targets, since its side or category may differ.
        // The depth limits the recursion, so links that form a circle still end; at 0 the
        // ingredient's present totals are used as they are.
        if (depth > 0 && error_is_failure(ingredient->recalculate_totals(mgr, depth - 1)))
            return error_add_context(ZQ_HERE);
        // A link of 50 to an ingredient with a serving of 200 gives 0.25, so a total of 400 adds
        // 100. A serving size of zero or less counts the ingredient once in full. Units are not
        // converted here.
        const double f = ingredient->m_servingSize > 0 ? l->amount() / ingredient->m_servingSize : 1.0;
        // Only targets this input already has an entry for receive a share; the ingredient's other
        // targets are passed over.
        for (ZQDInputTarget* t : m_target)
            if (t)
                if (const ZQDInputTarget* from = ingredient->target_entry(t->target()))
                    t->add_to_total(from->total() * f);
    }
    return ZQErrC_ok;
}

// Questions.

bool ZQDInput::can_use_mets(ZQCalMgr& mgr) const
{
    if (m_food)
        return false;
    // A target that exists must count this exercise, but one that the manager does not have is no
    // obstacle.
    for (int kind : {KindTime, KindEnergy}) {
        const ZQDCalTarget* t = mgr.target_by_kind(kind);
        if (t && !t->applies_to(zq_cal_side(m_food), m_category))
            return false;
    }
    return true;
}

bool ZQDInput::uses_mets(ZQCalMgr& mgr) const { return can_use_mets(mgr) && m_mets > 0; }

bool ZQDInput::is_mets_energy_target(int targetId, ZQCalMgr& mgr) const
{
    const ZQDCalTarget* t = mgr.find_target(targetId);
    // Identifies the entry that set_target_amount rewrites when the time changes.
    return t && t->value_kind() == KindExerciseEnergy && uses_mets(mgr);
}

bool ZQDInput::has_missing_values(ZQCalMgr& mgr) const
{
    for (int i = m_target.count() - 1; i >= 0; --i) {
        const ZQDInputTarget* t = m_target.get(i);
        int kind = -1;
        if (t && applies(mgr, t->target(), &kind) && kind != KindEnergy && t->amount() < 0)
            return true;
    }
    for (int i = m_link.count() - 1; i >= 0; --i) {
        const ZQDInputLink* l = m_link.get(i);
        const ZQDInput* ingredient = l ? mgr.find_input(l->id()) : nullptr;
        // The factor in recalculate_totals divides the two amounts directly, so differing units
        // are reported as incomplete. A link to an unknown input is not.
        if (ingredient && ingredient->m_servingUnits != l->units())
            return true;
    }
    return false;
}

// Texts.

std::string ZQDInput::amount_text(int targetId, int unit, double scale, double offset) const
{
    // The sign is tested after scaling. A missing amount of -1 with scale 2 and offset 0 gives -2
    // and thus an empty text, and so does a known 20 with scale 1 and offset -50.
    const double v = target_amount(targetId) * scale + offset;
    return v >= 0 ? ZQUnits::units_format_value(v, unit, -1, ZQFlags<ZQUnitText>()) : std::string();
}

std::string ZQDInput::total_text(int targetId, int unit) const
{
    const ZQDInputTarget* t = target_entry(targetId);
    return t && t->total() >= 0 ? ZQUnits::units_format_value(t->total(), unit, -1, ZQFlags<ZQUnitText>())
                                : std::string();
}

// Recent use.

void ZQDInput::record_use(const ZQDate& when, const ZQDate& now, double quantity)
{
    // An invalid date clears the score. Uses are added up from call to call, so send one before
    // counting the same history again.
    if (!when.is_valid()) {
        m_recent = 0.0;
        m_recentRepeat = false;
        return;
    }
    // A use in the future weighs as much as one equally far in the past.
    double d = std::fabs((now - when).in_days());
    if (d < NearestUseDays)
        d = NearestUseDays;
    // Recent uses dominate: one a day ago adds 1 and one two days ago 0.25, together 1.25. The
    // floor of one minute caps a single use at 1440 squared, or 2073600.
    m_recent += 1.0 / (d * d);
    // Once set, the flag stays until the score is cleared, even if later uses are smaller.
    if (quantity >= 2)
        m_recentRepeat = true;
}

void ZQDInput::rate_target(int targetId, double minimum, double smallShare, double maximum, double largePortion,
                           double soFar)
{
    if (ZQDInputTarget* t = target_entry(targetId))
        t->rate(minimum, smallShare, maximum, largePortion, soFar);
}

void ZQDInput::rate_targets(const std::vector<ZQTargetRating>& byTarget)
{
    // Only the first entry of a target is rated, the one target_entry finds.
    std::vector<bool> rated(byTarget.size(), false);
    for (ZQDInputTarget* t : m_target) {
        if (!t)
            continue;
        const int id = t->target();
        // The binary search needs byTarget sorted by ascending target id. It returns the first id
        // that is not smaller, so with ids 3 and 7 a search for 5 lands on 7 and the test below
        // must reject it.
        const auto found = std::lower_bound(byTarget.begin(), byTarget.end(), id,
                                            [](const ZQTargetRating& r, int target) { return r.target < target; });
        if (found == byTarget.end() || found->target != id)
            continue;
        const size_t at = size_t(found - byTarget.begin());
        if (rated[at])
            continue;
        rated[at] = true;
        t->rate(*found);
    }
}

std::ostream& ZQDInput::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Input", stream, indent);
    d.add("m_name", m_name);
    d.add("m_extId", m_extId);
    d.add("m_category", m_category);
    d.add_value("m_food", m_food);
    d.add("m_servingName", m_servingName);
    d.add_value("m_servingSize", m_servingSize);
    d.add("m_servingUnits", m_servingUnits);
    d.add_value("m_specificWeight", m_specificWeight);
    d.add_value("m_mets", m_mets);
    d.add_value("m_includeBMR", m_includeBMR);
    // Null entries are skipped but the section keeps the list position, so the numbers shown are
    // the indexes target_entry_at and link_at accept.
    for (int i = 0; i < m_target.count(); ++i)
        if (const ZQDInputTarget* t = m_target.get(i))
            t->dump(d.section("m_target", i), indent + 1);
    for (int i = 0; i < m_link.count(); ++i)
        if (const ZQDInputLink* l = m_link.get(i))
            l->dump(d.section("m_link", i), indent + 1);
    d.add_value("m_editValues", m_editValues);
    d.add_value("m_favourite", m_favourite);
    d.add_value("m_recent", m_recent);
    d.add_value("m_recentRepeat", m_recentRepeat);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
