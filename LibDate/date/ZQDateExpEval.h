#pragma once
// The single door through which typed dates reach the date-expression language.
#include "LibDate/date/ZQDate.h"

#include <string>

namespace ZQTarvel {

// The date that a typed date expression gives against base (a base that is not
// valid stands for the current date). An empty or blank text gives end of
// time; a text that is no date expression gives the unset value.
ZQDate date_exp_evaluate_text(const std::string& text, const ZQRepeatConfig* config, const ZQDate& base);

} // namespace ZQTarvel
