/*
 * Stores parameters in the order added and looks them up by a linear search on the name. The set
 * owns its copies, and values are written to those copies until publish passes the call on to each
 * one. A parameter must be added before its value is set, since an unknown name is ignored.
 */
#include "LibCore/param/ZQParamSet.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

struct ZQParamSet::Impl {
    ZQPtrArray<ZQParamBase> m_param;
};

ZQParamSet::ZQParamSet() : impl(new Impl) {}

ZQParamSet::ZQParamSet(const ZQParamSet& other) : impl(new Impl)
{
    impl->m_param = other.impl->m_param;
}

ZQParamSet& ZQParamSet::operator=(const ZQParamSet& other)
{
    // The array is cloned element by element, so pointers obtained earlier from this set's find or
    // param_at are no longer valid afterwards.
    if (&other != this)
        impl->m_param = other.impl->m_param;
    return *this;
}

ZQParamSet::~ZQParamSet() {}

void ZQParamSet::add(const ZQParamBase& param)
{
    // The first one added wins, also for the empty name, which counts as a name like others.
    if (find(param.name()))
        return;
    impl->m_param.add(new ZQParamBase(param));
}

ZQParamBase* ZQParamSet::find(const std::string& name) const
{
    for (ZQParamBase* p : impl->m_param)
        if (p->name() == name)
            return p;
    return nullptr;
}

ZQParamBase* ZQParamSet::param_at(int index) const
{
    // Null for an index out of range, with no error reported.
    return impl->m_param.get(index);
}

int ZQParamSet::count() const
{
    return impl->m_param.count();
}

void ZQParamSet::set_value(const std::string& name, const std::string& value, const std::string& source)
{
    if (ZQParamBase* p = find(name))
        p->set_value(value, source);
}

void ZQParamSet::publish()
{
    for (ZQParamBase* p : impl->m_param)
        p->publish();
}

void ZQParamSet::clear()
{
    impl->m_param.clear();
}

std::ostream& ZQParamSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamSet", stream, indent);
    for (int i = 0; i < impl->m_param.count(); ++i)
        d.add("impl->m_param", zq_dump_object(*impl->m_param.get(i)), i);
    return stream;
}

} // namespace ZQTarvel
