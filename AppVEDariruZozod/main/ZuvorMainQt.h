#pragma once
// The planner's main window, for now the database window alone: it owns the
// zuvor of one data file, opens the start file through the store, shows what
// it opened and, once the file has loaded, hands on a link that waited for it.
#include "db/ZQDBManager.h"
#include "qt/ZQMainWindowQt.h"

#include <memory>
#include <string>

class QLabel;

namespace ZQTarvel {

class Zuvor;

class ZuvorMainQt : public ZQMainWindowQt, public ZQDBManager
{
    Q_OBJECT
public:
    // Makes the zuvor and the window (deleted when closed, form 1 the project
    // window "ProjectMainQt"), shows it and starts loading the file (an empty
    // name: the last session's, the most recent or the default data file).
    // The user, when not empty, is kept as the start-up user; startMode and
    // option are for the full window's start.
    static int create(const std::string& fileName, int startMode, const std::string& user, int form, int option,
                      ZuvorMainQt** out);
    ~ZuvorMainQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    Zuvor* zuvor() const { return m_zuvor.get(); }
    const std::string& start_user() const { return m_startUser; }
    // The file being opened or open; empty before the start.
    const std::string& start_file() const { return m_startFile; }

Q_SIGNALS:
    // The load has ended; status is its outcome.
    void load_finished(int status);

public Q_SLOTS:
    // Opens the start file; the default data file is made when missing.
    void load_start_file();
    // After a load: the recent files, the display and the waiting link.
    void db_loaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ZuvorMainQt(Zuvor* zuvor, const std::string& user, int form);
    int start(const std::string& fileName);

    std::unique_ptr<Zuvor> m_zuvor;
    std::string m_startUser;
    std::string m_startFile;
    bool m_startIsDefault = false;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_contentLabel = nullptr;
};

} // namespace ZQTarvel
