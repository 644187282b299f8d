#pragma once
// A pink panel with a short guide, a page of the user manual, and an
// "Ok, Got It" button that hides the guide of that page for good, on every
// screen. A counting guide also dismisses itself at its fifth showing; a
// permanent one has no button. The dismissals are user settings
// ("Guide." + page: "1" to "4" showings so far, or "Close").
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>

namespace Ui {
class ZQGuideFormQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQTextBrowserQt;

class ZQGuideFormQt : public QWidget
{
    Q_OBJECT
public:
    static const char* const KeyPrefix;
    static const char* const ClosedValue;

    explicit ZQGuideFormQt(QWidget* parent = nullptr);
    ~ZQGuideFormQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    static std::string settings_key(const std::string& page);
    // Read from the settings once per page and panel.
    bool is_closed(const std::string& page);
    // Counts a showing of the current page (for a counting guide).
    void count_show(bool count);
    // counting: a guide the user can dismiss and that dismisses itself.
    int show_guide(const std::string& page, bool counting);

    const std::string& page() const { return m_page; }
    const std::string& url() const { return m_url; }
    ZQTextBrowserQt* guide_text() const;
    ZQButtonBoxQt* button_box() const;

Q_SIGNALS:
    void guide_closed();

public Q_SLOTS:
    void do_close();

private:
    void add_close_button();

    std::string m_page;
    std::string m_url;
    // -1 not read yet, 0 open, 1 dismissed.
    int m_closed = -1;
    std::unique_ptr<Ui::ZQGuideFormQt> m_ui;
};

} // namespace ZQTarvel
