/*
 * Checks which texts ZQUrlOpener accepts as a URL, in what form it passes them on, and which of
 * them it lets open without asking. No real program is started: init() installs a recording
 * function that takes the URLs, and cleanup() removes it again. The tests then compare the
 * returned status with what was recorded. The recorder and its answer are shared state, set afresh
 * before each data row.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQUrlOpener.h"

#include <QtTest/QtTest>
#include <vector>

using namespace ZQTarvel;

namespace {

// Kept outside the test class because record_url is a free function and has no object to store
// into.
std::vector<std::string> g_opened;
// The recorder's answer; false plays a receiver that does not take the URL.
bool g_takes = true;

bool record_url(const std::string& url)
{
    // Recorded before answering, so a URL that is turned down still counts as one attempt.
    g_opened.push_back(url);
    return g_takes;
}

} // namespace

class TestUrlOpener : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just once per test. Without the clearing, the
    // second allowed row would find two recorded URLs.
    void init()
    {
        g_opened.clear();
        g_takes = true;
        ZQUrlOpener::install(&record_url);
    }
    void cleanup() { ZQUrlOpener::install(nullptr); }

    void schemes_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<std::string>("encoded");
        QTest::newRow("https") << std::string("https://example.org/a?b=1") << true
                               << std::string("https://example.org/a?b=1");
        // Scheme and host are passed on in lower case.
        QTest::newRow("http in capitals") << std::string("HTTP://Example.org/") << true
                                          << std::string("http://example.org/");
        // Blanks around the text are dropped, while one inside the path is kept as %20.
        QTest::newRow("blanks around, in the path")
            << std::string("  https://example.org/two words ") << true << std::string("https://example.org/two%20words");
        QTest::newRow("mailto") << std::string("mailto:someone@example.org?subject=Hi there") << true
                                << std::string("mailto:someone@example.org?subject=Hi%20there");
        QTest::newRow("file") << std::string("file:///etc/passwd") << false << std::string();
        QTest::newRow("plain path") << std::string("/usr/bin/xterm") << false << std::string();
        QTest::newRow("javascript") << std::string("javascript:alert(1)") << false << std::string();
        QTest::newRow("ftp") << std::string("ftp://example.org/") << false << std::string();
        // The right scheme is not enough: with three slashes the host is empty, and the URL is
        // refused.
        QTest::newRow("http without host") << std::string("http:///etc/passwd") << false << std::string();
        QTest::newRow("mailto without address") << std::string("mailto:") << false << std::string();
        QTest::newRow("empty") << std::string() << false << std::string();
    }

    void schemes()
    {
        QFETCH(std::string, text);
        QFETCH(bool, allowed);
        QFETCH(std::string, encoded);
        ZQErrorCapture capture;
        const int status = ZQUrlOpener::open(text);
        if (allowed) {
            QCOMPARE(status, 0);
            // Comparing the whole list also proves that the receiver was called exactly once.
            QCOMPARE(g_opened, std::vector<std::string>{encoded});
        } else {
            QCOMPARE(status, 100000 + ZQErrC_InvalidValue);
            QVERIFY(g_opened.empty());
            // The message quotes the text as it was given to open().
            QVERIFY(capture.text().find("Cannot open the URL " + text) != std::string::npos);
        }
    }

    // The auto-start gate's question: what may open without asking.
    void opens_unasked_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("unasked");
        QTest::newRow("https page") << std::string("https://example.org/a?b=1") << true;
        QTest::newRow("http in capitals") << std::string("HTTP://Example.org/") << true;
        // One slash makes this a path without a host, so the scheme alone does not decide.
        QTest::newRow("https, path only") << std::string("https:/bin/sh") << false;
        QTest::newRow("http, words of a command") << std::string("http:x -e /bin/sh") << false;
        QTest::newRow("http, relative path") << std::string("http:../../bin/sh") << false;
        QTest::newRow("http, empty host") << std::string("http:///bin/sh") << false;
        QTest::newRow("bare scheme") << std::string("https:") << false;
        QTest::newRow("file") << std::string("file:///etc/passwd") << false;
        QTest::newRow("javascript") << std::string("javascript:alert(1)") << false;
        QTest::newRow("plain mail") << std::string("mailto:ann@example.org") << true;
        // Header names are matched without regard to case, as "Subject" shows.
        QTest::newRow("mail, the four headers")
            << std::string("mailto:ann@example.org?Subject=Hi&body=Text&cc=bob@example.org&bcc=cy@example.org")
            << true;
        QTest::newRow("mail, attachment") << std::string("mailto:ann@example.org?attach=/home/u/.ssh/id_rsa")
                                          << false;
        // Each header has to be looked at: a permitted one in front does not cover the one after
        // it.
        QTest::newRow("mail, attachment after a subject")
            << std::string("mailto:ann@example.org?subject=Hi&Attach=%2Fetc%2Fpasswd") << false;
        QTest::newRow("mail, another header") << std::string("mailto:ann@example.org?X-Mailer=me") << false;
        // "to" is not among the accepted headers, although cc and bcc are.
        QTest::newRow("mail, more addressees") << std::string("mailto:ann@example.org?to=eve@example.org") << false;
        QTest::newRow("mail without address") << std::string("mailto:?subject=Hi") << false;
    }
    void opens_unasked()
    {
        QFETCH(std::string, text);
        QFETCH(bool, unasked);
        QCOMPARE(ZQUrlOpener::opens_unasked(text), unasked);
        // Nothing opens unasked that the opener would refuse.
        if (unasked)
            QVERIFY(ZQUrlOpener::is_allowed(text));
    }

    // Two ways to fail give the same status: the receiver answers no, or none is installed. In the
    // second case the count stays at 1 because the recorder is no longer reached.
    void nothing_takes_the_url()
    {
        g_takes = false;
        QCOMPARE(ZQUrlOpener::open("https://example.org/"), ZQErrC_okFailed);
        QCOMPARE(g_opened.size(), size_t(1));
        ZQUrlOpener::install(nullptr);
        QCOMPARE(ZQUrlOpener::open("https://example.org/"), ZQErrC_okFailed);
        QCOMPARE(g_opened.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
