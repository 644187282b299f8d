#pragma once
// The engine of one script run: it knows the object the run is for and the
// running script's name, which the functions that scripts call read from it.
#include <QScriptEngine>

#include <string>

namespace ZQTarvel {

class ZQDBObject;
class ZQDBScriptLimits;

class ZQDBScriptEngineQt : public QScriptEngine
{
public:
    ZQDBScriptEngineQt(ZQDBObject* object, const std::string& scriptName);
    ~ZQDBScriptEngineQt() override;
    ZQDBScriptEngineQt(const ZQDBScriptEngineQt&) = delete;
    ZQDBScriptEngineQt& operator=(const ZQDBScriptEngineQt&) = delete;

    ZQDBObject* object() const { return m_object; }
    const std::string& script_name() const { return m_scriptName; }
    // The bounds of the run, null when it has none.
    ZQDBScriptLimits* limits() const { return m_limits; }
    void set_limits(ZQDBScriptLimits* limits) { m_limits = limits; }

    // The engine of the innermost run on this thread, or null.
    static ZQDBScriptEngineQt* current();
    // How many runs are active on this thread.
    static int depth();

private:
    ZQDBObject* m_object;
    std::string m_scriptName;
    ZQDBScriptLimits* m_limits = nullptr;
};

} // namespace ZQTarvel
