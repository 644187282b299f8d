#pragma once
// The about box: the application's logo, name and release, description,
// build tag, date and copyright, and the maker's mail and web links. Every
// text comes from the application object.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQAboutBoxQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;

class ZQAboutBoxQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQAboutBoxQt(QWidget* parent);
    ~ZQAboutBoxQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Returns once the box has closed (it is modal here).
    [[nodiscard]] static int show_about(QWidget* parent);

    int do_update_display() override;
    // The logo as large a square as its label allows.
    void fit_logo();

    ZQButtonBoxQt* button_box() const;

public Q_SLOTS:
    void aboutQt_pressed();
    void email_pressed();
    void web_pressed();
    void close_pressed();
    // The links only call these: their own targets are never opened.
    void qt_link_pressed(const QString& link);
    void email_link_pressed(const QString& link);
    void web_link_pressed(const QString& link);
    void view_acknowledgements();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::ZQAboutBoxQt> m_ui;
};

} // namespace ZQTarvel
