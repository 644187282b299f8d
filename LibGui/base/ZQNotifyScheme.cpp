/*
 * Turns a requested warning response into one that the scheme and the desktop tray can present,
 * and answers how to show it. Both the constructor and set_response pass codes through normalised.
 * One tray check serves all schemes, so it must be installed before a scheme receives code 80, or
 * that code is lowered.
 */
#include "LibGui/base/ZQNotifyScheme.h"

#include "LibObject/container/ZQIdString.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <atomic>

namespace ZQTarvel {

namespace {

bool no_tray_messages()
{
    return false;
}

// Never null, as a null check is swapped for the default, so it is called untested. Being atomic,
// it can be replaced while another thread asks.
std::atomic<ZQTrayMessagesCheck> s_trayCheck{&no_tray_messages};

} // namespace

ZQNotifyScheme::ZQNotifyScheme(int id, const std::string& name, int response, const std::string& icon,
                               bool hasList, const ZQColour& colour)
    : m_id(id), m_name(name), m_response(ZQNotifyNoWarning), m_hasList(hasList), m_icon(icon), m_colour(colour)
{
    // Done in the body because normalised reads m_hasList, which is initialised after m_response.
    m_response = normalised(response);
}

ZQNotifyScheme::~ZQNotifyScheme() {}

void ZQNotifyScheme::set_tray_messages_check(ZQTrayMessagesCheck check)
{
    s_trayCheck.store(check ? check : &no_tray_messages);
}

bool ZQNotifyScheme::tray_supports_messages()
{
    return s_trayCheck.load()();
}

// With no tray messages, 80 becomes 40 for a scheme with a list and 20 for one without. The
// lowered code is what gets stored, so a tray appearing later does not bring 80 back.
int ZQNotifyScheme::normalised(int code) const
{
    const int listOrNothing = m_hasList ? ZQNotifyInList : ZQNotifyNoWarning;
    switch (code) {
    case ZQNotifyTrayMessage:
        return tray_supports_messages() ? ZQNotifyTrayMessage : listOrNothing;
    case ZQNotifyListRequest:
    case ZQNotifyInList:
        return listOrNothing;
    default:
        // Unknown codes are kept as they are and present nothing.
        return code;
    }
}

void ZQNotifyScheme::set_response(int code)
{
    m_response = normalised(code);
}

bool ZQNotifyScheme::shows_alert() const
{
    return m_response == ZQNotifyAlert;
}

bool ZQNotifyScheme::pops_up_message() const
{
    // The tray can come and go while the program runs: ask each time.
    return m_response == ZQNotifyTrayMessage && tray_supports_messages();
}

// The codes are ordered, so an alert (100) or a tray message (80) is listed too, provided the
// scheme has a list.
bool ZQNotifyScheme::shows_in_list() const
{
    return m_response >= ZQNotifyInList && m_hasList;
}

ZQIdString* ZQNotifyScheme::response_choices() const
{
    ZQIdString* out = new ZQIdString();
    out->add(ZQId(ZQNotifyAlert, -1, -1), "Show an alert dialog");
    if (tray_supports_messages())
        out->add(ZQId(ZQNotifyTrayMessage, -1, -1), "Pop up a warning message");
    if (m_hasList)
        out->add(ZQId(ZQNotifyInList, -1, -1), "Show in the notification list");
    out->add(ZQId(ZQNotifyNoWarning, -1, -1), "Don't show a warning");
    return out;
}

std::string ZQNotifyScheme::settings_key() const
{
    return "NotifyScheme" + text_format_int(m_id, "%d");
}

std::ostream& ZQNotifyScheme::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyScheme", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_name", m_name);
    d.add_value("m_response", m_response);
    d.add_value("m_hasList", m_hasList);
    d.add("m_icon", m_icon);
    m_colour.dump(d.section("m_colour"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
