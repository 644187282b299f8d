#pragma once
// The connections of one object, and the objects whose connections name it as
// receiver, so that either side's end removes the other's pointers to it.
#include "LibObject/object/ZQConnection.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>

namespace ZQTarvel {

class ZQObject;
class ZQSignal;

class ZQConnectionData
{
public:
    explicit ZQConnectionData(ZQObject* owner);
    // A copy for another owner: the same connections, each receiver told of the
    // new owner. Nothing is connected to the new owner yet, so it starts with
    // no incoming objects.
    ZQConnectionData(const ZQConnectionData& other, ZQObject* owner);
    ZQConnectionData(const ZQConnectionData&) = delete;
    ZQConnectionData& operator=(const ZQConnectionData&) = delete;
    virtual ~ZQConnectionData();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    [[nodiscard]] int emit_signal(const ZQSignal* signal, void* argument);
    int remove_connections_to(ZQObject* other);
    [[nodiscard]] int disconnect_all();

    void add_connection(ZQConnection* connection) { m_connections.add(connection); }
    void add_incoming(ZQObject* object) { m_incoming.add(object); }

    ZQObject* owner() const { return m_owner; }
    int connection_count() const { return m_connections.count(); }
    int incoming_count() const { return m_incoming.count(); }
    bool block_signals() const { return m_blockSignals; }
    void set_block_signals(bool block) { m_blockSignals = block; }

private:
    ZQObject* m_owner;
    ZQPtrArray<ZQConnection> m_connections;
    ZQPtrArray<ZQObject> m_incoming; // not owning
    bool m_blockSignals = false;
};

} // namespace ZQTarvel
