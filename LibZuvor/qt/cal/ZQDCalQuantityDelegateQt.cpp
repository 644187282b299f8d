/*
 * Makes the line edit a view lays over a cell, fills it from the model and writes its text back.
 * The view drives the order: createEditor, then setEditorData, then setModelData when the edit is
 * committed.
 */
#include "LibZuvor/qt/cal/ZQDCalQuantityDelegateQt.h"

#include "LibGui/qt/ZQLineEditQt.h"

#include <QSignalBlocker>

#include <utility>

namespace ZQTarvel {

ZQDCalQuantityDelegateQt::ZQDCalQuantityDelegateQt(int recordRole, const char* recordProperty, EditorMade made,
                                                   QObject* parent)
    : QStyledItemDelegate(parent), m_recordRole(recordRole), m_recordProperty(recordProperty), m_made(std::move(made))
{}

QWidget* ZQDCalQuantityDelegateQt::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    auto* editor = new ZQLineEditQt(parent);
    editor->set_select_on_focus(true);
    editor->setFrame(false);
    // Set before the callback runs, so that a slot connected there can already tell which record
    // it serves. A cell with no data under the role gives 0, as toInt does for an invalid
    // QVariant.
    editor->setProperty(m_recordProperty, index.data(m_recordRole).toInt());
    if (m_made)
        m_made(editor);
    return editor;
}

void ZQDCalQuantityDelegateQt::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The text it starts with is no change of the record.
    if (auto* line = qobject_cast<ZQLineEditQt*>(editor)) {
        const QSignalBlocker quiet(line);
        line->setText(index.data(Qt::DisplayRole).toString());
    }
}

void ZQDCalQuantityDelegateQt::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The record took the typed quantity as it was typed; the cell shows it.
    if (auto* line = qobject_cast<ZQLineEditQt*>(editor))
        model->setData(index, line->text(), Qt::DisplayRole);
}

} // namespace ZQTarvel
