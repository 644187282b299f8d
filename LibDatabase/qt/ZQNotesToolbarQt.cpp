#include "qt/ZQNotesToolbarQt.h"

#include "db/ZQDBNote.h"
#include "db/ZQDatabase.h"
#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "qt/ZQDialogQt.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace ZQTarvel {

const char* const ZQNotesToolbarQt::EntryName = "ZQNoteEntryQt";
const char* const ZQNotesToolbarQt::EntryPlaceholder = "Enter the note details";

ZQNotesToolbarQt::ZQNotesToolbarQt(QWidget* parent) : ZQWidgetQt(parent)
{
    setObjectName("ZQNotesToolbarQt");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(this);
    m_field->setObjectName("noteField");
    m_field->setReadOnly(true);
    layout->addWidget(m_field);
}

ZQNotesToolbarQt::~ZQNotesToolbarQt() {}

std::ostream& ZQNotesToolbarQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQNotesToolbarQt", stream, indent);
    o.add_value("m_shown", m_shown);
    return stream;
}

int ZQNotesToolbarQt::set_database(ZQDatabase* database)
{
    m_database = database;
    m_shown = -1;
    m_field->clear();
    return ZQErrC_ok;
}

void ZQNotesToolbarQt::show_note(int index)
{
    ZQDBNote* note = m_database && index >= 0 && index < m_database->note_count() ? m_database->note_at(index)
                                                                                  : nullptr;
    if (!note)
        return;
    m_shown = index;
    m_field->setText(QString::fromStdString(note->text()));
    m_field->setFocus();
}

int ZQNotesToolbarQt::add_note(QWidget* parent)
{
    auto* dialog = new ZQDialogQt(parent);
    dialog->setObjectName(EntryName);
    dialog->setWindowTitle("Note Details");
    auto* layout = new QVBoxLayout(dialog);
    auto* field = new QLineEdit(dialog);
    field->setObjectName("noteText");
    field->setPlaceholderText(EntryPlaceholder);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    // Read before the dialog deletes itself on closing.
    auto text = std::make_shared<std::string>();
    connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, field, text] {
        *text = field->text().trimmed().toStdString();
        dialog->close_dialog(ZQErrC_ok, true);
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->close_dialog(ZQErrC_okCancel, true); });
    dialog->setup_dialog();
    const int result = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(result))
        return error_add_context(ZQ_HERE);
    if (text->empty() || !m_database)
        return ZQErrC_ok;
    ZQ_CHECK(m_database->add_note(*text));
    show_note(m_database->note_count() - 1);
    emit notes_changed();
    return ZQErrC_ok;
}

} // namespace ZQTarvel
