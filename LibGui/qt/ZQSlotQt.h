#pragma once
// A stored receiver for a dialog's answer: an object and one of its slots in
// Qt's string form (as SLOT() writes it). Empty means no answer is wanted.
#include <Qt>
#include <ostream>
#include <string>

class QObject;

namespace ZQTarvel {

class ZQSlotQt
{
public:
    ZQSlotQt();
    ZQSlotQt(QObject* receiver, const std::string& slot);
    ZQSlotQt(const ZQSlotQt& other) = default;
    ZQSlotQt& operator=(const ZQSlotQt& other) = default;
    virtual ~ZQSlotQt();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool is_empty() const { return !m_object || m_slot.empty(); }
    QObject* receiver() const { return m_object; }
    const std::string& slot() const { return m_slot; }

    // Connects the sender's signal (as SIGNAL() writes it) to the stored slot.
    [[nodiscard]] int connect(QObject* sender, const char* signal, Qt::ConnectionType type = Qt::AutoConnection) const;

private:
    QObject* m_object = nullptr;
    std::string m_slot;
};

} // namespace ZQTarvel
