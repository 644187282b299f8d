/*
 * Lets the user edit latitude, longitude and altitude in a dialog and sends the outcome as text to
 * a slot. select_location() fills a new dialog, connects the slot and opens it; the fields are
 * written from m_location and read back into it. m_original stays as given, so OK sends the edited
 * point and Cancel the first one.
 */
#include "LibGui/qt/ZQLocationQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQLocationQt.h"

#include <limits>

namespace ZQTarvel {

namespace {

// Only a coordinate equal to this shows an empty field.
constexpr double NoCoordinate = std::numeric_limits<double>::max();

void show_number(QLineEdit* field, double value)
{
    // save_changes() reads this text back, so the digits that the format writes are the digits an
    // untouched field returns.
    zq_line_edit_set_text(field, text_format_double(value, "%f", NoCoordinate));
}

// Text that is not a number counts as 0.
double read_number(const QLineEdit* field)
{
    return field->text().toDouble();
}

} // namespace

ZQLocationQt::ZQLocationQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQLocationQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQLocationQt::ok_pressed, this, &ZQLocationQt::cancel_pressed);
}

ZQLocationQt::~ZQLocationQt() {}

std::ostream& ZQLocationQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLocationQt", stream, indent);
    d.section("m_location");
    m_location.dump(d.stream(), d.indent() + 1);
    d.section("m_original");
    m_original.dump(d.stream(), d.indent() + 1);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQLineEditQt* ZQLocationQt::lat_field() const
{
    return m_ui->latField;
}

ZQLineEditQt* ZQLocationQt::lon_field() const
{
    return m_ui->lonField;
}

ZQLineEditQt* ZQLocationQt::alt_field() const
{
    return m_ui->altField;
}

int ZQLocationQt::select_location(const ZQSlotQt& slot, const ZQGeoPoint& point, QWidget* parent)
{
    ZQLocationQt* dialog = new ZQLocationQt(parent);
    dialog->set_location(point);
    // Connected before the dialog opens, so that no answer can be missed. On failure the dialog
    // has not been opened yet and is deleted here.
    if (error_is_failure(slot.connect(dialog, "2location_selected( const QString& )"))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    const int status = open_dialog(dialog);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Both copies start equal. Call it before the display is filled, since do_update_display() shows
// m_location.
void ZQLocationQt::set_location(const ZQGeoPoint& point)
{
    m_location = point;
    m_original = point;
}

int ZQLocationQt::do_update_display()
{
    show_number(m_ui->latField, m_location.latitude());
    show_number(m_ui->lonField, m_location.longitude());
    show_number(m_ui->altField, m_location.altitude());
    return ZQErrC_ok;
}

// Takes all three fields without a range check and leaves m_original untouched, which
// cancel_pressed() relies on. The flag makes no difference.
int ZQLocationQt::save_changes(bool)
{
    m_location.set_latitude(read_number(m_ui->latField));
    m_location.set_longitude(read_number(m_ui->lonField));
    m_location.set_altitude(read_number(m_ui->altField));
    return ZQErrC_ok;
}

void ZQLocationQt::ok_pressed()
{
    // The fields must be read before the signal, or it would carry the point from before the edit.
    save_changes(true);
    emit location_selected(QString::fromStdString(m_location.to_text()));
    close_dialog(ZQErrC_ok);
}

void ZQLocationQt::cancel_pressed()
{
    // Undoes what an earlier save_changes() may have stored.
    m_location = m_original;
    // The receiver hears from Cancel as well, with the point it started from; only the closing
    // status tells the two apart inside the dialog.
    emit location_selected(QString::fromStdString(m_original.to_text()));
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
