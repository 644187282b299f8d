#pragma once
// A stored query: a named text in the query language, compiled into
// conditions (one selection level each), result fields and prompts, and run
// over a database into a result table. Derived query classes replace the
// value lookup and the parameter step.
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQQueryParser.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQQueryCond;
class ZQQueryField;
class ZQQueryPrompt;
class ZQQueryResult;

// "Object type missing from the query."
extern int ZQErrC_MissingObjectType;

class ZQQuery : public ZQDBObject
{
public:
    // Selection levels and From names bound at once, at most; the selection
    // recurses once for each.
    static constexpr int MaxSelectionDepth = 1000;

    ZQQuery();
    ZQQuery(const ZQQuery& other);
    ZQQuery& operator=(const ZQQuery& other);
    ~ZQQuery() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool uses_specs() const override { return false; }
    bool runs_trigger_scripts() const override { return false; }

    // The text a condition or field reads from its bound objects (the first of
    // them here): success with the value, the outcome ZQErrC_okFailed when
    // there is none, or a failure.
    [[nodiscard]] virtual int lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects,
                                           const ZQQueryCond& cond, std::string& value);
    // Takes the date range ("Start", "End") and "Format" of a condition or field.
    virtual int set_parameters(const ZQQueryCond& cond);

    // With the flag the stored-object part is reset too.
    void reset(bool resetObject);

    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }
    const std::string& text() const { return m_text; }
    // Also the text to compile; does not compile.
    void set_text(const std::string& text);
    const std::string& expanded() const { return m_expanded; }
    const std::string& file_name() const { return m_fileName; }
    int file_line() const { return m_fileLine; }
    void set_file_position(const std::string& fileName, int line);
    const ZQDateSlot& date_range() const { return m_dateRange; }
    const std::string& format() const { return m_format; }

    // The query takes ownership.
    [[nodiscard]] int add_condition(ZQQueryCond* condition);
    [[nodiscard]] int add_field(ZQQueryField* field);
    int condition_count() const { return m_condition.count(); }
    ZQQueryCond* condition_at(int index) const;
    int field_count() const { return m_field.count(); }
    ZQQueryField* field_at(int index) const;

    // The block of a definition file: a line of "#", "<" and the name, the text, ">".
    int write_definition(std::ostream& out) const;

    // Compiling. The out-line gets the line (within the text) of the
    // statement being compiled, -1 before the first.
    [[nodiscard]] int compile(bool keepPrompts, int* outLine = nullptr);
    static std::string take_tag(const std::string& tag, ZQQueryTags& tags);
    [[nodiscard]] int compile_condition(ZQQueryParser& parser, const std::string& prefix);
    [[nodiscard]] int compile_field(ZQQueryParser& parser, const std::string& prefix);
    [[nodiscard]] int compile_prompt(ZQQueryParser& parser, const std::string& prefix);

    // Prompts.
    int prompt_count() const { return m_prompt.count(); }
    ZQQueryPrompt* prompt_at(int index) const;
    ZQQueryPrompt* find_prompt(const std::string& title) const;
    std::vector<std::string> prompt_values() const;
    void set_prompt_values(const std::vector<std::string>& values);
    // Puts the answers into the text as values and compiles, keeping the prompts.
    [[nodiscard]] int expand_prompts();

    // Evaluation.
    [[nodiscard]] int run(const ZQDatabase& db, ZQQueryResult& result);
    [[nodiscard]] int select_objects(const ZQDatabase& db, ZQQueryResult& result, int level,
                                     std::vector<ZQDBObject*>& chain);
    [[nodiscard]] int fill_rows(const ZQDatabase& db, ZQQueryResult& result);

private:
    void copy_from(const ZQQuery& other);
    std::string message_prefix(int line) const;
    [[nodiscard]] int expanded_text(std::string& out) const;

    ZQDateSlot m_dateRange{ZQDate::EndOfTime};
    std::string m_format;
    std::string m_name;
    std::string m_text;
    std::string m_expanded;
    ZQPtrArray<ZQQueryCond> m_condition;
    ZQPtrArray<ZQQueryField> m_field;
    ZQPtrArray<ZQQueryPrompt> m_prompt;
    std::string m_fileName;
    int m_fileLine = -1;
};

} // namespace ZQTarvel
