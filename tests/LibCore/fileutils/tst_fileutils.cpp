/*
 * Exercises path splitting and cleaning, folder making, deleting, copying, renaming, date
 * conversion, file times and folder listings, mostly against real files. A test that needs files
 * on disk builds its own temporary Folder, so no test depends on what another left behind.
 * Failures reach the tests in two ways: some calls return 200000 plus an error code, others are
 * run inside zq_caught_code and give 300000 plus the code. The wording of a returned failure is
 * checked by comparing newest_report() with expect(), which build the same "number text" form.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibCore/fileutils/ZQDirectory.h"
#include "LibCore/fileutils/ZQFile.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// A temporary folder with helpers to write and read small files in it.
struct Folder {
    // The folder and all it holds are deleted when this object goes, so a Folder must outlive the
    // paths taken from it.
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // Creates missing parent folders first, so a name such as "sub/deeper/e.zqd" works in one
    // call. An existing file is replaced, and the full path is returned for use in the calls under
    // test.
    std::string write(const std::string& name, const QByteArray& content) const
    {
        const std::string p = path(name);
        QDir().mkpath(QString::fromStdString(file_directory(p)));
        QFile f(QString::fromStdString(p));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return p;
    }
    // A file that cannot be opened yields a marker text instead of empty bytes, so a missing file
    // is not mistaken for an empty one when a comparison fails.
    static QByteArray read(const std::string& p)
    {
        QFile f(QString::fromStdString(p));
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }
};

// The newest pending report's code and message, for reports that are returned.
QString newest_report()
{
    // With no report pending there is no top entry; "none" then makes the comparison fail with a
    // readable text instead of a null access.
    const ZQErrDetails* top = ZQError::instance()->top();
    return top ? QString("%1 %2").arg(top->full_code()).arg(qs(top->detail(0))) : QString("none");
}

// The severity fills the hundred-thousands place: severity 2 with code 15 gives "200015 text". The
// form must stay the same as that of newest_report(), or the comparisons fail for the wrong
// reason.
QString expect(int severity, int code, const std::string& text)
{
    return QString("%1 %2").arg(severity * 100000 + code).arg(qs(text));
}

// Gives each entry's path relative to root, with "/" appended to folders so that they can be told
// from files. The root must have no trailing separator, as one more character is cut for it: with
// root "/tmp/f", "/tmp/f/a.txt" is cut at 7 and leaves "a.txt".
QStringList names_of(const ZQDirectory& d, const std::string& root)
{
    QStringList out;
    for (int i = 0; i < d.count(); ++i)
        out << qs(d.entry(i)->path_name().substr(root.size() + 1)) + (d.entry(i)->is_directory() ? "/" : "");
    return out;
}

} // namespace

class TestFileUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both kinds of slash separate folders, even mixed in one path. The directory part keeps its
    // last separator, and a bare name has the directory "./". The extension starts at the last dot
    // of the name part and includes that dot.
    void path_parts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("windows path") << "C:\\data\\x.zqd" << "x.zqd" << "C:\\data\\" << ".zqd" << "C:\\data\\x";
        QTest::newRow("bare name") << "x.zqd" << "x.zqd" << "./" << ".zqd" << "x";
        // The dots here are judged as folder names for the directory but as plain text for the
        // extension: the last dot of ".." is the extension, which leaves "." when stripped.
        QTest::newRow("dot dot") << ".." << ".." << "../" << "." << ".";
        QTest::newRow("dot") << "." << "." << "./" << "." << "";
        QTest::newRow("empty") << "" << "" << "./" << "" << "";
        // A dot before the last separator belongs to the folder, so this name has no extension and
        // stripping changes nothing.
        QTest::newRow("dot in folder") << "a.b\\c" << "c" << "a.b\\" << "" << "a.b\\c";
        QTest::newRow("double ending") << "c.tar.gz" << "c.tar.gz" << "./" << ".gz" << "c.tar";
        // A name whose only dot comes first is all extension, so stripping it leaves just the
        // folder.
        QTest::newRow("hidden") << "dir\\.hidden" << ".hidden" << "dir\\" << ".hidden" << "dir\\";
        QTest::newRow("mixed separators") << "/home/u\\notes/a.txt" << "a.txt" << "/home/u\\notes/" << ".txt"
                                          << "/home/u\\notes/a";
        QTest::newRow("trailing separator") << "a/b/" << "" << "a/b/" << "" << "a/b/";
    }
    void path_parts()
    {
        QFETCH(QString, path);
        const std::string p = path.toStdString();
        QTEST(qs(file_name_part(p)), "name");
        QTEST(qs(file_directory(p)), "directory");
        QTEST(qs(file_extension(p)), "extension");
        QTEST(qs(file_strip_extension(p)), "stripped");
    }

    void absolute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("network") << "\\\\server\\share" << true;
        // A letter and a colon are enough, with no separator after them. The rows "c" and "1:"
        // show that both the colon and a letter before it are needed.
        QTest::newRow("drive only") << "c:" << true;
        QTest::newRow("letter") << "c" << false;
        QTest::newRow("root") << "/home" << true;
        QTest::newRow("relative") << "notes/a.txt" << false;
        QTest::newRow("digit colon") << "1:" << false;
        QTest::newRow("empty") << "" << false;
    }
    void absolute()
    {
        QFETCH(QString, path);
        QTEST(file_is_absolute(path.toStdString()), "absolute");
    }

    void clean_path_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        // The "." goes, the double slash becomes one, and "c/.." cancels out, which leaves a/b/d.
        QTest::newRow("dots and doubles") << "a/./b//c/../d" << "a/b/d";
        // A leading pair of separators marks a network path and must survive, while doubled
        // separators further in are reduced to one.
        QTest::newRow("network keeps its pair") << "\\\\server\\share\\x" << "//server/share/x";
        QTest::newRow("network doubles inside") << "//server//share///x" << "//server/share/x";
        QTest::newRow("backslashes") << "a\\b\\..\\c" << "a/c";
        QTest::newRow("trailing") << "/a//b/" << "/a/b";
        // A leading ".." has no folder before it to cancel, so it stays; dropping it would name a
        // different place.
        QTest::newRow("up from relative") << "../x/./y" << "../x/y";
        QTest::newRow("empty") << "" << "";
    }
    void clean_path()
    {
        QFETCH(QString, path);
        // None of these rows may depend on the second argument, so both values are held to the
        // same result.
        QTEST(qs(file_clean_path(path.toStdString(), true)), "cleaned");
        QTEST(qs(file_clean_path(path.toStdString(), false)), "cleaned");
    }

    void exists_and_make_dir()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string file = f.write("a.txt", "x");
        QVERIFY(file_exists(file));
        QVERIFY(!dir_exists(file));
        QVERIFY(!file_exists(f.path("")));
        QVERIFY(dir_exists(f.path("")));
        QVERIFY(!file_exists(f.path("missing")));

        // Three levels are missing here, and a single call must make them all.
        const std::string nested = f.path("one/two/three");
        QCOMPARE(file_make_dir(nested, ZQFlags<ZQMakeDir>()), ZQErrC_ok);
        QVERIFY(dir_exists(nested));
        QCOMPARE(file_make_dir(nested, ZQMakeDir::ExistingIsFine), ZQErrC_ok);
        // Without ExistingIsFine a folder that is already there is a returned error, although the
        // same call succeeded when it made the folder.
        QCOMPARE(file_make_dir(nested, ZQFlags<ZQMakeDir>()), 200000 + ZQErrC_FileExists);
        QCOMPARE(newest_report(), expect(ZQSevSerious, ZQErrC_FileExists, nested + " already exists"));

        // A folder cannot be made below a file.
        QCOMPARE(zq_caught_code([&] { (void)file_make_dir(file + "/sub", ZQMakeDir::ExistingIsFine); }),
                 300000 + ZQErrC_FileCreate);
    }

    void delete_files()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string file = f.write("a.txt", "x");
        QCOMPARE(file_delete(file, true), ZQErrC_ok);
        QVERIFY(!QFile::exists(QString::fromStdString(file)));
        // The second argument decides whether a missing file matters: with false the call succeeds
        // with nothing to delete, with true it fails as the next step shows.
        QCOMPARE(file_delete(file, false), ZQErrC_ok);
        QCOMPARE(zq_caught_code([&] { (void)file_delete(file, true); }), 300000 + ZQErrC_FileNotExist);
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)), qs("The file " + file + " does not exist."));
    }

    void copy_files()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string source = f.write("source.txt", "new");
        const std::string target = f.write("target.txt", "old");

        // Onto an existing file without overwrite: both stay as they were.
        QCOMPARE(file_copy(source, target, ZQFlags<ZQFilePut>()), 200000 + ZQErrC_FileExists);
        QCOMPARE(newest_report(), expect(ZQSevSerious, ZQErrC_FileExists, "The file " + target + " already exists."));
        QCOMPARE(Folder::read(source), QByteArray("new"));
        QCOMPARE(Folder::read(target), QByteArray("old"));

        // The source is read again afterwards because a copy, unlike a rename, must leave it in
        // place.
        QCOMPARE(file_copy(source, target, ZQFilePut::Overwrite), ZQErrC_ok);
        QCOMPARE(Folder::read(target), QByteArray("new"));
        QCOMPARE(Folder::read(source), QByteArray("new"));
        // No temporary copy is left beside the target.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files).size(), 2);

        QCOMPARE(file_copy(source, f.path("fresh.txt"), ZQFlags<ZQFilePut>()), ZQErrC_ok);
        QCOMPARE(Folder::read(f.path("fresh.txt")), QByteArray("new"));

        const std::string missing = f.path("nowhere.txt");
        // Neither flag helps when the source itself is missing; the report names the source, not
        // the target.
        QCOMPARE(file_copy(missing, f.path("x.txt"), ZQFilePut::Overwrite | ZQFilePut::MakeDirectory),
                 200000 + ZQErrC_FileNotExist);
        QCOMPARE(newest_report(),
                 expect(ZQSevSerious, ZQErrC_FileNotExist, "The file " + missing + " does not exist."));

        const std::string inNewFolder = f.path("new/folder/copy.txt");
        // A missing target folder gives the same code as a missing source, so only the report text
        // tells the two apart. It names the folder with its trailing separator.
        QCOMPARE(file_copy(source, inNewFolder, ZQFlags<ZQFilePut>()), 200000 + ZQErrC_FileNotExist);
        QCOMPARE(newest_report(), expect(ZQSevSerious, ZQErrC_FileNotExist,
                                         "The directory " + f.path("new/folder/") + " does not exist."));
        QCOMPARE(file_copy(source, inNewFolder, ZQFilePut::MakeDirectory), ZQErrC_ok);
        QCOMPARE(Folder::read(inNewFolder), QByteArray("new"));
    }

    void failed_copy_says_copy()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string source = f.write("source.txt", "new");
        // A folder in the target's place is no file, so the copy itself fails.
        const std::string blocked = f.path("blocked");
        QDir().mkpath(QString::fromStdString(blocked));
        // Overwrite permits replacing a file, not a folder, so both rounds must end in the same
        // error and leave the folder standing.
        for (bool overwrite : {false, true}) {
            QCOMPARE(file_copy(source, blocked, zq_flag_if(overwrite, ZQFilePut::Overwrite)), 200000 + ZQErrC_FileCopy);
            QCOMPARE(newest_report(),
                     expect(ZQSevSerious, ZQErrC_FileCopy, "Could not copy " + source + " to " + blocked));
            QVERIFY(dir_exists(blocked));
        }
        // The entry for the code holds a general sentence, separate from the detail with both
        // paths that each report carries.
        QCOMPARE(qs(ZQError::instance()->code_entry(ZQErrC_FileCopy).description()),
                 QString("Could not copy the requested file."));
    }

    void rename_files()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string source = f.write("a.txt", "A");
        const std::string target = f.write("b.txt", "B");
        // An existing target is met here through zq_caught_code with 300000, whereas file_copy
        // returns 200000 for the same case. Callers cannot handle the two alike.
        QCOMPARE(zq_caught_code([&] { (void)file_rename(source, target, ZQFlags<ZQFilePut>()); }),
                 300000 + ZQErrC_FileExists);
        QCOMPARE(Folder::read(target), QByteArray("B"));
        QCOMPARE(file_rename(source, target, ZQFilePut::Overwrite), ZQErrC_ok);
        QCOMPARE(Folder::read(target), QByteArray("A"));
        QVERIFY(!file_exists(source));

        // The missing folder is a serious error, not an internal one.
        QCOMPARE(file_rename(target, f.path("sub/c.txt"), ZQFlags<ZQFilePut>()), 200000 + ZQErrC_FileNotExist);
        QCOMPARE(file_rename(target, f.path("sub/c.txt"), ZQFilePut::MakeDirectory), ZQErrC_ok);
        QCOMPARE(Folder::read(f.path("sub/c.txt")), QByteArray("A"));
        // The step before moved this file to sub/c.txt, so the source no longer exists. That is
        // the graver 300000 case, unlike the missing target folder above.
        QCOMPARE(zq_caught_code([&] {
                     (void)file_rename(target, f.path("d.txt"), ZQFilePut::Overwrite | ZQFilePut::MakeDirectory);
                 }),
                 300000 + ZQErrC_FileNotExist);
    }

    void bookmarks()
    {
        // The test does not create the named file; both bookmark calls are only required to report
        // success.
        QCOMPARE(file_bookmark_save("LastFile", "/tmp/x.zqd"), ZQErrC_ok);
        QCOMPARE(file_bookmark_access("LastFile"), ZQErrC_ok);
    }

    void dates_from_qt()
    {
        // The 999 milliseconds are there to show that fractions are cut, not rounded: the seconds
        // stay at 30 and micro() is 0.
        const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30, 999), Qt::UTC);
        ZQDate d = zq_date_from_qdatetime(utc);
        QCOMPARE(qs(d.utc_text()), QString("2024-03-05 10:20:30"));
        QCOMPARE(d.zone_code(), 0);
        QCOMPARE(d.micro(), 0);

        // 12:20:30 at two hours ahead of UTC is the same moment as 10:20:30 UTC. The zone code
        // expected for the offset of 7200 seconds is 14400, so it must not be read as the plain
        // offset in seconds.
        const QDateTime offset(QDate(2024, 3, 5), QTime(12, 20, 30), Qt::OffsetFromUTC, 7200);
        d = zq_date_from_qdatetime(offset);
        QCOMPARE(qs(d.utc_text()), QString("2024-03-05 10:20:30"));
        QCOMPARE(d.zone_code(), 14400);

        // The machine's zone is unknown, so the moment is compared in seconds since the epoch
        // instead of as a fixed text.
        const QDateTime local(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime);
        d = zq_date_from_qdatetime(local);
        QCOMPARE(d.to_time_t(), local.toSecsSinceEpoch());
        QVERIFY(d.is_local_zone());

        QVERIFY(zq_date_from_qdatetime(QDateTime()).is_unset());
    }

    void file_times_and_size()
    {
        ZQErrorCapture cap;
        Folder f;
        const std::string p = f.path("later.txt");
        // The path is cleaned as text when the object is made: "sub" does not exist on disk, yet
        // "sub/.." still cancels out.
        ZQFile file(f.dir.path().toStdString() + "/./sub/../later.txt");
        QCOMPARE(qs(file.path_name()), qs(p));
        QCOMPARE(qs(file.name()), QString("later.txt"));
        // A file that is not there has both dates at the end of time and size 0, which is how
        // callers can recognise it without an error.
        QVERIFY(file.created().is_end_of_time());
        QVERIFY(file.modified().is_end_of_time());
        QCOMPARE(file.size(), std::int64_t(0));
        QVERIFY(file_modified_time(p).is_end_of_time());

        f.write("later.txt", "twelve bytes");
        // The object was made before the file existed, so it is refreshed before its size and
        // dates are checked again.
        QCOMPARE(file.refresh(), ZQErrC_ok);
        QCOMPARE(file.size(), std::int64_t(12));
        QVERIFY(file.modified().is_valid());
        QVERIFY(!file.created().is_end_of_time());

        const ZQDate when(2021, 6, 14, 8, 30, 0, 0, 0);
        QCOMPARE(file.set_times(when, when), ZQErrC_ok);
        // The object must show the new time without another refresh(), and the next check confirms
        // that the disk has it too.
        QCOMPARE(file.modified().to_time_t(), when.to_time_t());
        QCOMPARE(file_modified_time(p).to_time_t(), when.to_time_t());

        ZQFile copy(file);
        QCOMPARE(qs(copy.path_name()), qs(p));
        QVERIFY(copy.modified() == file.modified());
        QCOMPARE(copy.size(), std::int64_t(12));

        ZQFile gone(f.path("gone.txt"));
        // Setting times does not create a missing file; the failure is returned as a write error.
        QCOMPARE(gone.set_times(when, when), 200000 + ZQErrC_FileWrite);

        std::ostringstream o;
        file.dump(o, 0);
        QCOMPARE(qs(o.str()), "ZQFile\n pathName: " + qs(p) + "\n");
    }

    void listings()
    {
        ZQErrorCapture cap;
        Folder f;
        for (const char* name : {"b.txt", "a.zqd", "c.zqd", "skip.doc", "sub/d.txt", "sub/deeper/e.zqd",
                                 "sub/x.doc", "top.txt.bak"})
            f.write(name, "x");
        const std::string root = f.dir.path().toStdString();
        ZQDirectory d(root);
        QVERIFY(d.is_directory());
        QCOMPARE(d.count(), 0);

        // Commas separate the patterns and blanks around them are ignored, while filter() gives
        // the text back unchanged. A pattern must fit the whole name, so "top.txt.bak" is not
        // taken by "*.txt".
        QCOMPARE(d.read_filtered(" *.zqd ,*.txt", false), ZQErrC_ok);
        QCOMPARE(names_of(d, root), QStringList({"a.zqd", "b.txt", "c.zqd"}));
        QCOMPARE(qs(d.filter()), QString(" *.zqd ,*.txt"));

        QCOMPARE(d.read_filtered(" *.zqd ,*.txt", true), ZQErrC_ok);
        // With patterns set, the folders are searched but not listed themselves: files below sub
        // appear, "sub/" does not.
        QCOMPARE(names_of(d, root), QStringList({"a.zqd", "b.txt", "c.zqd", "sub/d.txt", "sub/deeper/e.zqd"}));
        // read() keeps the filter of the last read_filtered(), hence 5 entries again out of the 8
        // files written. The count also shows that a new read replaces the old entries instead of
        // adding to them.
        QCOMPARE(d.read(true), ZQErrC_ok);
        QCOMPARE(d.count(), 5);

        QCOMPARE(d.read_filtered("", false), ZQErrC_ok);
        QCOMPARE(names_of(d, root), QStringList({"a.zqd", "b.txt", "c.zqd", "skip.doc", "sub/", "top.txt.bak"}));
        // Entry 4 is "sub/" in the sorted list above. It is a ZQDirectory of its own, but its
        // content has not been read because this listing was not recursive.
        const ZQDirectory* sub = dynamic_cast<const ZQDirectory*>(d.entry(4));
        QVERIFY(sub);
        QCOMPARE(sub->count(), 0);
        // The list has 6 entries, so 6 is the first index past the end. Indexes outside the range
        // give null instead of failing.
        QVERIFY(d.entry(6) == nullptr);
        QVERIFY(d.entry(-1) == nullptr);

        ZQDirectory small(root + "/sub/deeper");
        QCOMPARE(small.read_filtered("*.zqd", false), ZQErrC_ok);
        std::ostringstream o;
        small.dump(o, 0);
        const QString base = qs(root + "/sub/deeper");
        // The indentation is part of the expected text: an entry's own dump is shifted to line up
        // behind its "file[0]: " label.
        QCOMPARE(qs(o.str()), "ZQDirectory\n"
                              " filter:  *.zqd\n"
                              " file[0]: ZQFile\n"
                              "           pathName: " + base + "/e.zqd\n"
                              " Base Class\n"
                              "    ZQFile\n"
                              "     pathName: " + base + "\n");

        ZQDirectory missing(root + "/none");
        // Reading a folder that does not exist succeeds with no entries, so a caller that must
        // tell it from an empty one has to check separately.
        QCOMPARE(missing.read(true), ZQErrC_ok);
        QCOMPARE(missing.count(), 0);
    }

    void listing_does_not_follow_links_back_up()
    {
        ZQErrorCapture cap;
        Folder f;
        f.write("sub/a.txt", "x");
        // The link leads from inside sub back to the top. Following it would find the same file
        // again as sub/loop/sub/a.txt, and so on without end.
        QVERIFY(QFile::link(f.dir.path(), f.dir.path() + "/sub/loop"));
        ZQDirectory d(f.dir.path().toStdString());
        QCOMPARE(d.read_filtered("*.txt", true), ZQErrC_ok);
        QCOMPARE(names_of(d, f.dir.path().toStdString()), QStringList({"sub/a.txt"}));
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
