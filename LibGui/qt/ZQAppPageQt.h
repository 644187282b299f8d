#pragma once
// The application menu: the logo and name over two columns of flat buttons.
// The left column holds what every window shares (the other open windows,
// Settings, About, New Features, Feedback, User Manual), the right one the
// opening window's own entries. The opening window is a database window:
// the shared commands run its slots once the page has closed.
#include "LibGui/qt/ZQAppPageItem.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQAppPageQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQFileWindow;
class ZQMainWindowQt;

class ZQAppPageQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The shared commands wait this long, so the page is gone first.
    static constexpr int CommandDelayMs = 500;

    // settings_member is a slot of parent's top-level window in Qt's string
    // form ("1preferences( )"), empty for no Settings entry.
    ZQAppPageQt(const std::string& settings_member, const std::vector<ZQAppPageItem>& entries,
                ZQMainWindowQt* window, QWidget* parent);
    ~ZQAppPageQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Opens the page over parent's top-level window; returns once it has closed.
    [[nodiscard]] static int show_app_page(const std::string& settings_member,
                                           const std::vector<ZQAppPageItem>& entries, ZQMainWindowQt* window,
                                           QWidget* parent);

    int do_update_display() override;

    const std::vector<ZQAppPageItem>& items() const { return m_items; }
    ZQButtonBoxQt* button_box() const;

public Q_SLOTS:
    void close_pressed();
    void manual_pressed();
    void about_pressed();
    void new_features_pressed();
    void feedback_pressed();
    void menu_pressed();
    void switch_window();
    void refresh_pressed();

private:
    // Closes the page and runs the window's command once the delay is over;
    // the delay belongs to the window, so a window closed meanwhile runs nothing.
    void close_then(void (ZQFileWindow::*command)());

    QPointer<ZQMainWindowQt> m_window;
    std::vector<ZQAppPageItem> m_items;
    std::unique_ptr<Ui::ZQAppPageQt> m_ui;
};

} // namespace ZQTarvel
