/*
 * Supplies the default behaviour of handlers and lets a task put one on the error state's list for
 * a limited time. The use flags are unpacked once, at construction; the error state later reads
 * them through the trigger getters to choose whom to call. The two scope functions work as a pair
 * over one holder, which remembers the pointer between them.
 */
#include "LibCore/log/ZQErrHandler.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

ZQErrHandler::ZQErrHandler(ZQFlags<ZQHandlerUse> use)
    : m_enabled(true), m_triggerImmediate(use.has(ZQHandlerUse::Immediate)),
      m_triggerIntermediate(use.has(ZQHandlerUse::Intermediate)), m_triggerDelayed(use.has(ZQHandlerUse::Delayed)),
      m_manageDeletion(use.has(ZQHandlerUse::ManageDeletion))
{
}

int ZQErrHandler::handle(const ZQErrDetails& report)
{
    // Any answer but ZQErrC_okHandled leaves the report pending, so the next handler still gets
    // it.
    return report.full_code();
}

int ZQErrHandler::handle_and_consume(const ZQErrDetails&)
{
    return ZQErrC_ok;
}

std::ostream& ZQErrHandler::dump_base(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrHandler", stream, indent);
    d.add_value("m_enabled", m_enabled);
    d.add_value("m_triggerImmediate", m_triggerImmediate);
    d.add_value("m_triggerIntermediate", m_triggerIntermediate);
    d.add_value("m_triggerDelayed", m_triggerDelayed);
    d.add_value("m_manageDeletion", m_manageDeletion);
    return stream;
}

std::ostream& ZQErrHandler::dump(std::ostream& stream, int indent) const
{
    return dump_base(stream, indent);
}

void error_handler_scope_add(ZQErrHandlerScope& holder, ZQErrHandler* handler)
{
    holder.m_handler = handler;
    // Only a null or a listed handler is refused, and the report says so.
    (void)ZQError::instance()->add_handler(handler);
}

void error_handler_scope_remove(ZQErrHandlerScope& holder)
{
    if (!holder.m_handler)
        return;
    // A handler not in the list is gone already.
    (void)ZQError::instance()->remove_handler(holder.m_handler);
    // remove_handler may have deleted the object; with null here a second call returns at once.
    holder.m_handler = nullptr;
}

} // namespace ZQTarvel
