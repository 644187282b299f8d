/*
 * Carries the locale settings between the form and the object behind ZQLocale::instance().
 * do_update_display loads the lists and ticks the current values, apply_settings writes each
 * control back and saves, and the default button resets the locale and then reloads the form.
 * Weekdays and date styles travel as list positions, while zone, lat/lon format and altitude units
 * travel as the number in the chosen item's id.
 */
#include "LibDate/qt/ZQLocaleQt.h"

#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "ui_ZQLocaleQt.h"

namespace ZQTarvel {

namespace {

constexpr int LengthKind = 3;

// Reads back the first part of the id, the same part do_update_display fills in with ZQId(value,
// -1, -1).
int current_value(const ZQComboBoxQt* box)
{
    return box->current_id().m_id;
}

} // namespace

ZQLocaleQt::ZQLocaleQt(QWidget* parent) : ZQSettingsFormQt(parent), m_ui(new Ui::ZQLocaleQt)
{
    m_ui->setupUi(this);
}

ZQLocaleQt::~ZQLocaleQt() {}

std::ostream& ZQLocaleQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLocaleQt", stream, indent);
    d.section("Base Class");
    ZQSettingsFormQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQLocaleQt::apply_settings()
{
    ZQLocale* locale = ZQLocale::instance();
    // A combo with nothing selected reports -1, which becomes day 0. The position is the day
    // number because the list is filled from day 0 to day 6.
    locale->set_first_day(std::max(0, m_ui->weekStartCombo->currentIndex()));
    locale->set_date_style(m_ui->dateCombo->currentIndex());
    locale->set_24_hour_clock(m_ui->hour24Checkbox->isChecked());
    locale->set_default_locale(!m_ui->localCheckbox->isChecked());
    // An empty list has no choice to read, so the locale keeps its zone. The two lists further
    // down are guarded the same way.
    if (m_ui->timezoneCombo->count() > 0)
        locale->set_default_zone(current_value(m_ui->timezoneCombo));
    locale->set_currency(m_ui->currencyField->text().toStdString());
    locale->set_decimal(m_ui->decimalField->text().toStdString());
    locale->set_group_sep(m_ui->numberField->text().toStdString());
    if (m_ui->latLonCombo->count() > 0)
        locale->set_lat_lon_format(current_value(m_ui->latLonCombo));
    if (m_ui->altCombo->count() > 0)
        locale->set_alt_units(current_value(m_ui->altCombo));
    ZQ_CHECK(locale->save());
    return ZQErrC_ok;
}

int ZQLocaleQt::do_update_display()
{
    const ZQLocale* locale = ZQLocale::instance();
    std::vector<std::string> days;
    for (int day = 0; day < 7; ++day)
        days.push_back(locale->weekday_name(day, false));
    const int firstDay = locale->first_day();
    // An index outside 0 to 6 would read past the seven names, so it is checked before the lookup.
    ZQ_CHECK(m_ui->weekStartCombo->fill_texts(days, firstDay >= 0 && firstDay < 7 ? days[firstDay] : std::string()));

    std::vector<std::string> styles;
    for (const ZQDateStyle& style : ZQLocale::build_date_styles())
        styles.push_back(style.name());
    // The cast turns a negative index into a huge one, -1 into the largest size_t, so the single
    // comparison below rejects both ends.
    const size_t style = static_cast<size_t>(locale->date_style_index());
    ZQ_CHECK(m_ui->dateCombo->fill_texts(styles, style < styles.size() ? styles[style] : std::string()));

    ZQ_CHECK(m_ui->timezoneCombo->fill(locale->zone_choices(), ZQId(locale->default_zone(), -1, -1)));
    const std::unique_ptr<ZQIdString> notations(ZQGeoPoint::notation_names());
    ZQ_CHECK(m_ui->latLonCombo->fill(*notations, ZQId(locale->lat_lon_format(), -1, -1)));
    const std::unique_ptr<ZQIdString> units(ZQUnits::units_kind_names(LengthKind));
    ZQ_CHECK(m_ui->altCombo->fill(*units, ZQId(locale->altitude_units(), -1, -1)));

    m_ui->hour24Checkbox->setChecked(locale->is_24_hour_clock());
    m_ui->localCheckbox->setChecked(!locale->uses_default_names());
    m_ui->currencyField->setText(QString::fromStdString(locale->currency()));
    m_ui->decimalField->setText(QString::fromStdString(locale->decimal()));
    m_ui->numberField->setText(QString::fromStdString(locale->group_sep()));
    return ZQSettingsFormQt::do_update_display();
}

void ZQLocaleQt::on_defaultButton_pressed()
{
    // Changes the running locale at once; nothing is stored before Ok.
    zq_show_failure(
        [this] {
            // The form must be reloaded after the reset, or Ok would write the old control values
            // over the defaults.
            ZQLocale::instance()->set_system_defaults();
            return do_update_display();
        },
        ZQ_HERE);
}

} // namespace ZQTarvel
