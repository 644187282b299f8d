/*
 * Links QAction objects to action names and enables or disables them by what the action manager
 * answers. add_action fills the list and set_action_manager supplies the manager; update_action
 * then looks up the name, asks, and writes the reason for a refusal into the tool tip and status
 * tip. add_if_enabled reads the enabled state this leaves behind, so actions have to be updated
 * before a menu is built from them.
 */
#include "LibGui/qt/ZQActionMapperQt.h"

#include "LibGui/base/ZQActionMgr.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QAction>
#include <QMenu>

namespace ZQTarvel {

ZQActionMapperQt::ZQActionMapperQt() {}

ZQActionMapperQt::~ZQActionMapperQt() {}

std::ostream& ZQActionMapperQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQActionMapperQt", stream, indent);
    for (size_t i = 0; i < m_action.size(); ++i)
        d.add("m_action", m_action[i].name, static_cast<int>(i));
    return stream;
}

void ZQActionMapperQt::add_action(const std::string& name, QAction* action)
{
    m_action.push_back(Entry{name, action});
}

int ZQActionMapperQt::set_action_manager(ZQActionMgr* manager)
{
    m_actionMgr = manager;
    return ZQErrC_ok;
}

// Searches in the order of adding, so of two entries for one action the first wins.
const ZQActionMapperQt::Entry* ZQActionMapperQt::find(QAction* action) const
{
    if (!action)
        return nullptr;
    for (const Entry& entry : m_action) {
        if (entry.action == action)
            return &entry;
    }
    return nullptr;
}

std::string ZQActionMapperQt::action_name(QAction* action) const
{
    const Entry* entry = find(action);
    return entry ? entry->name : std::string();
}

// Both early refusals overwrite reason. An empty name means not found, so an action added with an
// empty name is refused too.
bool ZQActionMapperQt::can_run(QAction* action, int id, ZQActionParam* param, std::string& reason)
{
    if (!m_actionMgr) {
        reason = "No action manager set.";
        return false;
    }
    const std::string name = action_name(action);
    if (name.empty()) {
        reason = "Could not find the action.";
        return false;
    }
    return m_actionMgr->can_execute(name, id, param, reason);
}

void ZQActionMapperQt::update_action(QAction* action, int id, ZQActionParam* param, bool forceDisable,
                                     const std::string& defaultReason)
{
    if (!action)
        return;
    // An earlier marker and reason are cut off first; otherwise repeated updates would pile them
    // up in the tips.
    const QString tip = zq_without_unavailable(action->toolTip());
    const QString status = zq_without_unavailable(action->statusTip());
    std::string reason = defaultReason;
    // With forceDisable the manager is not asked, so reason keeps defaultReason.
    if (!forceDisable && can_run(action, id, param, reason)) {
        action->setToolTip(tip);
        action->setStatusTip(status);
        action->setEnabled(true);
        return;
    }
    const QString suffix = zq_unavailable_marker_qt() + QString::fromStdString(reason);
    action->setToolTip(tip + suffix);
    action->setStatusTip(status + suffix);
    action->setEnabled(false);
}

bool ZQActionMapperQt::add_if_enabled(QMenu* menu, QAction* action)
{
    if (!menu || !action || !action->isEnabled())
        return false;
    // QMenu does not take ownership of an action added this way, so the same action can appear in
    // several menus.
    menu->addAction(action);
    return true;
}

} // namespace ZQTarvel
