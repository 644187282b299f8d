#pragma once
// One entry's line of a timesheet: the time recorded on each day when the
// sheet was filled and the value the user wants instead.
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class TimesheetRow : public ZQObject
{
public:
    TimesheetRow(const ZQId& id, int days);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Lives in memory only.
    int serialise(std::istream*, std::ostream*, const std::string&, int) override { return 0; }

    // The user's value differs from the recorded one.
    bool is_changed(int day) const;

    ZQId m_id;
    std::string m_title;
    std::vector<ZQDuration> m_value;
    std::vector<ZQDuration> m_updated;
};

} // namespace ZQTarvel
