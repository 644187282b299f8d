#include "zuvor/ZuvorImport.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"

namespace ZQTarvel {

namespace {
struct RegisterZuvorImport {
    RegisterZuvorImport() { zq_register_class("ZuvorImport", &ZuvorImport::create_object); }
} g_registerZuvorImport;
} // namespace

ZuvorImport::ZuvorImport()
{
    register_class();
}

ZuvorImport::ZuvorImport(const ZuvorImport& other) : ZQObject(other)
{
    register_class();
}

ZuvorImport& ZuvorImport::operator=(const ZuvorImport& other)
{
    ZQObject::assign(other);
    return *this;
}

ZuvorImport::~ZuvorImport() {}

void ZuvorImport::register_class()
{
    ZQObject::register_class("ZuvorImport", &ZuvorImport::create_object);
}

int ZuvorImport::create_object(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZuvorImport>(out, source, "ZuvorImport");
}

void ZuvorImport::reset()
{
    retained_entries().clear();
}

// No member claims an entry: the stored definitions stay retained and the
// object writer puts them back as they were read.
int ZuvorImport::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    return ZQErrC_ok;
}

std::ostream& ZuvorImport::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorImport", stream, indent);
    d.add_value("kept entries", entry_count());
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
