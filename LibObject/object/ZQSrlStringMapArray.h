#pragma once
#include "LibObject/object/ZQSrl.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

#include <string>

namespace ZQTarvel {

// A table of texts keyed by text, one tagged value "key=value" per element.
class ZQSrlStringMapArray : public ZQSrl
{
public:
    ZQSrlStringMapArray(ZQPtrArrayIndex<std::string, std::string>& table, bool forceUnique)
        : m_table(&table), m_forceUnique(forceUnique)
    {
    }

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool is_array() const override { return true; }
    int count() const override { return m_table->count(); }
    // An element that no key maps to (shadowed by a repeated key read without
    // forceUnique) is left out: written under any key it would change the table.
    bool is_empty_at(int index) const override;
    int clear() override
    {
        m_table->clear();
        return ZQErrC_ok;
    }
    [[nodiscard]] int read_element(std::istream& in) override;
    [[nodiscard]] int write_element(std::ostream& out, int index) override;

private:
    const std::string* key_of(const std::string* element) const;

    ZQPtrArrayIndex<std::string, std::string>* m_table;
    bool m_forceUnique;
};

} // namespace ZQTarvel
