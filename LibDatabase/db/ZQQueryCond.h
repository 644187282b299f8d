#pragma once
// One test of a stored query: the kinds of stored object it ranges over (the
// From list of container tags), the name of the value it reads from them, the
// further Tag=Value qualifiers of its statement, and the test of a value text.
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;

class ZQQueryCond : public ZQObject
{
public:
    ZQQueryCond();
    // From text split at "+", qualifier text split at ",".
    ZQQueryCond(const std::string& fromText, const std::string& field, const std::string& qualifierText);
    ZQQueryCond(const ZQQueryCond& other);
    ZQQueryCond& operator=(const ZQQueryCond& other);
    ~ZQQueryCond() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    virtual bool test(const std::string& value, const ZQDatabase* db) const;

    // "Key=Value": a piece without a key adds nothing; a key given again replaces its entry.
    void add_qualifier(const std::string& text);
    std::string qualifier_value(const std::string& key) const;
    std::string qualifier_text() const;
    // Entry number index as "Key=Value"; empty out of range.
    std::string qualifier_entry(int index) const;

    int from_count() const { return static_cast<int>(m_object.size()); }
    std::string from_at(int index) const;
    std::string from_text() const;
    // From names keep their case as written; a tag matches without regard to
    // ASCII case, so "DB" and "db" both name the database.
    bool from_matches(int index, const std::string& containerTag) const;
    static bool from_name_matches(const std::string& fromName, const std::string& containerTag);

    const std::string& field() const { return m_field; }

protected:
private:
    void copy_from(const ZQQueryCond& other);

    std::vector<std::string> m_object;
    std::string m_field;
    ZQPtrArrayIndex<std::string, std::string> m_qualifier;
};

} // namespace ZQTarvel
