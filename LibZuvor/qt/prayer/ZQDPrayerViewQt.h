#pragma once
// The entry viewer's page of one prayer: summary, type, person, schedule,
// today's choice and count, focus, contact, details and history, with
// one-click changes, jumps, new updates and events, the contact link,
// e-mail, edit, delete, a quick note and the prayer type's shortcuts. Every
// hand-over to the view counts as a review of the prayer.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibDate/date/ZQDate.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDPrayerViewQt;
}

namespace ZQTarvel {

class ZQDPrayer;
class ZQDPrayerShortcut;

class ZQDPrayerViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    static const char* const ReviewOperation;      // "Prayer Review"
    static const char* const PrayOperation;        // "Pray Today"
    static const char* const DontPrayOperation;    // "Don't Pray Today"
    static const char* const UrgencyUpOperation;   // "Raise Urgency"
    static const char* const UrgencyDownOperation; // "Lower Urgency"
    static const char* const CountOperation;       // "Set Prayer Count"
    static const char* const FocusOperation;       // "Focus Prayer"
    static const char* const EndFocusOperation;    // "End Focus"
    static const char* const ContactOperation;     // "Set Contact"
    static const char* const EmailOperation;       // "Set Email Recipients"
    static const char* const ShortcutOperation;    // "Apply Shortcut"
    static const char* const EmailSubject;         // "Prayer Point"
    static const char* const FocusProposal;        // the focus picker's first date, also the praying session's
    static constexpr int FocusClickMs = 1500;

    explicit ZQDPrayerViewQt(QWidget* parent = nullptr);
    ~ZQDPrayerViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    void reset_position() override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_prayer(ZQZuvor* db, ZQDPrayer* prayer, int position, int count, ZQDEntryViewQt* viewer);
    // The shown prayer as stored now, or none.
    ZQDPrayer* prayer() const;
    [[nodiscard]] int queue_review_due();
    bool email_reminder() const { return m_emailReminder; }

public Q_SLOTS:
    void edit_pressed();
    void journal_pressed();
    void event_pressed();
    void email_pressed();
    void email_closed(int result);
    void url_pressed();
    void count_set(const QString& text);
    void focus_pressed();
    void focus_set(ZQTarvel::ZQDate date);
    void focus_timer();
    void contact_pressed();
    void go_person_pressed();
    void on_subtractButton_pressed();
    void on_addButton_pressed();
    void on_prayCheckbox_toggled(bool checked);
    void history_selected();
    void shortcut_triggered();
    void shortcut_update();
    void shortcut_go_next();
    [[nodiscard]] int update_needed();
    void quick_note();

private:
    // Runs an opener of an editor for the shown prayer, then reminds of the e-mail.
    void open_editor(const std::function<int(const ZQDPrayer&)>& open);
    // The rows of the history: open events, updates, completed events.
    [[nodiscard]] int fill_history(const ZQDPrayer& shown);
    // The type's shortcuts as buttons, or three and a menu behind "More".
    [[nodiscard]] int fill_shortcut_bar(const ZQDPrayer& shown);
    // The shortcut that a button or menu entry of that text names now; none
    // once it was deleted or renamed.
    ZQDPrayerShortcut* named_shortcut(const ZQDPrayer& shown, const QString& text) const;
    // The run of the shortcut of that name: apply, then details, update, next.
    void run_shortcut(const QString& text);
    // The prayer's change of a one-click action, committed under its name.
    [[nodiscard]] int commit(const char* operation);
    // Shows a failure; true while the severity lets the action go on.
    static bool goes_on(int status, const std::string& location);
    void set_count_label(int count);
    // The pray-today choice that the update and event editors start from.
    [[nodiscard]] int choose_today();

    std::unique_ptr<Ui::ZQDPrayerViewQt> m_ui;
    bool m_emailReminder = false;
    int m_typeId = -1;
    std::vector<int> m_emailList;
    ZQButtonBoxQt* m_shortcutBar = nullptr;
    ZQButtonBoxQt* m_actionBar = nullptr;
    int m_shortcutId = -1;
    QTimer* m_focusTimer = nullptr;
};

} // namespace ZQTarvel
