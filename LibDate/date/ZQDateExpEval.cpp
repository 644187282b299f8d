/*
 * Compiles the typed text and evaluates it from base, keeping nothing between calls.
 */
#include "LibDate/date/ZQDateExpEval.h"

#include "LibDate/date/ZQDateExp.h"

namespace ZQTarvel {

ZQDate date_exp_evaluate_text(const std::string& text, const ZQRepeatConfig* config, const ZQDate& base)
{
    return ZQDateExp::parse(text).evaluate(base, config);
}

} // namespace ZQTarvel
