#pragma once
// One prayer point of the prayer list: a dated item for a person, with its
// prayer type, its own schedule, its updates and events, and the bookkeeping
// of the daily selection.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDPrayerType;
class ZQZuvor;

// Which prayers a session takes: a manual pick even when prayed today (Force),
// and those prayed before taken again (More).
enum class ZQPrayerPick { Force = 1, More = 2 };
ZQ_FLAGS(ZQPrayerPick)
// An automatic choice: the prayer chosen, and its type's focus raising its count.
enum class ZQAutoPick { Selected = 1, Focus = 2 };
ZQ_FLAGS(ZQAutoPick)

class ZQDPrayer : public ZQDEntry
{
public:
    enum Choice { Automatic = 0, PrayToday = 1, DontPrayToday = 2 };

    ZQDPrayer();
    ZQDPrayer(const ZQDPrayer& other);
    ZQDPrayer& operator=(const ZQDPrayer& other);
    ~ZQDPrayer() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    char kind_letter() const override { return ZQKindPrayer; }

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool alsoBase);

    int type_id() const { return m_type; }
    int person_id() const { return m_person; }
    int manual_selection() const { return m_manualSelected; }
    int prayer_count() const { return m_prayerCount; }
    int prayer_group() const { return m_prayerGroup; }
    bool auto_review() const { return m_autoReview; }
    bool manual_review() const { return m_manualReview; }
    bool auto_selected() const { return m_autoSelected; }
    bool urgent() const { return m_urgent; }
    bool contact() const { return m_contact; }
    const std::vector<int>& email_ids() const { return m_email; }
    const ZQDate& last_details() const { return m_lastDetails; }
    const ZQDate& last_review() const { return m_lastReview; }
    const ZQDate& last_prayer() const { return m_lastPrayer; }
    const ZQDate& focus() const { return m_focus; }
    const ZQDPrayerSchedule& schedule() const { return m_schedule; }
    // Stamps the change up front: the caller edits the schedule in place.
    ZQDPrayerSchedule& schedule_for_edit();
    // Updates that files before version 10 embedded in the record.
    const ZQPtrArray<ZQDJournal>& embedded_updates() const { return m_upd; }
    ZQDBContainer<ZQDJournal>& journals() { return m_journals; }

    void set_auto_review(bool on) { m_autoReview = on; }
    void set_urgent(bool on) { m_urgent = on; }
    void set_contact(bool on);
    void set_person(int id);
    void set_prayer_count(int count);
    void set_email_ids(const std::vector<int>& ids);
    void set_type(const ZQDPrayerType& type);
    void set_focus(const ZQDate& date, bool quiet);

    bool prayed_today() const;
    bool reviewed_today() const;
    bool is_focused() const;
    bool has_repeat() const;
    bool needs_review() const;
    bool is_selected(ZQFlags<ZQPrayerPick> pick) const;
    bool has_event_soon() const;
    bool is_due(bool checkEvents) const;
    double score() const;
    double review_score() const;
    std::string status_text() const;
    // Not owning: the events by time slot, the updates newest first.
    void events(ZQPtrArray<ZQDEvent>& list, bool includeComplete) const;
    void updates(ZQPtrArray<ZQDJournal>& list) const;

    void init_new();
    void mark_prayed(double maxScore);
    void mark_reviewed();
    void request_review();
    void set_manual_selection(int choice, int count, bool focus);
    void set_auto_selected(ZQFlags<ZQAutoPick> pick, int count);
    void raise_prayer_count(int count, bool focus);
    void end_focus();
    void start_day();
    [[nodiscard]] int refresh(const ZQDPrayerType* type);
    // The details become a new update of the prayer, dated when they were
    // written; the caller saves the prayer.
    [[nodiscard]] int details_to_update(ZQZuvor& zuvor);
    [[nodiscard]] int upgrade_updates(int version, ZQDatabase& database);

private:
    void copy_members(const ZQDPrayer& other);
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);

    ZQDBContainer<ZQDJournal> m_journals;
    ZQDBContainer<ZQDEvent> m_events;
    ZQPtrArray<ZQDJournal> m_upd;
    int m_type;
    int m_person;
    ZQDPrayerSchedule m_schedule;
    std::vector<int> m_email;
    ZQDate m_lastDetails;
    ZQDate m_lastReview;
    ZQDate m_lastPrayer;
    bool m_autoReview;
    bool m_manualReview;
    bool m_autoSelected;
    int m_manualSelected;
    int m_prayerCount;
    ZQDate m_focus;
    bool m_urgent;
    bool m_contact;
    int m_prayerGroup;
};

// The prayer group the user is praying through, -1 for none.
int prayer_active_group();
void prayer_set_active_group(int group);

// For ZQPtrArray::sort: the highest score first.
int prayer_compare_score(ZQDPrayer* a, ZQDPrayer* b);
int prayer_compare_review_score(ZQDPrayer* a, ZQDPrayer* b);

} // namespace ZQTarvel
