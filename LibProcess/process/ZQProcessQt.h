#pragma once
// The window front end of the command runner: cancel, hide, an input line
// whose text goes to the command, and the geometry saved on cancel.
#include "LibProcess/process/ZQProcess.h"

class QLineEdit;

namespace ZQTarvel {

class ZQProcessQt : public ZQProcess
{
    Q_OBJECT
public:
    explicit ZQProcessQt(QWidget* parent = nullptr);
    ~ZQProcessQt() override;

    QLineEdit* input_field() const { return m_inputField; }
    void set_close_on_cancel(bool on) { m_closeOnCancel = on; }
    void set_save_geometry(bool on) { m_saveGeometry = on; }
    bool save_geometry_flag() const { return m_saveGeometry; }
    bool slider_pressed() const { return m_sliderPressed; }

Q_SIGNALS:
    void processClosed();
    void processState();

public Q_SLOTS:
    void on_cancelButton_pressed();
    void on_hideButton_pressed();
    void on_inputField_returnPressed();
    void sliderPressed();

private:
    QLineEdit* m_inputField = nullptr;
    bool m_closeOnCancel = false;
    bool m_saveGeometry = false;
    bool m_sliderPressed = false;
};

} // namespace ZQTarvel
