// Feeds random bytes to the date-expression compiler and evaluates what it
// compiled, as a typed date or a stored date text would be: nothing may
// crash or overflow, the evaluation stays within its step bound (every day
// walked and every Fixed test asks the calendar once), and the text form of
// a compiled expression compiles again.
#include "fuzz/ZQFuzzDates.h"
#include "LibCore/log/ZQError.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

class Counted : public ZQRepeatConfig
{
public:
    bool is_work_day(const ZQDateDetails& d, const std::string& calendar) const override
    {
        ++calls;
        if (!calendar.empty())
            return d.m_dayWeek == 3;
        return d.m_dayWeek >= 1 && d.m_dayWeek <= 5;
    }
    mutable long calls = 0;
};

const bool s_ready = zq_fuzz_fixed_clock();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ZQDateExp e = ZQDateExp::parse(text);
    Counted counted;
    e.evaluate(ZQDate(2025, 0, 14, 9, 0, 0, 0, 0), &counted);
    // The bound is checked between terms: one walk may pass it.
    if (counted.calls > ZQDateExp::MaxSteps + ZQDateExpTerm::MaxWorkDaySteps + 1)
        std::abort();
    e.evaluate(ZQDate(), nullptr);
    const ZQDateExp again = ZQDateExp::parse(e.to_text());
    again.evaluate(ZQDate(2025, 0, 14, 9, 0, 0, 0, 0), nullptr);
    ZQDate parsed;
    parsed.parse(text);
    ZQError::instance()->clear();
    return 0;
}
