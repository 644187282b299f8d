/*
 * Keeps the calorie profile form and the stored profile in step: stored values are written into
 * the widgets, and edits go back through ZQCalMgr, after which the day's figures are worked out
 * again and shown. While do_update_display fills the form it sets m_filling, which makes
 * save_changes and recalculate return at once, so signals raised by filling write nothing back. Ok
 * saves first; it then closes the dialog or, while the manager has no data yet, lets next_step
 * move one tab further and shows the form again.
 */
#include "LibZuvor/qt/cal/ZQDCalUserQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/qt/cal/ZQDCalDailyQt.h"
#include "LibZuvor/qt/cal/ZQDCalFastQt.h"
#include "LibZuvor/qt/cal/ZQDTrackerQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"
#include "ui_ZQDCalUserQt.h"

namespace ZQTarvel {

namespace {

// Kinds passed to target_by_kind, measured_value and value_units. Height and weight go to both
// lookups: their unit comes from the target, their value from a measurement.
const int UserEnergyKind = 0;
const int UserWeightKind = 100;
const int UserHeightKind = 101;
const int UserExerciseKind = 150;

const char* const WeightRangeText =
    "This program uses your height to work out what your weight should be.  It does this using the Body M"
    "ass Index range or BMI.   BMI is a very rough way of working out your ideal weight.   The trouble is"
    " that people are all different shapes and sizes and BMI doesn't cope with this very well - Some of t"
    "he problems it can have are:\n- People who are solidly built may be told they are overweight  when t"
    "hey are fine.\n- People who are lightly built may be told they are fine when they  are actually over"
    "weight.\n- People who are very fit may be told they are overweight.\nThere are much better ways to g"
    "et your ideal weight - The trouble is that they are much more complex than just knowing your height."
    "   The best way to get your weight range is to ask your doctor.   If you have already asked your doc"
    "tor, just un-tick the checkbox and enter the weight range you were given.   If you want the computer"
    " to estimate it, that is fine.   Just be aware that the answer the computer gives may not be right.";
const char* const CalorieIntakeText =
    "This program uses your weight, height, age, activity level and whether you are pregnant to work out "
    "how many calories you should eat to get to your ideal weight.   The calculations here should work fo"
    "r most people, but may not work for all people.   If you have been to a doctor or nutrition expert, "
    "and they have given you a calorie/kilojoule range, then we suggest you use that value instead.   Jus"
    "t un-tick the checkbox and enter the range your doctor gave you.";

// The cast is unchecked, so the field passed in must really be a QLineEdit. Trimming keeps stray
// spaces from counting as an edit in user_read_changed.
std::string user_field_text(const QWidget* field)
{
    return static_cast<const QLineEdit*>(field)->text().trimmed().toStdString();
}
double user_read(const QWidget* field, int unit)
{
    return ZQUnits::units_parse_value(user_field_text(field), unit, ZQFlags<ZQParse>());
}
// A negative value shows nothing.
std::string user_shown(double value, int unit)
{
    return ZQUnits::units_format_value(value, unit, 0, ZQUnitText::BlankNegative);
}
// The stored value while the field still shows it: a value read back from
// its rounded text would drift at every save.
double user_read_changed(const QWidget* field, double stored, int unit)
{
    // If a stored 70.4 shows as 70 and the field still holds 70, then 70.4 comes back untouched;
    // typing 71 takes the other path and returns 71 read in the given unit.
    const std::string typed = user_field_text(field);
    return typed == user_shown(stored, unit) ? stored : ZQUnits::units_parse_value(typed, unit, ZQFlags<ZQParse>());
}
// Signals stay blocked, as textChanged would otherwise start a new recalculation from inside the
// one that is showing its results.
void user_show(QWidget* field, double value, int unit)
{
    zq_line_edit_set_text(static_cast<QLineEdit*>(field), user_shown(value, unit), ZQLineSet::BlockSignals);
}
// An index below 0 means nothing is selected, as in a list that was never filled; the fallback
// then keeps the stored code from being overwritten.
int user_combo_code(const QWidget* combo, int otherwise)
{
    const QComboBox* box = static_cast<const QComboBox*>(combo);
    return box->currentIndex() < 0 ? otherwise : box->currentData().toInt();
}

} // namespace

ZQDCalUserQt::ZQDCalUserQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDCalUserQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    for (ZQDateSelectQt* date : {m_ui->birthdayField, m_ui->pregnantDue})
        connect(date, &ZQDateSelectQt::changed, this, &ZQDCalUserQt::weight_range_changen);
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_ui->heightField), static_cast<QLineEdit*>(m_ui->weightField)})
        connect(field, &QLineEdit::textChanged, this, &ZQDCalUserQt::weight_range_change);
    // Typing a weight limit refreshes the energy part alone. Showing the weight range again as
    // well would rewrite the very field being typed in at each key.
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(m_ui->minimumWeightField), static_cast<QLineEdit*>(m_ui->maximumWeightField)})
        connect(field, &QLineEdit::textChanged, this, &ZQDCalUserQt::calorie_range_change);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             m_ui->maleRadio, m_ui->femaleRadio, m_ui->inactiveRadio, m_ui->sedentaryRadio, m_ui->lightRadio,
             m_ui->moderateRadio, m_ui->heavyRadio, m_ui->weightCheckbox, m_ui->calorieCheckbox})
        connect(b, &QAbstractButton::toggled, this, &ZQDCalUserQt::weight_range_changet);
    for (QComboBox* combo :
         {static_cast<QComboBox*>(m_ui->heightUnitsCombo), static_cast<QComboBox*>(m_ui->weightUnitsCombo),
          static_cast<QComboBox*>(m_ui->calorieUnitsCombo)})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZQDCalUserQt::units_changed);
    connect(m_ui->bmrMethodCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZQDCalUserQt::calorie_range_changei);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDCalUserQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDCalUserQt::cancel_pressed);
    m_ui->heightField->set_select_on_focus(true);
    m_ui->weightField->set_select_on_focus(true);
    m_ui->goalWidget->set_zuvor(zuvor);
    m_ui->trackerWidget->set_zuvor(zuvor);
    m_ui->fastWidget->set_zuvor(zuvor);
    m_ui->dailyWidget->set_zuvor(zuvor);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // relabel_ok writes through m_okButton, so the button has to exist before currentChanged is
    // connected below and before the form is first shown.
    m_okButton = bar->add_ok_cancel(this, &ZQDCalUserQt::ok_pressed, this, &ZQDCalUserQt::cancel_pressed).first;
    bar->set_help(this, "cal_starting.html", "This fills in all the details about yourself.");
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, 1, 0, 0);
    // A tab picked directly says what Ok will do there.
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &ZQDCalUserQt::relabel_ok);
}

ZQDCalUserQt::~ZQDCalUserQt() {}

int ZQDCalUserQt::open_dialog(ZQZuvor* zuvor, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the user's details.");
    if (error_is_failure(ZQDialogQt::open_dialog(new ZQDCalUserQt(zuvor, parent))))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& ZQDCalUserQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("UserDetailsQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Null when the manager has no target of that kind; the callers test for it and skip that part of
// the form.
ZQDCalTarget* ZQDCalUserQt::target(int kind) const
{
    return m_zuvor->cal_mgr().target_by_kind(kind);
}

// Without a target the unit is -1 and the value is still shown. Filling the unit list can raise
// units_changed, which does nothing here because do_update_display has m_filling set around this
// call.
void ZQDCalUserQt::show_measured(QWidget* field, QWidget* units, int kind)
{
    const ZQDCalTarget* t = target(kind);
    const int unit = t ? t->units() : -1;
    user_show(field, m_zuvor->cal_mgr().measured_value(date_now(), kind), unit);
    zq_fill_combo(static_cast<QComboBox*>(units), m_zuvor->cal_mgr().value_units(kind), unit);
    cal_label_unit_choices(static_cast<QComboBox*>(units));
}

// Also runs from recalculate, where m_filling is off, so the check box is blocked by hand: its
// toggled signal would recalculate once more. The earlier blocking state is put back, not simply
// cleared.
int ZQDCalUserQt::show_weight_range()
{
    const ZQDCalTarget* t = target(UserWeightKind);
    if (!t)
        return ZQErrC_ok;
    const bool blocked = m_ui->weightCheckbox->blockSignals(true);
    m_ui->weightCheckbox->setChecked(t->calculated());
    m_ui->weightCheckbox->blockSignals(blocked);
    user_show(m_ui->minimumWeightField, t->minimum(), t->units());
    user_show(m_ui->maximumWeightField, t->maximum(), t->units());
    m_ui->minimumWeightField->setEnabled(!t->calculated());
    m_ui->maximumWeightField->setEnabled(!t->calculated());
    m_ui->weightWarningButton->setVisible(t->calculated());
    return ZQErrC_ok;
}

int ZQDCalUserQt::show_calorie_range()
{
    const ZQDCalTarget* energy = target(UserEnergyKind);
    const ZQDCalTarget* exercise = target(UserExerciseKind);
    // Without both targets there is no energy part to edit.
    m_ui->groupBox_2->setVisible(energy && exercise);
    if (!energy || !exercise)
        return ZQErrC_ok;
    const bool blocked = m_ui->calorieCheckbox->blockSignals(true);
    m_ui->calorieCheckbox->setChecked(energy->calculated());
    m_ui->calorieCheckbox->blockSignals(blocked);
    user_show(m_ui->minimumCalorieField, energy->minimum(), energy->units());
    user_show(m_ui->maximumCalorieField, energy->maximum(), energy->units());
    user_show(m_ui->exerciseField, exercise->minimum(), exercise->units());
    // The exercise field follows the energy target's flag, since one check box governs both
    // targets.
    for (QWidget* w : {m_ui->minimumCalorieField, m_ui->maximumCalorieField, m_ui->exerciseField})
        w->setEnabled(!energy->calculated());
    m_ui->calorieWarningButton->setVisible(energy->calculated());
    ZQ_CHECK(zq_fill_combo(m_ui->calorieUnitsCombo, m_zuvor->cal_mgr().value_units(UserEnergyKind), energy->units()));
    cal_label_unit_choices(m_ui->calorieUnitsCombo);
    return zq_fill_combo(m_ui->bmrMethodCombo, ZQCalMgr::bmr_method_names(), m_zuvor->cal_mgr().bmr_method());
}

int ZQDCalUserQt::do_update_display()
{
    const ZQCalMgr& mgr = m_zuvor->cal_mgr();
    int status = ZQErrC_ok;
    // Has to be set before the first setter below. Without it the first signal would make
    // save_changes write fields that are not filled yet over the stored values.
    m_filling = true;
    {
        zq_line_edit_set_text(m_ui->nameField, mgr.name(), ZQLineSet::BlockSignals);
        m_ui->maleRadio->setChecked(mgr.male());
        m_ui->femaleRadio->setChecked(!mgr.male());
        ZQ_CHECK(m_ui->birthdayField->set_date(mgr.birth_date()));
        ZQ_CHECK(m_ui->pregnantDue->set_date(mgr.pregnant_due()));
        QRadioButton* const levels[] = {m_ui->inactiveRadio, m_ui->sedentaryRadio, m_ui->lightRadio,
                                        m_ui->moderateRadio, m_ui->heavyRadio};
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so
        // exclusivity is lifted while each button is set. Activity 2 leaves just lightRadio
        // checked; activity 7 leaves all five off, and save_changes then keeps the stored level.
        for (int i = 0; i < 5; ++i) {
            // A level out of range checks none.
            levels[i]->setAutoExclusive(false);
            levels[i]->setChecked(i == mgr.activity());
            levels[i]->setAutoExclusive(true);
        }
        show_measured(m_ui->heightField, m_ui->heightUnitsCombo, UserHeightKind);
        show_measured(m_ui->weightField, m_ui->weightUnitsCombo, UserWeightKind);
        status = show_weight_range();
        if (!error_is_failure(status))
            status = show_calorie_range();
        relabel_ok();
    }
    m_filling = false;
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    for (ZQWindowQt* page :
         std::initializer_list<ZQWindowQt*>{m_ui->goalWidget, m_ui->trackerWidget, m_ui->fastWidget, m_ui->dailyWidget})
        if (error_is_failure(page->do_update_display()))
            return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// made refers to m_height or m_weight. It is null until the first real change adds a measurement;
// later changes overwrite that one, so typing 7, 71, 71.5 ends as one measurement and not three.
int ZQDCalUserQt::save_measured(QWidget* field, int kind, ZQDMeasurement*& made)
{
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    ZQDCalTarget* t = target(kind);
    if (!t)
        return ZQErrC_ok;
    const double value = user_read(field, t->units());
    if (made) {
        // No comparison on this path: going back to the earlier value has to overwrite the
        // measurement too.
        made->set_value(value);
    } else if (user_shown(value, t->units()) != user_shown(mgr.measured_value(date_now(), kind), t->units())) {
        // Compared as shown: a value read back from its own text is no change.
        ZQ_CHECK(mgr.add_measurement_at_slot(date_now(), t->id(), value, made));
    }
    return ZQErrC_ok;
}

// Fields are read in the unit they were shown in, so reading comes before set_units. With 180
// typed as centimetres and the list switched to inches, 180 cm is stored first and the next
// display converts it. A failure part way leaves the earlier fields written.
int ZQDCalUserQt::save_changes(bool closing)
{
    if (m_filling)
        return ZQErrC_ok;
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    mgr.set_name(user_field_text(m_ui->nameField));
    mgr.set_male(m_ui->maleRadio->isChecked());
    mgr.set_birth_date(m_ui->birthdayField->date());
    mgr.set_pregnant_due(m_ui->pregnantDue->date());
    const QRadioButton* const levels[] = {m_ui->inactiveRadio, m_ui->sedentaryRadio, m_ui->lightRadio,
                                          m_ui->moderateRadio, m_ui->heavyRadio};
    for (int i = 0; i < 5; ++i)
        if (levels[i]->isChecked())
            mgr.set_activity(i);
    if (error_is_failure(save_measured(m_ui->heightField, UserHeightKind, m_height)))
        return error_add_context(ZQ_HERE);
    // A new unit counts from the next reading: what is typed is in the old one.
    if (ZQDCalTarget* height = target(UserHeightKind))
        height->set_units(user_combo_code(m_ui->heightUnitsCombo, height->units()));
    if (error_is_failure(save_measured(m_ui->weightField, UserWeightKind, m_weight)))
        return error_add_context(ZQ_HERE);
    if (ZQDCalTarget* weight = target(UserWeightKind)) {
        // Set first because it decides whether the limits are read: while the box is ticked the
        // two fields merely show the target's own range.
        weight->set_calculated(m_ui->weightCheckbox->isChecked());
        if (!weight->calculated()) {
            weight->set_minimum(user_read_changed(m_ui->minimumWeightField, weight->minimum(), weight->units()));
            weight->set_maximum(user_read_changed(m_ui->maximumWeightField, weight->maximum(), weight->units()));
        }
        weight->set_units(user_combo_code(m_ui->weightUnitsCombo, weight->units()));
    }
    ZQDCalTarget* energy = target(UserEnergyKind);
    ZQDCalTarget* exercise = target(UserExerciseKind);
    // One check box and one unit list serve both targets, so exercise takes the same flag and unit
    // as energy.
    if (energy && exercise) {
        const bool calculated = m_ui->calorieCheckbox->isChecked();
        energy->set_calculated(calculated);
        exercise->set_calculated(calculated);
        if (!calculated) {
            energy->set_minimum(user_read_changed(m_ui->minimumCalorieField, energy->minimum(), energy->units()));
            energy->set_maximum(user_read_changed(m_ui->maximumCalorieField, energy->maximum(), energy->units()));
            exercise->set_minimum(user_read_changed(m_ui->exerciseField, exercise->minimum(), energy->units()));
        }
        const int unit = user_combo_code(m_ui->calorieUnitsCombo, energy->units());
        energy->set_units(unit);
        exercise->set_units(unit);
    }
    // The list is filled by show_calorie_range only when both energy targets exist; otherwise its
    // index is below 0 and the stored method stays.
    if (m_ui->bmrMethodCombo->currentIndex() >= 0)
        mgr.set_bmr_method(user_combo_code(m_ui->bmrMethodCombo, mgr.bmr_method()));
    for (ZQWindowQt* page : std::initializer_list<ZQWindowQt*>{m_ui->goalWidget, m_ui->trackerWidget, m_ui->fastWidget,
                                                               m_ui->dailyWidget}) {
        ZQWidgetQt* w = dynamic_cast<ZQWidgetQt*>(page);
        if (w && error_is_failure(w->save_changes(closing)))
            return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

// Saving comes first because update_day_figures is given a date and nothing from the widgets: it
// can work only from stored data. The ranges are then read back from the targets. weightToo is
// false when the edit came from a weight limit or from the method list.
void ZQDCalUserQt::recalculate(bool weightToo)
{
    if (m_filling)
        return;
    zq_show_failure(
        [&] {
            ZQ_CHECK(save_changes(false));
            ZQ_CHECK(m_zuvor->cal_mgr().update_day_figures(date_now()));
            if (weightToo)
                ZQ_CHECK(show_weight_range());
            return show_calorie_range();
        },
        ZQ_HERE);
}

// One slot per signal signature. The argument is ignored, since save_changes reads the whole form
// anyway.
void ZQDCalUserQt::weight_range_change(const QString&)
{
    recalculate(true);
}

void ZQDCalUserQt::weight_range_changet(bool)
{
    recalculate(true);
}

void ZQDCalUserQt::weight_range_changen()
{
    recalculate(true);
}

void ZQDCalUserQt::calorie_range_change(const QString&)
{
    recalculate(false);
}

void ZQDCalUserQt::calorie_range_changet(bool)
{
    recalculate(false);
}

void ZQDCalUserQt::calorie_range_changei(int)
{
    recalculate(false);
}

// Saving reads the typed text in the old unit and then stores the new one; the full display that
// follows turns the numbers, height and weight included, into it. While the form is being filled
// neither half does anything.
void ZQDCalUserQt::units_changed(int)
{
    zq_show_failure(
        [this] {
            ZQ_CHECK(save_changes(false));
            return m_filling ? ZQErrC_ok : do_update_display();
        },
        ZQ_HERE);
}

// Once the profile has data the button keeps its label. Before that the label follows the current
// tab, so a tab change made by next_step updates it through currentChanged.
void ZQDCalUserQt::relabel_ok()
{
    if (!m_zuvor->cal_mgr().has_data())
        m_okButton->setText(m_ui->tabWidget->currentWidget() == m_ui->fastTab ? "Finished" : "Next");
}

// Connected by its name through Qt's on_object_signal rule and not held back by m_filling, so the
// pregnancy group also follows when do_update_display switches the button.
void ZQDCalUserQt::on_maleRadio_toggled(bool checked)
{
    m_ui->pregnantGroup->setEnabled(!checked);
}

void ZQDCalUserQt::on_weightWarningButton_pressed()
{
    ZQMessageBoxQt::show_message("Weight Range", WeightRangeText, this);
}

void ZQDCalUserQt::on_calorieWarningButton_pressed()
{
    ZQMessageBoxQt::show_message("Calorie Intake", CalorieIntakeText, this);
}

// The return value is the status; whether the set-up is over comes back in finished. The first
// five tabs simply lead to the next one, the tracker and daily tabs save their page as well, and a
// tab not handled above, such as fastTab, ends the set-up.
int ZQDCalUserQt::next_step(bool& finished)
{
    finished = false;
    QTabWidget* tabs = m_ui->tabWidget;
    QWidget* tab = tabs->currentWidget();
    QWidget* const order[] = {m_ui->infoTab,   m_ui->sexTab,  m_ui->activityTab,
                              m_ui->weightTab, m_ui->goalTab, m_ui->trackerTab};
    for (size_t i = 0; i + 1 < sizeof(order) / sizeof(order[0]); ++i)
        if (tab == order[i]) {
            tabs->setCurrentWidget(order[i + 1]);
            return ZQErrC_ok;
        }
    if (tab == m_ui->trackerTab) {
        tabs->setCurrentWidget(m_ui->dailyTab);
        // Saved before use_tracker is asked, as the answer may have been changed on this very tab.
        ZQ_CHECK(m_ui->trackerWidget->save_changes(true));
        // Daily values come from the tracker.
        if (!m_zuvor->cal_mgr().tracker().use_tracker())
            tabs->setCurrentWidget(m_ui->fastTab);
        return ZQErrC_ok;
    }
    if (tab == m_ui->dailyTab) {
        tabs->setCurrentWidget(m_ui->fastTab);
        return m_ui->dailyWidget->save_changes(true);
    }
    finished = true;
    return m_zuvor->cal_mgr().finish_user_details(true);
}

// A save that fails seriously leaves the dialog open on the same tab, with the typed values still
// in the fields.
void ZQDCalUserQt::ok_pressed()
{
    if (m_closing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (m_zuvor->cal_mgr().has_data()) {
        close_dialog(ZQErrC_ok);
        return;
    }
    bool finished = false;
    if (zq_show_failure([&] { return next_step(finished); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (finished) {
        close_dialog(ZQErrC_ok);
        return;
    }
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Passes on the cancel through the close code; values that save_changes has already written are
// not put back by this method.
void ZQDCalUserQt::cancel_pressed()
{
    if (!m_closing)
        close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
