/*
 * Reads and writes a vector element by element through ZQSrlText, appending on read and indexing
 * on write, so clear() has to come first when input is to replace the list.
 */
#pragma once
#include "LibObject/object/ZQSrl.h"
#include "LibObject/object/ZQSrlText.h"

#include <vector>

namespace ZQTarvel {

// A list of values, one tagged value per element.
template <class T>
class ZQSrlValueVector : public ZQSrl
{
public:
    explicit ZQSrlValueVector(std::vector<T>& member) : m_member(&member) {}

    bool is_array() const override { return true; }
    int count() const override { return static_cast<int>(m_member->size()); }
    int clear() override
    {
        m_member->clear();
        return ZQErrC_ok;
    }
    int read_element(std::istream& in) override
    {
        // Value-initialised, so a number starts at 0 before the read.
        T value = T();
        ZQSrlText<T>::read(in, value);
        // Appended after the read, so a read that throws adds no element.
        m_member->push_back(value);
        return ZQErrC_ok;
    }
    [[nodiscard]] int write_element(std::ostream& out, int index) override
    {
        if (index < 0 || index >= count())
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Index %d out of range %d", index, count());
        ZQSrlText<T>::write(out, (*m_member)[static_cast<std::size_t>(index)]);
        return ZQErrC_ok;
    }

private:
    std::vector<T>* m_member;
};

} // namespace ZQTarvel
