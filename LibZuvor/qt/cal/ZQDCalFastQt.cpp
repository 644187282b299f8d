/*
 * Edits a working copy of the manager's fast plan. set_zuvor takes the copy, do_update_display
 * shows it, and save_changes reads the widgets back into it, replacing the manager's plan only
 * with apply. Ticking the fasting box changes the copy at once and refills the page.
 */
#include "LibZuvor/qt/cal/ZQDCalFastQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "ui_ZQDCalFastQt.h"

namespace ZQTarvel {

ZQDCalFastQt::ZQDCalFastQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDCalFastQt)
{
    m_ui->setupUi(this);
    connect(m_ui->fastCheckbox, &QCheckBox::toggled, this, &ZQDCalFastQt::fasting_toggled);
}

ZQDCalFastQt::~ZQDCalFastQt() {}

std::ostream& ZQDCalFastQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDCalFastQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDCalFastQt::set_zuvor(ZQZuvor* zuvor)
{
    m_db = zuvor;
    // A null zuvor leaves the working plan as it was; display and save then return without doing
    // anything.
    if (m_db)
        m_workingPlan = m_db->cal_mgr().fast();
    return ZQErrC_ok;
}

int ZQDCalFastQt::energy_unit() const
{
    const ZQDCalTarget* energy = m_db ? m_db->cal_mgr().target_by_kind(0) : nullptr;
    return energy ? energy->units() : DefaultEnergyUnit;
}

int ZQDCalFastQt::selected_unit() const
{
    const int index = m_ui->unitsCombo->currentIndex();
    // The index is -1 while the combo box is empty, as before its first fill; the Energy target's
    // unit is used then.
    return index < 0 ? energy_unit() : m_ui->unitsCombo->itemData(index).toInt();
}

void ZQDCalFastQt::fasting_toggled(bool checked)
{
    // set_enabled takes both flags together, so Male is worked out again at each toggle and passed
    // along with On.
    m_workingPlan.set_enabled(zq_flag_if(checked, ZQFastPlan::On) |
                              zq_flag_if(m_db && m_db->cal_mgr().male(), ZQFastPlan::Male));
    error_show(do_update_display(), ZQSevSerious);
}

int ZQDCalFastQt::do_update_display()
{
    if (!m_db)
        return ZQErrC_ok;
    // setChecked would emit toggled, and fasting_toggled would call this method again. The earlier
    // blocking state is put back rather than simply switched off.
    const bool blocked = m_ui->fastCheckbox->blockSignals(true);
    m_ui->fastCheckbox->setChecked(m_workingPlan.enabled());
    m_ui->fastCheckbox->blockSignals(blocked);
    ZQSelectListQt* days = m_ui->daysList;
    days->m_ticked.clear();
    if (!m_workingPlan.enabled()) {
        zq_line_edit_set_text(m_ui->energyField, std::string(), ZQLineSet::BlockSignals);
        // A refill without rows: the day list is emptied while the plan is off.
        ZQ_CHECK(days->begin_refill());
        return days->end_refill();
    }
    const int unit = energy_unit();
    zq_line_edit_set_text(m_ui->energyField,
                          ZQUnits::units_format_value(m_workingPlan.energy(), unit, 0, ZQUnitText::BlankNegative),
                          ZQLineSet::BlockSignals);
    const ZQLocale* locale = ZQLocale::instance();
    const int first = locale->first_day();
    ZQ_CHECK(days->begin_refill());
    for (int i = 0; i < 7; ++i) {
        // The days start at the locale's first day and wrap after 6: a first day of 1 lists 1 to 6
        // and then 0. The id is the day number itself, so ticks fit the plan whatever the order.
        const int day = (first + i) % 7;
        days->add_choice(ZQId(day, -1, -1), locale->weekday_name(day, false), false);
    }
    days->m_ticked.set_ids(m_workingPlan.days());
    ZQ_CHECK(days->end_refill());
    days->update_tick_icons();
    days->resizeColumnToContents(0);
    ZQ_CHECK(zq_fill_combo(m_ui->unitsCombo, m_db->cal_mgr().value_units(0), unit));
    cal_label_unit_choices(m_ui->unitsCombo);
    m_ui->remindCheckbox->setChecked(m_workingPlan.do_review());
    return ZQErrC_ok;
}

int ZQDCalFastQt::save_changes(bool apply)
{
    if (!m_db)
        return ZQErrC_ok;
    m_workingPlan.set_days(m_ui->daysList->m_ticked.ids());
    // The text is read in the unit chosen now, which may differ from the one the field was filled
    // in.
    m_workingPlan.set_energy(ZQUnits::units_parse_value(m_ui->energyField->text().trimmed().toStdString(),
                                                        selected_unit(), ZQFlags<ZQParse>()));
    m_workingPlan.set_do_review(m_ui->remindCheckbox->isChecked());
    if (apply) {
        // Stamped before the plan is stored, so the manager's plan carries the review too.
        m_workingPlan.mark_reviewed();
        m_db->cal_mgr().fast_for_edit() = m_workingPlan;
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
