/*
 * Opens an editor for one zuvor object and sees the edit through to a save or a cancel. The
 * openers find or create the object; start_editor then begins the edit in the database, builds the
 * dialog and shows it, and init_pages picks the pages by kind letter and class. m_editing marks an
 * edit still to be finished: OK, Cancel and the sequence command do nothing without it, and the
 * destructor cancels what is left open. OK asks the pages to confirm, saves them in a fixed order
 * and closes; a page that must question the user first sends ok_signal later to start OK again.
 */
#include "LibZuvor/qt/ZQDEntryEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibZuvor/qt/ZQDEntryEditRepeatQt.h"
#include "LibZuvor/qt/ZQDEntrySequenceQt.h"
#include "LibZuvor/qt/ZQDGroupEditQt.h"
#include "LibZuvor/qt/ZQDPersonEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"
#include "LibZuvor/qt/cal/ZQDMeasurementEditQt.h"
#include "LibZuvor/qt/cal/ZQDRecordEditQt.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerTypeEditQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "ui_ZQDEntryEditQt.h"

#include <QTimer>

namespace ZQTarvel {

// The operation names under which save_changes commits an event or a journal entry.
const char* const ZQDEntryEditQt::EventOperation = "Edit Event";
const char* const ZQDEntryEditQt::JournalOperation = "Edit Journal";

namespace {

// The id of the object edited last, shared by all editors, with -1 for none. A cancel sets it back
// to -1, but a save leaves it, so edited_id still names the object after its editor has closed.
int s_editedId = -1;

QIcon tab_icon(const char* themeName, const char* fallback)
{
    return QIcon::fromTheme(themeName, QIcon(fallback));
}

// A deleted object keeps its id until the next save; it names nothing to edit.
template <class T>
T* live(T* object)
{
    return object && object->state() != 'D' ? object : nullptr;
}

// The parent of a new event or journal entry: the object named, else the zuvor.
ZQDBObject* new_parent(ZQZuvor* db, int parentId)
{
    // An id of 0 or less is not looked up. Like an id that find_object does not know, it makes the
    // zuvor itself the parent.
    ZQDBObject* parent = parentId > 0 ? db->find_object(parentId) : nullptr;
    return parent ? parent : db;
}

} // namespace

// m_id is kept beside the pointer because the edit is finished and cancelled by id, and
// cancel_pressed clears m_entry. The constructor starts no edit: start_editor has begun it already
// and sets m_editing once the dialog is built.
ZQDEntryEditQt::ZQDEntryEditQt(ZQZuvor* db, ZQDEntry* entry, bool isNew, const std::string& prompt, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDEntryEditQt), m_database(db), m_entry(entry),
      m_id(entry ? entry->id() : -1), m_isNew(isNew), m_prompt(prompt)
{
    m_ui->setupUi(this);
    init_pages();
}

ZQDEntryEditQt::~ZQDEntryEditQt()
{
    // Reached with an open edit when, for example, start_editor deletes an editor that could not
    // be shown.
    if (m_editing && m_database) {
        s_editedId = -1;
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        try {
            (void)m_database->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& ZQDEntryEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQButtonBoxQt* ZQDEntryEditQt::button_box() const
{
    return m_ui->buttonBox;
}

void ZQDEntryEditQt::init_pages()
{
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDEntryEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::finish_opening, this, &ZQDEntryEditQt::dialog_open);
    if (!m_entry)
        return;
    // A letter builds its pages only for an object of its class.
    const char kind = m_entry->kind_letter();
    // Both tests are needed, because several builders static_cast the entry to its class, which is
    // undefined behaviour for an object of another class. An entry that matches no branch gets an
    // editor without pages. Failures are shown here since a constructor has no status to return.
    if (kind == ZQKindJournal && dynamic_cast<ZQDJournal*>(m_entry))
        error_show(build_journal_page(), ZQSevSerious);
    else if (kind == ZQKindEvent && dynamic_cast<ZQDEvent*>(m_entry))
        error_show(build_event_pages(), ZQSevSerious);
    else if (kind == ZQKindPerson && dynamic_cast<ZQDPerson*>(m_entry))
        build_person_page();
    else if (kind == ZQKindTransaction && dynamic_cast<ZQDTransaction*>(m_entry))
        error_show(build_transaction_pages(), ZQSevSerious);
    else if (kind == ZQKindAddress && dynamic_cast<ZQDGroup*>(m_entry))
        build_group_page();
    else if (kind == ZQKindRecord && dynamic_cast<ZQDRecord*>(m_entry))
        build_record_page();
    else if (kind == ZQKindMeasurement && dynamic_cast<ZQDMeasurement*>(m_entry))
        build_measurement_page();
    else if (kind == ZQKindPrayer && dynamic_cast<ZQDPrayer*>(m_entry))
        build_prayer_page();
    // Only an event has both pages. When the user lets the future repeats take the new time, the
    // details page changes the rule, and the repeat page must read it again.
    if (m_detailsPage && m_repeatPage)
        connect(m_detailsPage, &ZQDEntryEditDetailsQt::update_repeat, m_repeatPage,
                &ZQDEntryEditRepeatQt::reload_repeat);
    // Has to follow the builders, as pages() lists only the pages that exist by now.
    for (ZQDEntryEditPageQt* page : pages())
        connect(page, &ZQDEntryEditPageQt::ok_signal, this, &ZQDEntryEditQt::ok_pressed);
}

// The order in which pages are asked to confirm and are refreshed. save_changes keeps an order of
// its own and does not use this list.
std::vector<ZQDEntryEditPageQt*> ZQDEntryEditQt::pages() const
{
    std::vector<ZQDEntryEditPageQt*> list;
    for (ZQDEntryEditPageQt* page :
         std::initializer_list<ZQDEntryEditPageQt*>{m_detailsPage, m_repeatPage, m_personPage, m_transPage, m_groupPage,
                                                    m_recordPage, m_measurementPage, m_prayerPage})
        if (page)
            list.push_back(page);
    return list;
}

// Called for journal entries and events. The other builders leave the bar without these two
// buttons, and a page can reach the bar through button_box.
void ZQDEntryEditQt::add_ok_cancel()
{
    m_ui->buttonBox->add_ok_cancel(this, &ZQDEntryEditQt::ok_pressed, this, &ZQDEntryEditQt::cancel_pressed);
}

// For a kind with a single page: the tabs are hidden, as there is nothing to switch between, and
// the page fills the stack alone.
void ZQDEntryEditQt::add_single_page(ZQDEntryEditPageQt* page)
{
    m_ui->tabPage->hide();
    m_ui->stack->addWidget(page);
    m_ui->stack->setCurrentWidget(page);
    connect(page, &ZQDEntryEditPageQt::show_hide_toolbar_sig, this, &ZQDEntryEditQt::show_hide_toolbar);
}

int ZQDEntryEditQt::add_details_page(bool asTab)
{
    // The parent has to be this dialog at construction, because the page looks for its host there.
    // Inserting it into the tabs or the stack gives it another parent afterwards.
    m_detailsPage = new ZQDEntryEditDetailsQt(m_database, m_entry, m_isNew, m_prompt, this);
    if (asTab) {
        m_ui->tabWidget->insertTab(0, m_detailsPage, tab_icon("go-home", ":/LibGui/images/32/Home.png"), QString());
        connect(m_detailsPage, &ZQDEntryEditPageQt::show_hide_toolbar_sig, this, &ZQDEntryEditQt::show_hide_toolbar);
    } else {
        add_single_page(m_detailsPage);
    }
    ZQ_CHECK(m_detailsPage->reload());
    return ZQErrC_ok;
}

int ZQDEntryEditQt::build_journal_page()
{
    setWindowTitle("Journal Entry");
    add_ok_cancel();
    ZQ_CHECK(add_details_page(false));
    return ZQErrC_ok;
}

int ZQDEntryEditQt::build_event_pages()
{
    setWindowTitle("Event");
    add_ok_cancel();
    ZQ_CHECK(add_details_page(true));
    m_repeatPage = new ZQDEntryEditRepeatQt(m_database, m_entry, m_isNew, this);
    m_ui->tabWidget->insertTab(1, m_repeatPage, tab_icon("media-playlist-repeat", ":/LibZuvor/images/32/Repeat.png"),
                               QString());
    // The details page must be reloaded before this: its settle_time gives a new event the slot
    // that is passed on here.
    ZQ_CHECK(m_repeatPage->load_repeat(m_entry, m_entry->time_slot(), true));
    connect(m_repeatPage, &ZQDEntryEditPageQt::show_hide_toolbar_sig, this, &ZQDEntryEditQt::show_hide_toolbar);
    // A change on the details page may have moved the event's time, which the repeat page was
    // loaded with. The connection is made after both pages are filled, so the filling itself does
    // not reset anything.
    connect(m_detailsPage, &ZQDEntryEditPageQt::modified, m_repeatPage, &ZQDEntryEditRepeatQt::reset_seed);
    connect(m_repeatPage, &ZQDEntryEditRepeatQt::create_sequence_sig, this, &ZQDEntryEditQt::create_sequence);
    m_ui->tabWidget->setCurrentIndex(0);
    return ZQErrC_ok;
}

int ZQDEntryEditQt::build_transaction_pages()
{
    setWindowTitle("Transaction");
    auto* transaction = static_cast<ZQDTransaction*>(m_entry);
    m_transPage = new ZQDTransEditQt(m_database, transaction, m_isNew, this);
    m_ui->tabWidget->insertTab(0, m_transPage, tab_icon("go-home", ":/LibGui/images/32/Home.png"), QString());
    connect(m_transPage, &ZQDEntryEditPageQt::close_dialog, this, &ZQDialogQt::dialog_finished);
    connect(m_transPage, &ZQDTransEditQt::do_initialise_repeat, this, &ZQDEntryEditQt::initialise_repeat);
    connect(m_transPage, &ZQDEntryEditPageQt::show_hide_toolbar_sig, this, &ZQDEntryEditQt::show_hide_toolbar);
    m_ui->tabWidget->setCurrentIndex(0);
    // An occurrence of a repeating transaction has no rule of its own.
    if (transaction->repeat_of() >= 0)
        return ZQErrC_ok;
    // For an occurrence m_repeatPage stays null, which pages(), save_changes and initialise_repeat
    // allow for.
    m_repeatPage = new ZQDEntryEditRepeatQt(m_database, m_entry, m_isNew, this);
    m_ui->tabWidget->insertTab(1, m_repeatPage, tab_icon("media-playlist-repeat", ":/LibZuvor/images/32/Repeat.png"),
                               QString());
    ZQ_CHECK(m_repeatPage->load_repeat(m_entry, ZQDateSlot(m_entry->time_slot().start()), true));
    connect(m_repeatPage, &ZQDEntryEditPageQt::show_hide_toolbar_sig, this, &ZQDEntryEditQt::show_hide_toolbar);
    connect(m_repeatPage, &ZQDEntryEditRepeatQt::create_sequence_sig, this, &ZQDEntryEditQt::create_sequence);
    m_ui->tabWidget->setCurrentIndex(0);
    return ZQErrC_ok;
}

void ZQDEntryEditQt::build_group_page()
{
    setWindowTitle("Group");
    m_groupPage = new ZQDGroupEditQt(m_database, static_cast<ZQDGroup*>(m_entry), m_isNew, this);
    add_single_page(m_groupPage);
}

void ZQDEntryEditQt::build_record_page()
{
    setWindowTitle("Record");
    m_recordPage = new ZQDRecordEditQt(m_database, static_cast<ZQDRecord*>(m_entry), m_isNew, this);
    add_single_page(m_recordPage);
}

void ZQDEntryEditQt::build_measurement_page()
{
    setWindowTitle("Measurement");
    m_measurementPage = new ZQDMeasurementEditQt(m_database, static_cast<ZQDMeasurement*>(m_entry), m_isNew, this);
    add_single_page(m_measurementPage);
}

void ZQDEntryEditQt::build_prayer_page()
{
    setWindowTitle("Prayer");
    m_prayerPage = new ZQDPrayerEditQt(m_database, static_cast<ZQDPrayer*>(m_entry), m_isNew, this);
    add_single_page(m_prayerPage);
}

void ZQDEntryEditQt::build_person_page()
{
    setWindowTitle("Person");
    m_personPage = new ZQDPersonEditQt(m_database, static_cast<ZQDPerson*>(m_entry), m_prompt, m_isNew, this);
    add_single_page(m_personPage);
}

// Stops at the first page that answers false, so two pages do not question the user at once. After
// the answer the whole loop runs again, and a page that has its answer must then say true, or OK
// would never get through.
bool ZQDEntryEditQt::confirm_save()
{
    for (ZQDEntryEditPageQt* page : pages())
        if (!page->confirm_save())
            return false;
    return true;
}

// Saves the pages one by one and stops at the first failure, so nothing is committed here after a
// page that failed. With closing false the edit stays open after the pages are saved.
int ZQDEntryEditQt::save_changes(bool closing)
{
    // The repeat page first: the details page's save may move the rule's range.
    for (ZQDEntryEditPageQt* page :
         {static_cast<ZQDEntryEditPageQt*>(m_repeatPage), static_cast<ZQDEntryEditPageQt*>(m_detailsPage),
          static_cast<ZQDEntryEditPageQt*>(m_personPage), static_cast<ZQDEntryEditPageQt*>(m_transPage),
          static_cast<ZQDEntryEditPageQt*>(m_groupPage), static_cast<ZQDEntryEditPageQt*>(m_recordPage),
          static_cast<ZQDEntryEditPageQt*>(m_measurementPage), static_cast<ZQDEntryEditPageQt*>(m_prayerPage)})
        if (page)
            ZQ_CHECK(page->save_changes(closing));
    // Only journal entries and events have a details page, so without one there is nothing to
    // commit at this point.
    if (!closing || !m_detailsPage)
        return ZQErrC_ok;
    // The other kinds' pages commit their own edits.
    const char kind = m_entry->kind_letter();
    if (kind == ZQKindEvent)
        ZQ_CHECK(m_database->finish_edit(m_id, EventOperation));
    else if (kind == ZQKindJournal)
        ZQ_CHECK(m_database->finish_edit(m_id, JournalOperation));
    return ZQErrC_ok;
}

int ZQDEntryEditQt::do_update_display()
{
    for (ZQDEntryEditPageQt* page : pages())
        ZQ_CHECK(page->do_update_display());
    return ZQErrC_ok;
}

// Pins the window at its present size first, so that layout changes while it closes cannot resize
// it.
void ZQDEntryEditQt::close_fixed(int result)
{
    setFixedSize(size());
    close_dialog(result);
}

void ZQDEntryEditQt::ok_pressed()
{
    // confirm_save comes last because it may put a question on screen, which must not happen while
    // the dialog closes or when there is no edit.
    if (m_closing || !m_editing || !confirm_save())
        return;
    // After a serious failure the dialog stays open with m_editing still set, so the user can
    // change the entry and press OK again, or cancel.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Cleared before the dialog closes, or the destructor would try to cancel an edit that is
    // already saved.
    m_editing = false;
    close_fixed(ZQErrC_ok);
}

void ZQDEntryEditQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    s_editedId = -1;
    if (zq_show_failure([this] { return m_database->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    // Cancelling may take an object created for this edit away with it, so the pointer is dropped;
    // summary_to_details and initialise_repeat test for null.
    m_entry = nullptr;
    // A result of its own lets the caller tell a cancel from the ZQErrC_ok of a save.
    close_fixed(ZQErrC_okCancel);
}

// Saves the entry as a closing OK would, then opens the sequence dialog on it while this editor
// stays open underneath until sequence_created closes it. m_editing is cleared in between, so from
// then on OK and Cancel do nothing here.
void ZQDEntryEditQt::create_sequence(int count)
{
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    const int shown = zq_show_failure(
        [this, count] {
            // The 1 in front is the mark that Qt's SLOT macro puts before a slot's signature. As
            // the name is only text, renaming sequence_created breaks the link at run time and not
            // at compile time.
            return ZQDEntrySequenceQt::open_dialog(m_database, m_entry, count,
                                                   ZQSlotQt(this, "1sequence_created()"), this);
        },
        ZQ_HERE);
    // The edit is committed: an editor whose sequence dialog did not open
    // has nothing left to save or cancel.
    if (shown > ZQSevOutcome)
        sequence_created();
}

// Called by the sequence dialog's slot, or directly when that dialog did not open. The test makes
// a second call harmless once closing has begun.
void ZQDEntryEditQt::sequence_created()
{
    if (!m_closing)
        close_dialog(ZQErrC_ok);
}

void ZQDEntryEditQt::dialog_open()
{
    // The timer is bound to this dialog, so Qt drops the call if the dialog is deleted before the
    // delay is over.
    QTimer::singleShot(FocusDelayMs, this, &ZQDEntryEditQt::dialog_rendered);
}

// Puts the cursor into the first field of the details, person or transaction page; the other pages
// get no focus from here. summary_to_details runs it again after changing the fields.
void ZQDEntryEditQt::dialog_rendered()
{
    if (m_detailsPage)
        m_detailsPage->focus_first_field();
    else if (m_personPage)
        m_personPage->focus_first_field();
    else if (m_transPage)
        m_transPage->focus_first_field();
    // A nudge of the size lays the pages out once they are drawn.
    const QSize was = size();
    // The old size is read before the first change, so a dialog 800 wide goes to 799 and back to
    // exactly 800.
    resize(was.width() - 1, was.height());
    resize(was);
}

void ZQDEntryEditQt::summary_to_details()
{
    if (!m_entry)
        return;
    // Replaces whatever text the entry had. The summary is copied before the next line empties it;
    // the other way round both would end up empty.
    m_entry->set_text(m_entry->summary());
    m_entry->set_summary(std::string());
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        dialog_rendered();
}

// Runs when the transaction page asks for it and loads the rule again from the entry's present
// time slot. An occurrence of a repeating transaction has no repeat page, so the request is
// ignored.
void ZQDEntryEditQt::initialise_repeat()
{
    if (!m_repeatPage || !m_entry)
        return;
    const char kind = m_entry->kind_letter();
    zq_show_failure(
        [this, kind] {
            return m_repeatPage->load_repeat(m_entry, m_entry->time_slot(),
                                             ZQDEntryEditRepeatQt::offers_sequence(kind));
        },
        ZQ_HERE);
}

void ZQDEntryEditQt::show_hide_toolbar(bool visible)
{
    m_ui->buttonBox->setVisible(visible);
}

// ---- openers ----

int ZQDEntryEditQt::edited_id()
{
    return s_editedId;
}

// The openers' common last step. begin_edit comes first, and if it fails nothing has been built
// and s_editedId still names the earlier object. On success the caller gets no pointer to the
// editor and hears of its end only through the slot.
int ZQDEntryEditQt::start_editor(ZQZuvor* db, ZQDEntry* entry, bool isNew, const std::string& prompt, bool asPage,
                                 const ZQSlotQt& slot, QWidget* parent)
{
    ZQ_CHECK(db->begin_edit(entry->id(), isNew, -1));
    s_editedId = entry->id();
    // From here the editor owns the edit: deleting it unopened cancels the
    // edit, so the object is not left locked with no editor.
    ZQDEntryEditQt* editor = new ZQDEntryEditQt(db, entry, isNew, prompt, parent);
    editor->m_editing = true;
    // Connected before the editor is shown: a dialog that runs modally may be closed again before
    // open_dialog returns, and a later connection would miss the signal.
    int status = slot.is_empty() ? ZQErrC_ok : slot.connect(editor, SIGNAL(finished_closing(int)));
    if (!error_is_failure(status)) {
        if (asPage)
            status = ZQWidgetMgrQt::open_as_page(editor, ZQFlags<ZQPage>());
        else
            status = ZQDialogQt::open_dialog(editor);
    }
    if (error_is_failure(status)) {
        // Noted before the delete, because the destructor cancels the edit with a database call of
        // its own, which could change the current error.
        const int failed = error_add_context(ZQ_HERE);
        delete editor;
        return failed;
    }
    return ZQErrC_ok;
}

// Edits an existing entry of whatever kind and creates nothing, so a negative id is an error here,
// while open_event and open_journal take it as the order for a new object.
int ZQDEntryEditQt::open_dialog(ZQZuvor* db, int id, bool asPage, ZQSlotQt slot, QWidget* parent)
{
    if (id < 0)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: id >= 0");
    ZQDEntry* entry = db ? live(db->find_dentry(id)) : nullptr;
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: entry != nullptr");
    ZQ_CHECK(start_editor(db, entry, false, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

// A negative id creates an event below parentId; another id is looked up, and an event in state
// 'D' counts as not found. A null database leaves the pointer null and so ends in the same error.
// parentId has no effect on an existing event.
int ZQDEntryEditQt::open_event(ZQZuvor* db, int id, int parentId, bool asPage, ZQSlotQt slot, QWidget* parent)
{
    ZQDEvent* event = nullptr;
    const bool isNew = id < 0;
    if (db && isNew)
        ZQ_CHECK(db->event_mgr().create_event(new_parent(db, parentId), event));
    else if (db)
        event = live(db->event_mgr().find_event(id));
    if (!event)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: event != nullptr");
    ZQ_CHECK(start_editor(db, event, isNew, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

// Works like open_event, but also hands on a prompt, which the details page shows as the
// placeholder of its text box.
int ZQDEntryEditQt::open_journal(ZQZuvor* db, int id, int parentId, bool asPage, const std::string& prompt,
                                 ZQSlotQt slot, QWidget* parent)
{
    ZQDJournal* journal = nullptr;
    const bool isNew = id < 0;
    if (db && isNew)
        ZQ_CHECK(db->journal_mgr().create_journal(new_parent(db, parentId), journal));
    else if (db)
        journal = live(db->journal_mgr().find_journal(id));
    if (!journal)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: journal != nullptr");
    ZQ_CHECK(start_editor(db, journal, isNew, prompt, asPage, slot, parent));
    return ZQErrC_ok;
}

int ZQDEntryEditQt::open_measurement(ZQZuvor* db, int id, int targetId, bool asPage, ZQSlotQt slot,
                                     QWidget* parent)
{
    ZQDMeasurement* measurement = nullptr;
    const bool isNew = id < 0;
    if (db && isNew) {
        ZQCalMgr& cal = db->cal_mgr();
        // A new measurement starts with the target's value at this moment, but the next line puts
        // it on the date of the day page, which need not be today.
        const double value = cal.target_measurement_at(date_now(), targetId);
        ZQ_CHECK(cal.add_measurement_at_slot(cal.day_page().date(), targetId, value, measurement));
    } else if (db) {
        measurement = live(db->cal_mgr().find_measurement(id));
    }
    if (!measurement)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: measurement != nullptr");
    ZQ_CHECK(start_editor(db, measurement, isNew, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

int ZQDEntryEditQt::open_person(ZQZuvor* db, int id, const std::string& name, const std::string& prompt,
                                bool asPage, ZQSlotQt slot, QWidget* parent)
{
    ZQDPerson* person = nullptr;
    const bool isNew = id < 0;
    if (db && isNew) {
        ZQ_CHECK(db->person_mgr().add_person(person, name));
        // A new person joins the active prayer group at once. A negative group id means that none
        // is active, and an existing person's groups are not touched.
        if (person && prayer_active_group() >= 0)
            person->add_group(prayer_active_group());
    } else if (db) {
        person = live(db->person_mgr().find_person(id));
    }
    if (!person)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: person != nullptr");
    ZQ_CHECK(start_editor(db, person, isNew, prompt, asPage, slot, parent));
    return ZQErrC_ok;
}

// A prayer needs a type, so when there is none the user is sent to the type editor first.
// Afterwards this either goes on to the prayer or returns ZQErrC_ok without having opened it, so
// success does not prove that a prayer editor is on screen.
int ZQDEntryEditQt::open_prayer(ZQZuvor* db, int id, int typeId, int personId, bool asPage, ZQSlotQt slot,
                                QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: prayer != nullptr");
    ZQPrayerMgr& prayers = db->prayer_mgr();
    if (prayers.prayer_type_count() == 0) {
        ZQMessageBoxQt::show_message("No Prayer Types", "You will need to create a prayer type first.", parent);
        ZQ_CHECK(ZQDPrayerTypeEditQt::open_dialog(db, -1, true, parent));
        // The editor makes its type as it opens: while it is still open (on a
        // page stack) that type is no type yet, and the prayer waits for the
        // next try. Run modally, it has been kept or thrown away by now.
        ZQDBContainer<ZQDPrayerType>& types = prayers.prayer_data().types();
        // Turns true at the first type that is no longer being created. An empty list, as after a
        // type editor that was cancelled, leaves it false too.
        bool settled = false;
        for (int i = 0; i < types.count() && !settled; ++i)
            settled = !types.get(i)->is_creating();
        if (!settled)
            return ZQErrC_ok;
    }
    ZQDPrayer* prayer = nullptr;
    // Only -1 asks for a new prayer. Unlike in the other openers, a different negative id is
    // looked up.
    const bool isNew = id == -1;
    if (isNew) {
        ZQ_CHECK(prayers.new_prayer(prayer, typeId));
        if (prayer && personId >= 0)
            prayer->set_person(personId);
    } else {
        prayer = live(prayers.find_prayer(id));
    }
    if (!prayer)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: prayer != nullptr");
    ZQ_CHECK(start_editor(db, prayer, isNew, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

int ZQDEntryEditQt::open_record(ZQZuvor* db, int id, bool asPage, ZQSlotQt slot, QWidget* parent)
{
    // Records are not created here, so a negative id ends in the same error as one that is not
    // found.
    ZQDRecord* record = id >= 0 && db ? live(db->cal_mgr().find_record(id)) : nullptr;
    if (!record)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: record != nullptr");
    // This path goes round start_editor, so s_editedId has to be set by hand for edited_id to name
    // the record. asPage has no effect on it.
    if (ZQDInput* oneOff = record->one_off_input()) {
        // Its own food or exercise is entered in the value editor, which
        // starts no edit.
        s_editedId = record->id();
        ZQ_CHECK(ZQDValueEditQt::open_dialog(db, record, oneOff, false, slot, parent));
        return ZQErrC_ok;
    }
    ZQ_CHECK(start_editor(db, record, false, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

// Opens or creates a transaction. type, accountOrBudget and templ matter only for a new one; an
// existing transaction is opened with its own values.
int ZQDEntryEditQt::open_transaction(ZQZuvor* db, int id, char type, int accountOrBudget, bool asPage,
                                     const ZQDTransaction* templ, ZQSlotQt slot, QWidget* parent)
{
    ZQDTransaction* transaction = nullptr;
    const bool isNew = id < 0;
    ZQFinanceMgr* finance = db ? &db->finance_mgr() : nullptr;
    if (finance && isNew)
        ZQ_CHECK(finance->new_transaction(type, transaction));
    else if (finance)
        transaction = live(finance->find_transaction(id));
    if (!transaction)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: transaction != nullptr");
    // finance cannot be null from here on: without it the transaction would have stayed null and
    // the method would have returned above.
    if (isNew) {
        if (templ) {
            // The template gives summary, organisation, time and amount. Its accounts and budgets
            // are not copied, as accountOrBudget decides those below.
            transaction->set_summary(templ->summary());
            transaction->set_organisation(templ->organisation());
            transaction->set_time_slot(templ->time_slot());
            transaction->set_amount(templ->amount());
        }
        // An open account first, else an open budget, on the side the type fills.
        const ZQDAccount* account = accountOrBudget >= 0 ? finance->find_account(accountOrBudget) : nullptr;
        // One number may name an account or a budget, and the budget is looked up only when no
        // open account has it. If account 7 is closed and budget 7 is open, the budget is used.
        const ZQDBudget* budget =
            accountOrBudget >= 0 && !(account && !account->is_closed()) ? finance->find_budget(accountOrBudget)
                                                                        : nullptr;
        // At most one of these two flags is true. Both are false for a negative id, or when what
        // is found is closed, and then the user has to choose on the page.
        const bool useAccount = account && !account->is_closed();
        const bool useBudget = !useAccount && budget && !budget->is_closed();
        // An expense takes money out of the account or budget, so the from side is filled; an
        // income fills the to side. Other types get neither.
        if (type == ZQDTransaction::Expense) {
            if (useAccount)
                transaction->set_from_account(accountOrBudget);
            else if (useBudget)
                transaction->set_from_budget(accountOrBudget);
        } else if (type == ZQDTransaction::Income) {
            if (useAccount)
                transaction->set_to_account(accountOrBudget);
            else if (useBudget)
                transaction->set_to_budget(accountOrBudget);
        }
    }
    ZQ_CHECK(start_editor(db, transaction, isNew, std::string(), asPage, slot, parent));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
