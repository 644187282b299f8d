/*
 * Works the database settings page mostly through real clicks and key presses, then checks the
 * places where a setting can land: the page's widgets, the open file object and the stored user
 * settings. Tests that need a file make their own, hand it to the page with set_database, and call
 * do_update_display before they read or edit fields that show the file's values. Slots that open a
 * modal box return after it closes, so whatever answers the box is set up before the slot runs.
 * The drop-unread switch and the error state belong to the whole process and are reset after each
 * test.
 */
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace ZQTarvel;

namespace {

// Settings come back as text whatever their kind, so a count is compared with "7" and a switch
// that is off with "0".
std::string stored(const std::string& key)
{
    return ZQParam::instance()->get_system(key, std::string());
}

// True for a folder as well as for a file.
bool exists(const std::string& path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

// Searches all levels below the page and needs both the object name and the type to match, or the
// result is null. The callers use the pointer at once, so the names passed here have to follow the
// object names in the form.
template <class W>
W* child(QWidget* page, const char* name)
{
    return page->findChild<W*>(QString::fromLatin1(name));
}

// Sends key events instead of calling setText, which would bypass the field's input check. Select
// all and Delete come first, so an empty text also works: no keys follow, and the field is left
// empty.
void type_over(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Clicks near the left edge, where the box or circle is drawn, for example at (10, 10) in a button
// 20 high. The default point is the centre, which in a button stretched wider than its label can
// lie outside the part that reacts.
void tick(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
}

// The error dialogs that the slots open: their texts, kept while it lives.
struct ShownErrors {
    // Static because the hook is a plain function pointer with no object to write to. All
    // instances therefore share this one text.
    static QString& texts()
    {
        static QString t;
        return t;
    }
    // Takes the place of the dialog: it notes the report's first detail and returns at once, so no
    // modal window holds up the test. Several reports are joined without a separator, which is why
    // the tests look for a part of the text.
    static int record(const ZQErrDetails& report, int)
    {
        texts() += qs(report.detail(0));
        return ZQErrC_ok;
    }
    // Drops what an earlier instance recorded before hooking in. Instances must not overlap: the
    // destructor installs empty hooks, not the ones found here, so the end of an inner one would
    // also end the recording of the outer one.
    ShownErrors()
    {
        texts().clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = &ShownErrors::record;
        ZQError::set_gui_hooks(hooks);
    }
    ~ShownErrors() { ZQError::set_gui_hooks(ZQErrorGuiHooks()); }
};

} // namespace

class TestDBSettingsForm : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Raised before use, so the first folder is f1. It keeps counting across the tests of the run.
    int m_fileNo = 0;

    // The file name is the same each time and the snapshots lie beside the file, so a new folder
    // per call keeps the .bk0 of one test from being found by another. A folder passed in is used
    // as it is, without a number.
    bool make(ManagerData& data, const QString& folder = QString())
    {
        const QString base = folder.isEmpty() ? m_dir.path() + QString("/f%1").arg(++m_fileNo) : folder;
        return data.make(base + "/plan.zqd");
    }

private Q_SLOTS:
    // If this check fails, Qt Test skips all the tests of the class.
    void initTestCase() { QVERIFY(start_manager_tests("tst_dbsettingsform")); }
    // Runs after each test, also after a failed one. A finished clean leaves the drop-unread
    // switch on, and without the reset a later test would save with it still set.
    void cleanup()
    {
        zq_set_drop_unread(false);
        ZQError::instance()->clear();
    }

    // The page shows the file's settings, and Ok through the preferences
    // dialog applies them to the file and the user settings.
    void shows_and_applies()
    {
        ManagerData data;
        QVERIFY(make(data));
        // Set before the page is built, so the values the page shows must have come from the file.
        data.db->set_backup_count(4);
        data.db->set_auto_save(true);
        data.db->set_note_url("https://notes.example/add?text=$<Note>");
        auto* dialog = new ZQSettingsQt(nullptr);
        QCOMPARE(ZQDBSettingsFormQt::add_settings_pages(dialog, data.db.get(), nullptr), int(ZQErrC_ok));
        QCOMPARE(int(dialog->tabs().size()), 1);
        ZQSettingsFormQt* page = dialog->tabs().front();
        // Registered ahead of open_settings because that call does not return until the dialog
        // closes; the handler runs inside it. The handler sees the old values first, then changes
        // all three fields and clicks Ok.
        zq_when_modal_shown<ZQSettingsQt>([page, &data](ZQSettingsQt* shown) {
            QCOMPARE(child<ZQLineEditQt>(page, "backupsField")->text(), QStringLiteral("4"));
            QVERIFY(child<QCheckBox>(page, "autosaveCheckbox")->isChecked());
            QCOMPARE(child<ZQTextBrowserQt>(page, "filenameField")->toPlainText(), qs(data.path));
            QCOMPARE(child<ZQLineEditQt>(page, "noteField")->text(),
                     QStringLiteral("https://notes.example/add?text=$<Note>"));
            type_over(child<ZQLineEditQt>(page, "backupsField"), "7");
            tick(child<QCheckBox>(page, "autosaveCheckbox"));
            type_over(child<ZQLineEditQt>(page, "noteField"), "mailto:me@example.com?body=$<Note>");
            zq_save_screen(shown, "ZQDBSettingsFormQt");
            QTest::mouseClick(zq_bar_button(shown, "Ok"), Qt::LeftButton);
            // Should Ok leave the dialog open, it is rejected here so that open_settings returns
            // and the checks below report the failure instead of the test hanging.
            if (shown->isVisible())
                shown->reject();
        });
        QCOMPARE(dialog->open_settings(0), int(ZQErrC_ok));
        // The handler turned 4 into 7 and clicked a ticked box, so the file and the user settings
        // must now hold 7 and off.
        QCOMPARE(data.db->backup_count(), 7);
        QCOMPARE(stored("Backups"), std::string("7"));
        QVERIFY(!data.db->auto_save());
        QCOMPARE(stored("AutoSave"), std::string("0"));
        QCOMPARE(data.db->note_url(), std::string("mailto:me@example.com?body=$<Note>"));
        // Ok changes the open file but does not write it to disk.
        QVERIFY(data.db->has_unsaved_changes());
    }

    // Whole numbers only: a typo is not taken, and an emptied field keeps
    // the count instead of turning backups off.
    void snapshots_to_keep_takes_whole_numbers()
    {
        ManagerData data;
        QVERIFY(make(data));
        data.db->set_backup_count(5);
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(data.db.get());
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        auto* field = child<ZQLineEditQt>(&page, "backupsField");
        // The keys arrive one by one: "3" is taken, "x" and "." are refused, and the field reads
        // "3". Applying then moves the count from 5 to 3.
        type_over(field, "3x.");
        QCOMPARE(field->text(), QStringLiteral("3"));
        QCOMPARE(page.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(data.db->backup_count(), 3);
        // Applying the empty field still reports success, and the count stays at the 3 from the
        // step before; it is not read as 0.
        type_over(field, "");
        QCOMPARE(page.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(data.db->backup_count(), 3);
    }

    // With no backups kept, saves make none; "Take Snapshot" still makes
    // ".bk0" and leaves the count at 0, also when its save fails.
    void snapshot_with_no_backups_kept()
    {
        ManagerData data;
        QVERIFY(make(data));
        // Snapshot files are named from this stem plus an ending, such as ".bk0" here and ".bkc"
        // for the copy made by a restore.
        const std::string stem = zq_scratch_stem(data.path);
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(data.db.get());
        page.show();
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        type_over(child<ZQLineEditQt>(&page, "backupsField"), "0");
        QCOMPARE(page.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(stored("Backups"), std::string("0"));
        // With the clock 8000 seconds on and a change in the file, this save has both time passed
        // and something to write. That .bk0 still does not appear is then due to the count of 0.
        manager_test_clock().advance_seconds(8000);
        data.touch(data.a);
        QCOMPARE(data.db->save(true, false, false), int(ZQErrC_ok));
        QVERIFY(!exists(stem + ".bk0"));

        // Has to exist before the click, since the slot waits for its box to be answered.
        // Comparing the whole title list also shows that no second box came up.
        MessageLog boxes;
        boxes.answer_boxes(1);
        QTest::mouseClick(child<QPushButton>(&page, "takeSnapshotButton"), Qt::LeftButton);
        QCOMPARE(boxes.titles, QStringList{"Snapshot Taken"});
        QVERIFY(boxes.texts.contains(
            "Snapshot taken.   Next time you save your file, this snapshot will be in the snapshot list."));
        QVERIFY(exists(stem + ".bk0"));
        QCOMPARE(data.db->backup_count(), 0);

        // A folder where the save writes its new file makes the save fail.
        QVERIFY(QDir().mkpath(qs(data.path + ".new")));
        {
            // The block limits the recording: at its end the empty hooks are back in place.
            ShownErrors shown;
            // No "Snapshot Taken" box: one would block here.
            QTest::mouseClick(child<QPushButton>(&page, "takeSnapshotButton"), Qt::LeftButton);
            QVERIFY2(shown.texts().contains("Could not create the file"), qPrintable(shown.texts()));
        }
        QCOMPARE(data.db->backup_count(), 0);
        QVERIFY(QDir(qs(data.path + ".new")).removeRecursively());
    }

    // Restoring a snapshot keeps the file before it as ".bkc"; restoring that
    // copy keeps the one before as ".bkc1".
    void restore_keeps_the_copy_before()
    {
        ManagerData data;
        QVERIFY(make(data));
        const std::string stem = zq_scratch_stem(data.path);
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(data.db.get());
        MessageLog taken;
        taken.answer_boxes(1);
        // Called directly as a slot, so the page need not be shown as it is for a mouse click.
        page.on_takeSnapshotButton_pressed();
        QVERIFY(exists(stem + ".bk0"));

        MessageLog restored;
        restored.answer_boxes(1);
        page.restore_selected(stem + ".bk0");
        QCOMPARE(restored.titles, QStringList{"Restore Complete"});
        QVERIFY(restored.texts.contains(qs("Snapshot " + stem + ".bk0 restored.\nA copy of the file from before the "
                                           "restore has been saved at\n" + stem + ".bkc\nin the snapshots directory.")));
        QVERIFY(exists(stem + ".bkc"));

        MessageLog again;
        again.answer_boxes(1);
        // Here the source is itself the ".bkc" file, so the copy of the present file needs another
        // name. Writing it to ".bkc" again would overwrite the very snapshot being restored; it
        // goes to ".bkc1" instead.
        page.restore_selected(stem + ".bkc");
        QCOMPARE(again.titles, QStringList{"Restore Complete"});
        QVERIFY(exists(stem + ".bkc1"));
        QVERIFY(again.texts.join("").contains(qs(stem + ".bkc1")));

        // An empty choice does nothing; a missing file is an error.
        page.restore_selected(std::string());
        ShownErrors shown;
        // The steps above made .bk0, .bkc and .bkc1, so .bk7 names a file that is not there.
        page.restore_selected(stem + ".bk7");
        QVERIFY2(shown.texts().contains("Could not open"), qPrintable(shown.texts()));
    }

    // Only "Ok#Default" cleans: the writer drops what no member claimed and
    // the file is saved.
    void clean_only_on_ok()
    {
        ManagerData data;
        QVERIFY(make(data));
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(data.db.get());
        data.touch(data.a);
        page.confirm_clean("Cancel#Escape");
        QVERIFY(!zq_drop_unread());
        QVERIFY(data.db->has_unsaved_changes());
        // The button text is compared whole: "Ok" without "#Default" counts as a refusal, just
        // like the cancel text before it.
        page.confirm_clean("Ok");
        QVERIFY(!zq_drop_unread());

        QString asked;
        // Unlike the direct calls above, this goes through the real question box, so it also shows
        // that its Ok button yields the text that confirm_clean accepts.
        zq_when_modal_shown<ZQMessageBoxQt>([&asked](ZQMessageBoxQt* box) {
            asked = box->windowTitle();
            QTest::mouseClick(zq_bar_button(box, "Ok"), Qt::LeftButton);
        });
        page.clean_pressed();
        // Runs the events still queued when clean_pressed returns, so that the answer has taken
        // full effect before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(asked, QStringLiteral("Clean Database"));
        // The switch stays on after the save; cleanup turns it off again.
        QVERIFY(zq_drop_unread());
        QVERIFY(!data.db->has_unsaved_changes());
    }

    // A file in the data folder shows its name only.
    void file_in_data_folder_shows_its_name()
    {
        ManagerData data;
        // The folder is given here, so make adds no number and the file lies directly in the data
        // folder. Other tests see the full path in this field.
        QVERIFY(make(data, qs(ZQApplication::instance()->data_dir())));
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(data.db.get());
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(child<ZQTextBrowserQt>(&page, "filenameField")->toPlainText(), QStringLiteral("plan.zqd"));
        QFile::remove(qs(data.path));
    }

    // The error log, each line trimmed of blanks, tabs and line ends and
    // without its inner tabs; a missing log shows an empty text.
    void error_log_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("shown");
        // Three lines go in. The first loses its outer blanks and "\r", and its inner tab, which
        // joins "Failed" and "save". The second holds just a tab and stays as an empty line. The
        // third has no line end and is given one.
        QTest::newRow("lines") << true << QByteArray("  Failed\tsave of a.zqd \r\n\t\n last line")
                               << "Failedsave of a.zqd\n\nlast line\n";
        QTest::newRow("missing") << false << QByteArray() << QString();
    }
    void error_log()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, log);
        QFETCH(QString, shown);
        const QString path = qs(ZQApplication::instance()->error_log_path());
        // Takes away a log left by earlier steps, so the "missing" row really has none and the
        // "lines" row shows nothing but its own bytes.
        QFile::remove(path);
        if (present)
            QVERIFY(test_write_file(path, log));
        // No database is set: the error log belongs to the application and can be shown without
        // one.
        ZQDBSettingsFormQt page(nullptr);
        page.show();
        QString title, text;
        // Title and text are copied out before Close is clicked, as the dialog may be gone once
        // the click on the page returns.
        zq_when_modal_shown<ZQDetailsQt>([&title, &text](ZQDetailsQt* details) {
            title = details->windowTitle();
            text = details->text_field()->toPlainText();
            QTest::mouseClick(zq_bar_button(details, "Close"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&page, "errorLogButton"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Error Log"));
        QCOMPARE(text, shown);
        QFile::remove(path);
    }

    // "Always re-open current files" stores the open windows' files in
    // window order; "Re-open last open files" empties the session at once.
    void files_at_start_up()
    {
        ManagerData files[3];
        // Declared after the files so that the windows are destroyed first; each one was handed a
        // plain pointer to its file's database.
        std::unique_ptr<TestWindow> windows[3];
        for (int i = 0; i < 3; ++i) {
            QVERIFY(make(files[i]));
            windows[i].reset(new TestWindow(files[i].db.get()));
        }
        QCOMPARE(ZQApplicationQt::instance()->db_manager_count(), 3);
        // Names the middle file alone as a recent one. The session list below must still follow
        // the order of the windows.
        ZQApplication::instance()->add_recent_file(files[1].path, -1);
        ZQDBSettingsFormQt page(nullptr);
        page.set_database(files[0].db.get());
        page.show();
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QVERIFY(child<QRadioButton>(&page, "lastFilesRadio")->isChecked());
        // The click stores the session by itself; apply_settings is not called in this test.
        tick(child<QRadioButton>(&page, "sessionRadio"));
        // A ";" follows each path, the last one too, so three files give three separators.
        QCOMPARE(stored("LastSession"), files[0].path + ";" + files[1].path + ";" + files[2].path + ";");
        QCOMPARE(stored("NumLastFiles"), std::string("3"));
        // Reads the choice back from the settings: with a stored session the page picks
        // sessionRadio, and with an empty one, further down, lastFilesRadio.
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QVERIFY(child<QRadioButton>(&page, "sessionRadio")->isChecked());

        tick(child<QRadioButton>(&page, "lastFilesRadio"));
        QCOMPARE(stored("LastSession"), std::string());
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QVERIFY(child<QRadioButton>(&page, "lastFilesRadio")->isChecked());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDBSettingsForm)
#include "tst_dbsettingsform.moc"
