/*
 * Connects one data file to the drive by passing its m_fileName to the single ZQGCloudService,
 * which holds the records and text for all such files. The object keeps no text or transfer state
 * itself: the is_ methods ask ZQGoogleService afresh on each call, and read goes through
 * read_from.
 */
#include "LibComms/cloud/ZQGCloudFile.h"

#include "LibComms/cloud/ZQGCloudService.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQGoogleService.h"

namespace ZQTarvel {

ZQGCloudFile::ZQGCloudFile() {}
ZQGCloudFile::~ZQGCloudFile() {}

bool ZQGCloudFile::is_available() const
{
    return ZQGoogleService::instance()->has_client();
}

bool ZQGCloudFile::is_downloading() const
{
    return ZQGoogleService::instance()->has_downloads();
}

bool ZQGCloudFile::is_uploading() const
{
    return ZQGoogleService::instance()->has_uploads();
}

// True only between having a client and being signed in; without a client it is false, as is
// is_available.
bool ZQGCloudFile::is_starting() const
{
    const ZQGoogleService* client = ZQGoogleService::instance();
    return client->has_client() && !client->is_signed_in();
}

bool ZQGCloudFile::has_update()
{
    return ZQGCloudService::instance()->has_update(m_fileName);
}

std::string ZQGCloudFile::read()
{
    std::string host;
    ZQDate modified;
    return read_from(host, modified);
}

std::string ZQGCloudFile::read_from(std::string& host, ZQDate& modified)
{
    std::string text;
    if (error_is_failure(ZQGCloudService::instance()->read_file(m_fileName, text, &host, &modified)))
        text.clear();
    return text;
}

int ZQGCloudFile::write(const std::string& text)
{
    ZQ_CHECK(ZQGCloudService::instance()->write_file(m_fileName, text));
    // Reached only once the copy and its index entry are written, so the client does not wake to a
    // half-finished write.
    ZQGoogleService::instance()->wake();
    return ZQErrC_ok;
}

std::string ZQGCloudFile::description() const
{
    return "Google Drive";
}

std::string ZQGCloudFile::status_text()
{
    return ZQGCloudService::instance()->status_text();
}

std::ostream& ZQGCloudFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGCloudFile", stream, indent);
    ZQCloudFile::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
