/*
 * Shows one person with their prayers and open events, and runs the actions started from that
 * page. show_entry and set_entry hand the person to the base class's navigation, and
 * do_update_display fills the widgets from the stored data. The prayer list's mode steers the
 * rest: in mode 0 the buttons act on the person, in another mode on the ticked prayers. Contact,
 * reminder and prayer marks are committed through write_session under an operation name, after
 * which the page is drawn again. Slots fetch the person afresh through person() instead of keeping
 * a pointer between calls.
 */
#include "LibZuvor/qt/ZQDPersonViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerListQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPersonViewQt.h"

#include <QHeaderView>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace ZQTarvel {

const char* const ZQDPersonViewQt::PrayOperation = "Pray Today";
const char* const ZQDPersonViewQt::ReviewOperation = "Review Prayers";
const char* const ZQDPersonViewQt::ContactOperation = "Contact Person";
const char* const ZQDPersonViewQt::ReminderOperation = "Set Contact Reminder";
const char* const ZQDPersonViewQt::DeleteAnswer = "Delete#Shortcut:d";

ZQDPersonViewQt::ZQDPersonViewQt(QWidget* parent) : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDPersonViewQt)
{
    // Besides creating the widgets, setupUi connects on_prayerList_idSelected and
    // on_eventList_idSelected by name, so the object names in the form and the slot names here
    // have to stay in step.
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    m_ui->prayerList->add_select_buttons(*bar);
    // Each goes to the start: from the left Pray, Review, Edit, Delete, Add.
    m_addButton = bar->add_button(":/LibGui/images/32/Add.png", "Add a prayer for this person.", ZQButton::AtStart,
                                  this, &ZQDPersonViewQt::addButton_pressed, "Ctrl+I");
    m_deleteButton = bar->add_button(":/LibGui/images/32/Delete.png", "Delete this person.", ZQButton::AtStart, this,
                                     &ZQDPersonViewQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit this person", ZQButton::AtStart, this,
                                   &ZQDEntryViewBaseQt::edit_pressed, "Ctrl+E");
    m_reviewButton = bar->add_button(":/ZQZuvorImages/images/32/Review.png", "Review the selected prayers.",
                                     ZQButton::AtStart, this, &ZQDPersonViewQt::mark_review, "Shift+R");
    m_prayButton = bar->add_button(":/ZQZuvorImages/images/32/Pray.png", "Pray for the selected prayers.",
                                   ZQButton::AtStart, this, &ZQDPersonViewQt::mark_pray, "Shift+Y");
    bar->set_help(this, "person_details.html", "This page lets you view the details and prayers for a person.");
    // Changing the list's mode redraws the whole page, and that redraw is what swaps the
    // single-mode buttons for the tick-mode ones.
    connect(m_ui->prayerList, &ZQTreeWidgetQt::mode_changed, this, &ZQDPersonViewQt::do_refresh);
    connect(m_ui->contactedButton, &QPushButton::clicked, this, &ZQDPersonViewQt::complete_contact);
    connect(m_ui->timeButton, &QPushButton::clicked, this, &ZQDPersonViewQt::set_contact_time);
    connect(m_ui->urlButton, &QPushButton::clicked, this, &ZQDPersonViewQt::url_pressed);
    for (ZQTreeWidgetQt* list : {m_ui->prayerList, m_ui->eventList}) {
        list->m_colSpec.add_column(ZQColumn::Resize, 0, 10000);
        list->m_colSpec.add_column(ZQColumn::Resize, 0, 10000);
        list->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
    }
    m_ui->eventList->m_colSpec.set_size_rules(ZQSizeRule::ShowAll | ZQSizeRule::ResizeHeight, 100, 10000, 10, 10000);
    // The prayer list's columns as its filler lays them out.
    m_ui->prayerList->setColumnCount(4);
    m_ui->prayerList->setHeaderLabels({QString(), "Pray", "Type", "Prayers"});
    // Starts hidden; do_update_display shows it only when there is an event to list.
    m_ui->eventList->hide();
}

ZQDPersonViewQt::~ZQDPersonViewQt() {}

std::ostream& ZQDPersonViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PersonDetailsQt", stream, indent);
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDPerson* ZQDPersonViewQt::person() const
{
    // The cast gives null both when there is no entry and when the entry is not a person, so
    // callers have to test the result before using it.
    return dynamic_cast<ZQDPerson*>(entry());
}

bool ZQDPersonViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDPerson*>(&entry) != nullptr;
}

int ZQDPersonViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    // An entry of another type turns into null here and is passed on as no person.
    ZQ_CHECK(set_entry(db, dynamic_cast<ZQDPerson*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDPersonViewQt::set_entry(ZQZuvor* db, ZQDPerson* person, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(setup_navigation(db, person, position, count, viewer, m_ui->buttonBox));
    return ZQErrC_ok;
}

int ZQDPersonViewQt::do_update_display()
{
    const ZQDPerson* shown = person();
    // Having nothing to show yet is not an error, so the refresh ends with ok and leaves the
    // widgets as they are. Everything below dereferences shown on the strength of this test.
    if (!is_ready(shown))
        return ZQErrC_ok;
    // The person's prayers of every type: tick, Pray and Type columns.
    ZQ_CHECK(ZQDPrayerListQt::fill_prayer_list(m_ui->prayerList, database(), shown->id(), -1,
                                               ZQPrayerColumns::Tick | ZQPrayerColumns::Type | ZQPrayerColumns::Pray));
    const ZQPersonMgr& people = database()->person_mgr();
    m_ui->urlButton->setVisible(!people.contact_url(*shown, std::string()).empty());
    // Mode 0 is the single mode. Pray and Review need ticked prayers, Edit and Add concern the
    // person, so the two pairs are never visible together. Delete stays in both modes, and
    // delete_pressed decides what it deletes.
    const bool multi = m_ui->prayerList->mode() != 0;
    m_prayButton->setVisible(multi);
    m_reviewButton->setVisible(multi);
    m_editButton->setVisible(!multi);
    m_addButton->setVisible(!multi);
    m_deleteButton->setVisible(true);
    m_ui->nameField->setText(QString::fromStdString(shown->full_name()));
    m_ui->emailLabel->setText(QString::fromStdString(shown->email()));
    m_ui->emailLabel->setVisible(!shown->email().empty());
    // Both conditions are needed: a repeating interval on a person who is not to be contacted
    // stays hidden, and so does a contact without a repeat.
    const bool frequency = shown->encouragement().is_repeating() && shown->contact();
    if (frequency)
        m_ui->encField->setText(QString::fromStdString(shown->encouragement().describe(shown)));
    m_ui->encField->setVisible(frequency);
    m_ui->encLabel->setVisible(frequency);
    m_ui->reminderLabel->setVisible(shown->contact());
    m_ui->reminderGroup->setVisible(shown->contact());
    const ZQDate& reminder = shown->reminder();
    m_ui->reminderField->setText(reminder.is_valid() ? QString::fromStdString(reminder.format(" %F")) : QString());
    // The style is set in both cases, because the widget is reused: without the transparent one,
    // the red of an overdue reminder would remain after the contact is recorded or another person
    // is shown.
    m_ui->reminderField->setStyleSheet(shown->reminder_due() ? "background: rgba(255,0,0,120)"
                                                             : "background: rgba(255,255,255,0)");
    std::string groups;
    // Names are joined with a comma and closed with a full stop: groups Family and Work give
    // "Family, Work." under the label "Groups", Family alone gives "Family." under "Group". With
    // no groups the old text is left in place, but both widgets are hidden.
    for (int id : shown->groups()) {
        if (!groups.empty())
            groups += ", ";
        groups += people.group_name(id);
    }
    if (!groups.empty()) {
        m_ui->groupField->setText(QString::fromStdString(groups + "."));
        m_ui->groupLabel->setText(shown->groups().size() == 1 ? "Group" : "Groups");
    }
    m_ui->groupField->setVisible(!groups.empty());
    m_ui->groupLabel->setVisible(!groups.empty());
    // The open events of this person's prayers, by time.
    const ZQPrayerMgr& prayers = database()->prayer_mgr();
    // Plain pointers, collected for sorting and used only within this call. The array open is
    // reused for each prayer and its whole content is appended each time, which relies on events()
    // refilling it instead of adding to it.
    std::vector<const ZQDEvent*> events;
    ZQPtrArray<ZQDEvent> open;
    for (int i = 0; i < prayers.prayer_count(); ++i) {
        const ZQDPrayer* prayer = prayers.prayer_at(i);
        // Prayers marked 'D' are still in the manager's list, so they are skipped here, or their
        // events would go on showing after the delete.
        if (!prayer || prayer->state() == 'D' || prayer->person_id() != shown->id())
            continue;
        prayer->events(open, false);
        for (int j = 0; j < open.count(); ++j)
            events.push_back(open.get(j));
    }
    // The stable sort keeps events with equal time slots in the order of their prayers, so rows do
    // not change places from one refresh to the next.
    std::stable_sort(events.begin(), events.end(),
                     [](const ZQDEvent* a, const ZQDEvent* b) { return a->time_slot() < b->time_slot(); });
    ZQTreeWidgetQt* list = m_ui->eventList;
    if (events.empty()) {
        list->hide();
        return ZQErrC_ok;
    }
    list->header()->show();
    list->headerItem()->setIcon(1, QIcon(":/LibGui/images/32/Appointment.png"));
    list->show();
    ZQ_CHECK(list->begin_refill());
    // The event's id goes in as the first id of the row, which is where on_eventList_idSelected
    // reads it back.
    for (const ZQDEvent* e : events)
        list->add_item(ZQId(e->id(), -1, -1), e->time_slot().start().format("%C"), e->summary());
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

int ZQDPersonViewQt::do_refresh()
{
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPersonViewQt::addButton_pressed()
{
    const ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    // The lambda takes the id and not the person's pointer. The new prayer is given this person,
    // and the editor reports back to do_refresh through the slot string, whose leading 1 is Qt's
    // code for a slot.
    const int id = shown->id();
    zq_show_failure(
        [this, id] {
            return ZQDEntryEditQt::open_prayer(database(), -1, -1, id, zq_in_page_stack(this),
                                               ZQSlotQt(this, "1do_refresh()"), zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDPersonViewQt::delete_pressed()
{
    const ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    ZQTreeWidgetQt* list = m_ui->prayerList;
    if (list->mode() != 0) {
        // A copy of the ticks goes with the question, so confirm_delete_prayer works on exactly
        // the prayers that were counted in its text.
        const ZQIdList ticked = list->m_ticked;
        ZQMessageBoxQt::ask_question_ids(ticked, this, &ZQDPersonViewQt::confirm_delete_prayer, "Delete Prayer",
                                         "Are you sure you want to delete " + std::to_string(ticked.size())
                                             + " prayers?",
                                         YesAnswer, NoAnswer, this);
        return;
    }
    // Only the single mode gets here. As in the people list, prayers block the delete, and the
    // user is told so instead of being asked.
    if (database()->person_mgr().prayer_count(shown->id()) > 0) {
        ZQMessageBoxQt::show_message("Delete Person", "You can only delete people with no prayers.", this);
        return;
    }
    // DeleteAnswer is both the button's text and the value confirm_delete compares with; the two
    // uses have to remain the same constant.
    ZQMessageBoxQt::ask_question(this, &ZQDPersonViewQt::confirm_delete, "Delete Person",
                                 "Are you sure you want to delete " + shown->full_name() + "?", DeleteAnswer,
                                 "Cancel#Escape", this);
}

void ZQDPersonViewQt::confirm_delete(std::string option, const ZQId&)
{
    const ZQDPerson* shown = person();
    if (!shown || option != DeleteAnswer)
        return;
    // The view closes only when the delete did not fail seriously; otherwise the person stays on
    // screen after the message.
    if (zq_show_failure([this, shown] { return database()->person_mgr().delete_person(*shown); }, ZQ_HERE) <
        ZQSevSerious)
        emit widget_closed(ZQErrC_ok);
}

void ZQDPersonViewQt::back_to_single_mode()
{
    // The mode is changed before the refresh, because do_update_display reads it to choose the
    // buttons. The column used for the mode is kept as it was.
    m_ui->prayerList->set_mode(0, m_ui->prayerList->mode_column());
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPersonViewQt::confirm_delete_prayer(std::string option, const ZQIdList& ids)
{
    if (!database())
        return;
    if (option == YesAnswer) {
        ZQPrayerMgr& prayers = database()->prayer_mgr();
        // Each id is looked up anew, since a prayer may have been deleted while the question was
        // open; such ids are passed over without a message.
        for (const ZQId& id : ids) {
            const ZQDPrayer* prayer = prayers.find_prayer(id.m_id);
            if (!prayer || prayer->state() == 'D')
                continue;
            // A serious failure stops the loop and skips back_to_single_mode, so the list stays in
            // tick mode. An answer other than yes deletes nothing but does return to single mode.
            if (zq_show_failure([&prayers, prayer] { return prayers.delete_prayer(*prayer); }, ZQ_HERE) >= ZQSevSerious)
                return;
        }
    }
    back_to_single_mode();
}

void ZQDPersonViewQt::mark_ticked(bool review, const char* operation)
{
    if (!is_ready(person()))
        return;
    ZQPrayerMgr& prayers = database()->prayer_mgr();
    // Copied before anything changes, so the loop does not depend on the list widget's own ticks.
    const ZQIdList ticked = m_ui->prayerList->m_ticked;
    zq_show_failure(
        [&] {
            for (const ZQId& id : ticked) {
                ZQDPrayer* prayer = prayers.find_prayer(id.m_id);
                if (!prayer || prayer->state() == 'D')
                    continue;
                // Review is an addition to praying, not an alternative: a ticked prayer gets its
                // review request and is then set for today as well.
                if (review)
                    prayer->request_review();
                prayers.set_pray_today(1, *prayer);
            }
            // Called once after the loop, so three ticked prayers are committed together under one
            // operation name.
            ZQ_CHECK(database()->write_session(operation));
            return ZQErrC_ok;
        },
        ZQ_HERE);
    back_to_single_mode();
}

void ZQDPersonViewQt::mark_pray()
{
    mark_ticked(false, PrayOperation);
}

void ZQDPersonViewQt::mark_review()
{
    mark_ticked(true, ReviewOperation);
}

int ZQDPersonViewQt::record_contact(ZQDPerson& shown)
{
    // Changes the person in memory first; the commit that follows stores it. Shared by the
    // Contacted button and the contact link, so both are stored under the same name.
    shown.record_contact();
    ZQ_CHECK(database()->write_session(ContactOperation));
    return ZQErrC_ok;
}

void ZQDPersonViewQt::complete_contact()
{
    ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    zq_show_failure([this, shown] { return record_contact(*shown); }, ZQ_HERE);
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPersonViewQt::set_contact_time()
{
    const ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    // Held by value, so the date picker's starting day does not depend on the person object still
    // being there.
    const ZQDate reminder = shown->reminder();
    zq_show_failure(
        [this, reminder] {
            return ZQDateTimeSelectQt::select_date(this, &ZQDPersonViewQt::reminder_set, false, reminder, this);
        },
        ZQ_HERE);
}

void ZQDPersonViewQt::reminder_set(ZQDate date)
{
    ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    // An invalid date changes and commits nothing; the page is merely drawn again.
    if (date.is_valid()) {
        shown->set_reminder(date);
        // A chosen day is a change of the person like any other: stored and undoable.
        shown->mark_modified(ZQ_HERE, true);
        zq_show_failure([this] { return database()->write_session(ReminderOperation); }, ZQ_HERE);
    }
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPersonViewQt::url_pressed()
{
    ZQDPerson* shown = person();
    if (!is_ready(shown))
        return;
    zq_show_failure(
        [this, shown] {
            // The contact is committed before the link is opened, so it stays recorded even if
            // opening the link then fails. The refresh at the end shows the new reminder state in
            // either case.
            ZQ_CHECK(record_contact(*shown));
            const std::string link = database()->person_mgr().contact_url(*shown, std::string());
            if (!link.empty())
                ZQ_CHECK(open_contact_link(link));
            return ZQErrC_ok;
        },
        ZQ_HERE);
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPersonViewQt::on_prayerList_idSelected()
{
    if (!is_ready(person()))
        return;
    // The viewer gets all the rows and a starting place, not just the picked prayer. With rows 7,
    // 9 and 12 and a click on 9, start is 1.
    const ZQIdList rows = m_ui->prayerList->top_level_ids();
    const int start = rows.index_of(m_ui->prayerList->m_selected.first());
    if (zq_show_failure(
            [this, rows, start] {
                return ZQDEntryViewDlgQt::open_dialog(database(), rows, start, zq_in_page_stack(this), ZQSlotQt(),
                                                      zq_top_page(this));
            },
            ZQ_HERE) < ZQSevSerious)
        error_show(do_refresh(), ZQSevSerious);
}

void ZQDPersonViewQt::on_eventList_idSelected()
{
    if (!is_ready(person()))
        return;
    // Only the event's own id is needed here, so the viewer opens on that single entry, unlike the
    // prayer list, which passes its rows along.
    const ZQId id(m_ui->eventList->m_selected.first_id(), -1, -1);
    if (zq_show_failure(
            [this, id] {
                return ZQDEntryViewDlgQt::open_entry(database(), id, zq_in_page_stack(this), ZQSlotQt(),
                                                     zq_top_page(this));
            },
            ZQ_HERE) < ZQSevSerious)
        error_show(do_refresh(), ZQSevSerious);
}

} // namespace ZQTarvel
