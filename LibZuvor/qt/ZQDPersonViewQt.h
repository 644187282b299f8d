#pragma once
// The read-only view of a person: name, e-mail, how often to make contact
// and when it is next due, groups, prayers and the open events of those
// prayers, with the actions on the person and on prayers picked in the list.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPersonViewQt;
}

namespace ZQTarvel {

class ZQDPerson;

class ZQDPersonViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    static const char* const PrayOperation;     // "Pray Today"
    static const char* const ReviewOperation;   // "Review Prayers"
    static const char* const ContactOperation;  // "Contact Person"
    static const char* const ReminderOperation; // "Set Contact Reminder"
    static const char* const DeleteAnswer;      // "Delete#Shortcut:d"

    explicit ZQDPersonViewQt(QWidget* parent = nullptr);
    ~ZQDPersonViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_entry(ZQZuvor* db, ZQDPerson* person, int position, int count, ZQDEntryViewQt* viewer);
    // The shown person as stored now, or none.
    ZQDPerson* person() const;

public Q_SLOTS:
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void confirm_delete_prayer(std::string option, const ZQTarvel::ZQIdList& ids);
    void addButton_pressed();
    void on_prayerList_idSelected();
    void on_eventList_idSelected();
    void mark_review();
    void mark_pray();
    void complete_contact();
    void set_contact_time();
    void reminder_set(ZQTarvel::ZQDate date);
    void url_pressed();
    [[nodiscard]] int do_refresh();

private:
    // Pray today, after a review request when asked; committed under the name.
    void mark_ticked(bool review, const char* operation);
    // Contact recorded now, committed.
    [[nodiscard]] int record_contact(ZQDPerson& person);
    void back_to_single_mode();

    std::unique_ptr<Ui::ZQDPersonViewQt> m_ui;
    QWidget* m_addButton = nullptr;
    QWidget* m_deleteButton = nullptr;
    QWidget* m_editButton = nullptr;
    QWidget* m_reviewButton = nullptr;
    QWidget* m_prayButton = nullptr;
};

} // namespace ZQTarvel
