/*
 * Reads and writes a pointer array element by element through ZQSrlText, appending on read and
 * indexing on write, so clear() has to come first when input is to replace what the array holds.
 */
#pragma once
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrl.h"
#include "LibObject/object/ZQSrlText.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

// An owning array of values, one tagged value per element.
template <class T>
class ZQSrlValueArray : public ZQSrl
{
public:
    explicit ZQSrlValueArray(ZQPtrArray<T>& member) : m_member(&member) {}

    std::ostream& dump(std::ostream& stream, int indent) const override
    {
        ZQDump d("ZQSrlValueArray", stream, indent);
        d.section("Base Class");
        return ZQSrl::dump(stream, indent + 1);
    }
    bool is_array() const override { return true; }
    int count() const override { return m_member->count(); }
    // A null slot counts as empty; an index out of range does not.
    bool is_empty_at(int index) const override { return index >= 0 && index < count() && !m_member->get(index); }
    int clear() override
    {
        m_member->clear();
        return ZQErrC_ok;
    }
    int read_element(std::istream& in) override
    {
        T* value = new T();
        // Added before the read, so the array already holds the object if the read throws.
        m_member->add(value);
        ZQSrlText<T>::read(in, *value);
        return ZQErrC_ok;
    }
    [[nodiscard]] int write_element(std::ostream& out, int index) override
    {
        if (index < 0 || index >= count())
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Index %d out of range %d", index, count());
        // A null slot writes no text and still returns ok.
        if (const T* value = m_member->get(index))
            ZQSrlText<T>::write(out, *value);
        return ZQErrC_ok;
    }

private:
    ZQPtrArray<T>* m_member;
};

} // namespace ZQTarvel
