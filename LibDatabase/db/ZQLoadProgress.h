#pragma once
// How far a load of a data file has come, told to a hook in thousandths.
// The load holds its thread until it ends, so a window that wants to show
// it paints from the hook. Told only while a load runs, only on the thread
// that runs it, never backwards and at most once a step (a hundredth),
// with 1000 last when the load succeeds. The pulse is called far more
// often, at every mark and between them, wherever the load may stop for a
// moment: a window lets its events run from there, and so never waits for
// the whole load in one step.
#include <cstddef>
#include <functional>

namespace ZQTarvel {

class ZQLoadProgress
{
public:
    using Hook = std::function<void(int permille)>;
    using Pulse = std::function<void()>;
    static constexpr int Step = 10;

    void set_hook(Hook hook);
    bool has_hook() const { return static_cast<bool>(m_hook); }
    void set_pulse(Pulse pulse);
    bool has_pulse() const { return static_cast<bool>(m_pulse); }
    // From here until finish() the load's marks reach the hook.
    void start();
    void finish(bool succeeded);
    bool running() const { return m_running; }
    // The load is at this mark.
    void at(int permille);
    // Done of total of a stretch of the load that goes from one mark to another.
    void within(int from, int to, std::size_t done, std::size_t total);
    // The load goes on between two marks.
    void pulse();

    // Runs the progress for a scope (when asked) unless it runs already, as
    // a part of a load does, and ends it unsucceeded with the scope.
    class Scope
    {
    public:
        explicit Scope(ZQLoadProgress& progress, bool wanted = true);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ZQLoadProgress* m_started = nullptr;
    };

private:
    Hook m_hook;
    Pulse m_pulse;
    bool m_running = false;
    int m_told = 0;
};

} // namespace ZQTarvel
