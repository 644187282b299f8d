#pragma once
// Turns a page into a dialog with Ok and Cancel, so that a page can open on
// its own, as a window or as a page of a page stack.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QPointer>
#include <memory>
#include <string>

namespace Ui {
class ZQWidgetContainerQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQWidgetQt;

// A page shown on the page stack rather than in a window, over the whole
// width, with its bars hidden.
enum class ZQShowPage { Stack = 1, FullWidth = 2, HideBars = 4 };
ZQ_FLAGS(ZQShowPage)

class ZQWidgetContainerQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQWidgetContainerQt(QWidget* parent = nullptr);
    ~ZQWidgetContainerQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // A container beside the page (under the page's parent) takes it in and
    // opens as a page of the stack there, or as a modal dialog.
    [[nodiscard]] static int show_page(const std::string& title, ZQWidgetQt* page, ZQFlags<ZQShowPage> show);
    [[nodiscard]] int set_page(const std::string& title, ZQWidgetQt* page, bool hideBars);
    ZQWidgetQt* page() const;

    // Passed to the page; without one they succeed.
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int discard_changes() override;
    [[nodiscard]] int do_update_display() override;
    bool menus_enabled() override;

    ZQButtonBoxQt* button_box() const;
    ZQButtonBoxQt* alternate_box() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void container_closed(int result);

private:
    std::unique_ptr<Ui::ZQWidgetContainerQt> m_ui;
    QPointer<ZQWidgetQt> m_page;
    // A page without a redraw of its own asks its window, which is this.
    bool m_redrawing = false;
};

} // namespace ZQTarvel
