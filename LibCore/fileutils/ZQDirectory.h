#pragma once
#include "LibCore/fileutils/ZQFile.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// A directory whose entries are listed by comma-separated name patterns. An
// entry that is a directory is a ZQDirectory (not listed itself).
class ZQDirectory : public ZQFile
{
public:
    explicit ZQDirectory(const std::string& path);
    ~ZQDirectory() override;
    ZQDirectory(const ZQDirectory&) = delete;
    ZQDirectory& operator=(const ZQDirectory&) = delete;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool is_directory() const override { return true; }

    [[nodiscard]] int read_filtered(const std::string& filter, bool recurse);
    // With recurse the entries of every sub-directory follow the top level's,
    // in one flat list.
    [[nodiscard]] int read(bool recurse);

    ZQFile* entry(int index) const { return m_entries.get(index); }
    int count() const { return m_entries.count(); }
    const std::string& filter() const { return m_filter; }

private:
    [[nodiscard]] int list(const std::string& directory, const std::vector<std::string>& patterns, bool recurse,
                           int depth);

    std::string m_filter;
    ZQPtrArray<ZQFile> m_entries;
};

} // namespace ZQTarvel
