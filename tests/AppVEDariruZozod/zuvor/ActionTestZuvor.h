#pragma once
// The named-action tests' zuvor: a data file in a temporary home on a fixed
// clock, entries filed through the store and found again by title (their
// pointers do not outlive a rollback), and an action manager whose
// interface hooks record every call.
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

// Records each hook call as "Name Title[#seq][ cmd=N][ last]" (an unset id
// shows as "-"). A call can be made to set stop or to fail; "CommandRun"
// can mark the command run the way the window does.
class RecordingActionMgr : public ZuvorActionMgr
{
public:
    explicit RecordingActionMgr(Zuvor& zuvor) : ZuvorActionMgr(zuvor) {}

    [[nodiscard]] int do_ui_action(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                                   bool& stop) override
    {
        const ZuvorEntry* e = zuvor().find_entry(id.m_id);
        std::string call = name + " " + (id.m_id < 0 ? "-" : e ? e->summary() : std::to_string(id.m_id));
        if (id.m_seq >= 0)
            call += "#" + std::to_string(id.m_seq);
        if (name == ZuvorActionName::CommandRun)
            call += " cmd=" + std::to_string(param.m_selectedCmd.first_id());
        if (last)
            call += " last";
        calls.push_back(call);
        if (static_cast<int>(calls.size()) == stopAt)
            stop = true;
        if (!failTitle.empty() && e && e->summary() == failTitle)
            return throwing ? error_report_internal(ZQErrC_Error, ZQ_HERE, "The window broke")
                            : error_report_user(ZQErrC_Error, ZQ_HERE, "The window failed");
        if (runCommands && name == ZuvorActionName::CommandRun && e) {
            const int index = param.m_selectedCmd.first_id();
            const ZQPtrArray<ZuvorCommand>& list = e->get_command().get_commands();
            if (index >= 0 && index < list.count()) {
                const std::string tag = list.get(index)->get_tag();
                ZQ_CHECK(const_cast<ZuvorEntry*>(e)->run_command(tag));
            }
        }
        return ZQErrC_ok;
    }
    bool confirm_auto_command(const ZuvorActionParam&, const ZQId&, const ZuvorCommand& command) override
    {
        asked.push_back(command.get_command());
        return agree;
    }
    void fill_action_param(ZuvorActionParam& param) override
    {
        ++filled;
        param = current;
    }

    std::vector<std::string> calls;
    std::vector<std::string> asked;
    int stopAt = -1;
    std::string failTitle;
    bool throwing = false; // an internal error, thrown
    bool runCommands = false;
    bool agree = false;
    int filled = 0;
    ZuvorActionParam current;
};

struct ActionZuvor {
    Zuvor zuvor;
    RecordingActionMgr mgr{zuvor};
    int status = -1;
    std::map<std::string, int> ids;

    explicit ActionZuvor(const QString& path) { status = zuvor.create_file(path.toStdString(), true); }
    ~ActionZuvor() { (void)zuvor.close(); } // clean-up

    ZuvorEntry* add(const std::string& title, char kind = ZQKindTask, const std::string& parent = std::string())
    {
        ZQDBObject* under = parent.empty() ? static_cast<ZQDBObject*>(&zuvor) : entry(parent);
        ZuvorEntry* e = add_test_entry(zuvor, under, title, kind);
        if (e)
            ids[title] = e->id();
        return e;
    }
    // Looked up afresh: a rollback rebuilds every object.
    ZuvorEntry* entry(const std::string& title) const
    {
        auto at = ids.find(title);
        return at == ids.end() ? nullptr : zuvor.find_entry(at->second);
    }
    int id(const std::string& title) const { return ids.at(title); }
    bool complete(const std::string& title) const { return entry(title) && entry(title)->is_complete(); }

    // A parameter selecting the titles in order; "Title#p0" names the
    // entry's first planned session ('r' predicted, 's' recorded).
    ZuvorActionParam select(const QStringList& titles) const
    {
        ZuvorActionParam param;
        for (const QString& t : titles) {
            const QStringList parts = t.split('#');
            const auto at = ids.find(parts[0].toStdString());
            const int id = at == ids.end() ? 999999 : at->second;
            int seq = -1;
            if (parts.size() > 1)
                seq = zuvor_sub_item_id(parts[1].mid(1).toInt(), parts[1].at(0).toLatin1());
            param.m_selectedId.add_id(id, seq);
        }
        return param;
    }
    [[nodiscard]] int run(const std::string& name, const QStringList& titles, const std::string& outer = std::string())
    {
        ZuvorActionParam param = select(titles);
        return mgr.execute(name, &param, outer);
    }
    QString calls() const { return qs(join(mgr.calls)); }
    static std::string join(const std::vector<std::string>& list)
    {
        std::string out;
        for (const std::string& s : list)
            out += (out.empty() ? "" : ", ") + s;
        return out;
    }
};

// A home of the test's own with a new data file for each zuvor.
struct ActionTestHome {
    TestHome home;
    int files = 0;
    QString next_path() { return home.path(QString("files/plan%1.zqd").arg(++files)); }

    // A zuvor with top-level tasks of the titles, committed as "Setup"
    // when asked; none when a step fails.
    std::unique_ptr<ActionZuvor> fresh(const QStringList& titles, bool commit = true)
    {
        std::unique_ptr<ActionZuvor> z(new ActionZuvor(next_path()));
        if (z->status != 0)
            return nullptr;
        for (const QString& t : titles)
            if (!z->add(t.toStdString()))
                return nullptr;
        if (commit && z->zuvor.write_session("Setup") != 0)
            return nullptr;
        return z;
    }
};

// Gives the entry its command text and the tags of those that ran.
inline void give_commands(ZuvorEntry* e, const std::string& text, const std::string& ran)
{
    e->get_command().set_commands(text);
    e->get_command().set_executed_text(ran);
    e->get_command().parse();
}

} // namespace ZQTarvel
