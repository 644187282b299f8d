#pragma once
// The entry's report mark, and the rules of its resource and time type (both
// kept in the dated-entry base as entered and inherited pairs).
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <vector>

namespace ZQTarvel {

class ZQDate;
class ZuvorEntry;

class EntryProperties : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryProperties();
    ~EntryProperties() override;
    EntryProperties& operator=(const EntryProperties& other);

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void clear();
    int replace_id(int oldId, int newId) { return 0; }

    bool get_report() const { return m_report; }
    void set_report(bool on);

    int get_resource_id() const;
    int get_resource_id_orig() const;
    int get_time_type_id() const;
    int get_time_type_id_orig() const;
    void set_resource_id(int id);
    void set_time_type_id(int id);
    int inherit_resource_id(int fromAbove);
    int inherit_time_type_id(int fromAbove);
    // Appointments take a blocking or free time type, other kinds never do.
    void adjust_time_type_for_kind(char kind);
    // The ids of the entry and of each of its ancestor entries.
    static void get_ancestor_ids(const ZuvorEntry& entry, std::vector<int>& ids);

    // Notification kinds (their schemes) and alert levels.
    enum Scheme {
        SchemeOverdue = 900,
        SchemeClash = 800,
        SchemeReminder = 700,
        SchemeUrgent = 600,
        SchemeOverSpent = 500,
        SchemeDelayed = 400,
        SchemeShouldStart = 300,
        SchemeMayOverSpend = 200
    };
    // The alert state and the notifications of the entry as things stand now.
    [[nodiscard]] int update_alerts();
    // The first planned session has begun and no session is running.
    static bool should_start(const ZuvorEntry& entry, const ZQDate& now);

private:
    bool apply_kind_rule(char kind);

    bool m_report;
};

} // namespace ZQTarvel
