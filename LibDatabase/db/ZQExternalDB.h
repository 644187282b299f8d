#pragma once
// The record of one linked copy of the data file, as the store keeps it in
// its header. Until a copy has a cloud file attached it reports itself
// unavailable (state 1) with no news and no transfer; the cloud layer answers
// the state questions for the copies it serves.
#include "date/ZQDate.h"
#include "object/ZQObject.h"

#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQExternalDB : public ZQObject
{
public:
    ZQExternalDB(std::int32_t type = 0, const std::string& fileName = std::string());
    ZQExternalDB(const ZQExternalDB& other);
    ZQExternalDB& operator=(const ZQExternalDB& other);
    ~ZQExternalDB() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // 0 starting, 1 unavailable, 2 downloading, 3 uploading, 4 idle.
    virtual int state() const { return 1; }
    virtual bool has_news() const { return false; }
    virtual bool is_transferring() const { return false; }
    virtual bool is_pending() const { return false; }
    // Whether a write is due from the last synchronisation; a copy without a
    // cloud file never is.
    virtual bool is_due() const { return false; }
    // The cloud service's name, "???" without one.
    virtual std::string description() const { return "???"; }
    virtual std::string status_text() const { return std::string(); }

    bool warning() const { return m_dbWarning; }
    bool manual() const { return m_manual; }
    void set_manual(bool manual) { m_manual = manual; }
    const std::string& file_name() const { return m_fileName; }
    void set_last_push_time(const ZQDate& when) { m_lastPushTime = when; }
    // An empty text leaves the details alone.
    void set_details(const std::string& details);

    // The description, an empty line, then the details.
    std::string summary() const;
    // Lines on the last complete reload and the last write, then the status.
    std::string history() const;

    std::int32_t m_dbType;
    bool m_dbWarning = false;
    std::string m_details = "No new data to merge.";

private:
    bool m_manual = false;
    std::string m_fileName;
    ZQDate m_lastPushTime;
    ZQDate m_lastRepTime;
};

} // namespace ZQTarvel
