/*
 * A small dialog that shows a number as text and reports the outcome through number_signal. Both
 * buttons emit the signal first and close afterwards, so a directly connected receiver runs while
 * the dialog is still open. The text is turned into a number only when Ok saves it; nothing checks
 * it while the user types.
 */
#include "LibGui/qt/ZQNumberEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQNumberEditQt.h"

#include <limits>

namespace ZQTarvel {

ZQNumberEditQt::ZQNumberEditQt(const std::string& title, const std::string& label, double value, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQNumberEditQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->add_ok_cancel(this, &ZQNumberEditQt::ok_pressed, this, &ZQNumberEditQt::cancel_pressed);
    zq_line_edit_set_text(m_ui->numberField,
                          text_format_double(value, "%f", std::numeric_limits<double>::max()));
    setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
    m_ui->numberLabel->setText(QString::fromUtf8(label.data(), static_cast<int>(label.size())));
}

ZQNumberEditQt::~ZQNumberEditQt() {}

std::ostream& ZQNumberEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNumberEditQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQLineEditQt* ZQNumberEditQt::number_field() const
{
    return m_ui->numberField;
}

ZQButtonBoxQt* ZQNumberEditQt::button_box() const
{
    return m_ui->buttonBox;
}

int ZQNumberEditQt::save_changes(bool save)
{
    // Called with false this emits nothing; the (0, false) answer comes from cancel_pressed alone.
    if (save)
        emit number_signal(text_to_double(zq_line_edit_text(m_ui->numberField)), true);
    return ZQErrC_ok;
}

void ZQNumberEditQt::ok_pressed()
{
    save_changes(true);
    close_dialog(ZQErrC_ok);
}

void ZQNumberEditQt::cancel_pressed()
{
    // The 0 is a mere filler. A receiver must look at the flag first, since an empty field
    // accepted with Ok also gives 0.
    emit number_signal(0, false);
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
