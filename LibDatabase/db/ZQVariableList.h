#pragma once
// A stored object's variables in their order. A value the object supplies
// itself (a given system value of its kind) needs no variable object until
// someone asks for one: its slot keeps only a hold on the definition, and
// its value is the object's own field.
#include "LibDatabase/db/ZQVarSpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQVariable;

class ZQVariableList
{
public:
    ZQVariableList() {}
    ZQVariableList(const ZQVariableList&) = delete;
    ZQVariableList& operator=(const ZQVariableList&) = delete;
    ~ZQVariableList() { clear(); }

    int count() const { return static_cast<int>(m_slots.size()); }
    // How many slots hold a variable object; the rest are supplied values.
    int object_count() const { return m_objects; }
    void clear();
    void reserve(int n) { m_slots.reserve(static_cast<std::size_t>(n)); }

    // The variable object at index; null for a supplied value, which has none.
    ZQVariable* get(int index) const
    {
        const std::uintptr_t word = m_slots[static_cast<std::size_t>(index)];
        return word & HoldBit ? nullptr : reinterpret_cast<ZQVariable*>(word);
    }
    bool is_supplied(int index) const { return m_slots[static_cast<std::size_t>(index)] & HoldBit; }
    // The definition of a supplied value.
    ZQVarSpec::Hold definition(int index) const;
    // Whether the slot is a supplied value of this very definition.
    bool supplies(int index, const ZQVarSpec& definition) const;
    const std::string& tag_at(int index) const;
    // The first index with the tag, -1 for none.
    int find(const std::string& tag) const;

    // Takes the variable, which must not be null.
    void add(ZQVariable* variable);
    void add_supplied(const ZQVarSpec& definition);
    // The slot takes the variable (or the definition), whatever it held before.
    void set(int index, ZQVariable* variable);
    void set_supplied(int index, const ZQVarSpec& definition);
    void remove_at(int index);

    // Whether a variable of this definition, given, may be kept as a
    // supplied value: a system value that is neither derived, a prompt nor
    // a counter reads the same from the object's field.
    static bool can_supply(const ZQVarSpec& definition);

private:
    // A slot is a variable pointer, or a definition hold with this bit set:
    // one word for each, as most of an object's variables are supplied.
    static const std::uintptr_t HoldBit = 1;
    static const std::string& tag_of(std::uintptr_t word);
    // Deletes the variable or drops the hold.
    static void release(std::uintptr_t word);
    static std::uintptr_t hold_word(const ZQVarSpec& definition);
    static int objects_in(std::uintptr_t word) { return word != 0 && !(word & HoldBit) ? 1 : 0; }
    std::vector<std::uintptr_t> m_slots;
    int m_objects = 0;
};

} // namespace ZQTarvel
