#include "LibObject/object/ZQConnectionData.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSignal.h"

namespace ZQTarvel {

ZQConnectionData::ZQConnectionData(ZQObject* owner) : m_owner(owner)
{
    (void)m_incoming.set_manage_deletion(false); // The array is still empty.
}

ZQConnectionData::ZQConnectionData(const ZQConnectionData& other, ZQObject* owner)
    : m_owner(owner), m_blockSignals(other.m_blockSignals)
{
    (void)m_incoming.set_manage_deletion(false); // The array is still empty.
    for (ZQConnection* c : other.m_connections) {
        if (!c)
            continue;
        m_connections.add(new ZQConnection(*c));
        // The receiver must learn of the copy, or the copy would keep a pointer
        // to a receiver that has gone.
        if (ZQObject* r = c->receiver()) {
            if (!r->m_connectionData)
                r->m_connectionData = new ZQConnectionData(r);
            r->m_connectionData->add_incoming(owner);
        }
    }
}

ZQConnectionData::~ZQConnectionData()
{
    try {
        // A destructor cannot pass a status on.
        (void)disconnect_all();
    } catch (const ZQErrDetails&) {
        // A destructor cannot pass a report on; the report stays pending.
    }
    m_connections.clear();
    m_incoming.clear();
}

int ZQConnectionData::emit_signal(const ZQSignal* signal, void* argument)
{
    if (m_blockSignals)
        return ZQErrC_ok;
    // By index: a handler may disconnect while the signal runs.
    for (int i = 0; i < m_connections.count(); ++i) {
        ZQConnection* c = m_connections.get(i);
        if (!c || c->signal() != signal || !c->receiver() || !c->handler())
            continue;
        ZQ_TRY
        {
            ZQ_CHECK(c->handler()(c->receiver(), argument));
        }
        ZQ_CATCH_RETHROW
    }
    return ZQErrC_ok;
}

int ZQConnectionData::remove_connections_to(ZQObject* other)
{
    for (int i = m_connections.count() - 1; i >= 0; --i) {
        ZQConnection* c = m_connections.get(i);
        if (c && c->receiver() == other)
            (void)m_connections.remove_at(i); // The position is in range.
    }
    for (int i = m_incoming.count() - 1; i >= 0; --i)
        if (m_incoming.get(i) == other)
            (void)m_incoming.remove_at(i); // The position is in range.
    return ZQErrC_ok;
}

int ZQConnectionData::disconnect_all()
{
    // Work on copies: each disconnect changes the other side's lists, and an
    // object connected to itself changes these very lists.
    std::vector<ZQObject*> incoming(m_incoming.begin(), m_incoming.end());
    for (ZQObject* o : incoming)
        if (o && o != m_owner)
            ZQ_CHECK(o->disconnect(m_owner));
    std::vector<ZQObject*> receivers;
    for (ZQConnection* c : m_connections)
        if (c)
            receivers.push_back(c->receiver());
    for (ZQObject* r : receivers)
        if (r && r != m_owner)
            ZQ_CHECK(r->disconnect(m_owner));
    return ZQErrC_ok;
}

std::ostream& ZQConnectionData::dump(std::ostream& stream, int indent) const
{
    zq_signal_indent(stream, indent) << "ZQConnectionData\n";
    zq_signal_indent(stream, indent) << " blockSignals: " << (m_blockSignals ? 1 : 0) << "\n";
    for (const ZQConnection* c : m_connections)
        if (c)
            c->dump(stream, indent + 1);
    return stream;
}

} // namespace ZQTarvel
