#pragma once
// A stream each thread keeps, leased for reading or writing one value or
// block at a time: streams cost more to set up than most values take to read.
#include <memory>

namespace ZQTarvel {

// Each thread keeps one stream of each kind and slot. A reader that itself
// reads with the same kind and slot (rare) finds it in use and gets a fresh
// one; blocks and the values within them lease from slots of their own.
template <class S, int Slot = 0>
class StreamLease
{
public:
    StreamLease()
    {
        // One thread-local object: each costs a look-up per use.
        struct Shared {
            S stream;
            bool busy = false;
        };
        thread_local Shared shared;
        if (shared.busy) {
            m_own.reset(new S());
            m_stream = m_own.get();
        } else {
            shared.busy = true;
            m_busy = &shared.busy;
            m_stream = &shared.stream;
        }
    }
    ~StreamLease()
    {
        if (m_busy)
            *m_busy = false;
    }
    S& operator*() { return *m_stream; }
    S* operator->() { return m_stream; }

private:
    S* m_stream = nullptr;
    bool* m_busy = nullptr;
    std::unique_ptr<S> m_own;
};

} // namespace ZQTarvel
