#pragma once
#include "LibCore/log/ZQErrHandler.h"

#include <mutex>
#include <ostream>

namespace ZQTarvel {

// Writes the user text of each report it is called with to a stream (not owned).
class ZQErrHandlerStream : public ZQErrHandler
{
public:
    ZQErrHandlerStream(std::ostream& stream, ZQFlags<ZQHandlerUse> use);
    ~ZQErrHandlerStream() override {}
    std::ostream& dump(std::ostream& stream, int indent) const override;
    int handle(const ZQErrDetails& report) override;

private:
    std::ostream* m_stream;
    std::mutex m_lock; // reports come from several threads
};

} // namespace ZQTarvel
