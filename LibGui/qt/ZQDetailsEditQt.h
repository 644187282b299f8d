#pragma once
// A multi-line plain text edited in a dialog of its own. The answer is
// details_finished, emitted once before the dialog closes: the edited text on
// Ok, the opening text on Cancel, so a receiver always gets a text.
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQPickerOpen.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDetailsEditQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQTextEditQt;

class ZQDetailsEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name makes the signal "details_finished(string)" in Qt's string form.
    using string = std::string;

    // The placeholder is the hint of the empty editor.
    ZQDetailsEditQt(const std::string& text, const std::string& placeholder, QWidget* parent);
    ~ZQDetailsEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // The member (taking the text) runs inside the button's handler, before
    // the dialog closes.
    template <class R, class M>
    [[nodiscard]] static int edit_details(R* receiver, M member, const std::string& placeholder,
                                          const std::string& text, QWidget* parent)
    {
        ZQDetailsEditQt* dialog = new ZQDetailsEditQt(text, placeholder, parent);
        QObject::connect(dialog, &ZQDetailsEditQt::details_finished, receiver, member);
        return zq_open_picker(dialog, ZQ_HERE);
    }
    // The same with the slot in Qt's string form ("1text_edited( string )").
    [[nodiscard]] static int show_editor(QObject* receiver, const std::string& slot, const std::string& placeholder,
                                         const std::string& text, QWidget* parent);

    const std::string& original() const { return m_original; }
    const std::string& modified() const { return m_modified; }
    ZQTextEditQt* details_field() const;
    ZQButtonBoxQt* button_box() const;

Q_SIGNALS:
    void details_finished(const string& text);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQDetailsEditQt> m_ui;
    std::string m_original;
    std::string m_modified;
    std::string m_placeholder;
    // Later redraws (the one after opening among them) keep what the user typed.
    bool m_filled = false;
};

} // namespace ZQTarvel
