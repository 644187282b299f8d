/*
 * Adapts a pointer array of objects to the member interface, so that zq_srl_object can clear it,
 * append one object per matching entry and write the elements back. Reading creates each object
 * through the general object reader and checks its type before the array takes it over. Until that
 * add, read_element owns the object and must delete it on the ways out.
 */
#pragma once
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

// An owning array of objects, one tagged object per element.
template <class T>
class ZQSrlObjectArray : public ZQSrl
{
public:
    explicit ZQSrlObjectArray(ZQPtrArray<T>& array, int flags = 0) : m_array(&array), m_flags(flags) {}

    std::ostream& dump(std::ostream& stream, int indent) const override
    {
        ZQDump d("ZQSrlObjectArray", stream, indent);
        d.section("Base Class");
        return ZQSrl::dump(stream, indent + 1);
    }
    bool is_array() const override { return true; }
    int count() const override { return m_array->count(); }
    // An index out of range counts as not empty, so it reaches write_element and is reported
    // there.
    bool is_empty_at(int index) const override { return index >= 0 && index < count() && !m_array->get(index); }
    int clear() override
    {
        m_array->clear();
        return ZQErrC_ok;
    }
    [[nodiscard]] int read_element(std::istream& in) override
    {
        ZQObject* object = nullptr;
        int status = ZQErrC_ok;
        try {
            status = zq_read_new_object(in, object, m_flags);
        } catch (...) {
            delete object; // the read made it, so it is ours
            throw;
        }
        if (error_is_failure(status)) {
            // A failure below severe only gains this location: the object, if one was made, still
            // goes on to the type check and into the array.
            int code = error_add_context(ZQ_HERE);
            if (error_is_severe(status)) {
                delete object;
                return code;
            }
        }
        if (!object)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Object read failed.");
        // The entry's text may yield an object of another class than T; such an object is deleted
        // and reported, never stored.
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            delete object;
            return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Object read failed.");
        }
        m_array->add(typed);
        return ZQErrC_ok;
    }
    [[nodiscard]] int write_element(std::ostream& out, int index) override
    {
        if (index < 0 || index >= count())
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Array index %d out of bounds %d", index,
                                         count());
        T* element = m_array->get(index);
        // A null element succeeds without output; zq_srl_object has already skipped it through
        // is_empty_at.
        if (!element)
            return ZQErrC_ok;
        return zq_srl_element_status(zq_write_object(*element, out, m_flags));
    }

private:
    ZQPtrArray<T>* m_array;
    int m_flags;
};

} // namespace ZQTarvel
