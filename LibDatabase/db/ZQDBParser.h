#pragma once
// Cuts the texts that users write for the database (spec definitions, query
// and reference texts) into tokens with their lines: one blank token for a
// run of white space, words of ASCII letters, digits and "_", single
// characters, and text tokens for comments, quoted texts and raw blocks.
// A text token always stands right after the "#" or the opening quote mark
// that introduces it; take it with next_text, which reads it as text even
// when it is a single blank.
#include "LibCore/textstr/ZQTokenSet.h"

#include <string>

namespace ZQTarvel {

class ZQDBParser : public ZQTokenSet
{
public:
    ZQDBParser() {}
    ~ZQDBParser() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Replaces the token list by the tokens of the text.
    int tokenise(const std::string& text);
    // Drops leading blank tokens; whether the next token is a name.
    bool next_is_name();
    // Removes and returns the first token as a text token.
    std::string next_text();

    // Every character a letter, a digit or "_"; true for the empty text.
    static bool is_name(const std::string& text);
};

} // namespace ZQTarvel
