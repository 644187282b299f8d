#pragma once
// The toolkit-neutral side of a message box; the toolkit's message-box dialog
// derives from it beside its dialog base.
#include <ostream>

namespace ZQTarvel {

class ZQMessageBox
{
public:
    ZQMessageBox();
    virtual ~ZQMessageBox();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
};

} // namespace ZQTarvel
