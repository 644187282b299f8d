#pragma once
// A plain stored object under the zuvor, as earlier builds kept the objects of
// modules whose classes they did not yet have.
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibObject/object/ZQSerialisation.h"

#include <string>

namespace ZQTarvel {

// Its entries stay as read; a member tag only when given.
inline std::string plain_record(int id, int zuvorId, const std::string& tag, const std::string& entries,
                                const std::string& member = std::string())
{
    ZQDBObject plain;
    const std::string text = "{ZQDBObject\n" + entries + "!I!" + std::to_string(id) + "\n!P!" +
                             std::to_string(zuvorId) + "\n!C!" + tag + "\n" +
                             (member.empty() ? std::string() : "!M!" + member + "\n") + "}\n";
    if (zq_read_object_text(text, plain, 15) != ZQErrC_ok)
        return "<unreadable>";
    return record(plain, 15);
}

// An empty zuvor saved at the path: its id, -1 when it could not be saved.
inline int plain_saved_zuvor(const std::string& path)
{
    ZuvorTestDb t;
    if (!t.open(path))
        return -1;
    const int id = t.db->id();
    t.db->mark_modified(ZQ_HERE, true);
    if (t.db->save(ZQSave::Stamp | ZQSave::Verify) != ZQErrC_ok || t.db->close() != ZQErrC_ok)
        return -1;
    return id;
}

// The records after the file's own objects, with no closing record, as an
// earlier build left them.
inline void plain_append(const std::string& path, std::initializer_list<std::string> records)
{
    std::string text = test_without_closing(read_whole(path));
    for (const std::string& r : records)
        text += "@O:\n" + r;
    write_whole(path, text);
}

} // namespace ZQTarvel
