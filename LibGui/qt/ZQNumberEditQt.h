#pragma once
// Asks for one number. Ok answers number_signal(value, true) with the field
// read by the C conversion (no number reads as 0), Cancel (0, false).
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQPickerOpen.h"

#include <memory>
#include <string>

namespace Ui {
class ZQNumberEditQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQLineEditQt;

class ZQNumberEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The largest double stands for no value: the field starts empty.
    ZQNumberEditQt(const std::string& title, const std::string& label, double value, QWidget* parent);
    ~ZQNumberEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int save_changes(bool save) override;

    // The member takes (double value, bool ok) and runs inside the button's handler.
    template <class R, class M>
    [[nodiscard]] static int ask_number(R* receiver, M member, const std::string& title, const std::string& prompt,
                                        double value, QWidget* parent)
    {
        ZQNumberEditQt* dialog = new ZQNumberEditQt(title, prompt, value, parent);
        QObject::connect(dialog, &ZQNumberEditQt::number_signal, receiver, member);
        return zq_open_picker(dialog, ZQ_HERE);
    }

    ZQLineEditQt* number_field() const;
    ZQButtonBoxQt* button_box() const;

Q_SIGNALS:
    void number_signal(double value, bool ok);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQNumberEditQt> m_ui;
};

} // namespace ZQTarvel
