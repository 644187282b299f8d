/*
 * Ends each user text with endl, so the line is flushed before the mutex is released, and answers
 * the report's full code, which leaves it pending for the handlers still to be called.
 */
#include "LibCore/log/ZQErrHandlerStream.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"

namespace ZQTarvel {

ZQErrHandlerStream::ZQErrHandlerStream(std::ostream& stream, ZQFlags<ZQHandlerUse> use)
    : ZQErrHandler(use), m_stream(&stream)
{
}

int ZQErrHandlerStream::handle(const ZQErrDetails& report)
{
    std::lock_guard<std::mutex> lock(m_lock);
    *m_stream << report.detail(1) << std::endl;
    return report.full_code();
}

std::ostream& ZQErrHandlerStream::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrHandlerStream", stream, indent);
    d.section("Base Class");
    ZQErrHandler::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
