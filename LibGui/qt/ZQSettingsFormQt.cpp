/*
 * Gives a preferences page its defaults: as a window it hides through ZQDialogQt, embedded through
 * plain QDialog.
 */
#include "LibGui/qt/ZQSettingsFormQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

ZQSettingsFormQt::ZQSettingsFormQt(QWidget* parent) : ZQDialogQt(parent), m_parentWidget(parent) {}

ZQSettingsFormQt::~ZQSettingsFormQt() {}

std::ostream& ZQSettingsFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSettingsFormQt", stream, indent);
    return stream;
}

void ZQSettingsFormQt::hideEvent(QHideEvent* event)
{
    if (isWindow())
        ZQDialogQt::hideEvent(event);
    else
        QDialog::hideEvent(event);
}

// Success by default, so a page with nothing to save does not stop Ok.
int ZQSettingsFormQt::apply_settings()
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel
