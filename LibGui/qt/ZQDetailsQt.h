#pragma once
// A long text shown read-only (dependency details, an error log, cloud
// information), optionally copied to the clipboard when the user closes it.
// Only a whole HTML document is shown as rich text: logs carry file and host
// names, which must show as written, markup characters included.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDetailsQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQTextBrowserQt;

// The details window: with a Cancel button, its text copied on closing,
// opened as a page.
enum class ZQDetailsShow { Cancel = 1, CopyOnClose = 2, AsPage = 4 };
ZQ_FLAGS(ZQDetailsShow)

class ZQDetailsQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // Without Cancel a single "Close" (Esc) confirms; AsPage is show_details'.
    ZQDetailsQt(const std::string& title, const std::string& text, ZQFlags<ZQDetailsShow> show, QWidget* parent);
    ~ZQDetailsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The slot (which may be empty) gets finished_closing; as a page the
    // dialog opens in the parent window's page stack.
    [[nodiscard]] static int show_details(const std::string& title, const std::string& text,
                                          ZQFlags<ZQDetailsShow> show, ZQSlotQt slot, QWidget* parent);
    // A text that begins with "<html" (after blanks, any case).
    static bool is_html_document(const std::string& text);

    ZQTextBrowserQt* text_field() const;
    ZQButtonBoxQt* button_box() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQDetailsQt> m_ui;
    bool m_copyOnClose;
};

} // namespace ZQTarvel
