/*
 * Links an editor page to its host, so that the page's own OK and Cancel reach the editor's.
 * Without a host, OK still saves the page and Cancel does nothing.
 */
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"

namespace ZQTarvel {

// The cast gives null for a null parent and for one that is no host. It is made only here, so a
// page that gets another parent later keeps the host it found at construction.
ZQDEntryEditPageQt::ZQDEntryEditPageQt(ZQDatabase* database, ZQDEntry* object, bool isNew, QWidget* parent)
    : ZQWidgetQt(parent), m_database(database), m_object(object),
      m_host(dynamic_cast<ZQDEntryEditHostQt*>(parent)), m_isNew(isNew)
{
}

ZQDEntryEditPageQt::~ZQDEntryEditPageQt() {}

std::ostream& ZQDEntryEditPageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryEditPageQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQButtonBoxQt* ZQDEntryEditPageQt::button_box() const
{
    return m_host ? m_host->button_box() : nullptr;
}

void ZQDEntryEditPageQt::enable_swipe(bool on)
{
    if (on)
        grab_swipe();
}

void ZQDEntryEditPageQt::ok_pressed()
{
    // A message the user has seen (severity 1) does not stop the host's OK.
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) < ZQSevSerious && m_host)
        m_host->ok_pressed();
}

void ZQDEntryEditPageQt::cancel_pressed()
{
    if (m_host)
        m_host->cancel_pressed();
}

} // namespace ZQTarvel
