/*
 * Keeps an ordered list of task import definitions that can be found by name or position,
 * replaced, appended, removed and stored together with the base object. The array owns its
 * elements, and what callers pass in is copied, so a pointer handed out by a lookup lasts only
 * until its definition is removed or the list is cleared. Copying and assignment both go through
 * one deep-copy helper. A file-level object registers the factory by class name during static
 * initialization.
 */
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"

namespace ZQTarvel {

namespace {
struct RegisterZuvorImport {
    RegisterZuvorImport() { zq_register_class("ZuvorImport", &ZuvorImport::create_object); }
} g_registerZuvorImport;
} // namespace

ZuvorImport::ZuvorImport()
{
    // Called in each constructor because a virtual call made while the base is being constructed
    // reaches only the base's version.
    register_class();
    (void)m_importTasks.set_manage_deletion(true); // A new array: only a filled one refuses.
}

ZuvorImport::ZuvorImport(const ZuvorImport& other) : ZQObject(other)
{
    register_class();
    (void)m_importTasks.set_manage_deletion(true); // A new array: only a filled one refuses.
    copy_definitions(other);
}

ZuvorImport& ZuvorImport::operator=(const ZuvorImport& other)
{
    // Needed because copy_definitions clears the target first: assigning an object to itself would
    // otherwise lose its definitions.
    if (this == &other)
        return *this;
    ZQObject::assign(other);
    copy_definitions(other);
    return *this;
}

// A zuvor's copy carries its import definitions: copying the base alone would
// drop them from every copy that is later written.
void ZuvorImport::copy_definitions(const ZuvorImport& other)
{
    // Empty slots are not copied, so positions can shift: A, empty, B becomes A, B, and B moves
    // from index 2 to 1.
    m_importTasks.clear();
    for (const ImportTasks* t : other.m_importTasks)
        if (t)
            m_importTasks.add(new ImportTasks(*t));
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

int ZuvorImport::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "importTasks", ZQSrlObjectArray<ImportTasks>(m_importTasks, flags)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

ImportTasks* ZuvorImport::find_by_name(const std::string& name) const
{
    for (ImportTasks* t : m_importTasks)
        if (t && t->name() == name)
            return t;
    return nullptr;
}

ZQIdString ZuvorImport::names() const
{
    ZQIdString list;
    for (int i = 0; i < m_importTasks.count(); ++i) {
        const ImportTasks* t = m_importTasks.get(i);
        // An empty slot still gets a line, with an empty name, so the number in the id stays the
        // position that get and remove_at take.
        list.add(ZQId(i, -1, -1), t ? t->name() : std::string());
    }
    return list;
}

int ZuvorImport::set_at(const ImportTasks& definition, int index)
{
    // Assigning in place keeps the object's address, so pointers to it stay good. Without a
    // definition at that index the copy goes to the end: index 5 in a list of two lands at
    // position 2.
    if (ImportTasks* existing = m_importTasks.get(index)) {
        *existing = definition;
        return ZQErrC_ok;
    }
    m_importTasks.add(new ImportTasks(definition));
    return ZQErrC_ok;
}

void ZuvorImport::remove_at(int index)
{
    if (index < 0 || index >= m_importTasks.count())
        return;
    (void)m_importTasks.remove_at(index);
}

bool ZuvorImport::replace_id(int oldId, int newId)
{
    bool changed = false;
    // Does not stop at the first change, since several definitions may refer to the same id.
    for (ImportTasks* t : m_importTasks)
        if (t && t->replace_id(oldId, newId))
            changed = true;
    return changed;
}

void ZuvorImport::reset()
{
    m_importTasks.clear();
    retained_entries().clear();
}

std::ostream& ZuvorImport::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorImport", stream, indent);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
