/*
 * Filters a load's marks on their way to the hook: start() resets the last mark told, at() and
 * within() pass on rising ones, and finish() or the end of a Scope closes the run.
 */
#include "LibDatabase/db/ZQLoadProgress.h"

#include <algorithm>
#include <utility>

namespace ZQTarvel {

void ZQLoadProgress::set_hook(Hook hook)
{
    m_hook = std::move(hook);
}

void ZQLoadProgress::set_pulse(Pulse pulse)
{
    m_pulse = std::move(pulse);
}

void ZQLoadProgress::pulse()
{
    if (m_running && m_pulse)
        m_pulse();
}

ZQLoadProgress::Scope::Scope(ZQLoadProgress& progress, bool wanted)
{
    // An inner scope leaves m_started null, so its end does not stop the outer run.
    if (!wanted || progress.running())
        return;
    progress.start();
    m_started = &progress;
}

ZQLoadProgress::Scope::~Scope()
{
    if (m_started)
        m_started->finish(false);
}

void ZQLoadProgress::start()
{
    m_running = true;
    m_told = 0;
}

void ZQLoadProgress::finish(bool succeeded)
{
    // The last mark must go out before the flag falls, as at() tells nothing afterwards.
    if (m_running && succeeded)
        at(1000);
    m_running = false;
}

void ZQLoadProgress::at(int permille)
{
    pulse();
    if (!m_running || !m_hook)
        return;
    permille = std::min(1000, permille);
    // Steps only, and the end: a window repaints on each.
    if (permille < m_told + Step && !(permille == 1000 && m_told < 1000))
        return;
    m_told = permille;
    m_hook(permille);
}

void ZQLoadProgress::within(int from, int to, std::size_t done, std::size_t total)
{
    if (!m_running || total == 0)
        return;
    if (!m_hook) {
        pulse();
        return;
    }
    done = std::min(done, total);
    // From 200 to 600 with 50 of 200 done gives 300.
    at(from + static_cast<int>(static_cast<double>(to - from) * static_cast<double>(done) /
                               static_cast<double>(total)));
}

} // namespace ZQTarvel
