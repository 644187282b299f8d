#pragma once
// The running program: its identity texts, per-user folders, start-up steps,
// recent files and status messages. One application is registered at a time.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/application/ZQAppStatusEntry.h"
#include "LibDate/date/ZQDate.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQErrHandler;
class ZQParam;
class ZQParamCmdLine;
class ZQParamFile;

// "4.5" gives 4005: the first piece times 1000 plus the second.
int version_number(const std::string& version);

class ZQApplication : public ZQSingleton<ZQApplication>
{
public:
    static constexpr int MaxRecentFiles = 10;

    ZQApplication();
    ZQApplication(int argc, char** argv, const std::string& application, const std::string& title,
                  const std::string& extension, const std::string& release, const std::string& tag,
                  const std::string& date, const std::string& description, const std::string& company,
                  const std::string& domain, const std::string& copyright, const std::string& authors,
                  const std::string& logo, const std::string& email, const std::string& web,
                  const std::string& website);
    ~ZQApplication() override;
    ZQApplication(const ZQApplication&) = delete;
    ZQApplication& operator=(const ZQApplication&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    [[nodiscard]] virtual int setup_errors();
    [[nodiscard]] virtual int setup_parameters();
    [[nodiscard]] virtual int add_options(ZQParam& store, ZQParamCmdLine& declaration, ZQParamFile& userConfig);
    [[nodiscard]] virtual int run_startup();
    [[nodiscard]] virtual int start();
    virtual void set_status(const std::string& status, double percentage, bool foreground, int delayMicro);
    virtual void clear_status(const std::string& status, bool foreground);

    void clear();

    const std::string& application() const { return m_application; }
    const std::string& title() const { return m_title; }
    const std::string& extension() const { return m_extension; }
    const std::string& release() const { return m_release; }
    const std::string& tag() const { return m_tag; }
    const std::string& date() const { return m_date; }
    const std::string& description() const { return m_description; }
    const std::string& copyright() const { return m_copyright; }
    const std::string& logo() const { return m_logo; }
    const std::string& email() const { return m_email; }
    const std::string& web() const { return m_web; }
    const std::string& website() const { return m_website; }
    const std::string& attribution() const { return m_attribution; }
    const std::string& executable() const { return m_executable; }
    const ZQDate& start_time() const { return m_startTime; }

    // Folders: the platform's standard locations. The cache and data folders
    // are made (readable by the user only) when missing.
    std::string cache_dir() const;
    std::string config_dir() const;
    std::string data_dir() const;
    std::string documents_dir() const;
    std::string program_dir() const;
    std::string doc_dir() const;
    std::string scratch_dir() const;
    std::string error_log_path() const;
    std::string release_name() const;
    std::string versioned_name() const;
    std::string host_name();

    // Status messages.
    std::string current_status() const;

    // Recent files and the last session.
    [[nodiscard]] int add_recent_file(const std::string& path, int position);
    [[nodiscard]] int save_recent_files();
    void save_session(int count, bool storeFiles);
    void clear_session();
    [[nodiscard]] int load_recent_files();
    std::string last_file() const;
    static std::string bookmark_key(const std::string& path);

    // Work to end while everything the application holds still exists (a
    // background thread that reads its folders): run first when the
    // registered application goes, the last added first.
    void add_exit_step(void (*step)());

    // Makes the folder and its missing parents; those it makes are for the user only.
    // A failure is reported at the given severity (2 or 3).
    [[nodiscard]] static int make_private_dir(const std::string& path, int severity = ZQSevInternal);

    int m_argc = 0;
    std::vector<std::string> m_recentFile;
    std::vector<std::string> m_session;
    int m_recentWindows = 0;
    ZQPtrArray<ZQAppStatusEntry> m_foreground;
    ZQPtrArray<ZQAppStatusEntry> m_background;

protected:
    // The machine's name as the system gives it.
    virtual std::string machine_name() const;

    char** m_argv = nullptr;
    std::string m_executable;
    std::string m_application;
    std::string m_title;
    std::string m_extension;
    std::string m_release;
    std::string m_tag;
    std::string m_date;
    std::string m_description;
    std::string m_company;
    std::string m_domain;
    std::string m_copyright;
    std::string m_authors;
    std::string m_logo;
    std::string m_email;
    std::string m_web;
    std::string m_website;
    std::string m_attribution;
    ZQDate m_startTime;

private:
    void register_and_name();
    // The handlers that setup_errors added, taken away with this object.
    std::vector<ZQErrHandler*> m_handlers;
    std::vector<void (*)()> m_exitSteps;
};

} // namespace ZQTarvel
