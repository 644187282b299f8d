/*
 * Drives the number dialog as a caller would: a step is armed first, then ask_number opens the
 * dialog modally, and the step types into the field and presses a button while that call is still
 * running. The receiver notes what was delivered, so the checks can run as soon as ask_number
 * returns. A table of rows covers which text is shown and which number comes back, and further
 * tests cover the form's parts and a locale with a decimal comma.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQNumberEditQt.h"

#include <QApplication>
#include <QLabel>
#include <QtTest/QtTest>
#include <clocale>
#include <limits>

using namespace ZQTarvel;

namespace {

// The asking screen: every (value, ok) it gets.
class Asker : public QObject
{
    Q_OBJECT
public:
    // A list rather than one value, so that a missing or doubled delivery shows in its size.
    QList<QPair<double, bool>> answers;
    // Entry i belongs to answers[i] and tells whether the number dialog was still the active modal
    // widget when that answer came.
    QList<bool> dialogOpen;
    void number(double value, bool ok)
    {
        answers << qMakePair(value, ok);
        dialogOpen << (qobject_cast<ZQNumberEditQt*>(QApplication::activeModalWidget()) != nullptr);
    }
};

} // namespace

// QtTest runs the private slots, initTestCase first, and feeds delivers from delivers_data. The
// helper ask stays outside the slots section, so it is not run as a test.
class TestNumberEditQt : public QObject
{
    Q_OBJECT

    // Opens the dialog on the value; the step may type (replacing the text)
    // and then presses the button. The field's first text and the closing
    // result are kept.
    static void ask(Asker& asker, double value, const QString& typed, const QString& button, QString* shown,
                    int* result)
    {
        // The step holds copies of the two pointers, so what they point to must live until the
        // modal run is over.
        zq_when_modal_shown<ZQNumberEditQt>([=](ZQNumberEditQt* dialog) {
            QObject::connect(dialog, &ZQDialogQt::finished_closing, [result](int r) { *result = r; });
            *shown = dialog->number_field()->text();
            // Tests for null, not empty: rows with QString() leave the field as the dialog filled
            // it.
            if (!typed.isNull()) {
                // With the old text selected the first key replaces it, so "abc" over "1.000000"
                // leaves "abc" and not a mixture.
                dialog->number_field()->selectAll();
                QTest::keyClicks(dialog->number_field(), typed);
            }
            // Has to come last, as the click ends the modal run that the step works in.
            QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
        });
        // A failing QCOMPARE returns only from this helper; the calling test carries on to its own
        // checks.
        QCOMPARE(ZQNumberEditQt::ask_number(&asker, &Asker::number, "Serving", "Grams per serving:", value, nullptr),
                 ZQErrC_ok);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_numbereditqt"));
    }

    void form_has_the_named_parts()
    {
        ZQNumberEditQt dialog("Serving", "Grams per serving:", 2.5, nullptr);
        QCOMPARE(dialog.objectName(), QString("ZQNumberEditQt"));
        QCOMPARE(dialog.windowTitle(), QString("Serving"));
        QCOMPARE(dialog.findChild<QLabel*>("numberLabel")->text(), QString("Grams per serving:"));
        QCOMPARE(dialog.findChild<ZQLineEditQt*>("numberField"), dialog.number_field());
        QVERIFY(dialog.findChild<QFrame*>("mainFrame"));
        // The top bar stays a bar of its own, with no buttons.
        ZQButtonBoxQt* top = dialog.findChild<ZQButtonBoxQt*>("mButtonBox");
        QVERIFY(top);
        QVERIFY(top->is_empty());
        // The dialog's own buttons must not be linked to the top bar checked above.
        QCOMPARE(dialog.button_box()->alternate_box(), nullptr);
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQNumberEditQt"));
        QVERIFY(qs(dump.str()).contains("ZQDialogQt"));
    }

    void delivers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("delivered");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        const double largest = std::numeric_limits<double>::max();
        QTest::newRow("2.5, Ok") << 2.5 << QString() << "Ok" << "2.500000" << 2.5 << true << ZQErrC_ok;
        QTest::newRow("0 is a value") << 0.0 << QString() << "Ok" << "0.000000" << 0.0 << true << ZQErrC_ok;
        QTest::newRow("negative") << -12.25 << QString() << "Ok" << "-12.250000" << -12.25 << true << ZQErrC_ok;
        // This value has 309 digits before the decimal point. The row expects an empty field
        // instead, and Ok on the empty field delivers 0 with ok true.
        QTest::newRow("largest double, Ok") << largest << QString() << "Ok" << "" << 0.0 << true << ZQErrC_ok;
        // The flag tells which button was pressed, not whether the text was a number: "abc" gives
        // 0 and true.
        QTest::newRow("no number") << 1.0 << "abc" << "Ok" << "1.000000" << 0.0 << true << ZQErrC_ok;
        // Reading stops at the first character that doesn't fit: "3.5kg" gives 3.5 and "2,5" gives
        // 2.
        QTest::newRow("number and unit") << 1.0 << "3.5kg" << "Ok" << "1.000000" << 3.5 << true << ZQErrC_ok;
        QTest::newRow("decimal comma") << 1.0 << "2,5" << "Ok" << "1.000000" << 2.0 << true << ZQErrC_ok;
        // The typed 7 is dropped. The dialog closes with ZQErrC_okCancel, while ask_number itself
        // still returns ZQErrC_ok.
        QTest::newRow("Cancel") << 2.5 << "7" << "Cancel" << "2.500000" << 0.0 << false << ZQErrC_okCancel;
    }
    void delivers()
    {
        QFETCH(double, value);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, shown);
        QFETCH(double, delivered);
        QFETCH(bool, ok);
        QFETCH(int, result);
        Asker asker;
        // No row expects this text, so a step that never ran is noticed. A default QString would
        // pass for the empty field of the largest double.
        QString field = "(not opened)";
        int closed = -1;
        ask(asker, value, typed, button, &field, &closed);
        QCOMPARE(field, shown);
        QCOMPARE(asker.answers.size(), 1);
        QCOMPARE(asker.answers[0].first, delivered);
        QCOMPARE(asker.answers[0].second, ok);
        QCOMPARE(asker.dialogOpen, QList<bool>{true});
        QCOMPARE(closed, result);
    }

    // Numbers are written and read the C way whatever the C library's locale says.
    void a_decimal_comma_locale_changes_nothing()
    {
        // A null locale only queries. The text is copied because a later setlocale call may
        // overwrite the returned buffer.
        const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("No German locale here");
        Asker asker;
        QString field;
        int closed = -1;
        ask(asker, 2.5, "3.75", "Ok", &field, &closed);
        // Restored before the checks, because a failing QCOMPARE leaves the test at once and later
        // tests would then run with the German locale.
        std::setlocale(LC_NUMERIC, saved.c_str());
        QCOMPARE(field, QString("2.500000"));
        QCOMPARE(asker.answers.size(), 1);
        // Reading by the German rules would stop at the point and give 3.
        QCOMPARE(asker.answers[0].first, 3.75);
    }

    void picture()
    {
        zq_when_modal_shown<ZQNumberEditQt>([](ZQNumberEditQt* dialog) {
            zq_save_screen(dialog, "number-edit");
            dialog->cancel_pressed();
        });
        Asker asker;
        QCOMPARE(ZQNumberEditQt::ask_number(&asker, &Asker::number, "Serving size",
                                            "Grams in one serving of oat flakes:", 40.0, nullptr),
                 ZQErrC_ok);
        // Cancelling is delivered too, so one answer arrives here as well.
        QCOMPARE(asker.answers.size(), 1);
    }
};

QTEST_MAIN(TestNumberEditQt)
#include "tst_numbereditqt.moc"
