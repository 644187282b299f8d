#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"

#include <QtTest/QtTest>
#include <atomic>
#include <sstream>
#include <thread>

using namespace ZQTarvel;

namespace {

// Records each call and optionally consumes the report.
class RecordingHandler : public ZQErrHandler
{
public:
    RecordingHandler(const char* name, std::string& log, ZQFlags<ZQHandlerUse> use, bool consume = false)
        : ZQErrHandler(use), m_name(name), m_log(log), m_consume(consume)
    {
    }
    [[nodiscard]] int handle(const ZQErrDetails& report) override
    {
        m_log += m_name;
        m_log += ";";
        m_lastLocation = report.location();
        return m_consume ? ZQErrC_okHandled : report.full_code();
    }
    std::string m_name;
    std::string& m_log;
    bool m_consume;
    std::string m_lastLocation;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

int g_dialogs = 0;
int g_dialogQuit = 0;
std::string g_dialogUserText;
int record_dialog(const ZQErrDetails& report, int quitLevel)
{
    ++g_dialogs;
    g_dialogQuit = quitLevel;
    g_dialogUserText = report.detail(1);
    return ZQErrC_ok;
}

[[nodiscard]] int fail_at_a()
{
    return error_report_serious(ZQErrC_FileOpen, "a:10", "cannot open");
}
[[nodiscard]] int pass_through_b()
{
    int s = fail_at_a();
    if (error_is_failure(s))
        return error_add_context("b:20");
    return s;
}
[[nodiscard]] int pass_through_c()
{
    int s = pass_through_b();
    if (error_is_failure(s))
        return error_add_context("c:30");
    return s;
}

} // namespace

class TestError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void severity_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("severity");
        QTest::newRow("top of range") << 499999 << 4;
        QTest::newRow("past range") << 500000 << 0;
        QTest::newRow("negative") << -1 << 0;
        QTest::newRow("user") << 100000 << 1;
        QTest::newRow("outcome") << 7 << 0;
        QTest::newRow("internal") << 300042 << 3;
    }
    void severity()
    {
        QFETCH(int, status);
        QFETCH(int, severity);
        QCOMPARE(error_severity(status), severity);
    }

    void failure_tests()
    {
        ZQErrorCapture cap;
        QVERIFY(!error_is_failure(ZQErrC_okCancel));
        QVERIFY(!error_is_failure(ZQErrC_ok));
        QVERIFY(error_is_failure(100000 + ZQErrC_FileOpen));
        QVERIFY(!error_is_severe(200000 + ZQErrC_FileOpen));
        QVERIFY(error_is_severe(300000 + ZQErrC_FileOpen));

        // A negative status looks at the newest pending report.
        QVERIFY(!error_is_failure(-1));
        QVERIFY(!error_is_severe(-1));
        (void)error_report_user(ZQErrC_FileOpen, ZQ_HERE, "x"); // The report is what the test looks at.
        QVERIFY(error_is_failure(-1));
        QVERIFY(!error_is_severe(-1));
        ZQError::instance()->set_stream(nullptr, 5);
        QVERIFY(zq_caught_code([] { (void)error_report_internal(ZQErrC_Assert, ZQ_HERE, "boom"); }) != 0);
        QVERIFY(error_is_severe(-1));
    }

    void code_table()
    {
        QCOMPARE(ZQErrC_ok, 0);
        QCOMPARE(qs(ZQError::instance()->code_entry(0).description()), QString("Success."));
        QCOMPARE(qs(ZQError::instance()->code_entry(ZQErrC_FileOpen).name()), QString("ZQErrC_FileOpen"));
        QCOMPARE(qs(ZQError::instance()->code_entry(ZQErrC_okCancel).description()),
                 QString("The used pressed the Cancel button."));
        // The core table registers in its order, one after another.
        QCOMPARE(ZQErrC_EnvVar - ZQErrC_okEndOfFile, 57);
        QCOMPARE(ZQErrC_Error - ZQErrC_okEndOfFile, 18);

        const int past = ZQError::instance()->code_count();
        QCOMPARE(qs(ZQError::instance()->code_entry(past).name()), QString("MissingCode"));
        QCOMPARE(qs(ZQError::instance()->code_entry(-1).description()), QString("Missing error code."));

        // A fresh error state registers ZQErrC_ok first, so a unit's first code is 1.
        ZQError fresh;
        QCOMPARE(fresh.code_count(), 1);
        QCOMPARE(fresh.add_code("ZQErrC_First", "First."), 1);
        QCOMPARE(fresh.add_code("ZQErrC_First", "Again."), 2); // duplicates are not checked
    }

    void code_print()
    {
        ZQErrCode c(5, "ZQErrC_X", "Some text.");
        char* buf = nullptr;
        size_t len = 0;
        FILE* f = open_memstream(&buf, &len);
        c.print(f, 0);
        c.print(f, 150);
        fclose(f);
        std::string out(buf, len);
        free(buf);
        std::vector<std::string> l = lines_of(out);
        QCOMPARE(int(l.size()), 8);
        QCOMPARE(qs(l[0]), QString("ZQErrCode Object:"));
        QCOMPARE(qs(l[1]), QString(" code = 5"));
        QCOMPARE(qs(l[3]), QString(" description = Some text."));
        QCOMPARE(qs(l[4]), QString(400, ' ') + "ZQErrCode Object:");
    }

    void report_text()
    {
        ZQErrorCapture cap;
        int s = error_report_serious(ZQErrC_FileOpen, "file.cpp:12", "word");
        QCOMPARE(s, 200000 + ZQErrC_FileOpen);
        std::vector<std::string> l = lines_of(cap.text());
        QCOMPARE(int(l.size()), 6);
        QVERIFY(l[0].rfind(" ZQError Code (ZQErrC_FileOpen) at ", 0) == 0);
        QCOMPARE(qs(l[1]), QString("  \"Could not open the requested file.\""));
        QCOMPARE(qs(l[2]), QString("  Aspect 0: word"));
        QCOMPARE(qs(l[3]), QString("  Aspect 1: Internal program error."));
        QCOMPARE(qs(l[4]), QString("  Location: file.cpp:12"));
        QCOMPARE(qs(l[5]), QString("  Extra: ")); // no active window outside a GUI

        // A user report carries the message as both texts and does not throw.
        cap.reset_text();
        QCOMPARE(error_report_user(ZQErrC_FileName, "u.cpp:1", "Bad %s.", "name"), 100000 + ZQErrC_FileName);
        QCOMPARE(qs(ZQError::instance()->user_message()), QString("Bad name."));
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Bad name."));

        // A severity-0 report is a single line.
        ZQErrDetails d;
        d.set_location("x.cpp:3");
        d.set_detail("note", 0);
        std::ostringstream o;
        d.write(o);
        std::vector<std::string> one = lines_of(o.str());
        QCOMPARE(int(one.size()), 1);
        QVERIFY(one[0].rfind("Log: ", 0) == 0);
        QVERIFY(one[0].size() > 13 && one[0].substr(one[0].size() - 13) == ":x.cpp:3:note");

        // An unregistered code shows the missing-code entry.
        cap.reset_text();
        (void)error_report_serious(99999, "m.cpp:1", "odd"); // The report is what the test looks at.
        QVERIFY(cap.text().find("(MissingCode)") != std::string::npos);
        QVERIFY(cap.text().find("\"Missing error code.\"") != std::string::npos);
    }

    void report_time()
    {
        ZQErrorCapture cap;
        const ZQDate when(2024, 0, 15, 9, 5, 7, 123456, 0);
        ZQError::instance()->set_default_time(when);
        (void)error_report_serious(ZQErrC_Error, "t:1", "timed"); // The report is what the test looks at.
        ZQError::instance()->set_default_time(ZQDate::UNSET);
        const std::string expected = when.format("%D") + " 09:05:07.123456";
        QCOMPARE(qs(ZQError::instance()->top()->time_text()), qs(expected));
        QVERIFY(cap.text().find(") at " + expected + "\n") != std::string::npos);

        // Without a default time a report carries the moment it was made.
        (void)error_report_serious(ZQErrC_Error, "t:2", "now"); // The report is what the test looks at.
        QVERIFY(ZQError::instance()->top()->time().is_valid());
        QVERIFY(when < ZQError::instance()->top()->time());
    }

    void report_empty_format()
    {
        ZQErrorCapture cap;
        (void)error_report_serious(ZQErrC_Error, ZQ_HERE); // The report is what the test looks at.
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString());
        QCOMPARE(qs(ZQError::instance()->detail_text(1)), QString("Internal program error."));
    }

    void nothing_pending()
    {
        QCOMPARE(error_current_code(), 0);
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_ok);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Error: No details supplied."));
        QCOMPARE(qs(ZQError::instance()->user_message()), QString("Internal program error."));
        QCOMPARE(error_add_context("z:1", "text"), 0);
    }

    void location_chain()
    {
        ZQErrorCapture cap;
        int s = pass_through_c();
        QCOMPARE(s, 200000 + ZQErrC_FileOpen);
        QCOMPARE(qs(ZQError::instance()->top()->location()), QString("a:10, b:20, c:30"));
        QCOMPARE(qs(error_location("/home/x/src/deep\\file.cpp", 42)), QString("file.cpp:42"));
        QCOMPARE(qs(error_location("plain.cpp", 7)), QString("plain.cpp:7"));

        // Context text becomes a new line of detail 0; an empty format only grows the location.
        (void)error_add_context("d:40", "while %s", "loading"); // The report is what the test looks at.
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("cannot open\nwhile loading"));
        QCOMPARE(qs(ZQError::instance()->top()->location()), QString("a:10, b:20, c:30, d:40"));
    }

    void internal_throws()
    {
        ZQErrorCapture cap;
        int caught = 0;
        try {
            (void)error_report_internal(ZQErrC_ArrayBounds, "t.cpp:5",
                                        "bad index"); // The report is what the test looks at.
            QFAIL("no throw");
        } catch (const ZQErrDetails& d) {
            QCOMPARE(d.severity(), 3);
            caught = error_current_code();
        }
        QCOMPARE(caught, 300000 + ZQErrC_ArrayBounds);
        QVERIFY(ZQError::instance()->has_error()); // stays on the stack
        QVERIFY(cap.text().find("bad index") != std::string::npos);

        // A catching caller adds its location and throws the stack's report on.
        try {
            try {
                (void)error_report_internal(ZQErrC_Assert, "in.cpp:1", "x"); // The report is what the test looks at.
            } catch (const ZQErrDetails& d) {
                (void)error_add_context("out.cpp:2"); // The report is what the test looks at.
                error_rethrow(d);
            }
        } catch (const ZQErrDetails& d) {
            QCOMPARE(qs(d.location()), QString("in.cpp:1, out.cpp:2"));
        }
    }

    void details_accessors()
    {
        ZQErrDetails d;
        QCOMPARE(qs(d.detail(2)), QString());
        QCOMPARE(qs(d.detail(-1)), QString());
        d.set_detail("both", 2);
        QCOMPARE(qs(d.detail(0)), QString("both"));
        QCOMPARE(qs(d.detail(1)), QString("both"));
        d.set_detail("ignored", 3);
        QCOMPARE(qs(d.detail(0)), QString("both"));
        d.add_extra("A", "1");
        d.add_extra("B", "2");
        QCOMPARE(qs(d.extra()), QString("A: 1, B: 2"));
        d.append_location("x:1");
        QCOMPARE(qs(d.location()), QString(", x:1"));
        d.set_code(4);
        d.set_severity(2);
        ZQErrDetails copy(d);
        QCOMPARE(copy.full_code(), 200004);
        QCOMPARE(qs(copy.extra()), qs(d.extra()));
    }

    void set_stream_levels()
    {
        std::ostringstream out;
        ZQErrorCapture cap;
        ZQError::instance()->set_stream(nullptr, 5);
        ZQError::instance()->set_stream(&out, 6); // ignored
        (void)error_report_serious(ZQErrC_Error, "s:1", "quiet"); // The report is what the test looks at.
        QVERIFY(out.str().empty());
        QVERIFY(cap.text().empty());
        QVERIFY(ZQError::instance()->has_error()); // still pushed
        ZQError::instance()->set_stream(&out, 2);
        (void)error_report_serious(ZQErrC_Error, "s:2", "loud"); // The report is what the test looks at.
        QVERIFY(out.str().find("loud") != std::string::npos);
    }

    void show()
    {
        ZQErrorCapture cap;
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = record_dialog;
        ZQError::set_gui_hooks(hooks);
        g_dialogs = 0;

        (void)error_report_user(ZQErrC_FileName, "x:1", "pending"); // The report is what the test looks at.
        QCOMPARE(error_show(ZQErrC_okCancel, ZQSevSerious), ZQSevOutcome);
        QCOMPARE(error_show(-1, ZQSevSerious), ZQSevOutcome);
        QCOMPARE(g_dialogs, 0);
        QVERIFY(ZQError::instance()->has_error());

        int s = error_report_serious(ZQErrC_FileOpen, "x:2", "second");
        QCOMPARE(error_show(s, ZQSevSerious), ZQSevSerious);
        QCOMPARE(g_dialogs, 1);
        QCOMPARE(g_dialogQuit, 2);
        QVERIFY(!ZQError::instance()->has_error()); // every pending report cleared

        // A failure status with nothing pending shows nothing.
        QCOMPARE(error_show(100000 + ZQErrC_FileOpen, ZQSevSerious), ZQSevOutcome);
        QCOMPARE(g_dialogs, 1);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
    }

    void set_user_message()
    {
        ZQErrorCapture cap;
        (void)error_report_serious(ZQErrC_FileOpen, "x:1", "tech"); // The report is what the test looks at.
        QCOMPARE(error_set_user_message("Please check %d files.", 3), 200000 + ZQErrC_FileOpen);
        QCOMPARE(qs(ZQError::instance()->user_message()), QString("Please check 3 files."));
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("tech"));
        QCOMPARE(ZQError::instance()->throw_by_action(), 200000 + ZQErrC_FileOpen);
    }

    void handler_order_and_consume()
    {
        ZQErrorCapture cap;
        std::string log;
        RecordingHandler first("first", log,
                               ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed);
        RecordingHandler consumer("consumer", log, ZQHandlerUse::Immediate, true);
        (void)ZQError::instance()->add_handler(&first);    // The handler list is what the test looks at.
        (void)ZQError::instance()->add_handler(&consumer); // The handler list is what the test looks at.
        int s = error_report_serious(ZQErrC_Error, "h:1", "gone");
        QCOMPARE(qs(log), QString("consumer;"));
        QCOMPARE(s, 0);
        QVERIFY(!ZQError::instance()->has_error());
        QVERIFY(cap.text().empty()); // consumed reports are not printed
        (void)ZQError::instance()->remove_handler(&consumer);             // The handler list is what the test looks at.
        (void)ZQError::instance()->remove_handler(&first);                // The handler list is what the test looks at.
        QCOMPARE(ZQError::instance()->remove_handler(&first), ZQErrC_ok); // not installed: fine
    }

    void handler_triggers()
    {
        ZQErrorCapture cap;
        std::string log;
        RecordingHandler delayed("delayed", log, ZQHandlerUse::Delayed);
        RecordingHandler inter("inter", log, ZQHandlerUse::Intermediate);
        (void)ZQError::instance()->add_handler(&delayed);     // The handler list is what the test looks at.
        (void)ZQError::instance()->add_handler(&inter);       // The handler list is what the test looks at.
        (void)error_report_serious(ZQErrC_Error, "t:1", "x"); // The report is what the test looks at.
        QCOMPARE(qs(log), QString("inter;"));
        (void)error_add_context("t:2"); // The report is what the test looks at.
        QCOMPARE(qs(log), QString("inter;inter;"));
        QCOMPARE(qs(inter.m_lastLocation), QString("t:1, t:2"));
        QCOMPARE(error_flush_handlers(true), 200000 + ZQErrC_Error);
        QCOMPARE(qs(log), QString("inter;inter;inter;delayed;"));
        QCOMPARE(error_flush_handlers(false), 200000 + ZQErrC_Error);
        QCOMPARE(qs(log), QString("inter;inter;inter;delayed;inter;"));
        error_show(200000 + ZQErrC_Error, ZQSevSerious);
        QCOMPARE(qs(log), QString("inter;inter;inter;delayed;inter;inter;delayed;"));
        (void)ZQError::instance()->remove_handler(&inter);   // The handler list is what the test looks at.
        (void)ZQError::instance()->remove_handler(&delayed); // The handler list is what the test looks at.

        QVERIFY(zq_caught_code([] { (void)ZQError::instance()->add_handler(nullptr); }) == 300000 + ZQErrC_Assert);
    }

    void flush_reentry()
    {
        ZQErrorCapture cap;
        struct Reentering : ZQErrHandler {
            Reentering() : ZQErrHandler(ZQHandlerUse::Delayed) {}
            int inner = -1;
            int handle(const ZQErrDetails& r) override
            {
                inner = error_flush_handlers(true);
                return r.full_code();
            }
        } h;
        (void)ZQError::instance()->add_handler(&h);           // The handler list is what the test looks at.
        (void)error_report_serious(ZQErrC_Error, "r:1", "x"); // The report is what the test looks at.
        (void)error_flush_handlers(true);                     // The report is what the test looks at.
        QCOMPARE(h.inner, ZQErrC_okHandled);
        (void)ZQError::instance()->remove_handler(&h); // The handler list is what the test looks at.
    }

    void managed_handler_deleted()
    {
        static int deleted = 0;
        struct Counted : ZQErrHandler {
            Counted()
                : ZQErrHandler(ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed |
                               ZQHandlerUse::ManageDeletion)
            {}
            ~Counted() override { ++deleted; }
        };
        {
            ZQError local;
            (void)local.add_handler(new Counted); // The handler list is what the test looks at.
            (void)local.add_handler(new Counted); // The handler list is what the test looks at.
        }
        QCOMPARE(deleted, 2);
        ZQErrHandlerScope scope;
        error_handler_scope_add(scope, new Counted);
        error_handler_scope_remove(scope);
        QCOMPARE(deleted, 3);
        QVERIFY(scope.m_handler == nullptr);
    }

    // A report shown and cleared on one thread leaves another thread's pending failure alone.
    void reports_are_per_thread()
    {
        ZQErrorCapture cap;
        std::atomic<int> stage{0};
        int workerSeesFailure = -1;
        int workerCode = 0;
        std::thread worker([&] {
            (void)error_report_serious(ZQErrC_FileRead, "w:1",
                                       "worker failure"); // The report is what the test looks at.
            stage = 1;
            while (stage != 2)
                std::this_thread::yield();
            workerSeesFailure = error_is_failure(-1) ? 1 : 0;
            workerCode = error_current_code();
            ZQError::instance()->clear();
        });
        while (stage != 1)
            std::this_thread::yield();
        QVERIFY(!ZQError::instance()->has_error()); // the worker's report is not ours
        int s = error_report_serious(ZQErrC_FileOpen, "m:1", "main failure");
        QCOMPARE(error_show(s, ZQSevSerious), ZQSevSerious);
        stage = 2;
        worker.join();
        QCOMPARE(workerSeesFailure, 1);
        QCOMPARE(workerCode, 200000 + ZQErrC_FileRead);
    }

    // A thread that ends with a report pending takes it with it: a later
    // thread (which may get the same system thread id) starts clean.
    void finished_thread_leaves_nothing()
    {
        ZQErrorCapture cap;
        for (int i = 0; i < 20; ++i) {
            bool startedClean = false;
            std::thread t([&] {
                startedClean = !ZQError::instance()->has_error();
                (void)error_report_serious(ZQErrC_FileRead, "w:1",
                                           "left pending"); // The report is what the test looks at.
            });
            t.join();
            QVERIFY2(startedClean, "a new thread inherited a finished thread's report");
        }
        QVERIFY(!ZQError::instance()->has_error());
    }

    // The active window is asked only on the GUI thread.
    void active_window_only_on_gui_thread()
    {
        ZQErrorCapture cap;
        static std::atomic<int> asked{0};
        ZQErrorGuiHooks hooks;
        hooks.is_gui_application = [] { return true; };
        hooks.active_window_name = [] {
            ++asked;
            return std::string("MainWin");
        };
        ZQError::set_gui_hooks(hooks);
        (void)error_report_serious(ZQErrC_Error, "g:1", "x"); // The report is what the test looks at.
        QCOMPARE(qs(ZQError::instance()->top()->extra()), QString("Active Window: MainWin"));
        QCOMPARE(asked.load(), 1);
        std::string workerExtra = "unset";
        std::thread worker([&] {
            (void)error_report_serious(ZQErrC_Error, "g:2", "y"); // The report is what the test looks at.
            workerExtra = ZQError::instance()->top()->extra();
            ZQError::instance()->clear();
        });
        worker.join();
        QCOMPARE(qs(workerExtra), QString());
        QCOMPARE(asked.load(), 1);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
    }

    void dump_lists_pending()
    {
        ZQErrorCapture cap;
        (void)error_report_serious(ZQErrC_Error, "d:1", "first");  // The report is what the test looks at.
        (void)error_report_serious(ZQErrC_Error, "d:2", "second"); // The report is what the test looks at.
        std::ostringstream o;
        ZQError::instance()->dump(o, 0);
        const std::string t = o.str();
        QVERIFY(t.rfind("ZQError\n", 0) == 0);
        QVERIFY(t.find(" error[0]: ") != std::string::npos);
        QVERIFY(t.find(" error[1]: ") != std::string::npos);
        QVERIFY(t.find("second") < t.find("first")); // newest first
        QVERIFY(t.find(" action[3]") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestError)
#include "tst_error.moc"
