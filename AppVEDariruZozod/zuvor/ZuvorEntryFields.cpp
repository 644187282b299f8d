// The entry's fields by name, as queries, scripts, object specs and imports
// read and set them. Names the planner does not handle go to the dated entry.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

namespace {

// Given to a rule that is switched on while it holds no expression: one day on, at 11PM.
const char* const FirstRepeatExpression = "+1 Day 11PM";

std::string date_field(const ZQDate& date)
{
    return date.format(std::string());
}

std::string duration_field(const ZQDuration& d)
{
    return d.to_hms_text(true);
}

// Writes the form that flag_text() reads back.
std::string flag_field(bool on)
{
    return on ? "1" : "0";
}

bool flag_text(const std::string& text)
{
    return text_to_int(text, 0) != 0;
}

// The date of a text; false, with a user error, for a text that is no date,
// so that the caller keeps what it holds.
bool readable_date(const std::string& name, const std::string& text, const ZQRepeatConfig* config, ZQDate& date)
{
    // Unset stands for a text that could not be read. An open date is not unset and passes, so
    // callers that need a real date test is_valid() themselves.
    date = date_from_text(text, config);
    if (!date.is_unset())
        return true;
    (void)error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "%s: Invalid date value: %s", name.c_str(),
                            text.c_str()); // No status to give: the report tells.
    return false;
}

// The names whose values the recalculation derives on an entry that
// derives them.
bool is_derived_field(const std::string& name)
{
    // Belonging to these names is not enough to make a field derived: is_system_variable() also
    // asks whether the entry has children or automatic progress.
    return name == "Start_Time" || name == "End_Time" || name == "Complete" || name == "Duration";
}

// Set while the completion of an entry is being written on this thread: a
// derived "Complete" that marking done pushes back must not mark it done
// again (a repeating entry would move on without end).
thread_local bool t_settingComplete = false;

// Holds the flag for one scope, so every way out of the setter clears it. The destructor sets it
// to false rather than to an earlier value, which is enough because the setter returns before
// making a second guard while the flag is up.
struct CompleteGuard
{
    CompleteGuard() { t_settingComplete = true; }
    ~CompleteGuard() { t_settingComplete = false; }
};

} // namespace

namespace {
// The fields this class answers itself; every other name is the dated entry's.
enum class OwnField {
    // A new field needs an enumerator here, a row in own_field() and a case in system_text().
    // set_system_value() does not use the enumeration and compares names by itself.
    Children,
    Repeating,
    RepeatStart,
    RepeatDue,
    BeginRepeating,
    FinishRepeating,
    ExcludeRepeating,
    TotalDuration,
    TotalRemaining,
    Spent,
    IsComplete,
    IsActive,
    AutoProgress,
    DependTitle,
    PreventOtherDepend,
    PreventDepend,
    Resource,
    BaselineDuration,
    BaselineStart,
    BaselineEnd,
    BaselineProgress,
    AutoBaseline,
    Command,
    ExecCommand,
    Report,
};

// Looked up once per value: the values of every entry are refreshed after
// each load, so a walk through the names would cost more than the values.
const OwnField* own_field(const std::string& name)
{
    // Built on the first call and unchanged afterwards, so the pointers handed out stay valid.
    static const std::unordered_map<std::string, OwnField> fields = {
        {"Children", OwnField::Children},
        {"Repeating", OwnField::Repeating},
        {"Repeat_Start", OwnField::RepeatStart},
        {"Repeat_Due", OwnField::RepeatDue},
        {"Begin_Repeating", OwnField::BeginRepeating},
        {"Finish_Repeating", OwnField::FinishRepeating},
        {"Exclude_Repeating", OwnField::ExcludeRepeating},
        {"TotalDuration", OwnField::TotalDuration},
        {"TotalRemaining", OwnField::TotalRemaining},
        {"Spent", OwnField::Spent},
        {"IsComplete", OwnField::IsComplete},
        {"IsActive", OwnField::IsActive},
        {"AutoProgress", OwnField::AutoProgress},
        {"Depend_Title", OwnField::DependTitle},
        {"Prevent_Other_Depend", OwnField::PreventOtherDepend},
        {"Prevent_Depend", OwnField::PreventDepend},
        {"Resource", OwnField::Resource},
        {"Baseline_Duration", OwnField::BaselineDuration},
        {"Baseline_Start", OwnField::BaselineStart},
        {"Baseline_End", OwnField::BaselineEnd},
        {"Baseline_Progress", OwnField::BaselineProgress},
        {"Auto_Baseline", OwnField::AutoBaseline},
        {"Command", OwnField::Command},
        {"ExecCommand", OwnField::ExecCommand},
        {"Report", OwnField::Report},
    };
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second;
}
} // namespace

std::string ZuvorEntry::system_text(const std::string& name, const std::string& assoc) const
{
    const OwnField* field = own_field(name);
    // Some names that set_system_value() handles, such as "Start_Time", "Due_Date" and "Complete",
    // are not in the table: they are written here but read through the dated entry.
    if (!field)
        return ZQDEntry::system_text(name, assoc);
    const bool task = kind_letter() == ZQKindTask;
    switch (*field) {
    case OwnField::Children:
        return std::to_string(child_count());
    case OwnField::Repeating:
        return flag_field(get_repeat_rule().type() != ZQDateRepeat::NotRepeating);
    case OwnField::RepeatStart:
        // A task repeats by its due date, other kinds by their start. The main expression
        // therefore answers "Repeat_Due" for a task and "Repeat_Start" for the rest, and the
        // offset answers the other name. The setter has to keep the same pairing.
        return task ? get_repeat_rule().offset_expression() : get_repeat_rule().expression();
    case OwnField::RepeatDue:
        return task ? get_repeat_rule().expression() : get_repeat_rule().offset_expression();
    case OwnField::BeginRepeating:
        return date_field(get_repeat_rule().begin());
    case OwnField::FinishRepeating:
        return date_field(get_repeat_rule().end());
    case OwnField::ExcludeRepeating:
        return get_repeat_rule().excluded_text();
    case OwnField::TotalDuration: {
        const EntryDue& due = get_due();
        // The entry's own duration decides whether there is a text; the text itself gives the
        // total.
        return due.get_duration() == ZQDuration::ZERO ? std::string() : duration_field(due.get_total_duration());
    }
    case OwnField::TotalRemaining: {
        const EntryDue& due = get_due();
        return due.get_remaining() == ZQDuration::ZERO ? std::string() : duration_field(due.get_total_remaining());
    }
    case OwnField::Spent:
        return duration_field(get_spent().get_time_spent());
    case OwnField::IsComplete:
        return flag_field(is_complete());
    case OwnField::IsActive:
        return flag_field(is_startable());
    case OwnField::AutoProgress:
        return std::to_string(get_due().get_auto_progress());
    case OwnField::DependTitle: {
        // Every title, each closed by ";": the form the setter splits, so a
        // value read and written back keeps every dependency.
        const EntryDepend& depend = get_depend();
        std::string titles;
        for (int i = 0; i < depend.title_count(); ++i)
            titles += depend.get_dependency_title(i) + ";";
        return titles;
    }
    case OwnField::PreventOtherDepend:
        return flag_field(get_depend().get_prevent_others());
    case OwnField::PreventDepend:
        return flag_field(get_depend().get_prevent_depend());
    case OwnField::Resource: {
        const int id = get_properties().get_resource_id();
        const Zuvor* owner = zuvor();
        // An id with no resource behind it, or an entry outside a zuvor, is shown as the bare
        // number. The setter takes a positive number back as an id, so such a value survives being
        // read and written.
        const Resource* resource = owner ? owner->find_resource(id) : nullptr;
        return resource ? resource->user_name() : std::to_string(id);
    }
    case OwnField::BaselineDuration: {
        const ZQDuration& hours = get_baseline().get_duration_orig();
        return hours == ZQDuration::ZERO ? std::string() : duration_field(hours);
    }
    case OwnField::BaselineStart:
        return date_field(get_baseline().get_start_end_orig().start());
    case OwnField::BaselineEnd:
        return date_field(get_baseline().get_start_end_orig().end());
    case OwnField::BaselineProgress:
        return flag_field(get_baseline().is_progressive());
    case OwnField::AutoBaseline:
        return EntryBaseline::auto_baseline_name(get_baseline().get_auto_baseline());
    case OwnField::Command:
        return get_command().get_command_text();
    case OwnField::ExecCommand:
        return get_command().get_executed_text();
    case OwnField::Report:
        return flag_field(get_properties().get_report());
    }
    // Every case above returns. An enumerator added without a case would end up here and be
    // answered by the dated entry.
    return ZQDEntry::system_text(name, assoc);
}

void ZuvorEntry::set_system_value(const std::string& name, const std::string& assoc, const std::string& value)
{
    if (name == "EntryType") {
        (void)set_entry_type(
            kind_from_name(value)); // A refused value leaves its report pending; this setter has no status to pass on.
    } else if (name == "Start_Time" || name == "End_Time") {
        EntryTime& time = get_time();
        // A copy is changed and compared with the stored slot at the end, so a refused text
        // returns with the entry untouched.
        ZQDateSlot slot = time.get_time_slot();
        ZQDate date;
        if (name == "Start_Time") {
            // Writing an open start's own display text back changes nothing; it is caught here
            // because that text need not read as a date.
            if (!(slot.start().is_end_of_time() && value == time.start_text())) {
                if (!readable_date(name, value, nullptr, date))
                    return;
                slot.set_start(date);
            }
        } else {
            // The current text of an open end counts as no date: the slot
            // then ends at its start, as an empty text does.
            if (slot.end().is_end_of_time() && value == time.end_text())
                date = ZQDate::END_OF_TIME;
            else if (!readable_date(name, value, nullptr, date))
                return;
            // Without a valid end the slot shrinks to a moment: a start of 9:00 gives 9:00 to
            // 9:00.
            slot.set_end(date.is_valid() ? date : slot.start());
        }
        // Writing the value already held neither touches the slot nor asks for a new plan.
        if (slot != time.get_time_slot()) {
            time.set_time_slot(slot);
            reset_plan(true);
        }
    } else if (name == "Start_After" || name == "Due_Date") {
        ZQDate date;
        // The entry itself is passed as the repeat configuration here, while the slot, repeat
        // range and baseline dates are read without one.
        if (!readable_date(name, value, this, date))
            return;
        if (name == "Start_After")
            get_due().set_start_after(date);
        else
            get_due().set_due(date);
        get_time().set_time_slot(get_time().get_time_slot());
    } else if (name == "Repeating" || name == "Repeat_Start" || name == "Repeat_Due" || name == "Begin_Repeating" ||
               name == "Finish_Repeating" || name == "Exclude_Repeating") {
        ZQDateRepeat& rule = get_repeat_rule();
        // Tells the rule whether the value comes from a derivation or was entered. A derived value
        // is also written where an entered one would count as no change.
        const bool derived = is_derived_variable(name);
        if (name == "Repeating") {
            if (text_to_int(value, 0) != 0) {
                if (rule.type() == ZQDateRepeat::NotRepeating || derived) {
                    // An expression the rule still holds from before is taken up again, so
                    // switching off and on does not lose it. An entered "1" on a rule that repeats
                    // already does not get this far.
                    if (!rule.expression().empty())
                        rule.set_expression(rule.expression(), derived);
                    else
                        rule.set_expression(FirstRepeatExpression, false);
                }
            } else if (rule.type() == ZQDateRepeat::Expression || derived) {
                rule.set_fixed(derived);
            }
        } else if (name == "Repeat_Start" || name == "Repeat_Due") {
            // These texts count only for a rule that repeats by expression. An import or script
            // has to set "Repeating" first, or the value is dropped without a report.
            if (rule.type() != ZQDateRepeat::Expression)
                return;
            const bool task = kind_letter() == ZQKindTask;
            // True where the name is the secondary date of the kind. For a task, "Repeat_Start"
            // gives true == true, the offset; for an event, "Repeat_Start" gives true == false,
            // the expression, and "Repeat_Due" gives false == false, the offset.
            if ((name == "Repeat_Start") == task)
                rule.set_offset_expression(value, derived);
            else
                rule.set_expression(value, derived);
        } else if (name == "Exclude_Repeating") {
            // A text that does not read is reported and leaves the exclusions as they were.
            (void)rule.set_excluded_text(value, derived);
        } else {
            // Begin and finish bound the repeating. An unreadable date returns before either bound
            // is touched.
            ZQDate date;
            if (!readable_date(name, value, nullptr, date))
                return;
            if (name == "Begin_Repeating")
                rule.set_begin(date, derived);
            else
                rule.set_end(date, derived);
        }
    } else if (name == "TotalDuration" || name == "TotalRemaining" || name == "Spent") {
        // Totals are worked out by the recalculation.
    } else if (name == "Complete") {
        if (t_settingComplete)
            return;
        // Has to stand before set_progress(), whose path through mark_done() updates the derived
        // variables and may come back to this branch.
        CompleteGuard guard;
        // The number is read by the user's locale and clamped: "150" becomes 100 and completes the
        // entry, "-5" becomes 0. Progress is then set without a stamp of its own, though
        // completing still stamps.
        const double percent = std::min(100.0, std::max(0.0, ZQLocale::instance()->parse_double(value)));
        (void)set_progress(percent,
                           true); // A refused value leaves its report pending; this setter has no status to pass on.
    } else if (name == "AutoProgress") {
        get_due().set_auto_progress(text_to_int(value, 0));
    } else if (name == "Depend_Title") {
        EntryDepend& depend = get_depend();
        // The new list replaces the old one. Titles are removed from the front until none is left;
        // if a removal does not lower the count the loop ends, as it would otherwise never finish.
        while (depend.title_count() > 0) {
            const int before = depend.title_count();
            depend.remove_dependency_title(depend.get_dependency_title(0));
            if (depend.title_count() >= before)
                break;
        }
        std::vector<std::string> titles;
        (void)text_split_into(value, ';', titles); // Splitting a text cannot fail.
        // system_text() closes each title with ";", so "A;B;" can split into "A", "B" and an empty
        // piece, which must not become a dependency.
        for (const std::string& title : titles)
            if (!title.empty())
                depend.add_dependency_title(title);
    } else if (name == "Prevent_Other_Depend") {
        get_depend().set_prevent_others(flag_text(value));
    } else if (name == "Prevent_Depend") {
        get_depend().set_prevent_depend(flag_text(value));
    } else if (name == "Resource") {
        // Stays -2 for an empty text and for one that is neither a positive number nor the name of
        // a resource.
        int id = -2;
        if (!value.empty()) {
            const int number = text_to_int(value, 0);
            if (number > 0)
                id = number;
            // The name is looked up even when the text is a number, and it wins: "12" means the
            // resource named "12" if there is one, and id 12 otherwise.
            const Zuvor* owner = zuvor();
            if (const Resource* named = owner ? owner->find_resource_by_name(value) : nullptr)
                id = named->id();
        }
        get_properties().set_resource_id(id);
    } else if (name == "TimeType") {
        EntryProperties& props = get_properties();
        if (value.empty()) {
            props.set_time_type_id(kind_letter() == ZQKindEvent ? -4 : -2);
        } else if (value[0] >= '0' && value[0] <= '9') {
            // A text that starts with a digit is taken as an id without looking it up.
            props.set_time_type_id(text_to_int(value, 0));
        } else {
            // Anything else is a name, a text such as "-2" included. An unknown name leaves the
            // time type as it was.
            const Zuvor* owner = zuvor();
            if (const TimeType* type = owner ? owner->find_time_type_by_name(value) : nullptr)
                props.set_time_type_id(type->id());
        }
    } else if (name == "Baseline_Duration") {
        ZQDuration hours;
        hours.parse(value);
        get_baseline().set_duration(hours);
    } else if (name == "Baseline_Start" || name == "Baseline_End") {
        EntryBaseline& baseline = get_baseline();
        // Starts from the baseline's entered slot, so setting one end keeps the other. As with
        // "End_Time", an end that is no valid date falls on the start.
        ZQDateSlot slot = baseline.get_start_end_orig();
        ZQDate date;
        if (!readable_date(name, value, nullptr, date))
            return;
        if (name == "Baseline_Start")
            slot.set_start(date);
        else
            slot.set_end(date.is_valid() ? date : slot.start());
        baseline.set_start_end(slot);
    } else if (name == "Baseline_Progress") {
        get_baseline().set_progressive(flag_text(value));
    } else if (name == "Auto_Baseline") {
        get_baseline().set_auto_baseline(EntryBaseline::parse_auto_baseline(value));
    } else if (name == "Command") {
        get_command().set_commands(value);
    } else if (name == "ExecCommand") {
        get_command().set_executed_text(value);
    } else if (name == "Report") {
        get_properties().set_report(flag_text(value));
    } else {
        // A name not handled above goes to the dated entry, "IsComplete", "IsActive" and
        // "Children" among them: they are worked out when read and have no setter here.
        ZQDEntry::set_system_value(name, assoc, value);
    }
}

bool ZuvorEntry::is_system_variable(const std::string& tag) const
{
    std::string split;
    std::string assoc;
    // A tag may carry an associated name. The part before it decides, and split is used only where
    // the split succeeded.
    const bool hasAssoc = split_assoc_name(tag, split, assoc);
    const std::string& name = hasAssoc ? split : tag;
    // These two are computed on every entry, whatever its kind or children.
    if (name == "IsComplete" || name == "IsActive")
        return true;
    if (!is_derived_field(name))
        return false;
    // A parent gets these values from its children, and a task with automatic progress has them
    // worked out. On other entries they are the user's to enter.
    return child_count() > 0 || (get_due().get_auto_progress() != 0 && kind_letter() == ZQKindTask);
}

bool ZuvorEntry::validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                                std::string& message) const
{
    if (name == "Repeat_Start" || name == "Repeat_Due") {
        // The repeat texts are expressions, so they are tried as a date without being stored.
        // set_system_value() does not make this check itself: it passes the text straight to the
        // rule.
        if (date_from_text(value).is_unset()) {
            message = name + ": Invalid date value: " + value;
            return false;
        }
        return true;
    }
    return ZQDEntry::validate_value(name, assoc, value, message);
}

} // namespace ZQTarvel
