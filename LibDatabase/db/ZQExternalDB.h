#pragma once
// One linked copy of the data file, as the store keeps it in its header: the
// kind of storage and the copy's name, when this database last wrote the copy
// and was last replaced by it, and which hosts' writes have been merged in.
// The cloud instance reaches the copy.
#include "LibComms/cloud/ZQCloudInstance.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQExternalDBMerge.h"
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQExternalDB : public ZQObject
{
public:
    // Merge records older than this are dropped when a link is read or written.
    static constexpr int MergeKeepSeconds = 604800;

    ZQExternalDB(std::int32_t type = 0, const std::string& fileName = std::string());
    // A copy has no cloud file until its instance is set again.
    ZQExternalDB(const ZQExternalDB& other);
    ZQExternalDB& operator=(const ZQExternalDB& other);
    ~ZQExternalDB() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // The cloud file's answers; without one: unavailable, nothing moving.
    bool is_available() const;
    bool is_downloading() const;
    bool is_uploading() const;
    bool is_starting() const;
    // 0 starting, 1 unavailable, 2 downloading, 3 uploading, 4 idle.
    virtual int state() const;
    // Another host's data waits; never for a link without a file name.
    bool has_update() const;
    // What the store asks: news for the foreground, and the transfers that
    // keep a data file from being closed. A service that cannot be used has
    // nothing under way, whatever its client says before a first listing.
    virtual bool has_news() const { return has_update(); }
    virtual bool is_transferring() const { return is_available() && is_uploading(); }
    virtual bool is_pending() const { return is_available() && is_downloading(); }
    // A synchronisation is due: another host's copy has arrived since the
    // last one. A copy without a cloud file never is.
    virtual bool is_due() const { return has_update(); }
    // The cloud service's name, "???" without one.
    virtual std::string description() const;
    virtual std::string status_text() const;
    // The text of a copy with news, or empty; host and modified, when given,
    // get the writing host and the time its file changed, as the service knows them.
    std::string read_copy(std::string* host = nullptr, ZQDate* modified = nullptr);
    [[nodiscard]] int write_copy(const std::string& text);

    // The copy may be written now.
    bool can_write() const;
    // Cloud copies follow the data file's name; a shared-folder copy keeps its own.
    void follow_file_name(const std::string& name);
    // The end-of-time date when the host has no merge record.
    ZQDate merged_write_time(const std::string& host) const;
    void record_merge(const ZQDate& write, const std::string& host);
    bool has_new_data(const ZQDate& copyWrite, const ZQDate& lastPush, const std::string& copyHost) const;
    bool is_after_last_sync(const ZQDate& time) const;
    // Drops merge records without a host or a valid time, and those older than a week.
    void prune_merges();

    bool warning() const { return m_dbWarning; }
    bool manual() const { return m_manual; }
    void set_manual(bool manual) { m_manual = manual; }
    const std::string& file_name() const { return m_fileName; }
    const ZQDate& last_push_time() const { return m_lastPushTime; }
    void set_last_push_time(const ZQDate& when) { m_lastPushTime = when; }
    const ZQDate& last_replace_time() const { return m_lastRepTime; }
    void mark_replaced();
    // An empty text leaves the details alone.
    void set_details(const std::string& details);
    const ZQPtrArray<ZQExternalDBMerge>& merges() const { return m_merge; }
    ZQCloudInstance& cloud_instance() const { return m_file; }

    // A copy that would not load is passed over until its file changes: the
    // next read of the same host, modification time and text is not tried again.
    void remember_bad_copy(const std::string& host, const ZQDate& modified, const std::string& text,
                           const std::string& message);
    bool is_bad_copy(const std::string& host, const ZQDate& modified, const std::string& text) const;

    // The description, an empty line, then the details.
    std::string summary() const;
    // Lines on the last complete reload, the merges and the last write, then the status.
    std::string sync_report() const;

    std::int32_t m_dbType = 'n';
    bool m_dbWarning = false;
    std::string m_details = "No new data to merge.";

private:
    void copy_members(const ZQExternalDB& other);

    bool m_manual = false;
    std::string m_fileName;
    ZQPtrArray<ZQExternalDBMerge> m_merge;
    ZQDate m_lastPushTime;
    ZQDate m_lastRepTime;
    // Its questions refresh the cloud service's view, not this record.
    mutable ZQCloudInstance m_file;
    // The copy that would not load (run-time only).
    std::string m_badHost;
    ZQDate m_badModified;
    std::size_t m_badHash = 0;
    std::size_t m_badSize = 0;
    std::string m_badMessage;
};

} // namespace ZQTarvel
