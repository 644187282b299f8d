/*
 * Edits one calorie record through widgets that do_update_display fills and save_changes reads
 * back, with confirm_save checking the time in between. The item does not wait for the save: the
 * picker's answer comes to input_selected, which changes the record at once and refills the page.
 * editValues_pressed opens the value editor on the record's one-off item, refills the page and
 * goes straight on to ok_pressed.
 */
#include "LibZuvor/qt/cal/ZQDRecordEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "ui_ZQDRecordEditQt.h"

#include <QPushButton>
#include <QSignalBlocker>

#include <cstdlib>

namespace ZQTarvel {

const char* const ZQDRecordEditQt::EditOperation = "Edit Record";

ZQDRecordEditQt::ZQDRecordEditQt(ZQZuvor* database, ZQDRecord* record, bool isNew, QWidget* parent)
    : ZQDEntryEditPageQt(database, record, isNew, parent), m_zuvor(database), m_record(record),
      m_ui(new Ui::ZQDRecordEditQt)
{
    m_ui->setupUi(this);
    if (ZQButtonBoxQt* bar = button_box()) {
        bar->add_ok_cancel(this, &ZQDEntryEditPageQt::ok_pressed, this, &ZQDEntryEditPageQt::cancel_pressed);
        // The button is there only when the record holds an item of its own as the page is built.
        // editValues_pressed tests for the item again before using it.
        if (m_record && m_record->one_off_input())
            bar->add_button("Edit Values", "Edit the values for a one-off record.",
                            ZQButton::AtStart | ZQButton::Separate, this, &ZQDRecordEditQt::editValues_pressed);
        bar->set_help(this, "cal_add.html", "This lets you edit a single zuvor record.");
    }
    ZQLineEditQt::add_browse_button(m_ui->timeField, this, &ZQDRecordEditQt::date_browsed);
    // The food field is read-only: its button, the way to the picker, is shown all the same.
    if (QPushButton* pick = ZQLineEditQt::add_browse_button(m_ui->foodField, this, &ZQDRecordEditQt::edit_input_pressed)) {
        pick->show();
        m_ui->foodField->update_buttons();
    }
    m_ui->plannedCheckBox->show();
}

ZQDRecordEditQt::~ZQDRecordEditQt() {}

std::ostream& ZQDRecordEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("RecordEditQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDRecordEditQt::do_update_display()
{
    if (!m_record)
        return ZQErrC_ok;
    ZQCalMgr& cal = m_zuvor->cal_mgr();
    // The stored item comes first, and the record's one-off item stands in when the id finds
    // nothing. Only a record with neither is an error.
    const ZQDInput* input = cal.find_input(m_record->input_id());
    if (!input)
        input = m_record->one_off_input();
    if (!input)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
    // The record's slot decides which other slots may be offered, so the page cannot be filled
    // without it.
    const ZQDMeal* meal = cal.find_meal(m_record->meal_id());
    if (!meal)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: meal != nullptr");
    {
        // A food moves only between eating slots, an exercise between exercise slots.
        const QSignalBlocker blocker(m_ui->mealCombo);
        // Clearing and adding move the combo's current index, and the blocker keeps that from
        // passing for a choice by the user.
        m_ui->mealCombo->clear();
        const ZQDBContainer<ZQDMeal>& meals = cal.cal_data().meals();
        for (int i = 0; i < meals.count(); ++i) {
            // Two slots count as the same kind when their measurement_id is equal: a record in a
            // slot with 3 is offered the other slots with 3 and none with 4. Empty entries and
            // slots in state 'D' are left out.
            const ZQDMeal* m = meals.get(i);
            if (!m || m->state() == 'D' || m->measurement_id() != meal->measurement_id())
                continue;
            // The slot's id travels as the entry's data because rows and container positions drift
            // apart. If position 1 is skipped, the slot at position 2 can end up in row 1, so
            // save_changes must read the data and not the row.
            m_ui->mealCombo->addItem(QString::fromStdString(m->name()), m->id());
            // addItem appends, so the slot just added is in the last row, count() - 1.
            if (m == meal)
                m_ui->mealCombo->setCurrentIndex(m_ui->mealCombo->count() - 1);
        }
    }
    zq_line_edit_set_text(m_ui->timeField, m_record->time_slot().format(std::string()));
    // The quantity is written by the same locale that parses it in save_changes, so both sides
    // agree on the decimal separator.
    zq_line_edit_set_text(m_ui->quantityField, ZQLocale::instance()->format_number(m_record->quantity(), "%g"));
    zq_line_edit_set_text(m_ui->foodField, input->name());
    m_ui->plannedCheckBox->setChecked(m_record->is_planned());
    return ZQErrC_ok;
}

bool ZQDRecordEditQt::confirm_save()
{
    // refuse_invalid_time returns true when it refuses, so the answer is turned round: true lets
    // the save go on.
    return !ZQDValueEditQt::refuse_invalid_time(ZQDateSlot(date_from_text(zq_line_edit_text(m_ui->timeField))),
                                                this);
}

int ZQDRecordEditQt::save_changes(bool closing)
{
    if (!m_record)
        return ZQErrC_ok;
    // A combo with nothing selected has index -1. Its data would convert to 0, and the record
    // would be given slot 0.
    if (m_ui->mealCombo->currentIndex() >= 0)
        m_record->set_meal_id(m_ui->mealCombo->currentData().toInt());
    // A time that is no date keeps the one before; OK refuses it.
    const ZQDate when = date_from_text(zq_line_edit_text(m_ui->timeField));
    if (when.is_valid())
        m_record->set_time_slot(ZQDateSlot(when));
    m_record->set_quantity(ZQLocale::instance()->parse_double(zq_line_edit_text(m_ui->quantityField)));
    m_record->set_planned(m_ui->plannedCheckBox->isChecked());
    // Other saves leave the changes in the record and its edit unfinished.
    if (closing)
        ZQ_CHECK(m_zuvor->finish_edit(m_record->id(), EditOperation));
    return ZQErrC_ok;
}

void ZQDRecordEditQt::date_browsed()
{
    const ZQDate when = date_from_text(zq_line_edit_text(m_ui->timeField));
    zq_show_failure(
        [&] { return ZQDateTimeSelectQt::select_date_string(this, &ZQDRecordEditQt::date_selected, true, when, this); },
        ZQ_HERE);
}

// The picker's text goes into the field unparsed; confirm_save and save_changes parse it later.
void ZQDRecordEditQt::date_selected(string date) { zq_line_edit_set_text(m_ui->timeField, date); }

void ZQDRecordEditQt::edit_input_pressed()
{
    if (!m_record)
        return;
    // When the slot is not found the picker still opens, without the Food flag and with an empty
    // category.
    const ZQDMeal* meal = m_zuvor->cal_mgr().find_meal(m_record->meal_id());
    const bool food = meal && meal->is_meal_slot();
    const std::string categories = meal ? meal->category() : std::string();
    const bool planned = m_record->is_planned();
    zq_show_failure(
        [&] {
            // HidePlan is passed every time because the planned state belongs to this page's check
            // box.
            return ZQDInputSelectQt::open_dialog(
                m_zuvor,
                zq_flag_if(food, ZQInputPick::Food) | zq_flag_if(planned, ZQInputPick::Planned) | ZQInputPick::HidePlan,
                categories, std::string(), nullptr, ZQSlotQt(this, "1input_selected(int)"), this);
        },
        ZQ_HERE);
}

void ZQDRecordEditQt::input_selected(int inputId)
{
    if (!m_record)
        return;
    ZQCalMgr& cal = m_zuvor->cal_mgr();
    // The sign says planned; the page keeps its own planned state.
    const int id = std::abs(inputId);
    // A one-off record keeps its own item, which is rebased on the chosen one, while other records
    // simply point to the new id. An answer of -12 selects item 12 in both cases, and 0 leaves the
    // record as it is.
    if (m_record->one_off_input()) {
        if (const ZQDInput* chosen = id > 0 ? cal.find_input(id) : nullptr)
            m_record->rebase_one_off_input(*chosen, cal);
    } else if (id != 0) {
        m_record->set_input_id(id);
    }
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDRecordEditQt::editValues_pressed()
{
    if (!m_record || !m_record->one_off_input())
        return;
    // Modal here: the record is saved and committed once the values are in.
    error_show(
        ZQDValueEditQt::open_dialog(m_zuvor, m_record, m_record->one_off_input(), false, ZQSlotQt(), parentWidget()),
        ZQSevSerious);
    // The page is refilled before ok_pressed because a save copies the fields into the record, and
    // stale text would overwrite what the value editor changed there.
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    ok_pressed();
}

} // namespace ZQTarvel
