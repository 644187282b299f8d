#pragma once
// A grid of form items: each label beside its field or above it, chosen by
// width unless the columns are fixed. The form owns its items, passes their
// change signals on and fixes its height to what the rows need.
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <ostream>
#include <string>

class QGridLayout;

namespace ZQTarvel {

class ZQFormItemQt;

class ZQFormQt : public QWidget
{
    Q_OBJECT
public:
    explicit ZQFormQt(QWidget* parent = nullptr);
    ~ZQFormQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // A negative position appends; the form owns the item from now on.
    [[nodiscard]] int add_item(ZQFormItemQt* item, int position = -1);
    ZQFormItemQt* find_item(const std::string& label) const;
    ZQFormItemQt* find_item_by_id(int id) const;
    int count() const { return m_item.count(); }
    // Where screens chain their own widgets after the form in the tab order.
    QWidget* last_field() const;
    void clear();
    void focus_first();
    // Every field still being typed in ends its editing, as leaving it would.
    void finish_editing();
    // 1: labels above fields; 2 or more: beside them; 0 or less: by width.
    void set_columns(int columns) { m_columns = columns; }
    void set_owner(QWidget* owner) { m_owner = owner; }
    [[nodiscard]] int layout_items();

Q_SIGNALS:
    void value_changed(const QString& field, const QString& value);
    void id_changed(int id, const QString& value);

private:
    bool in_place(int columns) const;
    void arrange(int columns);

    QPointer<QWidget> m_owner;
    ZQPtrArray<ZQFormItemQt> m_item;
    int m_fieldWidth = 100;
    int m_columns = -1;
    QGridLayout* m_grid = nullptr;
};

} // namespace ZQTarvel
