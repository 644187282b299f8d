/*
 * Supplies the neutral answers of a cloud file without a service: available, idle, nothing to
 * read, and writes accepted but dropped. Derived kinds override the virtual questions, and state()
 * condenses their answers into one code.
 */
#include "LibComms/cloud/ZQCloudFile.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

ZQCloudFile::ZQCloudFile() {}
ZQCloudFile::~ZQCloudFile() {}

void ZQCloudFile::set_file_name(const std::string& path)
{
    m_fileName = file_name_part(path);
}

bool ZQCloudFile::is_available() const
{
    return true;
}

bool ZQCloudFile::is_downloading() const
{
    return false;
}

bool ZQCloudFile::is_uploading() const
{
    return false;
}

bool ZQCloudFile::is_starting() const
{
    return false;
}

bool ZQCloudFile::has_update()
{
    return false;
}

std::string ZQCloudFile::read()
{
    return std::string();
}

std::string ZQCloudFile::read_from(std::string& host, ZQDate& modified)
{
    // Both outputs are reset before the virtual read(), so a kind that overrides only read() still
    // returns its text, with no host or time left over from the caller.
    host.clear();
    modified = ZQDate();
    return read();
}

int ZQCloudFile::write(const std::string&)
{
    return ZQErrC_ok;
}

std::string ZQCloudFile::description() const
{
    return "???";
}

std::string ZQCloudFile::status_text()
{
    return "???";
}

// The order of the tests decides when several hold: a file both unavailable and starting gives 1,
// and one both downloading and uploading gives 2.
int ZQCloudFile::state() const
{
    if (!is_available())
        return 1;
    if (is_starting())
        return 0;
    if (is_downloading())
        return 2;
    if (is_uploading())
        return 3;
    return 4;
}

std::ostream& ZQCloudFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCloudFile", stream, indent);
    d.add("m_fileName", m_fileName);
    return stream;
}

} // namespace ZQTarvel
