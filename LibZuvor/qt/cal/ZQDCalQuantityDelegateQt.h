#pragma once
// The quantity cells of the calorie home page's today list: a record's
// quantity is shown as text and typed into a line edit only while its cell is
// being edited, so a list of hundreds of records holds one editor at most.
#include <QStyledItemDelegate>

#include <functional>

namespace ZQTarvel {

class ZQLineEditQt;

class ZQDCalQuantityDelegateQt : public QStyledItemDelegate
{
public:
    // Told of each editor made, its record id set as a property, before its
    // text is given (the text is given without signals).
    using EditorMade = std::function<void(ZQLineEditQt*)>;
    ZQDCalQuantityDelegateQt(int recordRole, const char* recordProperty, EditorMade made, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_recordRole;
    const char* m_recordProperty;
    EditorMade m_made;
};

} // namespace ZQTarvel
