/*
 * Carries changes both ways between the page's widgets and one entry: the slots for the form, the
 * details box and the resource choice write into the entry, and do_update_display reads it back.
 * reload has to run first, as it fills the form and sets m_duration, the length that a later
 * change of start keeps. Signal blockers and comparisons with the stored value keep a refresh from
 * coming back as an edit. The question about repeats is answered by a callback, so m_initialRepeat
 * and m_repeatAnswered carry its state from confirm_save to confirm_repeat.
 */
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"

#include "LibZuvor/zuvor/ZQDEntryKind.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibDatabase/qt/ZQVariableFormQt.h"
#include "ui_ZQDEntryEditDetailsQt.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQDEntryEditDetailsQt::RepeatQuestion = "Do you want to update the time of future repeats?";
const char* const ZQDEntryEditDetailsQt::YesOption = "Yes#Default#Shortcut:y";
const char* const ZQDEntryEditDetailsQt::NoOption = "No#Escape#Shortcut:n";

namespace {

int g_screenWidth = 0;

// The fields that head the form, by kind.
struct KindField {
    char kind; // 0: every kind
    const char* name;
    const char* help;
};

// do_update_display walks this table from the top, so its order is the order of the fields on the
// form: a task shows Title, Priority, Duration, Start_After, Due_Date and Complete.
const KindField KindFields[] = {
    {0, "Title", "The title of the entry."},
    {ZQKindJournal, "Start_Time", "The start time of the journal entry."},
    {ZQKindJournal, "End_Time", "The end time of the journal entry."},
    {ZQKindTask, "Priority", "The priority of the task (0-100 where 100 is most urgent)"},
    {ZQKindTask, "Duration", "The amount of time the task should take."},
    {ZQKindTask, "Start_After", "Don't start the task until after this time (blank = start any time)"},
    {ZQKindTask, "Due_Date", "The due date of the task (blank = no due date)"},
    {ZQKindTask, "Complete", "The percentage complete for the task."},
    {ZQKindEvent, "Start_Time", "The start time for the event."},
    {ZQKindEvent, "End_Time", "The end time for the event."},
    {ZQKindEvent, "Complete", "The percent complete for the event."},
};

bool has_timed_end(char kind)
{
    return kind == ZQKindEvent || kind == ZQKindJournal;
}

} // namespace

int ZQDEntryEditDetailsQt::screen_width()
{
    if (g_screenWidth > 0)
        return g_screenWidth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the answer is 1000, which fit_to_screen does not take as narrow because it
    // tests for less: 999 gives one column, 1000 keeps two.
    return screen ? screen->geometry().width() : NarrowScreen;
}

void ZQDEntryEditDetailsQt::set_screen_width(int pixels)
{
    g_screenWidth = pixels;
}

ZQDEntryEditDetailsQt::ZQDEntryEditDetailsQt(ZQDatabase* database, ZQDEntry* object, bool isNew,
                                             const std::string& prompt, QWidget* parent)
    : ZQDEntryEditPageQt(database, object, isNew, parent), m_ui(new Ui::ZQDEntryEditDetailsQt)
{
    enable_swipe(false);
    // setupUi also connects on_entryDetails_textChanged and on_resourceCombo_idSelected, by
    // matching their names to the widgets. Renaming a slot or its widget breaks that link without
    // a compile error.
    m_ui->setupUi(this);
    connect(m_ui->variableForm, &ZQFormQt::value_changed, this, &ZQDEntryEditDetailsQt::titleform_modified);
    m_ui->entryDetails->setFont(QApplication::font());
    m_ui->variableForm->set_columns(2);
    m_ui->variableForm->set_owner(this);
    fit_to_screen();
    // The rule as it stood at opening. confirm_save compares with it to tell a rule the user has
    // edited from one left alone.
    if (m_object)
        m_initialRepeat = m_object->repeat();
    m_repeatAnswered = false;
    if (!prompt.empty())
        m_ui->entryDetails->setPlaceholderText(QString::fromStdString(prompt));
}

ZQDEntryEditDetailsQt::~ZQDEntryEditDetailsQt()
{
    // The fields' focus-out while the children go would reach a page that is gone.
    for (QObject* sender : {static_cast<QObject*>(m_ui->variableForm), static_cast<QObject*>(m_ui->entryDetails),
                            static_cast<QObject*>(m_ui->resourceCombo)})
        sender->disconnect(this);
}

std::ostream& ZQDEntryEditDetailsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryEditDetailsQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

void ZQDEntryEditDetailsQt::fit_to_screen()
{
    ZQScrollAreaQt::set_scroll_direction(m_ui->detailsScroll, ZQScrollAreaQt::Vertical, 0, 600);
    // Never back to two columns: a form that once fitted one stays so.
    if (screen_width() < NarrowScreen)
        m_ui->variableForm->set_columns(1);
}

void ZQDEntryEditDetailsQt::resizeEvent(QResizeEvent* event)
{
    ZQDEntryEditPageQt::resizeEvent(event);
    fit_to_screen();
}

int ZQDEntryEditDetailsQt::reload()
{
    if (!m_object)
        return ZQErrC_ok;
    const ZQZuvor* zuvor = dynamic_cast<const ZQZuvor*>(m_database);
    // A database that is no ZQZuvor gives an empty list, and that hides the choice just as a
    // single resource does, since there is nothing to choose from.
    const ZQIdString resources = zuvor ? zuvor->resource_list(*m_object) : ZQIdString();
    if (resources.count() > 1) {
        m_ui->resourceFrame->show();
        m_ui->resourceCombo->fill(resources, ZQId(m_object->person(), -1, -1));
    } else {
        m_ui->resourceFrame->hide();
    }
    m_ui->variableForm->clear();
    // The entry's own fields as variables: their values follow the entry only when refreshed.
    ZQ_CHECK(m_object->update_derived_variables());
    ZQ_CHECK(do_update_display());
    m_ui->variableForm->focus_first();
    // The tab order can be set only once the form is filled, because its last field is not known
    // before. Tab then goes from that field to the resource choice and on to the details text.
    if (QWidget* last = m_ui->variableForm->last_field()) {
        setTabOrder(last, m_ui->resourceCombo);
        setTabOrder(m_ui->resourceCombo, m_ui->entryDetails);
    }
    settle_time();
    return ZQErrC_ok;
}

// Sets m_duration and gives a new entry its default time. A complete slot keeps its own length, so
// 9:00 to 9:30 gives 30 minutes; otherwise the length is 3600 seconds. At 14:20 a new event gets
// 15:00 to 16:00 and a new journal entry 14:00 to 15:00. An existing entry with an incomplete slot
// is left as it is.
void ZQDEntryEditDetailsQt::settle_time()
{
    ZQDateSlot slot = m_object->time_slot();
    if (slot.complete()) {
        m_duration = slot.end() - slot.start();
        m_object->set_time_slot(slot);
        return;
    }
    m_duration = ZQDuration(3600);
    if (!m_isNew)
        return;
    const char kind = m_object->kind_letter();
    if (kind == ZQKindEvent)
        slot.set_start(date_start_of_hour(date_now() + ZQDuration(3600)));
    else if (kind == ZQKindJournal)
        slot.set_start(date_start_of_hour(date_now()));
    if (has_timed_end(kind))
        slot.set(slot.start(), slot.start() + m_duration, true);
    m_object->set_time_slot(slot);
}

int ZQDEntryEditDetailsQt::focus_first_field()
{
    m_ui->variableForm->focus_first();
    return ZQErrC_ok;
}

int ZQDEntryEditDetailsQt::do_update_display()
{
    if (!m_object)
        return ZQErrC_ok;
    ZQFormQt* form = m_ui->variableForm;
    const char kind = m_object->kind_letter();
    // Refreshed in place, so these stay at the top; a field the entry lacks is left out.
    for (const KindField& f : KindFields)
        if (f.kind == 0 || f.kind == kind)
            (void)add_variable_to_form(m_database, m_object, ZQFlags<ZQVarField>(), f.name, f.help, form);
    ZQ_CHECK(add_variables_to_form(m_database, m_object, ZQFlags<ZQVarForm>(), form));
    // Set only when it differs: setting the text puts the cursor at the start,
    // and text typed into the box without its focus would be put back each key.
    if (!m_ui->entryDetails->hasFocus() && zq_text_edit_plain_text(m_ui->entryDetails) != m_object->text()) {
        // Without the blocker the new text would arrive in on_entryDetails_textChanged, which
        // writes it into the entry and calls this method again.
        const QSignalBlocker blocker(m_ui->entryDetails);
        zq_text_edit_set_plain_text(m_ui->entryDetails, m_object->text());
    }
    {
        // Selecting and sorting must not look like a choice by the user, or
        // on_resourceCombo_idSelected would write the person and emit modified during a plain
        // refresh.
        const QSignalBlocker blocker(m_ui->resourceCombo);
        m_ui->resourceCombo->select_id(ZQId(m_object->person(), -1, -1));
        m_ui->resourceCombo->model()->sort(0, Qt::AscendingOrder);
    }
    ZQ_CHECK(form->layout_items());
    m_ui->detailsScroll->update();
    return ZQErrC_ok;
}

// Takes one field's new text through fixed steps: drop what is no edit, store the value, undo an
// end that lies before the start, let the end follow a new start or take the new length from a new
// end, then refresh the page. A refused value or a serious failure returns before modified is
// emitted.
void ZQDEntryEditDetailsQt::titleform_modified(QString field, QString value)
{
    // Changes during this page's own edit are the point of the page; only a
    // page on its way out drops them.
    if (m_closing || !m_object || m_refusing)
        return;
    const std::string name = field.toStdString();
    // Leaving a field reports its text again: no edit, no change to tell.
    if (!form_text_changes_variable(name, value.toStdString(), *m_object, false))
        return;
    std::string refusal;
    // The lambda copies its code here because zq_show_failure gives back a severity, and a
    // severity cannot tell an invalid value from other outcomes.
    int set = ZQErrC_ok;
    // Has to be read before the value is stored, since this is the slot put back when a typed end
    // turns out too early.
    const ZQDateSlot slotBefore = m_object->time_slot();
    if (zq_show_failure(
            [&] { return set = set_variable_from_form(name, value.toStdString(), m_object, false, refusal); },
            ZQ_HERE) >= ZQSevSerious)
        return;
    if (set == ZQErrC_InvalidValue) {
        refuse_value(name, refusal);
        return;
    }
    const char kind = m_object->kind_letter();
    // An end typed before the start would store a time that ends before it
    // begins: the end stays as it was, and the user is told why.
    if (has_timed_end(kind) && name == "End_Time") {
        const ZQDateSlot typed = m_object->time_slot();
        // An end equal to the start passes: with a start of 10:00, an end of 10:00 is kept and
        // 9:45 is undone.
        if (typed.start().is_valid() && typed.end().is_valid() && typed.end() < typed.start()) {
            m_object->set_time_slot(slotBefore);
            // The variables may still hold the refused end, and refuse_value reads the kept value
            // from them, so they are derived again first.
            if (zq_show_failure([this] { return m_object->update_derived_variables(); }, ZQ_HERE) >= ZQSevSerious)
                return;
            refuse_value(name, "The end " + typed.end().format("%C") + " is before the start " +
                                   typed.start().format("%C"));
            return;
        }
    }
    if (has_timed_end(kind)) {
        ZQDateSlot slot = m_object->time_slot();
        if (name == "Start_Time" && slot.start().is_valid()) {
            // With 10:00 to 11:30 the kept length is 90 minutes, so a start moved to 14:00 puts
            // the end at 15:30.
            slot.set_end(slot.start() + m_duration);
            m_object->set_time_slot(slot);
            if (zq_show_failure([this] { return m_object->update_derived_variables(); }, ZQ_HERE) >= ZQSevSerious)
                return;
        } else if (name == "End_Time" && slot.is_valid()) {
            // A typed end sets the length that later starts keep: after 14:00 to 14:45, a start
            // moved to 16:00 gives an end of 16:45.
            m_duration = slot.end() - slot.start();
        }
    }
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        emit modified();
}

void ZQDEntryEditDetailsQt::refuse_value(const std::string& name, const std::string& why)
{
    const ZQVariable* variable = m_object->find_variable(name, false);
    const QString kept = variable ? QString::fromStdString(variable->value()) : QString();
    QString field = QString::fromStdString(name);
    field.replace('_', ' ');
    // For End_Time with 10:30 kept, the second line reads "End Time keeps 10:30."; with nothing
    // kept it reads "End Time stays empty."
    const QString message = QString::fromStdString(why) + ".\n" + field +
                            (kept.isEmpty() ? QString(" stays empty.") : " keeps " + kept + ".");
    {
        ZQScopeGuard refusing(m_refusing);
        ZQMessageBoxQt::show_message(field.toStdString(), message.toStdString(), this);
    }
    if (!m_object || zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // The field still being edited keeps its text through a refresh: it shows the kept value now.
    if (ZQFormItemQt* item = m_ui->variableForm->find_item(name))
        if (auto* edit = qobject_cast<QLineEdit*>(item->field_widget())) {
            item->set_value(kept.toStdString());
            edit->setText(kept);
        }
}

// While the user types, the box has the focus, so the refresh leaves its text and cursor alone and
// brings only the rest of the page up to date.
void ZQDEntryEditDetailsQt::on_entryDetails_textChanged()
{
    if (!m_object)
        return;
    m_object->set_text(zq_text_edit_plain_text(m_ui->entryDetails));
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        emit modified();
}

void ZQDEntryEditDetailsQt::on_resourceCombo_idSelected(ZQId id)
{
    if (!m_object)
        return;
    // Only m_id goes into the entry. The ids this page builds for the choice carry the person and
    // -1 for the other two parts.
    m_object->set_person(id.m_id);
    emit modified();
}

// Answers true when there is nothing to ask. Otherwise it puts the question and answers false,
// which stops the host's OK for now; confirm_repeat later sets m_repeatAnswered and emits
// ok_signal, the host runs its OK again, and the first test lets it through.
bool ZQDEntryEditDetailsQt::confirm_save()
{
    if (m_repeatAnswered || !m_object)
        return true;
    const ZQDateRepeat& rule = m_object->repeat();
    // A rule edited while the page was open is saved as edited.
    if (!rule.is_repeating() || !(rule == m_initialRepeat))
        return true;
    // With true the call serves as a question: false means that the slot asks no change of the
    // rule. The change itself is made in confirm_repeat, which passes false.
    if (!m_object->repeat().apply_offset(m_object->time_slot(), true))
        return true;
    ZQMessageBoxQt::ask_question(this, &ZQDEntryEditDetailsQt::confirm_repeat, "Repeats", RepeatQuestion, YesOption,
                                 NoOption, this);
    return false;
}

// The option is compared with the whole of YesOption, markers included, so a different answer
// counts as no: the rule stays as it is and the save goes on.
void ZQDEntryEditDetailsQt::confirm_repeat(std::string option, ZQId)
{
    if (option == YesOption && m_object) {
        m_object->repeat().apply_offset(m_object->time_slot(), false);
        // Comes before ok_signal on purpose: the host's repeat page reloads the moved rule on this
        // signal, and that page is the first to be saved.
        emit update_repeat();
    }
    // Set for either answer and not reset afterwards, so the page asks once in its life, even if
    // the save that follows fails.
    m_repeatAnswered = true;
    emit ok_signal();
}

} // namespace ZQTarvel
