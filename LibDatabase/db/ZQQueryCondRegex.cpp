/*
 * Matches value texts against a stored pattern and keeps the compiled expression in the object.
 * Although test is const, it fills mutable members: it calls compile when there is no expression
 * yet or the pattern has changed, then hands the result to matches. Patterns that cannot be used
 * end up as an invalid expression, which matches turns into a plain false.
 */
#include "LibDatabase/db/ZQQueryCondRegex.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"

#include <QRegularExpression>
#include <QString>

namespace ZQTarvel {

namespace {
struct RegisterRegex {
    RegisterRegex() { zq_register_class("ZQQueryCondRegex", &ZQQueryCondRegex::create); }
} g_registerRegex;
} // namespace

ZQQueryCondRegex::ZQQueryCondRegex() : ZQQueryCond()
{
    ZQQueryCondRegex::register_class();
}

ZQQueryCondRegex::ZQQueryCondRegex(const std::string& fromText, const std::string& field, const std::string& pattern,
                     const std::string& qualifierText)
    : ZQQueryCond(fromText, field, qualifierText), m_text(pattern)
{
    ZQQueryCondRegex::register_class();
}

// The compiled expression is left behind, so the copy starts with m_isCompiled false and compiles
// at its own first test.
ZQQueryCondRegex::ZQQueryCondRegex(const ZQQueryCondRegex& other) : ZQQueryCond(other), m_text(other.m_text)
{
    ZQQueryCondRegex::register_class();
}

ZQQueryCondRegex& ZQQueryCondRegex::operator=(const ZQQueryCondRegex& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        // The old compiled expression may stay in place, as may happen after serialise reads a new
        // text: the next test compares m_compiledFrom with m_text and compiles again if they
        // differ.
        m_text = other.m_text;
    }
    return *this;
}

ZQQueryCondRegex::~ZQQueryCondRegex() {}

void ZQQueryCondRegex::register_class()
{
    ZQObject::register_class("ZQQueryCondRegex", &ZQQueryCondRegex::create);
}

int ZQQueryCondRegex::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondRegex>(out, source, "ZQQueryCondRegex");
}

int ZQQueryCondRegex::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "text", m_text, false));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondRegex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondRegex", stream, indent);
    d.add("m_text", m_text);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

QRegularExpression ZQQueryCondRegex::compile(const std::string& pattern)
{
    const QString qpattern = QString::fromUtf8(pattern.data(), static_cast<int>(pattern.size()));
    // The length is counted in UTF-16 units after conversion, not in bytes: 600 two-byte
    // characters take 1200 bytes but only 600 units and are within the limit. The lone "("
    // returned for longer patterns never compiles, which makes the result invalid on purpose.
    if (qpattern.size() > MaxPatternLength)
        return QRegularExpression(QStringLiteral("("));
    // The backtracking engine has a match limit: a hostile pattern ends in an
    // error (no match) instead of running for ever. A dot matches a line end
    // too, so a pattern reaches past the first line of a value of many lines.
    return QRegularExpression(QRegularExpression::anchoredPattern(qpattern),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

bool ZQQueryCondRegex::matches(const QRegularExpression& rx, const std::string& text)
{
    if (!rx.isValid())
        return false;
    // Since compile anchors the pattern at both ends, "ab" matches "AB" but not "abc".
    const QRegularExpressionMatch m = rx.match(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    return m.hasMatch();
}

bool ZQQueryCondRegex::test(const std::string& value, const ZQDatabase* db) const
{
    (void)db;
    // The flag is needed for an empty pattern: m_compiledFrom starts empty too, so the comparison
    // alone would skip compile and use the default expression, which is not anchored.
    if (!m_isCompiled || m_compiledFrom != m_text) {
        m_compiled = compile(m_text);
        m_compiledFrom = m_text;
        m_isCompiled = true;
    }
    return matches(m_compiled, value);
}

} // namespace ZQTarvel
