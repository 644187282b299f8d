#pragma once
// Expansion of the texts of stored objects: "$<name>" references to variables
// (with the case mark "%" and a letter, and "^" for each level up the parent
// chain) and "$=(...)" script segments.
#include <cstddef>
#include <string>

namespace ZQTarvel {

class ZQDBObject;
class ZQDBScriptCache;

// Bounds of one expansion.
const int ZQ_EXPAND_MAX_REFERENCES = 10000;
const int ZQ_EXPAND_MAX_SEGMENTS = 100;
// A text that refers to itself grows with every replacement; past this size
// the remaining references stay as they are.
const std::size_t ZQ_EXPAND_MAX_TEXT = 16u * 1024u * 1024u;

// The position of the next "$<" at or after start; the text's length when none.
std::size_t zq_find_reference(const std::string& text, std::size_t start);

// Reads the reference whose "$<" is at pos: its name without marks, the case
// letter (a blank when none) and the number of "^" marks. Answers the
// position of the closing ">", or the text's last position when there is none.
std::size_t zq_parse_reference(const std::string& text, std::size_t pos, std::string& name, char& caseLetter,
                               int& levels);

// Replaces the references of the text by the values of the object's variables,
// then (when all were resolved) its script segments by their results through
// the cache (a temporary one per segment without it). Answers
// ZQErrC_okFinished, ZQErrC_okNotFinished when a reference stayed unresolved,
// ZQErrC_okScriptsNotTrusted when the segments were left because the data
// file is not trusted, or a failure.
[[nodiscard]] int zq_expand_text(ZQDBObject& object, std::string& text, bool allowCount, ZQDBScriptCache* cache);

} // namespace ZQTarvel
