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
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace ZQTarvel {

namespace {

const int FixedColumns = 5;

struct ImportColumn {
    int targetId;
    int unit;
};

// A blank cell is a missing amount, not 0.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// An existing input the record would repeat, the food flag not compared.
struct InputKey {
    std::string name, category, servingName, servingUnits;
    double servingSize;
    bool operator<(const InputKey& o) const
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
};

InputKey key_of(const ZQDInput& input)
{
    return {input.name(), input.category(), input.serving_name(), input.serving_units(), input.serving_size()};
}

} // namespace

int ZQCalMgr::import_food_csv(const std::string& fileName, bool food)
{
    struct stat info;
    std::ifstream in;
    // A folder or a pipe would never give a record.
    if (::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        in.open(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the file %s", fileName.c_str());

    const std::vector<std::string> header = text_read_csv_line(in);
    if (header.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The first line of %s should contain the target names.",
                                 fileName.c_str());
    const int columns = static_cast<int>(header.size());
    if (columns <= FixedColumns)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                 "The CSV file has %d columns - Should have at least 5 (Category, Food Name, Serve "
                                 "Name, Serve Size, Serve Units, and one or more Targets)\n",
                                 columns);

    std::vector<ImportColumn> targetColumns;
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
        const ZQDCalTarget* target = target_by_kind(kind->id());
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

    std::set<InputKey> existing;
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (const ZQDInput* held = inputs.get(i))
            if (held->state() != 'D')
                existing.insert(key_of(*held));

    const ZQLocale& locale = *ZQLocale::instance();
    int status = ZQErrC_ok;
    for (;;) {
        if (zq_current_thread_stop_requested()) {
            status = ZQErrC_okShutdown;
            break;
        }
        const std::vector<std::string> fields = text_read_csv_line(in);
        if (fields.empty())
            break;
        if (static_cast<int>(fields.size()) != columns)
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                     "The CSV file has %d columns - Should have %d (Category, Name, Serve Name, "
                                     "Serve Size, Serve Units + %d targets)\n",
                                     static_cast<int>(fields.size()), columns, columns - FixedColumns);
        const InputKey key{fields[1], fields[0], fields[2], fields[4], locale.parse_double(fields[3])};
        if (existing.count(key))
            continue;
        ZQDInput* input = new ZQDInput(food);
        std::unique_ptr<ZQDBObject> object(input);
        input->set_name(key.name);
        input->set_category(key.category);
        input->set_serving_name(key.servingName);
        input->set_serving_size(key.servingSize, false);
        input->set_serving_units(key.servingUnits);
        for (size_t c = 0; c < targetColumns.size(); ++c) {
            const ImportColumn& column = targetColumns[c];
            if (column.targetId < 0 || !find_target(column.targetId))
                continue;
            const std::string& cell = fields[FixedColumns + c];
            const double amount =
                blank(cell) ? -1.0 : ZQUnits::units_to_base(locale.parse_double(cell), column.unit);
            input->set_target_amount(column.targetId, amount, *this, false);
        }
        if (error_is_failure(add_new(object, "i")))
            return error_add_context(ZQ_HERE);
        // The stored input may differ from the record (a size of 0 is kept as 1).
        existing.insert(key);
        existing.insert(key_of(*input));
    }
    // Once for the whole file: the same lists as after each add.
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    return status;
}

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
        if (rating < 0 || rating > 30 || !(ratingMask & (1 << rating)))
            continue;
        if (!search.empty() && !text_match_pattern(pattern, input->name(), true, false) &&
            !text_match_pattern(pattern, input->category(), true, false))
            continue;
        out.add(input);
    }
    (void)out.sort(&ZQDInput::name_after); // The whole array: no bound to fail on.
}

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
