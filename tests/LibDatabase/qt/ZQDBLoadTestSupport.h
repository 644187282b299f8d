#pragma once
// Fixtures of the loading and import overlays' tests: a receiver of their
// four endings, a driver that answers the modal boxes one after the other,
// and data files made, damaged and locked for a test.
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QPointer>
#include <QProcess>
#include <deque>
#include <functional>

namespace ZQTarvel {

// Which ending came, with its name.
class LoadAnswers : public QObject
{
    Q_OBJECT
public:
    using string = std::string;
    QStringList completed;
    QStringList created;
    int failed = 0;
    int cancelled = 0;
    // Whether a load overlay still showed when an ending arrived.
    bool overlayShown = false;
    QWidget* window = nullptr;
    int endings() const { return completed.size() + created.size() + failed + cancelled; }
    ZQSlotQt on_complete() { return ZQSlotQt(this, SLOT(complete(string))); }
    ZQSlotQt on_create() { return ZQSlotQt(this, SLOT(create(string))); }
    ZQSlotQt on_fail() { return ZQSlotQt(this, SLOT(fail())); }
    ZQSlotQt on_cancel() { return ZQSlotQt(this, SLOT(cancel())); }
public Q_SLOTS:
    void complete(const string& name) { note(); completed << QString::fromStdString(name); }
    void create(const string& name) { note(); created << QString::fromStdString(name); }
    void fail() { note(); ++failed; }
    void cancel() { note(); ++cancelled; }

private:
    void note()
    {
        if (!window)
            return;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->inherits("ZQTarvel::ZQDBLoadQt") && w->isVisible())
                overlayShown = true;
    }
};

// Answers the modal widgets as they come, one step each, and keeps what
// the boxes said. A modal that no step is left for is closed, so that a
// failing test ends rather than hangs.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;
    QStringList titles;
    QStringList texts;
    QList<QStringList> buttons;

    ModalDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::tick);
        m_timer.start(10);
    }
    // Presses the button of the message box with that label.
    void press(const QString& label)
    {
        m_steps.push_back([this, label](QWidget* w) {
            keep(w);
            if (QPushButton* b = zq_bar_button(w, label))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                w->close();
        });
    }
    void then(Step step) { m_steps.push_back(step); }
    bool done() const { return m_steps.empty(); }

private:
    void keep(QWidget* w)
    {
        titles << w->windowTitle();
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texts << l->text();
        buttons << zq_button_texts(w);
    }
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last) {
            ++m_idle;
            return;
        }
        if (m_steps.empty()) {
            if (++m_idle > 300)
                modal->close();
            return;
        }
        m_idle = 0;
        m_last = modal;
        Step step = m_steps.front();
        m_steps.pop_front();
        step(modal);
    }
    QTimer m_timer;
    std::deque<Step> m_steps;
    QPointer<QWidget> m_last;
    int m_idle = 0;
};

// A data file of the test database with the given number of top objects, closed again.
inline bool make_data_file(const QString& file, int objects = 1)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    RecordingDB db;
    if (db.create_file(file.toStdString(), true) != ZQErrC_ok)
        return false;
    for (int i = 0; i < objects; ++i) {
        std::unique_ptr<ZQDBObject> node(new TestNode);
        if (db.add_object(node, &db, "CH", "Item", -1, "Add object") != ZQErrC_ok)
            return false;
    }
    return db.save(ZQSave::Stamp) == ZQErrC_ok && db.close() == ZQErrC_ok;
}

inline QString scratch_stem(const QString& file)
{
    return QString::fromStdString(zq_scratch_stem(file.toStdString()));
}

// A lock file naming a live helper process of this host as its holder.
struct LockHolder {
    QProcess process;
    bool hold(const QString& file)
    {
        process.start("sleep", QStringList() << "60");
        if (!process.waitForStarted())
            return false;
        const QString lock = QString::fromStdString(zq_working_stem(file.toStdString()) + ".dblock");
        const QByteArray content = QByteArray::number(process.processId()) + "\nsleep\n"
                                   + QSysInfo::machineHostName().toLocal8Bit() + "\n";
        return test_write_file(lock, content);
    }
    ~LockHolder()
    {
        process.kill();
        process.waitForFinished();
    }
};

// The state each overlay test starts from: a folder of its own, a window on
// a database with nothing loaded, and a receiver of the endings.
class OverlayTest : public QObject
{
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<RecordingDB> m_db;
    std::unique_ptr<TestWindow> m_window;
    std::unique_ptr<LoadAnswers> m_answers;
    int m_fileNo = 0;

    QString path(const QString& name) { return m_dir.path() + QString("/t%1/").arg(m_fileNo) + name; }
    RecordingDB& db() { return *m_db; }
    void start_test()
    {
        ++m_fileNo;
        QDir().mkpath(path(QString()));
        m_db.reset(new RecordingDB);
        m_window.reset(new TestWindow(m_db.get()));
        m_window->show();
        m_answers.reset(new LoadAnswers);
        m_answers->window = m_window.get();
        ZQError::instance()->clear();
    }
    void end_test()
    {
        m_window.reset();
        if (m_db->is_loaded())
            QCOMPARE(m_db->close(), ZQErrC_ok);
        m_db.reset();
        m_answers.reset();
        ZQError::instance()->clear();
    }
};

} // namespace ZQTarvel
