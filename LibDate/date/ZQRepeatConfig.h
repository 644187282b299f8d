#pragma once
// What the owner of a repeat rule tells date expressions and repeat rules:
// which days are work days in which calendar, and what the owner offers.
#include "LibObject/container/ZQIdString.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDateDetails;

class ZQRepeatConfig
{
public:
    ZQRepeatConfig() {}
    virtual ~ZQRepeatConfig() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Whether the day of details is a work day in the named calendar (empty:
    // the owner's own work days). Called from the evaluating thread.
    virtual bool is_work_day(const ZQDateDetails& details, const std::string& calendar) const;
    virtual bool offers_work_days() const { return false; }
    // The calendars a work-day rule may name, by id.
    virtual ZQIdString calendar_names() const { return ZQIdString(); }
    // Work mode in bits 0-2, the times setting in bits 3-4.
    virtual int capabilities() const { return 8; }
};

} // namespace ZQTarvel
