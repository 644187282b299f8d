/*
 * Declares the query condition for exact text, which adds one string to the base class and
 * overrides the value test.
 */
#pragma once
// Passes a value text equal to its text, byte for byte.
#include "LibDatabase/db/ZQQueryCond.h"

namespace ZQTarvel {

class ZQQueryCondText : public ZQQueryCond
{
public:
    ZQQueryCondText();
    ZQQueryCondText(const std::string& fromText, const std::string& field, const std::string& text,
                    const std::string& qualifierText);
    ZQQueryCondText(const ZQQueryCondText& other);
    ZQQueryCondText& operator=(const ZQQueryCondText& other);
    ~ZQQueryCondText() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    // The reference points into the condition: it is valid only while that object lives, and shows
    // a later assignment.
    const std::string& text() const { return m_text; }

private:
    // Empty after default construction, so such a condition passes only an empty value until
    // serialise or an assignment fills it.
    std::string m_text;
};

} // namespace ZQTarvel
