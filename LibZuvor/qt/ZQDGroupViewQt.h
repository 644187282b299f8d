#pragma once
// The entry viewer's page of one prayer group: its name, default schedule
// and prayer type, and its members with their prayers in the group and the
// contact mark. From it members are added and opened, the group prays and
// is e-mailed, all people are listed, and an empty group is deleted. The
// shown group is the active prayer group.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDGroupViewQt;
}

namespace ZQTarvel {

class ZQDGroup;

class ZQDGroupViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    static const char* const DeleteAnswer;   // "Delete#Shortcut:d"
    static const char* const AddOperation;   // "Add to Group"
    static const char* const EmailOperation; // "Email Group"
    static const char* const Placeholder;    // "Press '+' to add people to the list..."

    explicit ZQDGroupViewQt(QWidget* parent = nullptr);
    ~ZQDGroupViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_entry(ZQZuvor* db, ZQDGroup* group, int position, int count, ZQDEntryViewQt* viewer);
    // The shown group as stored now, or none.
    ZQDGroup* group() const;
    const std::vector<int>& recipients() const { return m_recipients; }

public Q_SLOTS:
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void add_pressed();
    void prayButton_pressed();
    void email_pressed();
    void email_closed(int result);
    void people_pressed();
    void on_personList_idSelected();
    void person_selected(ZQId id);
    void prayer_closed(int result);

private:
    std::unique_ptr<Ui::ZQDGroupViewQt> m_ui;
    bool m_hadGroup = false;
    std::vector<int> m_recipients;
};

} // namespace ZQTarvel
