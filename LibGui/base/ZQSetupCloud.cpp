#include "LibGui/base/ZQSetupCloud.h"

namespace ZQTarvel {

namespace {
// Installed at start-up, before any screen asks.
ZQSetupCloudHooks g_hooks;
} // namespace

ZQSetupSource::~ZQSetupSource() {}

void ZQSetupCloud::install(const ZQSetupCloudHooks& hooks)
{
    g_hooks = hooks;
}

const ZQSetupCloudHooks& ZQSetupCloud::hooks()
{
    return g_hooks;
}

} // namespace ZQTarvel
