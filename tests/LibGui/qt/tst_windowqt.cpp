/*
 * Exercises window helpers that keep geometry and the selected tab in a settings store, restyle
 * widgets, mark actions unavailable, end the event loop and walk up the parent chain. The first
 * slot installs a store made for the test, and the later ones read and write it through
 * ZQParam::instance(). Settings keys are built from object names, so the slots stay apart by
 * naming their windows differently. Where the file itself matters, the test reads it back from
 * disk and compares bytes as well as values. The remaining slots work on widgets built on the spot
 * and need nothing from the store's contents.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibObject/container/ZQIdString.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibGui/qt/ZQScreenFitQt.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Stored settings last from one slot to the next,
// so a new slot should use an object name that no other slot has taken.
class TestWindowQt : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Path of the settings file, filled in by initTestCase; config() has nothing to read before
    // that.
    QString m_cfg;

    // Goes to the disk on every call, so it shows what was really written and not what the store
    // holds in memory.
    QByteArray config() const { return test_read_file(m_cfg); }

    // QCOMPARE leaves the function it stands in, so a failure here marks the test as failed but
    // the calling slot carries on.
    static void store(const std::string& key, const std::string& value)
    {
        QCOMPARE(ZQParam::instance()->set_system(key, value), ZQErrC_ok);
    }
    // The fallback is an empty string, so a missing key and a key stored as empty read the same.
    static QString stored(const std::string& key) { return qs(ZQParam::instance()->get_system(key, "")); }

    // The suffix of the name picks the picture format, and a file already there under that name is
    // replaced, which the background test relies on.
    QString image_file(const QString& name, int width, int height)
    {
        const QString path = m_home.path(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZQParam* store = test_install_settings_store("tst_windowqt");
        // A null store ends the function here, before the next line would dereference it. A
        // failure in initTestCase also keeps Qt Test from running the other slots.
        QVERIFY(store != nullptr);
        m_cfg = qs(store->user_config_path());
    }

    // The base window answers every update call with ok, with the flag true or false.
    // needs_update() comes first because it is asked about a window on which no update has run
    // yet.
    void refresh_defaults()
    {
        ZQWindowQt w;
        QVERIFY(w.needs_update());
        QCOMPARE(w.update_data(false), ZQErrC_ok);
        QCOMPARE(w.update_display(true), ZQErrC_ok);
        QCOMPARE(w.update_level3(false), ZQErrC_ok);
        QCOMPARE(w.do_update_data(), ZQErrC_ok);
        QCOMPARE(w.do_update_display(), ZQErrC_ok);
        QCOMPARE(w.do_update_level3(), ZQErrC_ok);
        std::ostringstream s;
        w.dump(s, 0);
        QVERIFY(qs(s.str()).contains("ZQWindowQt"));
    }

    // Goes through three saves of one window: the first creates the keys, the second finds nothing
    // changed and must leave the file alone, the third changes a single value.
    void save_geometry_writes_changed_keys_only()
    {
        QWidget window;
        window.setObjectName("editor");
        window.resize(320, 240);
        window.move(40, 50);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        ZQParam* store = ZQParam::instance();
        // Compared with the position the widget reports and not with the 40 asked for, since the
        // platform has the last word on where a window goes.
        QCOMPARE(qs(store->get_system("editor.x", "")), QString::number(window.pos().x()));
        QCOMPARE(qs(store->get_system("editor.width", "")), QString("320"));
        QCOMPARE(qs(store->get_system("editor.height", "")), QString("240"));
        // Not maximised equals the missing key's reading: nothing to write.
        QCOMPARE(qs(store->get_system("editor.max", "")), QString());
        QVERIFY(!store->get_system("editor.y", "").empty());

        // Unchanged: the file is not rewritten.
        const QByteArray before = config();
        const QDateTime stamp = QFileInfo(m_cfg).lastModified();
        // Until a rewrite would show: a file written beside it now has a later time.
        const QString probe = QFileInfo(m_cfg).absolutePath() + "/time.probe";
        // The whole expression is evaluated again on each try, so the probe is written anew until
        // its time passes stamp. Within one step of the file system's clock a rewrite would get
        // the same time, and the comparison of times below would prove nothing.
        QTRY_VERIFY(test_write_file(probe, "x") && QFileInfo(probe).lastModified() > stamp);
        QVERIFY(QFile::remove(probe));
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(config(), before);
        QCOMPARE(QFileInfo(m_cfg).lastModified(), stamp);

        // One changed value rewrites that key alone.
        window.resize(500, 240);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(qs(store->get_system("editor.width", "")), QString("500"));
        // replace() edits in place, so it works on a copy of the old bytes. The expected file is
        // the old one with 320 turned into 500, which also proves that the order and the text of
        // all other lines are kept.
        QCOMPARE(config(), QByteArray(before).replace("editor.width=320", "editor.width=500"));
    }

    // With no object name the key is the bare suffix, ".x" where a named window has "editor.x".
    // Unnamed windows therefore overwrite one another's settings.
    void unnamed_window_shares_plain_keys()
    {
        QWidget window;
        window.resize(111, 99);
        window.move(7, 9);
        window.setWindowState(Qt::WindowMaximized);
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(stored(".x"), QString::number(window.pos().x()));
        QVERIFY(!stored(".y").isEmpty());
        QCOMPARE(stored(".width"), QString::number(window.width()));
        QCOMPARE(stored(".height"), QString::number(window.height()));
        QCOMPARE(stored(".max"), QString("1"));

        // Another unnamed window reads the same keys back.
        QWidget other;
        QCOMPARE(ZQWindowQt::restore_geometry(&other), ZQErrC_ok);
        // windowState() is a set of flags, so the one bit is tested instead of comparing the whole
        // value.
        QVERIFY(other.windowState() & Qt::WindowMaximized);
    }

    // Places and sizes are stored as text, so the columns are strings and may hold something that
    // is no number. The width and height are cut to the screen, and a place that does not fit goes
    // to 0, each axis on its own.
    void restore_geometry_clamps_to_the_screen_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QRect>("expected");
        // The offscreen primary screen: 800 x 600, 640 x 480 under QT_SCALE_FACTOR=1.25.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QTest::newRow("fits") << "100" << "50" << "400" << "300" << QRect(100, 50, 400, 300);
        // 500 + 400 = 900 runs past a width of 800, and x becomes 0, not the 400 that would just
        // fit.
        QTest::newRow("right edge beyond the screen") << "500" << "0" << "400" << "300" << QRect(0, 0, 400, 300);
        QTest::newRow("wider than the screen")
            << "0" << "0" << QString::number(screen.width() + 200) << "300" << QRect(0, 0, screen.width(), 300);
        // 400 + 300 = 700 runs past a height of 600, so y becomes 0 while x keeps its 10.
        QTest::newRow("below the screen") << "10" << "400" << "200" << "300" << QRect(10, 0, 200, 300);
        QTest::newRow("negative position") << "-20" << "-5" << "200" << "100" << QRect(0, 0, 200, 100);
        QTest::newRow("not a number is 0") << "abc" << "20" << "200" << "100" << QRect(0, 20, 200, 100);
    }
    void restore_geometry_clamps_to_the_screen()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QRect, expected);
        // Every row but the wide one is placed on a screen of at least this size.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The row named fits needs the most room: 100 + 400 = 500 across and 50 + 300 = 350 down.
        QVERIFY(screen.width() >= 600 && screen.height() >= 450);
        // The key takes the first six characters of the row's tag, as in "restore_negati" for the
        // negative position. Tags must differ within those six, or a row would overwrite the
        // settings of an earlier one.
        const std::string name = "restore_" + std::string(QTest::currentDataTag()).substr(0, 6);
        store(name + ".x", x.toStdString());
        store(name + ".y", y.toStdString());
        store(name + ".width", width.toStdString());
        store(name + ".height", height.toStdString());
        QWidget window;
        window.setObjectName(qs(name));
        QCOMPARE(ZQWindowQt::restore_geometry(&window), ZQErrC_ok);
        QCOMPARE(QRect(window.pos(), window.size()), expected);
        // No row stores a max key, and a missing one reads as not maximised.
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
    }

    // A place and size are the screen's they were kept on: on a screen of
    // another size (the same one at another scale factor) the window keeps
    // its own size and place; settings from before the screen was kept
    // still restore.
    void restore_geometry_only_on_the_screen_it_was_kept_on_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("restored");
        // The rows that restore need a primary screen of 800 x 600; unlike the clamping rows they
        // do not take its size from the screen.
        QTest::newRow("this screen") << "800x600" << true;
        // 800 / 1.5 = 533.3 and 600 / 1.5 = 400, so the same screen reports 533 x 400 at that
        // scale factor.
        QTest::newRow("scaled by 1.5") << "533x400" << false;
        QTest::newRow("a larger screen") << "1600x1000" << false;
        QTest::newRow("not kept") << "" << true;
    }
    void restore_geometry_only_on_the_screen_it_was_kept_on()
    {
        QFETCH(QString, screen);
        QFETCH(bool, restored);
        // Six characters of the tag again keep the rows apart: "this s", "scaled", "a larg" and
        // "not ke".
        const std::string name = "kept_" + std::string(QTest::currentDataTag()).substr(0, 6);
        store(name + ".x", "0");
        store(name + ".y", "0");
        store(name + ".width", "320");
        store(name + ".height", "400");
        store(name + ".screen", screen.toStdString());
        QWidget window;
        window.setObjectName(qs(name));
        // The window gets a place and size unlike the stored ones, so that a restore that did
        // nothing can be told from one that worked.
        window.resize(200, 150);
        window.move(60, 70);
        QCOMPARE(ZQWindowQt::restore_geometry(&window), ZQErrC_ok);
        QCOMPARE(QRect(window.pos(), window.size()), restored ? QRect(0, 0, 320, 400) : QRect(60, 70, 200, 150));

        window.move(10, 20);
        // Saving records the present screen in every row, also where another screen's size was
        // stored, so the next restore on this screen takes effect.
        QCOMPARE(ZQWindowQt::save_geometry(&window), ZQErrC_ok);
        QCOMPARE(qs(ZQParam::instance()->get_system(name + ".screen", "")), QString("800x600"));
    }

    // The screen's available area, which panels take from, may not start at
    // the screen's corner.
    void placed_within_the_available_area_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("expected");
        // Both areas belong to a screen of 1600 x 1000: the top panel takes 32 px (32 + 968 =
        // 1000), the left one 48 px (48 + 1552 = 1600).
        const QRect topPanel(0, 32, 1600, 968);
        const QRect leftPanel(48, 0, 1552, 1000);
        QTest::newRow("fits below a top panel") << QRect(100, 40, 800, 600) << topPanel << QRect(100, 40, 800, 600);
        QTest::newRow("under a top panel") << QRect(100, 0, 800, 600) << topPanel << QRect(100, 32, 800, 600);
        // 500 + 600 = 1100 passes the bottom at 1000, so y goes to the top of the area, 32, and
        // not to the 400 that would just fit.
        QTest::newRow("over the bottom") << QRect(100, 500, 800, 600) << topPanel << QRect(100, 32, 800, 600);
        // The height is cut to the area's 968 and the top is moved down to 32, so the window fills
        // the area exactly.
        QTest::newRow("taller than the area") << QRect(100, 0, 800, 1000) << topPanel << QRect(100, 32, 800, 968);
        QTest::newRow("under a left panel") << QRect(10, 50, 800, 600) << leftPanel << QRect(48, 50, 800, 600);
        QTest::newRow("wider than the area") << QRect(0, 0, 1600, 600) << leftPanel << QRect(48, 0, 1552, 600);
        // 800 + 800 = 1600 equals the area's right edge, 48 + 1552, and still fits. QRect::right()
        // would give 1599 here, so a check built on it must allow for the missing pixel.
        QTest::newRow("on the right edge") << QRect(800, 0, 800, 600) << leftPanel << QRect(800, 0, 800, 600);
    }
    // A plain calculation on rectangles, with no window or screen involved, which is why the areas
    // can be larger than the screen the test runs on.
    void placed_within_the_available_area()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, area);
        QFETCH(QRect, expected);
        QCOMPARE(ZQScreenFitQt::placed_within(stored, area), expected);
    }

    // Covers two settings that are applied in part: with one of the sizes missing nothing is
    // restored, and with max set the stored place and size are passed over.
    void restore_geometry_needs_both_sizes_and_maximises_alone()
    {
        store("halfsize.width", "300");
        store("halfsize.x", "30");
        QWidget half;
        half.setObjectName("halfsize");
        half.resize(123, 45);
        half.move(5, 6);
        QCOMPARE(ZQWindowQt::restore_geometry(&half), ZQErrC_ok);
        QCOMPARE(half.size(), QSize(123, 45));
        // The stored x of 30 is not applied either: a missing height holds back the place along
        // with the size.
        QCOMPARE(half.pos(), QPoint(5, 6));

        store("maxed.max", "1");
        store("maxed.x", "10");
        store("maxed.y", "10");
        store("maxed.width", "300");
        store("maxed.height", "200");
        QWidget maxed;
        maxed.setObjectName("maxed");
        maxed.resize(150, 100);
        QCOMPARE(ZQWindowQt::restore_geometry(&maxed), ZQErrC_ok);
        QVERIFY(maxed.windowState() & Qt::WindowMaximized);
        // The window is never shown, so maximising has not resized it yet. Finding 150 x 100 shows
        // that the stored 300 x 200 was not applied.
        QCOMPARE(maxed.size(), QSize(150, 100));
    }

    // The rows fit the frame's extra width less its extra height, and never below 0. For a frame
    // of 420 x 304 around 400 x 300 that is 20 - 4 = 16; with a title bar it is 2 - 30 = -28,
    // which gives 0.
    void frame_correction_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("inner");
        QTest::addColumn<int>("correction");
        QTest::newRow("equal sides") << QRect(0, 0, 410, 310) << QRect(5, 5, 400, 300) << 0;
        QTest::newRow("8 wider than high") << QRect(0, 0, 420, 304) << QRect(10, 2, 400, 300) << 16;
        QTest::newRow("wider by 8 more") << QRect(0, 0, 408, 300) << QRect(4, 0, 400, 300) << 8;
        QTest::newRow("title bar") << QRect(0, 0, 402, 330) << QRect(1, 29, 400, 300) << 0;
    }
    void frame_correction()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, inner);
        QFETCH(int, correction);
        QCOMPARE(ZQWindowQt::frame_correction(frame, inner), correction);
    }

    // The key joins the window's name, the tab widget's name and "selectedTab". The value is the
    // page's object name and not its index, so a stored choice does not depend on the order of the
    // tabs.
    void selected_tab_round_trip()
    {
        QWidget window;
        window.setObjectName("tabbed");
        // Declared after window, so it is destroyed first and leaves the list of children. In the
        // other order window would delete an object that lives on the stack.
        QTabWidget tabs(&window);
        tabs.setObjectName("pages");
        QWidget* first = new QWidget;
        first->setObjectName("first");
        QWidget* second = new QWidget;
        second->setObjectName("second");
        tabs.addTab(first, "First");
        tabs.addTab(second, "Second");

        // Nothing stored yet: no page matches and the current tab stays.
        QCOMPARE(ZQWindowQt::restore_selected_tab(&tabs), ZQErrC_okCancel);
        QCOMPARE(tabs.currentIndex(), 0);

        tabs.setCurrentIndex(1);
        QCOMPARE(ZQWindowQt::save_selected_tab(&tabs), ZQErrC_ok);
        QCOMPARE(stored("tabbed.pages.selectedTab"), QString("second"));
        tabs.setCurrentIndex(0);
        QCOMPARE(ZQWindowQt::restore_selected_tab(&tabs), ZQErrC_ok);
        QCOMPARE(tabs.currentIndex(), 1);

        // A name that no page bears, as after a page has been removed, leaves the current tab
        // where it is.
        store("tabbed.pages.selectedTab", "gone");
        QCOMPARE(ZQWindowQt::restore_selected_tab(&tabs), ZQErrC_okCancel);
        QCOMPARE(tabs.currentIndex(), 1);

        QTabWidget empty(&window);
        empty.setObjectName("none");
        // With no pages there is no name to save, yet saving still counts as ok.
        QCOMPARE(ZQWindowQt::save_selected_tab(&empty), ZQErrC_ok);
        QCOMPARE(stored("tabbed.none.selectedTab"), QString());
        QCOMPARE(ZQWindowQt::restore_selected_tab(&empty), ZQErrC_okCancel);
    }

    // The rule is addressed by object name, "#shown", so it reaches this widget and not its
    // children; the widget needs a name for that. Every call replaces the whole style sheet, as
    // the exact comparisons show.
    void background_colour_and_image()
    {
        QWidget window;
        window.resize(200, 150);
        QLabel* label = new QLabel(&window);
        label->setObjectName("shown");
        ZQWindowQt::set_background_colour(label, "red");
        QCOMPARE(label->styleSheet(), QString("#shown\n{\nbackground-color: red;\n}\n"));

        const QString small = image_file("small.png", 50, 40);
        // 50 x 40 is smaller than the 200 x 150 window and gets stretched as a border image; the
        // 400 x 300 picture further down is larger and is drawn as a plain background.
        ZQWindowQt::set_background_image(label, small.toStdString());
        QCOMPARE(label->styleSheet(),
                 "#shown\n{\nborder-image: url(\"" + small + "\") 0 0 0 0 stretch stretch;\n}\n");

        const QString large = image_file("large.png", 400, 300);
        ZQWindowQt::set_background_image(label, large.toStdString());
        QCOMPARE(label->styleSheet(), "#shown\n{\nbackground-image: url(\"" + large + "\");\n}\n");

        // The size is read once: a smaller file under the same name changes nothing.
        image_file("large.png", 10, 10);
        ZQWindowQt::set_background_image(label, large.toStdString());
        // Measured afresh, 10 x 10 would give a border image. Seeing background-image shows that
        // the 400 x 300 read earlier is still in use, so a file changed on disk keeps its old
        // treatment.
        QVERIFY(label->styleSheet().contains("background-image"));

        // A picture that does not load counts as 0 x 0: always stretched.
        ZQWindowQt::set_background_image(label, m_home.path("missing.png").toStdString());
        QVERIFY(label->styleSheet().contains("border-image"));
    }

    // The colour goes to trees and text fields and the picture to the contents of a scroll area.
    // The tree sits inside another widget, so the search has to go deeper than the window's direct
    // children.
    void apply_background_styles_lists_text_and_scroll_contents()
    {
        QWidget window;
        window.resize(200, 150);
        QWidget* inner = new QWidget(&window);
        inner->setObjectName("inner");
        QTreeWidget* tree = new QTreeWidget(inner);
        tree->setObjectName("tree");
        QTextEdit* text = new QTextEdit(&window);
        text->setObjectName("text");
        QScrollArea* area = new QScrollArea(&window);
        QWidget* content = new QWidget;
        content->setObjectName("content");
        // The content has no parent until this call, which makes the scroll area its owner.
        area->setWidget(content);
        QLabel* label = new QLabel(&window);
        const QString image = image_file("back.png", 20, 20);
        ZQWindowQt::apply_background(&window, image.toStdString(), "rgba(255,255,255,150)");
        QVERIFY(tree->styleSheet().contains("#tree"));
        QVERIFY(tree->styleSheet().contains("background-color: rgba(255,255,255,150);"));
        QVERIFY(text->styleSheet().contains("background-color"));
        QVERIFY(content->styleSheet().contains("#content"));
        QVERIFY(content->styleSheet().contains("border-image"));
        // A plain label and a plain container are left without a style sheet.
        QCOMPARE(label->styleSheet(), QString());
        QCOMPARE(inner->styleSheet(), QString());
    }

    // The reason is put behind a marker at the end of both tips. A tip that already has the marker
    // is left as it is, and enabling cuts the tip back to the text before it.
    void unavailable_actions_keep_their_first_reason()
    {
        QAction action("Delete");
        action.setToolTip("Delete the entry");
        action.setStatusTip("Deletes the entry");
        ZQWindowQt::disable_action(&action, "Nothing selected.");
        QVERIFY(!action.isEnabled());
        QCOMPARE(action.toolTip(), QString("Delete the entry - Unavailable: Nothing selected."));
        QCOMPARE(action.statusTip(), QString("Deletes the entry - Unavailable: Nothing selected."));
        ZQWindowQt::disable_action(&action, "Locked.");
        QCOMPARE(action.toolTip(), QString("Delete the entry - Unavailable: Nothing selected."));
        QCOMPARE(action.statusTip(), QString("Deletes the entry - Unavailable: Nothing selected."));
        ZQWindowQt::enable_action(&action);
        QVERIFY(action.isEnabled());
        QCOMPARE(action.toolTip(), QString("Delete the entry"));
        QCOMPARE(action.statusTip(), QString("Deletes the entry"));
        // sizeof counts the closing zero, hence the 1 taken off: " - Unavailable: " has 3 + 12 + 1
        // = 16 characters. This works only while the marker is an array; for a pointer sizeof
        // would give the pointer's size.
        QCOMPARE(int(sizeof(zq_unavailable_marker)) - 1, 16);

        // Unlike disable_action, this replaces both tips with the given text and adds no marker,
        // even when it disables the action.
        zq_set_action_state(&action, false, "Ready");
        QVERIFY(!action.isEnabled());
        QCOMPARE(action.toolTip(), QString("Ready"));
        QCOMPARE(action.statusTip(), QString("Ready"));
    }

    void quit_application_ends_the_loop_with_the_status_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("pending");
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("positive") << 7 << false;
        // A negative status is not passed on: the loop ends with the code of the error that has
        // been reported.
        QTest::newRow("negative stands for the pending report") << -1 << true;
    }
    void quit_application_ends_the_loop_with_the_status()
    {
        QFETCH(int, status);
        QFETCH(bool, pending);
        ZQErrorCapture capture;
        int expected = status;
        if (pending) {
            (void)error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Disk full"); // The report is what the test looks at.
            expected = error_current_code();
            // The code has to be positive here, or the row could not show that the -1 was
            // exchanged for it.
            QVERIFY(expected > 0);
        }
        // No row expects -99, so it shows up if the timer's function never runs.
        int returned = -99;
        // The application's own loop: it clears the quit state again when it ends.
        QTimer::singleShot(0, [&] { returned = ZQWindowQt::quit_application(status); });
        const int exitCode = QCoreApplication::exec();
        QCOMPARE(returned, expected);
        QCOMPARE(exitCode, expected);
        // Holds in the pending row too: after quitting, the report is no longer there.
        QVERIFY(!ZQError::instance()->has_error());
    }

    // Entries become items in the order added, with the id as item data. Equal ids are kept as
    // separate items: 4 stands at index 0 and at index 2, and the later one becomes current.
    void fill_combo_is_silent_and_the_last_match_wins()
    {
        QComboBox box;
        QSignalSpy changed(&box, SIGNAL(currentIndexChanged(int)));
        ZQIdString entries;
        entries.add(ZQId(4), "Four");
        entries.add(ZQId(9), "Nine");
        entries.add(ZQId(4), "Four again");
        QCOMPARE(zq_fill_combo(&box, entries, 4), ZQErrC_ok);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.currentIndex(), 2);
        QCOMPARE(box.itemData(1).toInt(), 9);
        QCOMPARE(box.itemText(1), QString("Nine"));

        // No entry has the id 77, so the first item becomes current. The index goes from 2 to 0
        // here, and still no signal is sent.
        QCOMPARE(zq_fill_combo(&box, entries, 77), ZQErrC_ok);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(changed.count(), 0);
        // Signals are held back while filling and must be let through again afterwards, or the box
        // would stay mute for its user.
        QVERIFY(!box.signalsBlocked());
        // A null box is accepted and reported as ok.
        QCOMPARE(zq_fill_combo(nullptr, entries, 4), ZQErrC_ok);
    }

    // The parent chain is label, dialog, central, main. The dialog is a window of its own but
    // keeps central as its parent, so a walk along the parents can leave it. main sits on the
    // stack and deletes all the others.
    void finders_walk_up_through_dialogs()
    {
        ZQMainWindowQt main;
        QWidget* central = new QWidget(&main);
        main.setCentralWidget(central);
        ZQDialogQt* dialog = new ZQDialogQt(central);
        QLabel* label = new QLabel(dialog);
        QCOMPARE(zq_find_dialog(label), dialog);
        // The search begins with the widget itself, and it goes upwards only: central has the
        // dialog as its child and finds none.
        QCOMPARE(zq_find_dialog(dialog), dialog);
        QCOMPARE(zq_find_dialog(central), nullptr);
        // Past the dialog into the window that opened it.
        QCOMPARE(zq_find_main_window(label), &main);
        QCOMPARE(zq_find_main_window(nullptr), nullptr);

        // No window holds a page stack here: the top page is the widget's window.
        QCOMPARE(zq_page_stack_of(label), nullptr);
        // The dialog is a window, so it is the top page for its label, while central belongs to
        // main.
        QCOMPARE(zq_top_page(label), static_cast<QWidget*>(dialog));
        QCOMPARE(zq_top_page(central), static_cast<QWidget*>(&main));
        QVERIFY(!zq_in_page_stack(label));
        QCOMPARE(zq_top_page(nullptr), nullptr);
    }

    // A window made on its own has no manager, so widget_mgr() can be null and callers have to
    // check it. action_visible() accepts a null action and counts it as visible.
    void window_base_carries_help_and_page_stack()
    {
        ZQWindowQt w;
        w.set_help("editor.html", "Edits an entry.");
        QCOMPARE(qs(w.manual()), QString("editor.html"));
        QCOMPARE(w.widget_mgr(), nullptr);
        QVERIFY(w.action_visible(nullptr));
    }
};

// The macro creates a full QApplication, which the widgets above need. The moc output is included
// after it because a class with Q_OBJECT in a .cpp file has no header from which it would be
// built.
QTEST_MAIN(TestWindowQt)
#include "tst_windowqt.moc"
