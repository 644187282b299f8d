/*
 * Shows an event and runs its three actions: conversion to a journal, acknowledging and
 * completing. set_entry rebuilds the action buttons for the event it is given, while
 * do_update_display renders the text, so showing an event takes both calls in that order. Each
 * action looks the event up again through event() and does nothing if it is gone. A finished
 * acknowledge or complete closes the view; a conversion asks first and then sends go_id to open
 * the new journal for editing.
 */
#include "LibZuvor/qt/ZQDEventViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "ui_ZQDEventViewQt.h"

namespace ZQTarvel {

const char* const ZQDEventViewQt::AcknowledgeOperation = "Acknowledge Event";
const char* const ZQDEventViewQt::CompleteOperation = "Complete Event";
const char* const ZQDEventViewQt::ConvertOperation = "Event to Journal";

ZQDEventViewQt::ZQDEventViewQt(QWidget* parent) : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDEventViewQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    follow_links(m_ui->textBrowser);
}

ZQDEventViewQt::~ZQDEventViewQt() {}

std::ostream& ZQDEventViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEventViewQt", stream, indent);
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDEvent* ZQDEventViewQt::event() const
{
    return dynamic_cast<ZQDEvent*>(entry());
}

bool ZQDEventViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDEvent*>(&entry) != nullptr;
}

int ZQDEventViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    // The cast gives null for an object of another class, which set_entry takes as no event.
    ZQ_CHECK(set_entry(db, dynamic_cast<ZQDEvent*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDEventViewQt::set_entry(ZQZuvor* db, ZQDEvent* event, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    ZQ_CHECK(setup_navigation(db, event, position, count, viewer, bar));
    // The view is used for one event after another and the buttons depend on the event, so the old
    // ones go first; clearing the list keeps them from being deleted twice.
    for (QWidget* button : m_actionButtons)
        delete button;
    m_actionButtons.clear();
    if (!event)
        return ZQErrC_ok;
    // Each goes to the start: the bar reads help, edit, delete, complete,
    // acknowledge, to journal.
    m_actionButtons.push_back(bar->add_button(":/ZQZuvorImages/images/32/ToJournal.png",
                                              "Convert this entry to a journal.", ZQButton::AtStart, this,
                                              &ZQDEventViewQt::event_to_journal));
    // An event from yesterday that is neither acknowledged nor complete gets the complete button
    // but not this one.
    if (!event->is_acknowledged() && !event->is_past())
        m_actionButtons.push_back(bar->add_button(":/ZQZuvorImages/images/32/Acknowledge.png",
                                                  "Dismiss this warning for the event.", ZQButton::AtStart, this,
                                                  &ZQDEventViewQt::acknowledge, "Ctrl+K"));
    if (!event->is_complete())
        m_actionButtons.push_back(bar->add_button(":/ZQZuvorImages/images/32/AppointComplete.png",
                                                  "Mark this event as complete.", ZQButton::AtStart, this,
                                                  &ZQDEventViewQt::complete, "Shift+C"));
    // Kept with the others so that they too are removed for the next event.
    for (QWidget* button : add_delete_edit(bar))
        m_actionButtons.push_back(button);
    m_actionButtons.push_back(
        bar->set_help(this, "prayer_eventview.html", "This page lets you view the details of an event."));
    return ZQErrC_ok;
}

int ZQDEventViewQt::do_update_display()
{
    const ZQDEvent* shown = event();
    if (!is_ready(shown))
        return ZQErrC_ok;
    show_entry_page(m_ui->textBrowser, *shown, true);
    return ZQErrC_ok;
}

void ZQDEventViewQt::event_to_journal()
{
    const ZQDEvent* shown = event();
    if (!shown)
        return;
    ZQMessageBoxQt::ask_question(this, &ZQDEventViewQt::confirm_event, "Event to Journal",
                                 "Are you sure you want to convert \"" + shown->summary() + "\" to a journal?",
                                 YesAnswer, NoAnswer, this);
}

// Turns the event into a journal under the same id. If event 40 yields a journal made as 57, the
// content of 57 is taken out, 57 is deleted and the content is put in at 40, so links to 40 now
// lead to the journal.
int ZQDEventViewQt::convert_to_journal(int id)
{
    ZQZuvor* db = database();
    ZQDJournal* made = nullptr;
    ZQ_CHECK(db->journal_mgr().journal_for_event(id, &made));
    // The journal entry takes the event's place under its id: moved there
    // from the id it was made under, in the same transaction.
    std::unique_ptr<ZQDBObject> moved;
    // Must come before the deletion, which leaves nothing to extract.
    ZQ_CHECK(db->extract_tree(made->id(), moved));
    ZQ_CHECK(db->delete_object(made->id(), std::string()));
    ZQ_CHECK(db->replace_object(id, moved, ZQJournalData::JournalTag, ZQJournalData::JournalTag,
                                db->default_spec_id(), ConvertOperation));
    return ZQErrC_ok;
}

void ZQDEventViewQt::confirm_event(std::string option, const ZQId&)
{
    // Looked up again, since the event may have gone while the question was open.
    const ZQDEvent* shown = event();
    if (!shown || option != YesAnswer)
        return;
    // Copied now because the conversion replaces the event, after which shown must not be used.
    const int id = shown->id();
    if (zq_show_failure([this, id] { return convert_to_journal(id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // The id now names the journal; true asks for the editor.
    emit go_id(ZQId(id, -1, -1), true);
}

int ZQDEventViewQt::commit_change(ZQDEvent& event, const char* operation)
{
    event.mark_modified(ZQ_HERE, true);
    ZQ_CHECK(database()->write_session(operation));
    return ZQErrC_ok;
}

void ZQDEventViewQt::acknowledge()
{
    ZQDEvent* shown = event();
    if (!shown)
        return;
    shown->acknowledge();
    // The view closes only once the change is written; after a serious failure it stays open.
    if (zq_show_failure([this, shown] { return commit_change(*shown, AcknowledgeOperation); }, ZQ_HERE) < ZQSevSerious)
        emit widget_closed(ZQErrC_ok);
}

void ZQDEventViewQt::complete()
{
    ZQDEvent* shown = event();
    if (!shown)
        return;
    const int severity = zq_show_failure(
        [this, shown] {
            // A failure here ends the step before anything is written.
            ZQ_CHECK(shown->mark_done(date_now()));
            ZQ_CHECK(commit_change(*shown, CompleteOperation));
            return ZQErrC_ok;
        },
        ZQ_HERE);
    if (severity < ZQSevSerious)
        emit widget_closed(ZQErrC_ok);
}

} // namespace ZQTarvel
