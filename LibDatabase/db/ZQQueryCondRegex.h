#pragma once
// Passes a value text that the regular expression matches as a whole, in any case.
#include "LibDatabase/db/ZQQueryCond.h"

#include <QRegularExpression>

namespace ZQTarvel {

class ZQQueryCondRegex : public ZQQueryCond
{
public:
    // Patterns come from stored data: longer ones match nothing, and a match
    // that runs out of the engine's step budget counts as no match.
    static constexpr int MaxPatternLength = 1000;

    ZQQueryCondRegex();
    ZQQueryCondRegex(const std::string& fromText, const std::string& field, const std::string& pattern,
                      const std::string& qualifierText);
    ZQQueryCondRegex(const ZQQueryCondRegex& other);
    ZQQueryCondRegex& operator=(const ZQQueryCondRegex& other);
    ~ZQQueryCondRegex() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    const std::string& text() const { return m_text; }

private:
    // Invalid for a pattern that is too long or does not compile.
    static QRegularExpression compile(const std::string& pattern);
    static bool matches(const QRegularExpression& rx, const std::string& text);

    std::string m_text;
    // The pattern compiled at the first test, again when the text changed:
    // a search tests every object. Never copied.
    mutable QRegularExpression m_compiled;
    mutable std::string m_compiledFrom;
    mutable bool m_isCompiled = false;
};

} // namespace ZQTarvel
