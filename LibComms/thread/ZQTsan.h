#pragma once
// Happens-before edges for ThreadSanitizer where the platform's own locking
// is out of its sight (the Qt library is not instrumented: a contended mutex
// or a thread join there would look like no synchronisation at all). Without
// the sanitizer these do nothing.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace ZQTarvel {

inline void zq_tsan_acquire(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#else
    (void)address;
#endif
}

inline void zq_tsan_release(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#else
    (void)address;
#endif
}

} // namespace ZQTarvel
