#pragma once
// The program's Qt application object: it registers the swipe gesture and
// takes the desktop's file-open events. A file only becomes the file to open
// at start (through the GUI application object's open_file); a link goes to
// the application's URL scheme. run_program is the program's entry.
#include <QApplication>

#include <functional>
#include <memory>

namespace ZQTarvel {

class ZQApplicationQt;
class ZQQtApp;

// Builds the program's own application object once the Qt one exists.
using ZQAppFactory = std::function<std::unique_ptr<ZQApplicationQt>(int& argc, char** argv, ZQQtApp& qtApp)>;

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

    // The entry function: the Qt application, the desktop hooks, the
    // program's application object from the factory, its run, and a failed
    // run's report shown once more (quit level 3). The exit code is 0 for a
    // normal end and for help, manual and version output, 1 after a run that
    // ended in failure (a status is no exit code: it would be taken modulo 256).
    [[nodiscard]] static int run_program(int& argc, char** argv, const ZQAppFactory& makeApp);

private:
    // Database windows still open when the loop ended (an error ended the
    // program) close while the application objects still stand, so that
    // their databases let go of their files before the program ends.
    static void close_db_windows(ZQApplicationQt& app);

    ZQApplicationQt* m_appQt = nullptr;
};

} // namespace ZQTarvel
