#pragma once
// The quick tour of a screen: a translucent veil over its window with the
// screen's description, a walk through the tool tips of its visible
// controls, its manual page, and undo and redo of the last change in the
// current file window (ZQFileWindow::current). Closing deletes it.
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class ZQPageIntroQt;
}

namespace ZQTarvel {

class ZQFileWindow;

class ZQPageIntroQt : public QWidget, public ZQWindowQt
{
    Q_OBJECT
public:
    ZQPageIntroQt(QWidget* parent, QWidget* target);
    ~ZQPageIntroQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int update_data(bool) override { return ZQErrC_ok; }
    int update_display(bool) override { return ZQErrC_ok; }
    int update_level3(bool) override { return ZQErrC_ok; }
    int do_update_data() override { return ZQErrC_ok; }
    int do_update_display() override { return ZQErrC_ok; }
    int do_update_level3() override { return ZQErrC_ok; }

    // Shows the tool tip of the next visible control after the one showing;
    // closes the tour after the last.
    void next_tip();
    // The object, then its children depth first, in child-list order.
    static void collect_widgets(QObject* object, ZQPtrArray<QObject>& list);

    QWidget* current_tip() const { return m_tip; }
    QWidget* target() const { return m_target; }
    const std::string& manual() const { return m_manual; }
    const std::string& topic() const { return m_topic; }

Q_SIGNALS:
    void do_parent_update();

public Q_SLOTS:
    void on_closeButton_pressed();
    void on_nextButton_pressed();
    void on_manualButton_pressed();
    void on_undoButton_pressed();
    void on_redoButton_pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The current file window while its file is open.
    static ZQFileWindow* open_window();
    void step_history(bool back);

    std::unique_ptr<Ui::ZQPageIntroQt> m_ui;
    QPointer<QWidget> m_tip;
    QPointer<QWidget> m_target;
    std::string m_manual;
    std::string m_topic;
};

// Lays the tour over the widget's window; a non-empty slot (Qt's string form,
// "1do_update( )") of the widget's dialog, else of its window, hears of a
// change the tour made.
int zq_show_page_intro(QWidget* widget, const std::string& slot);

} // namespace ZQTarvel
