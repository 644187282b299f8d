#pragma once
// Puts the desktop's own answer behind the notification schemes' question
// whether the tray can pop up messages. The application installs it once its
// Qt application object exists.
namespace ZQTarvel {

class ZQNotifyTrayQt
{
public:
    using TrayCheck = bool (*)();

    static void install();
    // False while no GUI application object exists, and where the desktop
    // has no tray: Qt answers true there, yet no balloon would ever show.
    static bool supports_messages();
    // Whether the desktop has a tray at all.
    static bool tray_available();
    // Tests stand in for the desktop; null goes back to asking it.
    static void set_tray_check(TrayCheck check);
};

} // namespace ZQTarvel
