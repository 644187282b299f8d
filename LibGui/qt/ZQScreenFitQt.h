#pragma once
// Keeps the program's windows within the available area of their screen: a
// dialog taller or wider than the screen is made to fit as it is shown, and
// one that would hang over an edge is moved back onto it. The application
// object installs it once for the whole program.
#include <QObject>
#include <QRect>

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
    // Where a stored geometry goes in a screen's area: a window over an edge
    // goes to the area's left or top edge, and a size beyond the area is cut
    // to it.
    static QRect placed_within(const QRect& stored, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZQScreenFitQt(QObject* parent) : QObject(parent) {}
};

} // namespace ZQTarvel
