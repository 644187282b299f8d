#pragma once
// A named script held by a stored object, an object spec or the database.
// The object a run is for is given to each run; the error fields tell how the
// last run, wherever it happened, ended.
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class ZQDBObject;

class ZQDBScript : public ZQObject
{
public:
    ZQDBScript(const std::string& name = std::string(), const std::string& script = std::string(),
               const std::string& shortcut = std::string());
    ZQDBScript(const ZQDBScript& other);
    ZQDBScript& operator=(const ZQDBScript& other);
    ~ZQDBScript() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    void reset();
    // The error fields take no part.
    bool operator==(const ZQDBScript& other) const
    {
        return m_name == other.m_name && m_script == other.m_script && m_shortcut == other.m_shortcut;
    }
    bool operator!=(const ZQDBScript& other) const { return !(*this == other); }

    std::string name() const { return m_name; }
    std::string script() const { return m_script; }
    std::string shortcut() const { return m_shortcut; }
    int error_line() const { return m_errorLine; }
    const std::string& error_text() const { return m_errorText; }
    void set_name(std::string name) { m_name = std::move(name); }
    void set_script(std::string script) { m_script = std::move(script); }
    void set_shortcut(std::string shortcut) { m_shortcut = std::move(shortcut); }
    void clear_error()
    {
        m_errorText.clear();
        m_errorLine = -1;
    }

    // Runs the script on the object in an engine of its own, within the
    // stored scripts' time and memory limits (ZQDBScriptLimits), which the
    // runs it starts share. ZQErrC_ok when it ended normally, ZQErrC_okCancel
    // when an exception or a limit ended it (the error fields hold its line
    // and text), ZQErrC_okScriptsNotTrusted when the
    // object's data file is not trusted and the script did not start. With record, a database that has its
    // file loaded writes the changes of the run to its session file.
    [[nodiscard]] int run(ZQDBObject& object, bool record);

    // Runs nest through the calling functions at most this deep on a thread;
    // a deeper run does not start (error line 0, MAX_DEPTH_TEXT) and the
    // script that asked for it gets MAX_DEPTH_TEXT thrown.
    static const int MAX_DEPTH = 32;
    static const char* const MAX_DEPTH_TEXT;

    std::string m_name;
    std::string m_script;
    std::string m_shortcut;
    int m_errorLine = -1;
    std::string m_errorText;
};

} // namespace ZQTarvel
