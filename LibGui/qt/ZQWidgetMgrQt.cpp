/*
 * Keeps a list of pages, bottom first, and shows the topmost ones side by side in equal columns.
 * push_page adds a dialog after taking off the pages above its parent, and layout_pages then
 * decides which pages get a column and which slide behind or are covered. As animations end,
 * open_finished hands opened pages to the Qt layout. Closing takes two steps: start_closing
 * arranges the remaining pages while the closing one is still listed, and dialog_closed then
 * removes it and wakes the page below.
 */
#include "LibGui/qt/ZQWidgetMgrQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace ZQTarvel {

namespace {
// GUI thread only, like the pages it is passed between.
bool close_with_child_flag = false;

// Failures in slots go to the error dialog; answers the severity shown.
int show_failure(int status)
{
    if (!error_is_failure(status))
        return 0;
    return error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}
} // namespace

void zq_pass_close_with_child()
{
    close_with_child_flag = true;
}

// Reading lowers the flag, so one raise serves one page. open_finished and dialog_closed lower it
// as well, which keeps a raise that was not taken from reaching a later page.
bool zq_take_close_with_child()
{
    const bool raised = close_with_child_flag;
    close_with_child_flag = false;
    return raised;
}

ZQWidgetMgrQt::ZQWidgetMgrQt(QWidget* parent) : ZQWidgetQt(parent)
{
    m_geometryTimer.setSingleShot(true);
    m_geometryTimer.setInterval(GeometryDelayMs);
    connect(&m_geometryTimer, &QTimer::timeout, this, &ZQWidgetMgrQt::update_all);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        connect(screens.first(), &QScreen::availableGeometryChanged, this, &ZQWidgetMgrQt::delayed_update);
    // The Qt application object sees the events of every widget.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ZQWidgetMgrQt::~ZQWidgetMgrQt()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_geometryTimer.stop();
    // The pages go with the widget base, after this part: nothing of theirs
    // may reach it then, taken-off pages still waiting for deletion included.
    auto let_go = [this](QObject* object) {
        disconnect(object, nullptr, this, nullptr);
        // The animation sends signals of its own, which the disconnect above does not cover.
        if (ZQAnimatedQt* page = dynamic_cast<ZQAnimatedQt*>(object))
            disconnect(&page->m_animation, nullptr, this, nullptr);
    };
    for (const Page& page : m_widget) {
        if (page.widget)
            let_go(page.widget);
    }
    for (QObject* child : children())
        let_go(child);
    m_widget.clear();
}

std::ostream& ZQWidgetMgrQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWidgetMgrQt", stream, indent);
    for (size_t i = 0; i < m_widget.size(); ++i) {
        const QWidget* w = m_widget[i].widget;
        d.add("m_widget", w ? w->metaObject()->className() + std::string(" ") + w->objectName().toStdString() : "",
              static_cast<int>(i));
    }
    d.add("m_theme", m_theme);
    d.section("Base Class");
    ZQWidgetQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QWidget* ZQWidgetMgrQt::page_at(int index) const
{
    if (index < 0 || index >= page_count())
        return nullptr;
    return m_widget[static_cast<size_t>(index)].widget;
}

ZQAnimatedQt* ZQWidgetMgrQt::animated_at(int index) const
{
    if (index < 0 || index >= page_count())
        return nullptr;
    return m_widget[static_cast<size_t>(index)].animated;
}

int ZQWidgetMgrQt::index_of(QWidget* page) const
{
    // An entry whose widget was deleted holds null, so a null argument would otherwise match it.
    if (!page)
        return -1;
    for (size_t i = 0; i < m_widget.size(); ++i) {
        if (m_widget[i].widget == page)
            return static_cast<int>(i);
    }
    return -1;
}

QWidget* ZQWidgetMgrQt::page_below(QWidget* page) const
{
    const int at = index_of(page);
    // With pages A, B and C, C gives B, while A and an unlisted page both give A; an empty list
    // gives null.
    return page_at(at > 0 ? at - 1 : 0);
}

void ZQWidgetMgrQt::append(ZQAnimatedQt* page)
{
    QWidget* widget = page->target_widget();
    m_widget.push_back(Page{page, widget});
    // A page deleted by someone else leaves the list with its widget.
    connect(widget, &QObject::destroyed, this, &ZQWidgetMgrQt::forget, Qt::UniqueConnection);
    connect(&page->m_animation, &QAbstractAnimation::finished, this, &ZQWidgetMgrQt::open_finished,
            Qt::UniqueConnection);
}

void ZQWidgetMgrQt::forget(QObject* widget)
{
    // Qt clears a QPointer before the object emits destroyed, so the entry is normally recognised
    // by its null pointer; the address is a second way to match it.
    m_widget.erase(std::remove_if(m_widget.begin(), m_widget.end(),
                                  [widget](const Page& p) { return p.widget.isNull() || p.widget == widget; }),
                   m_widget.end());
}

void ZQWidgetMgrQt::put_in_layout(int index)
{
    QWidget* widget = page_at(index);
    // Taken out first, so that a page already in the row is moved rather than added twice.
    take_out_of_layout(widget);
    if (!m_layout || !widget)
        return;
    QBoxLayout* box = qobject_cast<QBoxLayout*>(m_layout);
    if (!box) {
        m_layout->addWidget(widget);
        return;
    }
    // Animations end in any order; the row keeps the order of the stack.
    for (int above = index + 1; above < page_count(); ++above) {
        const int at = box->indexOf(page_at(above));
        if (at >= 0) {
            box->insertWidget(at, widget, 1);
            return;
        }
    }
    box->addWidget(widget, 1);
}

void ZQWidgetMgrQt::take_out_of_layout(QWidget* widget)
{
    if (m_layout && widget)
        m_layout->removeWidget(widget);
}

int ZQWidgetMgrQt::open_as_page(ZQDialogQt* dialog, ZQFlags<ZQPage> how)
{
    if (!dialog)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    // Read before push_page, which makes the stack the dialog's parent.
    QWidget* parent = dialog->parentWidget();
    ZQDialogQt* parentDialog = qobject_cast<ZQDialogQt*>(parent);
    if (parentDialog && parentDialog->widget_mgr()) {
        ZQ_CHECK(parentDialog->widget_mgr()->push_page(dialog, how, parentDialog));
        return ZQErrC_ok;
    }
    ZQWindowQt* window = dynamic_cast<ZQWindowQt*>(parent);
    if (window && window->widget_mgr()) {
        // From the window itself: every page above its own closes first.
        ZQWidgetMgrQt* stack = window->widget_mgr();
        ZQ_CHECK(stack->push_page(dialog, how, stack->page_at(0)));
        return ZQErrC_ok;
    }
    return ZQDialogQt::open_dialog(dialog);
}

int ZQWidgetMgrQt::take_off_above(int position)
{
    // With four pages and position 1, page 3 goes first and then page 2; position -1 empties the
    // stack.
    for (int i = page_count() - 1; i > position; --i) {
        // Copied and erased before the page is told to close. Its closing signals then find it
        // unlisted, and start_closing and dialog_closed return at once instead of removing pages a
        // second time.
        const Page page = m_widget[static_cast<size_t>(i)];
        m_widget.erase(m_widget.begin() + i);
        take_out_of_layout(page.widget);
        if (!page.widget)
            continue;
        if (ZQDialogQt* dialog = qobject_cast<ZQDialogQt*>(page.widget.data())) {
            if (!dialog->m_closing)
                ZQ_CHECK(dialog->accept_changes());
        } else {
            page.widget->close();
        }
    }
    return ZQErrC_ok;
}

int ZQWidgetMgrQt::push_page(ZQDialogQt* dialog, ZQFlags<ZQPage> how, QWidget* parentPage)
{
    const bool fullWidth = how.has(ZQPage::FullWidth);
    const bool replace = how.has(ZQPage::Replace);
    // A parent that is not listed gives -1: nothing is taken off, and the dialog goes on top of
    // the pages already there.
    const int parentAt = index_of(parentPage);
    if (parentAt >= 0)
        ZQ_CHECK(take_off_above(parentAt));
    if (!dialog)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");

    dialog->set_widget_mgr(this);
    dialog->apply_delete_on_close();
    // In Qt a change of parent also hides the widget and resets its window flags, so the dialog
    // becomes an ordinary child of the stack.
    dialog->setParent(this);
    dialog->m_fullWidth = fullWidth;
    dialog->m_replace = replace;
    // Must come after the two flags are set and before layout_pages, which reads them through the
    // list.
    append(dialog);
    if (!m_theme.empty())
        dialog->set_background(m_theme);
    connect(dialog, &ZQDialogQt::closed_dialog, this, &ZQWidgetMgrQt::dialog_closed, Qt::UniqueConnection);
    connect(dialog, &ZQDialogQt::start_closing, this, &ZQWidgetMgrQt::start_closing, Qt::UniqueConnection);
    ZQ_CHECK(layout_pages(false));
    ZQ_CHECK(static_cast<ZQWindowQt*>(dialog)->do_update_display());
    return ZQErrC_ok;
}

int ZQWidgetMgrQt::columns() const
{
    const QWidget* top = window();
    if (!top)
        return 1;
    // A window 250 mm wide gives 3 columns (250 / 80 = 3.125); one of 70 mm gives 0, which is
    // raised to 1 below.
    const int fit = static_cast<int>(std::floor(top->widthMM() / ColumnMm));
    return std::max(1, fit);
}

int ZQWidgetMgrQt::layout_pages(bool closing)
{
    // While a page closes it is still listed but not counted, so n - 1 is the page that becomes
    // the top. A single page is counted even then.
    int n = page_count();
    if (closing && n > 1)
        --n;
    // Three pages in a window of 170 mm give min(3, 2, 3) = 2 columns. A full-width top page
    // brings this down to one.
    int shown = std::min({m_maxPages, columns(), n});
    if (n > 0 && animated_at(n - 1)->m_fullWidth)
        shown = 1;

    // Pages move on their own while they animate; the layout takes the
    // open ones back once their animations end.
    for (const Page& page : m_widget)
        take_out_of_layout(page.widget);

    const int W = width();
    const int H = height();
    int placed = 0;
    // l and r are the left and right edges of the next column, counted in columns. They start at
    // the rightmost one and move left with each page placed.
    int l = shown - 1;
    int r = shown;
    for (int i = n - 1; i >= 0; --i) {
        ZQAnimatedQt* page = animated_at(i);
        QWidget* widget = page_at(i);
        if (!widget)
            continue;
        // The limit is page_count() and not n, so the new top still sees the closing page above
        // it. If that page had replaced it, the new top goes through place_page instead of sliding
        // in.
        const bool over = i + 1 < page_count() && animated_at(i + 1)->m_replace;
        bool fits = true;
        // All columns are taken, so this page and those below it go behind; hidden ones are left
        // alone.
        if (placed == shown) {
            fits = false;
            if (widget->isVisible())
                ZQ_CHECK(page->slide_behind(Left));
        } else if (i != n - 1 && over) {
            // One still on its way in is covered as well, or it would open over the cover.
            if (page->m_state == 4 || page->m_state == 5)
                ZQ_CHECK(page->lower_page());
        } else {
            // QRect includes its bottom right point, hence the - 1. With W = 1000 and two columns
            // the top page spans 500 to 999 and the next one 0 to 499.
            const QRect column(QPoint(W * l / shown, 0), QPoint(W * r / shown - 1, H - 1));
            if (page->m_state == 4)
                ZQ_CHECK(page->move_page(column));
            else if (closing && over)
                ZQ_CHECK(page->place_page(column));
            else
                ZQ_CHECK(page->slide_in(column, closing ? Right : Left));
            --l;
            --r;
            ++placed;
        }
        // The top page takes input; a lower page that was placed or covered is disabled while it
        // is visible.
        if (i == n - 1)
            widget->setEnabled(true);
        else if (fits)
            widget->setEnabled(!widget->isVisible());
    }

    QWidget* bottom = page_at(0);
    if (bottom && qobject_cast<ZQMainWindowQt*>(bottom->window())) {
        // n already leaves out a closing page, so when the second of two closes, the window's
        // controls come back while it is still on its way out.
        if (n <= 1)
            emit widgetmgr_enabled(true, true);
        else
            emit widgetmgr_enabled(false, animated_at(n - 1)->menus_enabled());
    }
    return ZQErrC_ok;
}

void ZQWidgetMgrQt::open_finished()
{
    // The signal does not say which page's animation ended, so the whole list is checked.
    for (int i = 0; i < page_count(); ++i) {
        ZQAnimatedQt* page = animated_at(i);
        QWidget* widget = page_at(i);
        // A page still on its way is taken in when its own animation ends.
        if (!widget || page->m_animation.state() == QAbstractAnimation::Running)
            continue;
        if (page->m_state == 5) {
            put_in_layout(i);
            const int severity = show_failure(page->open_page());
            if (severity > ZQSevUser)
                break;
            widget->setVisible(true);
            widget->show();
        } else if (page->m_state == 3) {
            take_out_of_layout(widget);
            page->hide_page();
        }
    }
    close_with_child_flag = false;
}

// Runs twice for a closing page. With A, B, C, D and B closing, the first call (closing true)
// takes off D and C and keeps B listed; the second erases B and closes it.
int ZQWidgetMgrQt::remove_page(QWidget* page, bool closing)
{
    if (!closing)
        take_out_of_layout(page);
    const int at = index_of(page);
    if (at >= 0) {
        if (!closing)
            m_widget.erase(m_widget.begin() + at);
        // After the erase, the page that was above sits at index at, so the limit moves down by
        // one. For the bottom page it is -1, which clears the rest.
        ZQ_CHECK(take_off_above(closing ? at : at - 1));
    }
    if (!closing && page)
        page->close();
    return ZQErrC_ok;
}

void ZQWidgetMgrQt::start_closing(ZQDialogQt* dialog)
{
    // A dialog that is no longer a page (taken off already) changes nothing here.
    if (index_of(dialog) < 0)
        return;
    // The page itself stays listed, because layout_pages(true) needs its m_replace flag to arrange
    // the page below.
    if (show_failure(remove_page(dialog, true)) >= ZQSevSerious)
        return;
    show_failure(layout_pages(true));
}

void ZQWidgetMgrQt::dialog_closed(ZQDialogQt* dialog)
{
    if (index_of(dialog) < 0)
        return;
    if (show_failure(remove_page(dialog, false)) >= ZQSevSerious)
        return;
    QWidget* top = top_page();
    ZQAnimatedQt* topPage = animated_at(page_count() - 1);
    if (top) {
        ZQDialogQt* topDialog = qobject_cast<ZQDialogQt*>(top);
        // refresh_shown skips hidden pages, so one that comes back into view has its display
        // brought up to date here.
        if (!top->isVisible()) {
            top->show();
            if (topDialog)
                show_failure(static_cast<ZQWindowQt*>(topDialog)->do_update_display());
        }
        top->setEnabled(true);
        // A chain of pages that close with their child folds back.
        if (topPage->m_autoClose && topDialog && !topDialog->m_closing)
            topDialog->close_dialog(ZQErrC_ok);
    }
    close_with_child_flag = false;
    emit trigger_update();
}

int ZQWidgetMgrQt::update_pages_data()
{
    for (int i = 0; i < page_count(); ++i) {
        if (ZQAnimatedQt* page = animated_at(i))
            ZQ_CHECK(page->do_update_data());
    }
    return ZQErrC_ok;
}

int ZQWidgetMgrQt::refresh_shown(bool level3)
{
    // The loop goes by index and reads the count each time, so it holds no iterator that a change
    // to the list during a refresh could invalidate.
    for (int i = 0; i < page_count(); ++i) {
        ZQAnimatedQt* page = animated_at(i);
        QWidget* widget = page_at(i);
        // The widget is tested first, since page is a raw pointer that must not be followed once
        // the widget is gone.
        if (!widget || page->m_closing || !widget->isVisible() || page->m_state != 4)
            continue;
        ZQ_CHECK(level3 ? page->do_update_level3() : page->do_update_display());
    }
    return ZQErrC_ok;
}

int ZQWidgetMgrQt::refresh_pages()
{
    return refresh_shown(false);
}

int ZQWidgetMgrQt::update_pages_level3()
{
    return refresh_shown(true);
}

void ZQWidgetMgrQt::update_all()
{
    show_failure(refresh_pages());
}

void ZQWidgetMgrQt::delayed_update()
{
    // Starting a running timer restarts it, so a burst of changes ends in one refresh: changes at
    // 0, 200 and 400 ms give a single update at 900 ms.
    m_geometryTimer.start(GeometryDelayMs);
}

bool ZQWidgetMgrQt::top_animating() const
{
    const ZQAnimatedQt* top = animated_at(page_count() - 1);
    return top && top->m_animation.state() == QAbstractAnimation::Running;
}

// The filter sits on the application object, so mouse presses and releases are swallowed in other
// windows too while the top page moves.
bool ZQWidgetMgrQt::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse input waits for a slide; keys are not held back.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && top_animating())
        return true;
    return ZQWidgetQt::eventFilter(watched, event);
}

void ZQWidgetMgrQt::showEvent(QShowEvent* event)
{
    ZQWidgetQt::showEvent(event);
    // The layout and the pages in it are read on the first show, as they are not there yet in the
    // constructor. Later shows must not append the pages again.
    if (m_initialised)
        return;
    m_initialised = true;
    if (layout()) {
        m_layout = layout();
        for (int i = 0; i < m_layout->count(); ++i) {
            // Null for spacers and nested layouts; the cast then gives null as well and the item
            // is skipped.
            QWidget* widget = m_layout->itemAt(i)->widget();
            ZQAnimatedQt* page = dynamic_cast<ZQAnimatedQt*>(widget);
            if (!page)
                continue;
            append(page);
            page->sync_state();
        }
    } else {
        QHBoxLayout* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        m_layout = box;
    }
    // From here on open_as_page and zq_top_dialog can reach this stack through its window.
    if (ZQWindowQt* host = dynamic_cast<ZQWindowQt*>(window()))
        host->set_widget_mgr(this);
}

ZQDialogQt* zq_top_dialog(QWidget* widget)
{
    ZQWidgetMgrQt* stack = nullptr;
    if (widget) {
        if (ZQWindowQt* win = dynamic_cast<ZQWindowQt*>(widget->window()))
            stack = win->widget_mgr();
    }
    // An empty stack has a null top page, which the cast passes on as null.
    return stack ? qobject_cast<ZQDialogQt*>(stack->top_page()) : nullptr;
}

} // namespace ZQTarvel
