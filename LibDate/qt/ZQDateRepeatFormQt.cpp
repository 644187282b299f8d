/*
 * Edits one repeat rule, m_rule, on a summary page with detail pages stacked behind it. set_repeat
 * or reload_repeat brings a rule in, do_update_display writes it to the summary fields, and typing
 * there returns to the rule at once through field_changed and save_changes. A detail page is
 * filled from the rule, its edits are written back, and back_to_summary redraws. The slots run
 * these steps through zq_show_failure and mostly stop from ZQSevSerious up, so a lesser failure is
 * shown but does not hold up the work.
 */
#include "LibDate/qt/ZQDateRepeatFormQt.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibDate/dateset/ZQDateSetEntry.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQDurationQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQDateRepeatFormQt.h"

#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace ZQTarvel {

namespace {

// Either pointer may be null and is then skipped.
void show_row(QWidget* label, QWidget* field, bool visible)
{
    if (label)
        label->setVisible(visible);
    if (field)
        field->setVisible(visible);
}

// Writes a field without emitting textChanged. Unblocked, a refresh would look like typing:
// field_changed would save half-filled fields into the rule, and the begin and end dates would be
// marked as edited.
void set_field_text(QLineEdit* field, const std::string& text)
{
    const QSignalBlocker blocker(field);
    field->setText(QString::fromStdString(text));
}

// An invalid date gives an empty text, so a rule without a begin or an end shows a blank field.
std::string date_field_text(const ZQDate& date)
{
    return date.is_valid() ? date.format("%C") : std::string();
}

// Empty or unreadable is 0.
int field_number(const QLineEdit* field)
{
    return field->text().toInt();
}

// Tells a time from an empty field. 0 seconds is midnight and counts as a time; NoTimeSeconds and
// anything above it does not.
bool holds_time(const ZQTimeSelectQt* field)
{
    const int seconds = field->duration().total_seconds();
    return seconds >= 0 && seconds < ZQTimeSelectQt::NoTimeSeconds;
}

} // namespace

// Wires the summary fields to field_changed, so that they write the rule as they change, while the
// detail pages have their own buttons and tick signals. No rule is shown yet: that takes
// set_repeat or reload_repeat.
ZQDateRepeatFormQt::ZQDateRepeatFormQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDateRepeatFormQt)
{
    m_ui->setupUi(this);

    // Whole numbers from 1 up: a 0 or letters would make a rule that never comes back.
    m_ui->everyField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), m_ui->everyField));
    connect(m_ui->everyField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
    connect(m_ui->repStartField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
    connect(m_ui->repDueField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
    // The flag has to be set before field_changed runs, because save_changes reads the begin date
    // from the field only when the flag is on. The end field below works the same way.
    connect(m_ui->startRepField, &QLineEdit::textChanged, this, [this] {
        m_beginEdited = true;
        field_changed();
    });
    connect(m_ui->endRepField, &QLineEdit::textChanged, this, [this] {
        m_endEdited = true;
        field_changed();
    });
    connect(m_ui->hmsField, &ZQDurationQt::value_changed, this, &ZQDateRepeatFormQt::field_changed);
    connect(m_ui->repeatCombo, &ZQComboBoxQt::idSelected, this, &ZQDateRepeatFormQt::type_changed);

    // These four fields only show texts built from the rule. They change through the detail page
    // that their button opens.
    m_ui->onField->set_read_only(true);
    m_ui->atField->set_read_only(true);
    m_ui->forField->set_read_only(true);
    m_ui->openField->set_read_only(true);
    // The theme's pictures first, as everywhere.
    m_ui->infoButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Expand.png")));
    m_ui->atAddButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Add.png")));
    m_ui->onAddButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Add.png")));
    add_inline_expand_button(m_ui->onField, &ZQDateRepeatFormQt::expand_on_pressed);
    add_inline_expand_button(m_ui->atField, &ZQDateRepeatFormQt::expand_at_pressed);
    add_inline_expand_button(m_ui->forField, &ZQDateRepeatFormQt::expand_for_pressed);
    add_inline_expand_button(m_ui->openField, &ZQDateRepeatFormQt::expand_offset_pressed);
    add_inline_expand_button(m_ui->startRepField, &ZQDateRepeatFormQt::begin_browse_pressed);
    add_inline_expand_button(m_ui->endRepField, &ZQDateRepeatFormQt::end_browse_pressed);
    add_inline_expand_button(m_ui->excludeField, &ZQDateRepeatFormQt::exclude_browsed);

    connect(m_ui->infoButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::details_pressed);
    connect(m_ui->sequenceButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::create_sequence);
    connect(m_ui->atAddButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::add_at_pressed);
    connect(m_ui->atSelectList, &ZQTreeWidgetQt::tick_changed, this, &ZQDateRepeatFormQt::add_selection_updated);
    connect(m_ui->atDoneButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_atpage_pressed);
    connect(m_ui->addMonthDay, &QPushButton::clicked, this, &ZQDateRepeatFormQt::add_yearday);
    connect(m_ui->addWeekDay, &QPushButton::clicked, this, &ZQDateRepeatFormQt::add_yearweek);
    connect(m_ui->onAddButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::add_set_time);
    connect(m_ui->onDoneButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_onpage_pressed);
    connect(m_ui->timeTypeList, &QTreeWidget::itemSelectionChanged, this, &ZQDateRepeatFormQt::time_type_selected);
    connect(m_ui->workDoneButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_workdays_pressed);
    for (QLineEdit* field : {m_ui->daysField, m_ui->hoursField, m_ui->minutesField, m_ui->secondsField})
        connect(field, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::offset_time_edited);
    connect(m_ui->days2Field, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::offset_days_edited);
    connect(m_ui->offsetTimeField, &ZQTimeSelectQt::value_changed, this, &ZQDateRepeatFormQt::offset_days_edited);
    connect(m_ui->offsetDoneButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_offset_pressed);
    connect(m_ui->excludeDayButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::exclude_day);
    connect(m_ui->excludeRangeButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::exclude_range);
    connect(m_ui->excludeDone, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_exclude_pressed);
    connect(m_ui->listDoneButton, &QPushButton::clicked, this, &ZQDateRepeatFormQt::done_list_pressed);
    // Each start() gives one call of exclude_range_call_end, and a start() while it is still
    // running begins the wait again.
    m_rangeTimer.setSingleShot(true);
    m_rangeTimer.setInterval(RangeGapMs);
    connect(&m_rangeTimer, &QTimer::timeout, this, &ZQDateRepeatFormQt::exclude_range_call_end);

    // Whole numbers from 0 up. The day counts stay below what a days-at
    // code can hold, and the parts together within a 32-bit duration code.
    // (0 to 21473, leading zeros allowed.)
    const QRegularExpression days(QStringLiteral("0*([0-9]{1,4}|1[0-9]{4}|20[0-9]{3}|21[0-3][0-9]{2}|214[0-6][0-9]|"
                                                 "2147[0-3])?"));
    m_ui->daysField->setValidator(new QRegularExpressionValidator(days, m_ui->daysField));
    m_ui->days2Field->setValidator(new QRegularExpressionValidator(days, m_ui->days2Field));
    // The largest entries are 9999 hours, 99999 minutes and 999999 seconds. With 21473 days they
    // make 1855267200 + 35996400 + 5999940 + 999999 = 1898263539 seconds, which is below the
    // 2147483647 that a 32-bit int holds.
    m_ui->hoursField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_ui->hoursField));
    m_ui->minutesField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_ui->minutesField));
    m_ui->secondsField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_ui->secondsField));

    m_ui->atTimeField->set_show_seconds(true);
    m_ui->offsetTimeField->set_show_seconds(true);
    for (ZQTreeWidgetQt* list : {m_ui->onDaysList1, m_ui->onDaysList2, m_ui->onDaysList3}) {
        list->set_mode(2, 0);
        list->m_colSpec.set_mode(1);
    }
    m_ui->excludeList->m_colSpec.set_mode(1);
    // Two lines of text each, whatever the font.
    for (QTextEdit* view : std::initializer_list<QTextEdit*>{m_ui->naturalField, m_ui->expressionsField})
        view->setMaximumHeight(2 * view->fontMetrics().lineSpacing() +
                               2 * static_cast<int>(view->document()->documentMargin()) + 2 * view->frameWidth());
    m_ui->slotList->m_colSpec.set_mode(1);
    // A flat list of dates: no room for branches.
    m_ui->slotList->setRootIsDecorated(false);
    m_ui->timeTypeList->setRootIsDecorated(false);

    m_ui->stackedWidget->setCurrentWidget(m_ui->summaryPage);
}

ZQDateRepeatFormQt::~ZQDateRepeatFormQt() {}

// The button's click is delivered to the given member of this form. The template body is visible
// only in this source file, so it cannot be instantiated from another one.
template <class M>
void ZQDateRepeatFormQt::add_inline_expand_button(ZQLineEditQt* field, M member)
{
    QPushButton* button = ZQLineEditQt::add_browse_button(field, this, member);
    // A display-only field keeps its button: it is the way to the detail page.
    button->setVisible(true);
    field->update_buttons();
}

// Holds the first day of an excluded range between the two pickers that ask for its ends. It is
// one static date, shared by all instances of the form.
ZQDate& ZQDateRepeatFormQt::repeat_range_start()
{
    static ZQDate start(ZQDate::EndOfTime);
    return start;
}

// The order counts: show_on_page fills the lists from first to last.
std::vector<ZQTreeWidgetQt*> ZQDateRepeatFormQt::day_lists() const
{
    return {m_ui->onDaysList1, m_ui->onDaysList2, m_ui->onDaysList3};
}

// The counterpart is the true that back_to_summary sends, so a way into a detail page that calls
// this needs a way out that shows the toolbar again.
void ZQDateRepeatFormQt::leave_summary()
{
    emit show_hide_toolbar_sig(false);
}

// For pages whose fill step does not switch the stack itself. The page comes to the front only
// after it is filled; a failure of ZQSevSerious or more leaves the current page showing.
void ZQDateRepeatFormQt::enter_page(const std::function<int()>& fill, QWidget* page)
{
    leave_summary();
    if (zq_show_failure(fill, ZQ_HERE) >= ZQSevSerious)
        return;
    m_ui->stackedWidget->setCurrentWidget(page);
}

// The whole summary is redrawn, not just one field, because a detail page can change which rows
// apply. Removing the last time of day, for instance, may hide a row or alter a text elsewhere.
void ZQDateRepeatFormQt::back_to_summary()
{
    m_ui->stackedWidget->setCurrentWidget(m_ui->summaryPage);
    emit show_hide_toolbar_sig(true);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// The chosen date comes back as text to the given member. The handlers that test for it take an
// empty text as no date chosen. The lambda captures by reference, which is sound only because
// zq_show_failure runs it before returning.
template <class M>
void ZQDateRepeatFormQt::open_picker(M member, bool withTime, const ZQDate& date)
{
    zq_show_failure([&] { return ZQDateTimeSelectQt::select_date_string(this, member, withTime, date, zq_top_page(this)); },
                    ZQ_HERE);
}

std::ostream& ZQDateRepeatFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateRepeatFormQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Everything is stored before the display is updated, since the update already reads the owner.
// The owner is kept as a pointer and must outlive its use here. It may be null: the work-day row
// is then hidden and the calendar list stays empty. Edits go to m_rule, so the caller's rule does
// not change.
int ZQDateRepeatFormQt::set_repeat(const ZQDateRepeat& rule, const ZQRepeatConfig* owner, const ZQDateSlot& slot,
                                   bool allowSequence)
{
    m_rule = rule;
    m_owner = owner;
    set_slot(slot);
    m_allowSequence = allowSequence;
    m_ui->sequenceButton->setVisible(allowSequence);
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::set_slot(const ZQDateSlot& slot)
{
    m_slot.set_start(slot.start());
    m_slot.set_end(slot.end());
}

// Replaces the rule alone. The owner, the slot and the sequence button stay as the last set_repeat
// left them.
int ZQDateRepeatFormQt::reload_repeat(const ZQDateRepeat& rule)
{
    m_rule = rule;
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

// Called once the stored dates stand in the fields. From then on only typing or a picker marks a
// date as edited.
void ZQDateRepeatFormQt::forget_range_edits()
{
    m_beginEdited = false;
    m_endEdited = false;
}

// Writes the whole rule into the summary page and shows just the rows that its type and work mode
// use. Texts go in through set_field_text, so filling the fields does not save them back. Parts
// the rule reports as fixed are shown disabled.
int ZQDateRepeatFormQt::do_update_display()
{
    m_ui->repeatCombo->fill(ZQDateRepeat::type_name(), ZQId(m_rule.type()));
    m_ui->repeatCombo->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedType));

    const int type = m_rule.type();
    const int mode = m_rule.work_mode();
    // Relies on the enum keeping Days to Years in one unbroken run, with HMS outside it.
    // save_changes makes the same test, so a new type placed between them would be taken as a
    // counted interval in both.
    const bool interval = type >= ZQDateRepeat::Days && type <= ZQDateRepeat::Years;
    const bool hms = type == ZQDateRepeat::HMS;
    const bool on = m_rule.has_days() || m_rule.is_set_dates();
    const bool at = m_rule.has_times() && !m_rule.without_times();
    // The row needs an owner that offers work days as well as a rule that can have them. Without
    // an owner it stays hidden.
    const bool work = m_rule.has_work_rule() && m_owner && m_owner->offers_work_days();
    const bool open = m_rule.has_work_rule() && (mode == 2 || mode == 3);
    const bool expression = m_rule.is_expression();
    const bool offsetExpression = m_rule.has_offset_expression() && (mode == 2 || mode == 3);
    const bool range = m_rule.has_range();

    m_ui->everyLabel->setVisible(interval || hms);
    m_ui->everyField->setVisible(interval);
    m_ui->everyUnit->setVisible(interval);
    m_ui->hmsField->setVisible(hms);
    if (hms)
        ZQ_CHECK(m_ui->hmsField->set_duration(ZQDuration(m_rule.interval())));
    if (interval) {
        set_field_text(m_ui->everyField, std::to_string(m_rule.interval()));
        m_ui->everyUnit->setText(QString::fromStdString(m_rule.unit_text()));
    }

    show_row(m_ui->onLabel, m_ui->onField, on);
    set_field_text(m_ui->onField, m_rule.days_text());

    show_row(m_ui->atLabel, m_ui->atField, at);
    std::string times;
    // A time of day is stored as a duration since midnight. Adding it to the start of today gives
    // a date that can be formatted: 9 h 30 min becomes today at 09:30.
    const ZQDate today = date_start_of_day(date_now());
    for (const ZQDuration& t : m_rule.times()) {
        if (!times.empty())
            times += ", ";
        times += (today + t).format("%t");
    }
    set_field_text(m_ui->atField, times);

    show_row(m_ui->forLabel, m_ui->forField, work);
    set_field_text(m_ui->forField, m_rule.describe_work_rule(true, m_owner));

    show_row(m_ui->openLabel, m_ui->openField, open);
    set_field_text(m_ui->openField, m_rule.describe_offset());

    // An appointment repeats its start and offsets its end; the others
    // repeat the due (or only) date and offset the start.
    ZQLineEditQt* expField = mode == 2 ? m_ui->repStartField : m_ui->repDueField;
    QWidget* expLabel = mode == 2 ? m_ui->repStartLabel : m_ui->repDueLabel;
    ZQLineEditQt* offsetField = mode == 2 ? m_ui->repDueField : m_ui->repStartField;
    QWidget* offsetLabel = mode == 2 ? m_ui->repDueLabel : m_ui->repStartLabel;
    // Hidden fields get their texts too, so that a write never takes a
    // stale text from an earlier rule.
    set_field_text(expField, m_rule.expression());
    set_field_text(offsetField, m_rule.offset_expression());
    show_row(expLabel, expField, expression);
    show_row(offsetLabel, offsetField, offsetExpression);
    expField->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedExp));
    offsetField->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedOffsetExp));

    show_row(m_ui->startRepLabel, m_ui->startRepField, range);
    show_row(m_ui->endRepLabel, m_ui->endRepField, range);
    show_row(m_ui->excludeLabel, m_ui->excludeField, range);
    set_field_text(m_ui->startRepField, date_field_text(m_rule.begin()));
    set_field_text(m_ui->endRepField, date_field_text(m_rule.end()));
    m_ui->startRepField->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedBegin));
    m_ui->endRepField->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedEnd));
    forget_range_edits();

    set_field_text(m_ui->excludeField, m_rule.excluded_text());
    m_ui->excludeField->setReadOnly(true);

    ZQ_CHECK(update_labels());
    return ZQErrC_ok;
}

// The part of the display that is safe to refresh while someone types: it sets labels only and
// leaves the fields and the cursor alone.
int ZQDateRepeatFormQt::update_labels()
{
    m_ui->everyUnit->setText(QString::fromStdString(m_rule.unit_text()));
    m_ui->openLabel->setText(m_rule.work_mode() == 2 ? QStringLiteral("End") : QStringLiteral("Open"));
    return ZQErrC_ok;
}

// Reads the summary fields back into the rule, taking only those that the current type uses. A
// hidden interval or expression field therefore cannot change a rule of another type. The
// parameter is not used.
int ZQDateRepeatFormQt::save_changes(bool)
{
    const int type = m_rule.type();
    if (type == ZQDateRepeat::HMS) {
        m_rule.set_interval(m_ui->hmsField->duration().total_seconds());
    } else if (type >= ZQDateRepeat::Days && type <= ZQDateRepeat::Years) {
        bool ok = false;
        // An empty field makes toInt fail, and the interval becomes 1. The validator allows nine
        // digits, at most 999999999, which fits an int. Typing 12 thus stores 1 and then 12.
        const int n = m_ui->everyField->text().toInt(&ok);
        m_rule.set_interval(ok && n >= 1 ? n : 1);
    }
    if (type == ZQDateRepeat::Expression) {
        // Must match the choice of fields in do_update_display. For an appointment, mode 2, the
        // start field holds the repeating expression and the due field the offset; in other modes
        // it is the reverse. A mismatch would swap the two expressions.
        const bool appointment = m_rule.work_mode() == 2;
        const std::string exp = zq_line_edit_text(appointment ? m_ui->repStartField : m_ui->repDueField);
        const std::string offsetExp = zq_line_edit_text(appointment ? m_ui->repDueField : m_ui->repStartField);
        // A fixed text comes from elsewhere; its disabled field is no edit.
        if (!m_rule.is_fixed_part(ZQDateRepeat::FixedExp))
            m_rule.set_expression(exp, false);
        if (!m_rule.is_fixed_part(ZQDateRepeat::FixedOffsetExp))
            m_rule.set_offset_expression(offsetExp, false);
    }
    if (m_rule.has_range()) {
        // An untouched date is not parsed back from its text, so the rule keeps the exact value it
        // had instead of what the formatted text can express. An edited field that was emptied
        // passes an empty text to date_from_text.
        if (m_beginEdited && !m_rule.is_fixed_part(ZQDateRepeat::FixedBegin))
            m_rule.set_begin(date_from_text(zq_line_edit_text(m_ui->startRepField)), false);
        if (m_endEdited && !m_rule.is_fixed_part(ZQDateRepeat::FixedEnd))
            m_rule.set_end(date_from_text(zq_line_edit_text(m_ui->endRepField)), false);
    }
    return ZQErrC_ok;
}

// Runs on each change of a summary field. It refreshes the labels, not the whole display, because
// rewriting the fields would disturb the typing: a field emptied on the way to a new number would
// at once be filled with 1.
void ZQDateRepeatFormQt::field_changed()
{
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return update_labels(); }, ZQ_HERE);
}

// Lists what the rule gives in the OccurrenceRangeDays days after from, asking for at most
// MaxOccurrences. Both bounds matter to callers that count the result.
int ZQDateRepeatFormQt::list_occurrences(const ZQDateSlot& item, const ZQDate& from, std::vector<ZQDateSlot>& out)
{
    ZQ_CHECK(m_rule.occurrences(item, ZQDateSlot(from, from + ZQDuration(OccurrenceRangeDays, 0, 0), true),
                                MaxOccurrences, m_owner, out));
    return ZQErrC_ok;
}

// The date that the rule repeats: the start for an appointment, the end otherwise. A slot without
// that date falls back to now.
ZQDate ZQDateRepeatFormQt::reference_date() const
{
    const ZQDate& date = m_rule.work_mode() == 2 ? m_slot.start() : m_slot.end();
    return date.is_valid() ? date : date_now();
}

// The slots listed here are thrown away; the call is made for what it does to the rule. A failure
// of ZQSevSerious or more returns before the type is set, so the rule keeps its old type. The full
// redraw at the end is needed because a new type shows other rows.
void ZQDateRepeatFormQt::type_changed(ZQId repeatType)
{
    // Listing brings the compiled expressions up to the current rule, so
    // that a switch to Expression starts from their texts.
    std::vector<ZQDateSlot> discarded;
    if (zq_show_failure([&] { return list_occurrences(m_slot, reference_date(), discarded); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_rule.set_type_checked(repeatType.m_id);
    m_rule.apply_offset(m_slot, false);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// ---- times of day ----------------------------------------------------------------

int ZQDateRepeatFormQt::fill_at_page()
{
    // Each row's id is the index of its time in m_rule.times(), and every row starts ticked. With
    // 08:00, 12:00 and 17:00 the ids are 0, 1 and 2. The ids hold only until the times change, so
    // each change of the times is followed by a refill.
    m_ui->stackedWidget->setCurrentWidget(m_ui->atPage);
    ZQSelectListQt* list = m_ui->atSelectList;
    list->m_ticked.clear();
    ZQ_CHECK(list->begin_refill());
    const ZQDate today = date_start_of_day(date_now());
    const std::vector<ZQDuration>& times = m_rule.times();
    for (size_t i = 0; i < times.size(); ++i)
        list->add_choice(ZQId(static_cast<int>(i), -1, -1), (today + times[i]).format("%t"), true);
    ZQ_CHECK(list->end_refill());
    list->resizeColumnToContents(0);
    // Empties the entry field. update_times also takes a time standing in that field, so one left
    // there after being added would be added again at the next tick or at Done.
    ZQ_CHECK(m_ui->atTimeField->set_date(ZQDate(ZQDate::EndOfTime)));
    m_ui->atTimeField->focus_hours();
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::expand_at_pressed()
{
    leave_summary();
    zq_show_failure([this] { return fill_at_page(); }, ZQ_HERE);
}

// Appends to the times in the rule without reading the ticks, which add_selection_updated has
// already written as they changed. An empty entry field adds nothing and the page is just
// refilled.
void ZQDateRepeatFormQt::add_at_pressed()
{
    if (holds_time(m_ui->atTimeField)) {
        std::vector<ZQDuration> times = m_rule.times();
        times.push_back(m_ui->atTimeField->duration());
        m_rule.set_times(times);
    }
    zq_show_failure([this] { return fill_at_page(); }, ZQ_HERE);
}

// Keeps the times whose rows are still ticked and adds the one in the entry field, if any.
// Unticking 12:00 among 08:00, 12:00 and 17:00 leaves ids 0 and 2, so 08:00 and 17:00 stay and the
// refill numbers them 0 and 1. The result is gathered in a separate vector because times refers to
// the list inside the rule.
int ZQDateRepeatFormQt::update_times()
{
    const std::vector<ZQDuration>& times = m_rule.times();
    std::vector<ZQDuration> kept;
    for (const ZQId& id : m_ui->atSelectList->m_ticked)
        if (id.m_id >= 0 && id.m_id < static_cast<int>(times.size()))
            kept.push_back(times[static_cast<size_t>(id.m_id)]);
    if (holds_time(m_ui->atTimeField))
        kept.push_back(m_ui->atTimeField->duration());
    m_rule.set_times(kept);
    ZQ_CHECK(fill_at_page());
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::add_selection_updated()
{
    zq_show_failure([this] { return update_times(); }, ZQ_HERE);
}

// A time typed but not yet added is still taken, since update_times reads the entry field too.
void ZQDateRepeatFormQt::done_atpage_pressed()
{
    if (zq_show_failure([this] { return update_times(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    back_to_summary();
}

// ---- days and set dates ----------------------------------------------------------

int ZQDateRepeatFormQt::show_on_page(int mode)
{
    // One page serves three uses. Mode 0 lists the choices for the rule's type with its present
    // days or dates ticked. Mode 1 offers days of the month next to a combo of months, and mode 2
    // week numbers next to a combo of weekdays. The mode is remembered because write_days has to
    // read the lists in the same sense.
    m_ui->stackedWidget->setCurrentWidget(m_ui->onDaysPage);
    m_onMode = mode;
    const ZQLocale* locale = ZQLocale::instance();
    const int type = m_rule.type();
    ZQIdString choices;
    bool adding = false;
    bool setButton = false;
    QString label;
    if (mode == 1) {
        ZQIdString months;
        for (int m = 0; m < 12; ++m)
            months.add(ZQId(m), locale->month_name(m, false));
        m_ui->monthCombo->fill(months, ZQId(0));
        label = QStringLiteral("Select the month and the day of the month");
        choices = m_rule.day_choices(ZQDateRepeat::Months, false);
    } else if (mode == 2) {
        ZQIdString weekdays;
        for (int d = 0; d < 7; ++d)
            weekdays.add(ZQId(d), locale->weekday_name(d, false));
        m_ui->monthCombo->fill(weekdays, ZQId(0));
        label = QStringLiteral("Select the weekday and week number");
        choices = m_rule.day_choices(ZQDateRepeat::Years, true);
    } else {
        // Only these types set a label; for another type the label keeps its last text. Years gets
        // the two buttons that lead to modes 1 and 2, and SetDates the one that opens the date
        // picker.
        choices = m_rule.day_choices(type, false);
        if (type == ZQDateRepeat::Weeks) {
            label = QStringLiteral("Select the applicable weekdays");
        } else if (type == ZQDateRepeat::Months) {
            label = QStringLiteral("Select the applicable days of the month");
        } else if (type == ZQDateRepeat::Years) {
            label = QStringLiteral("Use buttons to add the days of the year to repeat on");
            adding = true;
        } else if (type == ZQDateRepeat::SetDates) {
            label = QStringLiteral("Use '+' to add extra dates for the repeat");
            setButton = true;
        }
    }
    m_ui->monthCombo->setVisible(mode != 0);
    if (!label.isEmpty())
        m_ui->onDaysLabel->setText(label);
    m_ui->addMonthDay->setVisible(adding);
    m_ui->addWeekDay->setVisible(adding);
    m_ui->onAddButton->setVisible(setButton);

    // Modes 1 and 2 start without ticks: they pick days to add to the rule and do not show those
    // already in it. Set dates are ticked by the id made from the date, which write_days turns
    // back into a date.
    ZQIdList ticks;
    if (mode == 0 && m_rule.is_set_dates()) {
        for (const ZQDate& d : m_rule.dates())
            ticks.add(d.to_id());
    } else if (mode == 0) {
        for (int v : m_rule.days())
            ticks.add(ZQId(v));
    }
    const std::vector<ZQTreeWidgetQt*> lists = day_lists();
    for (ZQTreeWidgetQt* list : lists) {
        ZQ_CHECK(list->begin_refill());
        list->m_ticked = ticks;
    }
    for (int i = 0; i < choices.count(); ++i) {
        // The first DayListRows choices go to the first list, the next DayListRows to the second,
        // and all the rest to the third however many there are. The cap at 2 keeps the index
        // within the three lists.
        ZQTreeWidgetQt* list = lists[static_cast<size_t>(std::min(i / DayListRows, 2))];
        list->add_item_selected(choices.id_at(i), false, std::string(), choices.name_at(i));
    }
    for (ZQTreeWidgetQt* list : lists)
        ZQ_CHECK(list->end_refill());
    // Short sets of choices leave the later lists empty, and an empty list is hidden.
    m_ui->onDaysList2->setVisible(m_ui->onDaysList2->topLevelItemCount() > 0);
    m_ui->onDaysList3->setVisible(m_ui->onDaysList3->topLevelItemCount() > 0);
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::expand_on_pressed()
{
    leave_summary();
    zq_show_failure([this] { return show_on_page(0); }, ZQ_HERE);
}

// Reads the ticks according to the mode that show_on_page last set, so it must run before the page
// is shown in another mode.
int ZQDateRepeatFormQt::write_days()
{
    ZQIdList ticked;
    for (ZQTreeWidgetQt* list : day_lists())
        for (const ZQId& id : list->m_ticked)
            ticked.add(id);
    if (m_onMode == 1 || m_onMode == 2) {
        const int chosen = m_ui->monthCombo->current_id().m_id;
        // Starts from the days already in the rule, so modes 1 and 2 add and never remove. Each
        // ticked id is joined with the combo's choice: with the month of id 2 chosen, a ticked 14
        // is coded as date_repeat_month_code(14, 2). In mode 2 the pair is the week and the
        // weekday.
        std::vector<int> codes = m_rule.days();
        for (const ZQId& id : ticked)
            codes.push_back(m_onMode == 1 ? date_repeat_month_code(id.m_id, chosen)
                                          : date_repeat_week_code(id.m_id, chosen));
        m_rule.set_days(codes);
    } else if (m_rule.is_set_dates()) {
        std::vector<ZQDate> dates;
        for (const ZQId& id : ticked)
            dates.push_back(ZQDate(id));
        m_rule.set_dates(dates);
    } else {
        // In mode 0 the ticks replace the rule's days, so an unticked day is dropped.
        m_rule.set_days(ticked.ids());
    }
    return ZQErrC_ok;
}

// The ticks of the current page are written first because show_on_page refills the same lists and
// would lose them. If writing fails seriously, the page stays as it is. add_yearweek follows the
// same order.
void ZQDateRepeatFormQt::add_yearday()
{
    if (zq_show_failure([this] { return write_days(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return show_on_page(1); }, ZQ_HERE);
}

void ZQDateRepeatFormQt::add_yearweek()
{
    if (zq_show_failure([this] { return write_days(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return show_on_page(2); }, ZQ_HERE);
}

// From mode 1 or 2, Done leads back to mode 0, where the new codes can be seen and unticked.
// Because show_on_page(0) resets the mode, the next Done goes on to the summary.
void ZQDateRepeatFormQt::done_onpage_pressed()
{
    if (zq_show_failure([this] { return write_days(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (m_onMode == 1 || m_onMode == 2) {
        // Back to the list of the rule's codes, the new ones among them.
        if (zq_show_failure([this] { return show_on_page(0); }, ZQ_HERE) >= ZQSevSerious)
            return;
        emit show_hide_toolbar_sig(true);
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
        return;
    }
    back_to_summary();
}

void ZQDateRepeatFormQt::add_set_time()
{
    open_picker(&ZQDateRepeatFormQt::set_time_added, true, date_now());
}

// An empty or unreadable date adds nothing. Otherwise the date joins the rule's dates, and the
// refilled page lists it with them.
void ZQDateRepeatFormQt::set_time_added(const string& date)
{
    const ZQDate added = date.empty() ? ZQDate() : date_from_text(date);
    if (added.is_valid()) {
        std::vector<ZQDate> dates = m_rule.dates();
        dates.push_back(added);
        m_rule.set_dates(dates);
    }
    zq_show_failure([this] { return show_on_page(0); }, ZQ_HERE);
}

// ---- work days -------------------------------------------------------------------

int ZQDateRepeatFormQt::show_workdays_page()
{
    // Shows the rule's work mode as one of four buttons: 1 next, 2 fixed, 3 during, and anything
    // else any day. The calendar is preselected only for modes 1 to 3.
    m_ui->stackedWidget->setCurrentWidget(m_ui->workdaysPage);
    int mode = 0;
    int calendar = -1;
    m_rule.work_rule(mode, calendar);
    ZQTreeWidgetQt* list = m_ui->timeTypeList;
    list->m_selected.clear();
    QRadioButton* radio = m_ui->workdayAnyRadio;
    if (mode == 1)
        radio = m_ui->workdayNextRadio;
    else if (mode == 2)
        radio = m_ui->workdayFixedRadio;
    else if (mode == 3)
        radio = m_ui->workdayDuringRadio;
    if (mode >= 1 && mode <= 3)
        list->m_selected.add(ZQId(calendar, -1, -1));
    // Set before the list is filled, because time_type_selected looks at the buttons whenever the
    // selection changes and would move an "any day" choice to another one.
    radio->setChecked(true);
    ZQ_CHECK(list->fill_list(m_owner ? m_owner->calendar_names() : ZQIdString()));
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::expand_for_pressed()
{
    leave_summary();
    zq_show_failure([this] { return show_workdays_page(); }, ZQ_HERE);
}

// Acts only while "any day" is checked, so a button picked on purpose stays. An appointment goes
// to the fixed button, other modes to the next-day one.
void ZQDateRepeatFormQt::time_type_selected()
{
    // A calendar chosen means a work-day rule.
    if (m_ui->workdayAnyRadio->isChecked())
        (m_rule.work_mode() == 2 ? m_ui->workdayFixedRadio : m_ui->workdayNextRadio)->setChecked(true);
}

void ZQDateRepeatFormQt::done_workdays_pressed()
{
    int mode = 0;
    if (m_ui->workdayNextRadio->isChecked())
        mode = 1;
    else if (m_ui->workdayFixedRadio->isChecked())
        mode = 2;
    else if (m_ui->workdayDuringRadio->isChecked())
        mode = 3;
    // No selected row gives calendar -1, as in show_workdays_page before it reads the rule.
    const QList<QTreeWidgetItem*> selected = m_ui->timeTypeList->selectedItems();
    const int calendar = selected.isEmpty() ? -1 : ZQTreeWidgetQt::item_id(selected.first()).m_id;
    // Any day is code 0 whatever the calendar: the rule's setter keeps the
    // old code for a mode 0 on the default calendar.
    m_rule.set_work_rule(mode, mode == 0 ? 0 : calendar);
    back_to_summary();
}

// ---- offset ----------------------------------------------------------------------

int ZQDateRepeatFormQt::show_offset_page()
{
    // Turns the rule's offset into one checked button and its fields. A task, mode 3, counts back
    // from its due date and has two more choices, a blank start and the end of the last one;
    // otherwise the offset counts forward from the start.
    m_ui->stackedWidget->setCurrentWidget(m_ui->offsetPage);
    ZQ_CHECK(m_rule.prepare());
    const bool task = m_rule.work_mode() == 3;
    m_ui->offsetTypeLabel->setText(task ? QStringLiteral("Set start after time to...")
                                        : QStringLiteral("Set end time to..."));
    const QString direction = task ? QStringLiteral("Before the due date...") : QStringLiteral("After the start time...");
    m_ui->radioHours->setText(direction);
    m_ui->radioDays->setText(direction);
    m_ui->radioEndLast->setVisible(task);
    m_ui->radioBlank->setVisible(task);

    ZQDuration duration;
    int days = 0;
    // The kind decides which results count: the duration alone for OffsetDuration, the days with a
    // time of day for OffsetDaysAt. Anything without a case of its own is shown as an expression.
    const int kind = m_rule.offset_rule(duration, days);
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{m_ui->daysField, m_ui->hoursField, m_ui->minutesField,
                                                              m_ui->secondsField, m_ui->days2Field,
                                                              m_ui->expressionField})
        field->clear();
    // Shown empty unless the offset is a time of day.
    if (kind == ZQDateRepeat::OffsetDaysAt)
        ZQ_CHECK(m_ui->offsetTimeField->set_duration(duration));
    else
        ZQ_CHECK(m_ui->offsetTimeField->set_date(ZQDate(ZQDate::EndOfTime)));
    // Each case checks its button last. Clearing or filling the number fields emits textChanged,
    // and offset_time_edited or offset_days_edited then checks a button of its own, so an earlier
    // choice could be overwritten.
    switch (kind) {
    case ZQDateRepeat::OffsetDuration: {
        int d = 0, h = 0, m = 0, sec = 0, micro = 0;
        // 93784 seconds, for example, fill the fields with 1 day, 2 hours, 3 minutes and 4
        // seconds. Microseconds are split off but not shown.
        duration.split(d, h, m, sec, micro);
        m_ui->daysField->setText(QString::number(d));
        m_ui->hoursField->setText(QString::number(h));
        m_ui->minutesField->setText(QString::number(m));
        m_ui->secondsField->setText(QString::number(sec));
        m_ui->radioHours->setChecked(true);
        break;
    }
    case ZQDateRepeat::OffsetDaysAt:
        m_ui->days2Field->setText(QString::number(days));
        m_ui->radioDays->setChecked(true);
        break;
    case ZQDateRepeat::OffsetNone:
        m_ui->radioEndLast->setChecked(true);
        break;
    case ZQDateRepeat::OffsetYesterday:
        m_ui->radioBlank->setChecked(true);
        break;
    default:
        m_ui->expressionField->setText(QString::fromStdString(m_rule.offset_expression()));
        m_ui->radioExpression->setChecked(true);
        break;
    }
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::expand_offset_pressed()
{
    leave_summary();
    zq_show_failure([this] { return show_offset_page(); }, ZQ_HERE);
}

// Typing into a field picks the option it belongs to, so that write_offset does not pass over the
// number for another button. offset_days_edited does the same for the days and time pair.
void ZQDateRepeatFormQt::offset_time_edited()
{
    m_ui->radioHours->setChecked(true);
}

void ZQDateRepeatFormQt::offset_days_edited()
{
    m_ui->radioDays->setChecked(true);
}

// Writes the option whose button is checked. The blank and end-of-last buttons count only for a
// task, since they are hidden otherwise.
int ZQDateRepeatFormQt::write_offset()
{
    const bool task = m_rule.work_mode() == 3;
    if (m_ui->radioHours->isChecked()) {
        // Widened, then kept within what the code can hold.
        std::int64_t seconds = std::int64_t(std::min(field_number(m_ui->daysField), MaxOffsetDays)) * 86400 +
                               std::int64_t(field_number(m_ui->hoursField)) * 3600 +
                               std::int64_t(field_number(m_ui->minutesField)) * 60 + field_number(m_ui->secondsField);
        // 1 day, 2 hours, 3 minutes and 4 seconds give 86400 + 7200 + 180 + 4 = 93784. The sum is
        // made in 64 bits so that it cannot overflow before it is limited, and the limit makes the
        // cast to int exact.
        seconds = std::max<std::int64_t>(0, std::min<std::int64_t>(seconds, INT_MAX - 10));
        m_rule.set_offset_duration(ZQDuration(static_cast<int>(seconds)));
    } else if (m_ui->radioDays->isChecked()) {
        // No time in the field is midnight.
        const ZQDuration at = holds_time(m_ui->offsetTimeField) ? m_ui->offsetTimeField->duration() : ZQDuration();
        // Day counts are kept from 0 to MaxOffsetDays; an empty field counts as 0.
        m_rule.set_offset_days_at(at, std::max(0, std::min(field_number(m_ui->days2Field), MaxOffsetDays)));
    } else if (m_ui->radioBlank->isChecked() && task) {
        m_rule.set_offset_yesterday();
    } else if (m_ui->radioEndLast->isChecked() && task) {
        m_rule.clear_offset();
    } else if (m_ui->radioExpression->isChecked()) {
        m_rule.use_offset_expression(zq_line_edit_text(m_ui->expressionField));
    } else if (task) {
        m_rule.clear_offset();
    } else {
        // The fallback when no usable button is checked is one hour. An appointment with no offset
        // gets here: show_offset_page checks the hidden end-of-last button, which is refused above
        // because the rule is no task.
        m_rule.set_offset_duration(ZQDuration(3600));
    }
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::done_offset_pressed()
{
    if (zq_show_failure([this] { return write_offset(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    back_to_summary();
}

// ---- exclusions ------------------------------------------------------------------

int ZQDateRepeatFormQt::fill_exclude_page()
{
    // Lists the excluded spans, all ticked, with the index in the set as the id that
    // write_exclusions looks up. Start and end are compared as formatted texts: if they are equal
    // one date is shown, otherwise "start to end".
    ZQSelectListQt* list = m_ui->excludeList;
    list->m_ticked.clear();
    ZQ_CHECK(list->begin_refill());
    const ZQDateSet& set = m_rule.exclusions();
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        const std::string start = e->start().format("%D");
        const std::string end = e->end().format("%D");
        list->add_choice(ZQId(i, -1, -1), start == end ? start : start + " to " + end, true);
    }
    ZQ_CHECK(list->end_refill());
    // The tick column's header is a whole sentence.
    list->resizeColumnToContents(0);
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::exclude_browsed()
{
    enter_page([this] { return fill_exclude_page(); }, m_ui->excludePage);
}

void ZQDateRepeatFormQt::exclude_day()
{
    open_picker(&ZQDateRepeatFormQt::exclude_day_complete, false, date_now());
}

// An empty or unreadable date changes nothing and the list is just refilled. A serious failure to
// exclude the day leaves the list as it was.
void ZQDateRepeatFormQt::exclude_day_complete(const string& date)
{
    const ZQDate day = date.empty() ? ZQDate() : date_from_text(date);
    if (day.is_valid() && zq_show_failure([&] { return m_rule.exclude_day(day); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return fill_exclude_page(); }, ZQ_HERE);
}

void ZQDateRepeatFormQt::exclude_range()
{
    open_picker(&ZQDateRepeatFormQt::exclude_range_start, false, date_now());
}

// First half of choosing a range. The start is kept in the static date, and the second picker is
// opened later by the timer, not from inside this handler. With no date chosen the timer is not
// started, so no second picker appears.
void ZQDateRepeatFormQt::exclude_range_start(const string& date)
{
    ZQDate& start = repeat_range_start();
    if (date.empty()) {
        start.set_end_of_time();
        return;
    }
    start = date_from_text(date);
    if (start.is_valid())
        m_rangeTimer.start();
}

// Offers the chosen start as the first date shown when asking for the end.
void ZQDateRepeatFormQt::exclude_range_call_end()
{
    open_picker(&ZQDateRepeatFormQt::exclude_range_end, false, repeat_range_start());
}

// The range is excluded only when both ends are valid. Without a valid end the rule stays as it is
// and the list is refilled.
void ZQDateRepeatFormQt::exclude_range_end(const string& date)
{
    const ZQDate& start = repeat_range_start();
    const ZQDate end = date.empty() ? ZQDate() : date_from_text(date);
    if (end.is_valid() && start.is_valid() &&
        zq_show_failure([&] { return m_rule.exclude_range(ZQDateSlot(start, end, true)); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return fill_exclude_page(); }, ZQ_HERE);
}

// Removes the unticked entries from a copy of the set and then stores the copy. It goes from the
// last index down because the ids are indexes: with entries 0, 1 and 2 and only 1 ticked, it
// removes 2 and then 0. Going up, removing 0 would shift the others away from their ids. The
// refill then numbers the remaining entries anew.
int ZQDateRepeatFormQt::write_exclusions()
{
    ZQDateSet kept = m_rule.exclusions();
    const ZQIdList& ticked = m_ui->excludeList->m_ticked;
    for (int i = kept.count(); i-- > 0;)
        if (!ticked.contains(ZQId(i, -1, -1)))
            ZQ_CHECK(kept.remove_at(i));
    m_rule.set_exclusions(kept);
    ZQ_CHECK(fill_exclude_page());
    return ZQErrC_ok;
}

// The display is updated even if writing reported a failure, so the summary shows the exclusions
// as they stand in the rule.
void ZQDateRepeatFormQt::done_exclude_pressed()
{
    emit show_hide_toolbar_sig(true);
    m_ui->stackedWidget->setCurrentWidget(m_ui->summaryPage);
    zq_show_failure([this] { return write_exclusions(); }, ZQ_HERE);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// ---- range pickers ---------------------------------------------------------------

void ZQDateRepeatFormQt::begin_browse_pressed()
{
    // The picker opens on the rule's begin date, or at the start of today when it has none.
    const ZQDate& begin = m_rule.begin();
    open_picker(&ZQDateRepeatFormQt::begin_browsed, true, begin.is_valid() ? begin : date_start_of_day(date_now()));
}

// Signals are left on here, unlike in set_field_text: the change marks the begin date as edited
// and saves it through field_changed.
void ZQDateRepeatFormQt::begin_browsed(const string& date)
{
    m_ui->startRepField->setText(QString::fromStdString(date));
}

void ZQDateRepeatFormQt::end_browse_pressed()
{
    // Without an end date the picker opens at the end of the begin day, or of today if there is no
    // begin either. A rule that begins on 3 May at 09:00 thus offers the end of 3 May.
    const ZQDate& end = m_rule.end();
    const ZQDate& begin = m_rule.begin();
    open_picker(&ZQDateRepeatFormQt::end_browsed, true,
                end.is_valid() ? end : date_end_of_day(begin.is_valid() ? begin : date_now()));
}

// setText comes first because its signal saves the date into the rule. The update then shows the
// date as the rule holds it and clears the edited marks.
void ZQDateRepeatFormQt::end_browsed(const string& date)
{
    m_ui->endRepField->setText(QString::fromStdString(date));
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// ---- details and sequence --------------------------------------------------------

int ZQDateRepeatFormQt::fill_details_page()
{
    // Previews the rule. The occurrences are listed before the texts are read, because listing
    // brings the compiled expressions up to the current rule. The window begins at the slot's
    // start, or at the start of today if the slot has none.
    m_rule.clear_slots();
    const ZQDate from = m_slot.start().is_valid() ? m_slot.start() : date_start_of_day(date_now());
    std::vector<ZQDateSlot> listed;
    ZQ_CHECK(list_occurrences(ZQDateSlot(), from, listed));
    // Appointments and tasks describe two dates, so each text gets two lines and the list two
    // headers. In the other modes there is one date and the second header stays empty.
    const int mode = m_rule.work_mode();
    std::string expression = m_rule.expression_text();
    std::string words = m_rule.describe(m_owner);
    QString first = QStringLiteral("Repeat Time");
    QString second;
    if (mode == 2) {
        expression = "Start: " + expression + "\nEnd: " + m_rule.offset_expression_text();
        words = "Start: " + words + "\nEnd: " + m_rule.describe_offset();
        first = QStringLiteral("Start");
        second = QStringLiteral("End");
    } else if (mode == 3) {
        expression = "Due: " + expression + "\nStart After: " + m_rule.offset_expression_text();
        words = "Due: " + words + "\nStart After: " + m_rule.describe_offset();
        first = QStringLiteral("Start After");
        second = QStringLiteral("Due");
    }
    zq_browser_set_plain_text(m_ui->expressionsField, expression);
    zq_browser_set_plain_text(m_ui->naturalField, words);
    ZQTreeWidgetQt* list = m_ui->slotList;
    ZQ_CHECK(list->begin_refill());
    list->setHeaderLabels({first, second});
    for (const ZQDateSlot& slot : listed) {
        // A slot of no length is a single moment and fills only the first column.
        if (slot.end() - slot.start() > 0)
            list->add_item(ZQId(0, -1, -1), slot.start().format("%C"), slot.end().format("%C"));
        else
            list->add_item(ZQId(0, -1, -1), slot.start().format("%C"));
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::details_pressed()
{
    enter_page([this] { return fill_details_page(); }, m_ui->listPage);
}

void ZQDateRepeatFormQt::done_list_pressed()
{
    back_to_summary();
}

// Asks for 10 occurrences unless the rule has an end. With an end it counts what the rule gives
// from the slot's repeating date, so a rule that ends after four more occurrences asks for 4. The
// count cannot go past the day range and maximum in list_occurrences. Creating the sequence is
// left to whoever receives the signal.
void ZQDateRepeatFormQt::create_sequence()
{
    int count = 10;
    if (m_rule.end().is_valid()) {
        m_rule.clear_slots();
        const ZQDate from = m_rule.work_mode() == 2 ? m_slot.start() : m_slot.end();
        std::vector<ZQDateSlot> listed;
        if (zq_show_failure([&] { return list_occurrences(ZQDateSlot(), from, listed); }, ZQ_HERE) >= ZQSevSerious)
            return;
        count = static_cast<int>(listed.size());
    }
    emit create_sequence_sig(count);
}

} // namespace ZQTarvel
