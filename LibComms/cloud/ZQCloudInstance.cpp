/*
 * Owns at most one cloud file and forwards each question to it. set() picks the implementation
 * from the kind code; for a kind without one the pointer stays null, and the forwarding methods
 * answer with neutral values instead.
 */
#include "LibComms/cloud/ZQCloudInstance.h"

#include "LibComms/cloud/ZQGCloudFile.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalFile.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

ZQCloudInstance::ZQCloudInstance() {}

ZQCloudInstance::~ZQCloudInstance()
{
    // The virtual destructor of ZQCloudFile lets this delete whichever kind set() created; null is
    // harmless.
    delete m_cloudFile;
}

// Only 'l' and 'g' get a cloud file; 'i', 'n' and other codes leave none. The kind is stored as
// given, without passing through clamp_type().
int ZQCloudInstance::set(int kind, const std::string& fileName)
{
    if (kind != m_fileType) {
        m_fileType = kind;
        delete m_cloudFile;
        // Needed for kinds that create nothing, as the pointer would otherwise still refer to the
        // deleted object.
        m_cloudFile = nullptr;
        if (kind == 'l') {
            ZQLocalService::instance();
            m_cloudFile = new ZQLocalFile(std::string());
        } else if (kind == 'g') {
            ZQGCloudService::instance();
            m_cloudFile = new ZQGCloudFile();
        }
    }
    if (fileName != m_fileName)
        m_fileName = fileName;
    // Runs even when the name is unchanged: a new object was built without its name, and an
    // existing one may have been renamed through set_file_name().
    if (m_cloudFile)
        m_cloudFile->set_file_name(m_fileName);
    return ZQErrC_ok;
}

// For example, 'g' stays 'g' and 'x' becomes 'n'.
int ZQCloudInstance::clamp_type(int code)
{
    return code == 'l' || code == 'i' || code == 'g' ? code : 'n';
}

bool ZQCloudInstance::is_cloud_type(int code)
{
    return code == 'g' || code == 'i';
}

int ZQCloudInstance::state() const
{
    // Without a cloud file the state is 1, the code ZQCloudFile::state() gives for unavailable.
    return m_cloudFile ? m_cloudFile->state() : 1;
}

bool ZQCloudInstance::is_available() const
{
    return m_cloudFile && m_cloudFile->is_available();
}

bool ZQCloudInstance::is_downloading() const
{
    return m_cloudFile && m_cloudFile->is_downloading();
}

bool ZQCloudInstance::is_uploading() const
{
    return m_cloudFile && m_cloudFile->is_uploading();
}

bool ZQCloudInstance::is_starting() const
{
    return m_cloudFile && m_cloudFile->is_starting();
}

bool ZQCloudInstance::has_update()
{
    return m_cloudFile && m_cloudFile->has_update();
}

std::string ZQCloudInstance::read()
{
    return m_cloudFile ? m_cloudFile->read() : std::string();
}

std::string ZQCloudInstance::read_from(std::string& host, ZQDate& modified)
{
    if (m_cloudFile)
        return m_cloudFile->read_from(host, modified);
    // Clears what the caller passed in, so an old host or time cannot be taken for the result of
    // this read.
    host.clear();
    modified = ZQDate();
    return std::string();
}

// Without a cloud file the text is dropped and ok is returned; a caller that must know can check
// cloud_file() first.
int ZQCloudInstance::write(const std::string& text)
{
    if (!m_cloudFile)
        return ZQErrC_ok;
    ZQ_CHECK(m_cloudFile->write(text));
    return ZQErrC_ok;
}

// The new name lasts until the next set(), which applies the instance's name again.
void ZQCloudInstance::set_file_name(const std::string& name)
{
    if (m_cloudFile)
        m_cloudFile->set_file_name(name);
}

std::string ZQCloudInstance::description() const
{
    return m_cloudFile ? m_cloudFile->description() : std::string("???");
}

std::string ZQCloudInstance::status_text()
{
    return m_cloudFile ? m_cloudFile->status_text() : std::string("???");
}

std::ostream& ZQCloudInstance::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCloudInstance", stream, indent);
    d.add("m_fileType", std::string(1, static_cast<char>(m_fileType)));
    d.add("m_fileName", m_fileName);
    return stream;
}

} // namespace ZQTarvel
