/*
 * Holds two separate lists of processes and hands out both by reference, so callers add, move and
 * remove entries directly and the manager is not told of it. Copying is deleted, so a list cannot
 * end up shared between two managers.
 */
#pragma once
// The owner list of external-command runners that a main window keeps.
#include "LibObject/object/ZQObject.h"
#include "LibProcess/process/ZQProcess.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

class ZQProcessMgr : public ZQObject
{
public:
    ZQProcessMgr() {}
    ~ZQProcessMgr() override;
    ZQProcessMgr(const ZQProcessMgr&) = delete;
    ZQProcessMgr& operator=(const ZQProcessMgr&) = delete;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override {}

    ZQPtrArray<ZQProcess>& active() { return m_active; }
    ZQPtrArray<ZQProcess>& to_delete() { return m_toDelete; }

private:
    ZQPtrArray<ZQProcess> m_active;
    ZQPtrArray<ZQProcess> m_toDelete;
};

} // namespace ZQTarvel
