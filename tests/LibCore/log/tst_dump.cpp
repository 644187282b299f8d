/*
 * Tests ZQDump, which prints an object's fields as indented, aligned text. The label table covers
 * the clean-up of member names, and the other tests compare whole outputs character by character.
 * A dump's text is complete only once the ZQDump is destroyed, so the tests that read the stream
 * put it in an inner scope.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDump.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestDump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("clean");
        // An index of -1 adds nothing; 0 or more is appended in brackets, as in the next row.
        QTest::newRow("member") << "m_id" << -1 << "id";
        QTest::newRow("indexed") << "m_point" << 3 << "point[3]";
        QTest::newRow("impl") << "impl->m_programName" << -1 << "programName";
        // "impl->" is tried first and "m_" second, each once. Here taking off "m_" uncovers an
        // "impl->", which therefore stays.
        QTest::newRow("second then first") << "m_impl->x" << -1 << "impl->x";
        QTest::newRow("prefix alone") << "m_" << -1 << "";
        QTest::newRow("formatted") << "m_header[2]" << -1 << "header[2]";
    }
    void labels()
    {
        QFETCH(QString, label);
        QFETCH(int, index);
        QFETCH(QString, clean);
        QCOMPARE(qs(ZQDump::clean_label(label.toStdString(), index)), clean);
    }

    void layout()
    {
        std::ostringstream o;
        {
            // Indent 2 puts the name at 8 spaces, four for each level, and the fields one further
            // in.
            ZQDump d("ZQThing", o, 2);
            d.add("m_id", "3");
            d.add("m_date", "today");
            d.add("", "anon");
            // A section ends the group that is aligned together: "id:" is padded to the width of
            // "date:", but "x:" below is not.
            d.section("Base Class");
            // Further lines of a value start under its first one, blank lines included; one line
            // break at the end, as in the next call, is dropped.
            d.add("m_x", "a\n\nb");
            d.add("m_y", "w\n");
            d.add("m_z", "");
        }
        const QString expected = QString("        ZQThing\n"
                                         "         id:   3\n"
                                         "         date: today\n"
                                         "               anon\n"
                                         "         Base Class\n"
                                         "         x: a\n"
                                         "            \n"
                                         "            b\n"
                                         "         y: w\n"
                                         "         z: \n");
        QCOMPARE(qs(o.str()), expected);
    }

    void nested_and_empty()
    {
        std::ostringstream o;
        {
            ZQDump d("ZQDateSet", o, 0);
            d.section("m_slot", 0);
            {
                // The inner dump writes to the same stream, so it must end before the outer one
                // goes on, and the section line must already be out.
                ZQDump inner("ZQDateSetEntry", d.stream(), d.indent() + 1);
                inner.add("m_date", "Mon 01-Jan-2024 09:00:00");
                inner.add("m_id", "3");
            }
            d.add("m_keepDuration", "0");
        }
        QCOMPARE(qs(o.str()), QString("ZQDateSet\n"
                                      " slot[0]\n"
                                      "    ZQDateSetEntry\n"
                                      "     date: Mon 01-Jan-2024 09:00:00\n"
                                      "     id:   3\n"
                                      " keepDuration: 0\n"));
        std::ostringstream e;
        { ZQDump d("Empty", e, 0); }
        QCOMPARE(qs(e.str()), QString("Empty\n"));
    }

    void self_dump()
    {
        std::ostringstream o, self;
        ZQDump d("ZQX", o, 3);
        d.add("m_a", "1\n2");
        // Lists the field that is still waiting in d, with its label cleaned and its value left
        // unaligned.
        d.dump(self, 1);
        QCOMPARE(qs(self.str()), QString("    ZQDump\n"
                                         "     name:   ZQX\n"
                                         "     indent: 3\n"
                                         "     entry: a:1\n2\n"));
    }
};

QTEST_GUILESS_MAIN(TestDump)
#include "tst_dump.moc"
