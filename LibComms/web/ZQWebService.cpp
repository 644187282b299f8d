#include "LibComms/web/ZQWebService.h"

#include "LibCore/fileutils/ZQDirectory.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQWebStep.h"

#include <algorithm>

namespace ZQTarvel {

ZQWebService::ZQWebService()
{
    m_timer.setSingleShot(false);
    reset();
}

ZQWebService::~ZQWebService()
{
    m_timer.stop();
}

void ZQWebService::reset()
{
    m_file.clear();
    m_dir.clear();
    m_running = false;
    m_listed = false;
    m_syncTime = ZQDate::END_OF_TIME;
    // Queued both ways, so a step always runs later on this object's thread,
    // whichever thread asked for it.
    const auto how = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(&m_timer, &QTimer::timeout, this, &ZQWebService::timer_triggred, how);
    connect(this, &ZQWebService::wake_up_signal, this, &ZQWebService::timer_triggred, how);
}

std::ostream& ZQWebService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWebService", stream, indent);
    for (int i = 0; i < m_file.count(); ++i)
        d.add("m_file", zq_dump_object(*m_file.get(i)), i);
    d.add("m_dir", m_dir);
    return stream;
}

int ZQWebService::set_dir(const std::string& folder, const ZQDate& baseline)
{
    m_dir = folder;
    m_syncTime = baseline;
    return ZQErrC_ok;
}

int ZQWebService::start()
{
    m_running = true;
    m_timer.start(FirstInterval);
    ZQ_TRY
    {
        ZQ_CHECK(sync_step());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQWebService::stop()
{
    m_timer.stop();
    ZQ_TRY
    {
        ZQ_CHECK(sync_step());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

void ZQWebService::wake()
{
    // A service that was never started (or was stopped) is not woken.
    if (m_timer.isActive())
        emit wake_up_signal();
}

void ZQWebService::timer_triggred()
{
    const int status = zq_web_step(ZQ_HERE, [&] { return sync_step(); });
    if (error_show(status, ZQSevSerious) < ZQSevSerious) {
        // Every step waits longer than the one before; only a start or a
        // fetch brings the wait back. Setting the interval restarts a running
        // timer and leaves a stopped one stopped.
        const long long next = static_cast<long long>(m_timer.interval()) * 3 / 2;
        m_timer.setInterval(static_cast<int>(std::min<long long>(next, LongestInterval)));
    }
}

int ZQWebService::sync_step()
{
    ZQ_TRY
    {
        ZQ_CHECK(scan_dir());
        for (int i = 0; i < m_file.count(); ++i) {
            ZQWebFile* f = m_file.get(i);
            if (f && f->needs_upload())
                ZQ_CHECK(upload_file(f));
        }
        ZQ_CHECK(list_files());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQWebService::upload_file(ZQWebFile*)
{
    return ZQErrC_ok;
}

int ZQWebService::download_file(ZQWebFile*)
{
    return ZQErrC_ok;
}

int ZQWebService::list_files()
{
    return ZQErrC_ok;
}

int ZQWebService::scan_dir()
{
    if (m_dir.empty() || !dir_exists(m_dir))
        return ZQErrC_ok;
    for (int i = 0; i < m_file.count(); ++i)
        m_file.get(i)->set_missing(true);
    ZQ_TRY
    {
        ZQDirectory folder(m_dir);
        ZQ_CHECK(folder.read(false));
        for (int e = 0; e < folder.count(); ++e) {
            ZQFile* entry = folder.entry(e);
            // Only plain files are mirrored; a sub-folder has no remote copy.
            if (!entry || entry->is_directory())
                continue;
            ZQWebFile* known = nullptr;
            for (int i = 0; i < m_file.count() && !known; ++i)
                if (m_file.get(i)->path_name() == entry->path_name())
                    known = m_file.get(i);
            if (known) {
                ZQ_CHECK(known->update_from_local(*entry, false, m_syncTime));
                continue;
            }
            ZQWebFile* fresh = new ZQWebFile(*entry);
            // A baseline that is no real date is later than every time.
            if (m_syncTime.is_valid() && fresh->modified().is_valid() && fresh->modified() > m_syncTime)
                fresh->update_from_local(*entry, true, m_syncTime);
            m_file.add(fresh);
        }
    }
    ZQ_CATCH_RETHROW
    for (int i = m_file.count() - 1; i >= 0; --i)
        if (m_file.get(i)->is_missing())
            (void)m_file.remove_at(i); // The position is in range.
    return ZQErrC_ok;
}

int ZQWebService::download_next()
{
    for (int i = 0; i < m_file.count(); ++i) {
        ZQWebFile* f = m_file.get(i);
        if (!f->needs_download())
            continue;
        ZQ_TRY
        {
            ZQ_CHECK(download_file(f));
        }
        ZQ_CATCH_RETHROW
        m_timer.setInterval(FirstInterval);
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

ZQWebFile* ZQWebService::find_by_name(const std::string& name) const
{
    for (int i = 0; i < m_file.count(); ++i) {
        ZQWebFile* f = m_file.get(i);
        const std::string& p = f->path_name();
        const size_t cut = p.find_last_of("/\\");
        if ((cut == std::string::npos ? p : p.substr(cut + 1)) == name)
            return f;
    }
    return nullptr;
}

ZQWebFile* ZQWebService::find_by_id(const std::string& id) const
{
    for (int i = 0; i < m_file.count(); ++i)
        if (m_file.get(i)->id() == id)
            return m_file.get(i);
    return nullptr;
}

} // namespace ZQTarvel
