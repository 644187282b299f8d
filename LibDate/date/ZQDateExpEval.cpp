#include "date/ZQDateExpEval.h"

namespace ZQTarvel {

// Until the expression language is built, only the two fixed outcomes exist:
// nothing typed means no date (end of time); anything else cannot be read yet.
ZQDate date_exp_evaluate_text(const std::string& text, const ZQRepeatConfig* config, const ZQDate& base)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            return ZQDate(ZQDate::Unset);
    return ZQDate(ZQDate::EndOfTime);
}

} // namespace ZQTarvel
