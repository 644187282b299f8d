#pragma once
// A variable on a stored object: a definition (often shared with the object's
// spec) with its current value and the state of that value.
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQVarSpec.h"

#include <memory>

namespace ZQTarvel {

class ZQVariable : public ZQVarSpec
{
public:
    // A definition of its own that carries only the tag.
    ZQVariable(const std::string& tag = std::string(), const std::string& value = std::string(),
               bool initialised = false);
    // The definition is copied, never shared; the copy's value is not current.
    ZQVariable(const ZQVariable& other);
    // A variable of the definition, sharing it from the start.
    ZQVariable(const ZQVarSpec& definition, const std::string& value, bool initialised);
    ZQVariable(const ZQVarSpec::Hold& definition, const std::string& value, bool initialised);
    ZQVariable& operator=(const ZQVariable& other);
    ~ZQVariable() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    bool equals(const ZQVariable& other) const;
    const std::string& value() const { return m_value; }
    bool is_initialised() const { return m_isInitialised; }
    bool is_cached() const { return m_isCached; }
    void set_value(const std::string& value, bool initialised)
    {
        m_value = value;
        m_isCached = true;
        m_isInitialised = initialised;
    }
    // Puts the value spec back as the value, unless the value was given and
    // is no derived one.
    void reset_to_definition();
    // An unanswered prompt counts as answered; false for any other variable.
    bool mark_prompt_filled();
    // Results of the value's inline expressions, by position.
    // Made when a value is first computed: most variables never run a script.
    ZQDBScriptCache& script_cache();
    const ZQDBScriptCache& script_cache() const;

private:
    std::unique_ptr<ZQDBScriptCache> m_scriptCache;
    std::string m_value;
    bool m_isCached = true;
    bool m_isInitialised = false;
};

} // namespace ZQTarvel
