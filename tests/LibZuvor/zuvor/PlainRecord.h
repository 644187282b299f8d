#pragma once
// A plain stored object under the zuvor, as earlier builds kept the objects of
// modules whose classes they did not yet have.
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibObject/object/ZQSerialisation.h"

#include <string>

namespace ZQTarvel {

inline std::string plain_record(int id, int zuvorId, const std::string& tag, const std::string& entries)
{
    ZQDBObject plain;
    const std::string text = "{ZQDBObject\n" + entries + "!I!" + std::to_string(id) + "\n!P!" +
                             std::to_string(zuvorId) + "\n!C!" + tag + "\n}\n";
    if (zq_read_object_text(text, plain, 15) != ZQErrC_ok)
        return "<unreadable>";
    return record(plain, 15);
}

} // namespace ZQTarvel
