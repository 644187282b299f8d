/*
 * Tests which status text the application shows at a given moment. Messages go into a foreground
 * or a background list, each with a delay, and current_status() answers from the foreground list
 * alone. A test clock replaces waiting, so the tests step to the exact millisecond at which a
 * message becomes due.
 */
#include "tests/LibCore/application/ZQAppTestSupport.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQAppStatusSetter.h"
#include "tests/support/ZQTestClock.h"
#include "LibCore/log/ZQDump.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

} // namespace

class TestStatus : public QObject
{
    Q_OBJECT

    TestArgs* m_args = nullptr;
    TestApp* m_app = nullptr;
    // Optional, so that init() and cleanup() decide when the test clock begins and ends. It is set
    // before the application is made and reset after it is deleted.
    std::optional<ZQTestClock> m_clock;

    // Widened before multiplying, since the product would overflow a 32-bit int from 2,147,484 ms
    // on.
    void advance_ms(int ms) { m_clock->advance_micros(std::int64_t(ms) * 1000); }

private Q_SLOTS:
    void init()
    {
        m_clock.emplace(1700000000);
        m_args = new TestArgs({"demo"});
        m_app = new TestApp(*m_args);
    }

    void cleanup()
    {
        delete m_app;
        m_app = nullptr;
        delete m_args;
        m_args = nullptr;
        m_clock.reset();
    }

    void same_text_is_listed_once()
    {
        m_app->set_status("Saving...", 10.0, true, 0);
        m_app->set_status("Loading...", 0.0, true, 0);
        m_app->set_status("Saving...", 50.0, true, 0);
        // Setting a listed text again moves its entry to the end and updates the percentage:
        // "Saving..." goes from index 0 to 1, with 50 in place of 10, and is the newest again.
        QCOMPARE(m_app->m_foreground.count(), 2);
        QCOMPARE(qs(m_app->m_foreground.get(1)->status()), QString("Saving..."));
        QCOMPARE(m_app->m_foreground.get(1)->percentage(), 50.0);
        QCOMPARE(qs(m_app->current_status()), QString("Saving..."));
        m_app->clear_status("Saving...", true);
        QCOMPARE(qs(m_app->current_status()), QString("Loading..."));
        m_app->clear_status("Loading...", true);
        QCOMPARE(qs(m_app->current_status()), QString());
    }

    void delayed_message()
    {
        // The delay is in microseconds, so this is one second. At 500 and 999 ms nothing shows; at
        // exactly 1000 ms the message does.
        m_app->set_status("Recalculating...", 0.0, true, 1000000);
        advance_ms(500);
        QCOMPARE(qs(m_app->current_status()), QString());
        advance_ms(499);
        QCOMPARE(qs(m_app->current_status()), QString());
        advance_ms(1);
        QCOMPARE(qs(m_app->current_status()), QString("Recalculating..."));
    }

    void operation_ending_within_its_delay_never_shows()
    {
        {
            // The setter lists its message when made and takes it off when the block ends, 900 ms
            // into a delay of 1000. The 200 ms afterwards pass the due time and show that nothing
            // was left behind.
            ZQAppStatusSetter setter("Checking...", true, 1000000);
            QCOMPARE(m_app->m_foreground.count(), 1);
            advance_ms(900);
            QCOMPARE(qs(m_app->current_status()), QString());
        }
        QCOMPARE(m_app->m_foreground.count(), 0);
        advance_ms(200);
        QCOMPARE(qs(m_app->current_status()), QString());
    }

    void newer_message_shows_once_an_older_one_is_due()
    {
        m_app->set_status("Loading...", 0.0, true, 0);
        advance_ms(10);
        m_app->set_status("Linking...", 0.0, true, 1000000);
        // The newest message shows although its own second has not passed, because the older one
        // is already due. The delay only holds back a display that would otherwise be empty.
        QCOMPARE(qs(m_app->current_status()), QString("Linking..."));
    }

    void background_message_never_shows()
    {
        m_app->set_status("Syncing...", 0.0, false, 0);
        advance_ms(2000);
        QCOMPARE(qs(m_app->current_status()), QString());
        QCOMPARE(m_app->m_background.count(), 1);
        // The two lists are apart: clearing the foreground text leaves it.
        m_app->clear_status("Syncing...", true);
        QCOMPARE(m_app->m_background.count(), 1);
        // The last argument picks the list, so only this call finds the entry.
        m_app->clear_status("Syncing...", false);
        QCOMPARE(m_app->m_background.count(), 0);
    }

    void dump()
    {
        m_app->set_status("Saving...", 42.5, true, 0);
        const QString entry = qs(zq_dump_object(*m_app->m_foreground.get(0)));
        QVERIFY(entry.startsWith("ZQAppStatusEntry"));
        QVERIFY(entry.contains("Saving..."));
        QVERIFY(entry.contains("42.5"));
        QVERIFY(qs(zq_dump_object(*m_app)).contains("Saving..."));
    }
};

QTEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
