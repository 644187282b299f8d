/*
 * Shows one prayer as a page and turns clicks on it into changes that are stored at once. An entry
 * comes in through show_entry and set_prayer, which mark it as reviewed; do_update_display then
 * fills the widgets from the prayer as it is. The slots that change something fetch the prayer
 * again, test it with is_ready, change it, and only then call commit, which writes the session
 * under an operation name. Methods returning a status pass errors up with ZQ_CHECK, while slots,
 * having no caller to tell, show them with zq_show_failure. A shortcut runs in steps, from
 * shortcut_triggered through run_shortcut and shortcut_update to shortcut_go_next, and
 * m_shortcutId carries it across editors that may close later.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerViewQt.h"

#include <QAction>
#include <QMenu>
#include <QTextDocument>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace ZQTarvel {

// These names go to write_session with the change they stand for. The header repeats the texts in
// its comments, so a change here needs one there.
const char* const ZQDPrayerViewQt::ReviewOperation = "Prayer Review";
const char* const ZQDPrayerViewQt::PrayOperation = "Pray Today";
const char* const ZQDPrayerViewQt::DontPrayOperation = "Don't Pray Today";
const char* const ZQDPrayerViewQt::UrgencyUpOperation = "Raise Urgency";
const char* const ZQDPrayerViewQt::UrgencyDownOperation = "Lower Urgency";
const char* const ZQDPrayerViewQt::CountOperation = "Set Prayer Count";
const char* const ZQDPrayerViewQt::FocusOperation = "Focus Prayer";
const char* const ZQDPrayerViewQt::EndFocusOperation = "End Focus";
const char* const ZQDPrayerViewQt::ContactOperation = "Set Contact";
const char* const ZQDPrayerViewQt::EmailOperation = "Set Email Recipients";
const char* const ZQDPrayerViewQt::ShortcutOperation = "Apply Shortcut";
const char* const ZQDPrayerViewQt::EmailSubject = "Prayer Point";
// Read by date_from_text when the picker opens, so "Now" is the moment of that click and not the
// start of the program.
const char* const ZQDPrayerViewQt::FocusProposal = "Now +6Hours 23:59";

namespace {

// Both looks are full style sheets because a sheet stays on the button until another replaces it:
// do_update_display sets one or the other each time.
const char* const RedButton = "QPushButton\n{\nbackground-color: red;\n}\n";
const char* const PlainButton = "QPushButton\n{\nbackground-color: transparent;\n}\n";
const char* const BookmarkIcon = ":/LibGui/images/32/Bookmark.png";
const char* const ClockIcon = ":/LibGui/images/32/Clock.png";
// The picker's proposal for a focus chosen by hand.

// A name as a button or menu text: a '&' is no mnemonic.
QString shortcut_text(const std::string& name)
{
    // Qt draws "&&" as one '&'. "Tom & Ann" becomes "Tom && Ann" on the button, and
    // shortcut_triggered has to undo this before the text is compared with the stored name.
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Shift+M, then the name's first letter.
std::string shortcut_key(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    // The empty test must come first, as an empty text has no character to look at. Without a
    // usable first letter there is no key at all.
    if (text.isEmpty() || text[0].isSpace())
        return std::string();
    // A sequence of two strokes: "Sick" gives "Shift+M, S", so Shift+M is pressed first and S
    // after it.
    return "Shift+M, " + QString(text[0]).toStdString();
}

std::string update_prompt(const ZQDPrayer& prayer)
{
    return "Enter an update for \"" + prayer.summary() + "\".";
}

} // namespace

ZQDPrayerViewQt::ZQDPrayerViewQt(QWidget* parent)
    : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDPrayerViewQt), m_focusTimer(new QTimer(this))
{
    m_focusTimer->setObjectName("focusTimer");
    // The running timer is itself the time window for a second click: focus_pressed asks isActive.
    // A repeating timer would stay active and send later clicks to the picker too.
    m_focusTimer->setSingleShot(true);
    m_focusTimer->setInterval(FocusClickMs);
    // Creates the widgets, so it must come before anything reached through m_ui. It also connects
    // slots by name, in the pattern on_object_signal: on_subtractButton_pressed,
    // on_addButton_pressed and on_prayCheckbox_toggled have no connect below, and renaming the
    // slot or its widget would cut them off without a compile error.
    m_ui->setupUi(this);
    m_shortcutBar = m_ui->mButtonBox;
    m_actionBar = m_ui->buttonBox;
    m_shortcutBar->set_text_button_width(60);
    // Stays hidden until fill_shortcut_bar finds shortcuts for the shown prayer.
    m_shortcutBar->hide();
    // Each goes to the start: from the left help, quick note, delete, edit.
    m_actionBar->add_button(":/LibGui/images/32/Edit.png", "Edit this prayer.", ZQButton::AtStart, this,
                            &ZQDPrayerViewQt::edit_pressed, "Ctrl+E");
    m_actionBar->add_button(":/LibGui/images/32/Delete.png", "Delete this prayer.", ZQButton::AtStart, this,
                            &ZQDEntryViewBaseQt::delete_pressed, "Del");
    m_actionBar->add_button(":/LibGui/images/32/Jot.png", "Add a quick note.", ZQButton::AtStart, this,
                            &ZQDPrayerViewQt::quick_note, "J");
    m_actionBar->set_help(this, "prayer_details.html", "This page lets you view the details of a prayer.");
    connect(m_ui->emailButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::email_pressed);
    connect(m_ui->urlButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::url_pressed);
    connect(m_ui->focusButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::focus_pressed);
    connect(m_ui->contactButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::contact_pressed);
    connect(m_ui->goPersonButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::go_person_pressed);
    connect(m_ui->addJournalButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::journal_pressed);
    connect(m_ui->addEventButton, &QPushButton::clicked, this, &ZQDPrayerViewQt::event_pressed);
    connect(m_ui->historyList, &ZQTreeWidgetQt::idSelected, this, &ZQDPrayerViewQt::history_selected);
    // textChanged also fires when the program sets the text, unlike textEdited. That is why
    // do_update_display blocks the field's signals while it writes the count.
    connect(m_ui->countField, &QLineEdit::textChanged, this, &ZQDPrayerViewQt::count_set);
    connect(m_focusTimer, &QTimer::timeout, this, &ZQDPrayerViewQt::focus_timer);
    m_ui->countField->set_select_on_focus(true);
    // Lets through up to three digits, so 999 is the most that can be typed. The empty field is
    // allowed as well, and count_set reads it as 1. The field is the validator's parent and
    // deletes it.
    m_ui->countField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_ui->countField));
    ZQTreeWidgetQt* history = m_ui->historyList;
    // The first column holds the time or date of an entry, the second its summary and icon.
    history->m_colSpec.add_column(ZQColumn::Resize, 0, 1000);
    history->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
    history->m_colSpec.set_size_rules(ZQSizeRule::ShowAll | ZQSizeRule::ResizeHeight, 100, 10000, 50, 10000);
    history->hide();
}

// Defined here and not in the header, because m_ui can only delete the form's class where that
// class is complete, which takes the include of the ui_ header.
ZQDPrayerViewQt::~ZQDPrayerViewQt() {}

std::ostream& ZQDPrayerViewQt::dump(std::ostream& stream, int indent) const
{
    // The section's title differs from the class name, so search a dump for this word.
    ZQDump d("PrayerDetailsQt", stream, indent);
    d.add("m_emailReminder", m_emailReminder ? "true" : "false");
    d.add("m_typeId", std::to_string(m_typeId));
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDPrayer* ZQDPrayerViewQt::prayer() const
{
    // Gives null when the base holds no entry or one of another kind. Callers pass the result to
    // is_ready before they use it.
    return dynamic_cast<ZQDPrayer*>(entry());
}

bool ZQDPrayerViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDPrayer*>(&entry) != nullptr;
}

int ZQDPrayerViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    // An entry that is no prayer becomes null in the cast, and set_prayer then treats it like an
    // empty page.
    ZQ_CHECK(set_prayer(db, dynamic_cast<ZQDPrayer*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDPrayerViewQt::set_prayer(ZQZuvor* db, ZQDPrayer* prayer, int position, int count, ZQDEntryViewQt* viewer)
{
    // Runs before the null test, so that the navigation is also set up for an empty page.
    ZQ_CHECK(setup_navigation(db, prayer, position, count, viewer, m_actionBar));
    // No prayer or no database is not an error. Nothing is marked as reviewed then, and m_typeId
    // keeps its former value.
    if (!prayer || !db)
        return ZQErrC_ok;
    // Kept apart from the prayer because a shortcut may give the prayer a new type.
    // queue_review_due then still asks for the type that was on show.
    m_typeId = prayer->type_id();
    // Looking at a prayer is its review.
    if (prayer->needs_review() && prayer->auto_selected())
        db->prayer_mgr().set_pray_today(ZQDPrayer::PrayToday, *prayer);
    // Comes after the test of needs_review above, which asks for the state before this viewing.
    prayer->mark_reviewed();
    // One write stores both the review and a choice for today made above.
    ZQ_CHECK(db->write_session(ReviewOperation));
    ZQ_CHECK(refresh_host());
    return ZQErrC_ok;
}

void ZQDPrayerViewQt::reset_position()
{
    m_ui->historyList->scrollToTop();
    if (next_button())
        next_button()->setFocus();
}

int ZQDPrayerViewQt::do_update_display()
{
    const ZQDPrayer* shown = prayer();
    // With nothing to show the widgets keep their content, and the caller gets no error.
    if (!is_ready(shown))
        return ZQErrC_ok;
    const ZQZuvor& db = *database();
    const ZQPrayerMgr& prayers = db.prayer_mgr();
    const ZQPersonMgr& people = db.person_mgr();
    // The data's texts are shown as they are: the labels take no markup.
    zq_label_set_text(m_ui->summaryField, shown->summary());
    zq_label_set_text(m_ui->typeField, prayers.prayer_type_name(shown->type_id()));
    zq_label_set_text(m_ui->personField, people.person_name(shown->person_id()));
    zq_label_set_text(m_ui->scheduleLabel, shown->schedule().kind_name());
    zq_label_set_text(m_ui->scheduleField, shown->schedule().describe());
    const bool today = shown->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More);
    {
        // setChecked emits toggled, which would run on_prayCheckbox_toggled: a mere redraw would
        // then store a choice and start another redraw. The braces end the block right after the
        // two calls.
        const QSignalBlocker quiet(m_ui->prayCheckbox);
        m_ui->prayCheckbox->setText(QString::fromStdString(shown->status_text()));
        m_ui->prayCheckbox->setChecked(today);
    }
    m_ui->countField->setVisible(today);
    m_ui->countLabel->setVisible(today);
    set_count_label(shown->prayer_count());
    // Left alone while the user types what already is the count (an empty
    // field means 1).
    const QString countText = m_ui->countField->text();
    // Take a stored count of 1 and a user who clears the field to type 5. The empty text reads as
    // 1, equals the count, and the field is left empty. If a refresh wrote "1" back at that point,
    // the 5 could end up as "15".
    const bool typing =
        m_ui->countField->hasFocus() && text_to_int(countText.toStdString(), 1) == shown->prayer_count();
    if (!typing && countText != QString::number(shown->prayer_count())) {
        // Without the blocker, setText would reach count_set and write the session although the
        // user changed nothing.
        const QSignalBlocker quiet(m_ui->countField);
        m_ui->countField->setText(QString::number(shown->prayer_count()));
    }
    zq_browser_set_plain_text(m_ui->detailsField, shown->text());
    // position() counts from 0: position 0 of 12 entries shows as "1/12".
    std::string created = std::to_string(position() + 1) + "/" + std::to_string(count());
    if (shown->create_time().is_valid())
        created += "  Created: " + shown->create_time().format("%c");
    zq_label_set_text(m_ui->creationLabel, created);
    ZQ_CHECK(fill_history(*shown));
    // The flag alone does not turn the button red, there must be recipients too. It stays set
    // meanwhile, so recipients added later bring the red with the next redraw.
    const bool remind = m_emailReminder && !shown->email_ids().empty();
    m_ui->emailButton->setStyleSheet(remind ? RedButton : PlainButton);
    m_ui->emailButton->setFlat(!remind);
    // No blocker is needed for this button and the next: their slots hang on clicked, which
    // setChecked does not emit.
    m_ui->focusButton->setChecked(shown->is_focused());
    m_ui->contactButton->setChecked(shown->contact());
    const ZQDPerson* person = people.find_person(shown->person_id());
    // The link is built here with an empty text just to learn whether there is one. url_pressed
    // builds it again with the prayer's summary.
    m_ui->urlButton->setVisible(person && person->state() != 'D' &&
                                !people.contact_url(*person, std::string()).empty());
    ZQ_CHECK(fill_shortcut_bar(*shown));
    return ZQErrC_ok;
}

int ZQDPrayerViewQt::fill_history(const ZQDPrayer& shown)
{
    ZQPtrArray<ZQDEvent> events;
    shown.events(events, true);
    ZQPtrArray<ZQDJournal> updates;
    shown.updates(updates);
    const ZQDate dayStart = date_start_of_day(date_now());
    ZQDate dayEnd = dayStart;
    // The day runs from its start up to, but not including, the start of the next.
    dayEnd.add(1, 0, 0);
    const QIcon openIcon(":/ZQZuvorImages/images/32/Appointment.png");
    const QIcon updateIcon(":/ZQZuvorImages/images/32/Journal.png");
    const QIcon doneIcon(":/ZQZuvorImages/images/32/AppointComplete.png");
    ZQTreeWidgetQt* list = m_ui->historyList;
    // Serves the count below as well as the adding of rows, so that the list is hidden exactly
    // when no row would go in.
    const auto listed = [](const ZQDEntry* e) { return e && e->state() != 'D'; };
    int rows = 0;
    for (int i = 0; i < events.count(); ++i)
        rows += listed(events.get(i)) ? 1 : 0;
    for (int i = 0; i < updates.count(); ++i)
        rows += listed(updates.get(i)) ? 1 : 0;
    // Shown before the rows go in: the columns fit the width it has then.
    list->setVisible(rows > 0);
    ZQ_CHECK(list->begin_refill());
    auto add = [&](const ZQDEntry* e, const QIcon& icon) {
        if (!listed(e))
            return;
        const ZQDate& at = e->time_slot().start();
        // Entries of today show their time, others their date. One that starts at 00:00 today is
        // within the day, one at 00:00 tomorrow is not.
        const bool today = at >= dayStart && at < dayEnd;
        // The row carries the entry's id, which history_selected reads back to jump there.
        QTreeWidgetItem* row = list->add_item(ZQId(e->id(), -1, -1), at.format(today ? "%T" : "%F"), e->summary());
        row->setIcon(1, icon);
    };
    // The events are walked twice, open ones now and completed ones after the updates. Within each
    // pass they go in as the array has them.
    for (int i = 0; i < events.count(); ++i)
        if (!events.get(i)->is_complete())
            add(events.get(i), openIcon);
    for (int i = 0; i < updates.count(); ++i)
        add(updates.get(i), updateIcon);
    for (int i = 0; i < events.count(); ++i)
        if (events.get(i)->is_complete())
            add(events.get(i), doneIcon);
    ZQ_CHECK(list->end_refill());
    // The height follows the rows once they are laid out.
    if (rows > 0) {
        list->doItemsLayout();
        ZQ_CHECK(list->update_size());
    }
    return ZQErrC_ok;
}

int ZQDPrayerViewQt::fill_shortcut_bar(const ZQDPrayer& shown)
{
    ZQButtonBoxQt* bar = m_shortcutBar;
    // Removes the buttons of the last fill. One of them may be the button just clicked, which is
    // why shortcut_triggered puts off its work.
    bar->clear();
    const ZQPrayerMgr& prayers = database()->prayer_mgr();
    const ZQIdString table = prayers.prayer_shortcut_choices(shown.id());
    const int rows = table.count();
    bar->setVisible(rows > 0);
    // The bar holds at most four buttons. Four shortcuts get a button each; with five, three get
    // buttons and "More" takes the fourth place with the other two in its menu.
    const int buttons = rows <= 4 ? rows : 3;
    auto listed = [&](int row) -> const ZQDPrayerShortcut* {
        const ZQDPrayerShortcut* s = prayers.find_shortcut(table.id_at(row).m_id);
        return s && s->state() != 'D' ? s : nullptr;
    };
    for (int i = 0; i < buttons; ++i) {
        const ZQDPrayerShortcut* s = listed(i);
        // The table names a shortcut that cannot be found or has state 'D'. This ends the fill,
        // and do_update_display returns the error as well.
        if (!s)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: shortcut != nullptr");
        // The first at the left end, the others spread to the right.
        // The text goes in first: a button's text would replace its key.
        ZQButtonQt* button = bar->add_button(shortcut_text(s->name()).toStdString(), std::string(), s->description(),
                                             zq_flag_if(i == 0, ZQButton::AtStart) | zq_flag_if(i > 0, ZQButton::Separate),
                                             std::string(), shortcut_key(s->name()), nullptr);
        // The description is the user's own text: shown as written, never as markup.
        button->setToolTip(Qt::convertFromPlainText(button->toolTip(), Qt::WhiteSpaceNormal));
        connect(button, &QPushButton::clicked, this, &ZQDPrayerViewQt::shortcut_triggered);
    }
    if (rows <= 4)
        return ZQErrC_ok;
    // The rest are looked up before "More" is made, so an error here leaves no half-filled menu.
    std::vector<const ZQDPrayerShortcut*> more;
    for (int i = buttons; i < rows; ++i) {
        const ZQDPrayerShortcut* s = listed(i);
        if (!s)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: shortcut != nullptr");
        more.push_back(s);
    }
    ZQButtonQt* button = bar->add_button("More", std::string(), "More shortcuts...", ZQButton::Separate, std::string(),
                                         std::string(), nullptr);
    // setMenu does not take ownership. With the button as parent, the menu goes when the button is
    // deleted.
    QMenu* menu = new QMenu(button);
    // QMenu leaves out the tool tips of its actions unless told to show them.
    menu->setToolTipsVisible(true);
    for (const ZQDPrayerShortcut* s : more) {
        QAction* action = menu->addAction(shortcut_text(s->name()));
        action->setToolTip(Qt::convertFromPlainText(QString::fromStdString(s->description()), Qt::WhiteSpaceNormal));
        connect(action, &QAction::triggered, this, &ZQDPrayerViewQt::shortcut_triggered);
    }
    button->setMenu(menu);
    return ZQErrC_ok;
}

// Searches the current choices by name, since the click is handled later and the shortcuts may
// have changed by then. The text must be the plain name, with a single '&'. The first row of that
// name decides, even if its shortcut turns out to be gone.
ZQDPrayerShortcut* ZQDPrayerViewQt::named_shortcut(const ZQDPrayer& shown, const QString& text) const
{
    ZQPrayerMgr& prayers = database()->prayer_mgr();
    const ZQIdString table = prayers.prayer_shortcut_choices(shown.id());
    for (int i = 0; i < table.count(); ++i) {
        if (QString::fromStdString(table.name_at(i)) != text)
            continue;
        ZQDPrayerShortcut* s = prayers.find_shortcut(table.id_at(i).m_id);
        return s && s->state() != 'D' ? s : nullptr;
    }
    return nullptr;
}

// Only writes: the caller must have made its change on the prayer before.
int ZQDPrayerViewQt::commit(const char* operation)
{
    ZQ_CHECK(database()->write_session(operation));
    return ZQErrC_ok;
}

bool ZQDPrayerViewQt::goes_on(int status, const std::string& location)
{
    // A status that is no failure goes on without a message. A failure is shown, and the severity
    // that error_show returns decides: below ZQSevSerious the action continues.
    if (!error_is_failure(status))
        return true;
    return error_show(error_add_context(location), ZQSevSerious) < ZQSevSerious;
}

void ZQDPrayerViewQt::set_count_label(int count)
{
    // Counts of 0 and 1 take the singular, from 2 on the plural.
    m_ui->countLabel->setText(count > 1 ? " times today." : "time today.");
}

int ZQDPrayerViewQt::choose_today()
{
    // Not tested here: the callers run inside open_editor, which has already checked the prayer.
    ZQDPrayer* shown = prayer();
    database()->prayer_mgr().set_pray_today(ZQDPrayer::PrayToday, *shown);
    // Written before the editor opens, so the choice for today stays even if the user then cancels
    // the editor.
    ZQ_CHECK(commit(PrayOperation));
    return ZQErrC_ok;
}

int ZQDPrayerViewQt::update_needed()
{
    // Returns the severity of a shown failure, not a status. Callers therefore compare it with
    // ZQSevSerious and do not wrap it in ZQ_CHECK.
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// An editor opened from the view: once it is up, the e-mail button reminds
// that the prayer's recipients have not heard of the change.
void ZQDPrayerViewQt::open_editor(const std::function<int(const ZQDPrayer&)>& open)
{
    const ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    const int severity = zq_show_failure([&] { return open(*shown); }, ZQ_HERE);
    // Set once the opener returns without a serious failure, whether or not the user saves in the
    // editor.
    if (severity < ZQSevSerious)
        m_emailReminder = true;
    // Runs after a failed opening too, since choose_today may already have changed the prayer by
    // then.
    error_show(update_needed(), ZQSevSerious);
}

void ZQDPrayerViewQt::edit_pressed()
{
    // The leading 1 in the slot text is the mark that Qt's SLOT macro puts before a slot's
    // signature. The name is looked up at run time, so renaming update_needed means changing these
    // texts by hand.
    open_editor([this](const ZQDPrayer& shown) {
        return ZQDEntryEditQt::open_dialog(database(), shown.id(), zq_in_page_stack(this),
                                           ZQSlotQt(this, "1update_needed()"), zq_top_page(this));
    });
}

void ZQDPrayerViewQt::journal_pressed()
{
    open_editor([this](const ZQDPrayer& shown) {
        // The id and the prompt are taken before choose_today writes the session, and nothing is
        // read from the prayer after that.
        const int id = shown.id();
        const std::string prompt = update_prompt(shown);
        ZQ_CHECK(choose_today());
        ZQ_CHECK(ZQDEntryEditQt::open_journal(database(), -1, id, zq_in_page_stack(this), prompt,
                                              ZQSlotQt(this, "1update_needed()"), zq_top_page(this)));
        return int(ZQErrC_ok);
    });
}

void ZQDPrayerViewQt::event_pressed()
{
    open_editor([this](const ZQDPrayer& shown) {
        const int id = shown.id();
        ZQ_CHECK(choose_today());
        ZQ_CHECK(ZQDEntryEditQt::open_event(database(), -1, id, zq_in_page_stack(this),
                                            ZQSlotQt(this, "1update_needed()"), zq_top_page(this)));
        return int(ZQErrC_ok);
    });
}

void ZQDPrayerViewQt::email_pressed()
{
    const ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // The dialog works on this list through its address, and email_closed compares it with the
    // prayer's own. It is a member because it must outlive this call.
    m_emailList = shown->email_ids();
    // Opening the e-mail is enough to end the reminder, even if it is cancelled later.
    m_emailReminder = false;
    m_ui->emailButton->setFlat(true);
    const std::string body = database()->prayer_mgr().prayer_text(*shown, false);
    zq_show_failure(
        [this, body] {
            return ZQDPrayerEmailQt::open_dialog(database(), EmailSubject, body, &m_emailList,
                                                 ZQSlotQt(this, "1email_closed(int)"), this);
        },
        ZQ_HERE);
}

void ZQDPrayerViewQt::email_closed(int result)
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // A cancelled e-mail keeps the recipients.
    if (result == ZQErrC_ok && m_emailList != shown->email_ids()) {
        // Reached only if the list differs, so an e-mail to the same recipients writes nothing.
        shown->set_email_ids(m_emailList);
        zq_show_failure([this] { return commit(EmailOperation); }, ZQ_HERE);
    }
    error_show(update_needed(), ZQSevSerious);
}

void ZQDPrayerViewQt::url_pressed()
{
    const ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    const ZQPersonMgr& people = database()->person_mgr();
    const ZQDPerson* person = people.find_person(shown->person_id());
    // Looked up anew, because the person may have gone since the button was shown. The redraw at
    // the end then hides the button.
    if (person && person->state() != 'D') {
        const std::string link = people.contact_url(*person, shown->summary());
        if (!link.empty())
            zq_show_failure([this, link] { return open_contact_link(link); }, ZQ_HERE);
    }
    error_show(update_needed(), ZQSevSerious);
}

void ZQDPrayerViewQt::count_set(const QString& text)
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // Runs for each change of the text: typing 12 stores 1 first and then 12.
    const int times = text_to_int(text.toStdString(), 1);
    shown->set_prayer_count(times);
    // Only the label is adjusted here. A full redraw is left out while the user is in the field.
    set_count_label(times);
    zq_show_failure([this] { return commit(CountOperation); }, ZQ_HERE);
}

void ZQDPrayerViewQt::focus_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    QPushButton* button = m_ui->focusButton;
    // A second click soon after the first picks the end by hand.
    if (m_focusTimer->isActive()) {
        // The click itself has just unchecked the button, but the focus from the first click still
        // holds.
        button->setChecked(true);
        zq_show_failure(
            [this] {
                return ZQDateTimeSelectQt::select_date(this, &ZQDPrayerViewQt::focus_set, true,
                                                       date_from_text(FocusProposal), this);
            },
            ZQ_HERE);
        return;
    }
    // Ending a focus does not start the timer, so the next click sets a new focus and opens no
    // picker.
    if (shown->is_focused()) {
        shown->end_focus();
        button->setChecked(false);
        zq_show_failure([this] { return commit(EndFocusOperation); }, ZQ_HERE);
        return;
    }
    ZQDate end;
    // The first click sets a focus at once, with the end that the manager gives. With a window of
    // 1500 ms, a click 800 ms later opens the picker to change that end, while one after 2000 ms
    // ends the focus.
    database()->prayer_mgr().focus_end(end);
    shown->set_focus(end, false);
    button->setChecked(true);
    // The clock shows that a second click would now pick the end; focus_timer puts the bookmark
    // back.
    button->setIcon(QIcon(ClockIcon));
    m_focusTimer->start();
    zq_show_failure([this] { return commit(FocusOperation); }, ZQ_HERE);
}

void ZQDPrayerViewQt::focus_set(ZQDate date)
{
    ZQDPrayer* shown = prayer();
    // An invalid date changes nothing, so the focus set by the first click remains.
    if (!is_ready(shown) || !date.is_valid())
        return;
    shown->set_focus(date, false);
    m_ui->focusButton->setChecked(true);
    zq_show_failure([this] { return commit(FocusOperation); }, ZQ_HERE);
}

void ZQDPrayerViewQt::focus_timer()
{
    m_ui->focusButton->setIcon(QIcon(BookmarkIcon));
}

void ZQDPrayerViewQt::contact_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // The click has already switched the button, so isChecked is the state the user wants.
    database()->prayer_mgr().set_contact(m_ui->contactButton->isChecked(), *shown);
    zq_show_failure([this] { return commit(ContactOperation); }, ZQ_HERE);
}

void ZQDPrayerViewQt::go_person_pressed()
{
    const ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    const ZQDPerson* person = database()->person_mgr().find_person(shown->person_id());
    if (person && person->state() != 'D')
        emit go_id(ZQId(person->id(), -1, -1), false);
}

void ZQDPrayerViewQt::on_subtractButton_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // One is the least: there nothing changes and nothing is stored.
    const ZQDPrayerSchedule& now = shown->schedule();
    // A repeating prayer changes its interval, say from 3 to 2, any other its urgency, say from
    // 3.0 to 2.0. Both are stored under the same operation name. schedule_for_edit is asked for
    // only once a change is certain.
    if (now.repeat().is_repeating()) {
        if (now.repeat().interval() <= 1)
            return;
        shown->schedule_for_edit().repeat().change_interval(-1);
    } else {
        if (now.urgency() <= 1.0)
            return;
        shown->schedule_for_edit().set_urgency(now.urgency() - 1.0);
    }
    zq_show_failure(
        [this] {
            // The redraw comes after the write and is skipped if the write fails.
            ZQ_CHECK(commit(UrgencyDownOperation));
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerViewQt::on_addButton_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    // There is no upper limit to test, so the schedule is taken for editing right away.
    ZQDPrayerSchedule& schedule = shown->schedule_for_edit();
    if (schedule.repeat().is_repeating())
        schedule.repeat().change_interval(1);
    else
        schedule.set_urgency(schedule.urgency() + 1.0);
    zq_show_failure(
        [this] {
            ZQ_CHECK(commit(UrgencyUpOperation));
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerViewQt::on_prayCheckbox_toggled(bool checked)
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    database()->prayer_mgr().set_pray_today(checked ? ZQDPrayer::PrayToday : ZQDPrayer::DontPrayToday, *shown);
    zq_show_failure(
        [this, checked] {
            ZQ_CHECK(commit(checked ? PrayOperation : DontPrayOperation));
            // The redraw brings the new status text and shows or hides the count field.
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerViewQt::history_selected()
{
    if (!is_ready(prayer()))
        return;
    const ZQId id = m_ui->historyList->m_selected.first();
    // A negative id means that no entry is selected.
    if (id.m_id >= 0)
        emit go_id(ZQId(id.m_id, -1, -1), false);
}

void ZQDPrayerViewQt::shortcut_triggered()
{
    if (!is_ready(prayer()))
        return;
    QString text;
    // sender() is only valid during the signal's own call, so the text is read now and handed to
    // the queued run. Buttons of the bar and entries of the "More" menu both arrive here.
    if (const QPushButton* button = qobject_cast<const QPushButton*>(sender()))
        text = button->text();
    else if (const QAction* action = qobject_cast<const QAction*>(sender()))
        text = action->text();
    // Turns "Tom && Ann" back into the stored name "Tom & Ann", as named_shortcut compares whole
    // names.
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (text.isEmpty())
        return;
    // The run refreshes the view, which rebuilds the bar: the button that
    // was pressed must have finished its click first.
    QMetaObject::invokeMethod(
        this, [this, text] { run_shortcut(text); }, Qt::QueuedConnection);
}

void ZQDPrayerViewQt::run_shortcut(const QString& text)
{
    ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    const ZQDPrayerShortcut* s = named_shortcut(*shown, text);
    if (!s)
        return;
    // The id is kept, not the pointer: the later steps may run after an editor has closed and look
    // the shortcut up again.
    m_shortcutId = s->id();
    if (s->edit_details() || s->add_update() || s->new_type() >= 0)
        m_emailReminder = true;
    ZQPrayerMgr& prayers = database()->prayer_mgr();
    if (!goes_on(
            [&] {
                ZQ_CHECK(prayers.apply_shortcut(*shown, *s));
                ZQ_CHECK(commit(ShortcutOperation));
                return int(ZQErrC_ok);
            }(),
            ZQ_HERE))
        return;
    // Without details to edit the next step follows directly. Otherwise the editor is given
    // shortcut_update as its slot, and the run continues from there.
    if (!s->edit_details()) {
        shortcut_update();
        return;
    }
    const int id = shown->id();
    zq_show_failure(
        [this, id] {
            return ZQDEntryEditQt::open_dialog(database(), id, zq_in_page_stack(this),
                                               ZQSlotQt(this, "1shortcut_update()"), zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDPrayerViewQt::shortcut_update()
{
    const ZQDPrayer* shown = prayer();
    if (!is_ready(shown))
        return;
    const ZQDPrayerShortcut* s = database()->prayer_mgr().find_shortcut(m_shortcutId);
    // A shortcut that is gone by now counts as one without an update, and the run still reaches
    // its last step.
    if (!s || !s->add_update()) {
        shortcut_go_next();
        return;
    }
    const int id = shown->id();
    const std::string prompt = update_prompt(*shown);
    const bool asPage = zq_in_page_stack(this);
    if (zq_show_failure(
            [this, id, prompt, asPage] {
                return ZQDEntryEditQt::open_journal(database(), -1, id, asPage, prompt,
                                                    ZQSlotQt(this, "1update_needed()"), zq_top_page(this));
            },
            ZQ_HERE) >= ZQSevSerious)
        return;
    // Saved or cancelled, the run goes on once the update editor closes; a
    // modal editor has closed already.
    ZQDialogQt* editor = asPage ? zq_top_dialog(this) : nullptr;
    // As a page, the editor is still open here, so its closing signal starts the last step.
    // UniqueConnection keeps a repeated connect to the same editor from running that step twice.
    if (editor)
        connect(editor, &ZQDialogQt::finished_closing, this, &ZQDPrayerViewQt::shortcut_go_next, Qt::UniqueConnection);
    else
        shortcut_go_next();
}

void ZQDPrayerViewQt::shortcut_go_next()
{
    if (!goes_on(queue_review_due(), ZQ_HERE))
        return;
    // Tested again, because the refresh and the signals sent above may have changed what is shown.
    if (!is_ready(prayer()))
        return;
    const ZQDPrayerShortcut* s = database()->prayer_mgr().find_shortcut(m_shortcutId);
    if (s && s->go_next()) {
        // Moving on replaces the shown entry, so this one is not redrawn.
        next_pressed();
        return;
    }
    if (update_needed() >= ZQSevSerious)
        return;
    // The layout follows the new content.
    if (isVisible()) {
        hide();
        show();
    }
}

int ZQDPrayerViewQt::queue_review_due()
{
    if (!is_ready(prayer()))
        return ZQErrC_ok;
    ZQZuvor* db = database();
    ZQ_CHECK(db->refresh(0));
    // The day's selection that the refresh made is stored with the run.
    ZQ_CHECK(commit(ShortcutOperation));
    // Uses the type noted by set_prayer, not the prayer's present one. The list is a copy of its
    // own, so receivers of the signal cannot alter it during the loop.
    const ZQIdList due = db->prayer_mgr().prayers_to_review(m_typeId);
    for (const ZQId& id : due)
        emit do_add_entry(ZQId(id.m_id, -1, -1));
    return ZQErrC_ok;
}

void ZQDPrayerViewQt::quick_note()
{
    if (!is_ready(prayer()))
        return;
    ZQDBManagerQt* window = ZQDBManagerQt::find_db_manager(database());
    // Without a window for this database, or without its toolbar, the key does nothing.
    ZQNotesToolbarQt* notes = window ? window->get_notes_toolbar() : nullptr;
    if (notes)
        zq_show_failure([this, notes] { return notes->add_note(zq_top_page(this)); }, ZQ_HERE);
}

} // namespace ZQTarvel
