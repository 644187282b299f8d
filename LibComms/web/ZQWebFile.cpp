#include "LibComms/web/ZQWebFile.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QFile>

namespace ZQTarvel {

ZQWebFile::ZQWebFile(const ZQFile& file)
    : ZQFile(file), m_state(InStep), m_syncedTime(file.modified()), m_remoteTime(ZQDate::END_OF_TIME)
{
}

std::ostream& ZQWebFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWebFile", stream, indent);
    d.add_value("m_state", m_state);
    d.add("m_id", m_id);
    ZQFile::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZQWebFile::update_from_local(const ZQFile& reading, bool force, const ZQDate& baseline)
{
    ZQFile::operator=(reading);
    if (!m_syncedTime.is_valid() && baseline.is_valid())
        m_syncedTime = baseline;
    ZQDate limit = modified();
    limit.add(0, -1, 0);
    // A second or less of difference is file-system rounding, not an edit.
    const bool changed = m_syncedTime.is_valid() && modified().is_valid() && m_syncedTime < limit;
    if (changed || force) {
        m_state = LocalChange;
        m_syncedTime = modified();
    } else if (m_state == Missing) {
        m_state = InStep;
    }
    return ZQErrC_ok;
}

int ZQWebFile::update_from_remote(const std::string& id, const ZQDate& remoteTime)
{
    m_id = id;
    if (modified().is_valid()) {
        if (m_remoteTime.is_valid() && !(remoteTime > m_remoteTime))
            return ZQErrC_ok;
        m_remoteTime = remoteTime;
        if (!(m_remoteTime > modified()))
            return ZQErrC_ok;
    } else {
        m_remoteTime = remoteTime;
    }
    m_state = RemoteChange;
    return ZQErrC_ok;
}

int ZQWebFile::save_content(const QByteArray& bytes)
{
    // Written aside and renamed over the old copy, so a failed write never
    // leaves a cut-off file where the good one was, nor writes through a link.
    ZQ_CHECK(file_write_whole(path_name(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                              ZQFilePrivate, "fetched copy"));
    m_state = InStep;
    // A record new to this machine has no creation time yet: then the
    // access time is the remote time too.
    const ZQDate access = created().is_valid() ? created() : m_remoteTime;
    ZQ_CHECK(set_times(access, m_remoteTime));
    m_syncedTime = modified();
    return ZQErrC_ok;
}

void ZQWebFile::set_missing(bool missing)
{
    if (missing) {
        if (m_state == InStep)
            m_state = Missing;
    } else {
        m_state = InStep;
    }
}

} // namespace ZQTarvel
