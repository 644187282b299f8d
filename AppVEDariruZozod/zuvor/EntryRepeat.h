#pragma once
// Applies the entry's repeat rule to the entry. It keeps no data of its own:
// the rule lives beside it in the entry. It reads the repeat keys of files
// written before the entry stored its rule itself.
#include "db/ZQDBObjectChild.h"

namespace ZQTarvel {

class ZuvorEntry;

class EntryRepeat : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryRepeat();
    ~EntryRepeat() override;

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
};

} // namespace ZQTarvel
