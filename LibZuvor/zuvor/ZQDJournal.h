#pragma once
// A journal entry: a dated entry that records what happened at a moment.
// Older files stored journal entries under the class name "PrayerUpdate";
// such blocks read as journal entries and are written back as "ZQDJournal".
#include "LibZuvor/zuvor/ZQDEntry.h"

namespace ZQTarvel {

class ZQDJournal : public ZQDEntry
{
public:
    ZQDJournal();
    ZQDJournal(const ZQDJournal& other);
    ZQDJournal& operator=(const ZQDJournal& other);
    ZQDJournal& operator=(const ZQDEntry& other);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    // Registers the older name first, so that the entry's own name is "ZQDJournal".
    void register_class() override;
    std::string system_text(const std::string& name, const std::string& assoc) const override
    {
        return ZQDEntry::system_text(name, assoc);
    }
    void set_system_value(const std::string& name, const std::string& assoc, const std::string& value) override
    {
        ZQDEntry::set_system_value(name, assoc, value);
    }
    bool validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                        std::string& message) const override
    {
        return ZQDEntry::validate_value(name, assoc, value, message);
    }
    char kind_letter() const override { return ZQKindJournal; }

    static int create(ZQObject** out, const ZQObject* source);

    // The summary and the details, joined by ": " when both are there.
    std::string display_text() const;
};

} // namespace ZQTarvel
