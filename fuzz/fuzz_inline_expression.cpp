// Evaluates inline expressions built from random bytes, as the text of a
// variable in a data file would hold them. Each byte picks a fragment of
// script (most bytes alone make no program), so the fuzzer reaches the
// built-ins that build much from little. An expression may fail, but it
// must end: its caller gets an answer, no run outlives its caller for long,
// and the memory it takes stays bounded (libFuzzer's -rss_limit_mb).
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQDBScriptLimits.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ZQTarvel;

namespace {

const char* const Fragments[] = {
    "Array(", "new Array(", "JSON.stringify(", "JSON.parse(", ".join(", ".concat(", ".replace(", ".split(",
    ".match(", ".slice(", ".map(", ".sort(", ".indexOf(", ".push(", ".reverse(", ".toString(", ".apply(",
    ".call(", "String(", "Object.keys(", "Object.getOwnPropertyNames(", "escape(", "encodeURI(", "parseInt(",
    "Function.prototype.apply", "Function.prototype.call", "Array.prototype.join", "String.prototype.replace",
    "Object.defineProperty(", "function(a,b){return ", "function(){", "}", ")", "(", "[", "]", "{", ",", ";",
    "=", "+", "-", "*", "<", ".", "?", ":", "'x'", "'abcdefgh'", "'$&$&'", "\"$'\"", "''", "/./g", "/(.)/g",
    "/x*/g", "1", "2", "10", "100000", "1e7", "1e8", "4294967295", "-1", "null", "undefined", "this", "a",
    "b", "s", "var a=", "var s='x';", "for(var i=0;i<22;++i)s+=s;", "for(;;)", "while(", "return ", "a.length",
    "s.length", "arguments", "eval(", "new String(", "typeof ", "try{", "}catch(e){}", "true", "0", " ",
};
const int FragmentCount = sizeof(Fragments) / sizeof(Fragments[0]);

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "fuzz_inline_expression";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    if (size > 256)
        return 0;
    std::string text = "$=((function(){";
    for (size_t i = 0; i < size; ++i)
        text += Fragments[data[i] % FragmentCount];
    text += "})())";
    ZQDBScriptCache cache;
    cache.evaluate(text, 0);
    // A run left inside one built-in call ends soon by itself: the bounded
    // built-ins keep every such call short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ZQDBScriptLimits::inline_runs_left() > 0) {
        if (std::chrono::steady_clock::now() > until)
            std::abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
