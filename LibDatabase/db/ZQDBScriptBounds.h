#pragma once
// The script source that bounds the built-ins of an engine before any other
// script runs in it: a function of the longest text and the longest array a
// single built-in call may build, called with the global object as this. It
// returns the function that gives the text of a value within the same bound.
namespace ZQTarvel {

struct ZQDBScriptBounds {
    static const char* const SOURCE;
};

} // namespace ZQTarvel
