// The calorie manager's import of foods and exercises from CSV files, and
// the look-ups of inputs by category and external id.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/textstr/ZQText.h"
#include "LibComms/thread/ZQThread.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalFoodImport.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace ZQTarvel {

namespace {

// Category, name, serving name, serving size and serving units come first, so target columns start
// at index 5.
const int FixedColumns = 5;

// A blank cell is a missing amount, not 0.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The values follow the member order of Key, with units before size, which is not the column order
// of the CSV file.
ZQCalFoodImport::Key key_of(const ZQDInput& input)
{
    return {input.name(), input.category(), input.serving_name(), input.serving_units(), input.serving_size()};
}

} // namespace

// Orders keys field by field, with the size deciding last, so the set of existing keys treats two
// inputs as equal only when all five fields agree. The same food with servings of 100 and 150
// makes two keys.
bool ZQCalFoodImport::Key::operator<(const Key& o) const
{
    if (name != o.name)
        return name < o.name;
    if (category != o.category)
        return category < o.category;
    if (servingName != o.servingName)
        return servingName < o.servingName;
    if (servingUnits != o.servingUnits)
        return servingUnits < o.servingUnits;
    return servingSize < o.servingSize;
}

// Gives the share of the file's bytes read so far: at byte 2500 of 10000 it returns 0.25. A
// finished import or an empty file counts as complete, which also avoids dividing by zero.
double ZQCalFoodImport::progress()
{
    if (m_finished || m_size <= 0)
        return 1.0;
    // tellg() gives -1 once the stream has failed, as after reading past the end, and that counts
    // as done. The cap at 1.0 covers a file that has grown since its size was taken.
    const std::streamoff at = m_in.tellg();
    return at < 0 ? 1.0 : std::min(1.0, static_cast<double>(at) / static_cast<double>(m_size));
}

// Runs a whole import in one call: begin_food_import checks the file and its header, then
// step_food_import is called until it marks the import finished.
int ZQCalMgr::import_food_csv(const std::string& fileName, bool food)
{
    ZQCalFoodImport import;
    ZQ_CHECK(begin_food_import(fileName, food, import));
    int status = ZQErrC_ok;
    while (!import.finished()) {
        // A stop request ends the loop between records, not inside one. Inputs already added stay,
        // the target lists are still updated below, and the caller gets ZQErrC_okShutdown instead
        // of ZQErrC_ok.
        if (zq_current_thread_stop_requested()) {
            status = ZQErrC_okShutdown;
            break;
        }
        const int step = step_food_import(import, 1);
        if (error_is_failure(step))
            return error_add_context(ZQ_HERE);
    }
    // Once for the whole file: the same lists as after each add.
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    return status;
}

// Opens the file, turns its header into target columns and collects the keys of the inputs already
// held. It must succeed before step_food_import is used, which relies on the column count and the
// list set here. No input is added yet, so a bad header leaves the data unchanged.
int ZQCalMgr::begin_food_import(const std::string& fileName, bool food, ZQCalFoodImport& import)
{
    struct stat info;
    std::ifstream& in = import.m_in;
    import.m_fileName = fileName;
    import.m_food = food;
    // A folder or a pipe would never give a record.
    if (::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // Binary mode keeps the stream's positions in the same bytes as st_size, which progress()
        // divides by.
        in.open(fileName, std::ios::in | std::ios::binary);
        import.m_size = static_cast<std::int64_t>(info.st_size);
    }
    // One test covers a missing file, one that is not a regular file and one that will not open.
    if (!in.is_open())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the file %s", fileName.c_str());

    const std::vector<std::string> header = text_read_csv_line(in);
    if (header.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The first line of %s should contain the target names.",
                                 fileName.c_str());
    const int columns = static_cast<int>(header.size());
    // Five columns are refused too, as at least one target must follow the fixed ones: six is the
    // smallest width accepted.
    if (columns <= FixedColumns)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                 "The CSV file has %d columns - Should have at least 5 (Category, Food Name, Serve "
                                 "Name, Serve Size, Serve Units, and one or more Targets)\n",
                                 columns);
    import.m_columns = columns;

    std::vector<ZQCalFoodImport::Column>& targetColumns = import.m_targetColumns;
    // Each pass that does not fail pushes exactly one entry, so entry 0 belongs to column 5, entry
    // 1 to column 6, and so on. step_food_import depends on this when it picks its cells.
    for (int c = FixedColumns; c < columns; ++c) {
        std::vector<std::string> parts;
        (void)text_split_into(header[static_cast<size_t>(c)], ',', parts); // Splitting a text cannot fail.
        std::string kindName = parts.empty() ? std::string() : parts[0];
        (void)text_trim(kindName, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                      ZQTrim::Trailing); // It fails only on a null text.
        // An empty header cell keeps its column, ignored, so the later ones stay aligned.
        if (kindName.empty()) {
            targetColumns.push_back({-1, -1});
            continue;
        }
        const ZQDCalValue* kind = nullptr;
        for (const ZQDCalValue* v : m_calData->value_kinds())
            if (v && text_equal_nocase(v->name(), kindName)) {
                kind = v;
                break;
            }
        if (!kind)
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Unknown target value \"%s\"", kindName.c_str());
        // A known value kind may have no target. Its column is then stored with id -1, and its
        // cells are skipped rather than failing the file.
        const ZQDCalTarget* target = target_by_kind(kind->id());
        // A unit named in the header wins, and without one the target's own unit is used. The -1
        // remains only where there is no target, so it never reaches a conversion.
        int unit = -1;
        if (parts.size() > 1) {
            std::string unitName = parts[1];
            (void)text_trim(unitName, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                          ZQTrim::Trailing); // It fails only on a null text.
            unit = ZQUnits::units_parse(unitName);
            if (unit < 0)
                return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Unknown unit value %s", unitName.c_str());
        } else if (target) {
            unit = target->units();
        }
        targetColumns.push_back({target ? target->id() : -1, unit});
    }

    // Inputs in state 'D' give no key, so a deleted food can be imported again.
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (const ZQDInput* held = inputs.get(i))
            if (held->state() != 'D')
                import.m_existing.insert(key_of(*held));
    return ZQErrC_ok;
}

// Reads up to the given number of records and adds an input for each whose key is new. A skipped
// duplicate counts towards the number as well. The end of the data and every failure set
// m_finished, so a later call reads nothing more.
int ZQCalMgr::step_food_import(ZQCalFoodImport& import, int lines)
{
    const ZQLocale& locale = *ZQLocale::instance();
    const int columns = import.m_columns;
    for (int done = 0; done < lines && !import.m_finished; ++done) {
        const std::vector<std::string> fields = text_read_csv_line(import.m_in);
        if (fields.empty()) {
            import.m_finished = true;
            break;
        }
        // The fields are indexed without further checks below, so a record must be exactly as wide
        // as the header.
        if (static_cast<int>(fields.size()) != columns) {
            import.m_finished = true;
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                     "The CSV file has %d columns - Should have %d (Category, Name, Serve Name, "
                                     "Serve Size, Serve Units + %d targets)\n",
                                     static_cast<int>(fields.size()), columns, columns - FixedColumns);
        }
        // Reorders the cells from file order to key order: Fruit, Apple, piece, 150, g becomes
        // Apple, Fruit, piece, g, 150. The size is parsed by the locale, so equal numbers written
        // differently still give the same key.
        const ZQCalFoodImport::Key key{fields[1], fields[0], fields[2], fields[4], locale.parse_double(fields[3])};
        if (import.m_existing.count(key))
            continue;
        ZQDInput* input = new ZQDInput(import.m_food);
        // This pointer owns the new input while it is filled, and input is the typed view used for
        // the setters.
        std::unique_ptr<ZQDBObject> object(input);
        input->set_name(key.name);
        input->set_category(key.category);
        input->set_serving_name(key.servingName);
        input->set_serving_size(key.servingSize, false);
        input->set_serving_units(key.servingUnits);
        for (size_t c = 0; c < import.m_targetColumns.size(); ++c) {
            const ZQCalFoodImport::Column& column = import.m_targetColumns[c];
            // The target is looked up again for each record, since it may have gone between two
            // steps.
            if (column.targetId < 0 || !find_target(column.targetId))
                continue;
            const std::string& cell = fields[FixedColumns + c];
            // A blank cell is stored as -1, while a written 0 stays an amount of 0. Other cells
            // are converted from the column's unit to the base unit.
            const double amount =
                blank(cell) ? -1.0 : ZQUnits::units_to_base(locale.parse_double(cell), column.unit);
            input->set_target_amount(column.targetId, amount, *this, false);
        }
        if (error_is_failure(add_new(object, "i"))) {
            import.m_finished = true;
            return error_add_context(ZQ_HERE);
        }
        // The new input's entries, as the pass over every input would make them.
        input->set_target_list(target_ids_applying(zq_cal_side(input->food()), input->category()));
        // Only stored inputs are counted, not duplicates. Adding the keys now also catches a
        // repeat further down the same file.
        ++import.m_added;
        // The stored input may differ from the record (a size of 0 is kept as 1).
        import.m_existing.insert(key);
        import.m_existing.insert(key_of(*input));
    }
    return ZQErrC_ok;
}

// The set drops repeated categories and returns them in sorted order.
std::vector<std::string> ZQCalMgr::input_categories(bool food) const
{
    std::set<std::string> found;
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        const ZQDInput* input = inputs.get(i);
        if (input && input->state() != 'D' && input->food() == food)
            found.insert(input->category());
    }
    return std::vector<std::string>(found.begin(), found.end());
}

// Fills out with the live inputs of one side and category that pass the rating mask and the
// search, sorted by name. The array borrows them, and an empty search lets every name through.
void ZQCalMgr::inputs_in_category(ZQPtrArray<ZQDInput>& out, const std::string& category, bool food,
                                  const std::string& search, int ratingMask) const
{
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    const std::string pattern = "*" + search + "*";
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* input = inputs.get(i);
        if (!input || input->state() == 'D' || input->food() != food || input->category() != category)
            continue;
        const int rating = input->target_rating(-1);
        // Each rating is one bit of the mask: a mask of 5 lets ratings 0 and 2 through. The limit
        // of 30 keeps the shift within the positive range of a 32-bit int.
        if (rating < 0 || rating > 30 || !(ratingMask & (1 << rating)))
            continue;
        // The category is searched as well as the name, so a search that matches the category
        // keeps all its inputs.
        if (!search.empty() && !text_match_pattern(pattern, input->name(), ZQPattern::Wildcard) &&
            !text_match_pattern(pattern, input->category(), ZQPattern::Wildcard))
            continue;
        out.add(input);
    }
    (void)out.sort(&ZQDInput::name_after); // The whole array: no bound to fail on.
}

// Returns the first live input with this external id, in container order, or null when there is
// none.
ZQDInput* ZQCalMgr::find_input_by_ext_id(const std::string& extId) const
{
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* input = inputs.get(i);
        if (input && input->state() != 'D' && input->ext_id() == extId)
            return input;
    }
    return nullptr;
}

} // namespace ZQTarvel
