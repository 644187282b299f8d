#pragma once
// A scoped override cursor: the previous cursor returns when it goes out of
// scope, also when a report is thrown through it. Nested ones restore in order.
#include <QCursor>

namespace ZQTarvel {

class ZQSetCursorQt
{
public:
    explicit ZQSetCursorQt(const QCursor& cursor);
    virtual ~ZQSetCursorQt();
    ZQSetCursorQt(const ZQSetCursorQt&) = delete;
    ZQSetCursorQt& operator=(const ZQSetCursorQt&) = delete;
};

} // namespace ZQTarvel
