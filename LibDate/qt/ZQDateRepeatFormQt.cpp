#include "qt/ZQDateRepeatFormQt.h"

#include "date/ZQDateCalendar.h"
#include "date/ZQDateText.h"
#include "date/ZQRepeatConfig.h"
#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "qt/ZQCalendarMgrQt.h"
#include "qt/ZQComboBoxQt.h"
#include "qt/ZQDurationQt.h"
#include "qt/ZQLineEditQt.h"
#include "qt/ZQTimeSelectQt.h"
#include "qt/ZQTreeWidgetQt.h"
#include "ui_ZQDateRepeatFormQt.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <vector>

namespace ZQTarvel {

namespace {

void show_row(QWidget* label, QWidget* field, bool visible)
{
    if (label)
        label->setVisible(visible);
    if (field)
        field->setVisible(visible);
}

void set_field_text(QLineEdit* field, const std::string& text)
{
    const QSignalBlocker blocker(field);
    field->setText(QString::fromStdString(text));
}

std::string date_field_text(const ZQDate& date)
{
    return date.is_valid() ? date.format("%C") : std::string();
}

} // namespace

ZQDateRepeatFormQt::ZQDateRepeatFormQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDateRepeatFormQt)
{
    m_ui->setupUi(this);

    // Whole numbers from 1 up: a 0 or letters would make a rule that never comes back.
    m_ui->everyField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), m_ui->everyField));
    connect(m_ui->everyField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
    connect(m_ui->repStartField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
    connect(m_ui->repDueField, &QLineEdit::textChanged, this, &ZQDateRepeatFormQt::field_changed);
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

    m_ui->onField->set_read_only(true);
    m_ui->atField->set_read_only(true);
    m_ui->forField->set_read_only(true);
    m_ui->openField->set_read_only(true);

    m_ui->atTimeField->set_show_seconds(true);
    m_ui->offsetTimeField->set_show_seconds(true);
    for (ZQTreeWidgetQt* list : {m_ui->onDaysList1, m_ui->onDaysList2, m_ui->onDaysList3}) {
        list->set_mode(2, 0);
        list->m_colSpec.set_mode(1);
    }
    m_ui->excludeList->m_colSpec.set_mode(1);
    m_ui->slotList->m_colSpec.set_mode(1);

    m_ui->stackedWidget->setCurrentWidget(m_ui->summaryPage);
}

ZQDateRepeatFormQt::~ZQDateRepeatFormQt() {}

std::ostream& ZQDateRepeatFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateRepeatFormQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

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

int ZQDateRepeatFormQt::reload_repeat(const ZQDateRepeat& rule)
{
    m_rule = rule;
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::forget_range_edits()
{
    m_beginEdited = false;
    m_endEdited = false;
}

int ZQDateRepeatFormQt::do_update_display()
{
    m_ui->repeatCombo->fill(ZQDateRepeat::type_name(), ZQId(m_rule.type()));
    m_ui->repeatCombo->setEnabled(!m_rule.is_fixed_part(ZQDateRepeat::FixedType));

    const int type = m_rule.type();
    const int mode = m_rule.work_mode();
    const bool interval = type >= ZQDateRepeat::Days && type <= ZQDateRepeat::Years;
    const bool hms = type == ZQDateRepeat::HMS;
    const bool on = m_rule.has_days() || m_rule.is_set_dates();
    const bool at = m_rule.has_times() && !m_rule.without_times();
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
        m_ui->hmsField->set_duration(ZQDuration(m_rule.interval()));
    if (interval) {
        set_field_text(m_ui->everyField, std::to_string(m_rule.interval()));
        m_ui->everyUnit->setText(QString::fromStdString(m_rule.unit_text()));
    }

    show_row(m_ui->onLabel, m_ui->onField, on);
    set_field_text(m_ui->onField, m_rule.days_text());

    show_row(m_ui->atLabel, m_ui->atField, at);
    std::string times;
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

int ZQDateRepeatFormQt::update_labels()
{
    m_ui->everyUnit->setText(QString::fromStdString(m_rule.unit_text()));
    m_ui->openLabel->setText(m_rule.work_mode() == 2 ? QStringLiteral("End") : QStringLiteral("Open"));
    return ZQErrC_ok;
}

int ZQDateRepeatFormQt::save_changes()
{
    const int type = m_rule.type();
    if (type == ZQDateRepeat::HMS) {
        m_rule.set_interval(m_ui->hmsField->duration().total_seconds());
    } else if (type >= ZQDateRepeat::Days && type <= ZQDateRepeat::Years) {
        bool ok = false;
        const int n = m_ui->everyField->text().toInt(&ok);
        m_rule.set_interval(ok && n >= 1 ? n : 1);
    }
    if (type == ZQDateRepeat::Expression) {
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
        if (m_beginEdited && !m_rule.is_fixed_part(ZQDateRepeat::FixedBegin))
            m_rule.set_begin(date_from_text(zq_line_edit_text(m_ui->startRepField)), false);
        if (m_endEdited && !m_rule.is_fixed_part(ZQDateRepeat::FixedEnd))
            m_rule.set_end(date_from_text(zq_line_edit_text(m_ui->endRepField)), false);
    }
    return ZQErrC_ok;
}

void ZQDateRepeatFormQt::field_changed()
{
    if (zq_show_failure([this] { return save_changes(); }, ZQ_HERE) >= 2)
        return;
    zq_show_failure([this] { return update_labels(); }, ZQ_HERE);
}

ZQDate ZQDateRepeatFormQt::reference_date() const
{
    const ZQDate& date = m_rule.work_mode() == 2 ? m_slot.start() : m_slot.end();
    return date.is_valid() ? date : date_now();
}

void ZQDateRepeatFormQt::type_changed(ZQId repeatType)
{
    // Listing brings the compiled expressions up to the current rule, so
    // that a switch to Expression starts from their texts.
    const ZQDate from = reference_date();
    std::vector<ZQDateSlot> discarded;
    if (zq_show_failure(
            [&] {
                return m_rule.occurrences(m_slot, ZQDateSlot(from, from + ZQDuration(OccurrenceRangeDays, 0, 0), true),
                                          MaxOccurrences, m_owner, discarded);
            },
            ZQ_HERE) >= 2)
        return;
    m_rule.set_type_checked(repeatType.m_id);
    m_rule.apply_offset(m_slot, false);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

} // namespace ZQTarvel
