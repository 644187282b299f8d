#pragma once
// Stored objects put straight into a database's object list, as a load
// leaves them (no transaction, no spec applied): for tests and benchmarks
// that need many objects of a kind quickly.
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// The database takes the object; it goes under the container tag.
template <class T>
T* zq_test_enter(ZQDatabase& db, T* object, const std::string& containerTag)
{
    object->set_id(db.next_unique_id(), date_now(), true);
    object->attach(&db, containerTag, "", &db);
    if (ZQDBContainerBase* c = static_cast<ZQDBObject&>(db).container(containerTag))
        c->add(object);
    ZQ_EXPECT_OK(db.enter_object(object));
    return object;
}

// A plain object with "Name=value" variables.
inline ZQDBObject* zq_test_enter_object(ZQDatabase& db, const std::string& containerTag,
                                        const std::vector<std::string>& variables)
{
    ZQDBObject* o = zq_test_enter(db, new ZQDBObject, containerTag);
    for (const std::string& v : variables) {
        const std::size_t eq = v.find('=');
        o->set_variable(v.substr(0, eq), v.substr(eq + 1));
    }
    return o;
}

} // namespace ZQTarvel
