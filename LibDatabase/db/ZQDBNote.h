#pragma once
// A note of the database, kept in its container "NO". The note's own fields
// come with the notes themselves; the store only holds and registers them.
#include "db/ZQDBObject.h"

namespace ZQTarvel {

class ZQDBNote : public ZQDBObject
{
public:
    ZQDBNote();
    ZQDBNote(const ZQDBNote& other);
    ~ZQDBNote() override;

    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool uses_specs() const override { return false; }
};

} // namespace ZQTarvel
