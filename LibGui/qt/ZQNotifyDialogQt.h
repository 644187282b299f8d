#pragma once
// The small always-on-top window that shows alert notifications while the
// user works in another program: one message at a time, the most urgent
// first, with Close, Close All, Options and Go. It never takes the focus, and
// gives way as soon as a window of the program is active. It holds copies:
// closing one snoozes nothing.
#include "LibGui/base/ZQNotifyItem.h"
#include "LibObject/object/ZQId.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QPoint>
#include <QPointer>
#include <memory>
#include <vector>

namespace Ui {
class ZQNotifyDialogQt;
}

class QLabel;
class QPushButton;

namespace ZQTarvel {

class ZQNotifyDialogQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQNotifyDialogQt(QWidget* parent = nullptr);
    ~ZQNotifyDialogQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Window flags, attribute and logo again; the dialog base's set-up too
    // when asked.
    void prepare(bool setup);
    // Not owned.
    void set_main_window(QWidget* window) { m_mainWindow = window; }
    QWidget* main_window() const { return m_mainWindow; }

    // A minimised window is restored, raised and activated; any other is left alone.
    static void restore_minimised(QWidget* window);

    [[nodiscard]] int add_notification(const ZQNotifyItem& item);
    // The first held copy equal to the item goes; none held only refreshes.
    [[nodiscard]] int remove_notification(const ZQNotifyItem& item);
    // As add_notification for each in turn; while the pop-up keeps what it
    // is given, with one sort and one refresh: a cycle can hand over
    // thousands at once. Nothing for none.
    [[nodiscard]] int add_notifications(const std::vector<std::shared_ptr<const ZQNotifyItem>>& items);
    [[nodiscard]] int refresh();

    const ZQPtrArray<ZQNotifyItem>& notifications() const { return m_notification; }
    QLabel* message_label() const;
    QLabel* logo_label() const;
    QPushButton* close_all_button() const;

Q_SIGNALS:
    void selected(ZQTarvel::ZQId id);
    void context_menu(ZQTarvel::ZQId id, QPoint point);

public Q_SLOTS:
    void on_closeButton_pressed();
    void close_single();
    void on_closeAllButton_pressed();
    void on_goButton_pressed();
    void on_optionsButton_pressed();

protected:
    // The frame's close button closes one notification; the window goes
    // only with the last.
    void closeEvent(QCloseEvent* event) override;

private:
    void set_up_window();
    void load_logo();
    void hide_and_lower();
    // The pop-up itself does not count: a click on it must not drop its alerts.
    bool program_window_active() const;

    std::unique_ptr<Ui::ZQNotifyDialogQt> m_ui;
    ZQPtrArray<ZQNotifyItem> m_notification;
    QPointer<QWidget> m_mainWindow;
};

} // namespace ZQTarvel
