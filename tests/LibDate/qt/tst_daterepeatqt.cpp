/*
 * Drives the modal repeat dialog through its widgets and checks what reaches the caller's rule on
 * Cancel, on Ok, without an owner and with no rule at all. Three tests hand a rule and a lambda to
 * run_dialog; the lambda finds widgets by object name and ends by clicking a bar button, which
 * lets the blocked call return. What the lambda sees is copied into locals and compared after the
 * dialog has closed. The pinned clock, 24-hour setting and first weekday are set once for the
 * whole run.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibDate/qt/ZQDateRepeatQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

ZQDateRepeat expression_rule()
{
    ZQDateRepeat rule = test_rule(ZQDateRepeat::NotRepeating, &test_task_owner());
    rule.set_expression("next monday", false);
    rule.set_offset_expression("- 2 days", false);
    rule.exclude_day(test_day(2026, 12, 28));
    rule.set_end(test_day(2027, 3, 1), false);
    return rule;
}

ZQDateRepeat weeks_rule()
{
    ZQDateRepeat rule = test_rule(ZQDateRepeat::Weeks, &test_task_owner(), 2);
    rule.set_days({2, 4});
    rule.set_times({ZQDuration(9 * 3600), ZQDuration(15 * 3600)});
    // Four days, but one exclusion: like the single day in expression_rule it makes
    // exclusions().count() 1, so one check serves both rows of ok_copies_every_part.
    rule.exclude_range(ZQDateSlot(test_day(2026, 12, 24), test_day(2026, 12, 27), true));
    return rule;
}

// Opens the dialog on the rule, runs the step inside it, and answers the
// result that finished_closing reported (-1 for none).
int run_dialog(ZQDateRepeat& rule, const ZQRepeatConfig* owner, std::function<void(ZQDateRepeatQt*)> step)
{
    int result = -1;
    QWidget parent;
    // The step has to be registered before edit_repeat, which does not return until the dialog is
    // closed. The step must therefore close the dialog itself, and the locals it captures by
    // reference outlive it.
    zq_when_modal_shown<ZQDateRepeatQt>([&](ZQDateRepeatQt* dialog) {
        // Connected before the step runs, since the click that closes the dialog happens inside
        // the step.
        QObject::connect(dialog, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
        step(dialog);
    });
    // A failing status becomes -2, which keeps an error of edit_repeat apart from a dialog that
    // closed without reporting a result.
    const int status = ZQDateRepeatQt::edit_repeat(&rule, owner, test_day(2026, 12, 18, 17), true, &parent);
    if (error_is_failure(status))
        return -2;
    return result;
}

} // namespace

class TestDateRepeatQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_daterepeatqt"));
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    // Changes the type inside the dialog first and records it in switched. Without that proof an
    // unchanged rule could just mean that the edit never took hold.
    void cancel_leaves_the_callers_rule()
    {
        ZQDateRepeat rule = weeks_rule();
        const std::string before = rule.to_text();
        QString title;
        int switched = -1;
        const int result = run_dialog(rule, &test_task_owner(), [&](ZQDateRepeatQt* dialog) {
            title = dialog->windowTitle();
            ZQComboBoxQt* combo = dialog->findChild<ZQComboBoxQt*>("repeatCombo");
            combo->setCurrentIndex(combo->findText("Not repeating"));
            switched = dialog->form()->get_repeat().type();
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(result, int(ZQErrC_okCancel));
        QCOMPARE(title, QString("Repeat Information"));
        QCOMPARE(switched, int(ZQDateRepeat::NotRepeating));
        QCOMPARE(rule.to_text(), before);
    }

    void ok_copies_every_part_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("weeks with a range excluded") << "weeks";
        QTest::newRow("expression with texts") << "expression";
    }
    void ok_copies_every_part()
    {
        QFETCH(QString, kind);
        ZQDateRepeat rule = kind == "weeks" ? weeks_rule() : expression_rule();
        // The copy is taken before the dialog runs, because edit_repeat writes into rule itself on
        // Ok.
        const ZQDateRepeat before = rule;
        std::string edited;
        const int result = run_dialog(rule, &test_task_owner(), [&](ZQDateRepeatQt* dialog) {
            if (kind == "weeks") {
                test_type_over(dialog->findChild<ZQLineEditQt*>("everyField"), "3");
                QCoreApplication::processEvents();
                zq_save_screen(dialog, "daterepeat_dialog_weeks");
            } else {
                test_type_over(dialog->findChild<ZQLineEditQt*>("repDueField"), "next tuesday");
                QCoreApplication::processEvents();
                zq_save_screen(dialog, "daterepeat_dialog_expression");
            }
            // Read just before Ok, so the caller's rule is compared with what the form held at
            // that moment, including the value just typed.
            edited = dialog->form()->get_repeat().to_text();
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(result, int(ZQErrC_ok));
        QCOMPARE(rule.to_text(), edited);
        QCOMPARE(rule.exclusions(), before.exclusions());
        // Guards the comparison above, which would also hold if both lists were empty.
        QCOMPARE(rule.exclusions().count(), 1);
        QCOMPARE(rule.end(), before.end());
        if (kind == "weeks") {
            QCOMPARE(rule.interval(), 3);
            QCOMPARE(rule.days(), before.days());
            QCOMPARE(rule.times(), before.times());
        } else {
            QCOMPARE(qs(rule.expression()), QString("next tuesday"));
            QCOMPARE(qs(rule.offset_expression()), QString("- 2 days"));
        }
    }

    void without_an_owner_no_work_day_row()
    {
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, nullptr, 2);
        // Starts as true so that the test fails if the step never runs. The label has to be asked
        // while the dialog is up, because isVisible is false for a child of a hidden window.
        bool forShown = true;
        QString every;
        const int result = run_dialog(rule, nullptr, [&](ZQDateRepeatQt* dialog) {
            forShown = dialog->findChild<QLabel*>("forLabel")->isVisible();
            every = dialog->findChild<ZQLineEditQt*>("everyField")->text();
            QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(result, int(ZQErrC_ok));
        QVERIFY(!forShown);
        QCOMPARE(every, QString("2"));
    }

    void no_rule_opens_nothing()
    {
        QWidget parent;
        // A null rule is reported by an exception and not by a status, and the count below shows
        // that no dialog is left behind.
        QVERIFY_EXCEPTION_THROWN(
            (void)ZQDateRepeatQt::edit_repeat(nullptr, nullptr, test_day(2026, 12, 18), false, &parent), ZQErrDetails);
        QCOMPARE(zq_alive<ZQDateRepeatQt>(), 0);
    }
};

QTEST_MAIN(TestDateRepeatQt)
#include "tst_daterepeatqt.moc"
