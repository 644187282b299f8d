/*
 * Writes small configuration files, reads them through a ZQParamFile into a ZQParamSet, and
 * compares the values, the status and the bytes left on disk with what is expected. Each test
 * builds its declaration with user_file() on the path that init() made, and calls prepare() before
 * read(), so that the set already holds the parameters to be filled. Edits go to the file object
 * through set_tagged() and reach the disk with save(). The ZQError instance is shared by the
 * tests, so it is cleared before and after each one.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/log/ZQDump.h"

#include <QtTest/QtTest>
#include <memory>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

// The mask drops the file type and the set-id bits, so the result compares directly with an octal
// mode such as 0600. A failed stat gives -1, which no masked mode can equal.
int mode_of(const QString& path)
{
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 0777);
}

// The inode belongs to the file and not to its name, so the same path gives another number once a
// different file has been renamed over it.
ino_t inode_of(const QString& path)
{
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_ino;
}

// An undeclared name gives an empty list, just as a declared parameter without values does; a
// comparison with an empty list does not tell the two apart.
QStringList values_of(const ZQParamSet& set, const std::string& name)
{
    QStringList out;
    if (const ZQParamBase* p = set.find(name))
        for (int i = 0; i < p->value_count(); ++i)
            out << qs(p->value_at(i));
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of the
// data-driven ones, so no row finds the files of another.
class TestConfigFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Set by init() and read by user_file(), so a ZQParamFile can only be built once init() has
    // run.
    QString m_path;

    // The user configuration: the System values and a single-valued "Editor".
    ZQParamFile user_file() const
    {
        // System needs no declaration here: the tests read and write it on a file built this way,
        // so ZQParamFile brings it along.
        ZQParamFile file(m_path.toStdString(), true);
        ZQParamValueGroup plain("", "User settings");
        ZQParamOptionGroup db("DB", "Database options");
        db.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue));
        // Filled from the inside out, the option before its group and the group before the file,
        // so nothing rests on whether a later change to a local would still reach the file.
        plain.add_option_group(db);
        file.add_value_group(plain);
        return file;
    }

    // The store's side: what the file declares, and a "Width" it does not.
    void prepare(ZQParamFile& file, ZQParamSet& set)
    {
        file.add_to_sets(set);
        // Known to the set alone, so the one row that expects a Width gets it by way of a System
        // entry.
        set.add(ZQParamBase("Width", "Window width", ZQFlags<ZQParamUse>()));
    }

private Q_SLOTS:
    void init()
    {
        // The home has to exist before a path can be taken from it.
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        m_path = m_home->path("config/demo.cfg");
        ZQError::instance()->clear();
    }

    void cleanup()
    {
        ZQError::instance()->clear();
        m_home.reset();
    }

    void save_keeps_foreign_lines_first()
    {
        // The two System lines stand on either side of Colour, so the expected text shows that
        // saving gathers them at the end instead of putting each back in its place.
        QVERIFY(test_write_file(m_path, "# my settings\n"
                           "\n"
                           "System=b=2\n"
                           "  ; indented note\n"
                           "Colour=blue\n"
                           "System=a=1\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        QCOMPARE(values_of(set, "System"), QStringList({"b=2", "a=1"}));
        // Values that came from the file itself are no change; it takes the set_tagged() below to
        // turn this on.
        QVERIFY(!file.has_changes());

        // No entry has the tag c yet, so c=3 is appended, and b=2 and a=1 keep the order in which
        // they were read.
        QCOMPARE(file.set_tagged("System", "c", "3"), ZQErrC_ok);
        QVERIFY(file.has_changes());
        QCOMPARE(file.save(), ZQErrC_ok);
        // Comments, blank lines and undeclared names as they were, then the program's own lines.
        QCOMPARE(test_read_file(m_path), QByteArray("# my settings\n"
                                               "\n"
                                               "  ; indented note\n"
                                               "Colour=blue\n"
                                               "System=b=2\n"
                                               "System=a=1\n"
                                               "System=c=3\n"));
    }

    // Each row holds the text of a file and the values that Editor, System and Width must have
    // after reading it; an empty list stands for no value.
    void read_rules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("editor");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QStringList>("width");

        QTest::newRow("second value of a single-valued name wins")
            << QByteArray("Editor=vi\nEditor=emacs\n") << QStringList{"emacs"} << QStringList{} << QStringList{};
        QTest::newRow("an empty value sets nothing")
            << QByteArray("Editor=\n") << QStringList{} << QStringList{} << QStringList{};
        // The name is what stands before the =, here "Editor" with a blank behind it, and that
        // equals no declared name.
        QTest::newRow("a blank before = matches no name")
            << QByteArray("Editor =vi\n") << QStringList{} << QStringList{} << QStringList{};
        // Blanks at the ends go and inner runs shrink to one, so "vi   -f" becomes "vi -f". A
        // single blank before the = survives this, which is why the row above finds no name.
        QTest::newRow("tabs and runs of blanks are trimmed first")
            << QByteArray("\t  Editor=vi   -f\t\n") << QStringList{"vi -f"} << QStringList{} << QStringList{};
        // Only the first = divides the line: the name is Editor, the value "vi --x=1".
        QTest::newRow("the value keeps its own =")
            << QByteArray("Editor=vi --x=1\n") << QStringList{"vi --x=1"} << QStringList{} << QStringList{};
        // Split twice: System gets the entry Width=640, and that entry in turn gives the set's
        // Width the value 640.
        QTest::newRow("a System key naming a parameter sets it too")
            << QByteArray("System=Width=640\n") << QStringList{} << QStringList{"Width=640"}
            << QStringList{"640"};
        // Had the CR stayed, the values would end in it and differ from "vi" and "a=1".
        QTest::newRow("CR LF line ends")
            << QByteArray("Editor=vi\r\nSystem=a=1\r\n") << QStringList{"vi"} << QStringList{"a=1"}
            << QStringList{};
        QTest::newRow("lines not led by a letter are ignored")
            << QByteArray("#Editor=vi\n1Editor=vi\n=x\n") << QStringList{} << QStringList{} << QStringList{};
    }

    void read_rules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, editor);
        QFETCH(QStringList, system);
        QFETCH(QStringList, width);
        QVERIFY(test_write_file(m_path, text));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        QCOMPARE(values_of(set, "Editor"), editor);
        QCOMPARE(values_of(set, "System"), system);
        QCOMPARE(values_of(set, "Width"), width);
        // Reading fills the file's own parameters as well as the set, and save() has to work from
        // the former.
        QCOMPARE(values_of(file.params(), "Editor"), editor);
        // The source of a value is the path of the file it came from; without a value there is
        // none to compare.
        if (!editor.isEmpty())
            QCOMPARE(qs(set.find("Editor")->latest_source()), m_path);
    }

    void invalid_line_is_reported_and_skipped_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The path is known only after init(), so the message keeps %1 as a place for arg(m_path)
        // to fill.
        QTest::addColumn<QString>("message");
        // Line numbers count every physical line from 1, blank lines and comments included.
        QTest::newRow("first line") << QByteArray("Bogus\nSystem=a=1\n") << "Invalid line Bogus in %1:1";
        // The message quotes the trimmed line, with the three blanks between the words down to
        // one.
        QTest::newRow("after a comment and a blank")
            << QByteArray("# note\n\nSystem=a=1\n  bad   words\t\n") << "Invalid line bad words in %1:4";
    }

    void invalid_line_is_reported_and_skipped()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        // Editor=vi comes after the bad line in both rows, so finding its value shows that reading
        // went on.
        QVERIFY(test_write_file(m_path, text + "Editor=vi\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        ZQErrorCapture capture;
        // A bad line never keeps the program from starting: the rest is read.
        QCOMPARE(file.read(set), ZQErrC_ok);
        QVERIFY2(qs(capture.text()).contains(message.arg(m_path)), capture.text().c_str());
        QCOMPARE(values_of(set, "System"), QStringList{"a=1"});
        QCOMPARE(values_of(set, "Editor"), QStringList{"vi"});
        // The report reaches the capture but leaves no error set, so a caller that asks
        // has_error() after reading sees none.
        QVERIFY(!ZQError::instance()->has_error());

        // Saving keeps the bad line for its owner to mend; nothing is lost.
        QCOMPARE(file.set_tagged("System", "b", "2"), ZQErrC_ok);
        QCOMPARE(file.save(), ZQErrC_ok);
        const QByteArray saved = test_read_file(m_path);
        // Compares what stood ahead of System=a=1: the line Bogus in the first row, the comment
        // and the blank line in the second.
        QVERIFY(saved.startsWith(text.left(text.indexOf("System=a=1"))));
        QVERIFY(saved.contains("System=a=1\nSystem=b=2\n"));
        QVERIFY(saved.contains("Editor=vi\n"));
    }

    void save_replaces_declared_lines_by_their_trimmed_name()
    {
        QVERIFY(test_write_file(m_path, "Editor =old\nSystem=a=1\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        // Nothing was set since the read, yet save() still writes. Editor holds no value, so its
        // old line is dropped and no new one takes its place.
        QCOMPARE(file.save(), ZQErrC_ok);
        // "Editor " matched nothing on reading, but is a declared name when saving.
        QCOMPARE(test_read_file(m_path), QByteArray("System=a=1\n"));
    }

    void missing_file()
    {
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        // A missing file is no failure: read() answers with an ok code of its own, and the object
        // can be edited and saved as usual.
        QCOMPARE(file.read(set), ZQErrC_okEndOfFile);
        QVERIFY(values_of(set, "System").isEmpty());
        // The first save makes the folder and the file, for the user alone.
        QCOMPARE(file.set_tagged("System", "a", "1"), ZQErrC_ok);
        QCOMPARE(file.save(), ZQErrC_ok);
        QCOMPARE(test_read_file(m_path), QByteArray("System=a=1\n"));
        QCOMPARE(mode_of(m_path), 0600);
        QCOMPARE(mode_of(QFileInfo(m_path).absolutePath()), 0700);
    }

    void old_file_in_data_folder_is_moved_in()
    {
        ZQApplication::instance();
        const QString old = qs(ZQApplication::instance()->data_dir()) + "/demo.cfg";
        // The old copy has the same file name in the data folder, and nothing exists at m_path
        // yet. That is the case in which read() moves the old copy in before reading it.
        QVERIFY(test_write_file(old, "System=a=old\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        QCOMPARE(values_of(set, "System"), QStringList{"a=old"});
        QVERIFY(!QFile::exists(old));
        QCOMPARE(test_read_file(m_path), QByteArray("System=a=old\n"));
        QCOMPARE(mode_of(m_path), 0600);
    }

    // The counterpart of the move: once m_path exists, the old copy is neither read nor removed.
    void existing_file_is_not_replaced_by_the_old_copy()
    {
        const QString old = qs(ZQApplication::instance()->data_dir()) + "/demo.cfg";
        QVERIFY(test_write_file(old, "System=a=old\n"));
        QVERIFY(test_write_file(m_path, "System=a=new\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        QCOMPARE(values_of(set, "System"), QStringList{"a=new"});
        QVERIFY(QFile::exists(old));
    }

    void save_is_atomic_and_private()
    {
        QVERIFY(test_write_file(m_path, "System=a=1\n"));
        // The file starts as 0604, so the 0600 found after the save cannot be left over from the
        // old mode.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        const ino_t before = inode_of(m_path);
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        QCOMPARE(file.set_tagged("System", "a", "2"), ZQErrC_ok);
        QCOMPARE(file.save(), ZQErrC_ok);
        // A new file renamed over the old one, never the old one rewritten in place.
        QVERIFY(inode_of(m_path) != before);
        QCOMPARE(mode_of(m_path), 0600);
        // demo.cfg must be alone in the folder, so a temporary file used for the save may not stay
        // behind.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), QStringList{"demo.cfg"});
    }

    void value_with_line_end_is_never_written()
    {
        QVERIFY(test_write_file(m_path, "System=a=1\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        // Accepted here and refused by save(). Written as it stands, the value would fill two
        // lines, and the next read would take the second as a System entry of its own.
        QCOMPARE(file.set_tagged("System", "Editor", "vi\nSystem=Hostname=evil"), ZQErrC_ok);
        ZQErrorCapture capture;
        const int status = file.save();
        QCOMPARE(error_severity(status), ZQSevSerious);
        // The status carries a severity on top of the code, so the remainder is what compares with
        // the bare code.
        QCOMPARE(status % 100000, ZQErrC_InvalidValue);
        QCOMPARE(test_read_file(m_path), QByteArray("System=a=1\n"));
    }

    void dump_masks_secrets()
    {
        QVERIFY(test_write_file(m_path, "System=CloudToken=tok-123456\nSystem=Hostname=box\n"));
        ZQParamFile file = user_file();
        ZQParamSet set;
        prepare(file, set);
        QCOMPARE(file.read(set), ZQErrC_ok);
        const QString text = qs(zq_dump_object(file));
        QVERIFY(text.contains("ZQParamFile"));
        QVERIFY(text.contains("CloudToken="));
        QVERIFY(text.contains("Hostname=box"));
        // Hostname=box is shown while this value is not, so masking goes entry by entry and does
        // not blank the whole System list.
        QVERIFY2(!text.contains("tok-123456"), text.toUtf8().constData());
        // The dump works on a copy: the file keeps its value.
        QCOMPARE(qs(file.params().find("System")->get_tagged("CloudToken")), QString("tok-123456"));
    }
};

// Gives a main() without a GUI application, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
