#pragma once
// The one-line text field of the screens: flat buttons inside its right edge
// (clear, completer, one icon button), a completion list, select-on-focus,
// and a guard that keeps application shortcuts from taking the keys typed
// into it. Ctrl+Return goes on to the enclosing dialog, Escape straight to the
// parent, Ctrl+"/" clears.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQCompleterQt.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include <QLineEdit>
#include <QPointer>
#include <string>

#include <QPushButton>

namespace ZQTarvel {

class ZQLineEditQt : public QLineEdit, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1completer_chosen( const string& )" find the slot.
    using string = std::string;

    explicit ZQLineEditQt(QWidget* parent = nullptr);
    ~ZQLineEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture*) override { return false; }

    ZQCompleterQt& completer_list() { return m_completer; }

    QPushButton* make_inline_button();
    void add_clear_button();
    void add_completer_button();
    // A button with the picture, replacing the present icon button; its
    // clicks go to the receiver's slot (Qt's string form, "1date_browsed( )")
    // when both are given.
    static QPushButton* add_icon_button(ZQLineEditQt* edit, const std::string& iconPath, QObject* receiver,
                                        const std::string& slot);
    void set_icon_button(QPushButton* button);
    // The browse button (the expand picture), replacing the present icon
    // button; its clicks go to the receiver's member.
    template <class R, class M>
    static QPushButton* add_browse_button(ZQLineEditQt* line_edit, R* receiver, M member)
    {
        QPushButton* button = add_icon_button(line_edit, ":/LibGui/images/32/Expand.png", nullptr, std::string());
        if (button && receiver)
            QObject::connect(button, &QPushButton::clicked, receiver, member);
        return button;
    }
    void set_select_on_focus(bool on) { m_selectOnFocus = on; }
    // Read-only: no frame, transparent, icon button hidden; editable: frame,
    // white, icon button shown.
    void set_read_only(bool readOnly);
    // Places the buttons from the right edge leftwards and pads the text.
    void update_buttons();

    QPushButton* icon_button() const { return m_iconButton; }
    QPushButton* completer_button_widget() const { return m_completerButton; }
    QPushButton* clear_button() const { return m_clearButton; }
    int right_padding() const { return m_padding; }

Q_SIGNALS:
    void focused();
    void completer_was_chosen();

public Q_SLOTS:
    void text_changed(const QString& text);
    void cut_pressed() { cut(); }
    void copy_pressed() { copy(); }
    void paste_pressed() { paste(); }
    void select_all_pressed() { selectAll(); }
    void cursor_moved(int oldLoc, int newLoc);
    // Opens the completer box for the field's text; its answer comes back
    // to completer_chosen.
    void completer_button();
    void completer_chosen(const string& value);
    void clear_pressed();
    void highlight_word();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply_style();

    ZQCompleterQt m_completer;
    QPointer<QPushButton> m_iconButton;
    QPointer<QPushButton> m_completerButton;
    QPointer<QPushButton> m_clearButton;
    int m_lastCursor = 0;
    bool m_selectOnFocus = false;
    // The two style rules that set_read_only and update_buttons keep apart.
    QString m_background;
    int m_padding = 0;
};

std::string zq_line_edit_text(const QLineEdit* edit);
// A text put in a field without its change signals; left alone while the user types in it.
enum class ZQLineSet { BlockSignals = 1, SkipIfFocused = 2 };
ZQ_FLAGS(ZQLineSet)

void zq_line_edit_set_text(QLineEdit* edit, const std::string& text, ZQFlags<ZQLineSet> set = ZQFlags<ZQLineSet>());

} // namespace ZQTarvel
