/*
 * Opens one data file in a window in two steps: create builds and shows the window, and a timer
 * then starts the load from the event loop. start settles the path and leaves it in m_startFile,
 * which load_start_file, db_loaded and do_update_display read. The outcome goes out through
 * load_finished on the failure path as well as on success. After a good load, db_loaded updates
 * the recent files and the display before it turns to the waiting link.
 */
#include "main/ZuvorMainQt.h"

#include "application/ZQApplication.h"
#include "db/ZQDatabase.h"
#include "fileutils/ZQFileUtils.h"
#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "qt/ZQApplicationQt.h"
#include "zuvor/Zuvor.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ZQTarvel {

namespace {

// The length comes from the string itself, so a text with a zero byte in it is converted whole.
QString zmain_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

// ZQDBManager gets the raw pointer while m_zuvor takes the ownership, so the caller must not
// delete the zuvor.
ZuvorMainQt::ZuvorMainQt(Zuvor* zuvor, const std::string& user, int form)
    : ZQMainWindowQt(nullptr), ZQDBManager(zuvor), m_zuvor(zuvor), m_startUser(user)
{
    setObjectName(form == 1 ? "ProjectMainQt" : "ZuvorMainQt");
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget* central = new QWidget(this);
    central->setObjectName("mainFrame");
    QVBoxLayout* layout = new QVBoxLayout(central);
    m_fileLabel = new QLabel(central);
    m_fileLabel->setObjectName("fileLabel");
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_contentLabel = new QLabel(central);
    m_contentLabel->setObjectName("contentLabel");
    m_contentLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_contentLabel);
    layout->addStretch(1);
    setCentralWidget(central);
    statusBar()->setObjectName("statusStrip");
    const QFontMetrics metrics(font());
    // A size in text units, set before start calls restore_geometry: at 7 pixels a character and
    // 16 a line it is 700 by 480.
    resize(metrics.averageCharWidth() * 100, metrics.height() * 30);
    if (ZQApplicationQt* app = ZQApplicationQt::current())
        app->add_db_manager(this);
}

ZuvorMainQt::~ZuvorMainQt()
{
    // This body runs before the members are destroyed, so the application drops the manager while
    // its zuvor still exists.
    if (ZQApplicationQt* app = ZQApplicationQt::current())
        app->remove_db_manager(this);
}

int ZuvorMainQt::create(const std::string& fileName, int startMode, const std::string& user, int form, int option,
                        ZuvorMainQt** out)
{
    if (out)
        *out = nullptr;
    ZuvorMainQt* window = new ZuvorMainQt(new Zuvor, user, form);
    const int status = window->start(fileName);
    if (error_is_failure(status)) {
        // The checks in start come before show, so a window that failed there gets no close event
        // to delete it and must be deleted by hand.
        delete window;
        return error_add_context(ZQ_HERE);
    }
    if (out)
        *out = window;
    return ZQErrC_ok;
}

int ZuvorMainQt::start(const std::string& fileName)
{
    std::string path = fileName;
    // choose_start_file can replace the path; its answer is kept for load_start_file, which passes
    // it on to open.
    m_startIsDefault = choose_start_file(path, std::string());
    // Working files are named from the file's full path.
    m_startFile = QFileInfo(zmain_utf8(path)).absoluteFilePath().toStdString();
    restore_geometry(this);
    ZQ_CHECK(do_update_display());
    show();
    // The window is drawn before the file is read.
    QTimer::singleShot(0, this, &ZuvorMainQt::load_start_file);
    return ZQErrC_ok;
}

// Reached through the zero timer in start. The timer is tied to this window, so the call is
// dropped if the window is destroyed first.
void ZuvorMainQt::load_start_file()
{
    statusBar()->showMessage(tr("Loading %1").arg(zmain_utf8(m_startFile)));
    int status = ZQErrC_ok;
    try {
        status = m_zuvor->open(m_startFile, m_startIsDefault, std::string(), true, true, true);
    } catch (const ZQErrDetails&) {
        // A thrown report becomes a status, so that both ways of failing share the branch below.
        status = error_current_code();
    }
    if (error_is_failure(status)) {
        // What was read so far stays in memory, unloaded: closing would
        // clean the file's leftovers, which may be the only copy of the edits.
        statusBar()->showMessage(tr("Not loaded"));
        error_add_context(ZQ_HERE);
        // The labels and the listeners of load_finished learn of the failure before error_show
        // reports it.
        do_update_display();
        emit load_finished(status);
        error_show(status, 2);
        return;
    }
    db_loaded();
    emit load_finished(ZQErrC_ok);
}

void ZuvorMainQt::db_loaded()
{
    statusBar()->showMessage(tr("Loaded"), 5000);
    int status = ZQApplication::instance()->add_recent_file(m_startFile, 0);
    if (!error_is_failure(status))
        status = do_update_display();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), 2);
    // Runs even when the recent files or the display failed, since the data itself is loaded by
    // now.
    if (ZQApplicationQt* app = ZQApplicationQt::current())
        error_show(app->handle_pending_url(), 2);
}

int ZuvorMainQt::do_update_display()
{
    const QString title = zmain_utf8(ZQApplication::instance()->title());
    const bool loaded = m_zuvor->is_loaded();
    const QString name = zmain_utf8(file_name_part(m_startFile));
    // With the name plan.zqd the title starts with "plan.zqd - "; without a name the program's
    // title stands alone.
    setWindowTitle(name.isEmpty() ? title : name + " - " + title);
    m_fileLabel->setText(tr("Data file: %1").arg(zmain_utf8(m_startFile)));
    m_contentLabel->setText(loaded ? tr("Entries at the top level: %1").arg(m_zuvor->root_entry_count())
                                   : tr("The data file is not loaded."));
    return ZQErrC_ok;
}

void ZuvorMainQt::closeEvent(QCloseEvent* event)
{
    // The window closes anyway: a failed save leaves the file and its session as they were.
    error_show(save_if_changed(false), 2);
    ZQMainWindowQt::closeEvent(event);
}

std::ostream& ZuvorMainQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorMainQt", stream, indent);
    d.add("m_startUser", m_startUser);
    d.add("m_startFile", m_startFile);
    d.section("Base Class");
    ZQMainWindowQt::dump(d.stream(), d.indent() + 1);
    ZQDBManager::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
