#pragma once
#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQErrorBase.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibComms/web/ZQWebFile.h"

#include <QObject>
#include <QTimer>

#include <ostream>
#include <string>

namespace ZQTarvel {

// Base of the web services that keep one local folder in step with a remote
// file store. Lives on the main thread: the polling timer, the steps and the
// derived class's replies all run there.
class ZQWebService : public QObject, public ZQErrorBase
{
    Q_OBJECT

public:
    static constexpr int FirstInterval = 10000;
    static constexpr int LongestInterval = 120000;

    ZQWebService();
    ~ZQWebService() override;
    ZQWebService(const ZQWebService&) = delete;
    ZQWebService& operator=(const ZQWebService&) = delete;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int set_dir(const std::string& folder, const ZQDate& baseline);
    [[nodiscard]] virtual int start();
    [[nodiscard]] int stop();
    // Asks for a step soon; safe from any thread.
    void wake();

    [[nodiscard]] virtual int sync_step();
    virtual int upload_file(ZQWebFile* file);
    virtual int download_file(ZQWebFile* file);
    virtual int list_files();

    [[nodiscard]] int scan_dir();
    [[nodiscard]] int download_next();

    ZQWebFile* find_by_name(const std::string& name) const;
    ZQWebFile* find_by_id(const std::string& id) const;

    const std::string& dir() const { return m_dir; }
    int file_count() const { return m_file.count(); }
    ZQWebFile* file_at(int index) const { return m_file.get(index); }
    bool is_running() const { return m_running; }
    bool is_listed() const { return m_listed; }
    const ZQDate& sync_time() const { return m_syncTime; }
    int timer_interval() const { return m_timer.interval(); }
    bool timer_active() const { return m_timer.isActive(); }

Q_SIGNALS:
    void wake_up_signal();

public Q_SLOTS:
    void timer_triggred();

protected:
    void reset();
    // Appends a record the derived class made for a remote file.
    void add_file(ZQWebFile* file) { m_file.add(file); }

    std::string m_dir;
    ZQPtrArray<ZQWebFile> m_file;
    bool m_running = false;
    bool m_listed = false;
    ZQDate m_syncTime;
    QTimer m_timer;
};

} // namespace ZQTarvel
