#pragma once
// A declared parameter: name, help line, values and the source they came from.
#include "LibCore/param/ZQParamErrCodes.h"
#include "LibCore/ptrarray/ZQFlags.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

// How a parameter is given: several values, one at least, and (an option)
// with a value of its own.
enum class ZQParamUse { Multiple = 1, Mandatory = 2, TakesValue = 4 };
ZQ_FLAGS(ZQParamUse)

class ZQParamBase
{
public:
    ZQParamBase();
    ZQParamBase(const std::string& name, const std::string& description, ZQFlags<ZQParamUse> use);
    ZQParamBase(const ZQParamBase& other);
    ZQParamBase& operator=(const ZQParamBase& other);
    virtual ~ZQParamBase();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    [[nodiscard]] virtual int validate() const;

    void reset();

    const std::string& name() const;
    const std::string& description() const;
    const std::string& latest_source() const;
    bool is_multiple() const;
    bool is_mandatory() const;
    bool is_hidden() const;
    void set_hidden(bool hidden);

    int value_count() const;
    std::string value_at(int index) const;
    void set_value(const std::string& value, const std::string& source);
    // Used before a file is read again: no stamp.
    void clear_values();

    // Values of the form "tag=value" on a multiple-valued parameter.
    [[nodiscard]] int set_tagged(const std::string& tag, const std::string& value);
    std::string get_tagged(const std::string& tag) const;

    void read_environment(const std::string& variable);
    // Hands the values to the bound variables (only when there are values).
    void publish();
    // One "name=value" line per value.
    [[nodiscard]] int write(std::ostream& stream) const;

    // The declaring code's variables that publish fills; none is owned.
    void bind_text(std::string* text) { m_boundText = text; }
    void bind_list(std::vector<std::string>* list) { m_boundList = list; }
    void bind_flag(bool* flag) { m_boundFlag = flag; }

    static int next_stamp();
    bool changed_since(int stamp) const { return stamp < m_stamp; }
    int stamp() const { return m_stamp; }

    // The tag and value parts of a tagged value; the value stops at a line feed.
    static void split_tagged(const std::string& entry, std::string& tag, std::string& value);

protected:
    std::string* m_boundText = nullptr;
    std::vector<std::string>* m_boundList = nullptr;
    bool* m_boundFlag = nullptr;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int m_stamp = 0;
};

// The option name that a command-line argument stands for; empty for a value.
std::string param_option_name(const std::string& argument);

} // namespace ZQTarvel
