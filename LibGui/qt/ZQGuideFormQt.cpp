#include "LibGui/qt/ZQGuideFormQt.h"

#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "ui_ZQGuideFormQt.h"

#include <QUrl>
#include <cctype>

namespace ZQTarvel {

const char* const ZQGuideFormQt::KeyPrefix = "Guide.";
const char* const ZQGuideFormQt::ClosedValue = "Close";

namespace {

// Guides dismiss themselves at the showing after this many.
const int CountedShowings = 4;

} // namespace

ZQGuideFormQt::ZQGuideFormQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQGuideFormQt)
{
    m_ui->setupUi(this);
    m_url = ZQHelp::instance()->home_path();
}

ZQGuideFormQt::~ZQGuideFormQt() {}

std::ostream& ZQGuideFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGuideFormQt", stream, indent);
    d.add("m_url", m_url);
    return stream;
}

std::string ZQGuideFormQt::settings_key(const std::string& page)
{
    return KeyPrefix + page;
}

bool ZQGuideFormQt::is_closed(const std::string& page)
{
    if (page != m_page || m_closed == -1) {
        m_page = page;
        m_closed = ZQParam::instance()->get_system(settings_key(page), "") == ClosedValue ? 1 : 0;
    }
    return m_closed == 1;
}

void ZQGuideFormQt::count_show(bool count)
{
    if (!count)
        return;
    ZQParam* param = ZQParam::instance();
    const std::string key = settings_key(m_page);
    const std::string value = param->get_system(key, "");
    if (value.empty()) {
        (void)param->set_system(key, "1"); // The store shows its own failures; the setting is a convenience.
        return;
    }
    if (!std::isdigit(static_cast<unsigned char>(value[0])))
        return;
    // Only the first digits count; a long run is a number past the limit anyway.
    int shown = 0;
    for (size_t i = 0; i < value.size() && i < 9 && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        shown = shown * 10 + (value[i] - '0');
    (void)param->set_system(
        key, shown > CountedShowings - 1
                 ? ClosedValue
                 : std::to_string(shown + 1)); // The store shows its own failures; the setting is a convenience.
}

void ZQGuideFormQt::add_close_button()
{
    // The panel may be on screen already, where a new child stays hidden until shown.
    m_ui->buttonBox->add_button("Ok, Got It", "Close this guide.", ZQFlags<ZQButton>(), this, &ZQGuideFormQt::do_close)
        ->show();
}

int ZQGuideFormQt::show_guide(const std::string& page, bool counting)
{
    // Read first whatever the kind: it makes the page current, with its state.
    const bool closed = is_closed(page);
    if (closed && counting) {
        hide();
        m_ui->buttonBox->clear();
        m_ui->buttonBox->show();
        add_close_button();
    } else {
        show();
        count_show(counting);
        m_ui->buttonBox->clear();
        if (counting) {
            m_ui->buttonBox->show();
            add_close_button();
        } else {
            m_ui->buttonBox->hide();
        }
    }
    m_page = page;
    m_url = QUrl::fromLocalFile(QString::fromStdString(ZQHelp::instance()->page_path(page))).toString().toStdString();
    m_ui->guideText->setStyleSheet("background-color: rgb(255,240,240);");
    m_ui->buttonBox->setStyleSheet("background-color: rgb(255,163,163);");
    m_ui->guideText->setSource(QUrl(QString::fromStdString(m_url)));
    return ZQErrC_ok;
}

void ZQGuideFormQt::do_close()
{
    m_closed = 1;
    (void)ZQParam::instance()->set_system(
        settings_key(m_page), ClosedValue); // The store shows its own failures; the setting is a convenience.
    hide();
    emit guide_closed();
}

ZQTextBrowserQt* ZQGuideFormQt::guide_text() const
{
    return m_ui->guideText;
}

ZQButtonBoxQt* ZQGuideFormQt::button_box() const
{
    return m_ui->buttonBox;
}

} // namespace ZQTarvel
