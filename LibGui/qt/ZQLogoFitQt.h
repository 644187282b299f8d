#pragma once
// The application's logo in the information dialogs: on every show and
// resize it is drawn as a square that fits the label, between 10 and 256
// pixels a side.
#include <QSize>

class QLabel;

namespace ZQTarvel {

// The smaller of the width and height, raised to 10 and lowered to 256.
int zq_logo_side(const QSize& size);
// Shows the application's logo in the label, scaled to that square.
void zq_fit_logo(QLabel* label);

} // namespace ZQTarvel
