/*
 * The dialog moves the dates of one entry or a group, with a start side and an end side that each
 * hold a date and a text. A valid date counts before the text; without one the text is sent, and
 * it may be a run of steps such as "+1 Month". Buttons, steps, typing and browsing change the
 * sides, and do_update_display copies the texts to the fields. OK first tests the texts against
 * every entry found, then moves them all and commits once, or discards the changes on a failure.
 */
#include "AppVEDariruZozod/qt/ZQDPostponeQt.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQDPostponeQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorPostpone.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace ZQTarvel {

ZQDPostponeQt::ZQDPostponeQt(Zuvor* db, const ZQIdList& ids, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPostponeQt), m_db(db), m_ids(ids)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDPostponeQt::ok_pressed, this, &ZQDPostponeQt::cancel_pressed);
    bar->set_help(this, "", "This dialog lets you postpone a task or appointment (or a group of them).");
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPostponeQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPostponeQt::cancel_pressed);
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQDPostponeQt::dialog_shown);
    connect(m_ui->startCurrentButton, &QPushButton::pressed, this, &ZQDPostponeQt::start_today);
    connect(m_ui->startEndCurrentButton, &QPushButton::pressed, this, &ZQDPostponeQt::start_end_today);
    connect(m_ui->endCurrentButton, &QPushButton::pressed, this, &ZQDPostponeQt::end_today);
    connect(m_ui->clearButton, &QPushButton::pressed, this, &ZQDPostponeQt::clear);
    connect(m_ui->startField, &QLineEdit::textChanged, this, &ZQDPostponeQt::start_changed);
    connect(m_ui->endField, &QLineEdit::textChanged, this, &ZQDPostponeQt::end_changed);
    ZQLineEditQt::add_browse_button(m_ui->startField, this, &ZQDPostponeQt::browse_start);
    ZQLineEditQt::add_browse_button(m_ui->endField, this, &ZQDPostponeQt::browse_end);
    m_ui->startField->set_select_on_focus(true);
    m_ui->endField->set_select_on_focus(true);

    // Only a single id with a negative m_seq brings the entry's own dates into the fields. Other
    // selections go without m_entry, and their sides start with no date.
    if (m_db && m_ids.size() == 1 && m_ids.at(0).m_seq < 0)
        m_entry = m_db->find_entry(m_ids.at(0).m_id);
    // This fills the members and boxes only; the fields get their texts in do_update_display.
    fill_values();
}

ZQDPostponeQt::~ZQDPostponeQt() {}

std::ostream& ZQDPostponeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PostponeQt", stream, indent);
    d.add("m_startText", m_startText);
    d.add("m_endText", m_endText);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDPostponeQt::open_dialog(Zuvor* db, const ZQIdList& ids, const ZQSlotQt& slot, QWidget* parent)
{
    ZQDPostponeQt* dialog = new ZQDPostponeQt(db, ids, parent);
    // The slot is connected before the dialog opens, so a failed connection can still delete a
    // dialog that was never shown.
    const int status = slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(status)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

// The date and its text change together, because the field shows the text while step and send_text
// go by the date.
void ZQDPostponeQt::set_side(ZQDate& date, std::string& text, const ZQDate& value)
{
    date = value;
    text = value.format("%C");
}

void ZQDPostponeQt::set_checks(ZQFlags<PostponeChecks> checks)
{
    const bool start = checks.has(PostponeChecks::Start);
    const bool end = checks.has(PostponeChecks::End);
    // Both boxes are set, so a flag that is not given unchecks its box. The blockers keep this
    // from raising the signals of a click by the user.
    const QSignalBlocker b1(m_ui->startCheckbox), b2(m_ui->endCheckbox);
    m_ui->startCheckbox->setChecked(start);
    m_ui->endCheckbox->setChecked(end);
}

void ZQDPostponeQt::fill_values()
{
    bool startOn = false, endOn = false;
    if (m_entry) {
        const char kind = m_entry->get_entry_type();
        if (kind == ZQKindEvent || kind == ZQKindJournal) {
            m_start = m_entry->get_time().get_time_slot().start();
            m_end = m_entry->get_time().get_time_slot().end();
            startOn = true;
            endOn = m_end.is_valid();
        } else if (kind == ZQKindTask) {
            // The boxes decide what a step moves. A task due 5 May without a start gets only Due
            // checked, so just that date moves; with a start of 3 May as well, both are checked
            // and move together.
            m_start = m_entry->get_due().get_start_after_orig();
            m_end = m_entry->get_due().get_due_orig();
            // In Qt, setText also resets a button's shortcut to the one its text names, so the
            // keys must be set after it.
            m_ui->startCheckbox->setText("After");
            m_ui->endCheckbox->setText("Due");
            endOn = true;
            if (m_start.is_valid()) {
                startOn = true;
                endOn = m_end.is_valid();
            }
        }
    } else {
        // No common date exists for a group, so steps gather as text, and ok_pressed has each
        // entry read that text for itself.
        m_start.set_end_of_time();
        m_end.set_end_of_time();
        startOn = endOn = true;
    }
    set_checks(zq_flag_if(startOn, PostponeChecks::Start) | zq_flag_if(endOn, PostponeChecks::End));
    m_startText = m_start.format("%C");
    m_endText = m_end.format("%C");
    // The boxes keep their keys whatever their texts.
    m_ui->startCheckbox->setShortcut(QKeySequence("S"));
    m_ui->endCheckbox->setShortcut(QKeySequence("E"));
}

int ZQDPostponeQt::do_update_display()
{
    // Without the blockers, filling a field would fire textChanged, and start_changed or
    // end_changed would drop the date just set. The next step would then append text instead of
    // moving that date.
    const QSignalBlocker b1(m_ui->startField), b2(m_ui->endField);
    zq_line_edit_set_text(m_ui->startField, m_startText);
    zq_line_edit_set_text(m_ui->endField, m_endText);
    fit_fields();
    return ZQErrC_ok;
}

void ZQDPostponeQt::fit_fields()
{
    const QString sample = QString::fromStdString(date_now().format("%D %T")) + " +1 Month +1 Month";
    // Both fields share the larger need of the two, so they stay equally wide. With 1920 pixels of
    // screen available, a need of 1200 is cut to 960.
    int wanted = 0;
    for (ZQLineEditQt* field : {m_ui->startField, m_ui->endField}) {
        const QFontMetrics metrics(field->font());
        const QMargins pad = field->textMargins();
        const int frame = 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        const int text = std::max(metrics.horizontalAdvance(sample), metrics.horizontalAdvance(field->text()));
        wanted = std::max(wanted, text + pad.left() + pad.right() + field->right_padding() + frame +
                                      2 * metrics.averageCharWidth());
    }
    // A long run of steps scrolls rather than push the dialog off the screen.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        wanted = std::min(wanted, screen->availableGeometry().width() / 2);
    for (ZQLineEditQt* field : {m_ui->startField, m_ui->endField})
        field->setMinimumWidth(wanted);
}

void ZQDPostponeQt::dialog_shown()
{
    // A line edit takes plain letters as text, so with the focus in a field the S and E keys would
    // type rather than reach the boxes.
    m_ui->buttonBox->setFocus();
}

void ZQDPostponeQt::start_today()
{
    set_side(m_start, m_startText, date_start_of_day(date_now()));
    m_end.set_end_of_time();
    // A single space marks a cleared side and differs from an empty text: step adds nothing to it.
    m_endText = " ";
    set_checks(PostponeChecks::Start | PostponeChecks::End);
    do_update_display();
}

void ZQDPostponeQt::end_today()
{
    m_start.set_end_of_time();
    m_startText = " ";
    // 59 seconds off a day's end of 23:59:59 leave 23:59:00, an even minute.
    set_side(m_end, m_endText, date_end_of_day(date_now()) - ZQDuration(59));
    set_checks(PostponeChecks::Start | PostponeChecks::End);
    do_update_display();
}

void ZQDPostponeQt::start_end_today()
{
    set_side(m_start, m_startText, date_start_of_day(date_now()));
    set_side(m_end, m_endText, date_end_of_day(date_now()) - ZQDuration(59));
    set_checks(PostponeChecks::Start | PostponeChecks::End);
    do_update_display();
}

void ZQDPostponeQt::clear()
{
    m_start.set_end_of_time();
    m_end.set_end_of_time();
    m_startText = " ";
    m_endText = " ";
    set_checks(PostponeChecks::Start | PostponeChecks::End);
    do_update_display();
}

void ZQDPostponeQt::on_nowStartButton_pressed()
{
    // At 14:37 this gives 14:00. The constructor does not connect this slot; its name has the
    // on_object_signal form that Qt's connectSlotsByName, called by setupUi, looks for, so a new
    // name would cut that link. The end keeps its value but loses its check, so a following step
    // moves the start alone.
    set_side(m_start, m_startText, date_start_of_hour(date_now()));
    set_checks(PostponeChecks::Start);
    do_update_display();
}

void ZQDPostponeQt::on_nowEndButton_pressed()
{
    set_side(m_end, m_endText, date_start_of_hour(date_now()));
    set_checks(PostponeChecks::End);
    do_update_display();
}

void ZQDPostponeQt::step(const std::string& stepText)
{
    struct Side {
        QCheckBox* box;
        // References, so that the loop below writes straight into the dialog's members.
        ZQDate& date;
        std::string& text;
    };
    Side sides[] = {{m_ui->startCheckbox, m_start, m_startText}, {m_ui->endCheckbox, m_end, m_endText}};
    // A date of 3 May 10:00 with "+1 Month" is written out with the step behind it and read back
    // as 3 June 10:00. A side without a date collects the steps instead: two of them on an empty
    // text give " +1 Month +1 Month".
    for (Side& side : sides) {
        if (!side.box->isChecked())
            continue;
        if (side.date.is_valid())
            set_side(side.date, side.text, date_from_text(side.date.format("%D %T") + " " + stepText));
        // One entry's date that is not there has nothing to step from: its
        // field stays empty rather than show a step that would move nothing.
        else if (side.text != " " && !(m_entry && side.text.empty()))
            side.text += " " + stepText;
    }
    do_update_display();
}

// A typed text is the side's text until it is read: a redraw of the dialog
// (a refresh of the file's windows) must not put the old one back.
void ZQDPostponeQt::start_changed(QString text)
{
    // The old date has to go, since send_text would otherwise send it instead of what was typed.
    m_start.set_end_of_time();
    m_startText = text.toStdString();
}

void ZQDPostponeQt::end_changed(QString text)
{
    m_end.set_end_of_time();
    m_endText = text.toStdString();
}

void ZQDPostponeQt::browse_start()
{
    // The field is read afresh, typed text and steps included; if that gives no date, the
    // selection starts from now.
    const ZQDate date = date_from_text(m_ui->startField->text().toStdString());
    error_show(ZQDateTimeSelectQt::select_date_string(this, &ZQDPostponeQt::start_browsed, true,
                                                      date.is_valid() ? date : date_now(), this),
               ZQSevSerious);
}

void ZQDPostponeQt::browse_end()
{
    const ZQDate date = date_from_text(m_ui->endField->text().toStdString());
    error_show(ZQDateTimeSelectQt::select_date_string(this, &ZQDPostponeQt::end_browsed, true,
                                                      date.is_valid() ? date : date_now(), this),
               ZQSevSerious);
}

void ZQDPostponeQt::start_browsed(string text)
{
    // This must come first: a changed text fires start_changed, which drops m_start. A date set
    // before it would be lost.
    m_ui->startField->setText(QString::fromStdString(text));
    m_startText = text;
    m_start = date_from_text(text);
}

void ZQDPostponeQt::end_browsed(string text)
{
    m_ui->endField->setText(QString::fromStdString(text));
    m_endText = text;
    // Set last for the same reason as in start_browsed.
    m_end = date_from_text(text);
}

std::string ZQDPostponeQt::send_text(const ZQDate& date, const QString& fieldText) const
{
    // The date goes out in the format that step also reads back, not in the "%C" form shown in the
    // field.
    return date.is_valid() ? date.format("%D %T") : fieldText.toStdString();
}

void ZQDPostponeQt::ok_pressed()
{
    // The button and accept_dialog both lead here. A second run during closing would apply a step
    // to the entries twice.
    if (m_closing || !m_db)
        return;
    const std::string startText = send_text(m_start, m_ui->startField->text());
    const std::string endText = send_text(m_end, m_ui->endField->text());
    struct Target {
        ZuvorEntry* entry;
        int subItem;
    };
    std::vector<Target> targets;
    for (const ZQId& id : m_ids) {
        ZuvorEntry* entry = m_db->find_entry(id.m_id);
        if (!entry)
            continue;
        // An id of kind 'r' stands for its whole entry here, which the calls below take as -1.
        const int subItem = zuvor_sub_item_kind(id.m_seq) == 'r' ? -1 : id.m_seq;
        targets.push_back({entry, subItem});
    }
    // Every entry reads both texts before the first one moves.
    for (const Target& t : targets) {
        // The dates read here are not stored: this pass only tests, so a text that one entry
        // cannot read returns before any entry has changed.
        ZQDate start, end;
        std::string unreadable;
        if (!zuvor_postponed_dates(*t.entry, startText, endText, t.subItem, start, end, &unreadable)) {
            ZQMessageBoxQt::show_message(
                "Postpone", text_format("\"%s\" cannot be read as a date for \"%s\".", unreadable.c_str(),
                                        t.entry->summary().c_str()),
                this);
            return;
        }
        // One entry: a step of a date it does not have would leave the date
        // as it is, with the dialog closed as if it had moved.
        if (m_entry && targets.size() == 1 && t.subItem < 0) {
            const struct {
                const std::string& text;
                const ZQDate& date;
                QCheckBox* box;
            } sides[] = {{startText, start, m_ui->startCheckbox}, {endText, end, m_ui->endCheckbox}};
            for (const auto& side : sides) {
                // Only a side with a step and no resulting date is stopped. For a task with no due
                // date and the text " +1 Month", the message calls the side Due, after its box,
                // and shows the step trimmed.
                if (side.text.find('+') == std::string::npos || side.date.is_valid())
                    continue;
                const std::string name = side.box->text().remove('&').toStdString();
                const std::string step = QString::fromStdString(side.text).trimmed().toStdString();
                ZQMessageBoxQt::show_message(
                    "Postpone",
                    text_format("\"%s\" has no %s date to move \"%s\" from: give it a date.",
                                t.entry->summary().c_str(), name.c_str(), step.c_str()),
                    this);
                return;
            }
        }
    }
    int status = ZQErrC_ok;
    try {
        for (const Target& t : targets)
            if (error_is_failure(status = t.entry->postpone(startText, endText, t.subItem)))
                break;
        // The commit waits for the last entry, so a group is stored as one step or not at all.
        if (!error_is_failure(status))
            status = m_db->write_session("Postpone");
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        // A thrown error becomes a status, so that it reaches the same discard below as a returned
        // one.
        status = caught.full_code();
    }
    // A change that is not stored is no success: the dialog stays, and the
    // entries already moved go back to what the file holds, so nothing is
    // left changed in memory without a commit.
    if (error_is_failure(status)) {
        // The pending report is shown before discard_changes, which can fail with an error of its
        // own.
        error_show(status, ZQSevSerious);
        error_show(m_db->discard_changes(), ZQSevSerious);
        return;
    }
    close_dialog(ZQErrC_ok);
}

void ZQDPostponeQt::cancel_pressed()
{
    // Once OK has begun to close the dialog, a reject must not replace its result with the cancel
    // code.
    if (m_closing)
        return;
    m_startText.clear();
    m_endText.clear();
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
