/*
 * Builds a form with one line per matching target and writes what is typed straight into the
 * record and its one-off item. Lines carry the target's id, so form_edited finds the target from
 * the line and do_update_display finds the line from the target; two negative ids mark the start
 * time and the quantity. Amounts are stored per unit of quantity, or for whole-day records as the
 * part that the day's other records do not cover, and are turned back into full values for
 * display. After an edit all lines are refreshed, as one change can alter several. The record,
 * item and zuvor are borrowed and must outlive the dialog.
 */
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "ui_ZQDValueEditQt.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <vector>

namespace ZQTarvel {

// System parameter; with the value "1", Ok goes on to the input history before the dialog closes.
const char* const ZQDValueEditQt::ShowDetailsKey = "ShowDetails";

namespace {

// The value kind of targets measured in time; their lines accept durations and can set the start
// of a new record.
constexpr int ValueEditTimeKind = 130;

// A typed value in the target's units. On a time line a unit word of another
// kind is read as a duration: "30 M" is half an hour there, not 30 metres.
double value_edit_typed(const std::string& text, int units, bool timeLine)
{
    // An empty text gives -1, which form_edited takes as "no value", so that a cleared line
    // differs from a typed 0.
    const double typed = ZQUnits::units_parse_value(text, units, ZQParse::EmptyIsMinusOne);
    if (!timeLine)
        return typed;
    // The unit word runs from the first letter to the end. A plain "30" has none, so named stays
    // -1 and the number counts in the target's own units. A unit of the target's own kind does not
    // get read as a duration either.
    const size_t letter = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int named = letter == std::string::npos ? -1 : ZQUnits::units_parse(text.substr(letter));
    ZQDuration length;
    if (named != -1 && ZQUnits::units_kind(named) != ZQUnits::units_kind(units) && length.parse(text))
        return length.total_seconds();
    return typed;
}

} // namespace

ZQDValueEditQt::ZQDValueEditQt(ZQZuvor* zuvor, ZQDRecord* record, ZQDInput* input, bool isNew, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDValueEditQt), m_zuvor(zuvor), m_record(record), m_input(input),
      m_new(isNew)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // whole_day reads m_zuvor and m_record, which the initialiser list has already set.
    if (!whole_day())
        bar->add_button(":/LibGui/images/32/Edit.png", "Edit the overall record",
                        ZQButton::AtStart | ZQButton::Separate, this, &ZQDValueEditQt::edit_pressed, "Ctrl+E");
    bar->add_ok_cancel(this, &ZQDValueEditQt::ok_pressed, this, &ZQDValueEditQt::cancel_pressed);
    bar->set_help(this, "cal_exercise.html", "This lets you enter the details of an exercise session.");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDValueEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDValueEditQt::ok_pressed);
    connect(m_ui->form, &ZQFormQt::id_changed, this, &ZQDValueEditQt::form_edited);
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQDValueEditQt::set_focus);
    m_ui->form->set_columns(2);
    m_ui->form->set_owner(this);
    // Comes last, as the form needs its columns and owner before it gets lines.
    build_form();
}

ZQDValueEditQt::~ZQDValueEditQt() {}

std::ostream& ZQDValueEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ValueEditQt", stream, indent);
    d.add_value("new", m_new);
    d.add_value("timeEdited", m_timeEdited);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQCalMgr& ZQDValueEditQt::mgr() const { return m_zuvor->cal_mgr(); }

int ZQDValueEditQt::open_dialog(ZQZuvor* zuvor, ZQDRecord* record, ZQDInput* input, bool isNew,
                                const ZQSlotQt& receiver, QWidget* parent)
{
    // Checked here because the constructor and the slots use these pointers without testing them.
    if (!zuvor || !record || !input)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No record or one-off item for the values.");
    ZQDValueEditQt* dialog = new ZQDValueEditQt(zuvor, record, input, isNew, parent);
    // Connected before the dialog opens, so that no answer can be missed. If that fails, the
    // dialog has not been shown and is deleted here.
    if (!receiver.is_empty() && error_is_failure(receiver.connect(dialog, SIGNAL(finished_closing(int))))) {
        const int status = error_add_context(ZQ_HERE);
        delete dialog;
        return status;
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

// True for a record in one of the two meals that stand for a whole day. Such records get no start
// time, quantity or Edit button.
bool ZQDValueEditQt::whole_day() const
{
    const int meal = m_record->meal_id();
    return meal == mgr().daily_meal_id() || meal == mgr().day_meal_id();
}

// Decides which targets get a line. build_form and do_update_display both ask it, so a refresh
// looks for the same lines that were built.
bool ZQDValueEditQt::has_line(const ZQDCalTarget& target) const
{
    const bool food = m_input->food();
    return target.state() != 'D' && target.value_kind() != 0 &&
           target.applies_to(zq_cal_side(food), m_input->category());
}

// True when the value shown for this target is the day's total and not just this record's share.
bool ZQDValueEditQt::counts_day(const ZQDCalTarget& target) const
{
    return whole_day() &&
           (target.applies_to(ZQCalSide::Exercise, "Day so far") || target.applies_to(ZQCalSide::Exercise, "Daily"));
}

double ZQDValueEditQt::day_offset(const ZQDCalTarget& target) const
{
    if (!counts_day(target))
        return 0;
    // The other slots' done records of the record's day.
    return mgr().target_total(ZQDateSlot::for_day(m_record->time_slot().start()), ZQCount::Positive | ZQCount::Negative,
                              -99, target.id());
}

std::string ZQDValueEditQt::value_text(const ZQDCalTarget& target) const
{
    // A negative amount means that nothing was entered, and shows as an empty line instead of a
    // number.
    if (m_input->target_amount(target.id()) < 0)
        return std::string();
    // Reverses the storing in form_edited: quantity and day offset are handed over so that the
    // text shows the full value again.
    return m_input->amount_text(target.id(), target.units(), m_record->quantity(), day_offset(target));
}

void ZQDValueEditQt::build_form()
{
    ZQCalMgr& cal = mgr();
    ZQFormQt* form = m_ui->form;
    const bool mets = !m_input->food() && m_input->uses_mets(cal);
    ZQPtrArray<ZQDCalTarget> targets;
    cal.sorted_targets(targets);
    for (const ZQDCalTarget* t : targets) {
        if (!t || !has_line(*t))
            continue;
        ZQFormItemQt* line = new ZQFormItemQt(t->name() + " (" + cal_unit_label(t->units()) + ")",
                                              value_text(*t), std::vector<std::string>());
        // The id ties the line to its target. form_edited treats ids from 0 up as targets, which
        // keeps StartTimeLine and QuantityLine apart from them.
        line->set_id(t->id());
        error_show(form->add_item(line, mets && t->value_kind() == ValueEditTimeKind ? 0 : -1), ZQSevSerious);
    }
    if (whole_day())
        return;
    ZQFormItemQt* start = new ZQFormItemQt("Start Time", m_record->time_slot().start());
    start->set_id(StartTimeLine);
    error_show(form->add_item(start), ZQSevSerious);
    // An item that uses METs has no quantity line; its time line is added with the argument 0 that
    // the quantity gets otherwise.
    if (!mets) {
        ZQFormItemQt* quantity = new ZQFormItemQt(
            "Quantity", ZQLocale::instance()->format_number(m_record->quantity(), "%g"), std::vector<std::string>());
        quantity->set_id(QuantityLine);
        error_show(form->add_item(quantity, 0), ZQSevSerious);
    }
}

int ZQDValueEditQt::do_update_display()
{
    m_ui->entryLabel->setText(QString::fromStdString(m_input->name()));
    ZQFormQt* form = m_ui->form;
    ZQPtrArray<ZQDCalTarget> targets;
    mgr().sorted_targets(targets);
    for (const ZQDCalTarget* t : targets)
        if (t && has_line(*t))
            if (ZQFormItemQt* line = form->find_item_by_id(t->id()))
                line->set_value(value_text(*t));
    // The lookups return null for lines that build_form left out, as on a whole-day record.
    if (ZQFormItemQt* line = form->find_item_by_id(StartTimeLine))
        line->set_value(m_record->time_slot().format("%C"));
    if (ZQFormItemQt* line = form->find_item_by_id(QuantityLine))
        line->set_value(ZQLocale::instance()->format_number(m_record->quantity(), "%g"));
    ZQ_CHECK(form->layout_items());
    return ZQErrC_ok;
}

void ZQDValueEditQt::form_edited(int id, QString value)
{
    ZQCalMgr& cal = mgr();
    const std::string text = value.toStdString();
    if (id == StartTimeLine) {
        // From now on a typed duration no longer moves the start, since the user has chosen it.
        m_timeEdited = true;
        m_record->set_time_slot(ZQDateSlot(date_from_text(text)));
    } else if (id == QuantityLine) {
        // Stored amounts stay as they are; the refresh at the end shows them for the new quantity.
        m_record->set_quantity(ZQLocale::instance()->parse_double(text));
    } else if (ZQDCalTarget* t = id >= 0 ? cal.find_target(id) : nullptr) {
        if (t->value_kind() == ValueEditTimeKind && m_new && !m_timeEdited) {
            // A session entered as it ends started that long ago.
            ZQDuration length;
            // Example: 45 minutes typed at 10:00 set the start to 9:15. Text that is no duration
            // leaves the start alone.
            if (length.parse(text))
                m_record->set_time_slot(ZQDateSlot(date_now() - length));
        }
        const double typed = value_edit_typed(text, cal.target_units(id), t->value_kind() == ValueEditTimeKind);
        // Amounts are held per unit of quantity: 300 typed at quantity 2 is stored as 150. A
        // quantity of zero, close to zero or below counts as 1, which avoids a division by zero.
        double divisor = m_record->quantity() < 0.0001 ? 1.0 : m_record->quantity();
        double offset = 0;
        if (counts_day(*t)) {
            divisor = 1;
            // The record keeps just what the others lack: with 2000 in other records, a typed 5000
            // stores 3000. The minimum stops the result from going below 0, which would read as
            // "no value": a typed 1500 gives 1500 - 1500 = 0.
            offset = std::min(typed, day_offset(*t));
        }
        // A cleared line holds no value, also where the day's other records count.
        m_input->set_target_amount(id, typed < 0 ? -1.0 : typed / divisor - offset, cal, true);
    }
    // All lines are redrawn, because the quantity enters the text of each target line.
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDValueEditQt::ok_pressed()
{
    if (m_closing)
        return;
    // Tested before saving, so that with an invalid time the dialog stays open for a correction.
    if (refuse_invalid_time(m_record->time_slot(), this))
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    ZQCalMgr& cal = mgr();
    const int meal = m_record->meal_id();
    // Just the day meal is stamped with the time of the update, not the daily one.
    if (meal == cal.day_meal_id())
        if (ZQDMeal* day = cal.find_meal(meal))
            day->set_last_update(date_now());
    // The history opens for a done, one-off record that is not a whole-day one. The dialog does
    // not close here; details_finished does that, so the receiver gets its answer after the
    // history.
    if (ZQParam::instance()->get_system(ShowDetailsKey, std::string()) == "1" && !m_record->is_planned() &&
        m_record->one_off_input() && !whole_day()) {
        set_replace(true);
        const int id = m_record->id();
        zq_show_failure(
            [&] { return ZQDInputHistory::open_dialog(m_zuvor, id, ZQSlotQt(this, SLOT(details_finished())), this); },
            ZQ_HERE);
        return;
    }
    close_dialog(m_record->id());
}

bool ZQDValueEditQt::refuse_invalid_time(const ZQDateSlot& slot, QWidget* parent)
{
    if (slot.is_valid())
        return false;
    ZQMessageBoxQt::show_message("Invalid Date", "Please enter a valid date/time for this record.", parent);
    return true;
}

void ZQDValueEditQt::details_finished()
{
    if (!m_closing)
        close_dialog(m_record->id(), true);
}

void ZQDValueEditQt::cancel_pressed()
{
    if (!m_closing)
        close_dialog(-1);
}

void ZQDValueEditQt::edit_pressed()
{
    if (m_closing)
        return;
    // Copied before closing, so that the call below uses no member of a dialog that is already on
    // its way out. The editor gets this dialog's parent for the same reason, and an empty slot
    // since nobody waits for its answer.
    const int id = m_record->id();
    QWidget* parent = parentWidget();
    ZQZuvor* zuvor = m_zuvor;
    close_dialog(ZQErrC_ok);
    zq_show_failure([&] { return ZQDEntryEditQt::open_dialog(zuvor, id, false, ZQSlotQt(), parent); }, ZQ_HERE);
}

// Runs once the dialog has opened. Showing the input method brings up the on-screen keyboard where
// the platform has one.
void ZQDValueEditQt::set_focus()
{
    m_ui->form->focus_first();
    if (QInputMethod* im = QGuiApplication::inputMethod())
        im->show();
}

} // namespace ZQTarvel
