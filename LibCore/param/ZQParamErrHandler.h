#pragma once
// Shows a command-line error as "Error: ", the message, a blank line and the usage text.
#include "LibCore/log/ZQErrHandler.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQParamErrHandler : public ZQErrHandler
{
public:
    ZQParamErrHandler(const std::string& usage, std::ostream* stream, ZQFlags<ZQHandlerUse> use);
    ~ZQParamErrHandler() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int handle(const ZQErrDetails& report) override;

private:
    std::ostream* m_stream;
    std::string m_usage;
};

} // namespace ZQTarvel
