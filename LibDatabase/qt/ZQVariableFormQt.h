#pragma once
// The variables of a stored object as inputs of a form, and a typed value
// written back: each constraint code has its input kind and the text form
// that the store keeps. The entry editors call these; they need no window.
#include "LibCore/ptrarray/ZQFlags.h"
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;
class ZQFormQt;

// Adds the object's variable of that name (or updates its item); a hidden
// variable only with showHidden. Derived and system variables, and every
// variable with readOnly, show as plain text.
// A variable's field: found in the parents too, shown although hidden,
// read only, without suggestions.
enum class ZQVarField { Parents = 1, ShowHidden = 2, ReadOnly = 4, NoSuggestions = 8 };
ZQ_FLAGS(ZQVarField)

// Which variables the form shows: the parents', the system values, the hidden ones.
enum class ZQVarForm { Parents = 1, SystemValues = 2, ShowHidden = 4 };
ZQ_FLAGS(ZQVarForm)

[[nodiscard]] int add_variable_to_form(ZQDatabase* database, ZQDBObject* object, ZQFlags<ZQVarField> field,
                                       const std::string& name, const std::string& tip, ZQFormQt* form);
// Every variable of the object, system values only with showSystemValues.
[[nodiscard]] int add_variables_to_form(ZQDatabase* database, ZQDBObject* object, ZQFlags<ZQVarForm> shown,
                                        ZQFormQt* form);
// Checks the typed text, converts it by the variable's constraint and sets
// it; ZQErrC_InvalidValue with the reason in error when a check fails.
[[nodiscard]] int set_variable_from_form(const std::string& name, const std::string& text, ZQDBObject* object,
                                         bool includeParents, std::string& error);
// Whether setting the typed text would change what the object stores: a
// field left without an edit reports its text once more.
bool form_text_changes_variable(const std::string& name, const std::string& text, const ZQDBObject& object,
                                bool includeParents);
// The first column of the rows that the query text selects on the database.
[[nodiscard]] int run_variable_query(const ZQDatabase& database, const std::string& queryText,
                                     std::vector<std::string>& values);

} // namespace ZQTarvel
