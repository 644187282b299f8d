/*
 * Edits one prayer inside a host editor by copying its values into fields and back.
 * do_update_display loads the fields from the prayer and save_changes writes them back, committing
 * when told that the editor is closing. The person is handled apart, by person_edited and
 * person_selected. Actions that open another page call save_changes(false) first, because the
 * refresh that follows them reloads the fields from the prayer and would drop text typed since.
 * ok_pressed and cancel_pressed hand the final decision to m_host when there is one.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerEditQt.h"

#include <QSignalBlocker>
#include <QTimer>

namespace ZQTarvel {

const char* const ZQDPrayerEditQt::EditOperation = "Edit Prayer";
const char* const ZQDPrayerEditQt::GuidePage = "prayer_guide_urgency.html";
// Serves both as the button's specification and as the answer confirm_replace compares with, so
// the two uses must stay the same string.
const char* const ZQDPrayerEditQt::ReplaceAnswer = "Ok#Default";

ZQDPrayerEditQt::ZQDPrayerEditQt(ZQZuvor* database, ZQDPrayer* prayer, bool isNew, QWidget* parent)
    : ZQDEntryEditPageQt(database, prayer, isNew, parent), m_zuvor(database), m_prayer(prayer),
      m_ui(new Ui::ZQDPrayerEditQt)
{
    m_ui->setupUi(this);
    if (ZQButtonBoxQt* bar = button_box()) {
        // Decided once, while the page is built: a prayer that starts without details gets no
        // replace button, even if details are typed later.
        if (prayer && !prayer->text().empty()) {
            bar->add_spacer(true);
            bar->add_button(":/LibGui/images/32/Refresh.png", "Save the old details and clear the field",
                            ZQButton::AtStart, this, &ZQDPrayerEditQt::replace_details, "Ctrl+Shift+S");
        }
        bar->add_button(":/ZQZuvorImages/images/32/AddJournal.png", "Add an update to the prayer.", ZQButton::AtStart,
                        this, &ZQDPrayerEditQt::update_pressed, "Shift+I,J");
        bar->add_button(":/ZQZuvorImages/images/32/AddAppointment.png", "Add an event to the prayer.",
                        ZQButton::AtStart, this, &ZQDPrayerEditQt::event_pressed, "Shift+I,E");
        bar->add_ok_cancel(this, &ZQDPrayerEditQt::ok_pressed, this, &ZQDPrayerEditQt::cancel_pressed);
        bar->set_help(this, "prayer_edit.html", "This page lets you edit the details of a prayer.");
    }
    m_ui->summaryField->set_select_on_focus(true);
    m_ui->personField->set_select_on_focus(true);
    if (m_zuvor) {
        ZQPersonMgr* people = &m_zuvor->person_mgr();
        // The source holds the person manager and not the page, and reads the names when it is
        // called. A person added after this page was built can therefore still be offered.
        m_ui->personField->completer_list().set_choice_source([people] {
            const ZQIdString names = people->people_list(std::string());
            std::vector<std::string> list;
            for (int i = 0; i < names.count(); ++i)
                list.push_back(names.name_at(i));
            return list;
        });
    }
    QPushButton* browse = ZQLineEditQt::add_browse_button(m_ui->personField, this, &ZQDPrayerEditQt::person_pressed);
    if (browse)
        browse->setFlat(true);
    // The delay lets the page come up before dialog_opened puts another one on top of it. With
    // this as the context object, Qt drops the call if the page is destroyed first.
    QTimer::singleShot(100, this, &ZQDPrayerEditQt::dialog_opened);
}

ZQDPrayerEditQt::~ZQDPrayerEditQt() {}

std::ostream& ZQDPrayerEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerEditQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Overwrites the fields with the prayer's values, so whatever the user typed must have gone
// through save_changes beforehand.
int ZQDPrayerEditQt::do_update_display()
{
    if (!m_prayer)
        return ZQErrC_ok;
    ZQGuideFormQt* guide = m_ui->urgencyGuide;
    if (guide->is_closed(GuidePage)) {
        guide->hide();
        // StrongFocus takes both Tab and click. While the guide is open the summary takes clicks
        // alone, so that tabbing does not land there and the guide can hold the focus it gets
        // below.
        m_ui->summaryField->setFocusPolicy(Qt::StrongFocus);
    } else {
        m_ui->summaryField->setFocusPolicy(Qt::ClickFocus);
        // One the user can dismiss: once closed it stays closed.
        ZQ_CHECK(guide->show_guide(GuidePage, true));
        guide->setMinimumHeight(250);
        guide->show();
    }
    zq_line_edit_set_text(m_ui->summaryField, m_prayer->summary());
    {
        // Filling the combo could otherwise signal a selection and run on_typeCombo_idSelected,
        // which changes the prayer while it is merely being displayed.
        const QSignalBlocker blocker(m_ui->typeCombo);
        ZQ_CHECK(
            m_ui->typeCombo->fill(m_zuvor->prayer_mgr().prayer_type_choices(std::string()), ZQId(m_prayer->type_id())));
    }
    // A negative id means that no person is set. The field then keeps its text, such as a name
    // typed but not yet resolved by person_edited.
    if (m_prayer->person_id() >= 0)
        zq_line_edit_set_text(m_ui->personField, m_zuvor->person_mgr().person_name(m_prayer->person_id()));
    m_ui->scheduleLabel->setText(QString::fromStdString(m_prayer->schedule().kind_name()));
    m_ui->scheduleField->setText(QString::fromStdString(m_prayer->schedule().describe()));
    zq_text_edit_set_plain_text(m_ui->detailsField, m_prayer->text());
    // isVisibleTo also holds while the page itself is not on screen yet. isVisible would be false
    // during such a first fill and the guide would miss the focus.
    if (guide->isVisibleTo(this))
        guide->setFocus();
    return ZQErrC_ok;
}

// With closing false the fields go into the prayer object and nothing is committed; with closing
// true the edit is finished as well. The person field is not read here.
int ZQDPrayerEditQt::save_changes(bool closing)
{
    if (!m_prayer)
        return ZQErrC_ok;
    m_prayer->set_summary(zq_line_edit_text(m_ui->summaryField));
    m_prayer->set_text(zq_text_edit_plain_text(m_ui->detailsField));
    ZQPrayerMgr& prayers = m_zuvor->prayer_mgr();
    // An id without a matching type leaves the prayer's type as it was.
    if (const ZQDPrayerType* type = prayers.find_prayer_type(m_ui->typeCombo->current_id().m_id))
        m_prayer->set_type(*type);
    if (!closing)
        return ZQErrC_ok;
    // A prayer made now is prayed today.
    if (m_isNew)
        prayers.auto_select(true, *m_prayer);
    ZQ_CHECK(m_zuvor->finish_edit(m_prayer->id(), EditOperation));
    return ZQErrC_ok;
}

void ZQDPrayerEditQt::ok_pressed()
{
    // Comes first because save_changes does not look at the person field: without this call a
    // typed name would not reach the prayer.
    person_edited();
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // The fields are in the prayer by now. A serious failure above returns before the host hears
    // of the OK, so the page stays open with its text.
    if (m_host)
        m_host->ok_pressed();
}

void ZQDPrayerEditQt::cancel_pressed()
{
    if (m_host)
        m_host->cancel_pressed();
}

void ZQDPrayerEditQt::person_edited()
{
    if (!m_prayer)
        return;
    // simplified trims the ends and folds inner white space, so "  Ann   Lee " is looked up as
    // "Ann Lee" and does not become a second person.
    const std::string name = m_ui->personField->text().simplified().toStdString();
    // An empty field names nobody: a person without a name would be made at
    // every OK.
    if (name.empty()) {
        m_prayer->set_person(-1);
        return;
    }
    ZQPersonMgr& people = m_zuvor->person_mgr();
    ZQDPerson* person = people.find_person_by_name(name);
    // An unknown name makes a new person, which add_person hands back through its first argument.
    // If that fails seriously the prayer keeps the person it had.
    if (!person && zq_show_failure([&] { return people.add_person(person, name); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (person)
        m_prayer->set_person(person->id());
}

void ZQDPrayerEditQt::person_pressed()
{
    if (!m_prayer)
        return;
    // Typed text becomes the search when the prayer has no person yet. Otherwise the list is
    // opened on the current person's id with an empty search.
    const std::string search = m_prayer->person_id() >= 0 ? std::string() : zq_line_edit_text(m_ui->personField);
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure(
        [&] {
            // The leading 1 is what Qt's SLOT macro puts before a signature. These strings are
            // matched at run time, so renaming the slot compiles but breaks the connection.
            return ZQDPersonListQt::select_person(m_zuvor, m_prayer->person_id(), search,
                                                  ZQSlotQt(this, "1person_selected( ZQId )"),
                                                  "Select the person to pray for,\nor '+' to add a new person.",
                                                  "Enter the name of the person to pray for.", zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDPrayerEditQt::person_selected(ZQId id)
{
    // A negative id names no person and leaves both the prayer and the field alone.
    if (!m_prayer || id.m_id < 0)
        return;
    m_prayer->set_person(id.m_id);
    zq_line_edit_set_text(m_ui->personField, m_zuvor->person_mgr().person_name(id.m_id));
}

void ZQDPrayerEditQt::on_typeCombo_idSelected(ZQId pType)
{
    // Selecting the type the prayer already has changes nothing, so its schedule is not touched
    // again.
    if (!m_prayer || pType.m_id == m_prayer->type_id())
        return;
    if (const ZQDPrayerType* type = m_zuvor->prayer_mgr().find_prayer_type(pType.m_id)) {
        m_prayer->set_type(*type);
        // The schedule is described anew because setting the type may have altered it.
        m_ui->scheduleField->setText(QString::fromStdString(m_prayer->schedule().describe()));
    }
}

void ZQDPrayerEditQt::on_scheduleButton_pressed()
{
    // The fields are saved before the editor opens, since schedule_complete reloads them all from
    // the prayer.
    if (!m_prayer || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Remembered before the editor opens, so that the page on top afterwards can be told apart
    // from the one that was there already.
    QWidget* top = zq_top_page(this);
    if (zq_show_failure(
            [&] {
                // The editor gets a pointer to the prayer's own schedule, so the prayer has to
                // outlive the editor.
                return ZQDPrayerScheduleEditQt::open_dialog(&m_prayer->schedule_for_edit(), m_prayer->last_prayer(),
                                                            top);
            },
            ZQ_HERE) >= ZQSevSerious)
        return;
    // On a page stack the schedule editor is the top page now; run modally
    // it has closed already and the refresh is due at once.
    ZQDialogQt* editor = qobject_cast<ZQDPrayerScheduleEditQt*>(zq_top_page(this));
    if (editor && editor != top)
        connect(editor, &ZQDialogQt::finished_closing, this, &ZQDPrayerEditQt::schedule_complete);
    else
        schedule_complete();
    m_ui->scheduleField->setText(QString::fromStdString(m_prayer->schedule().describe()));
}

void ZQDPrayerEditQt::schedule_complete()
{
    zq_show_failure(
        [this] {
            ZQ_CHECK(m_zuvor->refresh(0));
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
    // Runs after the refresh, which may have given the focus to the guide, and moves it on to the
    // details.
    m_ui->detailsField->setFocus();
}

void ZQDPrayerEditQt::update_pressed()
{
    if (!m_prayer)
        return;
    const std::string prompt = m_isNew ? std::string("Enter the initial update for the prayer.")
                                       : "Enter an update for \"" + m_prayer->summary() + "\".";
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure(
        [&] {
            // display_needed reloads this page when the update reports back; the save above is
            // what keeps the typed fields through that reload.
            return ZQDEntryEditQt::open_journal(m_zuvor, -1, m_prayer->id(), true, prompt,
                                                ZQSlotQt(this, "1display_needed( )"), zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDPrayerEditQt::event_pressed()
{
    if (!m_prayer || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure(
        [&] {
            return ZQDEntryEditQt::open_event(m_zuvor, -1, m_prayer->id(), true, ZQSlotQt(this, "1display_needed( )"),
                                              zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDPrayerEditQt::replace_details()
{
    ZQMessageBoxQt::ask_question(this, &ZQDPrayerEditQt::confirm_replace, "Replace Details",
                                 "The old details will be saved as an update and the details cleared.", ReplaceAnswer,
                                 "Cancel#Escape", this);
}

void ZQDPrayerEditQt::confirm_replace(std::string option, const ZQId&)
{
    if (!m_prayer)
        return;
    if (option == ReplaceAnswer && zq_show_failure(
                                       [this] {
                                           // The order matters: the typed details must be in the
                                           // prayer before details_to_update moves them, or the
                                           // update would get the older text. The reload after it
                                           // then shows the prayer's new details.
                                           ZQ_CHECK(save_changes(false));
                                           ZQ_CHECK(m_prayer->details_to_update(*m_zuvor));
                                           return int(ZQErrC_ok);
                                       },
                                       ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

int ZQDPrayerEditQt::display_needed()
{
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerEditQt::dialog_opened()
{
    if (!m_zuvor || !m_prayer)
        return;
    // One page is opened at most, in this order of precedence. With notes for both 'J' and 'A' the
    // update opens and the event does not; the initial update of a new prayer comes last.
    if (m_zuvor->has_notes_for('J'))
        update_pressed();
    else if (m_zuvor->has_notes_for('A'))
        event_pressed();
    else if (m_zuvor->prayer_mgr().initial_update() && m_isNew)
        update_pressed();
}

} // namespace ZQTarvel
