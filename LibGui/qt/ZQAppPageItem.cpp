#include "LibGui/qt/ZQAppPageItem.h"

namespace ZQTarvel {

ZQAppPageItem::ZQAppPageItem(const std::string& title, const std::string& icon, QObject* receiver,
                             const std::string& member)
    : m_title(title), m_icon(icon), m_receiver(receiver), m_member(member)
{
}

bool ZQAppPageItem::is_spacer() const
{
    return m_title.empty() && m_icon.empty() && !m_action && !m_menu;
}

} // namespace ZQTarvel
