// What every planner zuvor needs before it can plan (a resource, the "Work"
// time type, calendar defaults), and the removal of resources and time types.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <memory>

namespace ZQTarvel {

namespace {

const char* const DefaultResourceName = "Default";
const char* const WorkTimeTypeName = "Work";

// No recalculation starts while the zuvor is being set up; the mark goes on
// every way out, so one failed step never disables recalculation.
class InitialisingMark
{
public:
    explicit InitialisingMark(RecalculateMgr& manager) : m_manager(manager) { m_manager.set_initialising(true); }
    ~InitialisingMark() { m_manager.set_initialising(false); }
    InitialisingMark(const InitialisingMark&) = delete;
    InitialisingMark& operator=(const InitialisingMark&) = delete;

private:
    RecalculateMgr& m_manager;
};

} // namespace

int Zuvor::after_load(bool lenient)
{
    InitialisingMark mark(get_recalculate_mgr());
    ZQ_CHECK(ZQZuvor::after_load(lenient));
    if (resource_count() == 0) {
        std::unique_ptr<ZQDBObject> object(new Resource);
        static_cast<Resource*>(object.get())->set_user_name(DefaultResourceName);
        ZQ_CHECK(add_object(object, this, ZuvorResourceTag, "", -1, "Initialise"));
    }
    if (!get_calendar().default_created())
        ZQ_CHECK(ensure_defaults());
    // A new file has read no features: it gets those a read would give it.
    get_settings().set_default_features();
    // A recalculation copy reads the same hours from the same text; the
    // locale is the main thread's.
    if (!is_recalc_copy())
        ZQLocale::instance()->set_hours_per_day(get_settings().work_hours());
    ZQ_CHECK(get_recalculate_mgr().initialise(*this));
    return ZQErrC_ok;
}

bool Zuvor::values_stay_within(const std::vector<int>& ids) const
{
    for (int id : ids) {
        if (id < 0 || id == ZQDBObject::id())
            continue;
        const ZQDBObject* o = find_object(id);
        if (o && !dynamic_cast<const ZuvorEntry*>(o))
            return false;
    }
    return true;
}

int Zuvor::ensure_defaults()
{
    TimeType* work = find_time_type_by_name(WorkTimeTypeName);
    if (!work) {
        std::unique_ptr<ZQDBObject> object(new TimeType);
        work = static_cast<TimeType*>(object.get());
        work->set_name(WorkTimeTypeName);
        ZQ_CHECK(add_object(object, this, ZuvorTimeTypeTag, "", -1, "Create Time Type"));
    }
    const bool severalPeople = get_settings().has_feature(ZuvorSettings::FeatureMultiplePeople);
    if (!get_calendar().default_created())
        ZQ_CHECK(edit_calendar().create_defaults(
            CalendarDefaults::ZuvorCalendar | zq_flag_if(severalPeople, CalendarDefaults::SeveralPeople), work));
    for (int i = 0; i < resource_count(); ++i) {
        Resource* r = get_resource(i);
        if (r && !r->get_calendar().default_created())
            ZQ_CHECK(
                r->edit_calendar().create_defaults(zq_flag_if(severalPeople, CalendarDefaults::SeveralPeople), work));
    }
    return ZQErrC_ok;
}

int Zuvor::delete_resource(int id)
{
    const Resource* gone = find_resource(id);
    if (!gone)
        return ZQErrC_ok;
    // The work passes to the last namesake.
    const std::string name = gone->full_name();
    int successor = -1;
    for (int i = 0; i < resource_count(); ++i) {
        const Resource* r = get_resource(i);
        if (r && r->id() != id && r->full_name() == name)
            successor = r->id();
    }
    for (int i = 0; i < root_entry_count(); ++i)
        if (ZuvorEntry* e = get_root_entry(i))
            ZQ_CHECK(e->replace_resource(id, successor));
    ZQ_CHECK(delete_object(id, "Delete Resource"));
    return ZQErrC_ok;
}

int Zuvor::delete_time_type(int id)
{
    // Any other id is left alone: a wrong id must never delete an entry.
    if (!find_time_type(id))
        return ZQErrC_ok;
    for (int i = 0; i < root_entry_count(); ++i)
        if (ZuvorEntry* e = get_root_entry(i))
            ZQ_CHECK(e->clear_time_type(id));
    ZQ_CHECK(delete_object(id, "Delete Time Type"));
    return ZQErrC_ok;
}

bool Zuvor::resource_in_use(int id) const
{
    for (int i = 0; i < root_entry_count(); ++i) {
        const ZuvorEntry* e = get_root_entry(i);
        if (e && e->uses_resource(id))
            return true;
    }
    return false;
}

bool Zuvor::time_type_in_use(int id, std::string* message) const
{
    const TimeType* type = find_time_type(id);
    if (!type)
        return false;
    std::string dayType;
    const auto used_by = [&](const std::string& owner) {
        if (message)
            *message = "The " + type->name() + " time type is used by " + owner + "/" + dayType + " day type.";
        return true;
    };
    if (get_calendar().find_time_type_use(id, dayType))
        return used_by("the default calendar");
    for (int i = 0; i < resource_count(); ++i) {
        const Resource* r = get_resource(i);
        if (r && r->get_calendar().find_time_type_use(id, dayType))
            return used_by(r->user_name());
    }
    for (int i = 0; i < root_entry_count(); ++i) {
        const ZuvorEntry* e = get_root_entry(i);
        std::string found;
        if (e && e->uses_time_type(id, message ? &found : nullptr)) {
            if (message)
                *message = "The " + type->name() + found;
            return true;
        }
    }
    return false;
}

} // namespace ZQTarvel
