/*
 * Tests the tour that zq_show_page_intro() lays over a window: its label, its walk through
 * tooltips, its undo, redo and manual buttons and the ways it closes. A test shows a window, opens
 * the tour, finds it among the window's children and clicks its buttons. Closing only schedules
 * the deletion, so delete_closed() has to run before a QPointer can read null or a new tour be
 * looked up. Undo and redo are taken from the current file window, a global that has to be set
 * before the tour opens and that cleanup() clears again.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQPageIntroQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// A dialog that counts its refreshes, so a test can tell that an undo or redo from the tour
// reached the window behind it.
class TourScreen : public ZQDialogQt
{
    Q_OBJECT
public:
    using ZQDialogQt::ZQDialogQt;
    // Grows for as long as the dialog lives; tests compare it with a value read just before the
    // click.
    int displays = 0;
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
};

namespace {

// Null when the window has no tour. A closed tour that is not yet deleted is still a child and may
// be found in place of a new one.
ZQPageIntroQt* tour_of(QWidget* window)
{
    return window->findChild<ZQPageIntroQt*>();
}

// The names are the object names set by the tour; null comes back for one it lacks.
QPushButton* tour_button(ZQPageIntroQt* tour, const char* name)
{
    return tour->findChild<QPushButton*>(name);
}

// Carries out the deletions posted by deleteLater(). Qt leaves these out of processEvents(), and a
// test function does not return to the event loop, so they must be asked for by type. The null
// receiver means all objects.
void delete_closed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestPageIntroQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Raised for each database, so every call of two_changes() gets a file of its own: tour1.zqd,
    // tour2.zqd and so on.
    int m_file = 0;

    // A database of a new file with two commits: "Add note", then "Delete note".
    std::unique_ptr<ZQDatabase> two_changes()
    {
        // Returns null if a step fails, which callers check first. On success no note is left,
        // "Delete note" is the next change to undo, "Add note" the one below it, and nothing can
        // be redone.
        std::unique_ptr<ZQDatabase> db(new ZQDatabase("Test"));
        const std::string path = m_home.path(QString("tour%1.zqd").arg(++m_file)).toStdString();
        // The order matters: the new file is closed and opened again before the first commit. The
        // chain stops at the first failure, so a later step never runs on a file that could not be
        // opened.
        if (error_is_failure(db->create_file(path, false)) || error_is_failure(db->close()) ||
            error_is_failure(db->open(path, ZQOpen::CleanLeftovers, std::string())) ||
            error_is_failure(db->write_session("Created")))
            return nullptr;
        // The count is checked as well, because the next statement reads note 0.
        if (error_is_failure(db->add_note("Buy milk")) || db->note_count() != 1)
            return nullptr;
        if (error_is_failure(db->delete_note(db->note_at(0)->id())))
            return nullptr;
        return db;
    }

    // A dialog whose bar has all kinds of members and folds a second bar.
    TourScreen* full_bar_dialog()
    {
        // Has no parent, so the caller owns it; the widgets made below belong to the dialog and go
        // with it.
        TourScreen* screen = new TourScreen;
        screen->setObjectName("TourScreen");
        screen->setWindowTitle("Work Hours");
        QVBoxLayout* layout = new QVBoxLayout(screen);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(screen);
        bar->setObjectName("buttonBox");
        ZQButtonBoxQt* extra = new ZQButtonBoxQt(screen);
        extra->setObjectName("extraBox");
        QTextEdit* main = new QTextEdit(screen);
        main->setObjectName("mainFrame");
        // Gives the tour a tip in the main area besides those of the bars.
        main->setToolTip("The hours of each day.");
        main->setPlainText("Monday 08:00 - 17:00\nTuesday 08:00 - 17:00");
        layout->addWidget(main);
        layout->addWidget(extra);
        layout->addWidget(bar);
        bar->add_ok_cancel(screen, &TourScreen::accept, screen, &TourScreen::reject);
        // Ties the second bar to the first: with enough width its buttons are merged into it,
        // otherwise it stays a row of its own.
        bar->add_widget_box(extra, ZQButton::Separate);
        bar->add_line_edit("Find a day.", ZQButton::AtStart | ZQButton::Separate, "Mon", "", "", screen);
        bar->add_add_button("", "Add a day.", false, screen);
        bar->add_edit_button("", "Edit the day.", false, screen);
        bar->add_delete_button("", "Delete the day.", false, screen);
        // Reaches the dialog as well: help_button_opens_the_tour() finds the same page in
        // screen->manual().
        bar->set_help(screen, "zuvor_workhours.html", "This lets you set the hours you work on each day.");
        extra->add_button("Adjust Total", "", "Change the total of the week.", ZQFlags<ZQButton>(), "", "", screen);
        extra->add_button(":/LibGui/images/32/Menu.png", "More choices.", ZQFlags<ZQButton>(), screen,
                          &TourScreen::reject);
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_pageintroqt") != nullptr);
    }
    void cleanup()
    {
        // The current file window is global. One left behind would let the next test's tour offer
        // undo, where label_falls_back_on_titles() expects both buttons hidden.
        ZQFileWindow::set_current(nullptr);
        ZQError::instance()->clear();
    }

    void label_falls_back_on_titles_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("targetTitle");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("label");
        // The rows take away one source at a time: the topic wins over both titles, the target's
        // title over the window's, and with none of them a fixed text remains.
        QTest::newRow("topic") << "This lets you set the values for a target." << "zuvor_target.html"
                               << "Targets" << "Window" << "This lets you set the values for a target.";
        QTest::newRow("target's title") << "" << "" << "Targets" << "Window" << "A quick tour of Targets";
        QTest::newRow("window's title") << "" << "" << "" << "Window" << "A quick tour of Window";
        QTest::newRow("no titles") << "" << "" << "" << "" << "A quick tour.";
    }
    void label_falls_back_on_titles()
    {
        QFETCH(QString, topic);
        QFETCH(QString, manual);
        QFETCH(QString, targetTitle);
        QFETCH(QString, windowTitle);
        QFETCH(QString, label);
        TourScreen screen;
        screen.setWindowTitle(windowTitle);
        // Takes the page first and the topic second, the reverse of the data columns.
        screen.set_help(manual.toStdString(), topic.toStdString());
        // A child and not the window itself, to tell the two apart: the tour has to cover the
        // whole window but still name this widget as its target.
        QWidget* target = new QWidget(&screen);
        target->setWindowTitle(targetTitle);
        screen.resize(400, 300);
        screen.show();
        QCOMPARE(zq_show_page_intro(target, ""), ZQErrC_ok);
        ZQPageIntroQt* tour = tour_of(&screen);
        QVERIFY(tour);
        QCOMPARE(tour->target(), target);
        QCOMPARE(tour->findChild<QLabel*>("tourLabel")->text(), label);
        // The button shows only if the window has a help page, which here is the first row.
        QCOMPARE(tour_button(tour, "manualButton")->isVisible(), !manual.isEmpty());
        // The full size of the window, although the target inside it is smaller.
        QCOMPARE(tour->geometry(), QRect(0, 0, 400, 300));
        QVERIFY(tour->isVisible());
        // Without a database there is nothing to undo.
        QVERIFY(!tour_button(tour, "undoButton")->isVisible());
        QVERIFY(!tour_button(tour, "redoButton")->isVisible());
    }

    void next_tip_walks_the_visible_tips_in_tree_order()
    {
        // The widgets are made in the order in which the tour has to visit them, since Qt lists
        // children by creation. "plain" and the frame carry no tip and must be passed over.
        TourScreen screen;
        QWidget* first = new QWidget(&screen);
        first->setObjectName("first");
        first->setToolTip("First");
        QWidget* plain = new QWidget(&screen);
        plain->setObjectName("plain");
        QWidget* later = new QWidget(&screen);
        later->setToolTip("Hidden later");
        QFrame* frame = new QFrame(&screen);
        QWidget* nested = new QWidget(frame);
        nested->setObjectName("nested");
        nested->setToolTip("Nested");
        QWidget* hidden = new QWidget(&screen);
        hidden->setToolTip("Never shown");
        hidden->hide();
        screen.resize(400, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        zq_show_page_intro(&screen, "");
        // A QPointer, as the last click deletes the tour and a plain pointer could not show that.
        QPointer<ZQPageIntroQt> tour = tour_of(&screen);
        // Opening the tour explains nothing yet; the first tip waits for a click.
        QCOMPARE(tour->current_tip(), nullptr);

        QTest::mouseClick(tour_button(tour, "nextButton"), Qt::LeftButton);
        QCOMPARE(tour->current_tip(), first);
        QCOMPARE(QToolTip::text(), QString("First"));
        // Hidden only after the tour has begun, so the visibility has to be looked at on each step
        // and not once at the start.
        later->hide();
        QTest::mouseClick(tour_button(tour, "nextButton"), Qt::LeftButton);
        // From "first" the step passes "plain", the widget just hidden and the frame, and lands on
        // the child of the frame.
        QCOMPARE(tour->current_tip(), nested);
        QCOMPARE(QToolTip::text(), QString("Nested"));
        QVERIFY(tour->isVisible());
        // What remains is the widget that was never shown, so this third click finds no tip and
        // closes the tour.
        QTest::mouseClick(tour_button(tour, "nextButton"), Qt::LeftButton);
        delete_closed();
        QVERIFY(tour.isNull());
    }

    void collect_widgets_lists_parents_before_children()
    {
        QWidget root;
        root.setObjectName("root");
        QWidget* a = new QWidget(&root);
        a->setObjectName("a");
        QWidget* a1 = new QWidget(a);
        a1->setObjectName("a1");
        // A bare QObject: the list takes in all children, and whoever walks it must allow for
        // entries that are not widgets.
        QObject* b = new QObject(&root);
        b->setObjectName("b");
        ZQPtrArray<QObject> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        // The array must not own its elements, which belong to root; deleting them from both sides
        // would free them twice.
        ZQPageIntroQt::collect_widgets(&root, list);
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.element(i)->objectName();
        // Depth first: "a1" comes before "b" although "b" is a direct child of the root, and the
        // root itself leads the list.
        QCOMPARE(names, QStringList({"root", "a", "a1", "b"}));
    }

    void without_tips_the_first_step_closes()
    {
        TourScreen screen;
        // A label has a text but no tooltip, so there is nothing for the tour to explain.
        new QLabel("No tip", &screen);
        screen.show();
        zq_show_page_intro(&screen, "");
        QPointer<ZQPageIntroQt> tour = tour_of(&screen);
        QTest::mouseClick(tour_button(tour, "nextButton"), Qt::LeftButton);
        delete_closed();
        QVERIFY(tour.isNull());
    }

    void clicks_on_the_veil_close_it_data()
    {
        // "where" is the object name of the widget to click, apart from "veil", which means the
        // bare frame.
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("closes");
        QTest::newRow("veil") << "veil" << true;
        QTest::newRow("label") << "tourLabel" << true;
        QTest::newRow("next tip") << "nextButton" << false;
        QTest::newRow("done") << "closeButton" << true;
    }
    void clicks_on_the_veil_close_it()
    {
        QFETCH(QString, where);
        QFETCH(bool, closes);
        TourScreen screen;
        QWidget* tipped = new QWidget(&screen);
        // Needed for the "nextButton" row: with no tip to show, that button would close the tour
        // too.
        tipped->setToolTip("Something to explain");
        screen.resize(400, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        zq_show_page_intro(&screen, "");
        QPointer<ZQPageIntroQt> tour = tour_of(&screen);
        // The point near the corner keeps clear of the label and the buttons. The other widgets
        // are clicked in their centre.
        if (where == "veil")
            QTest::mouseClick(tour->findChild<QFrame*>("frame"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            QTest::mouseClick(tour->findChild<QWidget*>(where), Qt::LeftButton);
        delete_closed();
        QCOMPARE(tour.isNull(), closes);
    }

    void undo_and_redo_name_the_changes_data()
    {
        QTest::addColumn<int>("undos");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("redo");
        // An empty string means that the button must be hidden. After one undo, "Add note" is left
        // to undo and "Delete note" can be redone. After two, the undo button goes, so the commit
        // named "Created" is not offered.
        QTest::newRow("all done") << 0 << "Undo Delete note" << "";
        QTest::newRow("one undone") << 1 << "Undo Add note" << "Redo Delete note";
        QTest::newRow("only undone") << 2 << "" << "Redo Add note";
    }
    void undo_and_redo_name_the_changes()
    {
        QFETCH(int, undos);
        QFETCH(QString, undo);
        QFETCH(QString, redo);
        std::unique_ptr<ZQDatabase> db = two_changes();
        QVERIFY(db);
        // Undone in the database before the tour exists, so the tour has to read the labels when
        // it opens.
        for (int i = 0; i < undos; ++i)
            QCOMPARE(db->undo(), ZQErrC_ok);
        // Declared after the database and so destroyed before it, as it was given a pointer to it.
        ZQDBManager fileWindow(db.get());
        ZQFileWindow::set_current(&fileWindow);
        TourScreen screen;
        screen.show();
        zq_show_page_intro(&screen, "");
        ZQPageIntroQt* tour = tour_of(&screen);
        QPushButton* undoButton = tour_button(tour, "undoButton");
        QPushButton* redoButton = tour_button(tour, "redoButton");
        QCOMPARE(undoButton->isVisible(), !undo.isEmpty());
        QCOMPARE(redoButton->isVisible(), !redo.isEmpty());
        // The text is compared only for a button that shows; a hidden one may carry any.
        if (!undo.isEmpty())
            QCOMPARE(undoButton->text(), undo);
        if (!redo.isEmpty())
            QCOMPARE(redoButton->text(), redo);
    }

    void a_successful_undo_closes_and_refreshes_the_screen()
    {
        std::unique_ptr<ZQDatabase> db = two_changes();
        QVERIFY(db);
        ZQDBManager fileWindow(db.get());
        ZQFileWindow::set_current(&fileWindow);
        TourScreen screen;
        QWidget* target = new QWidget(&screen);
        screen.show();
        // The leading 1 is how Qt's SLOT() marks a slot in a string. The target is a plain widget
        // inside the dialog, so the refresh counted below has to find its way to the window around
        // it.
        QCOMPARE(zq_show_page_intro(target, "1do_update( )"), ZQErrC_ok);
        QPointer<ZQPageIntroQt> tour = tour_of(&screen);
        QSignalSpy changed(tour.data(), &ZQPageIntroQt::do_parent_update);
        // Showing the dialog may already have refreshed it, so only the difference is compared.
        const int before = screen.displays;
        QTest::mouseClick(tour_button(tour, "undoButton"), Qt::LeftButton);
        // Checked before delete_closed(), while the tour that sent the signal still exists.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(screen.displays, before + 1);
        QCOMPARE(QString::fromStdString(db->redo_label()), QString("Delete note"));
        // Also needed for what follows: tour_of() could otherwise return the closed tour again.
        delete_closed();
        QVERIFY(tour.isNull());

        // Redo from a new tour brings the change back.
        zq_show_page_intro(target, "1do_update( )");
        tour = tour_of(&screen);
        QTest::mouseClick(tour_button(tour, "redoButton"), Qt::LeftButton);
        // One refresh from the undo and one from the redo.
        QCOMPARE(screen.displays, before + 2);
        // Both changes are in place again, as two_changes() left them.
        QVERIFY(!db->can_redo());
        QCOMPARE(QString::fromStdString(db->undo_label()), QString("Delete note"));
    }

    void a_closed_or_destroyed_database_is_not_offered()
    {
        // Goes through three states in turn: closed while the tour is up, closed before it opens,
        // and destroyed.
        std::unique_ptr<ZQDatabase> db = two_changes();
        QVERIFY(db);
        auto fileWindow = std::make_unique<ZQDBManager>(db.get());
        ZQFileWindow::set_current(fileWindow.get());
        TourScreen screen;
        screen.show();

        // Open while the tour is up: its buttons then do nothing.
        zq_show_page_intro(&screen, "");
        QPointer<ZQPageIntroQt> open = tour_of(&screen);
        QVERIFY(tour_button(open, "undoButton")->isVisible());
        QCOMPARE(db->close(), ZQErrC_ok);
        QTest::mouseClick(tour_button(open, "undoButton"), Qt::LeftButton);
        delete_closed();
        // Still there, because only an undo that succeeded closes the tour. It therefore has to be
        // closed by hand before the next part.
        QVERIFY(!open.isNull());
        open->close();
        delete_closed();

        zq_show_page_intro(&screen, "");
        ZQPageIntroQt* closed = tour_of(&screen);
        QVERIFY(!tour_button(closed, "undoButton")->isVisible());
        QVERIFY(!tour_button(closed, "redoButton")->isVisible());
        closed->close();
        delete_closed();

        // The file window goes before the database it was given.
        fileWindow.reset();
        db.reset();
        // No call has cleared the global here, so destroying the file window must have reset it.
        QCOMPARE(ZQFileWindow::current(), nullptr);
        zq_show_page_intro(&screen, "");
        ZQPageIntroQt* gone = tour_of(&screen);
        QVERIFY(!tour_button(gone, "undoButton")->isVisible());
        QVERIFY(!tour_button(gone, "redoButton")->isVisible());
        // No check follows: the click on the hidden button has only to return with the database
        // gone.
        QTest::mouseClick(tour_button(gone, "redoButton"), Qt::LeftButton);
    }

    void manual_button_opens_the_page_over_the_window()
    {
        TourScreen screen;
        screen.set_help("quick_tour.html", "A screen.");
        screen.show();
        zq_show_page_intro(&screen, "");
        QPointer<ZQPageIntroQt> tour = tour_of(&screen);
        QTest::mouseClick(tour_button(tour, "manualButton"), Qt::LeftButton);
        delete_closed();
        QVERIFY(tour.isNull());
        // Looked up below the dialog and not below the tour: the viewer has to outlive the tour,
        // which closes as the page opens.
        ZQHelpViewerQt* viewer = screen.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        // Only the file name counts, so the test does not depend on the folder the help pages lie
        // in.
        QCOMPARE(QFileInfo(viewer->browser()->source().path()).fileName(), QString("quick_tour.html"));
    }

    // The bar's help button opens the tour of its window.
    void help_button_opens_the_tour()
    {
        std::unique_ptr<TourScreen> screen(full_bar_dialog());
        screen->show();
        ZQButtonBoxQt* bar = screen->findChild<ZQButtonBoxQt*>("buttonBox");
        QCOMPARE(bar->manual(), std::string("zuvor_workhours.html"));
        // Set on the bar alone, yet the dialog reports it too; the tour takes its text from there.
        QCOMPARE(screen->manual(), std::string("zuvor_workhours.html"));
        // The help button is expected as the first item of the bar's layout, whatever was added
        // before it.
        QPushButton* help = qobject_cast<QPushButton*>(bar->inner_layout()->itemAt(0)->widget());
        QVERIFY(help);
        QCOMPARE(help->toolTip(), QString("Show help for this page.\n(F1)"));
        QTest::mouseClick(help, Qt::LeftButton);
        ZQPageIntroQt* tour = tour_of(screen.get());
        QVERIFY(tour);
        QCOMPARE(tour->findChild<QLabel*>("tourLabel")->text(),
                 QString("This lets you set the hours you work on each day."));
        QCOMPARE(tour->target(), screen.get());

        // Goes straight to the page without a tour in between, and the viewer is then a child of
        // the bar.
        bar->show_help();
        ZQHelpViewerQt* viewer = bar->findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        QCOMPARE(QFileInfo(viewer->browser()->source().path()).fileName(), QString("zuvor_workhours.html"));

        // A screen that opens the tour itself.
        int pressed = 0;
        // A local class cannot have slots declared through moc, so the button has to accept a
        // pointer to a member function.
        struct Receiver : QObject {
            int* count;
            void press() { ++*count; }
        } receiver;
        receiver.count = &pressed;
        ZQButtonBoxQt own;
        ZQButtonQt* button = own.add_help_button(&receiver, &Receiver::press);
        QCOMPARE(button->toolTip(), QString("Show help for this page.\n(F1)"));
        button->click();
        QCOMPARE(pressed, 1);
    }

    void pictures_of_the_full_bar_and_the_tour()
    {
        std::unique_ptr<ZQDatabase> db = two_changes();
        QVERIFY(db);
        // One undo leaves one change on either side, so the picture of the tour shows both
        // buttons.
        QCOMPARE(db->undo(), ZQErrC_ok);
        std::unique_ptr<TourScreen> screen(full_bar_dialog());
        // Found by object name, as the dialog holds two boxes of this type.
        ZQButtonBoxQt* bar = screen->findChild<ZQButtonBoxQt*>("buttonBox");
        ZQButtonBoxQt* extra = screen->findChild<ZQButtonBoxQt*>("extraBox");
        screen->resize(900, 420);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // Layout changes are only posted. Sending them first gives update_layout() the real sizes,
        // and sending them again after it puts its result into the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // At 900 wide both bars fit into one row.
        QVERIFY(extra->is_merged());
        QVERIFY(zq_save_screen(screen.get(), "buttonbar_wide"));

        // Set up only after the first picture, which needs no database.
        ZQDBManager fileWindow(db.get());
        ZQFileWindow::set_current(&fileWindow);
        zq_show_page_intro(screen.get(), "1do_update( )");
        ZQPageIntroQt* tour = tour_of(screen.get());
        QVERIFY(tour_button(tour, "undoButton")->isVisible());
        QVERIFY(tour_button(tour, "redoButton")->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(zq_save_screen(screen.get(), "pageintro_undo_redo"));
        // Closed and deleted before the next picture, which would otherwise show the veil over the
        // narrow bar.
        tour->close();
        delete_closed();

        screen->resize(480, 420);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // At 480 wide the buttons no longer fit together, so the second bar must be released and
        // show as a row of its own; otherwise its buttons would be gone.
        QVERIFY(!extra->is_merged());
        QVERIFY(extra->isVisible());
        QVERIFY(zq_save_screen(screen.get(), "buttonbar_narrow"));
    }
};

QTEST_MAIN(TestPageIntroQt)
#include "tst_pageintroqt.moc"
