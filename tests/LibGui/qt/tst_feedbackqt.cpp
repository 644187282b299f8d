/*
 * Checks when the program offers its feedback dialog and what the dialog's buttons do. The
 * schedule rests on one stored value, FeedbackDate, compared with a clock fixed at a known day, so
 * the expected dates are constant. The schedule tests store a date, call the prompt and read the
 * date back, while an event filter counts and closes any dialog that opens. The button tests open
 * the dialog directly and look at the mail link that a recorder receives.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QUrlQuery>
#include <QtTest/QtTest>
#include <ctime>
#include <optional>

using namespace ZQTarvel;

namespace {

// Tuesday 10 March 2026, 12:00 UTC.
std::int64_t fixed_seconds()
{
    // Built in UTC, so the number of seconds is the same in any local time zone.
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// Counts the feedback dialogs that show and closes each at once, so that a
// prompt that opens one returns.
class FeedbackCloser : public QObject
{
    Q_OBJECT
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of all its objects, so it picks
        // out the Show event of feedback dialogs only.
        if (event->type() == QEvent::Show && qobject_cast<ZQFeedbackQt*>(watched)) {
            ++shown;
            // Queued, so the dialog finishes showing first and is closed from its own event loop.
            // The slot is found by name at run time.
            QMetaObject::invokeMethod(watched, "close_pressed", Qt::QueuedConnection);
        }
        // False lets the event go on to its receiver, so the dialog behaves as it would without
        // the filter.
        return false;
    }
};

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void record(const QUrl& url) { urls << url; }
};

class TestFeedbackQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZQParam* m_param = nullptr;
    UrlRecorder m_recorder;

    // Optional, so that the fixed time starts only when initTestCase fills it and ends when
    // cleanupTestCase resets it.
    std::optional<ZQTestClock> m_clock;

    std::string stored() { return m_param->get_system("FeedbackDate", ""); }

private Q_SLOTS:
    void initTestCase()
    {
        // The zone is set before the application and the clock exist, and tzset makes the C
        // library read it again. Local dates then agree with the UTC day used above.
        qputenv("TZ", "UTC");
        tzset();
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "1.2.03", "", "", "", "", "", "", "",
                            ":/LibGui/images/128/ZQTarvel.png", "support@zqtarvel.example", "", "");
        m_param = test_install_settings_store("tst_feedbackqt", ".zqd");
        QVERIFY(m_param);
        m_clock.emplace(fixed_seconds());
        QDesktopServices::setUrlHandler("mailto", &m_recorder, "record");
    }
    void cleanupTestCase()
    {
        m_clock.reset();
        QDesktopServices::unsetUrlHandler("mailto");
    }

    void the_prompt_keeps_its_schedule_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("after");
        // With nothing stored, the first call only plans ahead: 10 March plus five days is 15
        // March, and no dialog opens.
        QTest::newRow("first call: five days ahead") << "" << false << 0 << "15-Mar-2026";
        QTest::newRow("first call, quiet: five days ahead too") << "" << true << 0 << "15-Mar-2026";
        // The next date counts from today, not from the stored day: 10 March plus eight months is
        // 10 November.
        QTest::newRow("due: offered, eight months ahead") << "09-Mar-2026" << false << 1 << "10-Nov-2026";
        // A quiet call leaves a due date as it is, so the offer is still open for a later call
        // that is not quiet.
        QTest::newRow("due but quiet: nothing") << "09-Mar-2026" << true << 0 << "09-Mar-2026";
        QTest::newRow("not yet due") << "11-Mar-2026" << false << 0 << "11-Mar-2026";
        // A text that is no date is neither offered nor overwritten.
        QTest::newRow("unreadable: never offered") << "some day" << false << 0 << "some day";
    }
    void the_prompt_keeps_its_schedule()
    {
        QFETCH(QString, before);
        QFETCH(bool, quiet);
        QFETCH(int, shown);
        QFETCH(QString, after);
        QCOMPARE(m_param->set_system("FeedbackDate", before.toStdString()), ZQErrC_ok);
        FeedbackCloser closer;
        // The filter must be in place before the prompt is called, because the prompt returns only
        // after its dialog is closed.
        qApp->installEventFilter(&closer);
        QWidget window;
        QCOMPARE(ZQFeedbackQt::check_feedback_prompt(&window, quiet), ZQErrC_ok);
        qApp->removeEventFilter(&closer);
        QCOMPARE(closer.shown, shown);
        QCOMPARE(QString::fromStdString(stored()), after);
        QCOMPARE(zq_alive<ZQFeedbackQt>(), 0);
        // What was stored is in the configuration file too.
        if (!after.isEmpty())
            QVERIFY(test_read_file(QString::fromStdString(m_param->user_config_path())).contains(after.toUtf8()));
    }

    void a_date_that_cannot_be_stored_offers_nothing()
    {
        QCOMPARE(m_param->set_system("FeedbackDate", "09-Mar-2026"), ZQErrC_ok);
        // A folder where the configuration file should be: no save can replace it.
        const QString config = QString::fromStdString(m_param->user_config_path());
        QVERIFY(QFile::remove(config));
        // With a folder in the file's place, saving the next date fails. The prompt must then
        // offer nothing, since a date that stays due would bring the dialog back at each call.
        QVERIFY(QDir().mkpath(config));
        FeedbackCloser closer;
        qApp->installEventFilter(&closer);
        {
            ZQErrorCapture capture;
            QCOMPARE(ZQFeedbackQt::check_feedback_prompt(nullptr, false), ZQErrC_ok);
            // The second call shows that the failed save did not open the way for an offer: the
            // count stays 0 after both.
            QCOMPARE(ZQFeedbackQt::check_feedback_prompt(nullptr, false), ZQErrC_ok);
        }
        qApp->removeEventFilter(&closer);
        QCOMPARE(closer.shown, 0);
        // The folder has to go before the next store, which proves that saving works again for the
        // tests that follow.
        QVERIFY(QDir(config).removeRecursively());
        QCOMPARE(m_param->set_system("FeedbackDate", "01-Jan-2027"), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(stored()), QString("01-Jan-2027"));
    }

    void email_writes_to_the_maker_and_closes()
    {
        m_recorder.urls.clear();
        QStringList texts;
        // Registered before show_feedback, which blocks until the click on the mail button closes
        // the dialog.
        zq_when_modal_shown<ZQFeedbackQt>([&](ZQFeedbackQt* dialog) {
            texts << dialog->windowTitle() << dialog->findChild<QLabel*>("feedbackLabel")->text();
            // A failing check here leaves only the lambda, so the click below would be skipped and
            // the dialog would stay open.
            QVERIFY(zq_save_screen(dialog, "feedback_dialog"));
            QTest::mouseClick(dialog->findChild<QPushButton*>("emailButton"), Qt::LeftButton);
        });
        QCOMPARE(ZQFeedbackQt::show_feedback(nullptr), ZQErrC_ok);
        QCOMPARE(texts, QStringList({"Feedback", "We would love your feedback..."}));
        QCOMPARE(m_recorder.urls.size(), 1);
        const QUrl url = m_recorder.urls[0];
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(), QString("support@zqtarvel.example"));
        // The subject is made of the application name given in initTestCase and the word
        // "Feedback".
        QCOMPARE(QUrlQuery(url).queryItemValue("Subject", QUrl::FullyDecoded), QString("VEDariruZozod Feedback"));
        QCOMPARE(zq_alive<ZQFeedbackQt>(), 0);
    }

    void close_sends_nothing()
    {
        m_recorder.urls.clear();
        // Closing must leave the recorder empty, which is why its list is cleared first: the mail
        // test may have filled it.
        zq_when_modal_shown<ZQFeedbackQt>(
            [&](ZQFeedbackQt* dialog) { QTest::mouseClick(zq_bar_button(dialog, "Close"), Qt::LeftButton); });
        QCOMPARE(ZQFeedbackQt::show_feedback(nullptr), ZQErrC_ok);
        QVERIFY(m_recorder.urls.isEmpty());
        QCOMPARE(zq_alive<ZQFeedbackQt>(), 0);
    }
};

QTEST_MAIN(TestFeedbackQt)
#include "tst_feedbackqt.moc"
