#include "AppVEDariruZozod/qt/DayTypeQt.h"

#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/DayTypeEntryQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_DayTypeQt.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace {

const char* const YesSpec = "Yes#Default#Shortcut:y";
const char* const NoSpec = "No#Escape#Shortcut:n";

} // namespace

DayTypeQt::DayTypeQt(Zuvor* zuvor, ResourceCalendar* calendar, const ZQId& target, QWidget* parent)
    : OkCancelDialogQt(parent), m_ui(new Ui::DayTypeQt), m_zuvor(zuvor), m_calendar(calendar), m_target(target)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    setup_ok_cancel(bar, m_ui->mButtonBox);
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected entry.", ZQButton::AtStart, this,
                    &DayTypeQt::delete_pressed, "Del");
    bar->add_button(":/LibGui/images/32/Import.png", "Import the time from another day type", ZQButton::AtStart, this,
                    &DayTypeQt::import_pressed);
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected time slice.", ZQButton::AtStart, this,
                    &DayTypeQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new time slice.", ZQButton::AtStart, this,
                    &DayTypeQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "zuvor_workhours.html",
                  "This dialog lets you add or edit a new type of day to use in the calendar.");
    connect(m_ui->timeList, &ZQTreeWidgetQt::idActivated, this, &DayTypeQt::item_activated);
    connect(m_ui->linkCheckbox, &QCheckBox::toggled, this, &DayTypeQt::link_changed);
    for (int weekday = 0; weekday < kWeekDays; ++weekday)
        connect(link_combo(weekday), &ZQComboBoxQt::idSelected, this, &DayTypeQt::link_combo_changed);
    m_ui->timeList->m_colSpec.set_mode(1);
    m_ui->stack->setCurrentWidget(m_ui->refPage);

    if (m_calendar && m_target.m_id >= 0 && m_target.m_id < m_calendar->day_type_count())
        m_dayType = *m_calendar->get_day_type(m_target.m_id);
    else
        m_target.m_id = -1;
}

DayTypeQt::~DayTypeQt() {}

std::ostream& DayTypeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DayTypeQt", stream, indent);
    d.add("m_target", std::to_string(m_target.m_id) + "/" + std::to_string(m_target.m_seq));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int DayTypeQt::open_dialog(Zuvor* zuvor, ResourceCalendar* calendar, const ZQId& target, QWidget* parent)
{
    if (target.m_id >= 0 && (!calendar || target.m_id >= calendar->day_type_count()))
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Invalid index %d", target.m_id);
    DayTypeQt* dialog = new DayTypeQt(zuvor, calendar, target, parent);
    if (target.m_id >= 0 && target.m_seq >= 0)
        dialog->item_activated(ZQId(target.m_seq, -1, -1));
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

bool DayTypeQt::is_default_calendar() const
{
    return !m_zuvor || m_calendar == &m_zuvor->get_calendar();
}

ZQComboBoxQt* DayTypeQt::link_combo(int weekday) const
{
    ZQComboBoxQt* const combos[kWeekDays] = {m_ui->day7Combo, m_ui->day1Combo, m_ui->day2Combo, m_ui->day3Combo,
                                             m_ui->day4Combo, m_ui->day5Combo, m_ui->day6Combo};
    return weekday >= 0 && weekday < kWeekDays ? combos[weekday] : nullptr;
}

void DayTypeQt::fill_link_combo(ZQComboBoxQt* combo, int weekday)
{
    combo->setStyleSheet(QString());
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (!is_default_calendar()) {
        std::string text = "Default";
        if (const DayType* standard = m_zuvor->get_calendar().standard_day_type(weekday))
            text += " (" + standard->name() + ")";
        combo->add_item(ZQId(-1, -1, -1), text);
    }
    for (int i = 0; m_calendar && i < m_calendar->day_type_count(); ++i)
        if (const DayType* t = m_calendar->get_day_type(i))
            combo->add_item(ZQId(t->id(), -1, -1), t->name());
    combo->select_id(ZQId(m_dayType.link_for(weekday), -1, -1));
}

int DayTypeQt::do_update_display()
{
    zq_line_edit_set_text(m_ui->nameField, m_dayType.name());
    {
        const QSignalBlocker blocker(m_ui->linkCheckbox);
        m_ui->linkCheckbox->setChecked(m_dayType.is_linked());
    }
    if (m_dayType.is_linked()) {
        m_ui->stack->setCurrentWidget(m_ui->refPage);
        for (int weekday = 1; weekday <= kWeekDays; ++weekday)
            fill_link_combo(link_combo(weekday % kWeekDays), weekday % kWeekDays);
        // A scroll area does not pass its contents' width on: the names show whole.
        QScrollArea* area = m_ui->scrollArea;
        area->setMinimumWidth(m_ui->scrollAreaWidget->sizeHint().width() + 2 * area->frameWidth()
                              + area->verticalScrollBar()->sizeHint().width());
        if (layout())
            layout()->activate();
        return ZQErrC_ok;
    }
    m_ui->stack->setCurrentWidget(m_ui->timePage);
    // The list fits its columns to the window: the window first takes the
    // size its button bar needs.
    if (layout())
        layout()->activate();
    ZQTreeWidgetQt* list = m_ui->timeList;
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < m_dayType.entry_count(); ++i) {
        const DayTypeEntry* e = m_dayType.get_entry(i);
        if (!e)
            continue;
        const std::string duration =
            e->duration().to_hms_text(false) + "/" + m_dayType.total_time(e->time_type()).to_hms_text(false);
        const TimeType* type = m_zuvor ? m_zuvor->find_time_type(e->time_type()) : nullptr;
        list->add_item(ZQId(i, -1, -1), DayTypeEntry::time_text(e->start()), DayTypeEntry::time_text(e->end()),
                       duration, type ? type->name() : std::string(), e->comment());
    }
    ZQ_CHECK(list->end_refill());
    // The columns show whole: the list, and with it the window, is as wide as they are.
    int columns = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    const QAbstractItemView* view = list;
    for (int c = 0; c < list->columnCount(); ++c)
        columns += std::max(view->sizeHintForColumn(c), list->header()->sectionSizeHint(c));
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    list->setMinimumWidth(std::max(list->minimumWidth(), columns));
    if (layout())
        layout()->activate();
    return ZQErrC_ok;
}

void DayTypeQt::on_nameField_textChanged(QString)
{
    error_show(save_changes(false), ZQSevSerious);
}

int DayTypeQt::save_changes(bool closing)
{
    m_dayType.set_name(m_ui->nameField->text().toStdString());
    if (!closing)
        return ZQErrC_ok;
    std::string message;
    if (!m_dayType.check_overlaps(message)) {
        // The check sorted the slices: the rows name them by position.
        ZQ_CHECK(do_update_display());
        ZQMessageBoxQt::show_message("Time Slot Warning", message, this);
        return ZQErrC_okCancel;
    }
    if (!m_calendar)
        return ZQErrC_ok;
    if (m_target.m_id < 0)
        ZQ_CHECK(m_calendar->add_day_type(new DayType(m_dayType)));
    else
        *m_calendar->get_day_type(m_target.m_id) = m_dayType;
    return ZQErrC_ok;
}

void DayTypeQt::edit_slice(int index)
{
    if (error_show(DayTypeEntryQt::open_dialog(m_zuvor, &m_dayType, index, this), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(m_dayType.sort_entries(), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void DayTypeQt::add_pressed()
{
    edit_slice(-1);
}

void DayTypeQt::edit_pressed()
{
    const int index = m_ui->timeList->m_selected.first_id();
    if (index < 0)
        return;
    edit_slice(index);
}

void DayTypeQt::item_activated(ZQId id)
{
    if (id.m_id < 0)
        return;
    edit_slice(id.m_id);
}

void DayTypeQt::delete_pressed()
{
    const int index = m_ui->timeList->m_selected.first_id();
    if (index < 0)
        return;
    ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &DayTypeQt::confirm_delete, "Delete Time Type",
                                      "Are you sure you want to delete?", std::string(), YesSpec, NoSpec,
                                      std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void DayTypeQt::confirm_delete(string option, ZQId id)
{
    if (option != YesSpec)
        return;
    if (error_show(m_dayType.remove_entry(id.m_id), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void DayTypeQt::import_pressed()
{
    std::vector<std::string> names;
    for (int i = 0; m_calendar && i < m_calendar->day_type_count(); ++i)
        if (const DayType* t = m_calendar->get_day_type(i))
            names.push_back(t->name());
    std::sort(names.begin(), names.end());
    error_show(ZQSelectBoxQt::select_from_list(this, &DayTypeQt::import_selected, "Import",
                                               "Select a day type to import from", names, false, this),
               ZQSevSerious);
}

void DayTypeQt::import_selected(string name)
{
    if (const DayType* source = m_calendar ? m_calendar->find_day_type_by_name(name) : nullptr)
        m_dayType.import_entries(*source);
    error_show(do_update_display(), ZQSevSerious);
}

void DayTypeQt::link_changed(bool enabled)
{
    if (m_calendar)
        m_dayType.link_to_week(enabled, *m_calendar);
    error_show(do_update_display(), ZQSevSerious);
}

void DayTypeQt::link_combo_changed(ZQId id)
{
    for (int weekday = 0; weekday < kWeekDays; ++weekday)
        if (sender() == link_combo(weekday)) {
            m_dayType.set_link(weekday, id.m_id);
            return;
        }
}

} // namespace ZQTarvel
