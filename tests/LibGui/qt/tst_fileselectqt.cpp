/*
 * Drives ZQFileSelectQt through select_file and select_save_file, and checks what the user sees
 * and which path reaches the asking widget. A Receiver collects delivered paths through a slot
 * named by text. Tests of the own chooser arm a step with zq_when_modal_shown before the call,
 * because the call returns only after that step has closed the dialog. Tests of the standard
 * dialog install a function that answers in its place, and cleanup() removes it again. The folder
 * filled in initTestCase() is shared by the tests.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QtTest>
#include <functional>
#include <sstream>

using namespace ZQTarvel;

// The asking screen: keeps every path it is given.
class Receiver : public QWidget
{
    Q_OBJECT
public:
    using string = std::string;
    // A list rather than one string, so a path delivered twice fails the comparison and a cancel
    // shows as an empty list.
    QStringList paths;
public Q_SLOTS:
    // The parameter is spelled string through the alias above because moc records a signature as
    // written, and the tests connect by the text "1chosen( string )". The leading 1 is the mark
    // Qt's SLOT() macro puts before a slot. Renaming the slot or writing std::string here would
    // break the match at run time, not at compile time.
    void chosen(string path) { paths << qs(path); }
};

namespace {

// Reads the first column from the top row down, so a comparison with the result checks the sort
// order as well as the names.
QStringList listed(const ZQFileSelectQt* dialog)
{
    QStringList out;
    ZQTreeWidgetQt* list = dialog->file_list();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Picks a row with a real mouse click, as a user would. visualItemRect gives viewport coordinates,
// so the click goes to the viewport and not to the tree widget. A failed QVERIFY leaves only this
// helper: the failure is recorded, but the calling step goes on to press its button, which lets
// the modal call end.
void press_row(ZQFileSelectQt* dialog, const QString& name)
{
    ZQTreeWidgetQt* list = dialog->file_list();
    const QList<QTreeWidgetItem*> rows = list->findItems(name, Qt::MatchExactly, 0);
    QVERIFY(rows.size() == 1);
    const QRect rect = list->visualItemRect(rows.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 5, rect.center().y()));
}

// What the chooser showed when it came up.
struct Seen {
    QString directory;
    QString name;
    // Has to be noted while the dialog is up, since isVisible() turns false for a child once its
    // window is hidden.
    bool nameShown = false;
    QString label;
    QStringList rows;
};

} // namespace

class TestFileSelectQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QTemporaryDir m_dir;
    // Empty until initTestCase() sets it. It lies inside m_dir, which removes the whole tree when
    // the test object is destroyed.
    QString m_folder;

    std::string folder() const { return m_folder.toStdString(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Dialogs keep their geometry in the settings store.
        QVERIFY(test_install_settings_store("tst_fileselectqt") != nullptr);
        m_folder = m_dir.filePath("backups");
        QDir().mkpath(m_folder);
        // Against the filter "*.bk?" the question mark stands for exactly one character: plan.bk1
        // and old.bkx match, plan.bk12 has one too many and notes.txt has another ending. The
        // folders made below follow the same rule, so keep.bk2 is listed and other is not.
        for (const char* name : {"plan.bk1", "old.bkx", "notes.txt", "plan.bk12"})
            QVERIFY(test_write_file(m_folder + "/" + name, "x"));
        QDir().mkpath(m_folder + "/keep.bk2");
        QDir().mkpath(m_folder + "/other");
    }

    // Runs after each test function and each data row. An installed function may hold references
    // to locals of its test, so it must not outlive that test.
    void cleanup() { ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog()); }

    void start_path_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::newRow("existing folder, open") << false << "" << "" << "";
        QTest::newRow("existing folder, save") << true << "" << "" << "";
        // A start path whose last part does not exist is split: "/new.bk1" leaves the directory as
        // the folder plus a trailing "/", while an existing folder keeps its path unchanged.
        // Saving proposes the split-off name; opening drops it, since a missing file cannot be
        // picked.
        QTest::newRow("missing file, open") << false << "/new.bk1" << "/" << "";
        QTest::newRow("missing file, save") << true << "/new.bk1" << "/" << "new.bk1";
    }
    void start_path()
    {
        QFETCH(bool, save);
        QFETCH(QString, start);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        Receiver receiver;
        Seen seen;
        // Copies the state out while the dialog exists and then presses Cancel, without which the
        // call further down would not return.
        zq_when_modal_shown<ZQFileSelectQt>([&seen](ZQFileSelectQt* dialog) {
            seen.directory = qs(dialog->directory());
            seen.name = dialog->name_field()->text();
            seen.nameShown = dialog->name_field()->isVisible();
            seen.label = dialog->file_label()->text();
            seen.rows = listed(dialog);
            QTest::mouseClick(zq_bar_button(dialog, "Cancel"), Qt::LeftButton);
        });
        const std::string path = folder() + start.toStdString();
        const ZQSlotQt slot(&receiver, "1chosen( string )");
        // The true passed for saving and ZQFilePick::OwnDialog for opening ask for the same thing,
        // the chooser drawn by ZQFileSelectQt itself.
        const int status =
            save ? ZQFileSelectQt::select_save_file("Restore from", path, "*.bk?", true, slot, nullptr)
                 : ZQFileSelectQt::select_file("Restore from", path, "*.bk?", ZQFilePick::OwnDialog, slot, nullptr);
        // A cancel is no error: the status is still ok, and just the untouched receiver tells that
        // nothing was chosen.
        QCOMPARE(status, int(ZQErrC_ok));
        QCOMPARE(seen.directory, m_folder + directory);
        QCOMPARE(seen.name, name);
        QCOMPARE(seen.nameShown, save);
        QCOMPARE(seen.label, QString("Restore from"));
        // Matching files and folders, in name order; "plan.bk12" and "other" do not match.
        QCOMPARE(seen.rows, QStringList({"keep.bk2", "old.bkx", "plan.bk1"}));
        QVERIFY(receiver.paths.isEmpty());
    }

    void own_chooser_answers_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("open: picked row") << false << "plan.bk1" << "" << "Ok" << QStringList({"/plan.bk1"});
        QTest::newRow("open: picked folder") << false << "keep.bk2" << "" << "Ok" << QStringList({"/keep.bk2"});
        QTest::newRow("open: no row") << false << "" << "" << "Ok" << QStringList();
        QTest::newRow("open: cancel") << false << "plan.bk1" << "" << "Cancel" << QStringList();
        QTest::newRow("save: proposed name") << true << "" << "" << "Ok" << QStringList({"/new.bk1"});
        QTest::newRow("save: picked row") << true << "old.bkx" << "" << "Ok" << QStringList({"/old.bkx"});
        QTest::newRow("save: typed name") << true << "old.bkx" << "mine.bk3" << "Ok" << QStringList({"/mine.bk3"});
        // An empty "typed" column means that the name is left alone, so "-" is the mark for a name
        // that is cleared.
        QTest::newRow("save: emptied name") << true << "" << "-" << "Ok" << QStringList();
        QTest::newRow("save: cancel") << true << "" << "x.bk1" << "Cancel" << QStringList();
    }
    void own_chooser_answers()
    {
        QFETCH(bool, save);
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, paths);
        Receiver receiver;
        QString nameAfterPick;
        bool closed = false;
        zq_when_modal_shown<ZQFileSelectQt>([&](ZQFileSelectQt* dialog) {
            if (!pick.isEmpty()) {
                press_row(dialog, pick);
                // Read straight after the click, before typing can change it: picking a row in
                // save mode must copy its name into the field.
                nameAfterPick = dialog->name_field()->text();
            }
            if (typed == "-") {
                dialog->name_field()->clear();
            } else if (!typed.isEmpty()) {
                // Without clearing, the keys would be added to the name already there, such as
                // new.bk1 or the picked old.bkx.
                dialog->name_field()->clear();
                QTest::keyClicks(dialog->name_field(), typed);
            }
            QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
            // Checked inside the step, so it is the click itself that must hide the dialog. This
            // holds also for Ok with no row or no name, which closes without delivering a path.
            closed = !dialog->isVisible();
        });
        const std::string start = folder() + "/new.bk1";
        const ZQSlotQt slot(&receiver, "1chosen( string )");
        const int status =
            save ? ZQFileSelectQt::select_save_file("Save", start, "*.bk?", true, slot, &receiver)
                 : ZQFileSelectQt::select_file("Open", start, "*.bk?", ZQFilePick::OwnDialog, slot, &receiver);
        QCOMPARE(status, int(ZQErrC_ok));
        QVERIFY(closed);
        QStringList expected;
        for (const QString& p : paths)
            expected << m_folder + p;
        QCOMPARE(receiver.paths, expected);
        if (save && !pick.isEmpty())
            QCOMPARE(nameAfterPick, pick);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void standard_dialog_gets_the_whole_path_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("answer");
        const int open = ZQFileSelectQt::StandardRequest::OpenFile;
        const int dir = ZQFileSelectQt::StandardRequest::Folder;
        const int save = ZQFileSelectQt::StandardRequest::SaveFile;
        QTest::newRow("open, missing file") << open << "/new.bk1" << "/plan.bk1";
        QTest::newRow("open, cancelled") << open << "/new.bk1" << "";
        QTest::newRow("folder") << dir << "" << "/other";
        QTest::newRow("folder, cancelled") << dir << "" << "";
        QTest::newRow("save, proposed name") << save << "/untitled.csv" << "/untitled.csv";
        QTest::newRow("save, cancelled") << save << "/untitled.csv" << "";
    }
    void standard_dialog_gets_the_whole_path()
    {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, answer);
        Receiver receiver;
        QList<ZQFileSelectQt::StandardRequest> asked;
        // An empty reply is how the standard dialog reports a cancel, so the folder must not be
        // put in front of it.
        const std::string reply = answer.isEmpty() ? std::string() : folder() + answer.toStdString();
        ZQFileSelectQt::set_standard_dialog([&asked, reply](const ZQFileSelectQt::StandardRequest& request) {
            asked << request;
            return reply;
        });
        const std::string path = folder() + start.toStdString();
        const ZQSlotQt slot(&receiver, "1chosen( string )");
        int status = 0;
        // Saving passes false and opening passes no OwnDialog flag, so both go to the installed
        // function. The Folder flag alone separates the folder rows from the open rows.
        if (kind == ZQFileSelectQt::StandardRequest::SaveFile)
            status = ZQFileSelectQt::select_save_file("Export", path, "*.csv", false, slot, &receiver);
        else
            status = ZQFileSelectQt::select_file(
                "Import", path, "*.csv",
                zq_flag_if(kind == ZQFileSelectQt::StandardRequest::Folder, ZQFilePick::Folder), slot, &receiver);
        QCOMPARE(status, int(ZQErrC_ok));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked.first().kind), kind);
        // The path arrives unsplit, file name included, even where new.bk1 does not exist; the own
        // chooser would have divided it into directory and name.
        QCOMPARE(qs(asked.first().start), qs(path));
        QCOMPARE(qs(asked.first().filter), QString("*.csv"));
        QCOMPARE(qs(asked.first().title), QString(kind == ZQFileSelectQt::StandardRequest::SaveFile ? "Export" : "Import"));
        QCOMPARE(asked.first().parent, &receiver);
        // A cancel delivers nothing; an answer arrives once, before the call returns.
        QCOMPARE(receiver.paths, answer.isEmpty() ? QStringList() : QStringList({qs(reply)}));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void dump_names_the_mode_and_folder()
    {
        // Built directly and not shown, so the dump must work on a dialog that has had no event
        // loop.
        ZQFileSelectQt dialog(ZQFilePick::Save | ZQFilePick::Folder, "Save", folder(), "a.bk1", "*.bk?", nullptr);
        std::ostringstream out;
        dialog.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.startsWith("ZQFileSelectQt"));
        QVERIFY(text.contains(m_folder));
        QVERIFY(text.contains("Base Class"));
    }

    void picture_in_save_mode()
    {
        ZQFileSelectQt dialog(ZQFilePick::Save, "Choose the backup to restore", folder() + "/", "plan.bk1", "*.bk?",
                              nullptr);
        // The text given to the constructor does not become the window title, which stays "Select
        // File"; start_path() finds such a text in the file label instead.
        QCOMPARE(dialog.windowTitle(), QString("Select File"));
        QCOMPARE(dialog.size(), QSize(395, 395));
        dialog.show();
        QCOMPARE(dialog.do_update_display(), int(ZQErrC_ok));
        // The same three entries that start_path() expects: keep.bk2, old.bkx and plan.bk1.
        QCOMPARE(listed(&dialog).size(), 3);
        // The modified time fills the second column.
        QVERIFY(!dialog.file_list()->topLevelItem(0)->text(1).isEmpty());
        QVERIFY(zq_save_screen(&dialog, "fileselect_save_mode"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestFileSelectQt)
#include "tst_fileselectqt.moc"
