#pragma once
// The planner's database: the zuvor of one open data file. It holds the tree
// of entries, the resources and time types, the default working calendar,
// the per-file settings, the stored import definitions, the recalculation
// manager and the running time-recording session. Entries, resources and
// time types belong to the database's id map; the containers here are the
// zuvor's ordered views of them.
#include "db/ZQDBContainer.h"
#include "zuvor/ZQZuvor.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class RecalculateMgr;
class Resource;
class ResourceCalendar;
class TimeType;
class ZQObjectSpec;
class ZuvorEntry;
class ZuvorImport;
class ZuvorSettings;

class Zuvor : public ZQZuvor
{
public:
    // The data version this zuvor reads and writes; newer files are refused.
    static const int SupportedVersion = 15;

    Zuvor();
    ~Zuvor() override;

    // The program-wide variant: 0 the zuvor, 1 the project, any other value
    // the notes variant. It names the database type and sets the features of
    // a file that stores none. It is chosen during start-up, before the first
    // zuvor (and with it any database thread) exists; from then on it is
    // fixed and a different value is refused.
    static int set_application_variant(int variant);
    static int application_variant();
    static std::string variant_type_name(int variant);

    // Without a source a new zuvor; with one a copy of the zuvor's own data
    // (settings, calendar, session, import definitions), without its entries.
    static int create_object(ZQObject** out, const ZQObject* source);
    void reset();

    // Stored-object part.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    bool has_spec_children() const override { return true; }

    // Database stages.
    int file_version() const override { return SupportedVersion; }
    int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                             ZQDBObject** out) override;
    bool has_user_data() const override;
    int rebuild() override;
    int object_spec(ZQObjectSpec& spec) override;
    ZQDatabase* create(const std::string& appType) const override;

    // A new entry under the parent (the zuvor itself when none).
    int create_child_entry(ZQDBObject* parent, const std::string& memberTag, int specId, ZuvorEntry** out);
    ZuvorEntry* create_entry(ZQDBObject* parent, const std::string& memberTag, int specId);
    // Records what a recalculation is wanted for.
    void mark_for_recalculation(bool availability, bool timeSlots, bool calendar, bool foreground, bool immediate);

    ZQDBContainer<ZuvorEntry>& root_entries() const;
    ZQDBContainer<Resource>& resources() const;
    ZQDBContainer<TimeType>& time_types() const;
    ResourceCalendar& calendar() const;
    ZuvorSettings& settings() const;
    RecalculateMgr& recalc_mgr() const;
    ZuvorImport& zuvor_import() const;
    bool has_plans() const;
    void set_has_plans(bool on);
    int session_id() const;
    void set_session_id(int id);

private:
    Zuvor(const Zuvor& other);
    Zuvor& operator=(const Zuvor&) = delete;

    struct Impl;
    Impl* impl;
};

// The container tags of the resources and the time types; the entries'
// container tag is ZuvorEntryTag ("e").
extern const char* const ZuvorResourceTag; // "r"
extern const char* const ZuvorTimeTypeTag; // "h"

} // namespace ZQTarvel
