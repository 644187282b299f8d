// A database window held while it loads or starts: what the user does to it
// is set aside and it does not close, its updates wait, and the loop runs
// what waits once the work has held it for a step.
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

#include <functional>

using namespace ZQTarvel;

namespace {
// Runs its work when an event is sent to it: a handler one level deeper.
class Deeper : public QObject
{
public:
    std::function<void()> work;
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        work();
        return true;
    }
};

// Posts the call, to run when the loop next sends what waits.
void post(QObject* context, std::function<void()> call)
{
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}
} // namespace

class TestWindowHold : public QObject
{
    Q_OBJECT
    WindowFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_manager_tests("tst_windowholdqt")); }
    void init()
    {
        QVERIFY(m_fx.next("hold"));
        m_fx.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fx.window.get()));
    }
    void cleanup() { m_fx.end(); }

    // Clicks, keys and shortcuts to the held window do nothing and its close
    // is refused, while another window goes on; once the hold is gone the
    // same input acts again.
    void input_to_the_held_window_is_set_aside()
    {
        TestWindow& w = *m_fx.window;
        auto* button = new QPushButton("Press", &w);
        button->setGeometry(10, 60, 120, 30);
        button->show();
        auto* action = new QAction("Act", &w);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
        w.addAction(action);
        QWidget other;
        auto* otherButton = new QPushButton("Other", &other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int pressed = 0;
        int acted = 0;
        int otherPressed = 0;
        connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        connect(action, &QAction::triggered, [&acted] { ++acted; });
        connect(otherButton, &QPushButton::clicked, [&otherPressed] { ++otherPressed; });
        const auto act_on_both = [&] {
            QApplication::setActiveWindow(&w);
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::mouseClick(otherButton, Qt::LeftButton);
        };
        {
            ZQWindowHoldQt hold(w);
            QCOMPARE(w.update_holds(), 1);
            act_on_both();
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
            QCOMPARE(pressed, 0);
            QCOMPARE(acted, 0);
            QCOMPARE(otherPressed, 1);
        }
        QCOMPARE(w.update_holds(), 0);
        act_on_both();
        QCOMPARE(pressed, 1);
        QCOMPARE(acted, 1);
        QCOMPARE(otherPressed, 2);
    }

    // The loop runs only once a step has passed since it last ran (at once
    // when forced), never from inside another hold's events.
    void gives_way_once_a_step_has_passed()
    {
        StepBudgetClock clock(1);
        TestWindow& w = *m_fx.window;
        TestWindow second(m_fx.data.db.get());
        ZQWindowHoldQt hold(w);
        ZQWindowHoldQt inner(second);
        hold.give_way(true);
        QCOMPARE(hold.ways_given(), 1);
        int ran = 0;
        post(this, [&ran] { ++ran; });
        hold.give_way();
        QCOMPARE(ran, 0);
        QCOMPARE(hold.ways_given(), 1);
        for (int i = 0; i < 2 * ZQWindowHoldQt::StepMs && hold.ways_given() == 1; ++i)
            hold.give_way();
        QCOMPARE(hold.ways_given(), 2);
        QCOMPARE(ran, 1);
        int innerWays = -1;
        post(this, [&] {
            inner.give_way(true);
            innerWays = inner.ways_given();
        });
        hold.give_way(true);
        QCOMPARE(innerWays, 0);
    }

    // An object to be deleted later by work that then gives way outlives the
    // loop's run (the work may still hold it) and goes once the loop is back.
    void what_the_work_deletes_later_outlives_its_give_way()
    {
        TestWindow& w = *m_fx.window;
        QPointer<QObject> doomed = new QObject;
        Deeper deeper;
        deeper.work = [&doomed] { doomed->deleteLater(); };
        bool keptThrough = false;
        bool done = false;
        post(this, [&] {
            ZQWindowHoldQt hold(w);
            QEvent deep(QEvent::User);
            QCoreApplication::sendEvent(&deeper, &deep);
            hold.give_way(true);
            keptThrough = !doomed.isNull();
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(keptThrough);
        QTRY_VERIFY(doomed.isNull());
    }
};

QTEST_MAIN(TestWindowHold)
#include "tst_windowholdqt.moc"
