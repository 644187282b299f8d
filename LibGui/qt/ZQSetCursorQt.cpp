/*
 * The constructor pushes a cursor on Qt's application-wide override stack and the destructor pops
 * it.
 */
#include "LibGui/qt/ZQSetCursorQt.h"

#include <QGuiApplication>

namespace ZQTarvel {

ZQSetCursorQt::ZQSetCursorQt(const QCursor& cursor)
{
    QGuiApplication::setOverrideCursor(cursor);
}

ZQSetCursorQt::~ZQSetCursorQt()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace ZQTarvel
