/*
 * Pins down how a ZuvorActionParam is built, reset, copied, filled from argument texts and dumped.
 * Most tests flatten the object to one line with args_of and compare it with kDefaults, edited at
 * the keys that should differ. That line omits the date, the duration, the day range, the user id,
 * the selected commands and the seq of a selected id, so the tests check those members separately
 * where they matter. filled supplies an object with non-default values, which shows whether an
 * operation really cleared or carried a member.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateText.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The members set_from_args can reach, as one line.
QString args_of(const ZuvorActionParam& p)
{
    // Lists are joined with "|", so two prompts "a" and "b" print as params=a|b and an empty list
    // prints as nothing after the equals sign.
    QStringList params;
    for (const std::string& s : p.m_queryParam)
        params << qs(s);
    // Prints the id alone; a wrong seq would go unnoticed here.
    QStringList sel;
    for (const ZQId& id : p.m_selectedId)
        sel << QString::number(id.m_id);
    // One arg call fills all nine places at once, so a value that itself contains "%2" is not
    // substituted again. The space after file= separates it from depth= in the second half.
    return QString("start=%1 end=%2 query=%3 params=%4 search=%5 note=%6 action=%7 user=%8 file=%9 ")
               .arg(qs(p.m_postponeStart), qs(p.m_postponeEnd), qs(p.m_query), params.join("|"), qs(p.m_search),
                    qs(p.m_note), QString::number(p.m_action), qs(p.m_userName), qs(p.m_fileName)) +
           QString("depth=%1 instance=%2 clear=%3 sel=%4")
               .arg(p.m_depth)
               .arg(p.m_instance)
               .arg(p.m_clear)
               .arg(sel.join("|"));
}

// Every member away from its default, the selections included.
ZuvorActionParam filled()
{
    // Id 7 with seq 3 and command id 2 are distinct numbers, so a mix-up of the two lists or of id
    // and seq shows in the comparisons.
    ZQIdList sel;
    sel.add_id(7, 3);
    ZQIdList cmd;
    cmd.add_id(2);
    ZuvorActionParam p(sel, cmd, 5, ZQDateSlot(ZQDate(2026, 5, 0, 0, 0, 0, 0, 0), ZQDate(2026, 5, 1, 0, 0, 0, 0, 0), false));
    p.m_userName = "ann";
    p.m_postponeStart = "+1 day";
    p.m_postponeEnd = "+2 days";
    p.m_query = "Open";
    p.m_fileName = "out.csv";
    p.m_depth = 3;
    p.m_action = true;
    p.m_queryParam = {"a", "b"};
    p.m_search = "milk";
    p.m_note = "typed";
    p.m_date = ZQDate(2026, 5, 9, 0, 0, 0, 0, 0);
    p.m_duration = ZQDuration(3600);
    p.m_instance = true;
    p.m_clear = true;
    return p;
}

// Has to match the layout of args_of character for character, because tests compare whole strings.
// A new key there needs its default here, in the same place.
const char* const kDefaults =
    "start= end= query= params= search= note= action=0 user= file= depth=-1 instance=0 clear=0 sel=";

} // namespace

class TestActionParam : public QObject
{
    Q_OBJECT

private slots:
    void a_default_parameter_holds_the_reset_values()
    {
        const ZuvorActionParam p;
        QCOMPARE(args_of(p), QString(kDefaults));
        QCOMPARE(p.m_userId, -1);
        QVERIFY(p.m_date.is_end_of_time());
        QCOMPARE(p.m_duration, ZQDuration());
        QVERIFY(p.m_dayRange.start().is_unset() && p.m_dayRange.end().is_unset());
        QCOMPARE(p.m_selectedCmd.size(), 0);

        // Each filled() call builds a separate but equal object. The constructor takes over just
        // its four arguments: depth is -1 here, although filled sets it to 3.
        const ZuvorActionParam made(filled().m_selectedId, filled().m_selectedCmd, 5, filled().m_dayRange);
        QCOMPARE(made.m_selectedId.first_seq(), 3);
        QCOMPARE(made.m_selectedCmd.first_id(), 2);
        QCOMPARE(made.m_userId, 5);
        QCOMPARE(made.m_dayRange, filled().m_dayRange);
        QCOMPARE(made.m_depth, -1);
    }

    // The selected id 7, the command id 2 and the note survive, while the user id goes from 5 back
    // to -1 and the other texts and flags return to kDefaults.
    void reset_keeps_the_selections_and_the_note()
    {
        ZuvorActionParam p = filled();
        p.m_note = "typed";
        p.reset(false);
        QCOMPARE(args_of(p), QString(kDefaults).replace("note=", "note=typed").replace("sel=", "sel=7"));
        QCOMPARE(p.m_selectedCmd.first_id(), 2);
        QCOMPARE(p.m_userId, -1);
        QVERIFY(p.m_date.is_end_of_time());
        QCOMPARE(p.m_duration, ZQDuration());
        QVERIFY(p.m_dayRange.start().is_unset());
    }

    void copies_take_everything_but_the_note()
    {
        const ZuvorActionParam source = filled();
        ZuvorActionParam target;
        // A note of the target's own tells "left alone" apart from "cleared": assignment must
        // leave "mine", neither "typed" nor empty.
        target.m_note = "mine";
        target = source;
        QCOMPARE(args_of(target), args_of(source).replace("note=typed", "note=mine"));
        QCOMPARE(target.m_userId, 5);
        QCOMPARE(target.m_date, source.m_date);
        QCOMPARE(target.m_duration, source.m_duration);
        QCOMPARE(target.m_dayRange, source.m_dayRange);
        QVERIFY(target.m_selectedCmd.equals(source.m_selectedCmd));

        // A newly constructed copy has no earlier note to keep, so its note is empty.
        const ZuvorActionParam built(source);
        QCOMPARE(args_of(built), args_of(source).replace("note=typed", "note="));

        // Assigning the object to itself must not lose anything. An operator that emptied its
        // lists before copying would drop the selection and the prompts here.
        ZuvorActionParam& self = target;
        target = self;
        QCOMPARE(args_of(target), args_of(source).replace("note=typed", "note=mine"));
    }

    void set_from_args_stores_by_action_data()
    {
        QTest::addColumn<QString>("name");
        // Each row needs exactly four texts, since the test reads indexes 0 to 3 without a check.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("changed"); // what differs from kDefaults with selection 7
        QTest::newRow("postpone") << "Postpone" << QStringList{"+1 day", "+3 days", "x", "y"}
                                  << "start=+1 day end=+3 days";
        QTest::newRow("query, all prompts") << "Query" << QStringList{"Open", "a", "b", "c"} << "query=Open params=a|b|c";
        // Prompts are taken up to the first empty one, so "b" and "c" after the gap are dropped
        // instead of moving up.
        QTest::newRow("query, a gap ends them") << "Query" << QStringList{"Open", "", "b", "c"} << "query=Open params=";
        QTest::newRow("query, the third empty") << "Query" << QStringList{"Open", "a", "", "c"}
                                                << "query=Open params=a";
        QTest::newRow("find") << "Find" << QStringList{"milk", "x", "", ""} << "search=milk";
        QTest::newRow("note to the dialog") << "Note" << QStringList{"call", "1", "", ""} << "note=call action=1";
        QTest::newRow("note, no flag") << "Note" << QStringList{"call", "", "", ""} << "note=call";
        QTest::newRow("clear session") << "ClearSession" << QStringList{"", "ann", "", ""} << "user=ann";
        // The new id replaces the preselected 7; appending would give sel=7|42.
        QTest::newRow("go to an id") << "GoID" << QStringList{"42", "", "", ""} << "sel=42";
        QTest::newRow("edit an id") << "EditID" << QStringList{"43", "", "", ""} << "sel=43";
        QTest::newRow("export query") << "ExportQuery" << QStringList{"q.csv", "", "", ""} << "file=q.csv";
        QTest::newRow("import") << "ImportTasks" << QStringList{"in.csv", "", "", ""} << "file=in.csv";
        QTest::newRow("export tree, no depth") << "ExportTree" << QStringList{"t.csv", "", "", ""} << "file=t.csv";
        QTest::newRow("export tree, depth 2") << "ExportTree" << QStringList{"t.csv", "2", "", ""}
                                              << "file=t.csv depth=2";
        QTest::newRow("delete one occurrence") << "Delete" << QStringList{"1", "", "", ""} << "instance=1";
        // The text is read as a flag: "5" gives clear=1, and "0" in the next row leaves clear=0.
        QTest::newRow("plan after clearing") << "Plan" << QStringList{"5", "", "", ""} << "clear=1";
        QTest::newRow("plan, zero") << "Plan" << QStringList{"0", "", "", ""} << "";
        QTest::newRow("no arguments") << "Complete" << QStringList{"a", "b", "c", "d"} << "";
        // Action names match by exact case, so this one stores nothing, unlike the "Postpone" row.
        QTest::newRow("case counts") << "postpone" << QStringList{"a", "b", "", ""} << "";
    }
    void set_from_args_stores_by_action()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QFETCH(QString, changed);
        ZuvorActionParam p;
        p.m_selectedId.add_id(7, 2);
        p.set_from_args(name.toStdString(), texts[0].toStdString(), texts[1].toStdString(), texts[2].toStdString(),
                        texts[3].toStdString());
        QString expected = QString(kDefaults).replace("sel=", "sel=7");
        // Each changed "key=value" replaces its key's default.
        QRegularExpression pair("(\\w+)=([^=]*?)(?= \\w+=|$)");
        // A value runs up to the next " key=" or the end, so it may contain spaces: "start=+1 day
        // end=+3 days" yields start with "+1 day" and end with "+3 days". An empty text yields no
        // match and leaves the defaults with sel=7.
        auto it = pair.globalMatch(changed);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            expected.replace(QRegularExpression("\\b" + m.captured(1) + "=[^=]*?(?= \\w+=|$)"),
                             m.captured(1) + "=" + m.captured(2));
        }
        QCOMPARE(args_of(p), expected);
        // The preselected id had seq 2. The -1 shows that the replacing id does not inherit it.
        if (name == "GoID" || name == "EditID")
            QCOMPARE(p.m_selectedId.first_seq(), -1);
    }

    void add_session_reads_a_date_a_length_and_a_user()
    {
        ZuvorActionParam p;
        p.set_from_args("AddSession", "2026-06-10 10:00", "1:30", "ann", "x");
        QCOMPARE(p.m_date, date_from_text("2026-06-10 10:00"));
        // The expected date comes from the same parser, so two failed parses could compare equal;
        // this check rules that out.
        QVERIFY(p.m_date.is_valid());
        // "1:30" reads as hours and minutes: 90 * 60 = 5400 seconds.
        QCOMPARE(p.m_duration, ZQDuration(90 * 60));
        QCOMPARE(p.m_userName, std::string("ann"));
        // The same object is used again, so the new date and "bob" must overwrite what the first
        // call stored.
        p.set_from_args("ClearSession", "2026-06-11", "bob", "", "");
        QCOMPARE(p.m_date, date_from_text("2026-06-11"));
        QCOMPARE(p.m_userName, std::string("bob"));
    }

    void the_dump_lists_the_members_without_the_note()
    {
        std::ostringstream out;
        filled().dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.contains("ZuvorActionParam"));
        // Labels lose their member prefix.
        for (const char* member : {"selectedId", "selectedCmd", "userId", "userName", "dayRange", "postponeStart",
                                   "search", "date", "duration", "instance", "clear", "Base Class", "ZQActionParam"})
            QVERIFY2(text.contains(member), member);
        QVERIFY(text.contains("ann") && text.contains("milk"));
        // The source does have a note, "typed", so its absence means that dump leaves it out. The
        // search covers the whole text, so any label containing "note" would fail it too.
        QVERIFY(!text.contains("note") && !text.contains("typed"));
        QVERIFY(text.contains("queryParam[0]") && text.contains("queryParam[1]"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc has to be included below the class
// for the test to link.
QTEST_MAIN(TestActionParam)
#include "tst_actionparam.moc"
