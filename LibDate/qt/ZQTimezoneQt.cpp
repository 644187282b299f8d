/*
 * Turns the ticked choice and the offset text into a zone code, kept in m_chosenZone. Every change
 * of a control runs recompute, which derives the code afresh and redraws its name, so OK only has
 * to close with the code already there.
 */
#include "LibDate/qt/ZQTimezoneQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "ui_ZQTimezoneQt.h"

#include <cctype>

namespace ZQTarvel {

// The chosen zone starts as the current one, so an offset that cannot be read yet has a code to
// fall back on.
ZQTimezoneQt::ZQTimezoneQt(int currentZone, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQTimezoneQt), m_currentZone(currentZone), m_chosenZone(currentZone)
{
    m_ui->setupUi(this);
    m_ui->keepCurrentCheck->setText(
        tr("Keep current (%1)").arg(QString::fromStdString(date_zone_name(m_currentZone, ZONE_KEEP))));
    setup_dialog();
    recompute();
}

ZQTimezoneQt::~ZQTimezoneQt() {}

std::ostream& ZQTimezoneQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimezoneQt", stream, indent);
    d.add_value("m_currentZone", m_currentZone);
    d.add_value("m_chosenZone", m_chosenZone);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// The boxes are tested in order: keep current wins over local, and the offset counts only when
// neither is ticked.
int ZQTimezoneQt::compute_zone(int& zone) const
{
    if (m_ui->keepCurrentCheck->isChecked()) {
        zone = m_currentZone;
        return ZQErrC_ok;
    }
    if (m_ui->localZoneCheck->isChecked()) {
        zone = ZONE_LOCAL;
        return ZQErrC_ok;
    }
    std::string offset = m_ui->offsetField->text().trimmed().toStdString();
    // A bare number is taken as east of GMT: "5:30" becomes "GMT+5:30", while "-8" keeps its sign
    // and becomes "GMT-8".
    if (!offset.empty() && std::isdigit(static_cast<unsigned char>(offset[0])))
        offset.insert(0, "+");
    ZQDate date;
    // An offset being typed ("", "+", "1:") gives no zone yet: keep the last one.
    if (!date.parse("GMT" + offset))
        return ZQErrC_ok;
    zone = date_zone_with_dst(date.zone_code(), m_ui->dstCheck->isChecked());
    return ZQErrC_ok;
}

void ZQTimezoneQt::recompute()
{
    zq_show_failure(
        [this] {
            // The member is passed by reference, so it keeps its value when compute_zone leaves it
            // unset.
            ZQ_CHECK(compute_zone(m_chosenZone));
            return do_update_display();
        },
        ZQ_HERE);
}

int ZQTimezoneQt::do_update_display()
{
    m_ui->zoneLabel->setText(QString::fromStdString(date_zone_name(m_chosenZone, m_currentZone)));
    return ZQDialogQt::do_update_display();
}

void ZQTimezoneQt::choose_other()
{
    if (m_ui->otherZoneCheck->isChecked())
        return;
    // Ticking it runs its own slot, which recomputes.
    m_ui->otherZoneCheck->setChecked(true);
}

// setupUi connects these slots by their names, so renaming one or its widget cuts the link without
// a compile error.
void ZQTimezoneQt::on_keepCurrentCheck_toggled(bool)
{
    recompute();
}

void ZQTimezoneQt::on_localZoneCheck_toggled(bool)
{
    recompute();
}

void ZQTimezoneQt::on_otherZoneCheck_toggled(bool)
{
    recompute();
}

void ZQTimezoneQt::on_offsetField_textChanged(QString)
{
    choose_other();
    // Needed when the other zone was ticked already, since choose_other then does nothing.
    recompute();
}

void ZQTimezoneQt::on_dstCheck_toggled(bool)
{
    choose_other();
    recompute();
}

void ZQTimezoneQt::on_okButton_pressed()
{
    close_dialog(m_chosenZone);
}

void ZQTimezoneQt::on_cancelButton_pressed()
{
    close_dialog(m_currentZone);
}

} // namespace ZQTarvel
