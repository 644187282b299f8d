/*
 * Keeps child objects of class T in one array that is also indexed by id. Code that knows only
 * ZQDBContainerBase adds, clears and searches through the virtual methods, while code that knows T
 * uses get and lookup. Searches by member tag walk the array, since only ids are indexed.
 */
#pragma once
// A container of one class of stored objects, with an index by object id. It
// does not own its objects unless its owner says so while it is empty.
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

namespace ZQTarvel {

template <class T>
class ZQDBContainer : public ZQDBContainerBase
{
public:
    explicit ZQDBContainer(const std::string& tag) : ZQDBContainerBase(tag)
    {
        (void)m_object.set_manage_deletion(false); // The array is still empty.
    }
    // m_object is left out of the copy, so the new container starts empty and the other keeps its
    // objects.
    ZQDBContainer(const ZQDBContainer& other) : ZQDBContainerBase(other)
    {
        (void)m_object.set_manage_deletion(false); // The array is still empty.
    }

    std::ostream& dump(std::ostream& stream, int indent) const override
    {
        ZQDump d("ZQDBContainer", stream, indent);
        for (int i = 0; i < m_object.count(); ++i)
            if (T* o = m_object.get(i))
                d.add("m_object", std::to_string(o->id()) + "=" + zq_dump_object(*o), i);
        ZQDBContainerBase::dump(d.section("Base Class"), indent + 1);
        return stream;
    }
    [[nodiscard]] int add(ZQDBObject* object) override
    {
        // A null object fails this cast too, and is reported as ID -1.
        T* typed = dynamic_cast<T*>(object);
        if (!typed)
            return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast object ID %d to ZQDBObject.",
                                         object ? object->id() : -1);
        // The key is the id held at this moment, so an object needs its id before it is added.
        m_object.add(typed, typed->id());
        return ZQErrC_ok;
    }
    int clear() override
    {
        m_object.clear();
        return ZQErrC_ok;
    }
    // When several children share the tag, the first in array order is returned.
    ZQDBObject* find_member(const std::string& memberTag) const override
    {
        for (int i = 0; i < m_object.count(); ++i) {
            T* o = m_object.get(i);
            if (o && o->member_tag() == memberTag)
                return o;
        }
        return nullptr;
    }
    // The list is not emptied first, so one list can gather matches from several containers.
    void collect_member(const std::string& memberTag, ZQPtrArray<ZQDBObject>& list) const override
    {
        for (int i = 0; i < m_object.count(); ++i) {
            T* o = m_object.get(i);
            if (o && o->member_tag() == memberTag)
                list.add(o);
        }
    }
    int count_member(const std::string& memberTag) const override
    {
        int n = 0;
        for (int i = 0; i < m_object.count(); ++i) {
            T* o = m_object.get(i);
            if (o && o->member_tag() == memberTag)
                ++n;
        }
        return n;
    }

    int count() const { return m_object.count(); }
    // Test the result for null, as the loops above do.
    T* get(int index) const { return m_object.get(index); }
    T* lookup(int id) const { return m_object.lookup(id); }
    int set_manage_deletion(bool manage) { return m_object.set_manage_deletion(manage); }

private:
    ZQPtrArrayIndex<T> m_object;
};

} // namespace ZQTarvel
