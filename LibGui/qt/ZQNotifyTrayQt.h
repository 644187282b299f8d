#pragma once
// Puts the desktop's own answer behind the notification schemes' question
// whether the tray can pop up messages. The application installs it once its
// Qt application object exists.
namespace ZQTarvel {

class ZQNotifyTrayQt
{
public:
    static void install();
    // False while no GUI application object exists: there is no tray then.
    static bool supports_messages();
};

} // namespace ZQTarvel
