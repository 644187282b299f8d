/*
 * Builds, fills and closes the entry editor, whose life is tied to one database edit. edit_entry
 * starts the edit, constructs the dialog, runs setup_tabs and shows it; a failure on the way goes
 * through abandon, which ends the edit again. While it is open, changes of tab call
 * do_update_display, and the slots of the properties page write straight into the stored entry and
 * set m_modified. OK runs through ok_pressed, a possible question about repeats, complete_ok and
 * save_changes, while Cancel, Escape and the title bar meet in cancel_pressed and cancel_edit.
 * Questions are answered in a later call, so each confirm slot checks m_closing and looks the
 * entry up afresh.
 */
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDatabase/qt/ZQScriptListQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace ZQTarvel {

const char* const ZuvorEntryQt::EditOperation = "Edit Entry";
const char* const ZuvorEntryQt::CancelOperation = "Cancel Edit";
// The confirm slots compare the answer with this whole string, suffixes included, so a question
// has to offer this very constant for its "yes" to be recognised.
const char* const ZuvorEntryQt::YesOption = "Yes#Default#Shortcut:y";
const char* const ZuvorEntryQt::NoOption = "No#Escape#Shortcut:n";
const char* const ZuvorEntryQt::HelpPage = "zuvor_entryedit.html";

namespace {

// Editors open now, so that one entry never has two.
std::vector<ZuvorEntryQt*>& open_editors()
{
    // Created on first use. The constructor adds to this list and the destructor removes from it,
    // so it holds plain pointers that it does not own.
    static std::vector<ZuvorEntryQt*> editors;
    return editors;
}

// Kept outside the editors, so the id can still be read after the editor has been deleted. It is
// -1 before the first editor and after a cancel.
int& last_edited()
{
    static int id = -1;
    return id;
}

// The kinds of typeCombo, by index.
constexpr char TypeKinds[] = {ZQKindObject, ZQKindJournal, ZQKindPerson, ZQKindAddress,
                              ZQKindPlace,  ZQKindTask,    ZQKindEvent};
// A char takes one byte, so the array's size is its number of elements, here 7.
constexpr int TypeCount = sizeof(TypeKinds);

// The variables whose derived definition takes the control from the user.
bool derived_here(const ZuvorEntry& entry, const char* name)
{
    const ZQVariable* v = entry.find_variable(name, false);
    return v && v->is_derived();
}

} // namespace

// Leaves the pages unfilled: edit_entry must call setup_tabs before the dialog is shown. A null
// entry gives the id -1, which the later lookups then work with.
ZuvorEntryQt::ZuvorEntryQt(Zuvor* db, ZuvorEntry* entry, int subItem, bool isNew, ZuvorQtData* qtData,
                           ZuvorDisplay* display, QWidget* parent)
    : ZQDialogQt(parent), ui(new Ui::ZuvorEntryQt), m_db(db), m_id(entry ? entry->id() : -1), m_subItem(subItem),
      m_isNew(isNew), m_qtData(qtData), m_display(display)
{
    open_editors().push_back(this);
    // cancel_edit compares this count with the journal's length at that moment to learn whether
    // something was committed during the edit.
    m_journalAtStart = m_db ? m_db->journal().count() : 0;
    // The window that shows this database, not merely the first one: another
    // window's data is not under this edit.
    m_manager = ZQDBManagerQt::find_db_manager(m_db);
    // Paired with the release in the destructor. The pointer is a QPointer, so it turns null if
    // the window is destroyed before the editor.
    if (m_manager)
        m_manager->hold_updates(true);
    // The dialog lives on the heap and deletes itself once it closes, so an opener must not keep a
    // pointer to it beyond that.
    setAttribute(Qt::WA_DeleteOnClose);

    // The setup also connects the slots named on_<widget>_<signal>, which is why no connect call
    // for them appears below and why renaming a widget or slot breaks the link.
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName("ZuvorEntryQt");

    m_details = new ZQDEntryEditDetailsQt(m_db, entry, isNew, std::string(), this);
    // The details page always takes index 0; set_page_present relies on that when it inserts pages
    // at index 1. The tab signal is not connected yet, so choosing the page here starts no redraw.
    ui->tabWidget->insertTab(0, m_details, QIcon(":/LibGui/images/32/Home.png"), QString());
    ui->tabWidget->setCurrentIndex(0);

    {
        // Adding the first item moves the current index from -1 to 0, and the signal would run the
        // type slot, turning the entry into the first kind of the list.
        const QSignalBlocker block(ui->typeCombo);
        for (char kind : TypeKinds)
            ui->typeCombo->addItem(m_qtData ? m_qtData->kind_icon(kind) : QIcon(),
                                   QString::fromStdString(kind_name(kind)));
    }

    connect(ui->baselineForm, &ZQFormQt::value_changed, m_details, &ZQDEntryEditDetailsQt::titleform_modified);
    connect(this, &ZQDialogQt::finish_opening, this, &ZuvorEntryQt::dialog_open);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZuvorEntryQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZuvorEntryQt::ok_pressed);
    // The new index is passed along but ignored: a change of tab redraws the whole dialog.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &ZuvorEntryQt::do_refresh);
    connect(m_details, &ZQDEntryEditPageQt::modified, this, &ZuvorEntryQt::entry_modified);
    connect(ui->repeatForm, &ZQDateRepeatFormQt::show_hide_toolbar_sig, this, &ZuvorEntryQt::show_hide_toolbar);
    connect(ui->repeatForm, &ZQDateRepeatFormQt::create_sequence_sig, this, &ZuvorEntryQt::create_sequence);
    connect(ui->mergeButton, &QPushButton::clicked, this, &ZuvorEntryQt::merge_pressed);

    ui->baselineForm->set_owner(this);
    ui->baselineForm->set_columns(2);
    if (!m_db || !m_db->get_settings().has_multiple_people())
        ui->spentList->setColumnHidden(3, true);
    for (ZQTreeWidgetQt* list : {ui->tagList, ui->tagAddList, ui->specificDependList, ui->nameDependList,
                                 ui->spentList, ui->planList})
        list->m_colSpec.set_mode(1);
    // Until the sessions fill them, the headers set the widths.
    for (ZQTreeWidgetQt* list : {ui->spentList, ui->planList})
        for (int c = 0; c < list->columnCount(); ++c)
            list->resizeColumnToContents(c);
    ui->tagFilterField->add_clear_button();
    connect_tags();

    ZQButtonBoxQt* bar = ui->buttonBox;
    // A second box takes part in place of the first where the button box decides so; it starts
    // hidden.
    bar->set_alternate_box(ui->mButtonBox);
    ui->mButtonBox->hide();
    bar->add_ok_cancel(this, &ZuvorEntryQt::ok_pressed, this, &ZuvorEntryQt::cancel_pressed);
    bar->add_spacer(true);
    ZQButtonQt* clone = bar->add_button(":/images/32/Copy.png", "Clone this entry.", ZQButton::AtStart, this,
                                        &ZuvorEntryQt::clone_pressed, "Ctrl+Shift+C");
    clone->setObjectName("cloneButton");
    ZQButtonQt* note = bar->add_button(":/LibGui/images/32/Jot.png", "Add a quick note.", ZQButton::AtStart, this,
                                       &ZuvorEntryQt::quick_note, "J");
    note->setObjectName("quickNoteButton");
    ZQButtonQt* help = bar->add_help_button(this, &ZuvorEntryQt::show_help);
    help->setObjectName("helpButton");

    // On a primary screen narrower than 600 pixels the frame for adding tags moves to the second
    // row of the first column, so the page needs less width.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().width() < 600) {
        ui->tabGridLayout->removeWidget(ui->tagAddFrame);
        ui->tabGridLayout->addWidget(ui->tagAddFrame, 1, 0);
    }
    if (entry)
        ui->scriptForm->set_object(m_db, entry);
    last_edited() = m_id;
}

// Also runs for an editor that never showed, through abandon, so the window's updates resume and
// the id becomes free for a new editor in that case too.
ZuvorEntryQt::~ZuvorEntryQt()
{
    if (m_manager)
        m_manager->hold_updates(false);
    auto& editors = open_editors();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
}

std::ostream& ZuvorEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorEntryQt", stream, indent);
    d.add_value("m_entry", m_id);
    d.add("m_duration", m_duration.to_hms_text(true));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZuvorEntryQt* ZuvorEntryQt::find_editor(int id)
{
    for (ZuvorEntryQt* editor : open_editors())
        if (editor->m_id == id)
            return editor;
    return nullptr;
}

void ZuvorEntryQt::forget_last_edited()
{
    last_edited() = -1;
}

int ZuvorEntryQt::last_edited_entry_id()
{
    return last_edited();
}

QString ZuvorEntryQt::stamp_text(const ZQDate& when)
{
    // An object never stamped holds the end of time.
    if (when.is_start_of_time() || when.is_end_of_time() || !when.is_valid())
        return QString();
    return QString::fromStdString(when.format("%D %T"));
}

// Looked up by id at each call instead of being stored, because ending an edit or running other
// slots may replace or remove the entry. Callers must handle null and should fetch it again after
// such a step.
ZuvorEntry* ZuvorEntryQt::entry() const
{
    return m_db ? m_db->find_entry(m_id) : nullptr;
}

ZQDBManagerQt* ZuvorEntryQt::manager() const
{
    return m_manager;
}

ZQButtonBoxQt* ZuvorEntryQt::button_box() const
{
    return ui->buttonBox;
}

// The failure that led here outranks a failure to cancel: the second one is shown to the user, and
// the first is what the caller gets back.
int ZuvorEntryQt::abandon(ZuvorEntryQt* editor, Zuvor* db, int id, int status)
{
    // The editor goes first, so its update hold is lifted and no page refers to the entry while
    // the edit is undone. If the constructor threw, the pointer is null and this does nothing.
    delete editor;
    // The entry must not stay locked behind an editor that never showed.
    int cancelled = ZQErrC_ok;
    try {
        cancelled = db->cancel_edit(id);
    } catch (const ZQErrDetails& caught) {
        cancelled = caught.full_code();
    }
    if (error_is_failure(cancelled))
        error_show(cancelled, ZQSevInternal);
    return error_is_failure(status) ? status : error_add_context(ZQ_HERE);
}

int ZuvorEntryQt::edit_entry(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, int subItem,
                             bool isNew, ZQSlotQt slot, QWidget* parent)
{
    ZuvorEntry* entry = db ? db->find_entry(id) : nullptr;
    if (!entry)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", id);
    // An entry already being edited is not an error: the caller gets the cancel result and neither
    // a second edit nor a second dialog is started.
    if (entry->is_locked() || find_editor(id))
        return ZQErrC_okCancel;
    // From here on the entry is locked, so each failing path below has to end the edit, which is
    // what abandon is for.
    ZQ_CHECK(db->begin_edit(id, isNew, -1));

    const char kind = subItem < 0 ? 0 : static_cast<char>(zuvor_sub_item_kind(subItem));
    // The index is the remainder by 100000. With the letter 'p', code 112, and index 3, subItem is
    // 11200003 and the remainder is 3. For other letters, and for the whole entry, the index is
    // -1.
    const int index = kind == 'p' || kind == 'r' || kind == 's' ? subItem % 100000 : -1;
    ZuvorEntryQt* dialog = nullptr;
    int status = ZQErrC_ok;
    try {
        // Both the constructor and setup_tabs may throw. Exceptions become a status here, so that
        // one check below covers thrown and returned failures.
        dialog = new ZuvorEntryQt(db, entry, index, isNew, qtData, display, parent);
        status = dialog->setup_tabs();
        if (!error_is_failure(status))
            status = slot.connect(dialog, SIGNAL(finished_closing(int)), Qt::QueuedConnection);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_is_failure(status))
        return abandon(dialog, db, id, status);
    // A plan or a session is edited on its own, without showing this dialog. An 'r' item keeps its
    // index but opens the full editor.
    if (kind == 'p' || kind == 's')
        return dialog->edit_sub_item(kind == 'p');
    return ZQDialogQt::open_dialog(dialog);
}

// Calling it again with the same answer changes nothing, so setup_tabs may run after each change
// of kind. Removing a tab does not delete its page, which can therefore be put back later.
void ZuvorEntryQt::set_page_present(QWidget* page, const char* text, bool present)
{
    QTabWidget* tabs = ui->tabWidget;
    const int at = tabs->indexOf(page);
    if (present && at < 0)
        tabs->insertTab(1, page, QString::fromLatin1(text));
    else if (!present && at >= 0)
        tabs->removeTab(at);
}

// Runs when the editor opens and again when the user changes the kind. A missing entry is an error
// here, while a redraw simply does nothing.
int ZuvorEntryQt::setup_tabs()
{
    ZuvorEntry* e = entry();
    if (!e)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", m_id);
    const char kind = e->kind_letter();
    const bool timed = kind == ZQKindTask || kind == ZQKindEvent;
    // Missing pages are each inserted at index 1, so the last call ends up first: with all four
    // absent, the order after the details page is Plan, Spent, Depend, Repeating.
    set_page_present(ui->repeatTab, "&Repeating", timed);
    set_page_present(ui->dependTab, "&Depend", timed);
    set_page_present(ui->spentTab, "&Spent", timed);
    set_page_present(ui->planTab, "&Plan", timed);

    if (error_is_failure(m_details->reload()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(setup_repeat()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(setup_time_types()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(refill_tabs()))
        return error_add_context(ZQ_HERE);
    ui->baselineForm->focus_first();
    const ZQDateSlot& slot = e->get_time().get_time_slot();
    // The length of the entry's slot as it was at set-up; later changes to the times do not update
    // it here.
    m_duration = slot.end() - slot.start();
    return ZQErrC_ok;
}

// What the set-up and every redraw refill alike.
int ZuvorEntryQt::refill_tabs()
{
    // The steps run in this order and the first failure stops the rest, so pages after it keep
    // what they showed before.
    for (int (ZuvorEntryQt::*step)() : {&ZuvorEntryQt::update_depend, &ZuvorEntryQt::update_urls,
                                         &ZuvorEntryQt::update_scripts, &ZuvorEntryQt::update_properties,
                                         &ZuvorEntryQt::fill_tags})
        if (error_is_failure((this->*step)()))
            return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Redraws from the stored entry and is called on each change of tab. A missing entry counts as
// success, since a late signal may arrive when the entry is already gone.
int ZuvorEntryQt::do_update_display()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    if (error_is_failure(m_details->do_update_display()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(update_repeat()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(fill_sessions()))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(refill_tabs()))
        return error_add_context(ZQ_HERE);

    // Gives "kind: summary - spec, ID 12"; the spec part is left out when the entry's spec cannot
    // be found.
    std::string title = kind_name(e->kind_letter()) + ": " + e->summary();
    if (const ZQObjectSpec* spec = m_db->find_spec(e->spec_id()))
        title += " - " + spec->name();
    title += ", ID " + std::to_string(m_id);
    setWindowTitle(QString::fromStdString(title));
    if (m_qtData)
        setWindowIcon(m_qtData->entry_icon(*e, ZQFlags<EntryIcon>(), e->get_properties().get_resource_id()));
    return ZQErrC_ok;
}

int ZuvorEntryQt::update_properties()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ui->createdField->setText(stamp_text(e->create_time()));
    ui->modifiedField->setText(stamp_text(e->modify_time()));

    ZQDBChecker checker;
    checker.set_database(m_db);
    std::vector<std::string> names;
    // The answer picks between two states that must be set in full each time, because the labels
    // and the button still carry those of the previous redraw.
    const bool extra = checker.extra_variable_names(m_id, names);
    if (!extra) {
        ui->removeLabel->setText("No redundant fields.");
        ui->removeButton->setEnabled(false);
        ui->warningLabel->hide();
    } else {
        QString text = "Redundant Fields: \n";
        for (const std::string& name : names)
            text += "- " + QString::fromStdString(name) + "\n";
        ui->removeLabel->setText(text);
        ui->removeButton->setEnabled(true);
        ui->warningLabel->setText("This entry has extra fields (see properties).");
        ui->warningLabel->show();
    }
    updateGeometry();

    // A derived definition would decide the value anyway, so the control is disabled instead of
    // accepting a choice. This is checked at each redraw, as the spec can change while the editor
    // is open.
    ui->typeCombo->setEnabled(!derived_here(*e, "EntryType"));
    ui->bookmarkCheckBox->setEnabled(!derived_here(*e, "Bookmark"));
    ui->preserveCheckBox->setEnabled(!derived_here(*e, "Preserve"));
    ui->reportCheckBox->setEnabled(!derived_here(*e, "Report"));
    {
        // Without the block, showing the stored kind would call the type slot, which writes the
        // kind and runs setup_tabs, which leads back to this method.
        const QSignalBlocker block(ui->typeCombo);
        // The combo was filled from the same array, so a position in it is the item's index. A
        // kind that is not in the array shows the first item.
        const char* at = std::find(TypeKinds, TypeKinds + TypeCount, e->kind_letter());
        ui->typeCombo->setCurrentIndex(at == TypeKinds + TypeCount ? 0 : static_cast<int>(at - TypeKinds));
    }
    const ZQObjectSpec* spec = m_db->find_spec(e->spec_id());
    ui->specLabel->setText(QString::fromStdString("Object Spec - " + (spec ? spec->name() : std::string("N/A"))));
    {
        // setChecked emits toggled when the state changes. Unblocked, a mere redraw would write to
        // the entry and set m_modified, and Cancel would then ask about changes nobody made.
        const QSignalBlocker b1(ui->bookmarkCheckBox), b2(ui->preserveCheckBox), b3(ui->reportCheckBox);
        ui->bookmarkCheckBox->setChecked(e->bookmark());
        ui->preserveCheckBox->setChecked(e->preserve());
        ui->reportCheckBox->setChecked(e->get_properties().get_report());
    }
    // Its related-tasks table looks at every entry: built only while it
    // shows, and every change of tab refreshes.
    if (ui->tabWidget->currentWidget() == ui->propertiesTab) {
        ZuvorDisplay display(m_db);
        zq_browser_show_markup(ui->debugField,
                               display.build_details_page(m_id, -1, DetailsPage::Details | DetailsPage::Related));
    }
    return ZQErrC_ok;
}

// The properties' immediate writes.

void ZuvorEntryQt::on_typeCombo_currentIndexChanged(const QString& text)
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    // The kind has to be stored before setup_tabs runs, as that reads it from the entry to decide
    // which pages exist. If it is refused, the pages stay as they are.
    const int status = error_show(e->set_entry_type(kind_from_name(text.toStdString())), ZQSevSerious);
    if (status >= 2)
        return;
    const int shown = error_show(setup_tabs(), ZQSevSerious);
    if (shown < ZQSevSerious)
        m_modified = true;
}

void ZuvorEntryQt::on_timeTypeCombo_currentIndexChanged(int index)
{
    ZuvorEntry* e = entry();
    // A combo box reports index -1 when it is emptied; that is no choice by the user and must not
    // overwrite the stored type.
    if (!e || index < 0)
        return;
    // The item's data holds the time type's id, so the list may be sorted or filtered without the
    // index having any meaning of its own.
    e->get_properties().set_time_type_id(ui->timeTypeCombo->itemData(index, Qt::UserRole).toInt());
    m_modified = true;
}

void ZuvorEntryQt::on_bookmarkCheckBox_toggled(bool checked)
{
    if (ZuvorEntry* e = entry()) {
        e->set_bookmark(checked);
        m_modified = true;
    }
}

void ZuvorEntryQt::on_preserveCheckBox_toggled(bool checked)
{
    if (ZuvorEntry* e = entry()) {
        e->set_preserve(checked);
        m_modified = true;
    }
}

void ZuvorEntryQt::on_reportCheckBox_toggled(bool checked)
{
    if (ZuvorEntry* e = entry()) {
        e->get_properties().set_report(checked);
        m_modified = true;
    }
}

// Changes on the details page arrive here by signal, so that Cancel asks before dropping them.
void ZuvorEntryQt::entry_modified()
{
    m_modified = true;
}

// Opening, refresh and help.

void ZuvorEntryQt::dialog_open()
{
    // The focus is set a tenth of a second after opening has finished. The timer is bound to this
    // dialog, so nothing is called if the dialog is destroyed within that time.
    QTimer::singleShot(100, this, &ZuvorEntryQt::dialog_rendered);
}

void ZuvorEntryQt::dialog_rendered()
{
    error_show(m_details->focus_first_field(), ZQSevSerious);
}

void ZuvorEntryQt::do_refresh(int)
{
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorEntryQt::show_help()
{
    QWidget* page = ui->tabWidget->currentWidget();
    const char* text = nullptr;
    if (page == m_details)
        text = "This tab lets you edit the main details of the entry.";
    else if (page == ui->dependTab)
        text = "This tab lets you specify that this task depends on others.";
    else if (page == ui->planTab)
        text = "This tab lets you manually plan time to spend for a task.";
    else if (page == ui->spentTab)
        text = "This tab lets you view the time actually spent on a task.";
    else if (page == ui->scriptTab)
        text = "This tab lets you add scripts and URLs to be run for a task.";
    else if (page == ui->propertiesTab)
        text = "This tab lets you edit some advanced properties of the entry.";
    if (text)
        set_help(HelpPage, text);
    ui->buttonBox->show_intro();
}

void ZuvorEntryQt::show_hide_toolbar(bool visible)
{
    ui->buttonBox->setVisible(visible);
    ui->buttonBox->setEnabled(visible);
}

void ZuvorEntryQt::quick_note()
{
    // Looks for the window at the moment of the click; with no window or no notes toolbar the
    // button does nothing.
    ZQDBManagerQt* window = ZQDBManagerQt::find_db_manager(m_db);
    ZQNotesToolbarQt* bar = window ? window->get_notes_toolbar() : nullptr;
    if (bar)
        error_show(bar->add_note(zq_top_page(this)), ZQSevSerious);
}

// Saving.

ZQDateSlot ZuvorEntryQt::occurrence_slot() const
{
    const ZuvorEntry* e = entry();
    if (!e)
        return ZQDateSlot();
    if (e->get_entry_type() != ZQKindTask)
        return e->get_time().get_time_slot();
    const ZQDate startAfter = e->get_due().get_start_after();
    const ZQDate due = e->get_due().get_due();
    if (startAfter > due)
        return ZQDateSlot(due, startAfter, false);
    return ZQDateSlot(startAfter, due, false);
}

// Only prepares the save: it takes over the repeat rule and may ask a question first. The entry
// must still be locked, which also stops a second press after the edit has ended.
void ZuvorEntryQt::ok_pressed()
{
    ZuvorEntry* e = entry();
    if (m_closing || !e || !e->is_locked())
        return;
    // A field still being typed in ends its editing first: what it holds is
    // taken, or refused and put back, before the entry is saved.
    QWidget* typing = QApplication::focusWidget();
    if (typing && isAncestorOf(typing))
        typing->clearFocus();
    // Also a field typed in while the window had no focus to lose.
    for (ZQFormQt* form : findChildren<ZQFormQt*>())
        form->finish_editing();
    // Ending the editing of a field runs that field's slots, which may change the entry or close
    // the dialog, so the pointer and both conditions are checked again.
    e = entry();
    if (m_closing || !e || !e->is_locked())
        return;
    const ZQDateRepeat& formRule = ui->repeatForm->get_repeat();
    // A rule the user has just changed is taken exactly as entered. The question is asked only for
    // an untouched rule whose entry has moved, as its repeats would otherwise keep their old
    // times.
    bool ruleEdited = false;
    if (!(formRule == e->repeat())) {
        e->repeat() = formRule;
        ruleEdited = true;
    }
    if (e->repeat().is_repeating() && !ruleEdited) {
        // The trial runs on a copy, so the stored rule stays as it is until the user has answered.
        ZQDateRepeat probe = e->repeat();
        if (probe.apply_offset(occurrence_slot(), true)) {
            ZQMessageBoxQt::ask_question(this, &ZuvorEntryQt::confirm_repeat_adjust, "Repeats",
                                         "Do you want to update the time of future repeats?", YesOption, NoOption,
                                         this);
            // The save is not forgotten: confirm_repeat_adjust carries on from here once the
            // answer arrives.
            return;
        }
    }
    complete_ok();
}

void ZuvorEntryQt::confirm_repeat_adjust(std::string option, ZQId)
{
    ZuvorEntry* e = entry();
    if (m_closing || !e)
        return;
    // "No" skips only the shift of the repeats; the entry is saved with either answer.
    if (option == YesOption)
        e->repeat().apply_offset(occurrence_slot(), false);
    complete_ok();
}

// The dialog closes only if the save brought no serious error. Otherwise it stays open with the
// entry as edited, and the user can try again or cancel.
void ZuvorEntryQt::complete_ok()
{
    int status = ZQErrC_ok;
    try {
        status = save_changes(true);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

int ZuvorEntryQt::save_changes(bool closing)
{
    ZuvorEntry* e = entry();
    if (!e)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", m_id);
    const ZQDateSlot slot = e->get_time().get_time_slot();
    e->get_time().set_time_slot(slot);
    // A save that does not close leaves the edit open, so Cancel can still undo everything since
    // begin_edit.
    if (!closing)
        return ZQErrC_ok;
    if (error_is_failure(m_db->finish_edit(m_id, EditOperation)))
        return error_add_context(ZQ_HERE);
    // After the commit the changes to other entries stand, so the lists kept for undoing them must
    // not be applied any more. They are kept if the commit fails, since Cancel is then still
    // possible.
    m_dependantsBackup.clear();
    return ZQErrC_ok;
}

// Saves nothing itself, so the edit has to be over before this is called.
void ZuvorEntryQt::sequence_created()
{
    close_dialog(ZQErrC_ok);
}

// Cancelling.

void ZuvorEntryQt::cancel_pressed()
{
    if (m_closing)
        return;
    last_edited() = -1;
    // With nothing changed the edit ends at once; otherwise it stays open until confirm_cancel
    // gets its answer, and any answer but "yes" returns the user to the editor.
    if (m_modified) {
        ZQMessageBoxQt::ask_question(this, &ZuvorEntryQt::confirm_cancel, "Discard Changes",
                                     "Are you sure you want to discard your changes?", YesOption, NoOption, this);
        return;
    }
    if (error_show(cancel_edit(), ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_okCancel);
}

void ZuvorEntryQt::confirm_cancel(std::string option, ZQId)
{
    if (m_closing || option != YesOption)
        return;
    if (error_show(cancel_edit(), ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_okCancel);
}

// Undoes the edit but leaves the window open; the callers close it only when no serious error was
// shown, so a failed undo does not hide the entry's state.
int ZuvorEntryQt::cancel_edit()
{
    try {
        ZuvorEntry* e = entry();
        // Read before the edit is cancelled, because afterwards the entry may be gone or no longer
        // marked as new. An entry created by this edit has no earlier state to write back.
        const bool created = e && e->is_creating();
        restore_dependants();
        if (error_is_failure(m_db->cancel_edit(m_id)))
            return error_add_context(ZQ_HERE);
        // A commit during the edit (a nested editor, a note) wrote the
        // half-done entry to the session file; the restored one follows it
        // there, so that a restart shows the entry as it was.
        e = entry();
        // A journal of 40 items at the start and 41 now means that something was committed
        // meanwhile. With equal counts nothing needs to be written.
        if (!created && e && m_db->journal().count() != m_journalAtStart) {
            // The stamp is saved and set again after marking, so the restored entry keeps its own
            // modification time and not that of the cancel.
            const ZQDate modified = e->modify_time();
            e->mark_modified(ZQ_HERE, false);
            e->set_modify_time(modified);
            if (error_is_failure(m_db->write_session(CancelOperation)))
                return error_add_context(ZQ_HERE);
        }
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        return caught.full_code();
    }
    return ZQErrC_ok;
}

// Does not pass the call on to the base class, which would close the window while the question is
// still open. Once the dialog is closing there is nothing left to cancel.
void ZuvorEntryQt::reject()
{
    if (!m_closing)
        cancel_pressed();
}

void ZuvorEntryQt::closeEvent(QCloseEvent* event)
{
    // When the dialog is already closing, the event passes through to the base class; ignoring it
    // here as well would keep the window open for good.
    if (m_closing) {
        ZQDialogQt::closeEvent(event);
        return;
    }
    // Out of the close event: Cancel may ask first and closes by itself.
    event->ignore();
    QMetaObject::invokeMethod(this, &ZuvorEntryQt::cancel_pressed, Qt::QueuedConnection);
}

} // namespace ZQTarvel
