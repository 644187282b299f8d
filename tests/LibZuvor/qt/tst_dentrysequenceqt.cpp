/*
 * Opens the sequence dialog on events, tasks and journal entries and checks what it proposes,
 * which options it offers and what OK or Cancel leaves behind. Each test hands run a step that
 * works the dialog while it is up and then closes it through a bar button. Values are copied out
 * of the dialog inside the step and compared after run returns. Closings collects the result the
 * dialog closes with, which is separate from the opener's status. Zuvor events come from one
 * database and tasks and journal entries from the planner's, so the database passed to run must be
 * the one that holds the entry.
 */
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/qt/ZQDEntrySequenceQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

// Takes the results the dialog closes with.
class Closings : public QObject
{
    Q_OBJECT
public:
    // Grows by one for each closing, so comparing the whole vector also shows that the dialog
    // closed just once. init empties it.
    std::vector<int> results;
public Q_SLOTS:
    // Reached through the text "1closed(int)", the form Qt's SLOT macro produces. Renaming the
    // slot or changing its parameter still compiles, but the name is no longer found at run time.
    void closed(int result) { results.push_back(result); }
};

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

void make_weekly(ZQDEntry& e)
{
    // An empty rule always prepares.
    (void)e.repeat().set_config(&e);
    // QCOMPARE and QVERIFY return from the function they stand in, so a failure here marks the
    // test as failed but the caller goes on.
    QCOMPARE(e.repeat().parse(Weekly), ZQErrC_ok);
    QVERIFY(e.repeat().is_repeating());
}

// What one check box looked like at one moment, copied so that it can be compared after the dialog
// is gone.
struct Shown {
    bool visible;
    bool checked;
};
// Has to run while the dialog is up, since isVisible is false for a child of a hidden window. A
// box that does not exist gives false for both values, the same as a hidden, unchecked one.
Shown shown(QWidget* dialog, const char* name)
{
    QCheckBox* box = dialog->findChild<QCheckBox*>(name);
    return Shown{box && box->isVisible(), box && box->isChecked()};
}

} // namespace

class TestDEntrySequence : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ScreenZuvor m_zuvor;
    ScreenPlanner m_planner;
    Closings m_closings;

    // Opens the dialog on the entry and runs the step while it is up; the
    // step must close it. Answers the opener's status.
    [[nodiscard]] int run(ZQZuvor* db, ZQDEntry* entry, int count, std::function<void(ZQDEntrySequenceQt*)> step)
    {
        // The step is armed first because open_dialog returns after the dialog has closed; armed
        // later, nothing would work the dialog.
        when_modal<ZQDEntrySequenceQt>(step);
        return ZQDEntrySequenceQt::open_dialog(db, entry, count, ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    // Finds the button by the start of its tip, so a changed tip text breaks the tests that press
    // it.
    static void press(QWidget* d, const char* tipStart) { QTest::mouseClick(bar_button(d, tipStart), Qt::LeftButton); }

    // Builds a task from 9 to 17 under a project of its own and returns null if either entry
    // cannot be made. The project gives the copies a parent whose children can be counted, and at
    // first the step is its one child.
    ZuvorEntry* planner_step(const std::string& title, bool repeating)
    {
        ZuvorEntry* project = m_planner.entry("Project", ZQKindTask);
        ZuvorEntry* step = project ? m_planner.entry(title, ZQKindTask, project) : nullptr;
        if (step) {
            step->set_time_slot(ZQDateSlot(screen_test_at(9), screen_test_at(17), true));
            if (repeating)
                make_weekly(*step);
        }
        return step;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentrysequenceqt")); }
    void init()
    {
        install_screen_hooks();
        m_closings.results.clear();
        m_home.reset_clock();
        // Two databases with a path each, because the tests use both the plain zuvor and the
        // planner's.
        QVERIFY(m_zuvor.open(m_home.next_path()));
        QVERIFY(m_planner.open(m_home.next_path()));
    }
    void cleanup()
    {
        // Driving ends before the error hooks are taken out and the databases go, so no armed step
        // or answer is left for the next test.
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
        m_planner.planner.reset();
    }

    void count_shown_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shownCount");
        // A count of 0 means that the caller proposes nothing, and the field then starts at 10; a
        // count of 7 is shown as given.
        QTest::newRow("none proposed") << 0 << 10;
        QTest::newRow("seven") << 7 << 7;
    }
    void count_shown()
    {
        QFETCH(int, given);
        QFETCH(int, shownCount);
        ZQDEvent* e = m_zuvor.add_event("Lesson", ZQDateSlot(screen_test_at(9), screen_test_at(10), true));
        QSpinBox* field = nullptr;
        // Starting at -1, which no check expects, these fail the comparisons if the step never
        // ran.
        int value = -1, minimum = -1, maximum = -1;
        QString title;
        bool barHidden = false;
        QCOMPARE(run(m_zuvor.db.get(), e, given, [&](ZQDEntrySequenceQt* d) {
                     field = d->findChild<QSpinBox*>("countField");
                     minimum = field->minimum();
                     maximum = field->maximum();
                     // Read into a local, like the other values here, because the dialog's widgets
                     // must not be touched once run has returned.
                     barHidden = !d->findChild<QWidget*>("mButtonBox")->isVisible();
                     value = field->value();
                     title = d->windowTitle();
                     press(d, "Throw away");
                 }),
                 ZQErrC_ok);
        QCOMPARE(value, shownCount);
        QCOMPARE(title, QString("Sequence"));
        QCOMPARE(minimum, 0);
        QCOMPARE(maximum, 999);
        QVERIFY(barHidden);
        // Cancelling still counts as a successful opening: run answers ZQErrC_ok, while the
        // closing slot gets ZQErrC_okCancel.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // The repeat option shows only for a repeating entry; the dependency
    // option only for kinds that depend, checked unless the entry repeats.
    void options_by_entry_data()
    {
        // The last two rows of tasks show the rule for dependencies: a plain task has the option
        // checked, while a repeating one shows it unchecked beside the repeat option.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("repeatShown");
        QTest::addColumn<bool>("dependShown");
        QTest::addColumn<bool>("dependChecked");
        QTest::newRow("zuvor event") << "event" << false << false << false;
        QTest::newRow("repeating zuvor event") << "repeating event" << true << false << false;
        QTest::newRow("planner task") << "task" << false << true << true;
        QTest::newRow("repeating planner task") << "repeating task" << true << true << false;
        QTest::newRow("planner journal entry") << "journal" << false << false << false;
    }
    void options_by_entry()
    {
        QFETCH(QString, entry);
        QFETCH(bool, repeatShown);
        QFETCH(bool, dependShown);
        QFETCH(bool, dependChecked);
        ZQZuvor* db = m_zuvor.db.get();
        ZQDEntry* e = nullptr;
        // The row's word picks the entry by its ends: "repeating event" takes this branch and gets
        // a weekly rule, while "repeating task" goes to the planner and passes true to
        // planner_step.
        if (entry.endsWith("event")) {
            e = m_zuvor.add_event("Lesson", ZQDateSlot(screen_test_at(9), screen_test_at(10), true));
            if (entry.startsWith("repeating"))
                make_weekly(*e);
        } else {
            // Switched together with the entry, because tasks and journal entries live in the
            // planner's database.
            db = &m_planner.zuvor();
            e = entry == "journal" ? m_planner.entry("Notes", ZQKindJournal)
                                   : planner_step("Step", entry.startsWith("repeating"));
        }
        QVERIFY(e);
        // All false until the step fills them, so the final check on number also proves that the
        // step ran.
        Shown repeat{}, depend{}, number{};
        QCOMPARE(run(db, e, 0, [&](ZQDEntrySequenceQt* d) {
                     repeat = shown(d, "repeatCheck");
                     depend = shown(d, "dependCheck");
                     number = shown(d, "incrementCheck");
                     press(d, "Throw away");
                 }),
                 ZQErrC_ok);
        QCOMPARE(repeat.visible, repeatShown);
        // Compared with the same column as visibility: the repeat option is checked when it is
        // shown, and unchecked when it is hidden.
        QCOMPARE(repeat.checked, repeatShown);
        QCOMPARE(depend.visible, dependShown);
        QCOMPARE(depend.checked, dependChecked);
        QVERIFY(number.visible && number.checked);
    }

    // OK hands the count and the options to the zuvor: the planner makes
    // count minus one copies beside the task, chained and numbered as asked.
    void ok_makes_the_sequence_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QStringList>("titles");
        // A "#1" counts on from 1: the entry keeps the first number.
        QTest::newRow("three, numbered") << 3 << true << QStringList{"Step 1", "Step 2", "Step 3"};
        QTest::newRow("three, not numbered") << 3 << false << QStringList{"Step #1", "Step #1", "Step #1"};
        QTest::newRow("one") << 1 << true << QStringList{"Step 1"};
        // A count of 0 makes no copies, just like 1, yet the entry itself is still numbered: "Step
        // #1" becomes "Step 1".
        QTest::newRow("none") << 0 << true << QStringList{"Step 1"};
    }
    void ok_makes_the_sequence()
    {
        QFETCH(int, count);
        QFETCH(bool, number);
        QFETCH(QStringList, titles);
        ZuvorEntry* step = planner_step("Step #1", false);
        QVERIFY(step);
        ZuvorEntry* project = step->parent_entry();
        QCOMPARE(run(&m_planner.zuvor(), step, 5, [&](ZQDEntrySequenceQt* d) {
                     QSpinBox* field = d->findChild<QSpinBox*>("countField");
                     // The field opens with the proposed 5. Selecting it first makes the typed
                     // digits replace that number; without this a typed 3 would be joined to the
                     // 5.
                     field->setFocus();
                     field->selectAll();
                     QTest::keyClicks(field, QString::number(count));
                     // The box starts out checked, so one click turns numbering off.
                     if (!number)
                         QTest::mouseClick(d->findChild<QCheckBox*>("incrementCheck"), Qt::LeftButton);
                     press(d, "Save your changes");
                 }),
                 ZQErrC_ok);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QStringList made;
        // The project's children are the step followed by its copies, so a count of 3 gives three
        // titles and the order matters.
        for (int i = 0; i < project->child_count(); ++i)
            made << QString::fromStdString(project->get_child(i)->summary());
        QCOMPARE(made, titles);
        if (count > 1) {
            // Child 0 is the step and child 1 the first copy, which must depend on the step alone.
            // Counts of 0 and 1 have no child 1, hence the condition.
            const EntryDepend& depend = project->get_child(1)->get_depend();
            QCOMPARE(depend.dependency_count(), 1);
            QCOMPARE(depend.get_dependency_id(0), step->id());
        }
    }

    // Cancel makes nothing and leaves the entry's repeat as it was.
    void cancel_leaves_the_entry()
    {
        ZuvorEntry* step = planner_step("Step #1", true);
        QVERIFY(step);
        // Taken before the dialog opens, to compare the rule text after cancelling.
        const std::string rule = step->repeat().to_text();
        QCOMPARE(run(&m_planner.zuvor(), step, 4, [&](ZQDEntrySequenceQt* d) {
                     QVERIFY(d->findChild<QCheckBox*>("repeatCheck")->isChecked());
                     press(d, "Throw away");
                 }),
                 ZQErrC_ok);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        // The one child is the step itself. Its title keeps the "#1", so cancelling did not number
        // it either.
        QCOMPARE(step->parent_entry()->child_count(), 1);
        QCOMPARE(step->summary(), std::string("Step #1"));
        QVERIFY(step->repeat().is_repeating());
        QCOMPARE(step->repeat().to_text(), rule);
    }

    void picture()
    {
        ZuvorEntry* step = planner_step("Weekly report #1", true);
        QVERIFY(step);
        bool saved = false;
        // A repeating task shows all three options at once. The picture must be saved before the
        // button is pressed, while the dialog is still visible.
        QCOMPARE(run(&m_planner.zuvor(), step, 0, [&](ZQDEntrySequenceQt* d) {
                     saved = zq_save_screen(d, screen_name("ZQDEntrySequenceQt"));
                     press(d, "Throw away");
                 }),
                 ZQErrC_ok);
        QVERIFY(saved);
    }
    void picture_at_scale_125()
    {
        // The variable is set in the scaled run itself; skipping there keeps that run from
        // starting another.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Both Closings and the test class carry Q_OBJECT in this source file, so the moc output included
// below serves the two of them.
QTEST_MAIN(TestDEntrySequence)
#include "tst_dentrysequenceqt.moc"
