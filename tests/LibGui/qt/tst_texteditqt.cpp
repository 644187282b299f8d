/*
 * Checks the clean-up that joins the lines of each paragraph in a text edit, reached as a static
 * function on a string, as a command on a whole field and through Ctrl+Shift+M. Expected results
 * sit in data tables that feed the test slot of the same name, one run per row. The last case
 * sends plain text in and out through the helper functions. Each test builds its own edit, so no
 * text carries over.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestTextEditQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleaning_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("cleaned");
        // A line end becomes one blank and a run of empty lines becomes a single "\n\n", so this
        // row gives "one two ", the break, then "three ". The last line gets its blank even
        // without a line end.
        QTest::newRow("paragraphs") << QByteArray("one\ntwo\n\nthree") << QByteArray("one two \n\nthree ");
        QTest::newRow("trailing blanks and tab") << QByteArray("line  \t\n") << QByteArray("line ");
        QTest::newRow("leading empty line") << QByteArray("\nfirst") << QByteArray("\n\nfirst ");
        QTest::newRow("three empty lines") << QByteArray("a\n\n\n\nb") << QByteArray("a \n\nb ");
        QTest::newRow("carriage returns") << QByteArray("a\rb\r\nc\r\n") << QByteArray("a b c ");
        QTest::newRow("curly quotes")
            << QByteArray("\xE2\x80\x9CHi\xE2\x80\x9D, \xE2\x80\x98you\xE2\x80\x99") << QByteArray("\"Hi\", 'you' ");
        QTest::newRow("question mark stays") << QByteArray("Why? Because.") << QByteArray("Why? Because. ");
        // 0x93 inside a character is no quote.
        QTest::newRow("cyrillic") << QByteArray("\xD0\x93\xD0\x94") << QByteArray("\xD0\x93\xD0\x94 ");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Lines of blanks or tabs count as empty, and two of them give one break. Empty input, in
        // the row above, gains neither break nor blank.
        QTest::newRow("blank lines only") << QByteArray("  \n\t\n") << QByteArray("\n\n");
    }
    void cleaning()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, cleaned);
        QCOMPARE(QByteArray::fromStdString(ZQTextEditQt::cleaned(text.toStdString())), cleaned);
        // The command on the whole text of a field does the same.
        ZQTextEditQt edit;
        zq_text_edit_set_plain_text(&edit, text.toStdString());
        edit.clean_text();
        QCOMPARE(QByteArray::fromStdString(zq_text_edit_plain_text(&edit)), cleaned);
    }

    void only_ctrl_shift_m_cleans_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("cleans");
        QTest::newRow("Ctrl+Shift+M") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+M") << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Alt+Shift+M") << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Shift+M") << int(Qt::ShiftModifier) << false;
    }
    void only_ctrl_shift_m_cleans()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, cleans);
        ZQTextEditQt edit;
        edit.setPlainText("one\ntwo");
        // A typed M would land in front of the text, so the rows that must not clean can still
        // check its ending.
        edit.moveCursor(QTextCursor::Start);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_M, Qt::KeyboardModifiers(modifiers));
        if (cleans)
            QCOMPARE(edit.toPlainText(), QString("one two "));
        else
            QVERIFY(edit.toPlainText().endsWith("one\ntwo"));
    }

    void a_selection_is_cleaned_in_place()
    {
        ZQTextEditQt edit;
        edit.setPlainText("keep  \nfirst line\nsecond line\nkeep too  ");
        QTextCursor cursor(edit.document());
        // Position 7 is just past "keep  " and its line end (6 + 1), and 29 is 7 + 10 + 1 + 11,
        // the end of "second line".
        cursor.setPosition(7);
        cursor.setPosition(29, QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selection().toPlainText(), QString("first line\nsecond line"));
        edit.setTextCursor(cursor);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        // The outer lines keep their trailing blanks, which cleaning the whole text would have
        // changed.
        QCOMPARE(edit.toPlainText(), QString("keep  \nfirst line second line \nkeep too  "));
    }

    void plain_text_round_trip()
    {
        ZQTextEditQt edit;
        // Tags, an ampersand and a two-byte character must survive as typed, so neither direction
        // may treat the text as HTML.
        const std::string text = "Caf\xc3\xa9 <b>open</b>\n& closed";
        zq_text_edit_set_plain_text(&edit, text);
        QCOMPARE(edit.toPlainText(), QString::fromUtf8(text.c_str()));
        QCOMPARE(zq_text_edit_plain_text(&edit), text);
        QCOMPARE(edit.update_display(true), 0);
        QVERIFY(edit.needs_update());
        const std::string dump = zq_dump_object(edit);
        QVERIFY(dump.find("ZQTextEditQt") != std::string::npos && dump.find("detailsWindow: 1") != std::string::npos);
    }
};

QTEST_MAIN(TestTextEditQt)
#include "tst_texteditqt.moc"
