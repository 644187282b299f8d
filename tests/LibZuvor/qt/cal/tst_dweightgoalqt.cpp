/*
 * Tests a weight goal on two levels: the page that lists the steps of the plan, and the dialog
 * that edits one step together with the next. Tests start from a set clock in the week of Monday 9
 * March 2026, two weighings and a Weight target of 60 to 70 kg; plan_stored() then puts a plan
 * into the manager for open_page() or run_step() to work on. The page changes its working_goal()
 * and reaches stored() only through save_changes(true), while the dialog changes the goal it was
 * handed on Save or Apply Steps. Weights are in grams and rates in grams a day; the fields show kg
 * and kg a week.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalStepQt.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>
#include <QtTest/QtTest>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

using Weights = std::vector<double>;

// 00:00 (or the hour) of a day of 2026, month 1-based.
ZQDate day(int month, int mday, int hour = 0)
{
    // ZQDate counts months and days from 0, so 9 March goes in as month 2, day 8.
    return ZQDate(2026, month - 1, mday - 1, hour, 0, 0, 0, 0);
}
QString shown(const ZQDate& date)
{
    // The list and the date fields show the same form, so expected dates can be compared as text.
    return QString::fromStdString(date.format("%D"));
}

QStringList step_dates(const ZQDWeightGoal& goal)
{
    QStringList out;
    for (int i = 0; i < goal.step_count(); ++i)
        out << shown(goal.step_date(i));
    return out;
}
// The steps' weights in kg, to the gram.
Weights step_kilos(const ZQDWeightGoal& goal)
{
    // Rates are sevenths, such as 500 / 7 g a day, so a week's sum can miss a whole gram by a
    // fraction. Rounding first lets the tests compare with plain numbers such as 80.5.
    Weights out;
    for (int i = 0; i < goal.step_count(); ++i)
        out.push_back(std::round(goal.step_weight(i)) / 1000);
    return out;
}
QString kilos_text(const Weights& w)
{
    // QString::number() drops trailing zeros, so the expected texts read "81 80.5", not "81.0
    // 80.5".
    QStringList out;
    for (double x : w)
        out << QString::number(x);
    return out.join(' ');
}
QStringList week_dates(const ZQDate& first, int count)
{
    QStringList out;
    // Works on a copy of the first date, moving it on by seven days at a time. Twelve dates from 9
    // March end on 25 May.
    ZQDate d = first;
    for (int i = 0; i < count; ++i, d.add(7, 0, 0))
        out << shown(d);
    return out;
}

QLineEdit* field(QWidget* w, const char* name)
{
    return part<QLineEdit>(w, name);
}
QString text(QWidget* w, const char* name)
{
    return field(w, name)->text();
}
QTreeWidget* steps_list(QWidget* page)
{
    return part<QTreeWidget>(page, "goalList");
}
QColor row_colour(QWidget* page, int row)
{
    return steps_list(page)->topLevelItem(row)->background(0).color();
}
QColor percent(int r, int g, int b)
{
    // Whole-number division cuts off the fraction: 75 percent becomes 191, not 191.25. The colours
    // are compared exactly, so the rounding matters.
    return QColor(r * 255 / 100, g * 255 / 100, b * 255 / 100);
}
void select_row(QWidget* page, int row)
{
    // visualItemRect() is measured from the viewport, so the click has to be sent there and not to
    // the list itself.
    QTreeWidget* list = steps_list(page);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(row)).center());
}
// The queued answer of a question box has run (and what it opened has closed).
void settle()
{
    // Called after clicks whose question is answered through the event queue; without it the
    // checks could run before the answer has taken effect.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestDWeightGoalQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    std::unique_ptr<LocaleScope> m_locale;
    // The weighings every test starts with.
    std::vector<int> m_weighings;

    ZQCalMgr& mgr() { return m_z.mgr(); }
    ZQZuvor* db() { return m_z.db.get(); }
    const ZQDWeightGoal& stored() { return mgr().weight_goal(); }

    // The page in the container that the calorie window gives it, filled.
    std::unique_ptr<ZQWidgetContainerQt> open_page(ZQDWeightGoalQt*& page, int width = 381, int height = 377)
    {
        // Null means that a stage failed. The container is then destroyed on return while page
        // still holds a pointer, so callers must check the result before they use page.
        std::unique_ptr<ZQWidgetContainerQt> box(new ZQWidgetContainerQt(nullptr));
        page = new ZQDWeightGoalQt(box.get());
        if (box->set_page("Weight Goal", page, false) != ZQErrC_ok || page->set_zuvor(db()) != ZQErrC_ok)
            return nullptr;
        box->resize(width, height);
        box->show();
        // The page is filled last, once the window is really up, so that the tests can click rows
        // and ask what is visible.
        if (!QTest::qWaitForWindowExposed(box.get()) || page->do_update_display() != ZQErrC_ok)
            return nullptr;
        return box;
    }
    // The stored goal on, planned from this week at the weekly change (kg) to the goal weight (kg).
    void plan_stored(double weekly, double goal)
    {
        // Turns kg a week into grams a day: 0.5 becomes 500 / 7, with twice that as the highest
        // rate. plan_stored(1, 77) gives 81, 80, 79, 78 and 77 kg on 9, 16, 23 and 30 March and 6
        // April, the plan that many tests below start from.
        ZQDWeightGoal& g = mgr().weight_goal_for_edit();
        g.set_enabled(true);
        g.set_target_rate(weekly * 1000 / 7);
        g.set_max_rate(2 * weekly * 1000 / 7);
        g.set_final_weight(goal * 1000);
        QCOMPARE(g.build_plan(*db(), false, -1), ZQErrC_ok);
    }
    // Answers the page's question, then runs the step on the step dialog it opens.
    void answer_then_step(QuestionSeen& seen, const QString& label,
                          std::function<void(ZQDWeightGoalStepQt*)> step = nullptr)
    {
        // The label and the step are captured by value because the callback runs after this helper
        // has returned. seen is held by reference and must live until the box has been answered.
        when_modal<ZQMessageBoxQt>([&seen, label, step](ZQMessageBoxQt* box) {
            // The step dialog opens as a result of the answer, so its callback has to be waiting
            // before the button is clicked.
            if (step)
                when_modal<ZQDWeightGoalStepQt>(step);
            seen.asked = true;
            seen.title = box->windowTitle();
            // Button texts may carry an ampersand for the shortcut key, which is taken out before
            // comparing. The rest of the text must match exactly, line breaks included.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove('&') == label) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            // No such button: the box is dismissed so that the test fails at its checks instead of
            // hanging on a modal box.
            box->reject();
        });
    }
    // Runs the step on the step dialog opened on the goal's step; answers the opener's status.
    [[nodiscard]] int run_step(ZQDWeightGoal& goal, int step, std::function<void(ZQDWeightGoalStepQt*)> run)
    {
        // edit_step() returns only after the dialog has closed, so the callback has to close it.
        // The status is ZQErrC_ok after Save or Apply Steps and ZQErrC_okCancel otherwise.
        when_modal<ZQDWeightGoalStepQt>(run);
        return ZQDWeightGoalStepQt::edit_step(db(), &goal, step, nullptr);
    }
    static void press(QWidget* dialog, const QString& tipStart)
    {
        QTest::mouseClick(bar_button(dialog, tipStart), Qt::LeftButton);
    }
    static QPushButton* apply_button(QWidget* dialog)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Apply Steps")
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dweightgoalqt"));
        m_locale.reset(new LocaleScope("en_GB"));
        // Weeks start on Monday: this week began on 9 March.
        ZQLocale::instance()->set_first_day(1);
        ZQLocale::instance()->set_date_style(0);
    }
    void init()
    {
        install_screen_hooks();
        // One test moves the clock back to February, so it is put right before each test.
        m_home.reset_clock();
        QVERIFY(m_z.open_cal(m_home.next_path()));
        ZQDCalTarget* w = m_z.target(m_z.weight);
        // The middle of this range, 65 kg, becomes the goal when none has been entered.
        w->set_calculated(false);
        w->set_minimum(60000);
        w->set_maximum(70000);
        // Weighed last before this week: 80 kg; during it a little less.
        m_weighings.clear();
        // Plans of this week start from the reading before Monday, 80 kg, and not from Tuesday's
        // 79.6. A week's change is added and the sum rounded up to a whole kg, which makes 81 at
        // both 0.5 and 1 kg a week.
        for (const auto& w : {std::make_pair(day(3, 8, 12), 80000.0), std::make_pair(day(3, 10, 8), 79600.0)}) {
            const ZQDMeasurement* m = m_z.measure(m_z.weight, w.second, w.first);
            QVERIFY(m);
            // Kept so that the test with its own history of weighings can delete these first.
            m_weighings.push_back(m->id());
        }
        QVERIFY(m_z.commit("Weights"));
    }
    void cleanup()
    {
        end_driving();
        // Empty hooks take the place of those that init() installed, so errors after the test no
        // longer go to the test's recorder.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        // The test of both date orders leaves its own style behind, which would change the date
        // texts of later tests.
        ZQLocale::instance()->set_date_style(0);
        if (m_z.db)
            QCOMPARE(m_z.db->close(), ZQErrC_ok);
        m_z.db.reset();
    }

    // Switching on.

    void switching_on_plans_from_this_week_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QStringList>("dates");
        // From 81 to 75 kg are 6 kg, so twelve weeks and thirteen dates up to 1 June. From 81 to
        // 65 kg are 16 kg, so 32 weeks, ending on 19 October.
        QTest::addColumn<double>("last");
        // From 81 kg (80 measured plus a week's 500 g, rounded up) at 500 g a week.
        QTest::newRow("to the goal weight")
            << "75" << week_dates(day(3, 9), 12) + QStringList(shown(day(6, 1))) << 75.0;
        // No goal weight: the middle of the Weight target's 60 to 70 kg.
        QTest::newRow("to the middle of the range")
            << "" << week_dates(day(3, 9), 32) + QStringList(shown(day(10, 19))) << 65.0;
    }
    void switching_on_plans_from_this_week()
    {
        QFETCH(QString, goal);
        QFETCH(QStringList, dates);
        QFETCH(double, last);
        ZQDWeightGoal& g = mgr().weight_goal_for_edit();
        g.set_final_weight(goal.toDouble() * 1000);
        // 2 and 3 kg a week, deliberately unlike the 0.5 and 1 expected after the click, so that
        // the checks show switching on really resets both.
        g.set_target_rate(2000.0 / 7);
        g.set_max_rate(3000.0 / 7);
        QVERIFY(m_z.commit("Goal"));
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(steps_list(page)->topLevelItemCount(), 0);

        click_box(part<QCheckBox>(page, "goalCheckbox"));
        // A reference into the page, not a copy: it shows the working goal as it is at each later
        // check.
        const ZQDWeightGoal& w = page->working_goal();
        QVERIFY(w.enabled());
        QVERIFY(page->auto_plan());
        QCOMPARE(step_dates(w), dates);
        QCOMPARE(column_texts(steps_list(page), 0), dates);
        QCOMPARE(w.step_weight(0), 81000.0);
        QCOMPARE(w.step_weight(1), 80500.0);
        QCOMPARE(w.step_weight(w.step_count() - 1), last * 1000);
        QCOMPARE(w.final_weight(), last * 1000);
        QCOMPARE(text(page, "goalField"), QString::number(last));
        // The weekly changes back to 500 g and 1 kg.
        QCOMPARE(text(page, "targetField"), QString("0.5"));
        QCOMPARE(text(page, "maxField"), QString("1"));
        QCOMPARE(w.target_rate(), 500.0 / 7);
        // Nothing reaches the data until the host stores.
        QVERIFY(!stored().enabled());
        QCOMPARE(stored().step_count(), 0);
        // Only the argument differs between the two saves. With false the stored goal keeps its 0
        // steps; with true it becomes equal to the working one.
        QCOMPARE(page->save_changes(false), ZQErrC_ok);
        QCOMPARE(stored().step_count(), 0);
        QCOMPARE(page->save_changes(true), ZQErrC_ok);
        QVERIFY(stored() == w);
        QVERIFY(stored().enabled());

        // Switching off keeps the plan.
        click_box(part<QCheckBox>(page, "goalCheckbox"));
        QVERIFY(!page->working_goal().enabled());
        QCOMPARE(step_dates(page->working_goal()), dates);
    }

    void typing_rebuilds_only_just_after_switching_on_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("insert") << "insert";
        QTest::newRow("remove") << "remove";
        QTest::newRow("edit") << "edit";
        QTest::newRow("reset") << "reset";
    }
    // Right after switching on, typing a goal or a weekly change rebuilds the plan. Any one of the
    // four actions ends that, even when its dialog or question is cancelled, because from then on
    // the steps may have been shaped by hand and typing must not overwrite them.
    void typing_rebuilds_only_just_after_switching_on()
    {
        QFETCH(QString, action);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click_box(part<QCheckBox>(page, "goalCheckbox"));
        retype(field(page, "goalField"), "77");
        // 81 kg to 77 kg at 500 g a week: eight weeks.
        QCOMPARE(step_kilos(page->working_goal()), Weights({81, 80.5, 80, 79.5, 79, 78.5, 78, 77.5, 77}));
        // 4 kg at 1 kg a week takes four weeks, so five rows with the start.
        retype(field(page, "targetField"), "1");
        QCOMPARE(step_kilos(page->working_goal()), Weights({81, 80, 79, 78, 77}));
        QCOMPARE(steps_list(page)->topLevelItemCount(), 5);

        QuestionSeen seen;
        auto cancel_step = [](ZQDWeightGoalStepQt* d) { press(d, "Throw away"); };
        if (action == "insert") {
            answer_then_step(seen, "No", cancel_step);
            QTest::mouseClick(part<QPushButton>(page, "addButton"), Qt::LeftButton);
        } else if (action == "remove") {
            answer_then_step(seen, "No");
            QTest::mouseClick(part<QPushButton>(page, "removeButton"), Qt::LeftButton);
        } else if (action == "edit") {
            select_row(page, 1);
            // Editing asks no question, so the flag is set by hand to pass the check shared by the
            // four actions.
            seen.asked = true;
            when_modal<ZQDWeightGoalStepQt>(cancel_step);
            QTest::mouseClick(part<QPushButton>(page, "editButton"), Qt::LeftButton);
        } else {
            answer_then_step(seen, "Cancel");
            QTest::mouseClick(part<QPushButton>(page, "resetButton"), Qt::LeftButton);
        }
        settle();
        QVERIFY(seen.asked);
        QVERIFY(!page->auto_plan());
        // Taken after the action, since inserting and removing have changed the steps by now. What
        // counts is that the typing below does not.
        const Weights before = step_kilos(page->working_goal());
        const QString energy = text(page, "energyField");
        retype(field(page, "goalField"), "72");
        retype(field(page, "targetField"), "0.25");
        QCOMPARE(step_kilos(page->working_goal()), before);
        // The typed goal weight is still kept in the working goal, even though the steps no longer
        // follow it.
        QCOMPARE(page->working_goal().final_weight(), 72000.0);
        // The energy range follows the weekly change.
        QVERIFY2(text(page, "energyField") != energy, qPrintable(energy));
    }

    // Inserting.

    void inserting_a_step_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("kilos");
        // The index of the step that the dialog must open on after the insertion, which is the new
        // step.
        QTest::addColumn<int>("opened");
        // "Yes" copies the selected step a week later and pushes the rest on by a week, so the
        // plan ends on 13 April. "No" leaves the rest and puts the new step halfway: between 9 and
        // 16 March that is noon on the 12th, at (81 + 80) / 2 = 80.5 kg.
        const QString d9 = shown(day(3, 9)), d16 = shown(day(3, 16)), d23 = shown(day(3, 23)), d30 = shown(day(3, 30)),
                      a6 = shown(day(4, 6)), a13 = shown(day(4, 13));
        // The stored plan: 9, 16, 23, 30 March and 6 April, 81 kg to 77 kg.
        QTest::newRow("yes moves the later steps")
            << 0 << "Yes" << true << QStringList{d9, d16, d23, d30, a6, a13} << "81 81 80 79 78 77" << 1;
        QTest::newRow("no goes halfway") << 0 << "No" << true
                                         << QStringList{d9, shown(day(3, 12, 12)), d16, d23, d30, a6}
                                         << "81 80.5 80 79 78 77" << 1;
        QTest::newRow("nothing selected copies the last step")
            << -1 << "Yes" << true << QStringList{d9, d16, d23, d30, a6, a6} << "81 80 79 78 77 77" << 5;
        // No plan yet: the plan is built, and its first step copied before it.
        QTest::newRow("no plan yet") << -1 << "No" << false << QStringList() << QString() << 0;
    }
    void inserting_a_step()
    {
        QFETCH(int, selected);
        QFETCH(QString, answer);
        QFETCH(bool, planned);
        QFETCH(QStringList, dates);
        QFETCH(QString, kilos);
        QFETCH(int, opened);
        // Without a plan only the goal weight is stored, so the page has to build the steps itself
        // at 0.5 kg a week.
        if (planned)
            plan_stored(1, 77);
        else
            mgr().weight_goal_for_edit().set_final_weight(77000);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        if (selected >= 0)
            select_row(page, selected);
        QuestionSeen seen;
        QString dialogDate;
        bool nextShown = true;
        answer_then_step(seen, answer, [&](ZQDWeightGoalStepQt* d) {
            // Read before the dialog is cancelled. Throwing the step dialog away does not undo the
            // insertion: the checks below still expect the new step.
            dialogDate = text(d, "dateField");
            nextShown = part<QGroupBox>(d, "nextGroup")->isVisible();
            press(d, "Throw away");
        });
        QTest::mouseClick(part<QPushButton>(page, "addButton"), Qt::LeftButton);
        settle();
        QCOMPARE(seen.title, QString("Insert Step"));
        const ZQDWeightGoal& g = page->working_goal();
        if (planned) {
            QCOMPARE(step_dates(g), dates);
            QCOMPARE(kilos_text(step_kilos(g)), kilos);
        } else {
            // 81 kg at 500 g a week to 77 kg, with step 0 twice.
            QCOMPARE(g.step_count(), 10);
            QCOMPARE(step_dates(g).mid(0, 3), QStringList({shown(day(3, 9)), shown(day(3, 9)), shown(day(3, 16))}));
            QCOMPARE(kilos_text(step_kilos(g)).left(10), QString("81 81 80.5"));
        }
        // value() gives an empty text for an index out of range, so a wrong step count shows up as
        // a failed comparison and not as a crash.
        QCOMPARE(dialogDate, step_dates(g).value(opened));
        // Only the last step has none after it: index 5 of 6 steps must hide the group.
        QCOMPARE(nextShown, opened < g.step_count() - 1);
        // The list shows the new step.
        QCOMPARE(column_texts(steps_list(page), 0), step_dates(g));
        QVERIFY(!page->auto_plan());
        QVERIFY(stored().step_count() == (planned ? 5 : 0));
    }

    void cancelled_questions_change_nothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("autoPlanAfter");
        QTest::newRow("insert") << "addButton" << true;
        QTest::newRow("remove") << "removeButton" << true;
        // Cancel on the reset question still ends the automatic plan.
        QTest::newRow("reset") << "resetButton" << false;
    }
    void cancelled_questions_change_nothing()
    {
        QFETCH(QString, button);
        QFETCH(bool, autoPlanAfter);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click_box(part<QCheckBox>(page, "goalCheckbox"));
        // A real copy, since a reference would change along with the page and the comparisons
        // would prove nothing.
        const ZQDWeightGoal before = page->working_goal();
        // A refresh would show this as "1.50".
        field(page, "maxField")->setText("1.50");
        QuestionSeen seen;
        answer_then_step(seen, "Cancel");
        QTest::mouseClick(part<QPushButton>(page, button.toLatin1().constData()), Qt::LeftButton);
        settle();
        QVERIFY(seen.asked);
        QCOMPARE(step_dates(page->working_goal()), step_dates(before));
        QCOMPARE(step_kilos(page->working_goal()), step_kilos(before));
        QCOMPARE(text(page, "maxField"), QString("1.50"));
        // The text set above has reached the working goal as 1500 g over 7 days, although the
        // question was cancelled.
        QCOMPARE(page->working_goal().max_rate(), 1500.0 / 7);
        QCOMPARE(page->auto_plan(), autoPlanAfter);
        QCOMPARE(ShownErrors::count(), 0);
    }

    // Removing.

    void removing_a_step_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("kilos");
        // From the plan of 81 to 77 kg. With nothing selected the 78 kg step of 30 March goes, so
        // the goal itself is kept. "Yes" on step 1 takes out 80 kg and brings the rest a week
        // forward, ending on 30 March. With step 3 only the goal follows, and it stays on 6 April.
        const QString d9 = shown(day(3, 9)), d16 = shown(day(3, 16)), d23 = shown(day(3, 23)), d30 = shown(day(3, 30)),
                      a6 = shown(day(4, 6));
        QTest::newRow("nothing selected removes the one before the last")
            << -1 << "No" << QStringList{d9, d16, d23, a6} << "81 80 79 77";
        QTest::newRow("yes moves the later steps back")
            << 1 << "Yes" << QStringList{d9, d16, d23, d30} << "81 79 78 77";
        QTest::newRow("yes with only the last following moves nothing")
            << 3 << "Yes" << QStringList{d9, d16, d23, a6} << "81 80 79 77";
    }
    void removing_a_step()
    {
        QFETCH(int, selected);
        QFETCH(QString, answer);
        QFETCH(QStringList, dates);
        QFETCH(QString, kilos);
        plan_stored(1, 77);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        if (selected >= 0)
            select_row(page, selected);
        QVERIFY(part<QPushButton>(page, "removeButton")->isEnabled());
        QuestionSeen seen;
        // No step callback is passed, as removing opens no dialog after the question.
        answer_then_step(seen, answer);
        QTest::mouseClick(part<QPushButton>(page, "removeButton"), Qt::LeftButton);
        settle();
        QCOMPARE(seen.title, QString("Remove Step"));
        QCOMPARE(step_dates(page->working_goal()), dates);
        QCOMPARE(kilos_text(step_kilos(page->working_goal())), kilos);
        QCOMPARE(column_texts(steps_list(page), 0), dates);
    }

    void removing_is_not_offered_with_two_steps()
    {
        // 81 kg to 80.5 kg: the start and the goal only.
        plan_stored(0.5, 80.5);
        // 0.5 kg at 0.5 kg a week is a single week, and two steps are the fewest a plan can be
        // reduced to on the page.
        QCOMPARE(stored().step_count(), 2);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QVERIFY(!part<QPushButton>(page, "removeButton")->isEnabled());
        QuestionSeen seen;
        // Made ready although no question is expected: should one appear, it is answered and noted
        // in seen rather than blocking the test.
        answer_question(seen, "Yes");
        QTest::mouseClick(part<QPushButton>(page, "removeButton"), Qt::LeftButton);
        settle();
        QVERIFY(!seen.asked);
        // The prepared answer was never used, so driving is ended here and not left waiting.
        end_driving();
        QCOMPARE(page->working_goal().step_count(), 2);
    }

    // Resetting.

    void resetting_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("kilos");
        // "Reset" also puts the weekly change back to 0.5 kg, while the other answers keep the 1
        // kg stored. "From Selected" with step 1 keeps its 79.5 kg and goes down from there, 78.5
        // and 77.5, with a last step of only half a kg to 77.
        QTest::addColumn<QString>("weekly");
        // The plan stored: 81 kg to 77 kg at 1 kg a week, step 1 then typed
        // as 79.5 kg and step 0 moved to 2 March.
        QTest::newRow("everything") << "Reset" << -1 << "81 80.5 80 79.5 79 78.5 78 77.5 77"
                                    << "0.5";
        QTest::newRow("all steps") << "All\nSteps" << -1 << "81 80 79 78 77"
                                   << "1";
        QTest::newRow("from the selected") << "From\nSelected" << 1 << "81 79.5 78.5 77.5 77"
                                           << "1";
        QTest::newRow("from nothing selected") << "From\nSelected" << -1 << "81 80 79 78 77"
                                               << "1";
    }
    void resetting()
    {
        QFETCH(QString, answer);
        QFETCH(int, selected);
        QFETCH(QString, kilos);
        QFETCH(QString, weekly);
        plan_stored(1, 77);
        ZQDWeightGoal& g = mgr().weight_goal_for_edit();
        // Two hand-made changes, a weight and a date, show which answers keep them and which build
        // over them.
        g.set_step_weight(1, 79500);
        g.set_step_date(0, day(3, 2));
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        if (selected >= 0)
            select_row(page, selected);
        QuestionSeen seen;
        answer_then_step(seen, answer);
        QTest::mouseClick(part<QPushButton>(page, "resetButton"), Qt::LeftButton);
        settle();
        QCOMPARE(seen.title, QString("Reset Goal"));
        QCOMPARE(kilos_text(step_kilos(page->working_goal())), kilos);
        // Only a plan rebuilt from this week moves the first step.
        QCOMPARE(page->working_goal().step_date(0), answer == "From\nSelected" && selected < 0 ? day(3, 9) : day(3, 2));
        QCOMPARE(text(page, "targetField"), weekly);
        QVERIFY(!page->auto_plan());
    }

    // The energy range.

    void energy_range_follows_the_direction_data()
    {
        QTest::addColumn<double>("goal");
        QTest::addColumn<QString>("label");
        QTest::newRow("losing") << 75.0 << "Max Energy";
        QTest::newRow("gaining") << 90.0 << "Min Energy";
    }
    void energy_range_follows_the_direction()
    {
        QFETCH(double, goal);
        QFETCH(QString, label);
        ZQDCalTarget* energy = m_z.target(m_z.energy);
        // The expected text is formatted with the same unit 1 further down; the two have to agree.
        energy->set_units(1);
        plan_stored(0.5, goal);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(part<QLabel>(page, "energyLabel")->text(), label);
        // The plan starts at 81 kg, so a goal above that is a gain. Its sign goes into the rates,
        // which are negative for losing weight.
        const bool gaining = goal > 81;
        const double sign = gaining ? 1 : -1;
        // The two rates are those that plan_stored(0.5, goal) sets: 500 g a week planned and 1000
        // g as the highest.
        const auto planned = mgr().suggested_energy_range(sign * 500 / 7);
        const auto largest = mgr().suggested_energy_range(sign * 1000 / 7);
        auto in_units = [](double v) {
            return QString::fromStdString(ZQUnits::units_format_value(v, 1, 0, ZQFlags<ZQUnitText>()));
        };
        // Low to high: gaining faster takes more, losing faster leaves less.
        QVERIFY(gaining ? planned.first < largest.first : largest.second < planned.second);
        // Each suggestion is a pair of low and high. The field joins the low ends when gaining and
        // the high ends when losing, with the smaller number first in both cases.
        const QString expected = gaining ? in_units(planned.first) + " - " + in_units(largest.first)
                                         : in_units(largest.second) + " - " + in_units(planned.second);
        QCOMPARE(text(page, "energyField"), expected);
        QVERIFY(field(page, "energyField")->isReadOnly());
    }

    void without_an_energy_target_energy_shows_in_cal()
    {
        // The page must cope with the target being gone: zeros instead of a range, and no error
        // shown.
        QCOMPARE(db()->delete_object(m_z.energy, ""), ZQErrC_ok);
        plan_stored(0.5, 75);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(text(page, "energyField"), QString("0 - 0"));
        // This week's first step has begun: nothing eaten.
        QCOMPARE(steps_list(page)->topLevelItem(0)->text(5), QString("0"));
        QCOMPARE(ShownErrors::count(), 0);
    }

    // The rows.

    void rows_show_progress_against_the_plan()
    {
        // Planned five weeks ago at 1 kg a week from 81 kg to 74 kg: eight steps
        // from Monday 2 February to 23 March.
        m_home.clock->set(day(2, 4, 9));
        // Weighed at 80 kg just before then.
        for (int id : m_weighings)
            QCOMPARE(db()->delete_object(id, ""), ZQErrC_ok);
        // The weighings from init() are deleted first, as they would mix with the history made
        // below. 80 kg plus one week's 1 kg gives the start of 81.
        QVERIFY(m_z.measure(m_z.weight, 80000, day(2, 1, 18)));
        plan_stored(1, 74);
        m_home.reset_clock();
        QCOMPARE(stored().step_count(), 8);
        QCOMPARE(stored().step_date(0), day(2, 2));
        // A weighing at noon every day: 81 kg in the week before the plan, then
        // 82 (behind), 78 (ahead), 77.5 (on plan), none in the fifth week, 77
        // and 76.9 kg.
        const std::vector<std::pair<ZQDate, double>> weeks = {{day(1, 26), 81},   {day(2, 2), 82}, {day(2, 9), 78},
                                                              {day(2, 16), 77.5}, {day(3, 2), 77}, {day(3, 9), 76.9}};
        for (const auto& w : weeks)
            for (int d = 0; d < 7; ++d) {
                ZQDate at = w.first;
                at.add(d, 12 * 3600, 0);
                // The last week is still running, so readings later than the test's present moment
                // are left out.
                if (at < screen_test_now())
                    QVERIFY(m_z.measure(m_z.weight, w.second * 1000, at));
            }
        // Eaten in the week of 2 March: 7000 of the Energy target's base unit.
        ZQDInput* food = m_z.input(true, "Soup", {{m_z.energy, 1000}});
        QVERIFY(food);
        // One record a day from 2 to 8 March, 1000 each. They belong to row 5, dated 9 March,
        // which shows the daily average 7000 / 7.
        for (int d = 0; d < 7; ++d)
            QVERIFY(m_z.record(*food, day(3, 2 + d, 13), mgr().day_meal_id()));
        QVERIFY(m_z.commit("Weights"));

        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page, 560, 600);
        QVERIFY(box);
        QTreeWidget* list = steps_list(page);
        QCOMPARE(list->topLevelItemCount(), 8);
        QCOMPARE(column_texts(list, 0), week_dates(day(2, 2), 8));
        QCOMPARE(column_texts(list, 1), QStringList({"81", "80", "79", "78", "77", "76", "75", "74"}));
        // The planned change of each row against the one before; a loss counts as positive, and
        // the first row has nothing to compare with.
        QCOMPARE(column_texts(list, 2), QStringList({"0", "1", "1", "1", "1", "1", "1", "1"}));
        const QColor onPlan = percent(80, 100, 80), behind = percent(100, 75, 75), ahead = percent(50, 100, 50),
                     white = percent(100, 100, 100);
        const QList<QColor> colours = {onPlan, behind, ahead, onPlan, white, onPlan, onPlan, white};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(row_colour(page, i) == colours[i],
                     qPrintable(QString("row %1: %2").arg(i).arg(row_colour(page, i).name())));
        // The first row: no change against the week before.
        QCOMPARE(list->topLevelItem(0)->text(4), QString("0"));
        QVERIFY(!list->topLevelItem(0)->text(3).isEmpty());
        // The week without a weighing shows nothing measured; the next one compares
        // with the week before it (about 77.5 to 77 kg).
        QCOMPARE(list->topLevelItem(4)->text(3), QString());
        QCOMPARE(list->topLevelItem(4)->text(4), QString());
        // The plain difference would be 0.5 kg. A band from 0.3 to 0.6 is accepted because the
        // measured weight need not be exactly the value weighed.
        const double change = list->topLevelItem(5)->text(4).toDouble();
        QVERIFY2(change > 0.3 && change < 0.6, qPrintable(list->topLevelItem(5)->text(4)));
        // The week of 2 March ate 1000 a day.
        QCOMPARE(list->topLevelItem(5)->text(5), QString::fromStdString(ZQUnits::units_format_value(
                                                     1000, m_z.target(m_z.energy)->units(), 4, ZQFlags<ZQUnitText>())));
        // This week runs to the end of today; next week's row has not begun.
        QVERIFY(!list->topLevelItem(6)->text(3).isEmpty());
        for (int c = 3; c < 6; ++c)
            QCOMPARE(list->topLevelItem(7)->text(c), QString());
        QVERIFY(zq_save_screen(box.get(), screen_name("calweightgoal")));
    }
    void rows_picture_at_125() { QCOMPARE(run_at_scale_125("rows_show_progress_against_the_plan"), 0); }

    void response_time_is_whole()
    {
        plan_stored(0.5, 75);
        // The slider holds whole numbers, so 3.9 is cut to 3, not rounded to 4. Saving then stores
        // 3.0 although nobody moved the slider.
        mgr().weight_goal_for_edit().set_reaction(3.9);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(part<QSlider>(page, "reactionSlider")->value(), 3);
        QCOMPARE(page->save_changes(true), ZQErrC_ok);
        QCOMPARE(stored().reaction(), 3.0);
        std::ostringstream dump;
        page->dump(dump, 0);
        QVERIFY(QString::fromStdString(dump.str()).startsWith("WeightGoalQt"));
    }

    // The step dialog.

    void step_dialog_shows_its_steps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("difference");
        QTest::addColumn<bool>("next");
        // In the order in which the test reads them: date, weight and difference of the step, then
        // the same three for the next step.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("first") << 0 << false << true
                               << QStringList{shown(day(3, 9)), "81", "0", shown(day(3, 16)), "80", "1"};
        QTest::newRow("middle") << 2 << true << true
                                << QStringList{shown(day(3, 23)), "79", "1", shown(day(3, 30)), "78", "1"};
        QTest::newRow("last") << 4 << true << false << QStringList{shown(day(4, 6)), "77", "1", "", "0", "0"};
    }
    void step_dialog_shows_its_steps()
    {
        QFETCH(int, step);
        QFETCH(bool, difference);
        QFETCH(bool, next);
        QFETCH(QStringList, fields);
        plan_stored(1, 77);
        // The dialog works on this copy, so the stored goal remains as the measure of what has
        // changed.
        ZQDWeightGoal goal = stored();
        QStringList seen;
        bool diffShown = false, nextShown = false;
        const int status = run_step(goal, step, [&](ZQDWeightGoalStepQt* d) {
            d->resize(361, 410);
            for (const char* f : {"dateField", "weightField", "diffField", "nDateField", "nWeightField", "nDifField"})
                seen << text(d, f);
            diffShown = part<QWidget>(d, "diffField")->isVisible() && part<QWidget>(d, "diffLabel")->isVisible();
            nextShown = part<QWidget>(d, "nextGroup")->isVisible();
            // The row's tag is part of the name, which gives each row its own picture.
            QVERIFY(zq_save_screen(d, screen_name(QString("calweightgoalstep_%1").arg(QTest::currentDataTag()))));
            d->close();
        });
        QCOMPARE(status, ZQErrC_okCancel);
        QCOMPARE(diffShown, difference);
        QCOMPARE(nextShown, next);
        // The last step hides the next group, so what its fields hold does not matter: the
        // expected values are replaced by those seen and only the first three are really compared.
        if (!next)
            fields = fields.mid(0, 3) + seen.mid(3);
        QCOMPARE(seen, fields);
        // Closed from its frame: as Cancel.
        QVERIFY(goal == stored());
    }
    void step_dialog_picture_at_125() { QCOMPARE(run_at_scale_125("step_dialog_shows_its_steps"), 0); }

    // The next difference follows the step's own difference until it is typed itself. From 81 kg,
    // 0.5 gives 80.5 and then 80 for the next step, both differences now being 0.5.
    void step_changes_follow_each_other()
    {
        plan_stored(1, 77);
        ZQDWeightGoal goal = stored();
        QStringList afterLinked, afterUnlinked;
        ZQ_EXPECT_OK(run_step(goal, 1, [&](ZQDWeightGoalStepQt* d) {
            // From step 0's 81 kg.
            retype(field(d, "diffField"), "0.5");
            afterLinked << text(d, "weightField") << text(d, "nDifField") << text(d, "nWeightField");
            // This breaks the link: with 0.4 typed next, the weight becomes 80.6, the next
            // difference stays 0.2 and the next weight is 80.6 - 0.2 = 80.4.
            retype(field(d, "nDifField"), "0.2");
            retype(field(d, "diffField"), "0.4");
            afterUnlinked << text(d, "weightField") << text(d, "nDifField") << text(d, "nWeightField");
            // Weights work backwards too: 80.6 - 80 makes the next difference 0.6. Typing 79 as
            // the step's weight then gives a difference of 2 and moves the next weight to 79 - 0.6
            // = 78.4.
            retype(field(d, "nWeightField"), "80");
            afterUnlinked << text(d, "nDifField");
            retype(field(d, "weightField"), "79");
            afterUnlinked << text(d, "diffField") << text(d, "nWeightField");
            press(d, "Save");
        }));
        QCOMPARE(afterLinked, QStringList({"80.5", "0.5", "80"}));
        QCOMPARE(afterUnlinked, QStringList({"80.6", "0.2", "80.4", "0.6", "2", "78.4"}));
        // Save writes the two steps in the dialog and leaves the later 78 and 77 kg alone.
        QCOMPARE(kilos_text(step_kilos(goal)), QString("81 79 78.4 78 77"));
    }

    void refresh_buttons_and_cancel_leave_the_goal()
    {
        plan_stored(1, 77);
        // Step 1 and the date of step 2 are moved off the plan, so that the buttons have something
        // to put right.
        mgr().weight_goal_for_edit().set_step_weight(1, 79500);
        mgr().weight_goal_for_edit().set_step_date(2, day(3, 25));
        const ZQDWeightGoal before = stored();
        ZQDWeightGoal goal = stored();
        QStringList shownAfter;
        bool sameGoal = true;
        const int status = run_step(goal, 1, [&](ZQDWeightGoalStepQt* d) {
            QTest::mouseClick(part<QPushButton>(d, "weightButton"), Qt::LeftButton);
            // Compared after each button: the buttons change the fields only, and the goal would
            // be written by Save.
            sameGoal = sameGoal && goal == before;
            QTest::mouseClick(part<QPushButton>(d, "nDateButton"), Qt::LeftButton);
            sameGoal = sameGoal && goal == before;
            QTest::mouseClick(part<QPushButton>(d, "nWeightButton"), Qt::LeftButton);
            sameGoal = sameGoal && goal == before;
            retype(field(d, "dateField"), shown(day(3, 17)));
            QTest::mouseClick(part<QPushButton>(d, "dateButton"), Qt::LeftButton);
            sameGoal = sameGoal && goal == before;
            for (const char* f : {"dateField", "weightField", "diffField", "nDateField", "nWeightField"})
                shownAfter << text(d, f);
            press(d, "Throw away");
        });
        QCOMPARE(status, ZQErrC_okCancel);
        QVERIFY(sameGoal);
        QVERIFY(goal == before);
        // Weight: 81 kg less a week at 1 kg; next date and weight: a week on from
        // there; the typed 17 March: back to a week after step 0.
        QCOMPARE(shownAfter, QStringList({shown(day(3, 16)), "80", "1", shown(day(3, 23)), "79"}));
    }

    void apply_steps_rebuilds_the_later_steps_data()
    {
        QTest::addColumn<double>("goal");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("nextDifference");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("kilos");
        const QString d9 = shown(day(3, 9)), d16 = shown(day(3, 16)), d23 = shown(day(3, 23)), d30 = shown(day(3, 30));
        // Plans of 500 g a week from 81 kg.
        QTest::newRow("losing 1 kg a week")
            << 77.0 << 1 << "1" << QStringList{d9, d16, d23, d30, shown(day(4, 6)), shown(day(4, 10))}
            << "81 80.5 79.5 78.5 77.5 77";
        // A negative difference means gaining: 81.5, 82.5 and 83.5 kg by 30 March, then half a kg
        // in four days, to 3 April.
        QTest::newRow("gaining 1 kg a week")
            << 84.0 << 1 << "-1" << QStringList{d9, d16, d23, d30, shown(day(4, 3))} << "81 81.5 82.5 83.5 84";
        // At a rate of 0 the goal could never be reached, so no new steps are built. The next step
        // still takes the typed weight, 80.5, and those after it stay.
        QTest::newRow("no change rebuilds nothing")
            << 79.0 << 1 << "0" << QStringList{d9, d16, d23, d30, shown(day(4, 6))} << "81 80.5 80.5 79.5 79";
        // For step 0 the typed 0 is not used: the plan comes out as it was, at 0.5 kg a week.
        QTest::newRow("first step at the goal's rate")
            << 79.0 << 0 << "0" << QStringList{d9, d16, d23, d30, shown(day(4, 6))} << "81 80.5 80 79.5 79";
    }
    void apply_steps_rebuilds_the_later_steps()
    {
        QFETCH(double, goal);
        QFETCH(int, step);
        QFETCH(QString, nextDifference);
        QFETCH(QStringList, dates);
        QFETCH(QString, kilos);
        plan_stored(0.5, goal);
        ZQDWeightGoal g = stored();
        const int status = run_step(g, step, [&](ZQDWeightGoalStepQt* d) {
            retype(field(d, "nDifField"), nextDifference);
            // Apply Steps closes the dialog by itself, so no Save follows.
            QTest::mouseClick(apply_button(d), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(step_dates(g), dates);
        QCOMPARE(kilos_text(step_kilos(g)), kilos);
        // The typed difference shapes these steps only; the goal's own weekly change stays.
        QCOMPARE(g.target_rate(), 500.0 / 7);
    }

    void step_dates_read_back_under_either_order_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("day first") << 0;
        QTest::newRow("month first") << 4;
    }
    // Saving reads the shown date back. If writing and reading differed in order, 9 March could
    // return as 3 September and the goal would no longer equal the stored one.
    void step_dates_read_back_under_either_order()
    {
        QFETCH(int, style);
        // Set before the dialog opens, so that the field is written and read in the same style.
        ZQLocale::instance()->set_date_style(style);
        plan_stored(1, 77);
        ZQDWeightGoal goal = stored();
        QString typed;
        const int status = run_step(goal, 0, [&](ZQDWeightGoalStepQt* d) {
            typed = text(d, "dateField");
            press(d, "Save");
        });
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(typed, shown(day(3, 9)));
        QVERIFY(goal == stored());
    }

    void an_unreadable_date_keeps_the_dialog_open()
    {
        plan_stored(1, 77);
        ZQDWeightGoal goal = stored();
        bool open = false;
        const int status = run_step(goal, 1, [&](ZQDWeightGoalStepQt* d) {
            retype(field(d, "nDateField"), "soon");
            press(d, "Save");
            // Noted between the two presses, since the dialog has to be closed by the second one
            // before run_step() can return.
            open = d->isVisible();
            press(d, "Throw away");
        });
        QVERIFY(open);
        QCOMPARE(status, ZQErrC_okCancel);
        QCOMPARE(ShownErrors::count(), 1);
        // The single error must quote the typed text, so that the user can see which entry was not
        // understood.
        QVERIFY2(QString::fromStdString(ShownErrors::last()).contains("soon"), ShownErrors::last().c_str());
        QVERIFY(goal == stored());
    }

    void page_opens_the_step_dialog_on_a_row()
    {
        plan_stored(1, 77);
        // Switched off with its plan kept, so that the click on the check box is a switch-on and
        // starts the automatic plan, which the edit must then end.
        mgr().weight_goal_for_edit().set_enabled(false);
        ZQDWeightGoalQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click_box(part<QCheckBox>(page, "goalCheckbox"));
        QVERIFY(page->auto_plan());
        QTreeWidget* list = steps_list(page);
        // Waiting before the double click, because that is what opens the dialog.
        when_modal<ZQDWeightGoalStepQt>([](ZQDWeightGoalStepQt* d) {
            retype(field(d, "weightField"), "80.2");
            press(d, "Save");
        });
        // A double click on a row.
        select_row(page, 1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(list->topLevelItem(1)).center());
        settle();
        QVERIFY(!page->auto_plan());
        QCOMPARE(list->topLevelItem(1)->text(1), QString("80.2"));
        QCOMPARE(page->working_goal().step_weight(1), 80200.0);
        // Stored only by the host.
        QCOMPARE(stored().step_weight(1), 80000.0);
    }
};

// Q_OBJECT in a .cpp needs the moc output included after the class.
QTEST_MAIN(TestDWeightGoalQt)
#include "tst_dweightgoalqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
