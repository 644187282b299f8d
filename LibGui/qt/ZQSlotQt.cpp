/*
 * Keeps a receiver and a slot name until a dialog connects its signal to them.
 */
#include "LibGui/qt/ZQSlotQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"

#include <QObject>

namespace ZQTarvel {

ZQSlotQt::ZQSlotQt() {}

ZQSlotQt::ZQSlotQt(QObject* receiver, const std::string& slot) : m_object(receiver), m_slot(slot) {}

ZQSlotQt::~ZQSlotQt() {}

std::ostream& ZQSlotQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSlotQt", stream, indent);
    d.add("m_slot", m_slot);
    return stream;
}

int ZQSlotQt::connect(QObject* sender, const char* signal, Qt::ConnectionType type) const
{
    // No receiver is a valid choice, so having nothing to connect counts as success.
    if (is_empty())
        return ZQErrC_ok;
    // The string form is checked only at run time: a misspelt signal or slot compiles and shows up
    // here as a failed connection.
    if (!QObject::connect(sender, signal, m_object, m_slot.c_str(), type))
        return error_report_serious(ZQErrC_ObjectUnknown, ZQ_HERE, "Could not connect %s to %s",
                                    signal ? signal : "", m_slot.c_str());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
