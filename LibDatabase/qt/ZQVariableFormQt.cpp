/*
 * Moves an object's variables into form fields and typed text back into the object, with the
 * one-letter constraint of each variable choosing the kind of field and the conversion. On the way
 * in, a variable is found by name, its form item is reused or created under its tag, and the value
 * is loaded as a typed input or as read-only text. On the way back, text is validated, converted
 * to the stored notation and set, after which the derived variables are updated and the whole
 * object is validated. The check for changed text shares that conversion, so both judge a value in
 * its stored form.
 */
#include "LibDatabase/qt/ZQVariableFormQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibCore/textstr/ZQText.h"

#include <cfloat>
#include <cstdlib>

namespace ZQTarvel {

namespace {

// A real input left empty reads as this; it is written back as empty text.
const double EmptyReal = DBL_MAX;

// Loads the variable into an editable item according to its constraint code. isNew is true only
// for an item just created; a refresh of an existing item skips the costly sources of choices, the
// stored query and the suggestion scan.
[[nodiscard]] int set_input(ZQDatabase* database, ZQFormItemQt& item, const ZQVariable& variable, bool isNew,
                            bool noSuggestions)
{
    const std::string& tag = variable.tag();
    const std::string& value = variable.value();
    const std::string& param = variable.constraint_param();
    switch (variable.constraint()) {
    case 'b':
        // The flag is stored as a number: "1" or "2" gives true, while "0", empty text or a word
        // gives false.
        item.set_bool(tag, std::atoi(value.c_str()) != 0);
        break;
    case 'c':
        // The parameter holds the choices themselves, so "low,high" offers low and high.
        item.set_choice(tag, value, text_split(param, ','));
        break;
    case 'd':
        item.set_date_text(tag, value);
        break;
    // Stored numbers are in C notation; the field shows the locale's.
    case 'f':
        item.set_number(tag, text_to_double(value), param);
        break;
    case 'i':
        item.set_integer(tag, int(text_to_long(value)), param);
        break;
    case 'l':
        item.set_location(tag, ZQGeoPoint(value));
        break;
    case 'n':
    case 'w':
        if (isNew && !noSuggestions && database) {
            // Each list scans every object: read when the field first takes a key,
            // not for every field of every form that opens.
            item.set_text_choices(tag, value, [database, tag] {
                // Runs later, when this function has returned: tag is captured as a copy, but
                // database is a bare pointer and must outlive the field's use of this callback.
                std::vector<std::string> known;
                // A failed scan costs only the suggestions; a partly filled list is dropped and
                // the field still accepts typing.
                if (error_is_failure(database->variable_values(tag, known)))
                    known.clear();
                return known;
            });
        } else {
            item.set_text(tag, value);
        }
        break;
    case 'p':
        item.set_path(tag, value, true, std::string(), std::string());
        break;
    case 'r':
        // The query runs once, when the item is created. Later updates pass the item its own
        // choices back, so rows added since then do not appear. Without a database the list is
        // empty and this is no error.
        if (isNew) {
            std::vector<std::string> choices;
            const int ran = database ? run_variable_query(*database, param, choices) : ZQErrC_ok;
            // Labelled even when the query fails, so that the form can find the item again.
            item.set_choice(tag, value, choices);
            ZQ_CHECK(ran);
        } else {
            item.set_choice(tag, value, item.choices());
        }
        break;
    case 'u':
        item.set_duration(tag, duration_from_text(value));
        break;
    default:
        item.set_text(tag, std::string());
        break;
    }
    // An empty number or duration stays an empty field rather than a 0 that would be written back.
    const int code = variable.constraint();
    if (value.empty() && (code == 'f' || code == 'i' || code == 'u'))
        item.set_value(value);
    return ZQErrC_ok;
}

// The typed text in the form the store keeps for the constraint.
std::string stored_text(const ZQVariable& variable, const std::string& text)
{
    const std::string& param = variable.constraint_param();
    // Empty dates, numbers and durations stay empty instead of being parsed, so clearing a field
    // stores no value rather than a zero.
    switch (variable.constraint()) {
    case 'd':
        return text.empty() ? text : date_from_text(text).format(std::string());
    case 'f':
        return text.empty() ? text
                            : text_format_double(ZQLocale::instance()->parse_double(text), param, EmptyReal);
    case 'i':
        return text.empty() ? text
                            : text_format_int(int(ZQLocale::instance()->parse_long(text)),
                                              param.empty() ? std::string("%ld") : param);
    case 'l':
        return ZQGeoPoint(text).to_text();
    case 'u':
        return text.empty() ? text : duration_from_text(text).to_hms_text(false);
    default:
        return text;
    }
}

} // namespace

// Fills values with the first column of the query's result, one entry per row in row order,
// duplicates included. The list is emptied first, so a query that fails to compile or run leaves
// it empty.
[[nodiscard]] int run_variable_query(const ZQDatabase& database, const std::string& queryText,
                                     std::vector<std::string>& values)
{
    values.clear();
    ZQQuery query;
    query.set_text(queryText);
    ZQ_CHECK(query.compile(false));
    ZQQueryResult result;
    // The first field is a column of its own, not the rows' names.
    result.set_use_row_headers(false);
    ZQ_CHECK(query.run(database, result));
    for (int row = 0; row < result.row_count(); ++row)
        values.push_back(result.cell(0, row).text());
    return ZQErrC_ok;
}

// Adds the field for one variable, or refreshes it when the form already has an item with that
// tag. A null object or form, an unknown name, or a private variable without ShowHidden adds
// nothing and still returns ok.
[[nodiscard]] int add_variable_to_form(ZQDatabase* database, ZQDBObject* object, ZQFlags<ZQVarField> field,
                                       const std::string& name, const std::string& tip, ZQFormQt* form)
{
    const bool includeParents = field.has(ZQVarField::Parents);
    const bool showHidden = field.has(ZQVarField::ShowHidden);
    const bool readOnly = field.has(ZQVarField::ReadOnly);
    const bool noSuggestions = field.has(ZQVarField::NoSuggestions);
    if (!object || !form)
        return ZQErrC_ok;
    const ZQVariable* variable = object->find_variable(name, includeParents);
    if (!variable || (variable->is_private() && !showHidden))
        return ZQErrC_ok;
    const std::string& tag = variable->tag();
    ZQFormItemQt* item = form->find_item(tag);
    const bool isNew = !item;
    if (isNew) {
        item = new ZQFormItemQt();
        // Each field is written into the stored object once its editing ends.
        item->set_signal_final_edit(true);
        ZQ_CHECK(form->add_item(item, -1));
    }
    // Derived and system variables are shown as plain text whatever their constraint, and ReadOnly
    // forces the same for the others. This path never runs a variable's query.
    if (variable->is_derived() || object->is_system_variable(tag) || readOnly) {
        item->set_read_only_text(tag, variable->value());
    } else if (error_is_failure(set_input(database, *item, *variable, isNew, noSuggestions))) {
        return error_add_context(ZQ_HERE, "Could not fill the choices of %s", tag.c_str());
    }
    if (!tip.empty())
        item->set_tool_tip(tip);
    return ZQErrC_ok;
}

// Adds a field for each variable that passes the filters, in the object's own order. System values
// are filtered only here, as the call for a single variable has no such test.
[[nodiscard]] int add_variables_to_form(ZQDatabase* database, ZQDBObject* object, ZQFlags<ZQVarForm> shown,
                                        ZQFormQt* form)
{
    const bool includeParents = shown.has(ZQVarForm::Parents);
    const bool showSystemValues = shown.has(ZQVarForm::SystemValues);
    const bool showHidden = shown.has(ZQVarForm::ShowHidden);
    if (!object)
        return ZQErrC_ok;
    // The tags first: adding items must not walk a list that lookups may grow.
    std::vector<std::string> tags;
    const int count = object->variable_count(includeParents);
    for (int i = 0; i < count; ++i) {
        const ZQVariable* variable = object->variable_at(i, includeParents);
        if (!variable || (variable->is_sys_value() && !showSystemValues) || (variable->is_private() && !showHidden))
            continue;
        tags.push_back(variable->tag());
    }
    for (const std::string& tag : tags)
        ZQ_CHECK(add_variable_to_form(database, object,
                                      zq_flag_if(includeParents, ZQVarField::Parents) |
                                          zq_flag_if(showHidden, ZQVarField::ShowHidden),
                                      tag, std::string(), form));
    return ZQErrC_ok;
}

// Compares in stored form, so a different notation alone is no change: with a decimal comma and
// the format "%.2f", typed "1,50" becomes "1.50" and equals a stored "1.50". An unknown name
// counts as changed.
bool form_text_changes_variable(const std::string& name, const std::string& text, const ZQDBObject& object,
                                bool includeParents)
{
    const ZQVariable* variable = object.find_variable(name, includeParents);
    if (!variable)
        return true;
    const std::string value = variable->is_sys_value() ? text : stored_text(*variable, text);
    return value != variable->value();
}

// Returns InvalidValue with the reason in error when validation refuses the text or the resulting
// object. The first check sees the text as typed, before conversion, and a refusal there leaves
// the object untouched.
[[nodiscard]] int set_variable_from_form(const std::string& name, const std::string& text, ZQDBObject* object,
                                         bool includeParents, std::string& error)
{
    error.clear();
    if (!object)
        return ZQErrC_ok;
    if (!object->validate_variable_value(name, text, error))
        return ZQErrC_InvalidValue;
    if (const ZQVariable* variable = object->find_variable(name, includeParents)) {
        const std::string value = variable->is_sys_value() ? text : stored_text(*variable, text);
        ZQ_CHECK(object->set_variable(name, value, includeParents));
    }
    // Derived values must follow the new value before the object is validated as a whole. If that
    // last check fails, the new value is already set and is not rolled back here.
    ZQ_CHECK(object->update_derived_variables());
    return object->validate_variables(error) ? ZQErrC_ok : ZQErrC_InvalidValue;
}

} // namespace ZQTarvel
