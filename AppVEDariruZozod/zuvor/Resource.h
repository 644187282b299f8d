#pragma once
// A person whose time the planner plans: working dates, a calendar of its
// own and, after each computation, its free time per time type name (every
// slot tagged with the resource's id) with the work-day list that goes with it.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBUser.h"
#include "LibZuvor/zuvor/ZQDPerson.h"

#include <memory>
#include <string>

namespace ZQTarvel {

class ResourceCalendar;
class WorkDayList;
class ZQDatabase;
class ZQDateSetGroup;

class Resource : public ZQDPerson, public ZQDBUser
{
public:
    Resource();
    Resource(const Resource& other);
    Resource& operator=(const Resource& other);
    ~Resource() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    // The user part's own, which the one above calls.
    using ZQDBUser::serialise;
    void register_class() override;
    bool uses_specs() const override { return false; }
    bool has_spec_children() const override { return false; }
    char kind_letter() const override { return ZQKindPerson; }

    static int create(ZQObject** out, const ZQObject* source);

    // End of time: no limit.
    const ZQDate& start_date() const;
    const ZQDate& end_date() const;
    void set_start_date(const ZQDate& date);
    void set_end_date(const ZQDate& date);

    const ResourceCalendar& get_calendar() const;
    // For changing the calendar: the resource is stamped modified first.
    ResourceCalendar& edit_calendar();

    // Replaces the free time and work days with those of the span clipped to
    // the working dates.
    [[nodiscard]] int compute_free_time(const ZQDate& from, const ZQDate& to, const ResourceCalendar* defaultCalendar,
                                        const ZQDatabase* zuvor);
    const ZQDateSetGroup& get_date_set_group() const;
    ZQDateSetGroup& get_date_set_group();
    const WorkDayList& work_days() const;

    bool is_started_at(const ZQDate& date, const ZQDuration& offset) const;
    bool is_active_at(const ZQDate& date, const ZQDuration& offset) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Sort comparator: byte-wise by user name.
int resource_name_order(Resource* a, Resource* b);

} // namespace ZQTarvel
