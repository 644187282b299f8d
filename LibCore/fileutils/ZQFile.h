#pragma once
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace ZQTarvel {

// A path with the file's times and size as last read. Without a file on disk
// both times are end of time and the size is 0.
class ZQFile
{
public:
    explicit ZQFile(const std::string& path);
    ZQFile(const ZQFile& other);
    ZQFile& operator=(const ZQFile& other);
    virtual ~ZQFile() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual bool is_directory() const { return false; }

    [[nodiscard]] int refresh();
    [[nodiscard]] int set_times(const ZQDate& accessTime, const ZQDate& modificationTime);

    std::string name() const;
    const std::string& path_name() const { return m_pathName; }
    const ZQDate& created() const { return m_created; }
    const ZQDate& modified() const { return m_modified; }
    // 64-bit, so files of 2 GiB and more report their real size.
    std::int64_t size() const { return m_size; }

private:
    std::string m_pathName;
    ZQDate m_created;
    ZQDate m_modified;
    std::int64_t m_size = 0;
};

} // namespace ZQTarvel
