/*
 * Builds a horizontal command bar and lets one bar lend its contents to another when there is
 * room. The add operations end in add_widget, which decides the position and the separating
 * spacers. Each resize runs update_layout, which first brings the action buttons up to date, then
 * measures the visible widgets, then folds or unfolds the nested slots, and last hides or shows
 * the bar. Folding swaps the inner frames of two bars through their outer layouts, while each
 * bar's m_layout keeps pointing to the layout it was built with, wherever the frame stands.
 * Clearing, line edits, text width and layout updates are also passed on to the alternate bar.
 */
#include "LibGui/qt/ZQButtonBoxQt.h"

#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQPageIntroQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QSpacerItem>

namespace ZQTarvel {

namespace {

const char* const WhiteFrame = "QFrame { background: white }";
const char* const NoPadding = "\nQPushButton {\npadding: 0px\n}";
// Bounds the walk down a chain of alternate bars.
constexpr int MaxAlternates = 16;

// Zero wide but expanding, so it takes the free width and pushes its neighbours apart. The layout
// it is put into owns it.
QSpacerItem* bar_spacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Null counts as no spacer, so the answer of itemAt can be passed in unchecked.
bool is_spacer(QLayoutItem* item)
{
    return item && item->spacerItem();
}

void make_icon_button(QPushButton* button)
{
    button->setIconSize(QSize(ZQButtonBoxQt::IconSize, ZQButtonBoxQt::IconSize));
    button->setFixedSize(ZQButtonBoxQt::IconButtonSize, ZQButtonBoxQt::IconButtonSize);
    button->setFlat(true);
}

void set_inner_margins(QLayout* layout, int horizontal, int vertical)
{
    if (layout)
        layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

} // namespace

// The outer layout holds one item, the inner frame. is_empty and swap_contents rely on finding the
// contents at index 0 there, so other widgets belong in m_layout, not in the outer layout.
ZQButtonBoxQt::ZQButtonBoxQt(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    m_outerLayout = new QHBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setStyleSheet(WhiteFrame);
    setStyleSheet(styleSheet() + WhiteFrame);
    m_layout = new QHBoxLayout(m_frame);
    set_inner_margins(m_layout, 10, 5);
    m_outerLayout->addWidget(m_frame);
}

ZQButtonBoxQt::~ZQButtonBoxQt() {}

std::ostream& ZQButtonBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQButtonBoxQt", stream, indent);
    d.add_value("m_hideEmpty", m_hideEmpty);
    d.add_value("m_showFull", m_showFull);
    d.add("m_manual", m_manual);
    return stream;
}

// The walk starts at this bar itself, so a bar offered as its own alternate is found at the first
// step.
bool ZQButtonBoxQt::chain_reaches(const ZQButtonBoxQt* bar) const
{
    const ZQButtonBoxQt* step = this;
    for (int i = 0; step && i < MaxAlternates; ++i, step = step->m_alternate)
        if (step == bar)
            return true;
    return false;
}

ZQButtonBoxQt* ZQButtonBoxQt::set_alternate_box(ZQButtonBoxQt* alternate)
{
    if (!alternate || alternate->chain_reaches(this))
        return this;
    m_alternate = alternate;
    alternate->hide();
    return this;
}

// Both settings are replaced by each call, so a flag left out is switched off. The bar itself
// changes only at the next update_layout.
void ZQButtonBoxQt::set_auto_hide(ZQFlags<ZQAutoHide> hide)
{
    const bool hideEmpty = hide.has(ZQAutoHide::Empty);
    const bool showFull = hide.has(ZQAutoHide::ShowFull);
    m_hideEmpty = hideEmpty;
    m_showFull = showFull;
}

// The window and page are kept for later clicks: show_intro opens over m_window and show_help
// opens m_manual. The page is kept even when the window is null. The leading "1" in the slot name
// is the mark Qt's SLOT macro puts before a slot.
ZQButtonQt* ZQButtonBoxQt::set_help(ZQWindow* window, const std::string& page, const std::string& topic)
{
    if (window)
        window->set_help(page, topic);
    m_window = window;
    m_manual = page;
    return add_help("1show_intro()", this);
}

ZQButtonQt* ZQButtonBoxQt::add_help(const std::string& slot, QObject* receiver)
{
    return add_button(std::string(), ":/LibGui/images/32/Help.png", "Show help for this page.", ZQButton::AtStart, slot,
                      "F1", receiver);
}

// Only the stored width changes; buttons already in the bars keep the minimum they were given when
// added.
void ZQButtonBoxQt::set_text_button_width(int pixels)
{
    ZQButtonBoxQt* step = this;
    for (int i = 0; step && i < MaxAlternates; ++i, step = step->m_alternate)
        step->m_buttonWidth = pixels;
}

// The icon path alone decides the look: with one the button gets a fixed square, without one a
// minimum width and a fixed height. An icon button still carries a label if one is passed, which
// is why the icon callers pass an empty one.
ZQButtonQt* ZQButtonBoxQt::add_button(const std::string& label, const std::string& iconPath, const std::string& toolTip,
                                      ZQFlags<ZQButton> how, const std::string& slot, const std::string& shortcut,
                                      QObject* receiver)
{
    const bool atStart = how.has(ZQButton::AtStart);
    const bool separate = how.has(ZQButton::Separate);
    ZQButtonQt* button = new ZQButtonQt(label, this);
    if (!iconPath.empty()) {
        button->setIcon(ZQIconQt::icon(iconPath));
        make_icon_button(button);
        button->setStyleSheet(button->styleSheet() + NoPadding);
    } else {
        button->setMinimumWidth(m_buttonWidth);
        button->setFixedHeight(ButtonHeight);
        button->setStyleSheet(button->styleSheet() + "color: darkgreen");
    }
    if (!shortcut.empty())
        button->setShortcut(QKeySequence(QString::fromStdString(shortcut), QKeySequence::NativeText));
    if (!slot.empty() && receiver)
        QObject::connect(button, SIGNAL(clicked()), receiver, slot.c_str());
    // The count is taken before the button goes in, and it includes spacers. In an empty bar the
    // first button ends in 0; it brings a spacer with it, so the next one ends in 2.
    button->setObjectName(objectName() + QString::number(m_layout->count()));
    button->setFocusPolicy(Qt::StrongFocus);
    // The shortcut is read back from the button, so the tip shows it as the platform writes it.
    // "Show help for this page." with F1 becomes that sentence, a line break and "(F1)"; an empty
    // tip becomes just "(F1)".
    QString tip = QString::fromStdString(toolTip);
    const QString keys = button->shortcut().toString(QKeySequence::NativeText);
    if (!keys.isEmpty()) {
        if (!tip.isEmpty())
            tip += "\n";
        tip += "(" + keys + ")";
    }
    add_widget(button, tip.toStdString(), zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate));
    return button;
}

ZQButtonQt* ZQButtonBoxQt::add_close_button(const std::string& slot, const std::string& toolTip, bool separate,
                                            QObject* receiver)
{
    return add_button("Close", std::string(), toolTip.empty() ? "Close this screen" : toolTip,
                      zq_flag_if(separate, ZQButton::Separate), slot, "Esc", receiver);
}

// Both buttons are appended at the end, so the order of the two calls is what puts Ok to the left
// of Cancel. Without shortcuts the empty strings also keep the key names out of the tool tips.
std::pair<ZQButtonQt*, ZQButtonQt*> ZQButtonBoxQt::make_ok_cancel(const std::string& okSlot,
                                                                  const std::string& cancelSlot,
                                                                  QObject* receiver, bool shortcuts)
{
    ZQButtonQt* ok = add_button("Ok", std::string(), "Save your changes and close this screen.", ZQFlags<ZQButton>(),
                                okSlot, shortcuts ? "Ctrl+Return" : "", receiver);
    ok->setDefault(true);
    ZQButtonQt* cancel = add_button("Cancel", std::string(), "Throw away the changes and close this screen.",
                                    ZQFlags<ZQButton>(), cancelSlot, shortcuts ? "Esc" : "", receiver);
    return {ok, cancel};
}

std::pair<ZQButtonQt*, ZQButtonQt*> ZQButtonBoxQt::add_ok_cancel(const std::string& okSlot,
                                                                 const std::string& cancelSlot, QObject* receiver)
{
    return make_ok_cancel(okSlot, cancelSlot, receiver, false);
}

ZQButtonQt* ZQButtonBoxQt::add_add_button(const std::string& slot, const std::string& toolTip, bool separate,
                                          QObject* receiver)
{
    return add_button(std::string(), ":/LibGui/images/32/Add.png", toolTip,
                      ZQButton::AtStart | zq_flag_if(separate, ZQButton::Separate), slot, "Ctrl+I", receiver);
}

ZQButtonQt* ZQButtonBoxQt::add_edit_button(const std::string& slot, const std::string& toolTip, bool separate,
                                           QObject* receiver)
{
    return add_button(std::string(), ":/LibGui/images/32/Edit.png", toolTip,
                      ZQButton::AtStart | zq_flag_if(separate, ZQButton::Separate), slot, "Ctrl+E", receiver);
}

ZQButtonQt* ZQButtonBoxQt::add_delete_button(const std::string& slot, const std::string& toolTip, bool separate,
                                             QObject* receiver)
{
    return add_button(std::string(), ":/LibGui/images/32/Delete.png", toolTip,
                      ZQButton::AtStart | zq_flag_if(separate, ZQButton::Separate), slot, "Del", receiver);
}

// The button takes its state from the action, and update_layout refreshes it later through
// update_from_action. A button without an icon keeps its natural width; m_buttonWidth is not
// applied here.
ZQButtonQt* ZQButtonBoxQt::add_action_button(QAction* action, ZQFlags<ZQButton> how)
{
    const bool hideDisabled = how.has(ZQButton::HideDisabled);
    const bool atStart = how.has(ZQButton::AtStart);
    const bool separate = how.has(ZQButton::Separate);
    const bool iconOnly = how.has(ZQButton::IconOnly);
    ZQButtonQt* button = new ZQButtonQt(action, hideDisabled, iconOnly, this);
    if (!button->icon().isNull())
        make_icon_button(button);
    else
        button->setFixedHeight(ButtonHeight);
    if (action && action->isCheckable())
        button->setCheckable(true);
    // The empty tool tip makes add_widget leave the button's own tip alone.
    add_widget(button, std::string(), zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate));
    return button;
}

// Each bar gets a field of its own, connected to the same receiver, so the slots can be called
// from either field.
ZQLineEditQt* ZQButtonBoxQt::add_line_edit(const std::string& toolTip, ZQFlags<ZQButton> how, const std::string& text,
                                           const std::string& changedSlot, const std::string& returnSlot,
                                           QObject* receiver)
{
    const bool atStart = how.has(ZQButton::AtStart);
    const bool separate = how.has(ZQButton::Separate);
    if (m_alternate)
        m_alternate->add_line_edit(toolTip, zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate), text, changedSlot, returnSlot, receiver);
    // A receiver that is null or no widget gives a field without a parent; add_widget then puts it
    // into the layout, which makes the inner frame its parent.
    ZQLineEditQt* edit = new ZQLineEditQt(qobject_cast<QWidget*>(receiver));
    // The text is set before the signals are connected, so the initial text does not call
    // changedSlot.
    edit->setText(QString::fromStdString(text));
    if (receiver && !changedSlot.empty())
        QObject::connect(edit, SIGNAL(textChanged(QString)), receiver, changedSlot.c_str());
    if (receiver && !returnSlot.empty())
        QObject::connect(edit, SIGNAL(returnPressed()), receiver, returnSlot.c_str());
    add_widget(edit, toolTip, zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate));
    return edit;
}

// The first widget brings a spacer that keeps the start group left and the end group right. With S
// for a spacer: A at the start gives A S, B at the start gives B A S, C at the end gives B A S C.
// D at the start with Separate then gives D S B A S C. No second spacer is added where one already
// stands at that edge.
QWidget* ZQButtonBoxQt::add_widget(QWidget* widget, const std::string& toolTip, ZQFlags<ZQButton> how)
{
    const bool atStart = how.has(ZQButton::AtStart);
    const bool separate = how.has(ZQButton::Separate);
    if (!widget)
        return nullptr;
    if (!toolTip.empty())
        widget->setToolTip(QString::fromStdString(toolTip));
    const int count = m_layout->count();
    if (atStart) {
        if (count == 0 || (separate && !is_spacer(m_layout->itemAt(0))))
            m_layout->insertItem(0, bar_spacer());
        m_layout->insertWidget(0, widget);
    } else {
        if (count == 0 || (separate && !is_spacer(m_layout->itemAt(count - 1))))
            m_layout->addItem(bar_spacer());
        m_layout->addWidget(widget);
    }
    return widget;
}

// The slot starts empty and takes nothing in until update_layout finds room. A null folded bar is
// accepted; its slot is passed over.
ZQButtonBoxQt* ZQButtonBoxQt::add_widget_box(ZQButtonBoxQt* folded, ZQFlags<ZQButton> how)
{
    const bool atStart = how.has(ZQButton::AtStart);
    const bool separate = how.has(ZQButton::Separate);
    ZQButtonBoxQt* slot = new ZQButtonBoxQt(this);
    slot->m_nestedSlot = true;
    slot->m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_slots.push_back({slot, folded});
    add_widget(slot, std::string(), zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate));
    return slot;
}

void ZQButtonBoxQt::add_spacer(bool atStart)
{
    if (atStart)
        m_layout->insertItem(0, bar_spacer());
    else
        m_layout->addItem(bar_spacer());
}

void ZQButtonBoxQt::clear()
{
    if (m_alternate)
        m_alternate->clear();
    // The slot bars go below; a folded bar's own frame must not go with them.
    for (NestedSlot& nested : m_slots)
        if (nested.folded && nested.folded->m_merged)
            unfold(nested);
    // The records go before the widgets, as the loop below deletes the slot bars they point to.
    m_slots.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // A spacer item has no widget, and deleting null does nothing. For the others the widget
        // must be deleted apart, because a layout item does not own its widget.
        delete item->widget();
        delete item;
    }
}

// The caller makes sure that the folded bar still exists and is not merged yet. Since m_layout
// does not move with the frame, folded->m_layout now lines up the buttons shown inside the slot,
// and the slot's own empty layout sits in the folded bar. Both lose their margins, so the buttons
// join the row without extra padding. The folded bar is hidden, having only that empty frame left.
void ZQButtonBoxQt::fold(NestedSlot& nested)
{
    ZQButtonBoxQt* folded = nested.folded;
    nested.slot->swap_contents(folded);
    folded->m_merged = true;
    set_inner_margins(nested.slot->m_layout, 0, 0);
    set_inner_margins(folded->m_layout, 0, 0);
    nested.slot->setContentsMargins(0, 0, 0, 0);
    folded->setContentsMargins(0, 0, 0, 0);
    folded->hide();
}

// Swapping a second time undoes the first swap. The margins set here are those of the constructor,
// which fold had set to zero.
void ZQButtonBoxQt::unfold(NestedSlot& nested)
{
    ZQButtonBoxQt* folded = nested.folded;
    nested.slot->swap_contents(folded);
    folded->m_merged = false;
    folded->show();
    set_inner_margins(folded->m_layout, 10, 5);
}

// The order matters: updating the buttons can change which are visible, and used_width counts only
// visible widgets. A call that arrives while this one runs returns ok at once.
int ZQButtonBoxQt::update_layout()
{
    if (m_layingOut)
        return ZQErrC_ok;
    ZQScopeGuard layingOut(m_layingOut);
    if (m_alternate)
        ZQ_CHECK(m_alternate->update_layout());
    bool showing = false;
    for (int i = 0; i < m_layout->count(); ++i) {
        // Spacers, line edits and nested slots give null here, so a bar that holds only a line
        // edit counts as showing nothing.
        ZQButtonQt* button = qobject_cast<ZQButtonQt*>(m_layout->itemAt(i)->widget());
        if (!button)
            continue;
        ZQ_CHECK(button->update_from_action());
        // Asked relative to this bar, so a button counts even while the bar itself is hidden;
        // otherwise a hidden bar could never find a reason to show again.
        if (button->isVisibleTo(this))
            showing = true;
    }
    const int used = used_width();
    for (NestedSlot& nested : m_slots) {
        if (!nested.folded)
            continue;
        // A merged bar with nothing in it leaves the slot empty too: merging
        // it again would swap its contents back while it counts as merged.
        if (!nested.folded->m_merged) {
            // With spacing 6, 200 used and a folded bar of 100, a width of 301 folds, since 300 is
            // less. The slot then counts as 6 + 100, so used becomes 306, and the test below takes
            // the 6 off again. At a width of 300 the bar unfolds.
            if (used + nested.folded->used_width() < width()) {
                fold(nested);
                if (!nested.slot->is_empty())
                    showing = true;
            }
        } else if (used - spacing() < width()) {
            // The slot's own spacing was not part of the width that folded
            // it: counting it here would unfold at once on the next pass.
            if (!nested.slot->is_empty())
                showing = true;
        } else {
            unfold(nested);
        }
    }
    // A merged bar stays hidden whatever its buttons say, because its contents are on show in
    // another bar's slot. Without m_showFull this step does not bring a hidden bar back.
    if ((!showing && m_hideEmpty) || m_merged)
        hide();
    else if (showing && m_showFull)
        show();
    return ZQErrC_ok;
}

// The out value is written only on a match, and may then be null when the slot has no folded bar
// or that bar was destroyed.
bool ZQButtonBoxQt::is_slot_bar(const QWidget* widget, const ZQButtonBoxQt** folded) const
{
    for (const NestedSlot& nested : m_slots) {
        if (nested.slot == widget) {
            *folded = nested.folded;
            return true;
        }
    }
    return false;
}

int ZQButtonBoxQt::spacing() const
{
    const int spacing = m_layout->spacing();
    return spacing < 0 ? 10 : spacing;
}

// Adds one spacing for each visible widget and leaves out spacers and margins: widths 32, 32 and
// 80 with spacing 6 give 162. A slot's own width depends on the room it gets, so a slot counts by
// the contents folded into it, and as nothing while unmerged.
int ZQButtonBoxQt::used_width() const
{
    const int spacing = this->spacing();
    int used = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* widget = m_layout->itemAt(i)->widget();
        if (!widget || !widget->isVisibleTo(this))
            continue;
        const ZQButtonBoxQt* folded = nullptr;
        if (is_slot_bar(widget, &folded)) {
            if (folded && folded->m_merged)
                used += spacing + folded->used_width();
        } else {
            used += spacing + widget->width();
        }
    }
    return used;
}

// Looks at the frame the bar holds now, not at m_layout, which after a fold belongs to a frame
// held elsewhere. Spacers and hidden widgets count as contents.
bool ZQButtonBoxQt::is_empty() const
{
    QLayoutItem* first = m_outerLayout->itemAt(0);
    if (!first || !first->widget() || !first->widget()->layout())
        return true;
    return first->widget()->layout()->count() == 0;
}

// Both frames are taken out before either is put in, so each lands at index 0 of its new layout.
// Adding a widget to a layout also gives it a new parent, so the frame then belongs to the other
// bar and would be destroyed with it.
void ZQButtonBoxQt::swap_contents(ZQButtonBoxQt* other)
{
    if (!other || other == this)
        return;
    QLayoutItem* mine = m_outerLayout->takeAt(0);
    QLayoutItem* theirs = other->m_outerLayout->takeAt(0);
    // A moved widget is hidden until shown again; the layout would only
    // show it later, and the widths are wanted now.
    if (mine && mine->widget()) {
        other->m_outerLayout->addWidget(mine->widget());
        mine->widget()->show();
    }
    if (theirs && theirs->widget()) {
        m_outerLayout->addWidget(theirs->widget());
        theirs->widget()->show();
    }
    // addWidget made new items for the frames, so the old ones, which takeAt handed over, are
    // freed here; the frames live on.
    delete mine;
    delete theirs;
}

// Does nothing when the top-level widget is not a ZQWindowQt.
void ZQButtonBoxQt::do_update()
{
    if (ZQWindowQt* window = dynamic_cast<ZQWindowQt*>(this->window())) {
        const int status = window->do_update_display();
        if (error_is_failure(status))
            error_show(status, ZQSevInternal);
    }
}

void ZQButtonBoxQt::show_help()
{
    error_show(ZQHelp::instance()->show_help(m_manual, this), ZQSevSerious);
}

void ZQButtonBoxQt::show_intro()
{
    // m_window need not be a widget, so the cast can fail; it also gives null when set_help was
    // never called.
    QWidget* over = dynamic_cast<QWidget*>(m_window);
    if (!over)
        over = parentWidget();
    error_show(zq_show_page_intro(over, "1do_update( )"), ZQSevSerious);
}

// Only the width is released; the height still counts, so the row stays tall enough for the
// buttons.
QSize ZQButtonBoxQt::minimumSizeHint() const
{
    QSize size = QFrame::minimumSizeHint();
    if (m_nestedSlot)
        size.setWidth(0);
    return size;
}

// The widget already has its new width here, which update_layout compares with. An event handler
// cannot return a status, so a failure is reported on the spot.
void ZQButtonBoxQt::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int status = update_layout();
    if (error_is_failure(status))
        error_show(status, ZQSevSerious);
}

} // namespace ZQTarvel
