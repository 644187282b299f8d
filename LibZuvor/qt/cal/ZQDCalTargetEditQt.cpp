/*
 * Edits one target in place. open_dialog finds or adds the target, begins the edit and shows the
 * dialog; from then on most slots hand their step to change(), which runs it, shows a failure and,
 * unless told not to, refills the form through do_update_display. ok_pressed finishes the edit and
 * cancel_pressed cancels it, while the destructor cancels one that is still open. m_editing tells
 * all three whether there is an edit left to end.
 */
#include "LibZuvor/qt/cal/ZQDCalTargetEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "ui_ZQDCalTargetEditQt.h"

#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace ZQTarvel {

const char* const ZQDCalTargetEditQt::EditOperation = "Edit Target";

namespace {

int combo_code(const QComboBox* box, int index)
{
    // Qt gives index -1 when a combo has no current item, and that is passed on as code -1.
    // Otherwise the code is the data stored with the item, which need not equal its row.
    return index < 0 ? -1 : box->itemData(index).toInt();
}

} // namespace

// The id is copied out of the target so that ending the edit, here or in the destructor, needs no
// read through m_target. A null target gives -1.
ZQDCalTargetEditQt::ZQDCalTargetEditQt(ZQZuvor* zuvor, ZQDCalTarget* target, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDCalTargetEditQt), m_zuvor(zuvor), m_target(target),
      m_id(target ? target->id() : -1)
{
    // setupUi also connects the slots named on_widget_signal by their names. Renaming a widget in
    // the form, or one of these slots, cuts the connection without a compile error.
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDCalTargetEditQt::ok_pressed, this, &ZQDCalTargetEditQt::cancel_pressed);
    bar->set_help(this, "cal_targetedit.html", "This lets you set the values for a target.");
    // Ok and Cancel can be reached from the bar and from these signals. The tests of m_closing and
    // m_editing in both slots make a second arrival do nothing.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDCalTargetEditQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDCalTargetEditQt::cancel_pressed);
    connect(m_ui->categoryButton, &QPushButton::clicked, this, &ZQDCalTargetEditQt::add_category);
    connect(m_ui->excludeCheckbox, &QCheckBox::clicked, this, &ZQDCalTargetEditQt::exclude_changed);
    connect(m_ui->categoryTree, &ZQTreeWidgetQt::tick_changed, this, &ZQDCalTargetEditQt::category_changed);
}

ZQDCalTargetEditQt::~ZQDCalTargetEditQt()
{
    // Closed some other way: the edit must not stay open.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& ZQDCalTargetEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TargetEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDCalTargetEditQt::open_dialog(ZQZuvor* zuvor, int id, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the target.");
    ZQCalMgr& mgr = zuvor->cal_mgr();
    ZQDCalTarget* target = nullptr;
    const bool creating = id < 0;
    if (creating)
        ZQ_CHECK(mgr.add_target(target));
    else
        target = mgr.find_target(id);
    if (!target)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: target != nullptr");
    ZQ_CHECK(zuvor->begin_edit(target->id(), creating, -1));
    ZQDCalTargetEditQt* dialog = new ZQDCalTargetEditQt(zuvor, target, parent);
    // Set only after begin_edit has gone through, so the destructor does not cancel an edit that
    // was never begun.
    dialog->m_editing = true;
    dialog->m_ui->valueCombo->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

double ZQDCalTargetEditQt::read_amount(const QString& text) const
{
    // The text is read in the target's current units, so the same "2" is another amount once the
    // units change. The -1 for an empty field is stored as it is and stands for no bound.
    return ZQUnits::units_parse_value(text.trimmed().toStdString(), m_target->units(), ZQParse::EmptyIsMinusOne);
}

void ZQDCalTargetEditQt::show_amount(ZQLineEditQt* field, double value)
{
    // The field being typed in keeps what the user typed.
    if (field->hasFocus())
        return;
    // The counterpart of read_amount: a negative value becomes empty text, so a missing bound
    // survives the trip to the field and back. Signals are blocked because the formatted text
    // would otherwise come back through textChanged and be written to the target as if typed.
    const std::string text = ZQUnits::units_format_value(value, m_target->units(), 0, ZQUnitText::BlankNegative);
    zq_line_edit_set_text(field, text, ZQLineSet::BlockSignals);
}

int ZQDCalTargetEditQt::do_update_display()
{
    if (!m_target)
        return ZQErrC_ok;
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    ZQDCalTarget& t = *m_target;
    // Comes before the amounts are read further down, so that a calculated target is shown with
    // the figures for today.
    ZQ_CHECK(mgr.update_day_figures(date_now()));
    ZQ_CHECK(zq_fill_combo(m_ui->valueCombo, mgr.value_kind_list(), t.value_kind()));
    // The units on offer depend on the value kind, so a change of kind needs this list filled
    // again as well.
    ZQ_CHECK(zq_fill_combo(m_ui->unitsCombo, mgr.value_units(t.value_kind()), t.units()));
    cal_label_unit_choices(m_ui->unitsCombo);
    zq_line_edit_set_text(m_ui->labelField, t.name(), ZQLineSet::BlockSignals | ZQLineSet::SkipIfFocused);

    // setChecked emits toggled when the state changes, which would run on_rdiCheckbox_toggled and
    // start this refill again from inside itself. The earlier blocking state is put back, not
    // simply false, so a block set by a caller stays in force.
    const bool blocked = m_ui->rdiCheckbox->blockSignals(true);
    m_ui->rdiCheckbox->setChecked(t.calculated());
    m_ui->rdiCheckbox->blockSignals(blocked);
    // Calculated amounts are not for typing, so all four fields are locked while the box is
    // ticked.
    for (ZQLineEditQt* f : {m_ui->minimumDailyField, m_ui->maximumDailyField, m_ui->minimumTotalField,
                            m_ui->maximumTotalField})
        f->setEnabled(!t.calculated());
    show_amount(m_ui->minimumDailyField, t.minimum());
    show_amount(m_ui->maximumDailyField, t.maximum());
    // Whether there is a bound is decided by the daily value. A negative one goes on as -1 and
    // shows blank, and no period amount is asked for.
    show_amount(m_ui->minimumTotalField, t.minimum() < 0 ? -1 : t.minimum_for_period());
    show_amount(m_ui->maximumTotalField, t.maximum() < 0 ? -1 : t.maximum_for_period());

    ZQ_CHECK(zq_fill_combo(m_ui->typeCombo, ZQDCalTarget::kind_names(), t.kind()));
    ZQ_CHECK(refill_categories());
    ZQ_CHECK(zq_fill_combo(m_ui->periodCombo, ZQDCalTarget::period_names(), t.period()));

    const int period = t.period();
    // For a plain daily target the total would only repeat the daily amount, so the second pair of
    // fields is hidden.
    const bool perPeriod = period != ZQDCalTarget::Daily;
    m_ui->minimumTotalLabel->setVisible(perPeriod);
    m_ui->maximumTotalLabel->setVisible(perPeriod);
    m_ui->minimumTotalField->setVisible(perPeriod);
    m_ui->maximumTotalField->setVisible(perPeriod);
    m_ui->minimumTotalLabel->setText("Daily");
    // Two periods run by the month; whatever else is shown here is labelled "Weekly". A further
    // period of another length would need its own case.
    const bool monthly = period == ZQDCalTarget::DailyBalancedMonthly || period == ZQDCalTarget::Monthly;
    m_ui->maximumTotalLabel->setText(monthly ? "Monthly" : "Weekly");
    return refill_related();
}

int ZQDCalTargetEditQt::refill_categories()
{
    const ZQDCalTarget& t = *m_target;
    ZQSelectListQt* tree = m_ui->categoryTree;
    tree->m_ticked.clear();
    ZQ_CHECK(tree->begin_refill());
    const std::vector<std::string>& names = t.categories();
    // The list holds just the categories the target has, so each row starts ticked. Others come in
    // through add_category.
    for (size_t i = 0; i < names.size(); ++i)
        tree->add_choice(ZQId(int(i), -1, -1), names[i], true);
    ZQ_CHECK(tree->end_refill());
    tree->headerItem()->setText(0, t.exclude() ? "Exclude" : "Include");
    tree->resizeColumnToContents(0);
    const bool blocked = m_ui->excludeCheckbox->blockSignals(true);
    m_ui->excludeCheckbox->setChecked(t.exclude());
    m_ui->excludeCheckbox->blockSignals(blocked);
    // With no categories there is nothing to include or exclude, so the label takes the place of
    // the list and its checkbox.
    const bool some = !names.empty();
    tree->setVisible(some);
    m_ui->excludeCheckbox->setVisible(some);
    m_ui->categoryLabel->setVisible(!some);
    fit_scroll_area();
    return ZQErrC_ok;
}

void ZQDCalTargetEditQt::fit_scroll_area()
{
    // The form opens whole where the screen has the room: its names and
    // choices unclipped, scrolling only what the screen cannot hold.
    ZQScrollAreaQt* area = m_ui->scrollArea;
    const QWidget* contents = area->widget();
    if (!contents || m_fitted)
        return;
    // refill_categories calls this on every refill; the flag keeps later ones from changing the
    // minimum size again. It is set only once there are contents to measure, so an early call
    // without them does not use up the one chance.
    m_fitted = true;
    const QSize wanted = contents->sizeHint();
    const int frame = 2 * area->frameWidth();
    // The width of the vertical bar is added even if the bar is not needed, so that it takes no
    // room from the contents when it shows.
    const int bar = area->verticalScrollBar() ? area->verticalScrollBar()->sizeHint().width() : 0;
    const QScreen* screen = this->screen();
    // With 900 pixels available the limit is 600: contents of 800 open at 600 and scroll, while
    // contents of 400 in a frame 2 wide open at 404. A larger minimum already set on the area wins
    // over both.
    const int tallest = screen ? screen->availableGeometry().height() * 2 / 3 : wanted.height();
    area->setMinimumSize(std::max(area->minimumWidth(), wanted.width() + frame + bar),
                         std::max(area->minimumHeight(), std::min(wanted.height() + frame, tallest)));
}

int ZQDCalTargetEditQt::refill_related()
{
    const ZQDCalTarget& t = *m_target;
    ZQPtrArray<ZQDCalTarget> sorted;
    m_zuvor->cal_mgr().sorted_targets(sorted);
    ZQIdString names;
    // Id -1 stands for no relation: it is the current entry when related() is -1, and picking it
    // writes -1 back through on_relatedCombo_idSelected.
    names.add(ZQId(-1, -1, -1), "<None>");
    for (int i = 0; i < sorted.count(); ++i) {
        // Only measurements, which are kind 0, can be related to, and a target is not offered
        // itself.
        const ZQDCalTarget* other = sorted.get(i);
        if (other && other != m_target && other->kind() == 0)
            names.add(ZQId(other->id(), -1, -1), other->name());
    }
    ZQComboBoxQt* combo = m_ui->relatedCombo;
    const bool blocked = combo->blockSignals(true);
    combo->fill(names, ZQId(t.related(), -1, -1));
    combo->blockSignals(blocked);
    const bool measurement = t.kind() == 0;
    m_ui->relatedLabel->setVisible(measurement);
    combo->setVisible(measurement);
    return ZQErrC_ok;
}

// Once cancel_pressed has cleared m_target, a late signal from a widget ends here. The step has
// run by the time this returns, so callers may capture their locals by reference.
void ZQDCalTargetEditQt::change(const std::function<void()>& step, bool refresh)
{
    if (!m_target)
        return;
    if (zq_show_failure(
            [&] {
                // A step returns nothing, so it can only report trouble by throwing; the ok below
                // merely satisfies the wrapper. After a serious failure the refill is skipped and
                // the form keeps what was entered.
                step();
                return ZQErrC_ok;
            },
            ZQ_HERE) >= ZQSevSerious)
        return;
    if (refresh)
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDCalTargetEditQt::on_valueCombo_currentIndexChanged(int index)
{
    const int code = combo_code(m_ui->valueCombo, index);
    const std::string name = m_ui->valueCombo->itemText(index).toStdString();
    // Choosing a kind also makes its text the target's name, replacing a label typed before. The
    // refill then brings the units and the label into line.
    change([&] {
        m_zuvor->cal_mgr().set_target_value_kind(*m_target, code);
        m_target->set_name(name);
    });
}

void ZQDCalTargetEditQt::on_labelField_textChanged(const QString& text)
{
    // No other widget of the form shows the name, so nothing needs a refill while it is typed.
    change([&] { m_target->set_name(text.toStdString()); }, false);
}

void ZQDCalTargetEditQt::on_unitsCombo_currentIndexChanged(int index)
{
    const int code = combo_code(m_ui->unitsCombo, index);
    change([&] { m_target->set_units(code); });
}

void ZQDCalTargetEditQt::on_rdiCheckbox_toggled(bool checked)
{
    if (!m_target)
        return;
    m_target->set_calculated(checked);
    // Run apart from the refill, which would ask for the same figures again: a serious failure is
    // shown once and ends the slot.
    if (zq_show_failure([this] { return m_zuvor->cal_mgr().update_day_figures(date_now()); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDCalTargetEditQt::on_minimumDailyField_textChanged(const QString& text)
{
    // The refill after each keystroke brings the total for the period into step, while show_amount
    // leaves this field alone because it has the focus.
    change([&] { m_target->set_minimum(read_amount(text)); });
}

void ZQDCalTargetEditQt::on_maximumDailyField_textChanged(const QString& text)
{
    change([&] { m_target->set_maximum(read_amount(text)); });
}

void ZQDCalTargetEditQt::on_minimumTotalField_textChanged(const QString& text)
{
    // An empty field is no bound, whatever the period.
    change([&] {
        const double v = read_amount(text);
        if (v < 0)
            m_target->set_minimum(v);
        else
            m_target->set_minimum_for_period(v);
    });
}

void ZQDCalTargetEditQt::on_maximumTotalField_textChanged(const QString& text)
{
    change([&] {
        const double v = read_amount(text);
        if (v < 0)
            m_target->set_maximum(v);
        else
            m_target->set_maximum_for_period(v);
    });
}

void ZQDCalTargetEditQt::on_periodCombo_currentIndexChanged(int index)
{
    const int code = combo_code(m_ui->periodCombo, index);
    change([&] { m_target->set_period(code, false); });
}

void ZQDCalTargetEditQt::on_typeCombo_currentIndexChanged(int index)
{
    const int code = combo_code(m_ui->typeCombo, index);
    change([&] { m_target->set_kind(code); }, false);
}

void ZQDCalTargetEditQt::on_relatedCombo_idSelected(ZQId id)
{
    change([&] { m_target->set_related(id.m_id); });
}

void ZQDCalTargetEditQt::add_category()
{
    if (!m_target)
        return;
    const std::vector<std::string> choices = m_zuvor->cal_mgr().input_categories(m_target->food());
    zq_show_failure(
        [&] {
            return ZQSelectBoxQt::select_from_list(this, &ZQDCalTargetEditQt::category_added, "Category",
                                                   "Select a category", choices, false, this);
        },
        ZQ_HERE);
}

void ZQDCalTargetEditQt::category_added(const std::string& category)
{
    if (category.empty() || !m_target)
        return;
    // set_categories takes the whole list, so a copy is extended and sorted: "Fruit" added to
    // "Bread" and "Milk" gives "Bread", "Fruit", "Milk". A name already there returns early, which
    // keeps duplicates out.
    std::vector<std::string> names = m_target->categories();
    if (std::find(names.begin(), names.end(), category) != names.end())
        return;
    names.push_back(category);
    std::sort(names.begin(), names.end());
    change([&] { m_target->set_categories(names); });
}

void ZQDCalTargetEditQt::category_changed()
{
    if (!m_target)
        return;
    const std::vector<std::string>& names = m_target->categories();
    std::vector<std::string> kept;
    const ZQIdList& ticked = m_ui->categoryTree->m_ticked;
    for (const ZQId& id : ticked) {
        const int index = id.m_id;
        if (index >= 0 && index < int(names.size()))
            kept.push_back(names[size_t(index)]);
    }
    change([&] { m_target->set_categories(kept); }, false);
}

void ZQDCalTargetEditQt::exclude_changed()
{
    change([&] { m_target->set_exclude(m_ui->excludeCheckbox->isChecked()); }, false);
}

int ZQDCalTargetEditQt::save_changes(bool commit)
{
    if (!m_target)
        return ZQErrC_ok;
    // The box is read once more here, so the target agrees with the form before the commit. With
    // commit false nothing else happens and the edit stays open for Ok or Cancel.
    m_target->set_exclude(m_ui->excludeCheckbox->isChecked());
    if (!commit)
        return ZQErrC_ok;
    ZQ_CHECK(m_zuvor->finish_edit(m_id, EditOperation));
    return ZQErrC_ok;
}

void ZQDCalTargetEditQt::ok_pressed()
{
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Cleared only after the commit has gone through. On a serious failure the dialog stays open
    // with its edit, and Ok or Cancel can be pressed again; once cleared, the destructor leaves
    // the committed edit alone.
    m_editing = false;
    close_dialog(ZQErrC_ok);
}

void ZQDCalTargetEditQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    // Cancelling takes a newly added target away, so the pointer is dropped before the dialog
    // closes. A slot set off during closing then finds null and returns.
    m_target = nullptr;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
