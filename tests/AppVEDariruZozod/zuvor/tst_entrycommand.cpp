/*
 * Tests the command list that an entry keeps as one text of pieces separated by ';', next to a
 * second text with the tags of the commands already run. The two setters only store their text;
 * parse turns both into commands with an executed state, while marking, unmarking, clearing and
 * setting editor lines bring the parsed list up to date themselves. The tests follow the tags
 * through that cycle, the fraction done, the stored form and a copy. A stamp on the entry shows
 * which calls count as a change.
 */
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The pieces are numbered from 0, and marks and empty pieces use up a number too. "First,A" is
// therefore 1, the empty piece takes 2, "Second,B" is 3, and the last piece has three parts and
// brings its own tag C. Its commands are thus 1, 3 and C.
const char* const kExample = "@AUTOSTART;First,A;;Second,B;@AUTOEND;C,Third,D";

// Whether the work stamped the entry: a stamp of the test's own is set first.
template <class Work>
bool marks(ZuvorEntry& e, Work work)
{
    // The location text is the probe: it stays "before" unless the work stamps the entry again. A
    // QCOMPARE that fails inside the work leaves only the lambda, so the answer is still returned.
    e.mark_modified("before", true);
    work();
    return e.modify_location() != "before";
}

// tag:executed for each parsed command, joined by blanks.
QString run_states(const EntryCommand& c)
{
    // Reads the parsed list, so it shows the state of the last parse and not that of a text set
    // since then.
    QStringList out;
    for (const ZuvorCommand* cmd : c.get_commands())
        out << QString::fromStdString(cmd->get_tag()) + ":" + (cmd->is_executed() ? "1" : "0");
    return out.join(" ");
}

void add_variable(ZuvorEntry& e, const std::string& name, const std::string& value, bool derived)
{
    ZQVariable* v = new ZQVariable(name, value, true);
    v->set_derived(derived);
    QCOMPARE(e.add_variable(v), ZQErrC_ok);
}

} // namespace

class TestEntryCommand : public QObject
{
    Q_OBJECT

private slots:
    // Running the commands of the example one by one: only the last mark
    // completes, and only because the last command carries the auto-end mark.
    void example_run_in_turn()
    {
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        c.set_commands(kExample);
        QCOMPARE(c.parse(), 0);
        QCOMPARE(run_states(c), QString("1:0 3:0 C:0"));

        // Starts as true so that the false expected below must have been written by mark_executed.
        bool completes = true;
        QCOMPARE(c.mark_executed("1", completes), 0);
        QVERIFY(!completes);
        QCOMPARE(c.mark_executed("C", completes), 0);
        QVERIFY(!completes);
        QCOMPARE(c.get_executed_text(), std::string("1;C;"));
        QCOMPARE(run_states(c), QString("1:1 3:0 C:1"));
        QCOMPARE(c.done_fraction(), 2.0 / 3.0);

        // The command marked last need not be the one with the auto-end mark. Tag 3 stands before
        // @AUTOEND, but C, the last in the list, stands after it, and with 1, 3 and C all run the
        // entry may complete. The executed text keeps the order of marking, "1;C;3;", not that of
        // the commands.
        QCOMPARE(c.mark_executed("3", completes), 0);
        QVERIFY(completes);
        QCOMPARE(c.done_fraction(), 1.0);

        // Marking again keeps the list as it is and still completes.
        QCOMPARE(c.mark_executed("3", completes), 0);
        QVERIFY(completes);
        QCOMPARE(c.get_executed_text(), std::string("1;C;3;"));
    }

    void mark_executed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("after");
        // The mark takes position 1 in "a;@AUTOEND;b", so the commands are 0 and 2. Completion
        // needs both: each command has run, and the last one follows an auto-end mark.
        QTest::newRow("last has auto-end") << "a;@AUTOEND;b" << "0;" << "2" << true << "0;2;";
        QTest::newRow("last lacks auto-end") << "a;b" << "0;" << "1" << false << "0;1;";
        QTest::newRow("an earlier one has not run") << "a;@AUTOEND;b" << "" << "2" << false << "2;";
        // A mark acts on the commands after it, so one at the end of the text covers none.
        QTest::newRow("auto-end mark after the last command") << "a;@AUTOEND" << "" << "0" << false << "0;";
        QTest::newRow("auto-end turned off again") << "@AUTOEND;a;@AUTOEND=0;b" << "1;" << "2" << false
                                                     << "1;2;";
        // A tag is added to the list even when no command carries it.
        QTest::newRow("no commands") << "" << "" << "x" << false << "x;";
        QTest::newRow("tag already listed") << "a;@AUTOEND;b" << "0;2;" << "2" << true << "0;2;";
        QTest::newRow("an empty piece does not stand for a run") << "a;b" << "0;;" << "1" << false << "0;;1;";
        // A list set by name without its last ';' must not fuse with the new tag.
        QTest::newRow("list without a closing separator") << "a;b" << "0" << "1" << false << "0;1;";
    }
    void mark_executed()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, tag);
        QFETCH(bool, completes);
        QFETCH(QString, after);
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        c.set_commands(text.toStdString());
        c.set_executed_text(before.toStdString());
        // Set to the opposite of what is expected, so a call that left it alone would fail.
        bool got = !completes;
        // The entry is stamped in every row, including the one whose tag is already listed and
        // whose text stays as it was.
        QVERIFY(marks(e, [&] { QCOMPARE(c.mark_executed(tag.toStdString(), got), 0); }));
        QCOMPARE(got, completes);
        QCOMPARE(QString::fromStdString(c.get_executed_text()), after);
        // The list was parsed again: the marked command counts as run.
        for (const ZuvorCommand* cmd : c.get_commands())
            if (cmd->get_tag() == tag.toStdString())
                QVERIFY(cmd->is_executed());
    }

    void unmark_executed_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("states");
        // Unmarking writes the list anew where marking only appends. All copies of the tag go,
        // empty pieces go, and each remaining tag gets its closing ';': "1;;2" without 1 becomes
        // "2;".
        QTest::newRow("repeated tag") << "1;1;" << "1" << "" << "0:0 1:0 2:0";
        QTest::newRow("empty piece dropped") << "1;;2" << "1" << "2;" << "0:0 1:0 2:1";
        QTest::newRow("tag not listed") << "0;2;" << "5" << "0;2;" << "0:1 1:0 2:1";
        // Tag 7 belongs to none of the three commands and still survives, as only the given tag is
        // taken out.
        QTest::newRow("old tag kept") << "7;0;" << "0" << "7;" << "0:0 1:0 2:0";
    }
    void unmark_executed()
    {
        QFETCH(QString, before);
        QFETCH(QString, tag);
        QFETCH(QString, after);
        QFETCH(QString, states);
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        c.set_commands("a;b;c");
        c.set_executed_text(before.toStdString());
        QVERIFY(marks(e, [&] { QCOMPARE(c.unmark_executed(tag.toStdString()), 0); }));
        QCOMPARE(QString::fromStdString(c.get_executed_text()), after);
        QCOMPARE(run_states(c), states);
    }

    void clear_executed()
    {
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        c.set_commands(kExample);
        c.set_executed_text("1;3;C;");
        QCOMPARE(c.parse(), 0);
        QCOMPARE(c.done_fraction(), 1.0);
        // No parse follows in the test, so clear_executed itself has to reset the states of the
        // parsed commands.
        QVERIFY(marks(e, [&] { QCOMPARE(c.clear_executed(), 0); }));
        QCOMPARE(c.get_executed_text(), std::string());
        QCOMPARE(run_states(c), QString("1:0 3:0 C:0"));
        QCOMPARE(c.done_fraction(), 0.0);
    }

    void done_fraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("executed");
        QTest::addColumn<double>("fraction");
        // A list without commands counts as fully done. The next row shows that marks are not
        // commands, so a text of marks alone counts the same.
        QTest::newRow("no commands") << "" << "" << 1.0;
        QTest::newRow("only marks") << "@AUTOSTART;@AUTOEND" << "0;" << 1.0;
        QTest::newRow("one of two") << "a;b" << "1;" << 0.5;
        // Listed tags count only where they match a command: 5 matches neither 0 nor 1, which
        // gives 0 of 2.
        QTest::newRow("tag of a removed command") << "a;b" << "5;" << 0.0;
        // The empty piece uses up position 1, so b has tag 2 and the listed 2 marks it as run: 1
        // of 2.
        QTest::newRow("a tag that comes to match") << "a;;b" << "2;" << 0.5;
    }
    void done_fraction()
    {
        QFETCH(QString, text);
        QFETCH(QString, executed);
        QFETCH(double, fraction);
        ZuvorEntry e;
        e.get_command().set_commands(text.toStdString());
        e.get_command().set_executed_text(executed.toStdString());
        QCOMPARE(e.get_command().parse(), 0);
        QCOMPARE(e.get_command().done_fraction(), fraction);
    }

    void editor_lines()
    {
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        c.set_commands("a;;b");
        QCOMPARE(c.command_lines(), std::string("a\n\nb"));

        // Each line becomes one piece, and a line end of "\r\n" works like "\n". The lines are
        // turned into the ';' form before they are compared with the stored text, so the second
        // call further down, with plain "\n", finds no change.
        QVERIFY(marks(e, [&] { c.set_command_lines("x\r\ny\nTitle,z"); }));
        QCOMPARE(c.get_command_text(), std::string("x;y;Title,z"));
        // Stored and parsed at once.
        QCOMPARE(c.get_commands().count(), 3);
        QCOMPARE(c.get_commands().get(2)->get_title(), std::string("Title"));
        QCOMPARE(c.get_commands().get(2)->get_tag(), std::string("2"));

        // The same text again is no change.
        QVERIFY(!marks(e, [&] { c.set_command_lines("x\ny\nTitle,z"); }));
    }

    void by_name_setters_stamp_only_changes()
    {
        ZuvorEntry e;
        EntryCommand& c = e.get_command();
        // Setting an equal text leaves the stamp alone. A caller that needs the commands
        // afterwards has to call parse, as the empty list at the end shows.
        QVERIFY(marks(e, [&] { c.set_commands("a;b"); }));
        QVERIFY(!marks(e, [&] { c.set_commands("a;b"); }));
        QVERIFY(marks(e, [&] { c.set_executed_text("0;"); }));
        QVERIFY(!marks(e, [&] { c.set_executed_text("0;"); }));
        // Neither parses.
        QCOMPARE(c.get_commands().count(), 0);
    }

    void references_are_expanded()
    {
        ZuvorEntry e;
        add_variable(e, "Site", "example.org", false);
        add_variable(e, "Nothing", "", false);
        EntryCommand& c = e.get_command();
        c.set_commands("Home,https://$<Site>/;$<Nothing>");
        QCOMPARE(c.parse(), 0);
        // The second piece is not empty in the text itself, only after expansion, so it still
        // counts as a command. An empty piece written directly, as in kExample, gives none.
        QCOMPARE(c.get_commands().count(), 2);
        QCOMPARE(c.get_commands().get(0)->get_command(), std::string("https://example.org/"));
        QCOMPARE(c.get_commands().get(0)->get_title(), std::string("Home"));
        // A reference that expands to nothing leaves a command without any part.
        QCOMPARE(c.get_commands().get(1)->get_tag(), std::string());
        QCOMPARE(c.get_commands().get(1)->get_command(), std::string());
    }

    void stored_form()
    {
        ZuvorEntry e;
        // A text that is empty leaves no key in the stored form, so the absence of a key stands
        // for an empty text.
        std::string text = stored_text(e);
        QVERIFY(!has_stored_key(text, "cd"));
        QVERIFY(!has_stored_key(text, "ex"));

        e.get_command().set_commands("a;b");
        text = stored_text(e);
        QVERIFY(has_stored_key(text, "cd"));
        QVERIFY(!has_stored_key(text, "ex"));

        e.get_command().set_executed_text("0;");
        text = stored_text(e);
        QVERIFY(text.find("\n!cd!a;b\n") != std::string::npos);
        QVERIFY(text.find("\n!ex!0;\n") != std::string::npos);

        ZuvorEntry back;
        // Reading leaves the list parsed with its executed states, so run_states works here
        // without a call of parse.
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        QCOMPARE(back.get_command().get_command_text(), std::string("a;b"));
        QCOMPARE(run_states(back.get_command()), QString("0:1 1:0"));
    }

    // A text that the entry's object spec derives is not the entry's own: it is
    // neither written nor a change, though a stored one is still read.
    void derived_command_variable()
    {
        ZuvorEntry e;
        add_variable(e, "Command", "a;b", true);
        e.get_command().set_executed_text("0;");
        // The text is taken over in memory, as the next line checks, but the entry is not stamped.
        // The executed text is not derived and is stored as usual.
        QVERIFY(!marks(e, [&] { e.get_command().set_commands("a;b"); }));
        QCOMPARE(e.get_command().get_command_text(), std::string("a;b"));
        const std::string text = stored_text(e);
        QVERIFY(!has_stored_key(text, "cd"));
        QVERIFY(has_stored_key(text, "ex"));

        ZuvorEntry back;
        add_variable(back, "Command", "", true);
        QCOMPARE(zq_read_object_text("{ZuvorEntry\n!et!T\n!cd!x;y\n}\n", back, 15), 0);
        QCOMPARE(back.get_command().get_commands().count(), 2);
    }

    void copy_takes_texts_and_list()
    {
        ZuvorEntry e;
        e.get_command().set_commands(kExample);
        e.get_command().set_executed_text("1;");
        QCOMPARE(e.get_command().parse(), 0);
        EntryCommand copy;
        // Assignment copies the parsed list along with both texts, so the copy needs no parse. It
        // does not take over the owner: get_object stays null for a copy made outside an entry.
        copy = e.get_command();
        QCOMPARE(copy.get_command_text(), std::string(kExample));
        QCOMPARE(copy.get_executed_text(), std::string("1;"));
        QCOMPARE(run_states(copy), QString("1:1 3:0 C:0"));
        QVERIFY(copy.get_object() == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestEntryCommand)
#include "tst_entrycommand.moc"
