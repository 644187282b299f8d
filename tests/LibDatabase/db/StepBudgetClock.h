#pragma once
// The update steps' budget clock, driven by the test: every reading is a
// fixed number of milliseconds after the one before, so a step whose jobs
// read it has spent what the test says, whatever the machine does. The
// steady clock is back when it goes.
#include "LibDatabase/db/ZQStepBudget.h"

namespace ZQTarvel {

class StepBudgetClock
{
public:
    explicit StepBudgetClock(double msPerReading) : m_step(msPerReading)
    {
        ZQStepBudget::set_clock([this] { return m_now += m_step; });
    }
    ~StepBudgetClock() { ZQStepBudget::set_clock(nullptr); }
    StepBudgetClock(const StepBudgetClock&) = delete;
    StepBudgetClock& operator=(const StepBudgetClock&) = delete;

private:
    double m_step;
    double m_now = 0;
};

} // namespace ZQTarvel
