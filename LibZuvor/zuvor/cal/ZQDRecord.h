#pragma once
// One eaten food or done exercise: the input by id or a one-off copy of its
// own, how many servings, at which moment (the entry's time slot, start and
// end the same) and in which meal slot.
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <string>

namespace ZQTarvel {

class ZQCalMgr;

class ZQDRecord : public ZQDEntry
{
public:
    // Takes over the one-off input when one is given.
    explicit ZQDRecord(const ZQDate& when = ZQDate(), int meal = -1, int input = -1, int quantity = 0,
                       ZQDInput* oneOff = nullptr, bool planned = false);
    ZQDRecord(const ZQDRecord& other);
    ZQDRecord& operator=(const ZQDRecord& other);
    ~ZQDRecord() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    // The record's own keys, the moment of the older forms included; no base part.
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    bool uses_specs() const override { return false; }
    char kind_letter() const override { return ZQKindRecord; }

    static int create(ZQObject** out, const ZQObject* source);

    int meal_id() const { return m_mealId; }
    int input_id() const { return m_inputId; }
    double quantity() const { return m_quantity; }
    bool is_planned() const { return m_planned; }
    ZQDInput* one_off_input() const { return m_oneOff.count() > 0 ? m_oneOff.get(0) : nullptr; }
    // The one-off input's id when there is one.
    int used_input_id() const;

    void set_meal_id(int id);
    // A valid id drops the one-off input.
    void set_input_id(int id);
    void set_quantity(double quantity);
    void set_planned(bool on);
    // The record uses its own copy of the input from now on.
    void set_one_off_input(const ZQDInput& input);
    // The one-off input takes the input's definition and keeps its own amounts.
    void rebase_one_off_input(const ZQDInput& input, ZQCalMgr& mgr);

private:
    void copy_members(const ZQDRecord& other);

    int m_mealId;
    int m_inputId;
    double m_quantity;
    ZQPtrArray<ZQDInput> m_oneOff;
    bool m_planned;
};

} // namespace ZQTarvel
