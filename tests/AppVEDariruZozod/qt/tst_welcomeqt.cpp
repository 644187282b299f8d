/*
 * Drives the welcome dialog with simulated clicks and keys, then checks what it showed and what it
 * left in the zuvor. Most tests set up a PlannerTestZuvor, hand run_welcome a step to perform on
 * the shown dialog, and read the returned WelcomeRun together with the zuvor. The rename test is
 * table driven and follows the typed name into the first resource, the undo label and the session
 * file. Each test builds its own zuvor, so no state passes from one to the next.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/WelcomeTestRun.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The owner is the resource at index 0. With no resource the answer is "(none)", which stays
// distinct from an owner whose name is empty, a state that two rename rows expect.
std::string owner_name(const Zuvor& zuvor)
{
    const Resource* r = zuvor.get_resource(0);
    return r ? r->user_name() : std::string("(none)");
}

// Reads the file afresh on each call. A file that cannot be opened gives an empty string, so the
// search for a transaction in the rename test then yields -1 and fails there instead of comparing
// nothing.
QString session_text(const Zuvor& zuvor)
{
    QFile file(qs(zuvor.session_file()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void press(WelcomeQt* dialog, const QString& button)
{
    QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
}

} // namespace

class TestWelcomeQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before the other slots and skips them all when it fails, so no dialog test
    // starts without its set-up.
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_welcomeqt")); }

    void form_has_the_named_parts()
    {
        // Both arguments are null: the fixed parts of the form have to be there with no zuvor and
        // no parent behind them.
        WelcomeQt dialog(nullptr, nullptr);
        QCOMPARE(dialog.objectName(), QString("WelcomeQt"));
        QCOMPARE(dialog.windowTitle(), QString("Welcome"));
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.icon_label()->objectName(), QString("iconLabel"));
        QCOMPARE(dialog.icon_label()->minimumSize(), QSize(128, 128));
        QCOMPARE(dialog.icon_label()->maximumSize(), QSize(128, 128));
        // The ampersand marks a keyboard shortcut in Qt label text. It is stripped so that the
        // test holds wherever the shortcut letter is.
        QCOMPARE(dialog.findChild<QLabel*>("label_2")->text().remove('&'), QString("Your Name"));
        QCOMPARE(dialog.name_field()->objectName(), QString("nameField"));
        QCOMPARE(dialog.name_field()->toolTip(),
                 QString("Enter your name here - This will mark you as the owner of this zuvor."));
        QCOMPARE(dialog.welcome_text()->objectName(), QString("welcomeLabel"));
        // The pictures inside the text are there to be drawn.
        const QString html = dialog.welcome_text()->toHtml();
        // Each picture is checked twice, because HTML can name a path that does not load: once as
        // text in the document, once by loading it. QImage is null when loading fails.
        for (const QString picture : {":/LibGui/images/16/Forward.png", ":/LibGui/images/16/Help.png"}) {
            QVERIFY2(html.contains(picture), qPrintable(picture));
            QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
        }
        // Tutorial on the left, Start on the right.
        dialog.resize(546, 593);
        // The layout places the buttons once the dialog is shown. Before that their positions
        // could not be compared.
        dialog.show();
        QPushButton* tutorial = zq_bar_button(&dialog, "Tutorial");
        QPushButton* start = zq_bar_button(&dialog, "Start");
        QVERIFY(tutorial && start);
        QCOMPARE(tutorial->toolTip(), QString("Start the tutorial."));
        QCOMPARE(start->toolTip(), QString("Start the application."));
        // Both positions are mapped into the dialog's coordinates, so the comparison holds even if
        // the buttons sit in different parent widgets.
        QVERIFY(tutorial->mapTo(&dialog, QPoint()).x() < start->mapTo(&dialog, QPoint()).x());
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("WelcomeQt"));
        QVERIFY(qs(dump.str()).contains("ZQDialogQt"));
    }

    void the_text_and_picture_name_the_zuvor()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QWidget parent;
        const WelcomeRun run =
            run_welcome(&db.zuvor, &parent, [](WelcomeQt* d) { press(d, "Start"); }, "welcome_zuvor");
        QVERIFY2(run.text.startsWith("Welcome to ZQTarvel Zuvor."), qPrintable(run.text));
        // A new file holds no entries: the text promises none.
        QVERIFY2(!run.text.contains("sample data"), qPrintable(run.text));
        QVERIFY2(!run.text.contains("Feel free to explore"), qPrintable(run.text));
        for (const char* paragraph :
             {"To view the details of a zuvor entry, just click on the right-hand side of the entry in the list",
              "Most screens have a help page - Just press the", "There is also a tutorial section in the user manual.",
              "Press the Tutorial button below to view that, or just press Start to go straight to the app."})
            QVERIFY2(run.text.contains(paragraph), paragraph);
        // Checked before the comparison below, since two pictures that both failed to load could
        // compare as equal.
        QVERIFY(!run.picture.isNull());
        QCOMPARE(run.picture, welcome_picture(":/images/128/VEDariruZozod.png"));
        QCOMPARE(run.picture.size(), QSize(128, 128));
    }

    // The owner's name in a data file: what shows, what the user does, what is stored.
    void the_owner_is_renamed_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // replaces the field's text; "-" leaves it
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");
        // A first resource named "Default" counts as unnamed, so the field shows empty. Here "Ann"
        // is typed into it and Start stores "Ann".
        QTest::newRow("new file, Ann, Start") << "Default" << "" << "Ann" << "Start" << "Ann";
        // Start with an empty field still stores: "Default" becomes the empty name, which counts
        // as a rename.
        QTest::newRow("new file, empty, Start") << "Default" << "" << "" << "Start" << "";
        QTest::newRow("Bob shows, cleared, Start") << "Bob" << "Bob" << "" << "Start" << "";
        QTest::newRow("Bob shows, Start") << "Bob" << "Bob" << "-" << "Start" << "Bob";
        QTest::newRow("new file, Ann, Tutorial") << "Default" << "" << "Ann" << "Tutorial" << "Ann";
        // Closing by the frame drops the typed "Ann", and "Bob" stays stored.
        QTest::newRow("typed, then the frame") << "Bob" << "Bob" << "Ann" << "frame" << "Bob";
    }
    void the_owner_is_renamed()
    {
        QFETCH(QString, owner);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QCOMPARE(db.zuvor.resource_count(), 1);
        QCOMPARE(owner_name(db.zuvor), std::string("Default"));
        // Any other owner is written as a session step of its own, so that it is finished before
        // the dialog runs and cannot mix with the rename.
        if (owner != "Default") {
            db.zuvor.get_resource(0)->set_user_name(owner.toStdString());
            db.zuvor.get_resource(0)->mark_modified(ZQ_HERE, true);
            QCOMPARE(db.zuvor.write_session("Name the owner"), int(ZQErrC_ok));
        }
        // Read after the set-up, because a run without a rename must leave exactly this label in
        // place.
        const std::string labelBefore = db.zuvor.undo_label();
        QWidget parent;
        const WelcomeRun run = run_welcome(&db.zuvor, &parent, [&](WelcomeQt* d) {
            if (typed != "-") {
                // Typing goes to the name at once, with no click into it first.
                QTRY_VERIFY(d->name_field()->hasFocus());
                d->name_field()->selectAll();
                // The Delete key does the clearing. For the row that types an empty text keyClicks
                // sends nothing, so without this key "Bob" would stay in the field.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
                QTest::keyClicks(QApplication::focusWidget(), typed);
            }
            if (action == "frame")
                d->close();
            else
                press(d, action);
        });
        QCOMPARE(run.status, int(ZQErrC_ok));
        QCOMPARE(run.shownName, shown);
        // The result is compared only where a button closed the dialog; the frame row checks the
        // status alone.
        if (action != "frame")
            QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(qs(owner_name(db.zuvor)), stored);
        QCOMPARE(zq_alive<WelcomeQt>(), 0);
        // Decided from the table: "Default" to "Ann" and "Bob" to "" are renames, while "Bob" to
        // "Bob" is none and must add no undo step.
        const bool renamed = stored.toStdString() != owner.toStdString();
        // A rename is an undo step of its own.
        QCOMPARE(db.zuvor.undo_label(), renamed ? std::string(WelcomeQt::RenameOperation) : labelBefore);
        // The journal holds the new name in a step of its own.
        const QString session = session_text(db.zuvor);
        // Cutting from the last transaction mark to the end keeps earlier steps, such as the one
        // that named the owner, from satisfying the checks below.
        const int step = session.lastIndexOf(QString("!Transaction!"));
        QVERIFY(step >= 0);
        const QString lastStep = session.mid(step);
        // Compared with the flag in both directions: the label must be in the last step after a
        // rename and absent otherwise. The newline makes the label match to the end of its line.
        QCOMPARE(lastStep.contains(QString(":") + WelcomeQt::RenameOperation + "\n"), renamed);
        if (renamed)
            QVERIFY2(lastStep.contains("!U+Name!" + stored + "\n"), qPrintable(lastStep));
    }

    void tutorial_opens_the_introduction_over_the_parent()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QWidget parent;
        const WelcomeRun run = run_welcome(&db.zuvor, &parent, [](WelcomeQt* d) { press(d, "Tutorial"); });
        QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(zq_alive<WelcomeQt>(), 0);
        // The viewer is looked for under the parent after the dialog is gone, so it must not be
        // owned by the dialog, which would take it along.
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        QCOMPARE(QFileInfo(viewer->browser()->source().path()).fileName(), QString("zuvor_intro.html"));
    }

    // Without resources the field stays empty and the buttons only close.
    void a_zuvor_without_resources_only_closes()
    {
        // The file is not opened here, and that is what leaves the zuvor with no resources.
        PlannerTestZuvor db;
        QCOMPARE(db.zuvor.resource_count(), 0);
        QWidget parent;
        const WelcomeRun run = run_welcome(&db.zuvor, &parent, [](WelcomeQt* d) {
            // The typed name has no resource to go to. Start must still answer ok and must not
            // create a resource for it.
            QTest::keyClicks(d->name_field(), "Ann");
            press(d, "Start");
        });
        QCOMPARE(run.shownName, QString());
        QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(db.zuvor.resource_count(), 0);
    }
};

QTEST_MAIN(TestWelcomeQt)
#include "tst_welcomeqt.moc"
