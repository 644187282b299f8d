#pragma once
// The window interface that the program's windows, dialogs and pages carry
// beside their Qt widget base: the refresh protocol, the geometry and selected
// tabs kept among the user settings under the window's object name, and the
// helpers that screens share.
#include "LibGui/base/ZQWindow.h"

#include <ostream>
#include <string>

class QAction;
class QComboBox;
class QRect;
class QString;
class QTabWidget;
class QWidget;

namespace ZQTarvel {

class ZQDialogQt;
class ZQIdString;
class ZQMainWindowQt;
class ZQWidgetMgrQt;

// Appended with a reason to the tips of an action that cannot run now; the
// window base and the action mapper mark and unmark actions with this text.
inline constexpr char zq_unavailable_marker[] = " - Unavailable: ";
const QString& zq_unavailable_marker_qt();
// The tip up to the first marker.
QString zq_without_unavailable(const QString& tip);

class ZQWindowQt : public ZQWindow
{
public:
    ZQWindowQt();
    ~ZQWindowQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Whether the window's data changed since it was last shown.
    virtual bool needs_update() { return true; }
    virtual int update_data(bool force);
    virtual int update_display(bool force);
    virtual int update_level3(bool force);
    virtual int do_update_data();
    virtual int do_update_display();
    virtual int do_update_level3();
    // A deferred redraw; windows with a timer coalesce bursts into one.
    virtual void trigger_update() {}
    // Whether a button bound to the action shows while this window owns it.
    virtual bool action_visible(QAction* action);

    // The page stack this window hosts or that holds it; not owned.
    ZQWidgetMgrQt* widget_mgr() const { return m_widgetMgr; }
    void set_widget_mgr(ZQWidgetMgrQt* stack) { m_widgetMgr = stack; }

    static int restore_geometry(QWidget* window);
    // Writes the window's ".x", ".y", ".width", ".height" and ".max" settings,
    // only those whose stored values differ.
    [[nodiscard]] static int save_geometry(QWidget* window);
    // For close and hide events, which never stop: a failed save goes to the
    // error dialog (quit level 2). Answers the severity shown, 0 when saved.
    [[nodiscard]] static int save_geometry_shown(QWidget* window);
    // What ".y" is lowered by: the frame's extra width over its extra height.
    static int frame_correction(const QRect& frame, const QRect& inner);
    // ZQErrC_okCancel when no page has the stored name.
    [[nodiscard]] static int restore_selected_tab(QTabWidget* tabs);
    [[nodiscard]] static int save_selected_tab(QTabWidget* tabs);

    static void set_background_colour(QWidget* widget, const std::string& colour);
    static void set_background_image(QWidget* widget, const std::string& path);
    static void apply_background(QWidget* parent, const std::string& path, const std::string& colour);

    // A second disable keeps the first reason.
    static void disable_action(QAction* action, const std::string& reason);
    static void enable_action(QAction* action);

    // Clears the pending reports and ends the event loop; a negative status
    // ends it with the code of the report it stands for.
    static int quit_application(int status);

private:
    ZQWidgetMgrQt* m_widgetMgr = nullptr;
};

void zq_set_action_state(QAction* action, bool enabled, const std::string& tip);

// The widget itself or its nearest ancestor of that kind; null when none.
ZQDialogQt* zq_find_dialog(QWidget* widget);
ZQMainWindowQt* zq_find_main_window(QWidget* widget);
// The page stack of the enclosing dialog, else of the enclosing main window.
ZQWidgetMgrQt* zq_page_stack_of(QWidget* widget);
QWidget* zq_top_page(QWidget* widget);
bool zq_in_page_stack(QWidget* widget);
// Fills without emitting a change; the last entry with the id stays current.
int zq_fill_combo(QComboBox* box, const ZQIdString& entries, int selectedId);

} // namespace ZQTarvel
