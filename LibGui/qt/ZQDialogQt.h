#pragma once
// The base of every dialog, and of every screen that can also be a page of a
// page stack. Life cycle: build the form, setup_dialog, open_dialog (or
// show_dialog / exec_dialog), redraw on trigger_update, close_dialog with a
// result status that reaches the opener through finished_closing(int).
#include "LibGui/qt/ZQAnimatedQt.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QDialog>
#include <QTimer>

namespace ZQTarvel {

class ZQDialogQt : public QDialog, public ZQWindowQt, public ZQGestureHandlerQt, public ZQAnimatedQt
{
    Q_OBJECT
public:
    static constexpr int UpdateDelayMs = 100;

    explicit ZQDialogQt(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZQDialogQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] virtual int show_dialog();
    [[nodiscard]] virtual int exec_dialog();
    [[nodiscard]] virtual int hide_dialog();
    // Saves and is done with ZQErrC_ok, without finished_closing.
    [[nodiscard]] virtual int accept_changes();
    virtual bool confirm_save() { return true; }
    virtual int save_changes(bool closing);
    virtual int discard_changes();

    // Derived dialogs call this once their form is built.
    void setup_dialog();
    // Deletes itself once done; modal here, so it returns the closing result.
    [[nodiscard]] static int open_dialog(ZQDialogQt* dialog);
    int close_dialog(int result, bool immediate = false);
    void set_restore_geometry(bool on) { m_restoreGeometry = on; }
    // True between opening and the redraw that follows it a moment later.
    bool opening_pending() const { return m_openingPending; }
    void set_background(const std::string& path);
    void apply_delete_on_close();
    const QTimer& update_timer() const { return m_updateTimer; }

    [[nodiscard]] int update_data(bool force) override;
    [[nodiscard]] int update_display(bool force) override;
    [[nodiscard]] int update_level3(bool force) override;
    int do_update_data() override;
    int do_update_display() override;
    int do_update_level3() override;
    void trigger_update() override;

    QWidget* target_widget() override { return this; }
    [[nodiscard]] int open_page() override;
    bool handle_swipe(ZQSwipeGesture* swipe) override;

Q_SIGNALS:
    void finish_opening();
    void finish_opening100();
    void start_closing(ZQDialogQt* dialog);
    void finished_closing(int result);
    void closed_dialog(ZQDialogQt* dialog);
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();
    void reject_dialog();
    void accept_dialog();

public Q_SLOTS:
    void swipe_close();
    void help_called() {}
    void dialog_finished(int result);
    void close_complete();
    void do_update();
    void dialog_rejected();
    void finished_opening_100();
    void do_raise() { raise(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum Level { Data, Display, Level3 };
    [[nodiscard]] int cascade(Level level, bool force);
    // Grows a window to its form's size hint, within its screen.
    void fit_to_form();

    int m_result;
    bool m_restoreGeometry = true;
    bool m_openingPending = false;
    // Set while accept_changes is done, so that its done(0) is no cancel.
    bool m_accepting = false;
    QTimer m_updateTimer;
};

} // namespace ZQTarvel
