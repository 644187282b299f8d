/*
 * Holds one process-wide prompter pointer, which install replaces and installed reads.
 */
#include "LibDatabase/db/ZQDBScriptPrompter.h"

#include <atomic>

namespace ZQTarvel {

namespace {
// Only the pointer is atomic: a caller may still hold the old prompter after a swap.
std::atomic<ZQDBScriptPrompter*> g_prompter{nullptr};
} // namespace

void ZQDBScriptPrompter::install(ZQDBScriptPrompter* prompter)
{
    g_prompter.store(prompter);
}

ZQDBScriptPrompter* ZQDBScriptPrompter::installed()
{
    return g_prompter.load();
}

} // namespace ZQTarvel
