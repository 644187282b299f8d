#include "LibDatabase/db/ZQStepBudget.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace ZQTarvel {

namespace {

thread_local ZQStepBudget* t_current = nullptr;
std::mutex s_clockMutex;
ZQStepBudget::Clock s_clock;

} // namespace

void ZQStepBudget::set_clock(Clock clock)
{
    std::lock_guard<std::mutex> lock(s_clockMutex);
    s_clock = std::move(clock);
}

double ZQStepBudget::now_ms()
{
    {
        std::lock_guard<std::mutex> lock(s_clockMutex);
        if (s_clock)
            return s_clock();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ZQStepBudget::ZQStepBudget(double shareMs) : m_begun(now_ms()), m_shareMs(shareMs), m_outer(t_current)
{
    t_current = this;
}

ZQStepBudget::~ZQStepBudget()
{
    t_current = m_outer;
}

ZQStepBudget* ZQStepBudget::current()
{
    return t_current;
}

double ZQStepBudget::spent_ms() const
{
    return now_ms() - m_begun;
}

double ZQStepBudget::left_ms()
{
    const ZQStepBudget* step = t_current;
    if (!step)
        return 1e9;
    return std::max(0.0, step->m_shareMs - step->spent_ms());
}

bool ZQStepBudget::give_way(Job& job)
{
    ZQStepBudget* step = t_current;
    // A job longer than half the share would wait for nothing: every step spends some before it.
    if (!step || job.waits >= MaxWaits ||
        step->spent_ms() + std::min(job.lastMs, step->m_shareMs / 2) <= step->m_shareMs)
        return false;
    ++job.waits;
    step->m_workLeft = true;
    return true;
}

ZQStepBudget::Run::Run(Job& job) : m_job(job), m_inStep(t_current != nullptr), m_begun(m_inStep ? now_ms() : 0) {}

ZQStepBudget::Run::~Run()
{
    m_job.waits = 0;
    if (m_inStep)
        m_job.lastMs = now_ms() - m_begun;
}

} // namespace ZQTarvel
