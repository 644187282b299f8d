#include "LibCore/param/ZQParamErrHandler.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamErrCodes.h"

namespace ZQTarvel {

ZQParamErrHandler::ZQParamErrHandler(const std::string& usage, std::ostream* stream, ZQFlags<ZQHandlerUse> use)
    : ZQErrHandler(use), m_stream(stream), m_usage(usage)
{
}

ZQParamErrHandler::~ZQParamErrHandler() {}

int ZQParamErrHandler::handle(const ZQErrDetails& report)
{
    if (report.severity() != ZQSevUser || report.code() != ZQErrC_ParamInvalid)
        return ZQErrHandler::handle(report);
    ZQError* err = ZQError::instance();
    // Taken literally: an argument's "%" must reach the user unchanged.
    // A report is pending here: it is the one handled.
    (void)err->set_detail(err->user_message() + "\n\n" + m_usage, 1);
    if (m_stream)
        *m_stream << "Error: " << err->user_message();
    return ZQErrC_okHandled;
}

std::ostream& ZQParamErrHandler::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamErrHandler", stream, indent);
    d.add("m_usage", m_usage);
    d.section("Base Class");
    dump_base(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
