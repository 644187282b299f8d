/*
 * Lists the calorie slots of the wanted kinds and closes with the picked slot's id, its sign
 * telling whether the record is a plan. The flags given to open_dialog become booleans in the
 * constructor. do_update_display reads them to fill the list and set the radio buttons, and the
 * selection handler reads the plan button back. Picking a slot and cancelling both end in
 * close_dialog, whose value is the answer.
 */
#include "LibZuvor/qt/cal/ZQDMealSelectQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibZuvor/qt/cal/ZQCalDialogOpen.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "ui_ZQDMealSelectQt.h"

namespace ZQTarvel {

ZQDMealSelectQt::ZQDMealSelectQt(ZQZuvor* zuvor, ZQFlags<ZQMealPick> pick, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDMealSelectQt), m_zuvor(zuvor), m_meals(pick.has(ZQMealPick::Meals)),
      m_exercise(pick.has(ZQMealPick::Exercise)), m_measurement(pick.has(ZQMealPick::Measurement)),
      m_planned(pick.has(ZQMealPick::Planned)), m_hidePlanned(pick.has(ZQMealPick::HidePlanned))
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDMealSelectQt::cancel_pressed, "Cancel the meal");
    bar->set_help(this, "cal_meals.html", "This lets you select a meal to add for.");
    // Rejecting the dialog takes the same path as its close button, so that too is answered with
    // 0.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDMealSelectQt::cancel_pressed);
}

ZQDMealSelectQt::~ZQDMealSelectQt() {}

std::ostream& ZQDMealSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("MealSelectQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDMealSelectQt::open_dialog(ZQZuvor* zuvor, ZQFlags<ZQMealPick> pick, const ZQSlotQt& receiver, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor to pick a meal of.");
    ZQDMealSelectQt* dialog = new ZQDMealSelectQt(zuvor, pick, parent);
    return zq_cal_open_dialog(dialog, receiver, ZQ_HERE);
}

int ZQDMealSelectQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->mealList;
    ZQPtrArray<ZQDMeal> offered;
    m_zuvor->cal_mgr().meal_slots(offered, zq_flag_if(m_meals, ZQSlotKinds::Meals) |
                                               zq_flag_if(m_exercise, ZQSlotKinds::Exercise) |
                                               zq_flag_if(m_measurement, ZQSlotKinds::Measurement));
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < offered.count(); ++i)
        if (const ZQDMeal* m = offered.get(i))
            list->add_item(ZQId(m->id(), -1, m_zuvor->group_number()), m->name());
    ZQ_CHECK(list->end_refill());
    // HidePlanned wins when Planned is set as well. The actual button is still ticked behind the
    // hidden frame, because the selection handler reads planRadio whether or not it can be seen.
    if (m_hidePlanned) {
        m_ui->planFrame->hide();
        m_ui->actualRadio->setChecked(true);
    } else if (m_planned) {
        m_ui->planRadio->setChecked(true);
    } else {
        m_ui->actualRadio->setChecked(true);
    }
    return ZQErrC_ok;
}

void ZQDMealSelectQt::on_mealList_idSelected()
{
    // A selection that arrives while the dialog is closing must not answer a second time.
    if (m_closing)
        return;
    // An id that matches no slot leaves the dialog open for another pick.
    m_chosen = m_ui->mealList->m_selected.first_id();
    const ZQDMeal* meal = m_zuvor->cal_mgr().find_meal(m_chosen);
    if (!meal)
        return;
    // A slot four hours or more ahead is a plan whatever is ticked.
    const bool planned =
        m_ui->planRadio->isChecked() || meal->is_in_future(m_zuvor->cal_mgr().day_page().date());
    // Slot 7 is answered as 7 for an actual record and as -7 for a plan. This needs ids above 0,
    // since 0 is the answer of a cancel.
    close_dialog(planned ? -m_chosen : m_chosen);
}

void ZQDMealSelectQt::cancel_pressed()
{
    if (!m_closing)
        close_dialog(0);
}

} // namespace ZQTarvel
