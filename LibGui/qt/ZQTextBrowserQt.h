#pragma once
// The read-only rich-text view of the screens. Its text can be selected with
// the mouse and the keyboard (Ctrl+C copies) and it stays read-only while a
// selection exists. Links: http, https and mailto addresses that may open
// unasked go to the URL opener, "file" and "qrc" links (and links without a
// scheme) load in place, and any other address opens only after the user
// said yes to a question that shows it. A receiver of anchorClicked that
// replaces the content keeps the link to itself.
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include <QTextBrowser>
#include <string>

class QTextEdit;

namespace ZQTarvel {

class ZQMarkupPage;

class ZQTextBrowserQt : public QTextBrowser, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    explicit ZQTextBrowserQt(QWidget* parent = nullptr);
    ~ZQTextBrowserQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture* swipe) override;

    // Where a clicked link goes (see above).
    void setSource(const QUrl& url) override;

Q_SIGNALS:
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();
    void contextRequested(const QString& anchor, const QPoint& point);

public Q_SLOTS:
    void copy_pressed() { copy(); }
    void select_all_pressed() { selectAll(); }

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void popup_made(ZQPlatformMenuQt* popup) override;

private:
    // The question before an address of another scheme opens; true for yes.
    bool confirm_open(const QUrl& url);
};

// Both replace the content of any text view and keep its vertical scroll
// position (clamped to the new range).
void zq_browser_show_markup(QTextEdit* view, const ZQMarkupPage& page);
// Tagged text is shown as rich text, anything else verbatim.
void zq_browser_set_text(QTextEdit* view, const std::string& text);
// Always verbatim, for texts that may carry names from the data.
void zq_browser_set_plain_text(QTextEdit* view, const std::string& text);

} // namespace ZQTarvel
