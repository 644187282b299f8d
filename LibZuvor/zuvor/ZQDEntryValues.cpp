// The built-in fields of a dated entry by their object-spec field names, and template notes.
#include "LibZuvor/zuvor/ZQDEntry.h"

#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQReadWhole.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZQTarvel {

namespace {

std::string date_field(const ZQDate& date)
{
    return date.format(std::string());
}

std::string hours_minutes(const ZQDuration& d)
{
    // A zero or negative duration gives empty text, so the field shows as blank.
    return d > ZQDuration() ? d.to_hms_text(false) : std::string();
}

// The locale's form of a whole number below 1000 is its digits: no
// separator, nothing to group. Printing it by hand spares the formatter,
// the larger part of reading every entry's values after each edit.
std::string small_whole_or_format(const ZQLocale& locale, double x, const char* pattern, const char* suffix)
{
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined; NaN fails the same tests. Negative zero goes to the formatter, as the cast would
    // lose its sign. The suffix has to repeat what the pattern adds: 42 with "%g%%" and "%" gives
    // "42%", while 42.5 is left to the formatter.
    if (x > -1000 && x < 1000 && x == static_cast<double>(static_cast<int>(x)) && !(x == 0 && std::signbit(x)))
        return std::to_string(static_cast<int>(x)) + suffix;
    return locale.format_number(x, pattern);
}

// A new field needs a value here, a place in entry_field under the length of its name, and a case
// in system_text.
enum class EntryField {
    None,
    Id,
    Spec,
    Title,
    Details,
    Children,
    EntryType,
    StartTime,
    EndTime,
    StartAfter,
    DueDate,
    Duration,
    Remaining,
    Complete,
    Priority,
    TimeType,
    Bookmark,
    Preserve
};

// Asked for every system variable of every entry after each edit, most of
// them names a dated entry does not know: by length and first letter, so
// that a name meets one comparison at most.
EntryField entry_field(const std::string& name)
{
    // The length is known by the time a candidate is named.
    auto is = [&name](const char* candidate, EntryField field) {
        // Compares as many bytes as the name has, so a candidate must stand under the case of its
        // exact length. A shorter one would be read past its end, and a longer one would match on
        // its beginning alone.
        return std::memcmp(name.data(), candidate, name.size()) == 0 ? field : EntryField::None;
    };
    switch (name.size()) {
    case 2:
        return is("Id", EntryField::Id);
    case 4:
        return is("Spec", EntryField::Spec);
    case 5:
        return is("Title", EntryField::Title);
    case 7:
        return is("Details", EntryField::Details);
    case 8:
        // Nine names have eight characters, so where the first letter is shared a later one picks
        // the candidate. The full comparison still decides: "Prefixes" is tried as "Preserve" and
        // ends as None.
        switch (name[0]) {
        case 'B':
            return is("Bookmark", EntryField::Bookmark);
        case 'C':
            return name[1] == 'h' ? is("Children", EntryField::Children) : is("Complete", EntryField::Complete);
        case 'D':
            // "Due_Date" and "Duration" part only at the third letter.
            return name[1] == 'u' && name[2] == 'e' ? is("Due_Date", EntryField::DueDate)
                                                    : is("Duration", EntryField::Duration);
        case 'E':
            return is("End_Time", EntryField::EndTime);
        case 'P':
            return name[2] == 'i' ? is("Priority", EntryField::Priority) : is("Preserve", EntryField::Preserve);
        case 'T':
            return is("TimeType", EntryField::TimeType);
        default:
            return EntryField::None;
        }
    case 9:
        return name[0] == 'E' ? is("EntryType", EntryField::EntryType) : is("Remaining", EntryField::Remaining);
    case 10:
        return is("Start_Time", EntryField::StartTime);
    case 11:
        return is("Start_After", EntryField::StartAfter);
    default:
        return EntryField::None;
    }
}

bool is_date_name(const std::string& name)
{
    return name == "Start_Time" || name == "End_Time" || name == "Start_After" || name == "Due_Date";
}

} // namespace

std::string ZQDEntry::system_text(const std::string& name, const std::string&) const
{
    const EntryField field = entry_field(name);
    // Never the base's "$<name>": an unknown field of a dated entry is empty.
    if (field == EntryField::None)
        return std::string();
    const ZQLocale& locale = *ZQLocale::instance();
    switch (field) {
    case EntryField::Id:
        return locale.format_integer(id(), std::string());
    case EntryField::Spec: {
        ZQDBStore* db = database();
        // An entry outside a database, or one whose spec id leads to no object spec, gives an
        // empty name.
        const ZQObjectSpec* spec = db ? dynamic_cast<const ZQObjectSpec*>(db->spec_object(spec_id())) : nullptr;
        return spec ? spec->name() : std::string();
    }
    case EntryField::Title:
        return summary();
    case EntryField::Details:
        return m_text;
    case EntryField::Children:
        return std::to_string(m_children.count());
    case EntryField::EntryType:
        // kind_letter is virtual, so a derived class shows its own kind without overriding
        // system_text.
        return kind_name(kind_letter());
    case EntryField::StartTime:
        return date_field(m_time.orig.start());
    case EntryField::EndTime:
        // A slot that ends where it starts shows no end. The write of "End_Time" mirrors this by
        // setting an invalid end to the start.
        return m_time.orig.end() == m_time.orig.start() ? std::string() : date_field(m_time.orig.end());
    case EntryField::StartAfter:
        return date_field(m_start.orig);
    case EntryField::DueDate:
        return date_field(m_due.orig);
    case EntryField::Duration:
        return hours_minutes(m_duration.orig.duration());
    case EntryField::Remaining:
        return hours_minutes(m_duration.orig.remaining());
    case EntryField::Complete:
        return small_whole_or_format(locale, m_duration.orig.percent(), "%g%%", "%");
    case EntryField::Priority:
        return small_whole_or_format(locale, m_priority.orig, "%0.0f", "");
    case EntryField::TimeType:
        return std::to_string(m_timeType.orig);
    case EntryField::Bookmark:
        return m_bookmark ? "1" : "0";
    case EntryField::Preserve:
        return m_preserve ? "1" : "0";
    case EntryField::None:
        break;
    }
    return std::string();
}

// Writes by name stamp nothing here: the variable setter that calls this does.
void ZQDEntry::set_system_value(const std::string& name, const std::string&, const std::string& value)
{
    // Title, Bookmark and Preserve go through the setters, which stamp a real change themselves. A
    // name without a branch here is ignored and reports nothing.
    if (name == "Title") {
        set_summary(value);
    } else if (name == "Start_Time" || name == "End_Time") {
        // The change is made on a copy, so that it can be compared with the entered slot and
        // time_changed runs only for a real difference.
        ZQDateSlot slot = m_time.orig;
        if (name == "Start_Time") {
            // Empty text written to a start that is already unset leaves it as it is, without
            // going through the date reader.
            if (!(slot.start().is_end_of_time() && value.empty()))
                slot.set_start(date_from_text(value));
        } else {
            ZQDate end = ZQDate::END_OF_TIME;
            if (!(slot.end().is_end_of_time() && value.empty()))
                end = date_from_text(value);
            slot.set_end(end.is_valid() ? end : slot.start());
        }
        if (slot != m_time.orig) {
            // Both halves are set, so time_changed already finds the new slot in the calculated
            // one.
            m_time.set_both(slot);
            time_changed();
        }
    } else if (name == "Start_After") {
        // Start_After and Due_Date change the entered half only and do not call time_changed.
        m_start.orig = date_from_text(value);
    } else if (name == "Due_Date") {
        m_due.orig = date_from_text(value);
    } else if (name == "Duration") {
        const ZQDuration total = duration_from_text(value);
        if (total != m_duration.orig.duration()) {
            m_duration.orig.set_duration(total);
            m_duration.calc.set_duration(total);
            time_changed();
        }
    } else if (name == "Complete") {
        // The clamp also holds for callers that skip validate_value: 150 becomes 100 and -5
        // becomes 0.
        const double percent = std::min(100.0, std::max(0.0, ZQLocale::instance()->parse_double(value)));
        m_duration.orig.set_percent(percent);
        m_duration.calc.set_percent(percent);
    } else if (name == "Priority") {
        m_priority.orig = ZQLocale::instance()->parse_double(value);
    } else if (name == "Bookmark") {
        // Any number other than 0 turns the flag on.
        set_bookmark(text_to_int(value, 0) != 0);
    } else if (name == "Preserve") {
        set_preserve(text_to_int(value, 0) != 0);
    }
}

bool ZQDEntry::validate_value(const std::string& name, const std::string&, const std::string& value,
                              std::string& message) const
{
    // The first check that fails fills the message and ends the call; when all pass, the message
    // is left as it came.
    std::string why;
    ZQDate date;
    if (is_date_name(name) && !date_read_whole(value, nullptr, date, why)) {
        message = name + ": Invalid date value: " + value;
        return false;
    }
    ZQDuration duration;
    if ((name == "Duration" || name == "Remaining") && !duration_read_whole(value, duration, why)) {
        message = name + ": \"" + value + "\" cannot be read as a duration: " + why;
        return false;
    }
    double number = 0;
    if (name == "Priority" && !number_read_whole(value, false, number, why)) {
        message = name + ": \"" + value + "\" cannot be read as a number: " + why;
        return false;
    }
    if (name == "Complete") {
        if (!number_read_whole(value, false, number, why)) {
            message = name + ": \"" + value + "\" cannot be read as a percentage: " + why;
            return false;
        }
        // Both bounds are allowed: 0 and 100 pass, 100.5 does not.
        if (number < 0 || number > 100) {
            message = name + ": \"" + value + "\" lies outside 0% to 100%";
            return false;
        }
    }
    // Names without a check above, such as "Title", accept any value.
    return true;
}

// Template notes.

bool ZQDEntry::apply_note(ZQDBNote& note)
{
    // A negative type fits every kind. False means that the note was not applied and nothing was
    // changed; true says only that the kind fits, even if no line had an effect.
    if (note.type() >= 0 && note.type() != kind_letter())
        return false;
    const std::string& body = note.text();
    std::string collected;
    int lines = 0;
    std::size_t from = 0;
    while (from < body.size()) {
        // The last line counts without a closing line break, and a closing break adds no empty
        // line: "ab\ncd" and "ab\ncd\n" both give two lines.
        std::size_t end = body.find('\n', from);
        if (end == std::string::npos)
            end = body.size();
        const std::string line = body.substr(from, end - from);
        from = end + 1;
        if (line.compare(0, 2, "$<") == 0) {
            std::string name;
            char caseLetter = ' ';
            int levels = 0;
            const std::size_t close = zq_parse_reference(line, 0, name, caseLetter, levels);
            // The value is all that follows the first equals sign after the reference, so
            // "$<Title>=a=b" sets the title to "a=b".
            const std::size_t equals = line.find('=', close + 1);
            // Only a variable the entry itself has is set; the line is then used up.
            if (!name.empty() && equals != std::string::npos && find_variable(name, false)) {
                set_variable(name, line.substr(equals + 1), false);
                continue;
            }
        }
        // A line that starts like a variable but sets none is kept as text and counted. Empty
        // lines count too.
        collected += line;
        collected += '\n';
        ++lines;
    }
    // A single remaining line is dropped: a note with one variable line and one text line sets the
    // variable and leaves the details alone.
    if (lines >= 2) {
        // The details are read only now, after the variable lines have taken effect. Each
        // collected line brings its own line break, so "old" with the lines "a" and "b" becomes
        // "old\na\nb\n". Applying the same note again appends its lines a second time.
        std::string text = m_text;
        if (!text.empty())
            text += '\n';
        text += collected;
        if (text != m_text) {
            m_text = text;
            mark_modified(ZQ_HERE, true);
        }
    }
    return true;
}

} // namespace ZQTarvel
