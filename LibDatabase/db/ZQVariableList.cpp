/*
 * Keeps variables in one-word slots, where the lowest bit tells a counted definition hold from an
 * owned ZQVariable pointer; alignment leaves that bit clear in both kinds of pointer. The methods
 * that change slots release what a slot held before and keep m_objects equal to the number of
 * variable objects. Lookups read hold slots through Borrowed, which leaves the record's count
 * alone.
 */
#include "LibDatabase/db/ZQVariableList.h"

#include "LibDatabase/db/ZQVariable.h"

namespace ZQTarvel {

namespace {
// A look at the definition of a hold word that the list keeps owning.
struct Borrowed {
    explicit Borrowed(std::uintptr_t word) : hold(ZQVarSpec::Hold::adopt_word(word & ~std::uintptr_t(1))) {}
    // Takes the pointer back out before hold is destroyed; otherwise each look would lower the
    // count and in the end free a record the list still uses.
    ~Borrowed() { hold.release_word(); }
    ZQVarSpec::Hold hold;
};
} // namespace

void ZQVariableList::release(std::uintptr_t word)
{
    if (word & HoldBit)
        ZQVarSpec::Hold::adopt_word(word & ~HoldBit); // the hold goes with the temporary
    else
        delete reinterpret_cast<ZQVariable*>(word);
}

std::uintptr_t ZQVariableList::hold_word(const ZQVarSpec& definition)
{
    return ZQVarSpec::Hold(definition).release_word() | HoldBit;
}

const std::string& ZQVariableList::tag_of(std::uintptr_t word)
{
    if (word & HoldBit)
        return Borrowed(word).hold.tag(); // the record outlives the look
    return reinterpret_cast<const ZQVariable*>(word)->tag();
}

void ZQVariableList::clear()
{
    for (std::uintptr_t word : m_slots)
        release(word);
    m_slots.clear();
    m_objects = 0;
}

ZQVarSpec::Hold ZQVariableList::definition(int index) const
{
    // look.hold is copied on return, which counts the caller as a user; look itself then lets go
    // without counting down.
    const Borrowed look(m_slots[static_cast<std::size_t>(index)]);
    return look.hold;
}

bool ZQVariableList::supplies(int index, const ZQVarSpec& definition) const
{
    const std::uintptr_t word = m_slots[static_cast<std::size_t>(index)];
    // Compares records, not contents: an equal copy of the definition answers false.
    return (word & HoldBit) && Borrowed(word).hold.holds(definition);
}

const std::string& ZQVariableList::tag_at(int index) const
{
    return tag_of(m_slots[static_cast<std::size_t>(index)]);
}

int ZQVariableList::find(const std::string& tag) const
{
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (tag_of(m_slots[i]) == tag)
            return static_cast<int>(i);
    return -1;
}

void ZQVariableList::add(ZQVariable* variable)
{
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(variable);
    m_slots.push_back(word);
    m_objects += objects_in(word);
}

void ZQVariableList::add_supplied(const ZQVarSpec& definition)
{
    m_slots.push_back(hold_word(definition));
}

void ZQVariableList::set(int index, ZQVariable* variable)
{
    std::uintptr_t& slot = m_slots[static_cast<std::size_t>(index)];
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(variable);
    // Setting the variable that is already in the slot must not delete it.
    if (slot != word)
        release(slot);
    // objects_in looks only at the bits of the word, so the released pointer is not followed.
    m_objects += objects_in(word) - objects_in(slot);
    slot = word;
}

void ZQVariableList::set_supplied(int index, const ZQVarSpec& definition)
{
    std::uintptr_t& slot = m_slots[static_cast<std::size_t>(index)];
    // Taken before the release: the definition may be the very variable in this slot, and the new
    // hold then keeps its record alive.
    const std::uintptr_t word = hold_word(definition);
    release(slot);
    m_objects -= objects_in(slot);
    slot = word;
}

void ZQVariableList::remove_at(int index)
{
    const std::uintptr_t word = m_slots[static_cast<std::size_t>(index)];
    release(word);
    m_objects -= objects_in(word);
    m_slots.erase(m_slots.begin() + index);
}

bool ZQVariableList::can_supply(const ZQVarSpec& definition)
{
    return definition.is_sys_value() && !definition.is_derived() && !definition.is_prompt() && !definition.is_auto();
}

} // namespace ZQTarvel
