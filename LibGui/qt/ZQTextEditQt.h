#pragma once
// The multi-line plain-text field of the screens. Ctrl+Shift+M cleans the
// text (or the selection): typographic quotes become plain ones, hard line
// breaks inside a paragraph are joined and trailing blanks go.
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QTextEdit>
#include <string>

namespace ZQTarvel {

class ZQTextEditQt : public QTextEdit, public ZQGestureHandlerQt, public ZQWindowQt
{
    Q_OBJECT
public:
    explicit ZQTextEditQt(QWidget* parent = nullptr);
    ~ZQTextEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture* swipe) override;

    // The cleaning itself, for a whole text or a selection.
    static std::string cleaned(const std::string& text);

Q_SIGNALS:
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();

public Q_SLOTS:
    void cut_pressed() { cut(); }
    void copy_pressed() { copy(); }
    void paste_pressed() { paste(); }
    void select_all_pressed() { selectAll(); }
    // The answer of the full-screen editor of touch platforms.
    void details_finished(const std::string& text);
    void set_focus() { setFocus(Qt::OtherFocusReason); }
    void clean_text();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_detailsWindow = true;
};

std::string zq_text_edit_plain_text(const QTextEdit* edit);
void zq_text_edit_set_plain_text(QTextEdit* edit, const std::string& text);

} // namespace ZQTarvel
