// File > Open on a file that is no data file: the question waits for the
// user whatever the open window's updates do meanwhile, the window that
// was open keeps its file, and nothing ends the program.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

int window_count()
{
    return ZQApplicationQt::current()->db_manager_count();
}

// Whether anything asked the program to end: a loop started now ends at once then.
bool exit_requested()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    return loop.exec() != 7;
}

// The standard file dialog answering with one path.
struct Chooser {
    explicit Chooser(const QString& answer)
    {
        ZQFileSelectQt::set_standard_dialog(
            [answer](const ZQFileSelectQt::StandardRequest&) { return answer.toStdString(); });
    }
    ~Chooser() { ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog()); }
};

} // namespace

class TestZuvorMainOpenFail : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(zq_start_dialog_tests("tst_zuvormainopenfail", ".zqd"));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        f.home = &m_home;
    }
    void cleanupTestCase()
    {
        f.close_with_dialogs();
        ZuvorMainWindowFixture::end_suite();
    }

    void a_text_file_leaves_the_program_running_with_the_old_file()
    {
        QVERIFY(f.open());
        ZuvorMainQt* first = f.window;
        const std::string kept = first->file_name();
        const QString text = m_home.path("files/notes.zqd");
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(notes.write("Shopping: milk, bread\nCall the yard on Monday\n") > 0);
        notes.close();

        Chooser chooser(text);
        QString title, message;
        bool waited = false, stillLoaded = false, answered = false;
        int windowsWhileAsked = 0;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            if (QLabel* label = box->findChild<QLabel*>("messageField"))
                message = label->text();
            windowsWhileAsked = window_count();
            // The open window's update runs while the question waits: its
            // frequent timer would, some seconds on.
            (void)first->update_now();
            stillLoaded = first->ZuvorActionMgr::zuvor().is_loaded();
            // The question is still up for the user to answer, later.
            zq_when_modal_shown<ZQMessageBoxQt>([&, box](ZQMessageBoxQt* again) {
                waited = again == box;
                // Ok shows the details, which never end the program.
                zq_when_modal_shown<ZQErrorQt>([](ZQErrorQt* details) { details->close(); });
                for (QPushButton* b : again->findChildren<QPushButton*>())
                    if (b->text() == "Ok") {
                        answered = true;
                        QTest::mouseClick(b, Qt::LeftButton);
                        return;
                    }
                again->close();
            });
        });
        first->actionOpen->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(title, QString("Corrupt File"));
        QVERIFY2(message.contains(text), qPrintable(message));
        QCOMPARE(windowsWhileAsked, 2);
        QVERIFY(stillLoaded);
        QVERIFY(waited);
        // The window of the file that failed goes; the first one stays with its file.
        QTRY_COMPARE_WITH_TIMEOUT(window_count(), 1, 20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ZQApplicationQt::current()->db_manager(0), static_cast<ZQMainWindowQt*>(first));
        QVERIFY(first->ZuvorActionMgr::zuvor().is_loaded());
        QCOMPARE(first->file_name(), kept);
        QVERIFY(first->isVisible());
        QVERIFY(!exit_requested());
        // The text file is as it was.
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("Shopping: milk, bread\nCall the yard on Monday\n"));
    }
};

QTEST_MAIN(TestZuvorMainOpenFail)
#include "tst_zuvormainopenfail.moc"
