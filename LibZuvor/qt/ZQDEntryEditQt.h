#pragma once
// The one editor dialog of every kind of zuvor object. It is built only by
// its openers, which find or create the object and start its edit; the
// dialog builds the pages of the object's kind letter, shows them as tabs or
// as the single page of its stack, and on OK asks every page, saves them and
// commits (itself for events and journal entries, the page that owns the
// object for the other kinds). Cancel, or closing the window, cancels the
// edit, which deletes an object created for it.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDEntryEditQt;
}

namespace ZQTarvel {

class ZQDEntry;
class ZQDEntryEditDetailsQt;
class ZQDEntryEditPageQt;
class ZQDEntryEditRepeatQt;
class ZQDGroupEditQt;
class ZQDMeasurementEditQt;
class ZQDPrayerEditQt;
class ZQDPersonEditQt;
class ZQDRecordEditQt;
class ZQDTransEditQt;
class ZQDTransaction;
class ZQZuvor;

class ZQDEntryEditQt : public ZQDialogQt, public ZQDEntryEditHostQt
{
    Q_OBJECT
public:
    static const char* const EventOperation;   // "Edit Event"
    static const char* const JournalOperation; // "Edit Journal"
    static constexpr int FocusDelayMs = 150;

    ~ZQDEntryEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The openers: each finds or creates the object, starts its edit and
    // opens the editor, whose finished_closing reaches the slot. As a page
    // it goes on the stack of the parent's window and returns at once;
    // otherwise it runs as a modal dialog and returns once it has closed.
    [[nodiscard]] static int open_dialog(ZQZuvor* db, int id, bool asPage, ZQSlotQt slot, QWidget* parent);
    // A parent id of 0 or less puts a new event at the top of the zuvor.
    [[nodiscard]] static int open_event(ZQZuvor* db, int id, int parentId, bool asPage, ZQSlotQt slot, QWidget* parent);
    [[nodiscard]] static int open_journal(ZQZuvor* db, int id, int parentId, bool asPage, const std::string& prompt,
                                          ZQSlotQt slot, QWidget* parent);
    [[nodiscard]] static int open_measurement(ZQZuvor* db, int id, int targetId, bool asPage, ZQSlotQt slot,
                                              QWidget* parent);
    // A new person joins the active prayer group.
    [[nodiscard]] static int open_person(ZQZuvor* db, int id, const std::string& name, const std::string& prompt,
                                         bool asPage, ZQSlotQt slot, QWidget* parent);
    // -1 makes a prayer of the type (the default one for a negative type id).
    [[nodiscard]] static int open_prayer(ZQZuvor* db, int id, int typeId, int personId, bool asPage, ZQSlotQt slot,
                                         QWidget* parent);
    [[nodiscard]] static int open_record(ZQZuvor* db, int id, bool asPage, ZQSlotQt slot, QWidget* parent);
    // A negative id makes a transaction of the type letter; the template,
    // when given, lends it its summary, organisation, time and amount.
    [[nodiscard]] static int open_transaction(ZQZuvor* db, int id, char type, int accountOrBudget, bool asPage,
                                              const ZQDTransaction* templ, ZQSlotQt slot, QWidget* parent);
    // The object the last opener opened; -1 once an editor was cancelled.
    static int edited_id();

    ZQDEntry* entry() const { return m_entry; }
    ZQDEntryEditDetailsQt* details_page() const { return m_detailsPage; }
    ZQDEntryEditRepeatQt* repeat_page() const { return m_repeatPage; }
    ZQDPrayerEditQt* prayer_page() const { return m_prayerPage; }
    ZQDTransEditQt* transaction_page() const { return m_transPage; }
    ZQDRecordEditQt* record_page() const { return m_recordPage; }
    ZQDMeasurementEditQt* measurement_page() const { return m_measurementPage; }

    bool confirm_save() override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    // ZQDEntryEditHostQt.
    ZQButtonBoxQt* button_box() const override;

public Q_SLOTS:
    void ok_pressed() override;
    void cancel_pressed() override;
    void create_sequence(int count);
    void sequence_created();
    void dialog_open();
    void dialog_rendered();
    void summary_to_details();
    void initialise_repeat();
    void show_hide_toolbar(bool visible);

private:
    ZQDEntryEditQt(ZQZuvor* db, ZQDEntry* entry, bool isNew, const std::string& prompt, QWidget* parent);
    // The steps every opener shares once it has the object.
    [[nodiscard]] static int start_editor(ZQZuvor* db, ZQDEntry* entry, bool isNew, const std::string& prompt,
                                          bool asPage, const ZQSlotQt& slot, QWidget* parent);
    void init_pages();
    [[nodiscard]] int add_details_page(bool asTab);
    void add_single_page(ZQDEntryEditPageQt* page);
    [[nodiscard]] int build_journal_page();
    [[nodiscard]] int build_event_pages();
    void build_group_page();
    void build_record_page();
    void build_measurement_page();
    void build_prayer_page();
    void build_person_page();
    [[nodiscard]] int build_transaction_pages();
    // The pages that exist, in the order they are asked and shown.
    std::vector<ZQDEntryEditPageQt*> pages() const;
    void add_ok_cancel();
    void close_fixed(int result);

    std::unique_ptr<Ui::ZQDEntryEditQt> m_ui;
    ZQZuvor* m_database;
    ZQDEntry* m_entry;
    int m_id;
    ZQDEntryEditDetailsQt* m_detailsPage = nullptr;
    ZQDEntryEditRepeatQt* m_repeatPage = nullptr;
    ZQDPersonEditQt* m_personPage = nullptr;
    ZQDTransEditQt* m_transPage = nullptr;
    ZQDGroupEditQt* m_groupPage = nullptr;
    ZQDRecordEditQt* m_recordPage = nullptr;
    ZQDMeasurementEditQt* m_measurementPage = nullptr;
    ZQDPrayerEditQt* m_prayerPage = nullptr;
    bool m_isNew;
    std::string m_prompt;
    // Until OK, Cancel or a sequence ends the edit; an editor gone otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel
