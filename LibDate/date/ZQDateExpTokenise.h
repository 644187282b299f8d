#pragma once
// The tokeniser of typed dates and durations.
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>

namespace ZQTarvel {

// Appends the tokens of text to tokens, in order: a run of digits and points,
// a run of letters (upper-cased), or one of ":+/-(|)#". Everything else only
// separates tokens. A run longer than 511 bytes continues as a new token.
void date_exp_tokenise(const std::string& text, ZQPtrArray<std::string>& tokens);

} // namespace ZQTarvel
