#pragma once
// Watches the cells of one table column or row as they are set. The plain
// handler leaves every cell as it is.
#include <ostream>

namespace ZQTarvel {

class ZQTableEntry;

class ZQDataHandler
{
public:
    ZQDataHandler();
    virtual ~ZQDataHandler();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Shown the stored cell after it was set; may change it.
    virtual void observe_entry(ZQTableEntry& entry);
};

} // namespace ZQTarvel
