#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrHandlerLogfile.h"
#include "LibCore/log/ZQErrHandlerStream.h"
#include "LibCore/log/ZQErrorBase.h"
#include "LibCore/log/ZQError.h"

#include <QtTest/QtTest>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace ZQTarvel;

namespace {

const char* const Separator = "==================";

std::string read_all(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::string();
    return f.readAll().toStdString();
}

void write_lines(const QString& path, int count)
{
    std::ofstream out(path.toStdString(), std::ios::trunc);
    for (int i = 1; i <= count; ++i)
        out << "old line " << i << '\n';
}

std::string numbered_lines(int from, int to)
{
    std::string out;
    for (int i = from; i <= to; ++i)
        out += "old line " + std::to_string(i) + "\n";
    return out;
}

ZQErrDetails make_report(int severity, const std::string& message, const std::string& location)
{
    ZQErrDetails r;
    r.set_code(ZQErrC_FileOpen);
    r.set_severity(severity);
    r.set_detail(message, 0);
    r.set_detail(severity == ZQSevUser ? message : std::string("Internal program error."), 1);
    r.set_location(location);
    r.set_time(ZQDate(2023, 10, 14, 22, 13, 20, 0, 0));
    return r;
}

std::string text_of(const ZQErrDetails& r)
{
    std::ostringstream s;
    r.write(s);
    return s.str();
}

ino_t inode_of(const QString& path)
{
    struct stat st;
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

// Answers ZQErrC_okHandled, counting its calls.
class Consumer : public ZQErrHandler
{
public:
    Consumer() : ZQErrHandler(ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed) {}
    [[nodiscard]] int handle(const ZQErrDetails&) override
    {
        ++m_calls;
        return ZQErrC_okHandled;
    }
    int m_calls = 0;
};

// Sends std::cerr to a text for the length of a scope.
class CerrCapture
{
public:
    CerrCapture() : m_old(std::cerr.rdbuf(m_text.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf* m_old;
};

} // namespace

class TestHandlers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString log_path(const char* name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    // The first report of a run: the log cut to its newest 100 lines, the
    // separator, then the report.
    void first_report_trims_data()
    {
        QTest::addColumn<int>("oldLines");
        QTest::addColumn<int>("firstKept");
        QTest::newRow("250 lines") << 250 << 151;
        QTest::newRow("runaway log") << 400000 << 399901;
        QTest::newRow("101 lines") << 101 << 2;
        QTest::newRow("100 lines, untouched") << 100 << 1;
        QTest::newRow("few lines") << 3 << 1;
        QTest::newRow("no file") << -1 << 1;
    }
    void first_report_trims()
    {
        QFETCH(int, oldLines);
        QFETCH(int, firstKept);
        const QString path = log_path(QTest::currentDataTag());
        QFile::remove(path);
        if (oldLines >= 0)
            write_lines(path, oldLines);
        const ino_t before = inode_of(path);
        ZQErrHandlerLogfile h(path.toStdString(),
                              ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        const ZQErrDetails r = make_report(ZQSevSerious, "cannot open", "a.cpp:10");
        QCOMPARE(h.handle(r), r.full_code());
        const std::string old = oldLines > 0 ? numbered_lines(firstKept, oldLines) : std::string();
        QCOMPARE(qs(read_all(path)), qs(old + Separator + "\n" + text_of(r)));
        if (oldLines > 0 && oldLines <= ZQErrHandlerLogfile::KeepLines)
            QCOMPARE(inode_of(path), before); // appended to, not rewritten
    }

    void later_reports_append()
    {
        const QString path = log_path("later.log");
        write_lines(path, 120);
        ZQErrHandlerLogfile h(path.toStdString(),
                              ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        const ZQErrDetails a = make_report(ZQSevSerious, "first", "a.cpp:1");
        const ZQErrDetails b = make_report(ZQSevInternal, "second", "b.cpp:2");
        h.handle(a);
        h.handle(b);
        // No second trim or separator in the same run.
        QCOMPARE(qs(read_all(path)), qs(numbered_lines(21, 120) + Separator + "\n" + text_of(a) + text_of(b)));
        // A new run (a new handler) separates again.
        ZQErrHandlerLogfile next(path.toStdString(),
                                 ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        next.handle(a);
        const std::string all = read_all(path);
        QVERIFY(all.size() > 0);
        QCOMPARE(qs(all.substr(all.size() - text_of(a).size() - 19)), qs(Separator + ("\n" + text_of(a))));
    }

    void user_report_first()
    {
        const QString path = log_path("user.log");
        write_lines(path, 250);
        ZQErrHandlerLogfile h(path.toStdString(),
                              ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        const ZQErrDetails user = make_report(ZQSevUser, "Pick a date.", "ui.cpp:5");
        QCOMPARE(h.handle(user), user.full_code());
        QCOMPARE(qs(read_all(path)), qs(numbered_lines(151, 250))); // trimmed, nothing written
        const ZQErrDetails serious = make_report(ZQSevSerious, "disk", "io.cpp:9");
        h.handle(serious);
        QCOMPARE(qs(read_all(path)), qs(numbered_lines(151, 250) + text_of(serious))); // and no separator
    }

    void consume_and_permissions()
    {
        const QString path = log_path("consume.log");
        QFile::remove(path);
        ZQErrHandlerLogfile h(path.toStdString(),
                              ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        const ZQErrDetails r = make_report(ZQSevSerious, "x", "x.cpp:1");
        QCOMPARE(h.handle_and_consume(r), ZQErrC_okHandled);
        QCOMPARE(qs(read_all(path)), qs(Separator + ("\n" + text_of(r))));
        struct stat st;
        QCOMPARE(::stat(path.toLocal8Bit().constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600); // the log is the user's own
        ZQErrHandler base(ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        QCOMPARE(base.handle_and_consume(r), ZQErrC_ok);
        QCOMPARE(base.handle(r), r.full_code());
    }

    void missing_folder_is_made()
    {
        const QString path = m_dir.filePath("cache/app/deeper_error.log");
        ZQErrHandlerLogfile h(path.toStdString(),
                              ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        const ZQErrDetails r = make_report(ZQSevSerious, "x", "x.cpp:1");
        h.handle(r);
        QCOMPARE(qs(read_all(path)), qs(Separator + ("\n" + text_of(r))));
    }

    // A log that cannot be created loses the report from the log only: the
    // report goes on as usual, the failure is said once, and once the log can
    // be opened the run's first write still trims and separates.
    void uncreatable_log()
    {
        const QString blocker = m_dir.filePath("blocker");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString path = blocker + "/app_error.log";
        auto* h = new ZQErrHandlerLogfile(path.toStdString(), ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate |
                                                                  ZQHandlerUse::Delayed | ZQHandlerUse::ManageDeletion);
        std::ostringstream userText;
        ZQErrHandlerStream stream(userText, ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        ZQError* err = ZQError::instance();
        (void)err->add_handler(&stream); // The handler list is what the test looks at.
        (void)err->add_handler(h);       // The handler list is what the test looks at.
        CerrCapture cerrText;
        {
            ZQErrorCapture capture;
            const int s = error_report_serious(ZQErrC_FileWrite, "w.cpp:3", "write failed");
            QCOMPARE(s, 200000 + ZQErrC_FileWrite);
            QVERIFY(err->has_error());
            QVERIFY(capture.text().find("write failed") != std::string::npos); // still printed
            QCOMPARE(qs(userText.str()), QString("Internal program error.\n")); // later handlers still ran
            (void)error_add_context("v.cpp:4");                                 // The report is what the test looks at.
            QCOMPARE(error_current_code(), 200000 + ZQErrC_FileWrite);
        }
        const std::string noted = cerrText.text();
        QVERIFY2(noted.find("Cannot open the error log") != std::string::npos, noted.c_str());
        QCOMPARE(noted.find("Cannot open", 1), std::string::npos); // said once

        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkdir(blocker));
        write_lines(path, 130);
        const ZQErrDetails r = make_report(ZQSevSerious, "later", "l.cpp:1");
        h->handle(r);
        QCOMPARE(qs(read_all(path)), qs(numbered_lines(31, 130) + Separator + "\n" + text_of(r)));
        (void)err->remove_handler(h);       // manages its deletion
        (void)err->remove_handler(&stream); // The handler list is what the test looks at.
    }

    // With the application's triggers the log receives a report when it is
    // made, at each added context, and when it is shown.
    void log_through_error_state()
    {
        const QString path = log_path("state.log");
        QFile::remove(path);
        ZQError* err = ZQError::instance();
        auto* h = new ZQErrHandlerLogfile(path.toStdString(), ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate |
                                                                  ZQHandlerUse::Delayed | ZQHandlerUse::ManageDeletion);
        (void)err->add_handler(h); // The handler list is what the test looks at.
        {
            ZQErrorCapture capture;
            (void)error_report_serious(ZQErrC_FileRead, "a.cpp:10",
                                       "cannot read"); // The report is what the test looks at.
            (void)error_add_context("b.cpp:20");       // The report is what the test looks at.
            error_show(error_current_code(), ZQSevOutcome);
            QVERIFY(!err->has_error());
        }
        (void)err->remove_handler(h); // The handler list is what the test looks at.
        const std::string log = read_all(path);
        QCOMPARE(log.rfind(Separator, std::string::npos), size_t(0));
        QStringList locations;
        for (const QString& line : qs(log).split('\n'))
            if (line.startsWith("  Location: "))
                locations << line.mid(12);
        QCOMPARE(locations, (QStringList{"a.cpp:10", "a.cpp:10, b.cpp:20", "a.cpp:10, b.cpp:20"}));
        QCOMPARE(qs(log).count("ZQErrC_FileRead"), 3);
    }

    // The handler installed last runs first; one that consumes a report keeps
    // it from the handlers installed before it.
    void consumer_shields_log()
    {
        const QString path = log_path("shielded.log");
        QFile::remove(path);
        ZQError* err = ZQError::instance();
        ZQErrHandlerLogfile log(path.toStdString(),
                                ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        Consumer consumer;
        (void)err->add_handler(&log);      // The handler list is what the test looks at.
        (void)err->add_handler(&consumer); // The handler list is what the test looks at.
        {
            ZQErrorCapture capture;
            QCOMPARE(error_report_serious(ZQErrC_FileRead, "a.cpp:1", "gone"), ZQErrC_ok);
            QVERIFY(!err->has_error());
            QCOMPARE(qs(capture.text()), QString()); // consumed before it was printed
        }
        QCOMPARE(consumer.m_calls, 1);
        QVERIFY(!QFile::exists(path));
        (void)err->remove_handler(&consumer); // The handler list is what the test looks at.
        {
            ZQErrorCapture capture;
            (void)error_report_serious(ZQErrC_FileRead, "a.cpp:2", "kept"); // The report is what the test looks at.
        }
        (void)err->remove_handler(&log); // The handler list is what the test looks at.
        QVERIFY(read_all(path).find("kept") != std::string::npos);
    }

    void stream_text_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("serious, no user text") << 2 << "disk full" << "Internal program error.\n";
        QTest::newRow("user") << 1 << "Pick a date." << "Pick a date.\n";
    }
    void stream_text()
    {
        QFETCH(int, severity);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        std::ostringstream out;
        ZQErrHandlerStream h(out, ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        (void)ZQError::instance()->add_handler(&h); // The handler list is what the test looks at.
        {
            ZQErrorCapture capture;
            const std::string m = message.toStdString();
            if (severity == ZQSevUser)
                (void)error_report_user(ZQErrC_InvalidValue, "f.cpp:1", "%s",
                                        m.c_str()); // The report is what the test looks at.
            else
                (void)error_report_serious(ZQErrC_InvalidValue, "f.cpp:1", "%s",
                                           m.c_str()); // The report is what the test looks at.
        }
        (void)ZQError::instance()->remove_handler(&h); // The handler list is what the test looks at.
        QCOMPARE(qs(out.str()), expected);
    }
    void stream_internal_report()
    {
        std::ostringstream out;
        ZQErrHandlerStream h(out, ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        (void)ZQError::instance()->add_handler(&h); // The handler list is what the test looks at.
        {
            ZQErrorCapture capture;
            QCOMPARE(zq_caught_code([] { (void)error_report_internal(ZQErrC_Assert, "g.cpp:2", "broken"); }),
                     300000 + ZQErrC_Assert);
        }
        (void)ZQError::instance()->remove_handler(&h); // The handler list is what the test looks at.
        QCOMPARE(qs(out.str()), QString("Internal program error.\n"));
    }

    void dumps()
    {
        std::ostringstream o;
        ZQErrHandlerLogfile log("/tmp/x_error.log", ZQHandlerUse::Immediate | ZQHandlerUse::Delayed);
        log.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQErrHandlerLogfile\n"
                                      " logName: /tmp/x_error.log\n"
                                      " Base Class\n"
                                      "    ZQErrHandler\n"
                                      "     enabled:             1\n"
                                      "     triggerImmediate:    1\n"
                                      "     triggerIntermediate: 0\n"
                                      "     triggerDelayed:      1\n"
                                      "     manageDeletion:      0\n"));
        std::ostringstream s, target;
        ZQErrHandlerStream stream(target,
                                  ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed | ZQHandlerUse::ManageDeletion);
        stream.dump(s, 1);
        QCOMPARE(qs(s.str()), QString("    ZQErrHandlerStream\n"
                                      "     Base Class\n"
                                      "        ZQErrHandler\n"
                                      "         enabled:             1\n"
                                      "         triggerImmediate:    0\n"
                                      "         triggerIntermediate: 1\n"
                                      "         triggerDelayed:      1\n"
                                      "         manageDeletion:      1\n"));
        std::ostringstream b;
        ZQErrorBase base;
        base.dump(b, 2);
        QCOMPARE(qs(b.str()), QString("        ZQErrorBase\n"));
    }

    void default_path()
    {
        QStandardPaths::setTestModeEnabled(true);
        const std::string p = ZQErrHandlerLogfile::default_path("vedariruzozod");
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QCOMPARE(qs(p), cache + "/vedariruzozod_error.log");
    }
};

QTEST_GUILESS_MAIN(TestHandlers)
#include "tst_handlers.moc"
