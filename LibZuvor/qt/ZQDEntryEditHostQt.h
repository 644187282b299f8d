#pragma once
// What an entry editor offers the pages it hosts: its bottom bar, and its own
// OK and Cancel, which a page's own buttons hand on to. A page finds its host
// by asking its parent widget for this interface.
namespace ZQTarvel {

class ZQButtonBoxQt;

class ZQDEntryEditHostQt
{
public:
    virtual ~ZQDEntryEditHostQt() = default;

    virtual ZQButtonBoxQt* button_box() const = 0;
    // Asks every page to confirm, saves them all and commits the edit.
    virtual void ok_pressed() = 0;
    virtual void cancel_pressed() = 0;
};

} // namespace ZQTarvel
