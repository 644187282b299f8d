#pragma once
// Keeps the program's windows within the available area of their screen: a
// dialog taller or wider than the screen is made to fit as it is shown, and
// one that would hang over an edge is moved back onto it. The application
// object installs it once for the whole program.
#include <QObject>

class QWidget;

namespace ZQTarvel {

class ZQScreenFitQt : public QObject
{
    Q_OBJECT
public:
    // Once a QApplication exists; later calls do nothing.
    static void install();
    // Fits one window now (a shown, maximised or full-screen one is left).
    static void fit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZQScreenFitQt(QObject* parent) : QObject(parent) {}
};

} // namespace ZQTarvel
