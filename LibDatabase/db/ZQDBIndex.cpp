#include "db/ZQDBIndex.h"

#include "fileutils/ZQFileUtils.h"
#include "log/ZQDump.h"

namespace ZQTarvel {

namespace {
struct RegisterIndex {
    RegisterIndex() { zq_register_class("ZQDBIndex", &ZQDBIndex::create); }
} g_registerIndex;
} // namespace

ZQDBIndex::ZQDBIndex()
{
    ZQDBIndex::register_class();
}

ZQDBIndex::ZQDBIndex(const ZQDBIndex& other) : ZQObject(other)
{
    ZQDBIndex::register_class();
    m_fileName = other.m_fileName;
    m_transaction = other.m_transaction;
    m_lastSave = other.m_lastSave;
}

ZQDBIndex& ZQDBIndex::operator=(const ZQDBIndex& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_fileName = other.m_fileName;
        m_transaction = other.m_transaction;
        m_lastSave = other.m_lastSave;
    }
    return *this;
}

ZQDBIndex::~ZQDBIndex() {}

void ZQDBIndex::register_class()
{
    ZQObject::register_class("ZQDBIndex", &ZQDBIndex::create);
}

int ZQDBIndex::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBIndex>(out, source, "ZQDBIndex");
}

void ZQDBIndex::reset(bool dropEntries)
{
    if (dropEntries)
        retained_entries().clear();
    m_fileName.clear();
    m_transaction.clear();
    m_lastSave = -1;
    m_fileVersion = 0;
    register_class();
}

std::ostream& ZQDBIndex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBIndex", stream, indent);
    d.add("m_fileName", file_name_part(m_fileName));
    for (int i = 0; i < m_transaction.count(); ++i)
        if (ZQDBTransaction* t = m_transaction.get(i))
            d.add("m_transaction", t->label(), i);
    d.add_value("m_lastSave", m_lastSave);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
