#include "db/ZQDBNote.h"

namespace ZQTarvel {

namespace {
struct RegisterNote {
    RegisterNote() { zq_register_class("ZQDBNote", &ZQDBNote::create); }
} g_registerNote;
} // namespace

ZQDBNote::ZQDBNote()
{
    ZQDBNote::register_class();
}

ZQDBNote::ZQDBNote(const ZQDBNote& other) : ZQDBObject(other)
{
    ZQDBNote::register_class();
}

ZQDBNote::~ZQDBNote() {}

void ZQDBNote::register_class()
{
    ZQObject::register_class("ZQDBNote", &ZQDBNote::create);
}

int ZQDBNote::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBNote>(out, source, "ZQDBNote");
}

} // namespace ZQTarvel
