// The entry editor's tags tab: the entry's tags with delete icons, ranked
// suggestions with add icons narrowed by one kind and a filter, and Add
// Entry, which tags the entry with the one the create-entry dialog made.
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSignalBlocker>

namespace ZQTarvel {

namespace {

const char* const DeleteIcon = ":/LibGui/images/32/Delete.png";
const char* const AddIcon = ":/LibGui/images/32/Add.png";

// The first fill of a run measures rows that have never been drawn: it fills again.
bool g_firstFill = true;

// Made once: an icon read from its path for every row was most of a refill.
// Never destroyed, so that no picture outlives the application object.
const QIcon& row_icon(bool add)
{
    // Function-local statics are built at the first call, when the application object exists, and
    // not while the program loads. The pointers are what keeps the icons from being destroyed at
    // exit.
    static const QIcon* const addIcon = new QIcon(AddIcon);
    static const QIcon* const deleteIcon = new QIcon(DeleteIcon);
    return add ? *addIcon : *deleteIcon;
}

} // namespace

// The same seven pairs in two orders, one the reverse of the other. The order matters where a loop
// stops at the first checked button: fill_suggestions asks for journals first, tag_button_pressed
// for persons first.
std::vector<std::pair<QPushButton*, char>> ZuvorEntryQt::tag_buttons(bool fillOrder) const
{
    if (fillOrder)
        return {{ui->tagJournalButton, ZQKindJournal}, {ui->tagObjectButton, ZQKindObject},
                {ui->tagTaskButton, ZQKindTask},       {ui->tagAppointmentButton, ZQKindEvent},
                {ui->tagPlaceButton, ZQKindPlace},     {ui->tagAddressButton, ZQKindAddress},
                {ui->tagPersonButton, ZQKindPerson}};
    return {{ui->tagPersonButton, ZQKindPerson},  {ui->tagAddressButton, ZQKindAddress},
            {ui->tagPlaceButton, ZQKindPlace},    {ui->tagAppointmentButton, ZQKindEvent},
            {ui->tagTaskButton, ZQKindTask},      {ui->tagObjectButton, ZQKindObject},
            {ui->tagJournalButton, ZQKindJournal}};
}

void ZuvorEntryQt::connect_tags()
{
    for (const auto& button : tag_buttons(false)) {
        button.first->setCheckable(true);
        // The buttons and the filter field share one slot, which tells them apart by its sender.
        connect(button.first, &QPushButton::toggled, this, &ZuvorEntryQt::tag_button_pressed);
    }
    connect(ui->tagFilterField, &QLineEdit::textChanged, this, &ZuvorEntryQt::tag_button_pressed);
    connect(ui->tagAddList, &ZQTreeWidgetQt::idColSelected, this, &ZuvorEntryQt::add_tag);
    connect(ui->tagList, &ZQTreeWidgetQt::idColSelected, this, &ZuvorEntryQt::remove_tag);
    connect(ui->addEntryButton, &QPushButton::clicked, this, &ZuvorEntryQt::add_entry_pressed);
}

// Rebuilds the tag list and then the suggestions, since these are asked for with the entry's
// present tags. A tag whose entry is no longer found gets no row.
int ZuvorEntryQt::fill_tags()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ZQTreeWidgetQt* list = ui->tagList;
    QTreeWidgetItem* last = nullptr;
    ZQ_CHECK(list->begin_refill());
    for (int id : e->tags()) {
        const ZuvorEntry* tag = m_db->find_entry(id);
        if (!tag)
            continue;
        last = list->add_item(ZQId(id, -1, -1), std::string(), tag->summary());
        last->setIcon(0, row_icon(false));
        if (m_qtData)
            last->setIcon(1, m_qtData->kind_icon(tag->kind_letter()));
    }
    ZQ_CHECK(list->end_refill());
    auto* grid = qobject_cast<QGridLayout*>(ui->tagFrame->layout());
    if (grid && grid->rowCount() > 1) {
        const int rows = list->topLevelItemCount();
        const int rowHeight = rows > 0 ? list->visualItemRect(list->topLevelItem(0)).height() : 0;
        // Below five rows, or while a row has no measured height yet, the limit is 140. From five
        // rows on it is five row heights: eight rows of 22 pixels give 110, and the rest scrolls.
        list->setMaximumHeight(rows < 5 || rowHeight <= 0 ? 140 : 5 * rowHeight);
    }
    if (last)
        list->scrollToItem(last);
    return fill_suggestions();
}

int ZuvorEntryQt::fill_suggestions()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ZQTreeWidgetQt* list = ui->tagAddList;
    const std::string filter = ui->tagFilterField->text().toStdString();
    // Without a filter the list asks for what fits, but at least 20: a height of 650 with rows of
    // 20 gives (650 - 10) / 20 = 32, a height of 300 gives 14 and so 20. A filter raises the limit
    // to 300.
    int limit = 20;
    if (!filter.empty()) {
        limit = 300;
    } else if (list->topLevelItemCount() > 0) {
        const int rowHeight = list->visualItemRect(list->topLevelItem(0)).height();
        if (rowHeight > 0)
            limit = std::max(20, (list->height() - 10) / rowHeight);
    }
    // Stays -1 when no kind button is checked, and the suggestions are then not narrowed to one
    // kind.
    int kind = -1;
    for (const auto& button : tag_buttons(true))
        if (button.first->isChecked()) {
            kind = button.second;
            break;
        }
    ZQPtrArray<ZuvorEntry> found;
    (void)found.set_manage_deletion(false); // The array is still empty.
    m_db->suggest_tags(found, kind, filter, limit, e->tags(), e->get_time().get_time_slot().start());
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < found.count(); ++i) {
        const ZuvorEntry* s = found.get(i);
        QTreeWidgetItem* row = list->add_item(s->make_id(-1), std::string(), s->summary());
        row->setIcon(0, row_icon(true));
        if (m_qtData)
            row->setIcon(1, m_qtData->kind_icon(s->kind_letter()));
    }
    ZQ_CHECK(list->end_refill());
    ++m_suggestionFills;
    if (g_firstFill) {
        // Cleared before the second call, so the fill repeats once and does not go on calling
        // itself. The second run measures the rows the first one made.
        g_firstFill = false;
        return fill_suggestions();
    }
    return ZQErrC_ok;
}

// Keeps at most one kind button checked, and allows none. A toggled button becomes the one;
// pressing it again leaves the whole row unchecked.
void ZuvorEntryQt::tag_button_pressed()
{
    QObject* from = sender();
    QPushButton* chosen = qobject_cast<QPushButton*>(from);
    const bool byButton = chosen != nullptr;
    if (!chosen) {
        // A change of the filter text has no button. The checked one is kept if there is one;
        // otherwise this button stands in, and as it is unchecked too, the loop below checks
        // nothing.
        chosen = ui->tagPersonButton;
        for (const auto& button : tag_buttons(false))
            if (button.first->isChecked()) {
                chosen = button.first;
                break;
            }
    }
    const bool on = chosen->isChecked();
    for (const auto& button : tag_buttons(false)) {
        // setChecked emits toggled, which would call this slot again for each button it changes.
        const QSignalBlocker quiet(button.first);
        button.first->setChecked(button.first == chosen && on);
    }
    if (byButton) {
        {
            // Clearing the field would come back here through textChanged and fill the suggestions
            // twice.
            const QSignalBlocker quiet(ui->tagFilterField);
            ui->tagFilterField->clear();
        }
        if (on)
            ui->tagFilterField->setFocus();
        else
            chosen->setFocus();
    }
    error_show(fill_suggestions(), ZQSevSerious);
}

void ZuvorEntryQt::add_tag(int column)
{
    // Column 0 holds the add icon. A click on the kind icon or the title changes no tag.
    if (column != 0)
        return;
    const ZQIdList& picked = ui->tagAddList->m_selected;
    ZuvorEntry* e = entry();
    if (e && picked.size() > 0 && picked.at(0).m_id >= 0 && m_db->find_entry(picked.at(0).m_id))
        if (error_show(e->add_tag(*m_db, picked.at(0).m_id), ZQSevSerious) >= ZQSevSerious)
            return;
    error_show(fill_tags(), ZQSevSerious);
}

void ZuvorEntryQt::remove_tag(int column)
{
    if (column != 0)
        return;
    const ZQIdList& picked = ui->tagList->m_selected;
    ZuvorEntry* e = entry();
    if (e && picked.size() > 0 && picked.at(0).m_id >= 0)
        if (error_show(e->remove_tag(*m_db, picked.at(0).m_id), ZQSevSerious) >= ZQSevSerious)
            return;
    error_show(fill_tags(), ZQSevSerious);
}

void ZuvorEntryQt::add_entry_pressed()
{
    ZuvorMainQt* main = nullptr;
    // The main window is looked for up the chain of parents, as the editor may sit below another
    // dialog. Without one there is nobody to open the create dialog.
    for (QWidget* w = parentWidget(); w && !main; w = w->parentWidget())
        main = qobject_cast<ZuvorMainQt*>(w);
    if (!main)
        return;
    // A dialog that creates nothing must not tag the entry of an earlier editor.
    forget_last_edited();
    error_show(main->open_create_entry(-1, -1, ZQSlotQt(this, "1new_entry_added( )"), this), ZQSevSerious);
}

void ZuvorEntryQt::new_entry_added()
{
    ZuvorEntry* e = entry();
    const int made = last_edited_entry_id();
    // An entry cannot become its own tag, and a dialog that made nothing leaves the id negative.
    if (e && made >= 0 && made != m_id && m_db->find_entry(made))
        if (error_show(e->add_tag(*m_db, made), ZQSevSerious) >= ZQSevSerious)
            return;
    error_show(fill_tags(), ZQSevSerious);
    ui->tagFilterField->clear();
    ui->addEntryButton->setFocus();
    // The pending events may move the focus as the create dialog goes away, so the button takes it
    // again afterwards.
    QCoreApplication::processEvents();
    ui->addEntryButton->setFocus();
}

} // namespace ZQTarvel
