#pragma once
#include <ostream>

namespace ZQTarvel {

class ZQObject;
class ZQSignal;
typedef int (*ZQSignalHandler)(ZQObject* receiver, void* argument);

// One connection: the handler to run on the receiver when the signal is emitted.
class ZQConnection
{
public:
    ZQConnection(ZQObject* receiver, const ZQSignal* signal, ZQSignalHandler handler)
        : m_receiver(receiver), m_signal(signal), m_handler(handler)
    {
    }
    ZQConnection(const ZQConnection& other) = default;
    virtual ~ZQConnection() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQObject* receiver() const { return m_receiver; }
    const ZQSignal* signal() const { return m_signal; }
    ZQSignalHandler handler() const { return m_handler; }

private:
    ZQObject* m_receiver; // not owned
    const ZQSignal* m_signal;
    ZQSignalHandler m_handler;
};

} // namespace ZQTarvel
