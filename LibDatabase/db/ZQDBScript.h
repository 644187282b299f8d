#pragma once
// A named script held by a stored object, an object spec or the database.
// Running goes through the installed runner (the script engine layer installs it).
#include "object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class ZQDBObject;
class ZQDBScript;

typedef int (*ZQDBScriptRunner)(ZQDBScript& script, ZQDBObject& object, bool record);

class ZQDBScript : public ZQObject
{
public:
    ZQDBScript(const std::string& name = std::string(), const std::string& script = std::string(),
               const std::string& shortcut = std::string());
    ZQDBScript(const ZQDBScript& other);
    ZQDBScript& operator=(const ZQDBScript& other);
    ~ZQDBScript() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDBScript& other) const
    {
        return m_name == other.m_name && m_script == other.m_script && m_shortcut == other.m_shortcut;
    }
    const std::string& name() const { return m_name; }
    const std::string& script() const { return m_script; }

    // Fails with ZQErrC_InvalidState when no runner is installed.
    int run(ZQDBObject& object, bool record);
    static void set_runner(ZQDBScriptRunner runner);

    std::string m_name;
    std::string m_script;
    std::string m_shortcut;
    int m_errorLine = -1;
    std::string m_errorText;
};

} // namespace ZQTarvel
