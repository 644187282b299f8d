#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// A page whose own save answers what the test sets.
class SavingPage : public ZQDEntryEditPageQt
{
public:
    int saves = 0;
    bool lastClosing = true;
    int status = ZQErrC_ok;
    SavingPage(QWidget* parent) : ZQDEntryEditPageQt(nullptr, nullptr, false, parent) {}
    int save_changes(bool closing) override
    {
        ++saves;
        lastClosing = closing;
        return status;
    }
};

} // namespace

class TestDEntryEditPage : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryeditpageqt")); }
    void init() { install_screen_hooks(); }
    void cleanup()
    {
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }

    // The planner's own dialog is no entry editor: the page has no host, no
    // bar to add to, and its OK and Cancel reach nobody.
    void page_on_another_parent_has_no_host()
    {
        QWidget dialog;
        SavingPage page(&dialog);
        QSignalSpy asked(&page, &ZQDEntryEditPageQt::ok_signal);
        QVERIFY(!page.edit_host());
        QVERIFY(!page.button_box());
        page.ok_pressed();
        page.cancel_pressed();
        QCOMPARE(page.saves, 1);
        QVERIFY(!page.lastClosing);
        emit page.ok_signal();
        QCOMPARE(asked.size(), 1);
    }

    // Found at construction, kept when the editor moves the page into its tabs.
    void editor_parent_is_the_host()
    {
        RecordingHost host;
        SavingPage* page = new SavingPage(&host);
        QTabWidget* tabs = new QTabWidget(&host);
        tabs->addTab(page, "Details");
        QCOMPARE(page->parentWidget()->parentWidget(), static_cast<QWidget*>(tabs));
        QCOMPARE(page->edit_host(), static_cast<ZQDEntryEditHostQt*>(&host));
        QCOMPARE(page->button_box(), host.bar);
        page->cancel_pressed();
        QCOMPARE(host.cancels, 1);
        QCOMPARE(page->saves, 0);
    }

    // The page saves without closing first; a message the user has seen
    // still lets the host's OK run, a serious failure stops it.
    void own_ok_hands_on_by_severity_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("hostOks");
        QTest::addColumn<int>("shown");
        QTest::newRow("saved") << 0 << 1 << 0;
        QTest::newRow("message for the user") << 1 << 1 << 1;
        QTest::newRow("serious") << 2 << 0 << 1;
    }
    void own_ok_hands_on_by_severity()
    {
        QFETCH(int, severity);
        QFETCH(int, hostOks);
        QFETCH(int, shown);
        RecordingHost host;
        SavingPage* page = new SavingPage(&host);
        page->status = severity == ZQSevOutcome ? ZQErrC_ok
                       : severity == ZQSevUser  ? error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The title is empty.")
                                                : error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Disk full.");
        QCOMPARE(error_severity(page->status), severity);
        page->ok_pressed();
        QCOMPARE(page->saves, 1);
        QVERIFY(!page->lastClosing);
        QCOMPARE(host.oks, hostOks);
        QCOMPARE(ShownErrors::count(), shown);
    }

    void dump_names_the_page_and_its_base()
    {
        QWidget parent;
        SavingPage page(&parent);
        std::ostringstream out;
        page.dump(out, 0);
        const QString text = QString::fromStdString(out.str());
        QVERIFY2(text.startsWith("ZQDEntryEditPageQt"), qPrintable(text));
        QVERIFY2(text.indexOf("Base Class") < text.indexOf("ZQWidgetQt"), qPrintable(text));
    }
};

QTEST_MAIN(TestDEntryEditPage)
#include "tst_dentryeditpageqt.moc"
