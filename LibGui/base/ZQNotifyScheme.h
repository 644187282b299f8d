#pragma once
// One kind of notification ("Item overdue", "Database error") with the way the
// user wants to be warned of it.
#include "LibMarkup/markup/ZQColour.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQIdString;

// The responses a scheme can hold. 60 is accepted as a request only.
enum ZQNotifyResponse {
    ZQNotifyAlert = 100,
    ZQNotifyTrayMessage = 80,
    ZQNotifyListRequest = 60,
    ZQNotifyInList = 40,
    ZQNotifyNoWarning = 20
};

// Whether the desktop's tray can pop up messages now. This layer knows no
// toolkit: the GUI layer installs the real question, tests their own answer.
using ZQTrayMessagesCheck = bool (*)();

class ZQNotifyScheme
{
public:
    ZQNotifyScheme(int id, const std::string& name, int response, const std::string& icon, bool hasList,
                   const ZQColour& colour);
    ZQNotifyScheme(const ZQNotifyScheme& other) = default;
    ZQNotifyScheme& operator=(const ZQNotifyScheme& other) = default;
    virtual ~ZQNotifyScheme();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    int response() const { return m_response; }
    bool has_list() const { return m_hasList; }
    const std::string& icon() const { return m_icon; }
    const ZQColour& colour() const { return m_colour; }

    // Stores the code brought to what this scheme and the tray can do.
    void set_response(int code);

    bool shows_alert() const;
    bool pops_up_message() const;
    bool shows_in_list() const;

    // A new list (the caller owns it) of the responses the user may pick,
    // each with the id (code, -1, -1).
    ZQIdString* response_choices() const;
    // The System setting that keeps the user's response.
    std::string settings_key() const;

    // Null goes back to the answer "no tray messages".
    static void set_tray_messages_check(ZQTrayMessagesCheck check);
    static bool tray_supports_messages();

private:
    int normalised(int code) const;

    int m_id;
    std::string m_name;
    int m_response;
    bool m_hasList;
    std::string m_icon;
    ZQColour m_colour;
};

} // namespace ZQTarvel
