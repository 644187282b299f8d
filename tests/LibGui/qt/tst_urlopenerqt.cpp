/*
 * Checks that URLs opened through ZQUrlOpener reach QDesktopServices, from the GUI thread and from
 * a worker. A recorder registered as the https handler takes the URLs, so no browser starts. Both
 * tests share that recorder, which is why the second clears it before it counts.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibGui/qt/ZQUrlOpenerQt.h"

#include <QDesktopServices>
#include <QThread>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Stands in for the desktop: keeps every URL it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void record(const QUrl& url) { urls.append(url); }
};

class TestUrlOpenerQt : public QObject
{
    Q_OBJECT
    UrlRecorder m_recorder;

private slots:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler("https", &m_recorder, "record");
        ZQUrlOpenerQt::install();
    }
    void cleanupTestCase()
    {
        ZQUrlOpener::install(nullptr);
        QDesktopServices::unsetUrlHandler("https");
    }

    void opens_through_the_desktop()
    {
        QCOMPARE(ZQUrlOpener::open("https://example.org/a b"), 0);
        QCOMPARE(m_recorder.urls.size(), 1);
        QCOMPARE(m_recorder.urls[0].toString(QUrl::FullyEncoded), QString("https://example.org/a%20b"));
    }

    void other_threads_queue_to_the_gui_thread()
    {
        m_recorder.urls.clear();
        int status = -1;
        QThread* worker = QThread::create([&] { status = ZQUrlOpener::open("https://example.org/late"); });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(status, 0);
        // The GUI thread was blocked in wait() and ran no events, so the worker's request is still
        // queued although open() returned 0. The QTRY_COMPARE below runs the event loop, which
        // delivers it.
        QVERIFY(m_recorder.urls.isEmpty());
        QTRY_COMPARE(m_recorder.urls.size(), 1);
        QCOMPARE(m_recorder.urls[0].path(), QString("/late"));
    }
};

QTEST_MAIN(TestUrlOpenerQt)
#include "tst_urlopenerqt.moc"
