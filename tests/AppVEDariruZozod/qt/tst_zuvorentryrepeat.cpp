/*
 * Drives the entry editor with real mouse and key events to check the date range behind a repeat
 * rule, the tabs shown, the command field, the script lists and the sequence dialog. A typical
 * test fills a fixture, commits that setup with write_session, arms a lambda with when_editor and
 * then calls f.open, which returns once the lambda has got the editor closed. So when_editor has
 * to come before f.open. The lambda copies what it sees into locals, and the main comparisons
 * follow after f.open has returned.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibZuvor/qt/ZQDEntrySequenceQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestClock.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

// The lookup is by object name, and findChild gives null when no such child exists. The callers
// use the result unchecked, after showing the repeat tab.
ZQDateRepeatFormQt* repeat_form(ZuvorEntryQt* d)
{
    return d->findChild<ZQDateRepeatFormQt*>("repeatForm");
}

// As with the repeat form, a renamed widget shows up here as null, not as a compile error.
ZQTextEditQt* url_field(ZuvorEntryQt* d)
{
    return d->findChild<ZQTextEditQt*>("urlField");
}

// Takes any QAbstractButton, so it serves check boxes and push buttons alike. A failed QVERIFY2
// leaves this helper but not the calling test, which runs on with the failure recorded.
void click(QWidget* editor, const char* name)
{
    QAbstractButton* b = editor->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    // The point is 4 pixels from the left edge, at half height. The default is the widget's
    // centre, which on a wide check box can lie beyond its label, where a click does not toggle
    // it.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

// Slots are compared as text, so a failure prints readable dates, and two slots count as equal
// when they agree to the precision of the format.
QString slot_text(const ZQDateSlot& slot)
{
    return qs(slot.start().format("%D %T")) + " - " + qs(slot.end().format("%D %T"));
}

// The names in a script list of the tab.
QStringList script_rows(ZuvorEntryQt* d, const char* list)
{
    QStringList rows;
    // A missing list gives no rows, just like an empty one. Callers compare with the names they
    // expect, so either case fails there.
    if (ZQTreeWidgetQt* tree = d->findChild<ZQTreeWidgetQt*>(list))
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << tree->topLevelItem(i)->text(0);
    return rows;
}

} // namespace

// The clock sits in an optional because it has to be built and destroyed around each test function
// while the class object lives for the whole run.
class TestZuvorEntryRepeat : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_zuvorentryrepeat");
        ZQDEntryEditDetailsQt::set_screen_width(1600);
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(june(10, 12)); }
    // Runs after each data row too, even a failed one. The live editor count comes last because a
    // failed QCOMPARE returns at once, which would otherwise skip the resets and carry the clock
    // and error state into the next test. The count must be 0: an editor that outlives its test is
    // reported here.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }

    // An appointment's rule belongs to its time slot; a task's to its
    // start-after and due dates as entered, in that order even reversed.
    void repeat_range_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<ZQDate>("from");
        QTest::addColumn<ZQDate>("to");
        QTest::newRow("appointment") << 'A' << june(11, 14) << june(11, 15);
        QTest::newRow("task") << 'T' << june(12, 9) << june(19, 17);
        // Start June 20 09:00 with due June 15 17:00: the form must show the pair exactly so,
        // neither swapped nor cut to a valid range.
        QTest::newRow("task due before its start") << 'T' << june(20, 9) << june(15, 17);
    }
    void repeat_range()
    {
        QFETCH(char, kind);
        QFETCH(ZQDate, from);
        QFETCH(ZQDate, to);
        // The empty list leaves out the "Task" entry that tests with a default fixture rely on, so
        // this test adds its own item of the wanted kind.
        EditorFixture f(QStringList{});
        ZuvorEntry* e = f.z->add("Item", kind);
        if (kind == ZQKindEvent) {
            e->get_time().set_time_slot(ZQDateSlot(from, to, false));
        } else {
            e->get_due().set_start_after(from);
            e->get_due().set_due(to);
        }
        // Committed before the editor opens, so the setup is a session of its own and not part of
        // what the editor later saves or cancels.
        QCOMPARE(f.zuvor().write_session("Dates"), ZQErrC_ok);
        ZQDateRepeat weekly;
        // An empty rule always prepares.
        (void)weekly.set_config(e);
        QCOMPARE(weekly.parse(Weekly), ZQErrC_ok);

        QString shown, afterRedraw, afterMove;
        bool sequence = false, ruleKept = false;
        // Runs while f.open is still on the stack. A failed check inside returns from the lambda
        // alone and skips the closing click at its end, which is why results are mostly carried
        // out in locals.
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            show_tab(d, "repeatTab");
            ZQDateRepeatFormQt* form = repeat_form(d);
            shown = slot_text(form->item_slot());
            sequence = form->allows_sequence();
            // A rule set up in the form, then redraws of the editor.
            QCOMPARE(form->reload_repeat(weekly), ZQErrC_ok);
            // Leaving the tab and coming back makes the editor redraw it. The rule has not been
            // saved yet, so a redraw that reloaded from the entry would lose it.
            show_tab(d, "propertiesTab");
            show_tab(d, "repeatTab");
            afterRedraw = slot_text(form->item_slot());
            // The entry's dates move: the range follows, the rule stays.
            ZuvorEntry* item = f.zuvor().find_entry(d->entry_id());
            // Moves the dates by one day, 86400 seconds, directly on the entry and not through
            // widgets. An appointment shifts both ends, June 11 14:00-15:00 to June 12
            // 14:00-15:00. A task shifts its due date alone, so June 12 to June 19 becomes June 12
            // to June 20.
            if (kind == ZQKindEvent)
                item->get_time().set_time_slot(ZQDateSlot(from + ZQDuration(86400), to + ZQDuration(86400), false));
            else
                item->get_due().set_due(to + ZQDuration(86400));
            // Called by name through the meta-object. invokeMethod returns false when no slot
            // matches the name and argument types, so a renamed or changed slot fails here and not
            // as a stale range below.
            QVERIFY(QMetaObject::invokeMethod(d, "do_refresh", Q_ARG(int, 0)));
            afterMove = slot_text(form->item_slot());
            ruleKept = form->get_repeat() == weekly;
            if (kind == ZQKindTask)
                QVERIFY(save_screen(d, "zuvorentry_repeat_task"));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Item"), ZQErrC_ok);
        QCOMPARE(shown, slot_text(ZQDateSlot(from, to, false)));
        QCOMPARE(afterRedraw, shown);
        // Mirrors the move made in the lambda: the start moves for an appointment and stays for a
        // task.
        const ZQDate movedFrom = kind == ZQKindEvent ? from + ZQDuration(86400) : from;
        QCOMPARE(afterMove, slot_text(ZQDateSlot(movedFrom, to + ZQDuration(86400), false)));
        QVERIFY(ruleKept);
        QVERIFY(sequence);
        // Ok must have written the form's rule to the entry. ruleKept covered the form alone.
        QVERIFY(f.entry("Item")->repeat() == weekly);
    }

    void no_repeat_tab_data()
    {
        QTest::addColumn<char>("kind");
        QTest::newRow("journal") << 'J';
        QTest::newRow("person") << 'P';
        QTest::newRow("address") << 'D';
        QTest::newRow("place") << 'L';
    }
    void no_repeat_tab()
    {
        QFETCH(char, kind);
        EditorFixture f(QStringList{});
        ZuvorEntry* e = f.z->add("Item", kind);
        QStringList pages;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            pages = tab_pages(d);
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Item"));
        // Comparing the whole list checks the page order as well as the absence of "repeatTab".
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(pages, (QStringList{"details", "tagsTab", "scriptTab", "propertiesTab"}));
    }

    // Commands show one a line; a line typed at the end is a third command;
    // the tool tip is the field's help.
    void url_field_lines()
    {
        EditorFixture f;
        // The entry stores its commands in one string with semicolons between them, while the
        // field shows a line break in place of each semicolon.
        f.entry("Task")->get_command().set_commands("http://a.example;http://b.example");
        QCOMPARE(f.zuvor().write_session("Commands"), ZQErrC_ok);
        QString shown, tip;
        bool enabled = false, modified = false;
        std::string stored;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "scriptTab");
            ZQTextEditQt* field = url_field(d);
            shown = field->toPlainText();
            tip = field->toolTip();
            enabled = field->isEnabled();
            // Focus and cursor are set first, because the Return key must start a new line after
            // the last command and not split an existing one.
            field->setFocus();
            field->moveCursor(QTextCursor::End);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, "http://c.example");
            modified = d->is_modified();
            // Read before Ok is clicked: the typed line must already be in the edited entry,
            // turned back into the semicolon form.
            stored = f.entry("Task")->get_command().get_command_text();
            // A redraw leaves the typed text where it is.
            show_tab(d, "propertiesTab");
            show_tab(d, "scriptTab");
            QCOMPARE(field->toPlainText(), QString("http://a.example\nhttp://b.example\nhttp://c.example"));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(shown, QString("http://a.example\nhttp://b.example"));
        QVERIFY(enabled);
        QVERIFY(modified);
        QCOMPARE(stored, std::string("http://a.example;http://b.example;http://c.example"));
        QCOMPARE(f.entry("Task")->get_command().get_commands().count(), 3);
        QCOMPARE(tip, qs(ZuvorDisplay::entry_command_help_text()));
        // The text ends with a line break, so five breaks mean five lines.
        QCOMPARE(tip.count('\n'), 5);
        QVERIFY(tip.startsWith("This field lets you set URLs that the application opens when you run a task.\n"));
        QVERIFY(tip.endsWith("@AUTOEND (complete task automatically)\n"));
        // The setup was committed as "Commands", so this label shows that Ok committed a further
        // session on top of it.
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
    }

    // Pasting the same lines over them marks the editor but not the entry.
    void url_field_same_commands_leave_the_entry_alone()
    {
        EditorFixture f;
        f.entry("Task")->get_command().set_commands("http://a.example;http://b.example");
        QCOMPARE(f.zuvor().write_session("Commands"), ZQErrC_ok);
        // The two start out different, so the comparison at the end fails if the lambda never
        // runs.
        std::int64_t before = 0, after = 1;
        bool modified = false;
        QString text;
        BoxSeen leave;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "scriptTab");
            ZQTextEditQt* field = url_field(d);
            before = f.entry("Task")->last_update();
            field->setFocus();
            // Select all, copy and paste replace the text with itself. The field sees an edit, but
            // the command list that results is the same.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            text = field->toPlainText();
            modified = d->is_modified();
            after = f.entry("Task")->last_update();
            // Armed before the click, because Cancel on a modified editor asks first. Without an
            // answer waiting, the question would stay open and f.open would not return.
            answer_question(leave, "Yes");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(text, QString("http://a.example\nhttp://b.example"));
        QVERIFY(modified);
        QCOMPARE(leave.count, 1);
        QCOMPARE(after, before);
    }

    // The spec derives the commands: the field shows them, disabled.
    void url_field_of_derived_commands()
    {
        EditorFixture f;
        Zuvor& z = f.zuvor();
        const int spec =
            define_spec(z, "Linked", "inherits Default;\n$<Command> = eval(\"http://derived.example\");\n");
        QVERIFY(spec >= 0);
        ZuvorEntry* e = f.entry("Task");
        QCOMPARE(z.apply_spec(e, spec, true), ZQErrC_ok);
        // Evaluates the spec's expression, so that the entry has its derived value before the
        // editor reads it.
        QCOMPARE(z.recalculate_variables(-1, true), ZQErrC_ok);
        QVERIFY(e->find_variable("Command", false) && e->find_variable("Command", false)->is_derived());
        QCOMPARE(z.write_session("Derived"), ZQErrC_ok);
        // Starts as true, the opposite of the expected result, so a lambda that never runs cannot
        // pass.
        bool enabled = true;
        QString shown;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            show_tab(d, "scriptTab");
            enabled = url_field(d)->isEnabled();
            shown = url_field(d)->toPlainText();
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QVERIFY(!enabled);
        QCOMPARE(shown, QString("http://derived.example"));
    }

    // The entry's own scripts and those of its spec.
    void script_lists()
    {
        EditorFixture f;
        Zuvor& z = f.zuvor();
        // The spec brings the script "tidy" and the entry gets "remind" below. Different names
        // show whether a script landed in the wrong list.
        const int spec = define_spec(z, "Scripted", "inherits Default;\n@Script tidy \"x = 1;\";\n");
        QVERIFY(spec >= 0);
        ZuvorEntry* e = f.entry("Task");
        e->set_spec_id(spec);
        QCOMPARE(e->add_script(new ZQDBScript("remind", "y = 2;", "Ctrl+R")), ZQErrC_ok);
        e->get_command().set_commands("http://a.example;http://b.example");
        QCOMPARE(z.write_session("Scripts"), ZQErrC_ok);
        QStringList own, specs, ownLater;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            show_tab(d, "scriptTab");
            own = script_rows(d, "userScriptList");
            specs = script_rows(d, "specScriptList");
            // Added behind the tab's back: the next redraw lists it.
            QCOMPARE(f.entry("Task")->add_script(new ZQDBScript("archive", "z = 3;")), ZQErrC_ok);
            show_tab(d, "propertiesTab");
            show_tab(d, "scriptTab");
            ownLater = script_rows(d, "userScriptList");
            QVERIFY(save_screen(d, "zuvorentry_script"));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(own, QStringList{"remind"});
        QCOMPARE(specs, QStringList{"tidy"});
        // The later script comes last: the list keeps the order in which scripts were added.
        QCOMPARE(ownLater, (QStringList{"remind", "archive"}));
    }

    // The sequence commits the entry first, with the rule set up in the
    // form; however the sequence dialog closes, the editor closes with OK.
    void sequence_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void sequence()
    {
        QFETCH(bool, confirm);
        // The copies go beside the entry, under its parent.
        EditorFixture f(QStringList{});
        f.z->add("Work", ZQKindObject);
        ZuvorEntry* e = f.z->add("Task", ZQKindTask, "Work");
        e->get_due().set_start_after(june(15, 9));
        e->get_due().set_due(june(15, 17));
        QCOMPARE(f.zuvor().write_session("Dates"), ZQErrC_ok);
        ZQDateRepeat weekly;
        // An empty rule always prepares.
        (void)weekly.set_config(e);
        QCOMPARE(weekly.parse(Weekly), ZQErrC_ok);
        // Counted before the dialog opens, so the copies can be told from the entry already under
        // "Work".
        const int before = f.entry("Work")->child_count();
        QString title, operation;
        bool unlocked = false, repeats = false, bookmarked = false, editorShowing = false;
        int count = -1;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            // The bookmark is a pending change made on another tab. Finding it saved later shows
            // that the sequence commits the whole editor and not just the repeat rule.
            show_tab(d, "propertiesTab");
            click(d, "bookmarkCheckBox");
            show_tab(d, "repeatTab");
            ZQDateRepeatFormQt* form = repeat_form(d);
            QCOMPARE(form->reload_repeat(weekly), ZQErrC_ok);
            // Armed before the sequence button is clicked, since that click brings the dialog up.
            // No click on the editor's own Ok follows: the editor has to close by itself, and
            // f.open returning ZQErrC_ok proves it.
            zq_when_modal_shown<ZQDEntrySequenceQt>([&](ZQDEntrySequenceQt* s) {
                title = s->windowTitle();
                // All of this is read while the sequence dialog is up and still unanswered, so it
                // shows the state after the commit and before any copy is made.
                const ZuvorEntry* saved = f.entry("Task");
                unlocked = !saved->is_locked();
                repeats = saved->repeat() == weekly;
                bookmarked = saved->bookmark();
                operation = last_operations(f.zuvor(), 1).value(0);
                count = s->findChild<QSpinBox*>("countField")->value();
                editorShowing = d->isVisible();
                QVERIFY(save_screen(s, "zuvorentry_sequence"));
                // Replaces the default of 10 with 3. The check after closing asks just that the
                // number of children grew, not by how many.
                if (confirm)
                    s->findChild<QSpinBox*>("countField")->setValue(3);
                click_bar_button(s, confirm ? "Ok" : "Cancel");
            });
            click(form, "sequenceButton");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(title, QString("Sequence"));
        QVERIFY(unlocked);
        QVERIFY(repeats);
        QVERIFY(bookmarked);
        QVERIFY(editorShowing);
        QCOMPARE(operation, QString("Edit Entry"));
        QCOMPARE(count, 10);
        QVERIFY(f.entry("Task")->bookmark());
        QVERIFY(!f.entry("Task")->is_locked());
        if (confirm)
            QVERIFY(f.entry("Work")->child_count() > before);
        else
            QCOMPARE(f.entry("Work")->child_count(), before);
    }
};

// Runs the private slots as tests, apart from initTestCase, init, cleanup and the _data slots,
// which supply rows. The class is declared in a .cpp file, so its own .moc has to be included
// after it.
QTEST_MAIN(TestZuvorEntryRepeat)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentryrepeat.moc"
