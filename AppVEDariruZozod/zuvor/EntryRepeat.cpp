#include "zuvor/EntryRepeat.h"

#include "date/ZQDateRepeat.h"
#include "date/ZQDateSlot.h"
#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "zuvor/ZQCalcPair.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryRepeat::EntryRepeat() {}

EntryRepeat::~EntryRepeat() {}

namespace {
constexpr int kMaxOccurrences = 10000;
} // namespace

ZQDateSlot EntryRepeat::instance_slot() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQDateSlot::END_OF_TIME;
    if (entry->kind_letter() == 'T')
        return ZQDateSlot(entry->start_pair().calc, entry->due_pair().calc, false);
    return entry->time_pair().orig;
}

int EntryRepeat::occurrences_in(const ZQDateSlot& span, std::vector<ZQDateSlot>& out) const
{
    out.clear();
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    ZQDateRepeat rule(entry->get_repeat_rule());
    ZQ_CHECK(rule.occurrences(instance_slot(), span, kMaxOccurrences, entry, out));
    return ZQErrC_ok;
}

// Only read, and only from files before version 15: a current file carries
// the rule under the entry's own key.
int EntryRepeat::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (!in || version >= 15)
        return ZQErrC_ok;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    bool repeats = false;
    std::string startText;
    std::string dueText;
    ZQCalcPair<ZQDateSlot> range(ZQDateSlot::END_OF_TIME);
    std::string excluded;
    ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "rp", ZQSrlValue<bool>(repeats, false)));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "rs", startText, true));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "rd", dueText, true));
    ZQ_CHECK(range.serialise(*entry, in, nullptr, prefix, "rr", ZQDateSlot::END_OF_TIME, true));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "er", excluded, true));
    if (!repeats)
        return ZQErrC_ok;
    ZQDateRepeat& rule = entry->get_repeat_rule();
    // A task repeated its due date and kept its start as the offset; other kinds the other way round.
    const bool task = entry->kind_letter() == 'T';
    rule.set_expression(task ? dueText : startText, false);
    rule.set_offset_expression(task ? startText : dueText, false);
    rule.set_begin(range.orig.start(), false);
    rule.set_end(range.orig.end(), false);
    ZQ_CHECK(rule.set_excluded_text(excluded, false));
    return ZQErrC_ok;
}

std::ostream& EntryRepeat::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryRepeat", stream, indent);
    return stream;
}

} // namespace ZQTarvel
