#pragma once
// Stored objects of a bare zuvor for the screen benchmarks.
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <memory>

// A new object of the class under the parent, null when the zuvor refuses it.
template <class T>
T* bench_add_object(ZQTarvel::Zuvor& zuvor, ZQTarvel::ZQDBObject* parent, const char* tag)
{
    std::unique_ptr<ZQTarvel::ZQDBObject> object(new T);
    T* made = static_cast<T*>(object.get());
    if (ZQTarvel::error_is_failure(zuvor.add_object(object, parent, tag, "", -1, "", -1)))
        return nullptr;
    return made;
}
