/*
 * Makes the modal run behind each picker opener fail on purpose and checks what the opener gives
 * back. A step armed beforehand closes whichever dialog appears with a freshly reported error. The
 * opener must return that report's code, add its own place as the last one in the report's
 * location, and deliver no answer.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQNumberEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"

#include <QApplication>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Counts deliveries of any kind, whether made through a method pointer or through a slot named by
// text.
class Asker : public QObject
{
    Q_OBJECT
public:
    using string = std::string;
    int calls = 0;
    void text(const std::string&) { ++calls; }
    void number(double, bool) { ++calls; }
public Q_SLOTS:
    // moc keeps the parameter type as it is written, so the alias string is what makes this match
    // SLOT(text_slot(string)).
    void text_slot(const string&) { ++calls; }
};

} // namespace

// Each opener hands a failed modal run back with its own place named last.
class TestPickerHelpersQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_pickerhelpersqt"));
    }

    void a_failed_run_names_the_helper_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("place");
        // The colon closes the file name and leaves the line number after it open.
        QTest::newRow("edit_details") << "edit_details" << "ZQDetailsEditQt.h:";
        QTest::newRow("show_editor") << "show_editor" << "ZQDetailsEditQt.cpp:";
        QTest::newRow("select_from_list") << "select_from_list" << "ZQSelectBoxQt.h:";
        QTest::newRow("ask_number") << "ask_number" << "ZQNumberEditQt.h:";
        QTest::newRow("show_details") << "show_details" << "ZQDetailsQt.cpp:";
    }
    void a_failed_run_names_the_helper()
    {
        QFETCH(QString, helper);
        QFETCH(QString, place);
        ZQErrorCapture capture;
        // Waits for the common base class, so one step serves all five openers.
        zq_when_modal_shown<ZQDialogQt>([](ZQDialogQt* dialog) {
            dialog->done(error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The picker broke down."));
        });
        Asker asker;
        int status = ZQErrC_ok;
        // The last branch, show_details, gets an empty slot and no asker, so the zero count at the
        // end says something only for the other four.
        if (helper == "edit_details")
            status = ZQDetailsEditQt::edit_details(&asker, &Asker::text, "", "text", nullptr);
        else if (helper == "show_editor")
            status = ZQDetailsEditQt::show_editor(&asker, SLOT(text_slot(string)), "", "text", nullptr);
        else if (helper == "select_from_list")
            status = ZQSelectBoxQt::select_from_list(&asker, &Asker::text, "Pick", "", {"a", "b"}, false, nullptr);
        else if (helper == "ask_number")
            status = ZQNumberEditQt::ask_number(&asker, &Asker::number, "Number", "", 1.0, nullptr);
        else
            status = ZQDetailsQt::show_details("Details", "text", ZQFlags<ZQDetailsShow>(), ZQSlotQt(), nullptr);
        QVERIFY(error_is_failure(status));
        const ZQErrDetails* report = ZQError::instance()->top();
        QVERIFY(report);
        QCOMPARE(status, report->full_code());
        // Places are joined by ", ": from "a.cpp:5, b.h:40" this takes "b.h:40".
        const QString last = qs(report->location()).section(", ", -1);
        QVERIFY2(last.startsWith(place), qPrintable(qs(report->location())));
        QCOMPARE(asker.calls, 0);
    }
};

QTEST_MAIN(TestPickerHelpersQt)
#include "tst_pickerhelpersqt.moc"
