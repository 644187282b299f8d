#pragma once
// A plain stored object that an earlier build kept for a class it did not yet
// have becomes an object of that class: the stored-object part is copied and
// the class's members claim their entries from the retained ones.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQError.h"

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace ZQTarvel {

// Only a plain object directly under the zuvor is one an earlier build kept.
inline bool zq_is_plain_child(const std::unique_ptr<ZQDBObject>& object, int zuvorId)
{
    if (!object)
        return false;
    const ZQDBObject& plain = *object;
    return typeid(plain) == typeid(ZQDBObject) && plain.parent_id() == zuvorId;
}

template <class T>
[[nodiscard]] int zq_adopt_as(std::unique_ptr<ZQDBObject>& object, int version)
{
    std::unique_ptr<T> typed(new T());
    typed->ZQDBObject::assign(*object);
    typed->register_class(); // the copy took the plain object's class
    // Nothing is read from the stream itself.
    std::istringstream none;
    const int status = typed->serialise_members(&none, nullptr, std::string(), version);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    object.reset(typed.release());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
