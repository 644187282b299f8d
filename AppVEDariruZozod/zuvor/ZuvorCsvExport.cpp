#include "AppVEDariruZozod/zuvor/ZuvorCsvExport.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQIdList.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QSaveFile>

#include <sstream>

namespace ZQTarvel {

namespace {

constexpr int ColumnCount = 9;
// Children in priority order, as the lists show them.
constexpr int PrioritySort = 3;
// A guard against trees deeper than any a user builds.
constexpr int MaxLevel = 10000;

void write_row(std::ostream& out, const std::string (&values)[ColumnCount])
{
    for (int i = 0; i < ColumnCount; ++i)
        out << (i ? "," : "") << text_quote_csv(values[i]);
    out << "\n";
}

} // namespace

[[nodiscard]] int export_entry_csv(Zuvor& zuvor, ZuvorEntry& entry, std::ostream& out, int level, int maxDepth)
{
    if (level > MaxLevel)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "The entry tree is deeper than %d levels.",
                                    MaxLevel);
    std::string values[ColumnCount];
    for (int i = 0; i < ColumnCount; ++i)
        values[i] = ZuvorDisplay::entry_column_text(i, entry);
    values[0] = std::string(static_cast<size_t>(level), '.') + values[0];
    write_row(out, values);
    if (maxDepth > 0 && level + 1 >= maxDepth)
        return ZQErrC_ok;
    ZQPtrArray<ZuvorEntry> children;
    (void)children.set_manage_deletion(false); // the zuvor owns them
    const ZQDateSlot always(ZQDate(ZQDate::StartOfTime), ZQDate(ZQDate::EndOfTime),
                            false); // A new array: only a filled one refuses.
    ZQ_CHECK(entry.collect_children(always, children, PrioritySort, 0));
    for (int i = 0; i < children.count(); ++i)
        if (ZuvorEntry* child = children.get(i))
            ZQ_CHECK(export_entry_csv(zuvor, *child, out, level + 1, maxDepth));
    return ZQErrC_ok;
}

[[nodiscard]] int export_tree_csv(Zuvor& zuvor, const ZQIdList& ids, const std::string& fileName, int maxDepth)
{
    // Written beside the old file and put in its place at the end, so an old
    // file is never left half overwritten.
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", fileName.c_str());
    std::ostringstream out;
    std::string titles[ColumnCount];
    for (int i = 0; i < ColumnCount; ++i)
        titles[i] = ZuvorDisplay::entry_column_title(i);
    write_row(out, titles);
    int status = ZQErrC_ok;
    for (const ZQId& id : ids) {
        ZuvorEntry* entry = zuvor.find_entry(id.m_id);
        if (!entry) {
            status = error_report_serious(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: entry != nullptr");
            break;
        }
        status = export_entry_csv(zuvor, *entry, out, 0, maxDepth);
        if (error_is_failure(status)) {
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
            break;
        }
    }
    // What was written before a failure stays in the file.
    const std::string text = out.str();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", fileName.c_str());
    return status;
}

} // namespace ZQTarvel
