#pragma once
// The window interface that the program's windows and dialogs carry beside
// their Qt widget base: the refresh protocol's defaults and the geometry kept
// among the user settings under the window's object name.
#include <ostream>

class QWidget;

namespace ZQTarvel {

class ZQWindowQt
{
public:
    ZQWindowQt();
    virtual ~ZQWindowQt();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Whether the window's data changed since it was last shown.
    virtual bool needs_update() { return true; }
    virtual int update_data(bool force);
    virtual int update_display(bool force);
    virtual int update_level3(bool force);
    virtual int do_update_data();
    virtual int do_update_display();
    virtual int do_update_level3();
    virtual void trigger_update() {}

    // Writes the window's ".x", ".y", ".width", ".height" and ".max" settings,
    // only those whose stored values differ.
    static int save_geometry(QWidget* window);
};

} // namespace ZQTarvel
