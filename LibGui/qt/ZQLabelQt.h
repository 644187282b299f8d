#pragma once
// The label of the program's dialogs and pages: its text can be selected
// with the mouse and copied.
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include <QLabel>
#include <string>

namespace ZQTarvel {

class ZQLabelQt : public QLabel, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    explicit ZQLabelQt(QWidget* parent = nullptr);
    ~ZQLabelQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture* swipe) override;

Q_SIGNALS:
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();

public Q_SLOTS:
    // Puts the selected text (empty when none) on the clipboard.
    void copy_pressed();
    void select_all_pressed();

protected:
    bool event(QEvent* event) override;
    void popup_made(ZQPlatformMenuQt* popup) override;
};

// For any label: the text read as UTF-8.
void zq_label_set_text(QLabel* label, const std::string& text);

} // namespace ZQTarvel
