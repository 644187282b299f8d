#pragma once
// The zuvor's stored CSV import definitions. Until definitions are read into
// members, a stored list is kept as it was read and written back unchanged,
// so that nothing of it is lost when the file is saved again.
#include "object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZuvorImport : public ZQObject
{
public:
    ZuvorImport();
    ZuvorImport(const ZuvorImport& other);
    ZuvorImport& operator=(const ZuvorImport& other);
    ~ZuvorImport() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create_object(ZQObject** out, const ZQObject* source);

    // Empties the list, the kept stored form with it.
    void reset();
};

} // namespace ZQTarvel
