/*
 * Copies a group's details between a ZQDGroup and the form, in both directions. do_update_display
 * fills the widgets from the group and save_changes writes them back to the same object; only a
 * closing save goes on to finish_edit. The schedule has a dialog of its own that works directly on
 * the group, so its button stores the form first and refills it afterwards. Without a group,
 * loading, saving and the schedule button do nothing.
 */
#include "LibZuvor/qt/ZQDGroupEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDGroupEditQt.h"

#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace ZQTarvel {

const char* const ZQDGroupEditQt::EditOperation = "Edit Group";

ZQDGroupEditQt::ZQDGroupEditQt(ZQZuvor* database, ZQDGroup* group, bool isNew, QWidget* parent)
    : ZQDEntryEditPageQt(database, group, isNew, parent), m_zuvor(database), m_group(group),
      m_ui(new Ui::ZQDGroupEditQt)
{
    m_ui->setupUi(this);
    // A scaled font draws a little wider than it measures: a blank's room
    // keeps the labels' last letters clear of the fields.
    int labels = 0;
    for (const QLabel* label : {m_ui->nameLabel, m_ui->prayerTypeLabel, m_ui->scheduleLabel})
        labels = std::max(labels, label->sizeHint().width());
    // With size hints of 60, 90 and 75 pixels and a blank of 4, the label column gets at least 94.
    m_ui->gridLayout->setColumnMinimumWidth(0, labels + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    if (ZQButtonBoxQt* bar = button_box()) {
        bar->add_ok_cancel(this, &ZQDEntryEditPageQt::ok_pressed, this, &ZQDEntryEditPageQt::cancel_pressed);
        bar->set_help(this, "prayer_group_edit.html", "This page lets you edit the details of a prayer group.");
    }
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares its name.
ZQDGroupEditQt::~ZQDGroupEditQt() {}

std::ostream& ZQDGroupEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerGroupEditQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDGroupEditQt::do_update_display()
{
    if (!m_group)
        return ZQErrC_ok;
    zq_line_edit_set_text(m_ui->nameField, m_group->summary());
    const ZQDPrayerSchedule& schedule = m_group->schedule();
    m_ui->scheduleField->setText(QString::fromStdString(schedule.describe()));
    m_ui->scheduleLabel->setText(QString::fromStdString(schedule.kind_name()));
    {
        // Keeps the refill from sending the combo box's change signals as if the user had picked a
        // type. The braces end the blocking right after the fill.
        const QSignalBlocker blocker(m_ui->prayerTypeCombo);
        ZQ_CHECK(m_ui->prayerTypeCombo->fill(m_zuvor->prayer_mgr().prayer_type_choices("<App Default>"),
                                             ZQId(m_group->prayer_type())));
    }
    m_ui->applyCheckbox->setChecked(m_group->use_schedule());
    return ZQErrC_ok;
}

int ZQDGroupEditQt::save_changes(bool closing)
{
    if (!m_group)
        return ZQErrC_ok;
    m_group->set_summary(zq_line_edit_text(m_ui->nameField));
    m_group->set_use_schedule(m_ui->applyCheckbox->isChecked());
    m_group->set_prayer_type(m_ui->prayerTypeCombo->current_id().m_id);
    if (closing)
        ZQ_CHECK(m_zuvor->finish_edit(m_group->id(), EditOperation));
    return ZQErrC_ok;
}

void ZQDGroupEditQt::on_scheduleButton_pressed()
{
    // The typed fields must reach the group before the dialog opens, because the refill at the end
    // reads every field back from the group and would wipe out unsaved text.
    if (!m_group || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure(
            [this] { return ZQDPrayerScheduleEditQt::open_dialog(&m_group->edit_schedule(), date_now(), this); },
            ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

} // namespace ZQTarvel
