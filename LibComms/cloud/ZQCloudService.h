#pragma once
// Base of the cloud services: the index records of one cloud folder, this
// host's writes into it and the copies read from other hosts. A service is a
// thread that polls the index when started; otherwise the operations that
// need fresh data refresh it on the caller's thread.
#include "LibComms/cloud/ZQCFile.h"
#include "LibDate/date/ZQDate.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibComms/thread/ZQCondVar.h"
#include "LibComms/thread/ZQMutex.h"
#include "LibComms/thread/ZQThread.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQCloudService : public ZQThread
{
public:
    // The poll interval of a running service, and how long the main thread
    // waits for a poll in progress before it answers as if nothing were there.
    static constexpr int PollMilliseconds = 5000;
    static constexpr int LockMilliseconds = 100;

    ZQCloudService();
    ~ZQCloudService() override;
    ZQCloudService(const ZQCloudService&) = delete;
    ZQCloudService& operator=(const ZQCloudService&) = delete;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int execute() override;

    [[nodiscard]] virtual int read_file(const std::string& fileName, std::string& text);
    // The same read; host and modified, when given, get the origin of the text.
    [[nodiscard]] int read_file(const std::string& fileName, std::string& text, std::string* host, ZQDate* modified);
    virtual int write_file(const std::string& path, const std::string& text);
    virtual std::string host_file_path(const std::string& path) const;
    virtual std::string status_text();
    virtual std::string index_path() const;
    [[nodiscard]] virtual int poll();
    [[nodiscard]] virtual int update();

    int reset();
    std::vector<std::string> file_names();
    bool has_update(const std::string& fileName);

    // Who may read the copies and the index this host writes.
    virtual ZQFileSharing copy_sharing() const { return ZQFilePrivate; }

    [[nodiscard]] int read_index();
    [[nodiscard]] int write_index();
    [[nodiscard]] int record_write(const std::string& fileName);

    // Ends a running poll loop: request, wake, wait.
    int stop();
    // Cuts the current wait short so the thread polls at once.
    void wake();

    // For callers holding the service mutex, and for tests.
    ZQMutex* service_mutex() { return &m_mutex; }
    const ZQPtrArray<ZQCFile>& records() const { return m_file; }
    const std::string& index_file() const { return m_indexFile; }
    const ZQDate& index_read() const { return m_indexRead; }
    const std::string& host() const { return m_host; }

protected:
    // The index refresh shared by poll and update; the caller holds the lock
    // or is the only thread driving the service.
    [[nodiscard]] int refresh_index();
    // A copy of a record read from a folder, checked before it is used: its
    // names become a path.
    bool usable_record(const ZQCFile& record) const;

    ZQPtrArray<ZQCFile> m_file;
    std::string m_indexFile;
    ZQDate m_indexRead;
    std::string m_host;
    ZQMutex m_mutex;
    ZQCondVar m_wait;
};

[[nodiscard]] int zq_cloud_start_thread(ZQCloudService* service);
// Start-up: creates the drive's mirrored folder, gives the drive client that
// folder and its credentials (the settings' when both are empty), then makes
// the three services.
[[nodiscard]] int zq_cloud_setup(const std::string& clientId, const std::string& clientSecret);
// Every service forgets what it has read; the next update reads every
// followed copy again.
int zq_cloud_forget_reads();

} // namespace ZQTarvel
