/*
 * Drives the real entry editor with simulated keys and checks what reaches the task behind it.
 * Each test sets known values on a task, registers a callback with when_editor, and then calls
 * open_id, during which the callback types into a field and presses Ok. The callbacks write their
 * findings into locals of the test, and most checks on these come after open_id has returned. A
 * data-driven test covers refused texts, and a second one covers a due date that is accepted. Both
 * run under a clock set anew for each test, so relative dates have fixed results.
 */
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestClock.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Filled from inside the message box callback and read by the test afterwards. The count tells a
// box that did not appear (0) from one that appeared with empty texts.
struct Refusal {
    QString title;
    QString message;
    int count = 0;
};

// The next message box: its title and text noted, its picture taken, then closed.
void note_next_box(Refusal& seen, const QString& picture)
{
    // The callback runs after this function has returned, so picture is captured by copy, while
    // seen is captured by reference and must outlive the box.
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, picture](ZQMessageBoxQt* box) {
        seen.title = box->windowTitle();
        if (QLabel* label = box->findChild<QLabel*>("messageField"))
            seen.message = label->text();
        ++seen.count;
        zq_save_screen(box, picture);
        box->close();
    });
}

QLineEdit* field_of(ZuvorEntryQt* editor, const QString& name)
{
    // Gives null if the form, the item or a QLineEdit as its widget is missing, so callers must
    // check the result before typing.
    ZQFormQt* form = editor->findChild<ZQFormQt*>("variableForm");
    ZQFormItemQt* item = form ? form->find_item(name.toStdString()) : nullptr;
    return item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
}

} // namespace

// Nonsense typed into a task's fields is refused with a message that names
// it, and the task keeps what it had.
class TestZuvorEntryRefusals : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_zuvorentryrefusals");
        ZQDEntryEditDetailsQt::set_screen_width(1600);
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(june(10, 12)); }
    // Runs after each data row too. The last check fails if an editor opened by the test is still
    // alive.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }

    // Column names and types must match the QFETCH lines in refused_and_kept.
    void refused_and_kept_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why"); // a part of the message
        QTest::newRow("a duration without digits") << "Duration" << "two hours" << "no number";
        // This one has digits and a unit, so it is refused for its size and not for its form.
        QTest::newRow("more hours than a duration holds") << "Duration" << "99999999h" << "longer";
        QTest::newRow("a word as the due date") << "Due_Date" << "sometime" << "no date";
        QTest::newRow("month 13, hour 25, minute 99") << "Due_Date" << "32/13/2026 25:99" << "there is no";
        QTest::newRow("a word as the priority") << "Priority" << "high" << "no number";
        QTest::newRow("more than complete") << "Complete" << "150" << "0% to 100%";
    }
    void refused_and_kept()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, why);
        EditorFixture f{QStringList()};
        ZuvorEntry* task = f.planner_entry("Write", ZQKindTask);
        QVERIFY(task);
        QCOMPARE(task->set_variable("Duration", "02:00", false), ZQErrC_ok);
        QCOMPARE(task->set_variable("Due_Date", "2026-06-20 17:00", false), ZQErrC_ok);
        QCOMPARE(task->set_variable("Priority", "3", false), ZQErrC_ok);
        QCOMPARE(task->set_variable("Complete", "25", false), ZQErrC_ok);
        const ZQDuration duration = task->get_due().get_duration();
        const ZQDate due = task->get_due().get_due();
        QVERIFY(due.is_valid());
        // The fields as the entry shows them.
        QCOMPARE(task->update_derived_variables(), ZQErrC_ok);
        // Taken after the derived variables are updated. It must not be empty, or the comparison
        // at the end could pass for a value that was lost.
        const std::string before = task->variable_text(field.toStdString(), ZQFlags<ZQVarText>());
        QVERIFY(!before.empty());
        Refusal seen;
        QString shownAfter, labels;
        when_editor(task->id(), [&](ZuvorEntryQt* d) {
            QLineEdit* edit = field_of(d, field);
            if (!edit) {
                for (ZQFormItemQt* i : d->findChildren<ZQFormItemQt*>())
                    labels += QString::fromStdString(i->label()) + " ";
                QVERIFY2(edit, qPrintable(field + " not in " + labels));
            }
            edit->setFocus();
            // With everything selected, the first key replaces the old text instead of adding to
            // it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            // Makes the row name fit for a picture name: "month 13, hour 25, minute 99" becomes
            // "month_13_hour_25_minute_99".
            const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
            // Must be set up before Tab is pressed, because leaving the field is what brings up
            // the box.
            note_next_box(seen, "entryedit_refusal_box_" + tag);
            QTest::keyClick(edit, Qt::Key_Tab);
            QTRY_COMPARE(seen.count, 1);
            shownAfter = edit->text();
            zq_save_screen(d, "entryedit_refused_" + field.toLower());
            // Ok is pressed after the refusal, so the checks below also cover what accepting the
            // editor writes to the task.
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open_id(task->id()), ZQErrC_ok);
        QCOMPARE(seen.count, 1);
        QVERIFY2(seen.message.contains("\"" + typed + "\""), qPrintable(seen.message));
        QVERIFY2(seen.message.contains(why), qPrintable(seen.message));
        // The title is the field name with spaces for underscores: "Due_Date" gives "Due Date".
        QCOMPARE(seen.title, QString(field).replace('_', ' '));
        // Nothing of the typed text reached the task, not even a part read while typing.
        ZuvorEntry* kept = f.entry("Write");
        QVERIFY(kept);
        QCOMPARE(QString::fromStdString(kept->variable_text(field.toStdString(), ZQFlags<ZQVarText>())),
                 QString::fromStdString(before));
        // Duration and due date are compared as values in every row, so a refused priority must
        // not disturb them either.
        QVERIFY(kept->get_due().get_duration() == duration);
        QVERIFY(kept->get_due().get_due() == due);
        QVERIFY2(!shownAfter.contains(typed), qPrintable(shownAfter));
    }

    // What reads whole is taken when the field is left; nothing before.
    void a_readable_text_is_taken_once_typed()
    {
        EditorFixture f{QStringList()};
        ZuvorEntry* task = f.planner_entry("Write", ZQKindTask);
        QVERIFY(task);
        QCOMPARE(task->set_variable("Due_Date", "2026-06-20 17:00", false), ZQErrC_ok);
        const ZQDate due = task->get_due().get_due();
        ZQDate whileTyping;
        QString tip;
        when_editor(task->id(), [&](ZuvorEntryQt* d) {
            QLineEdit* edit = field_of(d, "Due_Date");
            QVERIFY(edit);
            edit->setFocus();
            edit->selectAll();
            // "s" alone reads as September: it must not become the due date.
            QTest::keyClicks(edit, "s");
            // Read from the task while the editor is still open, to catch a value written before
            // the field is left.
            whileTyping = f.entry("Write")->get_due().get_due();
            tip = edit->toolTip();
            // Removes the "s", so that the field holds just "+2 D 9:00" when Tab leaves it.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, "+2 D 9:00");
            QTest::keyClick(edit, Qt::Key_Tab);
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open_id(task->id()), ZQErrC_ok);
        QVERIFY(whileTyping == due);
        QVERIFY2(tip.contains("Reads as:"), qPrintable(tip));
        const ZQDate taken = f.entry("Write")->get_due().get_due();
        // The clock stands at 10 June, so two days on is 12 June, and 9:00 sets the time of day.
        QCOMPARE(QString::fromStdString(taken.format("%Y-%m-%d %H:%M")), QString("2026-06-12 09:00"));
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below it.
QTEST_MAIN(TestZuvorEntryRefusals)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentryrefusals.moc"
