#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QApplication>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Sends one answer and counts what arrives.
class Answerer : public QObject
{
    Q_OBJECT
public:
    int received = -1;
    int calls = 0;
    int listeners() const { return receivers(SIGNAL(answered(int))); }
Q_SIGNALS:
    void answered(int result);
public Q_SLOTS:
    void take(int result)
    {
        received = result;
        ++calls;
    }
};

class TestSlotQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void empty_slot_connects_nothing()
    {
        Answerer sender;
        Answerer receiver;
        QCOMPARE(ZQSlotQt().connect(&sender, SIGNAL(answered(int))), ZQErrC_ok);
        QCOMPARE(ZQSlotQt(&receiver, "").connect(&sender, SIGNAL(answered(int))), ZQErrC_ok);
        QCOMPARE(ZQSlotQt(nullptr, SLOT(take(int))).connect(&sender, SIGNAL(answered(int))), ZQErrC_ok);
        QCOMPARE(sender.listeners(), 0);
    }

    void filled_slot_and_its_copy_deliver_the_answer()
    {
        Answerer sender;
        Answerer receiver;
        const ZQSlotQt slot(&receiver, SLOT(take(int)));
        QCOMPARE(slot.connect(&sender, SIGNAL(answered(int))), ZQErrC_ok);
        emit sender.answered(6);
        QCOMPARE(receiver.received, 6);

        Answerer second;
        ZQSlotQt copy(slot);
        QCOMPARE(copy.connect(&second, SIGNAL(answered(int)), Qt::QueuedConnection), ZQErrC_ok);
        emit second.answered(9);
        QCOMPARE(receiver.received, 6);
        QTRY_COMPARE(receiver.received, 9);
        QCOMPARE(receiver.calls, 2);

        std::ostringstream dump;
        copy.dump(dump, 0);
        QVERIFY(qs(dump.str()).contains("ZQSlotQt"));
        QVERIFY(qs(dump.str()).contains("take(int)"));
    }

    void missing_slot_is_a_serious_error_naming_both()
    {
        Answerer sender;
        Answerer receiver;
        ZQErrorCapture capture;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: No such slot.*"));
        const int status = ZQSlotQt(&receiver, SLOT(nothing(int))).connect(&sender, SIGNAL(answered(int)));
        QCOMPARE(error_severity(status), ZQSevSerious);
        QVERIFY(ZQError::instance()->has_error());
        const QString message = qs(ZQError::instance()->top()->detail(0));
        QVERIFY2(message.startsWith("Could not connect "), qPrintable(message));
        QVERIFY(message.contains("answered(int)"));
        QVERIFY(message.contains("nothing(int)"));
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_ObjectUnknown);
    }

    void nested_wait_cursors_restore_in_order()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            ZQSetCursorQt outer(Qt::WaitCursor);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                ZQSetCursorQt question(Qt::ArrowCursor);
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
                {
                    ZQSetCursorQt inner(Qt::WaitCursor);
                }
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            }
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());

        // Also when a report is thrown through it.
        try {
            ZQSetCursorQt wait(Qt::WaitCursor);
            throw 1;
        } catch (int) {
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestSlotQt)
#include "tst_slotqt.moc"
