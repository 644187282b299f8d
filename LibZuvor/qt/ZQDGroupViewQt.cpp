/*
 * Shows one prayer group with its live members and runs the actions on it. set_entry hands the
 * group to the base class's navigation and makes it the active group, and do_update_display
 * rebuilds the fields and the member list from the database. Handlers that need the group fetch it
 * again through group() and stop unless is_ready accepts it, so no group pointer is kept between
 * calls. Dialogs report back through slots, and m_recipients carries the address list from
 * email_pressed to email_closed. Adding a member and changing the recipients each end in
 * write_session under their own operation name.
 */
#include "LibZuvor/qt/ZQDGroupViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/qt/prayer/ZQDGroupPrayerQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDGroupViewQt.h"

#include <QHeaderView>

#include <unordered_map>

namespace ZQTarvel {

// Serves both as the button passed to ask_question and as the answer confirm_delete compares with,
// so the two places must keep using this one constant.
const char* const ZQDGroupViewQt::DeleteAnswer = "Delete#Shortcut:d";
const char* const ZQDGroupViewQt::AddOperation = "Add to Group";
const char* const ZQDGroupViewQt::EmailOperation = "Email Group";
const char* const ZQDGroupViewQt::Placeholder = "Press '+' to add people to the list...";

namespace {

// Not the view base's own DeleteTitle, which a member would find first.
const char* const GroupDeleteTitle = "Delete Group";
const char* const Separator = "===================================\n";

// Gives null both for an id that is not found and for a person in state 'D', so callers need to
// test only the pointer.
const ZQDPerson* live_person(const ZQPersonMgr& people, int id)
{
    const ZQDPerson* p = people.find_person(id);
    return p && p->state() != 'D' ? p : nullptr;
}

} // namespace

ZQDGroupViewQt::ZQDGroupViewQt(QWidget* parent) : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDGroupViewQt)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // Each goes to the start: from the left help, delete, edit, people, e-mail, pray.
    bar->add_button(":/ZQZuvorImages/images/32/Pray.png", "Start praying for this group.", ZQButton::AtStart, this,
                    &ZQDGroupViewQt::prayButton_pressed, "Shift+Y");
    bar->add_button(":/LibGui/images/32/Email.png", "Email the prayers to the people in this group.", ZQButton::AtStart, this,
                    &ZQDGroupViewQt::email_pressed, "Shift+E");
    bar->add_button(":/LibGui/images/32/Person.png",
                    "Show the full list of people\n(Lets you add prayers for people outside this group.)", ZQButton::AtStart | ZQButton::Separate,
                    this, &ZQDGroupViewQt::people_pressed, "Shift+V,P");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the group details.", ZQButton::AtStart, this,
                    &ZQDEntryViewBaseQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete this group.", ZQButton::AtStart, this,
                    &ZQDGroupViewQt::delete_pressed, "Del");
    bar->set_help(this, "prayer_group.html", "This page lets you view the details of a prayer group.");
    connect(m_ui->addButton, &QPushButton::clicked, this, &ZQDGroupViewQt::add_pressed);
    ZQTreeWidgetQt* list = m_ui->personList;
    list->m_colSpec.set_mode(1);
    // Names as wide as they are, the count in what is left.
    // Never narrower than the heading.
    const int heading = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(0)) + 16;
    // A heading text 80 pixels wide makes this value 96. The second column asks for no width of
    // its own and takes the Fill flag instead.
    list->m_colSpec.add_column(ZQColumn::Resize, heading, 10000);
    list->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
}

// A view that set_entry never gave a group leaves the active group as it is. m_hadGroup is not
// cleared again, so having shown one group is enough to reset it here.
ZQDGroupViewQt::~ZQDGroupViewQt()
{
    // Whichever group is active by now.
    if (m_hadGroup)
        prayer_set_active_group(-1);
}

std::ostream& ZQDGroupViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerGroupDetailsQt", stream, indent);
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// The cast yields null when there is no entry and also when the entry is of another type, so the
// result has to be checked before use.
ZQDGroup* ZQDGroupViewQt::group() const
{
    return dynamic_cast<ZQDGroup*>(entry());
}

bool ZQDGroupViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDGroup*>(&entry) != nullptr;
}

// An entry that is not a group reaches set_entry as null. Navigation is still set up then, but the
// active group stays unchanged.
int ZQDGroupViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(set_entry(db, dynamic_cast<ZQDGroup*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDGroupViewQt::set_entry(ZQZuvor* db, ZQDGroup* group, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(setup_navigation(db, group, position, count, viewer, m_ui->buttonBox));
    if (group) {
        m_hadGroup = true;
        prayer_set_active_group(group->id());
    }
    return ZQErrC_ok;
}

int ZQDGroupViewQt::do_update_display()
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown))
        return ZQErrC_ok;
    const int groupId = shown->id();
    // Repeated at each refresh because another group view may have set its own group since, or put
    // -1 there when it was destroyed.
    prayer_set_active_group(groupId);
    const ZQZuvor& db = *database();
    const ZQPersonMgr& people = db.person_mgr();
    const ZQPrayerMgr& prayers = db.prayer_mgr();
    m_ui->nameField->setText(QString::fromStdString(shown->summary()));
    const ZQDPrayerSchedule& schedule = shown->schedule();
    m_ui->urgencyLabel->setText(QString::fromStdString(schedule.kind_name()));
    // The kind name above is shown in either case; only the description gives way to "Not Set"
    // when the group does not apply its schedule.
    m_ui->urgencyField->setText(QString::fromStdString(shown->use_schedule() ? schedule.describe() : "Not Set"));
    // A negative type means the group has none of its own, so label and field disappear together.
    const bool typed = shown->prayer_type() >= 0;
    m_ui->prayerTypeField->setVisible(typed);
    m_ui->prayerTypeLabel->setVisible(typed);
    if (typed)
        m_ui->prayerTypeField->setText(QString::fromStdString(prayers.prayer_type_name(shown->prayer_type())));

    // One pass over the prayers for every member's counts.
    struct Counts {
        // Prayers for the person that belong to the shown group; this is the number in the second
        // column.
        int inGroup = 0;
        // Prayers for the person with the contact mark, whatever their group, so a member can have
        // the icon without a number.
        int contact = 0;
    };
    std::unordered_map<int, Counts> counts;
    for (int i = 0; i < prayers.prayer_count(); ++i) {
        const ZQDPrayer* p = prayers.prayer_at(i);
        // Empty slots, prayers in state 'D' and prayers without a person count for nobody.
        if (!p || p->state() == 'D' || p->person_id() < 0)
            continue;
        // The two tests are independent. A person with two unmarked prayers in this group and one
        // marked prayer in another ends with inGroup 2 and contact 1, and the row shows "2" beside
        // the icon.
        if (p->prayer_group() == groupId)
            ++counts[p->person_id()].inGroup;
        if (p->contact())
            ++counts[p->person_id()].contact;
    }
    ZQTreeWidgetQt* list = m_ui->personList;
    list->header()->show();
    ZQ_CHECK(list->begin_refill());
    const ZQIdString members = people.group_members(groupId);
    const QIcon contactIcon(":/ZQZuvorImages/images/32/Contact.png");
    int rows = 0;
    for (int i = 0; i < members.count(); ++i) {
        const ZQDPerson* person = live_person(people, members.id_at(i).m_id);
        if (!person)
            continue;
        // The lookup creates a zeroed entry for a member without prayers, and the row then gets an
        // empty text rather than "0".
        const Counts& c = counts[person->id()];
        QTreeWidgetItem* row = list->add_item(ZQId(person->id(), -1, -1), person->full_name(),
                                              c.inGroup > 0 ? text_format_int(c.inGroup) : std::string());
        if (c.contact > 0)
            row->setIcon(1, contactIcon);
        ++rows;
    }
    // Only live members are counted, so a group whose members are all in state 'D' gets the
    // placeholder too. Its id of -1 is what on_personList_idSelected turns away.
    if (rows == 0) {
        QTreeWidgetItem* row = list->add_item(ZQId(-1, -1, -1), Placeholder);
        row->setForeground(0, QColor(255, 0, 0));
        row->setFirstColumnSpanned(true);
    }
    ZQ_CHECK(list->end_refill());
    // Rows were added in the order of the member list; they come into name order only here, once
    // all of them are in.
    list->sortItems(0, Qt::AscendingOrder);
    return ZQErrC_ok;
}

void ZQDGroupViewQt::delete_pressed()
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown))
        return;
    // The person manager's count decides, not the rows on display.
    if (database()->person_mgr().group_member_count(shown->id()) > 0) {
        ZQMessageBoxQt::show_message(
            GroupDeleteTitle, shown->summary() + " still has members.   You need to remove them before trying again.",
            this);
        return;
    }
    ZQMessageBoxQt::ask_question(this, &ZQDGroupViewQt::confirm_delete, GroupDeleteTitle,
                                 "Are you sure you want to delete " + shown->summary() + "?", DeleteAnswer,
                                 "Cancel#Escape", this);
}

// Runs as the answer to the question from delete_pressed, so the group is fetched and tested
// again. Any answer but DeleteAnswer leaves everything as it was.
void ZQDGroupViewQt::confirm_delete(std::string option, const ZQId&)
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown) || option != DeleteAnswer)
        return;
    // Copied out so that nothing has to read the group once delete_group has run.
    const int id = shown->id();
    // The closing signal goes out only below ZQSevSerious; after a serious failure the view stays
    // open.
    if (zq_show_failure([this, id] { return database()->person_mgr().delete_group(id); }, ZQ_HERE) < ZQSevSerious)
        emit widget_closed(ZQErrC_okDelete);
}

void ZQDGroupViewQt::add_pressed()
{
    if (!is_ready(group()))
        return;
    zq_show_failure(
        [this] {
            // The leading 1 is what Qt's SLOT macro puts before a signature. The slot is named in
            // a string the compiler does not check, so renaming person_selected means changing
            // this text as well.
            return ZQDPersonListQt::select_person(database(), -1, std::string(),
                                                  ZQSlotQt(this, "1person_selected( ZQId )"),
                                                  "Select a person to add to the group,\nor '+' to add a new person.",
                                                  "Enter the name to add to the group.", zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDGroupViewQt::person_selected(ZQId id)
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown) || id.m_id < 0)
        return;
    ZQDPerson* person = database()->person_mgr().find_person(id.m_id);
    if (!person || person->state() == 'D')
        return;
    const int groupId = shown->id();
    zq_show_failure(
        [this, person, groupId] {
            // Picking someone who is already a member writes no session and so adds no "Add to
            // Group" operation. The display is refreshed in both cases.
            if (!person->in_group(groupId)) {
                person->add_group(groupId);
                // Membership is stored with the person, so it is the person, not the group, that
                // is marked before the session is written.
                person->mark_modified(ZQ_HERE, true);
                ZQ_CHECK(database()->write_session(AddOperation));
            }
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDGroupViewQt::prayButton_pressed()
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown))
        return;
    const int id = shown->id();
    // Heard through the slot whether the prayer opens as a page or runs modally.
    zq_show_failure(
        [this, id] {
            return ZQDGroupPrayerQt::open_dialog(database(), id, zq_top_page(this),
                                                 ZQSlotQt(this, "1prayer_closed(int)"));
        },
        ZQ_HERE);
}

// Only a finished prayer closes this view as well, with the same code passed on. Any other result
// leaves the group on display.
void ZQDGroupViewQt::prayer_closed(int result)
{
    if (result == ZQErrC_okFinished)
        emit widget_closed(ZQErrC_okFinished);
}

void ZQDGroupViewQt::email_pressed()
{
    const ZQDGroup* shown = group();
    if (!is_ready(shown))
        return;
    const ZQZuvor& db = *database();
    const ZQPersonMgr& people = db.person_mgr();
    const ZQPrayerMgr& prayers = db.prayer_mgr();
    // A list stored with the group takes precedence. Only if it is empty are the live members with
    // an e-mail address taken: of members 3, 5 and 8, where 5 has no address, the list becomes 3
    // and 8.
    m_recipients = shown->email();
    if (m_recipients.empty()) {
        const ZQIdString members = people.group_members(shown->id());
        for (int i = 0; i < members.count(); ++i) {
            const ZQDPerson* person = live_person(people, members.id_at(i).m_id);
            if (person && !person->email().empty())
                m_recipients.push_back(person->id());
        }
    }
    const std::string title = shown->summary();
    std::string body = "Prayers for " + title + " on " + date_now().format("%D") + "\n\n";
    for (int i = 0; i < prayers.prayer_count(); ++i) {
        const ZQDPrayer* p = prayers.prayer_at(i);
        // The separator goes before each prayer, so a group without prayers sends just the heading
        // and a blank line.
        if (p && p->state() != 'D' && p->prayer_group() == shown->id())
            body += Separator + prayers.prayer_text(*p, false);
    }
    zq_show_failure(
        [&] {
            // The dialog receives a pointer to the member, not to a local list, because
            // email_closed reads the recipients after this method may have returned.
            return ZQDPrayerEmailQt::open_dialog(database(), title, body, &m_recipients,
                                                 ZQSlotQt(this, "1email_closed( int )"), this);
        },
        ZQ_HERE);
}

void ZQDGroupViewQt::email_closed(int result)
{
    ZQDGroup* shown = group();
    // Any result but ZQErrC_ok leaves the group's stored list untouched, and the next
    // email_pressed loads m_recipients from it afresh.
    if (!is_ready(shown) || result != ZQErrC_ok)
        return;
    shown->set_email(m_recipients);
    // Saved with the file and undoable like any other change.
    zq_show_failure([this] { return database()->write_session(EmailOperation); }, ZQ_HERE);
}

void ZQDGroupViewQt::people_pressed()
{
    if (!is_ready(group()))
        return;
    zq_show_failure(
        [this] {
            // No slot is passed, so unlike in add_pressed no choice comes back to this view.
            return ZQDPersonListQt::open_list(database(), std::string(),
                                              "Select a non group member to add a prayer for.",
                                              "Enter the name of the person to pray for.", zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDGroupViewQt::on_personList_idSelected()
{
    if (!is_ready(group()))
        return;
    const ZQId id = m_ui->personList->m_selected.first();
    // The placeholder row, or a person gone meanwhile, opens nothing.
    if (id.m_id < 0 || !live_person(database()->person_mgr(), id.m_id))
        return;
    const ZQId shown(id.m_id, -1, -1);
    zq_show_failure(
        [this, shown] {
            return ZQDEntryViewDlgQt::open_entry(database(), shown, true, ZQSlotQt(), zq_top_dialog(this));
        },
        ZQ_HERE);
}

} // namespace ZQTarvel
