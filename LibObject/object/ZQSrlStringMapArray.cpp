/*
 * Stores a keyed table of texts as one "key=value" text per element. Reading splits the text and
 * adds it to the table; writing goes by position and has to find the key again by searching the
 * key map. Elements without a key are skipped.
 */
#include "LibObject/object/ZQSrlStringMapArray.h"

#include "LibCore/log/ZQDump.h"

#include <iterator>

namespace ZQTarvel {

std::ostream& ZQSrlStringMapArray::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSrlStringMapArray", stream, indent);
    d.add_value("m_forceUnique", m_forceUnique ? 1 : 0);
    d.section("Base Class");
    return ZQSrl::dump(stream, indent + 1);
}

const std::string* ZQSrlStringMapArray::key_of(const std::string* element) const
{
    if (!element)
        return nullptr;
    // Compares addresses, not contents, so equal texts under different keys stay distinct. The
    // scan is linear and runs for each element written.
    for (const auto& kv : m_table->keys())
        if (kv.second == element)
            return &kv.first;
    return nullptr;
}

bool ZQSrlStringMapArray::is_empty_at(int index) const
{
    return !key_of(m_table->get(index));
}

int ZQSrlStringMapArray::read_element(std::istream& in)
{
    // The whole text, line feeds included: a qualifier may hold several lines.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string key;
    std::string value;
    // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c". Without one, the
    // whole text becomes the value under an empty key.
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) {
        value.swap(text);
    } else {
        key.assign(text, 0, eq);
        value.assign(text, eq + 1, std::string::npos);
    }
    if (m_forceUnique && m_table->lookup(key))
        ZQ_CHECK(m_table->remove_key(key));
    m_table->add(new std::string(std::move(value)), key);
    return ZQErrC_ok;
}

int ZQSrlStringMapArray::write_element(std::ostream& out, int index)
{
    if (index < 0 || index >= count())
        return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Array index %d out of bounds %d.", index,
                                     count());
    const std::string* element = m_table->get(index);
    const std::string* key = key_of(element);
    if (!key)
        return ZQErrC_ok;
    // Written raw, since zq_srl_value escapes the element's text afterwards.
    out.write(key->data(), static_cast<std::streamsize>(key->size()));
    out.put('=');
    out.write(element->data(), static_cast<std::streamsize>(element->size()));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
