#pragma once
// The page stack: a main window's central widget whose bottom page is the
// window's own page and on which dialogs open as pages. As many pages show
// side by side as the window has room for (one column per 80 mm, at most
// three), the top page rightmost and the only one that takes input; lower
// pages that do not fit slide out to the left, and slide back when the pages
// above them close.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

class QLayout;

namespace ZQTarvel {

class ZQDialogQt;

// How a page opens: over the whole width, replacing the page on top.
enum class ZQPage { FullWidth = 1, Replace = 2 };
ZQ_FLAGS(ZQPage)

class ZQWidgetMgrQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static constexpr double ColumnMm = 80.0;
    static constexpr int MaxPages = 3;
    static constexpr int GeometryDelayMs = 500;

    explicit ZQWidgetMgrQt(QWidget* parent = nullptr);
    ~ZQWidgetMgrQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // As a page of the stack of the dialog's parent (a page dialog, or a
    // window hosting a stack), else as a modal dialog of its own.
    [[nodiscard]] static int open_as_page(ZQDialogQt* dialog, ZQFlags<ZQPage> how);
    // Pages above parentPage are taken off first, their changes accepted.
    [[nodiscard]] int push_page(ZQDialogQt* dialog, ZQFlags<ZQPage> how, QWidget* parentPage);

    int page_count() const { return static_cast<int>(m_widget.size()); }
    // Bottom first; null outside the list.
    QWidget* page_at(int index) const;
    ZQAnimatedQt* animated_at(int index) const;
    QWidget* top_page() const { return page_at(page_count() - 1); }
    // The page under the given one; the bottom page when it is not found above it.
    QWidget* page_below(QWidget* page) const;
    int index_of(QWidget* page) const;

    const std::string& theme() const { return m_theme; }
    // A background picture for every dialog pushed from now on.
    void set_theme(const std::string& path) { m_theme = path; }
    int max_pages() const { return m_maxPages; }

    // The refresh cascades of the host window: data reaches every page,
    // display and third level only open, visible pages that are not closing.
    [[nodiscard]] int update_pages_data();
    [[nodiscard]] int refresh_pages();
    [[nodiscard]] int update_pages_level3();

Q_SIGNALS:
    // After a page has been closed and removed; as the window base's
    // trigger_update, a deferred redraw asked of the stack emits it too.
    void trigger_update() override;
    // After every layout pass in a main window: whether the window's own
    // controls and its menus should take input.
    void widgetmgr_enabled(bool enabled, bool enableMenus);

public Q_SLOTS:
    void start_closing(ZQDialogQt* dialog);
    void dialog_closed(ZQDialogQt* dialog);
    void open_finished();
    void delayed_update();
    void update_all();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Page {
        ZQAnimatedQt* animated;
        QPointer<QWidget> widget;
    };

    [[nodiscard]] int layout_pages(bool closing);
    [[nodiscard]] int remove_page(QWidget* page, bool closing);
    // Takes every page above the position off, top first: dialogs that are
    // not closing yet accept their changes, other pages close.
    [[nodiscard]] int take_off_above(int position);
    int columns() const;
    void append(ZQAnimatedQt* page);
    void forget(QObject* widget);
    void take_out_of_layout(QWidget* widget);
    void put_in_layout(int index);
    bool top_animating() const;
    [[nodiscard]] int refresh_shown(bool level3);

    bool m_initialised = false;
    QLayout* m_layout = nullptr;
    std::vector<Page> m_widget;
    int m_maxPages = MaxPages;
    std::string m_theme;
    QTimer m_geometryTimer;
    bool m_refreshing = false;
};

// The top page of the stack of the widget's window as a dialog; null when
// the window has no stack or the top page is not a dialog.
ZQDialogQt* zq_top_dialog(QWidget* widget);
// A page about to open a page that closes together with it raises the flag;
// the page opened takes it.
void zq_pass_close_with_child();
bool zq_take_close_with_child();

} // namespace ZQTarvel
