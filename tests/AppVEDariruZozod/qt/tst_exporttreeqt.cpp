/*
 * Drives the tree export dialog from the outside and checks the CSV files and messages it
 * produces. Most tests build a small planner with known entries, hand run_export a step that fills
 * the fields, and compare the ExportRun it returns with the file on disk. The dialog is modal, so
 * that step has to be queued before the dialog opens and runs inside the opening call. The form
 * and chooser tests construct the dialog directly instead and never press Ok. Files go to one
 * temporary folder shared by the whole run, so tests that reuse a name must deal with what is
 * already there.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "AppVEDariruZozod/qt/ZQDExportTreeQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <functional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// "Project" holds "Design", which holds "Sketch"; "Errands" stands alone.
struct ExportZuvor {
    PlannerTestZuvor db;
    ZQIdList ids; // Project, Errands
    // Stays false when the constructor gives up early; a test checks it before it uses db or ids.
    bool ready = false;
    ExportZuvor()
    {
        if (!db.open_file())
            return;
        ZuvorEntry* project = db.entry("Project");
        ZuvorEntry* design = db.entry("Design", project);
        db.entry("Sketch", design);
        ZuvorEntry* errands = db.entry("Errands");
        if (!project || !design || !errands)
            return;
        // Only the two outermost entries are listed. Design and Sketch can reach the file solely
        // through the depth setting, which is what the depth test measures.
        ids.add_id(project->id(), -1, -1);
        ids.add_id(errands->id(), -1, -1);
        ready = true;
    }
};

// The first column of every line of the file; "(missing)" when there is none.
QStringList titles_in(const QString& path)
{
    // The line is cut at the first comma before the quotes go, so "..Sketch",x gives ..Sketch. A
    // title with a comma of its own would be cut short, so the test entries have none.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {"(missing)"};
    QStringList out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        out << line.section(',', 0, 0).remove('"');
    return out;
}

// What the export dialog did while it was open.
struct ExportRun {
    QStringList messages; // title: text of each message box
    // True when the dialog was still visible and modal after Ok, which is how a refused export
    // shows itself.
    bool openAfterOk = false;
    // The code the dialog finished with; -1 means that it never reported one.
    int result = -1;
    // What open_dialog returned. It is kept apart from result because the two differ after a
    // Cancel.
    int status = -1;
};

// Opens the dialog, lets the step fill it, presses Ok; when it stays open
// after a message, Cancel.
ExportRun run_export(Zuvor* db, const std::string& file, int depth, const ZQIdList& ids,
                     const std::function<void(ZQDExportTreeQt*)>& fill, const QString& screen = QString())
{
    ExportRun run;
    // Queued first, because open_dialog below does not return until the dialog is done. The
    // references to run and fill hold, as both live until run_export returns.
    zq_when_modal_shown<ZQDExportTreeQt>([&](ZQDExportTreeQt* dialog) {
        QObject::connect(dialog, &ZQDialogQt::finished_closing, [&run](int r) { run.result = r; });
        fill(dialog);
        if (!screen.isEmpty())
            save_screen(dialog, screen);
        // Ok may close and delete the dialog. The guarded pointer then turns null, so the checks
        // after the click do not touch a dead object.
        QPointer<ZQDExportTreeQt> alive(dialog);
        // Message boxes are read and closed while Ok runs, and only then.
        QTimer boxes;
        // A message box holds up the click on Ok until it is closed, so no line after the click
        // could close it. The timer still fires in the box's own event loop and does it from
        // there.
        boxes.setInterval(10);
        QObject::connect(&boxes, &QTimer::timeout, [&run] {
            if (ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget())) {
                run.messages << box->windowTitle() + ": " + box->findChild<QLabel*>("messageField")->text();
                // Closing the box lets the Ok handler go on; without it the click would never
                // return.
                box->close();
            }
        });
        boxes.start();
        QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton);
        boxes.stop();
        // Being alive is not enough: a dialog that is hidden but not yet deleted must not count as
        // having stayed open.
        run.openAfterOk = alive && alive->isVisible() && QApplication::activeModalWidget() == alive;
        // One way or the other the dialog has to end here, or open_dialog would keep waiting.
        // Cancel is the user's way out of a refused export; the plain close covers a dialog that
        // is still modal but no longer visible.
        if (run.openAfterOk)
            QTest::mouseClick(zq_bar_button(alive, "Cancel"), Qt::LeftButton);
        else if (alive && QApplication::activeModalWidget() == alive)
            alive->close();
    });
    run.status = ZQDExportTreeQt::open_dialog(db, file, depth, ids, nullptr);
    return run;
}

// Replaces the text by key presses, so the field handles it as typed input. An empty text types
// nothing and leaves the field cleared, which the "empty" depth row relies on.
void retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
}

} // namespace

class TestExportTreeQt : public QObject
{
    Q_OBJECT

    QTemporaryDir m_out;
    // Full path of a name in the temporary folder. The folder itself is removed when the test
    // object is destroyed.
    QString out(const QString& name) const { return m_out.path() + "/" + name; }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here stops the whole run, as Qt Test runs no test function after a failed
        // initTestCase.
        QVERIFY(zq_start_dialog_tests("tst_exporttreeqt"));
        QVERIFY(m_out.isValid());
    }
    // Runs after each test function and data row, failed ones included. The chooser test installs
    // a function that refers to its own local list, and that function must not stay in place once
    // the list is gone.
    void cleanup() { ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog()); }

    void form_has_the_named_parts()
    {
        ExportZuvor z;
        QVERIFY(z.ready);
        // As the menu opens it.
        ZQDExportTreeQt dialog(&z.db.zuvor, "", -1, z.ids, nullptr);
        QCOMPARE(dialog.objectName(), QString("ZQDExportTreeQt"));
        QCOMPARE(dialog.file_field()->objectName(), QString("fileField"));
        QCOMPARE(dialog.file_field()->text(), QString());
        QCOMPARE(dialog.depth_field()->objectName(), QString("depthField"));
        QCOMPARE(dialog.depth_field()->text(), QString("-1"));
        // The hint only advises input methods such as on-screen keyboards. It does not stop
        // letters from a real keyboard, so the depth test can type "abc".
        QVERIFY(dialog.depth_field()->inputMethodHints() & Qt::ImhDigitsOnly);
        QVERIFY(dialog.file_field()->icon_button());
        // The ampersand marks the shortcut letter in a label; it is taken out so that the check
        // does not depend on which letter has it.
        QCOMPARE(dialog.findChild<QLabel*>("fileLabel")->text().remove('&'), QString("Export file name."));
        QLabel* depthLabel = dialog.findChild<QLabel*>("depthLabel");
        QCOMPARE(depthLabel->text().remove('&'), QString("Maximum depth to export to (-1 = all)."));
        QVERIFY(depthLabel->wordWrap());
        QFrame* frame = dialog.findChild<QFrame*>("mainFrame");
        QCOMPARE(frame->styleSheet(), QString("QFrame\n{\nbackground: white;\n}"));
        QVBoxLayout* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
        // With a stretch of 1 the frame takes up the extra height when the dialog grows.
        QCOMPARE(layout->stretch(layout->indexOf(frame)), 1);
        ZQButtonBoxQt* bar = dialog.findChild<ZQButtonBoxQt*>("buttonBox");
        QCOMPARE(bar->alternate_box(), dialog.findChild<ZQButtonBoxQt*>("mButtonBox"));
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        QCOMPARE(dialog.ids().size(), 2);
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQDExportTreeQt"));
        QVERIFY(qs(dump.str()).contains("ZQDialogQt"));
    }

    void ok_without_a_file_name_asks_for_one()
    {
        ExportZuvor z;
        QVERIFY(z.ready);
        // The empty step leaves both fields as the dialog opened, so Ok meets an empty file name.
        const ExportRun run = run_export(&z.db.zuvor, "", -1, z.ids, [](ZQDExportTreeQt*) {});
        QCOMPARE(run.messages, QStringList{"Export: Please provide a filename to export to."});
        QVERIFY(run.openAfterOk);
        // The dialog reports the Cancel that run_export pressed after the message, while
        // open_dialog itself still returns plain success.
        QCOMPARE(run.result, int(ZQErrC_okCancel));
        QCOMPARE(run.status, int(ZQErrC_ok));
        QCOMPARE(zq_alive<ZQDExportTreeQt>(), 0);
    }

    // The depth as typed, and the levels written below the listed entries.
    void the_depth_limits_the_levels_data()
    {
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QStringList>("titles");
        // The header comes first, then each entry with one dot for each level below its listed
        // entry.
        const QStringList all{"Title", "Project", ".Design", "..Sketch", "Errands"};
        QTest::newRow("-1") << "-1" << all;
        // Zero and text that holds no number mean no limit, the same as -1.
        QTest::newRow("0") << "0" << all;
        QTest::newRow("empty") << "" << all;
        QTest::newRow("letters") << "abc" << all;
        // Depth counts the listed entries as level 1, so 1 writes them alone and 2 adds Design but
        // not Sketch.
        QTest::newRow("1") << "1" << QStringList{"Title", "Project", "Errands"};
        QTest::newRow("2") << "2" << QStringList{"Title", "Project", ".Design", "Errands"};
        // The tree is three levels deep, so a depth of 3 and no limit give the same lines.
        QTest::newRow("3abc") << "3abc" << all;
        QTest::newRow(" 2 with a blank") << " 2" << QStringList{"Title", "Project", ".Design", "Errands"};
    }
    void the_depth_limits_the_levels()
    {
        QFETCH(QString, depth);
        QFETCH(QStringList, titles);
        ExportZuvor z;
        QVERIFY(z.ready);
        const QString path = out("depth.csv");
        // The rows share one path. Without the removal, a row whose export wrote nothing could
        // pass on the file of the row before; now it would read "(missing)".
        QFile::remove(path);
        // Opened with no name and depth -1, so the values under test come from the typing alone.
        // Only the row "2" saves a picture.
        const ExportRun run = run_export(
            &z.db.zuvor, "", -1, z.ids,
            [&](ZQDExportTreeQt* d) {
                retype(d->file_field(), path);
                retype(d->depth_field(), depth);
            },
            depth == "2" ? "export_tree" : QString());
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(titles_in(path), titles);
        QCOMPARE(zq_alive<ZQDExportTreeQt>(), 0);
    }

    // No entries: the header alone; an existing file is written over without a question.
    void an_empty_list_writes_the_header_over_an_old_file()
    {
        ExportZuvor z;
        QVERIFY(z.ready);
        const QString path = out("old.csv");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old,contents\nmore\n");
        }
        const ExportRun run = run_export(&z.db.zuvor, path.toStdString(), -1, ZQIdList(), [](ZQDExportTreeQt*) {});
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(run.result, int(ZQErrC_ok));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The old file had two lines. One line now shows that it was replaced: appending would
        // have given three.
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).size(), 1);
        QCOMPARE(titles_in(path), QStringList{"Title"});
    }

    // The export would truncate what it writes to: the data file and its
    // working files are refused, the dialog stays and they stay as they were.
    void the_data_file_and_its_working_files_are_refused_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("the data file") << "data";
        QTest::newRow("its saving copy") << "old";
        QTest::newRow("its session file") << "session";
        QTest::newRow("its index") << "index";
        QTest::newRow("a link to it") << "link";
        QTest::newRow("its folder and name spelt longer") << "dotted";
    }
    void the_data_file_and_its_working_files_are_refused()
    {
        QFETCH(QString, which);
        ExportZuvor z;
        QVERIFY(z.ready);
        Zuvor& zuvor = z.db.zuvor;
        QCOMPARE(zuvor.write_session("Entries"), int(ZQErrC_ok));
        const QString data = qs(zuvor.file_name());
        QString target;
        if (which == "data")
            target = data;
        else if (which == "old")
            target = data + ".old";
        else if (which == "session")
            target = qs(zuvor.session_file());
        else if (which == "index")
            target = qs(zuvor.index_file());
        else if (which == "link") {
            // Making a link fails when the name is already taken, so a leftover is removed first.
            target = out("link.zqd");
            QFile::remove(target);
            QVERIFY(QFile::link(data, target));
        } else {
            // Names the same file by another spelling, for example /a/./x for /a/x, so comparing
            // the two paths as text would not be enough to refuse it.
            target = QFileInfo(data).absolutePath() + "/./" + QFileInfo(data).fileName();
        }
        QFile before(target);
        // "(none)" stands for a file that cannot be opened. If the target did not exist before,
        // the comparison below also requires that the refused export did not create it.
        const QByteArray contents = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray("(none)");
        before.close();
        const ExportRun run =
            run_export(&zuvor, "", -1, z.ids, [&](ZQDExportTreeQt* d) { retype(d->file_field(), target); });
        QCOMPARE(run.messages.size(), 1);
        // The message must repeat the path as the user typed it, not the data file it leads to.
        QVERIFY2(run.messages[0].startsWith("Export: The file " + target + " belongs to the open data file."),
                 qPrintable(run.messages[0]));
        QVERIFY(run.openAfterOk);
        QFile after(target);
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray("(none)"), contents);
        // A file of the same name elsewhere is written.
        const QString elsewhere = out(QFileInfo(data).fileName());
        const ExportRun other = run_export(&zuvor, elsewhere.toStdString(), -1, z.ids, [](ZQDExportTreeQt*) {});
        QVERIFY(other.messages.isEmpty());
        QCOMPARE(titles_in(elsewhere).value(0), QString("Title"));
    }

    // A file that cannot be made is a message for the user, and the dialog still closes.
    void a_file_that_cannot_be_made_is_reported()
    {
        ExportZuvor z;
        QVERIFY(z.ready);
        ZQErrorCapture capture;
        // Neither folder exists below the temporary one, so the file cannot be created there.
        const std::string path = out("missing/folder/out.csv").toStdString();
        const ExportRun run = run_export(&z.db.zuvor, path, 1, z.ids, [](ZQDExportTreeQt*) {});
        // Unlike a refused name, a failed write does not keep the dialog open: it finishes with
        // the ordinary ok code, and the failure is told through ZQError.
        QCOMPARE(run.result, int(ZQErrC_ok));
        QVERIFY2(capture.text().find("Could not create the file " + path) != std::string::npos,
                 capture.text().c_str());
        // The error object is shared by the whole program, so it is emptied before the next test.
        ZQError::instance()->clear();
    }

    // The chooser starts at the typed path, or in the documents folder; a
    // chosen name replaces the field's text, a cancel keeps it.
    void the_chooser_starts_at_the_typed_path_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        const QString docs = qs(ZQApplication::instance()->documents_dir());
        // An empty reply stands for a cancelled chooser.
        QTest::newRow("empty field, chosen") << "" << "/tmp/tree.csv" << "/tmp/tree.csv";
        QTest::newRow("typed, chosen") << "/tmp/a/b.csv" << "/tmp/c.csv" << "/tmp/c.csv";
        QTest::newRow("typed, cancelled") << "/tmp/a/b.csv" << "" << "/tmp/a/b.csv";
        QTest::newRow("empty field, cancelled") << "" << "" << "";
    }
    void the_chooser_starts_at_the_typed_path()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        ExportZuvor z;
        QVERIFY(z.ready);
        QList<ZQFileSelectQt::StandardRequest> asked;
        const std::string answer = reply.toStdString();
        // Takes the place of the system's file dialog: it records the request and answers at once,
        // so nothing waits for a user.
        ZQFileSelectQt::set_standard_dialog([&asked, answer](const ZQFileSelectQt::StandardRequest& request) {
            asked << request;
            return answer;
        });
        ZQDExportTreeQt dialog(&z.db.zuvor, typed.toStdString(), -1, z.ids, nullptr);
        // Shown without open_dialog, so the click and the checks can follow in plain order.
        dialog.show();
        QTest::mouseClick(dialog.file_field()->icon_button(), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, ZQFileSelectQt::StandardRequest::SaveFile);
        QCOMPARE(qs(asked[0].title), QString("Export File"));
        QCOMPARE(qs(asked[0].filter), QString("*.csv"));
        const QString start = typed.isEmpty() ? qs(ZQApplication::instance()->documents_dir()) : typed;
        // For a typed /tmp/a/b.csv the chooser has to start at or below /tmp/a; whether the file
        // name is passed along is left open.
        QVERIFY2(qs(asked[0].start).startsWith(QFileInfo(start).path()), asked[0].start.c_str());
        QCOMPARE(dialog.file_field()->text(), shown);
        dialog.close();
    }
};

// Supplies main with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestExportTreeQt)
#include "tst_exporttreeqt.moc"
