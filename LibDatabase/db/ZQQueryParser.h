#pragma once
// Reads the Tag=Value lists of query statements from the tokens of a query
// text: ":" and then items "Tag=Value" separated by "," and ended by ";".
#include "LibDatabase/db/ZQDBParser.h"

#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

// The items of one statement, in statement order.
typedef std::vector<std::pair<std::string, std::string>> ZQQueryTags;

class ZQQueryParser : public ZQDBParser
{
public:
    ZQQueryParser() {}
    ~ZQQueryParser() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Reads ":" and a tag list. The prefix starts every message and the
    // keyword names the statement in the hint. On failure the list is empty.
    [[nodiscard]] int parse_tags(ZQQueryTags& tags, const std::string& prefix, const std::string& keyword);

    // Every character an ASCII letter, and at least one.
    static bool is_tag(const std::string& text);

private:
    [[nodiscard]] int read_value(std::string& value, const std::string& prefix, const std::string& hint);
};

} // namespace ZQTarvel
