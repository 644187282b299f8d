#pragma once
// The planner's main window: a database window whose widgets, menus and
// actions all come from one designer form. The form's members (actions,
// menus, tabs, layouts and views) are the window's own, by object name.
#include "qt/ZQDBManagerQt.h"
#include "ui_ZuvorMainQt.h"

class QMainWindow;

namespace ZQTarvel {

class Zuvor;

class ZuvorMainQt : public ZQDBManagerQt, public Ui::ZuvorMainQt
{
    Q_OBJECT
public:
    explicit ZuvorMainQt(Zuvor* zuvor, QWidget* parent = nullptr);
    ~ZuvorMainQt() override;

    // Builds the whole form on the window: widget tree, menus and actions,
    // their texts, the month tab current, then binds on_<object>_<signal>
    // slots by name.
    void setup_ui(QMainWindow* window);
    // Every visible text of the form, looked up in the context "ZuvorMainQt".
    void retranslate_ui(QMainWindow* window);
};

} // namespace ZQTarvel
