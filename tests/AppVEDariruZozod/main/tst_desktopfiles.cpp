/*
 * Checks the desktop entry and the MIME definition from the source tree with the system's own
 * tools and with Qt's type look-up. The set-up builds a private type database in a temporary
 * folder and points XDG_DATA_HOME at it, so the user's own registrations stay untouched. The
 * look-ups by name and content depend on that set-up, while the desktop entry is checked straight
 * from its source.
 */
#include "tests/support/ZQTestSupport.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// The desktop entry and the data-file type that the install target puts in
// place and scripts/run registers for the user.
class TestDesktopFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_data;

    static QString source(const QString& name)
    {
        return qEnvironmentVariable("ZQ_TEST_SOURCE_DIR") + "/../AppVEDariruZozod/main/" + name;
    }
    // Returns stdout and stderr as one text, which the callers show when a check fails. The exit
    // code goes to code, with -1 for a crash, a failed start or a run over 60 seconds, so a
    // missing tool fails the test.
    static QString run(const QString& program, const QStringList& args, int* code)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForStarted() || !p.waitForFinished(60000)) {
            *code = -1;
            return program + " did not run";
        }
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAll());
    }

    static bool write_file(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // Before the first look-up: the type database is read once per process.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(m_data.path() + "/mime/packages"));
        QVERIFY(QFile::copy(source("vedariruzozod-mime.xml"), m_data.path() + "/mime/packages/vedariruzozod.xml"));
        int code = 0;
        const QString out = run("update-mime-database", {m_data.path() + "/mime"}, &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    void desktop_entry_is_valid()
    {
        int code = 0;
        const QString out = run("desktop-file-validate", {source("vedariruzozod.desktop")}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(out.trimmed().isEmpty(), qPrintable(out));
        QFile entry(source("vedariruzozod.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The line breaks on both sides make this match the whole line: "Exec=vedariruzozod %u
        // --x" would fail.
        QVERIFY(text.contains("\nExec=vedariruzozod %u\n"));
        QVERIFY(text.contains("application/x-vedariruzozod;"));
        QVERIFY(text.contains("x-scheme-handler/vedariruzozod;"));
    }

    void data_files_are_named_by_name_and_content()
    {
        QMimeDatabase types;
        // MatchExtension goes by the name alone, so x.zqd need not exist.
        QCOMPARE(types.mimeTypeForFile("x.zqd", QMimeDatabase::MatchExtension).name(),
                 QString("application/x-vedariruzozod"));
        const QString unnamed = m_data.path() + "/unnamed";
        QVERIFY(write_file(unnamed, "ZQDatabase:7685\nVersion 3\n"));
        QCOMPARE(types.mimeTypeForFile(unnamed, QMimeDatabase::MatchContent).name(),
                 QString("application/x-vedariruzozod"));
        const QString other = m_data.path() + "/other";
        // Same word, other number: the word before the colon must not be enough to claim a file.
        QVERIFY(write_file(other, "ZQDatabase:1234\n"));
        QVERIFY(types.mimeTypeForFile(other, QMimeDatabase::MatchContent).name() != "application/x-vedariruzozod");
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
