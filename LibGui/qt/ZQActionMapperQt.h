#pragma once
// Ties a window's menu and tool-bar actions to the named actions of an action
// manager: which name a triggered action stands for, and whether it can run
// now, with the manager's reason written into its tips when it cannot.
#include <QPointer>
#include <ostream>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ZQTarvel {

class ZQActionMgr;
class ZQActionParam;

class ZQActionMapperQt
{
public:
    ZQActionMapperQt();
    virtual ~ZQActionMapperQt();
    ZQActionMapperQt(const ZQActionMapperQt&) = delete;
    ZQActionMapperQt& operator=(const ZQActionMapperQt&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Neither the actions nor the manager are owned. An action may be added
    // under several names; lookups take the first.
    void add_action(const std::string& name, QAction* action);
    int set_action_manager(ZQActionMgr* manager);
    ZQActionMgr* action_manager() const { return m_actionMgr; }
    int count() const { return static_cast<int>(m_action.size()); }

    // Empty for an action never added (or destroyed since).
    std::string action_name(QAction* action) const;
    bool can_run(QAction* action, int id, ZQActionParam* param, std::string& reason);
    // Enables the action or disables it with the reason after the marker in
    // both tips; forceDisable gives defaultReason without asking the manager.
    void update_action(QAction* action, int id, ZQActionParam* param, bool forceDisable,
                       const std::string& defaultReason);
    // A disabled action is left out of the menu.
    static bool add_if_enabled(QMenu* menu, QAction* action);

private:
    struct Entry {
        std::string name;
        // Null once the action is gone, so a new action at its address is not taken for it.
        QPointer<QAction> action;
    };
    const Entry* find(QAction* action) const;

    ZQActionMgr* m_actionMgr = nullptr;
    std::vector<Entry> m_action;
};

} // namespace ZQTarvel
