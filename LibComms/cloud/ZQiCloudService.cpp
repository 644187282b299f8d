#include "LibComms/cloud/ZQiCloudService.h"

#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQTextFile.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQMutexLocker.h"

#include <QCoreApplication>
#include <mutex>

namespace ZQTarvel {

namespace {

// Read by the service's thread, set by tests on the main thread.
std::mutex s_rootLock;
std::string s_root;

} // namespace

void ZQiCloudService::set_container_root(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_rootLock);
    s_root = folder;
}

std::string ZQiCloudService::container_root()
{
    std::lock_guard<std::mutex> lock(s_rootLock);
    return s_root;
}

ZQiCloudService::ZQiCloudService() {}

ZQiCloudService* ZQiCloudService::instance()
{
    static ZQiCloudService* s_instance = [] {
        ZQiCloudService* made = new ZQiCloudService();
        // The base construction reset it as a plain service: its own index path applies now.
        made->reset();
        // A thread that does not start is reported where it fails; the service then syncs nothing.
        (void)zq_cloud_start_thread(made);
        // The poll reads the application's statics: it ends with the
        // application object, never during the process's exit.
        qAddPostRoutine([] {
            if (ZQiCloudService::instance()->isRunning())
                ZQiCloudService::instance()->stop();
        });
        return made;
    }();
    return s_instance;
}

std::string ZQiCloudService::container_path(const std::string& name) const
{
    const std::string root = container_root();
    if (root.empty() || name.empty() || !zq_cloud_plain_name(name, false))
        return std::string();
    return file_join(root, name);
}

std::string ZQiCloudService::index_path() const
{
    return container_path(ZQApplication::instance()->application() + "-iCloud-index.txt");
}

std::string ZQiCloudService::host_file_path(const std::string& path) const
{
    return container_path(file_name_part(path));
}

int ZQiCloudService::write_file(const std::string& path, const std::string& text)
{
    const std::string name = zq_cloud_host_file(path, m_host);
    const std::string copy = zq_cloud_plain_name(m_host, true) ? container_path(name) : std::string();
    ZQ_CHECK(zq_write_text_file(copy, text, copy_sharing()));
    ZQ_CHECK(record_write(file_name_part(path)));
    return ZQErrC_ok;
}

int ZQiCloudService::poll()
{
    ZQ_CHECK(ZQCloudService::poll());
    ZQMutexLocker lock(&m_mutex);
    for (ZQCFile* f : m_file) {
        if (!f->is_active() || f->host() == m_host)
            continue;
        const std::string path = container_path(f->host_file());
        if (!path.empty())
            // A copy that cannot be read now is read again at the next poll.
            (void)f->read_if_changed(path);
    }
    return ZQErrC_ok;
}

std::ostream& ZQiCloudService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQiCloudService", stream, indent);
    ZQCloudService::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
