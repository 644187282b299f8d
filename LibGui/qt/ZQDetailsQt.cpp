/*
 * Shows a text in a read-only browser and closes with a status. The constructor chooses the
 * buttons from the flags and the rich or plain form from the start of the text. show_details
 * creates the dialog, connects the caller's slot, and then opens it as a picker or as a page.
 */
#include "LibGui/qt/ZQDetailsQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "ui_ZQDetailsQt.h"

#include <cctype>

namespace ZQTarvel {

ZQDetailsQt::ZQDetailsQt(const std::string& title, const std::string& text, ZQFlags<ZQDetailsShow> show,
                         QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDetailsQt), m_copyOnClose(show.has(ZQDetailsShow::CopyOnClose))
{
    const bool with_cancel = show.has(ZQDetailsShow::Cancel);
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    if (with_cancel)
        m_ui->buttonBox->add_ok_cancel(this, &ZQDetailsQt::ok_pressed, this, &ZQDetailsQt::cancel_pressed);
    else
        m_ui->buttonBox->add_close_button(this, &ZQDetailsQt::ok_pressed, "Close the dialog.");
    setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
    const QString shown = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    if (is_html_document(text))
        m_ui->textField->setHtml(shown);
    else
        m_ui->textField->setPlainText(shown);
}

ZQDetailsQt::~ZQDetailsQt() {}

std::ostream& ZQDetailsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDetailsQt", stream, indent);
    d.add_value("m_copyOnClose", m_copyOnClose);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

bool ZQDetailsQt::is_html_document(const std::string& text)
{
    // Blanks are skipped, then five characters are compared in lower case. "  <HTML>" passes from
    // index 2; "<htm" runs out of text and fails; "<!DOCTYPE html>" fails at its second character
    // and is shown as plain text. The unsigned char casts matter: isspace and tolower are
    // undefined for negative values, which UTF-8 bytes can give.
    static const char tag[] = "<html";
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    for (size_t i = 0; tag[i]; ++i, ++at)
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != tag[i])
            return false;
    return true;
}

ZQTextBrowserQt* ZQDetailsQt::text_field() const
{
    return m_ui->textField;
}

ZQButtonBoxQt* ZQDetailsQt::button_box() const
{
    return m_ui->buttonBox;
}

void ZQDetailsQt::ok_pressed()
{
    if (m_copyOnClose) {
        // copy() takes just the selection, so without selectAll it would copy what the user had
        // marked, or nothing.
        m_ui->textField->selectAll();
        m_ui->textField->copy();
    }
    close_dialog(ZQErrC_ok);
}

void ZQDetailsQt::cancel_pressed()
{
    // Cancel leaves the clipboard alone, even with CopyOnClose.
    close_dialog(ZQErrC_okCancel);
}

int ZQDetailsQt::show_details(const std::string& title, const std::string& text, ZQFlags<ZQDetailsShow> show,
                              ZQSlotQt slot, QWidget* parent)
{
    const bool as_page = show.has(ZQDetailsShow::AsPage);
    ZQDetailsQt* dialog = new ZQDetailsQt(title, text, show, parent);
    // Connected before opening, so that a dialog which closes within the opening call still
    // reaches the slot. On failure nothing else has taken the dialog yet, so it is deleted here.
    if (error_is_failure(slot.connect(dialog, SIGNAL(finished_closing(int))))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    if (!as_page)
        return zq_open_picker(dialog, ZQ_HERE);
    ZQ_TRY
    {
        ZQ_CHECK(ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>()));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

} // namespace ZQTarvel
