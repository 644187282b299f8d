#pragma once
// The status strip: a faint panel laid over the whole main window with the
// application's current status message in a field in its middle. The main
// window makes one for the first status and closes it (it deletes itself)
// when the status is cleared.
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>

class QLineEdit;

namespace Ui {
class ZQAppStatusQt;
}

namespace ZQTarvel {

class ZQMainWindowQt;

class ZQAppStatusQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // Room left on either side of a status wider than the window.
    static constexpr int WindowMargin = 40;
    static constexpr int TextPadding = 10;

    explicit ZQAppStatusQt(ZQMainWindowQt* parent);
    ~ZQAppStatusQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Covers the window and shows the current status, or hides when there is none.
    int do_update_display() override;
    // Paints the strip now, without running the event loop: a status set in
    // the middle of an operation shows, and no input or timer runs inside it.
    void draw_now();
    QLineEdit* status_field() const;

private:
    std::unique_ptr<Ui::ZQAppStatusQt> m_ui;
};

} // namespace ZQTarvel
