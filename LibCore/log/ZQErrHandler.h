#pragma once
#include "LibCore/ptrarray/ZQFlags.h"

#include <ostream>

namespace ZQTarvel {

class ZQErrDetails;

// The passes a handler is called in, and whether the error state deletes it
// when it is taken out.
enum class ZQHandlerUse { Immediate = 1, Intermediate = 2, Delayed = 4, ManageDeletion = 8 };
ZQ_FLAGS(ZQHandlerUse)

// Called by the error state with the newest pending report when it is made
// (immediate), at each context addition (intermediate) and when it is shown
// or flushed (delayed). Answering ZQErrC_okHandled consumes the report.
class ZQErrHandler
{
public:
    explicit ZQErrHandler(ZQFlags<ZQHandlerUse> use);
    virtual ~ZQErrHandler() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int handle(const ZQErrDetails& report);
    [[nodiscard]] virtual int handle_and_consume(const ZQErrDetails& report);

    bool trigger_immediate() const { return m_triggerImmediate; }
    bool trigger_intermediate() const { return m_triggerIntermediate; }
    bool trigger_delayed() const { return m_triggerDelayed; }
    bool manage_deletion() const { return m_manageDeletion; }

protected:
    std::ostream& dump_base(std::ostream& stream, int indent) const;

private:
    bool m_enabled;
    bool m_triggerImmediate;
    bool m_triggerIntermediate;
    bool m_triggerDelayed;
    bool m_manageDeletion;
};

// A holder for a handler that lives for the length of one task.
struct ZQErrHandlerScope {
    ZQErrHandler* m_handler = nullptr;
};
void error_handler_scope_add(ZQErrHandlerScope& holder, ZQErrHandler* handler);
void error_handler_scope_remove(ZQErrHandlerScope& holder);

} // namespace ZQTarvel
