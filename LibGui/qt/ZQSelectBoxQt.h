#pragma once
// Pick one text out of a short list. Plain, one click on a choice answers and
// closes; editable, the click copies the choice into a field the user may
// change before "Ok". Every way out emits selected once, with an empty text
// when the user closed or cancelled.
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQPickerOpen.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQSelectBoxQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQLineEditQt;
class ZQTreeWidgetQt;

class ZQSelectBoxQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // An empty prompt hides the label above the list.
    ZQSelectBoxQt(const std::string& title, const std::string& prompt, const std::vector<std::string>& choices,
                  bool editable, QWidget* parent);
    ~ZQSelectBoxQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // One row per choice, in the given order, its index as the row's id.
    [[nodiscard]] int do_update_display() override;

    // The member (taking the text) runs inside the dialog's handler, before it closes.
    template <class R, class M>
    [[nodiscard]] static int select_from_list(R* receiver, M member, const std::string& title,
                                              const std::string& prompt, const std::vector<std::string>& choices,
                                              bool editable, QWidget* parent)
    {
        ZQSelectBoxQt* dialog = new ZQSelectBoxQt(title, prompt, choices, editable, parent);
        QObject::connect(dialog, &ZQSelectBoxQt::selected, receiver, member);
        return zq_open_picker(dialog, ZQ_HERE);
    }

    const std::vector<std::string>& choices() const { return m_choices; }
    bool is_editable() const { return m_editable; }
    ZQTreeWidgetQt* select_list() const;
    ZQLineEditQt* value_field() const;
    ZQButtonBoxQt* button_box() const;

Q_SIGNALS:
    void selected(const std::string& result);

public Q_SLOTS:
    void list_selected();
    void close_pressed();
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQSelectBoxQt> m_ui;
    std::vector<std::string> m_choices;
    bool m_editable;
};

} // namespace ZQTarvel
