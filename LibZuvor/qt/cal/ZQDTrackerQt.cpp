/*
 * Shows and edits a working copy of the tracker settings, m_tracker. Toggling one of the connected
 * buttons reads the whole page into the copy, cleans the copy up and redraws the page from it, so
 * the visible groups follow the settings. The manager's own settings change in save_changes with
 * commit, and that call also prepares the targets when the tracker goes from off to on. set_zuvor
 * must run before a commit can store anything.
 */
#include "LibZuvor/qt/cal/ZQDTrackerQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibZuvor/qt/cal/ZQCalCategoryEdit.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "ui_ZQDTrackerQt.h"

#include <QCheckBox>
#include <QRadioButton>

namespace ZQTarvel {

namespace {

// Category names that are looked up in and added to targets as text, so they must match the names
// used there exactly.
const char* const TrackerDailyCategory = "Daily";
const char* const TrackerDaySoFarCategory = "Day so far";

// Sets the button without its toggled signal, which for the connected buttons would run
// settings_toggled in the middle of a refresh and read boxes not yet updated. The former blocking
// state is put back instead of plain false, so a block set by a caller survives.
void set_quietly(QAbstractButton* button, bool on)
{
    const bool blocked = button->blockSignals(true);
    button->setChecked(on);
    button->blockSignals(blocked);
}

} // namespace

ZQDTrackerQt::ZQDTrackerQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDTrackerQt)
{
    m_ui->setupUi(this);
    // Of each radio pair just one button is connected, since a switch between the two changes both
    // and one reaction is enough. The VO2Max and BloodOX boxes are not connected; no group's
    // visibility is computed from them, and save_changes reads them with the rest.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             m_ui->trackerCheckbox, m_ui->useDayRadio, m_ui->recordStepsCheckbox, m_ui->recordTotalCheckbox,
             m_ui->recordActiveCheckbox, m_ui->recordSleepCheckbox, m_ui->recordHeartrateCheckbox,
             m_ui->recordFloorsCheckbox, m_ui->recordATimeCheckbox, m_ui->totalTrackerRadio,
             m_ui->activeTrackerRadio})
        connect(b, &QAbstractButton::toggled, this, &ZQDTrackerQt::settings_toggled);
}

ZQDTrackerQt::~ZQDTrackerQt() {}

std::ostream& ZQDTrackerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TrackerQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDTrackerQt::set_zuvor(ZQZuvor* zuvor)
{
    m_db = zuvor;
    // With a null zuvor the page keeps its former copy and can still be drawn, but save_changes
    // then stores nothing.
    if (m_db)
        m_tracker = m_db->cal_mgr().tracker();
    return ZQErrC_ok;
}

int ZQDTrackerQt::do_update_display()
{
    const ZQDTracker& t = m_tracker;
    set_quietly(m_ui->trackerCheckbox, t.use_tracker());
    zq_line_edit_set_text(m_ui->nameField, t.name(), ZQLineSet::BlockSignals);
    set_quietly(m_ui->useDayRadio, t.all_day());
    // The two radios get opposite values, so whichever way the setting stands one of them is set
    // to true.
    set_quietly(m_ui->useExerciseRadio, !t.all_day());
    set_quietly(m_ui->recordStepsCheckbox, t.record_steps());
    set_quietly(m_ui->recordActiveCheckbox, t.record_active());
    set_quietly(m_ui->recordTotalCheckbox, t.record_total());
    set_quietly(m_ui->recordSleepCheckbox, t.record_sleep());
    set_quietly(m_ui->recordHeartrateCheckbox, t.record_hr());
    set_quietly(m_ui->recordFloorsCheckbox, t.record_floors());
    set_quietly(m_ui->recordATimeCheckbox, t.record_atime());
    set_quietly(m_ui->recordVO2Max, t.record_vo2max());
    set_quietly(m_ui->recordBloodOX, t.record_blood_ox());
    // One three-way setting feeds two radio pairs. CalcTrackerTotal picks the tracker for the
    // total, CalcActive picks it for the active energy alone, and CalcProgram leaves both pairs on
    // their other button.
    const bool trackerTotal = t.calc() == ZQDTracker::CalcTrackerTotal;
    const bool trackerActive = t.calc() == ZQDTracker::CalcActive;
    set_quietly(m_ui->totalTrackerRadio, trackerTotal);
    set_quietly(m_ui->totalZQTarvelRadio, !trackerTotal);
    set_quietly(m_ui->activeTrackerRadio, trackerActive);
    set_quietly(m_ui->activeExerciseRadio, !trackerActive);

    const bool use = t.use_tracker();
    // Each condition includes the one before it, so hiding a level hides those that depend on it.
    // A tracker worn for exercise only shows useGroup but neither the recording nor the total and
    // active groups.
    const bool allDay = use && t.all_day();
    const bool total = allDay && t.record_total();
    m_ui->useGroup->setVisible(use);
    m_ui->recordGroup->setVisible(allDay);
    m_ui->totalGroup->setVisible(total);
    // When the total comes from the tracker, there is no separate choice for the active energy.
    m_ui->activeGroup->setVisible(total && t.record_active() && !trackerTotal);
    m_ui->totalLabel->setText(QString::fromStdString(t.energy_formula()));
    return ZQErrC_ok;
}

void ZQDTrackerQt::prepare_targets()
{
    ZQCalMgr& mgr = m_db->cal_mgr();
    // One live target that already takes daily exercise records is enough to leave all targets as
    // they are, so a set-up made earlier is not altered.
    for (int i = 0; i < mgr.target_count(); ++i) {
        const ZQDCalTarget* t = mgr.target_at(i);
        if (t && t->state() != 'D' && t->applies_to(ZQCalSide::Exercise, TrackerDailyCategory))
            return;
    }
    // Pairs a target's value kind with the setting that says whether the tracker records it;
    // daySoFar also lets the target take the records of the day up to now.
    struct Reading {
        int kind;
        bool recorded;
        bool daySoFar;
    };
    const ZQDTracker& k = m_tracker;
    const Reading readings[] = {{180, k.record_steps(), true},   {152, k.record_total(), false},
                                {151, k.record_active(), false}, {160, k.record_sleep(), false},
                                {170, k.record_hr(), false},     {190, k.record_floors(), false},
                                {200, k.record_atime(), false},  {105, k.record_vo2max(), false},
                                {107, k.record_blood_ox(), false}};
    for (int i = 0; i < mgr.target_count(); ++i) {
        ZQDCalTarget* t = mgr.target_at(i);
        if (!t || t->state() == 'D')
            continue;
        // Several targets of one kind all get the category. A target whose reading is not
        // recorded, or whose kind is not in the table, stays as it is.
        for (const Reading& r : readings) {
            if (r.kind != t->value_kind() || !r.recorded)
                continue;
            zq_cal_edit_categories(*t, [&](ZQDCalTarget& edited) {
                edited.include_category(TrackerDailyCategory);
                if (r.daySoFar)
                    edited.include_category(TrackerDaySoFarCategory);
            });
        }
    }
}

int ZQDTrackerQt::save_changes(bool commit)
{
    ZQDTracker& t = m_tracker;
    t.set_use_tracker(m_ui->trackerCheckbox->isChecked());
    t.set_name(m_ui->nameField->text().toStdString());
    t.set_all_day(m_ui->useDayRadio->isChecked());
    t.set_record_steps(m_ui->recordStepsCheckbox->isChecked());
    t.set_record_total(m_ui->recordTotalCheckbox->isChecked());
    t.set_record_active(m_ui->recordActiveCheckbox->isChecked());
    t.set_record_sleep(m_ui->recordSleepCheckbox->isChecked());
    t.set_record_hr(m_ui->recordHeartrateCheckbox->isChecked());
    t.set_record_floors(m_ui->recordFloorsCheckbox->isChecked());
    t.set_record_atime(m_ui->recordATimeCheckbox->isChecked());
    t.set_record_vo2max(m_ui->recordVO2Max->isChecked());
    t.set_record_blood_ox(m_ui->recordBloodOX->isChecked());
    // The total is asked first, so it wins if both tracker radios are on. The active choice is
    // then not kept: the next refresh shows the other active button.
    if (m_ui->totalTrackerRadio->isChecked())
        t.set_calc(ZQDTracker::CalcTrackerTotal);
    else if (m_ui->activeTrackerRadio->isChecked())
        t.set_calc(ZQDTracker::CalcActive);
    else
        t.set_calc(ZQDTracker::CalcProgram);
    // Done before the commit test, so that the copy shown after a toggle has been through the same
    // clean-up as a stored one.
    ZQ_CHECK(t.sanitise());
    if (!commit || !m_db)
        return ZQErrC_ok;
    // Must come before the assignment below, which overwrites the old use_tracker value that this
    // compares with. Later commits with the tracker already on do not touch the targets.
    if (!m_db->cal_mgr().tracker().use_tracker() && t.use_tracker())
        prepare_targets();
    m_db->cal_mgr().tracker_for_edit() = t;
    return ZQErrC_ok;
}

void ZQDTrackerQt::settings_toggled()
{
    // Saving comes first because the refresh draws from m_tracker; the other way round, it would
    // put the toggled button back. Saving also reads the name field, so a name being typed
    // survives the redraw.
    if (error_show(save_changes(false), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    // Groups may have appeared or gone, so the energy line is scrolled back into view with a
    // margin of 50 pixels.
    m_ui->scrollArea->ensureWidgetVisible(m_ui->totalLabel, 50, 50);
}

} // namespace ZQTarvel
