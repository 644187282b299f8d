// Running a task import definition: the CSV file's rows create or update
// entries under the definition's target.
#include "AppVEDariruZozod/zuvor/ImportTasks.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace ZQTarvel {

namespace {

const char* const TopLevelName = "the top level of the database";
const char* const ImportOperation = "Import Tasks";

// A depth guard for walks over the user's tree.
constexpr int MaxTreeDepth = 10000;

// Every entry of the subtree, deepest first, then the entry itself.
[[nodiscard]] int each_post_order(ZuvorEntry& entry, const std::function<int(ZuvorEntry&)>& work, int depth = 0)
{
    // The entry handed in counts as depth 0, so depth 10000 is still worked on and 10001 ends the
    // walk with an error. Entries already visited keep whatever the work did to them; undoing that
    // is left to the caller, as run does.
    if (depth > MaxTreeDepth)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "The entry tree is deeper than %d levels.",
                                    MaxTreeDepth);
    for (int i = 0; i < entry.child_count(); ++i)
        if (ZuvorEntry* child = entry.get_child(i))
            ZQ_CHECK(each_post_order(*child, work, depth + 1));
    // The work comes after the loop, so it sees an entry whose children have all been handled. A
    // failure below returns first, and then neither this entry nor its parents are worked on.
    ZQ_CHECK(work(entry));
    return ZQErrC_ok;
}

// The time of a "Spent" column: typed durations ("1:30", "90 minutes", ...).
bool parse_duration(const std::string& text, ZQDuration& out)
{
    out = ZQDuration();
    return out.parse(text);
}

// The member tag of the last child definition of the object spec that holds
// several children and whose object spec the test accepts; empty when none.
std::string last_array_tag(const ZQObjectSpec& spec, const std::function<bool(int)>& accepts)
{
    std::string tag;
    for (int i = 0; i < spec.child_count(); ++i) {
        const ZQObjectSpecChild* c = spec.child_at(i);
        // There is no break on a match: with accepted array children tagged a and then b, the
        // result is b.
        if (c && c->is_array() && accepts(c->spec_id()))
            tag = c->member_tag();
    }
    return tag;
}

} // namespace

ZuvorEntry* ImportTasks::target_entry(const Zuvor& zuvor) const
{
    // Null has two meanings here, and only comparing m_entry with zuvor.id() tells them apart. run
    // makes that comparison before any row is read, so the row methods can take null to mean the
    // top level.
    return m_entry == zuvor.id() ? nullptr : zuvor.find_entry(m_entry);
}

bool ImportTasks::has_import_spec(const Zuvor& zuvor, const ZuvorEntry& entry) const
{
    const int spec = entry.spec_id();
    // The test needs only m_spec, not the column names, so pre_close can use it before the header
    // row has been read.
    return spec == m_spec || zuvor.spec_inherits(m_spec, spec);
}

ZuvorEntry* ImportTasks::find_by_key(Zuvor& zuvor, ZuvorEntry* start, const std::string& key) const
{
    // The key variable's name is the first column of the header, which run_rows stores. Before
    // that there is nothing to compare with, so no key is found.
    if (m_columns.empty())
        return nullptr;
    const std::string& keyName = m_columns.front();
    // The lambda calls itself through the std::function it captures by reference. Too deep a
    // branch counts as not found here, whereas each_post_order reports an error for it.
    std::function<ZuvorEntry*(ZuvorEntry&, int)> search = [&](ZuvorEntry& e, int depth) -> ZuvorEntry* {
        if (depth > MaxTreeDepth)
            return nullptr;
        // An entry in state 'D' cannot match, but its children are still searched. Where several
        // entries share a key, the first one reached wins, so a parent comes before its children.
        if (e.state() != 'D' && has_import_spec(zuvor, e) && e.variable_text(keyName, ZQFlags<ZQVarText>()) == key)
            return &e;
        for (int i = 0; i < e.child_count(); ++i)
            if (ZuvorEntry* child = e.get_child(i))
                if (ZuvorEntry* found = search(*child, depth + 1))
                    return found;
        return nullptr;
    };
    // With a start entry, nothing outside its subtree is looked at. A key that exists only
    // elsewhere in the database is therefore not found, and import_row creates a new entry for it.
    if (start)
        return search(*start, 0);
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        if (ZuvorEntry* root = zuvor.get_root_entry(i))
            if (ZuvorEntry* found = search(*root, 0))
                return found;
    return nullptr;
}

int ImportTasks::pre_close(Zuvor& zuvor, ZuvorEntry& entry, const ZQDate& date)
{
    return each_post_order(entry, [&](ZuvorEntry& e) {
        // Entries with children are passed over, as are those of other specs. A skipped entry
        // returns ok so that the walk goes on to the next one.
        if (e.child_count() > 0 || !has_import_spec(zuvor, e))
            return int(ZQErrC_ok);
        // Both values must be exactly zero: a leaf with one minute recorded, or with 1% progress
        // and no time, is left as it is.
        if (e.get_spent().get_time_spent() != ZQDuration() || e.get_due().get_progress() != 0.0)
            return int(ZQErrC_ok);
        ZQ_CHECK(e.mark_done(date));
        return int(ZQErrC_ok);
    });
}

int ImportTasks::clear_time(Zuvor&, ZuvorEntry& entry)
{
    ZQ_CHECK(entry.clear_spent_tree());
    return ZQErrC_ok;
}

int ImportTasks::set_resource_by_name(Zuvor& zuvor, ZuvorEntry& entry, const std::string& name)
{
    Resource* resource = zuvor.find_resource_by_name(name);
    if (!resource) {
        // The raw pointer is taken before add_object gets the smart pointer by reference, because
        // the resource is still needed afterwards for its id. The name is set before the object
        // joins the zuvor.
        std::unique_ptr<ZQDBObject> object(new Resource);
        resource = static_cast<Resource*>(object.get());
        resource->set_user_name(name);
        // Left for the import's own commit, so that a failed import takes it back too.
        ZQ_CHECK(zuvor.add_object(object, &zuvor, ZuvorResourceTag, "", -1, std::string()));
    }
    entry.get_properties().set_resource_id(resource->id());
    entry.mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

int ImportTasks::run(Zuvor& zuvor)
{
    ZuvorEntry* target = target_entry(zuvor);
    // A null target is valid only for the top level. The target and the CSV file are both checked
    // before the log is opened, so a run that fails on either leaves the log of an earlier run
    // untouched.
    if (!target && m_entry != zuvor.id())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Could not locate the entry to import to.");
    std::ifstream in(m_file, std::ios::binary);
    if (!in.is_open())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the file %s", m_file.c_str());
    // The log lies beside the CSV file: tasks.csv gives tasks.csv.zqlog. Opening it truncates it,
    // so it holds one run only.
    const std::string logPath = m_file + ".zqlog";
    std::ofstream log(logPath, std::ios::trunc);
    if (!log.is_open())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the log file %s", logPath.c_str());
    log << "Opening " << m_file << "\n";

    // What was changed before the import is the user's own and stays, even
    // when the import is taken back.
    ZQ_CHECK(zuvor.write_session(ZQDatabase::PendingOperation));

    // From here to the end of the try block, results are collected in status instead of being
    // returned through ZQ_CHECK. An early return would skip discard_changes below and leave half
    // an import in the zuvor.
    int status = ZQErrC_ok;
    ZQ_TRY
    {
        const ZQDate now = date_now();
        std::vector<ZuvorEntry*> scope;
        if (target)
            scope.push_back(target);
        else
            for (int i = 0; i < zuvor.root_entry_count(); ++i)
                scope.push_back(zuvor.get_root_entry(i));
        for (ZuvorEntry* e : scope) {
            // Pre-closing must come before the times are cleared. It spares leaves with recorded
            // time, and after clear_time each leaf without progress would look untouched and be
            // marked done. Once a step fails, the remaining turns of the loop do nothing.
            if (status == ZQErrC_ok && e && m_preClose)
                status = pre_close(zuvor, *e, now);
            if (status == ZQErrC_ok && e && m_clearTime)
                status = clear_time(zuvor, *e);
        }
        if (status == ZQErrC_ok)
            status = run_rows(zuvor, in, log);
        if (status == ZQErrC_ok)
            status = zuvor.write_session(ImportOperation);
    }
    catch (const ZQErrDetails& caught)
    {
        // An exception becomes an ordinary status, so it goes through the same rollback as a
        // returned error.
        status = caught.full_code();
    }
    if (error_is_failure(status)) {
        // The log is a plain file outside the zuvor, so the rollback does not touch it: it still
        // shows the rows up to the one that failed.
        log.flush();
        // Nothing of a failed import stays. The definition belongs to the
        // zuvor and is rebuilt with it, so nothing of this object is used
        // after the rebuild.
        const int discarded = zuvor.discard_changes();
        if (error_is_failure(discarded))
            (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
        return status;
    }
    return ZQErrC_ok;
}

int ImportTasks::run_rows(Zuvor& zuvor, std::istream& in, std::ostream& log)
{
    // The header row replaces the column names of any earlier run. It has to be read first, since
    // the key lookup and the column handling of each row depend on it.
    m_columns = text_read_csv_line(in);
    if (m_columns.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Row 1: There are no columns in the CSV file.");
    ZQObjectSpec* spec = zuvor.find_spec(m_spec);
    if (!spec)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Could not locate that object spec.");
    // Only the key column must exist as a variable of the spec. Other unknown columns do not stop
    // the import; apply_columns passes over them.
    if (!spec->find_var_spec(m_columns.front()))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Row 1: Cannot find the %s variable in that spec.",
                                 m_columns.front().c_str());
    // The header was row 1, so data starts at 2. Blank rows are counted too, which keeps the
    // numbers in messages in step with the file.
    for (int row = 2;; ++row) {
        const std::vector<std::string> fields = text_read_csv_line(in);
        // An empty result can mean a blank line or the end of the input, and peek tells which. A
        // blank line that is the very last thing in the file ends the loop as well, without a log
        // line.
        if (fields.empty()) {
            // A blank line in the middle is passed over; only the end of the file ends the rows.
            if (in.peek() == std::char_traits<char>::eof())
                break;
            log << "Row " << row << ": Blank row skipped.\n";
            continue;
        }
        // One row that is too short or too long fails the whole import, and run then takes back
        // the rows before it.
        if (fields.size() != m_columns.size())
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Row %d: Number of columns does not match Row 1.",
                                     row);
        ZQ_CHECK(import_row(zuvor, log, fields, row));
    }
    return ZQErrC_ok;
}

int ImportTasks::import_row(Zuvor& zuvor, std::ostream& log, const std::vector<std::string>& fields, int row)
{
    // A row without a key is passed over without a log line, since it could be neither found nor
    // created under a key.
    if (fields.empty() || fields.front().empty())
        return ZQErrC_ok;
    const std::string& key = fields.front();
    log << "----------------------------------------------------\n";
    // run_rows has already matched the two sizes, but this method is public and can be handed any
    // row, hence both bounds.
    for (size_t i = 0; i < fields.size() && i < m_columns.size(); ++i)
        log << m_columns[i] << " = \"" << fields[i] << "\"\n";

    std::string parentKey;
    std::string specName;
    // The definition's own spec stays in force when the row has no ObjectSpec column, an empty
    // one, or a name that is not found.
    int rowSpec = m_spec;
    for (size_t i = 0; i < fields.size() && i < m_columns.size(); ++i) {
        if (m_columns[i] == "ObjectParent") {
            parentKey = fields[i];
        } else if (m_columns[i] == "ObjectSpec") {
            specName = fields[i];
            if (ZQObjectSpec* named = zuvor.find_spec_by_name(specName))
                rowSpec = named->id();
        }
    }
    const std::string& keyName = m_columns.front();
    if (!parentKey.empty())
        log << "- Setting object parent to " << keyName << " = " << parentKey << "\n";
    if (!specName.empty())
        log << "- Setting object spec to " << specName << "\n";

    ZuvorEntry* target = target_entry(zuvor);
    ZuvorEntry* entry = find_by_key(zuvor, target, key);
    if (entry) {
        log << "- Found entry to update.\n";
        // With updating off, a row whose entry exists changes nothing at all, not even its
        // columns; only rows with new keys have an effect.
        if (!m_update)
            return ZQErrC_ok;
        ZQ_CHECK(update_found(zuvor, log, *entry, parentKey, specName, rowSpec));
    } else {
        ZQ_CHECK(create_row_entry(zuvor, log, key, parentKey, rowSpec, row, &entry));
    }
    // The columns come after the parent and spec are settled, because apply_columns sets only
    // variables that the entry has. Derived variables follow last, so that they are computed from
    // the new values.
    ZQ_CHECK(apply_columns(zuvor, *entry, fields, row));
    ZQ_CHECK(entry->update_derived_variables());
    return ZQErrC_ok;
}

int ImportTasks::update_found(Zuvor& zuvor, std::ostream& log, ZuvorEntry& entry, const std::string& parentKey,
                              const std::string& specName, int rowSpec)
{
    const std::string& keyName = m_columns.front();
    ZuvorEntry* target = target_entry(zuvor);
    ZuvorEntry* parent = entry.parent_entry();
    // An entry at the top level has no parent entry and is not moved, whatever the row names as
    // its parent.
    if (!parentKey.empty() && parent) {
        log << "- Looking for parent " << keyName << " = " << parentKey << "\n";
        if (parent->variable_text(keyName, ZQFlags<ZQVarText>()) == parentKey) {
            log << "- Parent already correct \n";
        } else if (ZuvorEntry* newParent = find_by_key(zuvor, target, parentKey)) {
            log << "- Found parent " << parentKey << "\n";
            ZQObjectSpec* parentSpec = zuvor.find_spec(newParent->spec_id());
            std::string tag;
            if (parentSpec) {
                // An exact match with the row's spec is preferred over position. With m_spec 5, an
                // entry of spec 7 and a row spec of 9, a child definition for 9 wins even if one
                // for 5 follows it; only without one does the last for 5 or 7 count.
                tag = last_array_tag(*parentSpec, [&](int id) { return id == rowSpec; });
                if (tag.empty())
                    tag = last_array_tag(*parentSpec, [&](int id) { return id == m_spec || id == entry.spec_id(); });
            }
            const std::string parentSpecName = parentSpec ? parentSpec->name() : std::string();
            // A missing child tag or parent is only logged here: the entry stays where it is and
            // the rest of the row is still applied. create_row_entry, by contrast, fails when it
            // finds no tag.
            if (tag.empty()) {
                log << "- Could NOT find matching child tag for " << parentKey << " which has spec " << parentSpecName
                    << "\n";
            } else {
                log << "- Found child tag " << tag << " for " << parentKey << " which has spec " << parentSpecName
                    << "\n";
                ZQ_CHECK(zuvor.reparent_object(&entry, newParent, tag));
                entry.mark_modified(ZQ_HERE, true);
            }
        } else {
            log << "- Cound not find " << keyName << " = " << parentKey << "\n";
        }
    }
    if (!specName.empty()) {
        log << "- Setting spec to " << specName << "\n";
        ZQObjectSpec* named = zuvor.find_spec_by_name(specName);
        if (named) {
            if (named->id() == entry.spec_id()) {
                log << "- Spec already " << specName << ": No change.\n";
            } else if (ZQObjectSpec* base = zuvor.effective_spec(&entry)) {
                log << "- Entry spec base is " << base->name() << "\n";
                const std::vector<std::string> based = zuvor.specs_based_on(base, ZQSpecsBased::BaseOnly);
                // The spec is changed only to the entry's effective base or one based on it,
                // compared by name because specs_based_on returns names. Any other spec is passed
                // over and the row continues.
                if (named->name() == base->name() ||
                    std::find(based.begin(), based.end(), named->name()) != based.end()) {
                    log << "- New spec is valid. Applying...\n";
                    ZQ_CHECK(zuvor.apply_spec(&entry, named->id(), true));
                }
            }
        }
    }
    return ZQErrC_ok;
}

int ImportTasks::create_row_entry(Zuvor& zuvor, std::ostream& log, const std::string& key,
                                  const std::string& parentKey, int rowSpec, int row, ZuvorEntry** out)
{
    *out = nullptr;
    const std::string& keyName = m_columns.front();
    ZuvorEntry* target = target_entry(zuvor);
    const std::string targetName = target ? target->summary() : std::string(TopLevelName);
    log << "- Creating a new entry.\n";
    ZuvorEntry* parent = target;
    if (!parentKey.empty()) {
        log << "- Looking for parent " << keyName << " = " << parentKey << "\n";
        // The parent must already exist or stand in an earlier row. A child listed before its
        // parent lands under the target instead, and this run does not return to it when the
        // parent's row comes.
        if (ZuvorEntry* found = find_by_key(zuvor, target, parentKey)) {
            log << "- Found parent\n";
            parent = found;
        } else {
            log << "- Could not find parent. Reverting to " << targetName << "\n";
        }
    } else {
        log << "- Creating new entry under " << targetName << "\n";
    }
    // Top-level entries are children of the database itself, so the zuvor's own spec says which
    // child definitions they can use.
    ZQObjectSpec* parentSpec = zuvor.find_spec(parent ? parent->spec_id() : zuvor.spec_id());
    if (!parentSpec)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: spec != nullptr");
    log << "- Creating under spec " << parentSpec->name() << "\n";
    // This accepts more than update_found does: a child definition also fits when the row's spec
    // is based on its spec. If 8 is based on 3, a definition for 3 takes a row of spec 8.
    const std::string tag = last_array_tag(
        *parentSpec, [&](int id) { return id == rowSpec || zuvor.spec_inherits(id, rowSpec); });
    if (tag.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Row %d: Cannot create objects of that type at %s.",
                                 row, (parent ? parent->summary() : std::string(TopLevelName)).c_str());
    log << "- Using tag " << tag << " of spec " << parentSpec->name() << "\n";
    ZuvorEntry* entry = nullptr;
    ZQ_CHECK(zuvor.create_child_entry(parent, tag, parent ? rowSpec : m_spec, &entry));
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: entry != nullptr");
    ZQ_CHECK(zuvor.apply_spec(entry, entry->spec_id(), true));
    // apply_columns starts at column 1, so the key has to be stored here. Without it, a later row
    // with the same key, or one naming it as ObjectParent, would not find this entry.
    if (entry->find_variable(keyName))
        ZQ_CHECK(entry->set_variable(keyName, key));
    *out = entry;
    return ZQErrC_ok;
}

int ImportTasks::apply_columns(Zuvor& zuvor, ZuvorEntry& entry, const std::vector<std::string>& fields, int row)
{
    // Remaining and the Spent values are only collected in the loop and applied after it, so their
    // columns can stand in any order. A negative remaining means that none was given.
    double remaining = -1.0;
    std::string spent;
    std::string spentDate;
    int spentResource = -2; // the entry's calculated resource
    for (size_t i = 1; i < fields.size() && i < m_columns.size(); ++i) {
        const std::string& column = m_columns[i];
        const std::string& value = fields[i];
        if (column == "Details") {
            if (m_details)
                entry.set_summary(value);
        } else if (column == "Remaining") {
            if (!value.empty())
                remaining = text_to_double(value, -1.0);
        } else if (column == "Resource") {
            ZQ_CHECK(set_resource_by_name(zuvor, entry, value));
            spentResource = -2;
        } else if (column == "Spent") {
            spent = value;
        } else if (column == "SpentDate") {
            spentDate = value;
        } else if (column == "SpentResource") {
            // An unknown name here leaves the default in place; unlike the Resource column, it
            // does not create a resource.
            if (Resource* r = zuvor.find_resource_by_name(value))
                spentResource = r->id();
        } else if (entry.find_variable(column)) {
            ZQ_CHECK(entry.set_variable(column, value));
        }
    }
    // This is resolved after the loop so that a resource assigned by this row's Resource column is
    // the one used.
    if (spentResource == -2)
        spentResource = entry.get_properties().get_resource_id();

    EntrySpent& recorded = entry.get_spent();
    // Without m_updateRemaining, only an entry with no time and no progress takes the value. This
    // runs before the row's own time is recorded, which would otherwise make the entry look
    // started.
    if (remaining >= 0.0 && (m_updateRemaining || (recorded.get_time_spent() == 0 &&
                                                   entry.get_due().get_progress() == 0.0))) {
        const std::int64_t duration = entry.get_due().get_duration().total_seconds();
        if (duration > 0) {
            const double r = remaining * 3600.0;
            // Remaining is in hours. For a duration of 8 hours (28800 s), a remaining 6 gives r =
            // 21600 and progress 25%. A remaining 10 raises m to 36000, so progress is 0% and not
            // negative. The duration test above keeps m from being zero.
            const double m = std::max(r, static_cast<double>(duration));
            ZQ_CHECK(entry.set_progress((m - r) / m * 100.0, false));
        }
    }
    // A single dash removes all recorded sessions; the entry is marked modified only if there were
    // some.
    if (spent == "-") {
        if (recorded.get_sessions().count() > 0) {
            recorded.edit_sessions().clear();
            entry.mark_modified(ZQ_HERE, true);
        }
    } else if (!spent.empty()) {
        ZQDuration length;
        // A length that cannot be read, or is not above zero, is passed over, whereas an
        // unreadable SpentDate below fails the import.
        if (parse_duration(spent, length) && length > 0) {
            ZQDate day;
            if (spentDate.empty()) {
                day = date_start_of_day(date_now());
            } else if (!day.parse("12:00AM " + spentDate)) {
                return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Row %d: Cannot read the SpentDate %s.", row,
                                         spentDate.c_str());
            }
            ZQ_CHECK(recorded.record_time(day, length, spentResource));
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
