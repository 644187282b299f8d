// Feeds random bytes to the repeat-rule text reader, as a damaged or foreign
// data file would: reading, writing back, describing the rule and walking
// its occurrences may not crash, hang or overflow, and a text the rule
// wrote reads back without an error.
#include "fuzz/ZQFuzzDates.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// An owner with calendars and every work mode, chosen by the first byte.
class Owner : public ZQRepeatConfig
{
public:
    explicit Owner(int caps) : m_caps(caps)
    {
        m_names.add(ZQId(0), "Short");
        m_names.add(ZQId(5), "Holidays");
    }
    bool is_work_day(const ZQDateDetails& d, const std::string& calendar) const override
    {
        if (calendar == "SHORT" || calendar == "Short")
            return d.m_dayWeek >= 1 && d.m_dayWeek <= 4;
        return d.m_dayWeek >= 1 && d.m_dayWeek <= 5;
    }
    bool offers_work_days() const override { return true; }
    ZQIdString calendar_names() const override { return m_names; }
    int capabilities() const override { return m_caps; }

private:
    int m_caps;
    ZQIdString m_names;
};

const bool s_ready = zq_fuzz_fixed_clock();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int caps = data[0] % 20;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Owner owner(caps);
    try {
        ZQDateRepeat rule;
        // A fresh rule takes any owner's capabilities.
        if (error_is_failure(rule.set_config(&owner)))
            std::abort();
        (void)rule.parse(text); // Fuzzed text need not parse; what the rule then holds must read back.
        const std::string written = rule.to_text();
        ZQDateRepeat again;
        if (error_is_failure(again.set_config(&owner)))
            std::abort();
        if (error_is_failure(again.parse(written)))
            std::abort();
        rule.describe(&owner);
        rule.describe(nullptr);
        rule.average_days();
        const ZQDate from(2025, 0, 14, 9, 0, 0, 0, 0);
        ZQDate d = from;
        for (int i = 0; i < 4 && d.is_valid(); ++i)
            d = rule.next_occurrence(d, (data[0] & 1) ? &owner : nullptr);
        std::vector<ZQDateSlot> out;
        const ZQDateSlot item(from, ZQDate(2025, 0, 14, 10, 0, 0, 0, 0), true);
        const ZQDateSlot range(from, ZQDate(2025, 2, 14, 0, 0, 0, 0, 0), true);
        rule.occurrences(item, range, 20, &owner, out);
        std::ostringstream stream;
        ZQDateRepeat::write_text(stream, rule);
        std::istringstream back(stream.str());
        ZQDateRepeat::read_text(back, again);
    } catch (const ZQErrDetails&) {
    }
    ZQError::instance()->clear();
    return 0;
}
