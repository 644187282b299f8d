#pragma once
// The GUI side of the application object. It keeps the list of open database
// windows, which dialogs refresh after a change and which follow the
// application's status.
#include "LibGui/qt/ZQStatusPaint.h"
#include "LibCore/application/ZQApplication.h"

#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQMainWindowQt;

class ZQApplicationQt : public QObject, public ZQApplication
{
    Q_OBJECT
public:
    ZQApplicationQt(int argc, char** argv, const std::string& application, const std::string& title,
                    const std::string& extension, const std::string& release, const std::string& tag,
                    const std::string& date, const std::string& description, const std::string& company,
                    const std::string& domain, const std::string& copyright, const std::string& authors,
                    const std::string& logo, const std::string& email, const std::string& web,
                    const std::string& website);
    ~ZQApplicationQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Runs the event loop; the start-up steps run 100 ms into it. A loop
    // ended with a failure code returns the newest report's code.
    [[nodiscard]] int run_startup() override;
    [[nodiscard]] int run() { return run_startup(); }

    // The application object; an internal error "Missing ZQApplicationQt"
    // when it is not a GUI one.
    static ZQApplicationQt* instance();
    // The same without a report: null outside the GUI program.
    static ZQApplicationQt* current();

    // The status changes, then every open database window redraws its strip.
    void set_status(const std::string& status, double percentage, bool foreground, int delayMicro) override;
    void clear_status(const std::string& status, bool foreground) override;
    // A foreground status set as an operation ends, that stays after it: the
    // event loop comes next and paints the strips, the whole window under
    // each, and the operation does not wait for it.
    void set_status_after(const std::string& status);

    // The windows add themselves when built and remove themselves when destroyed.
    [[nodiscard]] int add_db_manager(ZQMainWindowQt* window);
    int remove_db_manager(ZQMainWindowQt* window);
    int db_manager_count() const { return static_cast<int>(m_dbManagers.size()); }
    ZQMainWindowQt* db_manager(int index) const;
    ZQMainWindowQt* first_db_manager() const { return db_manager(0); }

    // A file the desktop asks the program to open; the planner keeps it as
    // the file to load at start. Nothing here.
    virtual int open_file(const std::string& file);

    // A start-up argument that begins with the application's name and "://"
    // (in any case) is kept as the link to handle once a file has loaded, and
    // the argument is emptied, so it is not taken as a file name.
    int take_url_argument(std::string& argument);
    // Hands the kept link on, taken out first, so a link that must wait again
    // stays kept.
    int handle_pending_url();
    const std::string& pending_url() const { return m_pendingUrl; }
    // Links of the scheme that the program opens through the desktop come to
    // the receiver's url_scheme.
    static int register_url_handler(QObject* receiver, const std::string& scheme);

public Q_SLOTS:
    // The errors and the parameters, then the program's own start. A failed
    // set-up shows the error dialog and ends the loop with the failure's code
    // (the report stays pending); help and version output end it with 0.
    void app_started();
    // Hands the link's command, argument and query values to the first
    // database window once its database is loaded, and keeps only the latest
    // link until then. A link without "://" and a "/" or "?" after the
    // command is dropped.
    void url_scheme(const QUrl& url);

private:
    void set_status_painted(const std::string& status, double percentage, bool foreground, int delayMicro,
                            ZQStatusPaint paint);
    void update_window_status(ZQStatusPaint paint = ZQStatusPaint::AtOnce);

    std::vector<ZQMainWindowQt*> m_dbManagers;
    // Set while a status is set, whose first step clears the same text.
    bool m_settingStatus = false;
    // UTF-8.
    std::string m_pendingUrl;
};

} // namespace ZQTarvel
