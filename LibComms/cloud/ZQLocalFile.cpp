/*
 * Connects one data file to the shared folder by passing its m_fileName to the single
 * ZQLocalService, where records, text and folder checks live. read is read_from with the origin
 * dropped.
 */
#include "LibComms/cloud/ZQLocalFile.h"

#include "LibComms/cloud/ZQLocalService.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

ZQLocalFile::ZQLocalFile(const std::string& path)
{
    // Named with its class because virtual dispatch does not reach a derived override during
    // construction anyway.
    ZQLocalFile::set_file_name(path);
}

ZQLocalFile::~ZQLocalFile() {}

bool ZQLocalFile::has_update()
{
    return ZQLocalService::instance()->has_update(m_fileName);
}

std::string ZQLocalFile::read()
{
    std::string host;
    ZQDate modified;
    return read_from(host, modified);
}

std::string ZQLocalFile::read_from(std::string& host, ZQDate& modified)
{
    std::string text;
    if (error_is_failure(ZQLocalService::instance()->read_file(m_fileName, text, &host, &modified)))
        text.clear();
    return text;
}

int ZQLocalFile::write(const std::string& text)
{
    // Fails with a report while no shared folder is chosen, whereas has_update and reads then just
    // find nothing new.
    ZQ_CHECK(ZQLocalService::instance()->write_file(m_fileName, text));
    return ZQErrC_ok;
}

std::string ZQLocalFile::description() const
{
    return "File: " + m_fileName;
}

std::string ZQLocalFile::status_text()
{
    return ZQLocalService::instance()->status_text();
}

std::ostream& ZQLocalFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLocalFile", stream, indent);
    ZQCloudFile::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
