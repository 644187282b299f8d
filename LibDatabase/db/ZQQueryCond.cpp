#include "LibDatabase/db/ZQQueryCond.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlStringMapArray.h"

namespace ZQTarvel {

namespace {
struct RegisterQueryCond {
    RegisterQueryCond() { zq_register_class("ZQQueryCond", &ZQQueryCond::create); }
} g_registerQueryCond;

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(sep, start);
        out.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos)
            break;
        start = pos + 1;
    }
    return out;
}
} // namespace

ZQQueryCond::ZQQueryCond()
{
    ZQQueryCond::register_class();
}

ZQQueryCond::ZQQueryCond(const std::string& fromText, const std::string& field, const std::string& qualifierText)
    : m_field(field)
{
    ZQQueryCond::register_class();
    if (!fromText.empty())
        m_object = split(fromText, '+');
    for (const std::string& piece : split(qualifierText, ','))
        add_qualifier(piece);
}

ZQQueryCond::ZQQueryCond(const ZQQueryCond& other) : ZQObject(other)
{
    ZQQueryCond::register_class();
    copy_from(other);
}

ZQQueryCond& ZQQueryCond::operator=(const ZQQueryCond& other)
{
    if (&other != this) {
        ZQObject::operator=(other);
        copy_from(other);
    }
    return *this;
}

ZQQueryCond::~ZQQueryCond() {}

void ZQQueryCond::copy_from(const ZQQueryCond& other)
{
    m_object = other.m_object;
    m_field = other.m_field;
    m_qualifier = other.m_qualifier; // deep: the copy owns its value texts
}

void ZQQueryCond::register_class()
{
    ZQObject::register_class("ZQQueryCond", &ZQQueryCond::create);
}

int ZQQueryCond::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCond>(out, source, "ZQQueryCond");
}

bool ZQQueryCond::test(const std::string&, const ZQDatabase*) const
{
    return false;
}

void ZQQueryCond::add_qualifier(const std::string& text)
{
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return;
    const std::string key = text.substr(0, eq);
    if (m_qualifier.lookup(key))
        (void)m_qualifier.remove_key(key); // The key was found just above.
    m_qualifier.add(new std::string(text.substr(eq + 1)), key);
}

std::string ZQQueryCond::qualifier_value(const std::string& key) const
{
    const std::string* value = m_qualifier.lookup(key);
    return value ? *value : std::string();
}

std::string ZQQueryCond::qualifier_entry(int index) const
{
    const std::string* value = m_qualifier.get(index);
    if (!value)
        return std::string();
    for (const auto& kv : m_qualifier.keys())
        if (kv.second == value)
            return kv.first + "=" + *value;
    return std::string();
}

std::string ZQQueryCond::qualifier_text() const
{
    std::string out;
    for (int i = 0; i < m_qualifier.count(); ++i) {
        const std::string entry = qualifier_entry(i);
        if (entry.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += entry;
    }
    return out;
}

std::string ZQQueryCond::from_at(int index) const
{
    if (index < 0 || index >= from_count())
        return std::string();
    return m_object[static_cast<std::size_t>(index)];
}

std::string ZQQueryCond::from_text() const
{
    std::string out;
    for (std::size_t i = 0; i < m_object.size(); ++i)
        out += (i ? "+" : "") + m_object[i];
    return out;
}

bool ZQQueryCond::from_name_matches(const std::string& fromName, const std::string& containerTag)
{
    if (fromName.size() != containerTag.size())
        return false;
    for (std::size_t i = 0; i < fromName.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(fromName[i]);
        unsigned char b = static_cast<unsigned char>(containerTag[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool ZQQueryCond::from_matches(int index, const std::string& containerTag) const
{
    if (index < 0 || index >= from_count())
        return false;
    return from_name_matches(m_object[static_cast<std::size_t>(index)], containerTag);
}

int ZQQueryCond::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string_vector(*this, in, out, prefix, "object", m_object));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "field", m_field, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "qualifier", ZQSrlStringMapArray(m_qualifier, true)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCond::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCond", stream, indent);
    for (int i = 0; i < from_count(); ++i)
        d.add("m_object", m_object[static_cast<std::size_t>(i)], i);
    d.add("m_field", m_field);
    for (int i = 0; i < m_qualifier.count(); ++i)
        d.add("m_qualifier", qualifier_entry(i), i);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
