#pragma once
// Named actions as the models see them: whether one can run now (and why
// not), and running one from plain values. The application derives its own
// manager; this base refuses everything and runs nothing.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQActionParam;

class ZQActionMgr
{
public:
    ZQActionMgr();
    virtual ~ZQActionMgr();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // False with the reason shown to the user when the action cannot run now.
    virtual bool can_execute(const std::string& action, int currentId, ZQActionParam* param, std::string& reason);
    // The four texts become the derived manager's parameter; run passes on
    // to its execution step.
    virtual int run_by_name(const std::string& run, int id, const std::string& action, const std::string& text1,
                            const std::string& text2, const std::string& text3, const std::string& text4);
};

} // namespace ZQTarvel
