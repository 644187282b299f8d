#pragma once
// The program's Qt application object: it registers the swipe gesture and
// takes the desktop's file-open events. A file only becomes the file to open
// at start (through the GUI application object's open_file); a link goes to
// the application's URL scheme.
#include <QApplication>

namespace ZQTarvel {

class ZQApplicationQt;

class ZQQtApp : public QApplication
{
    Q_OBJECT
public:
    ZQQtApp(int& argc, char** argv);
    ~ZQQtApp() override;

    // Called once, by the GUI application object when it is built.
    void set_application(ZQApplicationQt* app) { m_appQt = app; }
    ZQApplicationQt* application_qt() const { return m_appQt; }

    bool event(QEvent* event) override;

private:
    ZQApplicationQt* m_appQt = nullptr;
};

} // namespace ZQTarvel
