/*
 * Compiles the text of a query into conditions, fields and prompts, and runs the result against a
 * database. compile() takes the text statement by statement and hands each to the method for its
 * keyword; expand_prompts() puts the answers into a copy of the text and compiles that copy. run()
 * binds objects to the conditions' From names by recursion, records the ids of each matching
 * combination as a row, and then fills the cells from those ids. Each value look-up also sets the
 * query's date range and format, so a run changes the query.
 */
#include "LibDatabase/db/ZQQuery.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibDatabase/db/ZQQueryCondDate.h"
#include "LibDatabase/db/ZQQueryCondId.h"
#include "LibDatabase/db/ZQQueryCondNum.h"
#include "LibDatabase/db/ZQQueryCondRegex.h"
#include "LibDatabase/db/ZQQueryCondSpec.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace ZQTarvel {

int ZQErrC_MissingObjectType =
    error_register_code("ZQErrC_MissingObjectType", "Object type missing from the query.");

namespace {
struct RegisterQuery {
    RegisterQuery() { zq_register_class("ZQQuery", &ZQQuery::create); }
} g_registerQuery;

// The notification kind of database errors, and the priority the checker gives them.
const int DatabaseErrorScheme = 1000;
const double DatabaseErrorPriority = 300.0;

const std::size_t MaxPrefixLength = 511;

// The integer the text starts with, as atoi reads it, kept inside int.
int leading_int(const std::string& text)
{
    errno = 0;
    // Text after the number is ignored: "12abc" gives 12, and "abc" gives 0.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a number such as 3000000000 would change its value in the cast
    // without these limits.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Replaces the content of one list with clones from another. Null elements are left out, so an
// element's index in the copy can be lower than in the source.
template <class T>
void clone_array(ZQPtrArray<T>& to, const ZQPtrArray<T>& from)
{
    to.clear();
    for (int i = 0; i < from.count(); ++i) {
        const T* element = from.get(i);
        // Through the registry, so each element keeps its own class.
        T* copy = element ? dynamic_cast<T*>(element->clone()) : nullptr;
        if (copy)
            to.add(copy);
    }
}

bool has_kind(const ZQDBObject* object, const std::string& fromName)
{
    return object && ZQQueryCond::from_name_matches(fromName, object->container_tag());
}

// The earliest match in the list wins when several objects fit. Null tells the caller that the
// name is not bound yet.
ZQDBObject* first_of_kind(const std::vector<ZQDBObject*>& objects, const std::string& fromName)
{
    for (ZQDBObject* o : objects)
        if (has_kind(o, fromName))
            return o;
    return nullptr;
}

// Putting a prompt's answer into the text as a value. The context is where
// the marker stands, as the tokeniser will see it.
enum class Context { Plain, Quoted, Raw, Comment };

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Whether the answer, written as it is inside an unquoted value, reads back
// unchanged and stays inside that value.
bool fits_unquoted(const std::string& answer, char next)
{
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        // These characters would end the value, open a quoted text or start a comment.
        if (c == ',' || c == ';' || c == '"' || c == '#' || c == '\t' || c == '\n')
            return false;
        // Blanks at either end or in a row are refused, since they might not read back: "a b"
        // passes, "a  b" and " a" do not.
        if (c == ' ' && (i == 0 || i + 1 == answer.size() || answer[i + 1] == ' '))
            return false;
    }
    // An answer ending in ">" in front of a quote would form the opening mark of a raw text.
    return answer.empty() || answer.back() != '>' || next != '"';
}

// The answer inside a quoted text, followed in the text by next. False when
// the escapes of quoted texts cannot carry it.
bool escape_quoted(const std::string& answer, char next, std::string& out)
{
    // On failure out already holds a part of the answer, so the caller must drop it.
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            // A doubled backslash reads as one only before an ordinary character.
            const char after = i + 1 < answer.size() ? answer[i + 1] : next;
            // In the answer C:\new the backslash stands before an "n", so the answer is refused;
            // a\b goes through as a\\b.
            if (after == 'n' || after == '"' || after == '\\')
                return false;
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return true;
}

// Whether the answer inside a raw text leaves that text's end where it was.
bool fits_raw(const std::string& answer, const std::string& before, const std::string& after, bool atRawStart)
{
    // The line end right after the opening mark does not count as raw text, so an answer starting
    // with one would lose it.
    if (atRawStart && !answer.empty() && answer[0] == '\n')
        return false;
    const std::string prev = before.empty() ? std::string() : before.substr(before.size() - 1);
    // One character before and two after are enough, as the end mark "< is two long and can
    // straddle either edge of the answer.
    const std::string all = prev + answer + after.substr(0, 2);
    const std::size_t first = prev.size();
    const std::size_t last = first + answer.size(); // one past the answer
    for (std::size_t p = 0; p + 1 < all.size(); ++p) {
        if (all[p] != '"' || all[p + 1] != '<' || (p > 0 && all[p - 1] == '\\'))
            continue;
        // Catches a pair that lies in the answer or crosses its edge. With a quote before the
        // marker and the answer <b>, first is 1 and the pair at p = 0 crosses the edge, so the
        // answer is refused. A pair starting at last is the text's own end and is allowed.
        if (p + 1 >= first && p < last)
            return false; // the answer makes an end of its own
    }
    // An answer ending in a backslash would cancel the end that follows it.
    return !(!answer.empty() && answer.back() == '\\' && after.compare(0, 2, "\"<") == 0);
}

bool last_non_blank_is(const std::string& text, char c)
{
    for (std::size_t i = text.size(); i > 0; --i)
        if (!is_blank(text[i - 1]))
            return text[i - 1] == c;
    return false;
}

} // namespace

ZQQuery::ZQQuery()
{
    reset(false);
}

ZQQuery::ZQQuery(const ZQQuery& other) : ZQDBObject(other)
{
    reset(false);
    copy_from(other);
}

ZQQuery& ZQQuery::operator=(const ZQQuery& other)
{
    if (&other == this)
        return *this;
    ZQDBObject::assign(other);
    copy_from(other);
    return *this;
}

ZQQuery::~ZQQuery()
{
    m_condition.clear();
    m_field.clear();
    m_prompt.clear();
}

// Clones the three lists, so that either query can be changed or destroyed on its own. The base
// part is left to the callers, which copy it first.
void ZQQuery::copy_from(const ZQQuery& other)
{
    m_dateRange = other.m_dateRange;
    m_format = other.m_format;
    m_name = other.m_name;
    m_text = other.m_text;
    m_expanded = other.m_expanded;
    clone_array(m_condition, other.m_condition);
    clone_array(m_field, other.m_field);
    clone_array(m_prompt, other.m_prompt);
    m_fileName = other.m_fileName;
    m_fileLine = other.m_fileLine;
}

void ZQQuery::register_class()
{
    ZQObject::register_class("ZQQuery", &ZQQuery::create);
}

int ZQQuery::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQuery>(out, source, "ZQQuery");
}

// With resetObject false the base part stays as it is; the copy constructor relies on that, having
// just copied it.
void ZQQuery::reset(bool resetObject)
{
    if (resetObject)
        ZQDBObject::reset();
    m_dateRange = ZQDateSlot(ZQDate::EndOfTime);
    m_format.clear();
    m_name.clear();
    m_text.clear();
    m_expanded.clear();
    m_condition.clear();
    m_field.clear();
    m_prompt.clear();
    m_fileName.clear();
    m_fileLine = -1;
    ZQQuery::register_class();
}

// Both texts change together: compile() reads m_expanded, and an old expansion left there would be
// compiled in place of the new text.
void ZQQuery::set_text(const std::string& text)
{
    m_text = text;
    m_expanded = text;
}

void ZQQuery::set_file_position(const std::string& fileName, int line)
{
    m_fileName = fileName;
    m_fileLine = line;
}

// The list takes over the pointer, so the caller must not delete it.
int ZQQuery::add_condition(ZQQueryCond* condition)
{
    if (!condition)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_condition.add(condition);
    return ZQErrC_ok;
}

int ZQQuery::add_field(ZQQueryField* field)
{
    if (!field)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_field.add(field);
    return ZQErrC_ok;
}

ZQQueryCond* ZQQuery::condition_at(int index) const
{
    return index >= 0 && index < m_condition.count() ? m_condition.get(index) : nullptr;
}

ZQQueryField* ZQQuery::field_at(int index) const
{
    return index >= 0 && index < m_field.count() ? m_field.get(index) : nullptr;
}

// A query "Q" with an empty text gives the rule line, "<Q" and ">". With the text "a" the missing
// line end is added, so that ">" starts a line.
int ZQQuery::write_definition(std::ostream& out) const
{
    out << std::string(72, '#') << '\n' << '<' << m_name << '\n' << m_text;
    // An empty text makes no empty line: the block reads back as empty text.
    if (!m_text.empty() && m_text.back() != '\n')
        out << '\n';
    out << ">\n";
    return ZQErrC_ok;
}

// Start and End count just as a pair: with either one missing, the range falls back to EndOfTime.
// The next look-up overwrites range and format, so they belong to the condition or field looked up
// last.
int ZQQuery::set_parameters(const ZQQueryCond& cond)
{
    const std::string start = cond.qualifier_value("Start");
    const std::string end = cond.qualifier_value("End");
    if (!start.empty() && !end.empty()) {
        const ZQDate from = ZQDateExp::parse(start).evaluate(ZQDate());
        const ZQDate to = ZQDateExp::parse(end).evaluate(ZQDate());
        m_dateRange = ZQDateSlot(from, to, true);
    } else {
        m_dateRange = ZQDateSlot(ZQDate::EndOfTime);
    }
    m_format = cond.qualifier_value("Format");
    return ZQErrC_ok;
}

// Stored form.

int ZQQuery::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Writing compiles first, and compile(false) rebuilds the prompts from the text, so answers
    // given so far are replaced by the Value of each Prompt statement.
    if (out) {
        // The stored arrays always match the stored text.
        m_expanded = m_text;
        // Without this, a notice from an earlier save would stay after the text has been
        // corrected, or pile up with each save.
        clear_notify_items();
        if (error_is_failure(compile(false))) {
            // One bad query must not make the whole file unsaveable: its name
            // and text are kept, its arrays go empty and the error is shown as
            // a notification about the query.
            const std::string message = ZQError::instance()->user_message();
            ZQError::instance()->pop();
            m_condition.clear();
            m_field.clear();
            m_prompt.clear();
            ZQ_CHECK(add_notify_item(
                new ZQNotifyItem(message, ZQId(id(), -1, -1), DatabaseErrorScheme, DatabaseErrorPriority)));
        }
    }
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "text", m_text, false));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "cond", ZQSrlObjectArray<ZQQueryCond>(m_condition, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "field", ZQSrlObjectArray<ZQQueryField>(m_field, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "prompt", ZQSrlObjectArray<ZQQueryPrompt>(m_prompt, flags)));
    ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
    if (in)
        m_expanded = m_text;
    return ZQErrC_ok;
}

std::ostream& ZQQuery::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQuery", stream, indent);
    m_dateRange.dump(d.section("m_dateRange"), indent + 1);
    d.add("m_format", m_format);
    d.add("m_name", m_name);
    d.add("m_text", m_text);
    d.add("m_expanded", m_expanded);
    for (int i = 0; i < m_condition.count(); ++i)
        if (const ZQQueryCond* c = m_condition.get(i))
            c->dump(d.section("m_condition", i), indent + 1);
    for (int i = 0; i < m_field.count(); ++i)
        if (const ZQQueryField* f = m_field.get(i))
            f->dump(d.section("m_field", i), indent + 1);
    for (int i = 0; i < m_prompt.count(); ++i)
        if (const ZQQueryPrompt* p = m_prompt.get(i))
            p->dump(d.section("m_prompt", i), indent + 1);
    d.add("m_fileName", m_fileName);
    d.add_value("m_fileLine", m_fileLine);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Compiling.

std::string ZQQuery::message_prefix(int line) const
{
    std::string prefix = m_fileName.empty() ? m_name + ":" + std::to_string(line)
                                            : m_fileName + ":" + std::to_string(m_fileLine + line);
    prefix += ": error ";
    if (prefix.size() > MaxPrefixLength)
        prefix.resize(MaxPrefixLength);
    return prefix;
}

// Removes the pair it returns, so that the pairs left after all the calls can become qualifiers.
// Of two pairs with the same tag the first is taken and the second stays. An absent tag and an
// empty value both give an empty string.
std::string ZQQuery::take_tag(const std::string& tag, ZQQueryTags& tags)
{
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (it->first == tag) {
            const std::string value = it->second;
            tags.erase(it);
            return value;
        }
    }
    return std::string();
}

// Compiles m_expanded, which holds the answers after expand_prompts() and the plain text
// otherwise. The old conditions and fields go first, so after a failure the lists hold just what
// the statements before the failing one gave.
int ZQQuery::compile(bool keepPrompts, int* outLine)
{
    if (outLine)
        *outLine = -1;
    m_condition.clear();
    m_field.clear();
    if (!keepPrompts)
        m_prompt.clear();
    if (m_expanded.empty())
        m_expanded = m_text;
    ZQQueryParser parser;
    ZQ_CHECK(parser.tokenise(m_expanded));
    while (parser.size() > 0) {
        const int line = parser.line_number();
        if (parser.size() == 0)
            break;
        const std::string prefix = message_prefix(line);
        // Set before the statement is read, so that after a failure it names the statement that
        // failed; a failure in tokenise() leaves -1.
        if (outLine)
            *outLine = line;
        const std::string keyword = parser.next();
        int status = ZQErrC_ok;
        if (keyword == "#") {
            parser.next_text(); // the comment, up to its line end
        } else if (keyword == "Field") {
            status = compile_field(parser, prefix);
        } else if (keyword == "Condition") {
            status = compile_condition(parser, prefix);
        } else if (keyword == "Prompt") {
            if (keepPrompts) {
                // The statement must still be read to move the parser past it, but compiling it
                // would put a second prompt beside the answered one.
                ZQQueryTags tags;
                status = parser.parse_tags(tags, prefix, keyword);
            } else {
                status = compile_prompt(parser, prefix);
            }
        } else {
            return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Unknown symbol \"%s\"", prefix.c_str(),
                                     keyword.c_str());
        }
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        parser.skip_blanks();
    }
    return ZQErrC_ok;
}

// Takes the known tags out first; the pairs left over become qualifiers, such as the Start, End
// and Format that set_parameters() reads back.
int ZQQuery::compile_condition(ZQQueryParser& parser, const std::string& prefix)
{
    ZQQueryTags tags;
    ZQ_CHECK(parser.parse_tags(tags, prefix, "Condition"));
    const std::string from = take_tag("From", tags);
    const std::string value = take_tag("Value", tags);
    const std::string lessThan = take_tag("LessThan", tags);
    const std::string greaterThan = take_tag("GreaterThan", tags);
    const std::string equal = take_tag("Equal", tags);
    const std::string notEqual = take_tag("NotEqual", tags);
    const std::string regex = take_tag("Regex", tags);
    const std::string minDate = take_tag("MinDate", tags);
    const std::string maxDate = take_tag("MaxDate", tags);
    const std::string text = take_tag("Text", tags);
    const std::string id = take_tag("ID", tags);
    const std::string spec = take_tag("Spec", tags);
    if (from.empty())
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing %s for Field", prefix.c_str(), "From");
    // Spec and ID conditions are built without a Value; the other kinds pass it on and need it.
    if (value.empty() && spec.empty() && id.empty())
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing %s for Field", prefix.c_str(),
                                 "Value");
    using Num = ZQQueryCondNum;
    // The order of these tests decides when several kinds are given: with Text and Regex a text
    // condition is made, and the Regex, already taken from tags, does not become a qualifier
    // either. The pair of limits has to be tested before the single ones: LessThan=10 with
    // GreaterThan=5 gives Between with 5 and 10.
    ZQQueryCond* cond = nullptr;
    if (!spec.empty())
        cond = new ZQQueryCondSpec(from, spec, std::string());
    else if (!id.empty())
        cond = new ZQQueryCondId(from, leading_int(id), std::string());
    else if (!text.empty())
        cond = new ZQQueryCondText(from, value, text, std::string());
    else if (!regex.empty())
        cond = new ZQQueryCondRegex(from, value, regex, std::string());
    else if (!minDate.empty())
        cond = new ZQQueryCondDate(from, value, minDate, true, std::string());
    else if (!maxDate.empty())
        cond = new ZQQueryCondDate(from, value, maxDate, false, std::string());
    else if (!lessThan.empty() && !greaterThan.empty())
        cond = new Num(from, value, std::string(), Num::Between, Num::leading_number(greaterThan),
                       Num::leading_number(lessThan));
    else if (!lessThan.empty())
        cond = new Num(from, value, std::string(), Num::LessThan, 0, Num::leading_number(lessThan));
    else if (!greaterThan.empty())
        cond = new Num(from, value, std::string(), Num::GreaterThan, Num::leading_number(greaterThan), 0);
    else if (!equal.empty())
        cond = new Num(from, value, std::string(), Num::Equal, Num::leading_number(equal), 0);
    else if (!notEqual.empty())
        cond = new Num(from, value, std::string(), Num::NotEqual, Num::leading_number(notEqual), 0);
    else
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Unknown condition type", prefix.c_str());
    // Pair by pair, so that a value holding "," stays one qualifier.
    for (const auto& pair : tags)
        cond->add_qualifier(pair.first + "=" + pair.second);
    m_condition.add(cond);
    return ZQErrC_ok;
}

int ZQQuery::compile_field(ZQQueryParser& parser, const std::string& prefix)
{
    ZQQueryTags tags;
    ZQ_CHECK(parser.parse_tags(tags, prefix, "Field"));
    const std::string title = take_tag("Title", tags);
    const std::string from = take_tag("From", tags);
    const std::string value = take_tag("Value", tags);
    const std::string rangeType = take_tag("RangeType", tags);
    const std::string rangeStart = take_tag("RangeStart", tags);
    const std::string rangeEnd = take_tag("RangeEnd", tags);
    const std::string rangeDiv = take_tag("RangeDiv", tags);
    // Names the first gap in the order Title, From, Value, so there is one message even when
    // several are missing.
    const char* missing = title.empty() ? "Title" : from.empty() ? "From" : value.empty() ? "Value" : nullptr;
    if (missing)
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing %s for Field", prefix.c_str(), missing);
    ZQQueryField* field = nullptr;
    if (!rangeType.empty()) {
        // The range tags reach the field just when RangeType is given. A RangeType other than
        // these two is no error and gets kind 0.
        const int kind = rangeType == "Date" || rangeType == "Number" ? 2 : 0;
        field = new ZQQueryField(title, from, value, std::string(), kind, rangeStart, rangeEnd, rangeDiv);
    } else {
        field = new ZQQueryField(title, from, value, std::string());
    }
    for (const auto& pair : tags)
        field->add_qualifier(pair.first + "=" + pair.second);
    m_field.add(field);
    return ZQErrC_ok;
}

// Value is optional. It is the starting answer, which expanded_text() uses until
// set_prompt_values() replaces it.
int ZQQuery::compile_prompt(ZQQueryParser& parser, const std::string& prefix)
{
    ZQQueryTags tags;
    ZQ_CHECK(parser.parse_tags(tags, prefix, "Prompt"));
    const std::string title = take_tag("Title", tags);
    const std::string value = take_tag("Value", tags);
    if (title.empty())
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing %s for Prompt", prefix.c_str(),
                                 "Title");
    m_prompt.add(new ZQQueryPrompt(title, value));
    return ZQErrC_ok;
}

// Prompts.

ZQQueryPrompt* ZQQuery::prompt_at(int index) const
{
    return index >= 0 && index < m_prompt.count() ? m_prompt.get(index) : nullptr;
}

ZQQueryPrompt* ZQQuery::find_prompt(const std::string& title) const
{
    for (ZQQueryPrompt* p : m_prompt)
        if (p && p->title() == title)
            return p;
    return nullptr;
}

std::vector<std::string> ZQQuery::prompt_values() const
{
    std::vector<std::string> values;
    for (const ZQQueryPrompt* p : m_prompt)
        if (p)
            values.push_back(p->value());
    return values;
}

// Pairs values with prompts by position. Extra values are ignored, and two values for three
// prompts leave the third prompt's answer alone.
void ZQQuery::set_prompt_values(const std::vector<std::string>& values)
{
    for (int i = 0; i < m_prompt.count() && i < static_cast<int>(values.size()); ++i)
        if (ZQQueryPrompt* p = m_prompt.get(i))
            p->set_value(values[static_cast<std::size_t>(i)]);
}

// The text with every marker replaced by its prompt's answer, written so that
// it reads back as exactly that answer inside the value where the marker
// stands: an answer never adds, ends or joins statements, items or values.
// One pass over the text; what an answer puts in is not looked at again.
int ZQQuery::expanded_text(std::string& out) const
{
    out.clear();
    const std::string& t = m_text;
    const std::size_t n = t.size();
    // ctx and inValue follow the source text, not the output, so a quote or "=" inside an answer
    // does not change how the rest is read.
    Context ctx = Context::Plain;
    bool inValue = false;
    std::size_t rawStart = 0;
    std::size_t i = 0;
    while (i < n) {
        // A "$<" that starts no known prompt's marker is copied like ordinary text.
        if (t[i] == '$' && i + 1 < n && t[i + 1] == '<') {
            const ZQQueryPrompt* prompt = nullptr;
            for (const ZQQueryPrompt* p : m_prompt) {
                const std::string marker = p ? p->marker() : std::string();
                if (p && t.compare(i, marker.size(), marker) == 0) {
                    prompt = p;
                    break;
                }
            }
            if (prompt) {
                const std::string& answer = prompt->value();
                const std::size_t after = i + prompt->marker().size();
                // The two characters after the marker are enough to see an end mark or an opening
                // quote that the answer would form with them.
                const std::string rest = t.substr(after, 2);
                const char next = rest.empty() ? '\0' : rest[0];
                bool ok = true;
                switch (ctx) {
                case Context::Comment:
                    // A line end would end the comment.
                    for (char c : answer)
                        out += c == '\n' ? ' ' : c;
                    break;
                case Context::Quoted:
                    ok = escape_quoted(answer, next, out);
                    break;
                case Context::Raw:
                    // The last argument is true when nothing has been written since the opening
                    // mark, not even a line end; in that spot a leading line end in the answer
                    // would be dropped.
                    ok = fits_raw(answer, out, rest, out.size() == rawStart && out.size() >= 2 &&
                                                         out.compare(out.size() - 2, 2, ">\"") == 0);
                    if (ok)
                        out += answer;
                    break;
                case Context::Plain:
                    // The answer a,b does not fit unquoted. Directly after "Value=" it is written
                    // as "a,b" with quotes; after "Value=x" the value has already begun, so quotes
                    // cannot be added and the answer is refused. A marker outside a value is
                    // refused too, even with an empty answer.
                    if (inValue && fits_unquoted(answer, next)) {
                        out += answer;
                    } else if (inValue && last_non_blank_is(out, '=')) {
                        out += '"';
                        ok = escape_quoted(answer, '"', out);
                        out += '"';
                    } else {
                        ok = false;
                    }
                    break;
                }
                if (!ok)
                    return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                             "The answer to the prompt %s cannot be put into the query as a value.",
                                             prompt->title().c_str());
                i = after;
                continue;
            }
        }
        const char c = t[i];
        switch (ctx) {
        case Context::Plain:
            if (c == '#') {
                ctx = Context::Comment;
            } else if (c == '"') {
                ctx = Context::Quoted;
            } else if (c == '>' && i + 1 < n && t[i + 1] == '"') {
                out += ">\"";
                i += 2;
                ctx = Context::Raw;
                // The line end is copied here and rawStart set behind it, so that rawStart marks
                // where the content of the raw text begins.
                if (i < n && t[i] == '\n') {
                    out += '\n';
                    ++i;
                }
                rawStart = out.size();
                continue;
            } else if (c == '=') {
                inValue = true;
            } else if (c == ',' || c == ';') {
                // A separator ends the value, so a marker between it and the next "=" is refused.
                inValue = false;
            }
            break;
        case Context::Comment:
            if (c == '\n')
                ctx = Context::Plain;
            break;
        case Context::Quoted:
            if (c == '"' && t[i - 1] != '\\')
                ctx = Context::Plain;
            break;
        case Context::Raw:
            if (c == '"' && i + 1 < n && t[i + 1] == '<' && t[i - 1] != '\\') {
                out += "\"<";
                i += 2;
                ctx = Context::Plain;
                continue;
            }
            break;
        }
        out += c;
        ++i;
    }
    return ZQErrC_ok;
}

// Works in a local text, so a refused answer leaves m_expanded and the compiled lists as they
// were. Each call starts from m_text again, which lets the same query be expanded repeatedly with
// other answers.
int ZQQuery::expand_prompts()
{
    if (m_prompt.count() == 0)
        return ZQErrC_ok;
    std::string text;
    ZQ_CHECK(expanded_text(text));
    m_expanded = text;
    // The argument true keeps the prompts and their answers; compile(false) would replace them
    // with new ones.
    ZQ_CHECK(compile(true));
    return ZQErrC_ok;
}

// Evaluation.

int ZQQuery::lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects, const ZQQueryCond& cond,
                          std::string& value)
{
    ZQ_CHECK(set_parameters(cond));
    const std::string& name = cond.field();
    // The first bound object alone supplies the value; further From names bind objects that are
    // not read here.
    const ZQDBObject* first = objects.empty() ? nullptr : objects.front();
    if (name == "ObjectSpec") {
        if (!first)
            return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "Spec conditions need an Entry");
        const ZQObjectSpec* spec = db.find_spec(first->spec_id());
        if (!spec)
            return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Could not find object spec for object %d",
                                         first->id());
        value = spec->name();
        return ZQErrC_ok;
    }
    // ZQErrC_okFailed tells the caller that there is no value, which differs from an error:
    // fill_rows() turns it into an empty cell.
    if (!first)
        return ZQErrC_okFailed;
    if (name == "ID") {
        value = std::to_string(first->id());
        return ZQErrC_ok;
    }
    // Each value is followed by a blank, the last one too: "a" and "b" give "a b ".
    if (name == "*") {
        value.clear();
        for (int i = 0; i < first->variable_count(false); ++i)
            value += first->variable_value_at(i) + " ";
        return ZQErrC_ok;
    }
    if (!first->variable_value(name, value))
        return ZQErrC_okFailed;
    return ZQErrC_ok;
}

// Selects first and fills second, with the rows of ids in the result as the link between the two.
// The fields have to be added before fill_rows(), which loops over the result's fields.
int ZQQuery::run(const ZQDatabase& db, ZQQueryResult& result)
{
    // Failures name the query and where its definition came from.
    std::string where = "Query " + m_name;
    if (!m_fileName.empty())
        where += " (" + m_fileName + ":" + std::to_string(m_fileLine) + ")";
    ZQ_CHECK(result.clear_contents());
    for (const ZQQueryField* f : m_field)
        if (f && error_is_failure(result.add_field(f)))
            return error_add_context(ZQ_HERE, "%s", where.c_str());
    std::vector<ZQDBObject*> chain;
    if (error_is_failure(select_objects(db, result, 0, chain)))
        return error_add_context(ZQ_HERE, "%s", where.c_str());
    if (error_is_failure(fill_rows(db, result)))
        return error_add_context(ZQ_HERE, "%s", where.c_str());
    ZQ_CHECK(result.set_headers());
    return ZQErrC_ok;
}

// Each call does one step and recurses: it binds one free From name at the same level or, with all
// names bound, tests the condition and goes on to level + 1. chain holds the objects bound so far
// and is put back after each try. Conditions on Person and then Job with 3 and 4 objects try up to
// 12 pairs. An object bound for one condition also serves later conditions that name its kind.
int ZQQuery::select_objects(const ZQDatabase& db, ZQQueryResult& result, int level, std::vector<ZQDBObject*>& chain)
{
    // Bounds the recursion, as each step adds one to either the level or the chain.
    if (level + static_cast<int>(chain.size()) > MaxSelectionDepth)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The query %s binds more than %d objects at once.",
                                 m_name.c_str(), MaxSelectionDepth);
    // Past the last condition the chain is a match and becomes one row. A query without conditions
    // gets here at once and gives a single row without ids.
    if (level >= m_condition.count()) {
        ZQQueryId* ids = new ZQQueryId;
        for (const ZQDBObject* o : chain)
            ids->add(ZQId(o->id(), -1, -1));
        result.add_row_ids(ids);
        return ZQErrC_ok;
    }
    const ZQQueryCond* cond = m_condition.get(level);
    if (!cond)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Condition %d of query %s is missing.", level,
                                     m_name.c_str());
    for (int f = 0; f < cond->from_count(); ++f) {
        const std::string name = cond->from_at(f);
        if (first_of_kind(chain, name))
            continue;
        if (ZQQueryCond::from_name_matches(name, "DB")) {
            chain.push_back(db.object_at(0));
            const int status = select_objects(db, result, level, chain);
            chain.pop_back();
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
            return ZQErrC_ok;
        }
        for (int i = 0; i < db.object_count(); ++i) {
            ZQDBObject* o = db.object_at(i);
            if (!has_kind(o, name) || o->state() == 'D')
                continue;
            chain.push_back(o);
            const int status = select_objects(db, result, level, chain);
            chain.pop_back();
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
        }
        // Returning after the first free name is enough, because the recursive calls have dealt
        // with the remaining ones. Going on with the loop would bind those again without this one.
        return ZQErrC_ok;
    }
    // Every From name is bound: test the value the first bound object gives.
    std::vector<ZQDBObject*> bound;
    for (int f = 0; f < cond->from_count(); ++f)
        bound.push_back(first_of_kind(chain, cond->from_at(f)));
    std::string value;
    if (error_is_failure(lookup_value(db, bound, *cond, value)))
        return error_add_context(ZQ_HERE);
    // A value that does not pass the test is no error; this branch just ends without a row.
    if (cond->test(value, &db) && error_is_failure(select_objects(db, result, level + 1, chain)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Finds the objects of each row again by id. One that is not found is left out, and a field that
// needs its kind then ends the whole fill with an error.
int ZQQuery::fill_rows(const ZQDatabase& db, ZQQueryResult& result)
{
    for (int r = 0; r < result.row_id_count(); ++r) {
        std::vector<ZQDBObject*> objects;
        if (const ZQQueryId* ids = result.row_ids(r))
            for (int k = 0; k < ids->count(); ++k)
                if (ZQDBObject* o = db.find_object(ids->id_at(k).m_id))
                    objects.push_back(o);
        for (int c = 0; c < result.field_count(); ++c) {
            const ZQQueryField* field = result.field(c);
            if (!field)
                continue;
            std::vector<ZQDBObject*> bound;
            for (int f = 0; f < field->from_count(); ++f) {
                const std::string name = field->from_at(f);
                // A field can use just the kinds that the conditions have bound: with conditions
                // on Person alone, a field from Job fails here.
                ZQDBObject* o = first_of_kind(objects, name);
                if (!o)
                    return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE,
                                             "Object type %s used in %s field is missing from the query.",
                                             name.c_str(), field->title().c_str());
                bound.push_back(o);
            }
            std::string value;
            const int status = lookup_value(db, bound, *field, value);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
            // The cell is still set when there is no value, and the clearing makes sure that it is
            // an empty one.
            if (status == ZQErrC_okFailed)
                value.clear();
            ZQ_CHECK(result.set_cell(ZQTableEntry(value, ZQId(-1, -1, -1), ZQColour(100, 100, 100, 100), -1), c, r));
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
