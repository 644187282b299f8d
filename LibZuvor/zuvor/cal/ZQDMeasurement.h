#pragma once
// One value of a target measured at one moment (a weight, a day's steps), a
// dated entry whose time slot starts and ends at that moment. The value is
// held in the base unit of the target's units kind.
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <string>

namespace ZQTarvel {

class ZQDMeasurement : public ZQDEntry
{
public:
    ZQDMeasurement();
    ZQDMeasurement(const ZQDMeasurement& other);
    ZQDMeasurement& operator=(const ZQDMeasurement& other);
    ~ZQDMeasurement() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    bool uses_specs() const override { return false; }
    char kind_letter() const override { return ZQKindMeasurement; }

    static int create(ZQObject** out, const ZQObject* source);

    int target_id() const { return m_targetId; }
    double value() const { return m_value; }
    // Stamps the measurement even when the id is the same.
    void set_target_id(int id);
    // Stamps only a change.
    void set_value(double value);

    // Sorting measurements and records by their entered time: non-zero when a goes after b.
    template <class T>
    static int time_after(T* a, T* b)
    {
        return a->time_slot() > b->time_slot() ? 1 : 0;
    }

private:
    int m_targetId;
    double m_value;
};

} // namespace ZQTarvel
