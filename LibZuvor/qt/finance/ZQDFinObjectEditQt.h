#pragma once
// What the account and budget settings dialogs share: the object is edited
// in place inside an edit of the zuvor that the opener starts; Ok commits it,
// Cancel takes it back (an object made for the dialog goes again), Delete
// removes an unused object after a question, and the close button closes or
// reopens the object and saves at once.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibObject/object/ZQId.h"

#include <functional>
#include <string>

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQButtonQt;
class ZQZuvor;

class ZQDFinObjectEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The words of one kind of object.
    struct Words {
        const char* editOperation;   // "Edit Account"
        const char* deleteOperation; // "Delete an account."
        const char* deleteTitle;     // "Delete Account"
        const char* deleteTip;       // "Delete this account"
        const char* closeTip;        // "Close this account."
        const char* helpPage;
        const char* helpTopic;
    };
    static const char* const LockedIcon;   // ":/ZQZuvorImages/images/32/Locked.png"
    static const char* const UnlockIcon;   // ":/ZQZuvorImages/images/32/Unlock.png"
    static const char* const YesAnswer;    // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;     // "No#Escape#Shortcut:n"

    ~ZQDFinObjectEditQt() override;

    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool closing) override;

    int object_id() const { return m_id; }
    ZQButtonQt* close_button() const { return m_closeButton; }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void delete_pressed();
    void confirm_delete(const std::string& option, const ZQId& id);
    void close_pressed();

protected:
    ZQDFinObjectEditQt(ZQZuvor* zuvor, int id, bool creating, const Words& words, QWidget* parent);
    // Once the form is built: the bar's buttons and the dialog's own signals.
    void setup_bar(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate);
    // Starts the edit, builds the dialog, connects the slot and opens it;
    // a dialog that does not open cancels the edit again.
    [[nodiscard]] static int open_editor(ZQZuvor* zuvor, int id, bool creating, const ZQSlotQt& slot,
                                         const std::function<ZQDFinObjectEditQt*()>& make);

    // The object's own parts.
    virtual std::string object_name() const = 0;
    virtual bool object_closed() const = 0;
    virtual void set_object_closed(bool closed) = 0;
    virtual bool object_can_close() const = 0;
    virtual bool object_unused() const = 0;
    virtual int fill_fields() = 0;
    virtual int save_fields() = 0;
    // A field that would lose what the object holds: shown, and the save does not run.
    virtual bool fields_acceptable() { return true; }

    ZQZuvor* m_zuvor;
    int m_id;

private:
    Words m_words;
    bool m_creating;
    // From opening until the edit is committed or cancelled.
    bool m_editing = false;
    ZQButtonQt* m_deleteButton = nullptr;
    ZQButtonQt* m_closeButton = nullptr;
};

} // namespace ZQTarvel
