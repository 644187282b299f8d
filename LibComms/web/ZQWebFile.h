#pragma once
#include "LibDate/date/ZQDate.h"
#include "LibCore/fileutils/ZQFile.h"

#include <QByteArray>

#include <cstdint>
#include <ostream>
#include <string>

namespace ZQTarvel {

// One file of a mirrored folder with its sync state against the remote store.
class ZQWebFile : public ZQFile
{
public:
    enum State {
        InStep = 0,
        LocalChange = 1,
        Sending = 2,
        RemoteChange = 3,
        Fetching = 4,
        Missing = 5,
    };

    explicit ZQWebFile(const ZQFile& file);
    ZQWebFile(const ZQWebFile& other) = default;
    ZQWebFile& operator=(const ZQWebFile& other) = default;
    ~ZQWebFile() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int update_from_local(const ZQFile& reading, bool force, const ZQDate& baseline);
    int update_from_remote(const std::string& id, const ZQDate& remoteTime);
    // Writes a fetched copy and gives it the remote modification time.
    [[nodiscard]] int save_content(const QByteArray& bytes);

    void set_missing(bool missing);
    void set_in_step() { m_state = InStep; }
    void set_uploading() { m_state = Sending; }
    void set_downloading() { m_state = Fetching; }
    void set_id(const std::string& id) { m_id = id; }
    // A send or fetch that ended without completing waits to be tried again.
    void retry_transfer()
    {
        if (m_state == Sending)
            m_state = LocalChange;
        else if (m_state == Fetching)
            m_state = RemoteChange;
    }

    bool needs_upload() const { return m_state == LocalChange; }
    bool is_sending() const { return m_state == Sending; }
    bool needs_download() const { return m_state == RemoteChange; }
    bool is_receiving() const { return m_state == RemoteChange || m_state == Fetching; }
    bool is_missing() const { return m_state == Missing; }

    int state() const { return m_state; }
    const ZQDate& synced_time() const { return m_syncedTime; }
    const std::string& id() const { return m_id; }

private:
    std::int32_t m_state = InStep;
    ZQDate m_syncedTime;
    ZQDate m_remoteTime;
    std::string m_id;
};

} // namespace ZQTarvel
