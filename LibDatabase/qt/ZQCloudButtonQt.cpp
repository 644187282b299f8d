/*
 * Shows how a database stands with its linked copies as one of six icons, and starts a push on a
 * click. The manager's push_state_changed and the drive service's state_changed both lead to
 * update_state, which asks the database afresh and either hides the button or hands an icon to
 * show_icon. A click runs push, which normally ends in update_state as well, so the icon follows
 * the database and not the click.
 */
#include "LibDatabase/qt/ZQCloudButtonQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibComms/web/ZQGoogleService.h"

namespace ZQTarvel {

constexpr char ZQCloudButtonQt::OkIcon[];
constexpr char ZQCloudButtonQt::PushIcon[];
constexpr char ZQCloudButtonQt::UpIcon[];
constexpr char ZQCloudButtonQt::DownIcon[];
constexpr char ZQCloudButtonQt::InitIcon[];
constexpr char ZQCloudButtonQt::OffIcon[];

namespace {
// The state in which no linked copy can be reached.
const int UnavailableState = 1;
} // namespace

ZQCloudButtonQt::ZQCloudButtonQt(ZQDBManagerQt* manager, QWidget* parent)
    : QPushButton(parent), m_dbManager(manager), m_okIcon(OkIcon), m_pushIcon(PushIcon), m_upIcon(UpIcon),
      m_downIcon(DownIcon), m_initIcon(InitIcon), m_offIcon(OffIcon)
{
    setObjectName("cloudButton");
    connect(this, &QPushButton::clicked, this, &ZQCloudButtonQt::push);
    if (manager)
        connect(manager, &ZQDBManagerQt::push_state_changed, this, &ZQCloudButtonQt::update_state);
    if (ZQGoogleService* drive = ZQGoogleService::instance())
        connect(drive, &ZQGoogleService::state_changed, this, &ZQCloudButtonQt::update_state);
    setIconSize(QSize(IconSize, IconSize));
    setFixedSize(IconSize + 4, IconSize + 4);
    setFlat(true);
    // update_state returns early without a manager, so the button gets its first icon here.
    show_icon(OkIcon);
    update_state();
}

ZQCloudButtonQt::~ZQCloudButtonQt() {}

std::ostream& ZQCloudButtonQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQCloudButtonQt", stream, indent);
    return stream;
}

void ZQCloudButtonQt::show_icon(const char* resource)
{
    m_shown = resource;
    // Both arrays must keep the same order. The comparison is by address, so resource must be one
    // of these constants: an equal text stored elsewhere would change m_shown and leave the icon
    // as it was.
    const char* const names[] = {OkIcon, PushIcon, UpIcon, DownIcon, InitIcon, OffIcon};
    const QIcon* const icons[] = {&m_okIcon, &m_pushIcon, &m_upIcon, &m_downIcon, &m_initIcon, &m_offIcon};
    for (int i = 0; i < 6; ++i)
        if (names[i] == resource)
            setIcon(*icons[i]);
}

void ZQCloudButtonQt::update_state()
{
    // The QPointer turns null when the manager is destroyed, so a later signal from the drive
    // service ends here.
    if (!m_dbManager)
        return;
    const ZQDatabase* db = m_dbManager->database();
    if (!db || db->external_count() <= 0) {
        hide();
        return;
    }
    setVisible(true);
    switch (db->linked_state()) {
    case 0:
        show_icon(InitIcon);
        break;
    case UnavailableState:
        show_icon(OffIcon);
        break;
    case 2:
        show_icon(DownIcon);
        break;
    case 3:
        show_icon(UpIcon);
        break;
    default:
        // For example, state 4 shows PushIcon while sync_due() is true and OkIcon otherwise.
        show_icon(db->sync_due() ? PushIcon : OkIcon);
        break;
    }
}

void ZQCloudButtonQt::push()
{
    if (!m_dbManager)
        return;
    const ZQDatabase* db = m_dbManager->database();
    if (db && db->linked_state() == UnavailableState) {
        ZQMessageBoxQt::show_message("Push to Cloud", "Cloud service not available.", this);
        update_state();
        return;
    }
    const int status = m_dbManager->push_to_cloud();
    // An internal failure ends here, without touching the button.
    if (error_is_failure(status) && error_show(status, ZQSevInternal) > ZQSevSerious)
        return;
    update_state();
}

} // namespace ZQTarvel
