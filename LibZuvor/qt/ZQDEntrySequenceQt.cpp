#include "LibZuvor/qt/ZQDEntrySequenceQt.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_ZQDEntrySequenceQt.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

namespace ZQTarvel {

ZQDEntrySequenceQt::ZQDEntrySequenceQt(ZQZuvor* database, ZQDEntry* entry, int count, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDEntrySequenceQt), m_database(database), m_entry(entry),
      m_count(count == 0 ? DefaultCount : count)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDEntrySequenceQt::ok_pressed, this, &ZQDEntrySequenceQt::cancel_pressed);
    // Closed by its frame or Escape: nothing is made.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDEntrySequenceQt::cancel_pressed);
}

ZQDEntrySequenceQt::~ZQDEntrySequenceQt() {}

std::ostream& ZQDEntrySequenceQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("SequenceQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDEntrySequenceQt::open_dialog(ZQZuvor* database, ZQDEntry* entry, int count, const ZQSlotQt& receiver,
                                    QWidget* parent)
{
    if (!database || !entry)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No entry to make a sequence of.");
    ZQDEntrySequenceQt* dialog = new ZQDEntrySequenceQt(database, entry, count, parent);
    if (error_is_failure(receiver.connect(dialog, SIGNAL(finished_closing(int))))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ZQDEntrySequenceQt::do_update_display()
{
    const bool repeats = m_entry && m_entry->repeat().is_repeating();
    m_ui->repeatCheck->setChecked(repeats);
    m_ui->repeatCheck->setEnabled(repeats);
    m_ui->repeatCheck->setVisible(repeats);
    const bool depends = m_entry && m_entry->can_depend();
    m_ui->dependCheck->setChecked(depends && !repeats);
    m_ui->dependCheck->setEnabled(depends);
    m_ui->dependCheck->setVisible(depends);
    m_ui->countField->setValue(m_count);
    return ZQErrC_ok;
}

void ZQDEntrySequenceQt::ok_pressed()
{
    if (m_closing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // A hidden option is unchecked, so it asks for nothing.
    const int count = m_ui->countField->value();
    const ZQFlags<ZQSequence> sequence = zq_flag_if(m_ui->repeatCheck->isChecked(), ZQSequence::UseRepeats) |
                                         zq_flag_if(m_ui->dependCheck->isChecked(), ZQSequence::Depend) |
                                         zq_flag_if(m_ui->incrementCheck->isChecked(), ZQSequence::Number);
    if (zq_show_failure([&] { return m_database->advance_repeat(*m_entry, count, sequence); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDEntrySequenceQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
