#pragma once
// The record that the copy a host wrote at a time has been merged into this
// database.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class ZQExternalDBMerge : public ZQObject
{
public:
    explicit ZQExternalDBMerge(const std::string& host = std::string(), const ZQDate& write = ZQDate());
    ZQExternalDBMerge(const ZQExternalDBMerge& other);
    ZQExternalDBMerge& operator=(const ZQExternalDBMerge& other);
    ~ZQExternalDBMerge() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    std::string m_host;
    ZQDate m_write;
};

} // namespace ZQTarvel
