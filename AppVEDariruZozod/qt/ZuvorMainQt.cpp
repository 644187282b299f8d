#include "qt/ZuvorMainQt.h"

#include "zuvor/Zuvor.h"

namespace ZQTarvel {

ZuvorMainQt::ZuvorMainQt(Zuvor* zuvor, QWidget* parent) : ZQDBManagerQt(zuvor, parent)
{
    // The form comes first: everything wired later addresses its members.
    setup_ui(this);
}

ZuvorMainQt::~ZuvorMainQt() = default;

void ZuvorMainQt::setup_ui(QMainWindow* window)
{
    setupUi(window);
}

void ZuvorMainQt::retranslate_ui(QMainWindow* window)
{
    retranslateUi(window);
}

} // namespace ZQTarvel
