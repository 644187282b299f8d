#pragma once
// Reads the definition text of an object spec into that object spec: variables with
// their kinds, constraints and privacy, child slots, scripts, inherited specs
// and the two flags. Statements take effect as they are read; the first error
// stops the parse and is reported with its file (or spec) and line.
#include "LibDatabase/db/ZQDBParser.h"

#include <string>

namespace ZQTarvel {

class ZQObjectSpec;

class ZQSpecParser : public ZQDBParser
{
public:
    ZQSpecParser() {}
    ~ZQSpecParser() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Reads every statement of the token list into the object spec. The line out is
    // the line of the statement that failed, -1 on success.
    [[nodiscard]] int parse(int& lineOut, const std::string& fileName, int lineOffset, ZQObjectSpec& spec);

    // The rest of one statement after its keyword or symbol; the ";" is left
    // for the statement loop.
    [[nodiscard]] int parse_private(const std::string& prefix, ZQObjectSpec& spec);
    [[nodiscard]] int parse_constrain(const std::string& prefix, ZQObjectSpec& spec);
    [[nodiscard]] int parse_variable(const std::string& prefix, ZQObjectSpec& spec);
    [[nodiscard]] int parse_child(const std::string& prefix, ZQObjectSpec& spec);
    [[nodiscard]] int parse_script(const std::string& prefix, ZQObjectSpec& spec);

private:
    // An optional quoted text or raw block: false (and nothing taken) when no
    // quote mark is next; missingClose tells that it did not close.
    bool take_text(std::string& text, bool& missingClose);
};

} // namespace ZQTarvel
