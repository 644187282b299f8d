#include "LibComms/web/ZQSecretStore.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQSecretStore::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSecretStore", stream, indent);
    return stream;
}

} // namespace ZQTarvel
