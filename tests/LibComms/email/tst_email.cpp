/*
 * Checks both ways of sending mail: a mailto link handed to the desktop, and a message piped to a
 * sendmail program found through PATH. UrlRecorder catches the links, and a small shell script
 * stands in for the agent and writes down what it was given, so no mail leaves the machine. PATH
 * and the recorder are shared state: init() empties the recorder and cleanup() puts PATH back
 * after each test or data row, also when a check has failed.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/email/ZQEmail.h"
#include "LibCore/log/ZQError.h"

#include <QDesktopServices>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Stands in for the desktop: keeps every URL it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by its name through QDesktopServices, so renaming it or changing its QUrl parameter
    // breaks the link tests without a compile error.
    void record(const QUrl& url) { urls.append(url); }
};

class TestEmail : public QObject
{
    Q_OBJECT

    UrlRecorder m_recorder;
    QByteArray m_oldPath;

    // A fake agent that records its arguments and its standard input in its folder.
    void write_fake_sendmail(const QString& dir)
    {
        // The script finds its folder from $0 and writes next to itself. Each argument goes on its
        // own line in brackets, so an argument split at a blank would show as two lines.
        QFile f(dir + "/sendmail");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "d=$(dirname \"$0\")\n"
                ": > \"$d/args\"\n"
                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$d/args\"; done\n"
                "cat > \"$d/stdin\"\n");
        // Closing flushes the script, and Linux does not run a file that is still open for
        // writing.
        f.close();
        // The search through PATH passes over files without the execute right.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_oldPath = qgetenv("PATH");
        // The handler is registered for the whole process and does not own the recorder, so
        // cleanupTestCase() has to take it out again.
        QDesktopServices::setUrlHandler("mailto", &m_recorder, "record");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("mailto");
        qputenv("PATH", m_oldPath);
    }
    void init()
    {
        m_recorder.urls.clear();
        ZQError::instance()->clear();
    }
    void cleanup() { qputenv("PATH", m_oldPath); }

    void mailto_link_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("link");
        QTest::newRow("blank and ampersand") << "Hello world" << "a@b.example" << "x & y"
                                             << "mailto:a@b.example?Subject=Hello%20world&body=x%20%26%20y";
        QTest::newRow("empty subject and body") << "" << "a@b.example" << "" << "mailto:a@b.example?Subject=&body=";
        // Every reserved character in subject and body is encoded, the percent sign included:
        // "c%d" becomes "c%25d". Line ends are kept as they are, so "\n" gives %0A and "\r\n"
        // gives %0D%0A. The comma between recipients stays bare.
        QTest::newRow("reserved characters") << "a=b#c%d+e" << "a@b.example,c@d.example" << "l1\nl2\r\n?"
                                             << "mailto:a@b.example,c@d.example?Subject=a%3Db%23c%25d%2Be"
                                                "&body=l1%0Al2%0D%0A%3F";
        QTest::newRow("unreserved kept") << "A-z.0_9~" << "x@y" << "~" << "mailto:x@y?Subject=A-z.0_9~&body=~";
        // Encoding works byte by byte: the two UTF-8 bytes C3 A4 become %C3%A4.
        QTest::newRow("utf-8 bytes") << QString::fromUtf8("K\xc3\xa4se") << "x@y" << ""
                                     << "mailto:x@y?Subject=K%C3%A4se&body=";
        // A recipient text cannot smuggle in a header or a second query part.
        QTest::newRow("recipient with query") << "s" << "a@b?cc=evil@x&bcc=y" << "b"
                                              << "mailto:a@b%3Fcc%3Devil@x%26bcc%3Dy?Subject=s&body=b";
    }

    void mailto_link()
    {
        QFETCH(QString, subject);
        QFETCH(QString, recipients);
        QFETCH(QString, body);
        QFETCH(QString, link);
        QCOMPARE(qs(email_mailto_link(subject.toStdString(), recipients.toStdString(), body.toStdString())), link);
        // The last argument selects the link. The sender "me@x" does not appear in it.
        QCOMPARE(email_send(subject.toStdString(), recipients.toStdString(), body.toStdString(), "me@x", true),
                 ZQErrC_ok);
        QCOMPARE(m_recorder.urls.size(), 1);
        QCOMPARE(m_recorder.urls[0].scheme(), QString("mailto"));
        // Compared fully encoded, so the test notices if the text is decoded or encoded a second
        // time on its way through QUrl.
        QCOMPARE(m_recorder.urls[0].toString(QUrl::FullyEncoded), link);
    }

    void message_headers_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "Hi\nthere"
                               << "From: me@x.example\nTo: you@y.example\nSubject: Report\n\nHi\nthere";
        // The body starts with "<p>", so the tag is searched for anywhere and not just at the
        // start.
        QTest::newRow("html") << "<p><html>x</html>"
                              << "From: me@x.example\nTo: you@y.example\nSubject: Report\nMime-Version: 1.0\n"
                                 "Content-type: text/html; charset=\"iso-8859-1\"\n\n<p><html>x</html>";
        // The search is case-sensitive, so this body gets no Mime headers.
        QTest::newRow("upper-case tag is plain") << "<HTML>" << "From: me@x.example\nTo: you@y.example\n"
                                                               "Subject: Report\n\n<HTML>";
    }

    void message_headers()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        QCOMPARE(qs(email_message("Report", "you@y.example", body.toStdString(), "me@x.example")), message);
    }

    void header_line_breaks_cannot_inject()
    {
        const std::string m = email_message("Hi\r\nBcc: evil@x", "you@y\nCc: evil@x", "body", "me@x\rBcc: e@x");
        // Each CR or LF in a header value becomes one blank, so "\r\n" leaves two blanks before
        // "Bcc" and a lone "\n" leaves one. The injected text stays inside its own header line.
        QCOMPARE(qs(m), QString("From: me@x Bcc: e@x\nTo: you@y Cc: evil@x\nSubject: Hi  Bcc: evil@x\n\nbody"));
    }

    void agent_gets_message_on_input()
    {
        QTemporaryDir dir;
        write_fake_sendmail(dir.path());
        // The script's folder comes first so that it wins over a real sendmail. The old PATH has
        // to follow, because the script itself needs dirname and cat.
        qputenv("PATH", (dir.path() + ":" + QString::fromLocal8Bit(m_oldPath)).toLocal8Bit());
        ZQErrorCapture capture;
        const std::string body = "<html><body>Hello\n\xc3\xa4</body></html>";
        QCOMPARE(email_send("Subj", "you@y.example", body, "me@x.example", false), ZQErrC_ok);
        // The address is one bare argument: no quote characters around it.
        QCOMPARE(test_read_file(dir.path() + "/args"), QByteArray("[-t]\n[-f]\n[me@x.example]\n"));
        QCOMPARE(test_read_file(dir.path() + "/stdin"),
                 QByteArray("From: me@x.example\nTo: you@y.example\nSubject: Subj\nMime-Version: 1.0\n"
                            "Content-type: text/html; charset=\"iso-8859-1\"\n\n") +
                     QByteArray::fromStdString(body));
        QVERIFY(m_recorder.urls.isEmpty());
        QVERIFY(capture.text().empty());
    }

    void sender_with_blank_stays_one_argument()
    {
        QTemporaryDir dir;
        write_fake_sendmail(dir.path());
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + m_oldPath);
        QCOMPARE(email_send_html("s", "t@x", "b", "a b;$(touch x)\n@x"), ZQErrC_ok);
        // The line break in the sender turns into a blank, while the other blanks, the semicolon
        // and "$(touch x)" arrive literally: no shell splits or expands the argument.
        QCOMPARE(test_read_file(dir.path() + "/args"), QByteArray("[-t]\n[-f]\n[a b;$(touch x) @x]\n"));
        QVERIFY(!QFile::exists(dir.path() + "/x"));
    }

    void missing_agent_reports()
    {
        QTemporaryDir empty;
        // PATH holds nothing but an empty folder, so a sendmail installed on the machine cannot be
        // found.
        qputenv("PATH", empty.path().toLocal8Bit());
        ZQErrorCapture capture;
        // It answers (no wait for an agent that is not there).
        const int status = email_send_html("s", "t@x", "b", "me@x");
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_severity(status), ZQSevSerious);
        // The remainder drops the part of the number above 100000, so the kind of error is
        // compared apart from the severity checked just before.
        QCOMPARE(status % 100000, ZQErrC_InvalidValue % 100000);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Could not run email agent."));

        // The link-or-agent entry passes the same report up with its own location.
        ZQError::instance()->clear();
        const int passed = email_send("s", "t@x", "b", "me@x", false);
        QVERIFY(error_is_failure(passed));
        QCOMPARE(ZQError::instance()->top()->full_code(), status);
        QVERIFY(qs(ZQError::instance()->top()->location()).contains(", "));
    }
};

QTEST_GUILESS_MAIN(TestEmail)
#include "tst_email.moc"
