/*
 * Shows a journal entry as a page in a text browser and leaves navigation, deleting and editing to
 * the base class. show_entry narrows the entry to a journal and set_entry passes it to
 * setup_navigation; journal() gets it back from the base each time, so no second pointer is kept
 * here. do_update_display draws the page once is_ready accepts the entry.
 */
#include "LibZuvor/qt/ZQDJournalViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "ui_ZQDJournalViewQt.h"

namespace ZQTarvel {

ZQDJournalViewQt::ZQDJournalViewQt(QWidget* parent) : ZQDEntryViewBaseQt(parent), m_ui(new Ui::ZQDJournalViewQt)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    add_delete_edit(bar);
    // Its person and parent links move the viewer as the event's do.
    follow_links(m_ui->textBrowser);
}

// Stands here because the Ui class is complete only in this source file.
ZQDJournalViewQt::~ZQDJournalViewQt() {}

std::ostream& ZQDJournalViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDJournalViewQt", stream, indent);
    ZQDEntryViewBaseQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDJournal* ZQDJournalViewQt::journal() const
{
    return dynamic_cast<ZQDJournal*>(entry());
}

// Tests the object's real type, so the cast in show_entry succeeds for whatever is accepted here.
bool ZQDJournalViewQt::takes(const ZQDEntry& entry) const
{
    return dynamic_cast<const ZQDJournal*>(&entry) != nullptr;
}

int ZQDJournalViewQt::show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(set_entry(db, dynamic_cast<ZQDJournal*>(entry), position, count, viewer));
    return ZQErrC_ok;
}

int ZQDJournalViewQt::set_entry(ZQZuvor* db, ZQDJournal* journal, int position, int count, ZQDEntryViewQt* viewer)
{
    ZQ_CHECK(setup_navigation(db, journal, position, count, viewer, m_ui->buttonBox));
    return ZQErrC_ok;
}

int ZQDJournalViewQt::do_update_display()
{
    const ZQDJournal* shown = journal();
    if (!is_ready(shown))
        return ZQErrC_ok;
    show_entry_page(m_ui->textBrowser, *shown, false);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
