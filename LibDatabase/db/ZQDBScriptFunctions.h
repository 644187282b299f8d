#pragma once
// The native functions through which a run's scripts reach the object they
// run on, other scripts and dates. Each one acts only inside the engine of a
// run (ZQDBScriptEngineQt); in any other engine it answers its first argument.
class QScriptEngine;

namespace ZQTarvel {

// Adds the functions to the engine's global object, in their fixed order.
void zq_add_script_functions(QScriptEngine& engine);

} // namespace ZQTarvel
