/*
 * Checks the parts of the window base that run without a GUI: the help strings of a window, the
 * answers of an action manager, the text dumps and the description of the operating system. One
 * helper manager inherits its answers, while the other casts the parameter to its own class and
 * decides from its count. The tests share no state and build their objects locally, so their order
 * does not matter.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibGui/base/ZQActionParam.h"
#include "LibGui/base/ZQMessageBox.h"
#include "LibGui/base/ZQWindow.h"
#include "LibCore/log/ZQDump.h"

#include <QSysInfo>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A manager that overrides nothing: every answer comes from the base.
class PlainMgr : public ZQActionMgr
{
};

class TakingParam : public ZQActionParam
{
public:
    int m_count = 3;
};

// A manager that converts its parameter to its own class.
class CountingMgr : public ZQActionMgr
{
public:
    bool can_execute(const std::string& action, int id, ZQActionParam* param, std::string& reason) override
    {
        // The cast gives null for a null pointer as well as for a parameter of another class, so
        // one check covers both.
        TakingParam* p = dynamic_cast<TakingParam*>(param);
        if (!p) {
            reason = "Wrong parameter";
            return false;
        }
        // A count of 0 refuses without writing a reason, so the caller's text stays as it was.
        return p->m_count > 0;
    }
};

} // namespace

class TestWindowBase : public QObject
{
    Q_OBJECT

private slots:
    void new_window_is_empty()
    {
        ZQWindow w;
        QCOMPARE(qs(w.manual()), QString());
        QCOMPARE(qs(w.help_text()), QString());
        QCOMPARE(qs(zq_dump_object(w)), QString("ZQWindow\n manual: \n"));
    }

    void set_help_replaces_both()
    {
        ZQWindow w;
        w.set_help("zuvor_summaryview.html", "This view shows what tasks and events are coming up today and this week.");
        QCOMPARE(qs(w.manual()), QString("zuvor_summaryview.html"));
        QCOMPARE(qs(w.help_text()),
                 QString("This view shows what tasks and events are coming up today and this week."));
        // The help text is not dumped.
        QCOMPARE(qs(zq_dump_object(w)), QString("ZQWindow\n manual: zuvor_summaryview.html\n"));

        // Feeding the window its own values must change neither, even if an accessor hands out a
        // reference to the stored string.
        w.set_help(w.manual(), w.help_text());
        QCOMPARE(qs(w.manual()), QString("zuvor_summaryview.html"));
        QCOMPARE(qs(w.help_text()),
                 QString("This view shows what tasks and events are coming up today and this week."));

        // An empty help text clears the old one; it does not mean "keep".
        w.set_help("zuvor_workhours.html", "");
        QCOMPARE(qs(w.manual()), QString("zuvor_workhours.html"));
        QCOMPARE(qs(w.help_text()), QString());
    }

    void plain_manager_refuses_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withParam");
        QTest::newRow("no parameter") << "Complete" << 12 << false;
        QTest::newRow("with parameter") << "LockDay" << -1 << true;
        QTest::newRow("empty name") << "" << 0 << false;
    }
    void plain_manager_refuses()
    {
        QFETCH(QString, action);
        QFETCH(int, id);
        QFETCH(bool, withParam);
        PlainMgr mgr;
        ZQActionParam param;
        // Filled beforehand to show that a refusal replaces the text and does not append to it.
        std::string reason = "earlier text";
        QVERIFY(!mgr.can_execute(action.toStdString(), id, withParam ? &param : nullptr, reason));
        QCOMPARE(qs(reason), QString("Nothing derived from ZQActionMgr"));

        std::string run = "run";
        // The base reports success here although it refused the same action above, and it leaves
        // the run string alone.
        QCOMPARE(mgr.run_by_name(run, id, action.toStdString(), "a", "b", "c", "d"), ZQErrC_ok);
        QCOMPARE(qs(run), QString("run"));
    }

    void derived_manager_takes_its_parameter()
    {
        CountingMgr mgr;
        ZQActionMgr& base = mgr;
        TakingParam mine;
        ZQActionParam other;
        std::string reason;
        QVERIFY(base.can_execute("Complete", 1, &mine, reason));
        QCOMPARE(qs(reason), QString());
        mine.m_count = 0;
        // This refusal leaves the reason empty, so the text compared below comes from the
        // wrong-class call.
        QVERIFY(!base.can_execute("Complete", 1, &mine, reason));
        QVERIFY(!base.can_execute("Complete", 1, &other, reason));
        QCOMPARE(qs(reason), QString("Wrong parameter"));
    }

    void dumps_name_the_class_only_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("which");
        QTest::newRow("message box") << "ZQMessageBox\n" << 0;
        QTest::newRow("parameter") << "ZQActionParam\n" << 1;
        // PlainMgr overrides nothing, so its dump carries the name of the base class.
        QTest::newRow("manager") << "ZQActionMgr\n" << 2;
    }
    void dumps_name_the_class_only()
    {
        QFETCH(QString, expected);
        QFETCH(int, which);
        std::string text;
        if (which == 0)
            text = zq_dump_object(ZQMessageBox());
        else if (which == 1)
            text = zq_dump_object(ZQActionParam());
        else
            text = zq_dump_object(PlainMgr());
        QCOMPARE(qs(text), expected);

        std::ostringstream nested;
        // Level 2 puts eight spaces before the name, which fits four per level.
        ZQMessageBox().dump(nested, 2);
        QCOMPARE(qs(nested.str()), QString("        ZQMessageBox\n"));
    }

    void os_description_names_this_system()
    {
        const QString text = qs(zq_os_description());
        const QString arch = QSysInfo::currentCpuArchitecture();
        QVERIFY(!arch.isEmpty());
#if defined(Q_OS_LINUX)
        QCOMPARE(text, "Linux:" + arch);
#endif
        // These two hold on any platform: no blanks, and the architecture after a colon, as in
        // "Linux:x86_64".
        QVERIFY(!text.contains(' '));
        QVERIFY(text.endsWith(":" + arch));
    }
};

QTEST_GUILESS_MAIN(TestWindowBase)
#include "tst_windowbase.moc"
