#pragma once
// The time one update step of the main thread may spend on the work it
// carries that can wait a step (slices of long jobs, work ahead). The step
// makes one; while it lives, a job that can wait asks give_way first and
// leaves its part to the next step once the step has spent its share, or
// would with what the job took last time (up to half the share: a longer
// job waits for no step that would fit it). The step then asks for the next
// one. A job gives way at most MaxWaits steps in a row, so each makes
// progress every few steps. Without a step on the thread nothing waits.
#include <functional>

namespace ZQTarvel {

class ZQStepBudget
{
public:
    // What a step may have spent when a job that can wait begins (ms).
    static constexpr int ShareMs = 25;
    static constexpr int MaxWaits = 2;

    // A job that can wait: its waits in a row and its last run (ms).
    struct Job {
        int waits = 0;
        double lastMs = 0;
    };

    // Milliseconds of the clock the budgets read; empty: the steady clock.
    using Clock = std::function<double()>;
    static void set_clock(Clock clock);
    static double now_ms();

    explicit ZQStepBudget(double shareMs = ShareMs);
    ~ZQStepBudget();
    ZQStepBudget(const ZQStepBudget&) = delete;
    ZQStepBudget& operator=(const ZQStepBudget&) = delete;

    // The step running on this thread, or none.
    static ZQStepBudget* current();
    double spent_ms() const;
    // What the step has left of its share (ms), at least none; a large
    // value without a step.
    static double left_ms();
    // True when the job waits for the next step; noted as work left. The
    // waits count until the job runs (Run), so a job of several parts asks
    // before each.
    [[nodiscard]] static bool give_way(Job& job);
    // Some job gave way in this step.
    bool work_left() const { return m_workLeft; }

    // One run of a job: its waits start again, and in a step it is timed
    // for the next give_way.
    class Run
    {
    public:
        explicit Run(Job& job);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        Job& m_job;
        bool m_inStep;
        double m_begun;
    };

private:
    double m_begun;
    double m_shareMs;
    bool m_workLeft = false;
    ZQStepBudget* m_outer;
};

} // namespace ZQTarvel
