#pragma once
// Base of the parts of one stored object that live inside it (an entry's
// aspects, a database's settings): it knows its owner both as the stored
// object that takes modification stamps and retained entries, and as the
// owner's own class. The owner binds its parts when it is reset; a part's
// copy or assignment never takes another owner.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

template <class T>
class ZQDBObjectChild
{
public:
    ZQDBObjectChild() : m_object(nullptr), m_parent(nullptr) {}
    ZQDBObjectChild(const ZQDBObjectChild&) : m_object(nullptr), m_parent(nullptr) {}
    ZQDBObjectChild& operator=(const ZQDBObjectChild&) { return *this; }
    virtual ~ZQDBObjectChild() {}

    virtual int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
    {
        return ZQErrC_ok;
    }
    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQDBObjectChild", stream, indent);
        return stream;
    }

    void set_parent(ZQDBObject* object, T* parent)
    {
        m_object = object;
        m_parent = parent;
    }
    ZQDBObject* get_object() const { return m_object; }
    T* get_parent() const { return m_parent; }

protected:
    // Stamps the owner; a part without an owner has nothing to stamp.
    void mark_modified(const std::string& location)
    {
        if (m_object)
            m_object->mark_modified(location, true);
    }

    ZQDBObject* m_object;
    T* m_parent;
};

} // namespace ZQTarvel
