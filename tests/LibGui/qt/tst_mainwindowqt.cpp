/*
 * Checks how a main window starts up and how application status texts appear over it in a strip.
 * The status tests share one application object: each registers its windows with it, sets texts,
 * looks at the strip of each window, then clears the texts and removes the windows again. That
 * clean-up is needed because the windows are locals while the application object lives on into the
 * next test. An event filter on the whole application counts paints, presses and closes, which
 * shows what set_status does before it returns.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQAppStatusQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <qpa/qwindowsysteminterface.h>

using namespace ZQTarvel;

// A main window with a little content that counts its redraws.
class PlannerWindow : public ZQMainWindowQt
{
public:
    // Raised by each do_update_display call; start_gui has to bring it to exactly 1.
    int displays = 0;
    explicit PlannerWindow(const QString& name = "plannerMain")
    {
        setObjectName(name);
        setWindowTitle("Planner");
        QTreeWidget* tree = new QTreeWidget;
        tree->setHeaderLabels({"Task", "Due"});
        for (const char* task : {"Write the report", "Call the printer", "Book the hall", "Plan the week"}) {
            QTreeWidgetItem* item = new QTreeWidgetItem(tree, {task, "Fri"});
            item->setExpanded(true);
        }
        tree->resizeColumnToContents(0);
        // The main window takes ownership of the tree here, and the tree owns its items, so
        // nothing needs deleting by hand.
        setCentralWidget(tree);
    }
    // The answer is always that no update is due, so the redraw counted after start_gui cannot
    // depend on it being true.
    bool needs_update() override { return false; }
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
};

// Counts the events of a kind that reach any widget, and the paints of the
// status field.
class EventCounter : public QObject
{
public:
    int presses = 0;
    int closes = 0;
    int fieldPaints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application also sees the QWindow behind a widget, which gets the same
        // press or close first. Without the widget test one click would count for both.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            ++presses;
        else if (event->type() == QEvent::Close && watched->isWidgetType())
            ++closes;
        else if (event->type() == QEvent::Paint && watched->objectName() == "appStatus")
            ++fieldPaints;
        // Returning false lets the event travel on, so counting does not change what the widgets
        // do.
        return false;
    }
};

class TestMainWindowQt : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Made once in initTestCase and used by all status tests, so a status or window left behind by
    // one test would show up in the next.
    ZQApplicationQt* m_app = nullptr;

    // A failed QCOMPARE returns from this helper only; the calling test is marked as failed but
    // carries on.
    static void store(const std::string& key, const std::string& value)
    {
        QCOMPARE(ZQParam::instance()->set_system(key, value), ZQErrC_ok);
    }
    // A key that was never stored reads as an empty string.
    static QString stored(const std::string& key) { return qs(ZQParam::instance()->get_system(key, "")); }

    // Objects waiting in deleteLater go only when this event is delivered, normally by the event
    // loop. The tests send it themselves so that they can check at once that a widget is gone.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_mainwindowqt") != nullptr);
        QCOMPARE(ZQApplicationQt::instance(), m_app);
    }

    void start_gui_restores_redraws_and_shows_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("normal") << false;
        QTest::newRow("minimised") << true;
    }
    void start_gui_restores_redraws_and_shows()
    {
        QFETCH(bool, minimised);
        // Each row has its own window name, and with it its own stored keys, so what one row saves
        // on hiding cannot reach the other.
        const std::string name = minimised ? "startMin" : "startNormal";
        store(name + ".x", "30");
        store(name + ".y", "20");
        store(name + ".width", "520");
        store(name + ".height", "330");
        PlannerWindow window(qs(name));
        // Deliberately unlike the stored 520 by 330. The normal window must take the stored size
        // in start_gui, while the minimised one must still be 300 by 200 afterwards.
        window.resize(300, 200);
        if (minimised)
            window.setWindowState(Qt::WindowMinimized);
        QCOMPARE(window.start_gui(), ZQErrC_ok);
        QCOMPARE(window.displays, 1);
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), minimised ? QSize(300, 200) : QSize(520, 330));

        // Hidden again: a minimised window leaves the stored geometry alone.
        window.resize(480, 310);
        // Hiding is what saves the geometry: the normal window's stored width goes from 520 to
        // 480, while the minimised one's stays 520.
        window.hide();
        QCOMPARE(stored(name + ".width"), QString(minimised ? "520" : "480"));
    }

    void status_field_fits_the_text_or_the_window_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("wide");
        QTest::newRow("short") << "Saving..." << false;
        QTest::newRow("wider than the window")
            << "Recalculating the plans of every task, appointment and project in the planner, one resource after "
               "another, over the whole planning window"
            << true;
        QTest::newRow("UTF-8 name") << QString::fromUtf8("Saving Café.zqd – 3 µs") << false;
    }
    void status_field_fits_the_text_or_the_window()
    {
        QFETCH(QString, status);
        QFETCH(bool, wide);
        PlannerWindow window;
        window.resize(460, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Comes before set_status, since the strip is looked for on a window the application knows
        // about.
        QCOMPARE(m_app->add_db_manager(&window), ZQErrC_ok);

        m_app->set_status(status.toStdString(), 0, true, 0);
        ZQAppStatusQt* strip = window.app_status();
        QVERIFY(strip != nullptr);
        QVERIFY(strip->isVisible());
        // The strip covers the whole window; only the field inside it is fitted to the text.
        QCOMPARE(strip->geometry(), window.rect());
        QLineEdit* field = strip->findChild<QLineEdit*>("appStatus");
        QVERIFY(field != nullptr);
        QCOMPARE(field, strip->status_field());
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->text(), status);
        // A short text gets its own width plus 10 pixels. The long one is held to the window width
        // less 40, here 460 - 40 = 420.
        const int expected = wide ? window.width() - 40 : field->fontMetrics().horizontalAdvance(status) + 10;
        // Makes sure the long text really exceeds the limit in the font in use; otherwise that row
        // would not test the limit at all.
        QVERIFY(!wide || field->fontMetrics().horizontalAdvance(status) + 10 > expected);
        QCOMPARE(field->width(), expected);
        // Equal minimum and maximum widths fix the field, so a layout can neither stretch nor
        // squeeze it.
        QCOMPARE(field->minimumWidth(), expected);
        QCOMPARE(field->maximumWidth(), expected);
        // In the middle of the window.
        const QRect inWindow(field->mapTo(&window, QPoint(0, 0)), field->size());
        // One pixel is allowed for whole-number rounding. A 460 wide window has its centre at 229,
        // and a field 101 wide starts at 179 or 180, which puts its centre at 229 or 230.
        QVERIFY(qAbs(inWindow.center().x() - window.rect().center().x()) <= 1);
        QVERIFY(qAbs(inWindow.center().y() - window.rect().center().y()) <= 1);
        QVERIFY(zq_save_screen(&window, "ZQAppStatusQt_" + QString(QTest::currentDataTag()).replace(' ', '_')));

        m_app->clear_status(status.toStdString(), true);
        QCOMPARE(m_app->remove_db_manager(&window), ZQErrC_ok);
        flush_deletes();
    }

    void clearing_deletes_the_strip_and_the_next_status_makes_a_new_one()
    {
        PlannerWindow first("firstMain");
        PlannerWindow second("secondMain");
        for (PlannerWindow* w : {&first, &second}) {
            w->resize(400, 260);
            w->show();
            QCOMPARE(m_app->add_db_manager(w), ZQErrC_ok);
        }
        m_app->set_status("Loading plans.zqd", 0, true, 0);
        // QPointer turns null when the strip is destroyed, so it can be tested after the deletion,
        // where a plain pointer would dangle.
        QPointer<ZQAppStatusQt> one = first.app_status();
        QVERIFY(one);
        QVERIFY(second.app_status() != nullptr);
        // With this attribute Qt deletes the widget after it has been closed, so nobody has to
        // keep the strip in order to free it.
        QVERIFY(one->testAttribute(Qt::WA_DeleteOnClose));

        // A newer status reuses the strip.
        m_app->set_status("Recalculating...", 0, true, 0);
        QCOMPARE(first.app_status(), one.data());
        QCOMPARE(one->status_field()->text(), QString("Recalculating..."));
        // Clearing the newer one shows the older again.
        m_app->clear_status("Recalculating...", true);
        QCOMPARE(one->status_field()->text(), QString("Loading plans.zqd"));

        m_app->clear_status("Loading plans.zqd", true);
        // The window must stop reporting the strip as soon as the last status is cleared; that the
        // object itself is gone is checked only after the flush.
        QCOMPARE(first.app_status(), nullptr);
        QCOMPARE(second.app_status(), nullptr);
        flush_deletes();
        QVERIFY(one.isNull());
        QCOMPARE(first.findChildren<ZQAppStatusQt*>().size(), 0);

        m_app->set_status("Saving...", 0, true, 0);
        QVERIFY(first.app_status() != nullptr);
        // Exactly one, so a new strip replaces the deleted one and strips do not pile up on the
        // window.
        QCOMPARE(first.findChildren<ZQAppStatusQt*>().size(), 1);
        m_app->clear_status("Saving...", true);
        // A background status and a status still waiting to show make no strip.
        m_app->set_status("Syncing", 0, false, 0);
        m_app->set_status("Later", 0, true, 60 * 1000 * 1000);
        QCOMPARE(first.app_status(), nullptr);
        // Both are taken back although neither was shown, so the waiting one cannot come up during
        // a later test.
        m_app->clear_status("Syncing", false);
        m_app->clear_status("Later", true);
        for (PlannerWindow* w : {&first, &second})
            QCOMPARE(m_app->remove_db_manager(w), ZQErrC_ok);
        flush_deletes();

        std::ostringstream dump;
        // Declared after its parent window and therefore destroyed first. The other way round, the
        // window would try to delete a child that lives on the stack.
        ZQAppStatusQt strip(&first);
        strip.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQAppStatusQt"));
    }

    void status_draws_at_once_without_taking_input()
    {
        PlannerWindow window("inputMain");
        window.resize(420, 280);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(m_app->add_db_manager(&window), ZQErrC_ok);
        // Works off the events caused by showing the window, so that the counter starts with only
        // what the test itself adds.
        QCoreApplication::processEvents();

        EventCounter counter;
        qApp->installEventFilter(&counter);
        bool timerRan = false;
        // A zero timer fires as soon as timers are handled, so it tells whether set_status let the
        // ordinary event loop run.
        QTimer::singleShot(0, [&] { timerRan = true; });
        // A click and a close wait in the window system's queue, as they
        // would while a save runs.
        QWindow* handle = window.windowHandle();
        const QPointF at(60, 60);
        // Asynchronous delivery only queues the event; a synchronous one would reach the window
        // here, before the status is set.
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            handle, at, handle->mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(handle);
        // Proves that input is waiting, so the zero counts below mean it was held back and not
        // that it was missing.
        QVERIFY(QWindowSystemInterface::windowSystemEventsQueued() > 0);

        m_app->set_status("Saving plans.zqd", 0, true, 0);
        // No event loop has run in between, so this paint must have happened inside set_status.
        QVERIFY(counter.fieldPaints > 0);
        QCOMPARE(counter.presses, 0);
        QCOMPARE(counter.closes, 0);
        QVERIFY(!timerRan);
        // The queued close has not been acted on either.
        QVERIFY(window.isVisible());

        // Once the operation is back in the event loop, both arrive.
        QTRY_VERIFY(counter.presses > 0);
        QTRY_VERIFY(counter.closes > 0);
        QVERIFY(timerRan);
        qApp->removeEventFilter(&counter);
        m_app->clear_status("Saving plans.zqd", true);
        QCOMPARE(m_app->remove_db_manager(&window), ZQErrC_ok);
        flush_deletes();
    }

    void a_status_shown_as_it_is_is_not_drawn_again()
    {
        PlannerWindow window("sameStatusMain");
        window.resize(420, 280);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(m_app->add_db_manager(&window), ZQErrC_ok);
        EventCounter counter;
        qApp->installEventFilter(&counter);
        m_app->set_status("Recalculating...", 0, true, 0);
        QVERIFY(counter.fieldPaints > 0);
        QPointer<ZQAppStatusQt> strip = window.app_status();
        QVERIFY(strip);

        // Set again as each update step does while the plans are made.
        counter.fieldPaints = 0;
        for (int i = 0; i < 3; ++i)
            m_app->set_status("Recalculating...", 0, true, 0);
        // Three repeats of the same text cost no paint, which matters to callers that set their
        // status at every step.
        QCOMPARE(counter.fieldPaints, 0);
        QCOMPARE(window.app_status(), strip.data());

        // Under a widget raised above it, it is raised and drawn again.
        QWidget cover(&window);
        cover.setGeometry(window.rect());
        cover.show();
        cover.raise();
        m_app->set_status("Recalculating...", 0, true, 0);
        QVERIFY(counter.fieldPaints > 0);
        // Qt keeps siblings in stacking order, with the topmost widget last in the parent's
        // children, so being last means the strip lies above the cover.
        QCOMPARE(window.children().last(), static_cast<QObject*>(strip.data()));
        counter.fieldPaints = 0;
        m_app->set_status("Recalculating...", 0, true, 0);
        // The redraw was due to the cover alone: with the strip back on top, the same call paints
        // nothing again.
        QCOMPARE(counter.fieldPaints, 0);

        // Another text, or the window at another size, is drawn at once.
        m_app->set_status("Saving plans.zqd", 0, true, 0);
        QVERIFY(counter.fieldPaints > 0);
        QCOMPARE(strip->status_field()->text(), QString("Saving plans.zqd"));
        counter.fieldPaints = 0;
        window.resize(460, 300);
        // The text is unchanged, so only the new window size can cause this paint. The strip must
        // also have grown from 420 by 280 to 460 by 300.
        m_app->set_status("Saving plans.zqd", 0, true, 0);
        QVERIFY(counter.fieldPaints > 0);
        QCOMPARE(strip->geometry(), window.rect());
        qApp->removeEventFilter(&counter);
        m_app->clear_status("Saving plans.zqd", true);
        // Both texts are cleared because the application remembers the older one: clearing only
        // the newer would bring it back and keep the strip.
        m_app->clear_status("Recalculating...", true);
        QCOMPARE(window.app_status(), nullptr);
        QCOMPARE(m_app->remove_db_manager(&window), ZQErrC_ok);
        flush_deletes();
    }
};

QTEST_MAIN(TestMainWindowQt)
#include "tst_mainwindowqt.moc"
