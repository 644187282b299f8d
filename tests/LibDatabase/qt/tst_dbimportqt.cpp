// The import overlay: Merge, Replace and Open, asked or not, and the ways an
// import ends without changing the data.
#include "LibCore/ptrarray/ZQFlags.h"
#include "tests/LibDatabase/qt/ZQDBLoadTestSupport.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/qt/ZQDBImportQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"

using namespace ZQTarvel;

enum class Import { Ask = 1, Replace = 2 };
ZQ_FLAGS(Import)

class TestDBImport : public OverlayTest
{
    Q_OBJECT

    QString m_chosen;
    QStringList m_chooserTitles;


    // The open data file holds two objects; the import file three.
    void open_data()
    {
        const QString file = path("current.zqd");
        QVERIFY(make_data_file(file, 2));
        QCOMPARE(db().open(file.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
    }
    void run(ZQFlags<Import> how, const QString& copyTarget = QString())
    {
        const bool ask = how.has(Import::Ask);
        const bool replaceWhenLoaded = how.has(Import::Replace);
        QCOMPARE(ZQDBImportQt::import_file(
                     m_db.get(), "Import File", "*.zqd", copyTarget.toStdString(),
                     zq_flag_if(ask, ZQImport::Ask) | zq_flag_if(replaceWhenLoaded, ZQImport::Replace), m_window.get(),
                     m_answers->on_complete(), m_answers->on_fail(), m_answers->on_cancel()),
                 ZQErrC_ok);
    }
    bool ended() { return m_answers->endings() == 1 && zq_alive<ZQDBImportQt>() == 0; }

private slots:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_dbimportqt"));
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        start_test();
        m_chosen = path("import.zqd");
        m_chooserTitles.clear();
        QVERIFY(make_data_file(m_chosen, 3));
        ZQFileSelectQt::set_standard_dialog([this](const ZQFileSelectQt::StandardRequest& r) {
            m_chooserTitles << QString::fromStdString(r.title);
            return m_chosen.toStdString();
        });
        m_messages.clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails& report, int) {
            m_messages << QString::fromStdString(report.detail(1));
            return ZQErrC_ok;
        };
        ZQError::set_gui_hooks(hooks);
        ZQError::instance()->clear();
    }
    void cleanup()
    {
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQFileSelectQt::set_standard_dialog({});
        end_test();
    }

    // Asked: each answer does its own import and reports its own name.
    void asked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("objects");
        QTest::newRow("Merge") << "Merge" << 5;
        QTest::newRow("Replace") << "Replace" << 3;
        QTest::newRow("Cancel") << "Cancel" << 2;
    }
    void asked()
    {
        QFETCH(QString, answer);
        QFETCH(int, objects);
        open_data();
        ModalDriver driver;
        driver.press(answer);
        run(Import::Ask);
        QTRY_VERIFY(ended());
        QCOMPARE(m_chooserTitles, QStringList() << "Import File");
        QCOMPARE(driver.titles, QStringList() << "Import Type");
        QCOMPARE(driver.buttons[0], QStringList() << "Cancel" << "Merge" << "Open" << "Replace");
        QCOMPARE(db().top_count(), objects);
        if (answer == "Cancel")
            QCOMPARE(m_answers->cancelled, 1);
        else
            QCOMPARE(m_answers->completed, QStringList() << m_chosen);
    }

    // Replace leaves the database without its links, marked changed.
    void replace_drops_links()
    {
        open_data();
        const QString linked = path("linked.zqd");
        QCOMPARE(db().adopt_external(new ZQExternalDB('l', linked.toStdString())), ZQErrC_ok);
        run(Import::Replace);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << m_chosen);
        QCOMPARE(db().top_count(), 3);
        QCOMPARE(db().external_count(), 0);
        QVERIFY(db().has_unsaved_changes());
    }

    // A replace that cannot read its file, or whose text is no data file,
    // fails with the data and its links as they were.
    void replace_fails_data()
    {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreadable") << "missing.zqd" << "Could not open the file %1";
        QTest::newRow("not a data file") << "garbage.zqd" << "%1 is not a data file that can replace the current data.";
    }
    void replace_fails()
    {
        QFETCH(QString, import);
        QFETCH(QString, message);
        open_data();
        QCOMPARE(db().adopt_external(new ZQExternalDB('l', path("linked.zqd").toStdString())), ZQErrC_ok);
        // The link is on disk: a text that does not read brings the file on disk back.
        QCOMPARE(db().save(ZQFlags<ZQSave>()), ZQErrC_ok);
        m_chosen = path(import);
        if (import == "garbage.zqd")
            QVERIFY(test_write_file(m_chosen, "no data here\n"));
        run(Import::Replace);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->failed, 1);
        QCOMPARE(m_messages, QStringList() << message.arg(m_chosen));
        QVERIFY(db().is_loaded());
        QCOMPARE(db().top_count(), 2);
        QCOMPARE(db().external_count(), 1);
        QVERIFY(!QFile::exists(path("linked.zqd")));
    }

    // Unasked with nothing loaded the file is copied; onto an existing file
    // the user is told and nothing is copied.
    void open_copy()
    {
        const QString target = path("apps/copy.zqd");
        run(Import::Replace, target);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << target);
        QCOMPARE(test_read_file(target), test_read_file(m_chosen));

        QVERIFY(test_write_file(target, "the user's own"));
        m_answers.reset(new LoadAnswers);
        run(Import::Replace, target);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->failed, 1);
        QCOMPARE(m_messages, QStringList() << "The file " + target + " already exists.");
        QCOMPARE(test_read_file(target), QByteArray("the user's own"));
    }

    // A folder as the target: the copy takes the import file's name there,
    // and the next free one once that is taken.
    void open_copy_into_a_folder()
    {
        const QString folder = path("apps");
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : QStringList({"import.zqd", "import 2.zqd", "import 3.zqd"})) {
            m_answers.reset(new LoadAnswers);
            run(Import::Replace, folder);
            QTRY_VERIFY(ended());
            QCOMPARE(m_answers->completed, QStringList() << folder + "/" + name);
            QCOMPARE(test_read_file(folder + "/" + name), test_read_file(m_chosen));
        }
        QVERIFY(m_messages.isEmpty());
    }

    // A chooser closed without a file cancels; the window's import reaches its slots.
    void chooser_closed()
    {
        open_data();
        m_chosen.clear();
        run(Import::Ask);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->cancelled, 1);
        QCOMPARE(m_window->import_file("Import", "*.zqd", std::string(), ZQImport::Ask), ZQErrC_ok);
        QCOMPARE(zq_alive<ZQDBImportQt>(), 0);
        QCOMPARE(db().top_count(), 2);
    }

    void picture()
    {
        open_data();
        m_window->resize(640, 420);
        ModalDriver driver;
        bool saved = false;
        driver.then([this, &saved](QWidget* box) {
            saved = save_box_over(m_window.get(), box, "dbimportqt_import_type");
            QTest::mouseClick(zq_bar_button(box, "Cancel"), Qt::LeftButton);
        });
        run(Import::Ask);
        QTRY_VERIFY(ended());
        QVERIFY(saved);
    }

private:
    static QStringList m_messages;
};

QStringList TestDBImport::m_messages;

QTEST_MAIN(TestDBImport)
#include "tst_dbimportqt.moc"
#include "moc_ZQDBLoadTestSupport.cpp"
