/*
 * Checks the profiler and its two record types, the stack frame and the reference between frames.
 * Most report tests fill the list of finished frames by hand instead of timing real code, so the
 * expected table has exact numbers. The report is complete once the profiler is destroyed, and
 * therefore the fixture or an inner scope ends it before the file is read. Other tests work on
 * frames directly, for merging and own time, or compare the text of the dumps.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDebug.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <fstream>

using namespace ZQTarvel;

namespace {

// As wide as a normal table row: 79 characters with the bars and blanks of the row format counted
// in.
const QString kRule = QString(79, '=') + "\n";

// The start is the present moment and plays no part in the result: setting the duration, in
// seconds, is what marks the frame as ended.
ZQStackFrame ended(const std::string& name, double seconds)
{
    ZQStackFrame f(name);
    f.set_start_time(ZQDebug::clock_ms());
    f.set_duration(seconds);
    return f;
}

ZQStackReference ref(const std::string& name, int calls, double spent)
{
    ZQStackReference r(name);
    r.set_calls(calls);
    r.set_spent(spent);
    return r;
}

// Numbers come in as text so that a cell can also be left blank with " ".
QString row(const char* format, const std::string& a, const std::string& b, const std::string& c,
            const std::string& d)
{
    return QString::asprintf(format, a.c_str(), b.c_str(), c.c_str(), d.c_str());
}

std::int32_t seven()
{
    return 7;
}

// A profiler whose report goes to a file of a temporary folder.
struct ReportFixture {
    QTemporaryDir dir;
    std::string path = (dir.path() + "/report.txt").toStdString();
    std::unique_ptr<ZQDebug> debug{new ZQDebug};
    ReportFixture() { debug->open_report(path); }
    QString finish()
    {
        // Destroying the profiler writes out the report. After this call debug is null, so a test
        // must add its frames beforehand.
        debug.reset();
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return "<no report file>";
        return QString::fromUtf8(f.readAll());
    }
};

} // namespace

class TestProfiler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothing_without_frames()
    {
        ReportFixture fx;
        // A frame still on the stack is not reported. The file exists but is empty, otherwise
        // finish() would return its marker text.
        fx.debug->stack().push_back(ZQStackFrame("open"));
        QCOMPARE(fx.finish(), QString());
    }

    void frames_of_one_name_merge()
    {
        ReportFixture fx;
        fx.debug->finished().push_back(ended("load", 1.5));
        fx.debug->finished().push_back(ended("load", 0.5));
        // The first row holds the sums, 1.5 + 0.5 = 2 seconds over 2 calls, and the second row the
        // same per call, 1 second. The last column is own time, equal here as nothing was called.
        const QString expected = kRule + row("| %-49s | %3s | %7s | %7s |\n", "load", "2", "2.00000", "2.00000") +
                                 row("| %49s | %3s | %7s | %7s |\n", " ", "1", "1.00000", "1.00000");
        QCOMPARE(fx.finish(), expected);

        ZQStackFrame merged = ended("load", 1.5);
        merged.set_start_time(1234);
        merged.merge(ended("load", 0.5));
        // A merged frame stands for several calls, so it has no single start: 1234 is replaced by
        // 0.
        QCOMPARE(merged.start_time(), 0);
        QCOMPARE(merged.count(), 2);
        QCOMPARE(merged.duration(), 2.0);
    }

    void references_in_the_table()
    {
        ReportFixture fx;
        ZQStackFrame f = ended("save", 3.0);
        f.set_count(2);
        f.callees()["write"] = ref("write", 3, 1.0);
        f.callers()["timer"] = ref("timer", 5, 9.0);
        fx.debug->finished().push_back(f);
        // Own time is 3.0 - 1.0 = 2.0, or 1.0 per call. Callers come before callees. The caller
        // shows its 5 calls undivided and no time, so its 9.0 appears nowhere; the callee is
        // divided by the frame's count of 2, giving 0.5 seconds and 3 / 2 = 1 call in whole
        // numbers.
        const QString expected = kRule + row("| %-49s | %3s | %7s | %7s |\n", "save", "2", "3.00000", "2.00000") +
                                 row("| %49s | %3s | %7s | %7s |\n", " ", "1", "1.50000", "1.00000") +
                                 row("| %49s | %3s | %7s | %7s |\n", "timer", "5", " ", " ") +
                                 row("| %49s | %3s | %7s | %7s |\n", "write", "1", "0.50000", " ");
        QCOMPARE(fx.finish(), expected);
    }

    void names_in_byte_order_and_long_names_widen()
    {
        ReportFixture fx;
        const std::string longName(60, 'x');
        fx.debug->finished().push_back(ended("b", 1.0));
        fx.debug->finished().push_back(ended(longName, 1.0));
        fx.debug->finished().push_back(ended("B", 1.0));
        const QString text = fx.finish();
        const int upper = text.indexOf("| B ");
        const int lower = text.indexOf("| b ");
        // The 49 in the row format is a minimum width, so a name of 60 characters is written whole
        // and pushes its row wider.
        const int wide = text.indexOf(QString::fromStdString("| " + longName + " |   1 | 1.00000 | 1.00000 |\n"));
        QVERIFY(upper >= 0 && lower >= 0 && wide >= 0);
        QVERIFY(upper < lower);
        QVERIFY(upper < wide); // 'B' < 'x'
        QVERIFY(lower < wide);
        // One rule per distinct name, none after the last row.
        QCOMPARE(text.count(kRule), 3);
    }

    // References are matched by name: "g" adds up to 1 + 2 calls and 0.25 + 0.5 seconds, while
    // "h", known to one side, is taken over. These fractions are exact in binary, so comparing
    // with 0.75 needs no tolerance.
    void merging_references()
    {
        ZQStackFrame a("f");
        a.callees()["g"] = ref("g", 1, 0.25);
        a.callers()["main"] = ref("main", 1, 0);
        ZQStackFrame b("f");
        b.callees()["g"] = ref("g", 2, 0.5);
        b.callees()["h"] = ref("h", 4, 1.0);
        b.callers()["main"] = ref("main", 2, 0);
        a.merge(b);
        QCOMPARE(a.callees().size(), size_t(2));
        QCOMPARE(a.callees()["g"].calls(), 3);
        QCOMPARE(a.callees()["g"].spent(), 0.75);
        QCOMPARE(a.callees()["h"].calls(), 4);
        QCOMPARE(a.callers()["main"].calls(), 3);
        // The other frame is left as it was.
        QCOMPARE(b.callees()["g"].calls(), 2);
    }

    void own_time()
    {
        ZQStackFrame done = ended("done", 2.0);
        done.callees()["x"] = ref("x", 1, 0.75);
        QCOMPARE(done.self_time(), 1.25);

        // A frame that has not ended counts up to now.
        ZQStackFrame open("open");
        // Started 1.5 seconds ago with 0.5 spent in a callee, the frame has about 1.0 of its own.
        // The upper limit leaves half a second for a slow machine.
        open.set_start_time(ZQDebug::clock_ms() - 1500);
        open.callees()["x"] = ref("x", 1, 0.5);
        const double own = open.self_time();
        QVERIFY2(own >= 0.99 && own < 1.5, qPrintable(QString::number(own)));
    }

    void provider_and_reset()
    {
        ZQDebug d;
        QCOMPARE(d.thread_number(), 0);
        d.set_thread_number_provider(seven);
        QCOMPARE(d.thread_number(), 7);
        d.finished().push_back(ended("x", 1.0));
        // Besides dropping the finished frames, a reset forgets the provider, so the thread number
        // falls back to 0.
        d.reset();
        QCOMPARE(d.thread_number(), 0);
        QVERIFY(d.finished().empty());
        QVERIFY(qAbs(d.start_time() - QDateTime::currentSecsSinceEpoch()) < 5);
    }

    void unopenable_report_keeps_the_output()
    {
        QTemporaryDir dir;
        const std::string good = (dir.path() + "/good.txt").toStdString();
        {
            ZQDebug d;
            d.open_report(good);
            // The folder does not exist, so opening fails. report_file() names the new path all
            // the same, while the output still goes to the earlier file.
            d.open_report((dir.path() + "/missing/folder/bad.txt").toStdString());
            QCOMPARE(qs(d.report_file()), dir.path() + "/missing/folder/bad.txt");
            d.finished().push_back(ended("kept", 1.0));
        }
        std::ifstream in(good);
        std::string first;
        std::getline(in, first);
        QCOMPARE(qs(first), QString(79, '='));
    }

    void dumps()
    {
        ZQDebug d;
        d.set_thread_number_provider(seven);
        std::ostringstream o;
        d.dump(o, 0);
        // The start time is read back from the object because it is the real time of its creation.
        // With no open frames no stack lines are written.
        QString expected = QString("ZQDebug\n startTime:    %1\n threadNumber: 7\n").arg(d.start_time());
        QCOMPARE(qs(o.str()), expected);

        ZQStackFrame f("frame");
        f.set_start_time(12);
        f.set_duration(0.5);
        d.stack().push_back(f);
        std::ostringstream withStack;
        d.dump(withStack, 0);
        expected += " stack[0]\n"
                    "    ZQStackFrame\n"
                    "     name:      frame\n"
                    "     startTime: 12\n"
                    "     duration:  0.5\n"
                    "     count:     1\n"
                    "     silent:    0\n";
        QCOMPARE(qs(withStack.str()), expected);

        std::ostringstream r;
        ref("g", 3, 1.5).dump(r, 1);
        QCOMPARE(qs(r.str()), QString("  ZQStackReference:\n Name:  g\n Calls: 3\n Spent: 1.5\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfiler)
#include "tst_profiler.moc"
