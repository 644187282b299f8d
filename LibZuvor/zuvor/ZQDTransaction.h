#pragma once
// A finance transaction: a dated item of its own kind. Its finance members
// stay in its stored form as read until the finance module reads them.
#include "zuvor/ZQDEntry.h"

namespace ZQTarvel {

class ZQDTransaction : public ZQDEntry
{
public:
    ZQDTransaction();
    ZQDTransaction(const ZQDTransaction& other);
    ZQDTransaction& operator=(const ZQDTransaction& other);
    ~ZQDTransaction() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    char kind_letter() const override { return 'N'; }

    static int create(ZQObject** out, const ZQObject* source);
};

} // namespace ZQTarvel
