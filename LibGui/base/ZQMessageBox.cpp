#include "base/ZQMessageBox.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQMessageBox::ZQMessageBox() {}

ZQMessageBox::~ZQMessageBox() {}

std::ostream& ZQMessageBox::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMessageBox", stream, indent);
    return stream;
}

} // namespace ZQTarvel
