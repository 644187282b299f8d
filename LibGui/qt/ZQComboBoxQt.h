#pragma once
// The drop-down list of the screens that pick one object. Every entry carries
// its object's id (role 256, packed as the tree's rows are); refilling and
// setting the id tell the screen nothing, the user's choices do.
#include "LibObject/object/ZQId.h"

#include <QComboBox>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQIdString;

class ZQComboBoxQt : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;

    explicit ZQComboBoxQt(QWidget* parent = nullptr);

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void add_item(const ZQId& id, const std::string& text);
    // 0/0/0 for an empty box.
    ZQId current_id() const;
    std::string current_text() const;
    // The entry equal to the selected id in all three numbers becomes current
    // (the last one, when several are), else the first.
    int fill(const ZQIdString& names, const ZQId& selected);
    // Entry i carries the id (i, -1, -1).
    int fill_texts(const std::vector<std::string>& texts, const std::string& selected);
    // Exact match only; none found changes nothing.
    void select_id(const ZQId& id);

Q_SIGNALS:
    void idSelected(ZQId id);

public Q_SLOTS:
    void item_selected(int index);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    ZQId id_at(int index) const;
};

} // namespace ZQTarvel
