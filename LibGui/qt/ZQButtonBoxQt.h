#pragma once
// The command bar of every dialog, page and main window: a frame holding a
// white inner frame in which buttons, fields and spacers line up. The add
// operations give every button the same size, style, shortcut and tool tip.
// Widgets added at the start line up from the left edge (the newest
// leftmost), those added at the end from the right edge. A nested slot takes
// in the contents of another bar of the window while the bar is wide enough.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQButtonQt.h"

#include <QFrame>
#include <QPointer>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QHBoxLayout;

namespace ZQTarvel {

class ZQLineEditQt;
class ZQWindow;

// Where a button goes (at the start of the bar, after a separator) and how
// an action's button shows (hidden while the action is disabled, its icon only).
enum class ZQButton { AtStart = 1, Separate = 2, HideDisabled = 4, IconOnly = 8 };
ZQ_FLAGS(ZQButton)

// A bar hidden while none of its buttons shows (Empty); ShowFull is kept with
// the bar's state.
enum class ZQAutoHide { Empty = 1, ShowFull = 2 };
ZQ_FLAGS(ZQAutoHide)

class ZQButtonBoxQt : public QFrame
{
    Q_OBJECT
public:
    static constexpr int ButtonHeight = 28;
    static constexpr int IconSize = 24;
    static constexpr int IconButtonSize = 32;

    explicit ZQButtonBoxQt(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZQButtonBoxQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    // Hidden at once; null, or a bar whose chain of alternates leads back
    // here, changes nothing.
    ZQButtonBoxQt* set_alternate_box(ZQButtonBoxQt* alternate);
    void set_auto_hide(ZQFlags<ZQAutoHide> hide);
    // Gives the window its help page and sentence and adds the help button
    // (F1), which opens the quick tour of the window.
    ZQButtonQt* set_help(ZQWindow* window, const std::string& page, const std::string& topic);
    // The same button for a screen that opens the tour itself (show_intro).
    template <class R, class F, typename = std::enable_if_t<std::is_member_function_pointer<F>::value>>
    ZQButtonQt* add_help_button(R* receiver, F member)
    {
        ZQButtonQt* button = add_help(std::string(), nullptr);
        connect_member(button, receiver, member);
        return button;
    }
    // For text buttons added afterwards, here and down the alternates.
    void set_text_button_width(int pixels);

    // Slots by name are in Qt's string form ("1ok_pressed( )"); an empty name
    // or no receiver leaves the button unconnected. An icon path makes a flat
    // icon button, none a text button.
    ZQButtonQt* add_button(const std::string& label, const std::string& iconPath, const std::string& toolTip,
                           ZQFlags<ZQButton> how, const std::string& slot, const std::string& shortcut,
                           QObject* receiver);
    // A label that starts with ":" and holds ".png" is an icon path.
    template <class R, class F, typename = std::enable_if_t<std::is_member_function_pointer<F>::value>>
    ZQButtonQt* add_button(const std::string& label, const std::string& toolTip, ZQFlags<ZQButton> how, R* receiver,
                           F member, const std::string& shortcut = std::string())
    {
        const bool icon = !label.empty() && label[0] == ':' && label.find(".png") != std::string::npos;
        ZQButtonQt* button = add_button(icon ? std::string() : label, icon ? label : std::string(), toolTip, how,
                                        std::string(), shortcut, nullptr);
        connect_member(button, receiver, member);
        return button;
    }

    ZQButtonQt* add_close_button(const std::string& slot, const std::string& toolTip, bool separate,
                                 QObject* receiver);
    template <class F, class R, typename = std::enable_if_t<std::is_member_function_pointer<F>::value>>
    ZQButtonQt* add_close_button(F member, const std::string& toolTip, bool separate, R* receiver)
    {
        return add_close_button(receiver, member, toolTip, separate);
    }
    // The same with the receiver first, as the other member forms take it.
    template <class R, class F, typename = std::enable_if_t<std::is_member_function_pointer<F>::value>>
    ZQButtonQt* add_close_button(R* receiver, F member, const std::string& toolTip = std::string(),
                                 bool separate = false)
    {
        ZQButtonQt* button = add_close_button(std::string(), toolTip, separate, nullptr);
        connect_member(button, receiver, member);
        return button;
    }

    // "Ok" (the default button) before "Cancel"; only the member form has shortcuts.
    std::pair<ZQButtonQt*, ZQButtonQt*> add_ok_cancel(const std::string& okSlot, const std::string& cancelSlot,
                                                      QObject* receiver);
    template <class R1, class F1, class R2, class F2,
              typename = std::enable_if_t<std::is_member_function_pointer<F1>::value
                                          && std::is_member_function_pointer<F2>::value>>
    std::pair<ZQButtonQt*, ZQButtonQt*> add_ok_cancel(R1* okReceiver, F1 okMember, R2* cancelReceiver,
                                                      F2 cancelMember)
    {
        std::pair<ZQButtonQt*, ZQButtonQt*> buttons = make_ok_cancel(std::string(), std::string(), nullptr, true);
        connect_member(buttons.first, okReceiver, okMember);
        connect_member(buttons.second, cancelReceiver, cancelMember);
        return buttons;
    }

    ZQButtonQt* add_add_button(const std::string& slot, const std::string& toolTip, bool separate, QObject* receiver);
    ZQButtonQt* add_edit_button(const std::string& slot, const std::string& toolTip, bool separate,
                                QObject* receiver);
    ZQButtonQt* add_delete_button(const std::string& slot, const std::string& toolTip, bool separate,
                                  QObject* receiver);
    // The tool tip is the action's.
    ZQButtonQt* add_action_button(QAction* action, ZQFlags<ZQButton> how);
    // The same field goes into the alternate bar first; this bar's is returned.
    ZQLineEditQt* add_line_edit(const std::string& toolTip, ZQFlags<ZQButton> how, const std::string& text,
                                const std::string& changedSlot, const std::string& returnSlot, QObject* receiver);
    QWidget* add_widget(QWidget* widget, const std::string& toolTip, ZQFlags<ZQButton> how);
    // A nested slot for the folded bar; answers the slot.
    ZQButtonBoxQt* add_widget_box(ZQButtonBoxQt* folded, ZQFlags<ZQButton> how);
    void add_spacer(bool atStart);
    // Everything goes, here and in the alternate; a bar folded into one of
    // the nested slots gets its contents back first.
    void clear();

    // Shows or hides the action buttons, folds or unfolds the nested slots,
    // and hides or shows the bar.
    [[nodiscard]] int update_layout();
    int used_width() const;
    bool is_empty() const;
    void swap_contents(ZQButtonBoxQt* other);

    ZQButtonBoxQt* alternate_box() const { return m_alternate; }
    QFrame* frame() const { return m_frame; }
    QHBoxLayout* inner_layout() const { return m_layout; }
    int text_button_width() const { return m_buttonWidth; }
    bool hides_empty() const { return m_hideEmpty; }
    bool shows_full() const { return m_showFull; }
    bool is_merged() const { return m_merged; }
    const std::string& manual() const { return m_manual; }

public Q_SLOTS:
    // The display refresh of the bar's top-level window.
    void do_update();
    // The window's manual page in a viewer of its own.
    void show_help();
    // The quick tour over the help window, else over the bar's parent.
    void show_intro();

    // A nested slot does not hold its window wide: a window whose bar has
    // folded another in can still be narrowed until the bar unfolds.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct NestedSlot {
        ZQButtonBoxQt* slot;
        QPointer<ZQButtonBoxQt> folded;
    };

    template <class R, class F>
    static void connect_member(ZQButtonQt* button, R* receiver, F member)
    {
        if (receiver && member)
            QObject::connect(button, &QPushButton::clicked, receiver, member);
    }
    std::pair<ZQButtonQt*, ZQButtonQt*> make_ok_cancel(const std::string& okSlot, const std::string& cancelSlot,
                                                       QObject* receiver, bool shortcuts);
    ZQButtonQt* add_help(const std::string& slot, QObject* receiver);
    bool chain_reaches(const ZQButtonBoxQt* bar) const;
    // The inner layout's spacing, 10 when it has none of its own.
    int spacing() const;
    void fold(NestedSlot& nested);
    void unfold(NestedSlot& nested);
    bool is_slot_bar(const QWidget* widget, const ZQButtonBoxQt** folded) const;

    ZQButtonBoxQt* m_alternate = nullptr;
    std::vector<NestedSlot> m_slots;
    QHBoxLayout* m_outerLayout = nullptr;
    QFrame* m_frame = nullptr;
    QHBoxLayout* m_layout = nullptr;
    int m_buttonWidth = 80;
    std::string m_manual;
    ZQWindow* m_window = nullptr;
    bool m_hideEmpty = false;
    bool m_showFull = false;
    bool m_merged = false;
    // A fold shows moved contents, which resizes the bar: that resize must
    // not fold the same slot again before the first fold is recorded.
    bool m_layingOut = false;
    bool m_nestedSlot = false;
};

} // namespace ZQTarvel
