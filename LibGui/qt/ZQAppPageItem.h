#pragma once
// One entry of the application menu page: a command button, an icon button,
// a menu opened as a list, a separator line or the break into the right
// column. A plain value: it owns its texts and none of the objects it names.
#include <string>

class QAction;
class QMenu;
class QObject;

namespace ZQTarvel {

class ZQAppPageItem
{
public:
    ZQAppPageItem() = default;
    // A button that calls member (Qt's string form, "1slot( )") on receiver.
    ZQAppPageItem(const std::string& title, const std::string& icon, QObject* receiver, const std::string& member);

    // Neither title, icon, action nor menu: a separator or the column break.
    bool is_spacer() const;

    std::string m_title;
    std::string m_icon;
    QObject* m_receiver = nullptr;
    std::string m_member;
    QAction* m_action = nullptr;
    QMenu* m_menu = nullptr;
    bool m_newColumn = false;
    bool m_closePage = true;
    int m_id = -1;
};

} // namespace ZQTarvel
