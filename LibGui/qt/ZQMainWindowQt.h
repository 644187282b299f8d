#pragma once
// The base of every main window: a coalescing display refresh, the three
// refresh cascades, the geometry saved when the window closes or hides, and
// the status strip over the window while the application has a status.
#include "LibGui/qt/ZQStatusPaint.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace ZQTarvel {

class ZQAppStatusQt;

class ZQMainWindowQt : public QMainWindow, public ZQWindowQt
{
    Q_OBJECT
public:
    static constexpr int UpdateDelayMs = 100;

    explicit ZQMainWindowQt(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZQMainWindowQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int update_data(bool force) override;
    [[nodiscard]] int update_display(bool force) override;
    [[nodiscard]] int update_level3(bool force) override;
    void trigger_update() override;
    const QTimer& update_timer() const { return m_updateTimer; }

    // Restores the geometry (unless minimised), redraws and shows the window.
    [[nodiscard]] virtual int start_gui();
    // Shows, redraws or removes the status strip after the application's
    // status changed.
    void update_status(ZQStatusPaint paint = ZQStatusPaint::AtOnce);
    ZQAppStatusQt* app_status() const;
    // True while the page stack refreshes after the window's own redraw of
    // that level (false: display, true: third level): a page that draws
    // through its window has nothing left to draw.
    bool refreshing_pages(bool level3) const { return m_pagesLevel == (level3 ? 1 : 0); }

public Q_SLOTS:
    // The timer's redraw: the window's do_update_display, a failure shown.
    void redraw();
    void do_raise() { raise(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] int update_shown(bool level3, bool force);
    void save_unless_minimised();

    QTimer m_updateTimer;
    bool m_updatingData = false;
    // The level whose pages are refreshed after the window's redraw; -1 for none.
    int m_pagesLevel = -1;
    // Null once closed: the strip deletes itself.
    QPointer<ZQAppStatusQt> m_appStatus;
};

} // namespace ZQTarvel
