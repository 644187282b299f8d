#pragma once
// The object database of the zuvor library. It owns the data holders of its
// modules and one manager each, and passes every load-time and maintenance
// stage of the database on to the managers in module order: person,
// journal, event, prayer, finance, calorie.
#include "LibObject/container/ZQIdString.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibZuvor/zuvor/ZQSequence.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <memory>
#include <string>

namespace ZQTarvel {

class ZQCalData;
class ZQDBContainerBase;
class ZQCalMgr;
class ZQDEntry;
class ZQEventData;
class ZQEventMgr;
class ZQFinanceData;
class ZQFinanceMgr;
class ZQJournalData;
class ZQJournalMgr;
class ZQNotifyItem;
class ZQObjectSpec;
class ZQPersonData;
class ZQPersonMgr;
class ZQPrayerData;
class ZQPrayerMgr;
class ZQZuvorMgr;

class ZQZuvor : public ZQDatabase
{
public:
    static const char* const TypeName; // "VEDariruZozod"
    static const int DataVersion = 15;

    explicit ZQZuvor(const std::string& typeName);
    ZQZuvor(const ZQZuvor& other);
    ZQZuvor& operator=(const ZQZuvor& other);
    ~ZQZuvor() override;

    // Stored-object part.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    [[nodiscard]] static int create_from(ZQObject** out, const ZQObject* source);

    // Database stages.
    int file_version() const override { return DataVersion; }
    [[nodiscard]] int upgrade_step() override;
    int init_defaults(int level) override;
    [[nodiscard]] int after_load(bool lenient) override;
    bool has_user_data() const override;
    [[nodiscard]] int rebuild() override;
    [[nodiscard]] int copy_settings(const ZQDatabase& other) override;
    [[nodiscard]] int spec_added(ZQObjectSpec* spec) override;
    // Adds the built-in variables of every zuvor object spec.
    [[nodiscard]] virtual int object_spec(ZQObjectSpec& spec);
    [[nodiscard]] virtual int refresh(int level);
    // The window's update pass is the refresh pass of that level.
    [[nodiscard]] int update(int mode) override { return refresh(mode); }
    [[nodiscard]] int after_link() override;
    [[nodiscard]] int adopt_loaded(std::unique_ptr<ZQDBObject>& object, int version) override;
    ZQDatabase* create(const std::string& appType) const override;
    // Every manager's reminders, in module order; the caller owns the list.
    virtual ZQPtrArray<ZQNotifyItem>* gather_reminders();
    virtual ZQIdString calendar_names(const ZQDBObject* object) const;
    // The people the entry may be assigned to, as id and name pairs; the
    // zuvor itself has none to offer.
    virtual ZQIdString resource_list(const ZQDEntry& entry) const;
    // Repeat copies of a transaction or an event, through its module's
    // manager (Depend is for the planner's entries only).
    [[nodiscard]] virtual int advance_repeat(ZQDEntry& entry, int count, ZQFlags<ZQSequence> sequence);
    void remap_id(int oldId, int newId);
    [[nodiscard]] int serialise_data(std::istream* in, std::ostream* out, const std::string& prefix, int version);

    // Default entry-type specs: installed, and given to the objects that hang
    // directly under the zuvor.
    [[nodiscard]] int write_entry_type_scripts();
    [[nodiscard]] int adopt_default_spec(ZQDBObject& object, const std::string& specName, const std::string& memberTag);
    // Creates the named object spec with the text, or replaces or extends the text of an existing one.
    [[nodiscard]] int define_spec(const std::string& name, const std::string& text, bool replace);

    ZQPersonMgr& person_mgr() const { return *m_personMgr; }
    ZQJournalMgr& journal_mgr() const { return *m_journalMgr; }
    ZQEventMgr& event_mgr() const { return *m_eventMgr; }
    ZQPrayerMgr& prayer_mgr() const { return *m_prayerMgr; }
    ZQFinanceMgr& finance_mgr() const { return *m_financeMgr; }
    ZQCalMgr& cal_mgr() const { return *m_calMgr; }
    ZQPersonData& person_data() const { return *m_personData; }
    ZQJournalData& journal_data() const { return *m_journalData; }
    ZQEventData& event_data() const { return *m_eventData; }
    ZQPrayerData& prayer_data() const { return *m_prayerData; }
    ZQFinanceData& finance_data() const { return *m_financeData; }
    ZQCalData& cal_data() const { return *m_calData; }

    ZQDEntry* find_dentry(int id) const;

protected:
    // The managers every stage runs over, in module order. A derived
    // database may run its stages over managers of its own.
    virtual std::vector<ZQZuvorMgr*> managers() const;

private:
    void build_modules();
    void set_up();
    void assign_holders(const ZQZuvor& other);
    // The containers of the data holders, registered with the stored-object part.
    std::vector<ZQDBContainerBase*> holder_containers() const;

    std::unique_ptr<ZQPersonData> m_personData;
    std::unique_ptr<ZQJournalData> m_journalData;
    std::unique_ptr<ZQEventData> m_eventData;
    std::unique_ptr<ZQPrayerData> m_prayerData;
    std::unique_ptr<ZQFinanceData> m_financeData;
    std::unique_ptr<ZQCalData> m_calData;
    std::unique_ptr<ZQPersonMgr> m_personMgr;
    std::unique_ptr<ZQJournalMgr> m_journalMgr;
    std::unique_ptr<ZQEventMgr> m_eventMgr;
    std::unique_ptr<ZQPrayerMgr> m_prayerMgr;
    std::unique_ptr<ZQFinanceMgr> m_financeMgr;
    std::unique_ptr<ZQCalMgr> m_calMgr;
};

} // namespace ZQTarvel
