#pragma once
// The edit lock of a stored object: held for one id from the start of an edit
// to its commit or cancellation. It does not nest.
#include <cstddef>
#include <ostream>

namespace ZQTarvel {

extern int ZQErrC_ObjectLocked;
extern int ZQErrC_ObjectNotLocked;

class ZQLockable
{
public:
    ZQLockable();
    // A copy gets a new, free lock: the lock state is never copied.
    ZQLockable(const ZQLockable&);
    ZQLockable& operator=(const ZQLockable&) { return *this; }
    virtual ~ZQLockable();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    [[nodiscard]] int lock(int id);
    [[nodiscard]] int unlock();
    // An unguarded snapshot.
    bool is_locked() const;
    int lock_id() const;
    // Locks held now over every lockable: none held, none need be looked for.
    [[nodiscard]] static std::size_t held_count();

private:
    struct Impl;
    Impl* impl;
};

} // namespace ZQTarvel
