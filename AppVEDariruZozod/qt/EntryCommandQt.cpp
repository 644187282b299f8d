/*
 * Lists one entry's commands and decides from their state whether the strip is visible.
 * set_entry() only stores what to show; do_update_display() reads the commands, picks a default
 * selection and rebuilds the rows, so it has to follow for a change to appear. show_for() switches
 * the visibility at once and records the entry whose finished commands may stay on view.
 */
#include "AppVEDariruZozod/qt/EntryCommandQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_EntryCommandQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

const char* const TickPicture = ":/LibGui/images/32/Tick.png";

} // namespace

EntryCommandQt::EntryCommandQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::EntryCommandQt)
{
    m_ui->setupUi(this);
    // No taller than its rows and buttons: the page above takes the rest.
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    connect(m_ui->commandList, &ZQTreeWidgetQt::idSelected, this, &EntryCommandQt::command_selected);
    hide();
}

EntryCommandQt::~EntryCommandQt() {}

std::ostream& EntryCommandQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryCommandQt", stream, indent);
    d.add_value("entryId", m_entryId);
    d.add_value("shownFor", m_shownFor);
    d.section("Base Class");
    ZQWidgetQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// The zuvor is not owned and is read again at each update, so it must outlive its use here.
void EntryCommandQt::set_entry(Zuvor* zuvor, int entryId)
{
    m_zuvor = zuvor;
    m_entryId = entryId;
}

void EntryCommandQt::show_for(int entryId)
{
    m_shownFor = entryId;
    setVisible(entryId >= 0);
}

ZQButtonBoxQt* EntryCommandQt::button_box() const
{
    return m_ui->buttonBox;
}

ZQTreeWidgetQt* EntryCommandQt::command_list() const
{
    return m_ui->commandList;
}

const ZQIdList& EntryCommandQt::selected_commands() const
{
    return m_ui->commandList->m_selected;
}

void EntryCommandQt::command_selected()
{
    emit update_display_needed();
}

int EntryCommandQt::do_update_display()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    ZQTreeWidgetQt* list = m_ui->commandList;
    const ZuvorEntry* entry = m_zuvor->find_entry(m_entryId);
    const ZQPtrArray<ZuvorCommand>* commands = entry ? &entry->get_command().get_commands() : nullptr;
    // An id that finds no entry is treated like an entry without commands.
    if (!commands || commands->count() == 0) {
        list->clear();
        hide();
        ZQ_CHECK(m_ui->buttonBox->update_layout());
        return ZQErrC_ok;
    }
    show();

    // With commands run, open, open, allRun is false and firstOpen is 1, so the second row becomes
    // the default; with all of them run it is row 0. Null commands count for neither.
    bool allRun = true;
    int firstOpen = -1;
    for (int i = 0; i < commands->count(); ++i) {
        const ZuvorCommand* command = commands->get(i);
        if (command && !command->is_executed()) {
            allRun = false;
            if (firstOpen < 0)
                firstOpen = i;
        }
    }
    // Only an empty selection gets the default, so a choice already made stays.
    if (list->m_selected.size() == 0)
        list->m_selected.add(ZQId(allRun ? 0 : firstOpen, -1, -1));

    static const QIcon tick(TickPicture);
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < commands->count(); ++i) {
        const ZuvorCommand* command = commands->get(i);
        if (!command)
            continue;
        // The id is the place in the entry's list, not the row number: if command 1 is null, the
        // rows carry 0 and 2.
        QTreeWidgetItem* row = list->add_item(ZQId(i, -1, -1), command->get_title());
        row->setToolTip(0, QString::fromStdString(command->get_command()));
        if (command->is_executed())
            row->setIcon(0, tick);
    }
    ZQ_CHECK(list->end_refill());
    // Keeps the limit between the two constants: a content height of 30 gives 42, 70 stays 70 and
    // 250 gives 100.
    list->setMaximumHeight(std::min(MaxListHeight, std::max(MinListHeight, list->content_height())));
    // The pane's layout keeps the strip's old height until told.
    updateGeometry();
    ZQ_CHECK(m_ui->buttonBox->update_layout());

    // If all commands of entry 7 have run, the strip stays after show_for(7) and hides after
    // show_for(-1).
    if (allRun && m_entryId != m_shownFor)
        hide();
    ZQ_CHECK(m_ui->buttonBox->update_layout());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
