#pragma once
// A user-written schema for stored objects: variable definitions, child
// definitions, scripts and inherited specs, all derived from its definition
// text whenever the database compiles it.
#include "LibDatabase/db/ZQDBObject.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQObjectSpecChild;
class ZQVarSpec;

// The line of 72 "#" that opens every definition block of a definition file.
const std::string& zq_rule_line();

class ZQObjectSpec : public ZQDBObject
{
public:
    explicit ZQObjectSpec(const std::string& name = std::string());
    ZQObjectSpec(const ZQObjectSpec& other);
    ZQObjectSpec& operator=(const ZQObjectSpec& other);
    ~ZQObjectSpec() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    // A spec takes no spec, and its trigger scripts run for its objects only.
    bool uses_specs() const override { return false; }
    bool runs_trigger_scripts() const override { return false; }

    void clear(bool alsoBase);
    [[nodiscard]] int reset_compiled();

    const std::string& name() const;
    void set_name(const std::string& name);
    const std::string& definition_text() const;
    void set_definition_text(const std::string& text);
    void set_source(const std::string& fileName, int line);
    const std::string& file_name() const;
    int file_line() const;
    bool is_base_only() const;
    void set_base_only(bool on);
    bool is_defunct() const;
    void set_defunct(bool on);

    // Variable definitions: one per tag; a second one of a tag is dropped.
    int var_spec_count() const;
    ZQVarSpec* var_spec_at(int index) const;
    ZQVarSpec* find_var_spec(const std::string& tag) const;
    [[nodiscard]] int add_var_spec(ZQVarSpec* definition);

    // Child definitions, in the order they were added. (The base's
    // find_child looks for child objects, so this look-up has its own name.)
    int child_count() const;
    ZQObjectSpecChild* child_at(int index) const;
    ZQObjectSpecChild* find_child_def(const std::string& memberTag) const;
    [[nodiscard]] int add_child(ZQObjectSpecChild* definition);

    int inherit_count() const;
    std::string inherit_at(int index) const;
    void add_inherit(const std::string& name);
    std::vector<std::string> inherit_names(bool withOwnName) const;
    bool refers_to(const std::string& name) const;

    // Own definitions win; the base's follow them in each list.
    [[nodiscard]] int merge_base(const ZQObjectSpec& base);
    int rename_spec_references(const std::string& oldName, const std::string& newName);
    [[nodiscard]] int write_block(std::ostream& out) const;

    // Compiles the definition text into this spec (which it does not empty
    // first). The line out, when given, gets the failing statement's line, -1
    // on success.
    [[nodiscard]] int parse_definition(int* lineOut = nullptr);

private:
    struct Impl;
    Impl* impl;
};

} // namespace ZQTarvel
