/*
 * Checks zq_open_picker in its three outcomes: the dialog opens and is closed, its first redraw
 * reports a failure, or an exception comes out. In the failing cases the place handed in by the
 * caller must end up last in the report's location, whether the report is returned as a code or
 * thrown.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQPickerOpen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// No real source place reads like this, so finding it at the end of a location shows that it came
// from the argument.
const char* const PickerPlace = "picker helper:12";

// A dialog whose first redraw fails (reported or thrown) when asked to.
class PickerDialog : public ZQDialogQt
{
    Q_OBJECT
public:
    enum Mode { Opens, Fails, Throws };
    Mode mode = Opens;

    explicit PickerDialog(Mode how) : mode(how) { setup_dialog(); }

    [[nodiscard]] int do_update_display() override
    {
        if (mode == Fails)
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "No date to show.");
        // Makes a report first and then leaves by exception, so the caller gets no status code
        // back.
        if (mode == Throws) {
            (void)error_report_serious(ZQErrC_InvalidState, ZQ_HERE,
                                       "Broken picker."); // The report is what the test looks at.
            error_rethrow(ZQErrDetails());
        }
        return ZQErrC_ok;
    }
};

// The size is compared first, since the unsigned subtraction would wrap round for a text shorter
// than the tail.
bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

class TestPickerOpenQt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void a_closed_picker_is_success_and_gone()
    {
        ZQErrorCapture capture;
        // The QPointer turns null when the dialog is deleted, which is how the test sees that it
        // is gone.
        QPointer<PickerDialog> dialog = new PickerDialog(PickerDialog::Opens);
        bool sawModal = false;
        // Queued before the dialog opens and run by its modal event loop, which it then ends.
        QTimer::singleShot(0, [&] {
            ZQDialogQt* open = qobject_cast<ZQDialogQt*>(QApplication::activeModalWidget());
            sawModal = open == dialog.data();
            if (open)
                open->close_dialog(ZQErrC_okCancel, true);
        });
        // The dialog closes with ZQErrC_okCancel, yet the opener counts any such close as success.
        QCOMPARE(zq_open_picker(dialog, PickerPlace), ZQErrC_ok);
        QVERIFY(sawModal);
        // Carries out a deletion put off with deleteLater, which would otherwise wait for an event
        // loop that this test doesn't run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QVERIFY(!ZQError::instance()->has_error());
    }

    void a_failed_open_names_the_helper()
    {
        ZQErrorCapture capture;
        int status = zq_open_picker(new PickerDialog(PickerDialog::Fails), PickerPlace);
        QVERIFY(error_is_failure(status));
        // Adding the place must leave the severity as the dialog reported it.
        QCOMPARE(error_severity(status), ZQSevUser);
        const ZQErrDetails* report = ZQError::instance()->top();
        QVERIFY(report);
        QCOMPARE(status, report->full_code());
        QVERIFY2(ends_with(report->location(), PickerPlace), report->location().c_str());
    }

    void a_thrown_report_travels_on_with_the_helper_named_data()
    {
        QTest::addColumn<bool>("noDialog");
        QTest::addColumn<int>("severity");
        // The dialog's own report keeps severity 2; a null dialog is expected to give 3.
        QTest::newRow("the redraw throws") << false << 2;
        QTest::newRow("no dialog to open") << true << 3;
    }

    void a_thrown_report_travels_on_with_the_helper_named()
    {
        QFETCH(bool, noDialog);
        QFETCH(int, severity);
        ZQErrorCapture capture;
        std::string location;
        int code = 0;
        try {
            QCOMPARE(zq_open_picker(noDialog ? nullptr : new PickerDialog(PickerDialog::Throws), PickerPlace),
                     ZQErrC_ok);
        } catch (const ZQErrDetails& report) {
            // Copied out because the caught report may not outlive the catch block. If nothing is
            // thrown the location stays empty, and the last check fails.
            location = report.location();
            code = report.full_code();
        }
        QCOMPARE(error_severity(code), severity);
        QVERIFY2(ends_with(location, PickerPlace), location.c_str());
    }
};

QTEST_MAIN(TestPickerOpenQt)
#include "tst_pickeropenqt.moc"
