/*
 * Checks how objects send signals to each other. An emitter holds its connections in connection
 * data, and emit_signal runs the functions connected to the given signal object, handing them the
 * receiver and an untyped argument. The receiver's connection data counts what comes in, and when
 * either side ends the connection disappears from the other. Listener records the values it hears,
 * so the tests can see who was called and who was not.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQConnectionData.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSignalObject.h"

#include <QtTest/QtTest>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {

// The two objects hold nothing that differs, so connections are matched by which one is passed.
ZQSignalObject s_started;
ZQSignalObject s_finished;

struct Listener : ZQObject {
    std::vector<int> heard;
    bool fail = false;
};

// Neither cast is checked: the receiver must be a Listener and the argument must point to an int.
// The value is stored before the failure is reported, so a refusing listener has still heard it.
[[nodiscard]] int on_value(ZQObject* receiver, void* argument)
{
    auto* l = static_cast<Listener*>(receiver);
    l->heard.push_back(*static_cast<int*>(argument));
    if (l->fail)
        return error_report_serious(ZQErrC_InvalidState, ZQ_HERE, "listener refused");
    return ZQErrC_ok;
}

// Unlike on_value, which returns a failing status, this reports an internal error, which leaves
// the function as an exception.
[[nodiscard]] int on_throw(ZQObject*, void*)
{
    return error_report_internal(ZQErrC_InvalidState, ZQ_HERE, "listener broke");
}

} // namespace

class TestSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void emit_without_connections()
    {
        ZQObject o;
        int v = 1;
        QCOMPARE(o.emit_signal(&s_started, &v), ZQErrC_ok);
        QCOMPARE(o.disconnect(&o), ZQErrC_ok);
        // Emitting and disconnecting on an object that has no connections do not create connection
        // data, so callers must expect a null pointer here.
        QVERIFY(!o.connection_data());
    }

    void emit_reaches_matching_connections()
    {
        ZQObject emitter;
        Listener a, b;
        QCOMPARE(emitter.connect(&s_started, &a, &on_value), ZQErrC_ok);
        QCOMPARE(emitter.connect(&s_finished, &b, &on_value), ZQErrC_ok);
        // Listener b now has one connection for each signal. An emit reaches it through the
        // matching one only, while its incoming count is 2.
        QCOMPARE(emitter.connect(&s_started, &b, &on_value), ZQErrC_ok);
        int v = 7;
        QCOMPARE(emitter.emit_signal(&s_started, &v), ZQErrC_ok);
        QCOMPARE(a.heard, std::vector<int>{7});
        QCOMPARE(b.heard, std::vector<int>{7});
        v = 8;
        QCOMPARE(emitter.emit_signal(&s_finished, &v), ZQErrC_ok);
        QCOMPARE(b.heard, (std::vector<int>{7, 8}));
        QCOMPARE(b.connection_data()->incoming_count(), 2);
    }

    void blocked_signals_run_nothing()
    {
        ZQObject emitter;
        Listener a;
        // A connection between live objects always takes.
        (void)emitter.connect(&s_started, &a, &on_value);
        // Blocking is set on the emitter. The connection stays and the emit still returns ok, so
        // the status does not tell whether anybody was called.
        emitter.connection_data()->set_block_signals(true);
        int v = 1;
        QCOMPARE(emitter.emit_signal(&s_started, &v), ZQErrC_ok);
        QVERIFY(a.heard.empty());
    }

    void failure_stops_the_emit()
    {
        ZQErrorCapture cap;
        ZQObject emitter;
        Listener a, b;
        a.fail = true;
        // The order of connecting matters: a is called first, and its failure keeps b from being
        // called.
        QCOMPARE(emitter.connect(&s_started, &a, &on_value), ZQErrC_ok);
        QCOMPARE(emitter.connect(&s_started, &b, &on_value), ZQErrC_ok);
        int v = 3;
        int status = emitter.emit_signal(&s_started, &v);
        QVERIFY(error_is_failure(status));
        QCOMPARE(a.heard.size(), size_t(1));
        QVERIFY(b.heard.empty());
        QVERIFY(cap.text().find("listener refused") != std::string::npos);

        ZQObject thrower;
        // A connection between live objects always takes.
        (void)thrower.connect(&s_started, &b, &on_throw);
        (void)thrower.connect(&s_started, &a, &on_value);
        // The first emit left a 3 in this list, which has to go before the check that the
        // exception stopped the emit ahead of a.
        a.heard.clear();
        QCOMPARE(zq_caught_code([&] { (void)thrower.emit_signal(&s_started, &v); }), 300000 + ZQErrC_InvalidState);
        QVERIFY(a.heard.empty());
    }

    void ending_either_side_removes_the_other()
    {
        ZQObject emitter;
        {
            // The end of this scope destroys the receiver. If its connection stayed behind, the
            // emit below would call a function on a dead object.
            Listener gone;
            QCOMPARE(emitter.connect(&s_started, &gone, &on_value), ZQErrC_ok);
            QCOMPARE(emitter.connection_data()->connection_count(), 1);
        }
        QCOMPARE(emitter.connection_data()->connection_count(), 0);
        int v = 1;
        QCOMPARE(emitter.emit_signal(&s_started, &v), ZQErrC_ok);

        Listener stays;
        {
            ZQObject shortLived;
            QCOMPARE(shortLived.connect(&s_started, &stays, &on_value), ZQErrC_ok);
            QCOMPARE(stays.connection_data()->incoming_count(), 1);
        }
        QCOMPARE(stays.connection_data()->incoming_count(), 0);

        ZQObject self;
        Listener* me = new Listener;
        // A connection between live objects always takes.
        (void)me->connect(&s_started, me, &on_value); // an object may listen to itself
        QCOMPARE(me->emit_signal(&s_started, &v), ZQErrC_ok);
        QCOMPARE(me->heard, std::vector<int>{1});
        // Both ends of the connection are this one object, so its destruction has to undo the link
        // on both sides without touching it twice.
        delete me;
    }

    void copy_keeps_connections_safely()
    {
        Listener l;
        int v = 5;
        {
            ZQObject original;
            QCOMPARE(original.connect(&s_started, &l, &on_value), ZQErrC_ok);
            // The copy gets connection data of its own with itself as owner, and its connection is
            // counted at the receiver too, which takes the incoming count from 1 to 2.
            ZQObject copy(original);
            QVERIFY(copy.connection_data() && copy.connection_data() != original.connection_data());
            QCOMPARE(copy.connection_data()->owner(), &copy);
            QVERIFY(!copy.equals(original)); // both have connection data
            QCOMPARE(copy.emit_signal(&s_started, &v), ZQErrC_ok);
            QCOMPARE(l.heard, std::vector<int>{5});
            QCOMPARE(l.connection_data()->incoming_count(), 2);
        }
        QCOMPARE(l.connection_data()->incoming_count(), 0);

        // The receiver going first leaves the copy without a dangling connection.
        ZQObject original;
        std::unique_ptr<ZQObject> copy;
        {
            Listener brief;
            QCOMPARE(original.connect(&s_started, &brief, &on_value), ZQErrC_ok);
            // Copied while brief is still alive, so both emitters are connected to it, and its end
            // has to clear both.
            copy.reset(new ZQObject(original));
        }
        QCOMPARE(copy->connection_data()->connection_count(), 0);
        QCOMPARE(copy->emit_signal(&s_started, &v), ZQErrC_ok);
    }

    void dumps()
    {
        std::ostringstream s;
        // The second argument is the depth, at four blanks a level. Depth 1 starts four blanks in,
        // and the base class is printed one level deeper, at eight.
        s_started.dump(s, 1);
        QCOMPARE(qs(s.str()), QString("    ZQSignalObject\n     Value\n     Base Class\n        ZQSignal\n"));
        ZQObject emitter;
        Listener l;
        QCOMPARE(emitter.connect(&s_started, &l, &on_value), ZQErrC_ok);
        std::ostringstream d;
        emitter.connection_data()->dump(d, 0);
        QCOMPARE(qs(d.str()), QString("ZQConnectionData\n blockSignals: 0\n    ZQConnection\n"));
    }
};

QTEST_GUILESS_MAIN(TestSignals)
#include "tst_signals.moc"
