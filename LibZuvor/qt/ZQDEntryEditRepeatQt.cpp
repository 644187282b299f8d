#include "LibZuvor/qt/ZQDEntryEditRepeatQt.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "ui_ZQDEntryEditRepeatQt.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <QScrollArea>
#include <QScrollBar>

namespace ZQTarvel {

ZQDEntryEditRepeatQt::ZQDEntryEditRepeatQt(ZQDatabase* database, ZQDEntry* object, bool isNew, QWidget* parent)
    : ZQDEntryEditPageQt(database, object, isNew, parent), m_ui(new Ui::ZQDEntryEditRepeatQt)
{
    enable_swipe(false);
    m_ui->setupUi(this);
    // The rule form does not shrink below its own minimum: the page is at
    // least that wide and scrolls only up and down.
    QScrollArea* area = m_ui->scrollArea;
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumWidth(m_ui->repeatForm->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width()
                          + 2 * area->frameWidth());
    connect(m_ui->repeatForm, &ZQDateRepeatFormQt::show_hide_toolbar_sig, this,
            &ZQDEntryEditPageQt::show_hide_toolbar_sig);
    connect(m_ui->repeatForm, &ZQDateRepeatFormQt::create_sequence_sig, this, &ZQDEntryEditRepeatQt::create_sequence);
}

ZQDEntryEditRepeatQt::~ZQDEntryEditRepeatQt() {}

std::ostream& ZQDEntryEditRepeatQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryEditRepeatQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDateRepeatFormQt* ZQDEntryEditRepeatQt::repeat_form() const
{
    return m_ui->repeatForm;
}

int ZQDEntryEditRepeatQt::load_repeat(const ZQRepeatConfig* owner, const ZQDateSlot& slot, bool allowSequence)
{
    if (!m_object)
        return ZQErrC_ok;
    if (error_is_failure(m_ui->repeatForm->set_repeat(m_object->repeat(), owner, slot, allowSequence)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQDEntryEditRepeatQt::save_changes(bool closing)
{
    if (error_is_failure(m_ui->repeatForm->save_changes(closing)))
        return error_add_context(ZQ_HERE);
    // Only a committing save replaces the entry's rule: until then the edits live in the form.
    if (closing && m_object)
        m_object->repeat() = m_ui->repeatForm->get_repeat();
    return ZQErrC_ok;
}

int ZQDEntryEditRepeatQt::do_update_display()
{
    if (error_is_failure(m_ui->repeatForm->do_update_display()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQDEntryEditRepeatQt::reset_seed()
{
    if (m_object)
        m_ui->repeatForm->set_slot(m_object->time_slot());
}

void ZQDEntryEditRepeatQt::create_sequence(int count)
{
    emit create_sequence_sig(count);
}

void ZQDEntryEditRepeatQt::reload_repeat()
{
    if (m_object)
        zq_show_failure([this] { return m_ui->repeatForm->reload_repeat(m_object->repeat()); }, ZQ_HERE);
}

} // namespace ZQTarvel
