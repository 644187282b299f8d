/*
 * Turns small texts into release notes and checks both the paragraphs built from them and what the
 * dialog shows. The table test writes its text to a temporary file, has add_notes fill a page from
 * it and compares a flat list of marked strings; the dialog tests compare strings of the same form
 * read from the browser's blocks. initTestCase comes first, because the heading the dialogs are
 * checked for contains the name and version passed to the application object there.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQReleaseNoteQt.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The page's paragraphs: "B:" for bold, "N:" for normal, then the text; a
// paragraph with a header or indent level is marked.
QStringList paragraphs(const ZQMarkupPage& page)
{
    QStringList out;
    for (int i = 0; i < page.element_count(); ++i) {
        // The cast gives null for another kind of element; the marker text then makes the
        // comparison fail with a readable difference instead of a crash.
        const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(page.element(i));
        if (!p) {
            out << "(not a paragraph)";
            continue;
        }
        QString line = (p->bold() ? "B:" : "N:") + QString::fromStdString(p->plain_text());
        // No expected list contains this suffix, so a paragraph with either level set fails its
        // row.
        if (p->header_level() != 0 || p->indent_level() != 0)
            line += " (levels)";
        out << line;
    }
    return out;
}

// The browser's blocks as shown: "B:" when the block's text is bold.
QStringList shown_blocks(QTextBrowser* browser)
{
    QStringList out;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
        // A block without text has no fragment to ask, so its own character format decides.
        // Otherwise the first fragment speaks for the whole block.
        const bool bold = b.begin() != b.end() ? b.begin().fragment().charFormat().fontWeight() >= QFont::Bold
                                               : b.charFormat().fontWeight() >= QFont::Bold;
        out << (bold ? "B:" : "N:") + b.text().trimmed();
    }
    return out;
}

// Covers the line kinds: a heading, a change, an empty line and a change behind blanks. A line
// whose first visible character is a dash becomes normal and loses its leading blanks; the others
// become bold, so the empty line gives "B:".
const QByteArray FourLines = "Release 2.1\n- Faster loading\n\n  - Blanks before\n";
const QStringList FourParagraphs = {"B:Release 2.1", "N:- Faster loading", "B:", "N:- Blanks before"};

} // namespace

class TestReleaseNoteQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QTemporaryDir m_fixtures;

    // Answers an empty path when the file could not be written, which the table test checks before
    // it parses.
    QString fixture(const QString& name, const QByteArray& text)
    {
        const QString path = m_fixtures.path() + "/" + name;
        return test_write_file(path, text) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "1.2.03", "", "", "", "", "", "", "", "", "",
                            "", "");
        QVERIFY(test_install_settings_store("tst_releasenoteqt", ".zqd") != nullptr);
        QVERIFY(m_fixtures.isValid());
    }

    void lines_become_paragraphs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("heading, change, empty line, indented change") << FourLines << FourParagraphs;
        QTest::newRow("a dash after other text is bold") << QByteArray("Fixed - the import\n")
                                                          << QStringList{"B:Fixed - the import"};
        QTest::newRow("CR LF reads like LF")
            << QByteArray("Release 2.1\r\n- Faster loading\r\n\r\n  - Blanks before\r\n") << FourParagraphs;
        QTest::newRow("a last line without a line feed counts")
            << QByteArray("Release 2.1\n- Faster loading") << QStringList{"B:Release 2.1", "N:- Faster loading"};
        // Each tab becomes a blank and the ends are trimmed: "\t-\tTabbed\tchange\t" is read as "-
        // Tabbed change", so the dash comes first and the line is normal.
        QTest::newRow("tabs become blanks") << QByteArray("\t-\tTabbed\tchange\t\n") << QStringList{"N:- Tabbed change"};
        QTest::newRow("an empty file") << QByteArray() << QStringList();
        // The tags must come through as literal characters, while the control character 0x1b is
        // dropped.
        QTest::newRow("markup stays text") << QByteArray("- Uses <b>bold</b> \x1b<i>\n")
                                           << QStringList{"N:- Uses <b>bold</b> <i>"};
    }
    void lines_become_paragraphs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        // The row's tag doubles as the file name, so tags must be unique and free of slashes.
        const QString path = fixture(QTest::currentDataTag(), text);
        QVERIFY(!path.isEmpty());
        ZQMarkupPage page;
        ZQReleaseNoteQt::add_notes(path.toStdString(), page);
        QCOMPARE(paragraphs(page), expected);
    }

    void the_dialog_shows_the_notes()
    {
        const QString path = fixture("LatestChanges.txt", FourLines + "- Guides can be dismissed for good\n");
        ZQReleaseNoteQt dialog(nullptr, path.toStdString());
        QCOMPARE(dialog.do_update_display(), ZQErrC_ok);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("New Features"));
        QCOMPARE(dialog.findChild<QLabel*>("releaseLabel")->text(), QString("New Features in VEDariruZozod 1.2.03."));
        // The rich-text view drops the empty paragraph.
        QCOMPARE(shown_blocks(dialog.findChild<QTextBrowser*>("textBrowser")),
                 QStringList({"B:Release 2.1", "N:- Faster loading", "N:- Blanks before",
                              "N:- Guides can be dismissed for good"}));
        QVERIFY(zq_save_screen(&dialog, "releasenotes_fixture"));
    }

    void without_a_file_only_the_heading()
    {
        // The folder "none" is never created, so the path cannot exist; updating must still
        // succeed and leave the browser empty.
        ZQReleaseNoteQt dialog(nullptr, (m_fixtures.path() + "/none/LatestChanges.txt").toStdString());
        QCOMPARE(dialog.do_update_display(), ZQErrC_ok);
        QCOMPARE(dialog.findChild<QLabel*>("releaseLabel")->text(), QString("New Features in VEDariruZozod 1.2.03."));
        QVERIFY(dialog.findChild<QTextBrowser*>("textBrowser")->toPlainText().isEmpty());
    }

    void opens_modal_on_the_shipped_notes()
    {
        QCOMPARE(QString::fromStdString(ZQReleaseNoteQt::notes_path()),
                 QCoreApplication::applicationDirPath() + "/Doc/LatestChanges.txt");
        QVERIFY(QFile::exists(QString::fromStdString(ZQReleaseNoteQt::notes_path())));
        QString first;
        // The step is registered before open_dialog, which returns only after the dialog has
        // closed. It fills the captured text and then presses Close, without which the call would
        // keep waiting.
        zq_when_modal_shown<ZQReleaseNoteQt>([&](ZQReleaseNoteQt* dialog) {
            // value(0) gives an empty string when there are no blocks, so the check for "B:Release
            // " fails cleanly.
            first = shown_blocks(dialog->findChild<QTextBrowser*>("textBrowser")).value(0);
            QTest::mouseClick(zq_bar_button(dialog, "Close"), Qt::LeftButton);
        });
        QCOMPARE(ZQReleaseNoteQt::open_dialog(nullptr), ZQErrC_ok);
        QVERIFY(first.startsWith("B:Release "));
        QCOMPARE(zq_alive<ZQReleaseNoteQt>(), 0);
    }
};

QTEST_MAIN(TestReleaseNoteQt)
#include "tst_releasenoteqt.moc"
