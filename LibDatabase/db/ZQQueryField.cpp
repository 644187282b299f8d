/*
 * Holds a titled query field built on the base condition's From list, field name and qualifiers,
 * optionally with a fixed date range or with three texts that describe a series of date slots. It
 * filters nothing itself. The series is stored only as its start, end and division texts, and
 * expansion_slots works the slots out anew on each call.
 */
#include "LibDatabase/db/ZQQueryField.h"

#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterQueryField {
    RegisterQueryField() { zq_register_class("ZQQueryField", &ZQQueryField::create); }
} g_registerQueryField;

// Start, end and every step of the series go through this one function, so they are all evaluated
// against the same default ZQDate.
ZQDate date_of(const std::string& text)
{
    return ZQDateExp::parse(text).evaluate(ZQDate());
}
} // namespace

ZQQueryField::ZQQueryField()
{
    ZQQueryField::register_class();
}

ZQQueryField::ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                           const std::string& qualifierText)
    : ZQQueryCond(fromText, field, qualifierText), m_title(title)
{
    ZQQueryField::register_class();
}

ZQQueryField::ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                           const std::string& qualifierText, int fieldType, const std::string& expStart,
                           const std::string& expEnd, const std::string& expDivision)
    : ZQQueryCond(fromText, field, qualifierText), m_title(title), m_fieldType(fieldType), m_expStart(expStart),
      m_expEnd(expEnd), m_expDivision(expDivision)
{
    ZQQueryField::register_class();
}

ZQQueryField::ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                           const std::string& qualifierText, const ZQDateSlot& range)
    : ZQQueryCond(fromText, field, qualifierText), m_title(title), m_fieldType(2), m_dateRange(range)
{
    ZQQueryField::register_class();
    // The range is kept twice, as m_dateRange and as qualifier text. These calls run after the
    // base has taken qualifierText, so a "Start" or "End" given there is replaced by the range's
    // own.
    add_qualifier("Start=" + range.start().format(std::string()));
    add_qualifier("End=" + range.end().format(std::string()));
}

ZQQueryField::ZQQueryField(const ZQQueryField& other) : ZQQueryCond(other)
{
    ZQQueryField::register_class();
    copy_members(other);
}

ZQQueryField& ZQQueryField::operator=(const ZQQueryField& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQQueryField::~ZQQueryField() {}

// Shared by the copy constructor and the assignment, both of which leave the base part to
// ZQQueryCond. A new member has to be added here, or copies lose it without notice.
void ZQQueryField::copy_members(const ZQQueryField& other)
{
    m_title = other.m_title;
    m_fieldType = other.m_fieldType;
    m_dateRange = other.m_dateRange;
    m_expStart = other.m_expStart;
    m_expEnd = other.m_expEnd;
    m_expDivision = other.m_expDivision;
}

void ZQQueryField::register_class()
{
    ZQObject::register_class("ZQQueryField", &ZQQueryField::create);
}

int ZQQueryField::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryField>(out, source, "ZQQueryField");
}

bool ZQQueryField::test(const std::string&, const ZQDatabase*) const
{
    // Whatever the value, the answer is no, so a field used as a condition would pass nothing.
    return false;
}

// Walks from start to end in steps of the division and returns one slot per step. An empty list
// results when either date is invalid, when start is not before end, or when the first step fails.
std::vector<ZQDateSlot> ZQQueryField::expansion_slots() const
{
    std::vector<ZQDateSlot> ranges;
    const ZQDate start = date_of(m_expStart);
    const ZQDate end = date_of(m_expEnd);
    // An unreadable end would leave only the division to stop the series.
    if (!start.is_valid() || !end.is_valid())
        return ranges;
    const ZQDuration oneSecond(1);
    ZQDate current = start;
    // From the 1st to the 4th with a step of one day this gives three slots, and stops when
    // current reaches the 4th. The last slot is not cut to end: with a step of three days from the
    // 1st to the 5th, the second slot starts on the 4th and runs until just before the 7th.
    while (current < end && static_cast<int>(ranges.size()) < MaxExpansionSlots) {
        // The step is computed by writing current as text and appending the division, so the
        // division is given without a leading plus, and the formatted date must be readable by the
        // date parser.
        const ZQDate next = date_of(current.format(std::string()) + " +" + m_expDivision);
        // A division that cannot be read, or that does not move forward, ends the series with the
        // slots found so far. Without the second test current would stand still and the same slot
        // would repeat up to the limit.
        if (!next.is_valid() || next <= current)
            break;
        // Ending one second before next keeps neighbouring slots from sharing a moment, as next is
        // the start of the following slot.
        ranges.emplace_back(current, next - oneSecond, true);
        current = next;
    }
    return ranges;
}

int ZQQueryField::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // All members are handled whatever the field type, so unused range or expansion values are
    // stored and read as well.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Title", m_title, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "FieldType", ZQSrlValue<int>(m_fieldType)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "DateRange", ZQSrlValue<ZQDateSlot>(m_dateRange)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "ExpStart", m_expStart, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "ExpEnd", m_expEnd, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "ExpDivision", m_expDivision, false));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryField::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryField", stream, indent);
    d.add("m_title", m_title);
    d.add_value("m_fieldType", m_fieldType);
    m_dateRange.dump(d.section("m_dateRange"), indent + 1);
    d.add("m_expStart", m_expStart);
    d.add("m_expEnd", m_expEnd);
    d.add("m_expDivision", m_expDivision);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
