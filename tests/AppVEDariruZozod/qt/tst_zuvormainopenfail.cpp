// File > Open on a file that is no data file: the question waits for the
// user whatever the open window's updates do meanwhile, the window that
// was open keeps its file, and nothing ends the program.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQLockFile.h"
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

    // A file that this program never wrote is refused in the window that
    // asked for it: no second window comes, and nothing offers to delete
    // it or to put another file in its place.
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
        QStringList buttons;
        bool waited = false, stillLoaded = false, answered = false;
        int windowsWhileAsked = 0;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            if (QLabel* label = box->findChild<QLabel*>("messageField"))
                message = label->text();
            buttons = zq_button_texts(box);
            windowsWhileAsked = window_count();
            // The open window's update runs while the box waits: its
            // frequent timer would, some seconds on.
            (void)first->update_now();
            stillLoaded = first->ZuvorActionMgr::zuvor().is_loaded();
            // The box is still up for the user to answer, later.
            zq_when_modal_shown<ZQMessageBoxQt>([&, box](ZQMessageBoxQt* again) {
                waited = again == box;
                if (QPushButton* b = zq_bar_button(again, buttons.value(0))) {
                    answered = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
                again->close();
            });
        });
        first->actionOpen->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(title, QString("Load File"));
        QVERIFY2(message.contains(text) && message.contains("not a data file"), qPrintable(message));
        QCOMPARE(buttons.size(), 1);
        QVERIFY2(!buttons.contains("Delete") && !buttons.contains("Auto-Saved"), qPrintable(buttons.join(",")));
        QCOMPARE(windowsWhileAsked, 1);
        QVERIFY(stillLoaded);
        QVERIFY(waited);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window_count(), 1);
        QCOMPARE(ZQApplicationQt::current()->db_manager(0), static_cast<ZQMainWindowQt*>(first));
        QVERIFY(first->ZuvorActionMgr::zuvor().is_loaded());
        QCOMPARE(first->file_name(), kept);
        QVERIFY(first->isVisible());
        QVERIFY(!exit_requested());
        // The text file is as it was, and nothing was set beside it.
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("Shopping: milk, bread\nCall the yard on Monday\n"));
        QVERIFY(!QFile::exists(text + ".bak"));
    }

    // A planner file cut short does not open; the user puts the good copy
    // back and opens it again while the program runs: it opens in a window
    // of its own without a question, and meanwhile no lock of it was left
    // for another writer to meet.
    void a_mended_file_opens_again()
    {
        if (!f.window)
            QVERIFY(f.open());
        ZuvorMainQt* first = f.window;
        const QString file = f.make_file();
        QVERIFY(!file.isEmpty());
        const QString good = m_home.path("files/good-copy.zqd");
        QVERIFY(QFile::copy(file, good));
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        const QByteArray whole = damaged.readAll();
        damaged.close();
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(damaged.write(whole.left(whole.size() / 2)) > 0);
        damaged.close();
        const QString lockName = QString::fromStdString(zq_working_stem(file.toStdString()) + ZQLockFile::Extension);

        Chooser chooser(file);
        QString title;
        bool answered = false;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            zq_when_modal_shown<ZQErrorQt>([](ZQErrorQt* details) { details->close(); });
            if (QPushButton* ok = zq_bar_button(box, "Ok")) {
                answered = true;
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
            box->close();
        });
        first->actionOpen->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(title, QString("Corrupt File"));
        QTRY_COMPARE_WITH_TIMEOUT(window_count(), 1, 20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!QFile::exists(lockName), qPrintable(lockName));
        ZQLockFile other;
        QCOMPARE(other.lock(file.toStdString(), false), ZQErrC_ok);
        QCOMPARE(other.unlock(), ZQErrC_ok);

        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(good, file));
        QStringList asked;
        const ZQModalLookout lookout = zq_modal_lookout<ZQMessageBoxQt>([&asked](ZQMessageBoxQt* box) {
            asked << box->windowTitle();
            if (QLabel* label = box->findChild<QLabel*>("messageField"))
                asked << label->text();
            box->close();
        });
        first->actionOpen->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(*lookout, 20000);
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join("\n")));
        QTRY_COMPARE_WITH_TIMEOUT(window_count(), 2, 20000);
        auto* second = dynamic_cast<ZuvorMainQt*>(ZQApplicationQt::current()->db_manager(1));
        QVERIFY(second && second != first);
        QTRY_VERIFY_WITH_TIMEOUT(second->started(), 20000);
        QVERIFY(second->ZuvorActionMgr::zuvor().is_loaded());
        QCOMPARE(QString::fromStdString(second->file_name()), file);
        QVERIFY(QFile::exists(lockName));
        second->close();
        QTRY_COMPARE_WITH_TIMEOUT(window_count(), 1, 20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first->ZuvorActionMgr::zuvor().is_loaded());
    }
};

QTEST_MAIN(TestZuvorMainOpenFail)
#include "tst_zuvormainopenfail.moc"
